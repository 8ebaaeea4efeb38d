// The real program in-process over every real module and the prepayment plug-in: quarterly
// returns of two quarters filed by area, a withholding report, figures typed in any of their
// spellings, a declaration exported to XML and imported into another taxpayer's, and the program
// starting without the definitions file.
#include "DeclareEditIntf.h"
#include "PrepayProgram.h"
#include "QvGbk.h"
#include "QvHelp.h"
#include "SheetLayout.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// These are the captions under which the manager lists the kinds of return that can be created;
// TPrepayRun::Open finds the entry by this text.
const QString QuarterlyEntry = QStringLiteral("新建〔企业所得税季报〕");
const QString WithholdingEntry = QStringLiteral("新建〔扣缴所得税报告表〕");
// The report panel's group of a declaration's reports.
const QString Reports = QStringLiteral("申报报表");

// Command numbers of a prepayment declaration.
constexpr int CmdSave = 1;
constexpr int CmdDiscard = 2;
constexpr int CmdDeclare = 3;
constexpr int CmdExport = 5;
constexpr int CmdImport = 6;
constexpr int CmdProperties = 15;
constexpr int CmdInsertRow = 17;

// The properties dialog of a quarterly return, for a quarter of a year.
TModalDriver::TStep ChooseQuarter(int year, int quarter)
{
    // The values are captured by copy because the step runs later, when the dialog is up and this
    // function has long returned.
    return [=](QWidget* window) {
        ChoosePeriod(window, year, quarter);
        ConfirmDialog(window);
    };
}

// A head office operating across regions.
TModalDriver::TStep ChooseHeadOffice(int year, int quarter)
{
    return [=](QWidget* window) {
        ChoosePeriod(window, year, quarter);
        for (const QString& box : {QStringLiteral("cbBranch"), QStringLiteral("cbKuadiqu")})
            ClickEnabled(Usable<QCheckBox>(window, box), box);
        ConfirmDialog(window);
    };
}

TModalDriver::TStep ChooseDay(QDate day)
{
    return [=](QWidget* window) {
        // A missing field leaves the date as it is, but the dialog is confirmed either way.
        if (auto* date = Usable<QDateEdit>(window, QStringLiteral("edSession")))
            date->setDate(day);
        ConfirmDialog(window);
    };
}

TModalDriver::TStep PickCurrency(const QString& code)
{
    return [=](QWidget* window) {
        if (auto* list = Usable<QTreeWidget>(window, QStringLiteral("lvWB")))
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == code)
                    list->setCurrentItem(list->topLevelItem(i));
        ConfirmDialog(window);
    };
}

TModalDriver::TStep ChooseFolder(const QString& folder)
{
    return [=](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        // The assertion ends this step, not the test. Checking the mode as well tells filing into
        // a folder apart from filing a package, which asks for a file name.
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        ChooseFile(folder)(window);
    };
}

// One run of the program.
class TPrepayRun : public TProgramRun {
public:
    // Runs the manager's command on the listed entry with the dialogs `steps`; true once the
    // declaration's tab is up.
    bool Open(const QString& entry, QAction* command, QList<TModalDriver::TStep> steps = {})
    {
        // Declarations are listed on the first page, so that page has to be in front before an
        // entry is made current and the command is clicked.
        window->WinPages()->setCurrentIndex(0);
        TDeclareNode* node = Node(entry);
        if (!node)
            return false;
        manager->vtDeclares()->setCurrentItem(node);
        ClickManager(command, steps);
        // Two pages mean the manager and one declaration. A tab still open from before would upset
        // this count, which is why the tests close a return before they open the next.
        return WaitFor([this] { return window->WinPages()->count() == 2; });
    }
    // A key pressed in a cell whose entry is a picker; the picker's dialog goes through `steps`.
    void Pick(int row, int col, const QList<TModalDriver::TStep>& steps)
    {
        // The key goes to whatever widget has the focus, so the grid is given it first. Which
        // letter is pressed does not matter to the picker, whose dialog opens instead of the
        // letter being typed.
        FocusGrid();
        Book()->SetActiveCell(row, col);
        Drive(steps, [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_X); });
    }
};

class PrepayEndToEnd : public PrepayProgram {};

