// What a restore does to the taxpayer's returns in the real program: a return's restore (Ctrl+R)
// of another year's backup is asked about, naming both returns, and on 否 leaves the return as it
// was; the register's restore (纳税人管理 → 恢复) that overwrites a return lists it once, before a
// restart and after.
#include "F1Book.h"
#include "FgnProgram.h"

namespace {

// How often the selected taxpayer's list shows a return of this caption.
qsizetype Listed(TProgramRun& run, const QString& caption)
{
    const QList<TDeclareNode*> nodes = run.manager->vtDeclares()->Nodes();
    return std::count_if(nodes.begin(), nodes.end(), [&](const TDeclareNode* node) { return node->Decl && node->Caption == caption; });
}

}  // namespace

// The 2006 return (600) restored from the 2007 return's backup (700): the question names the
// taxpayer and both returns; 否 leaves the 2006 return as it was, 是 takes the figures into it,
// still the 2006 return.
TEST_F(FgnEndToEnd, AReturnsRestoreOfAnotherYearAsksNamingBothReturns)
{
    const QString backup = FilePath(QStringLiteral("2007备份.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        TypeIncome(run, QStringLiteral("700"));
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), backup)});
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TypeIncome(run, QStringLiteral("600"));
        PressOnGrid(run, "Ctrl+S");
        TDeclareRec* decl = run.OpenDecl();
        const QString question = QStringLiteral("question: 备份文件中是“%1 %2 %3”的申报数据，不是当前“%1 %2 %4”的申报数据。")
                                     .arg(Number, Company, Caption(2007), Caption(2006));
        for (const auto& [answer, income] : {std::pair{QMessageBox::No, 600}, std::pair{QMessageBox::Yes, 700}}) {
            SCOPED_TRACE(answer == QMessageBox::No ? "否" : "是");
            ClearShownMessages();
            {
                TAnsweringWith answering(answer);
                PressOnGrid(run, "Ctrl+R", {ChooseFileIn(ChooseBackup, backup)});
            }
            ExpectMessages({question}, QStringLiteral("the restore of another year's backup"));
            EXPECT_EQ(ShownIncome(run), income);
            EXPECT_EQ(decl->Modified, answer == QMessageBox::Yes ? 1 : 0);
            EXPECT_EQ(decl->Caption, Caption(2006));
        }
        run.CloseTab();
    }), ExitNormal);
}

// The 2007 return saved with 7,100 and backed up through the register, then 7,500 typed and saved;
// after a restart the backup restored with 跳过 unticked: the list shows the return once, which
// opens with 7,100, and so after the next restart.
TEST_F(FgnEndToEnd, ARegisterRestoreThatOverwritesAReturnListsItOnceAfterARestart)
{
    const QString backup = FilePath(QStringLiteral("备份.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        TypeIncome(run, QStringLiteral("7100"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
        ASSERT_TRUE(QFile::exists(backup));
        ASSERT_TRUE(run.OpenReturn(Caption(2007)));
        TypeIncome(run, QStringLiteral("7500"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    }), ExitNormal);
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "the restore after a restart" : "the next start");
        EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
            if (restore)
                run.ClickManager(run.manager->actImport, {ChooseFile(backup), [](QWidget* wizard) {
                                                              SetChecked(Usable<QCheckBox>(wizard, QStringLiteral("cbSkipExists")), false);
                                                              ClickEnabled(wizard, "OkBtn");
                                                              ClickEnabled(wizard, "CancelBtn");
                                                          }});
            run.Select(Company);
            EXPECT_EQ(Listed(run, Caption(2007)), 1);
            ASSERT_TRUE(run.OpenReturn(Caption(2007)));
            EXPECT_EQ(ShownIncome(run), 7100);
            run.CloseTab();
        }), ExitNormal);
    }
}
