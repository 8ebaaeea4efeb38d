// A1310 企业主要产品生产成本、销售收入和销售成本表 (the Beijing edition's annex of the main
// products): one line a product, kept as a list in the stream. The description (forms/A1310.form)
// lays out the sheet, its 26 product rows and the growth rate of the unit cost, (this year − last
// year) ÷ last year; this class keeps the list:
// - the stream: a lines block (LinesBlock.h) whose lines lead with 0 and end with 255, each line
//   the name and unit as short texts and the 15 figures of columns 3 to 17;
// - the book: more than 25 products add rows under the template's, each with the rate of its own
//   row, so that one empty row stays below the products; read back is every row with a name, and
//   every row with a unit or figures but no name (kept, and named in an error until it gets one).
#include "F1Book.h"
#include "FgnForms.h"
#include "LinesBlock.h"
#include "ReportChecks.h"
#include "StreamOperation.h"

namespace Fgn2004 {

namespace {
constexpr int FirstRow = 7;
constexpr int TemplateRows = 26;
constexpr int NameColumn = 0;  // the description's columns: name, unit, then the 15 figures
constexpr int UnitColumn = 1;
constexpr int Columns = 17;
constexpr TLinesBlockForm LinesForm{1, 255};
constexpr std::uint8_t Lead = 0;

bool HoldsFigures(const TFormListLine& line)
{
    for (int c = UnitColumn + 1; c < Columns; ++c)
        if (line.Values.value(c).AsDouble() != 0)
            return true;
    return false;
}
}  // namespace

class TReportA1310 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        const QList<TFormListLine>* lines = Products(data);
        if (!lines || !stream)
            return 0;
        return static_cast<std::int32_t>(WriteLinesBlock(stream, LinesForm, [&](QIODevice* out) {
            for (const TFormListLine& line : *lines) {
                WriteLinesBlockLead(out, LinesForm, Lead);
                WriteStreamString(out, line.Texts.value(NameColumn));
                WriteStreamString(out, line.Texts.value(UnitColumn));
                for (int c = UnitColumn + 1; c < Columns; ++c)
                    WriteStreamDouble(out, line.Values.value(c).AsDouble());
            }
        }));
    }

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t, std::int32_t) override
    {
        QList<TFormListLine>* lines = Products(data);
        if (!lines || !stream)
            return 0;
        lines->clear();
        return static_cast<std::int32_t>(ReadLinesBlock(stream, LinesForm, [&](std::uint16_t, TQvBinaryReader& in) {
            TFormListLine line = NewLine();
            line.Texts[NameColumn] = ReadBoundedString(in);
            line.Texts[UnitColumn] = ReadBoundedString(in);
            for (int c = UnitColumn + 1; c < Columns; ++c)
                line.Values[c] = TFormValue::OfRatio(in.ReadDouble());
            lines->append(line);
        }));
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TFgnFormReport::LoadBook(data, book);
        const QList<TFormListLine>* lines = Products(data);
        if (!book || !lines)
            return;
        // One empty row stays below the products once the template's rows are full.
        for (int added = TemplateRows - 1; added < lines->size(); ++added)
            InsertProductRow(book);
        for (int i = 0; i < lines->size(); ++i) {
            const TFormListLine& line = lines->at(i);
            const int row = FirstRow + i;
            book->SetTextRC(row, NameColumn + 1, line.Texts.value(NameColumn));
            book->SetTextRC(row, UnitColumn + 1, line.Texts.value(UnitColumn));
            for (int c = UnitColumn + 1; c < Columns; ++c)
                if (c != RateColumn())
                    book->SetNumberRC(row, c + 1, line.Values.value(c).AsDouble());
        }
    }

    void ReadBook(TQvReportData* data, TF1Book* book) override
    {
        QList<TFormListLine>* lines = Products(data);
        if (!book || !lines || IsReadOnly(data))
            return;
        lines->clear();
        for (int row = FirstRow; row < FirstRow + ShownRows(book); ++row) {
            TFormListLine line = NewLine();
            line.Texts[NameColumn] = book->TextRC(row, NameColumn + 1).trimmed();
            line.Texts[UnitColumn] = book->TextRC(row, UnitColumn + 1).trimmed();
            for (int c = UnitColumn + 1; c < Columns; ++c)
                line.Values[c] = TFormValue::OfRatio(book->NumberRC(row, c + 1));
            // A row with a unit or figures but no name is kept: what the user typed is not lost,
            // and the check names the row until it is named or deleted.
            if (!line.Texts[NameColumn].isEmpty() || !line.Texts[UnitColumn].isEmpty() || HoldsFigures(line))
                lines->append(line);
        }
    }

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        TReportChecks checks(data, messages);
        const QList<TFormListLine>* lines = Products(data);
        if (!checks.Active() || !lines)
            return;
        for (int i = 0; i < lines->size(); ++i)
            if (lines->at(i).Texts.value(NameColumn).isEmpty())
                checks.Error(QStringLiteral("第 %1 行已填有数据，但“产品名称或规格型号”未填写，请补全或删除该行。").arg(FirstRow + i));
    }

private:
    QList<TFormListLine>* Products(const TQvReportData* data) const
    {
        TFgnFormData* block = FormData(data);
        return block && !block->Values.Lists.isEmpty() ? &block->Values.Lists[0] : nullptr;
    }
    TFormListLine NewLine() const
    {
        TFormListLine line = NewFormListLine(Form(), Form().Lists[0], 0);
        line.Lead = Lead;
        return line;
    }
    int RateColumn() const { return Form().ColumnOf(QStringLiteral("c")); }
    // The product rows the book shows: the template's and those added to it.
    static int ShownRows(TF1Book* book) { return std::max(TemplateRows, book->MaxRow() - FirstRow + 1); }
    // One more product row under the template's first rows, carrying the rate of its own row.
    void InsertProductRow(TF1Book* book)
    {
        const int row = FirstRow + 3;
        const int height = book->RowHeight(row - 1);
        if (!book->InsertRange(row, 1, row, 1, F1ShiftRows))
            return;
        book->SetRowHeight(row, height);
        book->SetMaxRow(book->MaxRow() + 1);
        book->SetFormulaRC(row, RateColumn() + 1, QStringLiteral("IF(C%1=0,0,(D%1-C%1)/C%1)").arg(row));
    }
};

const TFgnFormClass<TReportA1310> RegisteredA1310("A1310");

}  // namespace Fgn2004