QString ReadGbk(const QString& file) { return GbkDecode(ReadWholeFile(file)); }

}  // namespace

TEST_F(PrepayEndToEnd, TheSecondQuarterCarriesTheFirstAndIsFiledIntoAFolder)
{
    const QString company = QStringLiteral("广州南岭电子有限公司");
    const QString number = QStringLiteral("440106555666777");
    const QString q1 = QStringLiteral("企业所得税季报(2013-1)");
    const QString q2 = QStringLiteral("企业所得税季报(2013-2)");
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("440106"));
        // Assertions in here leave the lambda, not the test: the checks after RunProgram still
        // run.
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 1)}));
        ASSERT_EQ(run.OpenDecl()->Caption, q1);
        EXPECT_EQ(run.ReportNames(), QStringList{"企业所得税月(季)度纳税申报表（A类）"});
        EXPECT_TRUE(run.window->WinPages()->tabText(1).contains(q1));
        // Rows and columns count from 1, so (7, 6) is F7, the quarter's figure, and (7, 7) is G7,
        // the year to date. In a first quarter the two are equal.
        run.TypeIntoCell(7, 6, QStringLiteral("1000"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1000);
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        run.RunCommand(CmdSave);
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("prepay-quarter.png"))));
        run.CloseTab();

        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 2)}));
        ASSERT_EQ(run.OpenDecl()->Caption, q2);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1000) << "the year to date starts from the first quarter";
        // The 1000 carried over stays underneath: 1000 + 500 gives a year to date of 1500, and
        // typing into the quarter's cell must not replace it.
        run.TypeIntoCell(7, 6, QStringLiteral("500"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1500);

        // Guangdong outside Shenzhen files into a folder named by the return.
        ClearShownMessages();
        run.RunCommand(CmdDeclare, {ChooseFolder(files.path())});
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("请把该文件夹完整复制到税务机关进行申报。")))
            << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusUndeclared) << "filing leaves the status";
        run.CloseTab();
    }), ExitNormal);

    const QString title = QStringLiteral("企业所得税月(季)度纳税申报表-%1(2013年2季度)").arg(number);
    const QDir filed(files.filePath(title));
    const QStringList names = filed.entryList(QDir::Files);
    // The file name carries the first and last day of the quarter and the taxpayer's number, and
    // the folder must hold this one file and nothing else.
    ASSERT_EQ(names, QStringList{QStringLiteral("taxML_Qysds2011JdA_1_20130401_20130630_%1_V10.xml").arg(number)});
    const QString xml = ReadGbk(filed.filePath(names.first()));
    // The quarter's amount and the year to date are filed as separate elements, so mixing up the
    // two columns would show here.
    EXPECT_TRUE(xml.contains(QStringLiteral("<yysrBq>500</yysrBq>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<yysrLj>1500</yysrLj>"))) << xml.toStdString();

    // A later run finds both returns with what was saved.
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.Select(company);
        EXPECT_EQ(run.Status(q2), QStringLiteral("未申报"));
        ASSERT_TRUE(run.Open(q2, run.manager->actOpenDeclare));
        // No save command followed the typing of the 500, so the figure was kept by filing or by
        // closing the tab.
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 500);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1500);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, AHeadOfficeTakesItsSharesIntoTheAllocationTable)
{
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("天津海港物流有限公司"), QStringLiteral("120101222333444"), QStringLiteral("120101"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseHeadOffice(2013, 1)}));
        EXPECT_EQ(run.ReportNames(), (QStringList{"企业所得税月(季)度纳税申报表（A类）", "2011版企业所得税汇总纳税分支机构分配表"}));
        run.TypeIntoCell(9, 6, QStringLiteral("40000"));  // profit of the quarter
        TF1Book* book = run.Book();
        // The profit of 40000 gives a tax of 10000 at 25 %. Of that, 2500 (25 %) goes to F31 and
        // 5000 (50 %) to F33, the latter being what the branches share.
        EXPECT_DOUBLE_EQ(book->NumberRC(20, 7), 10000);
        EXPECT_DOUBLE_EQ(book->NumberRC(31, 6), 2500);
        EXPECT_DOUBLE_EQ(book->NumberRC(33, 6), 5000);

        // No steps are given, since switching between reports is not expected to open a dialog.
        // The check below makes sure the second report is really in front before cells are
        // addressed, because both reports are reached through the same row and column numbers.
        run.Drive({}, [&] { run.ClickPanelEntry(Reports, QStringLiteral("2011版企业所得税汇总纳税分支机构分配表")); });
        ASSERT_EQ(run.OpenDecl()->EditWindow->GetCurrentReport(), run.OpenDecl()->ReportDataList->at(1));
        // The command is named without a cell, so the cell it belongs to has to be made active
        // first.
        book->SetActiveCell(6, 3);
        run.Drive({}, [&] { run.ClickCellCommand(QStringLiteral("自动过录")); });
        // The three amounts come over from the A form: 10000 from G20, 2500 from F31 and 5000 from
        // F33.
        EXPECT_DOUBLE_EQ(book->NumberRC(6, 3), 10000);
        EXPECT_DOUBLE_EQ(book->NumberRC(6, 4), 2500);
        EXPECT_DOUBLE_EQ(book->NumberRC(6, 8), 5000);
        const struct {
            const char *id, *name, *income, *wages, *assets;
        } branches[] = {{"440106000000001", "番禺分公司", "600", "100", "300"}, {"440106000000002", "花都分公司", "400", "300", "100"}};
        for (int i = 0; i < 2; ++i) {
            run.TypeIntoCell(9 + i, 2, QString::fromLatin1(branches[i].id));
            run.TypeIntoCell(9 + i, 3, QString::fromUtf8(branches[i].name));
            run.TypeIntoCell(9 + i, 4, QString::fromLatin1(branches[i].income));
            run.TypeIntoCell(9 + i, 5, QString::fromLatin1(branches[i].wages));
            run.TypeIntoCell(9 + i, 6, QString::fromLatin1(branches[i].assets));
        }
        // Income, wages and assets weigh 35 %, 35 % and 30 %. The first branch has 600 of 1000,
        // 100 of 400 and 300 of 400: 0.21 + 0.0875 + 0.225 = 0.5225. Of the 5000 to share that is
        // 2612.5, and the other branch's 0.4775 gives the remaining 2387.5.
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 8), 0.5225);
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 9), 2612.5);
        EXPECT_DOUBLE_EQ(book->NumberRC(10, 9), 2387.5);
        EXPECT_DOUBLE_EQ(book->NumberRC(19, 9), 5000) << "the total";
        // This save is the state that the discard further down has to return to.
        run.RunCommand(CmdSave);

        // Back on the A form, its values are still there.
        run.Drive({}, [&] { run.ClickPanelEntry(Reports, QStringLiteral("企业所得税月(季)度纳税申报表（A类）")); });
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 6), 40000);

        // Discarding goes back to what was saved.
        run.TypeIntoCell(9, 6, QStringLiteral("1"));
        // Ok answers the question the discard command asks; afterwards Yes is set again for the
        // messages that follow.
        AutoAnswerMessages(QMessageBox::Ok);
        run.RunCommand(CmdDiscard);
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 6), 40000);
        EXPECT_EQ(run.OpenDecl()->Modified, 0);

        // No longer a head office: the allocation table, which holds the branches, goes once the
        // user agrees, and the head office's shares with it.
        ClearShownMessages();
        {
            // The answer holds for this block alone, so the messages of the later steps are
            // answered as before.
            const TAnsweringWith ok(QMessageBox::Ok);
            run.RunCommand(CmdProperties, {[](QWidget* window) {
                               SetChecked(Usable<QCheckBox>(window, QStringLiteral("cbBranch")), false);
                               ConfirmDialog(window);
                           }});
        }
        ExpectMessages({QStringLiteral("warning: 变更申报属性将删除以下报表及其中已填写的数据：\r\n2011版企业所得税汇总纳税分支机构分配表\r\n")},
                       QStringLiteral("leaving the head office"));
        EXPECT_EQ(run.ReportNames(), QStringList{"企业所得税月(季)度纳税申报表（A类）"});
        // Both the formula and its value must be gone. A formula left behind would fill the share
        // in again at the next calculation, although the enterprise is no longer a head office.
        EXPECT_EQ(run.Book()->FormulaRC(31, 6), QString());
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(31, 6), 0);
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, AWithholdingReportGrowsByARowAndIsFiledAsAPackage)
{
    const QString company = QStringLiteral("上海远帆物流有限公司");
    const QString number = QStringLiteral("310115987654321");
    const QString package = files.filePath(QStringLiteral("扣缴.zip"));
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("310115"));
        ASSERT_TRUE(run.Open(WithholdingEntry, run.manager->actNewDeclare, {ChooseDay(QDate(2013, 5, 20))}));
        EXPECT_EQ(run.OpenDecl()->Caption, QStringLiteral("扣缴所得税报告表(2013-5-20)"));
        TF1Book* book = run.Book();
        // The number of rows is taken before the insertion, so that the check does not depend on
        // how many rows the form starts with.
        const int rows = book->MaxRow();
        book->SetActiveCell(9, 2);
        run.RunCommand(CmdInsertRow);
        EXPECT_EQ(book->MaxRow(), rows + 1);
        // Two payees abroad: country, income item and currency are picked, not typed.
        const auto payee = [&](int row, const QString& id, const QString& name, const QString& item) {
            run.TypeIntoCell(row, 1, id);
            run.TypeIntoCell(row, 2, name);
            run.Pick(row, 3, {PickCountry(QStringLiteral("usa"))});
            EXPECT_EQ(book->TextRC(row, 3), "840 美国");
            // The picker's dialog had the focus, so the grid gets it back before the next cell is
            // made active and its command clicked.
            run.FocusGrid();
            book->SetActiveCell(row, 4);
            run.Drive({}, [&] { run.ClickCellCommand(item); });
            EXPECT_EQ(book->TextRC(row, 4), item);
            run.Pick(row, 9, {PickCurrency(QStringLiteral("840"))});
            EXPECT_EQ(book->TextRC(row, 9), "840 美元");
        };
        payee(8, QStringLiteral("110105199001011234"), QStringLiteral("Acme Inc."), QStringLiteral("技术费"));
        // The rate is typed before the foreign amount here and after it in the next test; the
        // converted amount, 100 × 6.5 = 650, must come out either way.
        run.TypeIntoCell(8, 11, QStringLiteral("6.5"));
        run.TypeIntoCell(8, 10, QStringLiteral("100"));
        EXPECT_DOUBLE_EQ(book->NumberRC(8, 12), 650);
        run.TypeIntoCell(8, 8, QStringLiteral("1000"));
        run.TypeIntoCell(8, 14, QStringLiteral("100"));
        run.TypeIntoCell(8, 16, QStringLiteral("0.1"));
        // The 1000 paid in yuan and the 650 converted make 1650; less the deduction of 100 this
        // leaves 1550, and at a rate of 0.1 the tax withheld is 155.
        EXPECT_DOUBLE_EQ(book->NumberRC(8, 15), 1550);
        EXPECT_DOUBLE_EQ(book->NumberRC(8, 17), 155);
        // The rate typed is remembered for the currency and offered with it.
        payee(9, QStringLiteral("GB-0427-118"), QStringLiteral("Beta Ltd."), QStringLiteral("利息"));
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 11), 6.5);
        // With the remembered 6.5 the 200 become 1300. This payee has nothing paid in yuan and no
        // deduction, so the tax is 0.1 of that, 130.
        run.TypeIntoCell(9, 10, QStringLiteral("200"));
        run.TypeIntoCell(9, 16, QStringLiteral("0.1"));
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 17), 130);
        run.RunCommand(CmdSave);
        // Another city files a package through the save dialog.
        run.RunCommand(CmdDeclare, {ChooseFile(package)});
        run.CloseTab();
    }), ExitNormal);
    const QStringList entries = ZipEntries(package);
    ASSERT_EQ(entries.size(), 3) << entries.join(u',').toStdString();
    // The name gives the whole month, 1 to 31 May, although the report itself is for the 20th.
    const QString message = QStringLiteral("taxML_Qysds2008Kjbgb_1_20130501_20130531_%1_V10.xml").arg(number);
    EXPECT_EQ(entries.filter(message).size(), 1);
    EXPECT_EQ(entries.filter(QStringLiteral("Control_") + number).size(), 1);
    // Each payee's line as it was typed, picked and computed.
    const QString filed = GbkDecode(ZipEntry(package, entries.filter(message).value(0)));
    // Splitting at the opening tag leaves the head of the document as the first piece, which is
    // dropped. After that there is one piece for each payee, in the order of the rows.
    const QStringList lines = filed.split(QStringLiteral("<kjqysdsMxxx>")).mid(1);
    ASSERT_EQ(lines.size(), 2) << filed.toStdString();
    // The picks are filed as codes, not as the text the cells show: "840 美国" becomes 840, and the
    // income items 技术费 and 利息 become 04 and 02. The total in yuan, 1650, is filed besides its
    // parts.
    const QStringList expected[] = {
        {"<nsrmc>Acme Inc.</nsrmc>", "<nsrsbh>110105199001011234</nsrsbh>", "<gjDm>840</gjDm>", "<sdxm>04</sdxm>",
         "<sreRmbje>1000</sreRmbje>", "<sreWbbzDm>840</sreWbbzDm>", "<sreWbje>100</sreWbje>", "<sreWbhl>6.5</sreWbhl>",
         "<sreWbzhrmb>650</sreWbzhrmb>", "<sreRmbjeHj>1650</sreRmbjeHj>", "<kce>100</kce>", "<ynssde>1550</ynssde>",
         "<sl>0.1</sl>", "<kjsdse>155</kjsdse>"},
        {"<nsrmc>Beta Ltd.</nsrmc>", "<nsrsbh>GB-0427-118</nsrsbh>", "<sdxm>02</sdxm>", "<sreWbje>200</sreWbje>",
         "<sreWbhl>6.5</sreWbhl>", "<sreWbzhrmb>1300</sreWbzhrmb>", "<ynssde>1300</ynssde>", "<kjsdse>130</kjsdse>"},
    };
    for (int i = 0; i < 2; ++i)
        for (const QString& leaf : expected[i])
            EXPECT_TRUE(lines[i].contains(leaf)) << leaf.toStdString() << " in " << lines[i].toStdString();

    // The grown region and the identification number as text come back in a later run.
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.Select(company);
        // The list gives the report's day as its users write dates.
        TDeclareNode* node = run.Node(QStringLiteral("扣缴所得税报告表(2013-5-20)"));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(DeclareColumnPeriod), QStringLiteral("2013/5/20"));
        ASSERT_TRUE(run.Open(QStringLiteral("扣缴所得税报告表(2013-5-20)"), run.manager->actOpenDeclare));
        // The number has eighteen digits, more than a double holds exactly, so it has to be kept
        // as text or its last digits would change.
        EXPECT_EQ(run.Book()->TextRC(8, 1), "110105199001011234");
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 17), 155);
        // The inserted row makes eleven rows from row 8 to row 18, which puts the total in row 19:
        // 155 + 130 = 285.
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8 + 11, 17), 285) << "the total below eleven rows";
        run.CloseTab();
    }), ExitNormal);
}

