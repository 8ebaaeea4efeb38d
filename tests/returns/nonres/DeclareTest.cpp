// The declaration of the non-resident annual return: the taxpayers it serves, the report set by
// collection type and statement set, and the data stream.
#include "DeclareStream.h"
#include "NonresFixture.h"
#include "NonresWindow.h"
#include "QvGbk.h"
#include "TestUtil.h"

#include <QMessageBox>
#include <gtest/gtest.h>

using namespace Nonres;

// The registration type is read from the parameter ZCLX. Of the codes tried, 210 and 310 are
// served; 110, an empty value and the incomplete 4 are not.
TEST(NonresDeclare, OfferedToTaxpayersRegisteredAsForeignInvestedOrForeign)
{
    TNonresDeclaration d;
    const struct {
        const char* RegisterType;
        bool Offered;
    } cases[] = {{"110", false}, {"210", true}, {"310", true}, {"", false}, {"4", false}};
    // One declaration serves all cases, since each pass overwrites the parameter and
    // AcceptsTaxpayer is asked again.
    for (const auto& c : cases) {
        d.Params.Values[QStringLiteral("ZCLX")] = QString::fromUtf8(c.RegisterType);
        EXPECT_EQ(d.Kind->AcceptsTaxpayer(&d.Taxpayer), c.Offered) << c.RegisterType;
    }
    // A parameter that is missing is a case of its own beside the empty one above, and is refused
    // as well.
    d.Params.Values.remove(QStringLiteral("ZCLX"));
    EXPECT_FALSE(d.Kind->AcceptsTaxpayer(&d.Taxpayer)) << "no registration type";
    // Without a taxpayer the answer is yes, so AcceptsTaxpayer must test the pointer before it
    // reads a registration type.
    EXPECT_TRUE(d.Kind->AcceptsTaxpayer(nullptr));
}

// The reports are the cover, the forms of the collection type and the pages of the statement set.
// Set 0 adds none, set 1 three and set 2 four.
TEST(NonresDeclare, CollectionTypeAndStatementSetChooseTheReports)
{
    const QStringList a{"EINFO", "A0000", "A0100", "A0200", "HIS_I"};
    const struct {
        const char* Type;
        int Set;
        QStringList Codes;
    } cases[] = {
        {"A", 0, a},
        {"B", 0, {"EINFO", "B0000"}},
        {"C", 0, {"EINFO", "A0000", "A0100", "A0200", "HIS_I", "B0000"}},
        {"A", 1, a + QStringList{"F0501", "F0502", "F0503"}},
        {"A", 2, a + QStringList{"F0701", "F0702", "F0703", "F0704"}},
    };
    for (const auto& c : cases) {
        TNonresDeclaration d;
        d.Info()->CollectionType = QString::fromUtf8(c.Type);
        d.Info()->StatementsKind = static_cast<std::uint8_t>(c.Set);
        // ApplyReportSet takes its choice from the two fields set just above, so they have to be
        // in place before the call.
        d.Kind->ApplyReportSet(&d.Decl);
        QStringList codes = d.Codes();
        // Both lists are sorted, so these cases check which reports there are. Their order is
        // checked further down, where the codes are compared as they stand.
        codes.sort();
        QStringList wanted = c.Codes;
        wanted.sort();
        EXPECT_EQ(codes, wanted) << c.Type << c.Set;
    }

    // From C with statements to B: the A-class forms go, the statements stay.
    TNonresDeclaration d;
    d.Info()->CollectionType = QStringLiteral("C");
    d.Kind->ApplyReportSet(&d.Decl);
    // SetStatementSet changes the field and the report list together; no further ApplyReportSet is
    // needed.
    d.Kind->SetStatementSet(&d.Decl, 1);
    d.Info()->CollectionType = QStringLiteral("B");
    d.Kind->ApplyReportSet(&d.Decl);
    EXPECT_EQ(d.Codes(), (QStringList{"EINFO", "B0000", "F0501", "F0502", "F0503"}));
    // Another set replaces the statements; set 0 clears them; an unknown set changes nothing.
    d.Kind->SetStatementSet(&d.Decl, 2);
    // The first two codes are the cover and B0000, which a change of statements leaves alone.
    EXPECT_EQ(d.Codes().mid(2), (QStringList{"F0701", "F0702", "F0703", "F0704"}));
    d.Kind->SetStatementSet(&d.Decl, 3);
    EXPECT_EQ(d.Info()->StatementsKind, 2);
    d.Kind->SetStatementSet(&d.Decl, 0);
    EXPECT_EQ(d.Codes(), (QStringList{"EINFO", "B0000"}));

    // A declared return keeps its reports.
    TNonresDeclaration declared(2009, QvStatusDeclared);
    declared.Kind->ApplyReportSet(&declared.Decl);
    // The list was empty before the call and stays so: for a declared return ApplyReportSet
    // neither adds nor removes reports.
    EXPECT_TRUE(declared.Codes().isEmpty());
}

