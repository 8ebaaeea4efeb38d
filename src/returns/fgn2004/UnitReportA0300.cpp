#include "UnitReportA0300.h"

#include "EditWindowIntf.h"
#include "ExA0300List.h"
#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "FgnSchedules.h"
#include "LinesBlock.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "ReportEINFO.h"
#include "ServeFee.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"

#include <QBuffer>
#include <QCoreApplication>

namespace Fgn2004 {

namespace {

// The declaration's commands of the schedule: the entertainment limit and the two lists.
constexpr int CmdEntertainmentLimit = 33;
// The two list commands correspond to this schedule's actions 2 and 3, and ExecuteAction subtracts
// 1 from the action to get the side.
constexpr int CmdOperatingOthers = 34;
constexpr int CmdManagementOthers = 35;

// The lines the checks and the grid single out.
constexpr int EntertainmentLine = 17;
constexpr int OthersLine = 24;
constexpr int TotalLine = 25;
constexpr int LineCount = 25;
// The accessors' lines of the net sales and the business income.
constexpr int NetSalesRow = 100;
// Both rows lie beyond LineCount, so GetFloat and SetFloat can take form lines and limit figures
// through the same row parameter.
constexpr int IncomeRow = 101;

// The lists and the limit figures came with this data version.
constexpr std::uint32_t ListsVersion = 0x02000006;
// A list in the stream: a byte count, each item after its position (a word from 0), $FFFF last.
const TLinesBlockForm ItemsBlock{2, 0xFFFF};

// The stored names of the limit figures: declared, and provisional.
QString LimitName(int row, int index)
{
    // Yields netsales, netsalesaudit, income or incomeaudit. An index other than ProvisionalIndex
    // gets the declared name, so callers pass DeclaredIndex or ProvisionalIndex.
    return QLatin1String(row == NetSalesRow ? "netsales" : "income") + QLatin1String(index == ProvisionalIndex ? "audit" : "");
}

double ItemFigure(const TA0300ExSingleLine& item, int index)
{
    // An index that is neither book nor declared falls through to the provisional figure.
    return index == BookIndex ? item.Book : index == DeclaredIndex ? item.Declared : item.Provisional;
}

QString Amount(double value) { return FilingNumberText(value, 2); }

void WriteItems(QIODevice* stream, const TA0300ExList& items, bool confirmed)
{
    // The field order here is the format ReadItems expects, so a change to one needs the same
    // change in the other.
    WriteLinesBlock(stream, ItemsBlock, [&](QIODevice* lines) {
        for (int i = 0; i < items.size(); ++i) {
            const TA0300ExSingleLine& item = items[i];
            WriteLinesBlockLead(lines, ItemsBlock, static_cast<std::uint16_t>(i));
            WriteStreamString(lines, item.Item.trimmed());
            WriteStreamDouble(lines, item.Book);
            WriteStreamDouble(lines, item.Declared);
            // Until confirmation the declared figure is written in the provisional slot, the same
            // rule AfterCompute applies in memory, so a list saved before a computation still
            // reads back consistent.
            WriteStreamDouble(lines, confirmed ? item.Provisional : item.Declared);
            WriteStreamString(lines, item.Remark.trimmed());
        }
    });
}

// The items read whole; a damaged list keeps those before the damage and never reads past its
// block.
TA0300ExList ReadItems(QIODevice* stream)
{
    TA0300ExList items;
    // The stored position is ignored: items keep the order in which they stand in the stream.
    ReadLinesBlock(stream, ItemsBlock, [&](std::uint16_t, TQvBinaryReader& in) {
        TA0300ExSingleLine item;
        item.Item = ReadBoundedString(in);
        item.Book = in.ReadDouble();
        item.Declared = in.ReadDouble();
        item.Provisional = in.ReadDouble();
        item.Remark = ReadBoundedString(in);
        items.append(item);
    });
    return items;
}

}  // namespace

double SalesLimit(double netSales)
{
    // The second branch charges 5‰ on everything and takes back 2‰ of the part above 15 million.
    // Net sales of 20 million give 100,000 - 10,000 = 90,000, the same as 75,000 + 15,000. The
    // branches meet at 75,000, so the limit does not jump at the threshold.
    return netSales <= 15000000 ? 0.005 * netSales : 0.005 * netSales - 0.002 * (netSales - 15000000);
}

// Built like SalesLimit: 8 million give 80,000 - 15,000 = 65,000, and both branches give 50,000 at
// 5 million. For the same positive amount this limit is higher than SalesLimit, which
// CheckEntertainment uses for its upper bound.
double IncomeLimit(double income) { return income <= 5000000 ? 0.01 * income : 0.01 * income - 0.005 * (income - 5000000); }

// The data of an instance: the form's cells and the two lists.
struct TA0300Data : TFgnFormData {
    // Indexed by side - 1: the operating list first, then the management list.
    TA0300ExList Items[2];
};

namespace {
// The cast is unchecked and holds because NewFormData creates a TA0300Data for this schedule's
// instances. A null block stays null.
TA0300Data* A0300Data(TFgnFormData* block) { return static_cast<TA0300Data*>(block); }
const TA0300Data* A0300Data(const TFgnFormData* block) { return static_cast<const TA0300Data*>(block); }
}  // namespace

TReportA0300::TReportA0300(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form)
    : TFgnFormReport(reports, index, std::move(form))
{
    // The order of the names is the layout of m_columns: four columns for each side, in the order
    // book, declared, provisional, remark. For k = 6, "mp" lands in m_columns[1][2], which
    // SideColumn(ManagementSide, ProvisionalIndex) reads.
    const QStringList names = {"ob", "od", "op", "ot", "mb", "md", "mp", "mt"};
    for (int k = 0; k < 8; ++k)
        m_columns[k / 4][k % 4] = Form().ColumnOf(names[k]);
}

// A0300Data casts blocks to this type, so the two must change together.
TFgnFormData* TReportA0300::NewFormData() const { return new TA0300Data; }

bool TReportA0300::HoldsEntries(TQvReportData* data)
{
    const TA0300Data* block = FormData(data) ? A0300Data(FormData(data)) : nullptr;
    // A list with items counts as an entry even when its amounts are all zero and the cells are
    // empty.
    return TFgnFormReport::HoldsEntries(data) || (block && (!block->Items[0].isEmpty() || !block->Items[1].isEmpty()));
}

TA0300ExList TReportA0300::OtherItems(const TQvReportData* data, int side) const
{
    const TFgnFormData* block = FormData(data);
    // A missing block or an unknown side gives an empty list, which callers treat like a side
    // without items.
    return block && (side == OperatingSide || side == ManagementSide) ? A0300Data(block)->Items[side - 1] : TA0300ExList();
}

void TReportA0300::TakeOtherItems(TQvReportData* data, int side, const TA0300ExList& items)
{
    TFgnFormData* block = FormData(data);
    if (!block || (side != OperatingSide && side != ManagementSide))
        return;
    for (const int index : {BookIndex, DeclaredIndex, ProvisionalIndex})
        StoreFigure(data, side, index, OthersLine, 0);
    A0300Data(block)->Items[side - 1] = items;
}

void TReportA0300::TakeLimitFigures(TQvReportData* data, double netSales, double income)
{
    // Just the declared names are written; AfterCompute carries the values to the provisional
    // names while the return is unconfirmed.
    StoreNamed(data, LimitName(NetSalesRow, DeclaredIndex), netSales);
    StoreNamed(data, LimitName(IncomeRow, DeclaredIndex), income);
    Recalculate(data);
}

double TReportA0300::OperatingIncome(TQvReportData* data, int index)
{
    TQvReportData* income = IncomeSchedule(data);
    // The index is passed as A01's column, so declared limits rest on declared income and
    // provisional limits on provisional income.
    return income && income->Report ? income->Report->GetFloat(income, index, 4) : 0.0;
}

double TReportA0300::Figure(const TQvReportData* data, int side, int index, int line) const
{
    const TFgnFormData* block = FormData(data);
    // A missing block or a line the form lacks reads as 0. Side and index are not checked:
    // SideColumn needs side 1 or 2 and an index from BookIndex to RemarkIndex.
    return block && Form().Line(line) ? FormCellValue(Form(), block->Values, {line, SideColumn(side, index)}).AsDouble() : 0.0;
}

void TReportA0300::StoreFigure(TQvReportData* data, int side, int index, int line, double value)
{
    // Stores without computing, so AfterCompute and Recalculate can use it in the middle of a
    // computation; other callers must see to the Recalculate themselves.
    if (TFgnFormData* block = FormData(data); block && Form().Line(line))
        SetFormCellValue(Form(), block->Values, {line, SideColumn(side, index)}, TFormValue::OfRatio(value));
}

void TReportA0300::CopyData(TQvReportData* source, TQvReportData* dest)
{
    // The base class knows nothing of the lists, so they are copied separately below. QList has
    // value semantics, so later edits of one instance's list leave the other's alone.
    TFgnFormReport::CopyData(source, dest);
    const TFgnFormData* from = FormData(source);
    if (TFgnFormData* to = FormData(dest); from && to)
        for (int side = 0; side < 2; ++side)
            A0300Data(to)->Items[side] = A0300Data(from)->Items[side];
}

// --- the data stream: the form's block, then from data version $02000006 on the two lists ------

std::int32_t TReportA0300::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    TFgnFormData* block = FormData(data);
    if (!block || !stream)
        return 0;
    // The wrapper confines reading to this schedule's size bytes and makes positions relative to
    // their start.
    TBlockDevice in(stream, size);
    // The base class returns how much it consumed; seeking there puts the lists' reader right
    // behind the form's block, wherever the base class left the position.
    in.seek(TFgnFormReport::LoadFromStream(data, &in, static_cast<std::int32_t>(in.size()), version));
    // Older data empties both lists instead of leaving them, so loading into an instance already
    // in use does not keep its former items.
    for (int side = 0; side < 2; ++side)
        A0300Data(block)->Items[side] =
            static_cast<std::uint32_t>(version) >= ListsVersion ? ReadItems(&in) : TA0300ExList();
    Recalculate(data);
    return static_cast<std::int32_t>(in.pos());
}

