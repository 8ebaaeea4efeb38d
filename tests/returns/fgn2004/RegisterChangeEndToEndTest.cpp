// A change in the register that leaves out forms holding what the user typed (a Beijing
// taxpayer's district corrected to Shanghai: the Beijing annex form A1308 with a figure) removes
// them only when the user agrees: the return open for editing asks, once for the change; 放弃
// keeps them, through saving and a new start, and the question does not come back until the
// register changes again; 确定 removes them. A return loaded for another purpose (made into next
// year's, filed from the register's list) keeps them and asks nothing.
#include "FgnProgram.h"

namespace {

const QString Related = QStringLiteral("关联交易申报报表");
const QString Expenses = QStringLiteral("A1308企业各项费用情况表");
const QString Question = QStringLiteral("按纳税人基本信息调整申报报表将删除以下报表及其中已填写的数据：");
const QString Beijing = QStringLiteral("110105");
const QString Shanghai = QStringLiteral("310115");

QStringList Questions() { return ShownMessages().filter(Question); }

// The taxpayer's district corrected in the register's own taxpayer dialog.
void SetDistrict(TProgramRun& run, const QString& district)
{
    run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"SZDQ", district}})});
}

// A Beijing taxpayer's 2006 return with 12,345 typed into A1308's first line, saved and closed.
void NewReturnWithExpenses(TProgramRun& run, const QString& company, const QString& id)
{
    run.NewTaxpayer(company, id, Beijing, {{"ZCLX", "310"}});
    ASSERT_TRUE(NewFgnReturn(run, 2006));
    ShowForm(run, Related, Expenses);
    EXPECT_TRUE(run.TypeIntoCell(5, 4, QStringLiteral("12345")));
    PressOnGrid(run, "Ctrl+S");
    run.CloseTab();
}

// Opens the taxpayer's 2006 return, a question answered with `answer`; the questions it asked
// are left in Questions().
void OpenAnswering(TProgramRun& run, const QString& company, QMessageBox::StandardButton answer)
{
    ClearShownMessages();
    TAnsweringWith answering(answer);
    run.Select(company);
    ASSERT_TRUE(run.OpenReturn(Caption(2006)));
}

// What A1308's first line shows; "none" without the form.
QString ExpensesShown(TProgramRun& run)
{
    if (!run.ReportNames().contains(Expenses))
        return QStringLiteral("none");
    ShowForm(run, Related, Expenses);
    return run.Book()->DisplayTextRC(5, 4);
}

}  // namespace

