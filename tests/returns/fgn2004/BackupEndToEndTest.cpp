// The register's backup (纳税人管理 → 备份) while a 2004 return is open with a figure typed since it
// was made: the question of closing comes first, 取消 backs up nothing, and once the return is
// saved the backup restored into an empty register holds the figure.
#include "FgnProgram.h"

TEST_F(FgnEndToEnd, ABackupAsksToSaveTheOpenReturnsChangesFirst)
{
    const QString backup = FilePath(QStringLiteral("备份.zip"));
    const QString income = QStringLiteral("A01　营业收入表");
    const QString question = QStringLiteral("question: 是否保存已修改的申报数据？");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        ShowForm(run, Annual, income);
        ASSERT_TRUE(run.TypeIntoCell(6, 4, QStringLiteral("4321")));
        ClearShownMessages();
        {
            const TAnsweringWith cancel(QMessageBox::Cancel);
            run.ClickManager(run.manager->actExport);
        }
        ExpectMessages({question}, QStringLiteral("the backup cancelled"));
        EXPECT_FALSE(QFile::exists(backup));
        EXPECT_EQ(run.OpenDecl()->Modified, 1) << "nothing saved";
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
        ExpectMessages({question, QStringLiteral("info: 成功备份数据到文件：")}, QStringLiteral("the backup with the return saved"));
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
    }), ExitNormal);
    ExpectMessages({}, QStringLiteral("closing the program after the backup"));
    EXPECT_EQ(RunInAnEmptyRegister([&](TProgramRun& run) {
        run.ClickManager(run.manager->actImport, {ChooseFile(backup), ConfirmRestore()});
        run.Select(Company);
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        ShowForm(run, Annual, income);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(6, 4), 4321);
    }), ExitNormal);
}
