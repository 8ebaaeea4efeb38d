#include "StatementTexts.h"

#include "SheetNumber.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Fgn2004 {

namespace {

// A character as the classifiers compare it: a full-width letter, digit or sign as its ASCII
// form, the typographic apostrophe as ASCII's; 0 for a blank.
char16_t Folded(QChar c)
{
    const QChar folded = FoldFullWidthForm(c);
    if (folded.isSpace())
        return 0;
    if (folded == QChar(0x2019) || folded == QChar(0x2018))
        return u'\'';
    return folded.unicode();
}

QString FoldedWords(QStringView text);

bool IsHan(char16_t u) { return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF); }
bool IsLatin(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }

// A text in Chinese and English split into its two parts: the Chinese (its Han characters and
// what stands between them) and the English (from its first Latin letter to its last, with a
// closing bracket or the digits of "RMB'000" after it), each without the brackets that only held
// the other. A text of one script is all its own part; one whose scripts interleave (Han between
// Latin letters and Latin letters between Han) is Mixed.
struct TScripts {
    QString Han;
    QString Latin;
    bool Mixed = false;
};

TScripts ScriptsOf(QStringView text)
{
    const QString folded = FoldedWords(text);
    TScripts scripts;
    qsizetype firstHan = -1, lastHan = -1, firstLatin = -1, lastLatin = -1;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const char16_t u = folded[i].unicode();
        if (IsHan(u)) {
            firstHan = firstHan < 0 ? i : firstHan;
            lastHan = i;
        } else if (IsLatin(u)) {
            firstLatin = firstLatin < 0 ? i : firstLatin;
            lastLatin = i;
        }
    }
    if (firstLatin < 0) {
        scripts.Han = folded;
        return scripts;
    }
    if (firstHan < 0) {
        scripts.Latin = folded;
        return scripts;
    }
    // The brackets a part leaves open at its edge held the other part.
    const auto trimmed = [](QString part) {
        part = part.trimmed();
        for (bool again = true; again && !part.isEmpty();) {
            again = false;
            const qsizetype opens = part.count(u'('), closes = part.count(u')');
            if (part.endsWith(u'(') || (part.endsWith(u'/') || part.endsWith(u'-'))) {
                part.chop(1);
                again = true;
            } else if (part.startsWith(u')') || part.startsWith(u'/') || part.startsWith(u'-')) {
                part.remove(0, 1);
                again = true;
            } else if (part.endsWith(u')') && closes > opens) {
                part.chop(1);
                again = true;
            } else if (part.startsWith(u'(') && opens > closes) {
                part.remove(0, 1);
                again = true;
            }
            part = part.trimmed();
        }
        part.remove(QStringLiteral("()"));
        return part;
    };
    if (lastHan < firstLatin) {
        scripts.Han = trimmed(folded.left(firstLatin));
        scripts.Latin = trimmed(folded.mid(firstLatin));
    } else if (lastLatin < firstHan) {
        scripts.Latin = trimmed(folded.left(firstHan));
        scripts.Han = trimmed(folded.mid(firstHan));
    } else {
        scripts.Mixed = true;
        scripts.Han = folded;
    }
    return scripts;
}

