// The summary of establishments by tax rate (A10) and the loss offset between establishments
// behind it (see UnitReportA1000.h).
#include "UnitReportA1000.h"

#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "NumberFormat.h"
#include "ReportA0900.h"
#include "ReportA1001.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "UnitReportA1002.h"
#include "XmlUtils.h"

#include <cmath>
#include <libxml/tree.h>
#include <utility>

namespace Fgn2004 {

// --- the loss offset between establishments ---------------------------------------------------

namespace {

// Works out how the profits of a company's establishments make up each other's losses, and sums
// the outcome by tax rate. BuildBranchItems collects rates and profit histories,
// ComputeBranchMatrix runs the offset year by year, and SummaryColumns groups the report year's
// items into columns. Recalculate stores columns and totals for the declared and the audit view,
// which LoadBook shows and WriteXml files; it must run before either. CheckReport sets the
// establishments' own figures against main form A and the loss schedule A09.
constexpr int CarryYears = 5;

// One row per establishment, in the order their keys first appear, and one column per year from
// the oldest record to the report year, without gaps. The cells lie row after row in one list.
// Remaining is the working balance: above zero it is profit still free to give, below zero loss
// still open.
class TBranchMatrix {
public:
    TBranchMatrix(int year, const QList<TBranchsProfit>& profits, double localRate, double localLevyRate)
    {
        // Starting from the report year leaves one column even when no record is that old. Records
        // of 2001 and 2003 with report year 2004 give first = 2001 and four columns, 2002
        // included. A record after the report year still gets its establishment a row, but its
        // figures are left out.
        int first = year;
        for (const TBranchsProfit& p : profits) {
            if (!m_keys.contains(p.Key)) {
                m_keys.append(p.Key);
                m_reports.append(p.Report);
            }
            if (p.Year <= year)
                first = std::min(first, p.Year);
        }
        m_first = first;
        m_columns = year - first + 1;
        m_cells.resize(m_keys.size() * m_columns);
        for (int r = 0; r < m_keys.size(); ++r)
            for (int c = 0; c < m_columns; ++c) {
                TBranchItem& cell = At(r, c);
                cell.Key = m_keys[r];
                cell.Report = m_reports[r];
                cell.Year = first + c;
                cell.LocalRate = localRate;
                cell.LocalLevyRate = localLevyRate;
            }
        for (const TBranchsProfit& p : profits)
            if (p.Year <= year) {
                // Should an establishment have two records for one year, the later one in the list
                // replaces the earlier; they are not added up.
                TBranchItem& cell = At(static_cast<int>(m_keys.indexOf(p.Key)), p.Year - first);
                cell.Profit = cell.Remaining = p.Profit;
                cell.TaxRate = p.TaxRate;
                cell.LevyRate = p.LevyRate;
            }
    }

    int Rows() const { return static_cast<int>(m_keys.size()); }
    int Columns() const { return m_columns; }
    TBranchItem& At(int r, int c) { return m_cells[static_cast<qsizetype>(r) * m_columns + c]; }
    QList<TBranchItem> Items() const { return m_cells; }

    // The profit cell (row rp, column cp) makes up what it can of the loss cell (rl, cl), cl <= cp.
    void OffsetLoss(int rp, int cp, int rl, int cl)
    {
        TBranchItem& p = At(rp, cp);
        TBranchItem& l = At(rl, cl);
        if (!(p.Remaining > 0 && l.Remaining < 0))
            return;
        double amount = 0;
        // A profit of 100 against a loss of -30 gives 30, leaving 70 and 0; a profit of 30 against
        // -100 gives 30 too, leaving 0 and -70. One of the two balances is set to exactly zero
        // each time, which is what lets the loop in OffsetAcross end.
        if (p.Remaining + l.Remaining > 0) {
            amount = -l.Remaining;
            p.Remaining += l.Remaining;
            l.Remaining = 0;
        } else {
            amount = p.Remaining;
            l.Remaining += p.Remaining;
            p.Remaining = 0;
        }
        // Within a year both sides are booked, because both results change. Across years only the
        // profit's side is: the earlier column is already settled, and its loss just shrinks in
        // Remaining.
        if (cp == cl) {
            p.GivenSameYear += amount;
            l.ReceivedSameYear += amount;
        } else {
            p.UsedForEarlier += amount;
        }
        // An establishment's own earlier loss is no make-up to pay back.
        if (cp == cl || rp != rl)
            l.Offsets.append({rp, amount, p.TaxRate, p.LevyRate});
    }

