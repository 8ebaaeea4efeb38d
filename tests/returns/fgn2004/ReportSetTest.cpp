// The report set of a 2004 declaration, its commands' states, new declarations with their
// numbering and the previous year's figures, and the records the user adds and deletes.
#include "F1Book.h"
#include "FgnFixture.h"
#include "FgnForms.h"
#include "FormBlock.h"
#include "ReportA1001.h"
#include "ReportEINFO.h"
#include "ReportMainForms.h"
#include "WizardDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// Codes are taken by their position in the report table, both ends included, so what a range holds
// depends on the table's order and not on the spelling of the codes. If the last code stands
// before the first, the list is empty.
QStringList Range(const QString& first, const QString& last)
{
    QStringList codes;
    for (int i = ReportIndexOfCode(first); i <= ReportIndexOfCode(last); ++i)
        codes << ReportCode(i);
    return codes;
}

// A step that sets up the details dialog and confirms it.
TModalDriver::TStep Details(int year, int count = 1, bool consolidated = false)
{
    // The step runs later, while the dialog is open and after this function has returned, so the
    // lambda copies its arguments; captured by reference they would be gone by then.
    return [=](QWidget* window) {
        window->findChild<QSpinBox*>(QStringLiteral("edtReportYear"))->setValue(year);
        window->findChild<QCheckBox*>(QStringLiteral("ckMult"))->setChecked(count > 1);
        // With the default count of 1 the mark is cleared and the number field is left alone. A
        // count of 2 asks for the second return of the year, whose Sequence is 1.
        if (count > 1)
            window->findChild<QSpinBox*>(QStringLiteral("edtMult"))->setValue(count);
        window->findChild<QCheckBox*>(QStringLiteral("ckSummarize"))->setChecked(consolidated);
        window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    };
}

}  // namespace

// A row checks just the codes it lists as present or absent; a code in neither list is not looked
// at, and an empty list checks nothing. The B declaration at the end is compared as a whole list
// instead.
TEST(FgnReportSet, FollowsTypeConsolidationAreaAndYear)
{
    const QString bj = QStringLiteral("110105"), sz = QStringLiteral("440305"), sh = QStringLiteral("310115");
    // The two ranges must not overlap: the "elsewhere 2007" row expects the whole of one and
    // nothing of the other.
    const QStringList old = Range("AFF10", "AFT40"), y2007 = Range("AFF01", "AFFF4");
    const struct {
        const char* what;
        QString area;
        QString type;
        int year;
        bool consolidated;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"Shenzhen 2005", sz, "A", 2005, false, {"X4403", "A0000", "A1500", "A0A01"}, old + QStringList{"A1300", "B0000"}},
        {"Shenzhen 2006", sz, "A", 2006, false, Range("A1300", "A1307") + QStringList{"AFF10"}, {"X4403", "A1308"}},
        {"Beijing 2005", bj, "A", 2005, false, {"A0000"}, {"X4403", "A1300"}},
        {"Beijing 2006", bj, "A", 2006, false, Range("A1300", "A1310"), {}},
        {"elsewhere 2006", sh, "A", 2006, false, {"AFF10", "AFT40"}, {"A1300"}},
        {"elsewhere 2007", sh, "A", 2007, false, y2007 + Range("A1300", "A1307"), old},
        {"consolidated", sh, "A", 2005, true, {"A1000", "A1001", "A1002"}, {}},
        {"consolidated B", sh, "B", 2005, true, {"B0000"}, {"A1000", "A1001"}},
        {"both A and B", sh, "C", 2006, false, {"A0000", "B0000", "B0B01", "AFF10"}, {}},
    };
    for (const auto& c : cases) {
        // Every row gets a fixture of its own, so no declaration made for an earlier row is there
        // to influence the next.
        TFgnTest t(c.area);
        const QStringList codes = TFgnTest::Codes(t.NewDecl(c.year, c.type, c.consolidated));
        for (const QString& code : c.present)
            EXPECT_TRUE(codes.contains(code)) << c.what << " lacks " << code.toStdString();
        for (const QString& code : c.absent)
            EXPECT_FALSE(codes.contains(code)) << c.what << " holds " << code.toStdString();
    }
    TFgnTest t;
    // The full comparison also fixes the order and the number of records: B0B01 has to come
    // exactly four times.
    EXPECT_EQ(TFgnTest::Codes(t.NewDecl(2006, "B")),
              (QStringList{"EINFO", "B0000", "B0B01", "B0B01", "B0B01", "B0B01"}));
}

