// The branch list of a consolidated return: edits go to copies of the establishment schedules,
// which replace the declaration's only when the user accepts.
#include "BranchList.h"
#include "FgnFixture.h"
#include "ReportA1001.h"
#include "StreamBlocks.h"
#include "WizardDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTreeWidget>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// The name has to be the object name of a line edit below `w`, since the result of findChild is
// used without a check for null; the same holds for the button in Click.
void Fill(QWidget* w, const char* name, const QString& text) { w->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text); }
void Click(QWidget* w, const char* name) { w->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

// A step that fills the shown tab as a new branch, then presses `button`.
TModalDriver::TStep NewBranch(const QString& id, const char* button = "btnOK")
{
    // The step runs later, inside the dialog's own event loop, so it keeps its own copy of the id.
    // For `button` the copied pointer is enough as long as it points to a string literal, as the
    // callers' do.
    return [id, button](QWidget* w) {
        Fill(w, "reTaxid", id);
        Fill(w, "reNames", QStringLiteral("浦江精密机械苏州分公司"));
        Fill(w, "reAddress", QStringLiteral("苏州工业园区星湖街1号"));
        Fill(w, "reTrade", QStringLiteral("106920"));
        // The OK test reads this date back as a serial number from the stored branch, so the two
        // have to change together.
        w->findChild<QDateEdit*>(QStringLiteral("reStart"))->setDate(QDate(2003, 5, 1));
        Click(w, button);
    };
}

// Gives the declaration's own schedule objects in their order, not copies. Comparing two such
// lists therefore tells whether the same objects are still in place, which the cancel test relies
// on.
QList<TQvReportData*> Branches(TFgnTest& t, TDeclareRec* d)
{
    TReportDataList list;
    t.Kind->GetReportDataList(d, IdA1001, &list);
    return list;
}

// A consolidated 2005 declaration whose head office has its rates set.
TDeclareRec* RatedDecl(TFgnTest& t)
{
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    // The enterprise page has to start without rates: the OK test takes a set page afterwards as
    // proof that the dialog passed the head office's rates on.
    EXPECT_FALSE(TFgnTest::Page(d).RateSet);
    TQvReportData* own = t.Kind->FindReportData(d, IdA1001);
    TBranchDetails head = BranchDetailsOf(own);
    // The values differ from each other (0.24 against 0.12, "240" against "12", 2 against "3"), so
    // a value that ends up in the wrong field is noticed.
    head.RateSet = true;
    head.RateCode = QStringLiteral("240");
    head.ReductionCode = QStringLiteral("12");
    head.ReductionType = 2;
    head.ReductionYear = QStringLiteral("3");
    head.ApprovalText = QStringLiteral("经济技术开发区");
    head.TaxRate = 0.24;
    head.ActualTaxRate = 0.12;
    SetBranchDetails(own, head);
    return d;
}

}  // namespace

// Details are read from a block, changed and written over that block. WriteBranchDetails gets the
// old block as well, because the result must still hold the parts that were not edited.
TEST(FgnBranchList, BlockDetailsRoundTripAndKeepTheRestOfTheBlock)
{
    const QByteArray block = NewBranchBlock(1.0, 2.0, QStringLiteral("310115600112233"), QStringLiteral("总机构"));
    TBranchDetails d = ReadBranchDetails(block);
    EXPECT_EQ(d.TaxpayerId, QStringLiteral("310115600112233"));
    EXPECT_EQ(d.BranchName, QStringLiteral("总机构"));
    // The longer name makes the identity grow, so what follows it has to move; with a name of the
    // same length, a writer that kept the old offsets would pass too.
    d.BranchName = QStringLiteral("一个更长的机构名称，使身份块变长");
    d.Postcode = QStringLiteral("215000");
    d.OpeningDate = 38000;
    d.ProfitYear = 2004;
    d.RateSet = true;
    d.ReductionType = 7;
    d.ApprovalText = QStringLiteral("批文");
    d.TaxRate = 0.15;
    const QByteArray written = WriteBranchDetails(block, d);
    const TBranchDetails back = ReadBranchDetails(written);
    EXPECT_EQ(back.BranchName, d.BranchName);
    EXPECT_EQ(back.Postcode, d.Postcode);
    EXPECT_EQ(back.OpeningDate, 38000);
    EXPECT_EQ(back.ProfitYear, 2004);
    EXPECT_TRUE(back.RateSet);
    EXPECT_EQ(back.ReductionType, 7);
    EXPECT_EQ(back.ApprovalText, d.ApprovalText);
    EXPECT_EQ(back.TaxRate, 0.15);
    // The 1.0 given to NewBranchBlock as its first argument is the identity's start and comes
    // through the rewrite.
    EXPECT_EQ(ReadBranchIdentity(written).Start, 1.0);
    // The histories and remarks after the identity are carried over unchanged.
    EXPECT_TRUE(written.endsWith(block.mid(block.size() - 20)));
}

