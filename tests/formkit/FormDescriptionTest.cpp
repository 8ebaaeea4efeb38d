// Form descriptions: what they lay down, and the faults they are refused for.
#include "FormBlock.h"
#include "FormDescription.h"
#include "FormTemplate.h"

#include <gtest/gtest.h>

namespace {

// A small form of two lines in two columns, stored line by line.
const char* const TwoColumns = R"(form T0001
title "测试表"
frozen 2 4
lines 3 first 5
number A
caption B
headings 4
column b C "账载金额" xml zz
column t D "税收金额" xml ss
block 40
store currency 0 1-2 b,t byline
store double 32 3 t
xml body C5
line 1 "一、收入" b:entry t:=L2.t+L3.t xml sr b,t
line 2 "其中：利息" b:zero t:entry xml lx t
line 3 "比率" t:stored=0.25 xml bl t
push X0001 0 1 =L1.b-L1.t at 1
)";

std::optional<TFormDescription> Parse(const QString& text, QString* error = nullptr)
{
    return TFormDescription::Parse(text, error);
}

// A fault put into a description (`From` replaced by `To`) and the reason it is refused for.
struct TFault {
    // Has to occur in the base text: otherwise nothing is replaced, the description parses and the
    // case fails.
    const char* From;
    const char* To;
    const char* Reason;
};

// The array is taken by reference so that its length is deduced and the loop covers all its cases.
template <std::size_t N>
void ExpectRefused(const QString& base, const TFault (&cases)[N])
{
    for (const TFault& c : cases) {
        QString text = base;
        // Every occurrence is replaced, so `From` needs enough context to hit just the intended
        // place. Each case starts again from the untouched base.
        text.replace(QString::fromUtf8(c.From), QString::fromUtf8(c.To));
        QString error;
        EXPECT_FALSE(Parse(text, &error)) << c.To;
        // The reason may be any part of the message, so the tables need not repeat its full
        // wording.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason))) << c.To << ": " << error.toStdString();
    }
}

}  // namespace

TEST(FormDescription, LaysDownCellsBlockAndComputation)
{
    QString error;
    const auto form = Parse(QString::fromUtf8(TwoColumns), &error);
    ASSERT_TRUE(form) << error.toStdString();
    EXPECT_EQ(form->Code, QStringLiteral("T0001"));
    EXPECT_EQ(form->Columns.size(), 2);
    EXPECT_EQ(form->CellName({2, 1}), QStringLiteral("D6"));
    EXPECT_EQ(form->CellAt(4, 6).Line, 2);
    // Line by line: b1 t1 b2 t2, then the rate as a double.
    EXPECT_EQ(form->Cell({1, 1})->Offset, 8);
    // Three amounts of eight bytes come before it: b1 at 0, t1 at 8 and b2 at 16.
    EXPECT_EQ(form->Cell({2, 1})->Offset, 24);
    EXPECT_EQ(form->Cell({3, 1})->Offset, 32);
    EXPECT_EQ(form->Cell({3, 1})->Storage, TFormStorage::Double);

    QByteArray block = NewFormBlock(*form);
    ASSERT_EQ(block.size(), 40);
    // The rate given as stored=0.25 is already in a new block, before any value is set or
    // computed.
    EXPECT_DOUBLE_EQ(FormCellValue(*form, block, {3, 1}).AsDouble(), 0.25);
    // Amounts count ten-thousandths, so 70000 is 7.
    SetFormCellValue(*form, block, {2, 1}, TFormValue::OfAmount(70000));
    SetFormCellValue(*form, block, {2, 0}, TFormValue::OfAmount(990000));  // an always-zero cell
    SetFormCellValue(*form, block, {1, 0}, TFormValue::OfAmount(100000));
    RecalculateFormBlock(*form, block);
    EXPECT_EQ(FormCellValue(*form, block, {2, 0}).Amount, 0) << "cleared on every computation";
    // L2.t + L3.t adds 7, kept as an amount, and 0.25, kept as a double. The two storage forms mix
    // within one formula.
    EXPECT_DOUBLE_EQ(FormCellValue(*form, block, {1, 1}).AsDouble(), 7.25);
    // The push takes L1.b - L1.t, with 100000 as 10 and the computed 7.25.
    EXPECT_DOUBLE_EQ(FormPushValue(*form, block, form->Pushes.first()).AsDouble(), 10 - 7.25);
    EXPECT_EQ(block.mid(8, 8), QByteArray::fromHex("341b010000000000")) << "7.25 as 72500, little-endian";
}

