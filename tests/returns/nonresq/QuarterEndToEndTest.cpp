// The real program in-process over every real module and the non-resident returns: a quarterly
// return for the first and one for the second quarter of a year, the second's prepaid total
// taking the first quarter's tax; a second return for the same quarter asks first; saved with the
// key, reopened in a second run and filed as a ZIP with the A-form message.
#include "NonresProgramTest.h"
#include "QvDate.h"
#include "QvGbk.h"
#include "ZipEntries.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

const QString NewEntry = QStringLiteral("新建〔非居民企业所得税季度申报表〕");
// The caption has no quarter in it. Counting by it takes in the returns of all quarters of 2009,
// and finding one of them needs its period as well.
const QString Caption = QStringLiteral("2009年度非居民企业所得税季度申报表");

// Runs the program with the annual and the quarterly return's modules side by side and with the
// quarterly help archive, from which the form's notes in the first test come.
class NonresQuarterEndToEndTest : public TNonresProgramTest {
protected:
    NonresQuarterEndToEndTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008"), QStringLiteral("Levyplan_N_JD_2008")},
                             QStringLiteral("mimefp.nrq.dat"))
    {
    }
};

// The details of a new quarterly return: the investor's region, 2009 and the quarter.
void FillDetails(QDialog* dialog, int quarter)
{
    // A failed ASSERT leaves only this function, not the test that called it: the dialog is then
    // accepted without these entries and the test goes on to its own checks.
    ASSERT_EQ(dialog->objectName(), QStringLiteral("TfrmDeclareDetail"));
    ChooseInvestorArea(dialog, QStringLiteral("840"));
    // The year is set outright because the proposed period depends on the current day; the test
    // must give 2009 whenever it is run.
    if (auto* year = Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear")))
        year->setValue(2009);
    if (auto* quarters = Usable<QSpinBox>(dialog, QStringLiteral("edtReportJ")))
        quarters->setValue(quarter);
}

TModalDriver::TStep Details(int quarter)
{
    // The quarter is captured by value, since the step runs when the dialog appears, after this
    // function has returned.
    return Accept([quarter](QDialog* dialog) { FillDetails(dialog, quarter); });
}

// Counts the listed returns by caption, whatever their quarter; each comparison adds 1 or 0.
int Returns(TProgramRun& run)
{
    int count = 0;
    for (TDeclareNode* node : run.manager->vtDeclares()->Nodes())
        count += node->Caption == Caption;
    return count;
}

}  // namespace

