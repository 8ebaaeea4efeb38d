#include "UnitReportA0400.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace {

// The table: rows 1 .. 6 of the form in sheet rows 7 .. 12, form column n in sheet column n + 2
// and at column index n - 1 of the description.
constexpr int FirstRow = 7;
int SheetColumn(int formColumn) { return formColumn + 2; }
int ColumnIndex(int formColumn) { return formColumn - 1; }
constexpr int ResultColumn = 2;
constexpr int MergedColumn = 3;
constexpr int HistoryList = 0;

// The commands of the schedule.
constexpr int CmdWhyNotEditable = 1;
constexpr int CmdHistory = 2;
constexpr int CmdSwitchMode = 3;

const char16_t HintWhyNotEditable[] =
    u"为何本年盈亏数据不能直接编辑？\r\n\r\n因为本年的盈亏数据是直接通过主表及其他附表数据计算得来，所以不能在本表中直接进行编辑。";
const char16_t HintHistory[] =
    u"本表计算出来的盈亏弥补数据存在错误？\r\n\r\n由于盈亏弥补计算和企业的历史盈亏（包括超过本表所列5年范围）数据有关，"
    u"需要完整并且正确地计算出本表的历史盈亏数据，你需要录入完整的企业历史盈亏数据。\r\n\r\n单击本功能按钮对历史盈亏数据进行编辑。";
const char16_t QuestionShowMainForm[] =
    u"\r\n\r\n你需要切换到主表进行其他数据编辑么？\r\n选择〔是〕切换到主表进行其他数据编辑；\r\n选择〔否〕继续编辑本表数据。";
const char16_t QuestionToDirect[] =
    u"你确认要切换当前盈亏数据输入模式到表格直录模式么？\r\n请注意：由于表格直录数据检查和校验相对复杂，系统也提供一些相对的检查和校验功能，"
    u"但是系统无法保障一些其他报表数据修改后造成本表数据变动后本表数据的准确性。\r\n\r\n选择〔是〕切换到表格直录数据模式；\r\n"
    u"选择〔否〕继续采用历史数据录入模式。";
const char16_t QuestionToHistory[] =
    u"你确认要切换当前表格直录模式到历史盈亏数据录入模式么？\r\n在历史盈亏数据录入模式下，系统将能自动有效保障本表数据计算的准确性并和其他报表数据能够保持一致。"
    u"\r\n\r\n请注意：\r\n　　⒈如果本年不愿弥补历史某年的亏损数据，请自行调整历史某年的亏损数据减少本年可弥补该年的亏损额后再行录入；"
    u"\r\n　　⒉对于超５年前的历史盈亏数据，可以直接填录该年可结转到本５年内的可结转亏损额即可。\r\n\r\n"
    u"选择〔是〕切换到历史盈亏数据填录模式；\r\n选择〔否〕继续采用表格直录模式。";
const char16_t TipThisYearFromMainForm[] = u"本表所示本年盈利或亏损数据将由主表数据自动生成，当主表数据发生修改后该数据将自动更新。";
const char16_t TipNoMakeUp[] = u"如果不需要弥补某历史年度的亏损，可以直接将该年度的亏损金额修改为0即可。";

// The cells whose entry the mode decides: made up by earlier years' profits and this year.
const std::pair<int, int> ModeCells[] = {{7, 7}, {7, 8}, {8, 8}, {7, 9}, {8, 9}, {9, 9}, {7, 10}, {8, 10}, {9, 10},
                                         {10, 10}, {7, 12}, {8, 12}, {9, 12}, {10, 12}, {11, 12}};

// Runs command 0 of the first instance of `id` in the declaration (shows it).
void ShowInstance(IQvDeclare2* owner, TDeclareRec* decl, std::int32_t id)
{
    TQvReportData* data = owner && decl ? owner->FindReportData(decl, id) : nullptr;
    if (IReportAction* show = data ? data->Report->GetAction(data, 0) : nullptr)
        show->Execute();
}

// The question of the edit command of this year's result: show the main form?
void AskToShowMainForm(IQvDeclare2* owner, TDeclareRec* decl)
{
    if (AskYesNo(QApplication::activeWindow(), QString::fromUtf16(HintWhyNotEditable) + QString::fromUtf16(QuestionShowMainForm)))
        ShowInstance(owner, decl, ReportIdOfCode(QStringLiteral("A0000")));
}

}  // namespace

bool IsLossHistoryEntry(const TQvReportData* a0400)
{
    auto* report = a0400 ? dynamic_cast<TReportA0400*>(a0400->Report) : nullptr;
    return report && report->HistoryMode(a0400);
}

