// A withholding report of a taxpayer held in memory, with a program around it whose store keeps
// the last saved stream and gives it back on loading, and a test edit window on demand.
#pragma once

#include "NonresWindow.h"
#include "UnitLevyplanNKJ.h"
#include "UnitReportEX000.h"

struct TWithholdDeclaration : TNonresDeclaration {
    TKeepingStore Keeping;
    TTestEditWindow* Window = nullptr;

    explicit TWithholdDeclaration(int year = 2009, int status = QvStatusUndeclared, int rights = 4)
        : TNonresDeclaration(year, QvStatusUndeclared, NonresW::WithholdKind())
    {
        Keeping.Kind = Kind;
        Framer.Taxpayers = &Keeping;
        Taxpayer.NSRMC = QStringLiteral("上海扣缴实业有限公司");
        Params.Values = {{QStringLiteral("NSRMC"), Taxpayer.NSRMC}, {QStringLiteral("ZCLX"), QStringLiteral("110")},
                         {QStringLiteral("SZDQ"), QStringLiteral("310000")}, {QStringLiteral("ZCDZ"), QStringLiteral("上海市浦东新区一号")}};
        Taxpayer.Rights = rights;
        Kind->TaxpayerChanged(&Decl);
        Decl.Flags = status;
        Info()->LockFlag = status == QvStatusConfirmed ? 0xFF : 0;
        Decl.Modified = 0;
    }
    void Open() { Window = OpenTestWindow(*this); }
    bool Type(int row, int col, const QString& text) { return TypeIntoGrid(*this, row, col, text); }

    TQvReportData* EX000() { return Kind->FindReportData(&Decl, NonresW::ReportIdOfIndex(NonresW::riEX000)); }
    NonresW::TEX000Data* Data() { return NonresW::TReportEX000::DataOf(EX000()); }
};
