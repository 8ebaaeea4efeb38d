// Forms whose amounts are doubles, laid out in a declaration view and an audit view: the double
// arithmetic agrees with the sheet's, the views place their columns, the block holds named values
// beside the lines, texts go to a remark list, and the cell help and the filing body shapes come
// from the description.
#include "F1Book.h"
#include "FormBlock.h"
#include "FormDescription.h"
#include "FormHelp.h"
#include "FormTemplate.h"
#include "SheetTemplate.h"

#include <gtest/gtest.h>

namespace {

// An amount form of the audit kind: book, declared and (audit view only) provisional figures and
// a remark, a period of two dates before the lines, a line standing to the right of another.
const char* const AuditForm = R"(form T0002
title "双视图测试表"
numbers double
head schedule
voucher A3
version 2 10
lines 5 first 11
number A
caption B
headings 10
column b C "账载金额"
column d D "依法申报金额" span 2
column p F "税务机关暂核数" auditonly auditspan 2
column r F "备注" text span 3 audit H auditspan 1 each entry
amounts b d p r
block 200
value start C5 double 0 entry@date
value quarter - byte 16 stored
store double 17 1-2 b
store double 33 1-5 d
store double 73 1-5 p
remarks r 0
since 0x02000006 113
body flat SB_T
body items SB_T_XM 1-2 SB_XM=label ZZJE=b JE/SHJE=filed BZ=r
sectionlines 1-2 "收入"
line 1 "收入" entry xml SR
line 2 "税率" b:none entry format ratio xml SL
line 3 "税额（1×2）" b:none =ROUND(L1*L2,2) xml SE
line 4 "差额" b:none =L3-L1-L5 xml CE
line 5 "偏右" row 16 shift 4 6 b:none entry xml PY
hint 1 "收入的说明，包括“逗号,在内”" laws F00T04K01
hint 5.r "只说备注"
hint start "开始日期"
)";

std::optional<TFormDescription> Parse(const QString& text, QString* error = nullptr)
{
    return TFormDescription::Parse(text, error);
}

}  // namespace

TEST(FormViews, DoublesComputeAsTheSheetComputes)
{
    // Each formula over the numbers of A1..A3, by the description's language and by the sheet.
    const struct {
        const char* Formula;  // over L1..L3 of a one-column form
        const char* Sheet;
        double A1, A2, A3;
    } cases[] = {
        {"L1+L2-L3", "A1+A2-A3", 0.1, 0.2, 0.3},                      // zero to 15 digits is 0
        {"ROUND(L1*L2,2)", "ROUND(A1*A2,2)", 12345.67, 0.1234, 0},   // four-decimal rate
        {"ROUND(L1*L2,2)", "ROUND(A1*A2,2)", 1.005, 1, 0},          // a half cent reads as 1.005
        {"ROUND(L1*L2,2)", "ROUND(A1*A2,2)", 2.675, 1, 0},
        {"ROUND(L1*L2,2)", "ROUND(A1*A2,2)", -0.125, 1, 0},
        {"SUM(L1:L3)", "SUM(A1:A3)", 0.1, 0.7, -0.8},
        {"IF(L1+L2=L3,1,2)", "IF(A1+A2=A3,1,2)", 0.1, 0.2, 0.3},
        {"MAX(L1-L2-L3,0)", "MAX(A1-A2-A3,0)", 100, 30000, 80000},
        {"IF(L1=0,0,ROUND(L1/0.85,2))", "IF(A1=0,0,ROUND(A1/0.85,2))", 850, 0, 0},
        {"L1*L2-L3", "A1*A2-A3", 0.3, 3, 0.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula);
        QString error;
        const auto expr = TFormExpr::Parse(QString::fromLatin1(c.Formula), [](const QString&) { return 0; }, &error);
        ASSERT_TRUE(expr) << error.toStdString();
        const double values[] = {c.A1, c.A2, c.A3};
        const double own = expr->EvaluateNumber({1, 0}, [&](const TFormCellRef& ref) { return values[ref.Line - 1]; });
        TF1Book book;
        book.SetNumberRC(1, 1, c.A1);
        book.SetNumberRC(2, 1, c.A2);
        book.SetNumberRC(3, 1, c.A3);
        book.SetFormulaRC(5, 1, QString::fromLatin1(c.Sheet));
        book.Recalc();
        EXPECT_EQ(own, book.NumberRC(5, 1)) << "own " << own << ", sheet " << book.NumberRC(5, 1);
    }
}

