/*
 * Provides one parser object per data type, which shows a parameter's value as text and carries it
 * to and from an editor widget. InitEditor prepares a widget of the class named by
 * GetEditorClassName, LoadEditor fills it, and SaveEditor writes the user's entry back to the
 * parameter. Values are read as the effective value, and an entry equal to the default is stored
 * as no value. Dates travel as day serials and are saved only if the field's changed flag is set.
 */
#include "stdparamsImpl.h"

#include "QvDate.h"
#include "QvParamValues.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <limits>

namespace {

// The order is fixed: index 0 is true and 1 is false, both for the display text and for the combo
// box entries that LoadEditor selects and SaveEditor reads.
const char16_t* const BooleanTexts[] = {u"是", u"否"};
// The largest amount a float editor takes; beyond it two decimals are no longer exact.
constexpr double FloatEditorLimit = 9999999999999.99;

// Sets a property of the editor's class when the class has it; a missing property is skipped.
void SetPropertyIfPresent(QWidget* editor, const char* name, const QVariant& value)
{
    if (editor->metaObject()->indexOfProperty(name) >= 0)
        editor->setProperty(name, value);
}

// The date field (QvDateField.h) of a date parameter: a line edit with a `date` property, used
// through Qt's classes since each module has its own copy of the shared units.
constexpr char DateFieldProperty[] = "date";
QLineEdit* DateFieldOf(QWidget* editor)
{
    // Null means that the widget is no line edit or lacks the date property; callers then leave it
    // alone.
    auto* line = qobject_cast<QLineEdit*>(editor);
    return line && line->metaObject()->indexOfProperty(DateFieldProperty) >= 0 ? line : nullptr;
}

// Stores an edited value; a value equal to the default is cleared so that the parameter
// follows its default.
void StoreValue(TParamItem* param, const QVariant& value)
{
    // With a default of 5, entering 5 clears the value and entering 6 stores 6. A later change of
    // the default therefore reaches the parameter in the first case only.
    param->Value = ParamValuesEqual(value, param->Default) ? QVariant() : value;
}

// The day serial of a date-time value: a number, or a date text another program wrote.
bool DateSerialOf(const QVariant& value, double* serial)
{
    if (ParamValueIsNumber(value)) {
        *serial = value.toDouble();
        return true;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    // The serial is written even when the text is no date, so callers must go by the result and
    // not by the number.
    const QVariant parsed = ParamValueFromText(value.toString(), QvParamDatetime);
    *serial = parsed.toDouble();
    return parsed.isValid();
}

// Digits with "," grouping and two decimals, whatever the user's locale.
QString FormatAmount(double value)
{
    // The C locale omits group separators unless its number options are reset. With the reset,
    // 1234567.5 becomes "1,234,567.50".
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(value, 'f', 2);
}

}  // namespace

void* TStdParamParser::FindInterface(const QUuid& iid)
{
    if (iid == IQvParamParser::IID)
        return static_cast<IQvParamParser*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

QString TStdParamParser::GetName() { return ParamTypeName(m_kind); }

QString TStdParamParser::GetEditorClassName()
{
    switch (m_kind) {
    case QvParamInteger: return QStringLiteral("QSpinBox");
    case QvParamString: return QStringLiteral("QLineEdit");
    case QvParamBoolean: return QStringLiteral("QComboBox");
    case QvParamFloat: return QStringLiteral("QDoubleSpinBox");
    case QvParamDatetime: return QStringLiteral("TDateField");
    default: return QString();
    }
}

QString TStdParamParser::FormatValue(TParamItem* param)
{
    if (!param)
        return QString();
    const QVariant value = ParamEffectiveValue(*param);
    // The display follows the parameter's own data type, whereas the editor methods follow the
    // type this parser was made for.
    switch (param->DataType) {
    case QvParamInteger:
    case QvParamString:
        return value.toString();
    case QvParamBoolean:
        return QString::fromUtf16(BooleanTexts[value.toBool() ? 0 : 1]);
    case QvParamFloat:
        // A value that is no number gives an empty text rather than 0.00, so an unset amount can
        // be told from zero.
        return ParamValueIsNumber(value) ? FormatAmount(value.toDouble()) : QString();
    case QvParamDatetime: {
        double serial = 0;
        if (DateSerialOf(value, &serial))
            return SerialToDate(serial).toString(QStringLiteral("yyyy-MM-dd"));
        return QString();
    }
    default:
        return QString();
    }
}

std::int32_t TStdParamParser::InitEditor(QWidget* editor)
{
    if (!editor)
        return 1;
    SetPropertyIfPresent(editor, "frame", true);
    SetPropertyIfPresent(editor, "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)));
    switch (m_kind) {
    case QvParamInteger:
        // A spin box starts with the range 0 to 99 and would clamp a loaded value to it; 250 would
        // show, and be saved, as 99.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        break;
    case QvParamBoolean:
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setEditable(false);
            // The entries are appended, so an editor must be initialised once only; a second call
            // would list both texts twice.
            for (const char16_t* text : BooleanTexts)
                combo->addItem(QString::fromUtf16(text));
        }
        break;
    case QvParamFloat:
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
            // The decimals come before the range because the spin box rounds its limits to them.
            spin->setDecimals(2);
            spin->setRange(-FloatEditorLimit, FloatEditorLimit);
            spin->setGroupSeparatorShown(false);
        }
        break;
    case QvParamDatetime:
        if (auto* field = DateFieldOf(editor)) {
            // textEdited fires for the user's typing but not when a program sets the text, so
            // loading a value does not count as a change. The field is also the context object,
            // which ends the connection with it.
            QObject::connect(field, &QLineEdit::textEdited, field,
                             [field] { field->setProperty(QvDateChangedProperty, true); });
            field->setProperty(QvDateChangedProperty, false);
        }
        break;
    default:
        break;
    }
    return 1;
}

bool TStdParamParser::LoadEditor(QWidget* editor, TParamItem* param)
{
    if (!editor || !param)
        return false;
    // For an unset parameter this is its default, so the editor opens showing what applies.
    const QVariant value = ParamEffectiveValue(*param);
    switch (m_kind) {
    case QvParamInteger:
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(value.toInt());
        return true;
    case QvParamString:
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // QLineEdit's own limit stands for "no limit".
            line->setMaxLength(param->MaxLength > 0 ? param->MaxLength : 32767);
            line->setText(value.toString());
        }
        return true;
    case QvParamBoolean:
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(value.toBool() ? 0 : 1);
        return true;
    case QvParamFloat:
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            spin->setValue(value.toDouble());
        return true;
    case QvParamDatetime:
        if (auto* field = DateFieldOf(editor)) {
            double serial = 0;
            // A value that yields no date empties the field instead of showing the day of serial
            // 0.
            field->setProperty(DateFieldProperty, DateSerialOf(value, &serial) ? SerialToDate(serial) : QDate());
            // The flag is cleared after the date is set, so that nothing done while loading can
            // leave it on.
            field->setProperty(QvDateChangedProperty, false);
        }
        return true;
    default:
        return false;
    }
}