// --- the mode and the history ------------------------------------------------------------------

bool TReportA0400::HistoryMode(const TQvReportData* data) const
{
    const TFormReportData* block = FormData(data);
    return block && !block->Values.Bytes.isEmpty() && block->Values.Bytes.at(0) != 0;
}

void TReportA0400::SetHistoryMode(TQvReportData* data, bool history)
{
    if (TFormReportData* block = FormData(data); block && !block->Values.Bytes.isEmpty())
        block->Values.Bytes[0] = history ? 1 : 0;
}

QList<TLossYear> TReportA0400::History(const TQvReportData* data) const
{
    QList<TLossYear> years;
    if (const QList<TFormListLine>* lines = Lines(data, HistoryList))
        for (const TFormListLine& line : *lines)
            years.append({line.Lead, line.Values.value(ColumnIndex(ResultColumn)).AsAmount(),
                          line.Values.value(ColumnIndex(MergedColumn)).AsAmount()});
    return years;
}

void TReportA0400::SetHistoryYear(TQvReportData* data, int year, std::optional<TQvCurrency> result, TQvCurrency mergedLoss)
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
    if (result)
        line->Values[ColumnIndex(ResultColumn)] = TFormValue::OfAmount(*result);
    line->Values[ColumnIndex(MergedColumn)] = TFormValue::OfAmount(mergedLoss);
}

void TReportA0400::ClearHistory(TQvReportData* data)
{
    if (QList<TFormListLine>* lines = Lines(data, HistoryList))
        lines->clear();
}

void TReportA0400::EnsureThisYear(TQvReportData* data)
{
    const QList<TFormListLine>* lines = Lines(data, HistoryList);
    const int year = GetYear(data);
    if (lines && std::none_of(lines->cbegin(), lines->cend(), [year](const TFormListLine& l) { return l.Lead == year; }))
        SetHistoryYear(data, year, TQvCurrency(0), 0);
}

void TReportA0400::BeforeCompute(TQvReportData* data)
{
    if (!HistoryMode(data))
        return;
    // The whole table follows from the history; the history stays sorted by year.
    QList<TLossYear> years = History(data);
    const TLossTable table = CarryLossesForward(years, GetYear(data));
    QList<TFormListLine>* lines = Lines(data, HistoryList);
    std::stable_sort(lines->begin(), lines->end(), [](const TFormListLine& a, const TFormListLine& b) { return a.Lead < b.Lead; });
    for (int row = 1; row <= 6; ++row)
        for (int column = 2; column <= 11; ++column)
            Store(data, row, ColumnIndex(column), TFormValue::OfAmount(table.At(row, column)));
}

// --- stream --------------------------------------------------------------------------------

std::int32_t TReportA0400::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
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

std::int32_t TReportA0400::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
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

std::int32_t TReportA0400::GetInteger(TQvReportData* data, std::int32_t col, std::int32_t)
{
    const QList<TFormListLine>* lines = Lines(data, HistoryList);
    return col == 0 && lines ? static_cast<std::int32_t>(lines->size()) : 0;
}

double TReportA0400::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    if (!FormData(data))
        return 0;
    const auto cell = [&](int r, int c) { return Amount(data, r, ColumnIndex(c)); };
    TQvCurrency sum = 0;
    switch (row) {
    case -1:  // what is left of the losses of the five years before this one (negative)
        for (int r = 1; r <= 5; ++r)
            if (cell(r, 4) < 0)
                sum += cell(r, 4) + cell(r, 9);
        return DoubleOfCurrency(sum);
    case -2:
    case -3:  // to carry forward, from the second year or the first on
        for (int r = row == -2 ? 2 : 1; r <= 6; ++r)
            sum += cell(r, 11);
        return DoubleOfCurrency(std::max<TQvCurrency>(sum, 0));
    default:
        break;
    }
    if (row >= 1 && row <= 6)
        return col >= 2 && col <= 11 ? DoubleOfCurrency(cell(row, col)) : 0;
    if (row >= 1900 && row <= 2100) {
        QList<TLossYear> years = History(data);
        CarryLossesForward(years, GetYear(data));
        for (const TLossYear& y : years)
            if (y.Year == row) {
                const TQvCurrency values[] = {TQvCurrency(y.Year) * CurrencyScale, y.Result, y.MergedLoss,
                                              y.Available, y.MadeUp, y.Used};
                return col >= 0 && col <= 5 ? DoubleOfCurrency(values[col]) : 0;
            }
    }
    return 0;
}