std::int32_t TReportA0300::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const TFgnFormData* block = FormData(data);
    qint64 written = TFgnFormReport::SaveToStream(data, stream, version);
    // The same version test as in LoadFromStream: writing lists into older data would add bytes
    // that its reader does not take for lists.
    if (block && stream && static_cast<std::uint32_t>(version) >= ListsVersion)
        for (int side = 0; side < 2; ++side) {
            // WriteItems returns no size, so the bytes of each list are measured by the stream's
            // position and added to the base class's count.
            const qint64 at = stream->pos();
            WriteItems(stream, A0300Data(block)->Items[side], IsConfirmed(data));
            written += stream->pos() - at;
        }
    return static_cast<std::int32_t>(written);
}

// --- computation --------------------------------------------------------------------------------

bool TReportA0300::Computes(TQvReportData* data, const TFormCellRef& ref)
{
    // Confirmation swaps the computed set. Before it the cells outside the two provisional columns
    // are computed; after it just those two columns, so the book and declared figures stay as they
    // were filed.
    const bool provisional = ref.Column == SideColumn(OperatingSide, ProvisionalIndex)
                             || ref.Column == SideColumn(ManagementSide, ProvisionalIndex);
    return IsConfirmed(data) ? provisional : !provisional;
}

void TReportA0300::Recalculate(TQvReportData* data)
{
    TFgnFormData* block = FormData(data);
    if (!block)
        return;
    // A side's listed items make its line 24 (once confirmed only the provisional figures).
    if (!block->Recalculating)
        for (const int side : {OperatingSide, ManagementSide}) {
            const TA0300ExList& items = A0300Data(block)->Items[side - 1];
            if (items.isEmpty())
                continue;
            for (const int index : {BookIndex, DeclaredIndex, ProvisionalIndex}) {
                // Skips provisional while unconfirmed, and book and declared once confirmed. This
                // is the same split as in Computes.
                if (IsConfirmed(data) != (index == ProvisionalIndex))
                    continue;
                double total = 0;
                for (const TA0300ExSingleLine& item : items)
                    total += ItemFigure(item, index);
                StoreFigure(data, side, index, OthersLine, total);
            }
        }
    TFgnFormReport::Recalculate(data);
}

