// The enterprise page of the 2004 return in the real program: its income-tax rates set in the
// rate dialog of its toolbar, its investors, the help the edit window shows for a cell, and what
// a new return takes from the register and from last year's return.
#include "FgnProgram.h"

#include "FilingElements.h"
#include "FormDescription.h"
#include "QvDate.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

const QString InvestorsHint = QStringLiteral("打开企业的投资情况进行查阅或编辑");
const QString NoRates = QStringLiteral("没有设置相应的税率信息。");
const QString ProfitYear = QStringLiteral("通过当前所选的所得税优惠情况，当前的获利年度可能填写错误。");

template <class T>
T* Child(QWidget* window, const char* name)
{
    auto* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Types `text` over what a field holds, key by key.
void TypeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

void ClickOk(QWidget* window)
{
    auto* ok = Child<QPushButton>(window, "btnOK");
    ASSERT_TRUE(ok->isVisible() && ok->isEnabled());
    ok->click();
}

// The rates as the rate dialog shows them, in percent.
QList<double> ShownRates(QWidget* window)
{
    QList<double> rates;
    for (const char* name : {"edtTaxRate", "edtActualTaxRate", "edtLocalTaxRate", "edtActualLocalTaxRate"})
        rates << Child<QDoubleSpinBox>(window, name)->value();
    return rates;
}

QString CellHelp(TProgramRun& run)
{
    auto* pane = run.Widget<QTextBrowser>("wbCellInfo");
    return pane ? pane->toPlainText() : QString();
}

// An investor entered in the investment composition dialog and added.
void EnterInvestor(QWidget* w, const QString& name, double amount, const QString& area)
{
    TypeOver(Usable<QLineEdit>(w, QStringLiteral("rePName")), name);
    TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("rePAmount")), QString::number(amount, 'f', 2));
    if (auto* economy = Usable<QComboBox>(w, QStringLiteral("rzcPEc")))
        economy->setCurrentText(QStringLiteral("外资"));
    // The region as its picker leaves it.
    if (auto* country = Usable<QLineEdit>(w, QStringLiteral("rePCountry")))
        country->setText(area);
    auto* add = Child<QPushButton>(w, "btnAdd");
    ASSERT_TRUE(add->isEnabled()) << name.toStdString();
    add->click();
}

// The investors as the dialog lists them: name, region, share and amount.
QStringList InvestorRows(QWidget* w)
{
    QStringList shown;
    auto* list = Child<QTreeWidget>(w, "rpList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        shown << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1) + u'|' + list->topLevelItem(i)->text(3) +
                     u'|' + list->topLevelItem(i)->text(4);
    return shown;
}

}  // namespace