// Today's ids are longer than the record's 17-byte field, which keeps their beginning for older
// readers; the whole id follows the registration. A record an earlier build stored holds the
// beginning alone and reads as it did; loaded with the page, the head office's takes the whole id
// again, also where the return may not be edited.
TEST(FgnBranchList, TheWholeIdFollowsTheRecordsField)
{
    const QString id = QStringLiteral("91310115MA1H7ABC1A");
    const QByteArray block = NewBranchBlock(1.0, 2.0, id, QStringLiteral("总机构"));
    EXPECT_EQ(ReadBranchDetails(block).TaxpayerId, id);
    EXPECT_EQ(ReadBranchIdentity(block).TaxpayerId, id);
    TBranchDetails field = ReadBranchDetails(block);
    // The id has 18 characters, so the cut drops just the final "A".
    field.TaxpayerId = id.left(17);
    const QByteArray older = WriteBranchDetails(block, field);
    // The field after the form's 624 bytes and the identity's length.
    EXPECT_EQ(block.mid(624 + 4, 17), id.left(17).toLatin1());
    // The new layout adds one length byte and the 18 characters of the id, 19 bytes in all;
    // writing an id that fits the field leaves them out.
    EXPECT_EQ(older.size() + 1 + id.size(), block.size()) << "the whole id is all the new layout adds";
    EXPECT_EQ(ReadBranchDetails(older).TaxpayerId, id.left(17));

    TFgnTest t;
    // The id is set in the taxpayer and in the parameters before the declaration is made, so that
    // the new head office record starts with it.
    t.Taxpayer.NSRSBH = id;
    t.Params.Values[QStringLiteral("NSRSBH")] = id;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    // An older stream is made from a current one: it is split into its blocks, the schedule's
    // record gets the short id, and the blocks are joined again behind the same 128 bytes of
    // header.
    TStreamBlocks blocks = StreamBlocks(t.Stream(d));
    for (auto& [code, bytes] : blocks)
        if (code == IdA1001) {
            TBranchDetails stored = ReadBranchDetails(bytes);
            // Shows that the short id in the stream comes from the cut below and was not there
            // from the beginning.
            ASSERT_EQ(stored.TaxpayerId, id);
            stored.TaxpayerId = id.left(17);
            bytes = WriteBranchDetails(bytes, stored);
        }
    t.Taxpayer.Rights = 1;  // read only: nothing refills the return from the register
    t.Load(d, StreamOfBlocks(t.Stream(d).left(128), blocks));
    TQvReportData* own = t.Kind->FindReportData(d, IdA1001);
    // The loaded record held 17 characters, and with these rights nothing is refilled from the
    // register, so the 18th character is restored by the loading itself.
    EXPECT_EQ(BranchIdentityOf(own).TaxpayerId, id);
    EXPECT_TRUE(IsHeadOfficeRecord(own));
}

