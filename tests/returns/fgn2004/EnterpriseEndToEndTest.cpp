// The enterprise page of the 2004 return in the real program: its income-tax rates set in the
// rate dialog of its toolbar, its investors, and the help the edit window shows for a cell.
#include "FgnProgram.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

const QString Company = QStringLiteral("上海浦江精密机械有限公司");
const QString Number = QStringLiteral("310115600112233");
const QString RatesHint = QStringLiteral("设置申报数据的企业所得税以及地方所得税的税率");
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

// Chooses a code in a list of the rate dialog as the user does.
void Choose(QWidget* window, const char* list, const QString& code)
{
    auto* box = Child<QComboBox>(window, list);
    const int at = box->findData(code);
    ASSERT_GE(at, 0) << code.toStdString();
    box->setCurrentIndex(at);
    emit box->activated(at);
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

}  // namespace

// A new return of a foreign-invested enterprise has no rates yet; the rates, a relief and its
// approval set in the rate dialog of the page's toolbar are the declaration's, and a relief
// that does not fit the first profit-making year says so until that year is set.
TEST_F(FgnEndToEnd, TheRatesAreSetInTheRateDialogOfTheEnterprisePage)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(Company, Number, QStringLiteral("310115"), {{"ZCLX", "310"}});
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
                              Child<QSpinBox>(w, "spReductionYear")->setValue(1);
                              Child<QLineEdit>(w, "edtApproval")->setText(QStringLiteral("沪税外字(2004)第12号"));
                              EXPECT_EQ(ShownRates(w), (QList<double>{30, 15, 3, 3})) << "halved";
                              ClickOk(w);
                          }});
        EXPECT_EQ(decl->Modified, 1);
        QStringList errors = run.CheckListTexts(0);
        EXPECT_FALSE(errors.contains(NoRates));
        EXPECT_TRUE(errors.contains(ProfitYear)) << "halved in its first year: profits from 2003";

        PressOnGrid(run, "Ctrl+U", {[](QWidget* w) {
                        Child<QSpinBox>(w, "edtProfitYear")->setValue(2003);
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
                              EXPECT_EQ(Child<QSpinBox>(w, "spReductionYear")->value(), 1);
                              EXPECT_EQ(Child<QLineEdit>(w, "edtApproval")->text(), QStringLiteral("沪税外字(2004)第12号"));
                              EXPECT_EQ(ShownRates(w), (QList<double>{30, 15, 3, 3}));
                              ClickOk(w);
                          }});
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << "confirmed without a change";
        run.CloseTab();
    }), ExitNormal);
}

// The investors entered in the page's investment composition are kept with the return.
TEST_F(FgnEndToEnd, TheInvestorsOfTheEnterpriseAreKeptWithTheReturn)
{
    const auto enter = [](QWidget* w, const QString& name, double amount, const QString& area) {
        Child<QLineEdit>(w, "rePName")->setText(name);
        Child<QDoubleSpinBox>(w, "rePAmount")->setValue(amount);
        Child<QComboBox>(w, "rzcPEc")->setCurrentText(QStringLiteral("外资"));
        Child<QLineEdit>(w, "rePCountry")->setText(area);
        auto* add = Child<QPushButton>(w, "btnAdd");
        ASSERT_TRUE(add->isEnabled()) << name.toStdString();
        add->click();
    };
    const auto rows = [](QWidget* w) {
        QStringList shown;
        auto* list = Child<QTreeWidget>(w, "rpList");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            shown << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1) + u'|' +
                         list->topLevelItem(i)->text(3) + u'|' + list->topLevelItem(i)->text(4);
        return shown;
    };
    const QStringList expected{QStringLiteral("香港精工控股有限公司|中国香港|60.00%|6000000.00"),
                               QStringLiteral("美国精密仪器公司|美国|40.00%|4000000.00")};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(Company, Number, QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        ClickReportButton(run, InvestorsHint, {[&](QWidget* w) {
                              EXPECT_EQ(w->windowTitle(), QStringLiteral("企业投资构成情况"));
                              enter(w, QStringLiteral("香港精工控股有限公司"), 6000000, QStringLiteral("344\t中国香港"));
                              enter(w, QStringLiteral("美国精密仪器公司"), 4000000, QStringLiteral("840\t美国"));
                              // The same name again modifies its row.
                              Child<QLineEdit>(w, "rePName")->setText(QStringLiteral("美国精密仪器公司"));
                              EXPECT_FALSE(Child<QPushButton>(w, "btnAdd")->isEnabled());
                              EXPECT_TRUE(Child<QPushButton>(w, "btnModify")->isEnabled());
                              EXPECT_EQ(rows(w), expected);
                              EXPECT_EQ(Child<QLineEdit>(w, "rePRegAmount")->text(), QStringLiteral("10000000.00"));
                              ClickOk(w);
                          }});
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ClickReportButton(run, InvestorsHint, {[&](QWidget* w) {
                              EXPECT_EQ(rows(w), expected);
                              Child<QPushButton>(w, "btnCancel")->click();
                          }});
        run.CloseTab();
    }), ExitNormal);
}

// A cell's help shows its hint and the articles it cites; a report without hints of its own
// still describes itself with its articles.
TEST_F(FgnEndToEnd, TheHelpOfACellShowsItsHintAndItsArticles)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(Company, Number, QStringLiteral("310115"), {{"ZCLX", "310"}});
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
