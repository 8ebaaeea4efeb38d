#include "StatementTexts.h"

#include "SheetNumber.h"

#include <QDate>
#include <QLocale>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace Fgn2004 {

namespace {

bool IsHan(char16_t u) { return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF); }
bool IsLatin(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }
bool IsDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

// Whether a text begins or ends with a word, told in place: the words are a few characters, and
// most texts begin with none of them.
bool Begins(QStringView text, QStringView word) { return text.size() >= word.size() && std::equal(word.begin(), word.end(), text.begin()); }
bool Ends(QStringView text, QStringView word) { return text.size() >= word.size() && std::equal(word.begin(), word.end(), text.end() - word.size()); }

// A character as the classifiers compare it: a full-width letter, digit or sign as its ASCII
// form, the typographic apostrophe as ASCII's; 0 for a blank.
char16_t Folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= u'\t' && u <= u'\r') ? 0 : u;
    const QChar folded = FoldFullWidthForm(c);
    if (folded.isSpace())
        return 0;
    if (folded == QChar(0x2019) || folded == QChar(0x2018))
        return u'\'';
    return folded.unicode();
}

// --- Traditional characters ----------------------------------------------------------------------

// ICU's transform of the Traditional characters to the Simplified, kept to the Han characters (the
// corner brackets 「」 stay as written), and the characters of its source set it changes by
// themselves: a text holding none of them is Simplified already and is not transformed. (The
// source set holds Simplified characters too, 万 and 中 among them, that only begin a word the
// transform reads as a whole; a text of such characters alone is kept as it is written.) Those
// characters are kept as a bit each, so that a text is told by one look at each of its characters.
// The transform is cloned for each thread that reads texts: one instance is not to be used by two
// threads at once.
class TSimplifier {
public:
    TSimplifier()
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> transform(
            icu::Transliterator::createInstance(icu::UnicodeString(u"Traditional-Simplified"), UTRANS_FORWARD, status));
        auto han = std::make_unique<icu::UnicodeSet>(icu::UnicodeString(u"[:Han:]"), status);
        if (U_FAILURE(status) || !transform)
            return;
        transform->adoptFilter(han.release());
        icu::UnicodeSet source;
        transform->getSourceSet(source);
        for (int32_t range = 0; range < source.getRangeCount(); ++range)
            for (UChar32 c = source.getRangeStart(range); c <= source.getRangeEnd(range) && c < 0x10000; ++c) {
                icu::UnicodeString one(c);
                transform->transliterate(one);
                if (one != icu::UnicodeString(c)) {
                    m_changed.set(std::size_t(c));
                    m_lowest = std::min(m_lowest, char16_t(c));
                }
            }
        m_transform = std::move(transform);
    }

    bool Changes(QStringView text) const
    {
        return std::any_of(text.begin(), text.end(), [&](QChar c) { return Changes(c.unicode()); });
    }
    bool Changes(char16_t c) const { return c >= m_lowest && m_changed.test(c); }

    QString Simplified(QStringView text) const
    {
        thread_local std::unique_ptr<icu::Transliterator> transform;
        if (!transform)
            transform.reset(m_transform->clone());
        icu::UnicodeString s(text.utf16(), int32_t(text.size()));
        transform->transliterate(s);
        return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
    }

private:
    std::unique_ptr<icu::Transliterator> m_transform;
    std::bitset<0x10000> m_changed;
    char16_t m_lowest = 0xFFFF;
};

const TSimplifier& Simplifier()
{
    static const TSimplifier simplifier;
    return simplifier;
}

// A text's Simplified form: the text itself where nothing changes.
class TSimplified {
public:
    explicit TSimplified(QStringView text) : m_view(text)
    {
        if (Simplifier().Changes(text)) {
            m_copy = Simplifier().Simplified(text);
            m_view = m_copy;
        }
    }
    TSimplified(const TSimplified&) = delete;
    TSimplified& operator=(const TSimplified&) = delete;
    QStringView View() const { return m_view; }

private:
    QString m_copy;
    QStringView m_view;
};

// --- units: the words ----------------------------------------------------------------------------

// A unit's text as its words are compared (its Traditional characters already Simplified):
// full-width forms as ASCII, letters in lower case, each run of blanks one blank, brackets of
// every kind round, apostrophes, dashes and the yen sign of every width as one.
QString UnitKey(QStringView text)
{
    QString key(text.size(), Qt::Uninitialized);
    QChar* const out = key.data();
    qsizetype length = 0;
    for (const QChar c : text) {
        char16_t u = Folded(c);
        switch (u) {
        case 0:
            if (length > 0 && out[length - 1] != u' ')
                out[length++] = u' ';
            continue;
        case 0x3010: case 0x3014: case 0x300C: case 0x300E: case 0x3008: case 0x300A: case u'[': case u'{': u = u'('; break;
        case 0x3011: case 0x3015: case 0x300D: case 0x300F: case 0x3009: case 0x300B: case u']': case u'}': u = u')'; break;
        case 0x0060: case 0x00B4: case 0x2032: u = u'\''; break;
        case 0x2014: case 0x2013: case 0x2212: case 0x2015: u = u'-'; break;
        case 0xFFE5: u = 0x00A5; break;  // ￥
        case 0xFFE1: u = 0x00A3; break;  // ￡
        default:
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + (u'a' - u'A'));
        }
        out[length++] = QChar(u);
    }
    while (length > 0 && out[length - 1] == u' ')
        --length;
    key.truncate(length);
    return key;
}

// The names of the currencies, as a unit's words are compared (UnitKey): each currency's long and
// plural names and its symbol in Chinese (Simplified and Traditional, of Hong Kong and of Macao)
// and in English (and of Hong Kong), as ICU has them, and its ISO code. A name two currencies
// share is the first's in that order of the locales (English first: $ is the US dollar), and the
// renminbi's wherever the renminbi has it (¥). RMB and Renminbi, the renminbi's English names ICU
// does not list, name it too. Built once, looked up by the longest name at a place in a text.
class TCurrencyNames {
public:
    TCurrencyNames()
    {
        m_nodes.emplace_back();
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration* codes = ucurr_openISOCurrencies(UCURR_COMMON, &status);
        if (U_FAILURE(status))
            return;
        while (const char* code = uenum_next(codes, nullptr, &status)) {
            if (U_FAILURE(status) || qstrlen(code) != 3)
                break;
            m_codes.push_back(QString::fromLatin1(code, 3));
        }
        uenum_close(codes);
        std::sort(m_codes.begin(), m_codes.end());
        m_renminbi = int(std::lower_bound(m_codes.cbegin(), m_codes.cend(), QStringLiteral("CNY")) - m_codes.cbegin());
        if (m_renminbi >= int(m_codes.size()) || m_codes[std::size_t(m_renminbi)] != QStringLiteral("CNY"))
            m_renminbi = -1;
        for (const char* locale : {"en", "en_HK", "zh", "zh_Hant", "zh_Hant_HK", "zh_Hant_MO"})
            for (int currency = 0; currency < int(m_codes.size()); ++currency) {
                const std::u16string iso = m_codes[std::size_t(currency)].toStdU16String();
                const auto add = [&](const UChar* name, int32_t length, UErrorCode error, bool symbol) {
                    if (U_SUCCESS(error) && name && length > 0)
                        Add(UnitKey(SimplifiedText(QStringView(name, length))), currency, symbol);
                };
                UBool choice = false;
                int32_t length = 0;
                for (const UCurrNameStyle style : {UCURR_LONG_NAME, UCURR_SYMBOL_NAME}) {
                    UErrorCode error = U_ZERO_ERROR;
                    const UChar* name = ucurr_getName(iso.c_str(), locale, style, &choice, &length, &error);
                    add(name, length, error, style == UCURR_SYMBOL_NAME);
                }
                for (const char* count : {"one", "other"}) {
                    UErrorCode error = U_ZERO_ERROR;
                    const UChar* name = ucurr_getPluralName(iso.c_str(), locale, &choice, count, &length, &error);
                    add(name, length, error, false);
                }
            }
        for (int currency = 0; currency < int(m_codes.size()); ++currency)
            Add(m_codes[std::size_t(currency)].toLower(), currency, false);
        if (m_renminbi >= 0)
            for (const QStringView name : {u"rmb", u"renminbi"})
                Add(name.toString(), m_renminbi, false);
        // The characters that may tell of a unit anywhere in a text: a label's (单位, 币种), a Latin
        // letter or an apostrophe ('000), the signs of the currencies' symbols ($, €); and those a
        // unit phrase may begin with: the yuan, a scale, the first of each currency's name.
        for (const QChar c : QStringView(u"位币'\u2018\u2019`\u00B4\u2032\uFF07"))
            m_telling.set(c.unicode());
        for (const QChar c : QStringView(u"元十百千万亿"))
            m_first.set(c.unicode());
        for (char16_t u = u'A'; u <= u'Z'; ++u)
            for (const char16_t letter : {u, char16_t(u + 0x20), char16_t(u + 0xFEE0), char16_t(u + 0xFF00)})
                m_telling.set(letter);
        m_telling.set(0xFFE5);
        m_telling.set(0xFFE1);
    }

