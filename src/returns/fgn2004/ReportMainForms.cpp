#include "ReportMainForms.h"

#include "FgnCommon.h"
#include "RemarkLists.h"
#include "ReportEINFO.h"
#include "StreamOperation.h"

#include <QBuffer>

namespace Fgn2004 {

const TMainFormShape& MainFormAShape()
{
    static const TMainFormShape shape{37, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {17, 19, 22, 24}};
    return shape;
}

const TMainFormShape& MainFormBShape()
{
    static const TMainFormShape shape{22, {1, 4}, {8, 10, 13, 15}};
    return shape;
}

TMainFormData ReadMainForm(const QByteArray& block, const TMainFormShape& shape)
{
    TMainFormData form;
    form.Book.fill(0, shape.Lines + 1);
    form.Declared.fill(0, shape.Lines + 1);
    form.Provisional.fill(0, shape.Lines + 1);
    form.Remarks.fill(QString(), shape.Lines + 1);
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const qsizetype amounts = 8 * (2 + shape.BookLines.size() + 2 * shape.Lines);
    if (bytes.size() < amounts)
        return form;
    form.Start = ReadStreamDouble(&in);
    form.End = ReadStreamDouble(&in);
    for (int line : shape.BookLines)
        form.Book[line] = ReadStreamDouble(&in);
    for (int line = 1; line <= shape.Lines; ++line)
        form.Declared[line] = ReadStreamDouble(&in);
    for (int line = 1; line <= shape.Lines; ++line)
        form.Provisional[line] = ReadStreamDouble(&in);
    if (in.pos() < in.size())
        for (const TOneRemark& remark : ReadRemarkList(&in))
            if (remark.Index >= 0 && remark.Index < shape.Lines)
                form.Remarks[remark.Index + 1] = remark.Text;
    return form;
}

QByteArray WriteMainForm(const TMainFormData& form, const TMainFormShape& shape)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, form.Start);
    WriteStreamDouble(&out, form.End);
    for (int line : shape.BookLines)
        WriteStreamDouble(&out, form.Book.value(line));
    for (int line = 1; line <= shape.Lines; ++line)
        WriteStreamDouble(&out, form.Declared.value(line));
    for (int line = 1; line <= shape.Lines; ++line)
        WriteStreamDouble(&out, form.Provisional.value(line));
    TRemarkList remarks;
    for (int line = 1; line <= shape.Lines; ++line)
        if (const QString text = form.Remarks.value(line).trimmed(); !text.isEmpty())
            remarks.append({line - 1, text});
    WriteRemarkList(&out, remarks);
    return bytes;
}

void TMainFormReport::AllocData(TQvReportData* data)
{
    TBlockReport::AllocData(data);
    ApplyDefaults(data);
}

void TMainFormReport::AssignData(TQvReportData* source, TQvReportData* dest)
{
    if (dest && dest->Block)
        ApplyDefaults(dest);
}

void TMainFormReport::PeriodChanged(TQvReportData* data)
{
    if (!data->Declare || !data->Block)
        return;
    TMainFormData form = ReadMainForm(BlockBytes(data), m_shape);
    form.Start = data->Declare->SB;
    form.End = data->Declare->SE;
    SetBlockBytes(data, WriteMainForm(form, m_shape));
}

void TMainFormReport::ApplyDefaults(TQvReportData* data)
{
    TMainFormData form = ReadMainForm(BlockBytes(data), m_shape);
    if (data->Declare) {
        form.Start = data->Declare->SB;
        form.End = data->Declare->SE;
    }
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    const std::array<double, 4> rates = info ? RatesOf(*info) : DefaultRates(GetAreaMode(nullptr, data));
    for (int i = 0; i < 4; ++i)
        form.Declared[m_shape.RateLines[i]] = form.Provisional[m_shape.RateLines[i]] = rates[i];
    SetBlockBytes(data, WriteMainForm(form, m_shape));
}

double TMainFormReport::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const TMainFormData form = ReadMainForm(BlockBytes(data), m_shape);
    if (col == 0)
        return row == 0 ? form.Start : row == 1 ? form.End : 0;
    if (row < 1 || row > m_shape.Lines)
        return 0;
    switch (col) {
    case 1:
        return form.Book[row];
    case 2:
        return form.Declared[row];
    case 3:
        return form.Provisional[row];
    default:
        return 0;
    }
}

QString TMainFormReport::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    return row >= 1 && row <= m_shape.Lines ? ReadMainForm(BlockBytes(data), m_shape).Remarks[row] : QString();
}

}  // namespace Fgn2004
