// The filling notes and cell help of the 2008 return: every text file under help/ belongs to a
// report of the return, every key names a figure cell of that report's template, every entry
// and computed cell of a report with a file has its help, and the archive in the program folder
// answers exactly what the texts say.
#include "Ent2008Window.h"
#include "F1Book.h"
#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "LevyplanReportSet.h"
#include "TestUtil.h"
#include "UnitReports.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString HelpFolder = QStringLiteral(QV_TEST_SOURCE_DIR "/../src/returns/ent2008/help");
const QString TemplateFolder = QStringLiteral(":/ent2008/F1BOOK");

QList<TReportHelp> ReturnHelp()
{
    QList<TReportHelp> reports;
    QString error;
    EXPECT_TRUE(LoadReportHelpFolder(HelpFolder, reports, &error)) << error.toStdString();
    return reports;
}

// The row and column of an A1 reference.
QPair<int, int> CellOf(const QString& ref)
{
    int col = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

}  // namespace

TEST(Ent2008Help, EveryKeyNamesAFigureCellAndEveryEntryAndComputedCellHasHelp)
{
    const QList<TReportHelp> reports = ReturnHelp();
    ASSERT_FALSE(reports.isEmpty());
    QStringList faults;
    for (const TReportHelp& report : reports) {
        if (ReportIndexOfCode(report.Code) < 0) {
            faults << report.Code + QStringLiteral(": 不是本申报的报表");
            continue;
        }
        if (report.Notes.isEmpty())
            faults << report.Code + QStringLiteral(": 没有填表说明");
        TF1Book book;
        if (!LoadReportWorkbook(TemplateFolder, report.Code, &book)) {
            faults << report.Code + QStringLiteral(": 没有模板");
            continue;
        }
        QSet<QString> keys;
        for (const TCellHelp& cell : report.Cells) {
            keys.insert(cell.Cell);
            const auto [row, col] = CellOf(cell.Cell);
            // A caption of the form is a locked text without a formula: no figure of its own.
            const bool caption = book.TypeRC(row, col) == F1TypeText && !book.TextRC(row, col).isEmpty()
                                 && book.CellStyle(row, col).Locked;
            if (row > book.MaxRow() || col > book.MaxCol() || caption)
                faults << QStringLiteral("%1!%2: 模板中没有这个数据单元格").arg(report.Code, cell.Cell);
        }
        for (int row = 1; row <= book.MaxRow(); ++row)
            for (int col = 1; col <= book.MaxCol(); ++col) {
                const bool entry = !book.CellStyle(row, col).Locked;
                const bool computed = book.TypeRC(row, col) < 0;
                const QString ref = book.FormatRCNr(row, col);
                if ((entry || computed) && !keys.contains(ref))
                    faults << QStringLiteral("%1!%2: %3没有帮助").arg(report.Code, ref,
                                                                      entry ? QStringLiteral("填写单元格") : QStringLiteral("计算单元格"));
            }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(Ent2008Help, TheArchiveBesideThePluginAnswersWhatTheTextsSay)
{
    THelpArchive archive;
    QString error;
    ASSERT_TRUE(archive.Load(QStringLiteral(QV_BIN_DIR "/mimefp.dat"), &error)) << error.toStdString();
    const QList<TReportHelp> reports = ReturnHelp();
    for (const TReportHelp& report : reports) {
        SCOPED_TRACE(report.Code.toStdString());
        EXPECT_EQ(archive.ReadHelpEntry(report.Code), report.Notes);
        for (const TCellHelp& cell : report.Cells)
            EXPECT_EQ(archive.GetHelpText(report.Code + u'!' + cell.Cell), cell.Html) << cell.Cell.toStdString();
    }
    // A repacking gives the same bytes: the shipped file follows its texts and nothing else.
    QFile shipped(QStringLiteral(QV_BIN_DIR "/mimefp.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), BuildHelpArchive(HelpArchiveEntries(reports)));
}

TEST(Ent2008Help, EveryYearOfTheLossHistoryHasItsHelpAlsoBelowTheTemplatesRows)
{
    // A recent year shows more years than the template has rows: the book adds them below.
    LoadHelpArchive(QStringLiteral(QV_BIN_DIR "/mimefp.dat"));
    TEnt2008Window d(false);
    d.SetPeriod(2025);
    d.OpenWindow();
    d.Kind->ActivateReport(d.Kind->FindReportData(&d.Decl, HisIReportId));
    const int oldest = 4 + 2025 - 1949;
    ASSERT_EQ(d.Book().NumberRC(oldest, 1), 1949);
    const QString yearResult = QStringLiteral("盈利填正数，亏损填负数");
    for (const int row : {5, 72, 73, oldest}) {
        d.Book().SetActiveCell(row, 2);
        d.Kind->SelectionChanged(&d.Decl);
        EXPECT_TRUE(d.Window->CellInfo.contains(yearResult)) << row;
    }
    d.Book().SetActiveCell(4, 2);
    d.Kind->SelectionChanged(&d.Decl);
    EXPECT_TRUE(d.Window->CellInfo.contains(QStringLiteral("由主表第23行"))) << "this year's result has its own help";
    FreeHelpArchive();
}
