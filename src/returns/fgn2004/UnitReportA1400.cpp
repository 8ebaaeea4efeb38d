// The prior-year adjustments schedule A14 (以前年度损益调整应纳所得税申报表): its form lays out the
// sheet (one row per year, 7 prepared, and the total row); this class keeps the yearly records,
// works out their computed amounts and the totals, shows them (adding sheet rows from the
// seventh on, a spare row staying under them), streams the records and files them.
#include "F1Book.h"
#include "FgnConst.h"
#include "HistoryReport.h"
#include "ReportA1400.h"
#include "ReportActions.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QCoreApplication>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

constexpr int FirstRow = 7;
constexpr int PreparedRows = 7;
constexpr int CmdAdjust = 29;
constexpr int LineOfTax = 35;       // main form A: the enterprise income tax, the local one on 36
// The entries of a record in the order the stream keeps them.
constexpr int Entries[] = {AdjYQNDSYTZE,  AdjYNSSDE,     AdjQYSJZSL, AdjBND_YJQYSDS, AdjDFSJZSL,
                           AdjBND_YJDFSDS, AdjKMBKSE,    AdjTZH_QYSYSL, AdjTZH_QYSJZSL, AdjYJQYSDS,
                           AdjTZH_DFSYSL, AdjTZH_DFSJZSL, AdjYJDFSDS};

const char* const Elements[AdjustAmounts] = {
    "YQNDSYTZE",  "YNSSDE",    "QYSJZSL",     "BND_YJQYSDS", "DFSJZSL",    "BND_YJDFSDS",
    "KMBKSE",     "TZH_YNSSDE", "TZH_QYSYSL", "TZH_QYSJZSL", "SJYJQYSDS",  "YJQYSDS",
    "YBTQYSDS",   "TZH_DFSYSL", "TZH_DFSJZSL", "SJYJDFSDS",  "YJDFSDS",    "YBTDFSDS"};

// A record in the stream: its year, then its entries; the computed amounts are worked out again.
void WriteRecord(const TAdjustYear& record, QIODevice* out)
{
    WriteStreamWord(out, static_cast<std::uint16_t>(record.Year));
    for (const int k : Entries)
        WriteStreamDouble(out, record.Values[k]);
}

TAdjustYear ReadRecord(std::uint16_t year, TQvBinaryReader& in)
{
    TAdjustYear record;
    record.Year = year;
    for (const int k : Entries)
        record.Values[k] = in.ReadDouble();
    ComputeAdjustYear(record);
    return record;
}

void AddAmounts(xmlNode* parent, const std::array<double, AdjustAmounts>& values)
{
    for (int k = 0; k < AdjustAmounts; ++k)
        QvXml::AddTextChild(parent, Elements[k], FilingNumberText(values[k], IsAdjustRate(k) ? 4 : 2));
}

}  // namespace

bool IsAdjustRate(int amount)
{
    return amount == AdjQYSJZSL || amount == AdjDFSJZSL || amount == AdjTZH_QYSYSL || amount == AdjTZH_QYSJZSL ||
           amount == AdjTZH_DFSYSL || amount == AdjTZH_DFSJZSL;
}

void ComputeAdjustYear(TAdjustYear& record)
{
    std::array<double, AdjustAmounts>& v = record.Values;
    v[AdjTZH_YNSSDE] = std::max(0.0, v[AdjYQNDSYTZE] + v[AdjYNSSDE] - v[AdjKMBKSE]);
    v[AdjSJYJQYSDS] = v[AdjTZH_YNSSDE] * v[AdjTZH_QYSJZSL];
    v[AdjYBTQYSDS] = v[AdjSJYJQYSDS] - v[AdjYJQYSDS];
    v[AdjSJYJDFSDS] = v[AdjTZH_YNSSDE] * v[AdjTZH_DFSJZSL];
    v[AdjYBTDFSDS] = v[AdjSJYJDFSDS] - v[AdjYJDFSDS];
}

std::array<double, AdjustAmounts> TotalAdjustments(TAdjustList& list, int year)
{
    std::array<double, AdjustAmounts> total{};
    for (TAdjustYear& record : list) {
        ComputeAdjustYear(record);
        if (record.Year < year)
            for (int k = 0; k < AdjustAmounts; ++k)
                if (!IsAdjustRate(k))
                    total[k] += record.Values[k];
    }
    return total;
}

class TReportA1400 : public THistoryReport {
public:
    using THistoryReport::THistoryReport;

