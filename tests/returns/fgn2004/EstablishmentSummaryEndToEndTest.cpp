// The return of a head office with its branches in the real program: the distribution typed into
// A1002, the summary A10 as shown and main form A's tax lines that follow it, each establishment's
// taxes to the cent on screen, on paper and in the filed files, and every record printed with its
// own figures.
#include "FgnProgram.h"
#include "FilingElements.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString SummaryEntry = QStringLiteral("A10　总、分支机构或营业机构应纳税情况调整汇总表");
const QString DistributionEntry = QStringLiteral("A1002总、分支机构或营业机构应纳税所得额分配情况表");
const QString MainEntry = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");

// A new class-A return of 2006 made a consolidated one in its properties (Ctrl+U), confirmed
// with the dialog's OK.
void NewConsolidatedReturn(TProgramRun& run)
{
    ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
    PressOnGrid(run, "Ctrl+U", {[](QWidget* dialog) {
                    auto* summarize = dialog->findChild<QCheckBox*>(QStringLiteral("ckSummarize"));
                    ASSERT_NE(summarize, nullptr);
                    QTest::mouseClick(summarize, Qt::LeftButton);
                    ASSERT_TRUE(summarize->isChecked());
                    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
                    ASSERT_TRUE(ok && ok->isEnabled());
                    ok->click();
                }});
}

}  // namespace

// The enterprise distributes 10000 by revenue: the 30 % class (actual 30 %) 60 %, the 15 % class
// (actual 7.5 %) 40 %. Worked out by hand:
//   30 %: 6000, tax 1800, actual 1800, local (3 % / 3 %) 180 and 180
//   15 %: 4000, tax 600, actual 300, local 120 and 120
//   A10 lines 1 to 9 stay 0; main form A: line 18 = 2400, 20 = 2100, 23 = 300, 25 = 300.
// Ratios that add up to 90 % distribute nothing; the check says why and the typing is kept.
TEST_F(FgnEndToEnd, TheDistributionTypedIntoA1002FillsOnlyTheDistributedIncomeAndTheTaxes)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        NewConsolidatedReturn(run);
        ShowForm(run, BranchGroup, DistributionEntry);
        TF1Book* book = run.Book();
        ASSERT_EQ(book->TextRC(1, 1), QStringLiteral("A1002　总、分支机构或营业机构应纳税所得额分配情况表"));
        run.TypeIntoCell(4, 2, QStringLiteral("10000"));
        const struct {
            int Row, Col;
            const char* Text;
        } typed[] = {{7, 1, "0.3"}, {7, 2, "0.3"}, {7, 3, "0.6"}, {8, 1, "0.15"}, {8, 2, "0.075"}, {8, 3, "0.4"}};
        for (const auto& cell : typed)
            run.TypeIntoCell(cell.Row, cell.Col, QLatin1String(cell.Text));
        EXPECT_EQ(book->NumberRC(7, 4), 6000) << "the sheet's share of the 30 % class";
        EXPECT_EQ(book->NumberRC(8, 4), 4000);
        // An amount cell is the sheet's: typing is refused.
        run.TypeIntoCell(7, 4, QStringLiteral("1"));
        EXPECT_EQ(book->NumberRC(7, 4), 6000);

        ShowForm(run, BranchGroup, SummaryEntry);
        book = run.Book();
        EXPECT_EQ(book->TextRC(4, 4), QStringLiteral("30%税率的机构"));
        EXPECT_EQ(book->TextRC(4, 6), QStringLiteral("15%税率的机构"));
        for (int line = 1; line <= 9; ++line)
            EXPECT_EQ(book->NumberRC(4 + line, 7), 0) << "line " << line;
        EXPECT_EQ(book->NumberRC(14, 4), 6000) << "line 10";
        EXPECT_EQ(book->NumberRC(14, 6), 4000);
        EXPECT_EQ(book->NumberRC(16, 4), 1800) << "line 12";
        EXPECT_EQ(book->NumberRC(18, 6), 300) << "line 14";
        EXPECT_EQ(book->NumberRC(16, 7), 2400) << "line 12 in total";

        ShowForm(run, QStringLiteral("年度申报报表"), MainEntry);
        book = run.Book();
        const std::pair<int, double> lines[] = {{18, 2400}, {20, 2100}, {23, 300}, {25, 300}};
        for (const auto& [line, value] : lines)
            EXPECT_EQ(book->NumberRC(line + 10, 4), value) << "line " << line;
        PressOnGrid(run, "Ctrl+S");

        // Revenue ratios of 0.5 and 0.4: no method.
        ShowForm(run, BranchGroup, DistributionEntry);
        run.TypeIntoCell(7, 3, QStringLiteral("0.5"));
        ShowForm(run, BranchGroup, SummaryEntry);
        EXPECT_EQ(run.Book()->NumberRC(14, 7), 0) << "nothing distributed";
        EXPECT_TRUE(run.CheckListTexts(0).join(u'\n').contains(QStringLiteral("分配情况表按收入比例的比例合计为90.00%，不是100%")))
            << run.CheckListTexts().join(u'\n').toStdString();
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ShowForm(run, BranchGroup, DistributionEntry);
        EXPECT_EQ(run.Book()->NumberRC(7, 3), 0.5) << "the typed ratio kept";
        EXPECT_EQ(run.Book()->NumberRC(8, 2), 0.075);
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// An establishment added in the branch list: its registration, the 2005 entry of its history,
// and what is typed into its own schedule for 2006 (line 1, and the rates of lines 23 and 24).
struct TEstablishment {
    QString Id;
    QString Name;
    QString Result2005;  // empty: no history
    QString Rate2005;
    QString Income;
    QString Rate;
};

