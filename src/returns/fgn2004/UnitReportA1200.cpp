// The foreign tax credit schedule A12 (外国税额扣除计算表): its form lays out the sheet (one row
// per country, 16 prepared, and the total row); this class keeps the foreign income lines, works
// out each country's row by the five-year carry-forward, shows the rows (adding sheet rows beyond
// the 16th), streams the lines and files the rows.
#include "F1Book.h"
#include "FgnConst.h"
#include "HistoryReport.h"
#include "ReportA1200.h"
#include "ReportActions.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QCoreApplication>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

// Countries fill sheet rows 7 to 22 at first and the total stands in row 23; LoadBook moves it
// down when there are more than 16.
constexpr int FirstRow = 7;
constexpr int PreparedRows = 16;
constexpr int CmdForeign = 28;
// Tax not credited in its own year can still be used in the five years that follow. The carry
// arrays hold one slot per year, oldest first.
constexpr int CarryYears = 5;
// Columns of a row (index into the values; the sheet column is the index + 2).
enum { B, C, D, E, F, G, H, M = 11, N, O, P, T = 18, U };

// The order is that of the columns B to U. WriteXml pairs names and values by index, so a name
// moved here files a figure under another column's element.
const char* const Elements[ForeignColumns] = {
    "JNWYNSSDE_JN",   "JNWYNSSDE_JW",   "JNWYNSSDE_HJ",   "JNWYNSSDSE",     "JWSEKCXE",       "JWSJJNSDSE",
    "KCEJWSDSE_1",    "KCEJWSDSE_2",    "KCEJWSDSE_3",    "KCEJWSDSE_4",    "KCEJWSDSE_5",    "KCEJWSDSE_BN",
    "KCEJWSDSE_HJ",   "YKCJWSDSE",      "JCHKCCJWSDSE_2", "JCHKCCJWSDSE_3", "JCHKCCJWSDSE_4", "JCHKCCJWSDSE_5",
    "JCHKCCJWSDSE_BN", "JCHKCCJWSDSE_HJ"};

// The year's limit takes the carried tax, oldest first; what is left of the limit. A limit of
// nothing or less (no foreign income, or a foreign loss) takes none.
double Absorb(double limit, std::array<double, CarryYears>& carried)
{
    // Without this return a negative limit would enlarge the carried tax: a limit of -10 against a
    // slot of 5 gives d = -15 and would leave 15 in the slot.
    if (limit <= 0)
        return 0;
    // With a limit of 100 and slots 30, 50, 40, 0, 0, first 70 is left, then 20; the third slot
    // keeps 20, the limit is used up and 0 is returned.
    for (double& slot : carried) {
        const double d = limit - slot;
        if (d >= 0) {
            limit = d;
            slot = 0;
        } else {
            // d is negative here, so -d is the part of the slot that the limit could not cover.
            // Once the limit is 0, later slots come through unchanged.
            slot = -d;
            limit = 0;
        }
    }
    return limit;
}

// The pointer aims into the list itself, which lets ForeignRowOf write the credit back. Of two
// lines for the same country and year the first counts.
TForeignLine* FirstLine(TForeignLines& lines, const QString& nation, int year)
{
    for (TForeignLine& line : lines)
        if (line.Year == year && line.Nation == nation)
            return &line;
    return nullptr;
}

// A line in the stream: its year, the country, the three amounts.
void WriteLine(const TForeignLine& line, QIODevice* out)
{
    WriteStreamWord(out, static_cast<std::uint16_t>(line.Year));
    WriteStreamString(out, line.Nation);
    WriteStreamDouble(out, line.DomesticIncome);
    WriteStreamDouble(out, line.ForeignIncome);
    WriteStreamDouble(out, line.ForeignTax);
}

