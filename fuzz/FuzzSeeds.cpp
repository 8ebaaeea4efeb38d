// Writes the seeds of the fuzz targets of the shared units, the framework and the 2008 return
// with the program's own writers: fuzz_seeds <folder> makes <folder>/<target>/ for each of them.
// The returns whose units share names with the 2008 return's have seed programs of their own
// (FuzzSeeds<return>.cpp).
#include "ArchiveZip.h"
#include "Ent2008Fixture.h"
#include "ExchangePair.h"
#include "F1Book.h"
#include "FuzzKit.h"
#include "HelpArchiveWriter.h"
#include "LinesBlock.h"
#include "StreamOperation.h"
#include "QvGbk.h"
#include "QvIniFile.h"
#include "QvModules.h"
#include "QvParamValues.h"
#include "SheetTemplate.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Makes the seed inputs by building small valid objects, saving them, and handing the bytes to
// FuzzSeed under a target and a seed name. Where a target takes a choice from its first byte, the
// seed puts that byte in front, so both sides must change together. The groups run from main,
// except this one, which DeclarationSeeds feeds with its first stream. Its seeds are a flags byte,
// the number of operation pairs (14 bytes make 7), the pairs, and at most 200 bytes of the stream
// to read.
void BinaryReaderSeeds(const QByteArray& stream)
{
    // (operation, argument) pairs: read a length, enter a block of it, read in it, leave it.
    const QByteArray operations = QByteArray::fromHex("02 00 07 04 05 02 08 00 01 00 06 03 09 00");
    for (const char flags : {char(0xFE), char(0xFF), char(0x20), char(0x21)})
        FuzzSeed("binary_reader", QStringLiteral("ops-%1").arg(quint8(flags)),
             QByteArray(1, flags) + char(operations.size() / 2) + operations + stream.left(200));
}

void IniFileSeeds()
{
    // The file is begun by hand so that the writer has to add to one that already holds a comment,
    // a section and a GBK value: new keys go into an existing section, and FCRate is a section it
    // has to create.
    const QString fileName = FuzzFolder() + QStringLiteral("Qvdeclare.ini");
    FuzzWriteFile(fileName, "; settings\r\n[Settings]\r\nCompany=" + GbkEncode(QStringLiteral("某某公司")) + "\r\n");
    TQvIniFile ini(fileName);
    ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("MdiForms"), 0);
    ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("LogDays"), 30);
    ini.WriteString(QStringLiteral("FCRate"), QStringLiteral("840"), QStringLiteral("6,8346"));
    FuzzSeed("ini_file", QStringLiteral("settings.ini"), FuzzReadFile(fileName));
}

