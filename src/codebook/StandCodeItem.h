// The code tables of the declaration forms and their pickers, exported by the codebook library
// (libcodebook.so) for the declaration plug-ins, which link it directly.
//
// Tables: countries and regions (COUNTRY), provinces and separately planned cities (DISTRICT),
// registration types of enterprises (ECONOMIC, with the foreign types 2xx and 3xx derived from
// it), the industry classifications of 2002 (TRADECODE, long codes) and 2011 (TRADECODE2011),
// and currencies (WBBZ, "name,rate"). Every list holds "code=value" lines in table order.
//
// Lookups: the value of a code is the value of the first line whose code equals it, ignoring
// case; an unknown code gives an empty text. Positions within a line count GBK bytes.
// Lists: owned by the library, alive while it is loaded; callers neither change nor free them.
// Pickers: modal over appHandle; the result is the chosen code, empty when the user cancels.
#pragma once

#include <QString>
#include <QStringList>

#include "QvlIntf.h"

class QWidget;

QV_EXPORT QString GetEconomicCodeName(const QString& code);
// A long 6-digit industry code of 2002 or its 2-digit section number.
QV_EXPORT QString GetTradeCodeName(const QString& code);
QV_EXPORT QString GetTradeCodeName2011(const QString& code);
// The name of a 4-digit industry code of 2002 (the last four digits of a long code).
QV_EXPORT QString GetShortTradeCodeName(const QString& shortCode);
// Falls back to the code's first four digits + "00", then to its first two + "0000".
QV_EXPORT QString GetDistrictCodeName(const QString& code);
// The Chinese name of a 3-digit country code.
QV_EXPORT QString GetAreaCodeName(const QString& code);
// The ISO alpha-3 code of a 3-digit country code.
QV_EXPORT QString GetAreaShortName(const QString& code);
// The 3-digit code of a Chinese country name (blanks around it ignored).
QV_EXPORT QString GetAreaNameCode(const QString& name);
// The long 6-digit industry code of a 4-digit code: its section number in front; the code
// unchanged when its division is unknown.
QV_EXPORT QString ChangeShorTradeCodeToLong(const QString& shortCode);
QV_EXPORT QString GetWbCodeName(const QString& currencyCode);
// The code of a currency name, which must match exactly.
QV_EXPORT QString GetWbNameCode(const QString& name);
// The exchange rate text of a currency: section FCRate of the settings file, else the rate of
// the currency table (none is shipped); the text as found.
QV_EXPORT QString GetWBRate(const QString& currencyCode);

QV_EXPORT const QStringList* GetEconomicItems();
QV_EXPORT const QStringList* GetFgnEcoItems();
QV_EXPORT const QStringList* GetTradeItems();
QV_EXPORT const QStringList* GetTradeItems2011();
QV_EXPORT const QStringList* GetAreaItems();
QV_EXPORT const QStringList* GetDistrictItems();

// Tree pickers; with leafOnly non-zero only a node without children can be confirmed.
QV_EXPORT QString SelectEconomicCode(QWidget* appHandle, const QString& current, int leafOnly);
QV_EXPORT QString SelectFgnEcoCode(QWidget* appHandle, const QString& current, int leafOnly);
// A current code shorter than 6 characters is taken as a 4-digit code and lengthened first.
QV_EXPORT QString SelectTradeCode(QWidget* appHandle, const QString& current, int leafOnly);
QV_EXPORT QString SelectTradeCode2011(QWidget* appHandle, const QString& current, int leafOnly);
QV_EXPORT QString SelectDistrictCode(QWidget* appHandle, const QString& current, int leafOnly);
// SelectTradeCode answering the 4-digit code (characters 3 to 6 of the long code).
QV_EXPORT QString SelectShortTradeCode(QWidget* appHandle, const QString& current, int leafOnly);
// Country list; the line 000 is never offered, China (156) only withChina.
QV_EXPORT QString SelectAreaCode(QWidget* appHandle, const QString& current, bool withChina);
QV_EXPORT QString SelectWbCode(QWidget* appHandle, const QString& current);

// Reading "code=value" lines of the lists above (the name is the text before the first '=').
inline QString CodeItemName(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq);
}
inline QString CodeItemValue(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}
// Index of the first line whose name equals name ignoring case; -1 when none.
inline qsizetype CodeItemIndexOfName(const QStringList& items, const QString& name)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype eq = items[i].indexOf(u'=');
        if (eq >= 0 && QStringView(items[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
