// The registered capital schedule A06 (注册资本到位情况表): its form lays out the sheet (the capital,
// 11 prepared instalment rows with their formulas, the total row; the audit view adds the shares
// paid in); this class keeps the instalments as a list of any length, grows the sheet for them
// (and under the last row the user fills), reads them back, streams and files them. An
// instalment is a row with its due date: the list and the filing hold no other, and the sheet
// works out and totals no other. A row typed without its due date is kept beside them (shown,
// stored and named by the checks until it gets its date), where readers of the list never see it.
#include "F1Book.h"
#include "FgnConst.h"
#include "FgnCommon.h"
#include "FgnForms.h"
#include "HistoryReport.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "ReportChecks.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "XmlUtils.h"

#include <QBuffer>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

constexpr std::int32_t IdA0600 = 0x20040007;
constexpr int FirstRow = 8;
constexpr int PreparedRows = 11;
constexpr int CapitalRow = 4, CapitalColumn = 3;
enum { ColDue = 2, ColDueAmount, ColPaid, ColPaidAmount };

// The sheet columns of an instalment's foreign payment: the audit view has the share paid in
// before them.
struct TForeignColumns {
    int Date;
    int Amount;
};
constexpr TForeignColumns DeclaredView{6, 7}, AuditView{7, 8};

struct TCapitalLine {
    double DueDate = 0;
    double DueAmount = 0;
    double PaidDate = 0;
    double PaidAmount = 0;
    double ForeignDate = 0;
    double ForeignAmount = 0;
    double PaidShare = 0;     // worked out: paid in of what was due
    double ForeignShare = 0;  // worked out: paid in by the foreign party of what was paid in
    double Outstanding = 0;   // worked out
    int OverdueDays = 0;      // worked out
};

// A row the user filled without its due date, at its place among the rows read back.
struct TUndatedRow {
    qsizetype Position;
    TCapitalLine Figures;
};

struct TRepA0600Data : TFgnFormData {
    QList<TCapitalLine> Lines;  // the instalments, each with its due date
    TCapitalLine Total;
    // Rows read back without a due date: no instalments (neither totalled, stored nor filed), but
    // shown again where they were typed and named by the checks until they get their date, so
    // that nothing typed vanishes from the sheet unexplained.
    QList<TUndatedRow> Undated;
};

TRepA0600Data* A0600Of(const TQvReportData* data) { return ScheduleDataOf<TRepA0600Data>(data, IdA0600); }

bool HasDate(double serial) { return std::abs(serial) >= 0.001; }

// The rows of the sheet: the instalments with the undated rows at their places.
QList<TCapitalLine> ShownRows(const TRepA0600Data& block)
{
    QList<TCapitalLine> rows = block.Lines;
    for (const TUndatedRow& undated : block.Undated)
        rows.insert(std::min(undated.Position, rows.size()), undated.Figures);
    return rows;
}

// Gives each undated row the place it takes in the sheet: in the order of their places (those of
// one place as they came), each at its place, under the undated row before it, or under all the
// rows there are. Places read from a stream may run past the list or come in any order; once
// settled they run up and are where the sheet shows them, so that a list written and read again
// is laid out the same.
void SettleUndated(TRepA0600Data& block)
{
    std::stable_sort(block.Undated.begin(), block.Undated.end(),
                     [](const TUndatedRow& a, const TUndatedRow& b) { return a.Position < b.Position; });
    qsizetype previous = -1;
    for (qsizetype k = 0; k < block.Undated.size(); ++k) {
        qsizetype& position = block.Undated[k].Position;
        position = std::clamp(position, previous + 1, block.Lines.size() + k);
        previous = position;
    }
}