// The words of an English text, lower case, split at anything but letters, digits and the
// apostrophe ("RMB'000", "year's").
QStringList EnglishWords(QStringView text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        const char16_t u = Folded(c);
        if (IsLatin(u) || (u >= u'0' && u <= u'9') || u == u'\'') {
            word += QChar(u).toLower();
            continue;
        }
        if (!word.isEmpty())
            words.append(std::exchange(word, QString()));
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// The digits of a unit of amounts its words name; -1 for none; Unread for a currency or a unit
// that cannot be converted with certainty.
constexpr int Unread = -2;

// A unit's words in Chinese, folded: 人民币 before or after a unit word (元, 千元, 万元, 百万元,
// 亿元). Another currency (美元, 港元, 万美元) is Unread.
int ChineseUnitWords(QStringView folded)
{
    if (folded.startsWith(u"人民币"))
        folded = folded.mid(3);
    if (folded.endsWith(u"人民币"))
        folded.chop(3);
    static const std::pair<QStringView, int> units[] = {{u"元", 0}, {u"千元", 3}, {u"万元", 4}, {u"百万元", 6}, {u"亿元", 8}};
    for (const auto& [name, digits] : units)
        if (folded == name)
            return digits;
    for (const QStringView scale : {u"", u"千", u"万", u"百万", u"亿"})
        if (folded.startsWith(scale))
            for (const QStringView currency : {u"美元", u"港元", u"港币", u"欧元", u"日元", u"英镑", u"美金", u"外币"})
                if (folded.mid(scale.size()) == currency)
                    return Unread;
    return -1;
}

// A unit's words in English, in words as EnglishWords gives them: RMB, yuan, RMB'000, (in)
// thousands (of RMB), RMB ten thousand, RMB'0000, RMB million, RMB hundred million. Another
// currency is Unread.
int EnglishUnitWords(QStringList words)
{
    static const QStringList fillers = {"in", "of", "the", "expressed", "amounts", "amount", "all", "are", "is", "stated", "presented"};
    words.removeIf([](const QString& w) { return fillers.contains(w); });
    // "rmb'000" as one word, or "rmb" and "'000", or "10" and "000".
    QString key = words.join(u' ');
    key.replace(QStringLiteral("rmb '"), QStringLiteral("rmb'"));
    key.replace(QStringLiteral("10 000"), QStringLiteral("10000"));
    key.replace(QStringLiteral("thousands"), QStringLiteral("thousand"));
    key.replace(QStringLiteral("millions"), QStringLiteral("million"));
    static const std::pair<QStringView, int> units[] = {
        {u"rmb", 0},
        {u"yuan", 0},
        {u"rmb yuan", 0},
        {u"yuan rmb", 0},
        {u"cny", 0},
        {u"renminbi", 0},
        {u"rmb'000", 3},
        {u"'000", 3},
        {u"thousand", 3},
        {u"rmb thousand", 3},
        {u"thousand rmb", 3},
        {u"thousand yuan", 3},
        {u"cny'000", 3},
        {u"rmb'0000", 4},
        {u"ten thousand", 4},
        {u"rmb ten thousand", 4},
        {u"ten thousand rmb", 4},
        {u"ten thousand yuan", 4},
        {u"rmb 10000", 4},
        {u"rmb10000", 4},
        {u"10000 rmb", 4},
        {u"10000 yuan", 4},
        {u"million", 6},
        {u"rmb million", 6},
        {u"million rmb", 6},
        {u"million yuan", 6},
        {u"hundred million", 8},
        {u"rmb hundred million", 8},
        {u"hundred million rmb", 8},
        {u"hundred million yuan", 8},
    };
    for (const auto& [name, digits] : units)
        if (key == name)
            return digits;
    static const QStringList currencies = {"usd", "us", "hkd", "eur", "euro", "euros", "jpy", "gbp", "dollar", "dollars"};
    for (const QString& w : std::as_const(words))
        if (currencies.contains(w))
            return Unread;
    return -1;
}

// A text folded as FoldedText does, but with each run of blanks kept as one space, so that
// English words stay apart.
QString FoldedWords(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = Folded(c);
        if (!u) {
            if (!folded.isEmpty() && !folded.endsWith(u' '))
                folded += u' ';
            continue;
        }
        folded += QChar(u);
    }
    return folded.trimmed();
}

// A bracket's or a cell's unit words in either language.
int UnitWords(QStringView text)
{
    QString folded = FoldedWords(text);
    while (folded.startsWith(u'(') && folded.endsWith(u')'))
        folded = folded.mid(1, folded.size() - 2).trimmed();
    // "（单位：万元）", "(Unit: RMB'000)" inside a caption's brackets.
    for (const QStringView label : {QStringView(u"金额单位:"), QStringView(u"单位:"), QStringView(u"单位"), QStringView(u"unit:"), QStringView(u"units:")})
        if (folded.startsWith(label, Qt::CaseInsensitive)) {
            folded = folded.mid(label.size()).trimmed();
            break;
        }
    if (folded.isEmpty())
        return -1;
    const bool latin = std::any_of(folded.cbegin(), folded.cend(), [](QChar c) { return IsLatin(c.unicode()); });
    if (!latin)
        return ChineseUnitWords(FoldedText(folded));
    const bool han = std::any_of(folded.cbegin(), folded.cend(), [](QChar c) { return IsHan(c.unicode()); });
    return han ? Unread : EnglishUnitWords(EnglishWords(folded));
}

// --- captions ----------------------------------------------------------------------------------

struct TPart {
    bool Empty = true;
    bool Read = false;  // an English part understood (a Chinese part is read as its words)
    TPeriod Period = TPeriod::None;
    QString Stem;
    int Unit = -1;
    bool UnitUnread = false;
};

