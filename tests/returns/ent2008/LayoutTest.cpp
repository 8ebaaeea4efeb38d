// The forms as they are shown and printed: the official layout's texts where the official forms
// have them, and no caption cut off by its cell, on screen or on paper (both draw the same book
// with the same painter).
#include "Ent2008Window.h"
#include "LevyplanReportSet.h"
#include "SheetLayout.h"

#include <gtest/gtest.h>

TEST(Ent2008Layout, TheCaptionsOfTheAssetAndInvestmentTablesAreNotCutOff)
{
    TEnt2008Window d(true, [](TDeclareHeaderRec* h) {
        h->CollectionType = QStringLiteral("C");
        h->Consolidation = 1;
        h->RelatedParty = 1;
    });
    for (const char* code : {"ACC06", "ACC08"}) {
        TQvReportData* data = d.Data(code);
        d.Kind->ActivateReport(data ? data : d.Add(QLatin1String(code)));
        EXPECT_EQ(CutTexts(d.Book()), QStringList()) << code;
    }
}

TEST(Ent2008Layout, TheFormsCarryTheOfficialLayoutsTexts)
{
    TEnt2008Window d(true, [](TDeclareHeaderRec* h) { h->RelatedParty = 1; });
    const struct {
        const char* Code;
        int Row, Col;
        const char16_t* Text;
    } texts[] = {
        // The main form's block of signatures and stamps.
        {"A0000", 48, 1, u"纳税人公章："},
        {"A0000", 48, 4, u"代理申报中介机构公章："},
        {"A0000", 48, 7, u"主管税务机关受理专用章："},
        {"A0000", 49, 1, u"经办人："},
        {"A0000", 49, 4, u"经办人及执业证件号码："},
        {"A0000", 49, 7, u"受理人："},
        {"A0000", 50, 1, u"申报日期：　　年　　月　　日"},
        {"A0000", 50, 4, u"代理申报日期：　　年　　月　　日"},
        {"A0000", 50, 7, u"受理日期：　　年　　月　　日"},
        // The summary's cells that have no meaning.
        {"ACC02", 16, 2, u"—"}, {"ACC02", 17, 2, u"—"},
        {"ACC02", 16, 4, u"—"}, {"ACC02", 16, 6, u"—"}, {"ACC02", 16, 9, u"—"},
        {"ACC02", 17, 4, u"—"}, {"ACC02", 17, 6, u"—"}, {"ACC02", 17, 9, u"—"},
        {"ACC02", 19, 4, u"—"}, {"ACC02", 19, 6, u"—"}, {"ACC02", 19, 9, u"—"},
        // The first detail line under "17.其他".
        {"ACC09", 23, 1, u"　其中："},
    };
    for (const auto& t : texts) {
        d.Show(t.Code);
        EXPECT_EQ(d.Book().TextRC(t.Row, t.Col), QString::fromUtf16(t.Text)) << t.Code << " row " << t.Row << " col " << t.Col;
    }
}
