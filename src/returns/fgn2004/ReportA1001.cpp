/*
 * Reads, edits and writes the record of one establishment of a return, the head office or a
 * branch: registration, amounts, rates, two yearly profit histories and remarks. A record is
 * handled either as a raw block, by the functions on a byte array, or as the form data of the live
 * report, by the functions on a report record. Both share one byte layout: period, amounts, rates,
 * identity, declared history, audit history, remarks. Loading rebuilds cells and details and then
 * recalculates, which refreshes the report year's history entry before the A1000 summary. While a
 * return is unconfirmed, the declared figures are also written as the audited ones.
 */
#include "ReportA1001.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FgnConst.h"
#include "FgnForms.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvGbk.h"
#include "RemarkLists.h"
#include "ReportActions.h"
#include "ReportEINFO.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "XmlUtils.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QtEndian>
#include <cstring>
#include <algorithm>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

// The period, three times 24 amounts and four rates lead the block; the identity follows.
constexpr qint64 IdentityAt = 2 * 8 + 3 * 24 * 8 + 4 * 8;
// Counted in GBK bytes, not characters, as NeedsWholeId measures it.
constexpr int IdLength = 17;
// Stored in the place of an entry's year, so 65535 can never be a year of the history.
constexpr std::uint16_t HistoryEnd = 0xFFFF;

// Whether the identity's 17-byte field cannot hold the whole id, which then follows the identity.
bool NeedsWholeId(const QString& id) { return GbkByteLength(id) > IdLength; }

}  // namespace

// Gives period and id without keeping the rest. A block shorter than 645 bytes (624 up to the
// identity, 4 for its length, 17 for the id field) yields an empty identity.
TBranchIdentity ReadBranchIdentity(const QByteArray& block)
{
    TBranchIdentity identity;
    if (block.size() < IdentityAt + 4 + IdLength)
        return identity;
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    identity.Start = ReadStreamDouble(&in);
    identity.End = ReadStreamDouble(&in);
    // The id is taken through the full reader because a long one stands whole only at the
    // identity's end; the 17-byte field alone would give it cut.
    identity.TaxpayerId = ReadBranchDetails(block).TaxpayerId;
    return identity;
}

// Recognises a branch id that is the enterprise's id shortened to the field. With an enterprise id
// of 18 ASCII characters, a branch id equal to its first 17 gives true; an enterprise id of 17 or
// fewer bytes gives false, since nothing was cut.
bool IsEnterpriseIdCut(const QString& branchId, const QString& enterpriseId)
{
    return NeedsWholeId(enterpriseId) && branchId == GbkDecode(GbkCut(enterpriseId, IdLength));
}

