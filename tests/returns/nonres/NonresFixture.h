// A non-resident return declaration (the annual one unless another kind is given) of a taxpayer
// held in memory, with a program around it whose store accepts every save.
#pragma once

#include "QvDate.h"
#include "QvlIntf.h"
#include "TestDeclares.h"
#include "TestFramer.h"
#include "TestParams.h"
#include "TestTaxpayers.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QBuffer>
#include <QtEndian>
#include <QDate>

struct TNonresDeclaration {
    TTestTaxpayersBase Store;
    TTestParamsBase Params;
    TTestFramer Framer;
    TTestDeclares Declares{&Framer};
    TTaxpayerRec Taxpayer;
    TDeclareRec Decl;
    Nonres::TLevyplanDecalre* Kind = nullptr;

    explicit TNonresDeclaration(int year = 2009, int status = QvStatusUndeclared,
                                const Nonres::TNonresKindDef& def = Nonres::AnnualKind())
    {
        Framer.Taxpayers = &Store;
        Kind = new Nonres::TLevyplanDecalre(&Declares, def);
        Taxpayer.NSRSBH = QStringLiteral("310101234567890");
        Taxpayer.NSRMC = QStringLiteral("测试外国公司");
        Params.Values = {{QStringLiteral("NSRMC"), Taxpayer.NSRMC}, {QStringLiteral("ZCLX"), QStringLiteral("310")},
                         {QStringLiteral("SZDQ"), QStringLiteral("310000")}};
        Taxpayer.Params = &Params;
        Taxpayer.Rights = 4;
        Decl.Declare = Kind;
        Decl.Taxpayer = &Taxpayer;
        Decl.SB = DateToSerial(QDate(year, 1, 1));
        Decl.SE = DateToSerial(QDate(year, 12, 31));
        Decl.ST = static_cast<std::int32_t>(Decl.SE) & 0xFFFF;
        Decl.Flags = status;
        Kind->AllocDeclareData(&Decl);
        Info()->TaxpayerId = Taxpayer.NSRSBH;
        Info()->TaxpayerName = Taxpayer.NSRMC;
    }
    ~TNonresDeclaration()
    {
        Kind->CloseDeclare(&Decl);
        Kind->Free();
    }

    Nonres::TDeclareInfoRec* Info() const { return Nonres::InfoOf(&Decl); }
    const TReportCodeTable& Table() const { return Kind->Def().Table(); }
    // The codes of the declaration's reports in list order.
    QStringList Codes() const
    {
        QStringList codes;
        for (TQvReportData* data : *Decl.ReportDataList)
            codes.append(Table().Code(Table().IndexOfId(data->Report->GetDataCode(data))));
        return codes;
    }
    QByteArray Stream()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Kind->SaveToStream(&Decl, &buffer);
        return bytes;
    }
    void Load(QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Kind->LoadFromStream(&Decl, &buffer);
    }
};

// The block of a report id in a declaration stream (after the 128-byte header: id, length, bytes),
// or in framed blocks without a header (`from` 0).
inline QByteArray StreamBlockOf(const QByteArray& stream, std::int32_t id, qsizetype from = 128)
{
    for (qsizetype at = from; at + 8 <= stream.size();) {
        const std::int32_t blockId = qFromLittleEndian<std::int32_t>(stream.constData() + at);
        const std::int32_t length = qFromLittleEndian<std::int32_t>(stream.constData() + at + 4);
        if (blockId == id)
            return stream.mid(at + 8, length);
        if (blockId == -1 || length < 0)
            break;
        at += 8 + length;
    }
    return {};
}

// A stream with one more block of a report id, put before the end marker.
inline QByteArray WithStreamBlock(const QByteArray& stream, std::int32_t id, const QByteArray& block)
{
    QByteArray frame(8, '\0');
    qToLittleEndian<std::int32_t>(id, frame.data());
    qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(block.size()), frame.data() + 4);
    return stream.chopped(4) + frame + block + stream.right(4);
}

// A stream whose block of a report id is `block` (the other blocks as they were).
inline QByteArray WithStreamBlockReplaced(const QByteArray& stream, std::int32_t id, const QByteArray& block)
{
    for (qsizetype at = 128; at + 8 <= stream.size();) {
        const std::int32_t blockId = qFromLittleEndian<std::int32_t>(stream.constData() + at);
        const std::int32_t length = qFromLittleEndian<std::int32_t>(stream.constData() + at + 4);
        if (blockId == -1 || length < 0)
            break;
        if (blockId == id) {
            QByteArray frame(8, '\0');
            qToLittleEndian<std::int32_t>(id, frame.data());
            qToLittleEndian<std::int32_t>(static_cast<std::int32_t>(block.size()), frame.data() + 4);
            return stream.left(at) + frame + block + stream.mid(at + 8 + length);
        }
        at += 8 + length;
    }
    return stream;
}

// The framed blocks a filed message carries compressed in its comment; empty without one.
inline QByteArray AttachedBlocksOf(const QByteArray& message)
{
    const qsizetype begin = message.indexOf("<!--");
    const qsizetype end = message.indexOf("-->", begin);
    if (begin < 0 || end < 0)
        return {};
    QByteArray compressed(4, '\0');
    qToBigEndian<quint32>(1u << 20, compressed.data());  // room for the blocks; the inflated size is what they fill
    compressed += QByteArray::fromBase64(message.mid(begin + 4, end - begin - 4).trimmed());
    return qUncompress(compressed);
}
