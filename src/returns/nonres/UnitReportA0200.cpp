#include "UnitReportA0200.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanN.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <functional>

namespace Nonres {

namespace {

// The table: rows 1 .. 6 of the form in sheet rows 8 .. 13, form column n in sheet column n + 2
// and at column index n - 1 of the description.
constexpr int FirstRow = 8;
int SheetColumn(int formColumn) { return formColumn + 2; }
int ColumnIndex(int formColumn) { return formColumn - 1; }
constexpr int ResultColumn = 2;
constexpr int HistoryList = 0;

// The carry-forward's table has two columns more before the made-up amounts (the merged loss and
// what is available): its column of a form column from 3 on.
int CarryColumn(int formColumn) { return formColumn + 2; }

// The commands of the schedule and the declaration's commands of the loss history.
constexpr int CmdWhyNotEditable = 1;
constexpr int CmdHistory = 2;
constexpr int CmdSwitchMode = 3;
constexpr int DeclCmdLossHistory = 21;
constexpr int DeclCmdLossHistoryData = 25;
constexpr int DeclCmdLossSchedule = 26;

const char16_t HintWhyNotEditable[] =
    u"为何本年盈亏数据不能直接编辑？\r\n\r\n因为本年的盈亏数据是直接通过主表及其他附表数据计算得来，所以不能在本表中直接进行编辑。";
const char16_t HintHistory[] =
    u"本表计算出来的盈亏弥补数据存在错误？\r\n\r\n由于盈亏弥补计算和企业的历史盈亏（包括超过本表所列5年范围）数据有关，"
    u"需要完整并且正确地计算出本表的历史盈亏数据，你需要录入完整的企业历史盈亏数据。";
const char16_t QuestionShowMainForm[] =
    u"\r\n\r\n你需要切换到主表进行其他数据编辑么？\r\n选择〔是〕切换到主表进行其他数据编辑；\r\n选择〔否〕继续编辑本表数据。";
const char16_t QuestionShowHistory[] =
    u"\r\n\r\n你需要切换到历史盈亏情况数据维护界面进行历史盈亏数据编辑么？\r\n选择〔是〕切换到历史盈亏数据维护界面进行历史盈亏数据维护；"
    u"\r\n选择〔否〕继续编辑本表数据。";
const char16_t QuestionToDirect[] =
    u"你确认要切换当前盈亏数据输入模式到表格直录模式么？\r\n请注意：由于表格直录数据检查和校验相对复杂，系统也提供一些相对的检查和校验功能，"
    u"但是系统无法保障一些其他报表数据修改后造成本表数据变动后本表数据的准确性。\r\n\r\n选择〔是〕切换到表格直录数据模式；\r\n"
    u"选择〔否〕继续采用历史数据录入模式。";
const char16_t QuestionToHistory[] =
    u"你确认要切换当前表格直录模式到历史盈亏数据录入模式么？\r\n在历史盈亏数据录入模式下，系统将能自动有效保障本表数据计算的准确性并和其他报表数据能够保持一致。"
    u"\r\n请注意：⒈如果本年不愿弥补历史某年的亏损数据，请自行调整历史某年的亏损数据减少本年可弥补该年的亏损额后再行录入；"
    u"\r\n　　　　⒉对于超５年前的历史盈亏数据，可以直接填录该年可结转到本５年内的可结转亏损额即可。\r\n\r\n"
    u"选择〔是〕切换到历史盈亏数据填录模式；\r\n选择〔否〕继续采用表格直录模式。";

// The cells typed in the table mode: what the second to fifth years made up, and this year.
const std::pair<int, int> ModeCells[] = {{8, 5},  {8, 6},  {9, 6},  {8, 7},  {9, 7},  {10, 7}, {8, 8},  {9, 8},
                                         {10, 8}, {11, 8}, {8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}};

void ShowInstance(IQvDeclare2* owner, TDeclareRec* decl, std::int32_t id)
{
    TQvReportData* data = owner && decl ? owner->FindReportData(decl, id) : nullptr;
    if (IReportAction* show = data ? data->Report->GetAction(data, 0) : nullptr)
        show->Execute();
}

void AskToShowMainForm(IQvDeclare2* owner, TDeclareRec* decl)
{
    if (AskYesNo(QApplication::activeWindow(), QString::fromUtf16(HintWhyNotEditable) + QString::fromUtf16(QuestionShowMainForm)))
        ShowInstance(owner, decl, ReportIdOfIndex(riA0000));
}

// The table the carry-forward gives a history, in the form's columns 2 .. 9.
TQvCurrency CarriedCell(const TLossTable& table, int row, int formColumn)
{
    return formColumn == ResultColumn ? table.At(row, ResultColumn) : table.At(row, CarryColumn(formColumn));
}

}  // namespace

// --- the mode and the history ------------------------------------------------------------------

bool TReportA0200::HistoryMode(const TQvReportData* data) const
{
    const TFormReportData* block = FormData(data);
    return block && !block->Values.Bytes.isEmpty() && block->Values.Bytes.at(0) != 0;
}

void TReportA0200::SetHistoryMode(TQvReportData* data, bool history)
{
    if (TFormReportData* block = FormData(data); block && !block->Values.Bytes.isEmpty())
        block->Values.Bytes[0] = history ? 1 : 0;
}

QList<TLossYear> TReportA0200::History(const TQvReportData* data) const
{
    QList<TLossYear> years;
    if (const QList<TFormListLine>* lines = Lines(data, HistoryList))
        for (const TFormListLine& line : *lines)
            years.append({line.Lead, line.Values.value(ColumnIndex(ResultColumn)).AsAmount(), 0});
    return years;
}

void TReportA0200::SetHistoryYear(TQvReportData* data, int year, TQvCurrency result)
{
    QList<TFormListLine>* lines = Lines(data, HistoryList);
    if (!lines || year <= 0 || year > 0xFFFF)
        return;
    auto line = std::find_if(lines->begin(), lines->end(), [year](const TFormListLine& l) { return l.Lead == year; });
    if (line == lines->end()) {
        TFormListLine entry = NewFormListLine(Form(), Form().Lists[HistoryList], -1);
        entry.Lead = static_cast<std::uint16_t>(year);
        lines->append(entry);
        line = lines->end() - 1;
    }
    line->Values[ColumnIndex(ResultColumn)] = TFormValue::OfAmount(result);
}

void TReportA0200::ClearHistory(TQvReportData* data)
{
    if (QList<TFormListLine>* lines = Lines(data, HistoryList))
        lines->clear();
}

void TReportA0200::EnsureThisYear(TQvReportData* data)
{
    const QList<TFormListLine>* lines = Lines(data, HistoryList);
    const int year = GetYear(data);
    if (lines && std::none_of(lines->cbegin(), lines->cend(), [year](const TFormListLine& l) { return l.Lead == year; }))
        SetHistoryYear(data, year, 0);
}

void TReportA0200::BeforeCompute(TQvReportData* data)
{
    if (!HistoryMode(data))
        return;
    // The whole table follows from the history; the history stays sorted by year.
    QList<TLossYear> years = History(data);
    const TLossTable table = CarryLossesForward(years, GetYear(data));
    QList<TFormListLine>* lines = Lines(data, HistoryList);
    std::stable_sort(lines->begin(), lines->end(), [](const TFormListLine& a, const TFormListLine& b) { return a.Lead < b.Lead; });
    for (int row = 1; row <= 6; ++row)
        for (int column = 2; column <= 9; ++column)
            Store(data, row, ColumnIndex(column), TFormValue::OfAmount(CarriedCell(table, row, column)));
}

// --- stream --------------------------------------------------------------------------------

std::int32_t TReportA0200::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    const std::int32_t read = TFormReport::LoadFromStream(data, stream, size, version);
    if (!FormData(data))
        return read;
    SetHistoryMode(data, HistoryMode(data));
    EnsureThisYear(data);
    Recalculate(data);
    UpdateModeCommands(data);
    return read;
}

