// Declarations of the 2004 return of a taxpayer held in memory, without a program around them.
#pragma once

#include "QvDate.h"
#include "ReportEINFO.h"
#include "TestParams.h"
#include "TestUtil.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QBuffer>
#include <QDate>
#include <memory>
#include <vector>

// The check messages of a report as "<kind>:<text>"; with `kind`, the texts of those of that kind.
inline QStringList CheckMessages(TQvReportData* data, int kind = -1)
{
    TReportExInfoList messages;
    data->Report->CheckReport(data, &messages);
    QStringList texts;
    for (const TReportExInfo* info : messages) {
        if (kind < 0)
            texts << QString::number(info->Kind) + u':' + info->Text;
        else if (info->Kind == kind)
            texts << info->Text;
    }
    qDeleteAll(messages);
    return texts;
}

class TFgnTest {
public:
    // A taxpayer of the district `area` with the user's rights level `rights`.
    explicit TFgnTest(const QString& area = QStringLiteral("310115"), int rights = 4)
    {
        Taxpayer.NSRSBH = QStringLiteral("310115600112233");
        Taxpayer.NSRMC = QStringLiteral("上海浦江精密机械有限公司");
        Params.Values = {{QStringLiteral("NSRSBH"), Taxpayer.NSRSBH}, {QStringLiteral("NSRMC"), Taxpayer.NSRMC},
                         {QStringLiteral("SZDQ"), area}, {QStringLiteral("ZCLX"), QStringLiteral("310")}};
        Taxpayer.Params = &Params;
        Taxpayer.Rights = rights;
        Taxpayer.Declarations = std::make_unique<QList<TDeclareRec*>>();
    }
    ~TFgnTest()
    {
        for (const auto& decl : Decls)
            Kind->CloseDeclare(decl.get());
        Kind->Free();
    }

    // A declaration of `year` being filled in, its information page filled from the taxpayer and
    // its report set made.
    TDeclareRec* NewDecl(int year, const QString& type = QStringLiteral("A"), bool consolidated = false,
                         std::uint8_t sequence = 0)
    {
        auto decl = std::make_unique<TDeclareRec>();
        decl->Declare = Kind;
        decl->Taxpayer = &Taxpayer;
        decl->Flags = QvStatusUndeclared;
        decl->SB = DateToSerial(QDate(year, 1, 1));
        decl->SE = DateToSerial(QDate(year, 12, 31));
        decl->ST = static_cast<std::int32_t>(decl->SE) & 0xFFFF;
        Kind->InitDeclareHeader(decl.get());
        Fgn2004::TDeclareHeaderRec* header = Fgn2004::HeaderOf(decl.get());
        header->TaxpayerId = Taxpayer.NSRSBH;
        header->CollectionType = type;
        header->Consolidated = consolidated ? 1 : 0;
        header->Sequence = sequence;
        Kind->FindReport(Fgn2004::IdEINFO)->CreateReportData(decl.get());
        Kind->TaxpayerChanged(decl.get());
        decl->Modified = 0;
        Taxpayer.Declarations->append(decl.get());
        Decls.push_back(std::move(decl));
        return Decls.back().get();
    }
    // The report codes of the declaration's records, in list order.
    static QStringList Codes(const TDeclareRec* decl)
    {
        QStringList codes;
        for (TQvReportData* data : *decl->ReportDataList)
            codes.append(Fgn2004::ReportCode(Fgn2004::ReportIndexOfId(data->Report->GetDataCode(data))));
        return codes;
    }
    TQvReportData* Add(TDeclareRec* decl, const QString& code)
    {
        return Kind->FindReport(Fgn2004::ReportIdOfIndex(Fgn2004::ReportIndexOfCode(code)))->CreateReportData(decl);
    }
    static Fgn2004::TRepEINFOData& Page(TDeclareRec* decl)
    {
        return *Fgn2004::EINFOOf(decl->ReportDataList->first());
    }
    QByteArray Stream(TDeclareRec* decl)
    {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        Kind->SaveToStream(decl, &out);
        return bytes;
    }
    void Load(TDeclareRec* decl, QByteArray bytes)
    {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        Kind->LoadFromStream(decl, &in);
    }

    Fgn2004::TLevyplanDecalre* Kind = new Fgn2004::TLevyplanDecalre(nullptr);
    TTestParamsBase Params;
    TTaxpayerRec Taxpayer;
    std::vector<std::unique_ptr<TDeclareRec>> Decls;
};
