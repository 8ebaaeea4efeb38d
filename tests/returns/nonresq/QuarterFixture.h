// A quarterly declaration of the non-resident return held in memory (year 2009, the quarter
// given), with its collection type's reports; and the GetFloat/GetText kinds of its forms.
#pragma once

#include "NonresWindow.h"
#include "NonresqReportSet.h"

#include <QBuffer>
#include <QDate>

namespace QuarterTest {

constexpr int Names = 0;
constexpr int Book = 1;
constexpr int Declared = 2;
constexpr int Remarks = 3;

// Sets the declaration's period to a quarter of 2009, as the details dialog leaves it.
inline void SetQuarter(TDeclareRec& decl, Nonres::TDeclareInfoRec* info, int quarter)
{
    const int last = quarter * 3;
    decl.SB = DateToSerial(QDate(2009, last - 2, 1));
    decl.SE = DateToSerial(QDate(2009, last, QDate(2009, last, 1).daysInMonth()));
    decl.ST = static_cast<std::int32_t>(DateToSerial(QDate(2009, last, 1))) & 0xFFFF;
    info->Year = 2009;
    info->Reserved = static_cast<std::uint8_t>(quarter);
}

struct TQuarterWindow : TNonresWindow {
    explicit TQuarterWindow(const QString& collectType = QStringLiteral("C"), int quarter = 4, int method = 1)
        : TNonresWindow(collectType, QvStatusUndeclared, 4, Nonres::QuarterKind())
    {
        Kind->TaxpayerChanged(&Decl);  // the taxpayer's fields, as a new declaration takes them
        SetQuarter(Decl, Info(), quarter);
        Info()->BCollectKind = static_cast<std::uint8_t>(method);
        Decl.Modified = 0;
    }
    void Set(const char* code, int kind, int line, double value)
    {
        TQvReportData* d = Data(code);
        d->Report->SetFloat(d, kind, line, value);
    }
    double Get(const char* code, int kind, int line)
    {
        TQvReportData* d = Data(code);
        return d->Report->GetFloat(d, kind, line);
    }
    void SetText(const char* code, int kind, int line, const QString& text)
    {
        TQvReportData* d = Data(code);
        d->Report->SetText(d, kind, line, text);
    }
};

}  // namespace QuarterTest
