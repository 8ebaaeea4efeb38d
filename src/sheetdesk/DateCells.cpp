#include "DateCells.h"

#include "QvGbk.h"

#include <QDateTime>
#include <QStringList>

namespace {

constexpr char DateSeparator = '-';

int ExpandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    const int now = QDate::currentDate().year();
    const int low = now - 50;
    int full = low - low % 100 + year;
    if (full < low)
        full += 100;
    return full;
}

}  // namespace

std::optional<QDate> ParseDateEntry(const QString& text)
{
    QByteArray bytes = GbkEncode(text);
    for (char& c : bytes) {
        if (c < '0' || c > '9')
            c = DateSeparator;
    }
    const QList<QByteArray> parts = bytes.split(DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    for (const QByteArray& part : parts) {
        if (part.isEmpty() || part.size() > 4)
            return std::nullopt;
    }
    int year = QDate::currentDate().year();
    int first = 0;
    if (parts.size() == 3) {
        year = ExpandYear(parts[0].toInt(), int(parts[0].size()));
        first = 1;
    }
    const QDate date(year, parts[first].toInt(), parts[first + 1].toInt());
    if (!date.isValid() || date < QDate(1899, 12, 30))
        return std::nullopt;
    return date;
}

QString NormalisedDateText(QDate date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString DateEntryErrorText()
{
    return QStringLiteral("在报表的日期数据的输入中存在格式错误，请按照〔　") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QStringLiteral("　〕的格式重新输入正确的数据！");
}