// A new return of a foreign-invested enterprise has no rates yet; the rates, a relief and its
// approval set in the rate dialog of the page's toolbar are the declaration's, and a relief
// that does not fit the first profit-making year says so until that year is set. The year of the
// relief is counted from the first profit-making year: 2006 is the 4th year of two free and three
// halved ones for profits from 2003, the second halved one. The main investor's country, typed
// by its name into the picker of the properties dialog, is that name's country (美国 840, not the
// 581 美国本土外小岛屿 listed before it), its code and name in view in the field.
TEST_F(FgnEndToEnd, TheRatesAreSetInTheRateDialogOfTheEnterprisePage)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        EXPECT_TRUE(run.CheckListTexts(0).contains(NoRates)) << run.CheckListTexts(0).join(u'\n').toStdString();

        ClickReportButton(run, RatesHint, {[](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("企业所得税税率设置"));
                              EXPECT_EQ(ShownRates(w), (QList<double>{30, 30, 3, 3}));
                              Choose(w, "cbRateCode", QStringLiteral("101"));
                              Choose(w, "cbReduction", QStringLiteral("11"));
                              auto* kind = Child<QComboBox>(w, "cbReductionType");
                              ASSERT_TRUE(kind->isEnabled());
                              kind->setCurrentIndex(2);
                              emit kind->activated(2);
                              TypeOver(Usable<QSpinBox>(w, QStringLiteral("spReductionYear")), QStringLiteral("4"));
                              EXPECT_EQ(Child<QLabel>(w, "lblReductionYear")->text(), QStringLiteral("（减半征收期的第2年）"));
                              TypeOver(Usable<QLineEdit>(w, QStringLiteral("edtApproval")), QStringLiteral("沪税外字(2004)第12号"));
                              EXPECT_EQ(ShownRates(w), (QList<double>{30, 15, 3, 3})) << "halved";
                              ClickOk(w);
                          }});
        EXPECT_EQ(decl->Modified, 1);
        QStringList errors = run.CheckListTexts(0);
        EXPECT_FALSE(errors.contains(NoRates));
        EXPECT_TRUE(errors.contains(ProfitYear)) << "the relief's 4th year: profits from 2003";

        PressOnGrid(run, "Ctrl+U", {[](QWidget* w) {
                        TypeOver(Usable<QSpinBox>(w, QStringLiteral("edtProfitYear")), QStringLiteral("2003"));
                        auto* area = Usable<QLineEdit>(w, QStringLiteral("edtAreaCode"));
                        ASSERT_NE(area, nullptr);
                        // The text position at the field's left and right edge as it lays the text
                        // out once painted.
                        const auto shownAt = [area](bool right) {
                            area->grab();
                            const QRect inside = area->contentsRect();
                            return area->cursorPositionAt(QPoint(right ? inside.right() - 3 : inside.left() + 3, inside.center().y()));
                        };
                        // The name typed into the picker's search box, which the user clicks
                        // into first, and Enter.
                        const auto pick = [w](const QString& name) {
                            TModalDriver picker({[name](QWidget* p) {
                                auto* find = Usable<QLineEdit>(p, QStringLiteral("rzeFind"));
                                ASSERT_NE(find, nullptr);
                                p->activateWindow();
                                QApplication::setActiveWindow(p);
                                QTest::mouseClick(find, Qt::LeftButton);
                                ASSERT_TRUE(WaitFor([find] { return find->hasFocus(); }));
                                TypeKeys(find, name);
                                QTest::keyClick(find, Qt::Key_Return);
                            }});
                            ClickEnabled(Usable<QPushButton>(w, QStringLiteral("btnAreaCode")), QStringLiteral("btnAreaCode"));
                            EXPECT_EQ(picker.StepsLeft(), 0);
                        };
                        pick(QStringLiteral("圣赫勒拿-阿森松-特里斯坦达库尼亚"));
                        EXPECT_TRUE(area->text().endsWith(QStringLiteral("\t圣赫勒拿-阿森松-特里斯坦达库尼亚"))) << area->text().toStdString();
                        EXPECT_EQ(shownAt(false), 0) << "a long name leaves the code in view";
                        pick(QStringLiteral("美国"));
                        EXPECT_EQ(area->text(), QStringLiteral("840\t美国"));
                        EXPECT_EQ(shownAt(false), 0);
                        EXPECT_EQ(shownAt(true), area->text().size()) << "code and name in view";
                        ClickOk(w);
                    }});
        EXPECT_FALSE(run.CheckListTexts(0).contains(ProfitYear)) << run.CheckListTexts(0).join(u'\n').toStdString();
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(decl->Modified, 0);
        run.CloseTab();

        // Reopened: the dialog shows what was set; closing it unchanged changes nothing.
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        EXPECT_FALSE(run.CheckListTexts(0).contains(NoRates));
        ClickReportButton(run, RatesHint, {[](QWidget* w) {
                              EXPECT_EQ(Child<QComboBox>(w, "cbRateCode")->currentData().toString(), QStringLiteral("101"));
                              EXPECT_EQ(Child<QComboBox>(w, "cbReduction")->currentData().toString(), QStringLiteral("11"));
                              EXPECT_EQ(Child<QComboBox>(w, "cbReductionType")->currentIndex(), 2);
                              EXPECT_EQ(Child<QSpinBox>(w, "spReductionYear")->value(), 4);
                              EXPECT_EQ(Child<QLineEdit>(w, "edtApproval")->text(), QStringLiteral("沪税外字(2004)第12号"));
                              EXPECT_EQ(ShownRates(w), (QList<double>{30, 15, 3, 3}));
                              ClickOk(w);
                          }});
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << "confirmed without a change";
        run.CloseTab();
    }), ExitNormal);
}

