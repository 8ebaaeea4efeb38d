// The loss carry-forward schedule A09 (年度亏损弥补情况表): its form lays out the grid (the five
// years before the report year and the report year, the profits that made up each loss, what
// the report year makes up and what is carried on); this class keeps the profit histories,
// works the grid out from them, streams them and files the grid.
#include "F1Book.h"
#include "FgnConst.h"
#include "HistoryReport.h"
#include "LossCarryForward.h"
#include "ReportA0900.h"
#include "ReportActions.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

constexpr int GridRows = 6;
constexpr int GridColumns = 8;
constexpr int CarryTotalLine = 7;
constexpr int CmdProfits = 27;

// Amounts are worked out in ten-thousandths, exact to the cent; beyond what an amount of this
// kind can be they are held at the bound.
TQvCurrency CurrencyOf(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    return std::llround(std::clamp(amount, -9e14, 9e14) * 10000);
}
double AmountOf(TQvCurrency value) { return static_cast<double>(value) / 10000; }

// The grid's cell (r, c) on the form: line r + 1, the column after the year.
TFormCellRef CellOf(int r, int c) { return {r + 1, c + 1}; }

const char* const RowLabels[GridRows] = {"第一年", "第二年", "第三年", "第四年 ", "第五年", "本年"};
const char* const ColumnElements[GridColumns] = {"KSHYLJE",  "YMBKSE_2",  "YMBKSE_3",  "YMBKSE_4",
                                                 "YMBKSE_5", "YMBKSE_HJ", "BNDKMBKSE", "KJZXYNKSE"};

// A year of a history in the stream: the year, then the result.
void WriteYear(const TProfitYear& y, QIODevice* out)
{
    WriteStreamWord(out, static_cast<std::uint16_t>(y.Year));
    WriteStreamDouble(out, y.Amount);
}

TProfitYear ReadYear(std::uint16_t year, TQvBinaryReader& in) { return {year, in.ReadDouble()}; }

}  // namespace

TProfitYear* FindProfitYear(TProfitHistory& history, int year, bool create)
{
    for (TProfitYear& y : history)
        if (y.Year == year)
            return &y;
    if (!create)
        return nullptr;
    history.append(TProfitYear{year});
    return &history.last();
}

namespace {

TLossTable CarryHistory(TProfitHistory& history, int lastYear)
{
    std::stable_sort(history.begin(), history.end(), [](const TProfitYear& a, const TProfitYear& b) { return a.Year < b.Year; });
    QList<TLossYear> years;
    for (const TProfitYear& y : std::as_const(history))
        years.append({y.Year, CurrencyOf(y.Amount)});
    const TLossTable table = CarryLossesForward(years, lastYear);
    for (qsizetype i = 0; i < history.size(); ++i) {
        history[i].Used = AmountOf(years[i].Used);
        history[i].MadeUp = AmountOf(years[i].MadeUp);
    }
    return table;
}

}  // namespace

void CarryProfits(TProfitHistory& history, int lastYear) { CarryHistory(history, lastYear); }

class TReportA0900 : public THistoryReport {
public:
    using THistoryReport::THistoryReport;

