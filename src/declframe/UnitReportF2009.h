// The financial statements an annual return can carry: three of the old enterprise accounting
// system (F0501 .. F0503) and four of the new accounting standard (F0701 .. F0704). One report
// class serves all seven, driven by a table: each statement is a set of amounts addressed by a
// data column and a line number (行次), laid out in the worksheet as its cell areas say, computed
// by the formulas of its sheet template, and written as its own filing file (with its CRC list
// where the return files one). The returns that carry them share the class and the table.
#pragma once

#include "UnitReports.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

// One area of cells: the data columns FirstColumn .. LastColumn of the lines FirstLine ..
// LastLine, whose first value stands in the worksheet at Origin (column, row).
struct TDataRect {
    QPoint Origin;
    int FirstColumn = 1;
    int FirstLine = 1;
    int LastColumn = 0;
    int LastLine = 0;
    int StartIndex = 0;  // the cells of the areas before it
    int CellCount = 0;
};

// The areas of a statement, parsed from their text: "C7,1,1,11,2|C18,21,1,21,2|..." (areas
// separated by "|"; each the first value's cell, one letter and a row, then the first line, the
// first column, the last line and the last column, which default to 1, 1, 0 and 0). Within an
// area the cells run down the lines of its first column, then of the next, and so on. Lines and
// columns lie in 0..MaxNumber and all areas hold at most MaxCells cells: a text beyond that is
// refused whole (no areas) and Error() names the area.
class TDataRectList {
public:
    static constexpr int MaxNumber = 65535;
    static constexpr int MaxCells = 1 << 20;
    explicit TDataRectList(const QString& text = QString());

    // Empty unless the text was refused.
    const QString& Error() const { return m_error; }

    const QList<TDataRect>& Areas() const { return m_areas; }
    // The cells plus one (the count the data block starts with); 0 without areas.
    int EntryCount() const;
    // The index of the cell of data column `column` and line `line`; -1 when no area holds it.
    int CellIndex(int column, int line) const;
    // The worksheet cell (column, row) of that cell; (0, 0) when no area holds it.
    QPoint SheetCell(int column, int line) const;

private:
    const TDataRect* AreaOf(int column, int line) const;
    QList<TDataRect> m_areas;
    QString m_error;
};

// What the statements need of their declaration: the taxpayer, the filling date (0 not set) and
// the report year.
struct TStatementHeader {
    QString TaxpayerId;
    QString TaxpayerName;
    double FillDate = 0;
    int Year = 0;
};

// How a plug-in's statements reach their declaration's header, where their file templates lie
// (":/<module>/XML/", one per statement code) and whether each file gets its CRC list. Set once
// by the plug-in (module-wide).
struct TStatementSource {
    std::function<std::optional<TStatementHeader>(const TDeclareRec*)> Header;
    QString XmlFolder;
    bool WritesCrcFiles = true;
};
void SetStatementSource(TStatementSource source);

// What a statement's table entry says: its cell areas, its frozen header, the date cells of its
// sheet, its file name and how its XML body is written.
struct TStatementLayout;
// The entry of a statement code; null for any other code.
const TStatementLayout* StatementLayout(const QString& code);

class TFilingPackage;

class TReportF2009 : public TCustomReport {
public:
    TReportF2009(IQvReports* reports, int index, const TStatementLayout& layout);

    const TDataRectList& Areas() const { return m_areas; }
    // The bytes of the data block: N, four zero bytes, an amount (int64 x 10000) per cell in
    // index order, four zero bytes.
    int BlockSize() const { return 8 * m_areas.EntryCount() + 4; }
    // The block of an instance of this report; null for another report's instance.
    QByteArray* Block(const TQvReportData* data) const;
    // The filing file's name for the declaration (its period and the taxpayer's id).
    QString FilingFileName(const TDeclareRec* decl) const;

    void AllocData(TQvReportData* data) override;
    void FreeData(TQvReportData* data) override;
    void CopyData(TQvReportData* source, TQvReportData* dest) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    // Writes the statement's body into its `BODY` or `body` element; 0.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t reserved) override;
    // Adds the statement's filing file, and its CRC list where the plug-in writes them, to the
    // package under `folder` ("" for the top); false with the reason in *error.
    bool AddFilingFiles(TQvReportData* data, TFilingPackage* package, const QString& folder, QString* error);
    // Writes the statement's filing files into the folder of `path`: 0 when they were written,
    // non-zero otherwise.
    std::int32_t WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t reserved) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    // Col is the data column, Row the line.
    double GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value) override;

private:
    std::int64_t CellValue(const QByteArray& block, int index) const;
    void SetCellValue(QByteArray& block, int index, std::int64_t value) const;
    QByteArray NewBlock() const;

    const TStatementLayout& m_layout;
    TDataRectList m_areas;
};