TPeriod PeriodOfStem(QStringView stem)
{
    static const std::pair<QStringView, TPeriod> periods[] = {
        {u"年初", TPeriod::Opening},        {u"上年年末", TPeriod::Opening},     {u"年末", TPeriod::Closing},
        {u"本年年末", TPeriod::Closing},    {u"本年", TPeriod::ThisYear},       {u"本年累计", TPeriod::ThisYear},
        {u"本年实际", TPeriod::ThisYear},   {u"上年", TPeriod::LastYear},       {u"上年累计", TPeriod::LastYear},
        {u"上年同期", TPeriod::LastYear},   {u"上年同期累计", TPeriod::LastYear}, {u"上年实际", TPeriod::LastYear},
    };
    for (const auto& [word, period] : periods)
        if (stem == word)
            return period;
    return TPeriod::None;
}

// A caption's Chinese part: without a leading 减：, 加：, 其中：, 人民币 or 调整后, a unit in brackets
// and a trailing 账面余额, 发生额, 发生数, 金额, 余额, 数额, 数 or 额; 本期, 上期, 期初 and 期末 read as
// 本年, 上年, 年初 and 年末.
TPart ChineseCaption(QStringView text)
{
    TPart part;
    // Read on a view of the text, blanks out; the stem alone is made.
    QString unblanked;
    if (text.contains(u' ')) {
        unblanked = text.toString();
        unblanked.remove(u' ');
        text = unblanked;
    }
    QStringView key = text;
    for (const QStringView prefix : {QStringView(u"减:"), QStringView(u"加:"), QStringView(u"其中:")})
        if (key.startsWith(prefix)) {
            key = key.mid(prefix.size());
            break;
        }
    if (key.endsWith(u')'))
        if (const qsizetype open = key.lastIndexOf(u'('); open >= 0) {
            const int unit = UnitWords(key.mid(open + 1, key.size() - open - 2));
            if (unit >= 0 || unit == Unread) {
                part.Unit = unit >= 0 ? unit : -1;
                part.UnitUnread = unit == Unread;
                key = key.first(open);
            }
        }
    if (key.isEmpty())
        return part;
    for (const QStringView prefix : {QStringView(u"人民币"), QStringView(u"调整后")})
        if (key.startsWith(prefix))
            key = key.mid(prefix.size());
    bool amountWord = false;
    for (const QStringView suffix : {QStringView(u"账面余额"), QStringView(u"发生额"), QStringView(u"发生数"), QStringView(u"金额"),
                                     QStringView(u"余额"), QStringView(u"数额"), QStringView(u"数"), QStringView(u"额")})
        if (key.endsWith(suffix)) {
            key.chop(suffix.size());
            amountWord = suffix.size() > 1;
            break;
        }
    if (key.isEmpty() && !amountWord)
        return part;  // a lone 数 or 额
    static const std::pair<QStringView, QStringView> periods[] = {{u"本期", u"本年"}, {u"上期", u"上年"}, {u"期初", u"年初"}, {u"期末", u"年末"}};
    QString stem;
    for (const auto& [from, to] : periods)
        if (key.startsWith(from)) {
            stem = to.toString() + key.mid(from.size()).toString();
            break;
        }
    if (stem.isEmpty())
        stem = key.toString();
    part.Empty = false;
    part.Read = true;
    part.Period = stem.isEmpty() ? TPeriod::Amount : PeriodOfStem(stem);
    part.Stem = std::move(stem);
    return part;
}

