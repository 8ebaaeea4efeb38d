// A report whose layout, cells, computations and pushes are a form description (formkit): the
// one report class of the fixed grids of amounts and of the lists of lines the user adds and
// deletes. A schedule that needs more (checks, rules a description cannot say) derives from it
// and overrides the hooks.
#pragma once

#include "FormBlock.h"
#include "FormDescription.h"
#include "UnitReports.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The data of an instance of a form report.
struct TFormReportData {
    TFormInstance Values;        // the block, its texts and its lists
    QList<int> ShownRows;        // the rows each section of the shown list has in the open book
    QStringList KeptTexts;       // texts a schedule keeps after its block (names, remarks); copied with it
    bool Recalculating = false;  // set while the instance computes (what it pushes may come back)
    bool Changed = false;        // a cell was stored while it computed
    TFormCellRef LastCell;       // the cell selected before the current one
    int LastRow = 0;             // and its sheet row
    bool Reshaping = false;      // set while the book is loaded or rows of the list are inserted or deleted
    bool BookEdited = false;     // the schedule's own mark: the book holds edits it works on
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
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
    void ShowReport(TQvReportData* data) override;
    void HideReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    void ShowCellHelp(TQvReportData* data) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    std::int32_t GetInteger(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;
    // The text of a cell of a text column (Col the column's position from 1); other cells have
    // none. Setting is refused on a read-only or confirmed declaration.
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) override;
    void Recalculate(TQvReportData* data) override;
    void InsertRow(TQvReportData* data, TF1Book* book) override;
    void DeleteRow(TQvReportData* data, TF1Book* book) override;
    QPoint GetHintCell(TQvReportData* data, TF1Book* book) override;
    // The form's entries (FormHoldsEntries against a new instance) and the texts the schedule
    // keeps after its block; what the form computes or takes from other forms counts for nothing.
    bool HoldsEntries(TQvReportData* data) override;

    // A cell's value and storing into it (no computation follows).
    TFormValue Value(const TQvReportData* data, int line, int column = 0) const;
    TFormCurrency Amount(const TQvReportData* data, int line, int column = 0) const;
    void Store(TQvReportData* data, int line, int column, const TFormValue& value);
    // The lines of a list of the description (the shown one when `list` is left out).
    QList<TFormListLine>* Lines(const TQvReportData* data, int list = -1) const;
    // The total of the list's column over its lines; the k-th stored amount of its lines.
    TFormCurrency ListTotal(const TQvReportData* data, int column) const;
    TFormCurrency ListAmountTotal(const TQvReportData* data, int k) const;
    // The k-th stored amount (from 1) of a line of the shown list.
    TFormCurrency LineAmount(const TFormListLine& line, int k) const;

    // The sheet row of a template row of the shown instance (rows below the list move with it).
    int SheetRowOf(const TQvReportData* data, int templateRow) const;
    // The section of the shown list that holds a sheet row, with the section's first row; -1 when
    // the row is not one of the list's.
    int SectionAt(const TQvReportData* data, int sheetRow, int* firstRow = nullptr) const;

protected:
    // Whether `values`, as the instance's, hold entries (HoldsEntries).
    bool ValuesHoldEntries(TQvReportData* data, const TFormInstance& values);
    // Hooks of the schedules: before the cells are computed, and after they and the pushes are.
    virtual void BeforeCompute(TQvReportData* data) {}
    virtual void AfterCompute(TQvReportData* data) {}
    // How a list's text column shows a stored text, and what it stores of a shown one (a code
    // shown by its name); the texts of its elements in the body, one per leaf.
    virtual QString ShownText(int column, const QString& stored) const { return stored; }
    virtual QString StoredText(int column, const QString& shown) const { return shown.trimmed(); }
    virtual QStringList XmlTexts(int column, const QString& stored) const { return {stored}; }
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
    // Adds one of the report's own commands to the instance's actions; the report's ExecuteAction
    // runs it.
    void AddOwnAction(TQvReportData* data, int index, const QString& caption, const QString& hint, int image = 71,
                      bool enabled = true, QChar letter = QChar());
    // The edit window's action of the current cell while the declaration may be changed; null
    // without a window, on a read-only or a confirmed declaration.
    TActionItemRec* EditableCellActionItem(TQvReportData* data);

private:
    void WriteFields(TQvReportData* data, TF1Book* book);
    void WriteListRow(TF1Book* book, int row, const TFormListSection& section, const TFormListLine& line);
    // Reads the shown list's lines from the book; true when they changed.
    bool ReadListLines(TQvReportData* data, TF1Book* book);
    // One more row in a section, at the row after its first; its contents are not moved.
    void InsertSectionRow(TQvReportData* data, TF1Book* book, int section);
    void SetListRows(TQvReportData* data, TF1Book* book);
    // Empty on an instance of a form without a shown list.
    TFormReportData* ShownListData(TQvReportData* data) const;

    std::shared_ptr<const TFormDescription> m_form;
};

// Where the cells of the declaration fields ("name", "id", "date") take their values: the
// declaration kind of the plug-in answers them from its own header (module-wide).
void SetDeclareFieldSource(std::function<QVariant(const TDeclareRec*, const QString&)> source);

// The description of a report code among a plug-in's resources (`folder`/<code>.form); null when
// there is none. A description that does not parse is a fault of the plug-in: it is reported to
// the error output and no description is answered.
std::shared_ptr<const TFormDescription> LoadFormDescription(const QString& folder, const QString& code);

// The operation hint of every report whose rows the user adds.
inline constexpr char16_t TipInsertRows[] = u"本表可以进行行次的增加，将表格移动到需要增加行次的位置，点击“增加行次”即可。";
