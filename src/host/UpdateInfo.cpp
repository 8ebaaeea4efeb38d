/*
 * Reads the installation's update.xml in one forward pass into a TUpdateInfo, which then answers
 * for the edition and the release dates without going back to the disk. Dates are stored packed,
 * as read, and unpacked only when one is asked for. Loading gives either the whole file or an
 * empty result, and Exists tells the two apart.
 */
#include "UpdateInfo.h"

#include "Debug.h"

#include <QFile>
#include <QXmlStreamReader>

// The path is joined as it stands, so `folder` has to end with a separator.
TUpdateInfo TUpdateInfo::Load(const QString& folder)
{
    TUpdateInfo info;
    QFile file(folder + QStringLiteral("update.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    bool root = true;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (root) {
            root = false;
            // An empty attribute and a missing one both read as an empty string, so presence is
            // kept separately: Edition returns an empty sp as it is and not the default.
            info.HasVer = attributes.hasAttribute(QStringLiteral("Ver"));
            info.Ver = attributes.value(QStringLiteral("Ver")).toString();
            info.HasSp = attributes.hasAttribute(QStringLiteral("sp"));
            info.Sp = attributes.value(QStringLiteral("sp")).toString();
        } else if (xml.name().compare(QLatin1String("File"), Qt::CaseInsensitive) == 0) {
            TUpdateFileEntry entry;
            entry.Name = attributes.value(QStringLiteral("Name")).toString();
            // A missing or unreadable Date becomes 0, which FileDate passes over.
            entry.Date = attributes.value(QStringLiteral("Date")).toLongLong();
            info.Files.append(entry);
        }
    }
    if (xml.hasError() || root) {
        // A damaged file counts as absent: the program starts with the defaults.
        DebugOutput(QStringLiteral("update.xml: %1").arg(xml.errorString()));
        return TUpdateInfo();
    }
    info.Exists = true;
    return info;
}

QString TUpdateInfo::Edition() const
{
    return HasSp ? Sp : QStringLiteral("企业版");
}

QDateTime TUpdateInfo::FileDate(const QString& fileName) const
{
    // The first entry of the file that carries a date; an entry without one does not count.
    for (const TUpdateFileEntry& entry : Files)
        if (entry.Name == fileName && entry.Date != 0)
            return PackedFileDateToDateTime(entry.Date);
    return QDateTime();
}

QDateTime PackedFileDateToDateTime(qint64 packed)
{
    // The value may have been written as a signed 32-bit integer.
    if (packed == 0 || packed < -0x80000000LL || packed > 0xFFFFFFFFLL)
        return QDateTime();
    // The cast brings a negative value back to its 32 bits; bit 31 is set from 2044 on. For
    // example 0x586F63C5 splits into 0x586F (44, 3, 15) and 0x63C5 (12, 30, 5): 2024-03-15
    // 12:30:10.
    const auto value = static_cast<quint32>(packed);
    const quint32 datePart = value >> 16;
    const quint32 timePart = value & 0xFFFF;
    const QDate date(int(datePart >> 9) + 1980, int((datePart >> 5) & 0x0F), int(datePart & 0x1F));
    const QTime time(int(timePart >> 11), int((timePart >> 5) & 0x3F), int(timePart & 0x1F) * 2);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}