// The stream is a header of 128 bytes, then blocks of an id, a length and the data, then an end
// mark of four FF bytes. The test checks fixed places in it and then that loading and saving give
// the same bytes.
TEST(NonresStream, HeaderAndBlocksRoundTripByteForByte)
{
    TNonresDeclaration d;
    d.Info()->CollectionType = QStringLiteral("C");
    d.Info()->StatementsKind = 2;
    // This call fills the report list for type C with statement set 2, ten reports in all, so that
    // the stream has a block for each.
    d.Kind->TaxpayerChanged(&d.Decl);
    QByteArray bytes = d.Stream();
    // The cover, A0000 (amounts and 23 empty remarks), A0100 (amounts and two empty names), A0200,
    // B0000 (amounts and 48 empty texts), HIS_I and the four statements.
    ASSERT_GT(bytes.size(), 128 + 10 * 8 + 4 + (272 + 23 * 2) + (768 + 2 * 2) + 512 + 48 * 2);
    EXPECT_EQ(bytes.left(8), FromHex("BC BC AD AD 09 00 00 02"));
    // Numbers are stored low byte first: D9 07 is 0x07D9, which is 2009.
    EXPECT_EQ(bytes.mid(12, 2), FromHex("D9 07")) << "the year 2009";
    EXPECT_EQ(bytes.mid(16, 15), QByteArray("310101234567890"));
    // The taxpayer id has the 17 bytes from 16 to 32, so the collection type follows at 33.
    EXPECT_EQ(bytes.at(33), 'C');
    EXPECT_EQ(bytes.mid(128, 4), FromHex("00 10 09 20")) << "EINFO first";

    // A block of an id no report claims comes back unchanged.
    bytes.chop(4);
    bytes += FromHex("44 33 22 11 02 00 00 00 DD EE FF FF FF FF");
    TNonresDeclaration e;
    e.Load(bytes);
    EXPECT_EQ(e.Info()->CollectionType, QStringLiteral("C"));
    EXPECT_EQ(e.Info()->StatementsKind, 2) << "the statements the stream holds survive the report set";
    // The unknown block has to be kept on loading and written again in its place, or a save would
    // lose data this program does not understand.
    EXPECT_EQ(e.Stream(), bytes);
    // Loading also applies the report set, and that must not count as a change by the user.
    EXPECT_FALSE(e.Decl.Modified);
    EXPECT_EQ(e.Info()->AreaCode, QStringLiteral("310000")) << "the area the cover does not keep is the taxpayer's";
}

// A stream is taken whole or not at all: after a refusal the declaration writes the same bytes as
// before.
TEST(NonresStream, DamagedStreamIsRefusedAndChangesNothing)
{
    TNonresDeclaration d;
    d.Kind->ApplyReportSet(&d.Decl);
    const QByteArray before = d.Stream();
    QByteArray damaged = before;
    // The end mark makes room for a block that announces 0x40, that is 64 bytes, and has one.
    damaged.chop(4);
    damaged += FromHex("01 10 09 20 40 00 00 00 AA");  // a block longer than the stream
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    d.Load(damaged);
    // One message for the whole stream; the ASSERT guards the call of first() below.
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("已损坏")));
    EXPECT_EQ(d.Stream(), before);
}