void AddEstablishment(QWidget* list, const TEstablishment& e)
{
    TypeOver(list->findChild<QLineEdit*>(QStringLiteral("reTaxid")), e.Id);
    TypeOver(list->findChild<QLineEdit*>(QStringLiteral("reNames")), e.Name);
    TypeOver(list->findChild<QLineEdit*>(QStringLiteral("reAddress")), QStringLiteral("工业园区1号"));
    PickTrade(list, QStringLiteral("106920"));
    auto* opening = list->findChild<QDateEdit*>(QStringLiteral("reStart"));
    opening->setFocus();
    opening->setCurrentSection(QDateTimeEdit::YearSection);
    opening->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(opening, QStringLiteral("2003"));
    ASSERT_EQ(opening->date().year(), 2003);
    if (e.Result2005.isEmpty())
        return;
    TypeOver(list->findChild<QSpinBox*>(QStringLiteral("rsYear")), QStringLiteral("2005"));
    TypeOver(list->findChild<QDoubleSpinBox*>(QStringLiteral("rnProfit")), e.Result2005);
    TypeOver(list->findChild<QComboBox*>(QStringLiteral("rcTaxRate"))->lineEdit(), e.Rate2005);
    TypeOver(list->findChild<QComboBox*>(QStringLiteral("rcFactRate"))->lineEdit(), e.Rate2005);
    ClickEnabled(list, "btnAppend");
}

}  // namespace

