// The establishment schedule A1001 of a consolidated return: one record per head office or
// branch, its stream block, its report-year history entry and name, the new year's records and
// the branch list's rules for new establishments.
#include "BranchList.h"
#include "FgnConst.h"
#include "FgnFixture.h"
#include "FgnForms.h"
#include "RemarkLists.h"
#include "ReportA1001.h"
#include "StreamOperation.h"
#include "WizardDriver.h"

#include <QBuffer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QDateEdit>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

QList<TQvReportData*> Branches(TFgnTest& t, TDeclareRec* d)
{
    TReportDataList list;
    t.Kind->GetReportDataList(d, IdA1001, &list);
    return list;
}

// A branch of `d` with its registration, rates and an earlier year of history.
TQvReportData* AddBranch(TFgnTest& t, TDeclareRec* d, const QString& id, const QString& name, double rate)
{
    TQvReportData* branch = t.Add(d, "A1001");
    TBranchDetails details = BranchDetailsOf(branch);
    details.TaxpayerId = id;
    details.BranchName = name;
    details.Address = QStringLiteral("苏州工业园区星湖街1号");
    details.TradeCode = QStringLiteral("106920");
    details.OpeningDate = DateToSerial(QDate(2003, 5, 1));
    details.RateSet = true;
    details.RateCode = QStringLiteral("240");
    details.TaxRate = rate;
    details.ActualTaxRate = rate / 2;
    details.ProfitHistory = {{2004, -5000, rate, rate / 2}};
    details.AuditHistory = details.ProfitHistory;
    SetBranchDetails(branch, details);
    return branch;
}

// The figures of a record as GetFloat gives them: column `col` of lines 1 to 24.
QList<double> Figures(TQvReportData* data, int col)
{
    QList<double> figures;
    for (int line = 1; line <= 24; ++line)
        figures << data->Report->GetFloat(data, col, line);
    return figures;
}

// Records the calls of a report's Recalculate and SetFloat (the summary by rate, the rates
// schedule).
class TRecording : public TBlockReport {
public:
    explicit TRecording(std::int32_t id) : TBlockReport(nullptr, id, 0, 0, static_cast<std::uint8_t>(ReportIndexOfId(id))) {}
    void Recalculate(TQvReportData*) override { ++Calls; }
    void SetFloat(TQvReportData*, std::int32_t col, std::int32_t row, double value) override
    {
        Set << QString::asprintf("%d,%d,%.4f", col, row, value);
    }
    int Calls = 0;
    QStringList Set;
};

}  // namespace

// Every part of the block comes back from the stream: the period, the amounts, the rates, the
// registration, both histories and the remarks (those of lines 18 to 24 under 19 to 25).
TEST(FgnEstablishments, TheStreamKeepsTheRecordAndItsRemarksUnderTheirIndexes)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    TQvReportData* branch = AddBranch(t, d, QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), 0.24);
    for (const auto& [line, value] : QList<QPair<int, double>>{{1, 1000.5}, {2, 300}, {17, 12.25}, {18, 7}, {22, -40}})
        branch->Report->SetFloat(branch, 2, line, value);
    branch->Report->SetFloat(branch, 1, 1, 999);
    for (const int line : {1, 17, 18, 24})
        branch->Report->SetText(branch, 4, line, QStringLiteral("第%1行 ").arg(line));
    const QByteArray stream = t.Stream(d);

    TDeclareRec* again = t.NewDecl(2005, "A", true);
    t.Load(again, stream);
    ASSERT_EQ(Branches(t, again).size(), 2);
    TQvReportData* loaded = Branches(t, again).last();
    EXPECT_EQ(Figures(loaded, 2), Figures(branch, 2));
    EXPECT_EQ(Figures(loaded, 1), Figures(branch, 1));
    EXPECT_EQ(loaded->Report->GetFloat(loaded, 2, 21), 700.5) << "lines 14 + 16 + 20 − 4";
    const TBranchDetails d1 = BranchDetailsOf(branch), d2 = BranchDetailsOf(loaded);
    EXPECT_EQ(d2.BranchName, d1.BranchName);
    EXPECT_EQ(d2.OpeningDate, d1.OpeningDate);
    EXPECT_EQ(d2.RateCode, QStringLiteral("240"));
    EXPECT_EQ(d2.TaxRate, 0.24);
    EXPECT_EQ(d2.ProfitHistory, d1.ProfitHistory);
    EXPECT_EQ(BranchIdentityOf(loaded).Start, d->SB);
    // Stored without their trailing blanks.
    for (const int line : {1, 17, 18, 24})
        EXPECT_EQ(loaded->Report->GetText(loaded, 4, line), QStringLiteral("第%1行").arg(line)) << line;

    // The remark list stands last in the record's block, under the stored indexes.
    QByteArray block;
    {
        QBuffer out(&block);
        out.open(QIODevice::WriteOnly);
        branch->Report->SaveToStream(branch, &out, 0x02000006);
    }
    QByteArray remarks;
    {
        QBuffer out(&remarks);
        out.open(QIODevice::WriteOnly);
        WriteRemarkList(&out, {{0, QStringLiteral("第1行")}, {16, QStringLiteral("第17行")}, {19, QStringLiteral("第18行")},
                               {25, QStringLiteral("第24行")}});
    }
    EXPECT_TRUE(block.endsWith(remarks));
    EXPECT_EQ(ReadBranchDetails(block).ProfitHistory, d1.ProfitHistory);
}

