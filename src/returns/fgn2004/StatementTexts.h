// What the texts of an exported statement say, each told from the text alone: a line's number,
// the heading of the line numbers, the caption of an amount column by its meaning, a unit of
// amounts, an amount. Accountants' exports write them in Chinese (Simplified or Traditional), in
// English or in both, in full-width or half-width forms, with the words their software chose;
// each classifier reads a text by its meaning (the Traditional characters as their Simplified
// forms, a unit by a small grammar of scales and currencies whose names ICU knows, a caption's
// period by the point and the year it names) and says so of every text it does not understand,
// so that the import reads a sheet only by the cues it understands and refuses it naming the cell
// where a cue is not understood.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace Fgn2004 {

// The longest cell text the import looks into for a line number, a heading, a caption, a unit, an
// amount or a segment's marker: a longer one is none of them, whatever blanks pad it, and is passed
// over without being read, so that the import's time follows the workbook's bytes, never a text's
// length times the cells that show it.
constexpr qsizetype LongestReadText = 64;

// A text with its Traditional characters as their Simplified forms (ICU's transform
// "Traditional-Simplified", which reads some words as a whole: 餘額 余额), every other character as
// it is. A text holding no character the transform changes is returned as it is, told by one scan
// and, for a QString, without a copy. Every classifier below reads a text's Simplified form.
QString SimplifiedText(QStringView text);
QString SimplifiedText(const QString& text);

// A text as the classifiers compare it: full-width letters, digits and signs as their ASCII
// forms, blanks (the ideographic space, a no-break space, tabs, line breaks) left out.
QString FoldedText(QStringView text);

// The number a text shows as a line's: its digits, full-width ones too, with a point or a point
// and zeros after them ("7", "07", "7.", "7.0"); 0 for any other text or one beyond `limit`.
int LineNumberOfText(QStringView text, int limit);

// What a text heads: the line numbers (行次, 行号, 行次号, 行; Line, Line No., No., Line number:
// Strict), a numbering that may be theirs (栏次, 序号, 编号: Weak), or nothing. In Chinese and English
// together ("行次\nLine No.") both must head the line numbers.
enum class THeading : std::uint8_t { None, Strict, Weak };
THeading HeadingOf(QStringView text);

// Whether a text heads the names of the lines (项目, 项目名称, 摘要; Items, Item; 项目Items).
bool IsItemHeading(QStringView text);
// Whether a text marks the row of the columns' numbers under a header (栏次 …).
bool IsColumnNumbersMark(QStringView text);
// Whether a text may name a line: two letters or more, and no heading of the line numbers or of
// the names ("一、营业收入", "Revenue"; not "行次", "项目", "1", "(1)").
bool IsLineNameText(QStringView text);
// Whether a text says what a table is rather than what one of its columns holds: the statement's
// title ("资产负债表", "Balance Sheet"), the enterprise's name, the form's number ("会外年企01表"), the
// date or year the statement is as at or for ("As at 31 December 2007", "For the year ended …").
// Over one amount column such a text may still be its caption (CaptionOf reads a date as Dated):
// which it is, the place tells.
bool IsTitleText(QStringView text);

// Whether a text numbers a page of a printed sheet ("第 1 页", "第1页 共3页", "Page 2 of 5", "- 3 -").
bool IsPageText(QStringView text);

// What an amount column's caption names by its meaning.
enum class TPeriod : std::uint8_t {
    None,  // no period: the statement's own words (Stem), or nothing understood
    Opening,  // 年初数, 期初余额, 上年年末数, 调整后年初数; opening/beginning balance, end of prior year
    Closing,  // 年末数, 期末余额, 年末账面余额; closing/ending balance, end of this year
    ThisYear,  // 本年数, 本期金额, 本年累计数, 本年发生额; current year/period
    LastYear,  // 上年数, 上期金额, 上年同期数, 上年发生额; prior/previous/last year or period
    Amount,  // 金额, 余额; amount: no period named
    // A date or a year instead of a period (TCaptionReading's Year, Month, Day, YearOnly): which of
    // the statement's columns it heads depends on the return's year, which the caption does not know.
    Dated,
};

