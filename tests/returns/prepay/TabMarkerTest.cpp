// The tab of a prepayment return in the real program shows whether it holds unsaved changes: the
// 改 marker the other returns show, legible at the tab's size, from the first typing until the
// return is saved.
#include "ProgramRun.h"

#include <QImage>
#include <QPushButton>
#include <cstdlib>

namespace {

constexpr int CmdSave = 1;

// Whether an icon shows `picture` at the tab's size (text is drawn with the fonts of the moment,
// which may shade an edge a little differently).
bool Shows(const QIcon& icon, const QImage& picture)
{
    const QImage shown = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    if (shown.size() != picture.size())
        return false;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = picture.pixel(x, y);
            for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)})
                if (std::abs(d) > 16)
                    return false;
        }
    return true;
}

class PrepayTabMarker : public TProgramTest {
protected:
    PrepayTabMarker() : TProgramTest({QStringLiteral("Levyplan")}) {}

    void SetUp() override
    {
        TProgramTest::SetUp();
        QFile::copy(QStringLiteral(QV_BIN_DIR "/Levyplan.xml"), folder.Path() + QStringLiteral("Levyplan.xml"));
    }
};

}  // namespace

TEST_F(PrepayTabMarker, AModifiedQuarterlyReturnShowsTheMarkerOnItsTabUntilSaved)
{
    const QImage marker = QIcon(QStringLiteral(QV_TEST_SOURCE_DIR "/../src/returns/ent2008/icons/X20002.svg"))
                              .pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(marker.isNull());
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("广州南岭电子有限公司"), QStringLiteral("440106555666777"), QStringLiteral("440106"));
        // The properties of the new return as offered.
        const TModalDriver::TStep confirm = [](QWidget* window) {
            window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        };
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔企业所得税季报〕"), {confirm}));
        QTabWidget* tabs = run.window->WinPages();
        EXPECT_FALSE(Shows(tabs->tabIcon(1), marker)) << "new";
        run.TypeIntoCell(7, 6, QStringLiteral("1000"));
        ASSERT_EQ(run.OpenDecl()->Modified, 1);
        EXPECT_TRUE(Shows(tabs->tabIcon(1), marker)) << "typed";
        run.RunCommand(CmdSave);
        EXPECT_FALSE(Shows(tabs->tabIcon(1), marker)) << "saved";

        // Opened again, it shows the marker as soon as something is typed.
        const QString caption = run.OpenDecl()->Caption;
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(caption));
        EXPECT_FALSE(Shows(tabs->tabIcon(1), marker)) << "opened";
        run.TypeIntoCell(8, 6, QStringLiteral("100"));
        EXPECT_TRUE(Shows(tabs->tabIcon(1), marker)) << "typed after opening";
        run.RunCommand(CmdSave);
        run.CloseTab();
    }), 0);
}
