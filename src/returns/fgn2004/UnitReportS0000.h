// The filing records (备案表) S01 to S15 of the Beijing edition. A declaration holds none until
// the user adds them (command 20; several records of one form are independent) and removes the
// shown one with command 21. They compute nothing in code (their totals are template formulas),
// are not filed and not carried into the next year; their only neighbour is the enterprise page,
// for the header cells.
//
// Every form is one description (TFilingForm) on one report class: the record's stream block is
// kept as its bytes (so a block passes through unchanged until the grid is read back) and is
// decoded into a TFilingRecord to be shown and encoded again from the grid:
// - the fill date (a day serial; the fixed forms start with the moment the record is made, the
//   lists S10 to S15 with 0, shown as an empty cell);
// - the fixed fields, in stream order, each a number or a text with its cell;
// - the lines of the list forms as a lines block (declframe LinesBlock.h), each after a lead
//   byte (the section for S06 and S08), with their fields in stream order.
#pragma once

#include "CellPickList.h"
#include "FgnReports.h"

#include <QHash>
#include <QPoint>
#include <QVector>

#include <optional>

namespace Fgn2004 {

// One stored value: a number (amount, ratio, date serial) or a text.
struct TFilingValue {
    bool IsText = false;
    double Number = 0;
    QString Text;
};

struct TFilingLine {
    std::uint8_t Section = 0;
    QList<TFilingValue> Fields;  // in stream order
};

struct TFilingRecord {
    double FillDate = 0;
    QList<TFilingValue> Fields;  // the fixed fields, in stream order
    QList<TFilingLine> Lines;
};

// A fixed field or a field of a line: its kind and cell. A fixed field is written into the grid
// and read back as `Uses` says (the template's computed cells are read back but not written).
enum TFilingUse : std::uint8_t { UseLoad = 1, UseRead = 2, UseBoth = 3, UseAudit = 4 };
struct TFilingCell {
    bool Text = false;
    int Row = 0;  // a line's field: unused
    int Col = 0;
    std::uint8_t Uses = UseBoth;  // UseAudit: written only in the confirmed (audit) view
};

// A section of a list: where the template lays it out and what one of its lines holds.
struct TFilingSection {
    int FirstRow = 0;      // the template's first line row
    int Rows = 0;          // the template's line rows; a section always shows one empty row more than its lines
    int InsertBefore = 0;  // where rows are inserted when it grows (the height of the row above is copied)
    QList<TFilingCell> Fields;  // in stream order; the first is the line's name
    int PickCol = 0;            // the column of its pick list (0 none) and the list's group
    int PickGroup = 0;
};

struct TFilingForm {
    const char* Code = "";
    int HeaderCol = 2;     // H: column of the taxpayer id, name and year
    int HeaderRow = 2;     // row of the taxpayer id (S15 one lower)
    int PreparerRow = 0;   // 0: the book's last row
    int FillRow = 0;       // 0: the book's last row
    int FillCol = 0;       // 0 or less: counted back from the book's last column
    bool FillNow = true;   // a new record takes the current moment as its fill date
    QList<TFilingCell> Fields;
    // The list (none without sections): the lead byte (-1: the line's section), the rows between
    // a section's last row and the next one's first, the rows below the last section, the column
    // numbering the rows (0 none), and the formulas of every line row (column, "%1" the row).
    QList<TFilingSection> Sections;
    int Lead = 0;
    bool OtherSectionsAsLast = false;  // a lead byte past the sections reads as the last section
    int Between = 0;
    int Tail = 2;
    int NumberCol = 0;
    QList<QPair<int, QString>> RowFormulas;
    // The record's name once its text field `NameField` (index in Fields) is not empty.
    int NameField = -1;
    const char16_t* NameFormat = nullptr;
    QList<TPickListGroup> Picks;
    QList<QPoint> PickCells;  // fixed cells (column, row) offering the first group
};

// The description of a filing-record form by its report id; null for another id.
const TFilingForm* FilingFormOf(std::int32_t id);

// The stream block of a record and back. A block that ends early keeps the rest of the record as
// made; a lines block never takes the reader past its end; a section lead byte the form does not
// have ends the list there (what follows cannot be read as a line).
QByteArray EncodeFilingRecord(const TFilingForm& form, const TFilingRecord& record);
TFilingRecord DecodeFilingRecord(const TFilingForm& form, const QByteArray& bytes);
TFilingRecord NewFilingRecord(const TFilingForm& form);

class TCustomBAReport : public TRemovableReport {
public:
    TCustomBAReport(IQvReports* reports, std::int32_t code, std::uint8_t nameIndex, const TFilingForm& form,
                    std::uint16_t version, std::uint16_t revision);

    const TFilingForm& Form() const { return m_form; }
    TFilingRecord Record(const TQvReportData* data) const;
    void StoreRecord(TQvReportData* data, const TFilingRecord& record);
    // The first grid row of each section as the last LoadBook laid them out.
    QVector<int> SectionRows(const TQvReportData* data) const { return m_sectionRows.value(data); }

    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                std::int32_t version) override;
    void ShowReport(TQvReportData* data) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    void CreateActions(TQvReportData* data) override;
    void ShowCellHelp(TQvReportData* data) override;
    void ExecuteAction(TReportAction* sender) override;
    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override;
    // A choice cell takes one of its choices or nothing: another text is refused with a message
    // naming the choices.
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override;
    // The help of the template's cell: a row of a grown list is taken back to its template row.
    void GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                     QString& annotation, QString& references) override;

protected:
    // The record after its fields were read from the grid (S05 takes the applied deduction as
    // the audited amount).
    virtual void AfterReading(TFilingRecord& record) {}
    // The form's own cells after the record was shown.
    virtual void AfterLoading(TQvReportData* data, TF1Book* book, const TFilingRecord& record) {}

private:
    void WriteHeader(TQvReportData* data, TF1Book* book, const TFilingRecord& record);
    void LayOutLines(TQvReportData* data, TF1Book* book, const TFilingRecord& record);
    void ReadLines(TQvReportData* data, TF1Book* book, TFilingRecord& record);
    // The last row of section `s` as laid out in the book.
    int SectionEnd(const TQvReportData* data, const TF1Book* book, int s) const;
    // The template row of a row of the shown book: a list's rows take their section's first
    // template row, the rows below a section are moved back by the rows it grew.
    int TemplateRow(const TQvReportData* data, const TF1Book* book, int row) const;
    // The pick-list group of the book's current cell; -1 for none.
    int PickGroup(const TQvReportData* data, const TF1Book* book) const;
    void RefreshName(TQvReportData* data, const TFilingRecord& record);
    QPoint FillCell(const TF1Book* book) const;

    const TFilingForm& m_form;
    std::optional<TCellPickList> m_picks;
    QHash<const TQvReportData*, QVector<int>> m_sectionRows;
};

// The report of a filing-record id; null for another id.
TCustomReport* NewFilingRecordReport(IQvReports* reports, std::int32_t id, std::uint8_t nameIndex, int deleteCommand);

}  // namespace Fgn2004