TEST(FormViews, TheTwoViewsPlaceTheirColumnsAndTheAuditFiguresAreNeverTyped)
{
    QString error;
    const auto form = Parse(QString::fromUtf8(AuditForm), &error);
    ASSERT_TRUE(form) << error.toStdString();
    ASSERT_TRUE(form->HasAuditView());
    const TFormDescription audit = form->ForView(true);
    const int p = form->AmountColumn(3);
    // Declaration view: no provisional column; the remark spans F:H; line 5 stands four columns right.
    EXPECT_EQ(form->SheetColumnOf({1, p}), 0);
    EXPECT_EQ(form->CellName({1, 1}), QStringLiteral("D11"));
    EXPECT_EQ(form->CellName({1, 3}), QStringLiteral("F11"));
    EXPECT_EQ(form->CellName({5, 1}), QStringLiteral("H16"));
    EXPECT_EQ(form->CellAt(8, 16), (TFormCellRef{5, 1}));
    // Audit view: the provisional figures in F:G, the remark in H; line 5 six columns right.
    EXPECT_EQ(audit.CellName({1, p}), QStringLiteral("F11"));
    EXPECT_EQ(audit.Columns[p].Span, 2);
    EXPECT_EQ(audit.CellName({1, 3}), QStringLiteral("H11"));
    EXPECT_EQ(audit.CellName({5, 1}), QStringLiteral("J16"));
    EXPECT_EQ(form->Cell({1, p})->Role, TFormRole::Entry);
    EXPECT_EQ(audit.Cell({1, p})->Role, TFormRole::Fed) << "the tax authority's figures are shown, not typed";
    // An unnamed spec is that of the amount columns; the remark takes its column's own role.
    EXPECT_EQ(form->Cell({3, form->AmountColumn(2)})->Role, TFormRole::Computed);
    EXPECT_EQ(form->Cell({3, p})->Role, TFormRole::Computed);
    EXPECT_EQ(form->Cell({3, 0})->Role, TFormRole::None);
    EXPECT_EQ(form->Cell({3, 3})->Role, TFormRole::Entry);
    EXPECT_EQ(form->CellFormat({1, 1}), TFormFormat::Money) << "doubles are amounts on a form of doubles";
    EXPECT_EQ(form->CellFormat({2, 1}), TFormFormat::Ratio);

    // Both templates load; the declaration view has no column of provisional figures.
    for (const bool view : {false, true}) {
        const QString json = FormTemplateJson(form->ForView(view));
        TF1Book book;
        ASSERT_TRUE(LoadTemplate(json.toUtf8(), QStringLiteral("T0002"), book, &error)) << error.toStdString();
        EXPECT_EQ(json.contains(QStringLiteral("税务机关暂核数")), view);
        EXPECT_EQ(book.FormulaRC(13, view ? 6 : 4), view ? QStringLiteral("ROUND(F11*F12,2)") : QStringLiteral("ROUND(D11*D12,2)"));
    }
}

TEST(FormViews, NamedValuesRemarksAndVersionsLayDownTheStream)
{
    QString error;
    const auto form = Parse(QString::fromUtf8(AuditForm), &error);
    ASSERT_TRUE(form) << error.toStdString();
    TFormInstance instance = NewFormInstance(*form);
    SetFormNamedValue(*form, instance, QStringLiteral("quarter"), TFormValue::OfRatio(3.7));
    SetFormNamedValue(*form, instance, QStringLiteral("start"), TFormValue::OfRatio(38353));
    EXPECT_EQ(static_cast<std::uint8_t>(instance.Bytes[16]), 3) << "a byte keeps the whole number";
    EXPECT_EQ(FormNamedValue(*form, instance, QStringLiteral("start")).AsDouble(), 38353);
    EXPECT_EQ(FormNamedValue(*form, instance, QStringLiteral("none")).AsDouble(), 0);
    // The remarks of lines 1..5 under indexes 0..4, in line order.
    ASSERT_EQ(form->RemarkCells.size(), 5);
    EXPECT_EQ(form->Cell(form->RemarkCells[4])->Storage, TFormStorage::Remark);
    EXPECT_EQ(form->Cell(form->RemarkCells[4])->Offset, 4);
    EXPECT_EQ(form->VersionOfOffset(112), 0u);
    EXPECT_EQ(form->VersionOfOffset(113), 0x02000006u);
    // The figures compute as doubles; a filter computes only the cells it answers.
    SetFormCellValue(*form, instance, {1, 1}, TFormValue::OfRatio(12345.67));
    SetFormCellValue(*form, instance, {2, 1}, TFormValue::OfRatio(0.1234));
    RecalculateForm(*form, instance, [](const TFormCellRef& ref) { return ref.Column == 1; });
    EXPECT_EQ(FormCellValue(*form, instance, {3, 1}).AsDouble(), 1523.46);
    EXPECT_EQ(FormCellValue(*form, instance, {3, 2}).AsDouble(), 0) << "not computed by the filter";
}

