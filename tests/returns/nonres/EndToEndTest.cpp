// The real program in-process over every real module and the non-resident annual return: which
// taxpayers are offered the return; a return created, stored and read back in a second run; an
// A-class and a B-class return filled in their edit window, saved with the key, reopened in a
// second run and filed as a ZIP.
#include "DeclareCommands.h"
#include "FrameDeclare.h"
#include "NonresProgramTest.h"
#include "QvGbk.h"
#include "ZipEntries.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTextBrowser>
#include <QDate>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// The entry under which the taxpayer tree offers the return. It is matched by its text, so a
// changed caption makes SelectNode and Node miss it.
const QString NewEntry = QStringLiteral("新建〔非居民企业所得税年度申报表〕");
// The return covers the year before today's date: a run during 2026 looks for 2025年度非居民企业所得税申报表.
// The file name checks below take their year the same way.
const QString Caption = QStringLiteral("%1年度非居民企业所得税申报表").arg(QDate::currentDate().year() - 1);

// Persistence is checked through the folder: each RunProgram call in a test gets the same folder
// path, so a later run finds what an earlier one stored there. gtest builds a new fixture object
// for each test, so what a test needs it creates itself, taxpayers included.
class NonresEndToEndTest : public TNonresProgramTest {
protected:
    NonresEndToEndTest()
        : TNonresProgramTest({QStringLiteral("Ent_Levyplan_2008"), QStringLiteral("Levyplan_N_2008")}, QStringLiteral("mimefp.nr.dat"))
    {
    }
};

}  // namespace

TEST_F(NonresEndToEndTest, OfferedByRegistrationTypeCreatedStoredAndReadBack)
{
    const QString foreign = QStringLiteral("上海远洋贸易有限公司");
    const QString domestic = QStringLiteral("上海本地实业有限公司");
    // An ASSERT inside the lambda leaves only the lambda. The test body goes on after RunProgram,
    // so the second run is still tried when the first one stopped half way, and its failures may
    // then be mere consequences of the first.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(domestic, QStringLiteral("310101000000001"), QStringLiteral("310101"), {{"ZCLX", "110"}});
        // Finding the ordinary enterprise return first proves that the tree was filled for this
        // taxpayer. Without it the null below could also come from an empty tree.
        EXPECT_NE(run.Node(QStringLiteral("新建〔企业所得税年度申报表〕")), nullptr);
        EXPECT_EQ(run.Node(NewEntry), nullptr) << "a domestic enterprise is not offered the return";

        run.NewTaxpayer(foreign, QStringLiteral("310101000000002"), QStringLiteral("310101"), {{"ZCLX", "310"}});
        ASSERT_TRUE(run.SelectNode(NewEntry)) << "a foreign enterprise is offered the return";
        // The handlers are listed in the order the dialogs come up: the area configuration, then
        // the declaration details. No enterprise type is chosen here, and the second run finds the
        // A-class set of reports, so that is what the dialog gives by default.
        run.ClickManager(run.manager->actNewDeclare,
                         {Accept([](QDialog* dialog) { EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmEntAreaConfigure")); }),
                          Accept([](QDialog* dialog) {
                              EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmDeclareDetail"));
                              ChooseInvestorArea(dialog, QStringLiteral("840"));
                          })});
        EXPECT_TRUE(WaitFor([&] { return run.Node(Caption) != nullptr; }));
    }), 0);

    // The second run reads the stored return back through the store.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(foreign);
        TDeclareNode* node = run.Node(Caption);
        ASSERT_NE(node, nullptr) << "the return was stored";
        ASSERT_NE(node->Decl, nullptr);
        // The tree node carries the declaration, but its reports are loaded separately; 0 means
        // success. The list is walked only after that.
        ASSERT_EQ(run.Store()->LoadDeclarationData(node->Decl), 0);
        QStringList names;
        for (TQvReportData* data : *node->Decl->ReportDataList)
            names << data->Name;
        // Compared as a list, so the order counts as well as the names: cover, main form, the two
        // schedules, then the history data.
        EXPECT_EQ(names, (QStringList{QStringLiteral("企业所得税年度申报封面"), QStringLiteral("非居民企业所得税年度纳税申报表（A类）"),
                                      QStringLiteral("附表⒈营业收入及成本费用明细表"), QStringLiteral("附表⒉弥补亏损明细表"),
                                      QStringLiteral("相关资料：历史盈亏情况数据")}));

        // Opening it brings up its edit window.
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(run.EditForm()->windowTitle(), Caption + QStringLiteral("-") + foreign);
        EXPECT_TRUE(run.GroupCaptions().contains(QStringLiteral("年度申报报表"))) << run.GroupCaptions().join(u',').toStdString();
    }), 0);
}

