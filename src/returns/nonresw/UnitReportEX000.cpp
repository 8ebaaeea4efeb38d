/*
 * Keeps, stores, shows and computes the withholding form EX000. The stream functions and the sheet
 * functions both work on one TEX000Data record: loading from the stream or reading the sheet fills
 * it, and each then runs RecalculateEX000, so the computed lines follow from the entered ones
 * whatever was stored or shown. Amounts are integers of 1/10000 and become doubles at the sheet
 * and in part of the block.
 */
#include "UnitReportEX000.h"

#include "F1Book.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <cmath>

namespace NonresW {

using Nonres::InfoOf;
using Nonres::TDeclareInfoRec;

// --- EX000 -----------------------------------------------------------------------------------

TFormCurrency ProductInCents(TFormCurrency a, TFormCurrency b)
{
    // a x b holds the value times 10^8; whole cents are units of 10^6.
    constexpr __int128 cent = 1000000;
    // One factor is widened before the multiplication, so that the product itself is formed in 128
    // bits.
    const __int128 p = static_cast<__int128>(a) * b;
    // Half a cent is added away from zero before the truncating division. 100.50 x 0.15 is 1005000
    // x 1500 = 1507500000; with 500000 added and divided by 1000000 it gives 1508 cents, that is
    // 15.08.
    const __int128 cents = (p >= 0 ? p + cent / 2 : p - cent / 2) / cent;
    return SaturatedAmount(cents * 100);
}

void RecalculateEX000(TEX000Data& d)
{
    TFormCurrency* L = d.Lines;
    L[5] = ProductInCents(L[3], L[4]);
    L[6] = L[1] + L[5];
    L[8] = std::max<TFormCurrency>(L[6] - L[7], 0);
    L[10] = ProductInCents(L[8], L[9]);
    L[12] = ProductInCents(L[8], L[11]);
    L[13] = std::max<TFormCurrency>(L[10] - L[12], 0);
    L[16] = std::max<TFormCurrency>(ProductInCents(L[14], L[15]), 0);
    L[18] = std::max<TFormCurrency>(ProductInCents(L[16], L[17]), 0);
}

namespace {
double AmountAsDouble(TFormCurrency value) { return static_cast<double>(value) / CurrencyScale; }
TFormCurrency AmountOfDouble(double value) { return CurrencyOfDouble(value); }
}  // namespace

void WriteEX000Block(const TEX000Data& d, QIODevice* s)
{
    for (int i = 1; i <= 20; ++i)
        WriteStreamLongString(s, d.Texts[i]);
    WriteStreamDouble(s, d.ContractBegin);
    WriteStreamDouble(s, d.ContractEnd);
    WriteStreamDouble(s, d.IncomeDate);
    WriteStreamDouble(s, AmountAsDouble(d.ContractTotal));
    WriteStreamDouble(s, AmountAsDouble(d.Lines[1]));
    WriteStreamLongString(s, d.CurrencyName);
    for (int line = 3; line <= 18; ++line)
        WriteStreamCurrency(s, d.Lines[line]);
}

void ReadEX000Block(TEX000Data& d, QIODevice* s)
{
    for (int i = 1; i <= 20; ++i)
        d.Texts[i] = ReadStreamLongString(s);
    d.ContractBegin = ReadStreamDouble(s);
    d.ContractEnd = ReadStreamDouble(s);
    d.IncomeDate = ReadStreamDouble(s);
    d.ContractTotal = AmountOfDouble(ReadStreamDouble(s));
    d.Lines[1] = AmountOfDouble(ReadStreamDouble(s));
    d.CurrencyName = ReadStreamLongString(s);
    for (int line = 3; line <= 18; ++line)
        d.Lines[line] = ReadStreamCurrency(s);
}

TReportEX000::TReportEX000(IQvReports* reports, int index) : TBlockDataReport(reports) { SetCodeIndex(index); }

std::int32_t TReportEX000::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    TEX000Data* d = DataOf(data);
    if (!d || !stream)
        return 0;
    // Read within the block's own bytes: a short block leaves the rest empty.
    TBlockBuffer in(stream, size);
    *d = TEX000Data();
    ReadEX000Block(*d, &in);
    // The computed lines were read from the block too, but are derived again here, so stored
    // values that disagree with the entered lines do not survive.
    Recalculate(data);
    return static_cast<std::int32_t>(in.size());
}

std::int32_t TReportEX000::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const TEX000Data* d = DataOf(data);
    if (!d || !stream)
        return 0;
    // The size returned is the distance the position moves, which needs a random-access device: Qt
    // reports position 0 for a sequential one.
    const qint64 start = stream->pos();
    WriteEX000Block(*d, stream);
    return static_cast<std::int32_t>(stream->pos() - start);
}

void TReportEX000::Recalculate(TQvReportData* data)
{
    if (TEX000Data* d = DataOf(data))
        RecalculateEX000(*d);
}

