/*
 * Converts parameter values between variants and locale-independent text, and reads named
 * parameters as a requested type. ParamValueText and ParamValueFromText are counterparts, both
 * steered by the data type. TypedValue joins them: it finds the item, takes its effective value
 * and, unless a number can be passed on directly, writes it as text by the item's own type and
 * parses that by the type asked for. An invalid variant stands for an empty value as well as a
 * failed conversion; the ok flag of ParamValueFromText tells the two apart.
 */
#include "QvParamValues.h"

#include "QvDate.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {
// Indexed by the data type minus QvParamInteger, so the order must follow the constants up to
// QvParamDatetime.
const char* const TypeNames[] = {"Integer", "String", "Boolean", "Float", "Datetime"};

QString NumberText(double number) { return QString::number(number, 'g', QLocale::FloatingPointShortest); }
}

QString ParamTypeName(int dataType)
{
    if (dataType < QvParamInteger || dataType > QvParamDatetime)
        return QString();
    return QLatin1String(TypeNames[dataType - QvParamInteger]);
}

int ParamTypeOfName(const QString& name)
{
    for (int type = QvParamInteger; type <= QvParamDatetime; ++type) {
        if (name.compare(QLatin1String(TypeNames[type - QvParamInteger]), Qt::CaseInsensitive) == 0)
            return type;
    }
    return 0;
}

QVariant ParamEffectiveValue(const TParamItem& item)
{
    // Only an invalid Value falls back: zero, false and an empty string are valid and hide the
    // default.
    return item.Value.isValid() ? item.Value : item.Default;
}

bool ParamValueIsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool ParamValuesEqual(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // Booleans count as numbers here, so true equals 1. A number against a text is compared as
    // text: 1 equals "1" but not "1.0".
    const bool aNumeric = ParamValueIsNumber(a) || a.typeId() == QMetaType::Bool;
    const bool bNumeric = ParamValueIsNumber(b) || b.typeId() == QMetaType::Bool;
    if (aNumeric && bNumeric)
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

QString ParamValueText(const QVariant& value, int dataType)
{
    if (!value.isValid())
        return QString();
    switch (dataType) {
    case QvParamInteger:
        return ParamValueIsNumber(value) ? QString::number(value.toLongLong()) : value.toString();
    case QvParamBoolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QvParamFloat:
        if (ParamValueIsNumber(value))
            return NumberText(value.toDouble());
        return value.toString();
    case QvParamDatetime:
        if (ParamValueIsNumber(value)) {
            // A serial beyond the years a date text can show (1 to 9999) stays a number, which
            // reads back as the same serial.
            const QDateTime moment = SerialToDateTime(value.toDouble());
            const int year = moment.date().year();
            if (!moment.isValid() || year < 1 || year > 9999)
                return NumberText(value.toDouble());
            // The text holds whole seconds: a time below one second is no time.
            if (moment.time().msecsSinceStartOfDay() < 1000)
                return moment.date().toString(Qt::ISODate);
            return moment.toString(Qt::ISODate);
        }
        return value.toString();
    default:
        return value.toString();
    }
}

QVariant ParamValueFromText(const QString& text, int dataType, bool* ok)
{
    bool parsed = true;
    QVariant result;
    const QString trimmed = text.trimmed();
    // Settled before parsing, because an empty text would fail as a number or a date; here it
    // succeeds with no value. A String skips this and keeps even a blank text.
    if (dataType != QvParamString && dataType >= QvParamInteger && dataType <= QvParamDatetime
        && trimmed.isEmpty()) {
        if (ok)
            *ok = true;
        return QVariant();
    }
    switch (dataType) {
    case QvParamInteger: {
        const int number = trimmed.toInt(&parsed);
        if (parsed)
            result = number;
        break;
    }
    case QvParamBoolean: {
        const QString lower = trimmed.toLower();
        if (lower == u"1" || lower == u"true" || trimmed == u"是")
            result = true;
        else if (lower == u"0" || lower == u"false" || trimmed == u"否")
            result = false;
        else
            parsed = false;
        break;
    }
    case QvParamFloat: {
        const double number = QLocale::c().toDouble(trimmed, &parsed);
        // The parser also accepts words such as "inf" and "nan", which must not become parameter
        // values.
        if (parsed && std::isfinite(number))
            result = number;
        else
            parsed = false;
        break;
    }
    case QvParamDatetime: {
        bool isNumber = false;
        const double serial = QLocale::c().toDouble(trimmed, &isNumber);
        // Numbers are tried first, so digits alone, such as 20240101, are a day serial and not a
        // compact date.
        if (isNumber && std::isfinite(serial)) {
            result = serial;
            break;
        }
        const QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODate);
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        // The date-time reading takes precedence because the date alone would drop the time of
        // day.
        if (moment.isValid())
            result = DateTimeToSerial(moment);
        else if (date.isValid())
            result = DateToSerial(date);
        else
            parsed = false;
        break;
    }
    default:
        // The untrimmed text is stored, so blanks around a String value survive.
        result = text;
        break;
    }
    if (ok)
        *ok = parsed;
    return parsed ? result : QVariant();
}

namespace {
// The effective value of a named parameter read as a data type; invalid when it does not fit.
QVariant TypedValue(IQvParams* params, const QString& name, int dataType)
{
    TParamItem* item = params ? params->FindItem(name) : nullptr;
    if (!item)
        return QVariant();
    const QVariant value = ParamEffectiveValue(*item);
    if (!value.isValid())
        return QVariant();
    // A number already serves as a float or a day serial. Sent through the text of a Datetime
    // item, it would come back as a date string, which does not parse as a float.
    if (ParamValueIsNumber(value) && dataType != QvParamInteger)
        return value;
    // The detour through text makes integer reads strict: a Float item of 3 gives "3" and so 3,
    // while 2.5 gives "2.5", which is no integer and yields an invalid result.
    return ParamValueFromText(ParamValueText(value, item->DataType), dataType);
}
}  // namespace

bool ParamsHasParam(IQvParams* params, const QString& name)
{
    return params && params->FindItem(name);
}

int ParamsValueInteger(IQvParams* params, const QString& name)
{
    // An invalid variant converts to 0, so missing, empty and unfitting values look the same as a
    // real 0; ParamsHasParam tells whether the parameter exists.
    return TypedValue(params, name, QvParamInteger).toInt();
}

double ParamsValueFloat(IQvParams* params, const QString& name)
{
    return TypedValue(params, name, QvParamFloat).toDouble();
}

double ParamsValueDate(IQvParams* params, const QString& name)
{
    return TypedValue(params, name, QvParamDatetime).toDouble();
}

QStringList ParamValueChoices(const QString& name)
{
    // The returns take 企业会计制度 for the old system and 企业会计准则, also written
    // 新企业会计准则, for the enterprise accounting standards.
    if (name == u"SYKJZD")
        return {QStringLiteral("企业会计制度"), QStringLiteral("企业会计准则"), QStringLiteral("新企业会计准则")};
    return {};
}

QString ParamValueCode(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed[digits] >= u'0' && trimmed[digits] <= u'9')
        ++digits;
    // A code stands alone or before its name, never inside a longer word of letters and digits.
    const bool ends = digits == trimmed.size() || !(trimmed[digits].isLetterOrNumber() && trimmed[digits].unicode() < 0x80);
    // "310 中外" and "310中外" both give "310", as only an ASCII letter right after the digits
    // prevents the cut; "310A" stays whole, and so does a text without leading digits.
    return digits > 0 && ends ? trimmed.left(digits) : trimmed;
}
