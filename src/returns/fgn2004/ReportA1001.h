// The establishment schedule A1001 (one record per head office or branch) as the declaration core
// needs it before its schedule is built: a new record holds the block in its stored layout with
// the declaration's period and the head office's identity, and the period and the
// establishment's taxpayer id are read from a record's block (they name its filing file, and the
// head office's own record is never deleted).
#pragma once

#include "FgnReports.h"

namespace Fgn2004 {

// What the core reads of an A1001 block; zeros and empty for a block too short to hold it.
struct TBranchIdentity {
    double Start = 0;
    double End = 0;
    QString TaxpayerId;
};
TBranchIdentity ReadBranchIdentity(const QByteArray& block);
// A block holding the period and the establishment's id and name, every amount 0.
QByteArray NewBranchBlock(double start, double end, const QString& taxpayerId, const QString& name);

class TBranchReport : public TRemovableReport {
public:
    TBranchReport(IQvReports* reports, std::int32_t code, std::uint8_t nameIndex, int deleteCommand)
        : TRemovableReport(reports, code, nameIndex, deleteCommand)
    {
    }
    void AllocData(TQvReportData* data) override;
    void PeriodChanged(TQvReportData* data) override;
    // The head office's own record is not removed.
    bool MayRemove(TQvReportData* data) override;
};

}  // namespace Fgn2004