    // The profits of column cp make up the losses of column cl, the pair of the nearest rates
    // first (at equal distance the earlier profit, then the earlier loss), until no pair is left.
    // Rates are fractions of at most four decimals: distances within a billionth are equal, so
    // that the last bit of a difference of doubles does not choose (0.33 - 0.24 > 0.24 - 0.15).
    void OffsetAcross(int cp, int cl)
    {
        for (;;) {
            int bestP = -1, bestL = -1;
            double best = 0;
            for (int rp = 0; rp < Rows(); ++rp) {
                if (!(At(rp, cp).Remaining > 0))
                    continue;
                for (int rl = 0; rl < Rows(); ++rl) {
                    if (!(At(rl, cl).Remaining < 0))
                        continue;
                    const double distance = std::abs(At(rp, cp).TaxRate - At(rl, cl).TaxRate);
                    // The strict comparison keeps the first pair found at equal distance, and the
                    // rows are scanned upwards. A profit taxed at 0.33 facing losses at 0.15 and
                    // 0.24 takes the one at 0.24 first, 0.09 being nearer than 0.18.
                    if (bestP < 0 || distance < best - 1e-9) {
                        bestP = rp;
                        bestL = rl;
                        best = distance;
                    }
                }
            }
            if (bestP < 0)
                return;
            OffsetLoss(bestP, cp, bestL, cl);
        }
    }

    // What the cell earned after the make-ups of the same year and of earlier losses.
    static double Earned(const TBranchItem& cell)
    {
        // A profit of 100 that gave 30 in its year and 20 to earlier losses earned 50. A loss of
        // -100 that received 40 stands at -60. The result matches Remaining apart from rounding in
        // the last bits of the doubles.
        return cell.Profit - cell.GivenSameYear + cell.ReceivedSameYear - cell.UsedForEarlier;
    }

    // Lets the profits left in column c make up losses of at most the five columns before it,
    // oldest first: for c = 7 these are columns 2 to 6. It relies on OffsetAcross(c, c) having
    // run, after which a column cannot hold both free profits and open losses.
    void EarlierYears(int c)
    {
        for (int e = std::max(0, c - CarryYears); e < c; ++e) {
            for (int r = 0; r < Rows(); ++r)
                if (At(r, c).Remaining < 0)
                    return;
            // Each establishment covers its own old loss before it helps others. OffsetLoss
            // records no debt for that, so the order also decides how much has to be paid back
            // later.
            for (int r = 0; r < Rows(); ++r)
                OffsetLoss(r, c, r, e);
            OffsetAcross(c, e);
        }
    }

    // Spreads the deduction over the establishments in proportion to what they earned: 30 over
    // earnings of 200 and 100 gives 20 and 10. When nothing was earned in sum there is no share,
    // which also avoids dividing by zero. A deduction above the sum exceeds each one's earnings,
    // and Settle then brings the taxable income to zero.
    void ShareTechDeduction(int c, double tech)
    {
        double sum = 0;
        for (int r = 0; r < Rows(); ++r)
            sum += Earned(At(r, c));
        if (sum > 0.001)
            for (int r = 0; r < Rows(); ++r)
                At(r, c).TechDeduction = Earned(At(r, c)) * tech / sum;
    }