TEST(FgnReportSet, StatementSetsByIndustryAndByChoice)
{
    TFgnTest t;
    // The industry has to be in the parameters before the declaration is made, because the new
    // declaration's page and its statement style are expected to follow from it: 6920 shows up as
    // trade code 106920 and gives style 3.
    t.Params.Values[QStringLiteral("GBHY")] = QStringLiteral("6920");  // securities
    TDeclareRec* d = t.NewDecl(2006);
    EXPECT_EQ(TFgnTest::Page(d).TradeCode, QStringLiteral("106920"));
    EXPECT_EQ(t.Kind->GetFinancialStyle(d), 3);
    // The list is built anew at each call, so the same lambda serves before and after a change of
    // style. Sorting takes the order of the records out of the comparison; the expected ranges
    // must therefore be in alphabetical order too.
    auto statements = [&] {
        QStringList codes = TFgnTest::Codes(d).filter(QRegularExpression(QStringLiteral("^AF")));
        codes.sort();
        return codes;
    };
    EXPECT_EQ(statements(), (QStringList{"AFT40", "AFZ10", "AFZ11", "AFZ12", "AFZ20"}));
    const std::int32_t aft40 = ReportIdOfIndex(ReportIndexOfCode(QStringLiteral("AFT40")));
    // The pointer is kept to compare identity, not just the code: a statement belonging to both
    // styles must remain the same record. One deleted and made again would carry the right code
    // but have lost its figures.
    TQvReportData* kept = t.Kind->FindReportData(d, aft40);
    t.Kind->SetFinancialStyle(d, 1);
    EXPECT_EQ(statements(), Range("AFF10", "AFF22") + Range("AFT30", "AFT40"));
    EXPECT_EQ(t.Kind->FindReportData(d, aft40), kept) << "AFT40 stays";
    EXPECT_EQ(d->Modified, 1);
    // Style 0 stands for a choice given up, so the style set just before, 1, has to survive it.
    t.Kind->SetFinancialStyle(d, 0);  // cancelled
    EXPECT_EQ(t.Kind->GetFinancialStyle(d), 1);
}

