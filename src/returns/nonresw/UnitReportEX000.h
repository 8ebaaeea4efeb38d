// The withholding report's form EX000 with the withholding agent, the non-resident taxpayer, the
// contract and the computation of the tax. Its cover is the non-resident returns' one, whose block
// leaves out the representative-office and consolidated flags.
#pragma once

#include "FormAmounts.h"
#include "UnitReportEINFO.h"
#include "UnitReports.h"

#include <QString>

namespace NonresW {

// The product of two amounts (value x 10000 each) rounded to whole cents, halves away from zero.
TFormCurrency ProductInCents(TFormCurrency a, TFormCurrency b);

struct TEX000Data {
    QString Texts[21];  // 1 .. 20
    double ContractBegin = 0;
    double ContractEnd = 0;
    double IncomeDate = 0;
    TFormCurrency ContractTotal = 0;
    QString CurrencyName;      // line 2
    TFormCurrency Lines[19]{};  // 1 and 3 .. 18; 2 is CurrencyName
};

// Derives the computed lines 5, 6, 8, 10, 12, 13, 16 and 18.
void RecalculateEX000(TEX000Data& d);
void WriteEX000Block(const TEX000Data& d, QIODevice* stream);
void ReadEX000Block(TEX000Data& d, QIODevice* stream);

class TReportEX000 : public TBlockDataReport<TEX000Data> {
public:
    TReportEX000(IQvReports* reports, int index);

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void Recalculate(TQvReportData* data) override;
};

}  // namespace NonresW