// The provisional figures of the management side, of the limit figures and of the items follow
// the declared ones until the return is confirmed (the operating side's are the form's amounts).
void TReportA0300::AfterCompute(TQvReportData* data)
{
    TFgnFormData* block = FormData(data);
    if (!block || IsConfirmed(data))
        return;
    for (int line = 1; line <= LineCount; ++line)
        StoreFigure(data, ManagementSide, ProvisionalIndex, line, Figure(data, ManagementSide, DeclaredIndex, line));
    // Keeps the provisional limit figures ready for the checks, which read them by index once the
    // return is confirmed.
    for (const int row : {NetSalesRow, IncomeRow})
        StoreNamed(data, LimitName(row, ProvisionalIndex), Named(data, LimitName(row, DeclaredIndex)));
    for (TA0300ExList& items : A0300Data(block)->Items)
        for (TA0300ExSingleLine& item : items)
            item.Provisional = item.Declared;
}

void TReportA0300::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFgnFormReport::ReadBook(data, book);
    if (book && !IsReadOnly(data))
        Recalculate(data);
}

// The declared figures default to the book figures on both sides; the management side's
// amortisation lines are A0301's.
void TReportA0300::ApplyAllDefaultAmounts(TQvReportData* data, TF1Book* book)
{
    TFgnFormReport::ApplyAllDefaultAmounts(data, book);
    if (!book || IsReadOnly(data))
        return;
    // The base class's defaults come first; this part fills the management side, writing to the
    // grid and not to the stored data.
    const TFormDescription& view = View(data);
    const int bookColumn = SideColumn(ManagementSide, BookIndex);
    const int declared = SideColumn(ManagementSide, DeclaredIndex);
    // Both cells must be typed ones in this view. A line whose book or declared cell is not an
    // entry is passed over, so computed amounts are not overwritten.
    for (const TFormLine& line : view.Lines)
        if (line.Cells[bookColumn].Role == TFormRole::Entry && line.Cells[declared].Role == TFormRole::Entry)
            book->SetNumberRC(line.Row, view.SheetColumnOf({line.Number, declared}),
                              book->NumberRC(line.Row, view.SheetColumnOf({line.Number, bookColumn})));
}