// The year arrives as an argument, so reading starts at the country. The fields must keep the
// order of WriteLine.
TForeignLine ReadLine(std::uint16_t year, TQvBinaryReader& in)
{
    TForeignLine line;
    line.Year = year;
    line.Nation = ReadBoundedString(in);
    line.DomesticIncome = in.ReadDouble();
    line.ForeignIncome = in.ReadDouble();
    line.ForeignTax = in.ReadDouble();
    return line;
}

}  // namespace

// Replays the country's years from its earliest line on to rebuild the carried tax, then fills the
// row of the year asked for. On the way it writes the credit of each year passed into that year's
// line, so the list is changed.
TForeignRow ForeignRowOf(TForeignLines& lines, const QString& nation, int year)
{
    // With no line before the year, first stays at the year, the loop below is skipped and nothing
    // is carried in.
    int first = year;
    for (const TForeignLine& line : std::as_const(lines))
        if (line.Nation == nation)
            first = std::min(first, line.Year);
    std::array<double, CarryYears> carried{};
    const auto sum = [&carried] { return carried[0] + carried[1] + carried[2] + carried[3] + carried[4]; };
    // Each year before: its limit takes the carried tax, then its own; the rest of its own is
    // carried, the oldest carried tax expiring.
    for (int y = first; y < year; ++y) {
        // A year without a line still takes its turn: limit and tax are 0 and nothing is absorbed,
        // but the rotation ages the carried tax by a year.
        TForeignLine* line = FirstLine(lines, nation, y);
        const double limit = line ? ForeignCreditRate * line->ForeignIncome : 0;
        const double tax = line ? line->ForeignTax : 0;
        // Has to come before Absorb, which reduces the slots that sum() adds up. The outer max
        // keeps the credit at 0 when the foreign income was negative.
        if (line)
            line->Credit = std::max(0.0, std::min(sum() + tax, limit));
        const double left = Absorb(limit, carried);
        // Moves the oldest slot to the end, where the next line overwrites it. Carried 0, 0, 0,
        // 30, 50 with a limit of 100 and a tax of 60: Absorb returns 20, and 40 goes into the last
        // slot.
        std::rotate(carried.begin(), carried.begin() + 1, carried.end());
        carried[CarryYears - 1] = std::max(0.0, tax - left);
    }
    TForeignRow row;
    row.Nation = nation;
    std::array<double, ForeignColumns>& v = row.Values;
    TForeignLine* line = FirstLine(lines, nation, year);
    if (line) {
        v[B] = line->DomesticIncome;
        v[C] = line->ForeignIncome;
        v[G] = line->ForeignTax;
    }
    v[D] = v[B] + v[C];
    v[E] = v[D] * ForeignCreditRate;
    v[F] = v[C] * ForeignCreditRate;
    // H to L show the carried tax as it stood when the year began, so they are filled before
    // Absorb changes the slots.
    for (int n = 0; n < CarryYears; ++n)
        v[H + n] = carried[n];
    v[M] = v[G];
    v[N] = sum() + v[G];
    // The lesser of the tax available and the limit on foreign income: 140 against 100 gives 100,
    // and a negative limit gives 0.
    v[O] = std::max(0.0, std::min(v[N], v[F]));
    if (line)
        line->Credit = v[O];
    const double left = Absorb(v[F], carried);
    // Slot 0 is left out because its five years end with this one; slots 1 to 4 remain for the
    // next year.
    for (int n = 1; n < CarryYears; ++n)
        v[P + n - 1] = carried[n];
    // The limit serves the carried tax first, so the year's own tax gets just what Absorb
    // returned. With a tax of 60 and 20 left, 40 is carried on.
    v[T] = std::max(0.0, v[G] - left);
    v[U] = v[P] + v[P + 1] + v[P + 2] + v[P + 3] + v[T];
    return row;
}

// Rows and totals follow from the lines through Recalculate, which has to run after the lines
// change. The declared and the audit set are worked out side by side, and IsConfirmed decides
// which one the sheet shows.
class TReportA1200 : public THistoryReport {
public:
    using THistoryReport::THistoryReport;