namespace {

// Field order and widths here must match ReadBranchDetails exactly, as the record carries no field
// tags. The fields are gathered in a buffer of their own first, because the length that leads them
// depends on the variable strings.
void WriteIdentity(QIODevice* out, const TBranchDetails& d)
{
    QByteArray identity;
    QBuffer id(&identity);
    id.open(QIODevice::WriteOnly);
    WriteStreamFixedString(&id, d.TaxpayerId, IdLength);
    WriteStreamFixedString(&id, d.ManageCode, 15);
    WriteStreamString(&id, d.BranchName);
    WriteStreamString(&id, d.Address);
    WriteStreamFixedString(&id, d.Postcode, 6);
    WriteStreamString(&id, d.Phone);
    WriteStreamFixedString(&id, d.TradeCode, 6);
    WriteStreamDouble(&id, d.OpeningDate);
    WriteStreamWord(&id, d.ProfitYear);
    WriteStreamString(&id, d.Bank);
    WriteStreamString(&id, d.TaxOffice);
    WriteStreamFixedString(&id, d.RateSet ? QStringLiteral("1") : QStringLiteral("0"), 1);
    WriteStreamFixedString(&id, d.RateCode, 3);
    WriteStreamFixedString(&id, d.ReductionCode, 2);
    // The field is one character wide, so just the last digit is stored: 3 gives "3", 12 would
    // give "2".
    WriteStreamFixedString(&id, QString::number(d.ReductionType % 10), 1);
    WriteStreamFixedString(&id, d.ReductionYear.isEmpty() ? QStringLiteral("0") : d.ReductionYear, 1);
    WriteStreamString(&id, d.ApprovalText);
    // Today's ids are longer than the field: the whole id last, where older readers never look
    // (they go on at the identity's end). An id the field holds writes the identity as it was.
    if (NeedsWholeId(d.TaxpayerId))
        WriteStreamString(&id, d.TaxpayerId);
    WriteStreamInteger(out, static_cast<std::int32_t>(identity.size()));
    out->write(identity);
}

// Each entry takes 26 bytes, a Word and three doubles, and the stated length includes the
// terminator: two entries give 2 * 26 + 2 = 54, an empty history gives 2.
void WriteHistory(QIODevice* out, const QList<TBranchProfitYear>& history)
{
    QByteArray bytes;
    QBuffer sub(&bytes);
    sub.open(QIODevice::WriteOnly);
    for (const TBranchProfitYear& year : history) {
        WriteStreamWord(&sub, year.Year);
        WriteStreamDouble(&sub, year.Profit);
        WriteStreamDouble(&sub, year.TaxRate);
        WriteStreamDouble(&sub, year.LevyRate);
    }
    WriteStreamWord(&sub, HistoryEnd);
    WriteStreamInteger(out, static_cast<std::int32_t>(bytes.size()));
    out->write(bytes);
}

// Reads a history sub-block and leaves the stream after it. The stream holds the report's block
// alone: a sub-block stating more bytes than are left ends with the block.
QList<TBranchProfitYear> ReadHistory(QIODevice* in)
{
    QList<TBranchProfitYear> history;
    const qint64 length = ReadStreamInteger(in);
    // A negative length counts as zero, and the end is held within the stream, so the loop below
    // never reads past the block.
    const qint64 end = std::min(in->pos() + std::max<qint64>(0, length), in->size());
    while (in->pos() + 2 <= end) {
        TBranchProfitYear year;
        year.Year = ReadStreamWord(in);
        // The terminator is tested before 24 more bytes are asked for. An entry whose three
        // doubles do not fit before the end is dropped whole rather than read in part.
        if (year.Year == HistoryEnd || in->pos() + 24 > end)
            break;
        year.Profit = ReadStreamDouble(in);
        year.TaxRate = ReadStreamDouble(in);
        year.LevyRate = ReadStreamDouble(in);
        history.append(year);
    }
    // Skips whatever stands between the terminator and the stated end, so that the next sub-block
    // is read from its own start.
    in->seek(end);
    return history;
}

// The declared history must come before the audit history: the two sub-blocks look alike and are
// told apart by their order alone.
void WriteDetails(QIODevice* out, const TBranchDetails& d)
{
    WriteIdentity(out, d);
    WriteHistory(out, d.ProfitHistory);
    WriteHistory(out, d.AuditHistory);
}

// Where the remarks begin: after the identity and both histories.
qint64 HistoriesEnd(QIODevice* in)
{
    in->seek(IdentityAt);
    in->seek(std::min(in->size(), in->pos() + 4 + std::max(0, ReadStreamInteger(in))));
    for (int history = 0; history < 2 && in->pos() + 4 <= in->size(); ++history)
        in->seek(std::min(in->size(), in->pos() + 4 + std::max(0, ReadStreamInteger(in))));
    return in->pos();
}

}  // namespace

// Builds a complete block: period, zeros for all amounts and rates, an identity with just id and
// name, two empty histories and an empty remark list.
QByteArray NewBranchBlock(double start, double end, const QString& taxpayerId, const QString& name)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteStreamDouble(&out, start);
    WriteStreamDouble(&out, end);
    // Fills bytes 16 to 623 with 76 zero doubles. IdentityAt is a multiple of 8, so the loop stops
    // exactly on it.
    while (out.pos() < IdentityAt)
        WriteStreamDouble(&out, 0);
    TBranchDetails details;
    details.TaxpayerId = taxpayerId;
    details.BranchName = name;
    WriteDetails(&out, details);
    WriteRemarkList(&out, {});
    return bytes;
}

