// The bounded reader driven by its input: pairs of (operation, argument) bytes, then the data it
// reads, from a buffer or from a sequential device. The reader must never pass its limit or its
// blocks, must consume nothing when it refuses, and must read the bytes that are there.
#include "FuzzKit.h"
#include "QvBinaryStream.h"

#include <QBuffer>
#include <QIODevice>

namespace {

// A device that knows no position or size, like a pipe.
class TSequentialBuffer : public QIODevice {
public:
    explicit TSequentialBuffer(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_data.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin<qint64>(maxSize, m_data.size() - m_at);
        std::memcpy(data, m_data.constData() + m_at, std::size_t(count));
        m_at += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool sequential = data[0] & 1;
    const qint64 limit = (data[0] >> 1) == 0x7F ? -1 : qint64(data[0] >> 1);
    const std::size_t operations = std::min<std::size_t>(data[1], (size - 2) / 2);
    const QByteArray bytes = FuzzBytes(data + 2 + 2 * operations, size - 2 - 2 * operations);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TSequentialBuffer stream(bytes);
    QIODevice* device = sequential ? static_cast<QIODevice*>(&stream) : &buffer;
    TQvBinaryReader reader(device, limit);
    const qint64 end = limit < 0 ? bytes.size() : qMin<qint64>(limit, bytes.size());

    for (std::size_t i = 0; i < operations; ++i) {
        const int operation = data[2 + 2 * i] % 10;
        const qint64 argument = qint64(std::int8_t(data[3 + 2 * i]));  // negative counts too
        const qint64 before = reader.Position();
        try {
            switch (operation) {
            case 0: reader.ReadUInt8(); break;
            case 1: reader.ReadUInt16(); break;
            case 2: reader.ReadUInt32(); break;
            case 3: reader.ReadUInt64(); break;
            case 4: reader.ReadDouble(); break;
            case 5: {
                const QByteArray read = reader.ReadBytes(argument);
                FuzzCheck(read == bytes.mid(before, argument), "the bytes read are those of the data");
                break;
            }
            case 6: reader.Skip(argument); break;
            case 7: reader.EnterBlock(argument); break;
            case 8: reader.LeaveBlock(); break;
            default:
                FuzzCheck(reader.Remaining() >= 0, "nothing negative remains");
                break;
            }
        } catch (const TQvStreamError&) {
            FuzzCheck(reader.Position() == before, "a refused read consumes nothing");
        }
        FuzzCheck(reader.Position() <= end, "the reader stays within its limit and the data");
    }
    return 0;
}