// --- accessors ------------------------------------------------------------------------------------

double TReportA0300::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    // Columns 1 to 6 split into side and figure: column 5 gives side 4 / 3 + 1 = 2 and index 4 % 3
    // + 1 = 2, the management side's declared figure.
    if (row >= 1 && row <= LineCount && col >= 1 && col <= 6)
        return Figure(data, (col - 1) / 3 + 1, (col - 1) % 3 + 1, row);
    // The limit figures have no book value, so column 1 of these rows yields 0.
    if ((row == NetSalesRow || row == IncomeRow) && (col == DeclaredIndex || col == ProvisionalIndex))
        return Named(data, LimitName(row, col));
    return 0;
}

void TReportA0300::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    if (!FormData(data) || IsReadOnly(data))
        return;
    if (row >= 1 && row <= LineCount && (col == 1 || col == 2 || col == 4 || col == 5))
        StoreFigure(data, (col - 1) / 3 + 1, (col - 1) % 3 + 1, row, value);
    else if ((row == NetSalesRow || row == IncomeRow) && col == DeclaredIndex)
        StoreNamed(data, LimitName(row, col), value);
    else
        return;
    Recalculate(data);
}

QString TReportA0300::GetText(TQvReportData* data, std::int32_t kind, std::int32_t row)
{
    const TFgnFormData* block = FormData(data);
    if (!block || (kind != OperatingSide && kind != ManagementSide) || row < 1 || row > LineCount)
        return QString();
    return FormCellText(block->Values, {row, SideColumn(kind, RemarkIndex)});
}

void TReportA0300::SetText(TQvReportData* data, std::int32_t kind, std::int32_t row, const QString& text)
{
    TFgnFormData* block = FormData(data);
    if (!block || (kind != OperatingSide && kind != ManagementSide) || row < 1 || row > LineCount || IsReadOnly(data))
        return;
    // Remarks enter no amount here, so no computation follows.
    SetFormCellText(block->Values, {row, SideColumn(kind, RemarkIndex)}, text);
}

std::int32_t TReportA0300::GetInteger(TQvReportData* data, std::int32_t kind, std::int32_t)
{
    // Kinds count from 0 here but from 1 in GetText, hence the + 1. The row is ignored, and
    // another kind gives 0.
    return kind == 0 || kind == 1 ? static_cast<std::int32_t>(OtherItems(data, kind + 1).size()) : 0;
}

// --- commands and the grid -------------------------------------------------------------------------

void TReportA0300::ShowReport(TQvReportData* data)
{
    TFgnFormReport::ShowReport(data);
    AddToolbarCommands(data, {CmdEntertainmentLimit, 0, CmdOperatingOthers, CmdManagementOthers, 0});
}

