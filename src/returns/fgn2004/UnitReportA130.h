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

// What both forms share: the head, the record's name, the delete command while shown, the
// related-party commands on the report toolbar and the frame of the filing file.
class TA13Report : public TCustomReport {
public:
    TA13Report(IQvReports* reports, std::int32_t code, std::uint16_t version, std::uint16_t revision, int index)
        : TCustomReport(reports, code, version, revision, static_cast<std::uint8_t>(index))
    {
    }
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) override;
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override;

    virtual TA13Head* HeadOf(const TQvReportData* data) const = 0;
    // The record's name: the form's short name with the enterprise's, or the form's title while
    // the enterprise has no name; the record's own command takes it too.
    void UpdateCaption(TQvReportData* data);

protected:
    // The body element ("SB_WZ_NDSDS_FB_A13A") and the form's short name ("A13(A)").
    virtual QString BodyElement() const = 0;
    virtual QString ShortName() const = 0;
    // The lines of the body after the head of the enterprise.
    virtual void WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind) = 0;
    void LoadHead(const TA13Head& head, TF1Book* book, int phoneColumn);
    void ReadHead(TA13Head& head, TF1Book* book, int phoneColumn);
};

class TReportA130A : public TA13Report {
public:
    explicit TReportA130A(IQvReports* reports);
    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    void AssignData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void Recalculate(TQvReportData* data) override;
    TA13Head* HeadOf(const TQvReportData* data) const override;

protected:
    QString BodyElement() const override { return QStringLiteral("SB_WZ_NDSDS_FB_A13A"); }
    QString ShortName() const override { return QStringLiteral("A13(A)"); }
    void WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind) override;
};

class TReportA130B : public TA13Report {
public:
    explicit TReportA130B(IQvReports* reports);
    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    void AssignData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    // The total of the declared figures (col DeclaredColumn) or of the verified ones.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void Recalculate(TQvReportData* data) override;
    TA13Head* HeadOf(const TQvReportData* data) const override;

    // The kinds of business of the six lines, as the form shows them and as the filing file names them.
    static QString LineKind(int line);
    static QString FiledLineKind(int line);

protected:
    QString BodyElement() const override { return QStringLiteral("SB_WZ_NDSDS_FB_A13B"); }
    QString ShortName() const override { return QStringLiteral("A13(B)"); }
    void WriteLines(TQvReportData* data, _xmlNode* body, std::int32_t kind) override;
};

}  // namespace Fgn2004