// A head office at 30 % with branches at 24 % (Suzhou) and 15 % (Shenzhen). In 2005 Suzhou lost
// 400 and Shenzhen earned 1000, which made the loss up. In 2006 (line 1 typed into each schedule)
// the head office earns 5000, Suzhou 1000, Shenzhen 800. Worked out by hand:
//   Suzhou pays the 400 back first (its line 7), taxed at Shenzhen's 15 % of 2005: 60; it keeps
//     600 at 24 %: 144
//   Shenzhen: 800 + the 400 paid back = 1200 taxable (line 6: 400), tax 800 x 15 % + 60 = 180
//   head office: 5000 at 30 %: 1500
//   local tax at the page's 3 %: 150 + 18 + 36 = 204
//   main form A: line 18 = 1500 + 144 + 180 = 1824 (paid back at Suzhou's own rate it would be
//     1860), line 20 = 1824, lines 23 and 25 = 204
// Main form A's profit total (0) against the establishments' line 21 (6800) is an error. Then the
// distribution by revenue of 6800: 50 % / 30 % / 20 % gives 3400, 2040, 1360, taxed 1020 +
// 489.60 + 204 = 1713.60, and A10's lines 1 to 9 are 0.
TEST_F(FgnEndToEnd, ASummaryOfThreeRatesPaysAMakeUpBackAtThePayersRate)
{
    const TEstablishment suzhou{QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), QStringLiteral("-400"),
                                QStringLiteral("24%"), QStringLiteral("1000"), QStringLiteral("0.24")};
    const TEstablishment shenzhen{QStringLiteral("440300600112288"), QStringLiteral("深圳分公司"), QStringLiteral("1000"),
                                  QStringLiteral("15%"), QStringLiteral("800"), QStringLiteral("0.15")};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        NewConsolidatedReturn(run);
        run.Drive({[&](QWidget* w) {
                      AddEstablishment(w, suzhou);
                      ClickEnabled(w, "btnNew");
                      AddEstablishment(w, shenzhen);
                      ClickEnabled(w, "btnOK");
                  }},
                  [&] { run.ClickPanelEntry(BranchGroup, QStringLiteral("添加汇总合并纳税分支机构...")); });
        const TEstablishment head{QString(), Company, QString(), QString(), QStringLiteral("5000"), QString()};
        for (const TEstablishment& e : {head, suzhou, shenzhen}) {
            SCOPED_TRACE(e.Name.toStdString());
            ShowForm(run, BranchGroup, QStringLiteral("A1001〖%1〗的所得税情况表").arg(e.Name));
            run.TypeIntoCell(12, 5, e.Income);
            if (!e.Rate.isEmpty()) {
                run.TypeIntoCell(34, 5, e.Rate);
                run.TypeIntoCell(35, 5, e.Rate);
            }
        }

        ShowForm(run, BranchGroup, SummaryEntry);
        TF1Book* book = run.Book();
        const QStringList headings = {book->TextRC(4, 4), book->TextRC(4, 5), book->TextRC(4, 6), book->TextRC(4, 7)};
        EXPECT_EQ(headings, (QStringList{QStringLiteral("30%税率的机构"), QStringLiteral("24%税率的机构"),
                                         QStringLiteral("15%税率的机构"), QStringLiteral("合计")}));
        // Lines 1, 6, 7, 9, 12 and 16 of the three columns.
        const struct {
            int Line;
            double Values[3];
        } lines[] = {{1, {5000, 1000, 800}}, {6, {0, 0, 400}}, {7, {0, 400, 0}}, {9, {5000, 600, 1200}},
                     {12, {1500, 144, 180}}, {16, {150, 18, 36}}};
        for (const auto& l : lines)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(book->NumberRC(4 + l.Line, 4 + k), l.Values[k]) << "line " << l.Line << " column " << k;
        EXPECT_EQ(book->NumberRC(16, 7), 1824) << "line 12 in total";
        EXPECT_TRUE(run.CheckListTexts(0).join(u'\n').contains(
            QStringLiteral("合并申报报表利润（亏损）总额的依法申报金额数据和各机构合计数据不一致，合并报表数据为0.00，各机构合计数据为6800.00。")))
            << run.CheckListTexts().join(u'\n').toStdString();

        ShowForm(run, QStringLiteral("年度申报报表"), MainEntry);
        const std::pair<int, double> taxes[] = {{18, 1824}, {20, 1824}, {23, 204}, {25, 204}};
        for (const auto& [line, value] : taxes)
            EXPECT_EQ(run.Book()->NumberRC(line + 10, 4), value) << "line " << line;

        // The distribution by revenue replaces the establishments' own figures.
        ShowForm(run, BranchGroup, DistributionEntry);
        run.TypeIntoCell(4, 2, QStringLiteral("6800"));
        const struct {
            int Row, Col;
            const char* Text;
        } typed[] = {{7, 1, "0.3"}, {7, 2, "0.3"}, {7, 3, "0.5"}, {8, 1, "0.24"}, {8, 2, "0.24"},
                     {8, 3, "0.3"}, {9, 1, "0.15"}, {9, 2, "0.15"}, {9, 3, "0.2"}};
        for (const auto& cell : typed)
            run.TypeIntoCell(cell.Row, cell.Col, QLatin1String(cell.Text));
        ShowForm(run, BranchGroup, SummaryEntry);
        book = run.Book();
        for (int line = 1; line <= 9; ++line)
            EXPECT_EQ(book->NumberRC(4 + line, 7), 0) << "line " << line;
        EXPECT_EQ(book->NumberRC(14, 4), 3400) << "line 10";
        EXPECT_EQ(book->NumberRC(14, 5), 2040);
        EXPECT_EQ(book->NumberRC(14, 6), 1360);
        EXPECT_NEAR(book->NumberRC(16, 7), 1713.6, 1e-9) << "line 12 in total";
        ShowForm(run, QStringLiteral("年度申报报表"), MainEntry);
        EXPECT_NEAR(run.Book()->NumberRC(28, 4), 1713.6, 1e-9) << "line 18";
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    }), ExitNormal);
}