// An older writer kept parts of the investment income in two more slots; they are added into
// line 17 when read, in each of the three columns.
TEST(FgnEstablishments, OlderSlotsAreAddedIntoTheInvestmentIncome)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    QByteArray block = NewBranchBlock(d->SB, d->SE, QStringLiteral("320500600112299"), QStringLiteral("分公司"));
    auto put = [&block](int at, double value) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        WriteStreamDouble(&out, value);
        block.replace(at, 8, bytes);
    };
    for (const int array : {16, 208, 400}) {
        put(array + 16 * 8, 100);
        put(array + 17 * 8, 20);
        put(array + 18 * 8, 3);
        put(array + 19 * 8, 50);  // line 18
    }
    TQvReportData* branch = t.Add(d, "A1001");
    QBuffer in(&block);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(branch->Report->LoadFromStream(branch, &in, static_cast<std::int32_t>(block.size()), 0x02000006), block.size());
    EXPECT_EQ(branch->Report->GetFloat(branch, 1, 17), 123);
    EXPECT_EQ(branch->Report->GetFloat(branch, 2, 17), 123);
    EXPECT_EQ(branch->Report->GetFloat(branch, 2, 18), 50);
    EXPECT_EQ(BranchDetailsOf(branch).BranchName, QStringLiteral("分公司"));
}

// The record names itself after its establishment (its id without a name), keeps the report
// year's history entry with lines 21 and 22 and its rates, and has the summary by rate compute.
TEST(FgnEstablishments, ComputingNamesTheRecordFollowsItsHistoryAndTheSummary)
{
    TRecording summary(IdA1000);
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    t.Kind->RemoveReport(d, ReportIndexOfId(IdA1000));
    summary.CreateReportData(d);
    TQvReportData* branch = AddBranch(t, d, QStringLiteral("320500600112299"), QString(), 0.15);
    branch->Report->Recalculate(branch);
    EXPECT_EQ(branch->Name, QStringLiteral("A1001〖320500600112299〗的所得税情况表"));
    summary.Calls = 0;
    branch->Report->SetFloat(branch, 2, 1, 1000);
    branch->Report->SetFloat(branch, 2, 22, 250);
    EXPECT_EQ(summary.Calls, 2);
    const TBranchDetails details = BranchDetailsOf(branch);
    const QList<TBranchProfitYear> expected{{2004, -5000, 0.15, 0.075}, {2005, 1250, 0.15, 0.075}};
    EXPECT_EQ(details.ProfitHistory, expected);
    TBranchDetails named = details;
    named.BranchName = QStringLiteral("  苏州分公司 ");
    SetBranchDetails(branch, named);
    branch->Report->Recalculate(branch);
    EXPECT_EQ(branch->Name, QStringLiteral("A1001〖苏州分公司〗的所得税情况表"));
}

// The new year's declaration keeps each establishment as it was: registration, the rate
// setting to be confirmed again, last year's final rates and both histories; not its amounts,
// remarks or period.
TEST(FgnEstablishments, TheNextYearTakesEachEstablishmentAsItWas)
{
    TFgnTest t;
    TDeclareRec* last = t.NewDecl(2005, "A", true);
    TQvReportData* source = AddBranch(t, last, QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), 0.24);
    source->Report->SetFloat(source, 2, 1, 5000);
    source->Report->SetText(source, 4, 1, QStringLiteral("备注"));
    TDeclareRec* next = t.NewDecl(2006, "A", true);
    TQvReportData* head = Branches(t, next).first();
    TQvReportData* dest = t.Add(next, "A1001");
    source->Report->AssignData(Branches(t, last).first(), head);
    source->Report->AssignData(source, dest);
    dest->Report->Recalculate(dest);

    const TBranchDetails d = BranchDetailsOf(dest);
    EXPECT_EQ(d.TaxpayerId, QStringLiteral("320500600112299"));
    EXPECT_EQ(d.BranchName, QStringLiteral("苏州分公司"));
    EXPECT_EQ(d.OpeningDate, DateToSerial(QDate(2003, 5, 1)));
    EXPECT_EQ(d.RateCode, QStringLiteral("240"));
    EXPECT_FALSE(d.RateSet);
    EXPECT_EQ(d.TaxRate, 0.24);
    EXPECT_EQ(dest->Report->GetFloat(dest, 3, 24), 0.12);
    const QList<TBranchProfitYear> history{{2004, -5000, 0.24, 0.12}, {2005, 5000, 0.24, 0.12}, {2006, 0, 0.24, 0.12}};
    EXPECT_EQ(d.ProfitHistory, history);
    EXPECT_EQ(dest->Report->GetFloat(dest, 2, 1), 0);
    EXPECT_EQ(dest->Report->GetText(dest, 4, 1), QString());
    EXPECT_EQ(BranchIdentityOf(dest).Start, next->SB);
    EXPECT_EQ(dest->Name, QStringLiteral("A1001〖苏州分公司〗的所得税情况表"));
    // The branch may be deleted, the head office may not.
    EXPECT_FALSE(IsHeadOfficeRecord(dest));
    EXPECT_TRUE(IsHeadOfficeRecord(head));
}