// A caption's English part, by its words without the fillers (the, of, at, for, amount, balance):
// opening / beginning (of year or period), closing / ending / end of year, current or this year or
// period, prior / previous / last year or period, the same period last year; amount or balance
// alone. A unit in brackets is read apart ("Ending balance (RMB'000)").
TPart EnglishCaption(const QString& text)
{
    TPart part;
    QString words = text;
    // Brackets: a unit, or words of the caption.
    static const QRegularExpression bracket(QStringLiteral("\\(([^()]*)\\)"));
    for (auto match = bracket.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const int unit = UnitWords(m.capturedView(1));
        if (unit >= 0 || unit == Unread) {
            part.Unit = unit >= 0 ? unit : -1;
            part.UnitUnread = part.UnitUnread || unit == Unread;
            words.replace(m.captured(0), QStringLiteral(" "));
        }
    }
    QStringList list = EnglishWords(words);
    if (list.isEmpty())
        return part;
    part.Empty = false;
    static const QStringList fillers = {"the", "of", "at", "for", "as", "on", "a", "in", "amount", "amounts", "balance", "balances",
                                        "figure", "figures", "year's", "rmb", "yuan", "cny"};
    bool amountWord = false;
    list.removeIf([&](const QString& w) {
        const bool filler = fillers.contains(w);
        amountWord = amountWord || w.startsWith(QStringLiteral("amount")) || w.startsWith(QStringLiteral("balance"));
        return filler;
    });
    const QString key = list.join(u' ');
    static const std::pair<QStringView, TPeriod> periods[] = {
        {u"opening", TPeriod::Opening},
        {u"beginning", TPeriod::Opening},
        {u"beginning year", TPeriod::Opening},
        {u"beginning period", TPeriod::Opening},
        {u"year beginning", TPeriod::Opening},
        {u"start year", TPeriod::Opening},
        {u"opening year", TPeriod::Opening},
        {u"end prior year", TPeriod::Opening},
        {u"end previous year", TPeriod::Opening},
        {u"end last year", TPeriod::Opening},
        {u"prior year end", TPeriod::Opening},
        {u"previous year end", TPeriod::Opening},
        {u"last year end", TPeriod::Opening},
        {u"closing", TPeriod::Closing},
        {u"ending", TPeriod::Closing},
        {u"end year", TPeriod::Closing},
        {u"end period", TPeriod::Closing},
        {u"year end", TPeriod::Closing},
        {u"period end", TPeriod::Closing},
        {u"closing year", TPeriod::Closing},
        {u"end current year", TPeriod::Closing},
        {u"current year end", TPeriod::Closing},
        {u"current year", TPeriod::ThisYear},
        {u"this year", TPeriod::ThisYear},
        {u"current period", TPeriod::ThisYear},
        {u"this period", TPeriod::ThisYear},
        {u"current", TPeriod::ThisYear},
        {u"reporting period", TPeriod::ThisYear},
        {u"prior year", TPeriod::LastYear},
        {u"previous year", TPeriod::LastYear},
        {u"last year", TPeriod::LastYear},
        {u"preceding year", TPeriod::LastYear},
        {u"prior period", TPeriod::LastYear},
        {u"previous period", TPeriod::LastYear},
        {u"last period", TPeriod::LastYear},
        {u"preceding period", TPeriod::LastYear},
        {u"prior", TPeriod::LastYear},
        {u"previous", TPeriod::LastYear},
        {u"same period last year", TPeriod::LastYear},
        {u"same period prior year", TPeriod::LastYear},
        {u"same period previous year", TPeriod::LastYear},
        {u"corresponding period last year", TPeriod::LastYear},
        {u"corresponding period prior year", TPeriod::LastYear},
        {u"corresponding period previous year", TPeriod::LastYear},
    };
    if (key.isEmpty()) {
        part.Read = amountWord;
        part.Period = amountWord ? TPeriod::Amount : TPeriod::None;
        return part;
    }
    for (const auto& [words, period] : periods)
        if (key == words) {
            part.Read = true;
            part.Period = period;
            return part;
        }
    return part;
}

// --- units ---------------------------------------------------------------------------------------

// Where "单位" names no unit of amounts: the enterprise (编制单位, 填报单位, 单位名称), its head
// (单位负责人), its seal (单位盖章).
bool UnitOfSomethingElse(QStringView folded, qsizetype at)
{
    static const QStringView before[] = {u"编制", u"填报", u"报送", u"纳税", u"申报", u"填表", u"使用", u"投资", u"核算", u"所属", u"报告", u"记账", u"隶属", u"主管", u"上级", u"往来"};
    for (const QStringView word : before)
        if (at >= word.size() && folded.mid(at - word.size(), word.size()) == word)
            return true;
    const QStringView after = folded.mid(at + 2);
    static const QStringView words[] = {u"名称", u"负责人", u"盖章", u"公章", u"(盖章)", u"(章)", u"(公章)", u"地址", u"代码", u"全称", u"领导", u"性质", u"类型", u"个数", u"数"};
    for (const QStringView word : words)
        if (after.startsWith(word))
            return true;
    return false;
}

