// A 2008 annual return declaration of a taxpayer held in memory, for the plug-in's tests.
#pragma once

#include "FilingPackage.h"
#include "LevyplanFiling.h"
#include "QvDate.h"
#include "TestDeclares.h"
#include "TestFramer.h"
#include "TestParams.h"
#include "TestTaxpayers.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QBuffer>
#include <QtEndian>
#include <QHash>
#include <QTemporaryDir>
#include <QDate>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <memory>

// A 2008 annual return declaration in memory, with a program around it whose store accepts
// every save.
struct TEnt2008Declaration {
    TTestTaxpayersBase Store;
    TTestParamsBase Params;
    TTestFramer Framer;
    TTestDeclares Declares{&Framer};
    TTaxpayerRec Taxpayer;
    TDeclareRec Decl;
    TLevyplanDecalre* Kind = nullptr;

    explicit TEnt2008Declaration(int year = 2008, int status = QvStatusUndeclared, int rights = 4)
    {
        Framer.Taxpayers = &Store;
        Kind = new TLevyplanDecalre(&Declares);
        Taxpayer.NSRSBH = QStringLiteral("110101234567890");
        Taxpayer.NSRMC = QStringLiteral("测试公司");
        Params.Values = {{QStringLiteral("NSRMC"), Taxpayer.NSRMC}, {QStringLiteral("SZDQ"), QStringLiteral("110000")}};
        Taxpayer.Params = &Params;
        Taxpayer.Rights = rights;
        Decl.Declare = Kind;
        Decl.Taxpayer = &Taxpayer;
        SetPeriod(year);
        Decl.Flags = status;
        Kind->AllocDeclareData(&Decl);
        Header()->TaxpayerId = Taxpayer.NSRSBH;
        Header()->TaxpayerName = Taxpayer.NSRMC;
        Header()->ACollectKind = 1;
        Header()->BCollectKind = 1;
        Header()->AreaCode = QStringLiteral("110000");
    }
    ~TEnt2008Declaration()
    {
        Kind->CloseDeclare(&Decl);
        Kind->Free();
    }

    void SetPeriod(int year)
    {
        Decl.SB = DateToSerial(QDate(year, 1, 1));
        Decl.SE = DateToSerial(QDate(year, 12, 31));
        Decl.ST = static_cast<std::int32_t>(Decl.SE) & 0xFFFF;
    }
    TDeclareHeaderRec* Header() const { return HeaderOf(&Decl); }

    // Applies the report set with a temporarily editable status.
    void ApplyReportSet()
    {
        const int flags = Decl.Flags;
        Decl.Flags = QvStatusUndeclared;
        Kind->ApplyReportSet(&Decl);
        Decl.Flags = flags;
    }
    // The codes of the declaration's instances in list order.
    QStringList Codes() const
    {
        QStringList codes;
        if (Decl.ReportDataList)
            for (TQvReportData* data : *Decl.ReportDataList) {
                codes.append(LevyplanCodeTable().Code(LevyplanCodeTable().IndexOfId(data->Report->GetDataCode(data))));
            }
        return codes;
    }
    // A new instance of the report with that code.
    TQvReportData* Add(const QString& code)
    {
        return Kind->FindReport(LevyplanCodeTable().IdOf(code))->CreateReportData(&Decl);
    }
    // The schedules by code: the first instance, a value set and read through the report (-1 from
    // a missing one).
    TQvReportData* Data(const char* code) { return Kind->FindReportData(&Decl, ReportIdOfCode(QLatin1String(code))); }
    // False when the declaration holds no instance of the code.
    bool Set(const char* code, int line, double value, int col = 0)
    {
        TQvReportData* data = Data(code);
        if (data)
            data->Report->SetFloat(data, col, line, value);
        return data != nullptr;
    }
    double Get(const char* code, int line, int col = 0)
    {
        TQvReportData* data = Data(code);
        return data ? data->Report->GetFloat(data, col, line) : -1;
    }
    // The texts of the declaration's check messages, operation tips left out.
    QStringList Checks()
    {
        TReportExInfoList messages;
        Kind->CheckDeclare(&Decl, &messages);
        QStringList texts;
        for (TReportExInfo* info : messages)
            if (info->Kind != QvMsgOperationHint)
                texts.append(info->Text);
        ClearReportExInfoList(&messages);
        return texts;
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

// A 2008 declaration of a kind of enterprise with its report set.
struct TFormDeclaration : TEnt2008Declaration {
    explicit TFormDeclaration(int aKind = 1)
    {
        Header()->ACollectKind = static_cast<std::uint8_t>(aKind);
        ApplyReportSet();
    }
};

// The block an instance writes into the declaration's stream.
// The declaration's filing files (no subfolders, no manifest) written into `folder`.
inline bool WriteTaxMLFilesInto(TDeclareRec* decl, const QString& folder, QString* error)
{
    TFilingPackage package;
    return WriteTaxMLFiles(decl, &package, false, error) && package.WriteFiles(folder, error);
}

inline QByteArray StreamBlock(TQvReportData* data)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    data->Report->SaveToStream(data, &buffer, 0);
    return bytes;
}

// The block bytes held by a minimal report instance.
inline QByteArray& BlockBytes(TQvReportData* data) { return *static_cast<QByteArray*>(data->Block); }

// The data stream of a return holding every report of the 2008 forms (the schedules still kept
// as bytes with a block of 2000 bytes each) for a taxpayer.
inline QByteArray FullDeclarationStream(const QString& taxpayerId = QStringLiteral("110101234567890"),
                                        const QString& taxpayerName = QStringLiteral("测试公司"))
{
    TEnt2008Declaration d;
    d.Header()->TaxpayerId = taxpayerId;
    d.Header()->TaxpayerName = taxpayerName;
    d.Header()->CollectionType = QStringLiteral("C");
    d.Header()->ACollectKind = 1;
    d.Header()->RelatedParty = 1;
    d.Header()->StatementsKind = 1;
    d.Header()->Consolidation = 1;
    d.ApplyReportSet();
    for (int index = 0; index < LevyplanCodeTable().Count(); ++index) {
        if (!d.Kind->FindReportData(&d.Decl, LevyplanCodeTable().Id(index)))
            d.Add(LevyplanCodeTable().Code(index));
    }
    for (TQvReportData* data : *d.Decl.ReportDataList)
        if (dynamic_cast<TLevyplanReport*>(data->Report))
            BlockBytes(data) = QByteArray(2000, char(data->Report->GetDataCode(data) & 0x7F));
    return d.Stream();
}

// The stream of a general enterprise's return whose main form holds the lowest 64-bit amount,
// -2^63, as its line 3: what only damaged data holds (no amount is its negative).
inline QByteArray StreamWithLowestAmount()
{
    TFormDeclaration d;
    d.Set("A0000", 3, 1);
    QByteArray bytes = d.Stream();
    for (qsizetype at = 128; at + 8 <= bytes.size();) {
        const qint32 id = qFromLittleEndian<qint32>(bytes.constData() + at);
        const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + at + 4);
        if (id == ReportIdOfCode(QStringLiteral("A0000"))) {
            qToLittleEndian<qint64>(std::numeric_limits<qint64>::min(), bytes.data() + at + 8 + 2 * 8);
            break;
        }
        at += 8 + length;
    }
    return bytes;
}
