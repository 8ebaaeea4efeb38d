#include "QvTaxpayerId.h"

#include "QvGbk.h"
#include "QvlIntf.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int MinimumLength = 15;
constexpr int MaximumLength = 20;
constexpr int SocialCreditLength = 18;
// The 31 characters of a unified social credit code (no I, O, S, V, Z), in the order of their
// values 0 .. 30.
constexpr char16_t SocialCreditCharacters[] = u"0123456789ABCDEFGHJKLMNPQRTUWXY";
constexpr int SocialCreditBase = 31;

bool IsIdCharacter(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

// The old id and the lengths it may be extended to.
constexpr int ExtendableLength = 15;
constexpr int ExtendedLengths[] = {17, 18, 20};
// Where the unified code an old id became holds it: after the registering authority's and the
// kind's characters.
constexpr int HeldIdAt = 2;

// A name as the rule compares it: each character in its plain form (full-width letters, digits,
// brackets and the ideographic blank read as their half-width forms), letters in one case, without
// any blank, zero-width ones (format characters) included.
QString ComparedName(const QString& name)
{
    const QString plain = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString kept;
    kept.reserve(plain.size());
    for (const QChar c : plain)
        if (!c.isSpace() && c.category() != QChar::Other_Format)
            kept.append(c);
    return kept;
}

// How well a register's id fits a file's id of the same enterprise: the same id best, then one
// extending or extended by it, then the unified code holding it or held by it.
int IdFit(const QString& fileId, const QString& registeredId)
{
    return fileId == registeredId ? 0 : TaxpayerIdsExtend(fileId, registeredId) ? 1 : 2;
}

int SocialCreditValue(QChar c)
{
    for (int value = 0; value < SocialCreditBase; ++value)
        if (SocialCreditCharacters[value] == c.unicode())
            return value;
    return -1;
}

}  // namespace

QString NormalizedTaxpayerId(const QString& id) { return id.trimmed().toUpper(); }

bool TaxpayerIdsExtend(const QString& a, const QString& b)
{
    const QString& shorter = a.size() < b.size() ? a : b;
    const QString& longer = a.size() < b.size() ? b : a;
    return shorter.size() == ExtendableLength &&
           std::find(std::begin(ExtendedLengths), std::end(ExtendedLengths), longer.size()) != std::end(ExtendedLengths) &&
           longer.startsWith(shorter);
}

bool SameTaxpayerName(const QString& a, const QString& b) { return ComparedName(a) == ComparedName(b); }

bool SameTaxpayerName(const TTaxpayerIdentity& a, const TTaxpayerIdentity& b)
{
    if (SameTaxpayerName(a.Name, b.Name))
        return true;
    // The narrower of the fields the names were read from, where either was.
    const int bytes = a.NameBytes <= 0 ? b.NameBytes : b.NameBytes <= 0 ? a.NameBytes : std::min(a.NameBytes, b.NameBytes);
    if (bytes <= 0)
        return false;
    const QString heldA = GbkFieldText(a.Name.trimmed(), bytes), heldB = GbkFieldText(b.Name.trimmed(), bytes);
    const QString comparedA = ComparedName(heldA), comparedB = ComparedName(heldB);
    if (comparedA == comparedB)
        return true;
    // Cut at the field's end (the last character may leave a byte free): one name in two forms is
    // cut after other characters where the forms take other widths.
    const auto full = [bytes](const QString& held) { return GbkByteLength(held) >= bytes - 1; };
    return full(heldA) && full(heldB) && !comparedA.isEmpty() && !comparedB.isEmpty() &&
           (comparedA.startsWith(comparedB) || comparedB.startsWith(comparedA));
}

bool CodeHoldsTaxpayerId(const QString& code, const QString& id)
{
    return code.size() == SocialCreditLength && id.size() == ExtendableLength &&
           QStringView(code).mid(HeldIdAt, ExtendableLength) == id;
}

bool TaxpayerIdsOfOneEnterprise(const QString& a, const QString& b)
{
    const QString x = NormalizedTaxpayerId(a), y = NormalizedTaxpayerId(b);
    return !x.isEmpty() && (x == y || TaxpayerIdsExtend(x, y) || CodeHoldsTaxpayerId(x, y) || CodeHoldsTaxpayerId(y, x));
}

