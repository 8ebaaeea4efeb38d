// What the return's dialogs change reaches the form on the screen at once and stays there, and
// what they do not change stays as it was: the rate settings, the properties, the branch list and
// the register's taxpayer dialog, opened from the grid of each form holding a copy of the
// enterprise's rates.
#include "FgnProgram.h"
#include "FilingElements.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QScreen>

namespace {

const QString Enterprise = QStringLiteral("企业基本情况");
const QString Quarterly = QStringLiteral("季度申报报表");
const QString ShenzhenHeadOffice = QStringLiteral("A1001〖%1〗的所得税情况表").arg(ShenzhenCompany);

// A form holding a copy of the enterprise's rates: where the report panel lists it, the grid rows
// of its applicable and actual rate and their column.
struct TRateCopy {
    const char* Name;
    QString Group, Entry;
    int RateRow, ActualRow, Col;
};

// The name of the report shown in the open return's window.
QString ShownReport(TProgramRun& run)
{
    TQvReportData* shown = run.OpenDecl() && run.OpenDecl()->EditWindow ? run.OpenDecl()->EditWindow->GetCurrentReport() : nullptr;
    return shown ? shown->Name : QStringLiteral("(none)");
}

// Whether any cell of the shown sheet shows `text`.
bool SheetShows(TF1Book* book, const QString& text)
{
    for (int row = 1; book && row <= book->MaxRow(); ++row)
        for (int col = 1; col <= book->MaxCol(); ++col)
            if (book->DisplayTextRC(row, col) == text)
                return true;
    return false;
}

// The rate settings from the report panel: the applicable rate typed, the relief of a production
// enterprise halved, which halves the actual rate.
void SetRatesWithRelief(TProgramRun& run, const QString& rate)
{
    run.Drive({[rate](QWidget* w) {
                  EXPECT_EQ(w->windowTitle(), QStringLiteral("企业所得税税率设置"));
                  TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("edtTaxRate")), rate);
                  Choose(w, "cbReduction", QStringLiteral("11"));
                  ChooseEntry(Usable<QComboBox>(w, QStringLiteral("cbReductionType")), 2);
                  ClickEnabled(w, "btnOK");
              }},
              [&] { run.ClickPanelEntry(Enterprise, QStringLiteral("企业所得税税率设置...")); });
}

