// Figures typed into the 2008 annual return through the real program are kept as typed: in the
// outward investment table (表⒏) a ratio under a "%" heading is the figure in per cent with or
// without its sign, a share kind of the user's own is kept and the check says it cannot be filed
// by name; in the investment ledger (表⒐) shares or a ratio count by their size as written. What
// the grid shows is what is filed and what comes back after a restart.
#include "AcceptanceCases.h"
#include "DeclareCommands.h"
#include "FilingElements.h"
#include "ProgramRun.h"
#include "TestUtil.h"
#include "ZipEntries.h"

#include <QCheckBox>

namespace {

using namespace accept;

const QString Cover = QStringLiteral("企业所得税年度申报封面");
const QString Investment = QStringLiteral("表⒏对外投资情况表");
const QString InvestmentLedger = QStringLiteral("表⒐投资税法与会计差异明细表");

class Ent2008TypedFiguresTest : public TProgramTest {
protected:
    Ent2008TypedFiguresTest() : TProgramTest({QStringLiteral("Ent_Levyplan_2008")}) {}
};

// The related-party message of a filed package.
QByteArray RelatedMessage(const QString& package)
{
    for (const QString& entry : ZipEntries(package))
        if (entry.contains(QStringLiteral("QysdsGlqyNd")) && entry.endsWith(QStringLiteral("_V10.xml")))
            return ZipEntry(package, entry);
    return {};
}

void Show(TProgramRun& run, const QString& group, const QString& report)
{
    run.Drive({}, [&] { run.ClickPanelEntry(group, report); });
}

}  // namespace

// The table's two ratio columns, "持股比例%" of a share row and "占全部股份比例%" of a
// shareholder, hold the figure in per cent: "15", "15%" and "１５　％" are all fifteen per cent,
// shown 15.00 and filed as 15; "0.5" is half a per cent. The statutory rate beside them is a
// percentage cell, where "25 %" is 25 %. A share kind typed that is none of the four is kept and
// shown, filed as the code 00, and the check names it.
TEST_F(Ent2008TypedFiguresTest, TheOutwardInvestmentTableKeepsItsRatiosAndKindsAsTyped)
{
    const QString company = QStringLiteral("厦门鹭江进出口有限公司");
    const QString package = FilePath(QStringLiteral("关联.zip"));
    constexpr int Kind = 4, Held = 7, Ratio = 8;
    // Share rows 16 to 18 and shareholder rows 27 to 29.
    const struct {
        int Row;
        const char* Name;  // a shareholder's
        const char* Kind;
        const char16_t* Typed;
        const char* Shown;
        const char* Filed;
    } ratios[] = {
        {16, nullptr, "普通股", u"15", "15.00", "15"},
        {17, nullptr, "优先股", u"15%", "15.00", "15"},
        {18, nullptr, "", u"１５　％", "15.00", "15"},
        {27, "Lion Holdings Pte", "普通股", u"24%", "24.00", "24"},
        {28, "Tan Family Trust", "", u"24 %", "24.00", "24"},
        {29, "Ng Wei", "", u"0.5", "0.50", "0.5"},
    };
    const QStringList unfiled = {
        QStringLiteral("表⒏对外投资情况表第 16 行的“股份种类”“普通股”不是可选的四种股份种类之一：申报数据只能报送股份种类的代码，"
                       "“普通股”不能申报，该行将报送为“00”。如属可选的股份种类，请从单元格的下拉选项中选择。"),
        QStringLiteral("表⒏对外投资情况表第 27 行的“持股种类”“普通股”不是可选的四种股份种类之一：申报数据只能报送股份种类的代码，"
                       "“普通股”不能申报，该行将报送为“00”。如属可选的股份种类，请从单元格的下拉选项中选择。"),
    };
    const auto expectShown = [&](TF1Book* book) {
        for (const auto& r : ratios) {
            EXPECT_EQ(book->DisplayTextRC(r.Row, Ratio), QString::fromUtf8(r.Shown)) << r.Row;
            EXPECT_EQ(book->TextRC(r.Row, r.Name ? 5 : Kind), QString::fromUtf8(r.Kind)) << r.Row;
        }
        EXPECT_EQ(book->DisplayTextRC(24, 8), QStringLiteral("25.00%"));
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("350203777888999"), QStringLiteral("350203"));
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept()}));
        Show(run, RelatedGroup, Investment);
        TF1Book* book = run.Book();
        for (const auto& r : ratios) {
            SCOPED_TRACE(QString::fromUtf16(r.Typed).toStdString());
            // A shareholder's name and kind, or a holding's number and kind.
            ASSERT_TRUE(run.TypeIntoCell(r.Row, r.Name ? 1 : Held, r.Name ? QString::fromUtf8(r.Name) : QStringLiteral("5000")));
            if (*r.Kind) {
                ASSERT_TRUE(run.TypeIntoCell(r.Row, r.Name ? 5 : Kind, QString::fromUtf8(r.Kind)));
            }
            ClearShownMessages();
            EXPECT_TRUE(run.TypeIntoCell(r.Row, Ratio, QString::fromUtf16(r.Typed)));
            EXPECT_EQ(ShownMessages(), QStringList{});
        }
        ASSERT_TRUE(run.TypeIntoCell(24, 8, QStringLiteral("25 %")));
        expectShown(book);

        Show(run, Annual, Cover);
        for (const QString& doubt : unfiled)
            EXPECT_TRUE(run.CheckListTexts(1).contains(doubt)) << run.CheckListTexts(1).join(u'\n').toStdString();
        EXPECT_EQ(run.CheckListTexts(1).filter(QStringLiteral("不是可选的四种股份种类之一")).size(), unfiled.size());
        run.RunCommand(cmdSave);
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        run.CloseTab();
    }), ExitNormal);

    const QByteArray message = RelatedMessage(package);
    ASSERT_FALSE(message.isEmpty());
    EXPECT_EQ(FiledElements(message, QStringLiteral("cyBtzwgqyCgbl")), (QStringList{"15", "15", "15"}));
    EXPECT_EQ(FiledElements(message, QStringLiteral("zqbgfbl")), (QStringList{"24", "24", "0.5"}));
    EXPECT_EQ(FiledElements(message, QStringLiteral("cyBtzwgqyGfzl")), (QStringList{"00", "03", ""}));
    EXPECT_EQ(FiledElements(message, QStringLiteral("cgzl")), (QStringList{"00", "00", "00"}));
    EXPECT_EQ(FiledElements(message, QStringLiteral("fdsdsl")), QStringList{"0.25"});

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
        Show(run, RelatedGroup, Investment);
        expectShown(run.Book());
        run.CloseTab();
    }), ExitNormal);
}

