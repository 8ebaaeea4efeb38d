// The 2004 return in the real program: a new return of the selected taxpayer, keys on the grid
// of the open return and the file dialogs of its commands.
#pragma once

#include "ProgramRun.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTabBar>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const QString Entry = QStringLiteral("新建〔外资企业所得税年度申报(已废止)〕");

// The Shanghai company of foreign investment the tests work for.
const QString Company = QStringLiteral("上海浦江精密机械有限公司");
const QString Number = QStringLiteral("310115600112233");
// The Shenzhen one.
const QString ShenzhenCompany = QStringLiteral("深圳南山精工电子有限公司");

[[maybe_unused]] QString Caption(int year) { return QStringLiteral("%1年度所得税申报表").arg(year); }

// The report panel's groups and forms the tests show.
const QString Annual = QStringLiteral("年度申报报表");
const QString BranchGroup = QStringLiteral("分支机构申报报表");
const QString FormA = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");
const QString FormB = QStringLiteral("B　　外商投资企业和外国企业所得税年度申报表（B类）");
const QString HeadOffice = QStringLiteral("A1001〖%1〗的所得税情况表").arg(Company);
const QString SummaryByRate = QStringLiteral("A10　总、分支机构或营业机构应纳税情况调整汇总表");
// The cover, whose row 5 shows the taxpayer's id in its second column.
const QString Cover = QStringLiteral("COVER年度申报报表封面（供打印）");

// A new return of the selected taxpayer for `year` and, when given, the collection type (0 A,
// 1 B, 2 both) clicked and `more` done in the properties dialog, otherwise as proposed and
// confirmed with its OK.
bool NewFgnReturn(TProgramRun& run, int year, int type = -1, const std::function<void(QDialog*)>& more = {})
{
    return run.NewReturnFrom(Entry, {Accept([year, type, more](QDialog* dialog) {
                                 auto* edit = Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear"));
                                 ASSERT_NE(edit, nullptr);
                                 // The year typed over the proposed one.
                                 edit->setFocus();
                                 QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                                 QTest::keyClicks(edit, QString::number(year));
                                 ASSERT_EQ(edit->value(), year);
                                 if (type >= 0)
                                     ChooseEnterpriseType(dialog, type);
                                 if (more)
                                     more(dialog);
                             })});
}

// The company made in the register (an equity joint venture in Shanghai's Pudong district), and
// selected.
[[maybe_unused]] void NewShanghaiTaxpayer(TProgramRun& run)
{
    run.NewTaxpayer(Company, Number, QStringLiteral("310115"), {{"ZCLX", "310"}});
}

// The Shenzhen company made in the register (an equity joint venture in Nanshan district), and
// selected.
[[maybe_unused]] void NewShenzhenTaxpayer(TProgramRun& run)
{
    run.NewTaxpayer(ShenzhenCompany, QStringLiteral("440305600445566"), QStringLiteral("440305"), {{"ZCLX", "310"}});
}

// Opens the company's return of `year` saved in an earlier run of the program. It must come from
// the register: a return still held in memory would show what was typed whatever was stored.
[[maybe_unused]] void OpenSavedReturn(TProgramRun& run, int year)
{
    run.Select(Company);
    TDeclareNode* node = run.Node(Caption(year));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Decl->PluginData, nullptr) << "the return is read from the register";
    ASSERT_TRUE(run.OpenReturn(Caption(year)));
}

// The form of the report panel's group `group` listed as `entry`, shown with a click on it.
[[maybe_unused]] void ShowForm(TProgramRun& run, const QString& group, const QString& entry)
{
    run.Drive({}, [&] { run.ClickPanelEntry(group, entry); });
    ASSERT_NE(run.Book(), nullptr);
}

// The taxpayer's id the cover of the open return shows, shown with a click in the report panel.
[[maybe_unused]] QString CoverId(TProgramRun& run)
{
    ShowForm(run, Annual, Cover);
    return run.Book() ? run.Book()->DisplayTextRC(5, 2) : QString();
}

// The taxpayer's name the cover of the open return shows (its row 4).
[[maybe_unused]] QString CoverName(TProgramRun& run)
{
    ShowForm(run, Annual, Cover);
    return run.Book() ? run.Book()->DisplayTextRC(4, 2) : QString();
}