void TReportA0400::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    // Col 1 a year's result, Col 2 its merged loss; Row the year, up to the declaration's.
    const int year = GetYear(data);
    if (!FormData(data) || IsReadOnly(data) || row <= 1899 || row > year || (col != 1 && col != 2))
        return;
    const TQvCurrency amount = CurrencyOfDouble(value);
    if (HistoryMode(data)) {
        const std::optional<TQvCurrency> result = col == 1 ? std::optional(amount) : std::nullopt;
        TQvCurrency merged = 0;
        for (const TLossYear& y : History(data))
            if (y.Year == row)
                merged = y.MergedLoss;
        SetHistoryYear(data, row, result, col == 2 ? amount : merged);
    } else if (row >= year - 5) {
        Store(data, row - year + 6, ColumnIndex(col + 1), TFormValue::OfAmount(amount));
    }
    Recalculate(data);
}

// --- the book --------------------------------------------------------------------------------

void TReportA0400::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    const bool history = HistoryMode(data);
    const bool modified = book->Modified();
    int row = 0;
    int col = 0;
    book->GetActiveCell(row, col);
    // In history entry what earlier years made up is computed: locked and grey.
    for (const auto& [r, c] : ModeCells) {
        book->SetSelection(r, c, r, c);
        TF1CellFormat format = book->GetCellFormat();
        format.SetProtectionLocked(history);
        format.SetPatternStyle(history ? F1PatternSolid : F1PatternNone);
        if (history)
            format.SetPatternFG(book->PaletteEntry(24));
        book->SetCellFormat(format);
    }
    // The first year's loss is carried no further: the form shows no amount there.
    book->SetTextRC(FirstRow, SheetColumn(11), QStringLiteral("*"));
    book->SetSelection(row, col, row, col);
    book->SetActiveCell(row, col);
    book->SetModified(modified);
}

QList<TLossYear> TReportA0400::HistoryWithBook(TQvReportData* data, TF1Book* book) const
{
    QList<TLossYear> years = History(data);
    const int year = GetYear(data);
    for (int row = 1; row <= 6; ++row) {
        const int y = year - 6 + row;
        const TQvCurrency result = CurrencyOfDouble(book->NumberRC(FirstRow + row - 1, SheetColumn(ResultColumn)));
        const TQvCurrency merged = CurrencyOfDouble(book->NumberRC(FirstRow + row - 1, SheetColumn(MergedColumn)));
        auto entry = std::find_if(years.begin(), years.end(), [y](const TLossYear& e) { return e.Year == y; });
        if (entry == years.end()) {
            years.append({y, 0, 0});
            entry = years.end() - 1;
        }
        // This year's result comes from the main form.
        if (y != year)
            entry->Result = result;
        entry->MergedLoss = merged;
    }
    return years;
}

void TReportA0400::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::ReadBook(data, book);
    if (!book || !FormData(data) || IsReadOnly(data) || IsConfirmed(data) || !HistoryMode(data))
        return;
    // The six shown years' results and merged losses go into the history.
    for (const TLossYear& y : HistoryWithBook(data, book))
        SetHistoryYear(data, y.Year, y.Result, y.MergedLoss);
    Recalculate(data);
}

void TReportA0400::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TFormReport::EndEdit(data, editString, cancel);
    TF1Book* book = WindowBook(data);
    TFormReportData* block = FormData(data);
    if (book && block && HistoryMode(data) && book->Col() >= SheetColumn(ResultColumn)
        && book->Col() <= SheetColumn(MergedColumn) && book->Row() >= FirstRow && book->Row() < FirstRow + 6)
        block->BookEdited = true;
}

void TReportA0400::ShowCellHelp(TQvReportData* data)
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
        else if (book->Col() >= 2 && book->Col() <= 13 && book->Row() >= FirstRow && book->Row() <= FirstRow + 6)
            item->Action = GetAction(data, history ? CmdHistory : CmdSwitchMode);
    }
    if (!block->BookEdited)
        return;
    // An edited result shows at once what it makes up; the instance's own history and table
    // change when the book is read.
    block->BookEdited = false;
    QList<TLossYear> years = HistoryWithBook(data, book);
    const TLossTable table = CarryLossesForward(years, GetYear(data));
    for (int row = 1; row <= 6; ++row)
        for (int column = 5; column <= 10; ++column) {
            const TFormCell* cell = Form().Cell({row, ColumnIndex(column)});
            if (cell && cell->Role == TFormRole::Entry)
                book->SetNumberRC(FirstRow + row - 1, SheetColumn(column), DoubleOfCurrency(table.At(row, column)));
        }
}