    TFgnFormData* NewFormData() const override { return new TRepA0900Data; }
    void AllocData(TQvReportData* data) override
    {
        TFgnFormReport::AllocData(data);
        if (TRepA0900Data* block = A0900Of(data))
            block->Audit = block->Values;
    }
    void CopyData(TQvReportData* source, TQvReportData* dest) override
    {
        const auto [from, to] = CopyBlocksOf<TRepA0900Data>(*this, source, dest, IdA0900);
        if (!to)
            return;
        to->Values = from->Values;
        to->Audit = from->Audit;
        to->DeclaredHistory = from->DeclaredHistory;
        to->AuditHistory = from->AuditHistory;
    }
    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        CopyData(source, dest);
        if (TRepA0900Data* to = A0900Of(dest))
            to->Values.Year = to->Audit.Year = GetYear(dest);
        Recalculate(dest);
    }

    // An earlier year of the history with a result, which only the dialog gives; the report
    // year's result is main form A's.
    bool HoldsEntries(TQvReportData* data) override
    {
        const TRepA0900Data* block = A0900Of(data);
        const int year = GetYear(data);
        return TFgnFormReport::HoldsEntries(data) ||
               (block && std::any_of(block->DeclaredHistory.begin(), block->DeclaredHistory.end(),
                                     [year](const TProfitYear& y) { return y.Year < year && y.Amount != 0; }));
    }

    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        TRepA0900Data* block = A0900Of(data);
        if (!block || !stream)
            return 0;
        // Each history kept has the report year's result.
        const int year = GetYear(data);
        const bool confirmed = IsConfirmed(data);
        FindProfitYear(block->DeclaredHistory, year, true);
        if (confirmed)
            FindProfitYear(block->AuditHistory, year, true);
        return WriteYearLists(stream, block->DeclaredHistory, block->AuditHistory, confirmed, [year](const TProfitYear& y, QIODevice* out) {
            if (y.Year <= year)
                WriteYear(y, out);
        });
    }
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t) override
    {
        TRepA0900Data* block = A0900Of(data);
        if (!block || !stream)
            return 0;
        const std::int32_t read = ReadYearLists(stream, size, 0, block->DeclaredHistory, block->AuditHistory, ReadYear);
        FindProfitYear(block->DeclaredHistory, GetYear(data), true);
        FindProfitYear(block->AuditHistory, GetYear(data), true);
        Recalculate(data);
        return read;
    }

    void Recalculate(TQvReportData* data) override
    {
        TRepA0900Data* block = A0900Of(data);
        if (!block)
            return;
        const int year = GetYear(data);
        // Until the return is confirmed the tax authority's history is the declared one.
        if (!IsConfirmed(data))
            block->AuditHistory = block->DeclaredHistory;
        Grid(block->AuditHistory, year, block->Audit);
        Grid(block->DeclaredHistory, year, block->Values);
        if (IsReadOnly(data))
            return;
        if (TQvReportData* main = FindReportData(data, IdA0000); main && main->Report)
            main->Report->SetFloat(main, DeclaredIndex, 13, Cell(block->Values, 5, 6));
    }

    void ReadBook(TQvReportData*, TF1Book*) override {}
    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TRepA0900Data* block = A0900Of(data);
        // The audit view shows the tax authority's grid.
        const bool audit = block && IsConfirmed(data);
        if (audit)
            std::swap(block->Values, block->Audit);
        TFgnFormReport::LoadBook(data, book);
        if (audit)
            std::swap(block->Values, block->Audit);
    }

    double GetFloat(TQvReportData* data, std::int32_t key, std::int32_t col) override
    {
        TRepA0900Data* block = A0900Of(data);
        if (!block)
            return 0;
        const TFormInstance& grid = col == AuditColumn ? block->Audit : block->Values;
        if (key == -2) {
            double carried = 0;
            for (int r = 1; r < GridRows; ++r)
                carried += Cell(grid, r, 7);
            return carried < 0 ? 0 : carried;
        }
        if (key == -1) {
            double open = 0;
            for (int r = 0; r < GridRows - 1; ++r)
                if (Cell(grid, r, 0) < 0)
                    open += Cell(grid, r, 0) + Cell(grid, r, 5);
            return open;
        }
        if (key >= 0 && key < GridRows * GridColumns)
            return Cell(grid, key / GridColumns, key % GridColumns);
        if (key >= 1900 && key <= 2100) {
            TProfitHistory& history = col == AuditColumn ? block->AuditHistory : block->DeclaredHistory;
            const TProfitYear* y = FindProfitYear(history, key, false);
            return y ? y->Amount : 0;
        }
        return 0;
    }
    std::int32_t GetInteger(TQvReportData* data, std::int32_t which, std::int32_t) override
    {
        const TRepA0900Data* block = A0900Of(data);
        if (!block)
            return 0;
        return which == 0 ? static_cast<std::int32_t>(block->DeclaredHistory.size())
               : which == 1 ? static_cast<std::int32_t>(block->AuditHistory.size())
                            : 0;
    }
    // A year's declared result (main form A hands the report year's).
    void SetFloat(TQvReportData* data, std::int32_t year, std::int32_t col, double value) override
    {
        TRepA0900Data* block = A0900Of(data);
        if (!block || IsReadOnly(data) || year > GetYear(data) || year < 1900 || col == AuditColumn)
            return;
        FindProfitYear(block->DeclaredHistory, year, true)->Amount = value;
        Recalculate(data);
    }

    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override
    {
        const TRepA0900Data* block = A0900Of(data);
        if (!block || TFgnFormReport::WriteXml(data, node, kind) != 0)
            return 1;
        xmlNode* body = FilingBodyOf(node);
        const TFormInstance& grid = kind == 1 ? block->Audit : block->Values;
        const int year = GetYear(data);
        xmlNode* table = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A09");
        QvXml::SetAttribute(table, "COUNT", QStringLiteral("7"));
        double carried = 0;
        for (int r = 0; r < GridRows; ++r) {
            xmlNode* item = QvXml::AddChild(table, "ITEM");
            QvXml::AddTextChild(item, "SB_XM", QString::fromUtf8(RowLabels[r]));
            QvXml::AddTextChild(item, "ND", QString::number(year - 5 + r));
            for (int c = 0; c < GridColumns; ++c)
                QvXml::AddTextChild(item, ColumnElements[c], FilingNumberText(Cell(grid, r, c), 2));
            carried += Cell(grid, r, 7);
        }
        xmlNode* item = QvXml::AddChild(table, "ITEM");
        QvXml::AddTextChild(item, "SB_XM", QStringLiteral("可结转下一年未弥补完的亏损额"));
        QvXml::AddTextChild(item, "ND", QStringLiteral("0.00"));
        for (int c = 0; c < GridColumns - 1; ++c)
            QvXml::AddTextChild(item, ColumnElements[c], QStringLiteral("0.00"));
        QvXml::AddTextChild(item, ColumnElements[GridColumns - 1], FilingNumberText(carried, 2));
        return 0;
    }