// The six figures of a row as stored: due date and amount, paid in, paid in by the foreign party.
void WriteFigures(QIODevice* out, const TCapitalLine& line)
{
    for (const double v : {line.DueDate, line.DueAmount, line.PaidDate, line.PaidAmount, line.ForeignDate, line.ForeignAmount})
        WriteStreamDouble(out, v);
}
// The five figures after the due date.
void ReadFiguresAfterDue(QIODevice* in, TCapitalLine& line)
{
    for (double* v : {&line.DueAmount, &line.PaidDate, &line.PaidAmount, &line.ForeignDate, &line.ForeignAmount})
        *v = ReadStreamDouble(in);
}

// The stored list: the instalments of six doubles each and the 0.0 that ends them; then, inside
// the list's byte count but after its end, the undated rows: an Integer count and, for each, its
// line number and its six figures as doubles. A reader that stops at the end mark and goes on at
// the list's byte count never sees them. Everything of the list before them is doubles, so a rest
// after the end mark that is 4 bytes off whole doubles is the undated rows; a rest of whole
// records is a list of an earlier build that stored an undated row in its middle.
constexpr qint64 FigureBytes = 6 * 8, UndatedRowBytes = 8 + FigureBytes;

// The undated rows after the list's end mark, as many as its count says and its bytes hold; a
// line number that is no place among the rows puts its row under them.
void ReadUndatedRows(QIODevice* in, qint64 end, TRepA0600Data& block)
{
    const qint64 count = std::min<qint64>(ReadStreamInteger(in), (end - in->pos()) / UndatedRowBytes);
    constexpr double Under = 1e9;
    for (qint64 i = 0; i < count; ++i) {
        const double line = ReadStreamDouble(in);
        TCapitalLine figures;
        figures.DueDate = ReadStreamDouble(in);
        ReadFiguresAfterDue(in, figures);
        const qsizetype position = line >= 1 && line < Under ? static_cast<qsizetype>(std::lround(line)) - 1 : qsizetype(Under);
        block.Undated.append({position, figures});
    }
}

// The total row of the shown sheet: the first row under the instalments whose amount is a sum.
int TotalRow(TF1Book* book)
{
    int row = FirstRow + PreparedRows;
    while (row < book->MaxRow() && !book->FormulaRC(row, ColDueAmount).startsWith(QStringLiteral("SUM")))
        ++row;
    return row;
}

// A share of an amount, held to four decimals as the sheet shows it (72.04 %); 0 of nothing.
double Share(double part, double whole) { return std::abs(whole) > 0.001 ? RoundHalfAway(part / whole, 4) : 0; }

// What the user fills in an instalment row of the declaration view.
bool RowHasFigures(TF1Book* book, int row)
{
    for (const int col : {int(ColDue), int(ColDueAmount), int(ColPaid), int(ColPaidAmount), DeclaredView.Date, DeclaredView.Amount})
        if (std::abs(book->NumberRC(row, col)) > 0.001)
            return true;
    return false;
}

// Gives row `to` the cell formats (locks included) of row `from`; the selection is kept.
void CopyRowLook(TF1Book* book, int from, int to)
{
    const TF1RangeRef selection = book->SelectionEx(0);
    const int row = book->Row(), col = book->Col();
    for (int c = 1; c <= book->MaxCol(); ++c) {
        book->SetSelection(from, c, from, c);
        const TF1CellFormat format = book->GetCellFormat();
        book->SetSelection(to, c, to, c);
        book->SetCellFormat(format);
    }
    book->SetSelection(selection.StartRow, selection.StartCol, selection.EndRow, selection.EndCol);
    book->SetActiveCell(row, col);
}

// A formula of the row above `row` as the formula of `row`: its references to the row above
// name `row` instead (those to the header, such as the period's end in H4, stay).
QString MovedDown(const QString& formula, int row)
{
    static const QRegularExpression reference(QStringLiteral("(?<![$A-Z])([A-Z]{1,2})([0-9]+)(?![0-9])"));
    QString moved;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : reference.globalMatch(formula)) {
        const int referenced = m.captured(2).toInt();
        moved += formula.mid(at, m.capturedStart() - at) + m.captured(1) + QString::number(referenced == row - 1 ? row : referenced);
        at = m.capturedEnd();
    }
    return moved + formula.mid(at);
}