// The state is taken in three forms before the dialog opens: the schedule objects, the bytes of
// the whole stream and a copy of the enterprise page. After 取消 all three have to match.
TEST(FgnBranchList, CancelLeavesTheDeclarationAsItWas)
{
    TFgnTest t;
    TDeclareRec* d = RatedDecl(t);
    const QList<TQvReportData*> before = Branches(t, d);
    const QByteArray stream = t.Stream(d);
    // This is a copy, not a reference; a reference would follow a change of the page and compare
    // it with itself.
    const TRepEINFOData page = TFgnTest::Page(d);
    // The driver has to exist before ShowBranchList is called, as that call does not return until
    // the dialog is closed.
    TModalDriver driver({NewBranch(QStringLiteral("320500600112299"), "btnCancel")});
    EXPECT_FALSE(ShowBranchList(t.Kind->FindReportData(d, IdEINFO), true));
    // Without this a dialog that never ran the step would pass, since an untouched declaration is
    // just what is expected below.
    EXPECT_EQ(driver.StepsLeft(), 0);
    EXPECT_EQ(Branches(t, d), before);
    EXPECT_EQ(t.Stream(d), stream);
    EXPECT_EQ(TFgnTest::Page(d).TaxRate, page.TaxRate);
    EXPECT_EQ(TFgnTest::Page(d).RateCode, page.RateCode);
}

// The second argument `true` opens the list with a tab for a new branch, which the step fills.
// Accepting leaves two schedules, the head office's and the new one, and copies the rates set by
// RatedDecl to the enterprise page.
TEST(FgnBranchList, OkReplacesTheSchedulesAndPassesTheHeadOfficeRatesToTheEnterprise)
{
    TFgnTest t;
    TDeclareRec* d = RatedDecl(t);
    TModalDriver driver({NewBranch(QStringLiteral("320500600112299"))});
    ASSERT_TRUE(ShowBranchList(t.Kind->FindReportData(d, IdEINFO), true));
    EXPECT_EQ(driver.StepsLeft(), 0);
    // The list is fetched again because accepting puts the edited copies in place of the old
    // schedules; pointers taken before the dialog are of no use here.
    const QList<TQvReportData*> after = Branches(t, d);
    ASSERT_EQ(after.size(), 2);
    // All establishments now stand at the end of the declaration, the new one last.
    EXPECT_EQ(d->ReportDataList->last(), after.last());
    // Computed again with its settings, it is named after the establishment.
    EXPECT_EQ(after.last()->Name, QStringLiteral("A1001〖浦江精密机械苏州分公司〗的所得税情况表"));
    const TBranchDetails branch = BranchDetailsOf(after.last());
    EXPECT_EQ(branch.TaxpayerId, QStringLiteral("320500600112299"));
    EXPECT_EQ(branch.TradeCode, QStringLiteral("106920"));
    EXPECT_EQ(branch.OpeningDate, DateToSerial(QDate(2003, 5, 1)));
    const TRepEINFOData& page = TFgnTest::Page(d);
    EXPECT_TRUE(page.RateSet);
    EXPECT_EQ(page.TaxRate, 0.24);
    EXPECT_EQ(page.ActualTaxRate, 0.12);
    EXPECT_EQ(page.RateCode, QStringLiteral("240"));
    EXPECT_EQ(page.ReductionCode, QStringLiteral("12"));
    EXPECT_EQ(page.ReductionType, 2);
    EXPECT_EQ(page.ReductionYear, QStringLiteral("3"));
    EXPECT_EQ(page.ApprovalText, QStringLiteral("经济技术开发区"));
}