    // The longest name at `at` of a unit's key: its length (0 for none) and its currency. A name
    // ending in a letter ends a word.
    qsizetype Match(QStringView key, qsizetype at, int* currency) const
    {
        std::uint32_t node = 0;
        qsizetype best = 0;
        for (qsizetype i = at; i < key.size(); ++i) {
            const auto& next = m_nodes[node].Next;
            const char16_t u = key[i].unicode();
            const auto found = std::lower_bound(next.cbegin(), next.cend(), u, [](const auto& edge, char16_t c) { return edge.first < c; });
            if (found == next.cend() || found->first != u)
                break;
            node = found->second;
            if (m_nodes[node].Currency >= 0 && !(IsLatin(u) && i + 1 < key.size() && IsLatin(key[i + 1].unicode()))) {
                best = i + 1 - at;
                *currency = m_nodes[node].Currency;
            }
        }
        return best;
    }

    int Renminbi() const { return m_renminbi; }
    QString Code(int currency) const { return m_codes[std::size_t(currency)]; }
    bool Telling(char16_t u) const { return m_telling.test(u); }
    bool First(char16_t u) const { return m_first.test(u); }

private:
    void Add(const QString& name, int currency, bool symbol)
    {
        if (name.isEmpty())
            return;
        std::uint32_t node = 0;
        for (const QChar c : name) {
            auto& next = m_nodes[node].Next;
            const auto at = std::lower_bound(next.begin(), next.end(), c.unicode(), [](const auto& edge, char16_t u) { return edge.first < u; });
            if (at != next.end() && at->first == c.unicode()) {
                node = at->second;
                continue;
            }
            const auto child = std::uint32_t(m_nodes.size());
            next.insert(at, {c.unicode(), child});
            m_nodes.emplace_back();
            node = child;
        }
        int& named = m_nodes[node].Currency;
        if (named < 0 || currency == m_renminbi)
            named = currency;
        if (IsHan(name.front().unicode()))
            m_first.set(name.front().unicode());
        // A symbol's signs ($, €, in either width) tell in any place: "HK$'000", "$".
        if (symbol)
            for (const QChar c : name)
                if (const char16_t u = c.unicode(); !IsLatin(u) && !IsHan(u) && !IsDigit(u) && !QStringView(u" ().,-").contains(c)) {
                    m_telling.set(u);
                    if (u > u' ' && u < 0x7F)
                        m_telling.set(u + 0xFEE0);
                }
    }

    struct TNode {
        std::vector<std::pair<char16_t, std::uint32_t>> Next;
        int Currency = -1;
    };
    std::vector<TNode> m_nodes;
    std::vector<QString> m_codes;
    int m_renminbi = -1;
    std::bitset<0x10000> m_telling;
    std::bitset<0x10000> m_first;
};

const TCurrencyNames& CurrencyNames()
{
    static const TCurrencyNames names;
    return names;
}

// Whether a text may state a unit, told at a look at each character: it holds a character that
// tells of one (a label's, a Latin letter, a currency's sign) or a Traditional one (read as its
// Simplified form, it may), a unit phrase after 以 or 按, or it begins, past blanks, brackets and a
// note's 注, with one a unit phrase alone begins with (万元, 港币).
bool MayStateUnit(QStringView text)
{
    const TCurrencyNames& names = CurrencyNames();
    const TSimplifier& simplifier = Simplifier();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (names.Telling(u) || simplifier.Changes(u))
            return true;
        // "以万元列示", "按人民币千元填列".
        if ((u == u'以' || u == u'按') && i + 1 < text.size() && names.First(text[i + 1].unicode()))
            return true;
    }
    const auto first = std::find_if(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = Folded(c);
        return u && u != u'(' && u != u'注' && u != u':' && u != 0x3010 && u != 0x3014;
    });
    return first != text.cend() && names.First(first->unicode());
}

bool StartsWord(QStringView key, qsizetype at) { return at == 0 || !IsLatin(key[at - 1].unicode()); }

// The Latin word at `at` of a key, as a whole word.
bool WordAt(QStringView key, qsizetype at, QStringView word)
{
    return at < key.size() && StartsWord(key, at) && Begins(key.mid(at), word) &&
           (at + word.size() == key.size() || !IsLatin(key[at + word.size()].unicode()));
}

qsizetype WordEnd(QStringView key, qsizetype at)
{
    while (at < key.size() && IsLatin(key[at].unicode()))
        ++at;
    return at;
}

// --- units: the grammar ----------------------------------------------------------------------------

// A unit phrase read: a scale, the yuan, the renminbi or another currency, in any order ("人民币千元",
// "千元人民币", "万元（人民币）", "RMB'000", "thousands of RMB", "港币千元", "HK$'000", "万美元").
struct TPhrase {
    int Digits = -1;  // the scale's: 千 3, 万 4; -1 where none is stated
    bool Yuan = false;  // 元, yuan
    bool Renminbi = false;
    int Currency = -1;  // another currency (of CurrencyNames)
    bool HanScale = false;  // 千, 万, 百万: of the yuan or of a currency, never alone
    bool NumberScale = false;  // 10,000: the same
    bool WordScale = false;  // thousand, million, '000: a unit by itself ("in thousands")
    bool Contradicts = false;  // two scales or two currencies that differ

    bool Valid() const
    {
        const bool money = Yuan || Renminbi || Currency >= 0;
        return !Contradicts && (money || WordScale) && (money || !(HanScale || NumberScale));
    }
    void Scale(int digits)
    {
        Contradicts = Contradicts || (Digits >= 0 && Digits != digits);
        Digits = digits;
    }
    void Name(int currency)
    {
        if (currency == CurrencyNames().Renminbi()) {
            Contradicts = Contradicts || Currency >= 0;
            Renminbi = true;
        } else {
            Contradicts = Contradicts || Renminbi || (Currency >= 0 && Currency != currency);
            Currency = currency;
        }
    }
    void Add(const TPhrase& other)
    {
        if (other.Digits >= 0)
            Scale(other.Digits);
        if (other.Renminbi)
            Name(CurrencyNames().Renminbi());
        if (other.Currency >= 0)
            Name(other.Currency);
        Yuan = Yuan || other.Yuan;
        HanScale = HanScale || other.HanScale;
        NumberScale = NumberScale || other.NumberScale;
        WordScale = WordScale || other.WordScale;
        Contradicts = Contradicts || other.Contradicts;
    }
};

// 十百千万亿 in rising order (百万 6, 千万 7, 十亿 9): the digits and the length.
qsizetype HanScale(QStringView key, qsizetype at, int* digits)
{
    int total = 0, last = 0;
    qsizetype i = at;
    for (; i < key.size(); ++i) {
        const char16_t u = key[i].unicode();
        const int d = u == u'十' ? 1 : u == u'百' ? 2 : u == u'千' ? 3 : u == u'万' ? 4 : u == u'亿' ? 8 : 0;
        if (d <= last)
            break;
        total += d;
        last = d;
    }
    *digits = total;
    return i - at;
}

// thousand(s) 3, million(s) 6, billion(s) 9, each after ten or hundred where written ("ten
// thousand" 4, "hundred million" 8).
qsizetype EnglishScale(QStringView key, qsizetype at, int* digits)
{
    static const std::pair<QStringView, int> words[] = {{u"ten", 1}, {u"hundred", 2}, {u"thousand", 3}, {u"million", 6}, {u"billion", 9}};
    int total = 0, last = 0;
    qsizetype end = at;
    for (qsizetype i = at;;) {
        const qsizetype stop = WordEnd(key, i);
        QStringView word = key.mid(i, stop - i);
        if (word.endsWith(u's'))
            word.chop(1);
        int d = 0;
        for (const auto& [name, value] : words)
            if (word == name)
                d = value;
        if (d <= last)
            break;
        total += d;
        last = d;
        end = stop;
        if (stop + 1 >= key.size() || key[stop] != u' ' || !IsLatin(key[stop + 1].unicode()))
            break;
        i = stop + 1;
    }
    if (last < 3)
        return 0;
    *digits = total;
    return end - at;
}

// '000 3, '0000 4, 000s; right after a currency also 000, and m, mn 6, k 3, bn 9 ("HK$m", "RMB'm").
qsizetype ZeroScale(QStringView key, qsizetype at, bool attached, int* digits)
{
    qsizetype i = at;
    const bool apostrophe = i < key.size() && key[i] == u'\'';
    i += apostrophe;
    qsizetype zeros = i;
    while (zeros < key.size() && key[zeros] == u'0')
        ++zeros;
    if (zeros > i) {
        if (zeros - i < 3)
            return 0;
        qsizetype end = zeros;
        const bool plural = end < key.size() && key[end] == u's';
        end += plural;
        if (end < key.size() && (IsLatin(key[end].unicode()) || IsDigit(key[end].unicode())))
            return 0;
        if (!apostrophe && !attached && !plural)
            return 0;
        *digits = int(zeros - i);
        return end - at;
    }
    if (!apostrophe && !attached)
        return 0;
    const qsizetype stop = WordEnd(key, i);
    const QStringView word = key.mid(i, stop - i);
    const int d = word == u"k" ? 3 : word == u"m" || word == u"mn" ? 6 : word == u"bn" ? 9 : 0;
    if (!d)
        return 0;
    *digits = d;
    return stop - at;
}