TEST(FormDescription, WritesTheTemplateAndTheXmlBodyFromOneDescription)
{
    const auto form = Parse(QString::fromUtf8(TwoColumns));
    ASSERT_TRUE(form);
    const QString json = FormTemplateJson(*form);
    EXPECT_TRUE(json.contains(QStringLiteral("{\"row\":5,")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"f\":\"D6+D7\""))) << json.toStdString();
    EXPECT_EQ(json.count(QStringLiteral("\"style\":\"entry\"")), 2) << "the two entry cells are open";
    EXPECT_EQ(FormXmlBody(*form, 0), QStringLiteral("<body id=\"T0001\" cell=\"C5\">\n\t<zz>\n\t\t<sr>C5</sr>\n\t</zz>\n"
                                                    "\t<ss>\n\t\t<sr>D5</sr>\n\t\t<lx>D6</lx>\n\t\t<bl>D7</bl>\n\t</ss>\n</body>"));
}

TEST(FormDescription, StoredYearsKeepTheYearTheInstanceWasMadeFor)
{
    // Years as 16-bit words at the head of the block, then one amount per year column; a ratio
    // shown as a percentage and not stored.
    QString error;
    const auto form = Parse(QStringLiteral(R"(form T0003
title "分年度"
lines 3 first 5
caption A
column a B "本年"
column b C "上年"
block 32
store word 0 2
store currency 16 1
line 1 "金额" a:entry b:entry
line 2 "年度" row 4 a:year-0 b:year-1
line 3 "比上年" a:=L1.a/L1.b@percent
)"), &error);
    ASSERT_TRUE(form) << error.toStdString();
    // A word takes two bytes: the year of the first column is at 0, that of the second at 2. The
    // amounts start at 16, and the bytes between belong to no cell.
    EXPECT_EQ(form->Cell({2, 1})->Offset, 2);
    EXPECT_EQ(form->Cell({1, 0})->Offset, 16);

    TFormInstance made = NewFormInstance(*form);
    made.Year = 2008;
    // Takes the year from the instance, so Year has to be set before. The columns subtract 0 and
    // 1, as year-0 and year-1 say.
    StoreFormYears(*form, made);
    EXPECT_EQ(made.Bytes.left(4), QByteArray::fromHex("d807d707")) << "2008 and 2007, little-endian";
    // A later year of the declaration leaves the stored years as they are.
    made.Year = 2009;
    // The cell reads 2007 from the block; derived from the new Year it would be 2008. The factor
    // 10000 is there because Amount counts ten-thousandths for years too.
    EXPECT_EQ(FormCellValue(*form, made, {2, 1}).Amount, 2007 * 10000);
    // A year stores its whole part, within the 16 bits.
    SetFormCellValue(*form, made, {2, 0}, TFormValue::OfRatio(2010.75));
    EXPECT_EQ(FormCellValue(*form, made, {2, 0}).Amount, 2010 * 10000);
    // A 16-bit word without a sign cannot hold -3, so the value is raised to 0 instead of wrapping
    // round to a late year.
    SetFormCellValue(*form, made, {2, 0}, TFormValue::OfRatio(-3));
    EXPECT_EQ(FormCellValue(*form, made, {2, 0}).Amount, 0);

    EXPECT_EQ(form->Cell({3, 0})->Format, QStringLiteral("percent"));
    SetFormCellValue(*form, made, {1, 0}, TFormValue::OfAmount(30000));
    SetFormCellValue(*form, made, {1, 1}, TFormValue::OfAmount(120000));
    // 3 / 12 = 0.25. No recalculation was called: the line has no storage, so its value is worked
    // out when it is read.
    EXPECT_DOUBLE_EQ(FormCellValue(*form, made, {3, 0}).AsDouble(), 0.25);
    const QString json = FormTemplateJson(*form);
    EXPECT_TRUE(json.contains(QStringLiteral("\"f\":\"B5/C5\",\"style\":\"percentcell\""))) << json.toStdString();
}

TEST(FormDescription, FaultsAreRefusedWithTheLineAndTheReason)
{
    const QString base = QString::fromUtf8(TwoColumns);
    const TFault cases[] = {
        {"store double 32 3 t", "store double 24 3 t", "重叠"},
        {"store double 32 3 t", "", "没有存储位置"},
        {"block 40", "block 32", "超出了 32 字节"},
        {"t:=L2.t+L3.t", "t:=L2.t+L1.t", "循环引用"},
        {"t:=L2.t+L3.t", "t:=L2.t+L2.b+L3.b", "不存在的单元格"},
        {"line 2 ", "line 4 ", "应是第 2 行"},
        {"lines 3 first 5", "lines 4 first 5", "说明了 3 行"},
        {"push X0001", "pull X0001", "不认识的指令"},
        {"title \"测试表\"", "title \"测试表", "引号没有成对"},
        {"b:entry", "q:entry", "须以栏名开头"},
        {"t:=L2.t+L3.t", "t:=L2.t+$H6", "表外的单元格"},
        {"=L1.b-L1.t at 1", "=$H6 at 1", "表外的单元格"},
        {"t:=L2.t+L3.t", "t:sheet=L2.t+$6", "不是单元格"},
    };
    ExpectRefused(base, cases);
}

namespace {

// A list of two sections (four and two template rows) with a total line under it, its lines
// kept in the stream after eight bytes of the block.
const char* const TwoSections = R"(form T0002
title "清单"
lines 1 first 12
caption A
column n B "名称" text
column a C "收入"
column c D "成本"
column r E "所得"
block 8
list items first 6 caption A key n at 8 lead word
listsection 1 "境内" rows 4 xml jn n:entry a:entry c:entry r:=a-c
listsection 2 "境外" rows 2 xml jw n:entry a:entry c:label=* r:=a
listrecord n:fixed10 a c r
line 1 "合　　计" a:total c:total r:total xml hj a,c,r
push X0001 0 1 =L1.r
)";

// A form with a cell the sheet alone computes from a cell outside the form, a rate with a
// default, an always-zero cell and a dash in a cell without an amount, under headings that start
// a row higher.
const char* const SheetCells = R"(form T0003
title "事实"
lines 4 first 7
caption B
headings 6 top 5
column v C "金额"
block 32
store currency 0 1-4
xml facts C7
text C10 "—" number
line 1 "支出" entry xml zc
line 2 "限额" sheet=ROUND(MIN(L1*0.6,$H6),2) xml xe
line 3 "比率" entry=0.15 format ratio xml bl
line 4 "其他" zero
)";

}  // namespace