// Checks that what is loaded from an odd stream is already what the next save writes. Otherwise
// the user would see one thing now and another after reopening.
TEST(NonresStream, DamagedTextsAndRepeatedPagesLoadAsTheNextSaveKeepsThem)
{
    TNonresDeclaration source;
    source.Info()->CollectionType = QStringLiteral("A");
    source.Kind->TaxpayerChanged(&source.Decl);
    TQvReportData* main = source.Kind->FindReportData(&source.Decl, ReportIdOfIndex(riA0000));
    main->Report->SetFloat(main, 2, 3, 100);
    const QByteArray good = source.Stream();
    const std::int32_t coverId = ReportIdOfIndex(riEINFO);
    const std::int32_t mainId = ReportIdOfIndex(riA0000);
    // The cover's name (after the id and the collection type), and line 3 of the main form.
    const QByteArray cover = StreamBlockOf(good, coverId);
    const QByteArray name = GbkEncode(QStringLiteral("测试外国公司"));
    // A text is stored as a length byte and its GBK bytes: six characters give 12 bytes, 13 with
    // the length. The ASSERT confirms the place before the block is patched there.
    ASSERT_EQ(cover.mid(16, 1 + name.size()), char(name.size()) + name);
    QByteArray oddName = cover;
    // The length byte grows by two along with the text, so the block is well formed and only the
    // content of the name is odd.
    oddName.replace(16, 1 + name.size(), char(name.size() + 2) + name + "\x08 ");
    QByteArray otherCover = cover;
    // One GBK character replaces another of the same two bytes, so the length byte at 16 stays
    // right.
    otherCover.replace(17, 2, GbkEncode(QStringLiteral("别")));
    QByteArray otherMain = StreamBlockOf(good, mainId);
    // The amounts have eight bytes, so the third one counted from offset 88 begins at 88 + 2 * 8 =
    // 104. Eight bytes replace eight and the block keeps its size.
    otherMain.replace(88 + 2 * 8, 8, QByteArray::fromHex("40420f0000000000"));
    const struct {
        const char* Case;
        QByteArray Stream;
    } cases[] = {
        {"a name ending in a control character and a blank", WithStreamBlockReplaced(good, coverId, oddName)},
        {"a second cover", WithStreamBlock(good, coverId, otherCover)},
        {"a second main form", WithStreamBlock(good, mainId, otherMain)},
    };
    AutoAnswerMessages(QMessageBox::Ok);
    for (const auto& c : cases)
        for (const int status : {QvStatusUndeclared, QvStatusDeclared}) {
            SCOPED_TRACE(c.Case);
            SCOPED_TRACE(status);
            ClearShownMessages();
            TNonresDeclaration loaded(2009, status);
            loaded.Load(c.Stream);
            EXPECT_TRUE(ShownMessages().isEmpty()) << "what is sound is loaded";
            // Saves, loads the result and saves again. The second save must equal the first, so
            // nothing is still left to be cleaned up.
            const QByteArray saved = loaded.Stream();
            TNonresDeclaration again(2009, status);
            again.Load(saved);
            EXPECT_EQ(again.Stream(), saved) << "the saved stream loads as it was saved";
            EXPECT_EQ(loaded.Info()->TaxpayerName, QStringLiteral("测试外国公司")) << "the first cover's name, as saving keeps it";
            EXPECT_EQ(again.Info()->TaxpayerName, loaded.Info()->TaxpayerName);
            // A repeated block must not become a second page; the first one counts, for the cover
            // as for the main form.
            EXPECT_EQ(loaded.Codes().count(QStringLiteral("EINFO")), 1);
            EXPECT_EQ(loaded.Codes().count(QStringLiteral("A0000")), 1);
            TQvReportData* a = loaded.Kind->FindReportData(&loaded.Decl, mainId);
            ASSERT_NE(a, nullptr);
            EXPECT_DOUBLE_EQ(a->Report->GetFloat(a, 2, 3), 100) << "the first page of the main form";
        }
}

