#include "F1Book.h"
#include "QvDate.h"
#include "QvFiles.h"
#include "TestUtil.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

TEST(Amounts, RoundCurrencyRoundsHalvesAwayFromZero)
{
    const struct {
        TQvCurrency value, expected;
    } cases[] = {
        {12350, 12400},   {-12350, -12400}, {12349, 12300}, {-12349, -12300},
        {50, 100},        {-50, -100},      {49, 0},        {0, 0},
        {30864175, 30864200}, {99999950, 100000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundCurrency(c.value), c.expected) << c.value;
}

TEST(Amounts, NumbersBecomeAmountsWithTiesToEven)
{
    const struct {
        double value;
        TQvCurrency expected;
    } cases[] = {
        {12345.67 * 0.25, 30864175},  // 3086.4175
        {0.03125, 312},               // 312.5: ties go to the even neighbour
        {0.09375, 938},               // 937.5
        {0.15625, 1562},              // 1562.5
        {-0.03125, -312},
        {1.5, 15000},
        {0.1, 1000},
        {1234567.89, 12345678900},
        {-0.00004, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurrencyOfFloat(c.value), c.expected) << c.value;
    // The two rules stay apart: conversion keeps four places, rounding to cents is separate.
    EXPECT_EQ(CurrToStr2(RoundCurrency(CurrencyOfFloat(12345.67 * 0.25))), "3086.42");
    EXPECT_EQ(FloatOfCurrency(15000), 1.5);
}

TEST(Amounts, TextsAndComparison)
{
    EXPECT_EQ(CurrToStr2(12345), "1.23");
    EXPECT_EQ(CurrToStr2(12350), "1.24");
    EXPECT_EQ(CurrToStr2(-5000), "-0.50");
    EXPECT_EQ(CurrToStr2(0), "0.00");
    EXPECT_EQ(CurrToStr2(123456789012345), "12345678901.23");
    EXPECT_EQ(FloatToStr4(3.14159), "3.1416");
    EXPECT_EQ(DateToYYYYMMDD(DateToSerial(QDate(2008, 12, 31)) + 0.75), "20081231");

    const struct {
        double a, b;
        int expected;
    } cases[] = {
        {1.000, 1.004, 0}, {1.000, 1.006, -1}, {1.006, 1.000, 1}, {1.004, 1.000, 0},
        {-5.0, -5.0049, 0}, {0.0, 0.0, 0}, {100.0, 99.99, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareFloat(c.a, c.b, 0.005), c.expected) << c.a << " " << c.b;
}

TEST(TextParsers, CellNamesTokensAndFolders)
{
    EXPECT_EQ(ParseShortCellName("C12"), QPoint(3, 12));
    EXPECT_EQ(ParseShortCellName("c12"), QPoint(0, 0));
    EXPECT_EQ(ParseShortCellName("AB3"), QPoint(1, 0));
    EXPECT_EQ(ParseShortCellName(""), QPoint(0, 0));

    QString s = "a, b";
    EXPECT_EQ(FetchToken(s, u',', true), "a");
    EXPECT_EQ(s, " b");
    s = "abc";
    EXPECT_EQ(FetchToken(s, u',', true), "abc");
    EXPECT_EQ(s, "");
    s = " x ;y";
    EXPECT_EQ(FetchToken(s, u';', true), "x");  // the deletion uses the untrimmed length
    EXPECT_EQ(s, "y");

    EXPECT_EQ(StrFirstChar("", u'#'), u'#');
    EXPECT_EQ(StrFirstChar("Q", u'#'), u'Q');
    EXPECT_EQ(FolderWithSlash(" /tmp/a "), "/tmp/a/");
    EXPECT_EQ(FolderWithSlash("/tmp/a/"), "/tmp/a/");
    EXPECT_EQ(FolderWithSlash("  "), "");
}

TEST(ReportCodes, TableIdsAndFlags)
{
    EXPECT_EQ(ReportIdOfCode("A0000"), 0x20090001);
    EXPECT_EQ(ReportIdOfCode("HIS_I"), 0x20090031);  // the rule value
    EXPECT_EQ(ReportIdOfIndex(HisIReportIndex), HisIReportId);
    EXPECT_EQ(ReportIdOfCode("a0000"), 0);
    EXPECT_EQ(ReportIdOfCode(""), 0);
    EXPECT_EQ(ReportCode(2), "A0101");
    EXPECT_EQ(ReportName(30), ReportName(33));  // names are display texts, never keys
    EXPECT_EQ(ReportName(0), QStringLiteral("企业所得税年度申报封面"));
    EXPECT_EQ(ReportCode(50), "");
    EXPECT_EQ(FlagText(1), "Y");
    EXPECT_EQ(FlagText(2), "N");
}

TEST(DeclareState, StatusTimesRightsAndArea)
{
    TTaxpayerRec taxpayer;
    TDeclareRec decl;
    decl.Taxpayer = &taxpayer;
    decl.Flags = 0x10 | QvStatusUndeclared;
    decl.CT = 100;
    decl.LT = 200;

    SetDeclareStatus(&decl, QvStatusUndeclared);  // unchanged: no time moves
    EXPECT_EQ(decl.LT, 200);

    SetDeclareStatus(&decl, QvStatusDeclared);
    EXPECT_EQ(decl.Flags, 0x10 | QvStatusDeclared);  // other bits kept
    EXPECT_GT(decl.DT, 40000);
    EXPECT_EQ(decl.LT, decl.DT);
    EXPECT_EQ(decl.CT, 100);

    SetDeclareStatus(&decl, QvStatusConfirmed);
    EXPECT_GT(decl.AT, 40000);
    SetDeclareStatus(&decl, QvStatusUndeclared);
    EXPECT_EQ(decl.AT, 0);
    EXPECT_EQ(decl.DT, 0);
    SetDeclareStatus(&decl, QvStatusNew);
    EXPECT_EQ(decl.CT, decl.LT);

    decl.ST = static_cast<std::int32_t>(DateToSerial(QDate(2008, 12, 31)));
    EXPECT_EQ(GetDeclareYear(&decl), 2008);

    TQvReportData data;
    EXPECT_FALSE(IsReportReadOnly(&data));  // an instance without a declaration
    data.Declare = &decl;
    const struct {
        int rights, status;
        bool readOnly;
    } cases[] = {{1, 1, true}, {2, 1, false}, {4, 0, false}, {3, 2, true}, {4, 3, true}, {7, 1, true}};
    for (const auto& c : cases) {
        taxpayer.Rights = c.rights;
        decl.Flags = c.status;
        EXPECT_EQ(IsReportReadOnly(&data), c.readOnly) << c.rights << "/" << c.status;
    }
    EXPECT_EQ(GetRightsLevel(&decl), 0);  // 7 is no level
    decl.Flags = QvStatusConfirmed;
    EXPECT_TRUE(IsDeclareConfirmed(&data));

    EXPECT_TRUE(IsGuangdongOutsideShenzhen("440106"));
    EXPECT_FALSE(IsGuangdongOutsideShenzhen("440304"));
    EXPECT_FALSE(IsGuangdongOutsideShenzhen("310101"));
    EXPECT_FALSE(IsGuangdongOutsideShenzhen("4"));
}

TEST(CheckMessages, NumberedTextsPerKind)
{
    TQvReportData data;
    AddReportMessage(&data, QvMsgDoubt, "x");
    AddReportMessage(&data, QvMsgDoubt, "y");
    AddReportMessage(&data, QvMsgOperationHint, "not counted");
    EXPECT_EQ(data.DoubtCount, 2);
    EXPECT_EQ(data.Doubts, "1.x\r\n2.y");
    EXPECT_EQ(data.ErrorCount, 0);

    TReportExInfoList list;
    list.append(NewReportExInfo(nullptr, QvMsgHint, "a"));
    list.append(nullptr);
    list.append(NewReportExInfo(&data, QvMsgError, "b"));
    EXPECT_EQ(data.Errors, "1.b");
    EXPECT_EQ(list[0]->Text, "a");
    ClearReportExInfoList(&list);
    EXPECT_TRUE(list.isEmpty());
}

namespace {

// An archive with the given raw entry names.
QString MakeArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QList<QByteArray> kept;  // the buffers are read when the archive is closed
    for (const auto& [name, content] : entries) {
        kept.append(content);
        zip_source_t* source = zip_source_buffer(zip, kept.last().constData(), zip_uint64_t(content.size()), 0);
        zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_RAW);
    }
    zip_close(zip);
    return path;
}

QMap<QString, QByteArray> ArchiveContents(const QString& path)
{
    QMap<QString, QByteArray> contents;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return contents;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st);
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        contents.insert(QString::fromLatin1(QByteArray(st.name).toHex()), data);
    }
    zip_discard(zip);
    return contents;
}

}  // namespace

