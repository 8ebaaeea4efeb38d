// The older related-party forms A13(A) and A13(B): the dealings of the enterprise with ONE
// related enterprise, A13(A) for a single kind of business (one line with its dates, quantity,
// unit price and amount), A13(B) for several kinds (six fixed lines, each with the amount the
// enterprise declares and the one the tax audit verifies). A declaration holds any number of
// each, told apart by the related enterprise's name, which also names the record
// ("A13(A)　<name>"). They are made by the new-report dialog or generated from the related-party
// information, removed by the declaration's delete command, and carried into the next year's
// declaration with their enterprise only.
#pragma once

#include "FgnReports.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

struct _xmlNode;

namespace Fgn2004 {

// The related enterprise at the head of both forms.
struct TA13Head {
    QString Name;
    QString Address;
    QString MainBusiness;
    QString Manager;
    QString Phone;
    double Capital = 0;
};

struct TRepA130AData {
    TA13Head Head;
    QString BusinessType;
    QString Content;
    std::uint8_t Reserved1 = 0;  // kept as stored
    std::uint8_t Reserved2 = 0;
    double StartDate = 0;  // days since 1899-12-30; 0 for none
    double EndDate = 0;
    double Quantity = 0;
    double UnitPrice = 0;
    double Amount = 0;  // Quantity x UnitPrice, never entered nor stored
    QString Spec;
};

// One kind of business of A13(B).
struct TA130BLine {
    double SelfReported = 0;
    double Verified = 0;    // the tax audit's figure; the declared one until the audit's arrives
    double Difference = 0;  // Verified - SelfReported
    QString Content;
};

// The six kinds of business of A13(B), in line order.
inline constexpr int A130BLines = 6;

struct TRepA130BData {
    TA13Head Head;
    std::array<std::uint8_t, A130BLines> RowFlagsA{};  // kept as stored
    std::array<std::uint8_t, A130BLines> RowFlagsB{};
    std::array<TA130BLine, A130BLines> Rows{};
};

// The block of an A13(A) or A13(B) record; null for a record of another report.
TRepA130AData* A130AOf(const TQvReportData* data);
TRepA130BData* A130BOf(const TQvReportData* data);

class TA13Fields;

// What both forms share: the head, the record's name, the delete command while shown, the
// related-party commands on the report toolbar, the stored block and the book as far as the head
// goes, and the frame of the filing file. Each form adds its lines.
class TA13Report : public TCustomReport {
public:
    // `shortName` names the record ("A13(A)"), `bodyElement` is the body of the filing file
    // ("SB_WZ_NDSDS_FB_A13A"), `phoneColumn` the column of the head's phone number.
    TA13Report(IQvReports* reports, std::int32_t code, std::uint16_t version, const char* shortName,
               const char* bodyElement, int phoneColumn);
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) override;
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void Recalculate(TQvReportData* data) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override;

    virtual TA13Head* HeadOf(const TQvReportData* data) const = 0;
    // The record's name: the form's short name with the enterprise's, or the form's title while
    // the enterprise has no name; the record's own command takes it too.
    void UpdateCaption(TQvReportData* data);

protected:
    // The form's lines after the head of the enterprise, called for a record that has its block:
    // the stored fields (read or written through `fields`), the cells shown and read back, the
    // computed figures and the lines of the filing body.
    virtual void StoreLines(TQvReportData* data, TA13Fields& fields, std::int32_t version) = 0;
    virtual void LoadLines(TQvReportData* data, TF1Book* book) = 0;
    virtual void ReadLines(TQvReportData* data, TF1Book* book) = 0;
    virtual void ComputeLines(TQvReportData* data) = 0;
    virtual void WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind) = 0;

private:
    static void StoreHead(TA13Head& head, TA13Fields& fields);
    QString m_shortName;
    QByteArray m_bodyElement;
    int m_phoneColumn;
};

// A form's record block of type TBlock, which `Of` finds: made, freed, copied, and taken over by
// a record made from another (the enterprise alone, then ClearLines on the new record's lines).
template <class TBlock, TBlock* (*Of)(const TQvReportData*)>
class TA13Form : public TA13Report {
public:
    using TA13Report::TA13Report;
    void AllocData(TQvReportData* data) override
    {
        TA13Report::AllocData(data);
        if (!data)
            return;
        data->Block = new TBlock;
        UpdateCaption(data);
    }
    void FreeData(TQvReportData* data) override
    {
        if (!data)
            return;
        delete Of(data);
        data->Block = nullptr;
    }
    void CopyData(TQvReportData* source, TQvReportData* dest) override { Copy(source, dest, false); }
    void AssignData(TQvReportData* source, TQvReportData* dest) override { Copy(source, dest, true); }
    TA13Head* HeadOf(const TQvReportData* data) const override
    {
        TBlock* block = Of(data);
        return block ? &block->Head : nullptr;
    }

protected:
    static TBlock& BlockOf(const TQvReportData* data) { return *Of(data); }
    virtual void ClearLines(TBlock&) {}

private:
    void Copy(TQvReportData* source, TQvReportData* dest, bool headOnly)
    {
        const TBlock* from = Of(source);
        TBlock* to = Of(dest);
        if (!from || !to)
            return;
        if (headOnly) {
            to->Head = from->Head;
            ClearLines(*to);
        } else {
            *to = *from;
        }
        UpdateCaption(dest);
    }
};

class TReportA130A : public TA13Form<TRepA130AData, &A130AOf> {
public:
    explicit TReportA130A(IQvReports* reports);
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;

protected:
    void ClearLines(TRepA130AData& block) override;
    void StoreLines(TQvReportData* data, TA13Fields& fields, std::int32_t version) override;
    void LoadLines(TQvReportData* data, TF1Book* book) override;
    void ReadLines(TQvReportData* data, TF1Book* book) override;
    void ComputeLines(TQvReportData* data) override;
    void WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind) override;
};

class TReportA130B : public TA13Form<TRepA130BData, &A130BOf> {
public:
    explicit TReportA130B(IQvReports* reports);
    // The total of the declared figures (col DeclaredColumn) or of the verified ones.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;

    // The kinds of business of the six lines, as the form shows them and as the filing file names them.
    static QString LineKind(int line);
    static QString FiledLineKind(int line);

protected:
    void StoreLines(TQvReportData* data, TA13Fields& fields, std::int32_t version) override;
    void LoadLines(TQvReportData* data, TF1Book* book) override;
    void ReadLines(TQvReportData* data, TF1Book* book) override;
    void ComputeLines(TQvReportData* data) override;
    void WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind) override;
};

}  // namespace Fgn2004