// Reads the registration, the first rate pair and both histories from a block. One too short to
// hold the identity's length gives default details; amounts and remarks are not looked at.
TBranchDetails ReadBranchDetails(const QByteArray& block)
{
    TBranchDetails d;
    if (block.size() < IdentityAt + 4)
        return d;
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    // Goes to byte 592, the declared rate pair. The provisional pair at 608 is skipped by the seek
    // that follows.
    in.seek(IdentityAt - 4 * 8);
    d.TaxRate = ReadStreamDouble(&in);
    d.ActualTaxRate = ReadStreamDouble(&in);
    in.seek(IdentityAt);
    const qint64 length = ReadStreamInteger(&in);
    // The end comes from the stated length, not from the fields read, which is what tells an
    // older, shorter identity from a full one.
    const qint64 end = in.pos() + std::max<qint64>(0, length);
    d.TaxpayerId = ReadStreamFixedString(&in, IdLength);
    d.ManageCode = ReadStreamFixedString(&in, 15);
    d.BranchName = ReadStreamString(&in);
    d.Address = ReadStreamString(&in);
    d.Postcode = ReadStreamFixedString(&in, 6);
    d.Phone = ReadStreamString(&in);
    d.TradeCode = ReadStreamFixedString(&in, 6);
    d.OpeningDate = ReadStreamDouble(&in);
    d.ProfitYear = ReadStreamWord(&in);
    d.Bank = ReadStreamString(&in);
    // Older records end after the bank.
    if (in.pos() < end) {
        d.TaxOffice = ReadStreamString(&in);
        d.RateSet = ReadStreamFixedString(&in, 1) == QStringLiteral("1");
        d.RateCode = ReadStreamFixedString(&in, 3);
        d.ReductionCode = ReadStreamFixedString(&in, 2);
        // A character that is not a digit leaves the type at 0 instead of failing the whole
        // record.
        bool ok = false;
        const int type = ReadStreamFixedString(&in, 1).toInt(&ok);
        d.ReductionType = ok ? static_cast<std::uint8_t>(type) : 0;
        d.ReductionYear = ReadStreamFixedString(&in, 1);
        // Gives an empty field the same "0" that WriteIdentity stores for it, so a read and a
        // write agree.
        if (d.ReductionYear.isEmpty())
            d.ReductionYear = QStringLiteral("0");
        d.ApprovalText = ReadStreamString(&in);
        if (in.pos() < end) {
            const QString whole = ReadStreamString(&in);
            // The trailing text replaces the id only when it is longer and begins with the 17
            // bytes already read. Other bytes at the identity's end therefore cannot change the
            // id.
            if (whole.size() > d.TaxpayerId.size() && whole.startsWith(d.TaxpayerId))
                d.TaxpayerId = whole;
        }
    }
    // Continues from the stated end, whatever the fields consumed, so extra bytes in the identity
    // do not shift the histories.
    in.seek(std::min(end, in.size()));
    if (in.pos() + 4 <= in.size())
        d.ProfitHistory = ReadHistory(&in);
    if (in.pos() + 4 <= in.size())
        d.AuditHistory = ReadHistory(&in);
    return d;
}

// Returns a new block with the rates, identity and histories replaced; `block` itself is not
// changed. A block too short for an identity comes back as it was.
QByteArray WriteBranchDetails(const QByteArray& block, const TBranchDetails& details)
{
    if (block.size() < IdentityAt + 4)
        return block;
    QByteArray bytes = block;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const qint64 rest = HistoriesEnd(&in);
    QByteArray head;
    QBuffer out(&head);
    out.open(QIODevice::WriteOnly);
    // An editable record stores its declared rates in both rate pairs.
    for (double rate : {details.TaxRate, details.ActualTaxRate, details.TaxRate, details.ActualTaxRate})
        WriteStreamDouble(&out, rate);
    WriteDetails(&out, details);
    // Bytes before 592 (period and amounts) and those from `rest` on are copied untouched. Since
    // the new part may be longer or shorter than the old, offsets into the old block no longer
    // hold behind the rates.
    return block.left(IdentityAt - 4 * 8) + head + block.mid(rest);
}

namespace {

constexpr int CmdAddBranch = 31;
constexpr int CmdRemoveBranch = 32;
constexpr int RateLine = 23;
constexpr int LevyLine = 24;
// Used for both rates of a new branch and for a history entry that FindProfitYear creates.
constexpr double DefaultRate = 0.3;
// The stored slots of lines 1 to 22 in each 24-slot amount array: lines 1 to 17 in slots 0 to
// 16, lines 18 to 22 in slots 19 to 23; slots 17 and 18 come from older data only.
constexpr int AmountArrays[] = {16, 208, 400};
// The second of the three amount arrays: 16 bytes of period plus one array of 192 bytes give 208,
// and one more array gives 400.
constexpr int DeclaredAt = 208;
constexpr int ProvisionalAt = 400;
// The declared pair stands at 592 and the provisional pair 16 bytes further, at 608.
constexpr int RatesAt = 592;
constexpr int ArrayBytes = 24 * 8;

// The data of a record: the form's cells (period, amounts, rates, remarks) and the registration
// with both histories (their rates fields unused: the cells hold them).
struct TRepA1001Data : TFgnFormData {
    TBranchDetails Details;
};

const char* const LineElements[] = {
    "SRJE_ZYYWSR",       "KCE_ZYYWCB",          "KCE_ZYYWSJJFJ",    "KCE_YYGLCWFY",     "KCE_HJ",
    "KCE_HJ_JJYCF",      "KCE_HJ_GLF",          "KCE_HJ_GZFLF",     "KCE_HJ_ZJZC",      "KCE_HJ_TXQSYF",
    "KCE_HJ_LXZC",       "KCE_HJ_ZJF",          "KCE_HJ_HZZB",      "YNSSDE_YYYWLRE",   "YNSSDE_QTYWLRE",
    "YNSSDE_QTSYJE",     "YNSSDE_QTSYJE_TZSY",  "YNSSDE_QTSYJE_BTSR", "YNSSDE_QTSYJE_QT", "YNSSDE_YYWSZJE",
    "YNSSDE_LRZE",       "YNSSDE_QTYSXMZJE",    "QYSDSSL_SYSL",     "QYSDSSL_SJZSL"};

// Gives 0 when the eight bytes are not all there. Copying them out avoids reading a double from an
// unaligned address.
double DoubleAt(const QByteArray& bytes, int at)
{
    double value = 0;
    if (at + 8 <= bytes.size())
        std::memcpy(&value, bytes.constData() + at, 8);
    return qFromLittleEndian(value);
}

// Replaces eight bytes with eight, so the array keeps its length and later offsets stay valid; a
// place beyond the end is ignored.
void SetDoubleAt(QByteArray& bytes, int at, double value)
{
    const double little = qToLittleEndian(value);
    if (at + 8 <= bytes.size())
        bytes.replace(at, 8, reinterpret_cast<const char*>(&little), 8);
}

// The two dates as the sheet and the filing show them ("yyyy-MM-dd"); empty for none.
QString DateText(double serial) { return serial >= 1 ? SerialToDate(serial).toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

}  // namespace

// The live report of one establishment. The cells live in the form instance and the registration
// and histories in Details, so methods that copy, load or show a record have to treat both.
class TReportA1001 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    TRepA1001Data* BranchData(const TQvReportData* data) const { return static_cast<TRepA1001Data*>(FormData(data)); }

