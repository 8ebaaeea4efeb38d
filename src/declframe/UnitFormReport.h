// A report whose layout, cells, computations and pushes are a form description (formkit): the
// one report class of the fixed grids of amounts. A schedule that needs more (checks, rules a
// description cannot say) derives from it and overrides the hooks.
#pragma once

#include "FormDescription.h"
#include "UnitReports.h"

#include <QByteArray>
#include <QVariant>
#include <functional>
#include <memory>

// The data of an instance of a form report.
struct TFormReportData {
    QByteArray Bytes;           // the block as the stream holds it
    bool Recalculating = false;  // set while the instance computes (what it pushes may come back)
    bool Changed = false;        // a cell was stored while it computed
    TFormCellRef LastCell;       // the cell selected before the current one
};

class TFormReport : public TCustomReport {
public:
    // `index` is the report's index in the code table; `form` its description.
    TFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form);

    const TFormDescription& Form() const { return *m_form; }
    // The data of an instance of this report; null for another report's instance.
    TFormReportData* FormData(const TQvReportData* data) const;

    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void ShowCellHelp(TQvReportData* data) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    void Recalculate(TQvReportData* data) override;

    // A cell's value and storing into it (no computation follows).
    TFormValue Value(const TQvReportData* data, int line, int column = 0) const;
    TFormCurrency Amount(const TQvReportData* data, int line, int column = 0) const;
    void Store(TQvReportData* data, int line, int column, const TFormValue& value);

protected:
    // Hooks of the schedules: before the cells are computed, and after they and the pushes are.
    virtual void BeforeCompute(TQvReportData* data) {}
    virtual void AfterCompute(TQvReportData* data) {}
    // Whether the grid's value of a cell is taken back into the block (the entry cells and the
    // cells the sheet computes; a schedule may open more).
    virtual bool ReadsBack(TQvReportData* data, const TFormCellRef& ref);
    // The cells the book shows from the block: every cell that is neither computed (by the
    // report or the sheet) nor always zero. Cells of the text format are left to the schedule,
    // which shows and reads them itself.
    void WriteCells(TQvReportData* data, TF1Book* book);
    bool ShownByBook(const TFormCellRef& ref) const;
    void WriteCell(TQvReportData* data, TF1Book* book, const TFormCellRef& ref);
    // Takes the grid's value of a cell into the block (no computation follows).
    void ReadCell(TQvReportData* data, TF1Book* book, const TFormCellRef& ref);
    // Makes a sheet cell an entry cell (open, plain) or a locked one shaded as the cells other
    // forms fill; the book's selection is moved to it.
    static void SetCellOpen(TF1Book* book, int row, int col, bool open);
    // The first instance of the report with `code` in the instance's declaration.
    TQvReportData* Sibling(TQvReportData* data, const QString& code);

private:
    void WriteFields(TQvReportData* data, TF1Book* book);

    std::shared_ptr<const TFormDescription> m_form;
};

// Where the cells of the declaration fields ("name", "id", "date") take their values: the
// declaration kind of the plug-in answers them from its own header (module-wide).
void SetDeclareFieldSource(std::function<QVariant(const TDeclareRec*, const QString&)> source);

// The description of a report code among a plug-in's resources (`folder`/<code>.form); null when
// there is none. A description that does not parse is a fault of the plug-in: it is reported to
// the error output and no description is answered.
std::shared_ptr<const TFormDescription> LoadFormDescription(const QString& folder, const QString& code);
