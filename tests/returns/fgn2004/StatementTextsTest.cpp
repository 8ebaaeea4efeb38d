// Every class of text the statement import meets on a sheet, with the class each must get: the
// heading of the line numbers, an amount column's caption by its meaning, a unit of amounts, an
// amount. In Chinese (Simplified, Traditional and the two mixed), in English and in both, in the
// forms and spellings exports write them.
#include "StatementTexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

using namespace Fgn2004;

namespace {

// Gives the word that the Reads column of the caption table uses for a period, so a failed
// comparison prints "closing" instead of an enumerator's number. The strings returned here and the
// ones in the table must stay the same, letter for letter.
const char* PeriodName(TPeriod period)
{
    // There is no default label, so a compiler that checks switches over enumerations can point
    // out a period added to TPeriod without a word here.
    switch (period) {
    case TPeriod::None: return "none";
    case TPeriod::Opening: return "opening";
    case TPeriod::Closing: return "closing";
    case TPeriod::ThisYear: return "this year";
    case TPeriod::LastYear: return "last year";
    case TPeriod::Amount: return "amount";
    case TPeriod::Dated: return "dated";
    }
    // Reached only by a value without a case above. It yields the same text Reading gives for an
    // empty caption, so a new period needs its own case to be told from one.
    return "";
}

// What a caption must read as: "" (no words), "?" (not understood), a period's name, or
// "stem:<words>" for the statement's own words; the unit of its brackets (-1 none, -2 one that
// cannot be converted); the date or year it names.
struct TCaptionCase {
    // Ends in a null character, because QString::fromUtf16 is called without a length and reads up
    // to it. An embedded null would cut the caption short.
    const char16_t* Text;
    const char* Reads;
    // A power of ten: 0 for the yuan, 3 for 千元, 4 for 万元. The -2 is this table's own mark and is
    // compared with the reading's UnitUnread flag, not with its Unit.
    int Unit = -1;
    // Zero stands for a part the caption doesn't name, so 2007年度 expects 2007, 0, 0 and "December
    // 2007" expects 2007, 12, 0. A row without a date leaves all three at zero.
    int Year = 0, Month = 0, Day = 0;
    // True where the date stands for a whole year and not for one day. It doesn't mean that month
    // and day are zero: "Year ended 30 June 2008" expects 2008, 6, 30 with this set, while "As at
    // 31 December 2007" leaves it false.
    bool YearOnly = false;
};

// Folds the flags, the period and the stem of a reading into one string, so a table row can state
// the outcome in a single field. Unit and date are left out; the test compares them on their own,
// because a caption that isn't understood can still have either.
std::string Reading(const TCaptionReading& r)
{
    // The order of the tests ranks the fields: Empty wins over Unread, and both win over Period.
    // With either flag set the period isn't looked at, so a row expecting "" or "?" says nothing
    // about what Period holds.
    if (r.Empty)
        return "";
    if (r.Unread)
        return "?";
    // No period, yet words that were read: they name something of the statement itself. The stem
    // is shown after normalising, so 實收資本（或股本） must come out in Simplified characters with narrow
    // brackets, and 本期增加数 as 本年增加.
    if (r.Period == TPeriod::None)
        return "stem:" + r.Stem.toStdString();
    // The stem isn't shown once a period is found, so these rows don't check what it holds in that
    // case.
    return PeriodName(r.Period);
}

}  // namespace

