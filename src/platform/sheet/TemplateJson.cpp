/*
 * Turns JSON values into checked C++ values and stops at the first one that does not fit. The
 * basic readers test the type before converting, because Qt's own conversions quietly return a
 * default for a wrong type. Colours, ranges and border styles are read through StringAt first and
 * then parsed or looked up; every failure goes through Fail, which throws the path and the
 * message.
 */
#include "TemplateJson.h"

#include <QStringList>

[[noreturn]] void Fail(const QString& where, const QString& what)
{
    throw TTemplateProblem{where, what};
}

// Finds unknown keys only; a missing key passes, so a required one needs its own test.
void CheckKeys(const QJsonObject& object, const QString& where, std::initializer_list<const char*> allowed)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* key : allowed)
            known = known || it.key() == QLatin1String(key);
        if (!known)
            Fail(where, QStringLiteral("未知的键“%1”").arg(it.key()));
    }
}

// A key missing from a QJsonObject arrives as an undefined value, so it fails here like a value of
// the wrong type.
QJsonObject ObjectAt(const QJsonValue& value, const QString& where)
{
    if (!value.isObject())
        Fail(where, QStringLiteral("应为对象"));
    return value.toObject();
}

QJsonArray ArrayAt(const QJsonValue& value, const QString& where)
{
    if (!value.isArray())
        Fail(where, QStringLiteral("应为数组"));
    return value.toArray();
}

// Both limits are themselves allowed.
double NumberAt(const QJsonValue& value, const QString& where, double min, double max)
{
    if (!value.isDouble() || value.toDouble() < min || value.toDouble() > max)
        Fail(where, QStringLiteral("应为 %1 到 %2 之间的数").arg(min).arg(max));
    return value.toDouble();
}

bool BoolAt(const QJsonValue& value, const QString& where)
{
    if (!value.isBool())
        Fail(where, QStringLiteral("应为 true 或 false"));
    return value.toBool();
}

QString StringAt(const QJsonValue& value, const QString& where)
{
    if (!value.isString())
        Fail(where, QStringLiteral("应为文本"));
    return value.toString();
}

QColor ColorAt(const QJsonValue& value, const QString& where)
{
    const QColor color(StringAt(value, where));
    if (!color.isValid())
        Fail(where, QStringLiteral("颜色“%1”无效（应写作 #RRGGBB）").arg(value.toString()));
    return color;
}

int ColumnAt(const QJsonValue& value, const QString& where)
{
    if (value.isDouble())
        return int(NumberAt(value, where, 1, SheetMaxCols));
    // Adding row 1 makes the column a cell name that ParseCellName can check: "AB" becomes "AB1"
    // and gives 28, while "IW" would be column 257 and is refused.
    const auto cell = ParseCellName(StringAt(value, where) + QStringLiteral("1"));
    if (!cell)
        Fail(where, QStringLiteral("列名“%1”无效").arg(value.toString()));
    return cell->Col;
}

TF1RangeRef RangeAt(const QJsonValue& value, const QString& where)
{
    const auto range = ParseRangeName(StringAt(value, where));
    if (!range)
        Fail(where, QStringLiteral("区域“%1”无效").arg(value.toString()));
    return *range;
}

int Lookup(const QString& name, const QString& where, std::initializer_list<std::pair<const char*, int>> table)
{
    // Names are collected as they fail to match, so the message after the loop can list the whole
    // table. Case counts in the comparison.
    QStringList names;
    for (const auto& [text, value] : table) {
        if (name == QLatin1String(text))
            return value;
        names << QLatin1String(text);
    }
    Fail(where, QStringLiteral("“%1”无效，可用：%2").arg(name, names.join(QStringLiteral(", "))));
}

int BorderStyleAt(const QJsonValue& value, const QString& where)
{
    return Lookup(StringAt(value, where), where,
                  {{"none", F1BorderNone}, {"thin", F1BorderThin}, {"medium", F1BorderMedium},
                   {"dashed", F1BorderDashed}, {"dotted", F1BorderDotted}, {"thick", F1BorderThick},
                   {"double", F1BorderDouble}, {"hair", F1BorderHair}});
}
