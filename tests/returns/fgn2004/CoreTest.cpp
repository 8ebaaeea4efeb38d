// The core of the 2004 return: the data stream, remark lists, rate descriptions, the dialogs'
// input checks, district codes and file names.
#include "FgnCommon.h"
#include "FgnFixture.h"
#include "QvGbk.h"
#include "RateBook.h"
#include "RemarkLists.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace Fgn2004;

// The header is written for several ids and read back. The id and the sequence number share one
// field of 17 bytes: 15 for the id, then a hyphen and a digit. What does not fit is lost on
// reading.
TEST(FgnStream, HeaderAndTaxpayerIdFieldRoundTrip)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    t.Kind->InitDeclareHeader(d);  // no report data
    HeaderOf(d)->TaxpayerId = QStringLiteral("110101234567890");
    const QByteArray empty = t.Stream(d);
    // 128 bytes of header and the four bytes FF FF FF FF that end the list of blocks; there are no
    // blocks between them here.
    ASSERT_EQ(empty.size(), 132);
    EXPECT_EQ(empty.left(4), FromHex("CF CE AD AD"));
    EXPECT_EQ(empty.right(4), FromHex("FF FF FF FF"));

    // With sequence 0 no number is written, so the 17-character id is simply cut to 15.
    // "11010123456789中" takes 16 bytes in GBK; a cut after 15 would split the last character, so a
    // blank stands in its place. In the last case 13 digits and the two bytes of 中 fill the 15
    // exactly and the 9 is dropped.
    const struct {
        QString id;
        int sequence;
        QByteArray field;
        QString idBack;
        int sequenceBack;
    } cases[] = {
        {"110101234567890", 2, "110101234567890-2", "110101234567890", 2},
        {"11010123456789012", 0, "110101234567890", "110101234567890", 0},
        // The number is found where it is written, after 15 bytes: a shorter id is completed
        // with blanks, an id holding a two-byte character is cut to 15 bytes.
        {"1101012345678", 1, "1101012345678  -1", "1101012345678", 1},
        {QStringLiteral("11010123456789中"), 3, GbkEncode(QStringLiteral("11010123456789 -3")), QStringLiteral("11010123456789"), 3},
        {QStringLiteral("1101012345678中9"), 2, GbkEncode(QStringLiteral("1101012345678中-2")), QStringLiteral("1101012345678中"), 2},
    };
    for (const auto& c : cases) {
        HeaderOf(d)->TaxpayerId = c.id;
        HeaderOf(d)->Sequence = static_cast<std::uint8_t>(c.sequence);
        const QByteArray stream = t.Stream(d);
        // The field begins at byte 16 and is filled up with zero bytes: "110101234567890-2" takes
        // all 17, an id without a number leaves two.
        EXPECT_EQ(stream.mid(16, 17), c.field.leftJustified(17, '\0')) << c.id.toStdString();
        t.Taxpayer.Rights = 1;  // read only: nothing refreshes what was read
        t.Load(d, stream);
        t.Taxpayer.Rights = 4;
        // This is the id as far as the field held it, without the blanks that filled it, not the
        // one set above.
        EXPECT_EQ(HeaderOf(d)->TaxpayerId, c.idBack);
        EXPECT_EQ(HeaderOf(d)->Sequence, c.sequenceBack);
    }
}

// The year, lock and version in a stream are overwritten before it is loaded. The declaration has
// to come out with its own year, unlocked and in the current version.
TEST(FgnStream, YearLockAndVersionAreTheDeclarationsOwn)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    QByteArray stream = t.Stream(d);
    stream.replace(4, 4, FromHex("06 00 00 02"));  // written by an older version
    // The number is stored with its low byte first: D3 07 is 0x07D3, or 2003.
    stream.replace(12, 2, FromHex("D3 07"));       // the year 2003
    stream[15] = '\xFF';                           // locked
    d->Flags = QvStatusDeclared;
    t.Load(d, stream);
    EXPECT_EQ(HeaderOf(d)->Year, 2004);
    EXPECT_EQ(HeaderOf(d)->LockFlag, 0);
    EXPECT_EQ(HeaderOf(d)->DataVersion, static_cast<std::uint32_t>(DataVersion));
    // Saving writes the current version, 0x02000008, where the loaded stream had 0x02000006.
    EXPECT_EQ(t.Stream(d).mid(4, 4), FromHex("08 00 00 02"));
}