// The head office of an enterprise whose id is longer than the 17 characters its record keeps
// is still the head office: its registration is the enterprise's and it cannot be deleted.
TEST(FgnBranchList, TheHeadOfficeOfALongIdIsKnown)
{
    // A message box opened by OK would otherwise wait for a user inside the step.
    AutoAnswerMessages(QMessageBox::Ok);
    const QString id = QStringLiteral("91310115MA1H7ABC4X");
    TFgnTest t;
    t.Taxpayer.NSRSBH = id;
    t.Params.Values[QStringLiteral("NSRSBH")] = id;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    TModalDriver driver({[](QWidget* w) {
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("rzp"))->isEnabled());
        EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnDeleteCol"))->isEnabled());
        Click(w, "btnOK");
        // A dialog still visible after OK has refused it. It is then cancelled, so that
        // ShowBranchList returns and the test fails instead of hanging.
        if (w->isVisible()) {
            ADD_FAILURE() << "OK refused the head office's registration";
            Click(w, "btnCancel");
        }
    }});
    EXPECT_TRUE(ShowBranchList(t.Kind->FindReportData(d, IdEINFO), false));
    EXPECT_EQ(driver.StepsLeft(), 0);
    EXPECT_EQ(Branches(t, d).size(), 1);
}

// Each id is refused by a different check: the first has 16 characters, the second has a proper
// form but already belongs to the head office. Either way one message appears, the dialog stays
// open and no branch is added.
TEST(FgnBranchList, AWrongOrTakenTaxpayerIdKeepsTheUserOnTheTab)
{
    struct TCase {
        const char* name;
        QString id;
        QString message;
    };
    const QList<TCase> cases = {
        {"16 characters", QStringLiteral("3205006001122990"),
         QStringLiteral("纳税人识别号输入不正确！纳税人识别号不是标准的纳税人识别号格式。")},
        {"the head office's", QStringLiteral("310115600112233"),
         QStringLiteral("纳税人识别号输入不正确！已经存在相同纳税人识别号的机构。")},
    };
    for (const TCase& c : cases) {
        // Set up anew for each case, with the messages cleared, so that the comparison below sees
        // this case's message alone.
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
        TFgnTest t;
        TDeclareRec* d = RatedDecl(t);
        bool stayed = false;
        TModalDriver driver({[&](QWidget* w) {
            // The step is called directly instead of being given to the driver, so the dialog can
            // be looked at right after OK was pressed.
            NewBranch(c.id)(w);
            // This has to be read before 取消, which closes the dialog in any case.
            stayed = w->isVisible();
            Click(w, "btnCancel");
        }});
        EXPECT_FALSE(ShowBranchList(t.Kind->FindReportData(d, IdEINFO), true)) << c.name;
        EXPECT_TRUE(stayed) << c.name;
        EXPECT_EQ(ShownMessages(), QStringList{c.message}) << c.name;
        EXPECT_EQ(Branches(t, d).size(), 1) << c.name;
    }
}

// The declaration gets a second establishment by hand. The dialog is opened from that schedule,
// deletes it, and the declaration is left with the head office alone once OK is pressed.
TEST(FgnBranchList, DeletingTheOnlyBranchLeavesNoTabShownAndOkRemovesIt)
{
    AutoAnswerMessages(QMessageBox::Yes);
    TFgnTest t;
    TDeclareRec* d = RatedDecl(t);
    TQvReportData* branch = t.Add(d, "A1001");
    // The branch needs an id of its own, as the dialog refuses one that another establishment
    // already has.
    TBranchDetails details = BranchDetailsOf(branch);
    details.TaxpayerId = QStringLiteral("320500600112299");
    details.BranchName = QStringLiteral("分公司");
    SetBranchDetails(branch, details);
    bool noneShown = false;
    TModalDriver driver({[&](QWidget* w) {
        auto* tabs = w->findChild<QTabBar*>(QStringLiteral("rtEList"));
        // Opened from the branch's schedule without a new branch, the list starts on that branch's
        // tab; the head office is at index 0.
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnDeleteCol"))->isEnabled() &&
                     tabs->currentIndex() == 0);
        Click(w, "btnDeleteCol");
        EXPECT_EQ(tabs->count(), 1);
        // The head office cannot be deleted.
        tabs->setCurrentIndex(0);
        noneShown = !w->findChild<QPushButton*>(QStringLiteral("btnDeleteCol"))->isEnabled() &&
                    !w->findChild<QLineEdit*>(QStringLiteral("reTaxid"))->isEnabled();
        Click(w, "btnOK");
    }});
    ASSERT_TRUE(ShowBranchList(branch, false));
    EXPECT_TRUE(noneShown);
    const QList<TQvReportData*> after = Branches(t, d);
    ASSERT_EQ(after.size(), 1);
    // The count alone could hide that the wrong one was removed; the id shows that the head office
    // is left.
    EXPECT_EQ(BranchIdentityOf(after.first()).TaxpayerId, t.Taxpayer.NSRSBH);
}