TEST(FgnCommands, StatesByRightsStatusTypeAndArea)
{
    // The numbers in the three lists are the action indexes handed to GetAction. An index in none
    // of a row's lists is not checked for that row.
    const struct {
        const char* what;
        QString area;
        int rights;
        int status;
        QString type;
        QList<int> enabled;
        QList<int> disabled;  // visible but disabled
        QList<int> hidden;
    } cases[] = {
        // Page set-up, preview and the print dialogs (PDF) need no printer.
        {"rights 2", "310115", 2, 1, "A", {1, 2, 5, 7, 8, 10, 11, 15, 25, 26, 39}, {3, 6}, {0, 4, 13, 16, 36, 37}},
        {"rights 3", "310115", 3, 1, "A", {3}, {6}, {4}},
        // The related-party information opens also where it can only be looked at.
        {"declared", "310115", 3, 2, "A", {4, 17}, {}, {3, 18, 19, 38}},
        // The new related-party report has its dialog; deleting waits for a record to be shown.
        {"administrator", "310115", 4, 1, "A", {6, 17, 18, 38}, {19, 30}, {20, 21, 22}},
        {"B type", "310115", 4, 1, "B", {}, {}, {17, 18, 22, 27, 28, 29, 33, 34, 35, 38}},
        {"Beijing", "110105", 4, 1, "A", {20}, {21}, {}},
    };
    for (const auto& c : cases) {
        TFgnTest t(c.area, c.rights);
        TDeclareRec* d = t.NewDecl(2006, c.type);
        // The status is written straight into the flags before the states are computed, so a
        // declared return (2) needs no real filing here.
        d->Flags = c.status;
        TReportGroupList groups;
        t.Kind->BuildReportTree(d, &groups);
        // The actions have to exist before their states can be updated. The groups filled in by
        // the tree belong to this loop and are released at its end; the checks between are
        // EXPECTs, which do not leave early and so cannot skip the release.
        t.Kind->CreateDeclareActions(d);
        t.Kind->UpdateActionStates(d);
        auto action = [&](int i) { return t.Kind->GetAction(d, i); };
        for (int i : c.enabled)
            EXPECT_TRUE(action(i)->Visible() && action(i)->Enabled()) << c.what << ' ' << i;
        for (int i : c.disabled)
            EXPECT_TRUE(action(i)->Visible() && !action(i)->Enabled()) << c.what << ' ' << i;
        // A hidden action must be neither visible nor enabled; one that is invisible but still
        // enabled fails here.
        for (int i : c.hidden)
            EXPECT_FALSE(action(i)->Visible() || action(i)->Enabled()) << c.what << ' ' << i;
        // The groups: 3 branches, 4 related parties, 5 statements, 6 filing records.
        QList<int> shown;
        for (TCustomReportAction* group : *HeaderOf(d)->GroupActions)
            if (group->Visible())
                shown << group->ActionIndex;
        // The type is tested before the area, so a B declaration would have just groups 0 to 2 in
        // Beijing as well. Group 6 is expected for Beijing alone, and the order counts, since the
        // lists are compared as they stand.
        const QList<int> expected = c.type == "B" ? QList<int>{0, 1, 2} : c.area == "110105" ? QList<int>{0, 1, 2, 4, 5, 6}
                                                                                            : QList<int>{0, 1, 2, 4, 5};
        // The groups are compared for undeclared returns only, which leaves out the "declared" row
        // with its status 2.
        if (c.status == 1) {
            EXPECT_EQ(shown, expected) << c.what;
        }
        ClearReportGroups(groups);
    }
}

TEST(FgnNewDeclaration, NumbersSeveralDeclarationsOfAYear)
{
    AutoAnswerMessages(QMessageBox::Yes);
    TFgnTest t;
    t.NewDecl(2004);
    // Goes through NewDeclare with its real dialog, on a declaration already entered in the
    // taxpayer's list. The result is null when the declaration was dropped, yet the record itself
    // is kept in the fixture either way, so that the last check can still look at its data.
    auto create = [&](const QList<TModalDriver::TStep>& steps) {
        auto decl = std::make_unique<TDeclareRec>();
        decl->Declare = t.Kind;
        decl->Taxpayer = &t.Taxpayer;
        t.Taxpayer.Declarations->append(decl.get());
        // The driver has to be in place before the call, because NewDeclare does not return until
        // its dialog is closed.
        TModalDriver driver(steps);
        const bool kept = t.Kind->NewDeclare(decl.get());
        // A step left over would mean that its dialog did not open.
        EXPECT_EQ(driver.StepsLeft(), 0);
        t.Decls.push_back(std::move(decl));
        return kept ? t.Decls.back().get() : nullptr;
    };

    // A second one without asking for several: Yes numbers it.
    ClearShownMessages();
    TDeclareRec* second = create({Details(2004)});
    ASSERT_NE(second, nullptr);
    // Sequence counts from zero: 0 is the year's first return, 1 the one captioned 第二份.
    EXPECT_EQ(HeaderOf(second)->Sequence, 1);
    EXPECT_EQ(second->Caption, QStringLiteral("2004年度第二份所得税申报表"));
    EXPECT_EQ(second->SB, DateToSerial(QDate(2004, 1, 1)));
    EXPECT_EQ(GetDeclareStatus(second), QvStatusUndeclared);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].startsWith(QStringLiteral("当前系统中已经存在1份纳税人310115600112233-"))) << ShownMessages()[0].toStdString();

    // The third of a year without any: No makes it the only one.
    AutoAnswerMessages(QMessageBox::No);
    ClearShownMessages();
    TDeclareRec* alone = create({Details(2005, 3)});
    ASSERT_NE(alone, nullptr);
    // The dialog asked for number 3, which would be Sequence 2; the answer No gives up the
    // numbering altogether, and the return becomes the plain one of 2005.
    EXPECT_EQ(HeaderOf(alone)->Sequence, 0);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].contains(QStringLiteral("建立2005年度第3份企业所得税申报表"))) << ShownMessages()[0].toStdString();

    // Cancel in a question, or in the dialog, drops the new declaration.
    AutoAnswerMessages(QMessageBox::Cancel);
    // 2004 already has returns, so confirming the dialog without a number raises the question, and
    // it is the question that is cancelled. The next line closes the dialog itself before any
    // question.
    EXPECT_EQ(create({Details(2004)}), nullptr);
    EXPECT_EQ(create({[](QWidget* window) { static_cast<QDialog*>(window)->reject(); }}), nullptr);
    EXPECT_EQ(t.Decls.back()->PluginData, nullptr) << "its data is released";
}

