// The prepayment returns in the real program: the tab shows whether a return holds unsaved
// changes (the 改 marker the other returns show, legible at the tab's size, from the first typing
// until the return is saved), and a value the edit window refuses is never stored.
#include "PrepayProgram.h"
#include "TypingSweep.h"

#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdlib>

namespace {

constexpr int CmdSave = 1;
constexpr int CmdProperties = 15;

// Whether a line edit shows its whole text: the room its style gives the text, less the line
// edit's own margin of 2 at either side (as it paints it), holds the text's width.
bool ShowsWhole(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    return edit->fontMetrics().horizontalAdvance(edit->text()) <= room.width() - 2 * 2;
}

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

}  // namespace

TEST_F(PrepayProgram, AModifiedQuarterlyReturnShowsTheMarkerOnItsTabUntilSaved)
{
    const QImage marker = QIcon(QStringLiteral(QV_TEST_SOURCE_DIR "/../src/returns/ent2008/icons/X20002.svg"))
                              .pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(marker.isNull());
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("广州南岭电子有限公司"), QStringLiteral("440106555666777"), QStringLiteral("440106"));
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔企业所得税季报〕"), {ConfirmProperties}));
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

// The withholding report's dates: a text that is no date is refused with the format message and
// stays in the cell's editor; it never reaches the grid or the stored data.
TEST_F(PrepayProgram, ADateTheWindowRefusesIsNotStored)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远帆物流有限公司"), QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔扣缴所得税报告表〕"), {ConfirmProperties}));
        for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("20091341")}) {
            ClearShownMessages();
            run.TypeIntoCell(8, 7, typed);
            ASSERT_EQ(ShownMessages().size(), 1) << typed.toStdString();
            EXPECT_TRUE(ShownMessages().first().startsWith(QStringLiteral("在报表的日期数据的输入中存在格式错误"))) << typed.toStdString();
            EXPECT_TRUE(run.Book()->IsEditing()) << typed.toStdString() << ": the text stays in the editor";
            run.Press(QKeySequence(Qt::Key_Escape));
            EXPECT_EQ(run.Book()->EntryRC(8, 7), QString()) << typed.toStdString();
        }
        ClearShownMessages();
        run.TypeIntoCell(8, 7, QStringLiteral("2009-04-18"));
        EXPECT_FALSE(run.Book()->IsEditing());
        EXPECT_TRUE(ShownMessages().isEmpty());
        EXPECT_FALSE(run.Book()->EntryRC(8, 7).isEmpty());
        run.RunCommand(CmdSave);
        run.CloseTab();
    }), 0);
}

// Ctrl+S given while an amount holds a text it refuses saves nothing and leaves the text in the
// cell; given up, the return is saved with the figure typed before.
TEST_F(PrepayProgram, SavingStopsAtATextAnAmountCellRefuses)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("广州南岭电子有限公司"), QStringLiteral("440106555666777"), QStringLiteral("440106"));
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔企业所得税季报〕"), {ConfirmProperties}));
        ExpectSaveStopsAtRefusedText(run, 7, 6, QStringLiteral("1000"));  // line 2 营业收入
        run.CloseTab();
    }), 0);
}

// F5 (刷新当前报表) takes the shown form's figures and shows it again with its checks made anew:
// a negative income typed is named as an error, and no longer once it is put right.
TEST_F(PrepayProgram, RefreshChecksTheShownFormAgain)
{
    const QString negative = QStringLiteral("第2行“营业收入”必须大于等于0。");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("广州南岭电子有限公司"), QStringLiteral("440106555666777"), QStringLiteral("440106"));
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔企业所得税季报〕"), {ConfirmProperties}));
        run.TypeIntoCell(7, 6, QStringLiteral("-5"));
        EXPECT_FALSE(run.CheckListTexts(0).contains(negative)) << "not checked before the refresh";
        run.FocusGrid();
        run.Press(QKeySequence(Qt::Key_F5));
        EXPECT_TRUE(run.CheckListTexts(0).contains(negative)) << run.CheckListTexts(0).join(u'\n').toStdString();
        EXPECT_EQ(run.Book()->NumberRC(7, 6), -5);
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        run.TypeIntoCell(7, 6, QStringLiteral("5"));
        run.FocusGrid();
        run.Press(QKeySequence(Qt::Key_F5));
        EXPECT_FALSE(run.CheckListTexts(0).contains(negative));
        EXPECT_EQ(run.Book()->NumberRC(7, 7), 5);
        run.RunCommand(CmdSave);
        run.CloseTab();
    }), 0);
}

// The properties of a withholding report (Ctrl+U) show its times whole: the creation time as
// "2026-12-16 19:22:08", never cut to its last digits by a narrow field.
TEST_F(PrepayProgram, ThePropertiesShowTheirTimesWhole)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远帆物流有限公司"), QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(run.NewReturnFrom(QStringLiteral("新建〔扣缴所得税报告表〕"), {ConfirmProperties}));
        QStringList shown, cut;
        run.RunCommand(CmdProperties, {[&](QWidget* window) {
                           for (const QLineEdit* edit : window->findChildren<QLineEdit*>())
                               if (edit->isReadOnly() && edit->isVisible()) {
                                   shown << edit->objectName();
                                   if (!ShowsWhole(edit))
                                       cut << edit->objectName() + u' ' + edit->text();
                               }
                           CancelDialog(window);
                       }});
        EXPECT_EQ(shown.size(), 4) << shown.join(u',').toStdString();
        EXPECT_EQ(cut, QStringList{});
    }), 0);
}
