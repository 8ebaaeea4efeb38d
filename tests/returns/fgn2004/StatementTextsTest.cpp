// Every class of text the statement import meets on a sheet, with the class each must get: the
// heading of the line numbers, an amount column's caption by its meaning, a unit of amounts, an
// amount. In Chinese, in English and in both, in the forms and spellings exports write them.
#include "StatementTexts.h"

#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

const char* PeriodName(TPeriod period)
{
    switch (period) {
    case TPeriod::None: return "none";
    case TPeriod::Opening: return "opening";
    case TPeriod::Closing: return "closing";
    case TPeriod::ThisYear: return "this year";
    case TPeriod::LastYear: return "last year";
    case TPeriod::Amount: return "amount";
    }
    return "";
}

// What a caption must read as: "" (no words), "?" (not understood), a period's name, or
// "stem:<words>" for the statement's own words; and the unit of its brackets (-1 none, -2 one
// that cannot be converted).
struct TCaptionCase {
    const char16_t* Text;
    const char* Reads;
    int Unit = -1;
};

std::string Reading(const TCaptionReading& r)
{
    if (r.Empty)
        return "";
    if (r.Unread)
        return "?";
    if (r.Period == TPeriod::None)
        return "stem:" + r.Stem.toStdString();
    return PeriodName(r.Period);
}

}  // namespace

TEST(FgnStatementTexts, CaptionsAreReadByTheirMeaningInChineseEnglishOrBoth)
{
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
    };
    for (const TCaptionCase& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        const TCaptionReading reading = CaptionOf(text);
        EXPECT_EQ(Reading(reading), c.Reads) << text.toStdString();
        EXPECT_EQ(reading.UnitUnread ? -2 : reading.Unit, c.Unit) << text.toStdString();
    }
}

TEST(FgnStatementTexts, TheLineNumbersHeadingInChineseEnglishOrBoth)
{
    const std::pair<const char16_t*, THeading> cases[] = {
        {u"行次", THeading::Strict},     {u"行 次", THeading::Strict},         {u"行号", THeading::Strict},
        {u"行次号", THeading::Strict},   {u"行", THeading::Strict},            {u"行次：", THeading::Strict},
        {u"Line", THeading::Strict},     {u"Line No.", THeading::Strict},      {u"LINE NO", THeading::Strict},
        {u"No.", THeading::Strict},      {u"Line number", THeading::Strict},   {u"行次\nLine No.", THeading::Strict},
        {u"行次 Line", THeading::Strict}, {u"栏次", THeading::Weak},            {u"序号", THeading::Weak},
        {u"编号", THeading::Weak},       {u"序号\nLine No.", THeading::Weak},  {u"项目", THeading::None},
        {u"Items", THeading::None},      {u"行次\nItems", THeading::None},     {u"", THeading::None},
        {u"Row", THeading::Strict},      {u"Nr.", THeading::None},        {u"年末数", THeading::None},          {u"行次行次", THeading::None},
    };
    for (const auto& [text, heading] : cases)
        EXPECT_EQ(int(HeadingOf(QString::fromUtf16(text))), int(heading)) << QString::fromUtf16(text).toStdString();
}

TEST(FgnStatementTexts, UnitsAreReadWhereverAndHoweverASheetStatesThem)
{
    using TKind = TUnitReading::TKind;
    struct TCase {
        const char16_t* Text;
        TKind Kind;
        int Digits = 0;
        bool Note = false;
    };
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
        // A label whose unit stands in the next cell.
        {u"单位：", TKind::Label},
        {u"金额单位:", TKind::Label},
        {u"Unit:", TKind::Label},
        // Named, but not convertible with certainty.
        {u"单位：美元", TKind::Unread},
        {u"单位：万美元", TKind::Unread},
        {u"单位：港币", TKind::Unread},
        {u"Unit: USD", TKind::Unread},
        {u"Unit: USD'000", TKind::Unread},
        {u"币种：美元", TKind::Unread},
        {u"Currency: USD", TKind::Unread},
        {u"单位：件", TKind::Unread},
        {u"单位：万元 Unit: RMB'000", TKind::Unread},
        // No unit: the enterprise, its head, its currency, a title.
        {u"编制单位：上海浦江机械有限公司", TKind::None},
        {u"编制单位：ABC Co., Ltd.", TKind::None},
        {u"单位负责人：", TKind::None},
        {u"单位名称", TKind::None},
        {u"币种：人民币", TKind::None},
        {u"Currency: RMB", TKind::None},
        {u"资产负债表", TKind::None},
        {u"Balance Sheet", TKind::None},
        {u"2006年12月31日", TKind::None},
        {u"基本每股收益（元/股）", TKind::None},
        {u"万元", TKind::None},
        {u"年末数", TKind::None},
        {u"RMB", TKind::None},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        const TUnitReading reading = UnitOf(text);
        EXPECT_EQ(int(reading.Kind), int(c.Kind)) << text.toStdString();
        if (c.Kind == TKind::Unit) {
            EXPECT_EQ(reading.Digits, c.Digits) << text.toStdString();
            EXPECT_EQ(reading.Note, c.Note) << text.toStdString();
        }
    }
    // A unit's words alone, the cell right of a label.
    EXPECT_EQ(UnitWordOf(u"万元"), 4);
    EXPECT_EQ(UnitWordOf(u"人民币元"), 0);
    EXPECT_EQ(UnitWordOf(u"RMB'000"), 3);
    EXPECT_EQ(UnitWordOf(u"美元"), std::nullopt);
    EXPECT_EQ(UnitWordOf(u"年末数"), std::nullopt);
}

TEST(FgnStatementTexts, LineNumbersAndAmountsAsAccountantsWriteThem)
{
    const std::pair<const char16_t*, int> lines[] = {{u"7", 7},  {u"07", 7},  {u"7.", 7},   {u"7.0", 7}, {u"７", 7},
                                                     {u" 7 ", 7}, {u"7.5", 0}, {u"7a", 0},  {u"", 0},    {u"105", 0},
                                                     {u"99999999999999999999", 0}};
    for (const auto& [text, number] : lines)
        EXPECT_EQ(LineNumberOfText(QString::fromUtf16(text), 104), number) << QString::fromUtf16(text).toStdString();
    const std::pair<const char16_t*, std::optional<double>> amounts[] = {
        {u"1234.56", 1234.56},      {u"1,234.56", 1234.56},    {u"¥1,234.56", 1234.56}, {u"(1,234.56)", -1234.56},
        {u"1,234.56-", -1234.56},   {u"-1,234.56", -1234.56},  {u"１２３４．５６", 1234.56}, {u"−5", -5.0},
        {u"-", 0.0},                {u"—", 0.0},              {u"", 0.0},             {u"1,23", std::nullopt},
        {u"-1,234.56-", std::nullopt}, {u"(1.5)-", std::nullopt}, {u"12 345", 12345.0},  {u"见附注", std::nullopt},
    };
    for (const auto& [text, value] : amounts)
        EXPECT_EQ(StatementAmountOfText(QString::fromUtf16(text)), value) << QString::fromUtf16(text).toStdString();
    // A unit moves the decimal point in the text: exactly, never a double multiplied.
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("1234.56"), 4), 12345600.0);
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("0.010025"), 4), 100.25);
    EXPECT_EQ(StatementAmountOfText(QStringLiteral("1,234.56-"), 3), -1234560.0);
}
