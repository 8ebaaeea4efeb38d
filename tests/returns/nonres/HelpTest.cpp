// The filling notes and cell help of the non-resident return: every text under help/ (and the
// statements' texts it shares with the 2008 return) belongs to a report of the return and names
// its figure cells, every entry and computed cell of a report
// with a text has help, and the archive shipped beside the plug-in answers what the texts say.
#include "HelpCheck.h"
#include "NonresReportSet.h"
#include "TestUtil.h"
#include "UnitReports.h"

#include <gtest/gtest.h>

namespace {

QList<TReportHelp> ReturnHelp()
{
    QList<TReportHelp> reports;
    QString error;
    QStringList sources{QStringLiteral(QV_TEST_SOURCE_DIR "/../src/returns/nonres/help")};
    for (const char* code : {"F0501", "F0502", "F0503", "F0701", "F0702", "F0703", "F0704"})
        sources.append(QStringLiteral(QV_TEST_SOURCE_DIR "/../src/returns/ent2008/help/%1.txt").arg(QLatin1String(code)));
    EXPECT_TRUE(LoadReportHelpSources(sources, reports, &error)) << error.toStdString();
    return reports;
}

}  // namespace

TEST(NonresHelp, EveryKeyNamesACellAndEveryEntryAndComputedCellHasHelp)
{
    const QList<TReportHelp> reports = ReturnHelp();
    ASSERT_FALSE(reports.isEmpty());
    const QStringList faults = HelpFaults(reports, Nonres::CodeTable());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(NonresHelp, TheArchiveBesideThePluginAnswersWhatTheTextsSay)
{
    const QList<TReportHelp> reports = ReturnHelp();
    THelpArchive archive;
    ExpectArchiveAnswers(archive, QStringLiteral(QV_BIN_DIR "/mimefp.nr.dat"), reports);
    EXPECT_FALSE(archive.GetHelpText(QStringLiteral("B0000!F15")).isEmpty()) << "the rate of the third project";
    EXPECT_FALSE(archive.GetHelpText(QStringLiteral("F0501!C7")).isEmpty()) << "a statement's cell";
}