TEST(FgnNewDeclaration, TakesThePreviousYearsFiguresOfTheSameNumber)
{
    AutoAnswerMessages(QMessageBox::Yes);
    TFgnTest t;
    // Two returns of 2003 that differ in their approval text show which of them the new one
    // copies; with a single one, a copy from the wrong number would go unnoticed.
    TDeclareRec* first = t.NewDecl(2003, "A", true, 0);
    TDeclareRec* same = t.NewDecl(2003, "A", true, 1);
    TFgnTest::Page(first).ApprovalText = QStringLiteral("第一份");
    TFgnTest::Page(same).ApprovalText = QStringLiteral("第二份");
    // Set here so that finding it false in the new return proves the mark was reset and not simply
    // copied from an unset one.
    TFgnTest::Page(same).RateSet = true;
    // A consolidated declaration brings one A1001 of its own; with these three it has the 4 that
    // are counted in the new return.
    for (int i = 0; i < 3; ++i)
        t.Add(same, "A1001");
    t.Add(same, "A130A");
    auto* main = t.Kind->FindReportData(same, IdA0000);
    // This amount exists to be left behind: the same cell, row 2 column 1, has to read 0 in the
    // new year's form.
    main->Report->SetFloat(main, 2, 1, 1000);

    auto decl = std::make_unique<TDeclareRec>();
    decl->Declare = t.Kind;
    decl->Taxpayer = &t.Taxpayer;
    t.Taxpayer.Declarations->append(decl.get());
    // Number 2 becomes Sequence 1, the number of the second 2003 return made above.
    TModalDriver driver({Details(2004, 2, true)});
    ASSERT_TRUE(t.Kind->NewDeclare(decl.get()));
    // The plain pointer is taken before the move, which leaves decl empty.
    TDeclareRec* d = decl.get();
    t.Decls.push_back(std::move(decl));

    const QStringList codes = TFgnTest::Codes(d);
    EXPECT_EQ(codes.count(QStringLiteral("A1001")), 4);
    EXPECT_EQ(codes.count(QStringLiteral("A130A")), 1);
    EXPECT_EQ(TFgnTest::Page(d).ApprovalText, QStringLiteral("第二份")) << "the previous year's of the same number";
    EXPECT_FALSE(TFgnTest::Page(d).RateSet) << "rates are set again";
    EXPECT_EQ(TFgnTest::Page(d).Year, 2004);
    // The main form starts anew: this year's period, nothing of last year's amounts.
    TQvReportData* form = t.Kind->FindReportData(d, IdA0000);
    EXPECT_EQ(form->Report->GetFloat(form, 0, 0), DateToSerial(QDate(2004, 1, 1)));
    EXPECT_EQ(form->Report->GetFloat(form, 2, 1), 0);
    EXPECT_EQ(form->Report->GetFloat(form, 2, 17), 0.30);
    // Figures taken over from the previous year are not a change by the user, so the new return
    // must not count as modified.
    EXPECT_EQ(d->Modified, 0);
}

