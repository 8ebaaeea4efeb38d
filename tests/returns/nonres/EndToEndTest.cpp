// The real program in-process over every real module and the non-resident annual return: which
// taxpayers are offered the return, and a return created, stored and read back in a second run.
#include "ProgramRun.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString NewEntry = QStringLiteral("新建〔非居民企业所得税年度申报表〕");
const QString Caption = QStringLiteral("%1年度非居民企业所得税申报表").arg(QDate::currentDate().year() - 1);

class NonresEndToEndTest : public TProgramTest {
protected:
    NonresEndToEndTest() : TProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008")}) {}
};

}  // namespace

TEST_F(NonresEndToEndTest, OfferedByRegistrationTypeCreatedStoredAndReadBack)
{
    const QString foreign = QStringLiteral("上海远洋贸易有限公司");
    const QString domestic = QStringLiteral("上海本地实业有限公司");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(domestic, QStringLiteral("310101000000001"), QStringLiteral("310101"), {{"ZCLX", "110"}});
        EXPECT_NE(run.Node(QStringLiteral("新建〔企业所得税年度申报表〕")), nullptr);
        EXPECT_EQ(run.Node(NewEntry), nullptr) << "a domestic enterprise is not offered the return";

        run.NewTaxpayer(foreign, QStringLiteral("310101000000002"), QStringLiteral("310101"), {{"ZCLX", "310"}});
        ASSERT_TRUE(run.SelectNode(NewEntry)) << "a foreign enterprise is offered the return";
        TModalDriver driver({Accept([](QDialog* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmEntAreaConfigure"));
        })});
        run.manager->actNewDeclare->trigger();
        EXPECT_TRUE(WaitFor([&] { return driver.StepsLeft() == 0 && run.Node(Caption); }));
    }), 0);

    // The second run reads the stored return back through the store.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(foreign);
        TDeclareNode* node = run.Node(Caption);
        ASSERT_NE(node, nullptr) << "the return was stored";
        ASSERT_NE(node->Decl, nullptr);
        ASSERT_EQ(run.Store()->LoadDeclarationData(node->Decl), 0);
        QStringList names;
        for (TQvReportData* data : *node->Decl->ReportDataList)
            names << data->Name;
        EXPECT_EQ(names, (QStringList{QStringLiteral("企业所得税年度申报封面"), QStringLiteral("非居民企业所得税年度纳税申报表（A类）"),
                                      QStringLiteral("附表⒈营业收入及成本费用明细表"), QStringLiteral("附表⒉弥补亏损明细表"),
                                      QStringLiteral("相关资料：历史盈亏情况数据")}));

        // Opening it says that it cannot be edited yet, instead of doing nothing.
        ASSERT_TRUE(run.SelectNode(Caption));
        ClearShownMessages();
        run.manager->actOpenDeclare->trigger();
        EXPECT_TRUE(WaitFor([] { return ShownMessages().join(QString()).contains(QStringLiteral("尚不能编辑")); }))
            << ShownMessages().join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(run.window->WinPages()->count(), 1);
    }), 0);
}
