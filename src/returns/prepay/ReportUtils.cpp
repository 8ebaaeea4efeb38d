/*
 * Turns the cell addresses written in report definitions into numeric positions and back, and
 * prepares a report's workbook. ParseCellList builds on ParseRange and that on ParseCell; none of
 * them reports an error, since malformed text ends as zero coordinates, which TCellRange::IsValid
 * rejects. LoadBookResource brings in the template first and then lays the caption texts over it,
 * because the overlay writes into cells of the loaded book.
 */
#include "ReportUtils.h"

#include "CellFormat.h"
#include "F1Book.h"
#include "QvGbk.h"
#include "UnitReports.h"

#include <QFile>

namespace Levyplan {

TCellPos ParseCell(const QString& text)
{
    TCellPos pos;
    qsizetype i = 0;
    while (i < text.size() && text[i] >= u'A' && text[i] <= u'Z') {
        pos.Col = pos.Col * 26 + (text[i].unicode() - u'A' + 1);
        // The cap is tested after each letter, so the next multiplication by 26 cannot overflow an
        // int.
        if (pos.Col > 1000000)
            return TCellPos{};
        ++i;
    }
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        pos.Row = pos.Row * 10 + (text[i].unicode() - u'0');
        if (pos.Row > 100000000)
            return TCellPos{pos.Col, 0};
        ++i;
    }
    return pos;
}

TCellRange ParseRange(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    const TCellPos first = ParseCell((colon < 0 ? text : text.left(colon)).trimmed());
    const TCellPos last = colon < 0 ? first : ParseCell(text.mid(colon + 1).trimmed());
    return TCellRange{first.Col, first.Row, last.Col, last.Row};
}

QString CellAddress(int col, int row)
{
    if (col < 1 || row < 1)
        return QString();
    QString letters;
    // The letters have no zero digit, hence c - 1: for 28, 27 % 26 = 1 gives B, then 27 / 26 = 1
    // gives A, together AB.
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

QList<TCellRange> ParseCellList(const QString& text)
{
    QString list = text;
    // A CR LF pair becomes two commas; the empty item between them is dropped below.
    list.replace(u'\r', u',');
    list.replace(u'\n', u',');
    QList<TCellRange> ranges;
    for (const QString& item : list.split(u',')) {
        const QString trimmed = item.trimmed();
        if (trimmed.isEmpty())
            continue;
        const TCellRange range = ParseRange(trimmed);
        if (range.IsValid())
            ranges.append(range);
    }
    return ranges;
}

void ApplyCaptionOverlay(TF1Book* book, const QString& overlay)
{
    int row = 1, col = 1;
    book->GetActiveCell(row, col);
    for (QString line : overlay.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype comma = line.indexOf(u',');
        // The first equals sign after the comma separates, so the text itself may contain more of
        // them.
        const qsizetype equals = comma < 0 ? -1 : line.indexOf(u'=', comma + 1);
        if (equals < 0)
            continue;
        bool rowOk = false, colOk = false;
        const int r = line.left(comma).trimmed().toInt(&rowOk);
        const int c = line.mid(comma + 1, equals - comma - 1).trimmed().toInt(&colOk);
        if (!rowOk || !colOk || r < 1 || c < 1)
            continue;
        QString text = line.mid(equals + 1);
        text.replace(QStringLiteral("\\R"), QStringLiteral("\r\n"));
        book->SetActiveCell(r, c);
        book->SetFontCharSet(F1CharSetGB2312);
        book->SetTextRC(r, c, text);
    }
    book->SetActiveCell(row, col);
}

bool LoadBookResource(TF1Book* book, int code)
{
    const QString name = QString::number(code);
    if (!book || !LoadReportWorkbook(QStringLiteral(":/prepay/F1BOOK"), name, book))
        return false;
    QFile overlay(QStringLiteral(":/prepay/TEXT/F") + name);
    if (overlay.open(QIODevice::ReadOnly))
        ApplyCaptionOverlay(book, GbkDecode(overlay.readAll()));
    return true;
}

}  // namespace Levyplan