TEST(FormViews, TheCellHelpAndTheBodiesComeFromTheDescription)
{
    QString error;
    const auto form = Parse(QString::fromUtf8(AuditForm), &error);
    ASSERT_TRUE(form) << error.toStdString();
    const QStringList hints = FormCellHints(*form).split(u'\n', Qt::SkipEmptyParts);
    // A line's hint on its figures, the remark only by its own hint; the cells of both views.
    EXPECT_TRUE(hints.contains(QStringLiteral("D11:E11,D11:E11,收入→收入,依法申报金额,收入的说明，包括“逗号，在内”,F00T04K01")))
        << hints.join(u'\n').toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral(",F11:G11,收入→收入,税务机关暂核数,收入的说明，包括“逗号，在内”,F00T04K01")));
    EXPECT_TRUE(hints.contains(QStringLiteral("F11:H11,H11,收入→收入,备注,,")));
    EXPECT_TRUE(hints.contains(QStringLiteral("J16:L16,N16,偏右,备注,只说备注,")));
    EXPECT_TRUE(hints.contains(QStringLiteral("C5,C5,,,开始日期,")));

    ASSERT_EQ(form->Bodies.size(), 2);
    const TFormBody& items = form->Bodies[1];
    EXPECT_EQ(items.Shape, TFormBody::TShape::Items);
    EXPECT_EQ(items.Lines, (QList<int>{1, 2}));
    ASSERT_EQ(items.Leaves.size(), 4);
    EXPECT_EQ(items.Leaves[0].Source, QStringLiteral("label"));
    EXPECT_EQ(items.Leaves[1].Column, 0);
    EXPECT_EQ(items.Leaves[2].Name, QStringLiteral("JE"));
    EXPECT_EQ(items.Leaves[2].AuditName, QStringLiteral("SHJE"));
    EXPECT_EQ(items.Leaves[2].Source, QStringLiteral("filed"));
    EXPECT_EQ(form->Vouchers, QStringList{QStringLiteral("A3")});
    EXPECT_EQ(form->FormVersion, 2);
    EXPECT_EQ(form->FormRevision, 10);
}

TEST(FormViews, FaultsAreRefusedWithTheReason)
{
    const struct {
        const char* From;
        const char* To;
        const char* Reason;
    } cases[] = {
        {"value quarter - byte 16 stored", "value quarter C6 byte 16 stored", "须说明格式"},
        {"value quarter - byte 16 stored", "value quarter - byte 40 stored", "重叠"},
        {"value quarter - byte 16 stored", "value start - byte 16 stored", "重复"},
        {"remarks r 0", "remarks b 0", "文字栏"},
        {"remarks r 0", "remarks r 0 1-2\nremarks r 1 3-5", "序号 1 重复"},
        {"since 0x02000006 113", "since 0x02000006 113\nsince 0x02000005 150", "依次增加"},
        {"body flat SB_T", "body round SB_T", "flat、columns"},
        {"body items SB_T_XM 1-2", "body items SB_T_XM 1-9", "行次"},
        {"SB_XM=label", "SB_XM=nowhere", "不是栏名"},
        {"hint 5.r", "hint 6.r", "没有第 6 行"},
        {"amounts b d p r", "amounts b d r p", "金额栏须是数值栏"},
        {"line 3 \"税额（1×2）\" b:none", "line 3 \"税额（1×2）\" entry b:none", "一行只能有一个"},
        {"column p F \"税务机关暂核数\" auditonly", "column p F \"税务机关暂核数\" audit G auditonly", "只有一个位置"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(AuditForm);
        text.replace(QString::fromUtf8(c.From), QString::fromUtf8(c.To));
        QString error;
        EXPECT_FALSE(Parse(text, &error)) << c.To;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Reason))) << c.To << ": " << error.toStdString();
    }
}
