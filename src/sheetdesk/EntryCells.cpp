#include "EntryCells.h"

#include "NumberFormat.h"
#include "QvDate.h"
#include "SheetNumber.h"

#include <QDateTime>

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

std::optional<QString> RefusedEntry(const QString& numberFormat, QString& text)
{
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
    if (!ShowsNumbers(numberFormat) || FoldFullWidthForm(typed[0]) == u'=')
        return std::nullopt;
    if (ParseNumberText(FoldFullWidthForms(typed)))
        return std::nullopt;
    return NumberEntryErrorText(typed);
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