// --- commands ---------------------------------------------------------------------------------

void TReportA0400::CreateActions(TQvReportData* data)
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

void TReportA0400::UpdateModeCommands(TQvReportData* data)
{
    if (!data || !data->Actions)
        return;
    const bool history = HistoryMode(data);
    for (const int index : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
        if (TReportAction* action = DeclareAction(data, index)) {
            action->SetVisible(history);
            action->SetEnabled(history);
        }
    if (TReportAction* toggle = GetAction(data, CmdSwitchMode)) {
        toggle->SetVisible(true);
        if (IDeclareEditWindow* window = EditWindowOf(data))
            toggle->SetImageIndex(window->GetImageBase() + 26);
        const QString caption = history ? QStringLiteral("切换到直录方式") : QStringLiteral("切换到历史盈亏录入方式");
        toggle->SetCaption(caption);
        toggle->SetShortCaption(caption);
    }
}

void TReportA0400::ShowReport(TQvReportData* data)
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
    toolbar->append(NewActionItem(DeclareAction(data, cmdLossHistoryData), 0));
    toolbar->append(NewActionItem(nullptr, 0));
    UpdateModeCommands(data);
}

void TReportA0400::SwitchMode(TQvReportData* data)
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
    // Reading the book in history entry seeds the history with the six shown years.
    SetHistoryMode(data, true);
    UpdateModeCommands(data);
    if (data->Active)
        HideReport(data);
    else
        Recalculate(data);
    TQvReportData* history = FindReportData(data, HisIReportId);
    if (owner)
        owner->ActivateReport(history ? history : data);
}

void TReportA0400::ExecuteAction(TReportAction* sender)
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
        ShowInstance(OwnerDeclare(), data->Declare, HisIReportId);
        break;
    case CmdSwitchMode:
        SwitchMode(data);
        break;
    default:
        break;
    }
}

// --- checks -----------------------------------------------------------------------------------

void TReportA0400::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TFormReport::CheckReport(data, messages);
    TReportChecks checks(data, messages);
    if (!checks.Active() || !FormData(data))
        return;
    const auto cell = [&](int row, int column) { return Amount(data, row, ColumnIndex(column)); };
    const auto any = [](int first, int last, const std::function<bool(int)>& test) {
        for (int row = first; row <= last; ++row)
            if (test(row))
                return true;
        return false;
    };
    using C = TReportChecks;
    if (any(2, 6, [&](int r) { return C::Compare(cell(r, 4), 0) >= 0 && C::Compare(cell(r, 11), 0) != 0; }))
        checks.Error(QStringLiteral("附表四第2至6行中第四列“本年可弥补的所得额”大于或等于0时，第11列“可结转以后年度弥补的亏损额”应为0。"));
    if (any(1, 5, [&](int r) { return C::Compare(cell(r, 4), 0) >= 0 && C::Compare(cell(r, 9), 0) != 0; }))
        checks.Error(QStringLiteral("附表四第一年至第五年当中，当第4列“当年可弥补的所得额”不小于0时，第9列“合计”应为0。"));
    if (TQvReportData* main = Sibling(data, QStringLiteral("A0000"))) {
        const TQvCurrency income = CurrencyOfDouble(main->Report->GetFloat(main, 0, 23));
        if (C::Compare(cell(6, 10), income < 0 ? -income : income) > 0)
            checks.Error(QStringLiteral("附表四的本年“本年度实际弥补以前年度亏损额”应不超过主表第23行“纳税调整后所得”。"), main);
    }
    if (C::Compare(cell(6, 4), 0) <= 0 && C::Compare(cell(6, 10), 0) != 0)
        checks.Error(QStringLiteral("附表四本年的“当年可弥补所得额”不大于0时，第10列“本年度实际弥补以前年度亏损额”不应填写数据。"));
    else if (C::Compare(cell(6, 4), 0) > 0 && C::Compare(cell(6, 10), cell(6, 4)) > 0)
        checks.Error(QStringLiteral("附表四中本年的“本年度实际弥补以前年度亏损额”应不大于本年的“当年可弥补的所得额”。"));
    if (any(1, 5, [&](int r) {
            const TQvCurrency available = cell(r, 4) < 0 ? -cell(r, 4) : cell(r, 4);
            return C::Compare(cell(r, 10), available - cell(r, 9)) > 0;
        }))
        checks.Error(QStringLiteral("附表四第一年至第五年当中，第10列“本年度实际弥补以前年度亏损额”应不大于第4列“当年可弥补的所得额”的绝对值减去第9列“合计”。"));
    if (any(1, 5, [&](int r) { return C::Compare(cell(r, 4), 0) < 0 && C::Compare(cell(r, 9), -cell(r, 4)) > 0; }))
        checks.Error(QStringLiteral("附表四第一年至第五年当中，当第4列“当年可弥补的所得额”小于0时，第9列“合计”应不大于 第4列的绝对值。"));
    if (!data->Active)
        return;
    const QStringList tips = HistoryMode(data)
                                 ? QStringList{QString::fromUtf16(TipThisYearFromMainForm),
                                               QStringLiteral("准确计算本表将可能需要填录５年以前可结转的盈亏数据，请通过“盈亏”功能进行填录。"),
                                               QString::fromUtf16(TipNoMakeUp)}
                                 : QStringList{QStringLiteral("由于要保障本表数据自动计算的准确性并能和其他报表数据的更新保持一致比较复杂，建议采用历史盈亏数据的填录方式。"),
                                               QStringLiteral("采用历史盈亏数据的填录方式的时候，系统将自动计算本表数据并能自动和其他报表的更新保持一致。"),
                                               QStringLiteral("本表直录计算相对复杂，请仔细计算本表数据的准确性！")};
    for (qsizetype i = tips.size() - 1; i >= 0; --i)
        checks.Tip(tips[i]);
}