// A block with an id of no report has to survive loading and saving. The stream that results is
// then the reference: a missing end marker has to give the same content, and a damaged stream has
// to leave it untouched.
TEST(FgnStream, UnknownBlocksAreKeptAndDamagedStreamsRefused)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    QByteArray stream = t.Stream(d);
    // The end marker is taken off so that the extra block comes before it; the marker is added
    // again with the block.
    stream.chop(4);
    // The id 0x12345678, the length 3, three bytes of content and the end marker, with the numbers
    // stored low byte first.
    stream += FromHex("78 56 34 12 03 00 00 00 01 02 03 FF FF FF FF");
    t.Load(d, stream);
    const QByteArray loaded = t.Stream(d);
    EXPECT_TRUE(loaded.contains(FromHex("78 56 34 12 03 00 00 00 01 02 03"))) << "a block of no report is kept";

    // Without the end marker every complete block is read.
    QByteArray unterminated = loaded;
    unterminated.chop(4);
    t.Load(d, unterminated);
    EXPECT_EQ(t.Stream(d), loaded);

    AutoAnswerMessages(QMessageBox::Ok);
    // A block starts with a four-byte id, so byte 128 + 4 is the low byte of the first block's
    // length. 100 bytes are fewer than the header's 128. Each case changes a copy, as replace
    // works in place.
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"a block's length past the end", QByteArray(stream).replace(128 + 4, 1, "\x70")},
        {"shorter than its header", stream.left(100)},
        {"another magic", QByteArray(stream).replace(0, 4, FromHex("BC BC AD AD"))},
    };
    for (const auto& c : damaged) {
        ClearShownMessages();
        t.Load(d, c.bytes);
        EXPECT_EQ(ShownMessages().size(), 1) << c.what;
        // The declaration still writes what it held before, so a stream has to be found damaged
        // before the old data is given up.
        EXPECT_EQ(t.Stream(d), loaded) << c.what << ": nothing was released";
    }
}

// The stream's header does not hold the consolidation with branches; the page brings it back.
TEST(FgnStream, AConsolidatedDeclarationKeepsItsBranchesWhenLoaded)
{
    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2005, QStringLiteral("A"), true);
    const QStringList codes = TFgnTest::Codes(d);
    // Without a branch schedule in the source the comparison at the end would say nothing about
    // branches.
    ASSERT_TRUE(codes.contains(QStringLiteral("A1001")));
    // Made without the consolidation, so the flag and the branch schedules found afterwards can
    // have come only from the stream.
    TDeclareRec* copy = t.NewDecl(2005);
    t.Load(copy, t.Stream(d));
    EXPECT_EQ(HeaderOf(copy)->Consolidated, 1);
    EXPECT_EQ(TFgnTest::Codes(copy), codes);
}

// Checks the exact bytes of a list with one remark, then reads it and an empty list from the same
// buffer. The positions show that each read stops right at the end of its own block.
TEST(FgnRemarks, BlocksAsStored)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteRemarkList(&out, {{65536 + 7, QStringLiteral("x")}});
    // The size 8 counts what follows it: two bytes of index, one of text length, the letter x and
    // the four closing bytes. The index has 16 bits, so 65536 + 7 is stored as 7.
    EXPECT_EQ(bytes, FromHex("08 00 00 00 07 00 01 78 FF FF 00 00"));
    WriteRemarkList(&out, {});
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const TRemarkList one = ReadRemarkList(&in);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].Index, 7);
    // Four bytes of size and the eight they announce.
    EXPECT_EQ(in.pos(), 12);
    EXPECT_TRUE(ReadRemarkList(&in).isEmpty());
    // An empty list still takes eight bytes, its size and the closing four, which leads from 12 to
    // 20.
    EXPECT_EQ(in.pos(), 20);
}