// The properties (Ctrl+U) with the mark "in preparation" clicked, a question answered 〔确定〕.
void MarkInPreparation(TProgramRun& run, bool marked)
{
    TAnsweringWith answering(QMessageBox::Ok);
    PressOnGrid(run, "Ctrl+U", {Accept([marked](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckProgress")), marked); })});
}

// The branch list (Ctrl+N) with the head office's rates typed in its rate dialog.
void SetHeadOfficeRates(TProgramRun& run, const QString& rate, const QString& actual)
{
    PressOnGrid(run, "Ctrl+N", {[&](QWidget* w) {
                    auto* tabs = w->findChild<QTabBar*>(QStringLiteral("rtEList"));
                    ASSERT_NE(tabs, nullptr);
                    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("440305600445566")) << "the head office's tab";
                    TModalDriver rates({[&](QWidget* r) {
                        EXPECT_EQ(r->windowTitle(), QStringLiteral("机构所得税税率设置"));
                        TypeOver(Usable<QDoubleSpinBox>(r, QStringLiteral("edtTaxRate")), rate);
                        TypeOver(Usable<QDoubleSpinBox>(r, QStringLiteral("edtActualTaxRate")), actual);
                        ClickEnabled(r, "btnOK");
                    }});
                    ClickEnabled(w, "rzbRate");
                    EXPECT_EQ(rates.StepsLeft(), 0);
                    ClickEnabled(w, "btnOK");
                }});
}

}  // namespace

// A consolidated Shenzhen return of both types. From the grid of each form holding a copy of the
// enterprise's rates (form B, the quarterly AA1 and BB1, the head office's schedule), each dialog
// that changes the rates or the registration is opened and confirmed; the same form stays on the
// screen and shows the change at once, and F5, which reads the sheet back, keeps it: the rate
// settings (a relief halving the rate), the properties' mark "in preparation" (the actual rate
// becomes the applicable one; taken away again, nothing changes), the head office's rates in the
// branch list and the address in the register. Form B and form A then file the same rates.
TEST_F(FgnEndToEnd, WhatADialogChangesShowsAtOnceOnTheFormOnTheScreen)
{
    const TRateCopy copies[] = {{"form B", Annual, FormB, 18, 20, 4},
                                {"AA1", Quarterly, QStringLiteral("AA1　第一季度所得税申报表"), 16, 18, 4},
                                {"BB1", Quarterly, QStringLiteral("BB1　第四季度所得税申报表"), 18, 20, 4},
                                {"the head office's A1001", BranchGroup, ShenzhenHeadOffice, 34, 35, 5}};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShenzhenTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 2, [](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize"))); }));
        TypeFormBIncome(run);
        int round = 0;
        for (const TRateCopy& copy : copies) {
            SCOPED_TRACE(copy.Name);
            ShowForm(run, copy.Group, copy.Entry);
            // The form shows the rates, also once F5 has read its sheet back.
            const auto expectRates = [&](const char* after, double rate, double actual) {
                SCOPED_TRACE(after);
                for (const bool refreshed : {false, true}) {
                    if (refreshed)
                        PressOnGrid(run, "F5");
                    ASSERT_EQ(ShownReport(run), copy.Entry) << "the form stays on the screen";
                    EXPECT_EQ(run.Book()->NumberRC(copy.RateRow, copy.Col), rate) << (refreshed ? "after F5" : "at once");
                    EXPECT_EQ(run.Book()->NumberRC(copy.ActualRow, copy.Col), actual) << (refreshed ? "after F5" : "at once");
                }
            };
            const double rate = 24 - 2 * round, headOffice = 30 - 2 * round;
            SetRatesWithRelief(run, QString::number(rate));
            expectRates("the rate settings", rate / 100, rate / 200);
            MarkInPreparation(run, true);
            expectRates("the mark in preparation", rate / 100, rate / 100);
            MarkInPreparation(run, false);
            expectRates("the mark taken away", rate / 100, rate / 100);
            SetHeadOfficeRates(run, QString::number(headOffice), QString::number(headOffice / 2));
            expectRates("the branch list", headOffice / 100, headOffice / 200);
            const QString address = QStringLiteral("南山区科技园%1号").arg(round + 1);
            PressOnGrid(run, "Ctrl+I", {FillTaxpayer({{"ZCDZ", address}})});
            ASSERT_EQ(ShownReport(run), copy.Entry) << "after the register's change";
            EXPECT_TRUE(SheetShows(run.Book(), address)) << "the register's address";
            ++round;
        }
        // Form A and form B of the package file the enterprise's rates of the last branch list.
        for (const QString& form : {FormA, FormB}) {
            ShowForm(run, Annual, form);
            const QByteArray filed = ReportFilingFile(run.OpenDecl()->EditWindow->GetCurrentReport(), FilePath(QStringLiteral("filed.xml")));
            EXPECT_EQ(FiledElements(filed, QStringLiteral("YNQY_SYSL")), QStringList{"0.2400"}) << form.toStdString();
            EXPECT_EQ(FiledElements(filed, QStringLiteral("YNQY_SJZSL")), QStringList{"0.1200"}) << form.toStdString();
        }
        run.CloseTab();
    }), ExitNormal);
}

// A Shenzhen return of type B marked "in preparation" before any relief was set (no question),
// then given the relief of a production enterprise halved (15 %, 7.5 %): confirming the
// properties as they are keeps the relief, on form B (line 11 7,500 of the taxable 100,000), and
// leaves nothing to save. Next year's return, made from it, carries the mark; a relief set there
// stays as well when its properties are confirmed as they are.
TEST_F(FgnEndToEnd, ConfirmingThePropertiesOfAMarkedReturnKeepsTheReliefSetSince)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShenzhenTaxpayer(run);
        for (const int year : {2006, 2007}) {
            SCOPED_TRACE(year);
            ASSERT_TRUE(NewFgnReturn(run, year, 1));
            TypeFormBIncome(run);
            if (year == 2006) {
                ClearShownMessages();
                MarkInPreparation(run, true);
                EXPECT_TRUE(ShownMessages().isEmpty()) << "no relief yet, no question";
            }
            ClickReportButton(run, RatesHint, {SetRelief(QStringLiteral("11"), 2)});
            ExpectFormB(run, {0.15, 0.075, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("7,500.00"));
            PressOnGrid(run, "Ctrl+S");
            ClearShownMessages();
            PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) {
                            EXPECT_TRUE(Usable<QCheckBox>(dialog, QStringLiteral("ckProgress"))->isChecked()) << "marked";
                        })});
            EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
            ExpectFormB(run, {0.15, 0.075, 0.03, 0}, QStringLiteral("15,000.00"), QStringLiteral("7,500.00"));
            EXPECT_EQ(run.OpenDecl()->Modified, 0) << "nothing changed";
            run.CloseTab();
        }
    }), ExitNormal);
}