// A command key pressed on the grid of the open return, its windows worked through `steps`.
void PressOnGrid(TProgramRun& run, const char* key, const QList<TModalDriver::TStep>& steps = {})
{
    run.FocusGrid();
    run.Drive(steps, [&] { run.Press(QKeySequence(QLatin1String(key))); });
}

// Types a text over what an editor of a dialog holds, as the user does: everything in it selected
// first, then the keys.
[[maybe_unused]] void TypeOver(QWidget* editor, const QString& text)
{
    if (!editor) {
        ADD_FAILURE() << "no editor to type " << text.toStdString() << " into";
        return;
    }
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TypeKeys(editor, text);
}

// The properties dialog (Ctrl+U) consolidating the return with its branches, or not, and confirmed.
[[maybe_unused]] TModalDriver::TStep Consolidated(bool consolidated)
{
    return Accept([consolidated](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")), consolidated); });
}

// The status option (0 填录中, 1 已申报) chosen in the properties (Ctrl+U) and confirmed.
[[maybe_unused]] void SetStatus(TProgramRun& run, int option)
{
    PressOnGrid(run, "Ctrl+U", {Accept([option](QDialog* dialog) {
                    auto* status = Usable<QGroupBox>(dialog, QStringLiteral("rgiDeclareStatus"));
                    ASSERT_NE(status, nullptr);
                    SetChecked(status->findChildren<QRadioButton*>().value(option));
                })});
}

// The properties dialog (Ctrl+U) with the report year typed over and confirmed.
[[maybe_unused]] TModalDriver::TStep ReportYear(int year)
{
    return Accept([year](QDialog* dialog) { TypeOver(Usable<QSpinBox>(dialog, QStringLiteral("edtReportYear")), QString::number(year)); });
}

// Types a date into a date editor section by section (year, month, day), as the user does.
[[maybe_unused]] void TypeDate(QDateEdit* edit, const QStringList& sections)
{
    if (!edit) {
        ADD_FAILURE() << "no date editor";
        return;
    }
    edit->setFocus();
    const QDateTimeEdit::Section order[] = {QDateTimeEdit::YearSection, QDateTimeEdit::MonthSection, QDateTimeEdit::DaySection};
    for (int i = 0; i < 3; ++i) {
        edit->setCurrentSection(order[i]);
        edit->setSelectedSection(order[i]);
        QTest::keyClicks(edit, sections[i]);
    }
}

// Chooses the trade code of a branch or establishment in the code table's picker, which a key
// in the field opens.
[[maybe_unused]] void PickTrade(QWidget* window, const QString& code)
{
    if (auto* trade = Usable<QLineEdit>(window, QStringLiteral("reTrade"))) {
        TModalDriver picker({PickCode(code)});
        QTest::keyClick(trade, Qt::Key_1);
        EXPECT_EQ(picker.StepsLeft(), 0);
        EXPECT_TRUE(trade->text().startsWith(code)) << trade->text().toStdString();
    }
}

// Chooses the entry `at` of a list as the user does: the list opened, the entry picked in it
// and taken with Enter.
[[maybe_unused]] void ChooseEntry(QComboBox* box, int at)
{
    ASSERT_TRUE(box->isVisible() && box->isEnabled()) << box->objectName().toStdString();
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(WaitFor([view] { return view->isVisible(); }));
    view->setCurrentIndex(view->model()->index(at, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(box->currentIndex(), at) << box->objectName().toStdString();
}

// Chooses a code in a list of the rate dialog as the user does.
[[maybe_unused]] void Choose(QWidget* window, const char* list, const QString& code)
{
    auto* box = Usable<QComboBox>(window, QLatin1String(list));
    ASSERT_NE(box, nullptr) << list;
    const int at = box->findData(code);
    ASSERT_GE(at, 0) << code.toStdString();
    ChooseEntry(box, at);
}

// Clicks a dialog's named button, which must be shown and enabled.
[[maybe_unused]] void ClickEnabled(QWidget* window, const char* button)
{
    ClickEnabled(Usable<QPushButton>(window, QLatin1String(button)), QLatin1String(button));
}

// The list of a history dialog as shown, one "text|text|..." per row.
[[maybe_unused]] QStringList ListRows(QWidget* window)
{
    QStringList rows;
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("rlList"));
    EXPECT_NE(list, nullptr);
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts << list->topLevelItem(i)->text(c);
        rows << texts.join(u'|');
    }
    return rows;
}

// The hint of the rate settings' button on a form's toolbar.
const QString RatesHint = QStringLiteral("设置申报数据的企业所得税以及地方所得税的税率");

// The enterprise's applicable and actual rate typed over in the rate dialog (in percent).
[[maybe_unused]] TModalDriver::TStep SetEnterpriseRates(const QString& rate, const QString& actual)
{
    return [=](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("企业所得税税率设置"));
        TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("edtTaxRate")), rate);
        TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("edtActualTaxRate")), actual);
        ClickEnabled(w, "btnOK");
    };
}