// A stream without its cover keeps the taxpayer id in its header alone; the cover a save adds
// keeps the whole id without trailing blanks and control characters, and so does the load.
TEST(NonresStream, AHeaderIdEndingInAControlCharacterLoadsAsTheNextSaveKeepsIt)
{
    // The header and the end mark alone, 128 + 4 = 132 bytes, with no block between them.
    QByteArray stream = TNonresDeclaration().Stream().left(128) + FromHex("FF FF FF FF");
    // Two characters of two bytes, twelve digits and the tab are 17 bytes, which is the whole id
    // field. The size check below would fail if the replacement had moved anything.
    stream.replace(16, 17, GbkEncode(QStringLiteral("中中312345678901\t")));
    ASSERT_EQ(stream.size(), 132);
    TNonresDeclaration loaded;
    loaded.Load(stream);
    EXPECT_EQ(loaded.Info()->TaxpayerId, QStringLiteral("中中312345678901"));
    const QByteArray saved = loaded.Stream();
    TNonresDeclaration again;
    again.Load(saved);
    EXPECT_EQ(again.Stream(), saved);
}

// Runs NewDeclare three times against a taxpayer who already has a declaration for last year:
// accepted, refused at the question, and cancelled in the details.
TEST(NonresDeclare, NewDeclarationCoversLastYearAndAsksAboutASecondOne)
{
    TNonresDeclaration existing(QDate::currentDate().year() - 1);
    // The list holds a plain pointer to the existing declaration; it is what makes the new one the
    // second for its year.
    existing.Taxpayer.Declarations = std::make_unique<QList<TDeclareRec*>>();
    existing.Taxpayer.Declarations->append(&existing.Decl);
    const int year = QDate::currentDate().year() - 1;

    TDeclareRec decl;
    decl.Declare = existing.Kind;
    decl.Taxpayer = &existing.Taxpayer;
    {
        // The dialogs are modal and open inside NewDeclare, so the filler has to exist before the
        // call and lives for this block.
        TDialogFiller filler([](QDialog* dialog) { ChooseRegion(dialog); });
        AutoAnswerMessages(QMessageBox::Yes);
        ClearShownMessages();
        ASSERT_TRUE(existing.Kind->NewDeclare(&decl));
        // The region is asked for first and the details after it.
        EXPECT_EQ(filler.Names, (QStringList{QStringLiteral("TfrmEntAreaConfigure"), QStringLiteral("TfrmDeclareDetail")}));
    }
    EXPECT_EQ(InfoOf(&decl)->InvestorArea, QStringLiteral("840"));
    EXPECT_EQ(decl.Caption, QStringLiteral("%1年度非居民企业所得税申报表").arg(year));
    EXPECT_EQ(SerialToDate(decl.SB), QDate(year, 1, 1));
    EXPECT_EQ(SerialToDate(decl.SE), QDate(year, 12, 31));
    EXPECT_EQ(GetDeclareStatus(&decl), QvStatusUndeclared);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("已经存在1份纳税人310101234567890-测试外国公司的%1年度").arg(year)));
    // The values NewDeclare fills in itself do not count as changes.
    EXPECT_FALSE(decl.Modified);
    // The new declaration is a local record, so what NewDeclare attached to it is given back
    // through CloseDeclare.
    existing.Kind->CloseDeclare(&decl);

    // No to the same-year question leaves no declaration.
    TDeclareRec second;
    second.Declare = existing.Kind;
    second.Taxpayer = &existing.Taxpayer;
    {
        TDialogFiller filler([](QDialog* dialog) { ChooseRegion(dialog); });
        AutoAnswerMessages(QMessageBox::No);
        EXPECT_FALSE(existing.Kind->NewDeclare(&second));
    }
    // A new declaration that is given up must leave the record as it was, without info and without
    // a report list.
    EXPECT_EQ(InfoOf(&second), nullptr);
    EXPECT_EQ(second.ReportDataList, nullptr);

    // Cancelling the details leaves none either.
    TDeclareRec third;
    third.Declare = existing.Kind;
    third.Taxpayer = &existing.Taxpayer;
    {
        TDialogAnswerer answerer(2);
        EXPECT_FALSE(existing.Kind->NewDeclare(&third));
        // Both names show that the region dialog was passed and that the cancelling happened in
        // the details.
        EXPECT_EQ(answerer.Names, (QStringList{QStringLiteral("TfrmEntAreaConfigure"), QStringLiteral("TfrmDeclareDetail")}));
    }
    EXPECT_EQ(InfoOf(&third), nullptr);
}