TEST_F(FgnEndToEnd, ADistrictChangeInTheRegisterAsksOnceBeforeItRemovesATypedForm)
{
    const QString company = QStringLiteral("北京京华精工有限公司");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnWithExpenses(run, company, QStringLiteral("110105600112233"));
        SetDistrict(run, Shanghai);

        // Opened: asked, naming only A1308; 放弃 keeps it, and saving keeps the answer.
        OpenAnswering(run, company, QMessageBox::Cancel);
        ASSERT_EQ(Questions().size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(ReportsNamedIn(Questions()[0]), QStringList{Expenses});
        EXPECT_EQ(ExpensesShown(run), QStringLiteral("12,345.00"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        OpenAnswering(run, company, QMessageBox::Ok);
        EXPECT_TRUE(Questions().isEmpty()) << "asked once for the change";
        EXPECT_EQ(ExpensesShown(run), QStringLiteral("12,345.00"));
        run.CloseTab();
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenAnswering(run, company, QMessageBox::Ok);
        EXPECT_TRUE(Questions().isEmpty()) << "the answer was saved with the return";
        EXPECT_EQ(ExpensesShown(run), QStringLiteral("12,345.00"));

        // Back to Beijing (the form is the return's own again) and once more to Shanghai, with the
        // return open: a new change, asked at once; 确定 removes the form.
        ClearShownMessages();
        SetDistrict(run, Beijing);
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
        {
            TAnsweringWith ok(QMessageBox::Ok);
            SetDistrict(run, Shanghai);
        }
        ASSERT_EQ(Questions().size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(ReportsNamedIn(Questions()[0]), QStringList{Expenses});
        run.ClickTab(1);
        EXPECT_EQ(ExpensesShown(run), QStringLiteral("none"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenAnswering(run, company, QMessageBox::Cancel);
        EXPECT_TRUE(Questions().isEmpty());
        EXPECT_EQ(ExpensesShown(run), QStringLiteral("none"));
        run.CloseTab();
    }), ExitNormal);
}

// A return loaded for another purpose after the district changed neither asks nor removes the
// form: the next year's return made from it, and the return filed from the register's list (which
// stores it, filed). Opened afterwards for editing it asks; filed, it stays as it was filed.
TEST_F(FgnEndToEnd, AReturnLoadedForAnotherPurposeKeepsATypedFormTheRegisterLeavesOut)
{
    const QString package = FilePath(QStringLiteral("filed.zip"));
    const struct {
        const char* Purpose;
        QString Company, Id;
        std::function<void(TProgramRun&)> Load;
        bool Editable;  // asked when opened afterwards
    } cases[] = {
        {"next year's return made from it", QStringLiteral("北京京华精工有限公司"), QStringLiteral("110105600112233"),
         [](TProgramRun& run) {
             ASSERT_TRUE(NewFgnReturn(run, 2007));
             run.CloseTab();
         },
         true},
        {"filed from the register's list", QStringLiteral("北京燕山精密机械有限公司"), QStringLiteral("110108700012345"),
         [&package](TProgramRun& run) {
             ASSERT_TRUE(run.SelectNode(Caption(2006)));
             run.ClickManager(run.manager->actDeclare, {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
             EXPECT_EQ(run.Status(Caption(2006)), QStringLiteral("已申报"));
         },
         false},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Purpose);
            NewReturnWithExpenses(run, c.Company, c.Id);
            SetDistrict(run, Shanghai);
            ClearShownMessages();
            {
                TAnsweringWith ok(QMessageBox::Ok);
                c.Load(run);
            }
            EXPECT_TRUE(Questions().isEmpty()) << ShownMessages().join(u'\n').toStdString();
            OpenAnswering(run, c.Company, QMessageBox::Cancel);
            EXPECT_EQ(Questions().size(), c.Editable ? 1 : 0) << ShownMessages().join(u'\n').toStdString();
            EXPECT_EQ(ExpensesShown(run), QStringLiteral("12,345.00"));
            run.CloseTab();
        }
    }), ExitNormal);
}

// The return opened only to look at after the district changed: 〔放弃〕 is remembered at once.
// Closing it asks nothing, as nothing was typed (were it asked, 〔否〕 would answer it), and the
// question does not come back when it is opened again, nor after a new start.
TEST_F(FgnEndToEnd, TheDistrictAnswerIsKeptWithoutASave)
{
    const QString company = QStringLiteral("北京京华精工有限公司");
    const auto closeUnsaved = [](TProgramRun& run) {
        ClearShownMessages();
        {
            TAnsweringWith no(QMessageBox::No);
            run.CloseTab();
        }
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewReturnWithExpenses(run, company, QStringLiteral("110105600112233"));
        SetDistrict(run, Shanghai);
        OpenAnswering(run, company, QMessageBox::Cancel);
        ASSERT_EQ(Questions().size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(ExpensesShown(run), QStringLiteral("12,345.00"));
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << "nothing to save";
        closeUnsaved(run);
        OpenAnswering(run, company, QMessageBox::Cancel);
        EXPECT_TRUE(Questions().isEmpty()) << "asked once for the change";
        closeUnsaved(run);
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenAnswering(run, company, QMessageBox::Cancel);
        EXPECT_TRUE(Questions().isEmpty()) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(ExpensesShown(run), QStringLiteral("12,345.00"));
        closeUnsaved(run);
    }), ExitNormal);
}
