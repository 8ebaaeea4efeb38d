/*
 * Checks the help archive from both ends: what BuildHelpArchive packs is loaded and searched by
 * THelpArchive, and ParseReportHelp turns plain texts into the entries to pack. A cell lookup
 * takes two steps, from a key such as A0101!C5 through the index entry to an entry name, and from
 * that name to the text; notes are read directly under the report code. A lookup that finds
 * nothing gives an empty string, while damaged archives and faulty texts are refused with a
 * message. The last test runs the packing tool as a separate process, so the tool must have been
 * built beforehand.
 */
#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "TestUtil.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Holds the special cases that the first test looks up: a text with a UTF-8 signature, an index
// line that names no entry, two keys that differ just in case, an empty entry and a name stored
// twice.
QByteArray SampleArchive()
{
    return BuildHelpArchive({
        {"A0101", "<p>收入明细表填报说明</p>"},
        {"h1", "\xEF\xBB\xBF<p>第5行</p>"},
        {"index", "A0101!C5=h1\r\nA0101!C6=nothing\r\na0101!c5=other\r\n"},
        {"empty", ""},
        {"twice", "first"},
        {"twice", "second"},
    });
}

}  // namespace

TEST(HelpArchive, FindsNotesByCodeAndCellHelpByKey)
{
    THelpArchive archive;
    QString error;
    ASSERT_TRUE(archive.LoadFromData(SampleArchive(), &error)) << qPrintable(error);
    EXPECT_EQ(archive.ReadHelpEntry("A0101"), QStringLiteral("<p>收入明细表填报说明</p>"));
    EXPECT_EQ(archive.GetHelpText("A0101!C5"), QStringLiteral("<p>第5行</p>")  /* the signature is dropped */);
    EXPECT_EQ(archive.GetHelpText("a0101!c5"), archive.GetHelpText("A0101!C5"));  // first line of a key wins
    EXPECT_EQ(archive.GetHelpText("A0101!C6"), "");  // names no entry
    EXPECT_EQ(archive.GetHelpText("A0101!C7"), "");  // not in the index
    EXPECT_EQ(archive.ReadHelpEntry("empty"), "");
    EXPECT_EQ(archive.ReadHelpEntry("twice"), "second");  // the later entry
    EXPECT_EQ(archive.ReadHelpEntry("a0101"), "");        // names are compared exactly
    EXPECT_EQ(archive.ReadHelpEntry("A0101xxxx"), "");    // longer than any stored name

    // An archive without an index is still valid: notes are found by name, and cell lookups come
    // back empty.
    THelpArchive noIndex;
    ASSERT_TRUE(noIndex.LoadFromData(BuildHelpArchive({{"A0000", "notes"}})));
    EXPECT_EQ(noIndex.ReadHelpEntry("A0000"), "notes");
    EXPECT_EQ(noIndex.GetHelpText("A0000!B2"), "");
}