void TReportA0300::CreateActions(TQvReportData* data)
{
    TFgnFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    // These numbers are what ExecuteAction switches on. The callback holds the report itself,
    // while the instance comes from the sender.
    for (const int index : {1, 2, 3}) {
        TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                                   QKeySequence(), index, -1, true, false, true, false, QChar(),
                                                   QString(), QString(), QString());
        action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    }
}

void TReportA0300::ExecuteAction(TReportAction* sender)
{
    TFgnFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    // The cast brings both pointers to the same base type before they are compared; an action of
    // an instance that belongs to another report is left alone.
    if (!data || data->Report != static_cast<IQvReport*>(this))
        return;
    switch (sender->ActionIndex) {
    case 1:
        // A confirmed dialog may have changed the limit figures, so the cell help is renewed,
        // provided the instance is the active one.
        if (ShowServeFee(data) && data->Active)
            ShowCellHelp(data);
        break;
    case 2:
    case 3:
        // Without an active window the book is null, and the list is edited without touching a
        // grid. Action 2 becomes side 1, action 3 side 2.
        EditOtherItems(data->Active ? WindowBook(data) : nullptr, data, sender->ActionIndex - 1);
        break;
    default:
        break;
    }
}

void TReportA0300::EditOtherItems(TF1Book* book, TQvReportData* data, int side)
{
    if (!ShowExA0300List(data, side))
        return;
    Recalculate(data);
    if (!book)
        return;
    const TFormDescription& view = View(data);
    // Read after Recalculate, so the grid gets the computed totals. Just the book and declared
    // cells are refreshed here.
    for (const int index : {BookIndex, DeclaredIndex})
        book->SetNumberRC(view.SheetRow(OthersLine), view.SheetColumnOf({OthersLine, SideColumn(side, index)}),
                          Figure(data, side, index, OthersLine));
}

int TReportA0300::SideOfSheetColumn(const TQvReportData* data, int column, int* index) const
{
    const TFormDescription& view = View(data);
    // On a miss *index is left as it was, so callers start it at 0. The column > 0 test keeps a
    // zero or negative column from matching a figure that has no place in the view.
    for (const int side : {OperatingSide, ManagementSide})
        for (const int figure : {BookIndex, DeclaredIndex, ProvisionalIndex})
            if (column > 0 && view.Columns[SideColumn(side, figure)].SheetColumn == column) {
                if (index)
                    *index = figure;
                return side;
            }
    return 0;
}

// Typing into line 24 of a side whose other expenses are listed (and in the Shenzhen edition from
// 2005 on, always) opens the side's list instead, once for all the cells of one key.
void TReportA0300::StartEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TFgnFormReport::StartEdit(data, editString, cancel);
    TF1Book* book = WindowBook(data);
    if (!book || !FormData(data) || book->Row() != View(data).SheetRow(OthersLine))
        return;
    int index = 0;
    const int side = SideOfSheetColumn(data, book->Col(), &index);
    // Provisional cells keep ordinary editing, even when the side has a list.
    if (side == 0 || index == ProvisionalIndex)
        return;
    const bool listsOnly = GetAreaMode(nullptr, data) == 2 && GetYear(data) >= 2005;
    // A side without items is typed directly, except where the edition demands the list.
    if (OtherItems(data, side).isEmpty() && !listsOnly)
        return;
    // Set before the test for an opened list: the further cells of the same key must be refused
    // too, or the key would overwrite the total just made.
    cancel = true;
    // The side numbers 1 and 2 double as bits, so one integer remembers both sides.
    if (*m_listsOpened & side)
        return;
    *m_listsOpened |= side;
    EditOtherItems(book, data, side);
    // Queued after the dialog has closed, so the dialog's own event loop cannot run this reset
    // early; it runs when control returns to the event loop. The weak pointer makes it harmless if
    // the report is gone by then.
    QMetaObject::invokeMethod(
        qApp, [opened = std::weak_ptr<int>(m_listsOpened)] {
            if (const std::shared_ptr<int> sides = opened.lock())
                *sides = 0;
        },
        Qt::QueuedConnection);
}

