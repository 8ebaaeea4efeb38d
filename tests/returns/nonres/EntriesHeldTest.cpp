// What the non-resident annual return's collection type change asks about: a form holds entries
// once the user typed into one of its own cells (a remark kept after the deemed-profit form's
// block as well), never for what another form hands it; also once saved and opened again.
#include "NonresWindow.h"
#include "UnitReports.h"

#include <gtest/gtest.h>

namespace {

QStringList HoldingEntries(TNonresDeclaration& d)
{
    return ReportsHoldingEntries(&d.Decl, [](TQvReportData*) { return true; });
}

}  // namespace

TEST(NonresEntriesHeld, AFormHoldsWhatWasTypedIntoItAndNotWhatItIsHanded)
{
    const struct {
        const char* Code;
        int Row, Col;
        QString Text;
    } cases[] = {
        {"A0100", 7, 4, QStringLiteral("500000")},           // the sales revenue, which A0000 shows
        {"A0100", 11, 2, QStringLiteral("租金收入")},          // the name of an item of other business income
        {"B0000", 8, 7, QStringLiteral("按收入总额核定")},     // a remark, kept after the block
        {"B0000", 8, 6, QStringLiteral("100000")},
        {"F0501", 7, 3, QStringLiteral("1000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code + (u' ' + c.Text).toStdString());
        TNonresWindow d(QStringLiteral("C"));
        d.Kind->AddStatements(&d.Decl);
        d.Open();
        for (TQvReportData* data : *d.Decl.ReportDataList)
            d.Kind->ActivateReport(data);
        ASSERT_EQ(HoldingEntries(d), QStringList()) << "a new return";
        d.Show(c.Code);
        ASSERT_TRUE(d.Type(c.Row, c.Col, c.Text));
        d.Kind->ReadBackActiveReport(&d.Decl);
        EXPECT_EQ(HoldingEntries(d), QStringList{d.Data(c.Code)->Name});
        TNonresWindow reopened(QStringLiteral("C"));
        reopened.Load(d.Stream());
        EXPECT_EQ(HoldingEntries(reopened), QStringList{d.Data(c.Code)->Name}) << "saved and opened again";
    }
}