// A one with zeros: 1000, 10,000, 10 000, 1,000,000.
qsizetype NumberScale(QStringView key, qsizetype at, int* digits)
{
    if (key[at] != u'1' || (at > 0 && (IsDigit(key[at - 1].unicode()) || key[at - 1] == u'.' || key[at - 1] == u',')))
        return 0;
    qsizetype i = at + 1;
    int zeros = 0;
    while (i < key.size() && key[i] == u'0') {
        ++i;
        ++zeros;
    }
    // Groups of three after a separator: 10,000, 10 000.
    while (i + 4 <= key.size() && (key[i] == u',' || key[i] == u' ') && key.mid(i + 1, 3) == u"000" &&
           (i + 4 == key.size() || !IsDigit(key[i + 4].unicode()))) {
        zeros += 3;
        i += 4;
    }
    if (zeros < 3 || (i < key.size() && (IsDigit(key[i].unicode()) || IsLatin(key[i].unicode()) || key[i] == u'.')))
        return 0;
    *digits = zeros;
    return i - at;
}

bool ReadsAlone(QStringView key, TPhrase& phrase);

// The words of a unit phrase from `from` of a key: its end (`from` where none is read). A blank
// may stand between two words; "of" joins a scale to its currency; brackets that hold a part of
// the phrase are read with it ("万元（人民币）").
qsizetype ReadPhrase(QStringView key, qsizetype from, TPhrase& phrase)
{
    const TCurrencyNames& names = CurrencyNames();
    qsizetype end = from, at = from;
    bool named = false, scaled = false;
    while (at < key.size()) {
        qsizetype t = at;
        if (key[t] == u' ') {
            if (t == from)
                break;
            ++t;
        }
        if (t >= key.size())
            break;
        const char16_t c = key[t].unicode();
        int digits = 0, currency = -1;
        qsizetype length = 0;
        bool name = false, scale = false;
        if (c == u'(') {
            const qsizetype close = key.indexOf(u')', t + 1);
            TPhrase inner;
            if (close < 0 || !ReadsAlone(key.mid(t + 1, close - t - 1), inner))
                break;
            phrase.Add(inner);
            length = close + 1 - t;
        } else if (scaled && t > end && WordAt(key, t, u"of") && t + 3 < key.size() && key[t + 2] == u' ') {
            at = t + 2;  // "thousands of RMB": of belongs to the phrase only where a word follows
            scaled = false;
            continue;
        } else if ((length = (IsLatin(c) && !StartsWord(key, t)) ? 0 : names.Match(key, t, &currency)) > 0) {
            phrase.Name(currency);
            name = true;
        } else if ((length = HanScale(key, t, &digits)) > 0) {
            phrase.Scale(digits);
            phrase.HanScale = scale = true;
        } else if (c == u'元') {
            phrase.Yuan = true;
            length = 1;
        } else if (WordAt(key, t, u"yuan")) {
            phrase.Yuan = true;
            length = 4;
        } else if (IsLatin(c) && StartsWord(key, t) && (length = EnglishScale(key, t, &digits)) > 0) {
            phrase.Scale(digits);
            phrase.WordScale = scale = true;
        } else if ((length = ZeroScale(key, t, named && t == end, &digits)) > 0) {
            phrase.Scale(digits);
            phrase.WordScale = scale = true;
        } else if (IsDigit(c) && (length = NumberScale(key, t, &digits)) > 0) {
            phrase.Scale(digits);
            phrase.NumberScale = scale = true;
        }
        if (length == 0)
            break;
        end = at = t + length;
        named = name;
        scaled = scale;
    }
    return end;
}

// A verb after a unit ("以万元列示", "万元填列"): its length.
qsizetype VerbAt(QStringView key, qsizetype at)
{
    for (const QStringView verb : {u"为计量单位", u"为单位", u"列示", u"填列", u"列报", u"反映", u"表示", u"计量", u"编制", u"计"})
        if (Begins(key.mid(at), verb))
            return verb.size();
    return 0;
}

// Whether the rest of a key after a unit is a remark: in brackets ("（未经审计）"), a verb (列示), "除
// …外", "unless otherwise stated", "except …", punctuation.
bool RemarksOnly(QStringView rest)
{
    for (qsizetype i = 0; i < rest.size();) {
        const char16_t c = rest[i].unicode();
        if (QStringView(u" ,.;:。、").contains(QChar(c))) {
            ++i;
        } else if (c == u'(') {
            const qsizetype close = rest.indexOf(u')', i);
            if (close < 0)
                return false;
            i = close + 1;
        } else if (const qsizetype verb = VerbAt(rest, i)) {
            i += verb;
        } else if (c == u'除') {
            const qsizetype out = rest.indexOf(u'外', i);
            i = out < 0 ? rest.size() : out + 1;
        } else {
            return WordAt(rest, i, u"unless") || WordAt(rest, i, u"except") || WordAt(rest, i, u"excluding");
        }
    }
    return true;
}

// A key that is a unit phrase alone, a note's word and English words that lead to it ("Note:
// amounts in", "Expressed in", "(RMB'000)") before it and a remark after it.
bool ReadsAlone(QStringView key, TPhrase& phrase)
{
    qsizetype at = 0;
    const auto blank = [&] {
        while (at < key.size() && (key[at] == u' ' || key[at] == u':'))
            ++at;
    };
    blank();
    if (key.mid(at).startsWith(u'注') && at + 1 < key.size() && QStringView(u": ").contains(key[at + 1]))
        at += 1;
    static const QStringView leading[] = {u"notes", u"note", u"all", u"amounts", u"amount", u"figures", u"are", u"is", u"expressed",
                                          u"stated", u"presented", u"reported", u"shown", u"denominated", u"in", u"the"};
    for (bool again = true; again;) {
        again = false;
        blank();
        for (const QStringView word : leading)
            if (WordAt(key, at, word)) {
                at += word.size();
                again = true;
                break;
            }
    }
    const qsizetype end = ReadPhrase(key, at, phrase);
    return end > at && RemarksOnly(key.mid(end));
}

// What the statements of a unit in a text say, added up: a label of the unit (单位, Unit) or of the
// currency (币种, Currency) standing alone, words that are no unit after a label, the scale and the
// currency the phrases state. They must agree: two scales, the renminbi and another currency, or
// two currencies, leave the unit unread.
class TUnitSum {
public:
    enum class TBy : std::uint8_t { Unit, Currency, Words };

    void Label(bool currency)
    {
        m_currencyLabel = (m_label ? m_currencyLabel : true) && currency;
        m_label = m_any = true;
    }
    void Unread() { m_unread = m_any = true; }
    void Stated(const TPhrase& phrase, TBy by)
    {
        m_any = true;
        if (!phrase.Valid()) {
            m_unread = true;
            return;
        }
        if (phrase.Renminbi) {
            m_unread = m_unread || m_currency >= 0;
            m_renminbi = true;
        }
        if (phrase.Currency >= 0) {
            m_unread = m_unread || m_renminbi || (m_currency >= 0 && m_currency != phrase.Currency);
            m_currency = phrase.Currency;
        }
        // A label of the unit names it whatever it is followed by ("单位：人民币", "Unit: USD": the
        // currency's whole units); a currency named elsewhere states no scale.
        const int digits = phrase.Digits >= 0 ? phrase.Digits : phrase.Yuan || by == TBy::Unit ? 0 : -1;
        if (digits >= 0) {
            m_unread = m_unread || (m_digits >= 0 && m_digits != digits);
            m_digits = digits;
        }
    }
    bool Any() const { return m_any; }

    TUnitReading Reading() const
    {
        using TKind = TUnitReading::TKind;
        TUnitReading reading;
        reading.Renminbi = m_renminbi;
        if (m_unread) {
            reading.Kind = TKind::Unread;
        } else if (m_currency >= 0) {
            reading.Kind = TKind::Currency;
            reading.Digits = std::max(m_digits, 0);
            reading.Currency = CurrencyNames().Code(m_currency);
        } else if (m_digits >= 0) {
            reading.Kind = TKind::Unit;
            reading.Digits = m_digits;
        } else if (m_label) {
            reading.Kind = TKind::Label;
            reading.CurrencyLabel = m_currencyLabel;
        }
        return reading;
    }

private:
    bool m_any = false, m_unread = false, m_label = false, m_currencyLabel = false, m_renminbi = false;
    int m_digits = -1;
    int m_currency = -1;
};

