// Country (area) cells of the 2008 return's tables: kept as the code tables' codes, shown by their
// Chinese names, typed as either.
#pragma once

#include <QString>

class TF1Book;

// The code of a country's name, or of its code typed as it is; empty for neither.
QString AreaCodeOfText(const QString& text);
// What a country cell shows after the user typed `typed`: a known name stays, a known code becomes
// its name, an empty text stays empty; for anything else the user is asked whether to pick the
// country from the list: the picked name, or empty when declined or cancelled.
QString CheckedAreaEntry(const QString& typed, bool withChina);
// Lets the user pick the country of the cell at `row`, `column` from the list (China offered when
// `withChina`), the cell's country chosen when it opens: true when one was picked, its name then
// in the cell.
bool PickAreaInto(TF1Book* book, int row, int column, bool withChina);

// The same for currency cells: kept by the currency table's codes, shown by their names.
QString CurrencyCodeOfText(const QString& text);
QString CheckedCurrencyEntry(const QString& typed);
