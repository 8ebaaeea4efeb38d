// The cover of the return, EINFO: it has no block of its own; its data is the declaration's
// header record, which it writes into and reads from the data stream, and it shows the name,
// the id and the filling date of the whole return.
#pragma once

#include "CoverPage.h"

struct TDeclareHeaderRec;
class QIODevice;

class TReportEINFO : public TCoverReport {
public:
    using TCoverReport::TCoverReport;

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;

    // The cover's block of a header record, and the header read back from one (as the stream
    // holds them); the taxpayer gives the area when the block is older than the area.
    static void WriteHeader(const TDeclareHeaderRec& header, QIODevice* stream);
    static void ReadHeader(TDeclareHeaderRec& header, QIODevice* stream, const TTaxpayerRec* taxpayer);
};
