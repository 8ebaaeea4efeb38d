// What the deemed-profit forms of the non-resident returns share: the names of their projects
// and a remark per line kept as texts after the block (names first), shown and read back by the
// report, and the sections of the two deeming methods the declaration does not use emptied,
// locked and shaded in the sheet.
#pragma once

#include "UnitFormReport.h"

#include <QList>
#include <QPoint>
#include <QStringList>

struct _xmlNode;

namespace Nonres {

struct TDeemedLayout {
    struct TName {
        int Line;     // the line whose Col 0 text it is
        QPoint Cell;  // sheet column (x) and row (y)
    };
    QList<TName> Names;
    int LineCount = 0;  // remarks of lines 1 .. LineCount in column G, line n in row n + 7
    // The cells of each method's section, as cell names and ranges ("G8:G18").
    QStringList Income;
    QStringList Expenditure;
    QStringList Cost;

    // The cells a deeming method (1 income, 2 costs, 3 expenditure) leaves unused; none for
    // another value.
    QStringList UnusedCells(int method) const;
};

class TDeemedFormReport : public TFormReport {
public:
    TDeemedFormReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form, TDeemedLayout layout);

    const TDeemedLayout& Layout() const { return m_layout; }

    void AllocData(TQvReportData* data) override;
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version) override;
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version) override;
    void LoadBook(TQvReportData* data, TF1Book* book) override;
    void ReadBook(TQvReportData* data, TF1Book* book) override;
    // Col 0: the name of a project (the layout's name lines); Col 3: the remark of a line.
    QString GetText(TQvReportData* data, std::int32_t col, std::int32_t row) override;
    void SetText(TQvReportData* data, std::int32_t col, std::int32_t row, const QString& text) override;

protected:
    // The name of slot `index` of the layout's names.
    QString NameText(TQvReportData* data, int index) const;
    // The filed remarks (AppendRemarkElements).
    void WriteRemarks(TQvReportData* data, _xmlNode* node) const;

private:
    int TextSlot(int col, int line) const;
    QPoint CellOfSlot(int slot) const;
    int TextCount() const { return static_cast<int>(m_layout.Names.size()) + m_layout.LineCount; }

    TDeemedLayout m_layout;
};

}  // namespace Nonres