    void AllocData(TQvReportData* data) override
    {
        TFgnFormReport::AllocData(data);
        // Without a declaration there is neither a period nor an enterprise page to draw defaults
        // from, so the record stays as the base class made it.
        if (!BranchData(data) || !data->Declare)
            return;
        StorePeriod(data);
        InitBranch(data);
    }

    void CopyData(TQvReportData* source, TQvReportData* dest) override
    {
        TFgnFormReport::CopyData(source, dest);
        if (BranchData(source) && BranchData(dest))
            BranchData(dest)->Details = BranchData(source)->Details;
    }

    // A declaration made from the previous year's keeps the establishment as it was: its
    // registration, its rate setting to be confirmed again, last year's final rates and both
    // histories; its amounts, remarks and period are the new year's.
    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        const TRepA1001Data* from = BranchData(source);
        TRepA1001Data* to = BranchData(dest);
        if (!from || !to)
            return;
        to->Details = from->Details;
        to->Details.RateSet = false;
        for (const int line : {RateLine, LevyLine}) {
            // The final rate goes into both columns: a source with 0.3 declared and 0.15
            // provisional starts the new year with 0.15 in each.
            const double rate = Number(source, line, ProvisionalIndex);
            StoreNumber(dest, line, DeclaredIndex, rate);
            StoreNumber(dest, line, ProvisionalIndex, rate);
        }
    }

    void PeriodChanged(TQvReportData* data) override { StorePeriod(data); }

    // A branch is the user's own (its registration and rates come from the branch list); the
    // head office holds figures with an amount or a remark typed, or an earlier year of its
    // history.
    bool HoldsEntries(TQvReportData* data) override
    {
        // Entries of the report year do not count, because Recalculate creates that one by itself.
        // In a 2005 return a 2004 entry counts as the user's, a lone 2005 entry does not.
        const TRepA1001Data* block = BranchData(data);
        if (!block)
            return false;
        if (!IsHeadOfficeRecord(data))
            return true;
        const int year = GetYear(data);
        const QList<TBranchProfitYear>& history = block->Details.ProfitHistory;
        return TFgnFormReport::HoldsEntries(data) ||
               std::any_of(history.begin(), history.end(), [year](const TBranchProfitYear& y) { return y.Year != year; });
    }

protected:
    // The head office's rates are the enterprise's, which the page gives.
    void StoreGiven(TQvReportData* data, TFormInstance& fresh) override
    {
        // Copies the two rates of the declared and provisional columns into `fresh`, passing over
        // a cell the form does not have. For a branch nothing is given.
        const TRepA1001Data* block = BranchData(data);
        if (!block || !IsHeadOfficeRecord(data))
            return;
        for (const int line : {RateLine, LevyLine})
            for (const int index : {DeclaredIndex, ProvisionalIndex})
                if (const TFormCellRef ref{line, Form().AmountColumn(index)}; Form().Cell(ref))
                    SetFormCellValue(Form(), fresh, ref, FormCellValue(Form(), block->Values, ref));
    }