std::int32_t TReportA0200::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    QList<TFormListLine>* lines = Lines(data, HistoryList);
    if (!lines || !stream)
        return 0;
    EnsureThisYear(data);
    // Years after the declaration's are not written (the year may have been changed since).
    const QList<TFormListLine> all = *lines;
    const int year = GetYear(data);
    lines->removeIf([year](const TFormListLine& line) { return line.Lead > year; });
    const std::int32_t written = TFormReport::SaveToStream(data, stream, version);
    *lines = all;
    return written;
}

// --- what other schedules ask ---------------------------------------------------------------------

std::int32_t TReportA0200::GetInteger(TQvReportData* data, std::int32_t col, std::int32_t)
{
    const QList<TFormListLine>* lines = Lines(data, HistoryList);
    return col == 0 && lines ? static_cast<std::int32_t>(lines->size()) : 0;
}

double TReportA0200::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    if ((row >= 1 && row <= 6 && col >= 2 && col <= 9) || (row == 7 && col == 9))
        return TFormReport::GetFloat(data, col, row);
    return 0;
}

QString TReportA0200::GetText(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    return col == 1 && row >= 1 && row <= 6 && FormData(data) ? QString::number(GetYear(data) - 6 + row) : QString();
}

void TReportA0200::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    const int year = GetYear(data);
    if (!FormData(data) || IsReadOnly(data) || row < 1900 || row > year || (col != 1 && col != 2))
        return;
    const TQvCurrency amount = CurrencyOfDouble(value);
    if (HistoryMode(data)) {
        TQvCurrency result = 0;
        for (const TLossYear& y : History(data))
            if (y.Year == row)
                result = y.Result;
        SetHistoryYear(data, row, col == 1 ? amount : result);
    } else if (row >= year - 5) {
        Store(data, row - year + 6, ColumnIndex(col + 1), TFormValue::OfAmount(amount));
    }
    Recalculate(data);
}

