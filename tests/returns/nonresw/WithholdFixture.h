// A withholding report of a taxpayer held in memory, with a program around it whose store keeps
// the last saved stream and gives it back on loading, and a test edit window on demand.
#pragma once

#include "DeclframeFixture.h"
#include "QvDate.h"
#include "QvlIntf.h"
#include "TestDeclares.h"
#include "TestFramer.h"
#include "TestParams.h"
#include "TestTaxpayers.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanNKJ.h"
#include "UnitReportEX000.h"

#include <QBuffer>
#include <QDate>

class TWithholdStore : public TTestTaxpayersBase {
public:
    IQvDeclare* Kind = nullptr;
    QByteArray Saved;
    int Saves = 0;

    std::int32_t SaveDeclaration(TDeclareRec* decl) override
    {
        Saved.clear();
        QBuffer buffer(&Saved);
        buffer.open(QIODevice::WriteOnly);
        Kind->SaveToStream(decl, &buffer);
        ++Saves;
        return 0;
    }
    std::int32_t LoadDeclarationData(TDeclareRec* decl) override
    {
        QByteArray bytes = Saved;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Kind->LoadFromStream(decl, &buffer);
        return 0;
    }
};

struct TWithholdDeclaration {
    TWithholdStore Store;
    TTestParamsBase Params;
    TTestFramer Framer;
    TTestDeclares Declares{&Framer};
    TTaxpayerRec Taxpayer;
    TDeclareRec Decl;
    Nonres::TLevyplanDecalre* Kind = nullptr;
    TTestEditWindow* Window = nullptr;

    explicit TWithholdDeclaration(int year = 2009, int status = QvStatusUndeclared, int rights = 4)
    {
        Framer.Taxpayers = &Store;
        Kind = new Nonres::TLevyplanDecalre(&Declares, NonresW::WithholdKind());
        Store.Kind = Kind;
        Taxpayer.NSRSBH = QStringLiteral("310101234567890");
        Taxpayer.NSRMC = QStringLiteral("上海扣缴实业有限公司");
        Params.Values = {{QStringLiteral("NSRMC"), Taxpayer.NSRMC}, {QStringLiteral("ZCLX"), QStringLiteral("110")},
                         {QStringLiteral("SZDQ"), QStringLiteral("310000")}, {QStringLiteral("ZCDZ"), QStringLiteral("上海市浦东新区一号")}};
        Taxpayer.Params = &Params;
        Taxpayer.Rights = rights;
        Decl.Declare = Kind;
        Decl.Taxpayer = &Taxpayer;
        Decl.SB = DateToSerial(QDate(year, 1, 1));
        Decl.SE = DateToSerial(QDate(year, 12, 31));
        Decl.ST = static_cast<std::int32_t>(Decl.SE) & 0xFFFF;
        Decl.Flags = QvStatusUndeclared;
        Kind->NewDeclareInfo(&Decl);
        Info()->TaxpayerId = Taxpayer.NSRSBH;
        Kind->TaxpayerChanged(&Decl);
        Decl.Flags = status;
        Info()->LockFlag = status == QvStatusConfirmed ? 0xFF : 0;
        Decl.Modified = 0;
    }
    ~TWithholdDeclaration()
    {
        Kind->CloseDeclare(&Decl);
        Kind->Free();
    }
    void Open()
    {
        Window = new TTestEditWindow(&Decl);
        Decl.EditWindow = Window;
        Kind->BuildEditWindow(&Decl);
    }

    Nonres::TDeclareInfoRec* Info() const { return Nonres::InfoOf(&Decl); }
    TQvReportData* EX000() { return Kind->FindReportData(&Decl, NonresW::ReportIdOfIndex(NonresW::riEX000)); }
    NonresW::TEX000Data* Data() { return NonresW::TReportEX000::DataOf(EX000()); }
    QStringList Codes() const
    {
        QStringList codes;
        for (TQvReportData* data : *Decl.ReportDataList)
            codes.append(NonresW::CodeTable().Code(NonresW::CodeTable().IndexOfId(data->Report->GetDataCode(data))));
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