// In the rate dialog the actual rate follows the applicable rate and the relief in either order:
// halved chosen first and 24 typed after gives 12 %, as 24 typed first and halved after does;
// no relief again gives the applicable rate.
TEST_F(FgnEndToEnd, TheActualRateFollowsTheApplicableRateAndTheReliefInEitherOrder)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        ClickReportButton(run, RatesHint, {[](QWidget* w) {
                              Choose(w, "cbReduction", QStringLiteral("11"));
                              ChooseEntry(Child<QComboBox>(w, "cbReductionType"), 2);
                              TypeInto(Child<QDoubleSpinBox>(w, "edtTaxRate"), QStringLiteral("24"));
                              EXPECT_EQ(ShownRates(w).mid(0, 2), (QList<double>{24, 12})) << "halved, then 24";
                              ChooseEntry(Child<QComboBox>(w, "cbReductionType"), 0);
                              EXPECT_EQ(ShownRates(w).mid(0, 2), (QList<double>{24, 24})) << "no relief";
                              TypeInto(Child<QDoubleSpinBox>(w, "edtTaxRate"), QStringLiteral("30"));
                              ChooseEntry(Child<QComboBox>(w, "cbReductionType"), 2);
                              EXPECT_EQ(ShownRates(w).mid(0, 2), (QList<double>{30, 15})) << "30, then halved";
                              ClickOk(w);
                          }});
        ClickReportButton(run, RatesHint, {[](QWidget* w) {
                              EXPECT_EQ(ShownRates(w), (QList<double>{30, 15, 3, 3})) << "as confirmed";
                              ASSERT_TRUE(CancelDialog(w));
                          }});
        run.CloseTab();
    }), ExitNormal);
}

// The investors entered in the page's investment composition are kept with the return.
TEST_F(FgnEndToEnd, TheInvestorsOfTheEnterpriseAreKeptWithTheReturn)
{
    const QStringList expected{QStringLiteral("香港精工控股有限公司|中国香港|60.00%|6000000.00"),
                               QStringLiteral("美国精密仪器公司|美国|40.00%|4000000.00")};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        ClickReportButton(run, InvestorsHint, {[&](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("企业投资构成情况"));
                              EnterInvestor(w, QStringLiteral("香港精工控股有限公司"), 6000000, QStringLiteral("344\t中国香港"));
                              EnterInvestor(w, QStringLiteral("美国精密仪器公司"), 4000000, QStringLiteral("840\t美国"));
                              // The same name again modifies its row.
                              TypeOver(Usable<QLineEdit>(w, QStringLiteral("rePName")), QStringLiteral("美国精密仪器公司"));
                              EXPECT_FALSE(Child<QPushButton>(w, "btnAdd")->isEnabled());
                              EXPECT_TRUE(Child<QPushButton>(w, "btnModify")->isEnabled());
                              EXPECT_EQ(InvestorRows(w), expected);
                              EXPECT_EQ(Child<QLineEdit>(w, "rePRegAmount")->text(), QStringLiteral("10000000.00"));
                              ClickOk(w);
                          }});
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ClickReportButton(run, InvestorsHint, {[&](QWidget* w) {
                              EXPECT_EQ(InvestorRows(w), expected);
                              ClickEnabled(w, "btnCancel");
                          }});
        run.CloseTab();
    }), ExitNormal);
}