TEST(FormDescription, ListsLayDownSectionsLinesAndTheirRowFormulas)
{
    QString error;
    const auto form = Parse(QString::fromUtf8(TwoSections), &error);
    ASSERT_TRUE(form) << error.toStdString();
    ASSERT_EQ(form->Lists.size(), 1);
    const TFormList& list = form->Lists.first();
    // Compared by address: the list shown is the one inside the form, not a copy.
    EXPECT_EQ(form->ShownList(), &list);
    // Four rows and two rows make 6. Starting at row 6, the list ends at row 11, just above the
    // total line in row 12.
    EXPECT_EQ(list.TemplateRows(), 6);
    EXPECT_EQ(list.LastRow(), 11);
    EXPECT_EQ(list.LeadBytes, 2);
    EXPECT_EQ(list.StreamOffset, 8);
    EXPECT_EQ(list.KeyColumn, form->ColumnOf(QStringLiteral("n")));
    // Turns the kind that leads a stored line into the index of its section: kind 2 is the second
    // section, index 1. An unknown kind gives -1, to be checked before it is used as an index.
    EXPECT_EQ(list.SectionOfKind(2), 1);
    EXPECT_EQ(list.SectionOfKind(3), -1);
    // Column r is computed and yet stored, because listrecord names it.
    EXPECT_TRUE(list.IsStored(form->ColumnOf(QStringLiteral("r"))));
    ASSERT_EQ(list.Fields.size(), 4);
    EXPECT_EQ(list.Fields[0].Type, TFormFieldType::FixedText);
    EXPECT_EQ(list.Fields[0].Width, 10);

    // Lines compute on their row; the total line adds every line of every section.
    TFormInstance instance = NewFormInstance(*form);
    ASSERT_EQ(instance.Lists.size(), 1);
    // Builds a line of one section. Values follow the order of the columns, n, a, c, r, so 1 is
    // the income and 2 the cost; CurrencyOfDouble turns them into ten-thousandths.
    const auto line = [&](int section, double income, double cost) {
        TFormListLine l = NewFormListLine(*form, list, section);
        l.Values[1] = TFormValue::OfAmount(CurrencyOfDouble(income));
        l.Values[2] = TFormValue::OfAmount(CurrencyOfDouble(cost));
        return l;
    };
    // Lines of the two sections may alternate. What ties a line to its section is its Lead, 2 for
    // the section with index 1, and not its place in the list.
    instance.Lists[0] = {line(0, 100, 30), line(1, 50, 20), line(0, 7, 0)};
    EXPECT_EQ(instance.Lists[0][1].Lead, 2);
    RecalculateForm(*form, instance);
    // 100 - 30, by the formula r:=a-c of the first section.
    EXPECT_DOUBLE_EQ(instance.Lists[0][0].Values[3].AsDouble(), 70);
    // The second section has r:=a, so its cost of 20 is not taken off.
    EXPECT_DOUBLE_EQ(instance.Lists[0][1].Values[3].AsDouble(), 50) << "a section computes with its own formulas";
    // 70 + 50 + 7 over both sections. It needs the lines computed first, as it adds their results.
    // The costs below give 30 + 20 + 0 = 50.
    EXPECT_DOUBLE_EQ(FormCellValue(*form, instance, {1, 3}).AsDouble(), 127);
    EXPECT_DOUBLE_EQ(FormCellValue(*form, instance, {1, 2}).AsDouble(), 50);
    EXPECT_DOUBLE_EQ(FormPushValue(*form, instance, form->Pushes.first()).AsDouble(), 127);

    // The template: the sections' captions merged over their rows, row formulas on their own
    // row, the total over the list's rows.
    const QString json = FormTemplateJson(*form);
    // The closing quote is left out, so the caption matches whatever may follow 境内 in the cell.
    const QString caption = QStringLiteral("{\"rows\":4,\"style\":\"section\",\"v\":\"") + QStringLiteral("境内");
    EXPECT_TRUE(json.contains(caption)) << json.toStdString();
    // Row 7 is the second row of the first section, and row 11 below the last of the second: each
    // formula refers to its own row and follows its own section.
    EXPECT_TRUE(json.contains(QStringLiteral("\"f\":\"C7-D7\"")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"f\":\"C11\"")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"f\":\"SUM(E6:E11)\"")));
}

