// A lines block read from any bytes (the first byte chooses the form): the reader keeps to the
// bytes it announces and the stream holds, and the lines it keeps are written back in a block
// that reads the same lines (their texts as the text writer gives them).
#include "FuzzKit.h"
#include "LinesBlock.h"
#include "StreamOperation.h"

#include <QBuffer>

namespace {

struct TLine {
    std::uint16_t Lead = 0;
    qint64 Amount = 0;
    QString Name;
    bool operator==(const TLine&) const = default;
};

QList<TLine> Read(const TLinesBlockForm& form, QByteArray bytes, qint64* consumed, qint64* position)
{
    QList<TLine> lines;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    *consumed = ReadLinesBlock(&buffer, form, [&](std::uint16_t lead, TQvBinaryReader& in) {
        TLine line{lead, 0, QString()};
        line.Amount = in.ReadInt64();
        line.Name = ReadBoundedString(in);
        lines.append(line);
    });
    *position = buffer.pos();
    return lines;
}

QByteArray Written(const TLinesBlockForm& form, const QList<TLine>& lines)
{
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    WriteLinesBlock(&written, form, [&](QIODevice* out) {
        for (const TLine& line : lines) {
            WriteLinesBlockLead(out, form, line.Lead);
            WriteStreamCurrency(out, line.Amount);
            WriteStreamString(out, line.Name);
        }
    });
    return written.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool words = data[0] & 1;
    const TLinesBlockForm form{words ? 2 : 1, std::uint16_t(data[0] & 2 ? (words ? 0xFFFF : 0xFF) : 0)};
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    qint64 consumed = 0, position = 0;
    const QList<TLine> lines = Read(form, bytes, &consumed, &position);
    FuzzCheck(consumed >= 0 && consumed <= bytes.size() && position == consumed, "the reader stays within the stream");
    for (const TLine& line : lines)
        FuzzCheck(line.Lead != form.End, "no line carries the end value");

    const QByteArray block = Written(form, lines);
    qint64 again = 0;
    const QList<TLine> back = Read(form, block, &again, &position);
    FuzzCheck(again == block.size(), "a written block is read whole");
    FuzzCheck(back.size() == lines.size(), "with every line");
    for (qsizetype i = 0; i < back.size(); ++i)
        FuzzCheck(back[i].Lead == lines[i].Lead && back[i].Amount == lines[i].Amount, "each line as it was");
    FuzzCheck(Written(form, back) == block, "and writes the same block again");
    return 0;
}
