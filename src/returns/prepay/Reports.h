// The report objects of the prepayment plug-in: one per report code, registered once for the
// library and holding no declaration data of their own; every call names the report's record,
// whose element in the declaration document holds the cell values. The base binds a report to
// the edit window's book through the cells of its definition (fixed cells and variable-row
// regions), keeps the book and the document in step, and writes the report's filing file from
// its XML template.
#pragma once

#include "DeclareIntf.h"
#include "LevyplanImpl.h"
#include "QvlObj.h"
#include "ReportUtils.h"

#include <QList>
#include <QString>

class TF1Book;
class TFilingPackage;

namespace Levyplan {

// A variable-row region of a report: its definition and where it lies in the book.
struct TVarRegion {
    TXmlNode Definition = nullptr;  // DataCells/VarRows
    TXmlNode Stored = nullptr;      // the document's VarRows of the same R1 (null while not made)
    int R1 = 0;                     // first row in the template (the key)
    int TemplateRows = 0;           // rows the template provides (the minimum)
    int Rows = 0;                   // rows it has now
    int HH = 0;                     // column of the running number, 0 for none
    TCellRange Cells;               // its cells now (rows First..First + Rows - 1)
    TCellRange Merged;              // the merged area growing with it, moved like the cells
};

class TCustomReport : public TQvInterfacedObject, public IQvReport {
public:
    TCustomReport(IQvReports* reports, int code) : m_reports(reports), m_code(code) {}

    // IQvReport
    IQvReports* GetReports() override { return m_reports; }
    IQvFramer* GetFramer() override { return nullptr; }
    std::int32_t GetCode() override { return m_code; }
    QString GetNotes() override { return QString(); }
    std::uint16_t GetFrozenCols() override { return 0; }
    std::uint16_t GetFrozenRows() override { return 0; }
    TQvReportData* CreateReportData(TDeclareRec*) override { return nullptr; }
    void AllocData(TQvReportData*) override {}
    void FreeReportData(TQvReportData*) override {}
    void FreeData(TQvReportData*) override {}
    void AssignData(TQvReportData*, TQvReportData*) override {}
    void CopyData(TQvReportData*, TQvReportData*) override {}
    std::int32_t LoadFromStream(TQvReportData*, QIODevice*, std::int32_t, std::int32_t) override { return 0; }
    std::int32_t SaveToStream(TQvReportData*, QIODevice*, std::int32_t) override { return 0; }
    std::int32_t LoadFromFile(TQvReportData*, const QString&) override { return 0; }
    std::int32_t SaveToFile(TQvReportData*, const QString&, std::int32_t) override { return 0; }
    std::int32_t Reserved20() override { return 0; }
    std::int32_t WriteXml(TQvReportData*, _xmlNode*, std::int32_t) override { return 0; }
    std::int32_t Reserved22() override { return 0; }
    // Writes the report's filing files into the folder `path`: 0 written, 1 the report has none,
    // 2 they could not be made or written.
    std::int32_t WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t reserved) override;
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    TReportAction* GetAction(TQvReportData* data, std::int32_t index) override;
    std::int32_t GetDataCode(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void CreateActions(TQvReportData*) override {}
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ExecuteAction(TReportAction*) override {}
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    std::int32_t GetInteger(TQvReportData*, std::int32_t, std::int32_t) override { return 0; }
    double GetFloat(TQvReportData*, std::int32_t, std::int32_t) override { return 0; }
    QString GetText(TQvReportData*, std::int32_t, std::int32_t) override { return QString(); }
    void SetInteger(TQvReportData*, std::int32_t, std::int32_t, std::int32_t) override {}
    void SetFloat(TQvReportData*, std::int32_t, std::int32_t, double) override {}
    void SetText(TQvReportData*, std::int32_t, std::int32_t, const QString&) override {}
    void Recalculate(TQvReportData*) override {}

    // Adds the report's filing files to the package; true without adding any when the report
    // has none, false with the reason in *error when they cannot be made.
    virtual bool AddFilingFiles(TQvReportData* data, TFilingPackage* package, QString* error);
    // The detail rows of the filing file; called once the template's leaves are filled.
    virtual void WriteDetailXml(TVatReportData* data, TXmlNode root) {}

    // The variable-row regions of a report, laid out from the stored row counts; `create`
    // makes the stored elements that are missing.
    static QList<TVarRegion> Regions(TVatReportData* data, bool create);
    // Inserts (+1) or deletes (-1) a row of the region holding the book's current row.
    static void ChangeRows(TVatReportData* data, TF1Book* book, int delta);
    // Whether a row may be inserted or deleted at the book's current row.
    static void RowCommandsAllowed(TVatReportData* data, int row, bool& insert, bool& remove);

    // Whether the record holds what the user entered: a cell of its data or of its variable rows
    // holding a text that is not a zero number, the cells it takes from the taxpayer (SyncInfo)
    // and those the declaration's formula lines compute aside.
    static bool HoldsEntries(TVatReportData* data);
    static bool IsReadOnly(const TQvReportData* data);
    // The book of the declaration's open edit window; null without one.
    static TF1Book* WindowBook(const TQvReportData* data);

protected:
    void* FindInterface(const QUuid& iid) override;

    IQvReports* m_reports = nullptr;
    int m_code = 0;  // the code served; 0 for the object that serves every other code
};

// The registry of the report objects, one for the library: lookup by code falls back on the
// generic object, which serves every code without an object of its own.
class TVatReports : public TQvInterfacedObject, public IQvReports {
public:
    // Made with its report objects on first use; freed by FreeInstance (the last kind going).
    static TVatReports* Instance();
    static void FreeInstance();

    IQvReport* Find(int code) const;
    // Takes the object over; the generic object (code 0) goes first.
    void Register(TCustomReport* report);

    std::int32_t LoadReports() override { return 0; }
    std::int32_t FreeReports() override;
    IQvFramer* GetFramer() override { return nullptr; }
    std::int32_t GetCount() override { return static_cast<std::int32_t>(m_items.size()); }
    IQvDeclare2* GetDeclare() override { return nullptr; }
    IQvReport* GetItem(std::int32_t index) override;

    ~TVatReports() override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    TVatReports() = default;
    QList<TCustomReport*> m_items;
};

// Stored values of a report as numbers and the element of a variable-row region.
double StoredNumber(TVatReportData* data, const QString& cell);
TXmlNode StoredRegion(TVatReportData* data, int r1);

}  // namespace Levyplan