// --- the book --------------------------------------------------------------------------------

void TReportA0200::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    const TDeclareInfoRec* info = data ? InfoOf(data->Declare) : nullptr;
    if (!book || !FormData(data))
        return;
    const bool history = HistoryMode(data);
    const bool modified = book->Modified();
    int row = 0;
    int col = 0;
    book->GetActiveCell(row, col);
    // In history entry what later years made up is computed: locked and grey.
    for (const auto& [r, c] : ModeCells) {
        book->SetSelection(r, c, r, c);
        TF1CellFormat format = book->GetCellFormat();
        format.SetProtectionLocked(history);
        format.SetPatternStyle(history ? F1PatternSolid : F1PatternNone);
        if (history)
            format.SetPatternFG(book->PaletteEntry(24));
        book->SetCellFormat(format);
    }
    if (info && info->FillDate >= 1)
        book->SetTextRC(3, 1, SerialToDate(info->FillDate).toString(QStringLiteral("填报时间：yyyy年MM月dd日")));
    book->SetSelection(row, col, row, col);
    book->SetActiveCell(row, col);
    book->SetModified(modified);
}

QList<TLossYear> TReportA0200::HistoryWithBook(TQvReportData* data, TF1Book* book) const
{
    QList<TLossYear> years = History(data);
    const int year = GetYear(data);
    for (int row = 1; row <= 5; ++row) {
        const int y = year - 6 + row;
        const TQvCurrency result = CurrencyOfDouble(book->NumberRC(FirstRow + row - 1, SheetColumn(ResultColumn)));
        auto entry = std::find_if(years.begin(), years.end(), [y](const TLossYear& e) { return e.Year == y; });
        if (entry == years.end())
            years.append({y, result, 0});
        else
            entry->Result = result;
    }
    return years;
}

void TReportA0200::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::ReadBook(data, book);
    if (!book || !FormData(data) || IsReadOnly(data) || IsConfirmed(data) || !HistoryMode(data))
        return;
    // The five shown earlier years' results go into the history; this year's is the main form's.
    for (const TLossYear& y : HistoryWithBook(data, book))
        SetHistoryYear(data, y.Year, y.Result);
    EnsureThisYear(data);
    Recalculate(data);
}

