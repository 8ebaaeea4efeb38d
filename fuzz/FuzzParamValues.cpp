// The text form of parameter values: whatever text a type accepts, the text it writes for the
// value reads back as the same value (a date-time as the same text).
#include "FuzzKit.h"
#include "QvParamValues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int dataType = QvParamInteger + data[0] % 5;
    const QString text = QString::fromUtf8(FuzzBytes(data + 1, size - 1));
    bool ok = false;
    const QVariant value = ParamValueFromText(text, dataType, &ok);
    if (!ok || !value.isValid())
        return 0;
    const QString written = ParamValueText(value, dataType);
    FuzzCheck(!written.isEmpty() || dataType == QvParamString, "a value is never written as empty");
    bool again = false;
    const QVariant read = ParamValueFromText(written, dataType, &again);
    FuzzCheck(again, "the written text is accepted");
    // A date-time's text holds whole seconds, and serials of one moment differ (-0.5 and 0.5 are
    // both noon of the first day): its text is what must read back.
    if (dataType == QvParamDatetime)
        FuzzCheck(ParamValueText(read, dataType) == written, "a date-time's text reads back");
    else
        FuzzCheck(ParamValuesEqual(read, value), "a value reads back");
    return 0;
}