TEST(FgnRecords, FilingRecordsAreAddedAndDeletedByArea)
{
    const struct {
        QString area;
        bool deletable;
    } cases[] = {{"110105", true}, {"310115", true}, {"440305", false}};
    for (const auto& c : cases) {
        TFgnTest t(c.area);
        TDeclareRec* d = t.NewDecl(2006);
        {
            // The block ends the driver's life with the dialog it serves. An ASSERT inside the
            // lambda leaves only the lambda: with a wrong number of boxes, OK is not clicked.
            TModalDriver driver({[](QWidget* window) {
                auto* ok = window->findChild<QPushButton*>(QStringLiteral("btnOK"));
                EXPECT_FALSE(ok->isEnabled()) << "nothing ticked";
                const QList<QCheckBox*> forms = window->findChildren<QCheckBox*>();
                ASSERT_EQ(forms.size(), 15);
                // The boxes are addressed by position from 0, so box 2 is S0003 and box 4 is
                // S0005. Inserting a form among them shifts these indexes and the codes expected
                // below.
                forms[2]->setChecked(true);
                forms[4]->setChecked(true);
                ok->click();
            }});
            t.Kind->AddFilingRecord(d);
        }
        EXPECT_EQ(TFgnTest::Codes(d).filter(QRegularExpression(QStringLiteral("^S"))), (QStringList{"S0003", "S0005"}));
        EXPECT_EQ(d->Modified, 1);

        AutoAnswerMessages(QMessageBox::Cancel);
        // IdS0001 + 2 is the id of S0003, as the ids of the filing records follow each other.
        // Cancel is tried first, since the record has to be still there for the confirmed attempt.
        t.Kind->DeleteReportData(t.Kind->FindReportData(d, IdS0001 + 2));
        EXPECT_TRUE(TFgnTest::Codes(d).contains(QStringLiteral("S0003"))) << "cancelled";
        AutoAnswerMessages(QMessageBox::Ok);
        t.Kind->DeleteReportData(t.Kind->FindReportData(d, IdS0001 + 2));
        // Even with the question answered Ok, the record stays where the area does not let it be
        // deleted, as in the 440305 row.
        EXPECT_EQ(TFgnTest::Codes(d).contains(QStringLiteral("S0003")), !c.deletable) << c.area.toStdString();
    }
}