void TReportA0200::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TFormReport::EndEdit(data, editString, cancel);
    TF1Book* book = WindowBook(data);
    TFormReportData* block = FormData(data);
    if (book && block && HistoryMode(data) && book->Col() == SheetColumn(ResultColumn) && book->Row() >= FirstRow
        && book->Row() < FirstRow + 6)
        block->BookEdited = true;
}

void TReportA0200::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = WindowBook(data);
    TFormReportData* block = FormData(data);
    if (!window || !book || !block)
        return;
    const bool history = HistoryMode(data);
    if (TActionItemRec* item = window->GetCellActionItem()) {
        if (book->Col() == SheetColumn(ResultColumn) && book->Row() == FirstRow + 5)
            item->Action = GetAction(data, CmdWhyNotEditable);
        else if (history && book->Col() >= SheetColumn(3) && book->Col() <= SheetColumn(9) && book->Row() >= FirstRow
                 && book->Row() <= FirstRow + 6)
            item->Action = GetAction(data, CmdHistory);
    }
    if (!block->BookEdited)
        return;
    // An edited result shows at once what it makes up; the stored history and table change when
    // the book is read.
    block->BookEdited = false;
    QList<TLossYear> years = HistoryWithBook(data, book);
    const TLossTable table = CarryLossesForward(years, GetYear(data));
    for (int row = 1; row <= 6; ++row)
        for (int column = 3; column <= 9; ++column) {
            const TFormCell* cell = Form().Cell({row, ColumnIndex(column)});
            if (cell && cell->Role != TFormRole::None && cell->Role != TFormRole::Zero)
                book->SetNumberRC(FirstRow + row - 1, SheetColumn(column), DoubleOfCurrency(CarriedCell(table, row, column)));
        }
}

// --- commands ---------------------------------------------------------------------------------

void TReportA0200::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    const auto add = [&](int index, int image, QChar menuChar, const QString& shortCaption, const QString& caption,
                         const QString& hint) {
        TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                                   QKeySequence(), index, image, true, false, true, false, menuChar,
                                                   shortCaption, caption, hint);
        action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
    };
    add(CmdWhyNotEditable, 10, QChar(), QStringLiteral("编辑"), QString(), QString::fromUtf16(HintWhyNotEditable));
    add(CmdHistory, 10, QChar(), QStringLiteral("有错？"), QString(), QString::fromUtf16(HintHistory));
    add(CmdSwitchMode, 0, u'C', QStringLiteral("变换填写模式"), QStringLiteral("变换数据填写模式"),
        QStringLiteral("变换数据填写模式，使用直接填录模式或填录详细盈亏数据模式。"));
    UpdateModeCommands(data);
}

void TReportA0200::UpdateModeCommands(TQvReportData* data)
{
    if (!data || !data->Actions)
        return;
    const bool history = HistoryMode(data);
    for (const int index : {DeclCmdLossHistory, DeclCmdLossHistoryData, DeclCmdLossSchedule})
        if (TReportAction* action = DeclareAction(data, index))
            action->SetVisible(history);
    if (TReportAction* toggle = GetAction(data, CmdSwitchMode)) {
        toggle->SetVisible(true);
        if (IDeclareEditWindow* window = EditWindowOf(data))
            toggle->SetImageIndex(window->GetImageBase() + 26);
        const QString caption = history ? QStringLiteral("切换到直录方式") : QStringLiteral("切换到历史盈亏录入方式");
        toggle->SetCaption(caption);
        toggle->SetShortCaption(caption);
    }
}

void TReportA0200::ShowReport(TQvReportData* data)
{
    TFormReport::ShowReport(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window || !data->Active)
        return;
    TActionItemList* toolbar = window->GetReportToolbarItems();
    if (!IsReadOnly(data)) {
        toolbar->append(NewActionItem(GetAction(data, CmdSwitchMode), 0));
        toolbar->append(NewActionItem(nullptr, 0));
    }
    toolbar->append(NewActionItem(DeclareAction(data, DeclCmdLossHistoryData), 0));
    toolbar->append(NewActionItem(nullptr, 0));
    UpdateModeCommands(data);
}

