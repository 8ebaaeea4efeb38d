/*
 * Reads kind names and a list order from XML and uses them to compare nodes of the declaration
 * list. Each load starts from an empty catalog and ends empty on malformed text, so half-read data
 * is not kept. CompareDeclareNodes decides by node type first and by the chosen column second, and
 * hands groups and entries to CompareKinds.
 */
#include "DeclareSort.h"

#include "QvDate.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Works on the difference in its own type: two change times half a day apart differ by 0.5, which
// a plain conversion to int would turn into 0.
template <class T>
int Sign(T value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

bool TDeclareCatalog::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *this = TDeclareCatalog();
        return false;
    }
    return LoadFromText(file.readAll());
}

bool TDeclareCatalog::LoadFromText(const QByteArray& xml)
{
    *this = TDeclareCatalog();
    QXmlStreamReader reader(xml);
    int depth = 0;
    // The root element has depth 1, so a ListOrder counts only as its direct child. The first one
    // with text wins; an empty one leaves room for a later one.
    bool inListOrder = false;
    QString listOrder;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString name = reader.name().toString();
            if (depth == 2 && name == QLatin1String("ListOrder") && m_listOrder.isEmpty()
                && listOrder.isEmpty())
                inListOrder = true;
            if (depth >= 2 && name.compare(QLatin1String("item"), Qt::CaseInsensitive) == 0) {
                // Attribute names are compared without regard to case as well.
                QString id, text;
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    const QString attributeName = attribute.name().toString();
                    if (attributeName.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
                        id = attribute.value().toString().trimmed();
                    else if (attributeName.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0)
                        text = attribute.value().toString();
                }
                if (!id.isEmpty())
                    m_names.append({id, text});
            }
        } else if (reader.isEndElement()) {
            // The depth still includes the element being closed, so this test has to come before
            // the decrement.
            if (inListOrder && depth == 2) {
                inListOrder = false;
                m_listOrder = listOrder;
            }
            --depth;
        } else if (reader.isCharacters() && inListOrder) {
            // The reader may deliver one text in several pieces, so they are joined until the
            // element closes.
            listOrder += reader.text();
        }
    }
    if (reader.hasError()) {
        *this = TDeclareCatalog();
        return false;
    }
    return true;
}

QString TDeclareCatalog::DisplayName(std::int32_t id, const QString& ownName) const
{
    const QString key = QString::number(id);
    // The first item with the id decides, even if its name is empty; later duplicates are not
    // looked at.
    for (const auto& [itemId, name] : m_names) {
        if (itemId.compare(key, Qt::CaseInsensitive) == 0)
            return name.isEmpty() ? ownName : name;
    }
    return ownName;
}

int TDeclareCatalog::CompareKinds(std::int32_t x, std::int32_t y) const
{
    const qsizetype px = m_listOrder.indexOf(QString::number(x)) + 1;
    const qsizetype py = m_listOrder.indexOf(QString::number(y)) + 1;
    if (px > 0 && py > 0)
        return Sign(px - py);
    // Just one of the two is listed, and it goes first: px = 4 and py = 0 give Sign(0 - 4) = -1.
    if (px > 0 || py > 0)
        return Sign(py - px);
    // Widened to 64 bits because the difference of two ids far apart would overflow 32 bits.
    return Sign(qint64(x) - qint64(y));
}

QString DeclarePeriodKey(std::int32_t periodStart, int periodKind)
{
    const QDate date = SerialToDate(periodStart);
    switch (periodKind) {
    // An annual period starting on 1 January 2024 gives "20240134". The endings 32 to 34 lie above
    // any day of a month, so these keys sort after the dated keys of the same month.
    case 0: return date.toString(QStringLiteral("yyyyMM")) + QStringLiteral("34");
    case 1: return date.toString(QStringLiteral("yyyyMM")) + QStringLiteral("33");
    case 2: return date.toString(QStringLiteral("yyyyMM")) + QStringLiteral("32");
    case 3:
    case 4: return date.toString(QStringLiteral("yyyyMMdd"));
    default: return QString();
    }
}

int CompareDeclareNodes(const TDeclareSortNode& a, const TDeclareSortNode& b, bool atRoot,
                        const TDeclareSortRules& rules, const TDeclareCatalog& catalog)
{
    // Years run newest first: a = 2024 against b = 2023 gives Sign(2023 - 2024) = -1.
    if (atRoot) {
        // Root nodes follow the grouping; the direction does not apply to them.
        if (a.Type == TDeclareNodeType::YearGroup && b.Type == TDeclareNodeType::YearGroup)
            return Sign(b.Year - a.Year);
        if (a.Type == TDeclareNodeType::KindGroup && b.Type == TDeclareNodeType::KindGroup)
            return catalog.CompareKinds(a.KindId, b.KindId);
    }
    const bool aEntry = a.Type == TDeclareNodeType::Entry;
    const bool bEntry = b.Type == TDeclareNodeType::Entry;
    if (aEntry && bEntry)
        return catalog.CompareKinds(a.KindId, b.KindId);
    // Entries come after the declarations whatever the direction.
    if (aEntry != bEntry)
        return aEntry ? 1 : -1;
    if (a.Type != TDeclareNodeType::Declaration || b.Type != TDeclareNodeType::Declaration)
        return 0;

    int result = 0;
    switch (rules.SortColumn) {
    case DeclareColumnChanged: result = Sign(a.LT - b.LT); break;
    // The operands are swapped, so ascending order puts the higher period kind first, 3 before 0.
    case DeclareColumnType: result = Sign((b.PeriodKind & 0x7F) - (a.PeriodKind & 0x7F)); break;
    case DeclareColumnStatus: result = Sign((a.Flags & 0xFF) - (b.Flags & 0xFF)); break;
    default:
        if (rules.GroupColumn == 0)
            result = Sign(qint64(a.ST) - qint64(b.ST));
        else
            result = Sign(DeclarePeriodKey(a.ST, a.PeriodKind).compare(DeclarePeriodKey(b.ST, b.PeriodKind)));
        break;
    }
    // A tie stays 0 when negated, so tied nodes keep their order in both directions.
    return rules.Descending ? -result : result;
}