// A relief chosen in the rate dialog by its code and kind (2: halved), which gives the actual rate.
[[maybe_unused]] TModalDriver::TStep SetRelief(const QString& code, int kind)
{
    return [=](QWidget* w) {
        Choose(w, "cbReduction", code);
        ChooseEntry(Usable<QComboBox>(w, QStringLiteral("cbReductionType")), kind);
        ClickEnabled(w, "btnOK");
    };
}

// Form B shown, its line 1 typed 1,000,000 and its line 2 10 %: a taxable income of 100,000.
[[maybe_unused]] void TypeFormBIncome(TProgramRun& run)
{
    ShowForm(run, Annual, FormB);
    EXPECT_TRUE(run.TypeIntoCell(11, 4, QStringLiteral("1000000")));
    EXPECT_TRUE(run.TypeIntoCell(12, 4, QStringLiteral("0.1")));
}

// The rates of form B (lines 8, 10, 13 and 15), shown with a click in the report panel, and its
// lines 9 and 11 as shown.
[[maybe_unused]] void ExpectFormB(TProgramRun& run, const QList<double>& rates, const QString& line9, const QString& line11)
{
    ShowForm(run, Annual, FormB);
    TF1Book* book = run.Book();
    const int rows[] = {18, 20, 23, 25};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(book->NumberRC(rows[i], 4), rates[i]) << "row " << rows[i];
    EXPECT_EQ(book->DisplayTextRC(19, 4), line9);
    EXPECT_EQ(book->DisplayTextRC(21, 4), line11);
}

// Lines 12 and 14 of the summary A10's column of a rate class, found by its heading.
[[maybe_unused]] void ExpectTaxed(TProgramRun& run, const QString& heading, double tax, double actual)
{
    ShowForm(run, BranchGroup, SummaryByRate);
    TF1Book* book = run.Book();
    int col = 4;
    while (col <= book->MaxCol() && book->TextRC(4, col) != heading)
        ++col;
    ASSERT_LE(col, book->MaxCol()) << "no column " << heading.toStdString();
    EXPECT_EQ(book->NumberRC(16, col), tax) << "line 12";
    EXPECT_EQ(book->NumberRC(18, col), actual) << "line 14";
}

// An establishment as the branch list takes it.
struct TBranch {
    QString Id;
    QString Name;
    QString Loss2005;  // the profit history's 2005 entry
    QString Rate;      // "24%"
    QString LevyRate;  // the same as the user types it into the actual rate
    // Typed into the schedule: lines 1 and 2 (declared) and the rate of lines 23 and 24.
    QString Income;
    QString Cost;
    QString SheetRate;
};

// Fills the shown tab of the branch list as a new branch with one earlier year of its history.
[[maybe_unused]] void FillBranch(QWidget* w, const TBranch& b)
{
    auto* tabs = w->findChild<QTabBar*>(QStringLiteral("rtEList"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("新建机构"));
    TypeOver(w->findChild<QLineEdit*>(QStringLiteral("reTaxid")), b.Id);
    TypeOver(w->findChild<QLineEdit*>(QStringLiteral("reNames")), b.Name);
    TypeOver(w->findChild<QLineEdit*>(QStringLiteral("reAddress")), QStringLiteral("星湖街1号"));
    // The trade code is chosen in the code table's own picker.
    PickTrade(w, QStringLiteral("106920"));
    auto* opening = w->findChild<QDateEdit*>(QStringLiteral("reStart"));
    TypeDate(opening, {QStringLiteral("2003"), QStringLiteral("05"), QStringLiteral("01")});
    EXPECT_EQ(opening->date(), QDate(2003, 5, 1));
    TypeOver(w->findChild<QSpinBox*>(QStringLiteral("rsYear")), QStringLiteral("2005"));
    TypeOver(w->findChild<QDoubleSpinBox*>(QStringLiteral("rnProfit")), b.Loss2005);
    TypeOver(w->findChild<QComboBox*>(QStringLiteral("rcTaxRate"))->lineEdit(), b.Rate);
    TypeOver(w->findChild<QComboBox*>(QStringLiteral("rcFactRate"))->lineEdit(), b.LevyRate);
    ClickEnabled(w, "btnAppend");
}

// The figures ("1,000.01") of the printed line that shows `caption`, in their order; the line is
// found with the blanks of the paper taken out.
[[maybe_unused]] QStringList PrintedFigures(const QString& page, const QString& caption)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+")), figure(QStringLiteral("-?[0-9,]+\\.[0-9]{2}(?![0-9])"));
    for (const QString& line : page.split(u'\n'))
        if (QString(line).remove(blanks).contains(caption)) {
            QStringList figures;
            for (auto match = figure.globalMatch(line); match.hasNext();)
                figures << match.next().captured();
            return figures;
        }
    return {QStringLiteral("no line ") + caption};
}