TEST_F(NonresQuarterEndToEndTest, TwoQuartersFilledTheSecondTakingTheFirstsTaxAndFiled)
{
    const QString name = QStringLiteral("上海远洋贸易有限公司");
    const QString number = QStringLiteral("310101000000005");
    // Declared outside both runs: the second run writes the package and the checks after it read
    // it.
    const QString package = folder.Path() + QStringLiteral("q2.zip");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(name, number, QStringLiteral("310101"), {{"ZCLX", "310"}});
        // The first quarter: a profit of 40000 taxed at 25%, 10000.
        ASSERT_TRUE(run.NewReturnFrom(NewEntry, {Accept(), Details(1)}));
        ASSERT_NE(run.OpenDecl(), nullptr);
        // With the enterprise type left as the dialog proposes it, the return gets the cover and
        // the A form only.
        EXPECT_EQ(run.ReportNames(), (QStringList{QStringLiteral("非居民企业所得税季度申报封面"),
                                                  QStringLiteral("非居民企业所得税季度纳税申报表（A类）")}));
        EXPECT_EQ(run.Book()->TextRC(6, 6), QStringLiteral("840 美国"));
        auto* notes = run.Widget<QTextBrowser>("WBReportDoc");
        ASSERT_NE(notes, nullptr);
        EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("按季度预缴"))) << "the form's notes from the shipped help";
        TypeIntoCell(run, 10, 5, QStringLiteral("40000"));  // line 3 本季度利润额, 依法申报金额
        TypeIntoCell(run, 14, 5, QStringLiteral("0.25"));   // line 7 法定税率
        TypeIntoCell(run, 16, 5, QStringLiteral("0.25"));   // line 9 实际征收率
        // A rate mistyped with a letter O is refused with a message, never read as 0.
        ClearShownMessages();
        // The run's own TypeIntoCell is called here because its result is wanted: false says that
        // the cell did not take the text.
        EXPECT_FALSE(run.TypeIntoCell(16, 5, QStringLiteral("O.25")));
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("不是数字"))) << ShownMessages().join(u'\n').toStdString();
        run.Press(QKeySequence(Qt::Key_Escape));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(17, 5), 10000) << "line 10 实际应纳企业所得税额";
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        // The return must be saved before its tab is closed, as the second run checks what the
        // folder holds.
        EXPECT_FALSE(run.OpenDecl()->Modified) << "Ctrl+S saved it";
        run.CloseTab();

        // The second quarter: 20000 more taxed at 25%, with the first quarter's 10000 prepaid.
        ClearShownMessages();
        // The first quarter's return already exists with the same caption, so this shows that the
        // check for an existing return goes by quarter and not by year alone.
        ASSERT_TRUE(run.NewReturnFrom(NewEntry, {Accept(), Details(2)}));
        EXPECT_TRUE(ShownMessages().isEmpty()) << "another quarter of the year is not asked about";
        TypeIntoCell(run, 10, 5, QStringLiteral("20000"));
        TypeIntoCell(run, 14, 5, QStringLiteral("0.25"));
        TypeIntoCell(run, 16, 5, QStringLiteral("0.25"));
        TypeIntoCell(run, 19, 5, QStringLiteral("10000"));  // line 12 本季度前已预缴, the first quarter's tax
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(20, 5), 15000) << "line 13: this year's prepaid tax, the first quarter's included";
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-nonresq-a-form.png"))));
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.CloseTab();
        EXPECT_EQ(Returns(run), 2);

        // Another return for the second quarter asks first; No leaves none.
        ClearShownMessages();
        // The answer has to be set before the click, because the question comes up while the
        // command is running.
        AutoAnswerMessages(QMessageBox::No);
        run.SelectNode(NewEntry);
        run.ClickManager(run.manager->actNewDeclare, {Accept(), Details(2)});
        const QStringList shown = ShownMessages();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        // The question speaks of one existing return although two are listed: only the one for the
        // same quarter counts.
        EXPECT_TRUE(shown.first().contains(QStringLiteral("已经存在1份纳税人%1-%2的2009年2季度").arg(number, name)))
            << shown.first().toStdString();
        EXPECT_EQ(Returns(run), 2) << "No leaves no declaration";
        // The answer stays set until it is changed, so Yes is put back before the run goes on.
        AutoAnswerMessages(QMessageBox::Yes);
    }), 0);

    // The second run reopens the second quarter's return and files it.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // This run starts over the same folder, so the taxpayer and both returns come from what
        // the first run saved.
        run.Select(name);
        EXPECT_EQ(Returns(run), 2);
        TDeclareNode* second = nullptr;
        // Both returns have the same caption; the period's first day, 1 April, picks out the
        // second quarter's. Decl is tested before it is used, so a node without a declaration is
        // passed over.
        for (TDeclareNode* node : run.manager->vtDeclares()->Nodes())
            if (node->Caption == Caption && node->Decl && node->Decl->SB == DateToSerial(QDate(2009, 4, 1)))
                second = node;
        ASSERT_NE(second, nullptr) << "the second quarter's return, by its period";
        run.manager->vtDeclares()->setCurrentItem(second);
        run.ClickManager(run.manager->actOpenDeclare);
        // The page count reaches 2 once the return's page is open beside the one already there.
        // The sheet is read only after this.
        ASSERT_TRUE(WaitFor([&] { return run.window->WinPages()->count() == 2; }));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(19, 5), 10000) << "the saved figures are read back";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(20, 5), 15000);
        run.FocusGrid();
        // Ctrl+M files the open return. It asks for the file to write, and the prepared step
        // answers that dialog with the package's path.
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        // The status is only a part of Flags, so the mask takes it out before the comparison.
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
    }), 0);

    // The name carries the second quarter's first and last day and the taxpayer's number, and the
    // A form is the only message in the package.
    const QString message = QStringLiteral("taxML_sbbQysds2008FjmJdA_20090401_20090630_") + number + QStringLiteral("_v10.xml");
    ASSERT_EQ(ZipEntries(package), QStringList{message});
    const QString a = GbkDecode(ZipEntry(package, message)).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*")));
    // The three amounts are this quarter's tax, the tax prepaid before it and their sum: 5000 +
    // 10000 = 15000, as shown on the sheet.
    for (const QString& part : {QStringLiteral("<sjynsdse>5000.00</sjynsdse>"), QStringLiteral("<bjdqYyjsdse>10000.00</bjdqYyjsdse>"),
                                QStringLiteral("<bndYyjsdse>15000.00</bndYyjsdse>"), QStringLiteral("<pzzlDm>308</pzzlDm>")})
        EXPECT_TRUE(a.contains(part)) << part.toStdString() << "\n" << a.toStdString();
}