// Fixes how two languages in one caption combine. Agreement keeps the period (年末数 with "Ending
// balance" is closing), contradiction gives "?" (年初数 with "Ending balance"), and the neutral 金额
// yields to a closer word, so with "Current year" it reads as this year. The end of the prior year
// counts as the opening of the current one, hence "End of prior year" is an opening.
TEST(FgnStatementTexts, CaptionsAreReadByTheirMeaningInChineseEnglishOrBoth)
{
    // Fields a row leaves out take the defaults of TCaptionCase, and so become expectations too:
    // {u"年末数", "closing"} also demands no unit, no date and YearOnly false. A new row must
    // therefore spell out the unit or date its caption names.
    const TCaptionCase cases[] = {
        // Nothing to read: blanks of every kind, a lone 数 or 额, a bare 其中：, 减：, 加：.
        {u"", ""},
        {u"   ", ""},
        {u"\u3000\u3000", ""},
        {u"\u00A0", ""},
        {u"\t", ""},
        {u"数", ""},
        {u"额", ""},
        {u"其中：", ""},
        {u"减：", ""},
        {u"加:", ""},
        // The periods in Chinese, as forms and exports word them.
        {u"年初数", "opening"},
        {u"年初余额", "opening"},
        {u"期初余额", "opening"},
        {u"期初数", "opening"},
        {u"上年年末数", "opening"},
        {u"调整后年初数", "opening"},
        {u"年初账面余额", "opening"},
        {u"年末数", "closing"},
        {u"年 末 数", "closing"},
        {u"期末余额", "closing"},
        {u"年末账面余额", "closing"},
        {u"本年年末数", "closing"},
        {u"本年数", "this year"},
        {u"本期金额", "this year"},
        {u"本年累计数", "this year"},
        {u"本年实际", "this year"},
        {u"本年发生额", "this year"},
        {u"本期发生额", "this year"},
        {u"上年数", "last year"},
        {u"上期金额", "last year"},
        {u"上年同期数", "last year"},
        {u"上年同期累计数", "last year"},
        {u"上年发生额", "last year"},
        {u"上年累计数", "last year"},
        {u"金额", "amount"},
        {u"金　　额", "amount"},
        {u"人民币金额", "amount"},
        {u"余额", "amount"},
        // A unit in brackets is read apart; brackets of other words stay.
        {u"年末数（万元）", "closing", 4},
        {u"年初数(千元)", "opening", 3},
        {u"金额（单位：万元）", "amount", 4},
        {u"金额（元）", "amount", 0},
        {u"年末数（美元）", "closing", -2},
        {u"实收资本（或股本）", "stem:实收资本(或股本)"},
        {u"机构数（个）", "stem:机构数(个)"},
        {u"减：库存股", "stem:库存股"},
        {u"其中：法定公积金", "stem:法定公积金"},
        {u"本年增加额", "stem:本年增加"},
        {u"本期增加数", "stem:本年增加"},
        // English alone, by its words.
        {u"Ending balance", "closing"},
        {u"Closing balance", "closing"},
        {u"Balance at end of year", "closing"},
        {u"Balance at the end of the year", "closing"},
        {u"End of year", "closing"},
        {u"Year-end balance", "closing"},
        {u"Beginning balance", "opening"},
        {u"Opening balance", "opening"},
        {u"Balance at beginning of year", "opening"},
        {u"Beginning of year", "opening"},
        {u"Current year", "this year"},
        {u"Current period", "this year"},
        {u"Amount for the current year", "this year"},
        {u"This year", "this year"},
        {u"Prior year", "last year"},
        {u"Previous year", "last year"},
        {u"Last year", "last year"},
        {u"Prior period", "last year"},
        {u"Same period last year", "last year"},
        {u"Amount", "amount"},
        {u"ＡＭＯＵＮＴ", "amount"},
        {u"Ending balance (RMB'000)", "closing", 3},
        {u"Saldo final", "?"},
        {u"Betrag", "?"},
        {u"Note", "?"},
        {u"Items", "?"},
        {u"Restated closing balance", "?"},
        // Both: the Chinese names the column; English that names another period leaves it unsure.
        {u"年末数\nEnding balance", "closing"},
        {u"年末数 Ending balance", "closing"},
        {u"Ending balance 年末数", "closing"},
        {u"年末数(Ending balance)", "closing"},
        {u"年末数（Ending balance）", "closing"},
        {u"年初数\nEnding balance", "?"},
        {u"金额\nCurrent year", "this year"},
        {u"金额 Saldo", "?"},
        {u"实收资本\nPaid-in capital", "stem:实收资本"},
        {u"金额（万元）Amount (RMB'000)", "amount", -2},
        {u"金额（万元）Amount (RMB ten thousand)", "amount", 4},
        {u"年初余额/Beginning balance（万元）", "opening", 4},
        {u"年初余额/Ending balance（万元）", "?", 4},
        // Traditional characters read as their Simplified forms, alone and mixed with them.
        {u"年初數", "opening"},
        {u"年末數", "closing"},
        {u"金額", "amount"},
        {u"上年數", "last year"},
        {u"本年累計數", "this year"},
        {u"期末數", "closing"},
        {u"期初餘額", "opening"},
        {u"本期發生額", "this year"},
        {u"年末數（萬元）", "closing", 4},
        {u"金額（單位：萬元）", "amount", 4},
        {u"年末数（萬元）", "closing", 4},
        {u"本年增加額", "stem:本年增加"},
        {u"實收資本（或股本）", "stem:实收资本(或股本)"},
        {u"年末數\nEnding balance", "closing"},
        // An entity before the period: the period.
        {u"本公司年末数", "closing"},
        {u"母公司年初数", "opening"},
        {u"合并年末数", "closing"},
        {u"公司本年数", "this year"},
        {u"本行年末数", "closing"},
        {u"本集團上年數", "last year"},
        {u"公司债券", "stem:公司债券"},
        // English by the grammar of a point and a period.
        {u"Beginning of current year", "opening"},
        {u"Opening balance of the reporting period", "opening"},
        {u"End of prior year", "opening"},
        {u"Prior year end", "opening"},
        {u"End of current year", "closing"},
        {u"Balance at end of the period", "closing"},
        {u"Reporting period", "this year"},
        {u"Preceding year", "last year"},
        {u"Comparative figures", "last year"},
        {u"Corresponding period", "last year"},
        {u"Corresponding period of last year", "last year"},
        {u"Amount (RMB)", "amount"},
        {u"Amount RMB'000", "amount", 3},
        {u"Closing balance (HK$'000)", "closing", -2},
        {u"Beginning of prior year", "?"},
        {u"Year", "?"},
        {u"Opening and closing balance", "?"},
        {u"Current year to date", "?"},
        // A date or a year in place of a period, the opening or closing left to the return's year.
        {u"2007", "dated", -1, 2007, 0, 0, true},
        {u"2007年", "dated", -1, 2007, 0, 0, true},
        {u"2007年度", "dated", -1, 2007, 0, 0, true},
        {u"２００７年度", "dated", -1, 2007, 0, 0, true},
        {u"FY2007", "dated", -1, 2007, 0, 0, true},
        {u"2007年1-12月", "dated", -1, 2007, 0, 0, true},
        {u"2007年1月1日至12月31日", "dated", -1, 2007, 0, 0, true},
        {u"2007年1月1日－2007年12月31日", "dated", -1, 2007, 0, 0, true},
        {u"For the year ended 31 December 2007", "dated", -1, 2007, 12, 31, true},
        {u"Year ended December 31, 2007", "dated", -1, 2007, 12, 31, true},
        {u"Year ended 30 June 2008", "dated", -1, 2008, 6, 30, true},
        {u"2007 RMB'000", "dated", 3, 2007, 0, 0, true},
        {u"2007\nRMB'000", "dated", 3, 2007, 0, 0, true},
        {u"As at 31 December 2007", "dated", -1, 2007, 12, 31},
        {u"31 December 2007", "dated", -1, 2007, 12, 31},
        {u"Dec 31, 2007", "dated", -1, 2007, 12, 31},
        {u"31-Dec-2007", "dated", -1, 2007, 12, 31},
        {u"31/12/2007", "dated", -1, 2007, 12, 31},
        {u"12/31/2007", "dated", -1, 2007, 12, 31},
        {u"2007-12-31", "dated", -1, 2007, 12, 31},
        {u"2007.12.31", "dated", -1, 2007, 12, 31},
        {u"2007年12月31日", "dated", -1, 2007, 12, 31},
        {u"2007 年 12 月 31 日", "dated", -1, 2007, 12, 31},
        {u"2007年1月1日", "dated", -1, 2007, 1, 1},
        {u"于2007年12月31日", "dated", -1, 2007, 12, 31},
        {u"於2007年12月31日", "dated", -1, 2007, 12, 31},
        {u"截至2007年12月31日止", "dated", -1, 2007, 12, 31},
        {u"2007年12月31日余额", "dated", -1, 2007, 12, 31},
        {u"Balance as at 31 December 2007", "dated", -1, 2007, 12, 31},
        {u"2007年12月31日\nAs at 31 December 2007", "dated", -1, 2007, 12, 31},
        {u"December 2007", "dated", -1, 2007, 12, 0},
        // A period's words with a date keep the period; the date is read beside it.
        {u"年末数（2007年12月31日）", "closing", -1, 2007, 12, 31},
        {u"本年数 2007年度", "this year", -1, 2007, 0, 0, true},
        {u"Closing balance as at 31 December 2007", "closing", -1, 2007, 12, 31},
        // Dates that cannot be told, or periods that are no year.
        {u"01/02/2007", "?", -1, 2007},
        {u"2007年2月30日", "?", -1, 2007, 2, 30},
        {u"2007年1-6月", "?", -1, 2007},
        {u"Six months ended 30 June 2007", "?", -1, 2007, 6, 30},
        {u"2007年12月31日\nAs at 31 December 2006", "?", -1, 2006, 12, 31},
        // Numbers that are no year.
        {u"1-3年", "stem:1-3年"},
        {u"1年以内", "stem:1年以内"},
    };
    // The checks are EXPECT, not ASSERT, so one wrong caption doesn't stop the loop and a single
    // run lists all the captions that are misread.
    for (const TCaptionCase& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        // One call supplies period, unit and date, so the three comparisons below judge the same
        // reading.
        const TCaptionReading reading = CaptionOf(text);
        // Reading returns a std::string, so this compares the characters and not two pointers. The
        // caption is appended to the message because the rows have no names of their own.
        EXPECT_EQ(Reading(reading), c.Reads) << text.toStdString();
        // An unread unit outranks whatever Unit holds. 金额（万元）Amount (RMB'000) names both 4 and 3
        // and must give -2, while the same caption with "RMB ten thousand" names 4 twice and gives
        // 4. The unit is checked for "?" rows as well: 年初余额/Ending balance（万元） has an unsure
        // period but still a unit of 4.
        EXPECT_EQ(reading.UnitUnread ? -2 : reading.Unit, c.Unit) << text.toStdString();
        // The date is compared even where the caption reads "?", which pins what is left in the
        // fields then. 2007年2月30日 keeps 2007, 2, 30 although there is no such day; 01/02/2007
        // keeps only the year, as day and month can't be told apart, whereas in 31/12/2007 the 31
        // can only be a day.
        EXPECT_EQ(std::tuple(reading.Year, reading.Month, reading.Day, reading.YearOnly), std::tuple(c.Year, c.Month, c.Day, c.YearOnly))
            << text.toStdString();
    }
}