// A code is split by position: one digit for whether rates are set, three for the rate, two for
// the reduction, one for its type and one for the year. Each part is looked up in the lists of
// "code=name" lines.
TEST(FgnRates, DescribeRateLines)
{
    const QStringList rates{"000=法定", "200=特区", "201=特区15%"};
    const QStringList reductions{"00=无减免优惠情况", "10=定期减免", "11=两免三减半"};
    // The four rates passed to DescribeRate, 0.33, 0.15, 0.03 and 0, in that order; the same line
    // ends each description, also when no code is set.
    const QString rateLine = QStringLiteral("所得税税率[适｜实]：　企业税[33.00%｜15.00%]　地方税[3.00%｜0.00%]");
    // "1201112A" is 1, 201, 11, 2, A: the rate 201 is named with its group 200, the reduction 11
    // with its group 10, type 2 is the halved tax, and the year is a hexadecimal digit, so A is
    // the 10th. In "12011110" the year is 0 and none is named.
    const struct {
        QString code;
        QStringList lines;
    } cases[] = {
        {"0", {"……　　没有进行相应的税率信息设置　　……", "……　　　请通过相应功能进行设置　　　……",
               "……　当前显示税率数据为系统默认设置　……", rateLine}},
        {"10000000", {"企业所得税适用税率：法定", "企业所得税减免情况：无减免优惠情况", "企业所得税减免类型：无需相关信息", rateLine}},
        {"12011110", {"企业所得税适用税率：特区(特区15%)", "企业所得税减免情况：定期减免(两免三减半)", "企业所得税减免类型：免征企业所得税", rateLine}},
        {"1201112A", {"企业所得税适用税率：特区(特区15%)", "企业所得税减免情况：定期减免(两免三减半)",
                      "企业所得税减免类型：减半征收企业所得税(第10个年度)", rateLine}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeRate(c.code, 0.33, 0.15, 0.03, 0, rates, reductions), c.lines.join("\r\n")) << c.code.toStdString();
}

// The Ratebook module's lists: every group line ("x00", "x0") that a code names exists, and the
// codes of no rate and no reduction.
TEST(FgnRates, RateBookListsHoldTheirGroups)
{
    QLibrary module(QStringLiteral(QV_BIN_DIR "/libratebook.so"));
    // The resolved addresses are cast without any check by the compiler, so both types have to
    // match what the module exports.
    auto rates = reinterpret_cast<TGetRateCodeItems>(module.resolve(RateCodeItemsExport));
    auto reductions = reinterpret_cast<TGetRatgCodeItems>(module.resolve(RatgCodeItemsExport));
    // A module that cannot be loaded or lacks a function gives a null pointer; the test has to
    // stop here, before the functions are called.
    ASSERT_TRUE(rates && reductions) << module.errorString().toStdString();
    for (const auto& [list, none, width] : {std::tuple{rates(), "000", 3}, std::tuple{reductions(), "00", 2}}) {
        QStringList codes;
        for (const QString& item : *list)
            codes << item.section(u'=', 0, 0);
        EXPECT_TRUE(codes.contains(QLatin1String(none)));
        for (const QString& code : codes) {
            EXPECT_EQ(code.size(), width) << code.toStdString();
            // The group's code is the first character followed by zeros up to the width: 201 needs
            // 200, and 11 needs 10. A group line finds itself.
            EXPECT_TRUE(codes.contains(code.left(1) + QString(width - 1, u'0'))) << code.toStdString();
        }
    }
}

// A failed check names the entry in an error box, puts the focus on the control and answers
// false; a passed one says nothing.
TEST(FgnDialogChecks, WrongEntriesAreNamedAndFocused)
{
    AutoAnswerMessages(QMessageBox::Ok);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* spin = new QSpinBox(&window);
    auto* date = new QDateEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    // The part common to the range messages. The entry's name stands before it and again after it,
    // followed by the permitted range.
    const QString range = QStringLiteral("未正确输入，请输入");
    // Each check is a function that is called only in the loop, so an entry is set right before it
    // is tested and the cases can share the controls. The year 2004 passes with 2004 as the upper
    // bound, so the range includes its end.
    const struct {
        const char* what;
        std::function<bool()> check;
        QWidget* control;
        QString message;  // empty: passes
    } cases[] = {
        {"a known industry", [&] { edit->setText(QStringLiteral("010100 农业")); return CheckIndustryCode(edit); }, edit, {}},
        {"a group code", [&] { edit->setText(QStringLiteral("110")); return CheckIndustryCode(edit); }, edit,
         QStringLiteral("经济行业代码未选择或者选择错误，请重新选择！")},
        {"five characters", [&] { edit->setText(QStringLiteral("01010")); return CheckIndustryCode(edit); }, edit,
         QStringLiteral("经济行业代码未选择或者选择错误，请重新选择！")},
        {"filled", [&] { edit->setText(QStringLiteral(" 张三 ")); return CheckFilled(edit, QStringLiteral("法人代表")); }, edit, {}},
        {"blanks", [&] { edit->setText(QStringLiteral("   ")); return CheckFilled(edit, QStringLiteral("法人代表")); }, edit,
         QStringLiteral("法人代表未正确输入，请输入法人代表。")},
        {"in range", [&] { return CheckIntegerRange(spin, 2004, 1990, 2004, QStringLiteral("获利年度")); }, spin, {}},
        {"above", [&] { return CheckIntegerRange(spin, 2005, 1990, 2004, QStringLiteral("获利年度")); }, spin,
         QStringLiteral("获利年度") + range + QStringLiteral("获利年度。该数据的正确范围应该是1990－2004。")},
        {"a date in range", [&] { date->setDate(QDate(2004, 6, 1)); return CheckDateRange(date, QDate(2004, 1, 1), QDate(2004, 12, 31), QStringLiteral("开业时间")); },
         date, {}},
        {"a date before", [&] { date->setDate(QDate(2003, 12, 31)); return CheckDateRange(date, QDate(2004, 1, 1), QDate(2004, 12, 31), QStringLiteral("开业时间")); },
         date, QStringLiteral("开业时间") + range + QStringLiteral("开业时间。该数据的正确范围应该是2004年01月01日－2004年12月31日。")},
    };
    for (const auto& c : cases) {
        ClearShownMessages();
        // The focus is moved away first; otherwise a control still focused from the case before
        // would pass without the check having done anything.
        other->setFocus();
        // The check has to run before the messages are read, as it is what shows them. An empty
        // message stands for a check that passes.
        EXPECT_EQ(c.check(), c.message.isEmpty()) << c.what;
        EXPECT_EQ(ShownMessages(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        if (!c.message.isEmpty()) {
            // The window's focus, which it shows once it is active again after the message box.
            EXPECT_EQ(window.focusWidget(), c.control) << c.what;
        }
    }
}

// Names are built from the id, the period and the sequence number, and the district is taken from
// the id alone.
TEST(FgnNames, DistrictsFilingAndShenzhenNames)
{
    // In this 15-digit id the district is the first six characters. In the unified code below it
    // is characters three to eight, 110105 after "91"; an id too short for a district is returned
    // as it is.
    EXPECT_EQ(DistrictOfTaxpayerId(QStringLiteral("310115600112233")), QStringLiteral("310115"));
    EXPECT_EQ(DistrictOfTaxpayerId(QStringLiteral("991234600112233")), QStringLiteral("000000")) << "no district at all";
    EXPECT_EQ(DistrictOfTaxpayerId(QStringLiteral("31011")), QStringLiteral("31011"));
    EXPECT_EQ(DistrictOfTaxpayerId(QStringLiteral("91110105MA01BCDE2U")), QStringLiteral("110105")) << "a unified code's district follows its first two characters";

    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    EXPECT_EQ(TLevyplanDecalre::SZBaseName(QStringLiteral("310115600112233"), d->SB, d->SE),
              QStringLiteral("WZSDSSBB_20040101_20041231_310115600112233"));
    // The number shows up as "-1" in the proposed names for the filing and the backup, while the
    // data file's name goes without it.
    HeaderOf(d)->Sequence = 1;
    EXPECT_EQ(TLevyplanDecalre::ProposedDeclareName(HeaderOf(d)), QStringLiteral("310115600112233-1(2004).ZIP"));
    EXPECT_EQ(TLevyplanDecalre::DataFileName(HeaderOf(d)), QStringLiteral("310115600112233(2004).etf"));
    // The digits after 备份 are the time given, two each for year, month, day, hour and minute:
    // 2005-03-01 09:05 becomes 0503010905.
    EXPECT_EQ(TLevyplanDecalre::ProposedBackupName(HeaderOf(d), QDateTime(QDate(2005, 3, 1), QTime(9, 5))),
              QStringLiteral("310115600112233-1(2004)备份0503010905.ZIP"));
}

// Cell hints: the declaration view's ranges while the declaration is open, the audit view's once
// it is confirmed; every matching line adds its item and nature, the last hint wins, and an article
// named for the cell is not repeated under the report's description.
TEST(FgnCellHints, MatchingLinesAndTheirArticles)
{
    // The "/n" is a slash and a letter, kept as it is in the expected text; it is not a line
    // break.
    const auto article = [](const QString& title, const QString& text) {
        return QStringLiteral("<p><b>") + title + QStringLiteral("</b>/n") + text + QStringLiteral("</p>");
    };
    const QString law40 = article(QStringLiteral("《法》第四十条第一款"), QStringLiteral("条文甲"));
    const QString rule2 = article(QStringLiteral("《细则》第二条第一款"), QStringLiteral("条文乙"));
    // The report's description cites three keys, but there is no article for F99T99K99, which
    // therefore adds nothing to the references. The key "a0000" is found although it is written in
    // lower case.
    SetLawTips({{QStringLiteral("F40T01K01"), QStringLiteral("《法》第四十条第一款"), QStringLiteral("条文甲")},
                {QStringLiteral("F01T02K01"), QStringLiteral("《细则》第二条第一款"), QStringLiteral("条文乙")}},
               {{QStringLiteral("a0000"), QStringLiteral("主表说明"), QStringLiteral("F40T01K01;F01T02K01;F99T99K99")}});

    TFgnTest t;
    TDeclareRec* d = t.NewDecl(2004);
    TQvReportData* data = t.Kind->FindReportData(d, IdA0000);
    ASSERT_NE(data, nullptr);
    auto* report = dynamic_cast<Fgn2004::TCustomReport*>(data->Report);
    ASSERT_NE(report, nullptr);
    // The fields are the declaration view's range, the audit view's range, item, nature, hint and
    // the articles' keys. Blanks around them do not count. The last line's ranges are malformed,
    // so none of its texts may appear in any result.
    report->SetCellHints({ParseCellHintLine(QStringLiteral("D11:D47,D11:D47,,依法申报金额,,F40T01K01")),
                          ParseCellHintLine(QStringLiteral(" C11 , E11 , 主营业务收入 , 账载金额 , 第一条/n说明 , F01T02K01 ")),
                          ParseCellHintLine(QStringLiteral("C11:D12,E11,收入,合计,第二条")),
                          ParseCellHintLine(QStringLiteral("C11:1D,C,坏,坏,坏,F40T01K01"))});
    const QString description = QStringLiteral("<p><b>") + report->ReportDisplayName() + QStringLiteral("</b>/n主表说明</p>");

    // Columns count from 1, so column 3, row 11 is C11. It matches the second and the third line:
    // their items and natures are joined in that order, and the third line's hint replaces the
    // second's. The second line's article comes before the description, and below it only the
    // other one follows. Once confirmed, the same two lines match at E11 instead.
    struct {
        const char* what;
        bool confirmed;
        int col, row;
        QString item, nature, hint, references;
    } const cases[] = {
        {"nature and article only", false, 4, 20, "", "依法申报金额", "", law40 + description + rule2},
        {"two lines, the last hint", false, 3, 11, "主营业务收入收入", "账载金额合计", "/n第二条", rule2 + description + law40},
        {"a range's corner", false, 4, 11, "收入", "依法申报金额合计", "/n第二条", law40 + description + rule2},
        {"no line", false, 5, 11, "", "", "", description + law40 + rule2},
        {"audit ranges once confirmed", true, 5, 11, "主营业务收入收入", "账载金额合计", "/n第二条",
         rule2 + description + law40},
        {"declaration ranges not once confirmed", true, 4, 20, "", "依法申报金额", "", law40 + description + rule2},
        {"outside every range", true, 3, 11, "", "", "", description + law40 + rule2},
    };
    for (const auto& c : cases) {
        // The status alone decides which of a line's two ranges is used; the hints themselves stay
        // the same for all cases.
        d->Flags = c.confirmed ? QvStatusConfirmed : QvStatusUndeclared;
        QString item, nature, hint, annotation, references;
        report->GetCellHint(data, c.col, c.row, item, nature, hint, annotation, references);
        EXPECT_EQ(item, c.item) << c.what;
        EXPECT_EQ(nature, c.nature) << c.what;
        EXPECT_EQ(hint, c.hint) << c.what;
        EXPECT_TRUE(annotation.isEmpty()) << c.what;
        EXPECT_EQ(references, c.references) << c.what;
    }
    d->Flags = QvStatusUndeclared;
    // The tips are shared by the whole program, so they are emptied for the tests that follow.
    SetLawTips({}, {});
}

// The help the return carries: a description of each of its reports, and an article for every
// key that a description or a cell hint of any report cites.
TEST(FgnHelp, EveryReportIsDescribedAndEveryCitedArticleIsThere)
{
    // A file that cannot be opened is reported with its path and then read as empty; the test goes
    // on and the checks below fail in turn.
    const auto read = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    QSet<QString> articles;
    for (const TOneTip& tip : ParseTipLines(read(QStringLiteral(":/fgn2004/CELLHINT/ATIPS")))) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^F\\d\\dT\\d{2,3}K\\d\\d$")).match(tip.Key).hasMatch()) << tip.Key.toStdString();
        EXPECT_FALSE(tip.Title.isEmpty() || tip.Text.isEmpty()) << tip.Key.toStdString();
        // Keys are put in upper case here and where they are cited, so a difference in case is not
        // taken for a missing article.
        articles.insert(tip.Key.toUpper());
    }
    // Guards against a list that is read but yields few or no lines, for which the checks inside
    // the loop would hardly run.
    EXPECT_GE(articles.size(), 50);
    QMap<QString, QString> cited;  // key -> where
    // Takes several keys separated by semicolons. The map holds one place for each key, the last
    // one read, so a failure names one of the places that cite it.
    auto cite = [&](const QString& keys, const QString& where) {
        for (const QString& key : keys.split(u';', Qt::SkipEmptyParts))
            cited.insert(key.trimmed().toUpper(), where);
    };
    QSet<QString> described;
    for (const TOneTip& report : ParseTipLines(read(QStringLiteral(":/fgn2004/CELLHINT/ALLTB")))) {
        described.insert(report.Key);
        EXPECT_FALSE(report.Title.isEmpty()) << report.Key.toStdString();
        // In this list the text of an entry is not prose but the keys of the articles it cites.
        cite(report.Text, QStringLiteral("ALLTB ") + report.Key);
    }
    for (int index = 0; index < ReportCount; ++index)
        EXPECT_TRUE(described.contains(ReportCode(index))) << ReportCode(index).toStdString();
    // Every other file in the folder is taken as a list of cell hints, so a new one is checked
    // without a change here. The two left out have a different form and were read above.
    for (const QString& name : QDir(QStringLiteral(":/fgn2004/CELLHINT")).entryList()) {
        if (name == u"ATIPS" || name == u"ALLTB")
            continue;
        const QStringList lines = SplitLines(read(QStringLiteral(":/fgn2004/CELLHINT/") + name));
        EXPECT_FALSE(lines.isEmpty()) << name.toStdString();
        for (const QString& line : lines)
            cite(ParseCellHintLine(line.trimmed()).Laws, name);
    }
    // Compared only after all descriptions and hints are gathered; the direction is one way, so an
    // article that nothing cites is accepted.
    for (auto it = cited.cbegin(); it != cited.cend(); ++it)
        EXPECT_TRUE(articles.contains(it.key())) << it.key().toStdString() << " cited by " << it.value().toStdString();
}
