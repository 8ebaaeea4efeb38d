#include "QvTaxpayerId.h"

namespace {

constexpr int MinimumLength = 15;
constexpr int MaximumLength = 20;
constexpr int SocialCreditLength = 18;
// The 31 characters of a unified social credit code (no I, O, S, V, Z), in the order of their
// values 0 .. 30.
constexpr char16_t SocialCreditCharacters[] = u"0123456789ABCDEFGHJKLMNPQRTUWXY";
constexpr int SocialCreditBase = 31;

bool IsIdCharacter(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); }

int SocialCreditValue(QChar c)
{
    for (int value = 0; value < SocialCreditBase; ++value)
        if (SocialCreditCharacters[value] == c.unicode())
            return value;
    return -1;
}

}  // namespace

QString NormalizedTaxpayerId(const QString& id) { return id.trimmed().toUpper(); }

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