// Where "单位" names no unit of amounts: the enterprise (编制单位, 填报单位, 单位名称), its head
// (单位负责人), its seal (单位盖章).
bool UnitOfSomethingElse(QStringView key, qsizetype at)
{
    const QStringView before = key.first(at).trimmed();
    static const QStringView owners[] = {u"编制", u"填报", u"报送", u"纳税", u"申报", u"填表", u"使用", u"投资",
                                         u"核算", u"所属", u"报告", u"记账", u"隶属", u"主管", u"上级", u"往来"};
    for (const QStringView word : owners)
        if (before.endsWith(word))
            return true;
    const QStringView after = key.mid(at + 2).trimmed();
    static const QStringView words[] = {u"名称", u"负责人", u"盖章", u"公章", u"(盖章)", u"(章)", u"(公章)", u"地址",
                                        u"代码", u"全称", u"领导", u"性质", u"类型", u"个数", u"数"};
    for (const QStringView word : words)
        if (after.startsWith(word))
            return true;
    return false;
}

// A label at `at` of a key: 金额单位, 货币单位, 计量单位, 单位; unit(s); 币种, 币别, 货币; currency (unit).
struct TLabel {
    qsizetype Length = 0;
    bool Currency = false;
};

TLabel LabelAt(QStringView key, qsizetype at)
{
    const QStringView rest = key.mid(at);
    if (rest.isEmpty() || !QStringView(u"金货计单币uc").contains(rest.front()))
        return {};
    if (IsLatin(rest.front().unicode())) {
        if (!StartsWord(key, at))
            return {};
        for (const QStringView word : {u"units", u"unit"})
            if (WordAt(key, at, word))
                return {word.size(), false};
        if (!WordAt(key, at, u"currency"))
            return {};
        for (const QStringView unit : {u"currency units", u"currency unit"})
            if (WordAt(key, at, unit))
                return {unit.size(), false};
        return {8, true};
    }
    for (const QStringView word : {u"金额单位", u"货币单位", u"计量单位"})
        if (Begins(rest, word))
            return UnitOfSomethingElse(key, at + 2) ? TLabel{} : TLabel{4, false};
    if (Begins(rest, u"单位"))
        return UnitOfSomethingElse(key, at) ? TLabel{} : TLabel{2, false};
    for (const QStringView word : {u"币种", u"币别", u"货币"})
        if (Begins(rest, word))
            return {2, true};
    return {};
}

// Whether a label stands apart from the words before it: at the text's start or after a blank, a
// bracket or a sign; not inside a word ("营业单位", "business units").
bool StandsApart(QStringView key, qsizetype at)
{
    if (at == 0)
        return true;
    const char16_t before = key[at - 1].unicode();
    if (before == u' ')
        return at < 2 || !IsLatin(key[at - 2].unicode());
    return !IsHan(before) && !IsLatin(before) && !IsDigit(before);
}

// Each statement of a unit in a key: a label and the phrase after it, "以…列示".
void ReadStatements(QStringView key, TUnitSum& sum)
{
    const auto blank = [&](qsizetype i) { return i < key.size() && key[i] == u' ' ? i + 1 : i; };
    for (qsizetype i = 0; i < key.size();) {
        const char16_t c = key[i].unicode();
        if (c == u'以' || c == u'按') {
            const qsizetype from = blank(i + 1);
            TPhrase phrase;
            const qsizetype end = ReadPhrase(key, from, phrase);
            const qsizetype verb = end > from ? VerbAt(key, blank(end)) : 0;
            if (verb && phrase.Valid()) {
                sum.Stated(phrase, TUnitSum::TBy::Words);
                i = blank(end) + verb;
                continue;
            }
            ++i;
            continue;
        }
        const TLabel label = LabelAt(key, i);
        if (!label.Length) {
            ++i;
            continue;
        }
        const bool apart = StandsApart(key, i);
        qsizetype at = i + label.Length;
        // "单位/Unit:": the label in the other language after it.
        if (const qsizetype slash = blank(at); slash < key.size() && key[slash] == u'/')
            if (const TLabel other = LabelAt(key, blank(slash + 1)); other.Length)
                at = blank(slash + 1) + other.Length;
        at = blank(at);
        bool separated = false;
        if (at < key.size() && QStringView(u":-_").contains(key[at])) {
            ++at;
            separated = true;
        } else {
            for (const QStringView word : {u"均为", u"统一为", u"为", u"是"})
                if (key.mid(at).startsWith(word)) {
                    at += word.size();
                    separated = true;
                    break;
                }
        }
        at = blank(at);
        // Nothing after it that reads: the unit stands in the next cell ("单位：", "金额单位", "币种").
        const QStringView rest = key.mid(at);
        const bool alone = std::all_of(rest.cbegin(), rest.cend(), [](QChar r) { return QStringView(u" ):;,.。、").contains(r); });
        if (alone || LabelAt(key, at).Length) {
            if (separated || apart)
                sum.Label(label.Currency);
            i = at;
            continue;
        }
        TPhrase phrase;
        const qsizetype end = ReadPhrase(key, at, phrase);
        if (end == at) {
            if (separated)
                sum.Unread();  // "单位：件", "Unit: pieces"
            i += label.Length;
            continue;
        }
        // The phrase ends where the text's next words begin, or runs on into words that are no unit.
        const bool ends = end == key.size() || QStringView(u" (),;.。、/:").contains(key[end]) || LabelAt(key, end).Length ||
                          VerbAt(key, end) || key[end] == u'除';
        if (ends)
            sum.Stated(phrase, label.Currency ? TUnitSum::TBy::Currency : TUnitSum::TBy::Unit);
        else
            sum.Unread();
        i = end;
    }
}

// The unit a key states: its statements, or the key as a unit phrase alone.
TUnitSum UnitSumOf(QStringView key)
{
    TUnitSum sum;
    ReadStatements(key, sum);
    if (!sum.Any()) {
        TPhrase phrase;
        if (ReadsAlone(key, phrase))
            sum.Stated(phrase, TUnitSum::TBy::Words);
    }
    return sum;
}

// A unit in a caption's brackets ("年末数（万元）", "金额（单位：万元）", "(RMB'000)"): found, with its digits
// (-1 where it names the renminbi alone) or unread (another currency, words that are no unit after
// a label).
struct TBracketUnit {
    bool Found = false;
    int Digits = -1;
    bool Unread = false;
};

TBracketUnit BracketUnit(QStringView simplified)
{
    if (!MayStateUnit(simplified))
        return {};
    const TUnitReading reading = UnitSumOf(UnitKey(simplified)).Reading();
    switch (reading.Kind) {
    case TUnitReading::TKind::Unit: return {true, reading.Digits, false};
    case TUnitReading::TKind::Currency:
    case TUnitReading::TKind::Unread: return {true, -1, true};
    case TUnitReading::TKind::None: return {reading.Renminbi, -1, false};
    case TUnitReading::TKind::Label: break;
    }
    return {};
}

// --- captions ----------------------------------------------------------------------------------

// A text folded as FoldedText does, but with each run of blanks kept as one space, so that
// English words stay apart.
QString FoldedWords(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    QChar* const out = folded.data();
    qsizetype length = 0;
    for (const QChar c : text) {
        const char16_t u = Folded(c);
        if (u)
            out[length++] = QChar(u);
        else if (length > 0 && out[length - 1] != u' ')
            out[length++] = u' ';
    }
    while (length > 0 && out[length - 1] == u' ')
        --length;
    folded.truncate(length);
    return folded;
}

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