// A currency named after 币种 or Currency: RMB is no unit, any other cannot be converted.
bool OtherCurrency(QStringView folded)
{
    for (const QStringView label : {QStringView(u"币种:"), QStringView(u"币别:"), QStringView(u"货币:"), QStringView(u"currency:")}) {
        const qsizetype at = folded.indexOf(label, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        QStringView rest = folded.mid(at + label.size());
        for (const QStringView rmb : {QStringView(u"人民币"), QStringView(u"rmb"), QStringView(u"cny"), QStringView(u"renminbi")})
            if (rest.startsWith(rmb, Qt::CaseInsensitive))
                return false;
        return true;
    }
    return false;
}

TUnitReading ChineseUnit(QStringView folded)
{
    TUnitReading reading;
    for (qsizetype at = folded.indexOf(u"单位"); at >= 0; at = folded.indexOf(u"单位", at + 2)) {
        if (UnitOfSomethingElse(folded, at))
            continue;
        QStringView rest = folded.mid(at + 2);
        // "单位" states a unit where a separator or a unit word follows it ("单位：万元", "单位（万元）",
        // "单位为万元", "单位万元"); "营业单位支付的…" names something else.
        bool separated = false;
        for (bool again = true; again;) {
            again = false;
            for (const QStringView sep : {QStringView(u":"), QStringView(u"("), QStringView(u"为"), QStringView(u"是"), QStringView(u"均为"), QStringView(u"统一为")})
                if (rest.startsWith(sep)) {
                    rest = rest.mid(sep.size());
                    again = separated = true;
                }
        }
        if (!separated) {
            bool word = false;
            for (qsizetype n = std::min<qsizetype>(rest.size(), 6); n > 0 && !word; --n)
                word = ChineseUnitWords(rest.first(n)) != -1;
            if (!word)
                continue;
        }
        if (rest.isEmpty() || rest == u")") {
            reading.Kind = TUnitReading::TKind::Label;
            return reading;
        }
        // The unit word: the longest that reads.
        int digits = -1;
        qsizetype length = 0;
        for (qsizetype n = std::min<qsizetype>(rest.size(), 9); n > 0; --n) {
            const int found = ChineseUnitWords(rest.first(n));
            if (found >= 0) {
                digits = found;
                length = n;
                break;
            }
        }
        if (digits < 0) {
            reading.Kind = TUnitReading::TKind::Unread;
            return reading;
        }
        // What follows closes the statement of the unit, or states the currency.
        const QStringView after = rest.mid(length);
        if (!after.isEmpty() && !QStringView(u")];,;。.、/").contains(after.front()) && !after.startsWith(u"币种") &&
            !after.startsWith(u"币别") && !after.startsWith(u"货币") && !after.startsWith(u"列示") && !after.startsWith(u"填列")) {
            reading.Kind = TUnitReading::TKind::Unread;
            return reading;
        }
        reading.Kind = OtherCurrency(after) ? TUnitReading::TKind::Unread : TUnitReading::TKind::Unit;
        reading.Digits = digits;
        return reading;
    }
    // "以人民币万元为单位", "以万元列示" were read above where they say 单位; "金额以万元列示":
    static const QRegularExpression shown(QStringLiteral("以(人民币)?(百万元|千元|万元|亿元|元|美元|港元|万美元)(列示|计|填列|反映)"));
    if (const QRegularExpressionMatch m = shown.match(folded); m.hasMatch()) {
        const int digits = ChineseUnitWords(m.capturedView(2));
        reading.Kind = digits >= 0 ? TUnitReading::TKind::Unit : TUnitReading::TKind::Unread;
        reading.Digits = std::max(digits, 0);
        return reading;
    }
    const bool bracketed = folded.startsWith(u'(') && folded.endsWith(u')');
    if (const int digits = UnitWords(folded); digits >= 0 && bracketed) {
        reading.Kind = TUnitReading::TKind::Unit;
        reading.Digits = digits;
    } else if (digits == Unread && bracketed) {
        reading.Kind = TUnitReading::TKind::Unread;
    } else if (OtherCurrency(folded)) {
        reading.Kind = TUnitReading::TKind::Unread;
    }
    return reading;
}

TUnitReading EnglishUnit(QStringView text)
{
    TUnitReading reading;
    QStringList words = EnglishWords(text);
    if (words.isEmpty())
        return reading;
    const QString folded = FoldedWords(text).toLower();
    // A note's words before the unit: "Note: amounts in RMB'000".
    if (words.front() == QStringLiteral("note") || words.front() == QStringLiteral("notes"))
        words.removeFirst();
    if (words.isEmpty())
        return reading;
    // A currency stated alone: RMB is no unit, another cannot be converted; stated with a unit
    // ("Currency: RMB, Unit: Yuan"), the unit is read below.
    const qsizetype unitAt = std::max(folded.indexOf(QStringLiteral("unit:")), folded.indexOf(QStringLiteral("units:")));
    if (OtherCurrency(FoldedText(folded))) {
        reading.Kind = TUnitReading::TKind::Unread;
        return reading;
    }
    QStringList unitWords;
    if (unitAt >= 0) {
        // The words after "Unit:".
        const qsizetype from = folded.indexOf(u':', unitAt) + 1;
        unitWords = EnglishWords(folded.mid(from));
    } else if (words.front() == QStringLiteral("unit") || words.front() == QStringLiteral("units")) {
        unitWords = words.mid(1);
    } else if (folded.startsWith(QStringLiteral("currency"))) {
        return reading;
    } else if (words.front() == QStringLiteral("expressed") || words.front() == QStringLiteral("in") ||
               (words.size() > 1 && (words.front() == QStringLiteral("amounts") || words.front() == QStringLiteral("all")) &&
                words[1] != QStringLiteral("of"))) {
        unitWords = words;
    } else {
        // A unit's words alone: "RMB'000", "(RMB'000)".
        const int digits = EnglishUnitWords(words);
        if (digits >= 0 && (words.size() > 1 || words.front() != QStringLiteral("rmb") || folded.startsWith(u'('))) {
            reading.Kind = TUnitReading::TKind::Unit;
            reading.Digits = digits;
        }
        return reading;
    }
    // Up to a comma or a full stop: "Unit: RMB'000, unless otherwise stated".
    const int digits = EnglishUnitWords(unitWords);
    reading.Kind = digits >= 0 ? TUnitReading::TKind::Unit : TUnitReading::TKind::Unread;
    reading.Digits = std::max(digits, 0);
    if (digits < 0 && unitWords.isEmpty())
        reading.Kind = TUnitReading::TKind::Label;
    return reading;
}

}  // namespace