TEST_F(NonresEndToEndTest, BClassReturnFilledSavedReopenedAndFiled)
{
    const QString name = QStringLiteral("上海核定咨询有限公司");
    const QString number = QStringLiteral("310101000000003");
    const QString package = folder.Path() + QStringLiteral("filed.zip");
    const QString pdf = folder.Path() + QStringLiteral("b-form.pdf");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // The register's employees and, of them, the foreign ones typed into their fields.
        run.ClickManager(run.manager->actNewTaxpayer, {[&](QWidget* editor) {
                             // The counts are typed as text into the line edit inside each spin
                             // box, as a user would, and the value is read at once to show that
                             // the box took it. 25 and 3 differ so that a mix-up of the two fields
                             // would show at the end of the run.
                             for (const auto& [field, count] : {std::pair("CYRS", "25"), std::pair("WJCYRS", "3")}) {
                                 auto* spin = editor->findChild<QSpinBox*>(QLatin1String(field));
                                 ASSERT_TRUE(spin && spin->isEnabled()) << field;
                                 spin->findChild<QLineEdit*>()->setText(QLatin1String(count));
                                 ASSERT_EQ(spin->value(), QByteArray(count).toInt()) << field;
                             }
                             FillTaxpayer({{"NSRMC", name}, {"NSRSBH", number}, {"SZDQ", "310101"}, {"ZCLX", "310"}})(editor);
                         }});
        run.Select(name);
        // The first dialog is accepted as it stands. The second takes the investor's area and then
        // entry 1 of the enterprise types, which makes this a B-class return.
        ASSERT_TRUE(run.NewReturnFrom(NewEntry, {Accept(), Accept([](QDialog* dialog) {
                                                     ASSERT_EQ(dialog->objectName(), QStringLiteral("TfrmDeclareDetail"));
                                                     ChooseInvestorArea(dialog, QStringLiteral("840"));
                                                     // "B类企业，按核定方式"
                                                     ChooseEnterpriseType(dialog, 1);
                                                 })}));
        ASSERT_NE(run.OpenDecl(), nullptr);
        // A B-class return consists of the cover and the B form alone, without the schedules of
        // the A class.
        EXPECT_EQ(run.ReportNames(), (QStringList{QStringLiteral("企业所得税年度申报封面"), QStringLiteral("非居民企业所得税年度纳税申报表（B类）")}));
        TypeIntoCell(run, 8, 6, QStringLiteral("100000"));  // line 1 收入额, 依法申报金额
        TypeIntoCell(run, 9, 6, QStringLiteral("0.1"));     // line 2 核定的利润率
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 6), 10000) << "line 3 应纳税所得额";
        // The project names (column C) and the remarks (G) are boxed as the amounts are, and
        // printed fitted to the width, the remarks stand on every page beside the lines.
        for (int row = 8; row <= 49; ++row)
            EXPECT_EQ(BoxedColumns(*run.Book(), row, {3, 5, 7}), (QList<int>{3, 5, 7})) << "row " << row;
        // Printed while the typed figures are shown; the PDF is examined after the program has
        // ended.
        PrintShownReport(run, pdf);
        // The notes of the form and the help of the selected cell.
        auto* notes = run.Widget<QTextBrowser>("WBReportDoc");
        auto* cellInfo = run.Widget<QTextBrowser>("wbCellInfo");
        ASSERT_TRUE(notes && cellInfo);
        EXPECT_TRUE(notes->toPlainText().contains(QStringLiteral("核定征收的非居民企业"))) << notes->toPlainText().toStdString();
        run.Book()->SetActiveCell(9, 6);
        WaitForCommandEnd();
        EXPECT_TRUE(cellInfo->toPlainText().contains(QStringLiteral("第2行"))) << cellInfo->toPlainText().toStdString();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-nonres-b-class.png"))));
        EXPECT_TRUE(run.OpenDecl()->Modified);
        // The grid gets the focus before the shortcut is pressed, so that the keys start from
        // where a user typing figures would press them.
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        EXPECT_FALSE(run.OpenDecl()->Modified) << "Ctrl+S saved it";
        run.CloseTab();

        // The tab was closed before this, so the window is built anew and the 100000 has to come
        // from the saved return, not from the old book.
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 6), 100000) << "the saved figure is read back";
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        // Flags holds more than the status, so the mask cuts out the status bits before the
        // comparison.
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);

        // Dropping the changes through the Edit menu reads the stored declaration back, its
        // window rebuilt.
        AutoAnswerMessages(QMessageBox::Ok);
        // The automatic answer is Ok for this one command and goes to Yes right after it. As the
        // declaration is read back from the store, finding the declared status afterwards also
        // shows that filing had stored it and not merely set it in memory.
        run.Drive({}, [&] { run.ClickMenu(QStringLiteral("编辑"), QStringLiteral("放弃当前数据修改")); });
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 6), 100000);
        EXPECT_FALSE(run.OpenDecl()->Modified);
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
        // The register's employees and foreign employees, each read back from its own field of
        // the stored cover (a declared return no longer takes them from the register).
        EXPECT_EQ(FrameHeaderOf(run.OpenDecl())->Employees, 25);
        EXPECT_EQ(FrameHeaderOf(run.OpenDecl())->ForeignEmployees, 3);
    }), 0);

    // Pages are separated by form feeds and empty parts are dropped. A page without text would
    // therefore make the list shorter than the page count, and the next check would fail.
    const QStringList pages = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    EXPECT_EQ(pages.size(), PdfPageCount(pdf));
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(QStringLiteral("项目名称")) && page.contains(QStringLiteral("备注"))) << page.toStdString();
    // value(0) gives an empty string when there are no pages, so the check fails with a message
    // where at(0) would stop the program.
    EXPECT_TRUE(pages.value(0).contains(QStringLiteral("100,000.00"))) << pages.value(0).toStdString();

    const QString year = QString::number(QDate::currentDate().year() - 1);
    // The name carries the first and last day of the tax year and the taxpayer number. For 2025 it
    // is taxML_sbbQysds2008FjmNdB_20250101_20251231_310101000000003_v10.xml; the 2008 in it is
    // fixed and does not follow the year.
    const QString message = QStringLiteral("taxML_sbbQysds2008FjmNdB_") + year + QStringLiteral("0101_") + year +
                            QStringLiteral("1231_") + number + QStringLiteral("_v10.xml");
    ASSERT_EQ(ZipEntries(package), QStringList{message});
    const QByteArray b = ZipEntry(package, message);
    // The elements looked for are plain ASCII, so the GBK bytes can be searched undecoded. Amounts
    // are filed with two decimals and the rate with four; the tax is 10000 × 0.25 = 2500.00.
    for (const char* leaf : {"<yfsbje>100000.00</yfsbje>", "<swjgHdlrl>0.1000</swjgHdlrl>", "<ynssde>10000.00</ynssde>",
                             "<ynsdse>2500.00</ynsdse>", "<gjDm>840</gjDm>", "<pzzlDm>322</pzzlDm>"})
        EXPECT_TRUE(b.contains(leaf)) << leaf << "\n" << b.toStdString();
}