TEST(HelpArchive, DamagedArchivesAreRefusedWhole)
{
    const QByteArray good = SampleArchive();
    // The last 8 bytes are two little-endian 32-bit numbers: where the directory starts in the
    // inflated data, and how many entries it has.
    const qsizetype trailer = good.size() - 8;
    // Changes a copy and leaves the compressed body as it was, so the trailer is the sole fault.
    auto withTrailer = [&](qint32 offset, qint32 count) {
        QByteArray bytes = good;
        qToLittleEndian(offset, bytes.data() + trailer);
        qToLittleEndian(count, bytes.data() + trailer + 4);
        return bytes;
    };
    // The true offset, so that the cases with a bad count fail for the count alone.
    const qint32 dirOffset = qFromLittleEndian<qint32>(good.constData() + trailer);
    QByteArray badEntry;
    {
        // An entry whose offset lies far beyond the inflated data.
        QByteArray body = QByteArray("text") + char(5) + QByteArray("A0101\0\0\0", 8);
        // A directory record is a length byte, 8 name bytes padded with zeros, then size and
        // offset with 4 bytes each, 17 bytes in all. Here the size of 4 fits the text and the
        // offset is the fault.
        char numbers[8];
        qToLittleEndian<quint32>(4, numbers);
        qToLittleEndian<quint32>(0x7FFFFFF0, numbers + 4);
        body.append(numbers, 8);
        // qCompress puts a 4-byte length in front of its data, which the archive format does not
        // have, so it is cut off.
        badEntry = qCompress(body).mid(4);  // a bare zlib stream
        char tail[8];
        // The directory starts at 4, right behind the word text, and has one entry, so this
        // trailer is in order and the record itself must be caught.
        qToLittleEndian<qint32>(4, tail);
        qToLittleEndian<qint32>(1, tail + 4);
        badEntry.append(tail, 8);
    }
    // With 17 bytes a record, a directory at -17 with one entry ends exactly at 0 and would pass a
    // check of its end alone. The huge count times 17 does not fit in 32 bits, so a bound computed
    // in 32 bits would be wrong. The bare trailer reads as offset 1 and count 0, with no body
    // before it.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"trailer only", QByteArray(8, '\0').replace(0, 1, "\x01")},
        {"body cut short", good.left(good.size() / 2) + good.right(8)},
        {"not zlib", QByteArray(100, 'x') + good.right(8)},
        {"negative count", withTrailer(dirOffset, -1)},
        {"count past the data", withTrailer(dirOffset, 1000)},
        {"huge count", withTrailer(dirOffset, 0x7FFFFFFF)},
        {"directory past the data", withTrailer(0x7FFFFF00, 6)},
        {"negative directory", withTrailer(-17, 1)},
        {"entry past the data", badEntry},
    };
    for (const auto& c : cases) {
        THelpArchive archive;
        QString error;
        EXPECT_FALSE(archive.LoadFromData(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        // A refused archive must keep nothing, not even the entries that were readable.
        EXPECT_FALSE(archive.IsLoaded()) << c.what;
        EXPECT_EQ(archive.ReadHelpEntry("A0101"), "") << c.what;
    }
}

TEST(HelpArchive, ThePluginArchiveLoadsFromItsFolderOrStaysEmpty)
{
    QTemporaryDir temp;
    WriteWholeFile(temp.filePath("mimefp.dat"), SampleArchive());
    // Fills the one archive that the free function GetHelpText and HelpArchive() read. It outlives
    // the test, so it has to be emptied with FreeHelpArchive.
    LoadHelpArchive(temp.filePath("mimefp.dat"));
    EXPECT_EQ(GetHelpText("A0101!C5"), QStringLiteral("<p>第5行</p>")  /* the signature is dropped */);
    FreeHelpArchive();
    EXPECT_EQ(GetHelpText("A0101!C5"), "");

    WriteWholeFile(temp.filePath("broken.dat"), "garbage that is no archive");
    // A damaged or a missing file just leaves the archive empty, so lookups go on giving empty
    // strings.
    LoadHelpArchive(temp.filePath("broken.dat"));
    EXPECT_FALSE(HelpArchive().IsLoaded());
    LoadHelpArchive(temp.filePath("missing.dat"));
    EXPECT_FALSE(HelpArchive().IsLoaded());
}

TEST(HelpArchiveTexts, AReportsTextBecomesItsNotesAndIndexedCellEntries)
{
    TReportHelp a, b;
    QString error;
    // The signature and the # line before the first heading are skipped, though other text there
    // is an error. Words behind [notes] on the same line become the title. Lines may end in LF or
    // CRLF.
    ASSERT_TRUE(ParseReportHelp("A0101",
                                "\xEF\xBB\xBF# 收入明细表\n[notes] 收入明细表填表说明\n本表填写收入。\n\n"
                                "[C5]\n<b>第1行</b>\r\n合计。\n[C8]\n销售货物。\n",
                                a, &error))
        << error.toStdString();
    ASSERT_TRUE(ParseReportHelp("A0201", "[C7]\n销售货物成本。\n", b, &error)) << error.toStdString();
    THelpArchive archive;
    // Both reports go into one archive and share its index, which is why the keys carry the report
    // code.
    ASSERT_TRUE(archive.LoadFromData(BuildHelpArchive(HelpArchiveEntries({a, b}))));
    const QString notes = archive.ReadHelpEntry("A0101");
    EXPECT_TRUE(notes.startsWith(QStringLiteral("<tr><td class=\"title\"")) && notes.contains(QStringLiteral("●　收入明细表填表说明")))
        << notes.toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("<p>本表填写收入。</p>")));
    // Each source line becomes a paragraph of its own ending in CRLF, and bold markup in the text
    // is passed on as it is.
    EXPECT_EQ(archive.GetHelpText("A0101!C5"), QStringLiteral("<p><b>第1行</b></p>\r\n<p>合计。</p>\r\n"));
    EXPECT_EQ(archive.GetHelpText("A0101!C8"), QStringLiteral("<p>销售货物。</p>\r\n"));
    EXPECT_EQ(archive.GetHelpText("A0201!C7"), QStringLiteral("<p>销售货物成本。</p>\r\n"));
    EXPECT_EQ(archive.ReadHelpEntry("A0201"), "");  // a report without notes
    EXPECT_EQ(archive.GetHelpText("A0201!C5"), "");
}