protected:
    int DialogCommand() const override { return CmdProfits; }
    bool ShowDialog(TQvReportData* data) override { return ShowProfitDialog(data); }

private:
    double Cell(const TFormInstance& grid, int r, int c) const
    {
        const TFormCellRef ref = CellOf(r, c);
        const TFormCell* cell = Form().Cell(ref);
        return cell && cell->Role != TFormRole::None ? FormCellValue(Form(), grid, ref).AsDouble() : 0.0;
    }
    // The grid of a history: the years' results and what was made up of their losses, as stored
    // cells of the form; the sums and what is carried on are the form's formulas.
    void Grid(TProfitHistory& history, int year, TFormInstance& grid) const
    {
        const TLossTable table = CarryHistory(history, year);
        grid = NewFormInstance(Form());
        grid.Year = year;
        for (int r = 0; r < GridRows; ++r) {
            // Table columns: 2 the result, 5 .. 8 made up by the years Y - 4 .. Y - 1, 10 this year.
            const int from[GridColumns] = {2, 5, 6, 7, 8, 0, 10, 0};
            for (int c = 0; c < GridColumns; ++c) {
                const TFormCellRef ref = CellOf(r, c);
                const TFormCell* cell = Form().Cell(ref);
                if (cell && cell->Role == TFormRole::Stored && from[c])
                    SetFormCellValue(Form(), grid, ref, TFormValue::OfRatio(AmountOf(table.At(r + 1, from[c]))));
            }
        }
        RecalculateForm(Form(), grid);
    }
};

TRepA0900Data* A0900Of(const TQvReportData* data) { return ScheduleDataOf<TRepA0900Data>(data, IdA0900); }

namespace {
const TFgnFormClass<TReportA0900> Registered("A0900");
}

}  // namespace Fgn2004
