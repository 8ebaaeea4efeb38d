/*
 * Composes the refusal of a mistyped date, reading the clock anew at each call.
 */
#include "DateCells.h"

#include <QDateTime>

QString DateEntryErrorText()
{
    return QStringLiteral("在报表的日期数据的输入中存在格式错误，请按照〔　") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QStringLiteral("　〕的格式重新输入正确的数据！");
}