TEST(HelpArchiveTexts, ASectionNamingSeveralCellsGivesEachOfThemItsText)
{
    TReportHelp help;
    QString error;
    ASSERT_TRUE(ParseReportHelp("A0300", "[D9 F9:G10]\n第4行。\n[E9]\n税收金额。\n", help, &error)) << error.toStdString();
    QStringList cells;
    for (const TCellHelp& cell : help.Cells)
        cells << cell.Cell;
    // A range runs row by row, so F9:G10 gives F9, G9, F10 and G10. Cells keep the order in which
    // the headings name them.
    EXPECT_EQ(cells, QStringList({"D9", "F9", "G9", "F10", "G10", "E9"}));
    const QList<THelpArchiveEntry> entries = HelpArchiveEntries({help});
    // Six cells have just two texts between them: the five cells of the first heading share one
    // entry, and the index points each of them to it.
    EXPECT_EQ(entries.size(), 3) << "one entry a text, and the index";
    THelpArchive archive;
    ASSERT_TRUE(archive.LoadFromData(BuildHelpArchive(entries)));
    for (const char* cell : {"D9", "F9", "G9", "F10", "G10"})
        EXPECT_EQ(archive.GetHelpText(QStringLiteral("A0300!") + cell), QStringLiteral("<p>第4行。</p>\r\n")) << cell;
    EXPECT_EQ(archive.GetHelpText("A0300!E9"), QStringLiteral("<p>税收金额。</p>\r\n"));
    EXPECT_EQ(archive.GetHelpText("A0300!E10"), "");
}

TEST(HelpArchiveTexts, AFaultyTextIsRefusedWithItsLine)
{
    // Each case gives a report code, a text and a part of the expected message. A cell counts as
    // repeated through a range too: C5:D6 covers D6, so D6 E6 fails. The code of 9 bytes exceeds
    // the 8 name bytes of a directory record, and index is taken by the archive's own key table.
    // The four-byte character is valid UTF-8 but has no GBK code, while FF FE is not UTF-8 at all.
    const struct {
        const char* code;
        const char* text;
        const char* says;
    } cases[] = {
        {"A0101", "text before any heading\n", "第 1 行"},
        {"A0101", "[C5]\none\n[C5]\ntwo\n", "C5 重复"},
        {"A0101", "[notes]\none\n[notes]\ntwo\n", "[notes] 重复"},
        {"A0101", "[c5]\nlower case\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[C5] trailing\ntext\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[R1C1]\ntext\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[C0]\ntext\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[C5:D6]\none\n[D6 E6]\ntwo\n", "D6 重复"},
        {"A0101", "[C5 C5]\ntext\n", "C5 重复"},
        {"A0101", "[C5,D5]\ntext\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[C5:]\ntext\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[C5:D5:E5]\ntext\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[]\ntext\n", "不是 [notes] 或单元格引用"},
        {"A0101", "[C5]\n[C6]\ntext\n", "[C5] 下没有内容"},
        {"A0101", "[C5]\n", "[C5] 下没有内容"},
        {"A0101", "[C5]\n\xF0\x9F\x98\x80\n", "GBK"},
        {"A0101", "[C5]\n\xFF\xFE\n", "UTF-8"},
        {"A0101XXXX", "[C5]\ntext\n", "8 个字节"},
        {"index", "[C5]\ntext\n", "index"},
    };
    for (const auto& c : cases) {
        TReportHelp help;
        QString error;
        EXPECT_FALSE(ParseReportHelp(QString::fromUtf8(c.code), c.text, help, &error)) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.text << " -> " << error.toStdString();
    }
}