void TReportA0300::ShowCellHelp(TQvReportData* data)
{
    TFgnFormReport::ShowCellHelp(data);
    TF1Book* book = WindowBook(data);
    if (!book)
        return;
    int index = 0;
    const int side = SideOfSheetColumn(data, book->Col(), &index);
    const TFormDescription& view = View(data);
    if (side == 0)
        return;
    // The book column is left out because the limit concerns the deducted figures, declared or
    // provisional.
    if (book->Row() == view.SheetRow(EntertainmentLine) && index != BookIndex)
        SetCellCommand(data, CmdEntertainmentLimit);
    else if (book->Row() == view.SheetRow(OthersLine))
        SetCellCommand(data, side == OperatingSide ? CmdOperatingOthers : CmdManagementOthers);
}

void TReportA0300::GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                               QString& annotation, QString& references)
{
    TFgnFormReport::GetCellHint(data, col, row, item, nature, hint, annotation, references);
    int index = 0;
    const int side = SideOfSheetColumn(data, col, &index);
    if (side == 0 || !FormData(data))
        return;
    // The entertainment text replaces the annotation, even with an empty one when there is nothing
    // to say, whereas the item table is appended to the existing hint.
    if (row == View(data).SheetRow(EntertainmentLine) && index != BookIndex)
        annotation = EntertainmentHint(data, index);
    else if (row == View(data).SheetRow(OthersLine))
        hint += OtherItemsTable(data, side);
}

// The entertainment expenses against their limits, on the figures the grid shows now.
QString TReportA0300::EntertainmentHint(TQvReportData* data, int index)
{
    const TFormDescription& view = View(data);
    TF1Book* book = WindowBook(data);
    // Sums both sides from the grid when there is one, so typing that has not reached the data yet
    // already counts; otherwise the stored figures serve.
    const auto shown = [&](int figure) {
        double sum = 0;
        for (const int side : {OperatingSide, ManagementSide})
            sum += book ? book->NumberRC(view.SheetRow(EntertainmentLine), view.SheetColumnOf({EntertainmentLine, SideColumn(side, figure)}))
                        : Figure(data, side, figure, EntertainmentLine);
        return sum;
    };
    const double booked = shown(BookIndex);
    const double deducted = shown(index);
    const double sales = Named(data, LimitName(NetSalesRow, index));
    const double business = Named(data, LimitName(IncomeRow, index));
    const double income = OperatingIncome(data, index);
    // Amounts are doubles, so differences below one cent count as equal.
    if (deducted - booked >= 0.01)
        return QStringLiteral("错误：当前账载金额仅仅为%1，在税前扣除额出现了%2。").arg(Amount(booked), Amount(deducted));
    // The default treats the whole operating income as net sales. Income of 20 million allows
    // 90,000, and a deduction within that needs no hint.
    const double defaultLimit = SalesLimit(income);
    if (deducted < defaultLimit + 0.01)
        return QString();
    // Neither limit figure has been given, so the default limit is all there is to compare with.
    if (std::abs(sales + business) < 0.01)
        return QStringLiteral("提示：交际应酬费按照业务收入默认的5‰列支限额计算，当前营业收入合计为%1，可税前扣除的限额为%2，当前在税前扣除额出现了%3。")
            .arg(Amount(income), Amount(defaultLimit), Amount(deducted));
    // Net sales and business income are parts of the operating income and cannot add up to more
    // than it.
    if (sales + business - income >= 0.01)
        return QStringLiteral("错误：按照填列分类的销货净额%1，业务收入%2，这两项数据合计数大于营业收入总额%3。")
            .arg(Amount(sales), Amount(business), Amount(income));
    const double salesLimit = SalesLimit(sales);
    const double incomeLimit = IncomeLimit(business);
    // Net sales of 18 million and business income of 2 million allow 84,000 + 20,000 = 104,000. A
    // deduction of 100,000 is then in range although it exceeds the default 90,000; one of 110,000
    // is an error.
    const double limit = salesLimit + incomeLimit;
    const QStringList figures = {Amount(sales), Amount(salesLimit), Amount(business), Amount(incomeLimit), Amount(limit),
                                 Amount(deducted)};
    if (deducted - limit > 0.01)
        return QStringLiteral("错误：交际应酬费按照填列的分类销货净额%1可税前扣除限额为%2，业务收入%3可税前扣除限额%4，总共可税前扣除的限额为%5，当前在税前扣除额%6超出限额范围。")
            .arg(figures[0], figures[1], figures[2], figures[3], figures[4], figures[5]);
    return QStringLiteral("提示：交际应酬费按照填列的分类销货净额%1可税前扣除限额%2，业务收入%3可税前扣除限额为%4，总共可税前扣除的限额为%5，当前在税前扣除%6在正常范围。")
        .arg(figures[0], figures[1], figures[2], figures[3], figures[4], figures[5]);
}

