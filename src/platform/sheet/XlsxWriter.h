// Export of a book as an .xlsx workbook: values, formulas with their results, number formats,
// merged areas, borders, fills, fonts, column widths, row heights, frozen panes and print
// set-up. Check-box cells are written as the characters ☑ and ☐.
#pragma once

#include <QString>

class TF1Book;

// False with the reason in *error when the file cannot be written; an existing file is only
// replaced by a complete one.
bool WriteXlsx(const TF1Book& book, const QString& fileName, QString* error = nullptr);
