// The report of one code of the table until its schedule has its own class: it shows its
// template and keeps its stream block byte for byte.
#include "UnitLevyplan.h"


#include <QIODevice>

TLevyplanReport::TLevyplanReport(IQvReports* reports, int index) : TCustomReport(reports)
{
    SetCodeIndex(index);
    Framer = reports ? reports->GetFramer() : nullptr;
}

// Block is an untyped pointer that holds a QByteArray in this class, as the casts below rely on.
// An existing block is not released here, so the methods below call this only while Block is null.
void TLevyplanReport::AllocData(TQvReportData* data)
{
    TCustomReport::AllocData(data);
    if (data)
        data->Block = new QByteArray;
}

void TLevyplanReport::FreeData(TQvReportData* data)
{
    if (!data)
        return;
    // Clearing the pointer after the delete makes a second call harmless.
    delete static_cast<QByteArray*>(data->Block);
    data->Block = nullptr;
}

void TLevyplanReport::CopyData(TQvReportData* source, TQvReportData* dest)
{
    // A source without a block leaves the destination as it was, not emptied.
    if (!source || !source->Block || !dest)
        return;
    if (!dest->Block)
        AllocData(dest);
    *static_cast<QByteArray*>(dest->Block) = *static_cast<QByteArray*>(source->Block);
}

std::int32_t TLevyplanReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                             std::int32_t version)
{
    if (!data || !stream)
        return 0;
    if (!data->Block)
        AllocData(data);
    // A size of 0 or less empties the block. The result is the count really read: with size 100
    // and 60 bytes left it is 60.
    auto* block = static_cast<QByteArray*>(data->Block);
    *block = size > 0 ? stream->read(size) : QByteArray();
    return static_cast<std::int32_t>(block->size());
}

std::int32_t TLevyplanReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    auto* block = data ? static_cast<QByteArray*>(data->Block) : nullptr;
    if (!block || !stream)
        return 0;
    // The bytes go out as they were read, with no length or version added.
    stream->write(*block);
    return static_cast<std::int32_t>(block->size());
}