    // The taxable income of column c: what a profit pays back of the make-ups its earlier losses
    // received (oldest first) is the payer's, taxed at the payer's recorded rates; the rest is
    // taxed at the establishment's own.
    void Settle(int c)
    {
        // The first pass splits each profit into what it pays back and what it keeps as Rest. A
        // payer may stand in any row, above or below, so Returned is complete only when this pass
        // is over; the taxes therefore wait for the second pass.
        for (int r = 0; r < Rows(); ++r) {
            TBranchItem& q = At(r, c);
            if (!(q.Remaining > 0))
                continue;
            q.Taxable = Earned(q) - q.TechDeduction;
            if (q.Taxable <= 0.001) {
                q.Taxable = 0;
                continue;
            }
            double a = q.Taxable;
            // Debts are sought in all earlier columns, not just the last five: CarryYears limits
            // the making up of losses, not the paying back. Make-ups received in column c itself
            // are left for later years to pay.
            for (int e = 0; e < c && a > 0; ++e) {
                QList<TBranchOffset>& offsets = At(r, e).Offsets;
                for (qsizetype i = 0; i < offsets.size() && a > 0;) {
                    TBranchOffset& made = offsets[i];
                    // With 100 taxable and a debt of 30 to a payer recorded at 0.33, 30 goes to
                    // the payer's Returned and 9.90 to its ReturnedTax, and 70 stays as Rest. The
                    // rate is the one stored when the make-up was made, not the payer's rate in
                    // this year.
                    const double paid = std::min(made.Amount, a);
                    q.PaidBack += paid;
                    TBranchItem& payer = At(made.Payer, c);
                    payer.Returned += paid;
                    payer.ReturnedTax += paid * made.PayerRate;
                    payer.ReturnedLevy += paid * made.PayerLevyRate;
                    a -= paid;
                    made.Amount -= paid;
                    // A settled debt is removed, so the next one slides into place i and the index
                    // must not advance. A debt that is only partly paid means a has reached zero,
                    // which ends both loops.
                    if (made.Amount <= 0)
                        offsets.removeAt(i);
                    else
                        ++i;
                }
            }
            q.Rest = a;
        }
        for (int r = 0; r < Rows(); ++r) {
            TBranchItem& q = At(r, c);
            // Taxable takes its final meaning here, replacing the value of the first pass. A payer
            // with Rest 50 at 0.33 and 30 returned at 0.33 has 80 taxable and 16.50 + 9.90 = 26.40
            // enterprise tax; at a local rate of 0.03 its local tax is 2.40.
            q.Taxable = q.Rest + q.Returned;
            q.EnterpriseTax = RoundHalfAway(q.Rest * q.TaxRate + q.ReturnedTax, 2);
            q.EnterpriseLevy = RoundHalfAway(q.Rest * q.LevyRate + q.ReturnedLevy, 2);
            q.LocalTax = RoundHalfAway(q.Taxable * q.LocalRate, 2);
            q.LocalLevy = RoundHalfAway(q.Taxable * q.LocalLevyRate, 2);
        }
    }

private:
    QStringList m_keys;
    QList<TQvReportData*> m_reports;
    int m_first = 0;
    int m_columns = 0;
    QList<TBranchItem> m_cells;
};

}  // namespace

// Returns the cells of all years, establishment by establishment and oldest year first within
// each; the caller picks the year it wants. An empty history gives an empty list.
QList<TBranchItem> ComputeBranchMatrix(int year, const QList<TBranchsProfit>& profits, double tech, double localRate,
                                       double localLevyRate)
{
    if (profits.isEmpty())
        return {};
    TBranchMatrix matrix(year, profits, localRate, localLevyRate);
    // The years must run from oldest to newest, because each column uses the open losses and debts
    // the earlier ones left. Within a year the same-year offset comes before the earlier losses,
    // and the deduction is shared before Settle subtracts it. The deduction belongs to the report
    // year, hence the test for the last column.
    for (int c = 0; c < matrix.Columns(); ++c) {
        matrix.OffsetAcross(c, c);
        matrix.EarlierYears(c);
        if (c == matrix.Columns() - 1)
            matrix.ShareTechDeduction(c, tech);
        matrix.Settle(c);
    }
    return matrix.Items();
}


// --- the items of the report year ------------------------------------------------------------

namespace {

constexpr std::int32_t IdA1100 = 0x2004000E;
// Stands in for both local rates when the declaration has no A1500 record to read them from.
constexpr double DefaultLocalRate = 0.03;

// An establishment's profit history, declared or audited.
QList<TBranchProfitYear> BranchHistory(const TQvReportData* record, bool audit)
{
    // The details are a local copy, so the history is returned by value and changes to it do not
    // reach the record.
    const TBranchDetails details = BranchDetailsOf(record);
    return audit ? details.AuditHistory : details.ProfitHistory;
}

// The calculation and the checks both take their establishments from here, so that they work on
// the same set.
TReportDataList Establishments(TCustomReport* report, TQvReportData* data)
{
    TReportDataList list;
    report->GetReportDataList(data, IdA1001, &list);
    return list;
}

}  // namespace

// Gives the report year's items for the declared or the audit view, from one of two sources: the
// income shares of A1002 when it has any, otherwise the profit histories of the establishments.
// Without a record or a usable report the list is empty.
QList<TBranchItem> BuildBranchItems(TQvReportData* data, bool audit)
{
    auto* report = data && data->Report ? dynamic_cast<TCustomReport*>(data->Report) : nullptr;
    if (!report)
        return {};
    const int year = report->GetYear(data);
    double localRate = DefaultLocalRate, localLevyRate = DefaultLocalRate;
    if (TQvReportData* rates = report->FindReportData(data, IdA1500); rates && rates->Report) {
        localRate = rates->Report->GetFloat(rates, audit ? 2 : 1, 3);
        localLevyRate = rates->Report->GetFloat(rates, audit ? 2 : 1, 4);
    }
    double tech = 0;
    if (TQvReportData* adjust = report->FindReportData(data, IdA1100); adjust && adjust->Report)
        tech = adjust->Report->GetFloat(adjust, audit ? ProvisionalIndex : DeclaredIndex, 1);

    QList<TBranchItem> items;
    TQvReportData* distribution = report->FindReportData(data, IdA1002);
    // A1002Of is tested first, so distribution is not dereferenced when there is no such schedule.
    if (const TRepA1002Data* shares = A1002Of(distribution);
        shares && distribution->Report->GetInteger(distribution, 0, audit ? AuditColumn : DeclaredColumn) != 0) {
        for (const TRepA1002Line& line : (audit ? shares->Audit : shares->Declared).Lines) {
            // Such an item stands for a rate class, not an establishment: it gets no Report, and
            // its income goes to DistributedIncome rather than Taxable. An income of 1000 at a
            // class rate of 0.15 gives 150.00 enterprise tax. Neither offset nor technology
            // deduction applies on this path.
            TBranchItem item;
            item.Year = year;
            item.TaxRate = line.RateClass;
            item.LevyRate = line.LevyRate;
            item.LocalRate = localRate;
            item.LocalLevyRate = localLevyRate;
            item.DistributedIncome = line.Income;
            item.EnterpriseTax = RoundHalfAway(line.RateClass * line.Income, 2);
            item.EnterpriseLevy = RoundHalfAway(line.LevyRate * line.Income, 2);
            item.LocalTax = RoundHalfAway(line.Income * localRate, 2);
            item.LocalLevy = RoundHalfAway(line.Income * localLevyRate, 2);
            items.append(item);
        }
        return items;
    }

    const TReportDataList establishments = Establishments(report, data);
    QList<TBranchsProfit> profits;
    // The key is the establishment's place in the list as at least four hexadecimal digits, 000A
    // for place 10, which keeps records of one establishment in one row. An establishment without
    // any history record gets no row and so no item, whatever its own form shows.
    for (qsizetype p = 0; p < establishments.size(); ++p)
        for (const TBranchProfitYear& record : BranchHistory(establishments[p], audit))
            profits.append({QStringLiteral("%1").arg(p, 4, 16, QLatin1Char('0')).toUpper(), establishments[p], record.Year,
                            record.Profit, record.TaxRate, record.LevyRate});
    for (TBranchItem& item : ComputeBranchMatrix(year, profits, tech, localRate, localLevyRate)) {
        // Earlier years were needed for their open losses and debts; the summary shows the report
        // year alone.
        if (item.Year != year)
            continue;
        if (item.Report && item.Report->Report) {
            item.ProfitTotal = item.Report->Report->GetFloat(item.Report, audit ? ProvisionalIndex : DeclaredIndex, 21);
            item.Adjustment = item.Report->Report->GetFloat(item.Report, audit ? ProvisionalIndex : DeclaredIndex, 22);
        }
        items.append(std::move(item));
    }
    return items;
}

// --- the summary A10 -----------------------------------------------------------------------------

namespace {

constexpr int HeadingRow = 4;
constexpr int FirstRow = 5;
constexpr int FirstRateColumn = 4;
constexpr int PreparedColumns = 3;
constexpr int CmdBranchList = 22;
constexpr int CmdAddBranch = 31;
constexpr int CmdProfitHistory = 27;
// Main form A's tax lines and the summary's totals they take (lines 12, 14, 16 and 18).
constexpr std::pair<int, int> MainFormTaxLines[] = {{18, 11}, {20, 13}, {23, 15}, {25, 17}};
// The lines that hold rates: never totalled.
constexpr bool IsRateLine(int line) { return line == 11 || line == 13 || line == 15 || line == 17; }

// Position i names line i + 1 and must keep step with the positions AddItem fills. Moving an entry
// on one side alone would file amounts under the wrong element.
const char* const Elements[SummaryLines] = {
    "LRE",     "QTYSXMTZE", "MBBNDBTSL", "BNDKSEBBTSLMB", "YFJZYQND",   "YQNDSYQTSL", "YQNDBBTSLMB", "ZZXTZ",     "YNSSDE",
    "AFBFSJS_YNSSDE", "YNQY_SYSL", "YNQY_SE", "YNQY_SJZSL", "YNQY_SJSE", "YNDF_SYSL",  "YNDF_SE",     "YNDF_SJZSL", "YNDF_SJSE"};

// The column key of a rate: its whole percent.
long long RateKey(double rate) { return std::llround(rate * 100); }

// A rate as the column heading shows it: whole percents plain, else with the decimals it has
// (12.5%), so that the heading says which rate the column holds.
QString RatePercentText(double rate)
{
    // 0.3 becomes 30.00, then 30. and at last 30%, while 0.125 becomes 12.5%. The text has a
    // decimal point at this stage, so the loop stops there and cannot eat the zero of 30.
    QString text = QString::number(RoundHalfAway(rate * 100, 2), 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text + u'%';
}

void AddItem(TRepA1000Column& column, const TBranchItem& item)
{
    std::array<double, SummaryLines>& l = column.Lines;
    l[0] += item.ProfitTotal;
    l[1] += item.Adjustment;
    l[2] += item.GivenSameYear;
    l[3] += item.ReceivedSameYear;
    l[4] += item.UsedForEarlier;
    l[5] += item.Returned;
    l[6] += item.PaidBack;
    l[7] += item.TechDeduction;
    l[8] += item.Taxable;
    l[9] += item.DistributedIncome;
    l[10] = item.TaxRate;
    l[11] += item.EnterpriseTax;
    l[13] += item.EnterpriseLevy;
    l[14] = item.LocalRate;
    l[15] += item.LocalTax;
    l[16] = item.LocalLevyRate;
    l[17] += item.LocalLevy;
    if (l[8] + l[9] != 0)
        l[12] = l[13] / (l[8] + l[9]);
    // Rates are told apart here far more finely than RateKey does. 0.125 and 0.13 both round to 13
    // and share a column, yet both are noted, and CheckReport uses that to raise its doubt.
    bool known = false;
    for (double rate : std::as_const(column.ItemRates))
        known = known || std::abs(rate - item.TaxRate) < 0.000001;
    if (!known)
        column.ItemRates.append(item.TaxRate);
}

}  // namespace

// The three standard rates have their columns even when no item uses them; other rates follow in
// the order they first appear. Items at 0.33 and 0.15 thus give the columns 30, 24, 15 and 33.
QList<TRepA1000Column> SummaryColumns(const QList<TBranchItem>& items)
{
    QList<TRepA1000Column> columns;
    for (double rate : {0.3, 0.24, 0.15})
        {
        TRepA1000Column column;
        column.Rate = rate;
        columns.append(column);
    }
    for (const TBranchItem& item : items) {
        bool known = false;
        for (const TRepA1000Column& column : std::as_const(columns))
            known = known || RateKey(column.Rate) == RateKey(item.TaxRate);
        if (!known) {
            TRepA1000Column column;
            column.Rate = item.TaxRate;
            columns.append(column);
        }
    }
    // No two columns share a key, since one is added only for a key not yet there. Each item
    // therefore lands in exactly one column and is not counted twice in the totals.
    for (TRepA1000Column& column : columns)
        for (const TBranchItem& item : items)
            if (RateKey(item.TaxRate) == RateKey(column.Rate))
                AddItem(column, item);
    return columns;
}

class TReportA1000 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    TFgnFormData* NewFormData() const override { return new TRepA1000Data; }
    // Nothing is kept: the summary is worked out again from the establishments.
    void CopyData(TQvReportData*, TQvReportData*) override {}
    void AssignData(TQvReportData*, TQvReportData*) override {}
    // Takes nothing from the stream and reports the same 4 that SaveToStream reports for its
    // single -1. The two must stay in step.
    std::int32_t LoadFromStream(TQvReportData*, QIODevice*, std::int32_t, std::int32_t) override { return 4; }
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        if (!stream)
            return 0;
        WriteStreamInteger(stream, -1);
        return 4;
    }
    // The book is output only. Edits in it do not reach the block, and the setters below ignore
    // values for the same reason.
    void ReadBook(TQvReportData*, TF1Book*) override {}
    double GetFloat(TQvReportData*, std::int32_t, std::int32_t) override { return 0; }
    void SetFloat(TQvReportData*, std::int32_t, std::int32_t, double) override {}
    void SetText(TQvReportData*, std::int32_t, std::int32_t, const QString&) override {}