// The opening on 2003-05-01 and the report year 2005 leave 2003 and 2004 as the years that can be
// entered. The test tries one year on each side, appends 2004 and compares both the list shown and
// the history stored.
TEST(FgnBranchList, ProfitHistoryTakesOnlyYearsFromTheOpeningToTheYearBeforeTheReportYear)
{
    TFgnTest t;
    TDeclareRec* d = RatedDecl(t);
    TQvReportData* branch = t.Add(d, "A1001");
    TBranchDetails details = BranchDetailsOf(branch);
    details.TaxpayerId = QStringLiteral("320500600112299");
    details.BranchName = QStringLiteral("分公司");
    details.Address = QStringLiteral("苏州");
    details.TradeCode = QStringLiteral("106920");
    details.OpeningDate = DateToSerial(QDate(2003, 5, 1));
    // A year before the opening is kept in the record but never listed.
    details.ProfitHistory = {{2001, 1.0, 0.3, 0.3}};
    SetBranchDetails(branch, details);
    QStringList shown;
    // Years outside the range cannot be entered.
    bool earlyRefused = false;
    TModalDriver driver({[&](QWidget* w) {
        auto* year = w->findChild<QSpinBox*>(QStringLiteral("rsYear"));
        auto* append = w->findChild<QPushButton*>(QStringLiteral("btnAppend"));
        // The loss is listed as "-5000.50"; the 7.5% chosen below is listed as "7.50%" and stored
        // as 0.075.
        w->findChild<QDoubleSpinBox*>(QStringLiteral("rnProfit"))->setValue(-5000.5);
        w->findChild<QComboBox*>(QStringLiteral("rcFactRate"))->setCurrentText(QStringLiteral("7.5%"));
        // A spin box moves a value outside its range to the nearest bound: 2002 becomes 2003, and
        // 2005 further down becomes 2004.
        year->setValue(2002);
        earlyRefused = year->value() == 2003;
        year->setValue(2004);
        append->click();
        // The report year's entry follows the schedule's own lines.
        year->setValue(2005);
        earlyRefused = earlyRefused && year->value() == 2004;
        auto* list = w->findChild<QTreeWidget*>(QStringLiteral("rlList"));
        // The rows are put one after another into a single list, four texts to a row, so the four
        // strings expected below also say that exactly one year is listed.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            for (int c = 0; c < 4; ++c)
                shown << list->topLevelItem(i)->text(c);
        Click(w, "btnOK");
    }});
    ASSERT_TRUE(ShowBranchList(branch, false));
    EXPECT_TRUE(earlyRefused);
    EXPECT_EQ(shown, (QStringList{"2004", "-5000.50", "30.00%", "7.50%"}));
    const TBranchDetails stored = BranchDetailsOf(Branches(t, d).last());
    // 2001 is kept although it was not listed, 2004 is the year appended, and 2005 is the report
    // year's own entry, with no profit and both rates at 30%.
    const QList<TBranchProfitYear> expected{{2001, 1.0, 0.3, 0.3}, {2004, -5000.5, 0.3, 0.075}, {2005, 0, 0.3, 0.3}};
    EXPECT_EQ(stored.ProfitHistory, expected);
}