// --- HIS_I ---------------------------------------------------------------------------------------

namespace {

// HIS_I: a year n in row Y - n + 4, down to 1949; column 1 the year, 2 the result, 3 the merged
// loss, 4 what the year can carry.
constexpr int HistoryFirstRow = 4;
constexpr int OldestYear = 1949;

}  // namespace

TReportHIS_I::TReportHIS_I(IQvReports* reports, int index) : TCustomReport(reports)
{
    CodeIndex = static_cast<std::uint8_t>(index);
    Code = ReportIdOfIndex(index);
    FrozenCols = 1;
    FrozenRows = 3;
}

TQvReportData* TReportHIS_I::Losses(TQvReportData* data, TReportA0400** report)
{
    TQvReportData* losses = FindReportData(data, IdA0400);
    *report = losses ? dynamic_cast<TReportA0400*>(losses->Report) : nullptr;
    return *report ? losses : nullptr;
}

void TReportHIS_I::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    TReportA0400* report = nullptr;
    TQvReportData* losses = Losses(data, &report);
    const int year = GetYear(data);
    if (!book || !losses || year < OldestYear)
        return;
    // One row a year, from this year down to the oldest: the template's year rows are cut or
    // added to (below the template's last year row, which keeps its place).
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
        book->SetFormulaRC(row, 4, QStringLiteral("B%1+C%1").arg(row));
        for (const TLossYear& y : history)
            if (y.Year == n) {
                book->SetNumberRC(row, 2, DoubleOfCurrency(y.Result));
                book->SetNumberRC(row, 3, DoubleOfCurrency(y.MergedLoss));
            }
    }
    book->SetActiveCell(HistoryFirstRow, 2);
    book->SetModified(false);
}

void TReportHIS_I::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    TReportA0400* report = nullptr;
    TQvReportData* losses = Losses(data, &report);
    if (!book || !losses || report->IsReadOnly(losses) || report->IsConfirmed(losses))
        return;
    // The history is what the rows hold: a year with a result or a merged loss.
    report->ClearHistory(losses);
    for (int row = book->MaxRow(); row >= HistoryFirstRow; --row) {
        const int year = static_cast<int>(std::trunc(book->NumberRC(row, 1)));
        const TQvCurrency result = CurrencyOfDouble(book->NumberRC(row, 2));
        const TQvCurrency merged = CurrencyOfDouble(book->NumberRC(row, 3));
        if (result != 0 || merged != 0)
            report->SetHistoryYear(losses, year, result, merged);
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
    toolbar->append(NewActionItem(DeclareAction(data, cmdLossSchedule), 0));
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

QPoint TReportHIS_I::GetHintCell(TQvReportData* data, TF1Book* book)
{
    QPoint cell = TCustomReport::GetHintCell(data, book);
    if (cell.y() > HistoryFirstRow + 1)
        cell.setY(HistoryFirstRow + 1);
    return cell;
}

void TReportHIS_I::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !data->Active)
        return;
    checks.Tip(QString::fromUtf16(TipNoMakeUp));
    checks.Tip(QStringLiteral("对于相对本年超过５年的历史数据，可以直接填写可结转到５年内进行弥补的亏损数据即可。"));
    checks.Tip(QString::fromUtf16(TipThisYearFromMainForm));
}
