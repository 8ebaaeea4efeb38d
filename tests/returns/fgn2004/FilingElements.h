// The texts of the elements of a filing file (GBK), for the tests that read filed files.
#pragma once

#include "QvGbk.h"
#include "DeclareIntf.h"

#include <QFile>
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

// A report's filing file as its writer writes it to `path` (kind 1: the audit result); empty
// when it writes none.
inline QByteArray ReportFilingFile(TQvReportData* data, const QString& path, int kind = 0)
{
    if (!data || data->Report->WriteXmlFile(data, path, kind) != 0)
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