// A cell's help shows its hint and the articles it cites; a report without hints of its own
// still describes itself with its articles.
TEST_F(FgnEndToEnd, TheHelpOfACellShowsItsHintAndItsArticles)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.FocusGrid();
        run.Book()->SetActiveCell(5, 2);
        EXPECT_TRUE(WaitFor([&] { return CellHelp(run).contains(QStringLiteral("纳税人识别号")); }));
        const QString cover = CellHelp(run);
        EXPECT_TRUE(cover.contains(QStringLiteral("欢迎使用"))) << cover.toStdString();
        EXPECT_TRUE(cover.contains(QStringLiteral("长度为15位至20位"))) << cover.toStdString();
        EXPECT_TRUE(cover.contains(QStringLiteral("《中华人民共和国外商投资企业和外国企业所得税法》第十四条"))) << cover.toStdString();

        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("A01　营业收入表")); });
        run.FocusGrid();
        run.Book()->SetActiveCell(1, 2);
        EXPECT_TRUE(WaitFor([&] { return CellHelp(run).contains(QStringLiteral("主营业务收入")); }));
        const QString schedule = CellHelp(run);
        EXPECT_TRUE(schedule.contains(QStringLiteral("《中华人民共和国外商投资企业和外国企业所得税法实施细则》第二条第一款")))
            << schedule.toStdString();
        run.CloseTab();
    }), ExitNormal);
}