TEST(FormDescription, ListFaultsAreRefusedWithTheLineAndTheReason)
{
    const QString base = QString::fromUtf8(TwoSections);
    // The faults touch the list's parameters, its sections and its record. Column n holds text, so
    // a currency field does not fit it, nor do flags fit the amount column a. Naming a twice would
    // store one value in two places.
    const TFault cases[] = {
        {"lead word", "lead dword", "列表参数“lead dword”有误"},
        {"key n", "keys n", "不认识的列表参数"},
        {"rows 2 xml jw", "rows 1 xml jw", "行数至少为 2"},
        {"listrecord n:fixed10", "listrecord n:currency", "字段类型与栏不符"},
        {"listrecord n:fixed10 a c r", "listrecord n:fixed10 a c r a", "重复存储"},
        {"listrecord n:fixed10", "listrecord n:fixed300", "宽度须为 1 到 255"},
        {"listrecord n:fixed10", "listrecord n:flags27", "字母标志的个数须为 1 到 26"},
        {"listrecord n:fixed10 a", "listrecord n:fixed10 a:flags8", "字段类型与栏不符"},
        {"column a C \"收入\"", "column a C \"收入\" digits 9", "“column”的参数有误"},
        {"list items", "lust items", "不认识的指令"},
        {"rows 4 xml jn", "rows 4 heading 1 xml jn", "第一段的标题行在列表之前"},
        // Lines may lead with 0 only in a list that ends with another value, never with that one.
        {"listsection 1 \"境内\"", "listsection 0 \"境内\"", "种类须为正数"},
        {"lead word", "lead word end 2", "列表的种类 2 重复或超出范围"},
        {"lead word", "end 256", "列表的结束值 256 超出范围"},
    };
    ExpectRefused(base, cases);
    QString error;
    // Both replacements are needed together: kind 0 is refused in the table above, where the list
    // has no end value, and is accepted once 255 marks the end.
    QString zeroLed = base;
    zeroLed.replace(QStringLiteral("lead word"), QStringLiteral("lead byte end 255"))
        .replace(QStringLiteral("listsection 1 \"境内\""), QStringLiteral("listsection 0 \"境内\""));
    const auto form = Parse(zeroLed, &error);
    ASSERT_TRUE(form) << error.toStdString();
    EXPECT_EQ(form->Lists.first().End, 255);
    EXPECT_EQ(form->Lists.first().SectionOfKind(0), 0);
}