// A taxpayer with a 2006 and a 2007 return: the 2006 one moved to 2007 in its properties asks
// first, as a new return of a year that has one does. 〔否〕 keeps its year and period (the
// dialog stays and confirms without asking again); 〔是〕 makes it the year's second return,
// listed as such beside the first once saved, and no 2006 return is left.
TEST_F(FgnEndToEnd, ThePropertiesAskBeforeAReturnMovesToAYearThatHasOne)
{
    const QString question = QStringLiteral("当前系统中已经存在1份纳税人%1-%2的2007年度企业所得税申报表").arg(Number, Company);
    const QString second = QStringLiteral("2007年度第二份所得税申报表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        for (const int year : {2006, 2007}) {
            ASSERT_TRUE(NewFgnReturn(run, year));
            run.CloseTab();
        }
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ClearShownMessages();
        {
            TAnsweringWith no(QMessageBox::No);
            PressOnGrid(run, "Ctrl+U", {[](QWidget* window) {
                            auto* year = Usable<QSpinBox>(window, QStringLiteral("edtReportYear"));
                            ASSERT_NE(year, nullptr);
                            TypeOver(year, QStringLiteral("2007"));
                            ConfirmDialog(window);
                            ASSERT_TRUE(window->isVisible()) << "the dialog stays";
                            EXPECT_EQ(year->value(), 2006);
                            EXPECT_EQ(window->findChild<QDateEdit*>(QStringLiteral("edtBegindate"))->date(), QDate(2006, 1, 1));
                            EXPECT_EQ(window->findChild<QDateEdit*>(QStringLiteral("edtEndDate"))->date(), QDate(2006, 12, 31));
                            ConfirmDialog(window);
                            EXPECT_FALSE(window->isVisible()) << "confirmed with the year kept";
                        }});
        }
        QStringList told = ShownMessages();
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(question)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("你确实需要进行多份年度申报么？"))) << told[0].toStdString();
        EXPECT_EQ(run.OpenDecl()->Caption, Caption(2006));

        ClearShownMessages();
        {
            TAnsweringWith yes(QMessageBox::Yes);
            PressOnGrid(run, "Ctrl+U", {ReportYear(2007)});
        }
        told = ShownMessages();
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(question)) << told[0].toStdString();
        EXPECT_EQ(run.OpenDecl()->Caption, second);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        EXPECT_NE(run.Node(Caption(2007)), nullptr);
        EXPECT_NE(run.Node(second), nullptr);
        EXPECT_EQ(run.Node(Caption(2006)), nullptr);
    }), ExitNormal);
}

namespace {

// The head office's tab of the branch list (Ctrl+N) as it opens: its rate text, and `more` done.
QString HeadOfficeRateText(TProgramRun& run, const std::function<void(QWidget*)>& more = {})
{
    QString text;
    PressOnGrid(run, "Ctrl+N", {[&](QWidget* w) {
                    auto* tabs = w->findChild<QTabBar*>(QStringLiteral("rtEList"));
                    ASSERT_NE(tabs, nullptr);
                    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), Number) << "the head office's tab";
                    text = w->findChild<QLabel*>(QStringLiteral("lbRate"))->text();
                    if (more)
                        more(w);
                    if (w->isVisible())
                        CancelDialog(w);
                }});
    return text;
}