TScripts ScriptsOf(const QString& folded)
{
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

// --- dates ---

// A date or a year a caption names.
struct TDate {
    int Year = 0, Month = 0, Day = 0;
    bool YearOnly = false;
    bool Unread = false;  // a period that is no year ("2007年1-6月", "six months ended …"), a day that cannot be told (01/02/2007)
    bool operator==(const TDate&) const = default;
};

// Where a caption's dates are read: a lower-case copy of its folded words, read from `At`.
class TDateReader {
public:
    explicit TDateReader(QStringView text) : m_s(text) {}

    // The date or year at `at`: its end (0 for none).
    qsizetype Read(qsizetype at, TDate& date)
    {
        m_at = at;
        date = TDate();
        if (ChineseDate(date) || NumericDate(date) || EnglishDate(date) || FiscalYear(date) || LoneYear(date))
            return m_at;
        return 0;
    }

private:
    char16_t Peek(qsizetype ahead = 0) const { return m_at + ahead < m_s.size() ? m_s[m_at + ahead].unicode() : 0; }
    void Blank()
    {
        if (Peek() == u' ')
            ++m_at;
    }
    bool Take(QStringView word)
    {
        if (!Begins(m_s.mid(m_at), word))
            return false;
        m_at += word.size();
        return true;
    }
    bool TakeWord(QStringView word)
    {
        if (!WordAt(m_s, m_at, word))
            return false;
        m_at += word.size();
        return true;
    }
    // A word after a blank or none ("2007 年").
    bool Next(QStringView word)
    {
        Blank();
        return Take(word);
    }
    bool NextWord(QStringView word)
    {
        Blank();
        return TakeWord(word);
    }
    // A number of 1 to `most` digits, not inside a longer one.
    bool Number(int most, int* value, int least = 1)
    {
        if (m_at > 0 && IsDigit(m_s[m_at - 1].unicode()))
            return false;
        qsizetype i = m_at;
        int v = 0;
        while (i < m_s.size() && IsDigit(m_s[i].unicode()) && i - m_at < most + 1)
            v = v * 10 + (m_s[i++].unicode() - u'0');
        const qsizetype length = i - m_at;
        if (length < least || length > most || (i < m_s.size() && IsDigit(m_s[i].unicode())))
            return false;
        *value = v;
        m_at = i;
        return true;
    }
    bool Year(int* year)
    {
        const qsizetype at = m_at;
        if (Number(4, year, 4) && *year >= 1900 && *year <= 2099)
            return true;
        m_at = at;
        return false;
    }
    // A month's English name, whole or cut ("December", "Dec", "Dec.").
    bool MonthName(int* month)
    {
        if (!IsLatin(Peek()) || !StartsWord(m_s, m_at))
            return false;
        const qsizetype stop = WordEnd(m_s, m_at);
        const QStringView word = m_s.mid(m_at, stop - m_at);
        static const std::array<std::pair<QString, QString>, 12> names = [] {
            std::array<std::pair<QString, QString>, 12> months;
            const QLocale english(QLocale::English, QLocale::UnitedStates);
            for (int m = 1; m <= 12; ++m)
                months[std::size_t(m - 1)] = {english.monthName(m, QLocale::LongFormat).toLower(), english.monthName(m, QLocale::ShortFormat).toLower()};
            return months;
        }();
        for (int m = 1; m <= 12; ++m) {
            const auto& [name, cut] = names[std::size_t(m - 1)];
            if (word == name || word == cut || (word.size() >= 3 && name.startsWith(word))) {
                *month = m;
                m_at = stop;
                if (Peek() == u'.')
                    ++m_at;
                return true;
            }
        }
        return false;
    }
    static bool Valid(int year, int month, int day) { return QDate(year, month, day ? day : 1).isValid(); }
    bool Range()
    {
        Blank();
        if (Take(u"-") || Take(u"~") || Take(u"至") || Take(u"到")) {
            Blank();
            return true;
        }
        return false;
    }

    // 2007年, 2007年度, 2007年12月31日, 2007年1-12月, 2007年1月1日至12月31日, with 于, 截至 before and 止 after.
    bool ChineseDate(TDate& date)
    {
        const qsizetype start = m_at;
        for (const QStringView lead : {u"截至于", u"截止于", u"截至", u"截止", u"于", u"至"})
            if (Take(lead))
                break;
        Blank();
        int year = 0;
        if (!Year(&year)) {
            m_at = start;
            return false;
        }
        Blank();
        if (!Take(u"年")) {
            m_at = start;
            return false;
        }
        date.Year = year;
        const qsizetype afterYear = m_at;
        Blank();
        int month = 0, day = 0;
        if (Take(u"度") || Take(u"全年")) {
            date.YearOnly = true;
        } else if (Number(2, &month) && (Next(u"月") || Peek() == u'-' || Peek() == u'~' || Peek() == u'至')) {
            Blank();
            date.Month = month;
            if (const qsizetype dayAt = m_at; Number(2, &day) && (Next(u"日") || Next(u"号")))
                date.Day = day;
            else
                m_at = dayAt;
            const qsizetype beforeRange = m_at;
            if (Range()) {
                // To the year's end: a period of the year, or another period (unread).
                int toYear = year, toMonth = 0, toDay = 0;
                if (const qsizetype toAt = m_at; !(Year(&toYear) && Next(u"年"))) {
                    m_at = toAt;
                    toYear = year;
                }
                Blank();
                if (Number(2, &toMonth) && Next(u"月")) {
                    Blank();
                    if (const qsizetype dayAt = m_at; !(Number(2, &toDay) && (Next(u"日") || Next(u"号")))) {
                        m_at = dayAt;
                        toDay = 0;
                    }
                    const bool whole = toYear == year && date.Month == 1 && (date.Day == 0 || date.Day == 1) && toMonth == 12 &&
                                       (toDay == 0 || toDay == 31) && (date.Day == 0) == (toDay == 0);
                    date.YearOnly = whole;
                    date.Unread = !whole;
                    date.Month = date.Day = 0;
                } else {
                    m_at = beforeRange;
                }
            }
            if (!date.YearOnly && !date.Unread && !Valid(year, date.Month, date.Day))
                date.Unread = true;
        } else {
            m_at = afterYear;
            date.YearOnly = true;
        }
        Blank();
        if (!Take(u"为止"))
            Take(u"止");
        return true;
    }

    // 2007-12-31, 2007.12.31, 2007/12/31; 31/12/2007, 12/31/2007 (01/02/2007 cannot be told).
    bool NumericDate(TDate& date)
    {
        const qsizetype start = m_at;
        int a = 0, b = 0, c = 0;
        if (!Number(4, &a))
            return false;
        const char16_t sep = Peek();
        if (sep != u'-' && sep != u'.' && sep != u'/') {
            m_at = start;
            return false;
        }
        ++m_at;
        if (!Number(2, &b) || Peek() != sep) {
            m_at = start;
            return false;
        }
        ++m_at;
        const qsizetype third = m_at;
        if (a >= 1900 && Number(2, &c)) {
            date.Year = a;
            date.Month = b;
            date.Day = c;
        } else if (m_at = third, a <= 31 && Year(&c)) {
            date.Year = c;
            if (a > 12 || a == b) {
                date.Day = a;
                date.Month = b;
            } else if (b > 12) {
                date.Month = a;
                date.Day = b;
            } else {
                date.Unread = true;
            }
        } else {
            m_at = start;
            return false;
        }
        if (!date.Unread && !Valid(date.Year, date.Month, date.Day))
            date.Unread = true;
        return true;
    }

    // 31 December 2007, 31-Dec-2007, December 31, 2007, Dec 31 2007, December 2007; "year ended" and
    // "12 months ended" before one make it the year's.
    bool EnglishDate(TDate& date)
    {
        const qsizetype start = m_at;
        bool year = false, other = false;
        if (TakeWord(u"year") || TakeWord(u"years")) {
            year = NextWord(u"ended") || NextWord(u"ending");
            if (!year) {
                Blank();
                int y = 0;
                if (Year(&y)) {
                    date.Year = y;
                    date.YearOnly = true;
                    return true;
                }
                m_at = start;
                return false;
            }
            Blank();
        } else if (int months = 0; Number(2, &months) || TakeWord(u"twelve") || TakeWord(u"six") || TakeWord(u"three") || TakeWord(u"nine")) {
            const bool twelve = months == 12 || Begins(m_s.mid(start), u"twelve");
            if (!(NextWord(u"months") || NextWord(u"month")) || !(NextWord(u"ended") || NextWord(u"ending"))) {
                m_at = start;
                return DayMonthYear(date);
            }
            Blank();
            year = twelve;
            other = !twelve;
        } else {
            return DayMonthYear(date);
        }
        TDate end;
        if (!DayMonthYear(end) && !NumericDate(end)) {
            m_at = start;
            return false;
        }
        date = end;
        date.YearOnly = year;
        date.Unread = date.Unread || other;
        return true;
    }
    bool DayMonthYear(TDate& date)
    {
        const qsizetype start = m_at;
        int day = 0, month = 0, year = 0;
        const auto separator = [&] {
            if (Peek() == u'-' || Peek() == u',')
                ++m_at;
            Blank();
            return true;
        };
        if (Number(2, &day)) {
            separator();
            if (MonthName(&month) && separator() && Year(&year)) {
                date.Year = year;
                date.Month = month;
                date.Day = day;
                date.Unread = !Valid(year, month, day);
                return true;
            }
        } else if (MonthName(&month)) {
            separator();
            const qsizetype at = m_at;
            if (Year(&year)) {
                date.Year = year;
                date.Month = month;
                return true;
            }
            m_at = at;
            if (Number(2, &day) && separator() && Year(&year)) {
                date.Year = year;
                date.Month = month;
                date.Day = day;
                date.Unread = !Valid(year, month, day);
                return true;
            }
        }
        m_at = start;
        return false;
    }

    // FY2007, FY 2007.
    bool FiscalYear(TDate& date)
    {
        const qsizetype start = m_at;
        if (!m_s.mid(m_at).startsWith(u"fy") || !StartsWord(m_s, m_at))
            return false;
        m_at += 2;
        Blank();
        if (int year = 0; Year(&year)) {
            date.Year = year;
            date.YearOnly = true;
            return true;
        }
        m_at = start;
        return false;
    }

    // A year alone: 2007.
    bool LoneYear(TDate& date)
    {
        const qsizetype start = m_at;
        int year = 0;
        if (!Year(&year) || (start > 0 && IsLatin(m_s[start - 1].unicode())) || IsLatin(Peek()) || Peek() == u'.' || Peek() == u',') {
            m_at = start;
            return false;
        }
        date.Year = year;
        date.YearOnly = true;
        return true;
    }

    QStringView m_s;
    qsizetype m_at = 0;
};

// The dates a caption's folded words name, taken out of them ("As at 31 December 2007" leaves "As
// at"; "2007年12月31日余额" leaves "余额"): found, and all one (two that differ are unread).
struct TDates {
    bool Found = false;
    bool Unread = false;
    TDate Date;
};

TDates TakeDates(QString& words)
{
    TDates dates;
    // Every date and year is written with its year's four digits: most captions hold none.
    bool year = false;
    for (qsizetype i = 0, run = 0; i <= words.size() && !year; ++i) {
        if (i < words.size() && IsDigit(words[i].unicode())) {
            ++run;
            continue;
        }
        year = run == 4 && (Begins(QStringView(words).mid(i - 4), u"19") || Begins(QStringView(words).mid(i - 4), u"20"));
        run = 0;
    }
    if (!year)
        return dates;
    // Lower case letter for letter, so that the places stay.
    QString lower = words;
    for (QChar& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    TDateReader reader(lower);
    for (qsizetype i = 0; i < lower.size();) {
        const char16_t u = lower[i].unicode();
        const bool start = IsDigit(u) ? i == 0 || !IsDigit(lower[i - 1].unicode())
                                      : IsLatin(u) ? StartsWord(lower, i) : u == u'于' || u == u'截' || u == u'至';
        TDate date;
        const qsizetype end = start ? reader.Read(i, date) : 0;
        if (end <= i) {
            ++i;
            continue;
        }
        if (dates.Found && !(date == dates.Date))
            dates.Unread = true;
        dates.Found = true;
        dates.Date = date;
        dates.Unread = dates.Unread || date.Unread;
        for (qsizetype k = i; k < end; ++k)
            words[k] = u' ';
        i = end;
    }
    if (dates.Found) {
        words = FoldedWords(words);
        words.remove(QStringLiteral("( )"));
        words.remove(QStringLiteral("()"));
        words = words.trimmed();
    }
    return dates;
}

// --- the words of a period ---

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

// The words of a Chinese caption's key, without a leading 人民币 or 调整后 and a trailing 账面余额,
// 发生额, 发生数, 金额, 余额, 数额, 数 or 额; 本期, 上期, 期初 and 期末 read as 本年, 上年, 年初 and 年末.
struct TChineseWords {
    bool Lone = false;  // a lone 数 or 额
    TPeriod Period = TPeriod::None;
    QString Stem;
};

TChineseWords ChineseWords(QStringView key)
{
    TChineseWords words;
    for (const QStringView prefix : {QStringView(u"人民币"), QStringView(u"调整后")})
        if (Begins(key, prefix))
            key = key.mid(prefix.size());
    bool amountWord = false;
    for (const QStringView suffix : {QStringView(u"账面余额"), QStringView(u"发生额"), QStringView(u"发生数"), QStringView(u"金额"),
                                     QStringView(u"余额"), QStringView(u"数额"), QStringView(u"数"), QStringView(u"额")})
        if (Ends(key, suffix)) {
            key.chop(suffix.size());
            amountWord = suffix.size() > 1;
            break;
        }
    if (key.isEmpty() && !amountWord) {
        words.Lone = true;
        return words;
    }
    static const std::pair<QStringView, QStringView> periods[] = {{u"本期", u"本年"}, {u"上期", u"上年"}, {u"期初", u"年初"}, {u"期末", u"年末"}};
    words.Stem = key.toString();
    if (key.size() >= 2 && (key[0] == u'期' || key[1] == u'期'))
        for (const auto& [from, to] : periods)
            if (Begins(key, from)) {
                words.Stem[0] = to[0];
                words.Stem[1] = to[1];
                break;
            }
    words.Period = words.Stem.isEmpty() ? TPeriod::Amount : words.Stem.size() <= 6 ? PeriodOfStem(words.Stem) : TPeriod::None;
    return words;
}

// A caption's Chinese part: without a leading 减：, 加：, 其中： and a unit in brackets; an entity
// before its period (本公司年末数, 母公司年初数, 合并年末数, 公司本年数, 本行年末数) aside.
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
        if (Begins(key, prefix)) {
            key = key.mid(prefix.size());
            break;
        }
    if (key.endsWith(u')'))
        if (const qsizetype open = key.lastIndexOf(u'('); open >= 0) {
            const TBracketUnit unit = BracketUnit(key.mid(open + 1, key.size() - open - 2));
            if (unit.Found) {
                part.Unit = unit.Digits;
                part.UnitUnread = unit.Unread;
                key = key.first(open);
            }
        }
    if (key.isEmpty())
        return part;
    TChineseWords words = ChineseWords(key);
    if (words.Lone)
        return part;
    if (words.Period == TPeriod::None)
        for (const QStringView entity : {u"本公司", u"母公司", u"本集团", u"合并", u"集团", u"公司", u"本行"})
            if (Begins(key, entity)) {
                TChineseWords own = ChineseWords(key.mid(entity.size()));
                if (own.Period != TPeriod::None && own.Period != TPeriod::Amount)
                    words = std::move(own);
                break;
            }
    part.Empty = false;
    part.Read = true;
    part.Period = words.Period;
    part.Stem = std::move(words.Stem);
    return part;
}

// A caption's English part by the grammar of its words: a point (opening, beginning, start; closing,
// ending, end) and a period (year, period) of this year (this, current, reporting) or of the year
// before (prior, previous, last, preceding, comparative; the same or corresponding period). A point
// of this year or none is Opening or Closing, the end of the year before is Opening; a period
// without a point is ThisYear or LastYear; amount or balance alone is Amount. Fillers (the, of, at,
// as at, for, RMB) aside; any other word leaves the caption unread. A unit in brackets, or a unit
// phrase after the words ("Amount RMB'000"), is read apart. `dated`: a date was taken out of the
// caption, so that words of fillers alone ("As at") read.
TPart EnglishCaption(const QString& text, bool dated)
{
    TPart part;
    QString key = UnitKey(text);
    // Brackets: a unit, or words of the caption.
    for (qsizetype open = key.indexOf(u'('); open >= 0; open = key.indexOf(u'(', open + 1)) {
        const qsizetype close = key.indexOf(u')', open);
        if (close < 0)
            break;
        const TBracketUnit unit = BracketUnit(QStringView(key).mid(open + 1, close - open - 1));
        if (unit.Found) {
            part.Unit = unit.Digits;
            part.UnitUnread = part.UnitUnread || unit.Unread;
            key.replace(open, close + 1 - open, u' ');
        }
    }
    // A unit phrase after the words, or alone ("2007 RMB'000").
    for (qsizetype at = 0; at < key.size() && MayStateUnit(key); ++at)
        if (at == 0 || key[at - 1] == u' ') {
            TPhrase phrase;
            const qsizetype end = ReadPhrase(key, at, phrase);
            if (end > at && RemarksOnly(QStringView(key).mid(end)) && phrase.Valid()) {
                if (phrase.Currency >= 0)
                    part.UnitUnread = true;
                else if (phrase.Digits >= 0 || phrase.Yuan)
                    part.Unit = std::max(phrase.Digits, 0);
                key.truncate(at);
                break;
            }
        }
    enum class TPoint : std::uint8_t { None, Begin, End } point = TPoint::None;
    enum class TWhich : std::uint8_t { None, This, Prior } which = TWhich::None;
    bool amountWord = false, words = false, unknown = false, conflict = false;
    static const QStringView fillers[] = {u"the", u"of", u"at", u"for", u"as", u"on", u"a", u"in", u"to", u"figure", u"figures",
                                          u"rmb", u"yuan", u"cny", u"renminbi", u"fiscal", u"financial"};
    static const QStringView begins[] = {u"opening", u"beginning", u"begin", u"start", u"commencement"};
    static const QStringView ends[] = {u"closing", u"ending", u"end", u"close"};
    static const QStringView nouns[] = {u"year", u"years", u"year's", u"period", u"periods", u"period's"};
    static const QStringView these[] = {u"this", u"current", u"reporting"};
    static const QStringView priors[] = {u"prior", u"previous", u"last", u"preceding", u"comparative", u"same", u"corresponding"};
    const auto in = [](QStringView word, const auto& list) { return std::find(std::begin(list), std::end(list), word) != std::end(list); };
    const auto setPoint = [&](TPoint p) {
        conflict = conflict || (point != TPoint::None && point != p);
        point = p;
    };
    const auto setWhich = [&](TWhich w) {
        conflict = conflict || (which != TWhich::None && which != w);
        which = w;
    };
    for (qsizetype i = 0; i < key.size();) {
        const char16_t u = key[i].unicode();
        if (!IsLatin(u) && !IsDigit(u) && u != u'\'') {
            ++i;
            continue;
        }
        qsizetype stop = i;
        while (stop < key.size() && (IsLatin(key[stop].unicode()) || IsDigit(key[stop].unicode()) || key[stop] == u'\''))
            ++stop;
        const QStringView word = QStringView(key).mid(i, stop - i);
        i = stop;
        words = true;
        if (in(word, fillers))
            continue;
        if (word.startsWith(u"amount") || word.startsWith(u"balance"))
            amountWord = true;
        else if (in(word, begins))
            setPoint(TPoint::Begin);
        else if (in(word, ends))
            setPoint(TPoint::End);
        else if (in(word, these))
            setWhich(TWhich::This);
        else if (in(word, priors))
            setWhich(TWhich::Prior);
        else if (!in(word, nouns))
            unknown = true;
    }
    if (!words)
        return part;
    part.Empty = false;
    if (unknown || conflict)
        return part;
    if (point == TPoint::Begin)
        part.Period = which == TWhich::Prior ? TPeriod::None : TPeriod::Opening;
    else if (point == TPoint::End)
        part.Period = which == TWhich::Prior ? TPeriod::Opening : TPeriod::Closing;
    else if (which != TWhich::None)
        part.Period = which == TWhich::This ? TPeriod::ThisYear : TPeriod::LastYear;
    else if (amountWord)
        part.Period = TPeriod::Amount;
    part.Read = part.Period != TPeriod::None || (dated && !amountWord && point == TPoint::None);
    return part;
}

// --- headings ----------------------------------------------------------------------------------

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

// The words of an English text, lower case, joined by single blanks: "Line No." is "line no".
QString EnglishKey(QStringView text)
{
    QString key;
    for (const QChar c : text) {
        const char16_t u = Folded(c);
        if (IsLatin(u) || IsDigit(u) || u == u'\'') {
            key += QChar(u).toLower();
        } else if (!key.isEmpty() && !key.endsWith(u' ')) {
            key += u' ';
        }
    }
    while (key.endsWith(u' '))
        key.chop(1);
    return key;
}

THeading EnglishHeading(QStringView text)
{
    const QString key = EnglishKey(text);
    for (const QStringView strict : {u"line", u"line no", u"line number", u"no", u"line nos", u"lines", u"ln", u"row", u"row no"})
        if (key == strict)
            return THeading::Strict;
    for (const QStringView weak : {u"serial no", u"seq no", u"s n", u"sn", u"item no"})
        if (key == weak)
            return THeading::Weak;
    return THeading::None;
}

}  // namespace

