/*
 * Places prepayment declarations in time and finds their neighbours among the same taxpayer's
 * declarations. PeriodDate turns a period key into a date and PeriodKindOf selects the rule by
 * which dates are named or compared; an unknown kind gives an empty text or false. The searches
 * all draw their candidates from SiblingsOf, which reads the taxpayer's list afresh on each call,
 * so nothing is cached. Only SetDeclareStatus changes a declaration.
 */
#include "SettingsUnit.h"

#include "QvDate.h"
#include "UnitLevyplanCommon.h"

namespace Levyplan {

namespace {

int CodeOf(const TDeclareRec* decl) { return decl && decl->Declare ? decl->Declare->GetCode() : -1; }

// Two declarations without a kind both have code -1 and must not count as alike, hence the test
// for a valid code.
bool SameKind(const TDeclareRec* a, const TDeclareRec* b) { return CodeOf(a) >= 0 && CodeOf(a) == CodeOf(b); }

// Every other declaration of decl's taxpayer of the same kind, in the taxpayer's order.
QList<TDeclareRec*> SiblingsOf(const TDeclareRec* decl)
{
    QList<TDeclareRec*> result;
    if (!decl || !decl->Taxpayer || !decl->Taxpayer->Declarations)
        return result;
    for (TDeclareRec* other : *decl->Taxpayer->Declarations)
        if (other && other != decl && SameKind(other, decl))
            result.append(other);
    return result;
}

int HalfOf(QDate date) { return date.month() < 7 ? 1 : 2; }
// Integer division groups the months by three: June gives 5 / 3 + 1 = 2.
int QuarterOf(QDate date) { return (date.month() - 1) / 3 + 1; }

}  // namespace

// A missing kind gives -1, which falls into the default branch of each switch here.
int PeriodKindOf(IQvDeclare* kind) { return kind ? kind->GetKind() & 0x7F : -1; }

// Only the low 16 bits of a key are the day serial. Code that compares keys directly has to mask
// them the same way.
QDate PeriodDate(std::int32_t period) { return SerialToDate(period & 0xFFFF); }

QString PeriodText(std::int32_t period, IQvDeclare* kind)
{
    const QDate date = PeriodDate(period);
    switch (PeriodKindOf(kind)) {
    case 0: return QString::number(date.year());
    case 1: return QStringLiteral("%1-%2").arg(date.year()).arg(HalfOf(date));
    case 2: return QStringLiteral("%1-%2").arg(date.year()).arg(QuarterOf(date));
    case 3: return QStringLiteral("%1-%2").arg(date.year()).arg(date.month());
    case 4: return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
    default: return QString();
    }
}

bool SamePeriod(std::int32_t a, std::int32_t b, IQvDeclare* kind)
{
    const QDate x = PeriodDate(a);
    const QDate y = PeriodDate(b);
    const bool sameYear = x.year() == y.year();
    switch (PeriodKindOf(kind)) {
    case 0: return sameYear;
    case 1: return sameYear && HalfOf(x) == HalfOf(y);
    case 2: return sameYear && QuarterOf(x) == QuarterOf(y);
    case 3: return sameYear && x.month() == y.month();
    case 4: return (a & 0xFFFF) == (b & 0xFFFF);
    default: return false;
    }
}

bool IsFirstPeriodOfYear(const TDeclareRec* decl)
{
    if (!decl)
        return false;
    const QDate date = PeriodDate(decl->ST);
    switch (PeriodKindOf(decl->Declare)) {
    case 1: return date.month() < 7;
    case 2: return date.month() < 4;
    case 3: return date.month() == 1;
    case 4:
        for (const TDeclareRec* other : SiblingsOf(decl))
            if ((other->ST & 0xFFFF) < (decl->ST & 0xFFFF))
                return false;
        return true;
    default: return false;
    }
}

bool IsNextPeriod(const TDeclareRec* prev, const TDeclareRec* next)
{
    if (!prev || !next || !SameKind(prev, next))
        return false;
    const QDate p = PeriodDate(prev->ST);
    const QDate n = PeriodDate(next->ST);
    const bool sameYear = p.year() == n.year();
    switch (PeriodKindOf(next->Declare)) {
    case 0: return n.year() == p.year() + 1;
    case 1: return sameYear && p.month() < 7 && n.month() >= 7;
    // Adding three months is exact because a key lies in its quarter's last month: March is
    // followed by June.
    case 2: return sameYear && n.month() == p.month() + 3;
    case 3: return sameYear && n.month() == p.month() + 1;
    case 4: {
        const std::int32_t from = prev->ST & 0xFFFF;
        const std::int32_t to = next->ST & 0xFFFF;
        if (!sameYear || from >= to)
            return false;
        // Days needn't be consecutive: `next` follows `prev` if no sibling lies strictly between
        // them.
        for (const TDeclareRec* other : SiblingsOf(next)) {
            const std::int32_t day = other->ST & 0xFFFF;
            if (other != prev && day > from && day < to)
                return false;
        }
        return true;
    }
    default: return false;
    }
}

TDeclareRec* FindDeclareOfPeriod(std::int32_t period, const TDeclareRec* decl)
{
    // A null `decl` has no siblings, so the loop body that reads its kind isn't reached.
    for (TDeclareRec* other : SiblingsOf(decl))
        if (SamePeriod(period, other->ST, decl->Declare))
            return other;
    return nullptr;
}

TDeclareRec* LatestEarlierDeclaration(const TDeclareRec* decl)
{
    if (!decl || IsFirstPeriodOfYear(decl))
        return nullptr;
    const std::int32_t key = decl->ST & 0xFFFF;
    const int year = PeriodDate(decl->ST).year();
    TDeclareRec* latest = nullptr;
    for (TDeclareRec* other : SiblingsOf(decl)) {
        const std::int32_t otherKey = other->ST & 0xFFFF;
        if (otherKey < key && (!latest || otherKey > (latest->ST & 0xFFFF)))
            latest = other;
    }
    // The year is checked once at the end: if the nearest earlier key is already in another year,
    // no sibling in this year can precede decl.
    return latest && PeriodDate(latest->ST).year() == year ? latest : nullptr;
}

void SetDeclareStatus(TDeclareRec* decl, int status)
{
    // Flags outside the status mask are kept, and bits of `status` outside it are dropped.
    if (decl)
        decl->Flags = (decl->Flags & ~QvStatusMask) | (status & QvStatusMask);
}


}  // namespace Levyplan
