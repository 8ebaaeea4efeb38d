// What the texts of an exported statement say, each told from the text alone: a line's number,
// the heading of the line numbers, the caption of an amount column by its meaning, a unit of
// amounts, an amount. Accountants' exports write them in Chinese, in English or in both, in
// full-width or half-width forms, with the words their software chose; each classifier knows
// the words it reads and says so of every other text, so that the import reads a sheet only by
// the cues it understands and refuses it naming the cell where a cue is not understood.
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

// What an amount column's caption names by its meaning.
enum class TPeriod : std::uint8_t {
    None,  // no period: the statement's own words (Stem), or nothing understood
    Opening,  // 年初数, 期初余额, 上年年末数, 调整后年初数; opening/beginning balance
    Closing,  // 年末数, 期末余额, 年末账面余额; closing/ending balance
    ThisYear,  // 本年数, 本期金额, 本年累计数, 本年发生额; current year/period
    LastYear,  // 上年数, 上期金额, 上年同期数, 上年发生额; prior/previous/last year or period
    Amount,  // 金额, 余额; amount: no period named
};

// A caption read: its meaning, its stem (the Chinese words compared with a statement's own
// captions: 本年增加额, 本期增加 and 本年增加数 alike) and the unit its brackets state.
struct TCaptionReading {
    bool Empty = true;  // no words at all: blanks, signs, a bare 其中：, 减：, 加：, a lone 数 or 额
    // Words nobody can be sure of: English the vocabulary does not hold, or Chinese and English
    // that name different periods. Such a caption names no column and is a reason to refuse.
    bool Unread = false;
    TPeriod Period = TPeriod::None;
    QString Stem;  // the Chinese words, folded, without what was read around them
    int Unit = -1;  // the digits its brackets' unit moves an amount by (万元: 4); -1 for none
    bool UnitUnread = false;  // its brackets name a unit that cannot be converted with certainty
};
TCaptionReading CaptionOf(QStringView text);

// A unit of amounts as a text states it.
struct TUnitReading {
    enum class TKind : std::uint8_t {
        None,  // states no unit ("编制单位：…", "单位负责人：", "币种：人民币", a title)
        Unit,  // Digits: 0 元, 3 千元, 4 万元, 6 百万元, 8 亿元
        Unread,  // names a unit that cannot be converted with certainty ("单位：美元", "Unit: USD")
        Label,  // "单位：" alone: the unit stands in the cell right of it
    };
    TKind Kind = TKind::None;
    int Digits = 0;
    // Said of the table above it ("注：本表金额单位为万元", "本表…"), not of one below.
    bool Note = false;
};
TUnitReading UnitOf(QStringView text);
// A unit word by itself (万元, 人民币千元, RMB'000, "（万元）"): a sub-caption's, or the cell right of
// a label "单位："; nothing for any other text.
std::optional<int> UnitWordOf(QStringView text);
QString UnitName(int digits);

// A text of a workbook cell as an amount: blanks, a currency sign and the thousands separators of
// "¥1,234.56" are left out, full-width digits and signs read as theirs, an amount in brackets
// "(1,234.56)" or with its minus after it "1,234.56-" is negative, a dash alone is zero. In a
// unit other than the yuan (`unitDigits`: 4 for 万元) the decimal point moves by its digits before
// the text is read, so that 1234.56 万元 is 12,345,600.00 exactly. Nothing when the text is no
// number, and for a text longer than any amount is written with.
std::optional<double> StatementAmountOfText(const QString& text, int unitDigits = 0);

}  // namespace Fgn2004
