// The checks of a return's help texts, shared by the non-resident returns' tests: every key names
// a figure cell of the report's template and every entry and computed cell has help; the archive
// shipped beside the plug-in answers what the texts say, byte for byte as the packer builds it.
#pragma once

#include "F1Book.h"
#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "ReportCodeTable.h"
#include "UnitReports.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

inline QPair<int, int> HelpCellOf(const QString& ref)
{
    int col = 0, i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

inline QStringList HelpFaults(const QList<TReportHelp>& reports, const TReportCodeTable& table)
{
    QStringList faults;
    for (const TReportHelp& report : reports) {
        if (table.IndexOf(report.Code) < 0) {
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
            const auto [row, col] = HelpCellOf(cell.Cell);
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
    return faults;
}

inline void ExpectArchiveAnswers(THelpArchive& archive, const QString& path, const QList<TReportHelp>& reports)
{
    QString error;
    ASSERT_TRUE(archive.Load(path, &error)) << error.toStdString();
    for (const TReportHelp& report : reports) {
        SCOPED_TRACE(report.Code.toStdString());
        EXPECT_EQ(archive.ReadHelpEntry(report.Code), report.Notes);
        for (const TCellHelp& cell : report.Cells)
            EXPECT_EQ(archive.GetHelpText(report.Code + u'!' + cell.Cell), cell.Html) << cell.Cell.toStdString();
    }
    QFile shipped(path);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), BuildHelpArchive(HelpArchiveEntries(reports)));
}