void ParamSeeds()
{
    // The same table serves two targets: single texts for param_values and one whole set for
    // params.
    const struct {
        int type;
        const char* text;
    } values[] = {{QvParamInteger, "25"},       {QvParamString, "某某有限公司"}, {QvParamBoolean, "是"},
                  {QvParamFloat, "12345678.91"}, {QvParamDatetime, "2005-01-01"}, {QvParamDatetime, "2005-01-01T12:00:00"},
                  {QvParamDatetime, "38353.5"}};
    int n = 0;
    // The first byte is the type's distance from QvParamInteger, which FuzzParamValues undoes with
    // QvParamInteger + data[0] % 5. A type five or more above QvParamInteger would come back as
    // another one.
    for (const auto& value : values)
        FuzzSeed("param_values", QString::number(++n), char(value.type - QvParamInteger) + QByteArray(value.text));

    IQvParams* params = nullptr;
    const auto create = ResolveFunction<TQvlNewParams>(
        LoadModule(ModuleFileOf(QStringLiteral(QV_BIN_DIR), QStringLiteral("params"))), "QvlNewParams");
    FuzzCheck(create && create(&params) == S_OK, "the params module is built");
    // Counting starts again so that the items are named P1 to P7, a distinct name for each, even
    // where three of them share the date-time type.
    n = 0;
    for (const auto& value : values) {
        TParamItem item;
        item.Name = QStringLiteral("P%1").arg(++n);
        item.DataType = value.type;
        item.Value = ParamValueFromText(QString::fromUtf8(value.text), value.type);
        params->Define(item);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    params->SaveToStream(&buffer);
    params->Free();
    // No choice byte here: FuzzParams passes its whole input to LoadFromStream.
    FuzzSeed("params", QStringLiteral("set.xml"), buffer.data());
}

void PairSeeds()
{
    const QString folder = FuzzFolder();
    TExchangeWriter writer(folder);
    // The calls go from the outside in: the kind's node is needed to add the taxpayer, and the
    // taxpayer's node to add the declaration. Both files are read only after Finish.
    FuzzCheck(writer.Open(nullptr), "the pair is made");
    writer.SetDescription(QStringLiteral("备份说明"));
    const TXmlNode kind = writer.AddKind(QStringLiteral("QY"), QStringLiteral("企业纳税人"));
    TXmlNode taxpayer = nullptr;
    // The characters <&> in the name make the XML writer escape them, so the seed holds escaped
    // text.
    writer.AddTaxpayer(kind, {QStringLiteral("N1"), QStringLiteral("110101234567890"), QStringLiteral("某某公司 <&>"),
                              QStringLiteral("QY"), QByteArray("params")},
                       &taxpayer);
    TDeclareRow row;
    row.DID = QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}");
    row.BID = 2008;
    // The same number as the taxpayer added above, so that the row belongs to the node it is put
    // under.
    row.TPID = QStringLiteral("N1");
    row.CT = row.LT = 46000.5;
    row.SB = 45658;
    row.SE = row.ST = 46022;
    row.FLAGS = 1;
    row.CAPTION = QStringLiteral("2025年度");
    row.DS = QByteArray("declaration data");
    writer.AddDeclaration(taxpayer, row);
    FuzzCheck(writer.Finish(nullptr), "the pair is written");
    FuzzSeed("exchange_pair", QLatin1String(ExchangeXmlName), FuzzReadFile(folder + QLatin1String(ExchangeXmlName)));
    const QString archive = folder + QStringLiteral("backup.zip");
    // The archive needs both files of the pair, while the exchange_pair seed above is the XML
    // alone.
    FuzzCheck(WriteArchive(archive, folder, {QLatin1String(ExchangeXmlName), QLatin1String(ExchangeDatName)}, nullptr),
              "the archive is written");
    FuzzSeed("archive", QStringLiteral("backup.zip"), FuzzReadFile(archive));
}

void DeclarationSeeds()
{
    // The remainders spread the header's choices over the variants: ACollectKind runs 1, 2, 3, 1,
    // RelatedParty 0, 1, 0, 1 and StatementsKind 0, 1, 2, 0, for the years 2008 to 2011. Variant 0
    // skips ApplyReportSet and so keeps the reports a new declaration starts with.
    for (int variant = 0; variant < 4; ++variant) {
        TEnt2008Declaration d(2008 + variant);
        d.Header()->ACollectKind = std::uint8_t(1 + variant % 3);
        d.Header()->RelatedParty = std::uint8_t(variant % 2);
        d.Header()->StatementsKind = std::uint8_t(variant % 3);
        if (variant > 0)
            d.ApplyReportSet();
        const QByteArray stream = d.Stream();
        FuzzSeed("decl_stream", QStringLiteral("stream-%1").arg(variant), char(variant % 3) + stream);
        if (variant == 0)
            BinaryReaderSeeds(stream);
        // A leading 0 marks a plain stream and a leading 1, below, a zip archive, so one target
        // gets both forms of backup.
        FuzzSeed("decl_backup", QStringLiteral("etf-%1").arg(variant), '\0' + stream);
        const QString archive = FuzzFolder() + QStringLiteral("backup.zip");
        QString error;
        FuzzCheck(d.Kind->ExportTo(&d.Decl, archive, &error), "the backup is written");
        FuzzSeed("decl_backup", QStringLiteral("zip-%1").arg(variant), '\1' + FuzzReadFile(archive));
    }
}

