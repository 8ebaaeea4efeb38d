// The annual main forms A (A0000) and B (B0000) as the declaration core needs them before their
// schedules are built: the block in its stored layout (the period, then per line the book,
// declared and provisional amounts, then the remarks), the defaults of a new block (the
// declaration's period and the rates of the enterprise page) and the values read through the
// report's accessors.
#pragma once

#include "FgnReports.h"

#include <QList>
#include <QStringList>

namespace Fgn2004 {

// The lines of one form and which of them hold a book amount and a rate.
struct TMainFormShape {
    int Lines;
    QList<int> BookLines;
    QList<int> RateLines;  // enterprise applicable, enterprise actual, local applicable, local actual
};
const TMainFormShape& MainFormAShape();
const TMainFormShape& MainFormBShape();

// A form's block as values; lines count from 1 (index 0 unused).
struct TMainFormData {
    double Start = 0;
    double End = 0;
    QList<double> Book;
    QList<double> Declared;
    QList<double> Provisional;
    QStringList Remarks;
};

// The block's values; missing parts (a short or empty block) are 0 and empty.
TMainFormData ReadMainForm(const QByteArray& block, const TMainFormShape& shape);
QByteArray WriteMainForm(const TMainFormData& form, const TMainFormShape& shape);

class TMainFormReport : public TBlockReport {
public:
    TMainFormReport(IQvReports* reports, std::int32_t code, std::uint16_t formVersion, std::uint16_t formRevision,
                    std::uint8_t nameIndex, const TMainFormShape& shape)
        : TBlockReport(reports, code, formVersion, formRevision, nameIndex), m_shape(shape)
    {
    }

    // A new block holds the declaration's period and the page's four rates.
    void AllocData(TQvReportData* data) override;
    // Nothing of the previous year's form is taken over; the new one gets its defaults again.
    void AssignData(TQvReportData* source, TQvReportData* dest) override;
    void PeriodChanged(TQvReportData* data) override;
    // (0, 0) and (0, 1) the period; (1, line) book, (2, line) declared, (3, line) provisional.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    // The remark of the line `row`.
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;

private:
    void ApplyDefaults(TQvReportData* data);

    const TMainFormShape& m_shape;
};

}  // namespace Fgn2004