// A foreign-invested enterprise's return of class A from its first check to its filing file: the
// rates and the relief set in the rate dialog reach the rates schedule and main form A, the
// typed lines give the tax still to pay or to get back, a period that begins too early is an
// error, and what was typed is kept, refused as a package while the schedules that feed form A
// write no body yet, and written into form A's own filing file.
TEST_F(FgnEndToEnd, AClassAReturnFromItsRatesToItsFiledMainForm)
{
    const QString formA = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");
    const QString startError = QStringLiteral("年度报表纳税年度开始时间错误，时间不在年度范围或是开始时间超过截止时间。");
    const QString package = FilePath(QStringLiteral("申报.zip"));
    const QString filed = FilePath(QStringLiteral("WZSDSSBBA.XML"));
    // Lines 17, 19, 22 and 24 and the rates schedule's cells of the four rates.
    const QList<std::pair<int, double>> rateRows{{27, 0.30}, {29, 0.15}, {32, 0.03}, {34, 0.03}};
    const QList<std::pair<QPoint, double>> scheduleCells{{{1, 7}, 0.30}, {{1, 11}, 0.15}, {{3, 7}, 0.03}, {{3, 11}, 0.03}};
    const auto showFormA = [&](TProgramRun& run) {
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), formA); });
        ASSERT_EQ(run.Book()->TextRC(1, 1), QStringLiteral("外商投资企业和外国企业所得税年度申报表（A类）"));
    };
    const auto reportData = [](TProgramRun& run, const QString& prefix) -> TQvReportData* {
        for (TQvReportData* data : *run.OpenDecl()->ReportDataList)
            if (data->Name.startsWith(prefix))
                return data;
        ADD_FAILURE() << "no report " << prefix.toStdString();
        return nullptr;
    };
    // Lines 3 (book and declared), 32 and 33 as typed; lines 7, 34 and 37 as computed.
    const auto checkLines = [](TF1Book* book) {
        EXPECT_EQ(book->NumberRC(13, 3), 5000);
        EXPECT_EQ(book->NumberRC(13, 4), 5000);
        EXPECT_EQ(book->NumberRC(17, 4), -5000) << "line 7";
        EXPECT_EQ(book->NumberRC(24, 4), 0) << "line 14: no taxable income";
        EXPECT_EQ(book->NumberRC(42, 4), 1000.5);
        EXPECT_EQ(book->NumberRC(43, 4), 200.25);
        EXPECT_EQ(book->NumberRC(44, 4), -1200.75) << "line 34";
        EXPECT_EQ(book->NumberRC(47, 4), -1200.75) << "line 37";
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        EXPECT_TRUE(run.CheckListTexts(0).contains(NoRates)) << run.CheckListTexts(0).join(u'\n').toStdString();

        // 30 % enterprise and 3 % local tax, halved in the 4th year of the relief.
        ClickReportButton(run, RatesHint, {[](QWidget* w) {
                              Choose(w, "cbRateCode", QStringLiteral("101"));
                              Choose(w, "cbReduction", QStringLiteral("11"));
                              ChooseEntry(Child<QComboBox>(w, "cbReductionType"), 2);
                              TypeInto(Child<QSpinBox>(w, "spReductionYear"), QStringLiteral("4"));
                              TypeInto(Child<QLineEdit>(w, "edtApproval"), QStringLiteral("HS(2004)12"));
                              EXPECT_EQ(ShownRates(w), (QList<double>{30, 15, 3, 3}));
                              ClickOk(w);
                          }});
        EXPECT_FALSE(run.CheckListTexts(0).contains(NoRates));
        // Profits from 2003 on, as the relief's 4th year says.
        PressOnGrid(run, "Ctrl+U", {[](QWidget* w) {
                        TypeInto(Child<QSpinBox>(w, "edtProfitYear"), QStringLiteral("2003"));
                        ClickOk(w);
                    }});
        EXPECT_FALSE(run.CheckListTexts(0).contains(ProfitYear)) << run.CheckListTexts(0).join(u'\n').toStdString();

        // The rates schedule, which has no entry of its own in the report panel, and form A.
        TQvReportData* rates = reportData(run, QStringLiteral("A15"));
        ASSERT_NE(rates, nullptr);
        run.Drive({}, [&] { QvQuery<IQvDeclare2>(run.OpenDecl()->Declare)->ActivateReport(rates); });
        for (const auto& [cell, rate] : scheduleCells)
            EXPECT_EQ(run.Book()->NumberRC(cell.y(), cell.x()), rate) << cell.x() << "," << cell.y();
        showFormA(run);
        for (const auto& [row, rate] : rateRows)
            EXPECT_EQ(run.Book()->NumberRC(row, 4), rate) << "row " << row;

        run.TypeIntoCell(13, 3, QStringLiteral("5000"));
        run.TypeIntoCell(13, 4, QStringLiteral("5000"));
        run.TypeIntoCell(42, 4, QStringLiteral("1000.5"));
        run.TypeIntoCell(43, 4, QStringLiteral("200.25"));
        checkLines(run.Book());

        // The tax year may begin on 1 June of the year before at the earliest; the check list
        // tells it once the form is shown again.
        const QList<std::pair<const char*, bool>> starts{{"2005-05-31", true}, {"2005-06-01", false}, {"2006-01-01", false}};
        for (const auto& [start, error] : starts) {
            run.TypeIntoCell(5, 3, QLatin1String(start));
            showFormA(run);
            EXPECT_EQ(run.CheckListTexts(0).contains(startError), error) << start;
        }
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        EXPECT_FALSE(run.CheckListTexts(0).contains(NoRates));
        showFormA(run);
        for (const auto& [row, rate] : rateRows)
            EXPECT_EQ(run.Book()->NumberRC(row, 4), rate) << "row " << row;
        checkLines(run.Book());
        EXPECT_EQ(run.Book()->NumberRC(5, 3), DateToSerial(QDate(2006, 1, 1)));

        // Every schedule feeding form A writes its body: the package is written and the return
        // is declared.
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
        const QString messages = ShownMessages().join(u'\n');
        EXPECT_FALSE(messages.contains(QStringLiteral("没有生成可以申报的表体数据"))) << messages.toStdString();
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);

        // Form A's own filing file.
        TQvReportData* a = reportData(run, formA);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Report->WriteXmlFile(a, filed, 0), 0);
        run.CloseTab();
    }), ExitNormal);
    EXPECT_TRUE(QFile::exists(package));

    const QByteArray file = ReadWholeFile(filed);
    const QList<std::pair<const char*, const char*>> expected{
        {"NSRSBH", "310115600112233"}, {"SSSQ_Q", "20060101"},   {"SSSQ_Z", "20061231"},
        {"KCE_ZYYWSJFJ_ZZ", "5000.00"}, {"KCE_ZYYWSJFJ", "5000.00"}, {"YNS_ZYYWLRE", "-5000.00"},
        {"YNQY_SYSL", "0.3000"},        {"YNQY_SJZSL", "0.1500"},   {"YNDF_SYSL", "0.0300"},
        {"YNDF_SJZSL", "0.0300"},       {"YBT_QNYYJQY", "1000.50"}, {"YBT_QNYYJDF", "200.25"},
        {"YBT_SJSE", "-1200.75"},       {"YBT_QNSJSE", "-1200.75"}, {"PZZL_DM", "130"}};
    for (const auto& [element, text] : expected)
        EXPECT_EQ(FiledElements(file, QLatin1String(element)), QStringList{QLatin1String(text)}) << element;
}