// Adds `count` instalment rows above the total row, with the look, formulas (moved to their row)
// and numbering of the rows above, and the total row summing them all; in either view.
void GrowRows(TF1Book* book, int count)
{
    if (count <= 0)
        return;
    int total = TotalRow(book);
    const int height = book->RowHeight(total - 1);
    for (int i = 0; i < count; ++i, ++total) {
        if (!book->InsertRange(total, 1, total, 1, F1ShiftRows))
            return;
        book->SetMaxRow(book->MaxRow() + 1);
        book->SetRowHeight(total, height);
        CopyRowLook(book, total - 1, total);
        for (int col = ColDue; col <= book->MaxCol(); ++col) {
            const QString formula = book->FormulaRC(total - 1, col);
            if (formula.isEmpty())
                book->SetNumberRC(total, col, 0);
            else
                book->SetFormulaRC(total, col, MovedDown(formula, total));
        }
        book->SetNumberRC(total, 1, total - FirstRow + 1);
    }
    // The total row's sums run over every row above it: a column worked out by row (nothing for a
    // row without its due date) as a range, an amount typed by row over the rows with their due
    // date.
    static const QRegularExpression sum(QStringLiteral("^SUM\\(([A-Z]{1,2})[0-9]+:[A-Z]{1,2}[0-9]+\\)$"));
    static const QRegularExpression datedSum(QStringLiteral("^SUM\\(IF\\(B[0-9]+>0,([A-Z]{1,2})[0-9]+,0\\)"));
    for (int col = ColDue; col <= book->MaxCol(); ++col) {
        const QString formula = book->FormulaRC(total, col);
        if (const QRegularExpressionMatch m = sum.match(formula); m.hasMatch()) {
            book->SetFormulaRC(total, col, QStringLiteral("SUM(%1%2:%1%3)").arg(m.captured(1)).arg(FirstRow).arg(total - 1));
        } else if (const QRegularExpressionMatch d = datedSum.match(formula); d.hasMatch()) {
            QStringList terms;
            for (int row = FirstRow; row < total; ++row)
                terms << QStringLiteral("IF(B%1>0,%2%1,0)").arg(QString::number(row), d.captured(1));
            book->SetFormulaRC(total, col, QStringLiteral("SUM(%1)").arg(terms.join(u',')));
        }
    }
}

}  // namespace

class TReportA0600 : public TFgnFormReport {
public:
    using TFgnFormReport::TFgnFormReport;

    TFgnFormData* NewFormData() const override { return new TRepA0600Data; }
    void CopyData(TQvReportData* source, TQvReportData* dest) override
    {
        const auto [from, to] = CopyBlocksOf<TRepA0600Data>(*this, source, dest, IdA0600);
        if (!to)
            return;
        to->Values = from->Values;
        to->Lines = from->Lines;
        to->Total = from->Total;
        to->Undated.clear();
    }
    // The schedule goes on into the next year's return as it is.
    void AssignData(TQvReportData* source, TQvReportData* dest) override
    {
        CopyData(source, dest);
        Recalculate(dest);
    }

    // The instalments and the rows without their due date are typed.
    bool HoldsEntries(TQvReportData* data) override
    {
        const TRepA0600Data* block = A0600Of(data);
        return TFgnFormReport::HoldsEntries(data) || (block && (!block->Lines.isEmpty() || !block->Undated.isEmpty()));
    }