// One chain of figures runs through all the forms: sales of 500000 less taxes of 1000 give 499000,
// the loss of 20000 leaves 479000, and a quarter of that is 119750. Each page is entered through
// the panel, so the test also shows that values pass between forms that are not open together.
TEST_F(NonresEndToEndTest, AClassReturnFilledSavedReopenedAndFiled)
{
    const QString name = QStringLiteral("上海远洋贸易有限公司");
    const QString number = QStringLiteral("310101000000004");
    const QString package = folder.Path() + QStringLiteral("filed-a.zip");
    const int year = QDate::currentDate().year() - 1;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(name, number, QStringLiteral("310101"), {{"ZCLX", "310"}});
        ASSERT_TRUE(run.NewReturnFrom(NewEntry, {Accept(), Accept([](QDialog* dialog) {
                                                     ChooseInvestorArea(dialog, QStringLiteral("840"));
                                                 })}));
        ASSERT_NE(run.OpenDecl(), nullptr);
        EXPECT_EQ(run.ReportNames(), (QStringList{QStringLiteral("企业所得税年度申报封面"), QStringLiteral("非居民企业所得税年度纳税申报表（A类）"),
                                                  QStringLiteral("附表⒈营业收入及成本费用明细表"), QStringLiteral("附表⒉弥补亏损明细表"),
                                                  QStringLiteral("相关资料：历史盈亏情况数据")}));
        // The main form comes first: its taxes and a remark.
        EXPECT_EQ(run.Book()->TextRC(6, 6), QStringLiteral("840 美国"));
        // Rows are again form line + 7, but the columns differ from the B form: here 5 is the
        // declared amount and 6 the remark.
        TypeIntoCell(run, 10, 5, QStringLiteral("1000"));  // line 3 营业税金及附加, 依法申报金额
        TypeIntoCell(run, 8, 6, QStringLiteral("含出口收入"));  // line 1's remark
        // The detail schedule's sales reach the main form's income.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈营业收入及成本费用明细表")); });
        // Book and declared amounts are separate cells, and both are typed because both are
        // checked in the filed message.
        TypeIntoCell(run, 7, 3, QStringLiteral("500000"));  // line 3 销售货物收入, 账载金额
        TypeIntoCell(run, 7, 4, QStringLiteral("500000"));  // 依法申报金额
        // A loss of five years ago, typed in the loss schedule and made up this year.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒉弥补亏损明细表")); });
        // Row 13 is this year and row 8, used next, the year five before it. The 499000 can appear
        // only if the schedule's sales and the main form's taxes have both arrived: 500000 - 1000.
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(13, 4), 499000) << "this year's result before the loss, from the main form";
        TypeIntoCell(run, 8, 4, QStringLiteral("-20000"));
        TypeIntoCell(run, 8, 10, QStringLiteral("20000"));
        // Switched to the history of yearly results by its button, the loss is made up the same;
        // the history page is reached by the main toolbar's button and back by its own.
        auto* reportBar = run.Widget<QToolBar>("stbReport");
        ASSERT_NE(reportBar, nullptr);
        // The action is found by its caption and then clicked through the button that the toolbar
        // made for it, so the test fails too if the button is not there to be clicked.
        QAction* switchMode = EntryOf(reportBar, QStringLiteral("切换到历史盈亏录入方式"));
        ASSERT_NE(switchMode, nullptr);
        AutoAnswerMessages(QMessageBox::Yes);
        run.Drive({}, [&] { QTest::mouseClick(reportBar->widgetForAction(switchMode), Qt::LeftButton); });
        // Column 10 was typed by hand before the switch. Now it is worked out from the history,
        // and the same 20000 shows that the typed loss was carried over.
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 10), 20000) << "made up this year, now computed";
        run.Drive({}, [&] { run.ClickButton(QStringLiteral("盈亏")); });
        // Years run downwards from row 4, this year first, so the loss of five years ago stands in
        // row 4 + 5 = 9.
        EXPECT_EQ(run.Book()->NumberRC(4, 1), year) << "the history page shows this year first";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 2), -20000) << "the typed loss is in the history";
        run.RunCommand(cmdLossSchedule);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 4), -20000);
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("非居民企业所得税年度纳税申报表（A类）")); });
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 5), 500000) << "line 1 from the detail schedule";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(19, 5), 20000) << "line 12 from the loss schedule";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(20, 5), 479000) << "line 13 = 10 + 11 - 12";
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-nonres-a-class.png"))));
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        EXPECT_FALSE(run.OpenDecl()->Modified) << "Ctrl+S saved it";
        run.CloseTab();
    }), 0);

    // A new run of the program, so the figures can come only from what the first one stored in the
    // folder. It also files the return without any further typing.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(name);
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 5), 1000) << "the saved figures are read back";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(19, 5), 20000);
        EXPECT_EQ(run.Book()->TextRC(8, 6), QStringLiteral("含出口收入"));
        run.FocusGrid();
        AutoAnswerMessages(QMessageBox::Yes);
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
    }), 0);

    const QString y = QString::number(year);
    const QString message = QStringLiteral("taxML_sbbQysds2008FjmNdA_") + y + QStringLiteral("0101_") + y + QStringLiteral("1231_") +
                            number + QStringLiteral("_v10.xml");
    ASSERT_EQ(ZipEntries(package), QStringList{message});
    // Decoded here, unlike in the B-class test, because the remark looked for is Chinese.
    const QString a = GbkDecode(ZipEntry(package, message));
    // Line breaks with the indentation around them are removed from the message and line breaks
    // from the parts, so the layout of the XML does not matter. Neighbouring elements in one part
    // still check their order: the block of year - 5 must show the loss of 20000, nothing left to
    // carry and 20000 made up this year.
    for (const QString& part :
         {QStringLiteral("<yysr>\n<zzje>500000.00</zzje>"), QStringLiteral("<yysjjfj>"), QStringLiteral("<yfsbje>1000.00</yfsbje>"),
          QStringLiteral("<kmbYqndks>20000.00</kmbYqndks>"), QStringLiteral("<ynssde>479000.00</ynssde>"),
          QStringLiteral("<ynsdse>119750.00</ynsdse>"), QStringLiteral("<beizhu>含出口收入</beizhu>"),
          QStringLiteral("<dyn><nd>%1</nd><kshylje>-20000.00</kshylje>").arg(year - 5),
          QStringLiteral("<ymbgdkseHj>0.00</ymbgdkseHj><bndkmbkse>20000.00</bndkmbkse></dyn>"), QStringLiteral("<gjDm>840</gjDm>")})
        EXPECT_TRUE(QString(a).remove(QRegularExpression(QStringLiteral("\\s*\\n\\s*"))).contains(QString(part).remove(u'\n')))
            << part.toStdString() << "\n" << a.toStdString();
}
