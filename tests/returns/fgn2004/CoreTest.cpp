// The core of the 2004 return: the data stream, remark lists, rate descriptions and file names.
#include "FgnCommon.h"
#include "QvDate.h"
#include "RemarkLists.h"
#include "TestUtil.h"
#include "UnitLevyplan.h"

#include <QBuffer>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace Fgn2004;

namespace {

// One declaration of the kind without a host: period 2004, the information page only.
struct TFgnDeclaration {
    TLevyplanDecalre* Kind = new TLevyplanDecalre(nullptr);
    TTaxpayerRec Taxpayer;
    TDeclareRec Decl;
    TFgnDeclaration()
    {
        Taxpayer.Rights = 4;
        Decl.Taxpayer = &Taxpayer;
        Decl.Declare = Kind;
        Decl.Flags = QvStatusUndeclared;
        Decl.ST = static_cast<std::int32_t>(DateToSerial(QDate(2004, 12, 31)));
        Decl.SB = DateToSerial(QDate(2004, 1, 1));
        Decl.SE = DateToSerial(QDate(2004, 12, 31));
        Kind->InitDeclareHeader(&Decl);
        HeaderOf(&Decl)->TaxpayerId = QStringLiteral("110101234567890");
    }
    ~TFgnDeclaration()
    {
        Kind->CloseDeclare(&Decl);
        Kind->Free();
    }
    QByteArray Stream()
    {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        Kind->SaveToStream(&Decl, &out);
        return bytes;
    }
    void Load(QByteArray bytes)
    {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        Kind->LoadFromStream(&Decl, &in);
    }
};

}  // namespace

TEST(FgnStream, HeaderAndTaxpayerIdFieldRoundTrip)
{
    TFgnDeclaration d;
    const QByteArray empty = d.Stream();
    ASSERT_EQ(empty.size(), 132);
    EXPECT_EQ(empty.left(4), FromHex("CF CE AD AD"));
    EXPECT_EQ(empty.right(4), FromHex("FF FF FF FF"));

    const struct {
        QString id;
        int sequence;
        QByteArray field;
        QString idBack;
        int sequenceBack;
    } cases[] = {
        {"110101234567890", 2, "110101234567890-2", "110101234567890", 2},
        {"11010123456789012", 0, "110101234567890", "110101234567890", 0},
        {"1101012345678", 1, "1101012345678-1", "1101012345678-1", 0},
    };
    for (const auto& c : cases) {
        HeaderOf(&d.Decl)->TaxpayerId = c.id;
        HeaderOf(&d.Decl)->Sequence = static_cast<std::uint8_t>(c.sequence);
        const QByteArray stream = d.Stream();
        EXPECT_EQ(stream.mid(16, 17), c.field.leftJustified(17, '\0')) << c.id.toStdString();
        d.Load(stream);
        EXPECT_EQ(HeaderOf(&d.Decl)->TaxpayerId, c.idBack);
        EXPECT_EQ(HeaderOf(&d.Decl)->Sequence, c.sequenceBack);
    }
}

TEST(FgnStream, UnknownBlocksAreKeptAndDamagedStreamsRefused)
{
    TFgnDeclaration d;
    QByteArray stream = d.Stream();
    stream.chop(4);
    stream += FromHex("78 56 34 12 03 00 00 00 01 02 03 FF FF FF FF");
    d.Load(stream);
    const QByteArray loaded = d.Stream();
    EXPECT_TRUE(loaded.contains(FromHex("78 56 34 12 03 00 00 00 01 02 03"))) << "a block of no report is kept";

    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    QByteArray damaged = stream;
    damaged[128 + 4] = 0x70;  // the block's length runs past the end
    d.Load(damaged);
    EXPECT_EQ(ShownMessages().size(), 1);
    EXPECT_EQ(d.Stream(), loaded) << "nothing was released";
}

TEST(FgnRemarks, BlocksAsStored)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteRemarkList(&out, {{65536 + 7, QStringLiteral("x")}});
    EXPECT_EQ(bytes, FromHex("08 00 00 00 07 00 01 78 FF FF 00 00"));
    WriteRemarkList(&out, {});
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const TRemarkList one = ReadRemarkList(&in);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].Index, 7);
    EXPECT_EQ(in.pos(), 12);
    EXPECT_TRUE(ReadRemarkList(&in).isEmpty());
    EXPECT_EQ(in.pos(), 20);
}

TEST(FgnRates, DescribeRateLines)
{
    const QStringList rates{"000=法定", "200=特区", "201=特区15%"};
    const QStringList reductions{"00=无减免优惠情况", "10=定期减免", "11=两免三减半"};
    const QString rateLine = QStringLiteral("所得税税率[适｜实]：　企业税[33.00%｜15.00%]　地方税[3.00%｜0.00%]");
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

TEST(FgnNames, FilingAndShenzhenNames)
{
    TFgnDeclaration d;
    EXPECT_EQ(TLevyplanDecalre::SZBaseName("110101234567890", d.Decl.SB, d.Decl.SE),
              QStringLiteral("WZSDSSBB_20040101_20041231_110101234567890"));
    HeaderOf(&d.Decl)->Year = 2004;
    HeaderOf(&d.Decl)->Sequence = 1;
    EXPECT_EQ(TLevyplanDecalre::ProposedDeclareName(HeaderOf(&d.Decl)), QStringLiteral("110101234567890-1(2004).ZIP"));
    EXPECT_EQ(TLevyplanDecalre::DataFileName(HeaderOf(&d.Decl)), QStringLiteral("110101234567890(2004).etf"));
}