// A new establishment of the branch list starts with the declaration's period and 30 % for both
// rates.
TEST(FgnEstablishments, ANewEstablishmentHasTheDeclarationsPeriodAndRates)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    TModalDriver driver({[&](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("reTaxid"))->setText(QStringLiteral("320500600112299"));
        w->findChild<QLineEdit*>(QStringLiteral("reNames"))->setText(QStringLiteral("苏州分公司"));
        w->findChild<QLineEdit*>(QStringLiteral("reAddress"))->setText(QStringLiteral("苏州"));
        w->findChild<QLineEdit*>(QStringLiteral("reTrade"))->setText(QStringLiteral("106920"));
        w->findChild<QDateEdit*>(QStringLiteral("reStart"))->setDate(QDate(2004, 3, 1));
        w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    }});
    ASSERT_TRUE(ShowBranchList(t.Kind->FindReportData(d, IdEINFO), true));
    ASSERT_EQ(Branches(t, d).size(), 2);
    TQvReportData* added = Branches(t, d).last();
    EXPECT_EQ(added->Report->GetFloat(added, 2, 23), 0.3);
    EXPECT_EQ(added->Report->GetFloat(added, 2, 24), 0.3);
    EXPECT_EQ(BranchIdentityOf(added).Start, d->SB);
    EXPECT_EQ(BranchIdentityOf(added).End, d->SE);
}

// An establishment without its applicable rate or without its period (as records made before
// the schedule kept them) is not taken: the list says what is missing and stays open.
TEST(FgnEstablishments, TheListRefusesAnEstablishmentWithoutRatesOrPeriod)
{
    struct TCase {
        const char* name;
        double rate;
        double start;
        QString message;
    };
    const QList<TCase> cases = {
        {"no applicable rate", 0, 1, QStringLiteral("税率信息不正确")},
        {"an actual rate above the applicable", 2, 1, QStringLiteral("税率信息不正确")},
        {"no period", 0.3, 0, QStringLiteral("所属期间不正确")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
        TFgnTest t;
        TDeclareRec* d = t.NewDecl(2005, "A", true);
        TQvReportData* branch = AddBranch(t, d, QStringLiteral("320500600112299"), QStringLiteral("苏州分公司"), 0.24);
        TBranchDetails details = BranchDetailsOf(branch);
        details.TaxRate = c.rate == 2 ? 0.15 : c.rate;
        details.ActualTaxRate = c.rate == 2 ? 0.24 : 0;
        SetBranchDetails(branch, details);
        // The period as the record's sheet leaves it when its start is cleared.
        if (c.start == 0)
            dynamic_cast<TFgnFormReport*>(branch->Report)->StoreNamed(branch, QStringLiteral("start"), 0);
        bool stayed = false;
        TModalDriver driver({[&](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            stayed = w->isVisible();
            if (stayed)
                w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        }});
        EXPECT_FALSE(ShowBranchList(branch, false));
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(c.message)) << ShownMessages().join(u'\n').toStdString();
    }
}

// After OK the enterprise page hands the head office's new rates on (to A15) and the summary by
// rate computes with the establishments as the list left them.
TEST(FgnEstablishments, AfterOkThePageAndTheSummaryComputeAgain)
{
    TRecording summary(IdA1000), rates(IdA1500);
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, "A", true);
    for (TRecording* report : {&summary, &rates}) {
        t.Kind->RemoveReport(d, ReportIndexOfId(report->GetCode()));
        report->CreateReportData(d);
    }
    TQvReportData* head = Branches(t, d).first();
    TBranchDetails details = BranchDetailsOf(head);
    details.TaxRate = 0.15;
    details.ActualTaxRate = 0.075;
    SetBranchDetails(head, details);
    summary.Calls = 0;
    rates.Set.clear();
    TModalDriver driver({[](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); }});
    ASSERT_TRUE(ShowBranchList(head, false));
    EXPECT_EQ(TFgnTest::Page(d).TaxRate, 0.15);
    EXPECT_EQ(rates.Set.mid(0, 2), (QStringList{"1,1,0.1500", "1,2,0.0750"}));
    EXPECT_GE(summary.Calls, 1);
}
