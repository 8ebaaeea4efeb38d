#include "QvTaxpayerId.h"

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

// A name as the rule compares it: each character in its plain form (full-width letters, digits,
// brackets and the ideographic blank read as their half-width forms), letters in one case, without
// any blank.
QString ComparedName(const QString& name)
{
    const QString plain = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString kept;
    kept.reserve(plain.size());
    for (const QChar c : plain)
        if (!c.isSpace())
            kept.append(c);
    return kept;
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

TTaxpayerMatch MatchTaxpayer(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered, bool madeFor)
{
    const QString fileId = NormalizedTaxpayerId(file.Id);
    const QString registeredId = NormalizedTaxpayerId(registered.Id);
    if (fileId.isEmpty() || registeredId.isEmpty())
        return TTaxpayerMatch::Other;
    const bool sameId = fileId == registeredId;
    if (!sameId && !TaxpayerIdsExtend(fileId, registeredId))
        return TTaxpayerMatch::Other;
    const QString fileName = ComparedName(file.Name);
    const QString registeredName = ComparedName(registered.Name);
    const bool named = !fileName.isEmpty() && !registeredName.isEmpty();
    if (named && fileName != registeredName)
        return TTaxpayerMatch::Ask;
    if (sameId)
        return TTaxpayerMatch::SameId;
    const bool sameNid = !file.Nid.trimmed().isEmpty() && file.Nid.trimmed() == registered.Nid.trimmed();
    return named || sameNid || madeFor ? TTaxpayerMatch::ExtendedId : TTaxpayerMatch::Ask;
}

QString TaxpayerDifference(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered)
{
    const QString ids = NormalizedTaxpayerId(file.Id) == NormalizedTaxpayerId(registered.Id)
        ? QStringLiteral("纳税人识别号相同")
        : QStringLiteral("纳税人识别号一个是另一个的开头部分");
    const bool named = !file.Name.trimmed().isEmpty() && !registered.Name.trimmed().isEmpty();
    return named && !SameTaxpayerName(file.Name, registered.Name)
        ? ids + QStringLiteral("，名称不同")
        : ids + QStringLiteral("，无法确定是否为同一纳税人");
}

QString KeptTaxpayerId(const QString& fileId, const QString& registeredId)
{
    const QString file = NormalizedTaxpayerId(fileId);
    const QString registered = NormalizedTaxpayerId(registeredId);
    return registered.size() > file.size() && TaxpayerIdsExtend(file, registered) ? registered : file;
}

TTaxpayerRec* FindRegisteredTaxpayer(IQvTaxpayers* store, const TTaxpayerIdentity& file, TTaxpayerMatch* match, TTaxpayerRec** rival)
{
    // The best of the register's taxpayers, in the order of the matches' strength. Ids that differ
    // in their first 15 characters are neither equal nor one extending the other: they are passed
    // over without a copy, so that a restore into a large register stays fast.
    const QString fileId = NormalizedTaxpayerId(file.Id);
    const QStringView head = QStringView(fileId).left(ExtendableLength);
    TTaxpayerRec* found = nullptr;
    TTaxpayerRec* sameIdOtherName = nullptr;  // the first taxpayer of the file's id and another name
    TTaxpayerMatch best = TTaxpayerMatch::Other;
    for (std::int32_t i = 0; store && i < store->GetCount() && best != TTaxpayerMatch::SameId; ++i) {
        TTaxpayerRec* taxpayer = store->GetItem(i);
        if (!taxpayer || QStringView(taxpayer->NSRSBH).trimmed().left(ExtendableLength).compare(head, Qt::CaseInsensitive) != 0)
            continue;
        const TTaxpayerMatch m = MatchTaxpayer(file, IdentityOf(*taxpayer));
        if (m == TTaxpayerMatch::Ask && !sameIdOtherName && NormalizedTaxpayerId(taxpayer->NSRSBH) == fileId)
            sameIdOtherName = taxpayer;
        if (m < best) {
            best = m;
            found = taxpayer;
        }
    }
    // The name finds one enterprise, the id another: the user tells.
    TTaxpayerRec* other = best == TTaxpayerMatch::ExtendedId ? sameIdOtherName : nullptr;
    if (other)
        best = TTaxpayerMatch::Ask;
    if (match)
        *match = best;
    if (rival)
        *rival = other;
    return found;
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
