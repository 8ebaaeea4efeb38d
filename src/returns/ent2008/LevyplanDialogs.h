// The dialogs of the 2008 declaration: the confirmation of taxpayer id and tax authority shown
// when a declaration is created, the declaration properties and the choice of ledger schedules.
#pragma once

#include "DeclareDialogs.h"

struct TDeclareHeaderRec;
struct TQvReportData;

// Creates one instance of each ticked ledger schedule; the last one made, null when cancelled.
TQvReportData* ShowNewBA(TQvReportData* data);

class TfrmDeclareDetail : public TDeclareDetailDialog {
    Q_OBJECT

public:
    explicit TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent = nullptr);

    void Apply() override;

    QButtonGroup* rgiACollectType = nullptr;
    QButtonGroup* rgiSummarize = nullptr;
    QCheckBox* ckAccRep = nullptr;
    QCheckBox* ckFinRep = nullptr;

protected:
    void ShowKindFields() override;
    void UpdateControls() override;
    bool RemovesReport(TQvReportData* data) const override;

private:
    // The report options chosen, set on a header: the A-class kind, consolidation, the
    // related-party report and the statements (of the standard the header follows).
    void ApplyReportOptions(TDeclareHeaderRec& header) const;
};