TEST(FormDescription, SectionsStandBelowTheirHeadingRowsAndBytesKeepWholeNumbers)
{
    // The second section under two heading rows; the total line moves below them; the cost kept
    // as a byte.
    QString text = QString::fromUtf8(TwoSections);
    text.replace(QStringLiteral("rows 2 xml jw"), QStringLiteral("rows 2 heading 2 xml jw"));
    // The list now takes 4 + 2 + 2 = 8 rows, from 6 to 13, so the total line has to move from row
    // 12 to 14.
    text.replace(QStringLiteral("lines 1 first 12"), QStringLiteral("lines 1 first 14"));
    text.replace(QStringLiteral("listrecord n:fixed10 a c r"), QStringLiteral("listrecord n:fixed10 a c:byte r"));
    QString error;
    const auto form = Parse(text, &error);
    ASSERT_TRUE(form) << error.toStdString();
    const TFormList& list = form->Lists.first();
    EXPECT_EQ(list.TemplateRows(), 8);
    EXPECT_EQ(list.LastRow(), 13);
    EXPECT_EQ(list.SectionFirstRow(0), 6);
    // The list starts at row 6; four rows of the first section and two heading rows lead to 12.
    EXPECT_EQ(list.SectionFirstRow(1), 12);
    // The braces give the actual number of rows in each section: 6 + 7 + 2 = 15.
    EXPECT_EQ(list.SectionFirstRow(1, {7, 3}), 15) << "the first section grown by three rows";
    // (7 - 4) + (3 - 2): the rows beyond those of the template, over both sections.
    EXPECT_EQ(list.AddedRows({7, 3}), 4);
    EXPECT_EQ(list.Fields[2].Type, TFormFieldType::Byte);
    // The template leaves the heading rows to the texts and shows the byte as an integer.
    const QString json = FormTemplateJson(*form);
    // Rows 10 and 11 are the heading rows of the second section. The template must not lay down
    // cells there; its entry rows begin at 12.
    EXPECT_FALSE(json.contains(QStringLiteral("{\"row\":10,"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("{\"row\":12,"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("integerentry"))) << json.toStdString();
}

TEST(FormDescription, SheetFormulasDefaultsAndShadedZeroCells)
{
    QString error;
    const auto form = Parse(QString::fromUtf8(SheetCells), &error);
    ASSERT_TRUE(form) << error.toStdString();
    EXPECT_EQ(form->Cell({2, 0})->Role, TFormRole::Sheet);
    // Nothing is left to compute in the form itself, because the formula uses $H6, a cell it does
    // not hold.
    EXPECT_TRUE(form->ComputeOrder().isEmpty()) << "the sheet computes it, the report keeps what it reads";

    QByteArray block = NewFormBlock(*form);
    // The default 0.15 is stored as currency, which counts ten-thousandths: 0.15 * 10000 = 1500.
    EXPECT_EQ(FormCellValue(*form, block, {3, 0}).Amount, 1500) << "a rate kept as an amount";
    SetFormCellValue(*form, block, {2, 0}, TFormValue::OfAmount(123400));
    // Set to 500 on purpose: the recalculation has to bring an always-zero cell back to 0, while
    // the sheet cell set above stays.
    SetFormCellValue(*form, block, {4, 0}, TFormValue::OfAmount(500));
    RecalculateFormBlock(*form, block);
    EXPECT_EQ(FormCellValue(*form, block, {2, 0}).Amount, 123400) << "kept as read";
    EXPECT_EQ(FormCellValue(*form, block, {4, 0}).Amount, 0);

    const QString json = FormTemplateJson(*form);
    // The delimiter j is needed because the first part contains a bracket followed by a quote,
    // which would end a plain raw string. Lines begin at row 7, so L1 turns into C7 and the fourth
    // line into row 10, where the dash replaces the value. Headings from row 5 to 6 give cells two
    // rows high.
    for (const char* part : {R"j({"f":"ROUND(MIN(C7*0.6,H6),2)","style":"money"})j", R"j("zero":{)j",
                             R"j({"style":"ratioentry","v":0.15})j",
                             R"j({"row":10,"cells":[{"style":"caption","v":"其他"},{"style":"number","v":"—"}])j",
                             R"j({"row":5,"cells":[{"rows":2,"style":"head","v":"项　　目"},{"rows":2,"style":"head","v":"金额"}])j",
                             R"j("titleRows":"5:6")j"})
        EXPECT_TRUE(json.contains(QString::fromUtf8(part))) << part << "\n" << json.toStdString();
}

// A form that keeps a count, a class and an amount in yuan beside its amounts, shows a text of
// its own, and files lines outside its groups.
TEST(FormDescription, WholeNumbersTextCellsAndLinesOutsideTheGroups)
{
    // The two amounts fill bytes 0 to 15, the count 16 to 19, the class byte 20 and the double 24
    // to 31. Bytes 21 to 23 belong to no cell.
    const char* const text = R"(form T0002
title "测试表"
lines 5 first 5
number A
caption B
headings 4
column v C "金额"
block 32
store currency 0 1-2
store int32 16 3
store byte 20 4
store double 24 5
xml body C5
xmlgroup sr 1-2
text A4 "项　　　　目" span 2 head
text A2 "分组" rows 2 section
line 1 "收入" entry xml a
line 2 "合计" =L1 xml b
line 3 "人数" entry xml rs string
line 4 "行业" entry format text xml hy string
line 5 "资产" entry format money xml zc
)";
    QString error;
    const auto form = TFormDescription::Parse(QString::fromUtf8(text), &error);
    ASSERT_TRUE(form) << error.toStdString();
    EXPECT_EQ(form->Cell({3, 0})->Offset, 16);
    EXPECT_EQ(form->Cell({4, 0})->Offset, 20);
    // No format is written for this line; Integer follows from its int32 storage. The two lines
    // below name theirs.
    EXPECT_EQ(form->CellFormat({3, 0}), TFormFormat::Integer);
    EXPECT_EQ(form->CellFormat({4, 0}), TFormFormat::Text);
    EXPECT_EQ(form->CellFormat({5, 0}), TFormFormat::Money);

    // Whole numbers lose their fraction and stay within what their bytes hold.
    QByteArray block = NewFormBlock(*form);
    // Fractions are cut towards zero: 5.9 becomes 5 and -2.5 becomes -2. Values out of range stop
    // at the limit, 2147483647 for the int32 and 0 or 255 for the byte, instead of wrapping. The
    // double keeps its four decimals.
    const struct {
        int Line;
        double Value;
        double Stored;
    } cases[] = {{3, 5.9, 5}, {3, -2.5, -2}, {3, 1e12, 2147483647}, {4, 2.7, 2}, {4, 300, 255}, {4, -1, 0}, {5, 1234.5678, 1234.5678}};
    for (const auto& c : cases) {
        SetFormCellValue(*form, block, {c.Line, 0}, TFormValue::OfRatio(c.Value));
        EXPECT_DOUBLE_EQ(FormCellValue(*form, block, {c.Line, 0}).AsDouble(), c.Stored) << c.Line << " " << c.Value;
    }
    SetFormCellValue(*form, block, {3, 0}, TFormValue::OfRatio(7));
    EXPECT_EQ(block.mid(16, 5), QByteArray::fromHex("0700000000")) << "the byte after the count is the class";

    const QString json = FormTemplateJson(*form);
    EXPECT_TRUE(json.contains(QStringLiteral("{\"style\":\"integerentry\",\"v\":0}"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("{\"style\":\"textentry\",\"v\":\"\"}")));
    // The text at A4 spans two columns and takes the place of the number and caption headings; the
    // heading of column C remains.
    EXPECT_TRUE(json.contains(QStringLiteral("{\"row\":4,\"cells\":[{\"span\":2,\"style\":\"head\",\"v\":\"项　　　　目\"},{\"style\":\"head\",\"v\":\"金额\"}]")))
        << "the text replaces the headings it covers";
    EXPECT_TRUE(json.contains(QStringLiteral("{\"rows\":2,\"style\":\"section\",\"v\":\"分组\"}")));
    EXPECT_EQ(FormXmlBody(*form, 0), QStringLiteral("<body id=\"T0002\" cell=\"C5\">\n\t<sr>\n\t\t<a>C5</a>\n\t\t<b>C6</b>\n\t</sr>\n"
                                                    "\t<rs type=\"string\">C7</rs>\n\t<hy type=\"string\">C8</hy>\n\t<zc>C9</zc>\n</body>"));
    // A format the kit does not know is refused.
    QString changed = QString::fromUtf8(text);
    changed.replace(QStringLiteral("format money"), QStringLiteral("format date"));
    EXPECT_FALSE(TFormDescription::Parse(changed, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("format"))) << error.toStdString();
}

TEST(FormDescription, ColumnsTakeTheirDecimalsInTheBodyAndListsLetterFlags)
{
    QString error;
    // Here the list lies below the form's only line, in rows 5 and 6 under row 3, and its stored
    // lines begin at 16, right after the block.
    const auto form = Parse(QString::fromUtf8(R"(form T0003
title "比例"
lines 1 first 3
caption A
column a B "金额"
column r C "比例" digits 4
column k D "类型" text
block 16
list kinds first 5 at 16
listsection 1 "" rows 2 k:entry
listrecord k:flags8
line 1 "一" a:entry r:=a/a
store currency 0 1 a
store double 8 1 r
)"), &error);
    ASSERT_TRUE(form) << error.toStdString();
    EXPECT_EQ(form->Columns[1].XmlDigits, 4);
    // Two decimals apply to a column that does not say `digits`.
    EXPECT_EQ(form->Columns[0].XmlDigits, 2);
    EXPECT_EQ(form->Lists[0].Fields[0].Type, TFormFieldType::Flags);
    // For flags the width is the number of letters, the 8 in flags8.
    EXPECT_EQ(form->Lists[0].Fields[0].Width, 8);
}