QString FoldedText(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    qsizetype length = 0;
    for (const QChar c : text) {
        // ASCII letters and digits, and the Han characters, fold to themselves.
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= 0x4E00 && u <= 0x9FFF))
            out[length++] = c;
        else if (const char16_t f = Folded(c))
            out[length++] = QChar(f);
    }
    folded.truncate(length);
    return folded;
}

int LineNumberOfText(QStringView text, int limit)
{
    if (text.size() > LongestReadText)
        return 0;
    int number = 0, digits = 0;
    bool point = false;
    for (const QChar c : text.trimmed()) {
        const char16_t u = Folded(c);
        if (u >= u'0' && u <= u'9') {
            if (point) {
                if (u != u'0')
                    return 0;
                continue;
            }
            // Past `limit` (told in a wider type, so that a long text never overflows).
            const qint64 next = qint64(number) * 10 + (u - u'0');
            if (next > limit)
                return 0;
            number = int(next);
            ++digits;
        } else if (u == u'.' && !point && digits > 0) {
            point = true;
        } else {
            return 0;
        }
    }
    return digits > 0 ? number : 0;
}

namespace {

THeading ChineseHeading(QStringView folded)
{
    QStringView word = folded;
    while (word.endsWith(u':'))
        word.chop(1);
    for (const QStringView strict : {QStringView(u"行次"), QStringView(u"行号"), QStringView(u"行次号"), QStringView(u"行")})
        if (word == strict)
            return THeading::Strict;
    for (const QStringView weak : {QStringView(u"栏次"), QStringView(u"序号"), QStringView(u"编号")})
        if (word == weak)
            return THeading::Weak;
    return THeading::None;
}

THeading EnglishHeading(QStringView text)
{
    const QStringList words = EnglishWords(text);
    const QString key = words.join(u' ');
    for (const QStringView strict : {u"line", u"line no", u"line number", u"no", u"line nos", u"lines", u"ln", u"row", u"row no"})
        if (key == strict)
            return THeading::Strict;
    for (const QStringView weak : {u"serial no", u"seq no", u"s n", u"sn", u"item no"})
        if (key == weak)
            return THeading::Weak;
    return THeading::None;
}

}  // namespace