bool TStdParamParser::SaveEditor(QWidget* editor, TParamItem* param)
{
    if (!editor || !param)
        return true;
    switch (m_kind) {
    case QvParamInteger:
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            StoreValue(param, spin->value());
        break;
    case QvParamString:
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            StoreValue(param, line->text());
        break;
    case QvParamBoolean:
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Without a selection the index is -1; the parameter then keeps its value instead of
            // being set to false.
            if (combo->currentIndex() == 0 || combo->currentIndex() == 1)
                StoreValue(param, combo->currentIndex() == 0);
        }
        break;
    case QvParamFloat:
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
            StoreValue(param, spin->value());
        break;
    case QvParamDatetime:
        // An untouched field is skipped, so a stored date that the field could not show, or one
        // with a time of day, is not overwritten.
        if (auto* field = DateFieldOf(editor); field && field->property(QvDateChangedProperty).toBool()) {
            const QDate date = field->property(DateFieldProperty).toDate();
            // An emptied field leaves the date unset; a text that is no date changes nothing.
            if (date.isValid())
                StoreValue(param, DateToSerial(date));
            else if (field->text().trimmed().isEmpty())
                StoreValue(param, QVariant());
        }
        break;
    default:
        break;
    }
    // True is returned even if nothing was stored, so the result does not tell whether the
    // parameter changed.
    return true;
}

QV_EXPORT HRESULT QvlRegisterParamParser(IQvParamParsers* parsers)
{
    if (!parsers)
        return S_OK;
    // The loop relies on the data types being consecutive numbers from QvParamInteger to
    // QvParamDatetime; a type added between them would get a parser without cases of its own in
    // the switches.
    for (std::int32_t kind = QvParamInteger; kind <= QvParamDatetime; ++kind)
        parsers->Register(new TStdParamParser(kind));
    return S_OK;
}