// What the enterprise page holds is edited in its dialogs, never on a sheet: its cover and the
// page's fields in the heads of the forms refuse typing.
TEST_F(FgnEndToEnd, TheCoverAndThePagesFieldsOnTheFormsTakeNoTyping)
{
    const QString annual = QStringLiteral("年度申报报表");
    const QString quarterly = QStringLiteral("季度申报报表");
    const struct {
        const char* Code;
        QString Group, Caption;
    } forms[] = {{"A0000", annual, QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）")},
                 {"B0000", annual, QStringLiteral("B　　外商投资企业和外国企业所得税年度申报表（B类）")},
                 {"A0A01", quarterly, QStringLiteral("AA1　第一季度所得税申报表")},
                 {"B0B01", quarterly, QStringLiteral("BB1　第四季度所得税申报表")}};
    const auto refusesTyping = [](TProgramRun& run, int row, int column) {
        // A merged area is reached (by a click anywhere in it) through its first cell.
        if (const auto merge = run.Book()->MergedRangeAt(row, column); merge && (merge->StartRow != row || merge->StartCol != column))
            return;
        const QString before = run.Book()->EntryRC(row, column);
        run.TypeIntoCell(row, column, QStringLiteral("19"));
        EXPECT_EQ(run.Book()->EntryRC(row, column), before) << row << "," << column;
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2));
        // The cover is shown first.
        ASSERT_EQ(run.Book()->TextRC(5, 2), Number);
        for (int row = 1; row <= run.Book()->MaxRow(); ++row)
            for (int column = 1; column <= run.Book()->MaxCol(); ++column)
                refusesTyping(run, row, column);
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        for (const auto& f : forms) {
            SCOPED_TRACE(f.Code);
            QFile file(QStringLiteral(FGN2004_FORM_FOLDER "/%1.form").arg(QLatin1String(f.Code)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const auto form = TFormDescription::Parse(QString::fromUtf8(file.readAll()), nullptr);
            ASSERT_TRUE(form);
            run.Drive({}, [&] { run.ClickPanelEntry(f.Group, f.Caption); });
            ASSERT_FALSE(form->Fields.isEmpty());
            for (const TFormFieldCell& field : form->Fields)
                refusesTyping(run, field.Row, field.Column);
        }
        run.CloseTab();
    }), ExitNormal);
}

