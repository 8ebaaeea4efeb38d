// The framing of a declaration data stream of the 2008 generation: a 128-byte header written by
// the kind, then one block per report instance (32-bit id, 32-bit length, the block) ended by the
// id -1. What every kind of this generation shares: the check of the framing before anything is
// released, the blocks written and read through the report objects, and the header.
#pragma once

#include "DeclareIntf.h"

#include <QString>
#include <cstdint>

class QIODevice;

inline constexpr qint64 DeclareStreamHeaderSize = 128;
inline constexpr std::int32_t DeclareStreamTerminator = -1;
// Characters of the taxpayer id that the header's fixed field holds.
inline constexpr int DeclareStreamIdLength = 15;
// GBK bytes of the taxpayer name that the header's fixed field holds.
inline constexpr int DeclareStreamNameBytes = 48;

// The fields of the 128-byte header that every kind of this generation writes: the magic
// $ADADBCBC, version, state word, year, two flag bytes, the taxpayer id (15 characters in a field
// of 17), the collection type, the taxpayer name and a free text; $FF fills the rest.
struct TDeclareStreamHeader {
    std::int32_t DataVersion = 0;
    std::uint8_t State = 0;
    std::uint16_t Year = 0;
    std::uint8_t Reserved = 0;
    std::uint8_t LockFlag = 0;
    QString TaxpayerId;
    QString CollectionType;
    QString TaxpayerName;
    QString Text;
};
// Writes the header at the stream's position and leaves the position just after it.
void WriteDeclareStreamHeader(QIODevice* stream, const TDeclareStreamHeader& header);
// Reads the header at the stream's position (the magic is not compared) and leaves the position
// just after it. Check the framing first.
TDeclareStreamHeader ReadDeclareStreamHeader(QIODevice* stream);

// One block: the instance's id, the length (patched for what the report wrote, also when it
// fails) and the report's data.
void WriteFramedBlock(QIODevice* stream, TQvReportData* data, std::int32_t version);
// Every instance of the declaration in list order, then the terminator.
void WriteFramedBlocks(QIODevice* stream, TDeclareRec* decl, std::int32_t version);
// Whether the header and every block lie inside the stream; the reason in *error when not. The
// stream's position is kept.
bool CheckDeclareStreamFraming(QIODevice* stream, QString* error);
// Reads the blocks from the stream's position (just after the header): each one goes to the
// report of its id (the placeholder for an unknown id, which keeps it under that id) and reads a
// copy of its block alone. Ends at the terminator or at the end of the stream.
void ReadFramedBlocks(IQvDeclare2* kind, TDeclareRec* decl, QIODevice* stream, std::int32_t version);