// Whether the branch list fits the screen with its buttons there to click, and shows its rate
// text whole (wrapped within its box).
void ExpectWithinTheScreen(QWidget* w)
{
    // The layout as it stands once the change is laid out (the step's driver keeps the events).
    QCoreApplication::sendPostedEvents();
    w->layout()->activate();
    const QRect screen = w->screen()->availableGeometry();
    const QSize frame = w->frameGeometry().size();
    EXPECT_TRUE(frame.width() <= screen.width() && frame.height() <= screen.height())
        << "the dialog " << frame.width() << "x" << frame.height() << " within the screen " << screen.width() << "x" << screen.height();
    for (const char* name : {"btnOK", "btnCancel"}) {
        auto* button = w->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint()), button->size()))) << name << " on the screen";
    }
    auto* label = w->findChild<QLabel*>(QStringLiteral("lbRate"));
    auto* box = w->findChild<QWidget*>(QStringLiteral("rgbRateInfo"));
    EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size()))) << "the rate text within its box";
    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the rate text shown whole";
}

}  // namespace

// The head office's tab of the branch list says where the rates it shows come from: the defaults
// of a new return, the rate settings once they are made (24 %, 12 %), last year's in the next
// year's return until they are confirmed there. A long rate and relief name wraps: the list stays
// within the screen, as it opens again. A new branch of the 2007 return opens on 1 January 2007,
// and the history says what it needs: an earlier opening date, after which an earlier year is taken.
TEST_F(FgnEndToEnd, TheBranchListSaysWhereTheHeadOfficesRatesComeFromAndStaysWithinTheScreen)
{
    const QString unset = QStringLiteral("当前显示税率数据为系统默认设置");
    const QString set = QStringLiteral("总机构的税率就是企业的所得税税率，已通过〔企业所得税税率设置...〕或本按钮设置");
    const QString carried = QStringLiteral("以下是从上年度申报表结转的税率设置，本年度尚未确认");
    const QString rates = QStringLiteral("企业税[24.00%｜12.00%]");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0, [](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize"))); }));
        QString text = HeadOfficeRateText(run);
        EXPECT_TRUE(text.contains(unset)) << text.toStdString();
        ClickReportButton(run, RatesHint, {SetEnterpriseRates(QStringLiteral("24"), QStringLiteral("12"))});
        text = HeadOfficeRateText(run);
        EXPECT_TRUE(text.startsWith(set) && text.contains(rates) && !text.contains(unset)) << text.toStdString();
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();

        ASSERT_TRUE(NewFgnReturn(run, 2007, 0, [](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize"))); }));
        text = HeadOfficeRateText(run, [](QWidget* w) {
            ExpectWithinTheScreen(w);
            TModalDriver names({[](QWidget* r) {
                Choose(r, "cbRateCode", QStringLiteral("205"));
                Choose(r, "cbReduction", QStringLiteral("22"));
                ClickEnabled(r, "btnOK");
            }});
            ClickEnabled(w, "rzbRate");
            EXPECT_EQ(names.StepsLeft(), 0);
            ExpectWithinTheScreen(w);
            ConfirmDialog(w);
        });
        EXPECT_TRUE(text.contains(carried) && text.contains(rates) && !text.contains(unset)) << text.toStdString();
        text = HeadOfficeRateText(run, ExpectWithinTheScreen);
        EXPECT_TRUE(text.contains(QStringLiteral("资本或营运资金超过一千万美元"))) << text.toStdString();

        // A new branch.
        PressOnGrid(run, "Ctrl+N", {[](QWidget* w) {
                        ClickEnabled(w, "btnNew");
                        auto* opening = w->findChild<QDateEdit*>(QStringLiteral("reStart"));
                        EXPECT_EQ(opening->date(), QDate(2007, 1, 1));
                        auto* reason = w->findChild<QLabel*>(QStringLiteral("lbReason"));
                        EXPECT_EQ(reason->text(), QStringLiteral("本机构2007年开业，没有2007年以前年度的盈亏情况可以填写；开业更早的机构，请先修改开业日期。"));
                        TypeDate(opening, {QStringLiteral("2003"), QStringLiteral("05"), QStringLiteral("01")});
                        TypeOver(w->findChild<QSpinBox*>(QStringLiteral("rsYear")), QStringLiteral("2005"));
                        TypeOver(w->findChild<QDoubleSpinBox*>(QStringLiteral("rnProfit")), QStringLiteral("-1000"));
                        EXPECT_TRUE(Usable<QPushButton>(w, QStringLiteral("btnAppend"))) << reason->text().toStdString();
                        CancelDialog(w);
                    }});
        run.CloseTab();
    }), ExitNormal);
}