QString SimplifiedText(QStringView text)
{
    return Simplifier().Changes(text) ? Simplifier().Simplified(text) : text.toString();
}

QString SimplifiedText(const QString& text)
{
    return Simplifier().Changes(text) ? Simplifier().Simplified(text) : text;
}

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

THeading HeadingOf(QStringView text)
{
    // Told without a copy where it can be: most texts of a sheet are none, and a heading is short.
    // (The Traditional characters' Simplified forms are as many: the Chinese key is made Simplified
    // only where it is short enough to be a heading.)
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
    if (!latin) {
        if (length > 4)
            return THeading::None;
        const TSimplified simplified(QStringView(key, length));
        return ChineseHeading(simplified.View());
    }
    if (!other)
        return EnglishHeading(text);
    // Chinese and English: both must head the line numbers.
    const TSimplified simplified(text);
    const TScripts scripts = ScriptsOf(FoldedWords(simplified.View()));
    if (scripts.Mixed)
        return THeading::None;
    const THeading han = ChineseHeading(scripts.Han);
    const THeading english = EnglishHeading(scripts.Latin);
    if (han == THeading::None || english == THeading::None)
        return THeading::None;
    return han == THeading::Strict && english == THeading::Strict ? THeading::Strict : THeading::Weak;
}

bool IsItemHeading(QStringView text)
{
    if (text.size() > 32)
        return false;
    const TSimplified simplified(text);
    const QString folded = FoldedText(simplified.View()).toLower();
    for (const QStringView heading : {u"项目", u"项目名称", u"摘要", u"items", u"item", u"项目items"})
        if (folded == heading)
            return true;
    return false;
}

