#include "HelpArchive.h"
#include "HelpArchiveWriter.h"
#include "TestUtil.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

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

    THelpArchive noIndex;
    ASSERT_TRUE(noIndex.LoadFromData(BuildHelpArchive({{"A0000", "notes"}})));
    EXPECT_EQ(noIndex.ReadHelpEntry("A0000"), "notes");
    EXPECT_EQ(noIndex.GetHelpText("A0000!B2"), "");
}

TEST(HelpArchive, DamagedArchivesAreRefusedWhole)
{
    const QByteArray good = SampleArchive();
    const qsizetype trailer = good.size() - 8;
    auto withTrailer = [&](qint32 offset, qint32 count) {
        QByteArray bytes = good;
        qToLittleEndian(offset, bytes.data() + trailer);
        qToLittleEndian(count, bytes.data() + trailer + 4);
        return bytes;
    };
    const qint32 dirOffset = qFromLittleEndian<qint32>(good.constData() + trailer);
    QByteArray badEntry;
    {
        // An entry whose offset lies far beyond the inflated data.
        QByteArray body = QByteArray("text") + char(5) + QByteArray("A0101\0\0\0", 8);
        char numbers[8];
        qToLittleEndian<quint32>(4, numbers);
        qToLittleEndian<quint32>(0x7FFFFFF0, numbers + 4);
        body.append(numbers, 8);
        badEntry = qCompress(body).mid(4);  // a bare zlib stream
        char tail[8];
        qToLittleEndian<qint32>(4, tail);
        qToLittleEndian<qint32>(1, tail + 4);
        badEntry.append(tail, 8);
    }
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
        EXPECT_FALSE(archive.IsLoaded()) << c.what;
        EXPECT_EQ(archive.ReadHelpEntry("A0101"), "") << c.what;
    }
}

TEST(HelpArchive, ThePluginArchiveLoadsFromItsFolderOrStaysEmpty)
{
    QTemporaryDir temp;
    WriteWholeFile(temp.filePath("mimefp.dat"), SampleArchive());
    LoadHelpArchive(temp.filePath("mimefp.dat"));
    EXPECT_EQ(GetHelpText("A0101!C5"), QStringLiteral("<p>第5行</p>")  /* the signature is dropped */);
    FreeHelpArchive();
    EXPECT_EQ(GetHelpText("A0101!C5"), "");

    WriteWholeFile(temp.filePath("broken.dat"), "garbage that is no archive");
    LoadHelpArchive(temp.filePath("broken.dat"));
    EXPECT_FALSE(HelpArchive().IsLoaded());
    LoadHelpArchive(temp.filePath("missing.dat"));
    EXPECT_FALSE(HelpArchive().IsLoaded());
}
