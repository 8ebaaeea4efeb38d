// The filling notes and cell help of the non-resident return: every text under help/ (and the
// statements' texts it shares with the 2008 return) belongs to a report of the return and names
// its figure cells, every entry and computed cell of a report
// with a text has help, and the archive shipped beside the plug-in answers what the texts say.
#include "F1Book.h"
#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "NonresReportSet.h"
#include "TestUtil.h"
#include "UnitReports.h"

#include <QFile>
#include <QSet>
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

QPair<int, int> CellOf(const QString& ref)
{
    int col = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

}  // namespace

TEST(NonresHelp, EveryKeyNamesACellAndEveryEntryAndComputedCellHasHelp)
{
    const QList<TReportHelp> reports = ReturnHelp();
    ASSERT_FALSE(reports.isEmpty());
    QStringList faults;
    for (const TReportHelp& report : reports) {
        if (Nonres::CodeTable().IndexOf(report.Code) < 0) {
            faults << report.Code + QStringLiteral(": 不是本申报的报表");
            continue;
        }
        if (report.Notes.isEmpty())
            faults << report.Code + QStringLiteral(": 没有填表说明");
        TF1Book book;
        // A report without a template of its own (the cover) has only its notes to check.
        if (!LoadReportWorkbook(QStringLiteral(":/nonres/F1BOOK"), report.Code, &book))
            continue;
        QSet<QString> keys;
        for (const TCellHelp& cell : report.Cells) {
            keys.insert(cell.Cell);
            const auto [row, col] = CellOf(cell.Cell);
            const bool caption = book.TypeRC(row, col) == F1TypeText && !book.TextRC(row, col).isEmpty() &&
                                 book.CellStyle(row, col).Locked;
            if (row > book.MaxRow() || col > book.MaxCol() || caption)
                faults << QStringLiteral("%1!%2: 模板中没有这个数据单元格").arg(report.Code, cell.Cell);
        }
        for (int row = 1; row <= book.MaxRow(); ++row)
            for (int col = 1; col <= book.MaxCol(); ++col) {
                const bool entry = !book.CellStyle(row, col).Locked;
                const bool computed = book.TypeRC(row, col) < 0;
                const QString ref = book.FormatRCNr(row, col);
                if ((entry || computed) && !keys.contains(ref))
                    faults << QStringLiteral("%1!%2: 没有帮助").arg(report.Code, ref);
            }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(NonresHelp, TheArchiveBesideThePluginAnswersWhatTheTextsSay)
{
    THelpArchive archive;
    QString error;
    ASSERT_TRUE(archive.Load(QStringLiteral(QV_BIN_DIR "/mimefp.nr.dat"), &error)) << error.toStdString();
    const QList<TReportHelp> reports = ReturnHelp();
    for (const TReportHelp& report : reports) {
        SCOPED_TRACE(report.Code.toStdString());
        EXPECT_EQ(archive.ReadHelpEntry(report.Code), report.Notes);
        for (const TCellHelp& cell : report.Cells)
            EXPECT_EQ(archive.GetHelpText(report.Code + u'!' + cell.Cell), cell.Html) << cell.Cell.toStdString();
    }
    EXPECT_FALSE(archive.GetHelpText(QStringLiteral("B0000!F15")).isEmpty()) << "the rate of the third project";
    EXPECT_FALSE(archive.GetHelpText(QStringLiteral("F0501!C7")).isEmpty()) << "a statement's cell";
    QFile shipped(QStringLiteral(QV_BIN_DIR "/mimefp.nr.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), BuildHelpArchive(HelpArchiveEntries(reports)));
}