TEST(Archives, ZipFolderPacksRelativeGbkNamesAndReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir temp;
    auto work = PrepareWorkFolder();
    ASSERT_TRUE(work);
    QDir(work->Path()).mkpath("sub");
    WriteWholeFile(work->FilePath("a.xml"), "<a/>");
    WriteWholeFile(work->Path() + "sub/申报.xml", "<b/>");

    const QString target = temp.filePath("package.zip");
    WriteWholeFile(target, "old");
    QString error;
    ASSERT_TRUE(ZipFolder(target, work->Path(), &error)) << qPrintable(error);
    const auto contents = ArchiveContents(target);
    ASSERT_EQ(contents.size(), 2);
    EXPECT_EQ(contents.value(QString::fromLatin1(QByteArray("a.xml").toHex())), "<a/>");
    EXPECT_EQ(contents.value(QString::fromLatin1(QByteArray("sub/\xc9\xea\xb1\xa8.xml").toHex())), "<b/>");
    EXPECT_FALSE(QFileInfo::exists(work->FilePath("a.xml")));  // the folder is emptied

    // A folder that does not exist: the old package stays.
    EXPECT_FALSE(ZipFolder(target, temp.filePath("missing"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ArchiveContents(target).size(), 2);
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no partial files left
}

TEST(Archives, ExtractZipFileTakesEntriesByBaseNameOnly)
{
    QTemporaryDir temp;
    const QString archive = MakeArchive(temp.filePath("in.zip"), {{"readme.txt", "r"},
                                                                   {"../../evil.XML", "first"},
                                                                   {"sub/data.xml", "second"}});
    QString fileName = archive;
    ASSERT_TRUE(ExtractZipFile(fileName, "*.xml"));
    EXPECT_NE(fileName, archive);
    EXPECT_TRUE(QFileInfo(fileName).fileName().startsWith("Tax"));
    EXPECT_EQ(QFileInfo(fileName).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(ReadWholeFile(fileName), "first");
    EXPECT_FALSE(QFileInfo::exists(temp.filePath("../evil.XML")));
    QFile::remove(fileName);

    fileName = archive;
    EXPECT_FALSE(ExtractZipFile(fileName, "*.dat"));
    EXPECT_EQ(fileName, archive);

    WriteWholeFile(temp.filePath("broken.zip"), "PK\x03\x04 not an archive");
    fileName = temp.filePath("broken.zip");
    EXPECT_FALSE(ExtractZipFile(fileName, "*"));
    EXPECT_EQ(fileName, temp.filePath("broken.zip"));
}

TEST(Archives, DeleteFolderRemovesTreesWithoutFollowingLinks)
{
    QTemporaryDir temp;
    QTemporaryDir outside;
    WriteWholeFile(outside.filePath("keep.txt"), "keep");
    const QString folder = temp.filePath("plg");
    QDir().mkpath(folder + "/sub/deeper");
    WriteWholeFile(folder + "/a.txt", "a");
    WriteWholeFile(folder + "/.hidden", "h");
    WriteWholeFile(folder + "/sub/deeper/b.txt", "b");
    QFile::link(outside.path(), folder + "/sub/link");

    EXPECT_EQ(DeleteFolder(folder), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep.txt")));
    EXPECT_TRUE(ShellDeleteFolder(temp.filePath("never-there")));
}

TEST(BookCells, MergeAndCheckCellsKeepTheCurrentCell)
{
    TF1Book book;
    book.SetActiveCell(7, 4);
    MergeBookRange(&book, 2, 3, 4, 5);
    ASSERT_TRUE(book.MergedRangeAt(4, 3).has_value());
    EXPECT_EQ(book.MergedRangeAt(4, 3)->StartRow, 3);
    EXPECT_EQ(book.MergedRangeAt(4, 3)->EndCol, 4);
    UnmergeBookCell(&book, 2, 3);
    EXPECT_FALSE(book.MergedRangeAt(4, 3).has_value());

    SetBookCheckCell(&book, 1, 9, true);
    EXPECT_TRUE(book.CellStyle(9, 1).CheckBox);
    EXPECT_TRUE(IsBookCellChecked(&book, 1, 9));
    SetBookCheckCell(&book, 1, 9, false);
    EXPECT_EQ(book.TextRC(9, 1), "o");
    EXPECT_FALSE(IsBookCellChecked(&book, 1, 9));
    EXPECT_EQ(book.Row(), 7);
    EXPECT_EQ(book.Col(), 4);
}
