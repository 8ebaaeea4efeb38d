// The settings file read from any bytes; writing a key of a new section keeps every byte that
// was there and reads back.
#include "FuzzKit.h"
#include "QvIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fileName = FuzzFolder() + QStringLiteral("Qvdeclare.ini");
    const QByteArray before = FuzzBytes(data, size);
    FuzzWriteFile(fileName, before);
    TQvIniFile ini(fileName);
    ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 1);
    ini.ReadSectionValues(QStringLiteral("Settings"));
    const QString section = QStringLiteral("QvFuzz");
    if (ini.SectionExists(section))
        return 0;
    const QString value = QStringLiteral("值, 1 ");
    FuzzCheck(ini.WriteString(section, QStringLiteral("Key"), value), "a key is written");
    FuzzCheck(FuzzReadFile(fileName).startsWith(before), "the lines the program did not write keep their bytes");
    FuzzCheck(TQvIniFile(fileName).ReadString(section, QStringLiteral("key"), QString()) == value.trimmed(),
              "the written value reads back");
    return 0;
}