void HelpArchiveSeeds()
{
    // The index names the pages by the text after each '=', here A0101 and C5, which must match
    // the names of the entries that follow it.
    FuzzSeed("help_archive", QStringLiteral("help.dat"),
         BuildHelpArchive({{"index", "A0101=A0101\r\nA0101!C5=C5\r\n"},
                           {"A0101", QStringLiteral("填表说明").toUtf8()},
                           {"C5", QStringLiteral("第5行").toUtf8()}}));
}

// The templates of the 2008 return and of the spreadsheet component's tests, and the formulas
// the books loaded from them hold.
void SheetSeeds()
{
    QStringList files;
    for (const QString& folder : {QStringLiteral(":/ent2008/F1BOOK"), QStringLiteral(QV_SOURCE_DIR "/tests/platform/sheet/fixtures")}) {
        QDirIterator templates(folder, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (templates.hasNext())
            files.append(templates.next());
    }
    // A set, because many cells may hold the same formula and one seed of each is enough. Its
    // order can differ between runs, so a formula's seed number is not a stable name.
    QSet<QString> formulas;
    int n = 0;
    for (const QString& file : std::as_const(files)) {
        const QByteArray json = FuzzReadFile(file);
        // The template is seeded before it is loaded, so one that LoadTemplate refuses is still a
        // seed and only its formulas are passed over. The running number keeps files of the same
        // name in different folders apart.
        FuzzSeed("template", QStringLiteral("%1-%2").arg(++n).arg(QFileInfo(file).fileName()), json);
        TF1Book book;
        if (!LoadTemplate(json, file, book))
            continue;
        // Rows and columns count from 1, and the last of each is included.
        for (int row = 1; row <= book.MaxRow(); ++row)
            for (int col = 1; col <= book.MaxCol(); ++col)
                if (const QString formula = book.FormulaRC(row, col); !formula.isEmpty())
                    formulas.insert(formula);
    }
    n = 0;
    for (const QString& formula : std::as_const(formulas))
        FuzzSeed("formula", QString::number(++n), formula.toUtf8());
}

// The statements' cell areas: texts of the form their table holds.
void StatementAreaSeeds()
{
    // Most texts give four numbers after each name and part the areas with '|'; the bare "C6" has
    // a name and no numbers.
    int n = 0;
    for (const char* text : {"C6,1,1,33,2|G6,34,1,66,2", "C7,1,1,11,2|C18,21,1,21,2|G35,115,1,122,2", "C7,1,1,1,1|C8,3,1,3,1",
                             "C6", "C6,1,1,20,2"})
        FuzzSeed("statement_areas", QString::number(++n), QByteArray(text));
}

void LinesBlockSeeds()
{
    for (const int lead : {1, 2}) {
        // The end value is 0, so the lines below are numbered from 1: a line with lead 0 would end
        // the block early.
        const TLinesBlockForm form{lead, 0};
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteLinesBlock(&buffer, form, [&](QIODevice* out) {
            for (std::uint16_t line = 1; line <= 3; ++line) {
                WriteLinesBlockLead(out, form, line);
                WriteStreamCurrency(out, line * 12345678);
                WriteStreamString(out, QStringLiteral("第%1行").arg(line));
            }
        });
        // Bit 0 of the first byte chooses two-byte leads, and bit 1, left clear, an end value of
        // 0. So 1 goes with lead 2 and 0 with lead 1, the forms the blocks were written in.
        FuzzSeed("lines_block", QStringLiteral("lead%1").arg(lead), char(lead == 2 ? 1 : 0) + buffer.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return FuzzSeedsMain(argc, argv, [] {
        IniFileSeeds();
        ParamSeeds();
        PairSeeds();
        DeclarationSeeds();
        HelpArchiveSeeds();
        SheetSeeds();
        StatementAreaSeeds();
        LinesBlockSeeds();
    });
}