TEST(HelpArchiveTexts, TheToolPacksAFolderAndLeavesTheArchiveAloneOnAFault)
{
    // The path is relative to the binary folder set at compile time, so the test does not depend
    // on the current directory.
    const QString tool = QStringLiteral(QV_BIN_DIR "/../tools/make_helparchive");
    QTemporaryDir temp;
    QDir(temp.path()).mkdir("help");
    const QString folder = temp.filePath("help");
    const QString target = temp.filePath("mimefp.dat");
    WriteWholeFile(folder + "/A0000.txt", "[notes]\n主表说明。\n[H8]\n第3行。\n");
    // Lies in the folder with the texts and must be passed over, not reported as a fault.
    WriteWholeFile(folder + "/readme.md", "not a help text");
    // The tool takes the folder, then further text files, then the target as the last argument.
    // Its exit code is returned and its error output goes to messages.
    const auto run = [&](QString* messages, const QStringList& more = {}) {
        QProcess process;
        process.start(tool, QStringList{folder} + more + QStringList{target});
        // Waits up to 30 seconds; the exit code and the error output are complete once the process
        // has ended.
        EXPECT_TRUE(process.waitForFinished(30000));
        *messages = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString messages;
    ASSERT_EQ(run(&messages), 0) << messages.toStdString();
    THelpArchive archive;
    ASSERT_TRUE(archive.Load(target));
    EXPECT_TRUE(archive.ReadHelpEntry("A0000").contains(QStringLiteral("主表说明。")));
    EXPECT_EQ(archive.GetHelpText("A0000!H8"), QStringLiteral("<p>第3行。</p>\r\n"));
    // The bytes of the good archive, against which the later runs are compared.
    const QByteArray packed = ReadWholeFile(target);

    WriteWholeFile(folder + "/A0101.txt", "[C5]\none\n[C5]\ntwo\n");
    EXPECT_EQ(run(&messages), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("A0101 第 3 行：单元格 C5 重复"))) << messages.toStdString();
    // A fault in one text must leave the whole target as it was, including the reports that were
    // in order.
    EXPECT_EQ(ReadWholeFile(target), packed);

    QFile::remove(folder + "/A0101.txt");
    EXPECT_EQ(run(&messages), 0);
    EXPECT_EQ(ReadWholeFile(target), packed) << "the same texts give the same bytes";

    // Texts of another return's reports are packed beside the folder's; a code given twice is not.
    QDir(temp.path()).mkdir("other");
    // The first of these files has a code that the folder lacks; the second repeats the folder's
    // A0000.
    WriteWholeFile(temp.filePath("other/F0501.txt"), "[C7]\n货币资金。\n");
    WriteWholeFile(temp.filePath("other/A0000.txt"), "[H8]\n另一张主表。\n");
    ASSERT_EQ(run(&messages, {temp.filePath("other/F0501.txt")}), 0) << messages.toStdString();
    // Loading again into the same object replaces its former content.
    ASSERT_TRUE(archive.Load(target));
    EXPECT_EQ(archive.GetHelpText("F0501!C7"), QStringLiteral("<p>货币资金。</p>\r\n"));
    EXPECT_EQ(archive.GetHelpText("A0000!H8"), QStringLiteral("<p>第3行。</p>\r\n"));
    const QByteArray withStatement = ReadWholeFile(target);
    // A0000 now comes from both the folder and the extra file. The run must fail rather than let
    // one text silently win, and the target keeps the bytes of the last good run.
    EXPECT_EQ(run(&messages, {temp.filePath("other/A0000.txt")}), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("A0000：报表的帮助文本重复"))) << messages.toStdString();
    EXPECT_EQ(ReadWholeFile(target), withStatement);
}