// Separates headings that surely mean line numbers (Strict, such as 行次 or "Line No.") from words
// that may also number something else (Weak, such as 序号 or 栏次). In a heading of two languages the
// weaker part decides: 序号 with "Line No." stays Weak, and 行次 with "Items" is None.
TEST(FgnStatementTexts, TheLineNumbersHeadingInChineseEnglishOrBoth)
{
    // The match is on the whole text and not on a part of it: 行次： with its colon and 行 次 with a
    // blank still count, but 行次行次 doesn't.
    const std::pair<const char16_t*, THeading> cases[] = {
        {u"行次", THeading::Strict},     {u"行 次", THeading::Strict},         {u"行号", THeading::Strict},
        {u"行次号", THeading::Strict},   {u"行", THeading::Strict},            {u"行次：", THeading::Strict},
        {u"Line", THeading::Strict},     {u"Line No.", THeading::Strict},      {u"LINE NO", THeading::Strict},
        {u"No.", THeading::Strict},      {u"Line number", THeading::Strict},   {u"行次\nLine No.", THeading::Strict},
        {u"行次 Line", THeading::Strict}, {u"栏次", THeading::Weak},            {u"序号", THeading::Weak},
        {u"编号", THeading::Weak},       {u"序号\nLine No.", THeading::Weak},  {u"项目", THeading::None},
        {u"Items", THeading::None},      {u"行次\nItems", THeading::None},     {u"", THeading::None},
        {u"Row", THeading::Strict},      {u"Nr.", THeading::None},        {u"年末数", THeading::None},          {u"行次行次", THeading::None},
        // Traditional characters, alone and mixed.
        {u"行號", THeading::Strict},     {u"行次號", THeading::Strict},       {u"行號\nLine No.", THeading::Strict},
        {u"欄次", THeading::Weak},       {u"序號", THeading::Weak},            {u"編號", THeading::Weak},
        {u"項目", THeading::None},
    };
    // The enumerators are cast to int so that a mismatch prints as two plain numbers.
    for (const auto& [text, heading] : cases)
        EXPECT_EQ(int(HeadingOf(QString::fromUtf16(text))), int(heading)) << QString::fromUtf16(text).toStdString();
}