QString TReportA0300::OtherItemsTable(const TQvReportData* data, int side) const
{
    const TA0300ExList items = OtherItems(data, side);
    if (items.isEmpty())
        return QString();
    // The header and each row test this same flag, so their column counts agree.
    const bool audit = IsConfirmed(data);
    const auto figure = [](double value) {
        return QStringLiteral("<td align=\"right\">%1</td>").arg(FilingNumberText(value, 2).rightJustified(8));
    };
    QString html = QStringLiteral("<p><b>其他详细条目</b></p><table border=\"1\" bordercolorlight=\"#808080\" "
                                  "bordercolordark=\"#808080\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">"
                                  "<tr><td><b>项目</b></td><td align=\"center\"><b>账载金额</b></td>"
                                  "<td align=\"center\"><b>依法申报金额</b></td>");
    if (audit)
        html += QStringLiteral("<td align=\"center\"><b>税务机关暂核数</b></td>");
    html += QStringLiteral("<td><b>备注信息</b></td></tr>");
    for (const TA0300ExSingleLine& item : items) {
        // Names and remarks are free text; escaping shows characters such as < literally instead
        // of letting them break the table.
        html += QStringLiteral("<tr><td>%1</td>").arg(item.Item.toHtmlEscaped()) + figure(item.Book) + figure(item.Declared);
        if (audit)
            html += figure(item.Provisional);
        html += QStringLiteral("<td>%1</td></tr>").arg(item.Remark.toHtmlEscaped());
    }
    return html + QStringLiteral("</table>");
}

// --- checks ---------------------------------------------------------------------------------------

void TReportA0300::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data) || GetYear(data) < 2005)
        return;
    // May be null; the bad debt message below then takes its general wording.
    const TRepEINFOData* info = EINFOOf(FindInfoReportData(data));
    for (const int index : {DeclaredIndex, ProvisionalIndex}) {
        // Before confirmation the provisional figures repeat the declared ones, so checking them
        // would report each finding twice.
        if (index == ProvisionalIndex && !IsConfirmed(data))
            break;
        const QString& word = AmountKinds()[index - 1];
        const auto both = [&](int line) { return Figure(data, OperatingSide, index, line) + Figure(data, ManagementSide, index, line); };
        CheckEntertainment(data, checks, index);
        if (const double fee = both(10); fee >= 0.01)
            checks.Hint(QStringLiteral("当前%1总机构管理费在税前扣除额为%2，总机构管理费在税前扣除需要在主管税务机关进行备案。")
                                .arg(word, Amount(fee)));
        if (const double provision = both(22); provision >= 0.01)
            checks.Error(QStringLiteral("一般情况下“存货跌价准备”不允许在税前扣除，当前%1在税前扣除额为%2。").arg(word, Amount(provision)));
        if (const double provision = both(21); provision >= 0.01) {
            // Banks (1068) and leasing enterprises (1273) may make the provision; others need an approval.
            const QString trade = info ? info->TradeCode.left(4) : QString();
            // Requires known trade data: without it the enterprise cannot be told from a bank or a
            // leasing one.
            const bool approval = info && trade != u"1068" && trade != u"1273";
            checks.Hint((approval ? QStringLiteral("当前%1在税前扣除额为%2，除银行业和租赁业之外，“坏账准备”在税前扣除需要审批。")
                                      : QStringLiteral("当前%1在税前扣除额为%2，“坏账准备”在税前扣除需要相应的审批或备案。"))
                                .arg(word, Amount(provision)));
        }
        if (const double losses = both(23); losses >= 0.01)
            checks.Hint(QStringLiteral("当前%1坏账损失在税前扣除额为%2，在税前扣除坏账损失需要在主管税务机关进行备案。").arg(word, Amount(losses)));
        // Looks at the operating side alone, since these amortisation amounts belong on the
        // management side.
        if (const double amortised = Figure(data, OperatingSide, index, 19) + Figure(data, OperatingSide, index, 20); amortised >= 0.01)
            checks.Doubt(QStringLiteral("当前营业费用中%1填列无形资产摊销和筹办费共计%2，无形资产摊销和筹办费摊销数据应该通过填写A0301报表在管理费用中进行填列。")
                                .arg(word, Amount(amortised)));
    }
}