// An exchange rate (column K) reads as every amount cell reads what is typed: with the input
// method's full-width digits and point, thousands separators or a formula it is the rate, which
// converts the foreign amount (L = J × K), is offered again with its currency for the next payee,
// is filed and comes back after a restart.
TEST_F(PrepayEndToEnd, AnExchangeRateTypedInAnyOfItsSpellingsIsTheRate)
{
    const QString company = QStringLiteral("上海远帆物流有限公司");
    const QString number = QStringLiteral("310115987654321");
    const QString caption = QStringLiteral("扣缴所得税报告表(2013-5-20)");
    const QString package = files.filePath(QStringLiteral("扣缴.zip"));
    constexpr int Currency = 9, Foreign = 10, Rate = 11, Converted = 12;
    const struct {
        const char16_t* Typed;
        const char16_t* Shown;      // the rate, to five decimals
        const char16_t* Converted;  // 100 of the currency
        const char16_t* Filed;      // sreWbhl
        const char16_t* FiledConverted;
    } cases[] = {
        {u"６．８", u"6.80000", u"680.00", u"6.8", u"680"},
        {u"1,234.5", u"1234.50000", u"123,450.00", u"1234.5", u"123450"},
        {u"=6.85*1", u"6.85000", u"685.00", u"6.85", u"685"},
        {u"７．１２３４５６", u"7.12346", u"712.35", u"7.12346", u"712.35"},
        {u"6.5", u"6.50000", u"650.00", u"6.5", u"650"},
    };
    const qsizetype count = std::size(cases);
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("310115"));
        ASSERT_TRUE(run.Open(WithholdingEntry, run.manager->actNewDeclare, {ChooseDay(QDate(2013, 5, 20))}));
        TF1Book* book = run.Book();
        for (int i = 0; i < count; ++i) {
            const int row = 8 + i;
            SCOPED_TRACE(QString::fromUtf16(cases[i].Typed).toStdString());
            run.TypeIntoCell(row, 1, QStringLiteral("GB-0427-11%1").arg(i));
            run.TypeIntoCell(row, 2, QStringLiteral("Beta Ltd. %1").arg(i));
            run.Pick(row, Currency, {PickCurrency(QStringLiteral("840"))});
            // The rate typed for the payee before is offered with the currency.
            if (i > 0) {
                EXPECT_EQ(book->DisplayTextRC(row, Rate), QString::fromUtf16(cases[i - 1].Shown));
            }
            ASSERT_TRUE(run.TypeIntoCell(row, Foreign, QStringLiteral("100")));
            ClearShownMessages();
            EXPECT_TRUE(run.TypeIntoCell(row, Rate, QString::fromUtf16(cases[i].Typed)));
            // The list was emptied just before the rate was typed, so an empty list means the
            // spelling was taken without any objection.
            EXPECT_EQ(ShownMessages(), QStringList{});
            EXPECT_EQ(book->DisplayTextRC(row, Rate), QString::fromUtf16(cases[i].Shown));
            EXPECT_EQ(book->DisplayTextRC(row, Converted), QString::fromUtf16(cases[i].Converted));
        }
        // Every rate and amount is shown whole, none as "#" for want of room.
        EXPECT_EQ(HashedNumbers(*book), QStringList{});
        // An emptied rate converts nothing and leaves the rate remembered as it was.
        const int last = 8 + int(count);
        run.Pick(last, Currency, {PickCurrency(QStringLiteral("840"))});
        EXPECT_EQ(book->DisplayTextRC(last, Rate), QString::fromUtf16(cases[count - 1].Shown));
        run.FocusGrid();
        run.ClickCell(last, Rate);
        run.Press(QKeySequence(Qt::Key_Delete));
        WaitForCommandEnd();
        EXPECT_EQ(book->DisplayTextRC(last, Rate), QString());
        run.Pick(last + 1, Currency, {PickCurrency(QStringLiteral("840"))});
        EXPECT_EQ(book->DisplayTextRC(last + 1, Rate), QString::fromUtf16(cases[count - 1].Shown));
        run.RunCommand(CmdSave);
        run.RunCommand(CmdDeclare, {ChooseFile(package)});
        run.CloseTab();
    }), ExitNormal);

    // The package holds other entries too; the two filters together pick out the report's message
    // by its kind and its ending.
    const QString message = ZipEntries(package).filter(QStringLiteral("Kjbgb")).filter(QStringLiteral("_V10.xml")).value(0);
    const QStringList lines = GbkDecode(ZipEntry(package, message)).split(QStringLiteral("<kjqysdsMxxx>")).mid(1);
    // Rows 13 and 14 have a currency, and row 14 a rate as well, but no payee. They must not turn
    // into lines of the filing, so the count is that of the cases.
    ASSERT_EQ(lines.size(), count) << message.toStdString();
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(lines[i].contains(QStringLiteral("<sreWbhl>%1</sreWbhl>").arg(QString::fromUtf16(cases[i].Filed))))
            << lines[i].toStdString();
        EXPECT_TRUE(lines[i].contains(QStringLiteral("<sreWbzhrmb>%1</sreWbzhrmb>").arg(QString::fromUtf16(cases[i].FiledConverted))))
            << lines[i].toStdString();
    }

    // A new run has to read the rates back from what was saved. Comparing the text as displayed
    // covers both the value and its number of decimals.
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.Open(caption, run.manager->actOpenDeclare));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(run.Book()->DisplayTextRC(8 + i, Rate), QString::fromUtf16(cases[i].Shown)) << i;
            EXPECT_EQ(run.Book()->DisplayTextRC(8 + i, Converted), QString::fromUtf16(cases[i].Converted)) << i;
        }
        run.CloseTab();
    }), ExitNormal);
}