namespace {

// Sheet cells: row, column (A = 1).
struct TCell {
    int Row;
    int Col;
};
constexpr int C = 3, D = 4, E = 5, F = 6, G = 7;

// The stored texts 7 .. 20 and their cells; the bilingual ones keep a printed prefix.
struct TTextCell {
    int Text;
    TCell Cell;
    const char16_t* Prefix;
};
// Texts 2 and 4 stand here with 7 to 20 because the page shows them from the block, while 1, 3, 5
// and 6 are filled from the declaration and so belong to HeaderCells.
constexpr TTextCell TextCells[] = {
    {2, {7, C}, u"英："},   {4, {9, C}, u"英："},   {7, {7, G}, nullptr},   {8, {8, G}, nullptr},   {9, {9, G}, nullptr},
    {10, {12, C}, nullptr}, {11, {13, C}, nullptr}, {12, {14, C}, u"中："}, {13, {15, C}, u"英："}, {14, {12, F}, u"中："},
    {15, {13, F}, u"英："}, {16, {14, F}, u"中："}, {17, {15, F}, u"英："}, {18, {17, C}, nullptr}, {19, {18, C}, nullptr},
    {20, {18, G}, nullptr},
};
// The header texts the page writes from the declaration and reads back.
constexpr TTextCell HeaderCells[] = {
    {1, {6, C}, nullptr}, {3, {8, C}, nullptr}, {5, {5, G}, nullptr}, {6, {6, G}, nullptr},
};

// The sheet row of a line.
int LineRow(int line) { return line <= 13 ? line + 22 : line + 25; }
constexpr int EnteredLines[] = {1, 3, 4, 7, 9, 11, 14, 15, 17};

// ReadBook stores the cell text with its prefix, so the prefix is added only where it is absent;
// otherwise each round through the sheet would add another. An empty text becomes the bare prefix.
void ApplyPrefix(TF1Book* book, TCell cell, const QString& prefix)
{
    const QString text = book->TextRC(cell.Row, cell.Col);
    if (!(text.size() >= 2 && text.startsWith(prefix)))
        book->SetTextRC(cell.Row, cell.Col, prefix + text);
}

void SetDate(TF1Book* book, TCell cell, double value)
{
    // A date not given stays blank rather than showing the calendar's day zero.
    if (value > 0)
        book->SetNumberRC(cell.Row, cell.Col, value);
    else
        book->SetTextRC(cell.Row, cell.Col, QString());
}

}  // namespace

void TReportEX000::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    TEX000Data* d = DataOf(data);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !d || !info)
        return;
    SetDate(book, {2, D}, data->Declare->SB);
    SetDate(book, {2, F}, data->Declare->SE);
    book->SetTextRC(5, C, info->TaxpayerId);
    book->SetTextRC(6, C, QStringLiteral("中：") + info->TaxpayerName);
    book->SetTextRC(8, C, QStringLiteral("中：") + info->Address);
    book->SetTextRC(5, G, info->RegisterType + QStringLiteral("：") + GetEconomicCodeName(info->RegisterType));
    book->SetTextRC(6, G, info->IndustryCode + QStringLiteral("：") + GetTradeCodeName(info->IndustryCode));
    for (const TTextCell& t : TextCells) {
        book->SetTextRC(t.Cell.Row, t.Cell.Col, d->Texts[t.Text]);
        if (t.Prefix)
            ApplyPrefix(book, t.Cell, QString::fromUtf16(t.Prefix));
    }
    SetDate(book, {19, C}, d->ContractBegin);
    SetDate(book, {19, E}, d->ContractEnd);
    SetDate(book, {17, G}, d->IncomeDate);
    book->SetNumberRC(19, G, AmountAsDouble(d->ContractTotal));
    book->SetTextRC(LineRow(2), F, d->CurrencyName);
    for (int line : EnteredLines)
        book->SetNumberRC(LineRow(line), F, AmountAsDouble(d->Lines[line]));
    // Filling the cells is not a user's edit, so the modified mark is cleared last.
    book->SetModified(false);
}

void TReportEX000::ReadBook(TQvReportData* data, TF1Book* book)
{
    TEX000Data* d = DataOf(data);
    // A read-only or confirmed declaration keeps its record, whatever the sheet holds.
    if (!book || !d || IsReadOnly(data) || IsConfirmed(data))
        return;
    for (const TTextCell& t : HeaderCells)
        d->Texts[t.Text] = book->TextRC(t.Cell.Row, t.Cell.Col);
    for (const TTextCell& t : TextCells)
        d->Texts[t.Text] = book->TextRC(t.Cell.Row, t.Cell.Col);
    d->ContractBegin = book->NumberRC(19, C);
    d->ContractEnd = book->NumberRC(19, E);
    d->IncomeDate = book->NumberRC(17, G);
    d->ContractTotal = AmountOfDouble(book->NumberRC(19, G));
    d->CurrencyName = book->TextRC(LineRow(2), F);
    for (int line = 1; line <= 18; ++line)
        if (line != 2)
            d->Lines[line] = AmountOfDouble(book->NumberRC(LineRow(line), F));
    Recalculate(data);
}

}  // namespace NonresW