    // The capital, then the stored list: its byte count, the instalments, the 0.0 that ends them
    // and the undated rows after it.
    std::int32_t SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t) override
    {
        const TRepA0600Data* block = A0600Of(data);
        if (!block || !stream)
            return 0;
        QByteArray records;
        QBuffer out(&records);
        out.open(QIODevice::WriteOnly);
        for (const TCapitalLine& line : block->Lines)
            WriteFigures(&out, line);
        WriteStreamDouble(&out, 0.0);
        if (!block->Undated.isEmpty()) {
            WriteStreamInteger(&out, static_cast<std::int32_t>(block->Undated.size()));
            for (const TUndatedRow& undated : block->Undated) {
                WriteStreamDouble(&out, static_cast<double>(undated.Position + 1));
                WriteFigures(&out, undated.Figures);
            }
        }
        WriteStreamDouble(stream, Capital(data));
        WriteStreamInteger(stream, static_cast<std::int32_t>(records.size()));
        return static_cast<std::int32_t>(12 + stream->write(records));
    }
    // The list is read by its byte count, where reading goes on whatever the list holds.
    std::int32_t LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t) override
    {
        TRepA0600Data* block = A0600Of(data);
        if (!block || !stream)
            return 0;
        TBlockDevice in(stream, size);
        block->Lines.clear();
        block->Undated.clear();
        if (in.size() >= 12) {
            StoreNamed(data, QStringLiteral("capital"), ReadStreamDouble(&in));
            const qint64 length = ReadStreamInteger(&in);
            const qint64 end = in.pos() + std::clamp<qint64>(length, 0, in.size() - in.pos());
            while (end - in.pos() >= 8) {
                TCapitalLine line;
                line.DueDate = ReadStreamDouble(&in);
                const qint64 rest = end - in.pos();
                if (HasDate(line.DueDate)) {
                    if (rest < FigureBytes - 8)
                        break;
                    ReadFiguresAfterDue(&in, line);
                    block->Lines.append(line);
                } else if (rest % 8 == 4) {
                    ReadUndatedRows(&in, end, *block);
                    break;
                } else if (rest >= FigureBytes - 8) {
                    ReadFiguresAfterDue(&in, line);
                    block->Undated.append({block->Lines.size() + block->Undated.size(), line});
                } else {
                    break;
                }
            }
            in.seek(end);
        }
        SettleUndated(*block);
        Recalculate(data);
        return static_cast<std::int32_t>(in.pos());
    }

    void Recalculate(TQvReportData* data) override
    {
        TRepA0600Data* block = A0600Of(data);
        if (!block)
            return;
        StorePeriod(data);
        const double periodEnd = data->Declare ? data->Declare->SE : 0;
        block->Total = {};
        for (TCapitalLine& line : block->Lines) {
            line.PaidShare = Share(line.PaidAmount, line.DueAmount);
            line.ForeignShare = Share(line.ForeignAmount, line.PaidAmount);
            line.Outstanding = std::max(0.0, line.DueAmount - line.PaidAmount);
            // Days late (应到未到位天数), filed as YDWDWTS: from the due date to the payment date.
            // For an instalment not (fully) paid that has no payment date, the days count to the
            // period's end, where the payment date less the due date would give 0 (there is no
            // payment date). Why: the column tells how long capital due was missing within the
            // period; such an instalment was missing from its due date to the period's end, and 0
            // would file the instalment late the longest as one paid on time.
            const double until = line.PaidDate >= 1 ? line.PaidDate : line.Outstanding > 0 ? periodEnd : 0;
            line.OverdueDays = line.DueDate >= 1 && until > line.DueDate ? static_cast<int>(std::lround(until - line.DueDate)) : 0;
            block->Total.DueAmount += line.DueAmount;
            block->Total.PaidAmount += line.PaidAmount;
            block->Total.ForeignAmount += line.ForeignAmount;
            block->Total.Outstanding += line.Outstanding;
        }
        TCapitalLine& total = block->Total;
        if (std::abs(total.DueAmount) > 0.001) {
            total.PaidShare = Share(total.PaidAmount, total.DueAmount);
            total.ForeignShare = Share(total.ForeignAmount, total.PaidAmount);
            if (Capital(data) < 0.001)
                StoreNamed(data, QStringLiteral("capital"), total.DueAmount);
        }
    }

    void LoadBook(TQvReportData* data, TF1Book* book) override
    {
        Recalculate(data);
        TFgnFormReport::LoadBook(data, book);
        const TRepA0600Data* block = A0600Of(data);
        if (!book || !block)
            return;
        const QList<TCapitalLine> rows = ShownRows(*block);
        // A spare row stays under a list that fills the prepared rows.
        GrowRows(book, static_cast<int>(rows.size()) + 1 - PreparedRows);
        const TForeignColumns foreign = IsConfirmed(data) ? AuditView : DeclaredView;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const TCapitalLine& line = rows[i];
            const int row = FirstRow + static_cast<int>(i);
            const double values[] = {line.DueDate, line.DueAmount, line.PaidDate, line.PaidAmount};
            for (int k = 0; k < 4; ++k)
                book->SetNumberRC(row, ColDue + k, values[k]);
            book->SetNumberRC(row, foreign.Date, line.ForeignDate);
            book->SetNumberRC(row, foreign.Amount, line.ForeignAmount);
        }
        book->Recalc();
    }
    // Every row with its due date is an instalment, in row order; a row with figures but no due
    // date is none (it is kept aside as undated), an empty row is passed over.
    void ReadBook(TQvReportData* data, TF1Book* book) override
    {
        TRepA0600Data* block = A0600Of(data);
        if (!book || !block || IsReadOnly(data))
            return;
        StoreNamed(data, QStringLiteral("capital"), book->NumberRC(CapitalRow, CapitalColumn));
        block->Lines.clear();
        block->Undated.clear();
        const int total = TotalRow(book);
        for (int row = FirstRow; row < total; ++row) {
            if (!RowHasFigures(book, row))
                continue;
            const TCapitalLine line{book->NumberRC(row, ColDue),     book->NumberRC(row, ColDueAmount),
                                    book->NumberRC(row, ColPaid),    book->NumberRC(row, ColPaidAmount),
                                    book->NumberRC(row, DeclaredView.Date), book->NumberRC(row, DeclaredView.Amount)};
            if (HasDate(line.DueDate))
                block->Lines.append(line);
            else
                block->Undated.append({block->Lines.size() + block->Undated.size(), line});
        }
        Recalculate(data);
    }
    // Typing into the last instalment row opens a new row under it.
    void EndEdit(TQvReportData* data, QString& editString, bool& cancel) override
    {
        TFgnFormReport::EndEdit(data, editString, cancel);
        TF1Book* book = WindowBook(data);
        if (cancel || !book || !data->Active || IsReadOnly(data) || editString.trimmed().isEmpty())
            return;
        if (book->Row() == TotalRow(book) - 1 && book->Col() >= ColDue && book->Col() <= DeclaredView.Amount)
            QMetaObject::invokeMethod(book, [book = QPointer<TF1Book>(book)] {
                if (book && RowHasFigures(book, TotalRow(book) - 1))
                    GrowRows(book, 1);
            }, Qt::QueuedConnection);
    }

    void CheckReport(TQvReportData* data, TReportExInfoList* messages) override
    {
        TReportChecks checks(data, messages);
        const TRepA0600Data* block = A0600Of(data);
        if (!checks.Active() || !block)
            return;
        if (std::abs(Capital(data)) < 100000)
            checks.Error(QStringLiteral("企业注册资本总额数据未填列或者填列错误。"));
        for (const TUndatedRow& undated : block->Undated)
            checks.Error(QStringLiteral("第%1行注册资本应到位时间未填列。").arg(undated.Position + 1));
        if (GetAreaMode(nullptr, data) == 2 && block->Lines.isEmpty())
            checks.Doubt(QStringLiteral("未填列注册资本到位情况数据。"));
    }

    // The capital (column 0) and the totals by the audit view's column numbers: 2 due, 4 paid in,
    // 5 its share, 7 paid in by the foreign party, 8 its share, 9 outstanding.
    double GetFloat(TQvReportData* data, std::int32_t column, std::int32_t) override
    {
        const TRepA0600Data* block = A0600Of(data);
        if (!block)
            return 0;
        switch (column) {
        case 0: return Capital(data);
        case 2: return block->Total.DueAmount;
        case 4: return block->Total.PaidAmount;
        case 5: return block->Total.PaidShare;
        case 7: return block->Total.ForeignAmount;
        case 8: return block->Total.ForeignShare;
        case 9: return block->Total.Outstanding;
        default: return 0;
        }
    }
    std::int32_t GetInteger(TQvReportData* data, std::int32_t, std::int32_t) override
    {
        const TRepA0600Data* block = A0600Of(data);
        return block ? static_cast<std::int32_t>(block->Lines.size()) : 0;
    }
    void SetFloat(TQvReportData* data, std::int32_t, std::int32_t, double value) override
    {
        if (A0600Of(data) && !IsReadOnly(data))
            StoreNamed(data, QStringLiteral("capital"), value);
    }
    void SetText(TQvReportData*, std::int32_t, std::int32_t, const QString&) override {}

    // Dates "YYYY-MM-DD"; a payment not made has the date of day 0.
    std::int32_t WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t kind) override
    {
        const TRepA0600Data* block = A0600Of(data);
        if (!block || TFgnFormReport::WriteXml(data, node, kind) != 0)
            return 1;
        xmlNode* body = FilingBodyOf(node);
        const auto money = [](double v) { return FilingNumberText(v, 2); };
        QvXml::AddTextChild(QvXml::AddChild(body, "ZCZB"), "ZCZBZE", money(Capital(data)));
        xmlNode* list = QvXml::AddChild(body, "ZCZBDWQK");
        QvXml::SetAttribute(list, "COUNT", QString::number(block->Lines.size()));
        for (qsizetype i = 0; i < block->Lines.size(); ++i) {
            const TCapitalLine& line = block->Lines[i];
            xmlNode* item = QvXml::AddChild(list, "ITEM");
            QvXml::AddTextChild(item, "FBLC", QString::number(i));
            QvXml::AddTextChild(item, "SJ", FilingDayText(line.DueDate));
            QvXml::AddTextChild(item, "YDWZCZB", money(line.DueAmount));
            QvXml::AddTextChild(item, "YDW_SJ", FilingDayText(line.PaidDate));
            QvXml::AddTextChild(item, "YDW_JE", money(line.PaidAmount));
            QvXml::AddTextChild(item, "WF_YDW_SJ", FilingDayText(line.ForeignDate));
            QvXml::AddTextChild(item, "WF_YDW_JE", money(line.ForeignAmount));
            QvXml::AddTextChild(item, "YDWDWZCZB", money(line.Outstanding));
            QvXml::AddTextChild(item, "YDWDWTS", QString::number(line.OverdueDays));
        }
        xmlNode* total = QvXml::AddChild(body, "ZCZBDWQK_HJ");
        QvXml::AddTextChild(total, "FBLC", QString::number(block->Lines.size()));
        QvXml::AddTextChild(total, "YDWZCZB", money(block->Total.DueAmount));
        QvXml::AddTextChild(total, "YDW_JE", money(block->Total.PaidAmount));
        QvXml::AddTextChild(total, "WF_YDW_JE", money(block->Total.ForeignAmount));
        QvXml::AddTextChild(total, "YDWDWZCZB", money(block->Total.Outstanding));
        return 0;
    }

private:
    double Capital(const TQvReportData* data) const { return Named(data, QStringLiteral("capital")); }
};

namespace {
const TFgnFormClass<TReportA0600> Registered("A0600");
}

}  // namespace Fgn2004
