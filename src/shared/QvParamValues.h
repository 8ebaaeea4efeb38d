// Values of taxpayer parameters (TParamItem): the effective value, comparison, and the text
// form used by the parameter set's stream and GetValueText.
#pragma once

#include "QvlIntf.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The parser name of a data type ("Integer", "String", "Boolean", "Float", "Datetime");
// empty for any other type.
QString ParamTypeName(int dataType);
// The data type of a parser name (ignoring case); 0 when it names none of the five.
int ParamTypeOfName(const QString& name);

// Value when it is set (valid), else Default.
QVariant ParamEffectiveValue(const TParamItem& item);
// True when a value is empty: unassigned (an invalid variant).
inline bool ParamValueIsEmpty(const QVariant& value) { return !value.isValid(); }
// Compares two values: empty equals only empty, numbers by value, anything else as text.
bool ParamValuesEqual(const QVariant& a, const QVariant& b);
// True for a variant holding a number (not a Boolean, not text).
bool ParamValueIsNumber(const QVariant& value);

// The text form of a value of a data type, locale-independent: integers in decimal, Booleans
// "1"/"0", floats in the shortest exact form ("1234.5"), date-times (day serials) as
// "yyyy-MM-dd" or "yyyy-MM-ddTHH:mm:ss" when they carry a time of a second or more (as a number
// when the date lies outside the years 1 to 9999); empty for an empty value.
QString ParamValueText(const QVariant& value, int dataType);
// The value of a text form for a data type; also accepts a day serial for a date-time and
// "true"/"false"/"是"/"否" for a Boolean. An empty text gives an empty (invalid) value for
// every type but String. *ok is false (and the result invalid) when the text does not fit.
QVariant ParamValueFromText(const QString& text, int dataType, bool* ok = nullptr);

// The texts a text parameter is offered as a choice, for the parameters the returns read by
// their wording ("SYKJZD": the accounting standards the returns tell apart); empty for any
// other. The user may still keep another text: the editor then says that it is not one of them.
QStringList ParamValueChoices(const QString& name);
// The code a text parameter of a code table holds ("ZCLX": the registration type), also where
// a register kept it with its name as the editor used to show it: the leading digits of
// "310 中外合资经营企业"; any other text trimmed.
QString ParamValueCode(const QString& text);

// Typed reads of a named parameter of a set (its effective value); 0 when the set has no such
// parameter or its value does not fit. A date is answered as a day serial.
bool ParamsHasParam(IQvParams* params, const QString& name);
int ParamsValueInteger(IQvParams* params, const QString& name);
double ParamsValueFloat(IQvParams* params, const QString& name);
double ParamsValueDate(IQvParams* params, const QString& name);
