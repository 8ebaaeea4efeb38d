// The withholding agent's report on income paid to a non-resident enterprise: the declaration
// kind, built on the non-resident annual return's kind (the same declaration data, stream,
// commands and status handling) with its own two reports, panel, toolbar, caption, details
// dialog and print list, and without filing.
#pragma once

#include "UnitLevyplanN.h"

namespace NonresW {

inline constexpr std::int32_t DeclareCode = 20090004;
inline constexpr std::int32_t ReportIdBase = 0x20091200;
inline constexpr int ReportCount = 2;
enum TReportIndex : int { riEINFO = 0, riEX000 = 1 };

const TReportCodeTable& CodeTable();
inline std::int32_t ReportIdOfIndex(int index) { return ReportIdBase + index; }

// The question asked before a report is created; the message of the declare command.
QString NewDeclareQuestion();
QString DeclareRefusal();

class TWithholdDecalre : public Nonres::TLevyplanDecalre {
public:
    explicit TWithholdDecalre(IQvDeclares* declares);

    bool AcceptsTaxpayer(TTaxpayerRec* taxpayer) override;
    std::int32_t TaxpayerChanged(TDeclareRec* decl) override;
    bool NewDeclare(TDeclareRec* decl) override;
    std::int32_t OpenDeclare(TDeclareRec* decl) override;
    std::int32_t Declare(TDeclareRec* decl) override;
    void BuildReportTree(TDeclareRec* decl, TReportGroupList* list) override;
    void GetPrintItems(TDeclareRec* decl, TPrintItemList* list) override;
    void RefreshDeclareCaption(TDeclareRec* decl) override;
    void UpdateActionStates(TDeclareRec* decl) override;

    // Both reports present while the declaration may be edited, then recalculated; the window
    // rebuilt.
    void ApplyCollectType(TDeclareRec* decl);
    void BuildEditWindow(TDeclareRec* decl);
    void FillReportGroups(TDeclareRec* decl, TReportGroupList* groups);
    void ExecuteReportAction(TReportAction* action);
    void EditDeclareProperties(TDeclareRec* decl);

private:
    void CreateDeclareActions(TDeclareRec* decl);
};

class TWithholdReports : public TCustomReports {
public:
    std::int32_t LoadReports() override;
    const TReportCodeTable* CodeTable() const override { return &NonresW::CodeTable(); }

protected:
    friend class TCustomReports;
    using TCustomReports::TCustomReports;
};

}  // namespace NonresW
