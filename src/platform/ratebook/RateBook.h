// The outside Ratebook module: the applicable-rate list and the reduction-situation list of the
// income tax of foreign-invested enterprises and foreign enterprises, each as "code=name"
// lines, and the dialog in which a taxpayer's income-tax rates are set. The lists belong to the
// module; callers must not change or free them.
#pragma once

#include "QvGbk.h"

#include <QByteArray>
#include <QStringList>
#include <cstring>

class QWidget;

using TGetRateCodeItems = const QStringList* (*)();
using TGetRatgCodeItems = const QStringList* (*)();

// The rate dialog. `buffer` holds RateBufferSize bytes: a 16-bit little-endian size
// (RateBufferSize), then from byte 2 the rate text in GBK ending with a zero byte: the
// applicable-rate code (3 characters), the reduction code (2), the reduction kind (1 digit), the
// year within the reduction period (1 character), then the approval text. The four rates
// (fractions: enterprise tax applicable and actual, local tax applicable and actual) are shown
// and, when the user accepts, updated in place together with the buffer. `editable` false shows
// everything read-only. `kind` 1 sets the enterprise's own rates, 0 an establishment's. True when
// the user accepted changes (never without `editable`).
using TConfigRateData = bool (*)(QWidget* parent, char* buffer, double* rate1, double* rate2, double* rate3,
                                 double* rate4, bool editable, int kind);

inline constexpr int RateBufferSize = 300;
// The first byte of the rate text in the buffer.
inline constexpr int RateTextOffset = 2;
// Characters of the codes that lead the rate text.
inline constexpr int RateCodeLength = 7;

// Module name and exports.
inline constexpr char RateBookModule[] = "ratebook";
inline constexpr char RateCodeItemsExport[] = "GetRateCodeItems";
inline constexpr char RatgCodeItemsExport[] = "GetRatgCodeItems";
inline constexpr char ConfigRateDataExport[] = "ConfigRateData";

// The rate text of a buffer: its bytes from RateTextOffset up to the first zero byte, or to the
// buffer's end when there is none.
inline QString RateBufferText(const char* buffer)
{
    const char* text = buffer + RateTextOffset;
    constexpr int room = RateBufferSize - RateTextOffset;
    const void* end = std::memchr(text, 0, room);
    return GbkDecode(QByteArray(text, end ? static_cast<int>(static_cast<const char*>(end) - text) : room));
}

// Fills a buffer: the size, then the text cut on a character boundary so that it and its
// terminating zero byte fit, the rest zero.
inline void WriteRateBuffer(char* buffer, const QString& text)
{
    std::memset(buffer, 0, RateBufferSize);
    buffer[0] = static_cast<char>(RateBufferSize & 0xFF);
    buffer[1] = static_cast<char>(RateBufferSize >> 8);
    const QByteArray bytes = GbkCut(text, RateBufferSize - RateTextOffset - 1);
    std::memcpy(buffer + RateTextOffset, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The schedule of a reduction group counted from the first profit-making year, by the reduction
// code's first digit: the years free of tax, then the years at half rate (1: two and three, 2:
// one and two, 3: a fixed period free, 5: five and five); {0, 0} for a group without one.
struct TReliefSchedule {
    int Free = 0;
    int Halved = 0;
};
inline TReliefSchedule ReliefScheduleOfCode(const QString& reductionCode)
{
    switch (reductionCode.left(1).toInt()) {
    case 1: return {2, 3};
    case 2: return {1, 2};
    case 3: return {9, 0};
    case 5: return {5, 5};
    default: return {};
    }
}
