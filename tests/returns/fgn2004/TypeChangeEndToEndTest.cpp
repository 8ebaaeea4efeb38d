// A change of the return's type, consolidation or year in its properties (Ctrl+U) that removes
// forms holding what the user typed names them and asks first: Cancel returns to the dialog and
// the return stays as it was, through saving and a new start; OK removes them. A change that
// removes only empty forms, or adds forms, asks nothing.
#include "FgnProgram.h"

#include <QCheckBox>
#include <QDoubleSpinBox>

namespace {

const QString Income = QStringLiteral("A01　营业收入表");
const QString Question = QStringLiteral("变更申报报表属性将删除以下报表及其中已填写的数据：");

// The properties dialog (Ctrl+U) with another type chosen (0 A, 1 B, 2 C) and its OK clicked;
// while the question that follows is answered with `answer` (Cancel keeps the dialog open, whose
// own Cancel then closes it). The questions shown are left in ShownMessages.
void ChangeType(TProgramRun& run, int type, QMessageBox::StandardButton answer)
{
    AutoAnswerMessages(answer);
    ClearShownMessages();
    PressOnGrid(run, "Ctrl+U", {[type](QWidget* window) {
                    auto* dialog = qobject_cast<QDialog*>(window);
                    ASSERT_NE(dialog, nullptr);
                    ChooseEnterpriseType(dialog, type);
                    ConfirmDialog(dialog);
                    if (dialog->isVisible())
                        CancelDialog(dialog);
                }});
    AutoAnswerMessages(QMessageBox::Yes);
}

QStringList Questions()
{
    return ShownMessages().filter(Question);
}

}  // namespace

// A 2006 return of type A: A01's line 1 typed (100,000) reaches form A's tax. Type B would
// remove A01 and form A with it: the question names A01, which holds what was typed (form A and
// the loss schedule A09 only what A01 gives them); Cancel keeps both, after a restart too; OK removes them, and type A again brings them back empty without a question, as
// type C and back to A keeps everything without one.
TEST_F(FgnEndToEnd, AChangeOfTypeThatRemovesTypedFiguresAsksFirst)
{
    QString tax;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        ShowForm(run, Annual, Income);
        EXPECT_TRUE(run.TypeIntoCell(6, 4, QStringLiteral("100000")));
        ShowForm(run, Annual, FormA);
        tax = run.Book()->DisplayTextRC(37, 4);
        EXPECT_NE(tax, QStringLiteral("0.00")) << "line 27";

        // A to C and back removes nothing typed (C adds form B; back to A removes it empty).
        ChangeType(run, 2, QMessageBox::Cancel);
        ChangeType(run, 0, QMessageBox::Cancel);
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
        EXPECT_TRUE(run.ReportNames().contains(Income));
        ShowForm(run, Annual, FormA);
        EXPECT_EQ(run.Book()->DisplayTextRC(37, 4), tax);

        ChangeType(run, 1, QMessageBox::Cancel);
        const QStringList asked = Questions();
        ASSERT_EQ(asked.size(), 1) << ShownMessages().join(u'\n').toStdString();
        // Neither the empty forms nor form A and A09, whose figures are A01's.
        EXPECT_EQ(ReportsNamedIn(asked[0]), QStringList{Income});
        EXPECT_FALSE(run.ReportNames().contains(FormB)) << "still of type A";
        ShowForm(run, Annual, Income);
        EXPECT_EQ(run.Book()->NumberRC(6, 4), 100000);
        PressOnGrid(run, "Ctrl+S");
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        ShowForm(run, Annual, FormA);
        EXPECT_EQ(run.Book()->DisplayTextRC(37, 4), tax);

        ChangeType(run, 1, QMessageBox::Ok);
        EXPECT_EQ(Questions().size(), 1);
        EXPECT_FALSE(run.ReportNames().contains(Income));
        EXPECT_TRUE(run.ReportNames().contains(FormB));

        // Back to A: form B held only the enterprise's rates.
        ChangeType(run, 0, QMessageBox::Cancel);
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
        ShowForm(run, Annual, Income);
        EXPECT_EQ(run.Book()->NumberRC(6, 4), 0) << "a new form";
        run.CloseTab();
    }), ExitNormal);
}