bool IsLineNameText(QStringView text)
{
    if (HeadingOf(text) != THeading::None || IsItemHeading(text))
        return false;
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) >= 2;
}

bool IsColumnNumbersMark(QStringView text)
{
    const TSimplified simplified(text);
    char16_t first[2] = {};
    int length = 0;
    for (const QChar c : simplified.View())
        if (const char16_t u = Folded(c)) {
            first[length++] = u;
            if (length == 2)
                break;
        }
    return length == 2 && first[0] == u'栏' && first[1] == u'次';
}

bool IsTitleText(QStringView text)
{
    const TSimplified simplified(text);
    const QString folded = FoldedText(simplified.View());
    for (const QStringView word : {u"表", u"编制单位", u"纳税人", u"企业名称", u"公司", u"企业", u"集团", u"有限"})
        if (folded.contains(word))
            return true;
    const QString lower = folded.toLower();
    for (const QStringView word : {u"statement", u"balancesheet", u"preparedby", u"company", u"co.,ltd", u"ltd", u"asat", u"fortheyear"})
        if (lower.contains(word))
            return true;
    return false;
}

TCaptionReading CaptionOf(QStringView text)
{
    TCaptionReading reading;
    if (text.size() > LongestReadText)
        return reading;
    const TSimplified simplified(text);
    // A unit in brackets after both languages ("年初余额/Beginning balance（万元）") is read apart.
    QString words = FoldedWords(simplified.View());
    int unit = -1;
    bool unitUnread = false;
    if (words.endsWith(u')'))
        if (const qsizetype open = words.lastIndexOf(u'('); open > 0) {
            const TBracketUnit found = BracketUnit(QStringView(words).mid(open + 1, words.size() - open - 2));
            if (found.Found) {
                unit = found.Digits;
                unitUnread = found.Unread;
                words.truncate(open);
            }
        }
    // The date or the year it names ("As at 31 December 2007", "2007年度").
    const TDates dates = TakeDates(words);
    if (dates.Found) {
        reading.Year = dates.Date.Year;
        reading.Month = dates.Date.Month;
        reading.Day = dates.Date.Day;
        reading.YearOnly = dates.Date.YearOnly;
    }
    // Most captions are Chinese alone: read as they are, without looking for two languages.
    const bool latin = std::any_of(words.cbegin(), words.cend(), [](QChar c) { return IsLatin(c.unicode()); });
    TScripts scripts;
    if (latin)
        scripts = ScriptsOf(words);
    else
        scripts.Han = std::move(words);
    TPart han = ChineseCaption(scripts.Han);
    TPart english = scripts.Latin.isEmpty() ? TPart() : EnglishCaption(scripts.Latin, dates.Found);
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
    // A date names the column where the words name nothing else: alone, or with 余额, balance, as at.
    const auto dated = [&] {
        if (!dates.Found)
            return;
        reading.Empty = false;
        reading.Unread = reading.Unread || dates.Unread;
        if ((reading.Period == TPeriod::None || reading.Period == TPeriod::Amount) && reading.Stem.isEmpty())
            reading.Period = TPeriod::Dated;
    };
    reading.Unit = han.Unit >= 0 ? han.Unit : english.Unit;
    reading.UnitUnread = han.UnitUnread || english.UnitUnread || (han.Unit >= 0 && english.Unit >= 0 && han.Unit != english.Unit);
    if (english.Empty) {
        reading.Empty = han.Empty;
        reading.Period = han.Period;
        reading.Stem = std::move(han.Stem);
        dated();
        return reading;
    }
    reading.Empty = false;
    if (han.Empty) {
        // English alone: read where its words are known.
        reading.Unread = !english.Read;
        reading.Period = english.Period;
        dated();
        return reading;
    }
    // Both: the Chinese names the column (its period, or the statement's own words an English
    // translation beside cannot be checked against); an English part that names another period
    // leaves the caption unsure.
    reading.Period = han.Period;
    reading.Stem = std::move(han.Stem);
    if (english.Read && english.Period != TPeriod::Amount && english.Period != TPeriod::None && han.Period != TPeriod::Amount &&
        english.Period != han.Period)
        reading.Unread = true;
    if (han.Period == TPeriod::Amount && english.Read && english.Period != TPeriod::None)
        reading.Period = english.Period;
    if (han.Period == TPeriod::Amount && !english.Read)
        reading.Unread = true;
    dated();
    return reading;
}

TUnitReading UnitOf(QStringView text)
{
    if (text.size() > LongestReadText * 2 || !MayStateUnit(text))
        return {};
    const TSimplified simplified(text);
    const QString key = UnitKey(simplified.View());
    TUnitReading reading = UnitSumOf(key).Reading();
    reading.Note = reading.Kind != TUnitReading::TKind::None &&
                   (key.startsWith(u'注') || key.contains(u"本表") || key.startsWith(u"note"));
    return reading;
}