// The ledger's shares-or-ratio column counts a number by its size as written: "1" (or "１") is
// the whole holding, shown 100 %, "0.5" and "50 %" half of it, "2" two shares; saved, the program
// ended and started again, each row holds what was typed.
TEST_F(Ent2008TypedFiguresTest, TheInvestmentLedgerCountsSharesOrARatioByTheirSizeAsWritten)
{
    const QString company = QStringLiteral("广州南岭电子有限公司");
    constexpr int Date = 2, Shares = 4;
    const struct {
        const char16_t* Typed;
        double Held;
        const char* Shown;
    } cases[] = {
        {u"1", 1, "100.000000%"}, {u"１", 1, "100.000000%"}, {u"0.5", 0.5, "50.000000%"},
        {u"2", 2, "2.000000"},    {u"100%", 1, "100.000000%"}, {u"50 %", 0.5, "50.000000%"},
    };
    const auto expectHeld = [&](TF1Book* book) {
        for (int i = 0; i < int(std::size(cases)); ++i) {
            EXPECT_EQ(book->NumberRC(7 + i, Shares), cases[i].Held) << i;
            EXPECT_EQ(book->DisplayTextRC(7 + i, Shares), QString::fromUtf8(cases[i].Shown)) << i;
        }
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("440106555666777"), QStringLiteral("440106"));
        ASSERT_TRUE(run.NewReturnFrom(NewAnnualEntry, {Accept(), Accept()}));
        run.Drive({[](QWidget* dialog) {
                      for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                          if (box->text() == InvestmentLedger)
                              SetChecked(box);
                      ConfirmDialog(dialog);
                  }},
                  [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("新建附送台账报表")); });
        Show(run, Ledgers, InvestmentLedger);
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(QString::fromUtf16(cases[i].Typed).toStdString());
            ASSERT_TRUE(run.TypeIntoCell(7 + i, Date, QStringLiteral("2008-06-30")));
            ClearShownMessages();
            EXPECT_TRUE(run.TypeIntoCell(7 + i, Shares, QString::fromUtf16(cases[i].Typed)));
            EXPECT_EQ(ShownMessages(), QStringList{});
        }
        expectHeld(run.Book());
        run.RunCommand(cmdSave);
        run.CloseTab();
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.OpenReturn(LastYearsCaption));
        Show(run, Ledgers, InvestmentLedger);
        expectHeld(run.Book());
        run.CloseTab();
    }), ExitNormal);
}