TTaxpayerMatch MatchTaxpayer(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered, bool madeFor)
{
    const QString fileId = NormalizedTaxpayerId(file.Id);
    const QString registeredId = NormalizedTaxpayerId(registered.Id);
    if (fileId.isEmpty() || registeredId.isEmpty() || !TaxpayerIdsOfOneEnterprise(fileId, registeredId))
        return TTaxpayerMatch::Other;
    const bool named = !ComparedName(file.Name).isEmpty() && !ComparedName(registered.Name).isEmpty();
    if (named && !SameTaxpayerName(file, registered))
        return TTaxpayerMatch::Ask;
    if (fileId == registeredId)
        return TTaxpayerMatch::SameId;
    const bool sameNid = !file.Nid.trimmed().isEmpty() && file.Nid.trimmed() == registered.Nid.trimmed();
    return named || sameNid || madeFor ? TTaxpayerMatch::ExtendedId : TTaxpayerMatch::Ask;
}

QString TaxpayerDifference(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered)
{
    const QString fileId = NormalizedTaxpayerId(file.Id), registeredId = NormalizedTaxpayerId(registered.Id);
    const QString ids = fileId == registeredId              ? QStringLiteral("纳税人识别号相同")
                        : TaxpayerIdsExtend(fileId, registeredId) ? QStringLiteral("纳税人识别号一个是另一个的开头部分")
                                                                  : QStringLiteral("纳税人识别号一个是包含另一个的统一社会信用代码");
    const bool named = !ComparedName(file.Name).isEmpty() && !ComparedName(registered.Name).isEmpty();
    if (!named)
        return ids + QStringLiteral("，无法确定是否为同一纳税人");
    return ids + (SameTaxpayerName(file, registered) ? QStringLiteral("，名称相同") : QStringLiteral("，名称不同"));
}

QString KeptTaxpayerId(const QString& fileId, const QString& registeredId)
{
    const QString file = NormalizedTaxpayerId(fileId);
    const QString registered = NormalizedTaxpayerId(registeredId);
    return registered.size() > file.size() && (TaxpayerIdsExtend(file, registered) || CodeHoldsTaxpayerId(registered, file))
        ? registered
        : file;
}

QString KeptTaxpayerName(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered)
{
    const QString whole = registered.Name.trimmed();
    const bool held = file.NameBytes > 0 && !whole.isEmpty() &&
                      (file.Name.trimmed() == GbkFieldText(whole, file.NameBytes).trimmed() ||
                       (!SameTaxpayerName(file.Name, registered.Name) && SameTaxpayerName(file, registered)));
    return held ? registered.Name : file.Name;
}

