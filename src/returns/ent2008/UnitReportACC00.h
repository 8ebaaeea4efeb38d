// The cover ACC00 of the related-party report set: no data of its own; it shows and files the
// taxpayer's identity as the declaration holds it.
#pragma once

#include "UnitFormReport.h"

class TReportACC00 : public TFormReport {
public:
    using TFormReport::TFormReport;

    void LoadBook(TQvReportData* data, TF1Book* book) override;
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
};