// The head office's own establishment cannot be deleted, has the enterprise's rates at every
// computation of the enterprise page and holds and names its filing file with the enterprise's whole id, also when the
// id is longer than the 17 characters of its record's field.
TEST(FgnRecords, TheHeadOfficesOwnEstablishmentStays)
{
    AutoAnswerMessages(QMessageBox::Ok);
    // The first id has 15 characters and fits the field of 17; the second has 18 and would come
    // back cut by one if it were read from that field.
    for (const QString& id : {QStringLiteral("310115600112233"), QStringLiteral("91310115MA1H7ABC4X")}) {
        SCOPED_TRACE(id.toStdString());
        TFgnTest t;
        t.Taxpayer.NSRSBH = id;
        // The id is held in two places, the taxpayer's record and its parameters. Both are set,
        // and before the declaration is made, so that they agree when it picks the id up.
        t.Params.Values[QStringLiteral("NSRSBH")] = id;
        TDeclareRec* d = t.NewDecl(2005, "A", true);
        // Looked up while it is the only A1001, so this is certain to be the head office's own
        // record and not the branch added next.
        TQvReportData* own = t.Kind->FindReportData(d, IdA1001);
        EXPECT_EQ(BranchIdentityOf(own).TaxpayerId, id);
        TQvReportData* branch = t.Add(d, "A1001");
        // This is a copy: the new id and name reach the record only through SetBranchDetails.
        TBranchDetails details = BranchDetailsOf(branch);
        details.TaxpayerId = QStringLiteral("310115600112299");
        details.BranchName = QStringLiteral("分公司");
        SetBranchDetails(branch, details);

        TRepEINFOData& page = TFgnTest::Page(d);
        page.TaxRate = 0.24;
        page.RateSet = true;
        TQvReportData* info = t.Kind->FindReportData(d, IdEINFO);
        // Writing to the page changes the page alone; the recalculation is what carries the rate
        // on to the head office's record. The branch keeps its 0.3.
        info->Report->Recalculate(info);
        EXPECT_TRUE(BranchDetailsOf(own).RateSet);
        EXPECT_EQ(BranchDetailsOf(own).TaxRate, 0.24);
        EXPECT_EQ(BranchDetailsOf(branch).TaxRate, 0.3) << "a branch's own";

        const QStringList names = t.Kind->FilingFileNames(d);
        EXPECT_TRUE(names.contains(QStringLiteral("WZSDSSBBA1001ZFZJGNDSDSQKB_1_20050101_20051231_%1_V10.XML").arg(id)))
            << names.join(u',').toStdString();
        // Both deletions are confirmed by the automatic Ok, so the refusal to delete the first
        // comes from the record being the head office's. Of two records one remains, and it has to
        // be that one.
        t.Kind->DeleteReportData(own);
        t.Kind->DeleteReportData(branch);
        TReportDataList left;
        EXPECT_EQ(t.Kind->GetReportDataList(d, IdA1001, &left), 1);
        EXPECT_EQ(left.value(0), own);
    }
}

TEST(FgnRecords, ANewPeriodReachesTheFormsThatHoldIt)
{
    TFgnTest t;
    // Consolidated, so that there is an A1001 whose period can be checked beside the main form's.
    TDeclareRec* d = t.NewDecl(2006, "A", true);
    TModalDriver driver({Details(2005, 1, true)});
    t.Kind->ShowDeclarationDetails(d);
    EXPECT_EQ(GetDeclareYear(d), 2005);
    TQvReportData* form = t.Kind->FindReportData(d, IdA0000);
    // Row 0 of the main form holds the period, its start in column 0 and its end in column 1.
    EXPECT_EQ(form->Report->GetFloat(form, 0, 1), DateToSerial(QDate(2005, 12, 31)));
    EXPECT_EQ(BranchIdentityOf(t.Kind->FindReportData(d, IdA1001)).Start,
              DateToSerial(QDate(2005, 1, 1)));
    // The file names are built from the period as well; dates left at 2006 in the branch record
    // would show here.
    const QStringList names = t.Kind->FilingFileNames(d);
    EXPECT_TRUE(names.contains(QStringLiteral("WZSDSSBBA1001ZFZJGNDSDSQKB_1_20050101_20051231_310115600112233_V10.XML")))
        << names.join(u',').toStdString();
}

