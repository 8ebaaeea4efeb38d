#include "EntryCells.h"

#include "F1Book.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "SheetNumber.h"

#include <QDateTime>
#include <cmath>

namespace {

// A format that shows numbers: neither the general format nor text ("@"), with a digit place.
bool ShowsNumbers(const QString& format)
{
    const QString f = format.trimmed();
    if (f.isEmpty() || f.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || f.contains(u'@'))
        return false;
    return f.contains(u'0') || f.contains(u'#');
}

} // namespace

std::optional<QString> RefusedEntry(const QString& numberFormat, QString& text, const TF1Book& sheet)
{
    // White space around what is typed, the ideographic space of input methods included.
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    if (numberFormat.toUpper().contains(u'Y')) {
        const std::optional<QDate> date = ParseDateEntry(typed);
        if (!date)
            return DateEntryErrorText();
        text = NormalisedDateText(*date);
        return std::nullopt;
    }
    if (!ShowsNumbers(numberFormat))
        return std::nullopt;
    std::optional<double> number;
    if (FoldFullWidthForm(typed[0]) == u'=') {
        // A formula, which the book would take as a text after white space: the white space goes.
        text = typed;
        // A function the sheet does not know would give #NAME?, wherever the formula reaches it.
        if (const QString unknown = sheet.UnknownFunction(typed); !unknown.isEmpty())
            return UnknownFunctionErrorText(typed, unknown);
        const std::optional<TSheetValue> result = sheet.FormulaValue(typed);
        if (!result)
            return typed.mid(1).trimmed().isEmpty() ? std::optional(NumberEntryErrorText(typed)) : std::nullopt;
        // The return reads a text, a logical or an error value as a number it never was.
        if (result->IsText() || result->IsLogical() || result->IsError())
            return NumberEntryErrorText(typed);
        if (result->IsNumber())
            number = result->AsNumber();
    } else {
        number = ParseTypedNumber(typed, numberFormat);
        if (!number)
            return NumberEntryErrorText(typed);
    }
    if (number && std::abs(*number) >= LargestEntryNumber)
        return NumberRangeErrorText(typed);
    return std::nullopt;
}

QString DateEntryErrorText()
{
    return QStringLiteral("在报表的日期数据的输入中存在格式错误，请按照〔　") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QStringLiteral("　〕的格式重新输入正确的数据！");
}

QString NumberEntryErrorText(const QString& typed)
{
    return QStringLiteral("在报表的数值数据的输入中存在格式错误：〔　%1　〕不是数字，请重新输入正确的数据！").arg(typed);
}

QString UnknownFunctionErrorText(const QString& typed, const QString& function)
{
    return QStringLiteral("在报表的数值数据的输入中存在格式错误：〔　%1　〕中的函数 %2 不能使用（不是本系统支持的函数），"
                          "请重新输入正确的数据！")
        .arg(typed, function);
}

QString NumberRangeErrorText(const QString& typed)
{
    return QStringLiteral("在报表的数值数据的输入中存在格式错误：〔　%1　〕超出了数值的允许范围（绝对值应小于10,000,000,000,000），"
                          "请重新输入正确的数据！")
        .arg(typed);
}
