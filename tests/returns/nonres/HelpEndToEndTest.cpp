// The real program in-process over every real module and the three non-resident returns: the
// edit window of each, opened as the user makes it, shows the help page of its own return from
// the Help menu and with Ctrl+F1. On the way the windows are taken as the help's pictures.
#include "HostTestUtil.h"
#include "NonresProgramTest.h"

#include <gtest/gtest.h>

namespace {

class NonresHelpEndToEndTest : public TNonresProgramTest {
protected:
    NonresHelpEndToEndTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008"), QStringLiteral("Levyplan_N_JD_2008"),
                              QStringLiteral("Levyplan_N_KJ_2008")},
                             QStringLiteral("mimefp.nr.dat"))
    {
    }

    void SetUp() override
    {
        TNonresProgramTest::SetUp();
        folder.AddFolder(QStringLiteral("help"));
        for (const QString& archive : {QStringLiteral("mimefp.nrq.dat"), QStringLiteral("mimefp.nrkj.dat")})
            ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/") + archive, folder.Path() + archive));
    }
};

}  // namespace

TEST_F(NonresHelpEndToEndTest, EachReturnShowsItsOwnHelpPage)
{
    const auto withRegion = Accept([](QDialog* dialog) { ChooseInvestorArea(dialog, QStringLiteral("840")); });
    const struct {
        QString Entry;
        QList<TModalDriver::TStep> Dialogs;
        QString Page;
        QString Picture;
    } returns[] = {
        {QStringLiteral("新建〔非居民企业所得税年度申报表〕"), {Accept(), withRegion}, QStringLiteral("kind-20090002.html"),
         QStringLiteral("nonres-annual")},
        {QStringLiteral("新建〔非居民企业所得税季度申报表〕"), {Accept(), withRegion}, QStringLiteral("kind-20090003.html"),
         QStringLiteral("nonres-quarter")},
        // The question before the report is answered Yes by the program run.
        {QStringLiteral("新建〔扣缴企业所得税报告表〕"), {Accept(), Accept()}, QStringLiteral("kind-20090004.html"),
         QStringLiteral("nonres-withholding")},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远洋贸易有限公司"), QStringLiteral("310101000000002"), QStringLiteral("310101"), {{"ZCLX", "310"}});
        for (const auto& r : returns) {
            SCOPED_TRACE(r.Page.toStdString());
            ASSERT_TRUE(run.NewReturnFrom(r.Entry, r.Dialogs));
            SaveHelpPicture(run.window, r.Picture);
            ClearShownMessages();
            ExpectHelpPage({[&] { run.ClickMenu(QStringLiteral("帮助"), QStringLiteral("H.帮助")); },
                            [&] { PressKey(run.window, Qt::Key_F1, Qt::ControlModifier); }},
                           r.Page);
            EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
            run.window->WinPages()->setCurrentIndex(1);
            run.CloseTab();
        }
    }), 0);
}