// SimplifiedText changes characters only. Wide forms, blanks, quotation marks and punctuation come
// back as they were, so ＡＢＣ stays wide here even though CaptionOf reads ＡＭＯＵＮＴ as an amount.
TEST(FgnStatementTexts, TraditionalCharactersReadAsSimplifiedAndTheOtherTextsAsWritten)
{
    // Rows that are already Simplified, hold no Chinese or are empty must come back equal to
    // themselves; 單位：万元 shows that a text of both scripts has only its Traditional characters
    // replaced.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"年初數", u"年初数"},
        {u"單位：萬元", u"单位：万元"},
        {u"金額單位：人民幣千元", u"金额单位：人民币千元"},
        {u"（金額單位：人民幣千元）", u"（金额单位：人民币千元）"},
        {u"註：金額以萬元列示", u"注：金额以万元列示"},
        {u"期初餘額", u"期初余额"},
        {u"單位：万元", u"单位：万元"},
        {u"「資產負債表」", u"「资产负债表」"},
        {u"Balance 1,234.56 ｜ ＡＢＣ", u"Balance 1,234.56 ｜ ＡＢＣ"},
        {u"万元", u"万元"},
        {u"", u""},
    };
    for (const auto& [text, simplified] : cases) {
        // The view overload and the QString overload are called with the same text and must agree,
        // so a change to one of them can't drift from the other unnoticed.
        EXPECT_EQ(SimplifiedText(QStringView(text)), QString::fromUtf16(simplified)) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(SimplifiedText(QString::fromUtf16(text)), QString::fromUtf16(simplified)) << QString::fromUtf16(text).toStdString();
    }
    // A text with nothing to change is handed back without a copy.
    const QString simplified = QStringLiteral("单位：万元 Unit: RMB'000");
    // Compares the addresses of the characters, not the characters. QString shares its buffer
    // between copies, so equal pointers show that the argument itself came back; comparing
    // contents would pass for a fresh copy too. constData is used because, unlike data on a
    // non-const string, it doesn't detach.
    EXPECT_EQ(SimplifiedText(simplified).constData(), simplified.constData());
    // Read on several threads at once, each with a transform of its own.
    std::vector<std::thread> threads;
    // Atomic because the four threads below raise it at the same time; with a plain int that would
    // be a data race.
    std::atomic<int> wrong = 0;
    // Each thread gets a lambda holding a reference to the counter, so the counter has to outlive
    // the threads; the joins below see to that.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread does 200 rounds, 800 in all, and each round converts one text and, if
            // that is right, also reads a unit in Traditional characters. The || stops at the
            // first mismatch, so a round adds at most one to the counter.
            for (int k = 0; k < 200; ++k)
                if (SimplifiedText(QStringView(u"金額單位：人民幣千元")) != QStringView(u"金额单位：人民币千元") ||
                    UnitOf(u"單位：港幣千元").Currency != QStringLiteral("HKD"))
                    ++wrong;
        });
    // Joining must come before the counter is read and before the vector goes out of scope:
    // destroying a std::thread that is still joinable ends the program through std::terminate.
    for (std::thread& thread : threads)
        thread.join();
    // The joins make the increments of all threads visible here, so zero means that no round on
    // any thread went wrong.
    EXPECT_EQ(wrong, 0);
}