void TReportA0200::SwitchMode(TQvReportData* data)
{
    IQvDeclare2* owner = OwnerDeclare();
    if (HistoryMode(data)) {
        if (!AskYesNo(QApplication::activeWindow(), QString::fromUtf16(QuestionToDirect)))
            return;
        // The table stays as it was computed, now to be typed; the history is given up.
        SetHistoryMode(data, false);
        ClearHistory(data);
        if (owner && data->Active)
            owner->ActivateReport(data);
        UpdateModeCommands(data);
        return;
    }
    if (!AskYesNo(QApplication::activeWindow(), QString::fromUtf16(QuestionToHistory)))
        return;
    // The typed results of the five earlier years seed the history: through the book when the
    // page is shown (reading it in history entry takes them), else from the table itself.
    SetHistoryMode(data, true);
    if (data->Active) {
        HideReport(data);
        if (owner)
            owner->ActivateReport(data);
    } else {
        const int year = GetYear(data);
        for (int row = 1; row <= 5; ++row)
            SetHistoryYear(data, year - 6 + row, Amount(data, row, ColumnIndex(ResultColumn)));
        EnsureThisYear(data);
        Recalculate(data);
    }
    UpdateModeCommands(data);
}

void TReportA0200::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data || data->Report != static_cast<IQvReport*>(this) || IsReadOnly(data))
        return;
    switch (sender->ActionIndex) {
    case CmdWhyNotEditable:
        AskToShowMainForm(OwnerDeclare(), data->Declare);
        break;
    case CmdHistory:
        if (AskYesNo(QApplication::activeWindow(), QString::fromUtf16(HintHistory) + QString::fromUtf16(QuestionShowHistory)))
            ShowInstance(OwnerDeclare(), data->Declare, ReportIdOfIndex(riHIS_I));
        break;
    case CmdSwitchMode:
        SwitchMode(data);
        break;
    default:
        break;
    }
}

// --- checks -----------------------------------------------------------------------------------

void TReportA0200::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto cell = [&](int row, int column) { return Amount(data, row, ColumnIndex(column)); };
    using C = TReportChecks;
    const auto any = [](const std::function<bool(int)>& test) {
        for (int row = 1; row <= 5; ++row)
            if (test(row))
                return true;
        return false;
    };
    if (any([&](int r) { return C::Compare(cell(r, 2), 0) >= 0 && C::Compare(cell(r, 7), 0) != 0; }))
        checks.Error(QStringLiteral("附表二第一年至第五年的“亏损或盈利额”不小于0时，同一行次的第7列\"合计\"应为0。"));
    if (any([&](int r) { return C::Compare(cell(r, 2), 0) >= 0 && C::Compare(cell(r, 9), 0) != 0; }))
        checks.Error(QStringLiteral("附表二第2至6行中第2列\"亏损或盈利额\"大于或等于0时，第9列\"可结转下一年度未弥补完的亏损额\"应为0。"));
    for (int r = 1; r <= 5; ++r)
        if (C::Compare(cell(r, 2), 0) < 0 && C::Compare(cell(r, 8), -cell(r, 2) - cell(r, 7)) > 0)
            checks.Error(QStringLiteral("附表二第一年至第五年当中，第8列\"本年度可弥补的亏损额\"应不大于同一行次的第2列\"亏损或盈利额\"的绝对值减去第7列\"合计\"的差额。"));
    if (C::Compare(cell(6, 2), 0) <= 0 && C::Compare(cell(6, 8), 0) != 0)
        checks.Error(QStringLiteral("附表二本年的亏损或利润额不大于0时，本年度可弥补的亏损额不应填写数据。"));
    else if (C::Compare(cell(6, 2), 0) > 0 && C::Compare(cell(6, 8), cell(6, 2)) > 0)
        checks.Error(QStringLiteral("附表二中本年的\"本年度可弥补的亏损额\"%1应不大于本年的\"亏损或盈利额\"%2。")
                         .arg(C::Amount(cell(6, 8)), C::Amount(cell(6, 2))));
    checks.Hint(QStringLiteral("企业根据税务机关确认后的历史亏损结转金额进行填报。"));
}

// --- HIS_I ---------------------------------------------------------------------------------------

