// Remark lists of the 2004 reports: per-row notes stored as one counted block (an Integer
// length, then per note its index as a Word and its text as a short string, then the
// terminator FF FF 00 00). The other typed values of the 2004 data go through the stream
// routines of the framework (StreamOperation.h).
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class QIODevice;

namespace Fgn2004 {

struct TOneRemark {
    std::int32_t Index = 0;  // stored as its low 16 bits; $FFFF is never an index
    QString Text;
};
using TRemarkList = QList<TOneRemark>;

// Writes the block; nothing for a null stream.
void WriteRemarkList(QIODevice* stream, const TRemarkList& list);
// Reads a block; the stream is left at the block's stated end (also when that lies beyond the
// stream, whose notes are then not read). The notes read, in stored order.
TRemarkList ReadRemarkList(QIODevice* stream);

}  // namespace Fgn2004
