// The filling notes and cell help of the quarterly return: every text belongs to one of its
// reports and names its figure cells, every entry and computed cell has help, and the archive
// shipped beside the plug-in answers what the texts say.
#include "HelpCheck.h"
#include "NonresqReportSet.h"

#include <gtest/gtest.h>

TEST(NonresQuarterHelp, EveryEntryAndComputedCellHasHelpAndTheArchiveAnswers)
{
    QList<TReportHelp> reports;
    QString error;
    ASSERT_TRUE(LoadReportHelpSources({QStringLiteral(QV_TEST_SOURCE_DIR "/../src/returns/nonresq/help")}, reports, &error))
        << error.toStdString();
    ASSERT_EQ(reports.size(), 3);
    const QStringList faults = HelpFaults(reports, Nonres::QuarterKind().Table());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    THelpArchive archive;
    ExpectArchiveAnswers(archive, QStringLiteral(QV_BIN_DIR "/mimefp.nrq.dat"), reports);
    EXPECT_FALSE(archive.GetHelpText(QStringLiteral("A0A01!E19")).isEmpty()) << "the prepaid tax of the earlier quarters";
}