    TFgnFormData* NewFormData() const override { return new TRepA1400Data; }
    void CopyData(TQvReportData* source, TQvReportData* dest) override
    {
        const auto [from, to] = CopyBlocksOf<TRepA1400Data>(*this, source, dest, IdA1400);
        if (!to)
            return;
        to->Declared = from->Declared;
        to->Audit = from->Audit;
        to->DeclaredTotal = from->DeclaredTotal;
        to->AuditTotal = from->AuditTotal;
    }
    // Adjustments belong to the year they were found in: nothing is carried into a new return.
    void AssignData(TQvReportData*, TQvReportData*) override {}
    // A year's adjustments.
    bool HoldsEntries(TQvReportData* data) override
    {
        const TRepA1400Data* block = A1400Of(data);
        return TFgnFormReport::HoldsEntries(data) || (block && !block->Declared.isEmpty());
    }

    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        const TRepA1400Data* block = A1400Of(data);
        if (!block || !stream)
            return 0;
        const int year = GetYear(data);
        return WriteYearLists(stream, block->Declared, block->Audit, IsConfirmed(data), [year](const TAdjustYear& record, QIODevice* out) {
            if (record.Year < year)
                WriteRecord(record, out);
        });
    }
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t) override
    {
        TRepA1400Data* block = A1400Of(data);
        if (!block || !stream)
            return 0;
        const std::int32_t read = ReadYearLists(stream, size, 16, block->Declared, block->Audit, ReadRecord);
        Recalculate(data);
        return read;
    }

    void Recalculate(TQvReportData* data) override
    {
        TRepA1400Data* block = A1400Of(data);
        if (!block)
            return;
        const int year = GetYear(data);
        // Until the return is confirmed the tax authority's records are the declared ones.
        if (!IsConfirmed(data))
            block->Audit = block->Declared;
        block->DeclaredTotal = TotalAdjustments(block->Declared, year);
        block->AuditTotal = TotalAdjustments(block->Audit, year);
        if (IsReadOnly(data))
            return;
        if (TQvReportData* main = FindReportData(data, IdA0000); main && main->Report) {
            main->Report->SetFloat(main, DeclaredIndex, LineOfTax, block->DeclaredTotal[AdjYBTQYSDS]);
            main->Report->SetFloat(main, DeclaredIndex, LineOfTax + 1, block->DeclaredTotal[AdjYBTDFSDS]);
        }
    }

    void ReadBook(TQvReportData*, TF1Book*) override {}
    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TCustomReport::LoadBook(data, book);
        TRepA1400Data* block = A1400Of(data);
        if (!book || !block)
            return;
        const int year = GetYear(data);
        const bool audit = IsConfirmed(data);
        TAdjustList shown;
        for (const TAdjustYear& record : audit ? block->Audit : block->Declared)
            if (record.Year < year)
                shown.append(record);
        // From the seventh record on a row more each, so that a spare row stays under them.
        for (qsizetype i = PreparedRows - 1; i < shown.size(); ++i)
            InsertPreparedRow(book, FirstRow + PreparedRows - 1);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int row = FirstRow + static_cast<int>(i);
            book->SetNumberRC(row, 1, shown[i].Year);
            for (int k = 0; k < AdjustAmounts; ++k)
                book->SetNumberRC(row, k + 2, shown[i].Values[k]);
        }
        const int totalRow = FirstRow + static_cast<int>(std::max<qsizetype>(shown.size() + 1, PreparedRows));
        const std::array<double, AdjustAmounts>& total = audit ? block->AuditTotal : block->DeclaredTotal;
        for (int k = 0; k < AdjustAmounts; ++k)
            if (!IsAdjustRate(k))
                book->SetNumberRC(totalRow, k + 2, total[k]);
    }

    // Index 1 .. 18: the total of that amount, declared or audited.
    double GetFloat(TQvReportData* data, std::int32_t index, std::int32_t kind) override
    {
        const TRepA1400Data* block = A1400Of(data);
        if (!block || index < 1 || index > AdjustAmounts)
            return 0;
        return (kind == DeclaredColumn ? block->DeclaredTotal : block->AuditTotal)[index - 1];
    }
    std::int32_t GetInteger(TQvReportData* data, std::int32_t which, std::int32_t kind) override
    {
        const TRepA1400Data* block = A1400Of(data);
        if (!block || which != 0)
            return 0;
        return static_cast<std::int32_t>((kind == 0 ? block->Declared : block->Audit).size());
    }
    void SetFloat(TQvReportData*, std::int32_t, std::int32_t, double) override {}
    void SetText(TQvReportData*, std::int32_t, std::int32_t, const QString&) override {}

    // The body holds only the years that are totalled and saved (those before the report
    // year), and is written even without any: then its list is empty and its totals 0.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override
    {
        const TRepA1400Data* block = A1400Of(data);
        if (!block || TFgnFormReport::WriteXml(data, node, kind) != 0)
            return 1;
        xmlNode* body = FilingBodyOf(node);
        const int year = GetYear(data);
        TAdjustList filed;
        for (const TAdjustYear& record : kind == 1 ? block->Audit : block->Declared)
            if (record.Year < year)
                filed.append(record);
        AddAmounts(QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A14_BND"), {});
        xmlNode* table = QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A14");
        QvXml::SetAttribute(table, "COUNT", QString::number(filed.size()));
        for (const TAdjustYear& record : filed) {
            xmlNode* item = QvXml::AddChild(table, "ITEM");
            QvXml::AddTextChild(item, "ND", QString::asprintf("%4.4d", record.Year));
            AddAmounts(item, record.Values);
        }
        AddAmounts(QvXml::AddChild(body, "SB_WZ_NDSDS_FB_A14_HJ"), kind == 1 ? block->AuditTotal : block->DeclaredTotal);
        return 0;
    }

protected:
    int DialogCommand() const override { return CmdAdjust; }
    bool ShowDialog(TQvReportData* data) override { return ShowAdjustDialog(data); }
};

TRepA1400Data* A1400Of(const TQvReportData* data) { return ScheduleDataOf<TRepA1400Data>(data, IdA1400); }

namespace {
const TFgnFormClass<TReportA1400> Registered("A1400");
}

}  // namespace Fgn2004