// Form B of a type B return with its line 1 typed is named before type A removes it; the head
// office's schedule of a consolidated return with its line 1 typed before type B removes it.
TEST_F(FgnEndToEnd, TheQuestionNamesFormBAndTheHeadOfficesScheduleHoldingFigures)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 1));
        ShowForm(run, Annual, FormB);
        EXPECT_TRUE(run.TypeIntoCell(11, 4, QStringLiteral("1000000")));
        ChangeType(run, 0, QMessageBox::Cancel);
        ASSERT_EQ(Questions().size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_TRUE(Questions()[0].contains(FormB));
        ShowForm(run, Annual, FormB);
        EXPECT_EQ(run.Book()->NumberRC(11, 4), 1000000);
        run.CloseTab();

        ASSERT_TRUE(NewFgnReturn(run, 2007, 0, [](QDialog* dialog) {
            SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize")));
        }));
        // Type B asks nothing while the schedules are empty...
        ChangeType(run, 1, QMessageBox::Cancel);
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
        ChangeType(run, 0, QMessageBox::Cancel);
        // ... and names the head office's schedule once its line 1 is typed.
        ShowForm(run, BranchGroup, HeadOffice);
        EXPECT_TRUE(run.TypeIntoCell(12, 5, QStringLiteral("100000")));
        ChangeType(run, 1, QMessageBox::Cancel);
        ASSERT_EQ(Questions().size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_TRUE(Questions()[0].contains(HeadOffice)) << Questions()[0].toStdString();
        ShowForm(run, BranchGroup, HeadOffice);
        EXPECT_EQ(run.Book()->NumberRC(12, 5), 100000);
        run.CloseTab();
    }), ExitNormal);
}

// A loss of an earlier year entered in the loss schedule's dialog is the user's: type B names A09.
TEST_F(FgnEndToEnd, TheQuestionNamesTheLossScheduleHoldingAnEarlierYearsLoss)
{
    const QString losses = QStringLiteral("A09　年度亏损弥补情况表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006, 0));
        ShowForm(run, Annual, losses);
        ClickReportButton(run, QStringLiteral("打开企业历史盈亏情况数据进行查看或者编辑"), {[](QWidget* window) {
                              TypeOver(Usable<QSpinBox>(window, QStringLiteral("rsYear")), QStringLiteral("2005"));
                              TypeOver(Usable<QDoubleSpinBox>(window, QStringLiteral("rnProfit")), QStringLiteral("-50000"));
                              ClickEnabled(window, "btnAppend");
                              ClickEnabled(window, "btnOK");
                          }});
        ChangeType(run, 1, QMessageBox::Cancel);
        ASSERT_EQ(Questions().size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(ReportsNamedIn(Questions()[0]), QStringList{losses});
        run.CloseTab();
    }), ExitNormal);
}

// Form B of a type B return holding only a rate the user typed (its deemed profit rate, line 2,
// or an enterprise rate typed over the one the rate settings gave, line 8) is named before type A
// removes it, and kept on Cancel; holding only the rates the rate settings gave it (24 %, 12 %),
// it goes without a question.
TEST_F(FgnEndToEnd, FormBHoldingOnlyATypedRateIsNamedBeforeItGoes)
{
    const struct {
        int Row;
        const char* Typed;
        bool Named;
    } cases[] = {{12, "10%", true}, {18, "20%", true}, {0, nullptr, false}};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        int year = 2005;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Row);
            ASSERT_TRUE(NewFgnReturn(run, year++, 1));
            ShowForm(run, Annual, FormB);
            ClickReportButton(run, QStringLiteral("设置申报数据的企业所得税以及地方所得税的税率"),
                              {[](QWidget* w) {
                                  TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("edtTaxRate")), QStringLiteral("24"));
                                  TypeOver(Usable<QDoubleSpinBox>(w, QStringLiteral("edtActualTaxRate")), QStringLiteral("12"));
                                  ClickEnabled(w, "btnOK");
                              }});
            if (c.Typed)
                EXPECT_TRUE(run.TypeIntoCell(c.Row, 4, QLatin1String(c.Typed)));
            ChangeType(run, 0, QMessageBox::Cancel);
            ASSERT_EQ(Questions().size(), c.Named ? 1 : 0) << ShownMessages().join(u'\n').toStdString();
            if (c.Named) {
                EXPECT_TRUE(Questions()[0].contains(FormB)) << Questions()[0].toStdString();
                ShowForm(run, Annual, FormB);
                EXPECT_EQ(run.Book()->DisplayTextRC(c.Row, 4), QString::fromLatin1(c.Typed) == "10%" ? "10.00%" : "20.00%");
            } else {
                EXPECT_FALSE(run.ReportNames().contains(FormB));
            }
            run.CloseTab();
        }
    }), ExitNormal);
}