// The four predicates aren't exclusive. A title such as 资产负债表 also passes as a line name, and 栏次：1
// is both a column number mark and a line name, so IsLineNameText alone doesn't tell an item of
// the statement from a title above it.
TEST(FgnStatementTexts, TitlesItemHeadingsColumnNumberMarksAndLineNames)
{
    const struct {
        const char16_t* Text;
        // The expected answers, in the order of the four checks below. They have no written
        // defaults, and a bool left out of a row would count as false, so each row states all
        // four.
        bool Title, Items, ColumnNumbers, LineName;
    } cases[] = {
        {u"一、营业收入", false, false, false, true},
        {u"減：營業成本", false, false, false, true},
        {u"Revenue", false, false, false, true},
        {u"(1)", false, false, false, false},
        {u"1", false, false, false, false},
        {u"Line No.", false, false, false, false},
        {u"资产负债表", true, false, false, true},
        {u"資產負債表", true, false, false, true},
        {u"会外年企01表", true, false, false, true},
        {u"编制单位：上海浦江机械有限公司", true, false, false, true},
        {u"編製單位：澳門某某有限公司", true, false, false, true},
        {u"Balance Sheet", true, false, false, true},
        {u"Prepared by: ABC Co., Ltd.", true, false, false, true},
        {u"As at 31 December 2007", true, false, false, true},
        {u"For the year ended 31 December 2007", true, false, false, true},
        {u"项目", false, true, false, false},
        {u"项　目", false, true, false, false},
        {u"項目", false, true, false, false},
        {u"項目名稱", false, true, false, false},
        {u"摘要", false, true, false, false},
        {u"Items", false, true, false, false},
        {u"ITEM", false, true, false, false},
        {u"项目Items", false, true, false, false},
        {u"栏次", false, false, true, false},
        {u"栏 次", false, false, true, false},
        {u"欄次", false, false, true, false},
        {u"栏次：1", false, false, true, true},
        {u"年末数", false, false, false, true},
        {u"行次", false, false, false, false},
        {u"", false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        // Titles include the lines around the name of the statement: the form's code, the
        // enterprise that prepared it and the date line in English.
        EXPECT_EQ(IsTitleText(text), c.Title) << text.toStdString();
        EXPECT_EQ(IsItemHeading(text), c.Items) << text.toStdString();
        // 栏次 is accepted here while HeadingOf calls it a Weak heading of line numbers, so the same
        // cell can answer to both functions.
        EXPECT_EQ(IsColumnNumbersMark(text), c.ColumnNumbers) << text.toStdString();
        // False for an empty text, for bare numbers such as 1 or (1), and for headings of line
        // numbers or items. It is a wide net otherwise: even the caption 年末数 passes.
        EXPECT_EQ(IsLineNameText(text), c.LineName) << text.toStdString();
    }
}

// Sorts a text into five kinds. Unit and Currency carry a power of ten, Label announces a unit
// without giving one, Unread names something that can't be converted with certainty, and None has
// nothing to say about units. Telling Unread from None matters: 单位：件 does state a unit, while
// 编制单位：… only contains the word.
TEST(FgnStatementTexts, UnitsAreReadWhereverAndHoweverASheetStatesThem)
{
    using TKind = TUnitReading::TKind;
    struct TCase {
        const char16_t* Text;
        TKind Kind;
        // The power of ten that turns a stated amount into single units: 十万元 is 5, 千万元 is 7 and 亿元
        // is 8. It applies to other currencies too, so 千港元 is 3.
        int Digits = 0;
        // Expected where the text is a remark about the sheet, opened by 注 or "Note" or speaking
        // of 本表. The plain phrase 金额以人民币万元列示 gives the same 4 without it.
        bool Note = false;
        // The three-letter code, filled in only by rows of kind Currency. A unit in renminbi has
        // no code here; the separate Renminbi flag, checked after the loop, tells whether the
        // renminbi was named.
        const char* Currency = "";
    };
    // Two statements in one text must agree. 单位：元 with "Unit: RMB" gives 0, but 单位：万元 with "Unit:
    // RMB'000" sets 4 against 3 and is Unread, as is a renminbi unit beside 币种：美元. 单位：万元 names no
    // currency, so with 币种：美元 it becomes dollars with 4 digits.
    const TCase cases[] = {
        // Stated.
        {u"单位：元", TKind::Unit, 0},
        {u"单位：人民币元", TKind::Unit, 0},
        {u"金额单位：千元", TKind::Unit, 3},
        {u"单位：万元", TKind::Unit, 4},
        {u"单位:万元", TKind::Unit, 4},
        {u"单位：百万元", TKind::Unit, 6},
        {u"单位：亿元", TKind::Unit, 8},
        {u"单位：万元　币种：人民币", TKind::Unit, 4},
        {u"单位：万元人民币", TKind::Unit, 4},
        {u"单位：人民币千元", TKind::Unit, 3},
        {u"单位（万元）", TKind::Unit, 4},
        {u"（单位：万元）", TKind::Unit, 4},
        {u"（万元）", TKind::Unit, 4},
        {u"(千元)", TKind::Unit, 3},
        {u"本表金额单位为万元", TKind::Unit, 4, true},
        {u"注：本表金额单位为万元", TKind::Unit, 4, true},
        {u"金额以人民币万元列示", TKind::Unit, 4},
        {u"Unit: RMB'000", TKind::Unit, 3},
        {u"Unit：RMB’000", TKind::Unit, 3},
        {u"RMB'000", TKind::Unit, 3},
        {u"(RMB'000)", TKind::Unit, 3},
        {u"In thousands of RMB", TKind::Unit, 3},
        {u"Unit: RMB Yuan", TKind::Unit, 0},
        {u"Unit: Yuan", TKind::Unit, 0},
        {u"Expressed in RMB ten thousand", TKind::Unit, 4},
        {u"Unit: RMB million", TKind::Unit, 6},
        {u"Currency: RMB, Unit: Yuan", TKind::Unit, 0},
        {u"单位：元 Unit: RMB", TKind::Unit, 0},
        {u"Note: amounts in RMB'000", TKind::Unit, 3, true},
        // A unit phrase alone, the renminbi before or after it, in brackets of either width.
        {u"万元", TKind::Unit, 4},
        {u"元", TKind::Unit, 0},
        {u"人民币万元", TKind::Unit, 4},
        {u"万元（人民币）", TKind::Unit, 4},
        {u"元（人民币）", TKind::Unit, 0},
        {u"人民币（元）", TKind::Unit, 0},
        {u"千元（人民币）", TKind::Unit, 3},
        {u"RMB元", TKind::Unit, 0},
        {u"RMB thousand", TKind::Unit, 3},
        {u"RMB thousands", TKind::Unit, 3},
        {u"in thousands of Renminbi", TKind::Unit, 3},
        {u"Expressed in RMB thousands", TKind::Unit, 3},
        {u"(Expressed in Renminbi thousands)", TKind::Unit, 3},
        {u"RMB million", TKind::Unit, 6},
        {u"RMB'm", TKind::Unit, 6},
        {u"RMB'0000", TKind::Unit, 4},
        {u"RMB 10,000", TKind::Unit, 4},
        {u"CNY'000", TKind::Unit, 3},
        {u"￥'000", TKind::Unit, 3},
        {u"Unit: RMB hundred million", TKind::Unit, 8},
        {u"单位：十万元", TKind::Unit, 5},
        {u"单位：千万元", TKind::Unit, 7},
        // A remark passed over.
        {u"单位：万元（未经审计）", TKind::Unit, 4},
        {u"单位：人民币千元（保留两位小数）", TKind::Unit, 3},
        {u"人民币千元（除特别注明外）", TKind::Unit, 3},
        {u"金额单位：人民币元，除另有注明外", TKind::Unit, 0},
        {u"Expressed in RMB'000 unless otherwise stated", TKind::Unit, 3},
        {u"All amounts in RMB thousands unless otherwise stated", TKind::Unit, 3},
        {u"RMB'000, except per share data", TKind::Unit, 3},
        {u"金额单位：万元列示", TKind::Unit, 4},
        {u"本表以人民币千元填列", TKind::Unit, 3, true},
        {u"以万元为单位", TKind::Unit, 4},
        // A label of the currency with a unit in it states the unit; with the renminbi alone nothing.
        {u"币种：人民币千元", TKind::Unit, 3},
        {u"Currency: RMB'000", TKind::Unit, 3},
        {u"Currency: RMB thousand", TKind::Unit, 3},
        {u"单位：人民币", TKind::Unit, 0},
        {u"Unit: RMB", TKind::Unit, 0},
        {u"单位/Unit：人民币元/RMB", TKind::Unit, 0},
        // Traditional characters, alone and mixed with Simplified.
        {u"單位：萬元", TKind::Unit, 4},
        {u"單位：万元", TKind::Unit, 4},
        {u"金額單位：人民幣千元", TKind::Unit, 3},
        {u"（金額單位：人民幣千元）", TKind::Unit, 3},
        {u"註：金額以萬元列示", TKind::Unit, 4, true},
        {u"幣種：人民幣千元", TKind::Unit, 3},
        {u"人民幣萬元", TKind::Unit, 4},
        // A label whose unit stands in the next cell.
        {u"单位：", TKind::Label},
        {u"金额单位:", TKind::Label},
        {u"Unit:", TKind::Label},
        {u"金额单位", TKind::Label},
        {u"金額單位", TKind::Label},
        {u"Currency:", TKind::Label},
        {u"单位：　币种：人民币", TKind::Label},
        // Another currency than the renminbi, by ICU's names in either script, symbols and codes.
        {u"单位：美元", TKind::Currency, 0, false, "USD"},
        {u"单位：万美元", TKind::Currency, 4, false, "USD"},
        {u"单位：港币", TKind::Currency, 0, false, "HKD"},
        {u"Unit: USD", TKind::Currency, 0, false, "USD"},
        {u"Unit: USD'000", TKind::Currency, 3, false, "USD"},
        {u"币种：美元", TKind::Currency, 0, false, "USD"},
        {u"Currency: USD", TKind::Currency, 0, false, "USD"},
        {u"单位：千港元", TKind::Currency, 3, false, "HKD"},
        {u"单位：港币千元", TKind::Currency, 3, false, "HKD"},
        {u"單位：港幣千元", TKind::Currency, 3, false, "HKD"},
        {u"单位：万元　币种：美元", TKind::Currency, 4, false, "USD"},
        {u"港元", TKind::Currency, 0, false, "HKD"},
        {u"港币", TKind::Currency, 0, false, "HKD"},
        {u"港幣", TKind::Currency, 0, false, "HKD"},
        {u"HK$", TKind::Currency, 0, false, "HKD"},
        {u"HKD", TKind::Currency, 0, false, "HKD"},
        {u"HK$'000", TKind::Currency, 3, false, "HKD"},
        {u"HKD'000", TKind::Currency, 3, false, "HKD"},
        {u"HK$m", TKind::Currency, 6, false, "HKD"},
        {u"Hong Kong dollars", TKind::Currency, 0, false, "HKD"},
        {u"In thousands of Hong Kong dollars", TKind::Currency, 3, false, "HKD"},
        {u"澳门元", TKind::Currency, 0, false, "MOP"},
        {u"澳門元", TKind::Currency, 0, false, "MOP"},
        {u"MOP", TKind::Currency, 0, false, "MOP"},
        {u"MOP$", TKind::Currency, 0, false, "MOP"},
        {u"新台币", TKind::Currency, 0, false, "TWD"},
        {u"新臺幣元", TKind::Currency, 0, false, "TWD"},
        {u"NT$", TKind::Currency, 0, false, "TWD"},
        {u"TWD", TKind::Currency, 0, false, "TWD"},
        {u"美元", TKind::Currency, 0, false, "USD"},
        {u"US$", TKind::Currency, 0, false, "USD"},
        {u"USD", TKind::Currency, 0, false, "USD"},
        {u"USD'000", TKind::Currency, 3, false, "USD"},
        {u"$", TKind::Currency, 0, false, "USD"},
        {u"欧元", TKind::Currency, 0, false, "EUR"},
        {u"歐元", TKind::Currency, 0, false, "EUR"},
        {u"EUR", TKind::Currency, 0, false, "EUR"},
        {u"€'000", TKind::Currency, 3, false, "EUR"},
        {u"日元", TKind::Currency, 0, false, "JPY"},
        {u"日圓", TKind::Currency, 0, false, "JPY"},
        {u"英镑", TKind::Currency, 0, false, "GBP"},
        {u"英鎊", TKind::Currency, 0, false, "GBP"},
        {u"千里达及托巴哥元", TKind::Currency, 0, false, "TTD"},
        // Named, but not convertible with certainty.
        {u"单位：件", TKind::Unread},
        {u"单位：万元 Unit: RMB'000", TKind::Unread},
        {u"单位：万/千元", TKind::Unread},
        {u"单位：万元整", TKind::Unread},
        {u"Unit: RMB'00", TKind::Unread},
        {u"Unit: pieces", TKind::Unread},
        {u"人民币美元", TKind::Unread},
        {u"单位：人民币千元　币种：美元", TKind::Unread},
        {u"单位：美元 Unit: HK$", TKind::Unread},
        {u"单位：美金", TKind::Unread},
        // No unit: the enterprise, its head, its currency, a title, words that hold a label's.
        {u"编制单位：上海浦江机械有限公司", TKind::None},
        {u"編製單位：上海浦江機械有限公司", TKind::None},
        {u"编制单位：ABC Co., Ltd.", TKind::None},
        {u"单位负责人：", TKind::None},
        {u"單位負責人：", TKind::None},
        {u"单位名称", TKind::None},
        {u"币种：人民币", TKind::None},
        {u"幣種：人民幣", TKind::None},
        {u"Currency: RMB", TKind::None},
        {u"资产负债表", TKind::None},
        {u"Balance Sheet", TKind::None},
        {u"2006年12月31日", TKind::None},
        {u"基本每股收益（元/股）", TKind::None},
        {u"年末数", TKind::None},
        {u"RMB", TKind::None},
        {u"人民币", TKind::None},
        {u"（未经审计）", TKind::None},
        {u"货币资金", TKind::None},
        {u"取得子公司及其他营业单位支付的现金净额", TKind::None},
        {u"Cash paid to acquire subsidiaries and other business units", TKind::None},
        {u"Foreign currency translation differences", TKind::None},
        {u"All amounts", TKind::None},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        const TUnitReading reading = UnitOf(text);
        EXPECT_EQ(int(reading.Kind), int(c.Kind)) << text.toStdString();
        // Digits, Note and Currency are compared only for the two kinds that carry an amount's
        // scale. For Label, Unread and None this test leaves their contents open.
        if (c.Kind == TKind::Unit || c.Kind == TKind::Currency) {
            EXPECT_EQ(reading.Digits, c.Digits) << text.toStdString();
            EXPECT_EQ(reading.Note, c.Note) << text.toStdString();
            EXPECT_EQ(reading.Currency.toStdString(), c.Currency) << text.toStdString();
        }
    }
    // The renminbi named, and a label of the currency told from one of the unit.
    EXPECT_TRUE(UnitOf(u"币种：人民币").Renminbi);
    // Renminbi reports that the currency was named, not that the amounts are in it: RMB'000 sets
    // it, while 万元 is a Unit just the same and leaves it false.
    EXPECT_TRUE(UnitOf(u"RMB'000").Renminbi);
    EXPECT_FALSE(UnitOf(u"万元").Renminbi);
    // Both labels want their words from the next cell, but the answer differs: 人民币 to the right of
    // 单位 means the yuan, while to the right of 币种 it states no unit. The flag is what tells the
    // two labels apart.
    EXPECT_TRUE(UnitOf(u"币种").CurrencyLabel);
    EXPECT_TRUE(UnitOf(u"Currency:").CurrencyLabel);
    EXPECT_FALSE(UnitOf(u"单位：").CurrencyLabel);
}

// A label in one cell and its words in the next: "金额单位" | "万元".
TEST(FgnStatementTexts, AUnitInTwoCellsIsALabelAndTheWordsRightOfIt)
{
    using TKind = TUnitReading::TKind;
    const struct {
        const char16_t* Label;
        const char16_t* Words;
        // What the words must read as on their own. The label isn't given a kind in the table,
        // since the loop expects Label for each of them.
        TKind Kind;
        int Digits = 0;
        const char* Currency = "";
    } cases[] = {
        {u"单位：", u"万元", TKind::Unit, 4},
        {u"金额单位", u"万元", TKind::Unit, 4},
        {u"金额单位：", u"人民币千元", TKind::Unit, 3},
        {u"單位：", u"萬元", TKind::Unit, 4},
        {u"Unit:", u"RMB'000", TKind::Unit, 3},
        {u"Unit", u"(RMB'000)", TKind::Unit, 3},
        {u"单位：", u"（万元）", TKind::Unit, 4},
        {u"单位：", u"人民币元", TKind::Unit, 0},
        {u"单位：", u"千元（人民币）", TKind::Unit, 3},
        {u"Unit:", u"thousand", TKind::Unit, 3},
        {u"单位：", u"港币", TKind::Currency, 0, "HKD"},
        {u"单位：", u"千美元", TKind::Currency, 3, "USD"},
        {u"Unit:", u"HK$'000", TKind::Currency, 3, "HKD"},
        {u"币种：", u"新臺幣", TKind::Currency, 0, "TWD"},
        {u"币种：", u"人民币", TKind::None},
        {u"Currency:", u"RMB", TKind::None},
        {u"单位：", u"件", TKind::None},
        {u"单位：", u"年末数", TKind::None},
        {u"单位：", u"万/千元", TKind::None},
    };
    for (const auto& c : cases) {
        const QString label = QString::fromUtf16(c.Label), words = QString::fromUtf16(c.Words);
        // The left cell must be known as a label before its neighbour is worth reading. It passes
        // with or without the colon: both 金额单位 and 金额单位： are in the table.
        EXPECT_EQ(int(UnitOf(label).Kind), int(TKind::Label)) << label.toStdString();
        // Reads the words without their label, and differs from UnitOf on the joined text: 件 and
        // 万/千元 are None here, but Unread when 单位： stands before them in the same cell. A bare
        // "thousand" is enough for 3 digits.
        const TUnitReading reading = UnitWordsOf(words);
        EXPECT_EQ(int(reading.Kind), int(c.Kind)) << words.toStdString();
        // Checked for all kinds, unlike in the test of UnitOf, so a reading of kind None must also
        // leave its digits at 0.
        EXPECT_EQ(reading.Digits, c.Digits) << words.toStdString();
        EXPECT_EQ(reading.Currency.toStdString(), c.Currency) << words.toStdString();
        // UnitWordOf is the narrower form of the same reading: the digits if the words are a
        // renminbi unit, otherwise no value. 千美元 has 3 digits in the full reading but gives
        // nothing here, so a foreign amount can't be scaled as if it were in yuan.
        EXPECT_EQ(UnitWordOf(words), c.Kind == TKind::Unit ? std::optional<int>(c.Digits) : std::nullopt) << words.toStdString();
    }
    // The renminbi alone right of a label: nothing after 币种, the yuan after 单位.
    EXPECT_TRUE(UnitWordsOf(u"人民币").Renminbi);
    EXPECT_TRUE(UnitOf(u"币种").CurrencyLabel);
}

// A sheet's name mixes the unit with a form code and a title, so the unit has to be found within
// other words, as in F01资产负债表万元, where not even a blank sets it off. The renminbi alone, a year or
// a default name such as Sheet1 states nothing.
TEST(FgnStatementTexts, TheUnitASheetsNameStates)
{
    using TKind = TUnitReading::TKind;
    // Blanks, brackets and an underscore may all stand between title and unit, and 單位_萬元 must read
    // like 单位万元. A currency without a multiple, as in F03 现金流量表 USD, has 0 digits but is still of
    // kind Currency.
    const struct {
        const char16_t* Name;
        TKind Kind;
        int Digits = 0;
        const char* Currency = "";
    } cases[] = {
        {u"F02 利润表(萬元)", TKind::Unit, 4},
        {u"FF01 资产负债表 单位千元", TKind::Unit, 3},
        {u"F01 Balance sheet RMB'000", TKind::Unit, 3},
        {u"F02 利润表（人民币万元）", TKind::Unit, 4},
        {u"F01资产负债表万元", TKind::Unit, 4},
        {u"F01 Balance Sheet (in RMB thousands)", TKind::Unit, 3},
        {u"F01 資產負債表 單位_萬元", TKind::Unit, 4},
        {u"F03 现金流量表 USD", TKind::Currency, 0, "USD"},
        {u"F01 Balance sheet HK$'000", TKind::Currency, 3, "HKD"},
        {u"F05（美元）", TKind::Currency, 0, "USD"},
        {u"FF01 资产负债表", TKind::None},
        {u"F01 BS RMB", TKind::None},
        {u"F02 利润表 2007", TKind::None},
        {u"Sheet1", TKind::None},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.Name);
        const TUnitReading reading = UnitOfSheetName(name);
        EXPECT_EQ(int(reading.Kind), int(c.Kind)) << name.toStdString();
        // Compared for None as well, so the digits of a code such as F02 or of the year 2007 must
        // not end up in the scale.
        EXPECT_EQ(reading.Digits, c.Digits) << name.toStdString();
        EXPECT_EQ(reading.Currency.toStdString(), c.Currency) << name.toStdString();
    }
}

