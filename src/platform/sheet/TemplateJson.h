// Reading the values of a template's JSON text: each reader names the place it reads (a path
// such as "rows[3].cells[2].style") and throws TTemplateProblem when the value is not what the
// format allows. The exception never leaves the template loader.
#pragma once

#include "CellFormat.h"
#include "SheetTypes.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <initializer_list>
#include <utility>

// The first problem of a template: where it is (a path into the JSON text) and what is wrong.
struct TTemplateProblem {
    QString Where;
    QString What;
};

[[noreturn]] void Fail(const QString& where, const QString& what);
// Every key of the object must be one of `allowed`.
void CheckKeys(const QJsonObject& object, const QString& where, std::initializer_list<const char*> allowed);
QJsonObject ObjectAt(const QJsonValue& value, const QString& where);
QJsonArray ArrayAt(const QJsonValue& value, const QString& where);
double NumberAt(const QJsonValue& value, const QString& where, double min, double max);
bool BoolAt(const QJsonValue& value, const QString& where);
QString StringAt(const QJsonValue& value, const QString& where);
// "#RRGGBB".
QColor ColorAt(const QJsonValue& value, const QString& where);
// A column letter ("AB") or number.
int ColumnAt(const QJsonValue& value, const QString& where);
// "A1:D4" or one cell.
TF1RangeRef RangeAt(const QJsonValue& value, const QString& where);
// The value of a name in a table of names.
int Lookup(const QString& name, const QString& where, std::initializer_list<std::pair<const char*, int>> table);
// "none", "thin", "medium", "dashed", "dotted", "thick", "double" or "hair".
int BorderStyleAt(const QJsonValue& value, const QString& where);

// Border sides in TF1BorderSide order.
inline constexpr const char* SideNames[4] = {"top", "left", "bottom", "right"};