// A new return holds nothing that a change of its type, consolidation or year would lose,
// whatever its type, edition and year, also after the enterprise's rates changed and reached the
// forms holding a copy of them; so such a change asks nothing. What the user types is held: any
// figure of a cell a form takes typing in (a rate too: one typed over the enterprise's, a deemed
// profit rate), a remark, a statement's amount.
TEST(FgnReportSet, ANewReturnHoldsNothingAndWhatIsTypedIsHeld)
{
    AutoAnswerMessages(QMessageBox::Ok);
    for (const QString area : {QStringLiteral("310115"), QStringLiteral("440305"), QStringLiteral("110105")}) {
        TFgnTest t(area);
        for (const int year : {2005, 2006, 2007})
            for (const QString type : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
                for (const bool consolidated : {false, true}) {
                    // Names the combination in a failure, for example "310115 2006A+", where the
                    // plus means consolidated.
                    SCOPED_TRACE((area + u' ' + QString::number(year) + type + (consolidated ? u'+' : u' ')).toStdString());
                    TDeclareRec* d = t.NewDecl(year, type, consolidated);
                    TQvReportData* info = t.Kind->FindReportData(d, IdEINFO);
                    TFgnTest::Page(d).TaxRate = TFgnTest::Page(d).ActualTaxRate = 0.24;
                    // The changed rates are spread by both calls before anything is checked, so
                    // the forms hold copies of 0.24 that must not pass for something typed.
                    info->Report->Recalculate(info);
                    GiveEnterpriseRates(d);
                    // Each form shown and read back as it showed (the cover, which no change
                    // removes, aside).
                    for (TQvReportData* data : d->ReportDataList->mid(1)) {
                        // Showing a form and reading it back is where a prefilled or computed cell
                        // could turn into an entry. The check waits for a second loop, after every
                        // one of these forms has made the trip.
                        TF1Book book;
                        data->Report->LoadBook(data, &book);
                        data->Report->ReadBook(data, &book);
                    }
                    for (TQvReportData* data : d->ReportDataList->mid(1)) {
                        auto* report = dynamic_cast<::TCustomReport*>(data->Report);
                        ASSERT_NE(report, nullptr);
                        EXPECT_EQ(report->HoldsEntries(data), false) << data->Name.toStdString();
                    }
                    // Every figure a described form takes typing in, one at a time, and a remark.
                    for (TQvReportData* data : std::as_const(*d->ReportDataList)) {
                        auto* report = dynamic_cast<TFgnFormReport*>(data->Report);
                        // A1002 keeps its classes as records of its own, not in its form's cells.
                        if (!report || !report->FormData(data) || data->Report->GetCode() == IdA1002)
                            continue;
                        const TFormDescription& form = report->Form();
                        // A reference into the record itself, so the values set below are what
                        // HoldsEntries sees.
                        TFormInstance& values = report->FormData(data)->Values;
                        for (const TFormLine& line : form.Lines)
                            for (int c = 0; c < line.Cells.size(); ++c) {
                                const TFormCellRef ref{line.Number, c};
                                const TFormCell& cell = line.Cells[c];
                                // The head office's rates are the enterprise's: they take no typing.
                                if (cell.Role != TFormRole::Entry ||
                                    (form.CellFormat(ref) == TFormFormat::Ratio && IsHeadOfficeRecord(data)))
                                    continue;
                                // The form is put back after each cell. Without that, the first
                                // value set would keep HoldsEntries true, and a later cell that it
                                // overlooks would still pass.
                                const TFormInstance kept = values;
                                // Text goes into text columns and into cells without a numeric
                                // storage size; the others get 12.5, which is neither zero nor the
                                // 0.24 given as the enterprise's rate.
                                if (form.Columns[c].Text || FormStorageSize(cell.Storage) == 0)
                                    SetFormCellText(values, ref, QStringLiteral("台"));
                                else
                                    SetFormCellValue(form, values, ref, TFormValue::OfRatio(12.5));
                                EXPECT_TRUE(report->HoldsEntries(data))
                                    << data->Name.toStdString() << " line " << line.Number << " column " << c;
                                values = kept;
                            }
                    }
                    // Declarations that lack this report are passed over. The amount is not taken
                    // out again, which is harmless as this is the last check on the declaration.
                    if (TQvReportData* statement = t.Kind->FindReportData(d, ReportIdOfIndex(25))) {
                        statement->Report->SetFloat(statement, 1, 1, 1000);
                        EXPECT_TRUE(dynamic_cast<::TCustomReport*>(statement->Report)->HoldsEntries(statement));
                    }
                }
    }
}