// A figure typed into the A form of the 2008 edition counts in the lines the return computes
// from it across the form (the quarter's tax, the year to date) as the cell reads it, in any of
// the ways a user types it; the return opened again shows the same.
TEST_F(PrepayEndToEnd, AFigureTypedIntoTheAFormCountsInTheLinesComputedFromIt)
{
    const QString company = QStringLiteral("广州南岭电子有限公司");
    // Line 4, the quarter's profit (F10): line 6 (F12) is its 25 %, its year to date G10 and the tax
    // to pay G15.
    constexpr int Row = 10, Quarter = 6, YearToDate = 7, TaxRow = 12, DueRow = 15;
    // Each tax is a quarter of the profit: 4000 gives 1000, 1200 gives 300 and 1600, the value of
    // the formula, gives 400. The last case needs rounding: 2000.5 × 0.25 = 500.125, shown as
    // 500.13.
    const struct {
        const char16_t* Typed;
        const char16_t* Profit;
        const char16_t* Tax;
    } cases[] = {
        {u"4,000", u"4,000.00", u"1,000.00"},
        {u"１２００", u"1,200.00", u"300.00"},
        {u"=800*2", u"1,600.00", u"400.00"},
        {u"2,000.5", u"2,000.50", u"500.13"},
    };
    QString caption;
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(company, QStringLiteral("440106555666777"), QStringLiteral("440106"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2010, 1)}));
        caption = run.OpenDecl()->Caption;
        TF1Book* book = run.Book();
        // The cases go into the same cell one after another, so the computed lines must follow
        // each new entry. What remains for the save is the last one, 2,000.5.
        for (const auto& c : cases) {
            SCOPED_TRACE(QString::fromUtf16(c.Typed).toStdString());
            ClearShownMessages();
            EXPECT_TRUE(run.TypeIntoCell(Row, Quarter, QString::fromUtf16(c.Typed)));
            EXPECT_EQ(ShownMessages(), QStringList{});
            // It is the first quarter of the year, so the year to date equals the quarter's profit
            // and the tax to pay equals the quarter's tax.
            EXPECT_EQ(book->DisplayTextRC(Row, YearToDate), QString::fromUtf16(c.Profit));
            EXPECT_EQ(book->DisplayTextRC(TaxRow, Quarter), QString::fromUtf16(c.Tax));
            EXPECT_EQ(book->DisplayTextRC(DueRow, YearToDate), QString::fromUtf16(c.Tax));
        }
        run.RunCommand(CmdSave);
        run.CloseTab();
        // The return is opened again in the same run; its tab had to be closed first, since Open
        // waits for exactly two pages.
        ASSERT_TRUE(run.Open(caption, run.manager->actOpenDeclare));
        EXPECT_EQ(run.Book()->DisplayTextRC(Row, YearToDate), QStringLiteral("2,000.50"));
        EXPECT_EQ(run.Book()->DisplayTextRC(DueRow, YearToDate), QStringLiteral("500.13"));
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, AReturnExportedToXmlIsImportedIntoAnotherTaxpayers)
{
    const QString exported = files.filePath(QStringLiteral("季报.xml"));
    const QString caption = QStringLiteral("企业所得税季报(2013-1)");
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 1)}));
        // No save command comes between typing and exporting, so the figure has to reach the file
        // from the return as it stands open.
        run.TypeIntoCell(7, 6, QStringLiteral("2500"));
        run.RunCommand(CmdExport, {ChooseFile(exported)});
        // These 38 characters are the XML declaration up to its last question mark; the encoding
        // named there is the one the importing side goes by.
        EXPECT_EQ(QString::fromLatin1(ReadWholeFile(exported).left(38)), "<?xml version=\"1.0\" encoding=\"GB2312\"?");
        run.CloseTab();

        run.NewTaxpayer(QStringLiteral("天津海港物流有限公司"), QStringLiteral("120101222333444"), QStringLiteral("120101"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 1)}));
        ClearShownMessages();
        run.RunCommand(CmdImport, {ChooseFile(exported)});
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("导入数据成功"))) << ShownMessages().join(u'\n').toStdString();
        // The import brings the figure but not the identity: F7 holds the other taxpayer's 2500,
        // while C3 shows the number of the taxpayer whose return is open.
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 2500);
        EXPECT_EQ(run.Book()->TextRC(3, 3), "120101222333444") << "the taxpayer's own data after the import";
        // An import changes the open return without storing it, so it counts as modified until the
        // save command that follows.
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        run.RunCommand(CmdSave);

        // A file that is no declaration changes nothing.
        WriteWholeFile(files.filePath(QStringLiteral("other.xml")), "<?xml version=\"1.0\"?><Other/>");
        ClearShownMessages();
        run.RunCommand(CmdImport, {ChooseFile(files.filePath(QStringLiteral("other.xml")))});
        EXPECT_EQ(ShownMessages(), QStringList{"无法读取数据, 请检查文件内容。"});
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 2500);
        run.CloseTab();
    }), ExitNormal);
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.Select(QStringLiteral("天津海港物流有限公司"));
        ASSERT_TRUE(run.Open(caption, run.manager->actOpenDeclare));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 2500);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, WithoutItsDefinitionsTheProgramStartsAndSaysWhy)
{
    // The file has to be gone before the run begins, since the kinds of return are listed from it.
    // Without it the program must still start, take a new taxpayer and end normally, just without
    // an entry for the quarterly return.
    QFile::remove(folder.Path() + QStringLiteral("Levyplan.xml"));
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        EXPECT_EQ(run.Node(QuarterlyEntry), nullptr);
    }), ExitNormal);
    // The messages are read after the run has ended, so the notice is found whenever during the
    // run it was shown.
    EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("找不到申报定义文件"))) << ShownMessages().join(u'\n').toStdString();
}