namespace {

// The printed pages whose text (without blanks) holds `text`.
QStringList PagesWith(const QStringList& pages, const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList found;
    for (const QString& page : pages)
        if (QString(page).remove(blanks).contains(text))
            found << page;
    return found;
}

}  // namespace

// A head office at 30 % earning 1000.01 and a branch at 24 %, levied at 12 %, earning 333.37. Each
// establishment's taxes are taken to the cent before they are added up: 300.003 is 300.00 and
// 40.0044 is 40.00, so main form A's line 20 is 340.00 on screen, on paper and in the filed file
// (added up first, 340.0074 would show and file as 340.01); line 18 is 300.00 + 80.01 = 380.01,
// line 21 40.01 and line 27 380.00 (with the local tax of 30.00 + 10.00). Printed all at once with
// two A13(A) forms, each establishment and each related enterprise has its own page with its own
// figures.
TEST_F(FgnEndToEnd, EachEstablishmentsTaxIsTakenToTheCentAndEachRecordPrintsItsOwnFigures)
{
    const TEstablishment suzhou{QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), QString(), QString(),
                                QStringLiteral("333.37"), QString()};
    const QString related = QStringLiteral("关联交易申报报表");
    const struct {
        QString Name, Quantity, Price, Amount;
    } parties[] = {{QStringLiteral("香港精工控股有限公司"), QStringLiteral("3"), QStringLiteral("2.5"), QStringLiteral("7.50")},
                   {QStringLiteral("上海浦江财务有限公司"), QStringLiteral("4"), QStringLiteral("1000.25"), QStringLiteral("4,001.00")}};
    const QString pdf = FilePath(QStringLiteral("全部报表.pdf"));
    const QString package = FilePath(QStringLiteral("申报.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        NewConsolidatedReturn(run);
        run.Drive({[&](QWidget* w) {
                      AddEstablishment(w, suzhou);
                      ClickEnabled(w, "btnOK");
                  }},
                  [&] { run.ClickPanelEntry(BranchGroup, QStringLiteral("添加汇总合并纳税分支机构...")); });
        ShowForm(run, BranchGroup, QStringLiteral("A1001〖%1〗的所得税情况表").arg(Company));
        run.TypeIntoCell(12, 5, QStringLiteral("1000.01"));
        ShowForm(run, BranchGroup, QStringLiteral("A1001〖%1〗的所得税情况表").arg(suzhou.Name));
        run.TypeIntoCell(12, 5, suzhou.Income);
        run.TypeIntoCell(34, 5, QStringLiteral("0.24"));
        run.TypeIntoCell(35, 5, QStringLiteral("0.12"));
        // Two related enterprises, each with the form of a single kind of business.
        for (const auto& party : parties) {
            run.Drive({Accept([&](QDialog* dialog) {
                          auto* newLayout = Usable<QCheckBox>(dialog, QStringLiteral("rcNewUI"));
                          ASSERT_NE(newLayout, nullptr);
                          if (newLayout->isChecked())
                              QTest::mouseClick(newLayout, Qt::LeftButton);
                          TypeOver(Usable<QLineEdit>(dialog, QStringLiteral("reName")), party.Name);
                      })},
                      [&] { run.ClickPanelEntry(related, QStringLiteral("添加关联交易报表...")); });
            ASSERT_EQ(run.OpenDecl()->EditWindow->GetCurrentReport()->Name, QStringLiteral("A13(A)　") + party.Name);
            run.TypeIntoCell(10, 5, party.Quantity);
            run.TypeIntoCell(10, 7, party.Price);
        }

        ShowForm(run, BranchGroup, SummaryEntry);
        TF1Book* book = run.Book();
        EXPECT_EQ(book->NumberRC(18, 4), 300) << "line 14 at 30 %";
        EXPECT_EQ(book->NumberRC(18, 5), 40) << "line 14 at 24 %";
        EXPECT_EQ(book->NumberRC(18, 7), 340) << "line 14 in total";
        EXPECT_EQ(book->NumberRC(16, 5), 80.01) << "line 12 at 24 %";
        ShowForm(run, QStringLiteral("年度申报报表"), MainEntry);
        book = run.Book();
        EXPECT_EQ(book->NumberRC(30, 4), 340) << "line 20";
        EXPECT_EQ(book->NumberRC(35, 4), 40) << "line 25";
        const std::pair<int, const char*> shown[] = {{18, "380.01"}, {20, "340.00"}, {21, "40.01"}, {25, "40.00"}, {27, "380.00"}};
        for (const auto& [line, text] : shown)
            EXPECT_EQ(book->DisplayTextRC(line + 10, 4), QLatin1String(text)) << "line " << line;

        // The form on screen printed to choose the PDF printer, then everything printed into it.
        PressOnGrid(run, "Ctrl+P", {ChoosePdfPrinter(pdf)});
        PressOnGrid(run, "Ctrl+Shift+P", {[](QWidget* dialog) { ConfirmDialog(dialog); }});
        PressOnGrid(run, "Ctrl+M", {ChooseFile(package)});
        run.CloseTab();
    }), ExitNormal);

    const QStringList pages = PdfText(pdf).split(u'\f');
    const QStringList mainForm = PagesWith(pages, QStringLiteral("外商投资企业和外国企业所得税年度申报表（A类）"));
    ASSERT_EQ(mainForm.size(), 1);
    EXPECT_EQ(PrintedFigures(mainForm[0], QStringLiteral("实际应纳企业所得税额（16×19）")), QStringList{"340.00"});
    EXPECT_EQ(PrintedFigures(mainForm[0], QStringLiteral("减（免）企业所得税额（18－20）")), QStringList{"40.01"});
    EXPECT_EQ(PrintedFigures(mainForm[0], QStringLiteral("实际应纳所得税额（20＋25）")), QStringList{"380.00"});
    const QStringList summary = PagesWith(pages, QStringLiteral("应纳税情况调整汇总表"));
    ASSERT_EQ(summary.size(), 1);
    // The 15 % column, which no establishment uses, shows no figure.
    EXPECT_EQ(PrintedFigures(summary[0], QStringLiteral("实际应纳企业所得税额")), (QStringList{"300.00", "40.00", "340.00"}));
    // Each establishment's page, in the order of the list, with its own income.
    const QStringList establishments = PagesWith(pages, QStringLiteral("A1001总、分支机构或营业机构年度所得税情况表"));
    ASSERT_EQ(establishments.size(), 2) << establishments.join(u'\f').toStdString();
    EXPECT_EQ(PrintedFigures(establishments[0], QStringLiteral("主营业务收入")), QStringList{"1,000.01"});
    EXPECT_EQ(PrintedFigures(establishments[1], QStringLiteral("主营业务收入")), QStringList{"333.37"});
    EXPECT_TRUE(PagesWith({establishments[0]}, suzhou.Name).isEmpty());
    EXPECT_FALSE(PagesWith({establishments[1]}, suzhou.Name).isEmpty()) << "the branch's page names it";
    // Each related enterprise's page with its own business.
    const QStringList forms = PagesWith(pages, QStringLiteral("与其关联企业业务往来情况年度申报表"));
    ASSERT_EQ(forms.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(PagesWith({forms[i]}, parties[i].Name).isEmpty()) << i;
        EXPECT_TRUE(forms[i].contains(parties[i].Amount)) << i << forms[i].toStdString();
        EXPECT_FALSE(forms[i].contains(parties[1 - i].Amount)) << i << forms[i].toStdString();
    }

    // The filed main form and summary carry the figures shown and printed.
    const QStringList entries = ZipEntries(package);
    const auto filed = [&](const QString& prefix) {
        const QStringList named = entries.filter(QRegularExpression(QStringLiteral("^%1_.*_V10\\.XML$").arg(prefix)));
        EXPECT_EQ(named.size(), 1) << prefix.toStdString();
        return named.isEmpty() ? QByteArray() : ZipEntry(package, named.first());
    };
    const QByteArray a = filed(QStringLiteral("WZSDSSBBA"));
    const std::pair<const char*, const char*> elements[] = {{"YNQY_SE", "380.01"}, {"YNQY_SJSE", "340.00"}, {"YNQY_JMSE", "40.01"},
                                                            {"YNDF_SJSE", "40.00"}, {"YBT_SJYN", "380.00"}};
    for (const auto& [element, text] : elements)
        EXPECT_EQ(FiledElements(a, QLatin1String(element)), QStringList{QLatin1String(text)}) << element;
    EXPECT_EQ(FiledElements(filed(QStringLiteral("WZSDSSBBA10ZFZJGYNSQKTZHZB")), QStringLiteral("YNQY_SJSE")),
              (QStringList{"300.00", "40.00", "0.00", "340.00"}));
}