    void ShowReport(TQvReportData* data) override
    {
        TFgnFormReport::ShowReport(data);
        AddToolbarCommands(data, {CmdBranchList, 0, CmdAddBranch, 0});
    }
    void ShowCellHelp(TQvReportData* data) override
    {
        TFgnFormReport::ShowCellHelp(data);
        SetCellCommand(data, CmdBranchList);
    }

    // While the declaration is read from its stream nothing is worked out: the core works the
    // summary out once when every establishment is there.
    void Recalculate(TQvReportData* data) override
    {
        TRepA1000Data* block = A1000Of(data);
        const TDeclareHeaderRec* header = data ? HeaderOf(data->Declare) : nullptr;
        if (!block || (header && header->Loading))
            return;
        // Both views are worked out each time, confirmed or not, so LoadBook and WriteXml can
        // choose either without computing first.
        for (const bool audit : {false, true}) {
            // Without establishments (or classes) there are no columns at all.
            const QList<TBranchItem> items = BuildBranchItems(data, audit);
            // SummaryColumns would return its three standard columns even for no items, hence the
            // separate empty list.
            const QList<TRepA1000Column> columns = items.isEmpty() ? QList<TRepA1000Column>() : SummaryColumns(items);
            // The lines that hold rates are summed along with the rest, but those sums mean
            // nothing; readers of the totals must skip them through IsRateLine.
            std::array<double, SummaryLines> totals{};
            for (const TRepA1000Column& column : columns)
                for (int i = 0; i < SummaryLines; ++i)
                    totals[i] += column.Lines[i];
            (audit ? block->AuditColumns : block->DeclaredColumns) = columns;
            (audit ? block->AuditTotals : block->DeclaredTotals) = totals;
        }
        // A read-only return still gets its summary refreshed, but main form A is left as it is.
        if (IsReadOnly(data))
            return;
        if (TQvReportData* main = FindReportData(data, IdA0000); main && main->Report)
            for (const auto& [line, total] : MainFormTaxLines)
                main->Report->SetFloat(main, DeclaredIndex, line, block->DeclaredTotals[total]);
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        // Calls the grandparent's LoadBook on purpose of layout: the cells are filled below from
        // the block's columns, not by the direct base class.
        TCustomReport::LoadBook(data, book);
        const TRepA1000Data* block = A1000Of(data);
        if (!book || !block)
            return;
        const bool audit = IsConfirmed(data);
        const QList<TRepA1000Column>& columns = audit ? block->AuditColumns : block->DeclaredColumns;
        // The extra columns must be in place before anything is written, since inserting shifts
        // cells to the right. Five rates need two insertions; up to three need none.
        for (qsizetype k = PreparedColumns; k < columns.size(); ++k)
            InsertRateColumn(book);
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const int col = FirstRateColumn + static_cast<int>(k);
            book->SetTextRC(HeadingRow, col, RatePercentText(columns[k].Rate) + QStringLiteral("税率的机构"));
            for (int i = 0; i < SummaryLines; ++i)
                book->SetNumberRC(FirstRow + i, col, columns[k].Lines[i]);
        }
        const std::array<double, SummaryLines>& totals = audit ? block->AuditTotals : block->DeclaredTotals;
        // The total stands right after the last rate column, but never left of column 7: five
        // rates put it in column 9, and with no rates at all the prepared columns stay empty
        // before it.
        const int totalColumn = FirstRateColumn + static_cast<int>(std::max<qsizetype>(columns.size(), PreparedColumns));
        for (int i = 0; i < SummaryLines; ++i)
            if (!IsRateLine(i + 1))
                book->SetNumberRC(FirstRow + i, totalColumn, totals[i]);
    }

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override
    {
        const TRepA1000Data* block = A1000Of(data);
        if (!block || TFgnFormReport::WriteXml(data, node, kind) != 0)
            return 1;
        xmlNode* body = FilingBodyOf(node);
        const QList<TRepA1000Column>& columns = kind == 1 ? block->AuditColumns : block->DeclaredColumns;
        const std::array<double, SummaryLines>& totals = kind == 1 ? block->AuditTotals : block->DeclaredTotals;
        xmlNode* table = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A10");
        // One more than the rate columns, for the total item appended at the end.
        QvXml::SetAttribute(table, "COUNT", QString::number(columns.size() + 1));
        for (const TRepA1000Column& column : columns) {
            xmlNode* item = QvXml::AddChild(table, "ITEM");
            QvXml::AddTextChild(item, "SB_LM", FilingNumberText(column.Rate * 100, 2) + QStringLiteral("%税率的机构"));
            // Rates are filed with four decimals and amounts with two, so that 0.125 is not cut to
            // cents.
            for (int i = 0; i < SummaryLines; ++i)
                QvXml::AddTextChild(item, Elements[i], FilingNumberText(column.Lines[i], IsRateLine(i + 1) ? 4 : 2));
        }
        xmlNode* item = QvXml::AddChild(table, "ITEM");
        QvXml::AddTextChild(item, "SB_LM", QStringLiteral("合计"));
        // The total item keeps the elements of the rate lines and files them as zero, so its
        // structure equals that of the other items.
        for (int i = 0; i < SummaryLines; ++i)
            QvXml::AddTextChild(item, Elements[i], IsRateLine(i + 1) ? FilingNumberText(0, 4) : FilingNumberText(totals[i], 2));
        return 0;
    }