TTaxpayerRec* FindRegisteredTaxpayer(IQvTaxpayers* store, const TTaxpayerIdentity& file, TTaxpayerMatch* match,
                                     QList<TTaxpayerRec*>* others)
{
    // The register's taxpayers of the file's enterprise, each with what the rule makes of it. An
    // id is looked at only where its first 15 characters are the file's, or one of them is the old
    // id the other (a unified code) holds: the others are passed over without a copy, so that a
    // restore into a large register stays fast.
    const QString fileId = NormalizedTaxpayerId(file.Id);
    const QStringView head = QStringView(fileId).left(ExtendableLength);
    const QStringView heldOld = fileId.size() == SocialCreditLength ? QStringView(fileId).mid(HeldIdAt, ExtendableLength) : QStringView();
    struct TCandidate {
        TTaxpayerRec* Taxpayer;
        TTaxpayerMatch Match;
        int Fit;
    };
    QList<TCandidate> candidates;
    for (std::int32_t i = 0; store && i < store->GetCount(); ++i) {
        TTaxpayerRec* taxpayer = store->GetItem(i);
        if (!taxpayer)
            continue;
        const QStringView id = QStringView(taxpayer->NSRSBH).trimmed();
        const bool near = id.left(ExtendableLength).compare(head, Qt::CaseInsensitive) == 0 ||
                          (id.size() == SocialCreditLength && id.mid(HeldIdAt, ExtendableLength).compare(head, Qt::CaseInsensitive) == 0) ||
                          (!heldOld.isEmpty() && id.compare(heldOld, Qt::CaseInsensitive) == 0);
        if (!near)
            continue;
        const TTaxpayerMatch m = MatchTaxpayer(file, IdentityOf(*taxpayer));
        if (m != TTaxpayerMatch::Other)
            candidates.append({taxpayer, m, IdFit(fileId, NormalizedTaxpayerId(taxpayer->NSRSBH))});
    }
    // The best: the strongest match, of those the best fitting id, then the first in the register.
    const auto better = [](const TCandidate& x, const TCandidate& y) {
        return x.Match != y.Match ? x.Match < y.Match : x.Fit < y.Fit;
    };
    const TCandidate* best = nullptr;
    for (const TCandidate& candidate : std::as_const(candidates))
        if (!best || better(candidate, *best))
            best = &candidate;
    TTaxpayerMatch result = best ? best->Match : TTaxpayerMatch::Other;
    QList<TTaxpayerRec*> named;
    if (best && result != TTaxpayerMatch::SameId)
        for (const TCandidate& candidate : std::as_const(candidates)) {
            // The name finds one taxpayer, the id another: the user tells. Where the rule cannot
            // tell, every other it cannot tell either is named beside.
            const bool rival = result == TTaxpayerMatch::ExtendedId && candidate.Match == TTaxpayerMatch::Ask && candidate.Fit == 0;
            const bool alike = result == TTaxpayerMatch::Ask && candidate.Match == TTaxpayerMatch::Ask;
            if (&candidate != best && (rival || alike))
                named.append(candidate.Taxpayer);
        }
    if (result == TTaxpayerMatch::ExtendedId && !named.isEmpty())
        result = TTaxpayerMatch::Ask;
    if (match)
        *match = result;
    if (others)
        *others = named;
    return best ? best->Taxpayer : nullptr;
}

TTaxpayerIdentity IdentityOf(const TTaxpayerRec& taxpayer)
{
    return {taxpayer.NSRSBH, taxpayer.NSRMC, taxpayer.NID};
}

QString TaxpayerCaption(const TTaxpayerIdentity& taxpayer)
{
    const QString id = NormalizedTaxpayerId(taxpayer.Id);
    const QString name = taxpayer.Name.trimmed();
    return name.isEmpty() ? id : id + u' ' + name;
}

QChar SocialCreditCheckCharacter(const QString& first17)
{
    if (first17.size() < SocialCreditLength - 1)
        return {};
    int sum = 0;
    int weight = 1;  // 3 to the power of the position, modulo 31
    for (int i = 0; i < SocialCreditLength - 1; ++i) {
        const int value = SocialCreditValue(first17.at(i));
        if (value < 0)
            return {};
        sum += value * weight;
        weight = weight * 3 % SocialCreditBase;
    }
    const int check = (SocialCreditBase - sum % SocialCreditBase) % SocialCreditBase;
    return QChar(SocialCreditCharacters[check]);
}

QString TaxpayerIdProblem(const QString& id, const QString& caption)
{
    if (id.size() < MinimumLength || id.size() > MaximumLength)
        return QStringLiteral("“%1”应为 %2 至 %3 位，现在是 %4 位。")
            .arg(caption)
            .arg(MinimumLength)
            .arg(MaximumLength)
            .arg(id.size());
    for (const QChar c : id)
        if (!IsIdCharacter(c))
            return QStringLiteral("“%1”只能由字母和数字组成，“%2”不能用在其中。").arg(caption, QString(c));
    if (id.size() == SocialCreditLength) {
        const QChar check = SocialCreditCheckCharacter(id);
        if (check.isNull())
            return QStringLiteral("“%1”是 18 位的统一社会信用代码，前 17 位中不能有字母 I、O、S、V、Z。")
                .arg(caption);
        if (check != id.at(SocialCreditLength - 1))
            return QStringLiteral("“%1”不是有效的统一社会信用代码：按前 17 位计算，最后一位校验码应为“%2”，"
                                  "现在是“%3”。请核对营业执照上的代码。")
                .arg(caption, QString(check), QString(id.at(SocialCreditLength - 1)));
    }
    return {};
}