// A Shenzhen enterprise of an older register, whose registration type is kept with its name and
// whose taxpayer id has 16 characters: the return takes the type's code (form A shows it with
// its name, no check names it) and names the id until it has 20 characters. A period whose start
// alone is changed in the properties is the one form A shows and its filing file says.
TEST_F(FgnEndToEnd, TheReturnTakesTheRegistrationCodeTheIdAndThePeriodAsTheyAreSet)
{
    const QString company = QStringLiteral("深圳南山电子有限公司");
    const QString badId = QStringLiteral("纳税人识别号错误，不是标准的15位、18位或者扩展的17位、20位纳税人识别号。");
    const QString badType = QStringLiteral("经济类型填写错误，选择的经济类型不在标准的经济类型代码中。");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("4403057001234567"), QStringLiteral("440305"), {{"ZCLX", "210"}});
        // The register kept the type as the editor used to show it.
        TTaxpayerRec* taxpayer = run.Store()->GetItem(0);
        ASSERT_NE(taxpayer, nullptr);
        taxpayer->Params->FindItem(QStringLiteral("ZCLX"))->Value = QStringLiteral("210 合资经营企业（港或澳、台资）");
        ASSERT_EQ(run.Store()->UpdateTaxpayer(taxpayer), 0);
        ASSERT_TRUE(NewFgnReturn(run, 2005));
        TDeclareRec* decl = run.OpenDecl();
        EXPECT_TRUE(run.CheckListTexts(0).contains(badId)) << run.CheckListTexts(0).join(u'\n').toStdString();
        EXPECT_FALSE(run.CheckListTexts(0).contains(badType));
        const auto showFormA = [&] {
            run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）")); });
        };
        showFormA();
        EXPECT_EQ(run.Book()->TextRC(8, 6), QStringLiteral("210 - 合资经营企业（港或澳、台资）"));
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", "44030570012345670000"}})});
        run.window->WinPages()->setCurrentIndex(1);
        EXPECT_FALSE(run.CheckListTexts(0).contains(badId)) << "20 characters";

        // Only the start of the period changed, with form A shown.
        showFormA();
        PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                        TypeDate(Usable<QDateEdit>(dialog, QStringLiteral("edtBegindate")), {"2005", "03", "01"});
                    })});
        EXPECT_EQ(decl->SB, DateToSerial(QDate(2005, 3, 1)));
        showFormA();
        EXPECT_EQ(run.Book()->NumberRC(5, 3), DateToSerial(QDate(2005, 3, 1))) << "所属期间 as form A shows it";
        EXPECT_EQ(run.Book()->NumberRC(5, 5), DateToSerial(QDate(2005, 12, 31)));
        TQvReportData* form = nullptr;
        for (TQvReportData* data : *decl->ReportDataList)
            if (data->Report->GetCode() == 0x20040000)
                form = data;
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Report->GetFloat(form, 0, 0), DateToSerial(QDate(2005, 3, 1)));
        EXPECT_EQ(FiledElements(ReportFilingFile(form, FilePath(QStringLiteral("A.xml"))), QStringLiteral("SSSQ_Q")),
                  QStringList{QStringLiteral("20050301")});
    }), ExitNormal);
}