// The same path for a return of the B form: create, fill, save, reopen and file, here within one
// run.
TEST_F(NonresQuarterEndToEndTest, DeemedProfitReturnFilledAndFiled)
{
    const QString name = QStringLiteral("上海核定咨询有限公司");
    const QString number = QStringLiteral("310101000000006");
    const QString package = folder.Path() + QStringLiteral("q3.zip");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(name, number, QStringLiteral("310101"), {{"ZCLX", "310"}});
        ASSERT_TRUE(run.NewReturnFrom(NewEntry, {Accept(), Accept([&](QDialog* dialog) {
                                                     // The common details are filled in first, for the
                                                     // third quarter, and then the enterprise type is
                                                     // changed, which decides the forms.
                                                     FillDetails(dialog, 3);
                                                     // "B类企业，按核定方式", by the projects' income
                                                     ChooseEnterpriseType(dialog, 1);
                                                 })}));
        // The chosen type replaces the A form by the B form; the cover stays.
        EXPECT_EQ(run.ReportNames(), (QStringList{QStringLiteral("非居民企业所得税季度申报封面"),
                                                  QStringLiteral("非居民企业所得税季度纳税申报表（B类）")}));
        // Here too line n stands in sheet row n + 7. Project 1 has its name in column 3 and its
        // figures in column 6.
        TypeIntoCell(run, 8, 3, QStringLiteral("设计劳务"));  // project 1's name
        TypeIntoCell(run, 8, 6, QStringLiteral("100000"));    // line 1 收入额
        TypeIntoCell(run, 9, 6, QStringLiteral("0.15"));      // line 2 利润率
        TypeIntoCell(run, 27, 6, QStringLiteral("0.25"));     // line 20 税率
        TypeIntoCell(run, 29, 6, QStringLiteral("0.25"));     // line 22 实际征收率
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 6), 15000) << "line 3";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(30, 6), 3750) << "line 23";
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-nonresq-b-form.png"))));
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.CloseTab();
        // The caption is enough to find the return here, since this test creates just one.
        // Reopening it makes the name below come from the saved data and not from the sheet that
        // was typed into.
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(run.Book()->TextRC(8, 3), QStringLiteral("设计劳务")) << "the name is kept";
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
    }), 0);

    // The third quarter runs from 1 July to 30 September, and both days appear in the name of the
    // B form's message.
    const QString message = QStringLiteral("taxML_sbbQysds2008FjmJdB_20090701_20090930_") + number + QStringLiteral("_v10.xml");
    ASSERT_EQ(ZipEntries(package), QStringList{message});
    const QString b = GbkDecode(ZipEntry(package, message)).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*")));
    // The first part joins the project's name, income, rate and profit as they follow one another
    // in the message. Amounts have two decimals while the rate has four, so 0.15 is filed as
    // 0.1500.
    for (const QString& part : {QStringLiteral("<xmmc>设计劳务</xmmc><sre><zzje>0.00</zzje><yfsbje>100000.00</yfsbje></sre>"
                                               "<swjgHdlrl>0.1500</swjgHdlrl><ynssde>15000.00</ynssde>"),
                                QStringLiteral("<sjYnsdse>3750.00</sjYnsdse>"), QStringLiteral("<pzzlDm>312</pzzlDm>")})
        EXPECT_TRUE(b.contains(part)) << part.toStdString() << "\n" << b.toStdString();
}
