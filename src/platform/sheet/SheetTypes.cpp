/*
 * Converts between 1-based row and column numbers and A1 text in both directions. ParseRangeName
 * splits at the colon, gives each half to ParseCellName and orders the corners, while RangeName
 * prints the corners as they stand. Text that does not fit comes back as nullopt.
 */
#include "SheetTypes.h"

#include <algorithm>

TF1RangeRef TF1RangeRef::Normalized() const
{
    return {std::min(StartRow, EndRow), std::min(StartCol, EndCol), std::max(StartRow, EndRow),
            std::max(StartCol, EndCol)};
}

QString ColumnName(int col)
{
    QString name;
    // There is no zero digit, hence the -1 in both steps: 28 gives B, then (28 - 1) / 26 = 1 gives
    // A, so "AB". Zero or less gives an empty name.
    while (col > 0) {
        const int digit = (col - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        col = (col - 1) / 26;
    }
    return name;
}

QString CellName(int row, int col, bool absolute)
{
    const QString dollar = absolute ? QStringLiteral("$") : QString();
    return dollar + ColumnName(col) + dollar + QString::number(row);
}

QString RangeName(const TF1RangeRef& range)
{
    const QString first = CellName(range.StartRow, range.StartCol);
    if (range.IsSingleCell())
        return first;
    return first + u':' + CellName(range.EndRow, range.EndCol);
}

std::optional<TCellPos> ParseCellName(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'$')
        ++i;
    int col = 0;
    qsizetype letters = 0;
    // Stopping at three letters and, below, at six digits keeps both sums well inside int; a
    // longer run leaves characters over and fails the final test. "XFD" is read as 16384 and then
    // refused as beyond SheetMaxCols.
    while (i < n && text[i].toUpper() >= u'A' && text[i].toUpper() <= u'Z' && letters < 3) {
        col = col * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        ++i;
        ++letters;
    }
    if (letters == 0)
        return std::nullopt;
    if (i < n && text[i] == u'$')
        ++i;
    int row = 0;
    qsizetype digits = 0;
    while (i < n && text[i].isDigit() && digits < 6) {
        row = row * 10 + text[i].digitValue();
        ++i;
        ++digits;
    }
    if (digits == 0 || i != n || row < 1 || row > SheetMaxRows || col > SheetMaxCols)
        return std::nullopt;
    return TCellPos{row, col};
}

std::optional<TF1RangeRef> ParseRangeName(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(u':');
    const auto first = ParseCellName(colon < 0 ? trimmed : trimmed.left(colon));
    if (!first)
        return std::nullopt;
    if (colon < 0)
        return TF1RangeRef{first->Row, first->Col, first->Row, first->Col};
    const auto last = ParseCellName(trimmed.mid(colon + 1));
    if (!last)
        return std::nullopt;
    return TF1RangeRef{first->Row, first->Col, last->Row, last->Col}.Normalized();
}