// The report panel's group of the Beijing filing records.
const QString FilingGroup = QStringLiteral("备案管理附送报表");

// The add dialog of the filing records with the forms `titles` ticked, confirmed by its OK.
[[maybe_unused]] void AddFilingRecords(TProgramRun& run, const QStringList& titles)
{
    run.Drive({[titles](QWidget* dialog) {
                  for (QCheckBox* tick : dialog->findChildren<QCheckBox*>())
                      if (titles.contains(tick->text()))
                          QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
                  auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
                  ASSERT_TRUE(ok && ok->isEnabled());
                  QTest::mouseClick(ok, Qt::LeftButton);
              }},
              [&] { run.ClickPanelEntry(FilingGroup, QStringLiteral("添加备案报表...")); });
}

// A step that checks the title of a file dialog and chooses `file` in it.
[[maybe_unused]] TModalDriver::TStep ChooseFileIn(const QString& title, const QString& file)
{
    return [=](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), title);
        ChooseFile(file)(window);
    };
}

// The income statement A01, whose line 1 the tests type an income into and read it from.
const QString IncomeForm = QStringLiteral("A01　营业收入表");

// The income typed into A01 of the open return.
[[maybe_unused]] void TypeIncome(TProgramRun& run, const QString& income)
{
    ShowForm(run, Annual, IncomeForm);
    EXPECT_TRUE(run.TypeIntoCell(6, 4, income));
}

// The income A01 of the open return shows.
[[maybe_unused]] double ShownIncome(TProgramRun& run)
{
    ShowForm(run, Annual, IncomeForm);
    return run.Book() ? run.Book()->NumberRC(6, 4) : -1;
}

// The titles of the file dialogs of a return's restore (Ctrl+R) and of its confirmation with the
// tax office's audit result.
const QString ChooseBackup = QStringLiteral("请选择需要恢复的备份文件");
const QString ChooseAudit = QStringLiteral("请选择税务机关审核结果数据文件");

// The open return confirmed (确认申报) with `file` as the tax office's audit result, every question
// answered `answer` (否 to the first asks for the file).
[[maybe_unused]] void ConfirmWithAuditResult(TProgramRun& run, const QString& file, QMessageBox::StandardButton answer)
{
    TAnsweringWith answering(answer);
    ClearShownMessages();
    run.RunCommand(4, {ChooseFileIn(ChooseAudit, file)});
}

// The button of the shown report's toolbar whose hint begins with `hint`, clicked, its windows
// worked through `steps`.
[[maybe_unused]] void ClickReportButton(TProgramRun& run, const QString& hint, const QList<TModalDriver::TStep>& steps)
{
    auto* toolbar = run.Widget<QToolBar>("stbReport");
    ASSERT_NE(toolbar, nullptr);
    for (QAction* action : toolbar->actions())
        if (action->isVisible() && action->toolTip().startsWith(hint)) {
            ASSERT_TRUE(action->isEnabled()) << hint.toStdString();
            run.Drive(steps, [&] { QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton); });
            return;
        }
    ADD_FAILURE() << "no report button " << hint.toStdString();
}

}  // namespace

// The tests of the return in the program: the program folder with the return and the rate module.
class FgnEndToEnd : public TProgramTest {
protected:
    FgnEndToEnd() : TProgramTest({QStringLiteral("Levyplan_FGN_2004"), QStringLiteral("ratebook")}) {}
};