THeading HeadingOf(QStringView text)
{
    // Told without a copy where it can be: most texts of a sheet are none, and a heading is short.
    if (text.size() > 32)
        return THeading::None;
    char16_t key[5] = {};
    int length = 0;
    bool latin = false, other = false;
    for (const QChar c : text) {
        const char16_t u = Folded(c);
        if (!u)
            continue;
        latin = latin || IsLatin(u);
        other = other || (!IsLatin(u) && u != u':' && u != u'.' && u != u'#' && u != u'(' && u != u')' && u != u'/');
        if (length < 5)
            key[length] = u;
        ++length;
    }
    if (!latin)
        return length <= 4 ? ChineseHeading(QStringView(key, length)) : THeading::None;
    if (!other)
        return EnglishHeading(text);
    // Chinese and English: both must head the line numbers.
    const TScripts scripts = ScriptsOf(text);
    if (scripts.Mixed)
        return THeading::None;
    const THeading han = ChineseHeading(scripts.Han);
    const THeading english = EnglishHeading(scripts.Latin);
    if (han == THeading::None || english == THeading::None)
        return THeading::None;
    return han == THeading::Strict && english == THeading::Strict ? THeading::Strict : THeading::Weak;
}

TCaptionReading CaptionOf(QStringView text)
{
    TCaptionReading reading;
    if (text.size() > LongestReadText)
        return reading;
    // A unit in brackets after both languages ("年初余额/Beginning balance（万元）") is read apart.
    QString words = FoldedWords(text);
    int unit = -1;
    bool unitUnread = false;
    if (words.endsWith(u')'))
        if (const qsizetype open = words.lastIndexOf(u'('); open > 0) {
            const int found = UnitWords(QStringView(words).mid(open + 1, words.size() - open - 2));
            if (found >= 0 || found == Unread) {
                unit = std::max(found, -1);
                unitUnread = found == Unread;
                words.truncate(open);
            }
        }
    // Most captions are Chinese alone: read as they are, without looking for two languages.
    const bool latin = std::any_of(words.cbegin(), words.cend(), [](QChar c) { return IsLatin(c.unicode()); });
    TScripts scripts;
    if (latin)
        scripts = ScriptsOf(words);
    else
        scripts.Han = std::move(words);
    TPart han = ChineseCaption(scripts.Han);
    TPart english = scripts.Latin.isEmpty() ? TPart() : EnglishCaption(scripts.Latin);
    for (TPart* part : {&han, &english})
        if (unit >= 0 || unitUnread) {
            part->Unit = part->Unit >= 0 ? part->Unit : unit;
            part->UnitUnread = part->UnitUnread || unitUnread || (part->Unit >= 0 && unit >= 0 && part->Unit != unit);
        }
    if (scripts.Mixed) {
        reading.Empty = false;
        reading.Unread = true;
        reading.Stem = han.Stem;
        return reading;
    }
    if (english.Empty) {
        reading.Empty = han.Empty;
        reading.Period = han.Period;
        reading.Stem = std::move(han.Stem);
        reading.Unit = han.Unit;
        reading.UnitUnread = han.UnitUnread;
        return reading;
    }
    reading.Empty = false;
    reading.Unit = han.Unit >= 0 ? han.Unit : english.Unit;
    reading.UnitUnread = han.UnitUnread || english.UnitUnread || (han.Unit >= 0 && english.Unit >= 0 && han.Unit != english.Unit);
    if (han.Empty) {
        // English alone: read where its words are known.
        reading.Unread = !english.Read;
        reading.Period = english.Period;
        return reading;
    }
    // Both: the Chinese names the column (its period, or the statement's own words an English
    // translation beside cannot be checked against); an English part that names another period
    // leaves the caption unsure.
    reading.Period = han.Period;
    reading.Stem = std::move(han.Stem);
    if (english.Read && english.Period != TPeriod::Amount && han.Period != TPeriod::Amount && english.Period != han.Period)
        reading.Unread = true;
    if (han.Period == TPeriod::Amount && english.Read)
        reading.Period = english.Period;
    if (han.Period == TPeriod::Amount && !english.Read)
        reading.Unread = true;
    return reading;
}

std::optional<int> UnitWordOf(QStringView text)
{
    if (text.size() > LongestReadText)
        return std::nullopt;
    const int digits = UnitWords(text);
    if (digits >= 0)
        return digits;
    return std::nullopt;
}

