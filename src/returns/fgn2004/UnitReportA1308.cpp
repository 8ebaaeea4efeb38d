// A1308 企业各项费用情况表 (the Beijing edition's expense annex): what its description cannot say.
// The year columns are headed by the declaration's year and the two before it ("2006年"); the
// declaration of the next year made from this one moves every figure one year back (this year's
// under last year's heading, the oldest year dropped, the new year empty) and keeps the names of
// the items the enterprise named. The stream holds the 69 figures year by year, then the seven
// item names as short texts.
#include "F1Book.h"
#include "FgnForms.h"
#include "QvBinaryStream.h"
#include "StreamOperation.h"

#include <QBuffer>

#include <array>

namespace Fgn2004 {

namespace {
// The lines whose item the enterprise names, in the order the stream keeps their names.
constexpr std::array<int, 7> NamedLines = {6, 12, 19, 20, 21, 22, 23};
constexpr int Years = 3;
constexpr int Lines = 23;
constexpr int HeadingRow = 4;
}  // namespace

class TReportA1308 : public TFgnFormReport {
public:
    TReportA1308(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
        : TFgnFormReport(reports, index, std::move(form)), m_name(Form().ColumnOf(QStringLiteral("n"))),
          m_years{Form().ColumnOf(QStringLiteral("a")), Form().ColumnOf(QStringLiteral("b")), Form().ColumnOf(QStringLiteral("c"))}
    {
    }

    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        if (!FormData(source) || !FormData(dest))
            return;
        CopyData(source, dest);
        TFormInstance& values = FormData(dest)->Values;
        for (int line = 1; line <= Lines; ++line) {
            for (int y = Years - 1; y > 0; --y)
                SetFormCellValue(Form(), values, {line, m_years[y]}, FormCellValue(Form(), values, {line, m_years[y - 1]}));
            SetFormCellValue(Form(), values, {line, m_years[0]}, TFormValue::OfRatio(0));
        }
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TFgnFormReport::LoadBook(data, book);
        if (!book || !FormData(data))
            return;
        const int year = GetYear(data);
        for (int y = 0; y < Years; ++y)
            book->SetTextRC(HeadingRow, Form().SheetColumnOf({1, m_years[y]}),
                            QStringLiteral("%1年").arg(year - y));
    }

    void ReadBook(TQvReportData* data, TF1Book* book) override
    {
        TFgnFormReport::ReadBook(data, book);
        TFgnFormData* block = FormData(data);
        if (!block || IsReadOnly(data))
            return;
        for (const int line : NamedLines)
            SetFormCellText(block->Values, {line, m_name}, FormCellText(block->Values, {line, m_name}).trimmed());
    }

    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        const TFgnFormData* block = FormData(data);
        if (!block || !stream)
            return 0;
        const qint64 before = stream->pos();
        stream->write(block->Values.Bytes.left(Form().BlockSize));
        for (const int line : NamedLines)
            WriteStreamString(stream, FormCellText(block->Values, {line, m_name}));
        return static_cast<std::int32_t>(stream->pos() - before);
    }

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t) override
    {
        TFgnFormData* block = FormData(data);
        if (!block || !stream)
            return 0;
        TBlockDevice in(stream, size);
        TFormInstance& values = block->Values;
        values.Texts.clear();
        const QByteArray figures = in.read(Form().BlockSize);
        values.Bytes.replace(0, figures.size(), figures);
        // A name the block ends inside of is not kept, nor any after it.
        TQvBinaryReader reader(&in);
        try {
            for (const int line : NamedLines)
                SetFormCellText(values, {line, m_name}, ReadBoundedString(reader));
        } catch (const TQvStreamError&) {
        }
        return static_cast<std::int32_t>(in.pos());
    }

private:
    int m_name;                      // the description's column of the item names
    std::array<int, Years> m_years;  // its columns of the declaration year and the two before
};

const TFgnFormClass<TReportA1308> RegisteredA1308("A1308");

}  // namespace Fgn2004