public:
    // Writes values, details and remarks as one block. All adjustments are made on copies, so
    // saving leaves the record in memory as it is.
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        TRepA1001Data* block = BranchData(data);
        if (!block || !stream)
            return 0;
        QByteArray bytes = block->Values.Bytes;
        // Until the tax authority's figures arrive the provisional ones are the declared ones.
        if (!IsConfirmed(data))
            bytes.replace(ProvisionalAt, ArrayBytes, bytes.mid(DeclaredAt, ArrayBytes))
                .replace(RatesAt + 16, 16, bytes.mid(RatesAt, 16));
        QBuffer out(&bytes);
        // Append puts the identity directly behind the cell values. The readers look for it at
        // IdentityAt, so the values must be exactly that long.
        out.open(QIODevice::WriteOnly | QIODevice::Append);
        const int year = GetYear(data);
        // Drops entries later than the report year: a 2004 return holding 2003, 2004 and 2005
        // stores the first two. The list is passed by value, so the record keeps all three.
        const auto upToYear = [year](QList<TBranchProfitYear> history) {
            history.removeIf([year](const TBranchProfitYear& y) { return y.Year > year; });
            return history;
        };
        TBranchDetails details = block->Details;
        details.ProfitHistory = upToYear(details.ProfitHistory);
        // Uses the history already cut to the report year, so both stored histories are equal
        // while the return is unconfirmed.
        details.AuditHistory = IsConfirmed(data) ? upToYear(details.AuditHistory) : details.ProfitHistory;
        WriteDetails(&out, details);
        out.write(RemarkListBytes(data));
        return static_cast<std::int32_t>(stream->write(bytes));
    }

    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t) override
    {
        TRepA1001Data* block = BranchData(data);
        if (!block || !stream)
            return 0;
        QByteArray bytes = ReadBlockBytes(stream, size);
        QByteArray& values = block->Values.Bytes;
        // The values keep their length whatever the block holds: a longer block is cut to them, a
        // shorter one overwrites just the leading bytes.
        values.replace(0, std::min<qsizetype>(bytes.size(), values.size()), bytes.left(values.size()));
        // Older data keeps parts of the investment income in two more slots.
        for (const int array : AmountArrays) {
            const int line17 = array + 16 * 8;
            SetDoubleAt(values, line17, DoubleAt(values, line17) + DoubleAt(values, line17 + 8) + DoubleAt(values, line17 + 16));
            SetDoubleAt(values, line17 + 8, 0);
            SetDoubleAt(values, line17 + 16, 0);
        }
        block->Values.Texts.clear();
        // Reset first, so that a block without an identity does not leave the details of an
        // earlier load in place.
        block->Details = TBranchDetails();
        qint64 consumed = bytes.size();
        if (bytes.size() > IdentityAt) {
            block->Details = ReadBranchDetails(bytes);
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            HistoriesEnd(&in);
            TakeRemarks(data, &in);
            consumed = in.pos();
        }
        // Runs last, because the name and the history entry are worked out from the cells and
        // details just loaded.
        Recalculate(data);
        return static_cast<std::int32_t>(consumed);
    }

    void Recalculate(TQvReportData* data) override
    {
        TRepA1001Data* block = BranchData(data);
        if (!block)
            return;
        TFgnFormReport::Recalculate(data);
        const TBranchDetails& d = block->Details;
        // A branch with a blank name is titled by its taxpayer id.
        const QString name = d.BranchName.trimmed().isEmpty() ? d.TaxpayerId.trimmed() : d.BranchName.trimmed();
        data->Name = QStringLiteral("A1001〖%1〗的所得税情况表").arg(name);
        if (TReportAction* own = data->Actions ? GetAction(data, 0) : nullptr)
            own->SetCaption(data->Name);
        if (!IsReadOnly(data)) {
            // The report year's entry of the history follows lines 21 and 22.
            const bool confirmed = IsConfirmed(data);
            QList<TBranchProfitYear>& history = confirmed ? block->Details.AuditHistory : block->Details.ProfitHistory;
            // In an unconfirmed return a missing entry is created in the declared history. In a
            // confirmed one the audit history is updated just where the year already has an entry.
            if (TBranchProfitYear* year = FindProfitYear(history, GetYear(data), !confirmed)) {
                year->Profit = Number(data, 21, ProvisionalIndex) + Number(data, 22, ProvisionalIndex);
                year->TaxRate = Number(data, RateLine, ProvisionalIndex);
                year->LevyRate = Number(data, LevyLine, ProvisionalIndex);
            }
        }
        // Until the return is confirmed the tax authority's history is the declared one.
        if (!IsConfirmed(data))
            block->Details.AuditHistory = block->Details.ProfitHistory;
        // Comes after the histories are settled, so the summary is never worked out while this
        // record is half updated.
        if (TQvReportData* summary = FindReportData(data, IdA1000); summary && summary->Report)
            summary->Report->Recalculate(summary);
    }

    // Gives the number of entries: 0 asks for the declared history, 1 for the audit history, and
    // other values give 0.
    std::int32_t GetInteger(TQvReportData* data, std::int32_t which, std::int32_t) override
    {
        const TRepA1001Data* block = BranchData(data);
        if (!block)
            return 0;
        return which == 0 ? static_cast<std::int32_t>(block->Details.ProfitHistory.size())
               : which == 1 ? static_cast<std::int32_t>(block->Details.AuditHistory.size())
                            : 0;
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        TFgnFormReport::LoadBook(data, book);
        const TRepA1001Data* block = BranchData(data);
        if (!block || !book)
            return;
        const TBranchDetails& d = block->Details;
        // The registration is not part of the form's cells, so it is put on the sheet here, after
        // the base class has loaded the book.
        book->SetTextRC(3, 6, d.TaxpayerId);
        book->SetTextRC(4, 6, d.ManageCode);
        book->SetTextRC(7, 3, d.BranchName);
        book->SetTextRC(7, 6, d.TradeCode.isEmpty() ? QString() : d.TradeCode + QStringLiteral(" - ") + GetTradeCodeName(d.TradeCode));
        book->SetTextRC(8, 3, d.Address);
        book->SetTextRC(9, 3, DateText(d.OpeningDate));
        // Year 0 means none and shows as blank.
        book->SetTextRC(9, 6, d.ProfitYear ? QString::number(d.ProfitYear) : QString());
        book->SetTextRC(10, 2, d.Postcode);
        book->SetTextRC(10, 4, d.Phone);
        book->SetTextRC(10, 6, d.Bank);
    }

    void ShowReport(TQvReportData* data) override
    {
        TFgnFormReport::ShowReport(data);
        // Holds a copy of the details, which the const reference keeps alive to the end of the
        // method, so the hint can be built even without branch data.
        const TBranchDetails& d = BranchData(data) ? BranchData(data)->Details : TBranchDetails();
        // The head office's record cannot be removed by this command, nor can a branch of a
        // read-only return.
        OfferRemoveCommand(data, CmdRemoveBranch, !IsReadOnly(data) && !IsHeadOfficeRecord(data));
        if (TReportAction* info = DeclareAction(data, CmdBranchInfo)) {
            info->SetVisible(true);
            info->SetEnabled(data->Active != 0);
            info->SetHint(QStringLiteral("打开") + d.TaxpayerId + u'-' + d.BranchName + QStringLiteral("的基本信息"));
        }
        AddToolbarCommands(data, {CmdBranchInfo, 0, CmdAddBranch, CmdRemoveBranch, 0});
    }

    void HideReport(TQvReportData* data) override
    {
        WithdrawRemoveCommand(data, CmdRemoveBranch);
        if (TReportAction* info = DeclareAction(data, CmdBranchInfo))
            info->SetEnabled(false);
        TFgnFormReport::HideReport(data);
    }

    // The head office's rates are the enterprise's: they are set with the rate settings (or the
    // head office's rate setting in the branch list), never typed here, so that main form A, A15
    // and the filed forms always show the rates its tax is computed with.
    void StartEdit(TQvReportData* data, QString& editString, bool& cancel) override
    {
        TFgnFormReport::StartEdit(data, editString, cancel);
        TF1Book* book = WindowBook(data);
        // A cell the base class has already refused is left to it, so the user does not get a
        // second message.
        if (cancel || !book || !IsHeadOfficeRate(data, book->Row(), book->Col()))
            return;
        cancel = true;
        ShowInfoMessage(QApplication::activeWindow(), HeadOfficeRatesText());
    }
    void GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                     QString& annotation, QString& references) override
    {
        TFgnFormReport::GetCellHint(data, col, row, item, nature, hint, annotation, references);
        // The note is added below an existing annotation instead of replacing it, and is left out
        // when the return is read-only, where no rate could be typed anyway.
        if (!IsReadOnly(data) && IsHeadOfficeRate(data, row, col))
            annotation = annotation.isEmpty() ? HeadOfficeRatesText() : annotation + u'\n' + HeadOfficeRatesText();
    }

    // The registration above the lines is edited in the branch list.
    void ShowCellHelp(TQvReportData* data) override
    {
        TFgnFormReport::ShowCellHelp(data);
        if (TF1Book* book = WindowBook(data); book && book->Row() < 10)
            SetCellCommand(data, CmdBranchInfo);
    }

    // The body: the book, the filed and the remark column of the 24 lines, one ITEM each.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override
    {
        if (!BranchData(data) || TFgnFormReport::WriteXml(data, node, kind) != 0)
            return 1;
        xmlNode* body = FilingBodyOf(node);
        xmlNode* table = QvXml::AddChild(body, "SB_WZ_NDSDS_A1001");
        QvXml::SetAttribute(table, "COUNT", QStringLiteral("3"));
        // Kind 1 files the provisional column, labelled as the authority's result; other kinds
        // file the declared one.
        const int filed = kind == 1 ? ProvisionalIndex : DeclaredIndex;
        const QString labels[] = {QStringLiteral("账载金额"),
                                  kind == 1 ? QStringLiteral("税务机关审核结果") : QStringLiteral("企业依法申报金额"),
                                  QStringLiteral("备注")};
        for (int item = 0; item < 3; ++item) {
            xmlNode* element = QvXml::AddChild(table, "ITEM");
            QvXml::AddTextChild(element, "SB_LM", labels[item]);
            for (int line = 1; line <= LevyLine; ++line) {
                const bool rate = line >= RateLine;
                const QString text = item == 2   ? Remark(data, line).trimmed()
                                     : item == 0 ? FilingNumberText(rate ? 0.0 : Number(data, line, BookIndex), 2)
                                                 : FilingNumberText(Number(data, line, filed), rate ? 4 : 2);
                QvXml::AddTextChild(element, LineElements[line - 1], text);
            }
        }
        return 0;
    }

    // Takes the rates from the declared cells, because those in the stored details are not kept up
    // to date. The record must have branch data; BranchDetailsOf checks that before calling.
    TBranchDetails Details(const TQvReportData* data) const
    {
        TBranchDetails d = BranchData(data)->Details;
        d.TaxRate = Number(data, RateLine, DeclaredIndex);
        d.ActualTaxRate = Number(data, LevyLine, DeclaredIndex);
        return d;
    }

    // Stores the rates in both columns as well as the details; setting Details alone would leave
    // the sheet with the old rates.
    void SetDetails(TQvReportData* data, const TBranchDetails& details)
    {
        BranchData(data)->Details = details;
        for (const int index : {DeclaredIndex, ProvisionalIndex}) {
            StoreNumber(data, RateLine, index, details.TaxRate);
            StoreNumber(data, LevyLine, index, details.ActualTaxRate);
        }
    }

    // A new branch of `decl`: its period and the defaults of a new establishment.
    void InitBranchOf(TQvReportData* data, const TDeclareRec* decl)
    {
        TBranchDetails d;
        d.Postcode = QStringLiteral("000000");
        // Proposed: the beginning of the return's period, not before the enterprise opened (the
        // branch list takes no opening date outside these).
        d.OpeningDate = decl->SB;
        // With a period from 1 January to 31 December, an enterprise opened on 15 March proposes
        // 15 March; one opened in an earlier year, or after the period, leaves 1 January.
        if (TLevyplanDecalre* kind = TLevyplanDecalre::Instance(const_cast<TDeclareRec*>(decl)))
            if (const TRepEINFOData* info = EINFOOf(kind->FindReportData(const_cast<TDeclareRec*>(decl), IdEINFO));
                info && info->OpeningDate > d.OpeningDate && info->OpeningDate <= decl->SE)
                d.OpeningDate = info->OpeningDate;
        d.TaxRate = d.ActualTaxRate = DefaultRate;
        SetDetails(data, d);
        // Set again from `decl`, because InitNewBranch also comes here, with a declaration handed
        // in by its caller.
        StoreNamed(data, QStringLiteral("start"), decl->SB);
        StoreNamed(data, QStringLiteral("end"), decl->SE);
    }

