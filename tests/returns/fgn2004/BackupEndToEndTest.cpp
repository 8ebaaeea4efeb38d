// The register's backup (纳税人管理 → 备份) while a 2004 return is open with a figure typed since it
// was made: the question of closing comes first, 取消 backs up nothing, and once the return is
// saved the backup restored into an empty register holds the figure.
#include "FgnProgram.h"

TEST_F(FgnEndToEnd, ABackupAsksToSaveTheOpenReturnsChangesFirst)
{
    const QString income = QStringLiteral("A01　营业收入表");
    ExpectTheBackupToSaveTheOpenReturnFirst(
        [&](TProgramRun& run) {
            NewShanghaiTaxpayer(run);
            ASSERT_TRUE(NewFgnReturn(run, 2006));
            ShowForm(run, Annual, income);
            ASSERT_TRUE(run.TypeIntoCell(6, 4, QStringLiteral("4321")));
        },
        [&](TProgramRun& run) {
            run.Select(Company);
            ASSERT_TRUE(run.OpenReturn(Caption(2006)));
            ShowForm(run, Annual, income);
            EXPECT_DOUBLE_EQ(run.Book()->NumberRC(6, 4), 4321);
        });
}