TUnitReading UnitWordsOf(QStringView text)
{
    TUnitReading reading;
    if (text.size() > LongestReadText || !MayStateUnit(text))
        return reading;
    const TSimplified simplified(text);
    TPhrase phrase;
    if (!ReadsAlone(UnitKey(simplified.View()), phrase) || !phrase.Valid())
        return reading;
    reading.Renminbi = phrase.Renminbi;
    if (phrase.Currency >= 0) {
        reading.Kind = TUnitReading::TKind::Currency;
        reading.Currency = CurrencyNames().Code(phrase.Currency);
        reading.Digits = std::max(phrase.Digits, 0);
    } else if (phrase.Digits >= 0 || phrase.Yuan) {
        reading.Kind = TUnitReading::TKind::Unit;
        reading.Digits = std::max(phrase.Digits, 0);
    }
    return reading;
}

std::optional<int> UnitWordOf(QStringView text)
{
    const TUnitReading reading = UnitWordsOf(text);
    if (reading.Kind == TUnitReading::TKind::Unit)
        return reading.Digits;
    return std::nullopt;
}

TUnitReading UnitOfSheetName(QStringView name)
{
    if (name.size() > LongestReadText || !MayStateUnit(name))
        return {};
    const TSimplified simplified(name);
    const QString key = UnitKey(simplified.View());
    TUnitSum sum;
    ReadStatements(key, sum);
    // A unit in brackets anywhere ("F02 利润表(万元)"), or the words the name ends with ("F01 Balance
    // sheet RMB'000", "资产负债表万元").
    for (qsizetype open = key.indexOf(u'('); !sum.Any() && open >= 0; open = key.indexOf(u'(', open + 1)) {
        const qsizetype close = key.indexOf(u')', open);
        TPhrase phrase;
        if (close > open && ReadsAlone(QStringView(key).mid(open + 1, close - open - 1), phrase))
            sum.Stated(phrase, TUnitSum::TBy::Words);
    }
    for (qsizetype at = 0; !sum.Any() && at < key.size(); ++at) {
        const char16_t u = key[at].unicode();
        const char16_t before = at > 0 ? key[at - 1].unicode() : u' ';
        if (u == u' ' || (!IsHan(u) && (IsLatin(before) || IsDigit(before))))
            continue;
        TPhrase phrase;
        if (ReadsAlone(QStringView(key).mid(at), phrase))
            sum.Stated(phrase, TUnitSum::TBy::Words);
    }
    return sum.Reading();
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
    // A text with a character no amount is written with is told at once, without reading it
    // further: most texts of a sheet are captions and notes. The renminbi's letters (RMB, CNY)
    // and characters (人民币, 人民幣) may stand before an amount; no other letter may.
    bool words = false;
    const auto inAmount = [&](QChar c) {
        const char16_t u = c.unicode();
        if (IsDigit(u))
            return true;
        if (IsHan(u)) {
            const bool renminbi = u == u'人' || u == u'民' || u == u'币' || Simplifier().Changes(u);
            words = words || renminbi;
            return renminbi;
        }
        if (QStringView(u",.+-eE()\u2212\u2014\u2013\u00A5\uFFE5\u3000").contains(c) || c.isSpace())
            return true;
        const char16_t folded = u >= 0xFF01 && u <= 0xFF5E ? char16_t(u - 0xFEE0) : u;
        if (QStringView(u"rmbcnyRMBCNY").contains(QChar(folded))) {
            words = true;
            return true;
        }
        return u >= 0xFF01 && u <= 0xFF5E;
    };
    if (text.size() > LongestReadText || !std::all_of(text.cbegin(), text.cend(), inAmount))
        return std::nullopt;
    // Full-width digits and signs as their ASCII forms, the minus sign as '-', blanks out.
    const TSimplified simplified(words ? QStringView(text) : QStringView());
    std::array<char16_t, LongestReadText> buffer;
    qsizetype length = 0;
    for (const QChar c : words ? simplified.View() : QStringView(text)) {
        const QChar folded = FoldFullWidthForm(c);
        if (!folded.isSpace())
            buffer[std::size_t(length++)] = folded == QChar(0x2212) ? u'-' : folded.unicode();
    }
    QStringView digits(buffer.data(), length);
    if (words) {
        // The renminbi named before the amount, after its sign or bracket: "RMB 1,234.56", "-CNY5".
        qsizetype at = 0;
        while (at < digits.size() && (digits[at] == u'(' || digits[at] == u'-' || digits[at] == u'+'))
            ++at;
        qsizetype named = 0;
        for (const QStringView word : {u"人民币", u"RMB", u"CNY"})
            if (digits.mid(at).startsWith(word, Qt::CaseInsensitive))
                named = word.size();
        if (!named)
            return std::nullopt;
        std::copy(buffer.begin() + at + named, buffer.begin() + length, buffer.begin() + at);
        digits = QStringView(buffer.data(), length - named);
        if (digits.isEmpty() || std::any_of(digits.cbegin(), digits.cend(), [](QChar c) {
                return IsHan(c.unicode()) || (IsLatin(c.unicode()) && c != u'e' && c != u'E');
            }))
            return std::nullopt;
    }
    if (digits.isEmpty())
        return 0.0;
    // A dash alone is zero.
    if (std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == u'-' || c == QChar(0x2014) || c == QChar(0x2013); }))
        return 0.0;
    // An amount in brackets is negative, as accountants write a loss: "(1,234.56)"; so is one
    // with its minus after it, as some ledgers print it: "1,234.56-".
    bool negative = false;
    QStringView number = digits;
    if (number.startsWith(u'(') && number.endsWith(u')')) {
        negative = true;
        number = number.mid(1, number.size() - 2);
    } else if (number.size() > 1 && number.endsWith(u'-') && IsDigit(number[number.size() - 2].unicode())) {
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
    // The digits, the thousands separators between them (three digits after each), a point, an
    // exponent; written out for the conversion without the separators.
    std::array<char, LongestReadText + 16> plain;
    std::size_t written = 0;
    qsizetype i = 0, lead = 0, fraction = 0;
    const auto digit = [&](qsizetype k) { return k < number.size() && IsDigit(number[k].unicode()); };
    for (; digit(i); ++i, ++lead)
        plain[written++] = char(number[i].unicode());
    const bool grouped = i < number.size() && number[i] == u',';
    if (grouped) {
        if (lead > 3)
            return std::nullopt;
        while (i < number.size() && number[i] == u',') {
            if (!digit(i + 1) || !digit(i + 2) || !digit(i + 3) || digit(i + 4))
                return std::nullopt;
            for (int k = 1; k <= 3; ++k)
                plain[written++] = char(number[i + k].unicode());
            i += 4;
        }
    }
    if (i < number.size() && number[i] == u'.') {
        plain[written++] = '.';
        for (++i; digit(i); ++i, ++fraction)
            plain[written++] = char(number[i].unicode());
    }
    if (lead == 0 && fraction == 0)
        return std::nullopt;
    // A unit other than the yuan moves the decimal point: the amount in yuan is the decimal the
    // text shows, read once, never a double multiplied.
    int exponent = unitDigits;
    if (!grouped && i < number.size() && (number[i] == u'e' || number[i] == u'E')) {
        ++i;
        bool minus = false;
        if (i < number.size() && (number[i] == u'+' || number[i] == u'-'))
            minus = number[i++] == u'-';
        int value = 0, count = 0;
        for (; digit(i) && count < 5; ++i, ++count)
            value = value * 10 + (number[i].unicode() - u'0');
        if (count == 0 || count > 4)
            return std::nullopt;
        exponent += minus ? -value : value;
    }
    if (i != number.size())
        return std::nullopt;
    plain[written++] = 'e';
    const auto end = std::to_chars(plain.data() + written, plain.data() + plain.size(), exponent).ptr;
    double value = 0;
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return negative && value != 0 ? -value : value;
}

bool IsPageText(QStringView text)
{
    if (text.size() > LongestReadText)
        return false;
    const QString folded = FoldedText(SimplifiedText(text)).toLower();
    QStringView rest = folded;
    // Consumes `word`, then digits, then `after`: "第" 3 "页", "page" 3 "", "of" 5 "".
    const auto numbered = [&](QStringView word, QStringView after) {
        if (!rest.startsWith(word))
            return false;
        qsizetype n = word.size();
        const qsizetype digits = n;
        while (n < rest.size() && rest[n].isDigit())
            ++n;
        if (n == digits || !rest.mid(n).startsWith(after))
            return false;
        rest = rest.mid(n + after.size());
        if (rest.startsWith(u',') || rest.startsWith(u'，'))
            rest = rest.mid(1);
        return true;
    };
    if (numbered(u"第", u"页"))
        numbered(u"共", u"页");
    else if (numbered(u"共", u"页"))
        numbered(u"第", u"页");
    else if (numbered(u"page", u""))
        numbered(u"of", u"");
    else if (!numbered(u"-", u"-"))
        return false;
    return rest.isEmpty();
}

}  // namespace Fgn2004