TEST_F(PrepayEndToEnd, HelpShowsThePageOfEachPrepaymentKind)
{
    // The help folder has to be in the program's folder before the run starts.
    folder.AddFolder(QStringLiteral("help"));
    // On the way the windows that the help pages show are taken as pictures.
    const auto helpShows = [](TPrepayRun& run, const QString& page) {
        // Help is called from the main window with Ctrl+F1 while a return is open, and the page
        // follows the kind of that return: 3002, 3001 and 3101 in turn. Each tab is closed before
        // the next kind is opened.
        ExpectHelpPage({[&] { PressKey(run.window, Qt::Key_F1, Qt::ControlModifier); }}, page);
    };
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        const auto withPicture = [&](const QString& name, TModalDriver::TStep step) -> TModalDriver::TStep {
            // The picture is taken before the step runs, because the step ends by confirming the
            // dialog and there would be no window left to show.
            return [=](QWidget* window) {
                SaveHelpPicture(window, name);
                step(window);
            };
        };
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare,
                             {withPicture(QStringLiteral("prepay-properties"), ChooseQuarter(2025, 1))}));
        SaveHelpPicture(run.window, QStringLiteral("prepay-quarter"));
        helpShows(run, QStringLiteral("kind-3002.html"));
        run.CloseTab();

        // The monthly return's dialog has the months where the quarterly one has the quarters.
        ASSERT_TRUE(run.Open(QStringLiteral("新建〔企业所得税月报〕"), run.manager->actNewDeclare, {ChooseQuarter(2025, 3)}));
        helpShows(run, QStringLiteral("kind-3001.html"));
        run.CloseTab();

        ASSERT_TRUE(run.Open(WithholdingEntry, run.manager->actNewDeclare, {ChooseDay(QDate(2025, 3, 10))}));
        SaveHelpPicture(run.window, QStringLiteral("withholding"));
        helpShows(run, QStringLiteral("kind-3101.html"));
        // The run is also expected to be free of messages up to this point, so a warning raised
        // while creating a return or showing its help would fail the test.
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
    }), ExitNormal);
}