// Two parsers with different ways of refusing. LineNumberOfText returns 0 for a text that is no
// line number, while StatementAmountOfText returns no value, because 0 is a real amount there.
TEST(FgnStatementTexts, LineNumbersAndAmountsAsAccountantsWriteThem)
{
    const std::pair<const char16_t*, int> lines[] = {{u"7", 7},  {u"07", 7},  {u"7.", 7},   {u"7.0", 7}, {u"７", 7},
                                                     {u" 7 ", 7}, {u"7.5", 0}, {u"7a", 0},  {u"", 0},    {u"105", 0},
                                                     {u"99999999999999999999", 0}};
    for (const auto& [text, number] : lines)
        EXPECT_EQ(LineNumberOfText(QString::fromUtf16(text), 104), number) << QString::fromUtf16(text).toStdString();
    // A blank cell and a lone dash are the amount 0.0, whereas std::nullopt marks a text that
    // isn't an amount. A negative may be written with one sign only: (1,234.56) and 1,234.56- are
    // both -1234.56, but (1.5)- is refused. Commas must part groups of three, so 1,23 is refused,
    // and a grouped number takes no exponent although 1.5e3 is 1500.
    const std::pair<const char16_t*, std::optional<double>> amounts[] = {
        {u"1234.56", 1234.56},      {u"1,234.56", 1234.56},    {u"¥1,234.56", 1234.56}, {u"(1,234.56)", -1234.56},
        {u"1,234.56-", -1234.56},   {u"-1,234.56", -1234.56},  {u"１２３４．５６", 1234.56}, {u"−5", -5.0},
        {u"-", 0.0},                {u"—", 0.0},              {u"", 0.0},             {u"1,23", std::nullopt},
        {u"-1,234.56-", std::nullopt}, {u"(1.5)-", std::nullopt}, {u"12 345", 12345.0},  {u"见附注", std::nullopt},
        // The renminbi named before an amount; another currency's amount is none of the statement's.
        {u"RMB 1,234.56", 1234.56},    {u"CNY 1,234.56", 1234.56}, {u"RMB1,234.56", 1234.56}, {u"人民币1,234.56", 1234.56},
        {u"人民幣1,234.56", 1234.56},  {u"ＲＭＢ１，２３４．５６", 1234.56}, {u"(RMB 1,234.56)", -1234.56}, {u"-RMB 5", -5.0},
        {u"HK$1,234.56", std::nullopt}, {u"USD 1,234.56", std::nullopt}, {u"$1,234.56", std::nullopt}, {u"RMB", std::nullopt},
        {u"1,234.56 RMB", std::nullopt}, {u"RMB RMB 5", std::nullopt}, {u"1,234e3", std::nullopt}, {u"1.5e3", 1500.0},
    };
    // Compares optionals, so a refused text and an amount of 0.0 can't pass for each other.
    for (const auto& [text, value] : amounts)
        EXPECT_EQ(StatementAmountOfText(QString::fromUtf16(text)), value) << QString::fromUtf16(text).toStdString();
    // A unit moves the decimal point in the text: exactly, never a double multiplied.
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("1234.56"), 4), 12345600.0);
    // Moving the point four places turns 0.010025 into 100.25, a value a double holds exactly.
    // EXPECT_EQ allows no tolerance, so a rounding error in the last place would fail here.
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("0.010025"), 4), 100.25);
    // The shift of three is one more than the two decimals, so a zero has to be filled in: 1234.56
    // becomes 1234560. The grouping comma and the trailing minus must survive the shift as well.
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("1,234.56-"), 3), -1234560.0);
}