protected:
    TFgnFormData* NewFormData() const override { return new TRepA1001Data; }

private:
    static QString HeadOfficeRatesText()
    {
        return QStringLiteral("总机构的适用税率和实际征收率就是企业的所得税税率，不能在本表中修改：请通过〔企业所得税税率设置...〕"
                              "（或〔分支机构信息...〕中总机构的〔本年企业所得税税率情况〕）设置，本表、A表、A15和B表随之采用。");
    }
    // Whether a cell of the sheet is one of the head office's two declared rates.
    bool IsHeadOfficeRate(TQvReportData* data, int row, int col)
    {
        const TFormDescription& view = View(data);
        // CellAt takes the column first, the reverse of this method's own parameters.
        const TFormCellRef ref = view.CellAt(col, row);
        return (ref.Line == RateLine || ref.Line == LevyLine) && ref.Column == view.AmountColumn(DeclaredIndex) &&
               IsHeadOfficeRecord(data);
    }

    // The first record of a declaration is the head office's, with the enterprise page's
    // registration, rate setting and rates; any other starts as a new branch.
    void InitBranch(TQvReportData* data)
    {
        TReportDataList records;
        GetReportDataList(data, IdA1001, &records);
        const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
        // The record must already be in the declaration's list when this runs: it is the head
        // office's only if it is the sole entry there and the enterprise page exists.
        if (records.size() != 1 || records.first() != data || !info) {
            InitBranchOf(data, data->Declare);
            return;
        }
        TBranchDetails d;
        d.TaxpayerId = info->TaxpayerId;
        d.ManageCode = info->CollectionCode;
        d.BranchName = info->EnterpriseName;
        d.Address = info->Address;
        d.Postcode = info->PostCode;
        d.Phone = info->Phone;
        d.TradeCode = info->TradeCode;
        d.Bank = info->BankAccount;
        d.OpeningDate = info->OpeningDate;
        d.ProfitYear = info->ProfitYear;
        TakeRateSetting(d, RateSettingOf(*info));
        d.RateSet = info->RateSet;
        // Comes last, since it also carries the two rates taken from the page into the cells.
        SetDetails(data, d);
    }
};

