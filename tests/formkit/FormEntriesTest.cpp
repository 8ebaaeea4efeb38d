// What an instance holds that the user entered: its entry cells, the bytes the description leaves
// to the form's own code, the texts of its entry cells and its list lines, as against a new
// instance; what the form computes, is handed or keeps for itself counts for nothing.
#include "FormBlock.h"
#include "FormDescription.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Three amounts (typed, handed in, computed), a kept rate, a text line, four bytes no store names
// (the form's own answers), and a list of two sections under a printed "　其中：".
const char* const Form = R"(form T0005
title "填报"
lines 5 first 5
caption A
column n B "名称" text
column a C "金额"
column w D "方式" text
block 44
store currency 0 1-4 a
store short 32 5 n
line 1 "收入" a:entry
line 2 "转入" a:fed
line 3 "合计" a:=L1+L2
line 4 "比率" a:stored=0.25
line 5 "说明" n:entry@text
list items first 10 caption A key n at 44
listsection 1 "明细" rows 2 n:entry a:entry w:entry
listsection 2 "其他" rows 2 n:entry a:=0
listrecord n:short a w:byte
text B10 "　其中：" textentry
)";

}  // namespace

TEST(FormEntries, OnlyWhatTheUserEntersMakesAnInstanceHoldEntries)
{
    QString error;
    const auto parsed = TFormDescription::Parse(QString::fromUtf8(Form), &error);
    ASSERT_TRUE(parsed) << error.toStdString();
    const TFormDescription& form = *parsed;
    const TFormInstance fresh = NewFormInstance(form);
    const TFormList& list = form.Lists.first();
    const auto line = [&](int section, const std::function<void(TFormListLine&)>& fill) {
        TFormListLine l = NewFormListLine(form, list, section);
        fill(l);
        return l;
    };
    const int n = form.ColumnOf(QStringLiteral("n")), a = form.ColumnOf(QStringLiteral("a")), w = form.ColumnOf(QStringLiteral("w"));
    const struct {
        const char* Name;
        std::function<void(TFormInstance&)> Change;
        bool Holds;
    } cases[] = {
        {"new", [](TFormInstance&) {}, false},
        {"typed amount", [&](TFormInstance& i) { SetFormCellValue(form, i, {1, a}, TFormValue::OfAmount(70000)); }, true},
        {"handed in and computed",
         [&](TFormInstance& i) {
             SetFormCellValue(form, i, {2, a}, TFormValue::OfAmount(90000));
             RecalculateForm(form, i);
         },
         false},
        {"kept rate changed", [&](TFormInstance& i) { SetFormCellValue(form, i, {4, a}, TFormValue::OfRatio(0.2)); }, false},
        {"the form's own byte", [](TFormInstance& i) { i.Bytes[40] = 1; }, true},
        {"typed text", [&](TFormInstance& i) { SetFormCellText(i, {5, n}, QStringLiteral("甲")); }, true},
        {"blank text", [&](TFormInstance& i) { SetFormCellText(i, {5, n}, QStringLiteral("　 ")); }, false},
        {"line with an amount",
         [&](TFormInstance& i) { i.Lists[0] = {line(0, [&](TFormListLine& l) { l.Values[a] = TFormValue::OfAmount(10000); })}; }, true},
        {"line with a name", [&](TFormInstance& i) { i.Lists[0] = {line(0, [&](TFormListLine& l) { l.Texts[n] = QStringLiteral("乙"); })}; },
         true},
        {"line with a word kept as a number",
         [&](TFormInstance& i) { i.Lists[0] = {line(0, [&](TFormListLine& l) { l.Texts[w] = QStringLiteral("2"); })}; }, true},
        {"line with its word's 0 and the printed text",
         [&](TFormInstance& i) {
             i.Lists[0] = {line(0, [&](TFormListLine& l) {
                 l.Texts[w] = QStringLiteral("0");
                 l.Texts[n] = QStringLiteral("　其中：");
             })};
         },
         false},
        {"line of a section whose amount is computed",
         [&](TFormInstance& i) {
             i.Lists[0] = {line(1, [&](TFormListLine& l) { l.Values[a] = TFormValue::OfAmount(10000); })};
         },
         false},
        {"line of no section", [&](TFormInstance& i) { i.Lists[0] = {line(0, [](TFormListLine& l) { l.Lead = 9; })}; }, true},
    };
    for (const auto& c : cases) {
        TFormInstance instance = fresh;
        c.Change(instance);
        EXPECT_EQ(FormHoldsEntries(form, instance, fresh), c.Holds) << c.Name;
    }
    // A list without sections, kept by the form's own code: any value it keeps counts.
    const auto kept = TFormDescription::Parse(QStringLiteral("form T0006\ntitle \"历史\"\nlines 1 first 5\ncolumn a C \"金额\"\n"
                                                             "block 8\nstore currency 0 1\nline 1 \"收入\" entry\n"
                                                             "list history at 8 lead word\nlistrecord a\n"),
                                              &error);
    ASSERT_TRUE(kept) << error.toStdString();
    for (const double amount : {0.0, 5.0}) {
        TFormInstance instance = NewFormInstance(*kept);
        TFormListLine year = NewFormListLine(*kept, kept->Lists.first(), -1);
        year.Lead = 2008;
        year.Values[0] = TFormValue::OfAmount(CurrencyOfDouble(amount));
        instance.Lists[0] = {year};
        EXPECT_EQ(FormHoldsEntries(*kept, instance, NewFormInstance(*kept)), amount != 0) << amount;
    }
    // Against the new instance its report makes: a value the report sets on its own is none.
    TFormInstance made = fresh;
    SetFormCellValue(form, made, {1, a}, TFormValue::OfAmount(50000));
    EXPECT_FALSE(FormHoldsEntries(form, made, made));
    EXPECT_TRUE(FormHoldsEntries(form, fresh, made)) << "the report's value taken out";
}
