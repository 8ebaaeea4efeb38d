// A sheet as an export draws it (cells, merged ranges, hidden rows and columns), and a workbook of
// such sheets written with libxlsxwriter: the statement import's tests write what accountants'
// exports hold and read it back through the program.
#pragma once

#include <QDate>
#include <QString>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <variant>
#include <vector>
#include <xlsxwriter.h>

namespace StatementTables {

// A number, a text, or a date as a cell holds it (a number of days under a date format).
using TValue = std::variant<double, QString, QDate>;
using TCells = std::map<std::pair<int, int>, TValue>;  // (row, col) from 0

// An amount as exports write it in a text: "12,345.67" (its sign left out).
inline QString Grouped(double value)
{
    QString text = QString::number(std::abs(value), 'f', 2);
    for (qsizetype at = text.indexOf(u'.') - 3; at > 0; at -= 3)
        text.insert(at, u',');
    return text;
}

// A merged range of cells, bounds included, from 0.
struct TMergedRange {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TMergedRange&) const = default;
};

// A sheet as an export draws it. A merged range shows the value of its top left cell.
struct TDrawnSheet {
    QString Name;
    TCells Cells;
    std::vector<TMergedRange> Merges;
    std::set<int> HiddenRows;
    std::set<int> HiddenCols;
    bool Hidden = false;  // the workbook hides the sheet
    // How the file hides the hidden rows and columns: flagged hidden, or as a user hides them by
    // hand and by outline, the columns dragged to no width and the rows a collapsed group.
    bool Outlined = false;

    void Put(int row, int col, TValue value) { Cells[{row, col}] = std::move(value); }
    void Merge(int top, int left, int bottom, int right, TValue value)
    {
        Put(top, left, std::move(value));
        if (bottom > top || right > left)
            Merges.push_back({left, top, right, bottom});
    }
};

// Writes the sheets as a workbook, in their order, the first one shown the workbook's active
// sheet; false where the file could not be written.
inline bool WriteWorkbook(const QString& path, std::span<const TDrawnSheet> sheets)
{
    lxw_workbook* book = workbook_new(path.toLocal8Bit().constData());
    if (!book)
        return false;
    bool active = false;
    for (const TDrawnSheet& drawn : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, drawn.Name.toUtf8().constData());
        if (drawn.Hidden) {
            worksheet_hide(sheet);
        } else if (!active) {
            worksheet_activate(sheet);
            worksheet_set_first_sheet(sheet);
            active = true;
        }
        // A merged range is written first, its top left cell then written over with the value.
        for (const TMergedRange& m : drawn.Merges)
            worksheet_merge_range(sheet, lxw_row_t(m.Top), lxw_col_t(m.Left), lxw_row_t(m.Bottom), lxw_col_t(m.Right), "", nullptr);
        lxw_format* dated = workbook_add_format(book);
        format_set_num_format(dated, "yyyy-mm-dd");
        for (const auto& [place, value] : drawn.Cells) {
            const auto [row, col] = place;
            if (const double* number = std::get_if<double>(&value)) {
                worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), *number, nullptr);
            } else if (const QDate* date = std::get_if<QDate>(&value)) {
                lxw_datetime day{date->year(), date->month(), date->day(), 0, 0, 0};
                worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(col), &day, dated);
            } else {
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), std::get<QString>(value).toUtf8().constData(), nullptr);
            }
        }
        lxw_row_col_options hidden{};
        hidden.hidden = 1;
        if (drawn.Outlined) {
            // The rows of each group at level 1, hidden, the row under it marked collapsed.
            hidden.level = 1;
            lxw_row_col_options collapsed{};
            collapsed.collapsed = 1;
            for (const int row : drawn.HiddenRows) {
                worksheet_set_row_opt(sheet, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
                if (!drawn.HiddenRows.contains(row + 1))
                    worksheet_set_row_opt(sheet, lxw_row_t(row + 1), LXW_DEF_ROW_HEIGHT, nullptr, &collapsed);
            }
            for (const int col : drawn.HiddenCols)
                worksheet_set_column(sheet, lxw_col_t(col), lxw_col_t(col), 0, nullptr);
        } else {
            for (const int row : drawn.HiddenRows)
                worksheet_set_row_opt(sheet, lxw_row_t(row), LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
            for (const int col : drawn.HiddenCols)
                worksheet_set_column_opt(sheet, lxw_col_t(col), lxw_col_t(col), LXW_DEF_COL_WIDTH, nullptr, &hidden);
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

inline bool WriteWorkbook(const QString& path, const TDrawnSheet& drawn) { return WriteWorkbook(path, std::span(&drawn, 1)); }

}  // namespace StatementTables