// Last year's return of a Shenzhen enterprise, of both kinds and consolidated, is open and not
// saved again once the register changes: the register is completed in the taxpayer manager (编辑,
// 确定) and this year's return of kind A made and filed. A return still being filled takes the
// register's change itself; a declared one keeps the register as it was declared, which the new
// return took over with last year's page. The new return takes the register as it is now (its
// head office's establishment schedule too) and what last year's properties (the main
// investor's region) and investment composition set.
TEST_F(FgnEndToEnd, ANewReturnTakesTheRegisterAsItIsNowWhateverLastYearsReturnHolds)
{
    const QString address = QStringLiteral("深圳市南山区高新南一道8号");
    const QList<std::pair<QString, QString>> completed{
        {"ZCDZ", address},   {"ZCDZDH", "0755-26012345"},     {"KHYH", "中国银行深圳南山支行"}, {"YHZH", "7612345678901234"},
        {"FDDBR", "王建国"}, {"FDDBR_GDDH", "0755-26012346"}, {"CWFZR", "李丽华"},             {"CWFZR_GDDH", "0755-26012347"},
        {"GBHY", "3424"},    {"CYRS", "286"}};
    const QStringList registerChecks{
        QStringLiteral("企业地址可能未填写完整。"),
        QStringLiteral("企业联系电话可能未填写完整。"),
        QStringLiteral("企业银行账号信息可能未填写完整。"),
        QStringLiteral("企业法人代表姓名可能未填写完整。"),
        QStringLiteral("企业法人代表联系电话可能未填写完整。"),
        QStringLiteral("企业财务负责人姓名可能未填写完整。"),
        QStringLiteral("企业财务负责人联系电话可能未填写完整。"),
        QStringLiteral("经济行业填写错误，选择的经济行业不在标准的行业代码中。"),
        QStringLiteral("没有录入企业当年从业人员人数信息。"),
        QStringLiteral("合资区域填写错误，选择的合资区域不在相应的列表中。")};
    const QString investor = QStringLiteral("香港精工控股有限公司|中国香港|100.00%|5000000.00");
    const auto consolidated = [](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize"))); };
    const struct {
        QString Company, Id;
        bool Declared;  // last year's return marked declared in its properties (the highest rights may)
    } cases[] = {{QStringLiteral("深圳南山电子有限公司"), QStringLiteral("440305700123456"), false},
                 {QStringLiteral("深圳福田电子有限公司"), QStringLiteral("440304700123457"), true}};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Declared ? "last year's return declared" : "last year's return being filled");
            run.NewTaxpayer(c.Company, c.Id, c.Id.left(6), {{"ZCLX", "310"}});
            ASSERT_TRUE(NewFgnReturn(run, 2006, 2, [&](QDialog* dialog) {
                consolidated(dialog);
                ChooseInvestorArea(dialog, QStringLiteral("344"));
            }));
            ClickReportButton(run, InvestorsHint, {[](QWidget* w) {
                                  EnterInvestor(w, QStringLiteral("香港精工控股有限公司"), 5000000, QStringLiteral("344\t中国香港"));
                                  ClickOk(w);
                              }});
            PressOnGrid(run, "Ctrl+S");
            if (c.Declared)
                PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                                auto* status = Usable<QGroupBox>(dialog, QStringLiteral("rgiDeclareStatus"));
                                ASSERT_NE(status, nullptr);
                                SetChecked(status->findChildren<QRadioButton*>().value(1));
                            })});

            run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer(completed)});
            ASSERT_TRUE(NewFgnReturn(run, 2007, 0, consolidated));
            // Last year's return, in the first tab, closed.
            run.window->WinPages()->setCurrentIndex(1);
            run.CloseTab();
            ASSERT_TRUE(run.window->WinPages()->tabText(1).startsWith(Caption(2007))) << run.window->WinPages()->tabText(1).toStdString();

            ClearShownMessages();
            PressOnGrid(run, "Ctrl+M");
            const QString refused = ShownMessages().join(u'\n');
            EXPECT_TRUE(refused.contains(QStringLiteral("当前申报数据中还存在如下错误"))) << "the rates are still to be set";
            for (const QString& check : registerChecks)
                EXPECT_FALSE(refused.contains(check)) << check.toStdString() << "\n" << refused.toStdString();
            ClickReportButton(run, InvestorsHint, {[&](QWidget* w) {
                                  EXPECT_EQ(InvestorRows(w), QStringList{investor});
                                  ClickEnabled(w, "btnCancel");
                              }});
            run.Drive({}, [&] {
                run.ClickPanelEntry(QStringLiteral("分支机构申报报表"), QStringLiteral("A1001〖%1〗的所得税情况表").arg(c.Company));
            });
            EXPECT_EQ(run.Book()->DisplayTextRC(8, 3), address);
            EXPECT_EQ(run.Book()->DisplayTextRC(10, 4), QStringLiteral("0755-26012345"));
            run.CloseTab();
        }
    }), ExitNormal);
}