private:
    // One rate column more, inserted after the first: the cells of the heading and the lines move
    // right, the new column takes the first one's width and look, the print area grows.
    static void InsertRateColumn(TF1Book* book)
    {
        const int last = FirstRow + SummaryLines - 1;
        // Only the rows from the heading to the last line shift, so anything above the heading
        // keeps its place. The total column moves one to the right with the rest.
        book->InsertRange(HeadingRow, FirstRateColumn + 1, last, FirstRateColumn + 1, F1ShiftHorizontal);
        book->SetMaxCol(book->MaxCol() + 1);
        // The print area names its last column by a single letter, H for 8 columns, which holds
        // for up to 26 columns.
        const QString letter(QChar(u'A' + book->MaxCol() - 1));
        book->SetPrintArea(QStringLiteral("$A1:$%1%2").arg(letter).arg(book->MaxRow()));
        for (int col = FirstRateColumn + 1; col <= book->MaxCol(); ++col)
            book->SetColWidth(col, book->ColWidth(FirstRateColumn));
        // Formats are read and set through the selection, so the user's position is kept here and
        // put back after the loop.
        const int row = book->Row(), col = book->Col();
        for (int r = HeadingRow; r <= last; ++r) {
            book->SetSelection(r, FirstRateColumn, r, FirstRateColumn);
            const TF1CellFormat format = book->GetCellFormat();
            book->SetSelection(r, FirstRateColumn + 1, r, FirstRateColumn + 1);
            book->SetCellFormat(format);
        }
        book->SetSelection(row, col, row, col);
        book->SetActiveCell(row, col);
    }
};