namespace {

const TFgnFormClass<TReportA1001> Registered("A1001");

// Gives the report only when the record has a block, belongs to this report and carries form data.
// Callers may therefore use BranchData without another null check.
TReportA1001* BranchReportOf(const TQvReportData* data)
{
    auto* report = data && data->Block ? dynamic_cast<TReportA1001*>(data->Report) : nullptr;
    return report && report->FormData(data) ? report : nullptr;
}

}  // namespace

// A record that is not a live A1001 gives default details, which look the same as those of an
// empty branch.
TBranchDetails BranchDetailsOf(const TQvReportData* data)
{
    const TReportA1001* report = BranchReportOf(data);
    return report ? report->Details(data) : TBranchDetails();
}

void SetBranchDetails(TQvReportData* data, const TBranchDetails& details)
{
    if (TReportA1001* report = BranchReportOf(data))
        report->SetDetails(data, details);
}

// Works for both states of a record: a live one answers from its cells and details, any other
// through its stored bytes.
TBranchIdentity BranchIdentityOf(const TQvReportData* data)
{
    TReportA1001* report = BranchReportOf(data);
    // A record kept as its stream block.
    if (!report)
        return ReadBranchIdentity(TBlockReport::BlockBytes(data));
    return {report->Named(data, QStringLiteral("start")), report->Named(data, QStringLiteral("end")),
            report->BranchData(data)->Details.TaxpayerId};
}