namespace {

// HIS_I: a year n in row Y - n + 4, down to 1949; column 1 the year, 2 its result.
constexpr int HistoryFirstRow = 4;
constexpr int OldestYear = 1949;

}  // namespace

TReportHIS_I::TReportHIS_I(IQvReports* reports, int index) : TCustomReport(reports)
{
    SetCodeIndex(index);
    FrozenCols = 1;
    FrozenRows = 3;
}

TQvReportData* TReportHIS_I::Losses(TQvReportData* data, TReportA0200** report)
{
    TQvReportData* losses = FindReportData(data, ReportIdOfIndex(riA0200));
    *report = losses ? dynamic_cast<TReportA0200*>(losses->Report) : nullptr;
    return *report ? losses : nullptr;
}

void TReportHIS_I::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    TReportA0200* report = nullptr;
    TQvReportData* losses = Losses(data, &report);
    const int year = GetYear(data);
    if (!book || !losses || year < OldestYear)
        return;
    // One row a year, from this year down to the oldest: the template's year rows are cut, or
    // added to for a year after the template's.
    const int rows = year - OldestYear + 1;
    int last = book->MaxRow();
    while (last - HistoryFirstRow + 1 > rows) {
        book->DeleteRange(last, 1, last, 1, F1ShiftRows);
        book->SetMaxRow(--last);
    }
    while (last - HistoryFirstRow + 1 < rows) {
        book->InsertRange(last + 1, 1, last + 1, 1, F1ShiftRows);
        book->SetRowHeight(last + 1, book->RowHeight(last));
        book->SetMaxRow(++last);
    }
    const QList<TLossYear> history = report->History(losses);
    for (int n = year; n >= OldestYear; --n) {
        const int row = year - n + HistoryFirstRow;
        book->SetNumberRC(row, 1, n);
        book->SetNumberRC(row, 2, 0);
        for (const TLossYear& y : history)
            if (y.Year == n)
                book->SetNumberRC(row, 2, DoubleOfCurrency(y.Result));
    }
    book->SetActiveCell(HistoryFirstRow, 2);
    book->SetModified(false);
}

void TReportHIS_I::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    TReportA0200* report = nullptr;
    TQvReportData* losses = Losses(data, &report);
    if (!book || !losses || report->IsReadOnly(losses) || report->IsConfirmed(losses))
        return;
    // The history is what the rows hold: a year with a result.
    report->ClearHistory(losses);
    for (int row = book->MaxRow(); row >= HistoryFirstRow; --row) {
        const int year = static_cast<int>(std::trunc(book->NumberRC(row, 1)));
        const TQvCurrency result = CurrencyOfDouble(book->NumberRC(row, 2));
        if (result != 0)
            report->SetHistoryYear(losses, year, result);
    }
    report->Recalculate(losses);
}

void TReportHIS_I::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window || !data->Active)
        return;
    TActionItemList* toolbar = window->GetReportToolbarItems();
    toolbar->append(NewActionItem(DeclareAction(data, DeclCmdLossSchedule), 0));
    toolbar->append(NewActionItem(nullptr, 0));
}

void TReportHIS_I::CreateActions(TQvReportData* data)
{
    TCustomReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    TReportAction* edit = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                             QKeySequence(), CmdWhyNotEditable, 10, true, false, true, false, QChar(),
                                             QStringLiteral("编辑"), QStringLiteral("编辑"), QString::fromUtf16(HintWhyNotEditable));
    edit->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
}

void TReportHIS_I::ExecuteAction(TReportAction* sender)
{
    TCustomReport::ExecuteAction(sender);
    if (sender && sender->ReportData && sender->ActionIndex == CmdWhyNotEditable)
        AskToShowMainForm(OwnerDeclare(), sender->ReportData->Declare);
}

void TReportHIS_I::ShowCellHelp(TQvReportData* data)
{
    TCustomReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = WindowBook(data);
    if (window && book && book->Col() == 2 && book->Row() == HistoryFirstRow)
        if (TActionItemRec* item = window->GetCellActionItem())
            item->Action = GetAction(data, CmdWhyNotEditable);
}

}  // namespace Nonres