// The entertainment expenses of both sides against the booked ones and the limits: the limit
// figures when given, else the most the total operating income allows.
void TReportA0300::CheckEntertainment(TQvReportData* data, TReportChecks& checks, int index)
{
    const QString& word = AmountKinds()[index - 1];
    const QString& bookWord = AmountKinds()[BookIndex - 1];
    const double deducted = Figure(data, OperatingSide, index, EntertainmentLine) + Figure(data, ManagementSide, index, EntertainmentLine);
    const double booked =
        Figure(data, OperatingSide, BookIndex, EntertainmentLine) + Figure(data, ManagementSide, BookIndex, EntertainmentLine);
    // The first test keeps a zero deduction from being reported when the booked sum is negative.
    if (deducted > 0 && deducted - booked >= 0.01) {
        checks.Error(QStringLiteral("交际应酬费的%1大于%2，%1为%3，%2为%4。").arg(word, bookWord, Amount(deducted), Amount(booked)));
        return;
    }
    // A message of the limit figures leads to them; it is counted on this schedule.
    const auto limitMessage = [&](const QString& text) { return checks.Leading(QvMsgError, text, DeclareAction(data, CmdEntertainmentLimit)); };
    const double income = OperatingIncome(data, index);
    const double sales = Named(data, LimitName(NetSalesRow, index));
    const double business = Named(data, LimitName(IncomeRow, index));
    if (sales + business - income >= 0.01) {
        TReportExInfo* message =
            limitMessage(QStringLiteral("计算交际应酬费的%1税前扣除限额计算出现错误，当前销货净额%2和营业收入%3的合计数大于营业收入%4。")
                                         .arg(word, Amount(sales), Amount(business), Amount(income)));
        // The contradiction may lie in either schedule, so the message also offers A01's action
        // and is entered among A01's messages.
        if (TQvReportData* incomes = IncomeSchedule(data); incomes && incomes->Report) {
            TReportChecks::Offer(message, incomes->Report->GetAction(incomes, 0));
            AddReportMessage(incomes, message->Kind, message->Text);
        }
        return;
    }
    const double defaultLimit = SalesLimit(income);
    // Within the default limit the deduction passes whatever the split of the income.
    if (deducted - defaultLimit < 0.01)
        return;
    const double figuresLimit = SalesLimit(sales) + IncomeLimit(business);
    // A limit above one cent means that limit figures were given; they then decide alone, and the
    // estimates below are skipped.
    if (figuresLimit > 0.01) {
        if (deducted - figuresLimit >= 0.01)
            limitMessage(QStringLiteral("计算出来的交际应酬费的%1在税前扣除额可能超标，当前税前扣除额为%2，按照销货净额%3和营业收入%4的计算的可在税前扣除限额为%5。")
                                         .arg(word, Amount(deducted), Amount(sales), Amount(business), Amount(figuresLimit)));
        return;
    }
    // Without limit figures figuresLimit is practically 0, and the whole income is treated as
    // business income, the more generous rate. Income of 20 million gives 125,000 against the
    // default 90,000: a deduction of 130,000 is an error, one of 100,000 just a doubt.
    const double mostLimit = figuresLimit + IncomeLimit(income);
    if (deducted - mostLimit >= 0.01) {
        limitMessage(QStringLiteral("交际应酬费的%1税前扣除额超标，当前税前扣除额为%2，按照营业收入%3的最大可在税前扣除限额为%4。")
                                     .arg(word, Amount(deducted), Amount(income), Amount(mostLimit)));
        return;
    }
    // Between the two limits the outcome depends on the split of the income, so the doubt offers
    // the command where it is entered.
    TReportChecks::Offer(checks.Doubt(QStringLiteral("交际应酬费的%1税前扣除额可能超标，当前税前扣除额为%2，按照营业收入%3的5‰可在税前扣除的限额为%4。")
                                     .arg(word, Amount(deducted), Amount(income), Amount(defaultLimit))),
                 DeclareAction(data, CmdEntertainmentLimit));
}

namespace {
// Constructed during static initialisation, which ties the class to the form name without a call
// from elsewhere in this code.
const TFgnFormClass<TReportA0300> Registered("A0300");
}

}  // namespace Fgn2004
