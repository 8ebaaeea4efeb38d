// The texts of the elements of a filing file (GBK), for the tests that read filed files.
#pragma once

#include "QvGbk.h"

#include <QRegularExpression>
#include <QStringList>

// The texts of every element `name`, in document order (an empty element gives an empty text).
inline QStringList FiledElements(const QByteArray& gbk, const QString& name)
{
    QStringList texts;
    const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>|<%1/>").arg(name));
    for (auto it = element.globalMatch(GbkDecode(gbk)); it.hasNext();)
        texts << it.next().captured(1);
    return texts;
}