TUnitReading UnitOf(QStringView text)
{
    TUnitReading reading;
    if (text.size() > LongestReadText * 2)
        return reading;
    // Most texts name no unit: told at once, without a copy (a letter in ASCII or in full width).
    const bool chinese = text.contains(u'位') || text.contains(u'元') || text.contains(u'币');
    const bool english = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return IsLatin(u) || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A);
    });
    if (!chinese && !english)
        return reading;
    const QString folded = FoldedText(text);
    const TScripts scripts = ScriptsOf(text);
    const bool note = folded.startsWith(u"注") || folded.contains(u"本表") || folded.toLower().startsWith(QStringLiteral("note"));
    TUnitReading han = scripts.Han.isEmpty() ? TUnitReading() : ChineseUnit(FoldedText(scripts.Han));
    TUnitReading latin = scripts.Latin.isEmpty() ? TUnitReading() : EnglishUnit(scripts.Latin);
    if (scripts.Mixed) {
        han = ChineseUnit(folded);
        latin = TUnitReading();
        if (han.Kind == TUnitReading::TKind::None && (folded.contains(u"单位") || folded.contains(QStringLiteral("unit"), Qt::CaseInsensitive)))
            han.Kind = TUnitReading::TKind::Unread;
    }
    if (han.Kind == TUnitReading::TKind::None)
        reading = latin;
    else if (latin.Kind == TUnitReading::TKind::None)
        reading = han;
    else if (han.Kind == TUnitReading::TKind::Unit && latin.Kind == TUnitReading::TKind::Unit)
        reading = han.Digits == latin.Digits ? han : TUnitReading{TUnitReading::TKind::Unread, 0, false};
    else if (han.Kind == TUnitReading::TKind::Label && latin.Kind == TUnitReading::TKind::Label)
        reading = han;
    else
        reading.Kind = TUnitReading::TKind::Unread;
    reading.Note = reading.Kind != TUnitReading::TKind::None && note;
    return reading;
}

QString UnitName(int digits)
{
    switch (digits) {
    case 3: return QStringLiteral("千元");
    case 4: return QStringLiteral("万元");
    case 6: return QStringLiteral("百万元");
    case 8: return QStringLiteral("亿元");
    default: return QStringLiteral("元");
    }
}

std::optional<double> StatementAmountOfText(const QString& text, int unitDigits)
{
    // A text with a character no amount is written with is told at once, without the patterns
    // below: most texts of a sheet are captions and notes.
    const auto inAmount = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || QStringView(u",.+-eE()\u2212\u2014\u2013\u00A5\uFFE5\u3000").contains(c) || c.isSpace() ||
               (u >= 0xFF01 && u <= 0xFF5E);
    };
    if (text.size() > LongestReadText || !std::all_of(text.cbegin(), text.cend(), inAmount))
        return std::nullopt;
    // Full-width digits and signs as their ASCII forms, the minus sign as '-', blanks out.
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        const QChar folded = FoldFullWidthForm(c);
        if (!folded.isSpace())
            digits += folded == QChar(0x2212) ? QChar(u'-') : folded;
    }
    if (digits.isEmpty())
        return 0.0;
    static const QRegularExpression dash(QStringLiteral("^[-—–]+$"));
    if (dash.match(digits).hasMatch())
        return 0.0;
    // An amount in brackets is negative, as accountants write a loss: "(1,234.56)"; so is one
    // with its minus after it, as some ledgers print it: "1,234.56-".
    bool negative = false;
    QStringView number = digits;
    if (number.startsWith(u'(') && number.endsWith(u')')) {
        negative = true;
        number = number.mid(1, number.size() - 2);
    } else if (number.size() > 1 && number.endsWith(u'-') && number[number.size() - 2].isDigit()) {
        negative = true;
        number.chop(1);
    }
    // A sign, then a currency sign: "-¥1,234.56", "¥-1,234.56".
    bool signed_ = false;
    for (int pass = 0; pass < 2; ++pass) {
        if (!signed_ && (number.startsWith(u'-') || number.startsWith(u'+'))) {
            if (negative)
                return std::nullopt;
            negative = number.startsWith(u'-');
            signed_ = true;
            number = number.mid(1);
        }
        if (number.startsWith(QChar(0x00A5)) || number.startsWith(QChar(0xFFE5)))
            number = number.mid(1);
    }
    // Thousands separators stand between digits, three digits after each.
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QString plain = number.toString();
    if (grouped.match(plain).hasMatch())
        plain.remove(u',');
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d{1,4})?$"));
    const QRegularExpressionMatch parts = decimal.match(plain);
    if (!parts.hasMatch())
        return std::nullopt;
    // A unit other than the yuan moves the decimal point: the amount in yuan is the decimal the
    // text shows, read once, never a double multiplied.
    int exponent = unitDigits;
    if (parts.hasCaptured(2))
        exponent += parts.capturedView(2).mid(1).toInt();
    bool ok = false;
    const double value = QLocale::c().toDouble(parts.captured(1) + QStringLiteral("e%1").arg(exponent), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative && value != 0 ? -value : value;
}

}  // namespace Fgn2004