// A caption read: its meaning, its stem (the Chinese words compared with a statement's own
// captions: 本年增加额, 本期增加 and 本年增加数 alike), the unit its brackets state and the date or
// year it names.
struct TCaptionReading {
    bool Empty = true;  // no words at all: blanks, signs, a bare 其中：, 减：, 加：, a lone 数 or 额
    // Words nobody can be sure of: English the grammar does not know, Chinese and English that name
    // different periods, two dates that differ. Such a caption names no column and is a reason to
    // refuse.
    bool Unread = false;
    TPeriod Period = TPeriod::None;
    QString Stem;  // the Chinese words, folded, without what was read around them
    int Unit = -1;  // the digits its brackets' unit moves an amount by (万元: 4); -1 for none
    bool UnitUnread = false;  // its brackets name a unit that cannot be converted with certainty
    // The date or the year the caption names ("2007年12月31日", "As at 31 December 2007", "2007年度",
    // "For the year ended 31 December 2007"), whatever its period: Period is Dated where the words
    // name nothing else. YearOnly for a year's period: Year alone, or with the Month and Day the
    // year ends on where the caption names them ("year ended 30 June 2008"); otherwise a day (a
    // month where Day is 0: "December 2007").
    int Year = 0, Month = 0, Day = 0;
    bool YearOnly = false;
};
TCaptionReading CaptionOf(QStringView text);

// A unit of amounts as a text states it. A unit phrase is a scale (千, 万, 百万, 亿 before 元;
// thousand, ten thousand, million, hundred million; '000, '0000, 000s) and/or the yuan (元, yuan),
// with the renminbi (人民币, RMB, CNY, Renminbi, ¥) before or after it or none, in brackets of either
// width, a remark passed over ("（未经审计）", "unless otherwise stated", 列示); another currency is
// known by the names, symbols and codes ICU has for it (港元, 港幣, HK$, HKD, 美元, US$, $, USD …). A
// label (单位, 金额单位, 货币单位, 计量单位; Unit, Units; 币种, 币别, 货币, Currency) followed by a unit
// phrase states it; so do "以…列示", "本表金额单位为…", English "in …"/"expressed in …", and a text that
// is a unit phrase alone ("万元", "RMB'000", "(RMB'000)").
struct TUnitReading {
    enum class TKind : std::uint8_t {
        None,  // states no unit ("编制单位：…", "单位负责人：", "币种：人民币", "RMB", a title)
        Unit,  // Digits: 0 元, 3 千元, 4 万元, 6 百万元, 8 亿元
        // Names a unit that cannot be converted with certainty: a label followed by words that are
        // no unit ("单位：件"), two scales or two currencies that contradict ("单位：万/千元", "单位：万元
        // Unit: RMB'000", "人民币美元").
        Unread,
        Label,  // "单位：", "金额单位", "Unit:", "币种" alone: the unit stands in the cell right of it
        // Another currency than the renminbi (Currency, its ISO code: "HKD"), in Digits' scale
        // ("单位：万美元": USD, 4; "HK$'000": HKD, 3).
        Currency,
    };
    TKind Kind = TKind::None;
    int Digits = 0;
    // Said of the table above it ("注：本表金额单位为万元", "本表…"), not of one below.
    bool Note = false;
    QString Currency;  // Currency: the ISO code of the currency named
    // The renminbi is named (人民币万元, RMB'000, 币种：人民币). Named alone ("币种：人民币", "RMB", Kind None)
    // it is the currency the statements are in anyway, and states no unit.
    bool Renminbi = false;
    // Label: a label of the currency (币种, 币别, 货币, Currency), after which the renminbi alone
    // states nothing; after a label of the unit (单位, Unit) it names the yuan.
    bool CurrencyLabel = false;
};
TUnitReading UnitOf(QStringView text);
// The words right of a label in a cell of their own ("万元", "人民币千元", "RMB'000", "（万元）", "港币",
// "HK$'000"): a unit phrase (Unit), another currency (Currency), anything else None (the
// renminbi alone among them, with Renminbi).
TUnitReading UnitWordsOf(QStringView text);
// The digits of UnitWordsOf's Unit; nothing for any other text.
std::optional<int> UnitWordOf(QStringView text);
// The unit a sheet's name states: by a label ("FF01 资产负债表 单位千元"), in brackets ("F02 利润表(萬元)",
// "F02 利润表（人民币万元）") or at its end ("F01 Balance sheet RMB'000"); None for a name that
// states none ("FF01 资产负债表"), Currency for another currency.
TUnitReading UnitOfSheetName(QStringView name);
QString UnitName(int digits);

// A text of a workbook cell as an amount: blanks, a currency sign and the thousands separators of
// "¥1,234.56" are left out, the renminbi named before it ("RMB 1,234.56", "CNY1,234.56",
// "人民币1,234.56") too, full-width digits and signs read as theirs, an amount in brackets
// "(1,234.56)" or with its minus after it "1,234.56-" is negative, a dash alone is zero. In a
// unit other than the yuan (`unitDigits`: 4 for 万元) the decimal point moves by its digits before
// the text is read, so that 1234.56 万元 is 12,345,600.00 exactly. Nothing when the text is no
// number, for an amount in another currency ("HK$1,234.56", "USD 1,234.56"), and for a text
// longer than any amount is written with.
std::optional<double> StatementAmountOfText(const QString& text, int unitDigits = 0);

}  // namespace Fgn2004
