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
    EXPECT_EQ(form->Cell({2, 1})->Offset, 24);
    EXPECT_EQ(form->Cell({3, 1})->Offset, 32);
    EXPECT_EQ(form->Cell({3, 1})->Storage, TFormStorage::Double);

    QByteArray block = NewFormBlock(*form);
    ASSERT_EQ(block.size(), 40);
    EXPECT_DOUBLE_EQ(FormCellValue(*form, block, {3, 1}).AsDouble(), 0.25);
    SetFormCellValue(*form, block, {2, 1}, TFormValue::OfAmount(70000));
    SetFormCellValue(*form, block, {2, 0}, TFormValue::OfAmount(990000));  // an always-zero cell
    SetFormCellValue(*form, block, {1, 0}, TFormValue::OfAmount(100000));
    RecalculateFormBlock(*form, block);
    EXPECT_EQ(FormCellValue(*form, block, {2, 0}).Amount, 0) << "cleared on every computation";
    EXPECT_DOUBLE_EQ(FormCellValue(*form, block, {1, 1}).AsDouble(), 7.25);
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

TEST(FormDescription, FaultsAreRefusedWithTheLineAndTheReason)
{
    const QString base = QString::fromUtf8(TwoColumns);
    const struct {
        const char* From;
        const char* To;
        const char* Reason;
    } cases[] = {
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
    };
    for (const auto& c : cases) {
        QString text = base;
        text.replace(QString::fromUtf8(c.From), QString::fromUtf8(c.To));
        QString error;
        EXPECT_FALSE(Parse(text, &error)) << c.To;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason))) << c.To << ": " << error.toStdString();
    }
}

TEST(FormDescription, TextCellsTakeSlotsAfterTheBlockAndColumnsMayShareAnIndex)
{
    // A remark column beside the amounts, and two amount columns addressed by one index: the one
    // with a cell on the line answers.
    QString text = QString::fromUtf8(TwoColumns);
    text.replace(QStringLiteral("column t D \"税收金额\" xml ss\n"),
                 QStringLiteral("column t D \"税收金额\" xml ss at 1\ncolumn r E \"备注\" child bz at 3\n"));
    text.replace(QStringLiteral("store double 32 3 t\n"),
                 QStringLiteral("store double 32 3 t\nstore text 0 1-2 r\n"));
    text.replace(QStringLiteral("line 1 \"一、收入\" b:entry t:=L2.t+L3.t"), QStringLiteral("line 1 \"一、收入\" b:entry t:=L2.t+L3.t r:text"));
    text.replace(QStringLiteral("line 2 \"其中：利息\" b:zero t:entry"), QStringLiteral("line 2 \"其中：利息\" b:zero t:entry r:none"));
    QString error;
    const auto form = Parse(text, &error);
    ASSERT_TRUE(form) << error.toStdString();
    EXPECT_EQ(form->TextCount, 2) << "a slot for each listed cell, shown or not";
    EXPECT_EQ(form->Cell({1, 2})->Storage, TFormStorage::Text);
    EXPECT_EQ(form->Cell({1, 2})->Offset, 0);
    EXPECT_EQ(form->Columns[2].XmlChild, QStringLiteral("bz"));
    EXPECT_EQ(form->ColumnOfIndex(3, 1), 2);
    EXPECT_EQ(form->ColumnOfIndex(1, 3), 1) << "line 3 has a cell only in t";
    EXPECT_EQ(form->ColumnOfIndex(1, 1), 0) << "both have a cell: the first";

    // The template opens the text cell for typing; a form without text cells keeps its styles.
    EXPECT_EQ(FormTemplateJson(*form).count(QStringLiteral("\"style\":\"textentry\"")), 1);
    EXPECT_FALSE(FormTemplateJson(*Parse(QString::fromUtf8(TwoColumns))).contains(QStringLiteral("textentry")));

    QByteArray block = NewFormBlock(*form);
    SetFormCellValue(*form, block, {1, 2}, TFormValue::OfAmount(10000));
    EXPECT_EQ(block, NewFormBlock(*form)) << "a text cell is no amount of the block";

    // A text cell must be stored as text, and a slot is taken once.
    QString wrong = text;
    wrong.replace(QStringLiteral("r:text"), QStringLiteral("r:entry"));
    EXPECT_FALSE(Parse(wrong, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("文字单元格"))) << error.toStdString();
    wrong = text;
    wrong.replace(QStringLiteral("store text 0 1-2 r\n"), QStringLiteral("store text 0 1-2 r\nstore text 1 3 r\n"));
    wrong.replace(QStringLiteral("line 3 \"比率\" t:stored=0.25"), QStringLiteral("line 3 \"比率\" t:stored=0.25 r:text"));
    EXPECT_FALSE(Parse(wrong, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("重复"))) << error.toStdString();
}