void TReportA1000::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    // Messages from this object go to the summary's own record; checks on other records are given
    // their own TReportChecks further down.
    TReportChecks checks(data, messages);
    if (!checks.Active() || !A1000Of(data))
        return;
    const TReportDataList establishments = Establishments(this, data);
    const bool confirmed = IsConfirmed(data);
    const auto offerEstablishments = [&](TReportExInfo* info) {
        for (TQvReportData* record : establishments)
            TReportChecks::Offer(info, record->Report->GetAction(record, 0));
    };

    // This message is placed on the information record rather than the summary, as the cure lies
    // in the list of establishments.
    if (establishments.size() < 2)
        TReportChecks(FindInfoReportData(data), messages)
            .Leading(QvMsgError,
                     QStringLiteral("当前选择了包含分支机构的企业类型，系统中未发现其他分支机构信息。通过分支机构信息管理可以建立其他机构。"),
                     DeclareAction(data, CmdBranchList));

    // The consolidated figures of main form A against the sums over the establishments.
    if (TQvReportData* main = FindReportData(data, IdA0000); main && main->Report) {
        // Pairs lines of main form A, whose sum is the consolidated figure, with the one line of
        // the establishments' form that must add up to it. Schedules lists where the consolidated
        // figure can be looked into.
        struct TItem {
            const char16_t* Name;
            QList<int> MainLines;
            int BranchLine;
            QList<std::int32_t> Schedules;
        };
        const TItem items[] = {
            {u"主营业务税金及附加", {3}, 3, {}},
            {u"利润（亏损）总额", {11}, 21, {}},
            {u"主营业务收入", {1}, 1, {0x20040001}},
            {u"主营业务成本", {2}, 2, {0x20040002}},
            {u"其他业务利润（亏损）额", {8}, 15, {0x20040001, 0x20040002}},
            {u"营业费用、管理费用、财务费用", {4, 5, 6}, 4, {IdA0300, 0x20040006}},
            {u"营业外收支净额", {9}, 20, {0x20040008}},
            {u"其他损益净额", {10}, 16, {0x20040009}},
            {u"其他应税项目调增减额", {12}, 22, {IdA1100}},
        };
        const QStringList columnNames = {QStringLiteral("账载金额"), QStringLiteral("依法申报金额"), QStringLiteral("税务机关核定金额")};
        TReportChecks onMain(main, messages);
        for (const TItem& item : items) {
            // Column c matches columnNames[c - 1]. The third, the tax authority's figures, is
            // compared only after confirmation.
            for (int c = 1; c <= (confirmed ? 3 : 2); ++c) {
                double consolidated = 0, sum = 0;
                for (int line : item.MainLines)
                    consolidated += main->Report->GetFloat(main, c, line);
                for (TQvReportData* record : establishments)
                    sum += record->Report->GetFloat(record, c, item.BranchLine);
                if (std::abs(consolidated - sum) < 0.001)
                    continue;
                const QString text = QStringLiteral("合并申报报表%1的%2数据和各机构合计数据不一致，合并报表数据为%3，各机构合计数据为%4。")
                                         .arg(QString::fromUtf16(item.Name), columnNames[c - 1],
                                              QString::number(consolidated, 'f', 2), QString::number(sum, 'f', 2));
                // Differences in total profit and in the adjustments are errors; differences in
                // the other lines are raised as doubts.
                const bool error = item.BranchLine == 21 || item.BranchLine == 22;
                TReportExInfo* info = error ? onMain.Error(text) : onMain.Doubt(text);
                for (std::int32_t code : item.Schedules)
                    if (TQvReportData* schedule = FindReportData(data, code); schedule && schedule->Report)
                        TReportChecks::Offer(info, schedule->Report->GetAction(schedule, 0));
                offerEstablishments(info);
            }
        }
        // Shenzhen: a profitable establishment taxed below its applicable rate.
        if (GetAreaMode(nullptr, data) == 2 && !IsReadOnly(data)) {
            bool relief = false;
            for (TQvReportData* record : establishments) {
                const auto declared = [&](int line) { return record->Report->GetFloat(record, DeclaredIndex, line); };
                relief = relief || (declared(21) + declared(22) >= 0.1 && declared(23) - declared(24) >= 0.001);
            }
            if (relief)
                offerEstablishments(onMain.Hint(
                    QStringLiteral("当前选择汇总合并申报方式，在汇总合并申报报表中发现了所得税优惠情况数据，请确认相关数据的准确性，"
                                   "汇总合并申报并享受优惠情况的企业数据将受到税务机关的重点检查。")));
        }
    }

    // A column that holds establishments of different rates shows one of them on line 11.
    for (const TRepA1000Column& column : A1000Of(data)->DeclaredColumns) {
        if (column.ItemRates.size() < 2)
            continue;
        QStringList rates;
        for (double rate : column.ItemRates)
            rates.append(QString::number(rate * 100, 'f', 2) + u'%');
        offerEstablishments(checks.Doubt(
            QStringLiteral("%1税率的机构一栏汇总了适用税率不同的机构（%2），该栏第11行只能列示其中一种税率，请核对各机构的适用税率。")
                .arg(RatePercentText(column.Rate), rates.join(QStringLiteral("、")))));
    }

    // The yearly results of the loss schedule A09 against the sums of the establishments' histories.
    TQvReportData* losses = FindReportData(data, IdA0900);
    // The history may be absent. The comparison then starts from an empty list and takes its years
    // from the establishments.
    const TRepA0900Data* history = A0900Of(losses);
    QStringList lines;
    for (const bool audit : {false, true}) {
        if (audit && !confirmed)
            break;
        TProfitHistory copy;
        if (history)
            copy = audit ? history->AuditHistory : history->DeclaredHistory;
        // Used is borrowed in this copy to add up the establishments' results, so what the loss
        // carry-forward left there has to be cleared first. The schedule's own history is not
        // touched.
        for (TProfitYear& year : copy)
            year.Used = 0;
        // A year known only to the establishments is added to the copy, so it is compared as well.
        // The pointer is used at once, because a later append may move the list.
        for (TQvReportData* record : establishments)
            for (const TBranchProfitYear& year : BranchHistory(record, audit))
                FindProfitYear(copy, year.Year, true)->Used += year.Profit;
        // Added years sit at the end of the copy; sorting puts the message lines in order of year.
        std::stable_sort(copy.begin(), copy.end(), [](const TProfitYear& a, const TProfitYear& b) { return a.Year < b.Year; });
        for (const TProfitYear& year : std::as_const(copy))
            if (std::abs(year.Amount - year.Used) >= 0.01)
                lines.append(QStringLiteral("%1年度%2各机构盈亏合计和合并报表盈亏合计数据不一致，合并报表数据为%3，而各机构合计数据为%4。")
                                 .arg(year.Year, 4, 10, QLatin1Char('0'))
                                 .arg(audit ? QStringLiteral("税务机关核定金额") : QStringLiteral("依法申报金额"),
                                      QString::number(year.Amount, 'f', 2), QString::number(year.Used, 'f', 2)));
    }
    if (!lines.isEmpty()) {
        // The differing years of both views make one message, which goes to the summary, the loss
        // schedule when there is one, and each establishment, so it is met wherever the figures
        // are corrected.
        const QString text = lines.join(QStringLiteral("\r\n"));
        TReportExInfo* info = checks.Error(text);
        TReportChecks::Offer(info, DeclareAction(data, CmdProfitHistory));
        TReportChecks::Offer(info, DeclareAction(data, CmdBranchList));
        if (losses)
            AddReportMessage(losses, QvMsgError, text);
        for (TQvReportData* record : establishments)
            AddReportMessage(record, QvMsgError, text);
    }
}

TRepA1000Data* A1000Of(const TQvReportData* data) { return ScheduleDataOf<TRepA1000Data>(data, IdA1000); }

namespace {
const TFgnFormClass<TReportA1000> Registered("A1000");
}

}  // namespace Fgn2004