    TFgnFormData* NewFormData() const override { return new TRepA1200Data; }
    // The lines and the totals; a return made from the previous year's goes on with its lines.
    void CopyData(TQvReportData* source, TQvReportData* dest) override
    {
        // The rows are not copied, so those of dest do not match its new lines until Recalculate
        // has run; AssignData adds that step.
        const auto [from, to] = CopyBlocksOf<TRepA1200Data>(*this, source, dest, IdA1200);
        if (!to)
            return;
        to->DeclaredLines = from->DeclaredLines;
        to->AuditLines = from->AuditLines;
        to->DeclaredTotal = from->DeclaredTotal;
        to->AuditTotal = from->AuditTotal;
    }
    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        CopyData(source, dest);
        Recalculate(dest);
    }

    // A line of foreign income, of any year.
    bool HoldsEntries(TQvReportData* data) override
    {
        const TRepA1200Data* block = A1200Of(data);
        return TFgnFormReport::HoldsEntries(data) || (block && !block->DeclaredLines.isEmpty());
    }

    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        const TRepA1200Data* block = A1200Of(data);
        if (!block || !stream)
            return 0;
        const int year = GetYear(data);
        return WriteYearLists(stream, block->DeclaredLines, block->AuditLines, IsConfirmed(data),
                              [year](const TForeignLine& line, QIODevice* out) {
                                  // Lines dated after the return's own year do not reach the
                                  // stream.
                                  if (line.Year <= year)
                                      WriteLine(line, out);
                              });
    }
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t) override
    {
        TRepA1200Data* block = A1200Of(data);
        if (!block || !stream)
            return 0;
        const std::int32_t read = ReadYearLists(stream, size, 16, block->DeclaredLines, block->AuditLines, ReadLine);
        Recalculate(data);
        return read;
    }

    void Recalculate(TQvReportData* data) override
    {
        TRepA1200Data* block = A1200Of(data);
        if (!block)
            return;
        const int year = GetYear(data);
        const auto pass = [year](TForeignLines& lines, QList<TForeignRow>& rows, std::array<double, ForeignColumns>& total) {
            rows.clear();
            // Countries keep the order in which they first occur in the lines. One without a line
            // for this year still gets a row, as it may carry tax into it.
            QStringList nations;
            for (const TForeignLine& line : std::as_const(lines))
                if (!nations.contains(line.Nation))
                    nations.append(line.Nation);
            for (const QString& nation : nations)
                rows.append(ForeignRowOf(lines, nation, year));
            total.fill(0);
            for (const TForeignRow& row : std::as_const(rows))
                for (int k = 0; k < ForeignColumns; ++k)
                    total[k] += row.Values[k];
        };
        // Until the return is confirmed the tax authority's lines are the declared ones.
        if (!IsConfirmed(data))
            block->AuditLines = block->DeclaredLines;
        pass(block->DeclaredLines, block->DeclaredRows, block->DeclaredTotal);
        pass(block->AuditLines, block->AuditRows, block->AuditTotal);
        // A read-only return is recalculated for display but leaves the main return's figure as it
        // is.
        if (IsReadOnly(data))
            return;
        if (TQvReportData* main = FindReportData(data, IdA0000); main && main->Report)
            main->Report->SetFloat(main, DeclaredIndex, 28, GetFloat(data, 0, DeclaredColumn));
    }

    void ReadBook(TQvReportData*, TF1Book*) override {}
    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TCustomReport::LoadBook(data, book);
        const TRepA1200Data* block = A1200Of(data);
        if (!book || !block)
            return;
        const bool audit = IsConfirmed(data);
        const QList<TForeignRow>& rows = audit ? block->AuditRows : block->DeclaredRows;
        // Rows are added before anything is written. With 18 countries two are added at row 22,
        // and the total goes to row 25.
        for (qsizetype i = PreparedRows; i < rows.size(); ++i)
            InsertPreparedRow(book, FirstRow + PreparedRows - 1);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const int row = FirstRow + static_cast<int>(i);
            book->SetTextRC(row, 1, rows[i].Nation);
            for (int k = 0; k < ForeignColumns; ++k)
                book->SetNumberRC(row, k + 2, rows[i].Values[k]);
        }
        const int totalRow = FirstRow + static_cast<int>(std::max<qsizetype>(rows.size(), PreparedRows));
        const std::array<double, ForeignColumns>& total = audit ? block->AuditTotal : block->DeclaredTotal;
        for (int k = 0; k < ForeignColumns; ++k)
            book->SetNumberRC(totalRow, k + 2, total[k]);
    }

    // Index 0: the credit limit less the credit (0 when negative); 2 .. 21 the total of column
    // B .. U.
    double GetFloat(TQvReportData* data, std::int32_t index, std::int32_t kind) override
    {
        const TRepA1200Data* block = A1200Of(data);
        if (!block)
            return 0;
        const std::array<double, ForeignColumns>& total = kind == DeclaredColumn ? block->DeclaredTotal : block->AuditTotal;
        // A country with a foreign loss adds a negative limit but no credit: limits of 100 and
        // -130 with credits of 100 and 0 give -130, returned as 0.
        if (index == 0)
            return std::max(0.0, total[F] - total[O]);
        return index >= 2 && index <= 21 ? total[index - 2] : 0;
    }
    std::int32_t GetInteger(TQvReportData* data, std::int32_t which, std::int32_t kind) override
    {
        const TRepA1200Data* block = A1200Of(data);
        if (!block)
            return 0;
        if (which == 0)
            return static_cast<std::int32_t>((kind == 0 ? block->DeclaredLines : block->AuditLines).size());
        if (which == 1)
            return static_cast<std::int32_t>((kind == 0 ? block->DeclaredRows : block->AuditRows).size());
        return 0;
    }
    // The figures follow from the lines, so values set from outside are ignored.
    void SetFloat(TQvReportData*, std::int32_t, std::int32_t, double) override {}
    void SetText(TQvReportData*, std::int32_t, std::int32_t, const QString&) override {}

    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override
    {
        const TRepA1200Data* block = A1200Of(data);
        // The base class writes its part first, and the body is looked up only after that
        // succeeded. 1 reports failure, 0 success.
        if (!block || TFgnFormReport::WriteXml(data, node, kind) != 0)
            return 1;
        xmlNode* body = FilingBodyOf(node);
        const QList<TForeignRow>& rows = kind == 1 ? block->AuditRows : block->DeclaredRows;
        xmlNode* table = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A12");
        QvXml::SetAttribute(table, "COUNT", QString::number(rows.size()));
        for (const TForeignRow& row : rows) {
            xmlNode* item = QvXml::AddChild(table, "ITEM");
            QvXml::AddTextChild(item, "GJ_DM", row.Nation);
            for (int k = 0; k < ForeignColumns; ++k)
                QvXml::AddTextChild(item, Elements[k], FilingNumberText(row.Values[k], 2));
        }
        xmlNode* total = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A12_HJ");
        for (int k = 0; k < ForeignColumns; ++k)
            QvXml::AddTextChild(total, Elements[k], FilingNumberText((kind == 1 ? block->AuditTotal : block->DeclaredTotal)[k], 2));
        return 0;
    }

protected:
    int DialogCommand() const override { return CmdForeign; }
    bool ShowDialog(TQvReportData* data) override { return ShowForeignDialog(data); }
};

TRepA1200Data* A1200Of(const TQvReportData* data) { return ScheduleDataOf<TRepA1200Data>(data, IdA1200); }

namespace {
const TFgnFormClass<TReportA1200> Registered("A1200");
}

}  // namespace Fgn2004
