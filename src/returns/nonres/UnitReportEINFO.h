// The cover of the non-resident annual return: the page through which the declaration's
// enterprise information and options persist (its block is the declaration's information
// record), with the operating tips of the return and the check of the registration type against
// the investor's region. It has no block of its own.
#pragma once

#include "CoverPage.h"

namespace Nonres {

struct TDeclareInfoRec;

class TReportEINFO : public TCoverReport {
public:
    using TCoverReport::TCoverReport;

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;

protected:
    void WriteBlock(const TQvReportData* data, QIODevice* stream) override;
};

// The cover's block of an information record, and the record read back from `size` bytes of
// one; a block that ends before the area code takes the taxpayer's (`areaOfTaxpayer`).
// The quarterly return's and the withholding report's blocks lack the representative-office and
// consolidated flags (`officeFlags` false).
void WriteCoverBlock(const TDeclareInfoRec& info, QIODevice* stream, bool officeFlags = true);
void ReadCoverBlock(TDeclareInfoRec& info, const QByteArray& block, const QString& areaOfTaxpayer, bool officeFlags = true);

}  // namespace Nonres