void SetBranchTaxpayerId(TQvReportData* data, const QString& id)
{
    if (TReportA1001* report = BranchReportOf(data))
        report->BranchData(data)->Details.TaxpayerId = id;
}

// Decided by the taxpayer id, not by position in the list, so changing a record's id can change
// which rules apply to it. Without an enterprise page the answer is false.
bool IsHeadOfficeRecord(TQvReportData* data)
{
    TReportA1001* report = BranchReportOf(data);
    const TRepEINFOData* info = report ? EINFOOf(report->FindInfoReportData(data)) : nullptr;
    return info && report->BranchData(data)->Details.TaxpayerId == info->TaxpayerId;
}

// Returns a pointer into the list, valid only until the list is next changed. A new entry goes to
// the end, whatever its year, with profit 0 and both rates at the default.
TBranchProfitYear* FindProfitYear(QList<TBranchProfitYear>& history, int year, bool create)
{
    for (TBranchProfitYear& y : history)
        if (y.Year == year)
            return &y;
    if (!create)
        return nullptr;
    history.append(TBranchProfitYear{static_cast<std::uint16_t>(year), 0, DefaultRate, DefaultRate});
    return &history.last();
}

TRateSetting RateSettingOf(const TBranchDetails& details)
{
    TRateSetting setting;
    CopyRateCodes(details, setting);
    // Only the first two rates exist for a branch. The other two are set to 0, and TakeRateSetting
    // ignores them on the way back.
    setting.Rates = {details.TaxRate, details.ActualTaxRate, 0, 0};
    return setting;
}

void TakeRateSetting(TBranchDetails& details, const TRateSetting& setting)
{
    CopyRateCodes(setting, details);
    details.TaxRate = setting.Rates[0];
    details.ActualTaxRate = setting.Rates[1];
}

// Resets an existing live record to the defaults of a new branch; a null declaration or another
// report's record is left alone.
void InitNewBranch(TQvReportData* data, const TDeclareRec* decl)
{
    if (TReportA1001* report = BranchReportOf(data); report && decl)
        report->InitBranchOf(data, decl);
}

}  // namespace Fgn2004
