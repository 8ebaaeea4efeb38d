/*
 * Keeps a loss schedule that can be filled in two ways: typed straight into the table, or worked
 * out from a list of yearly results. In history entry, reading the sheet or setting a value
 * updates that list, and the recalculation then carries the losses forward and overwrites the
 * table; in direct entry the table itself holds the figures. A second page shows the same list
 * with one row a year and writes it back to the schedule, keeping no history of its own. The mode
 * therefore decides which cells are locked, which commands show and which data win.
 */
#include "LossSchedule.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "ReportChecks.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIODevice>
#include <algorithm>
#include <cmath>

const char16_t LossHintWhyNotEditable[] =
    u"为何本年盈亏数据不能直接编辑？\r\n\r\n因为本年的盈亏数据是直接通过主表及其他附表数据计算得来，所以不能在本表中直接进行编辑。";

namespace {

// Position of the yearly results both in the form's list descriptions and in an instance's list
// values; the two have to agree.
constexpr int HistoryList = 0;

const char16_t QuestionShowMainForm[] =
    u"\r\n\r\n你需要切换到主表进行其他数据编辑么？\r\n选择〔是〕切换到主表进行其他数据编辑；\r\n选择〔否〕继续编辑本表数据。";
const char16_t QuestionToDirect[] =
    u"你确认要切换当前盈亏数据输入模式到表格直录模式么？\r\n请注意：由于表格直录数据检查和校验相对复杂，系统也提供一些相对的检查和校验功能，"
    u"但是系统无法保障一些其他报表数据修改后造成本表数据变动后本表数据的准确性。\r\n\r\n选择〔是〕切换到表格直录数据模式；\r\n"
    u"选择〔否〕继续采用历史数据录入模式。";

TReportAction* AddCommand(TLossScheduleReport* report, TQvReportData* data, int index, int image, QChar menuChar,
                          const QString& shortCaption, const QString& caption, const QString& hint)
{
    TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data, QKeySequence(),
                                               index, image, true, false, true, false, menuChar, shortCaption, caption, hint);
    action->OnExecute = [report](TReportAction* sender) { report->ExecuteAction(sender); };
    return action;
}

}  // namespace

// Reaches the other report through the code table and the owner of this one and runs its action 0.
// When a link is missing, such as a null `data` or no report found for the code, nothing happens.
void ShowReportOfCode(TQvReportData* data, const QString& code)
{
    const TCustomReport* report = data ? dynamic_cast<TCustomReport*>(data->Report) : nullptr;
    IQvDeclare2* owner = report ? report->OwnerDeclare() : nullptr;
    const TReportCodeTable* table = report ? report->CodeTable() : nullptr;
    TQvReportData* shown = owner && table ? owner->FindReportData(data->Declare, table->IdOf(code)) : nullptr;
    if (IReportAction* show = shown ? shown->Report->GetAction(shown, 0) : nullptr)
        show->Execute();
}

void AskToShowMainForm(TQvReportData* data, const QString& mainForm)
{
    if (AskYesNo(QApplication::activeWindow(), QString::fromUtf16(LossHintWhyNotEditable) + QString::fromUtf16(QuestionShowMainForm)))
        ShowReportOfCode(data, mainForm);
}

bool IsLossHistoryEntry(const TQvReportData* losses)
{
    auto* report = losses ? dynamic_cast<TLossScheduleReport*>(losses->Report) : nullptr;
    return report && report->HistoryMode(losses);
}

TLossScheduleReport::TLossScheduleReport(IQvReports* reports, int index, std::shared_ptr<const TFormDescription> form,
                                         TLossScheduleLayout layout)
    : TFormReport(reports, index, std::move(form)), m_layout(std::move(layout))
{
}

// --- the mode and the history ------------------------------------------------------------------

bool TLossScheduleReport::HistoryMode(const TQvReportData* data) const
{
    // The mode is the instance's first byte value: anything but 0 is history entry. Without
    // instance data or without bytes the schedule counts as direct entry.
    const TFormReportData* block = FormData(data);
    return block && !block->Values.Bytes.isEmpty() && block->Values.Bytes.at(0) != 0;
}

void TLossScheduleReport::SetHistoryMode(TQvReportData* data, bool history)
{
    if (TFormReportData* block = FormData(data); block && !block->Values.Bytes.isEmpty())
        block->Values.Bytes[0] = history ? 1 : 0;
}

// Gives the stored lines as copies, in their stored order, so a caller may sort them or let
// CarryLossesForward write into them without touching the instance. A layout without a merged-loss
// column has a negative MergedColumn, and the merged loss is then 0.
QList<TLossYear> TLossScheduleReport::History(const TQvReportData* data) const
{
    QList<TLossYear> years;
    if (const QList<TFormListLine>* lines = Lines(data, HistoryList))
        for (const TFormListLine& line : *lines)
            years.append({line.Lead, line.Values.value(m_layout.ResultColumn).AsAmount(),
                          m_layout.MergedColumn >= 0 ? line.Values.value(m_layout.MergedColumn).AsAmount() : 0});
    return years;
}

// Updates the line of a year or adds one when it has none. An empty `result` leaves the stored
// result as it is, while the merged loss is overwritten whenever the layout has that column, so
// callers pass the old value to keep it.
void TLossScheduleReport::SetHistoryYear(TQvReportData* data, int year, std::optional<TQvCurrency> result, TQvCurrency mergedLoss)
{
    QList<TFormListLine>* lines = Lines(data, HistoryList);
    // The year is stored as the line's 16-bit lead value, so a larger one would be cut to a
    // different year.
    if (!lines || year <= 0 || year > 0xFFFF)
        return;
    auto line = std::find_if(lines->begin(), lines->end(), [year](const TFormListLine& l) { return l.Lead == year; });
    if (line == lines->end()) {
        TFormListLine entry = NewFormListLine(Form(), Form().Lists[HistoryList], -1);
        entry.Lead = static_cast<std::uint16_t>(year);
        lines->append(entry);
        // Taken anew because appending may move the lines and leave the old iterator invalid.
        line = lines->end() - 1;
    }
    if (result)
        line->Values[m_layout.ResultColumn] = TFormValue::OfAmount(*result);
    if (m_layout.MergedColumn >= 0)
        line->Values[m_layout.MergedColumn] = TFormValue::OfAmount(mergedLoss);
}

// Sets one figure: `row` is a calendar year, `col` 1 the result and 2 the merged loss. Years
// before 1900 or after the declaration's year are ignored.
void TLossScheduleReport::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    const int year = GetYear(data);
    if (!FormData(data) || IsReadOnly(data) || row < 1900 || row > year || (col != 1 && col != 2))
        return;
    const TQvCurrency amount = CurrencyOfDouble(value);
    if (HistoryMode(data)) {
        TQvCurrency result = 0;
        TQvCurrency merged = 0;
        for (const TLossYear& y : History(data))
            if (y.Year == row) {
                result = y.Result;
                merged = y.MergedLoss;
            }
        (col == 1 ? result : merged) = amount;
        // Where the layout has a merged-loss column, `col` 2 passes no result, so the stored one
        // stays untouched. A year not yet in the list gets its line here.
        SetHistoryYear(data, row, col == 1 || m_layout.MergedColumn < 0 ? std::optional(result) : std::nullopt, merged);
    } else if (row >= year - 5) {
        // Direct entry has rows for six years only: for 2020 the year 2015 goes to row 1 and 2020
        // to row 6.
        Store(data, row - year + 6, col, TFormValue::OfAmount(amount));
    }
    Recalculate(data);
}

// In history entry this overwrites the table with the carried amounts; in direct entry
// CarriedTable is empty and the typed figures stay. Form columns count from 1 and stored ones from
// 0, hence column - 1.
void TLossScheduleReport::BeforeCompute(TQvReportData* data)
{
    if (const std::optional<TLossTable> table = CarriedTable(data))
        for (int row = 1; row <= 6; ++row)
            for (int column = 2; column <= m_layout.CarriedColumns; ++column)
                Store(data, row, column - 1, TFormValue::OfAmount(CarriedCell(*table, row, column)));
}

TQvCurrency TLossScheduleReport::CarriedCell(const TLossTable& table, int row, int formColumn) const
{
    // Column 2 holds the result in both numberings. The later ones are moved by CarryShift: with a
    // shift of 1, form column 3 takes table column 4.
    return table.At(row, formColumn == 2 ? formColumn : formColumn + m_layout.CarryShift);
}

// The five earlier years as the table holds them; for 2020 rows 1 to 5 are 2015 to 2019. Row 6 is
// left out because this year's result comes from the main form.
QList<TLossYear> TLossScheduleReport::TypedYears(TQvReportData* data)
{
    QList<TLossYear> years;
    const int year = GetYear(data);
    for (int row = 1; row <= 5; ++row)
        years.append({year - 6 + row, Amount(data, row, m_layout.ResultColumn),
                      m_layout.MergedColumn >= 0 ? Amount(data, row, m_layout.MergedColumn) : 0});
    return years;
}

void TLossScheduleReport::ClearHistory(TQvReportData* data)
{
    if (QList<TFormListLine>* lines = Lines(data, HistoryList))
        lines->clear();
}

void TLossScheduleReport::EnsureThisYear(TQvReportData* data)
{
    const QList<TFormListLine>* lines = Lines(data, HistoryList);
    const int year = GetYear(data);
    // An existing line is left alone, so a result already held for this year is not reset to 0.
    if (lines && std::none_of(lines->cbegin(), lines->cend(), [year](const TFormListLine& l) { return l.Lead == year; }))
        SetHistoryYear(data, year, TQvCurrency(0), 0);
}

// Tells whether the schedule holds anything entered. It works on a copy of the values in which
// this year's result is 0, since that figure comes from elsewhere and would make an untouched
// schedule look filled in.
bool TLossScheduleReport::HoldsEntries(TQvReportData* data)
{
    const TFormReportData* block = FormData(data);
    if (!block || HistoryList >= block->Values.Lists.size())
        return false;
    // This year's result in the history is the main form's.
    TFormInstance values = block->Values;
    QList<TFormListLine>& history = values.Lists[HistoryList];
    for (TFormListLine& line : history)
        if (line.Lead == GetYear(data) && m_layout.ResultColumn < line.Values.size())
            line.Values[m_layout.ResultColumn] = TFormValue::OfAmount(0);
    // In history entry the table follows from the history (and the mode is a choice, no figure).
    if (HistoryMode(data))
        return std::any_of(history.cbegin(), history.cend(), [this](const TFormListLine& line) {
            return FormListLineHoldsEntries(Form(), Form().Lists[HistoryList], line);
        });
    return ValuesHoldEntries(data, values);
}

std::optional<TLossTable> TLossScheduleReport::CarriedTable(TQvReportData* data)
{
    if (!HistoryMode(data))
        return std::nullopt;
    // CarryLossesForward writes its made-up and used amounts into this copy; the stored lines keep
    // just results and merged losses.
    QList<TLossYear> years = History(data);
    const TLossTable table = CarryLossesForward(years, GetYear(data));
    QList<TFormListLine>* lines = Lines(data, HistoryList);
    // Brings the stored lines into year order too, so a year added at the end finds its place.
    std::stable_sort(lines->begin(), lines->end(), [](const TFormListLine& a, const TFormListLine& b) { return a.Lead < b.Lead; });
    return table;
}

std::int32_t TLossScheduleReport::GetInteger(TQvReportData* data, std::int32_t col, std::int32_t)
{
    const QList<TFormListLine>* lines = Lines(data, HistoryList);
    return col == 0 && lines ? static_cast<std::int32_t>(lines->size()) : 0;
}

// --- stream --------------------------------------------------------------------------------

std::int32_t TLossScheduleReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t version)
{
    const std::int32_t read = TFormReport::LoadFromStream(data, stream, size, version);
    if (!FormData(data))
        return read;
    // Stores the mode back as 0 or 1, since any other nonzero byte also reads as history entry.
    SetHistoryMode(data, HistoryMode(data));
    EnsureThisYear(data);
    Recalculate(data);
    UpdateModeCommands(data);
    return read;
}

std::int32_t TLossScheduleReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    QList<TFormListLine>* lines = Lines(data, HistoryList);
    if (!lines || !stream)
        return 0;
    EnsureThisYear(data);
    // Years after the declaration's are not written (the year may have been changed since).
    const QList<TFormListLine> all = *lines;
    const int year = GetYear(data);
    // The lines leave the list just for the base class's writing and are put back right after, so
    // saving does not lose them in memory.
    lines->removeIf([year](const TFormListLine& line) { return line.Lead > year; });
    const std::int32_t written = TFormReport::SaveToStream(data, stream, version);
    *lines = all;
    return written;
}

// --- the book --------------------------------------------------------------------------------

void TLossScheduleReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::LoadBook(data, book);
    if (!book || !FormData(data))
        return;
    const bool history = HistoryMode(data);
    const bool modified = book->Modified();
    int row = 0;
    int col = 0;
    // Formatting works on the selection, so the active cell is remembered here and restored at the
    // end, as is the modified flag: locking cells must not make the book look edited.
    book->GetActiveCell(row, col);
    // In history entry what later years made up is computed: locked and grey.
    for (const auto& [r, c] : m_layout.ModeCells) {
        book->SetSelection(r, c, r, c);
        TF1CellFormat format = book->GetCellFormat();
        format.SetProtectionLocked(history);
        format.SetPatternStyle(history ? F1PatternSolid : F1PatternNone);
        if (history)
            format.SetPatternFG(book->PaletteEntry(24));
        book->SetCellFormat(format);
    }
    book->SetSelection(row, col, row, col);
    book->SetActiveCell(row, col);
    book->SetModified(modified);
}

// The stored history with the figures now on the sheet laid over it. Years before the table's six
// rows keep their stored amounts, and nothing is written to the instance, so the preview and
// ReadBook can both use it.
QList<TLossYear> TLossScheduleReport::HistoryWithBook(TQvReportData* data, TF1Book* book) const
{
    QList<TLossYear> years = History(data);
    const int year = GetYear(data);
    const bool merged = m_layout.MergedColumn >= 0;
    const int resultColumn = Form().Columns[m_layout.ResultColumn].SheetColumn;
    for (int row = 1; row <= 6; ++row) {
        const int y = year - 6 + row;
        // Row 6 is this year: its result is not read from the sheet, so without a merged-loss
        // column it has nothing to give.
        if (y == year && !merged)
            break;
        const int sheetRow = m_layout.FirstRow + row - 1;
        auto entry = std::find_if(years.begin(), years.end(), [y](const TLossYear& e) { return e.Year == y; });
        if (entry == years.end()) {
            years.append({y, 0, 0});
            entry = years.end() - 1;
        }
        if (y != year)
            entry->Result = CurrencyOfDouble(book->NumberRC(sheetRow, resultColumn));
        if (merged)
            entry->MergedLoss = CurrencyOfDouble(book->NumberRC(sheetRow, Form().Columns[m_layout.MergedColumn].SheetColumn));
    }
    return years;
}

void TLossScheduleReport::ReadBook(TQvReportData* data, TF1Book* book)
{
    TFormReport::ReadBook(data, book);
    if (!book || !FormData(data) || IsReadOnly(data) || IsConfirmed(data) || !HistoryMode(data))
        return;
    // Reached in history entry with data that may still change. The sheet's rows are stored first
    // and the recalculation follows, as it builds the table from the stored history.
    for (const TLossYear& y : HistoryWithBook(data, book))
        SetHistoryYear(data, y.Year, y.Result, y.MergedLoss);
    EnsureThisYear(data);
    Recalculate(data);
}

void TLossScheduleReport::ShowCellHelp(TQvReportData* data)
{
    TFormReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = WindowBook(data);
    TFormReportData* block = FormData(data);
    if (!window || !book || !block)
        return;
    const bool history = HistoryMode(data);
    const int firstRow = m_layout.FirstRow;
    if (TActionItemRec* item = window->GetCellActionItem()) {
        // Row firstRow + 5 is the tax year, whose result is not typed here. It is tested first
        // because the cell may also lie in the command range below.
        if (book->Col() == Form().Columns[m_layout.ResultColumn].SheetColumn && book->Row() == firstRow + 5)
            item->Action = GetAction(data, LossCmdWhyNotEditable);
        else if ((history || m_layout.SwitchInTable) && book->Col() >= m_layout.CommandFirstColumn
                 && book->Col() <= m_layout.CommandLastColumn && book->Row() >= firstRow && book->Row() <= firstRow + 6)
            item->Action = GetAction(data, history ? LossCmdHistory : LossCmdSwitchMode);
    }
    if (!block->BookEdited)
        return;
    // An edited result shows at once what it makes up; the instance's own history and table
    // change when the book is read.
    block->BookEdited = false;
    QList<TLossYear> years = HistoryWithBook(data, book);
    const TLossTable table = CarryLossesForward(years, GetYear(data));
    for (int row = 1; row <= 6; ++row)
        for (int column = m_layout.PreviewFirstColumn; column <= m_layout.PreviewLastColumn; ++column) {
            const TFormCell* cell = Form().Cell({row, column - 1});
            if (cell && (cell->Role == TFormRole::Entry || (m_layout.PreviewComputed && cell->Role == TFormRole::Computed)))
                book->SetNumberRC(firstRow + row - 1, Form().Columns[column - 1].SheetColumn,
                                  DoubleOfCurrency(CarriedCell(table, row, column)));
        }
}

void TLossScheduleReport::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    TFormReport::EndEdit(data, editString, cancel);
    TF1Book* book = WindowBook(data);
    TFormReportData* block = FormData(data);
    if (!book || !block || !HistoryMode(data) || book->Row() < m_layout.FirstRow || book->Row() >= m_layout.FirstRow + 6)
        return;
    // A result typed in history entry: the next cell change previews what it makes up.
    const int result = Form().Columns[m_layout.ResultColumn].SheetColumn;
    // Without a merged-loss column both bounds are the result column, and the test below accepts
    // that column alone.
    const int merged = m_layout.MergedColumn >= 0 ? Form().Columns[m_layout.MergedColumn].SheetColumn : result;
    // ShowCellHelp acts on this flag and clears it, so one edit leads to one recalculated preview.
    if (book->Col() >= std::min(result, merged) && book->Col() <= std::max(result, merged))
        block->BookEdited = true;
}

// --- commands ---------------------------------------------------------------------------------

void TLossScheduleReport::CreateActions(TQvReportData* data)
{
    TFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    AddCommand(this, data, LossCmdWhyNotEditable, 10, QChar(), QStringLiteral("编辑"), QString(),
               QString::fromUtf16(LossHintWhyNotEditable));
    AddCommand(this, data, LossCmdHistory, 10, QChar(), QStringLiteral("有错？"), QString(), m_layout.HistoryHint);
    AddCommand(this, data, LossCmdSwitchMode, 0, u'C', QStringLiteral("变换填写模式"), QStringLiteral("变换数据填写模式"),
               QStringLiteral("变换数据填写模式，使用直接填录模式或填录详细盈亏数据模式。"));
    // Comes last because it looks up the switch command just added and gives it the caption for
    // the current mode.
    UpdateModeCommands(data);
}

void TLossScheduleReport::UpdateModeCommands(TQvReportData* data)
{
    if (!data || !data->Actions)
        return;
    const bool history = HistoryMode(data);
    for (const int index : {DeclCmdLossHistory, DeclCmdLossHistoryData, DeclCmdLossSchedule})
        if (TReportAction* action = DeclareAction(data, index)) {
            action->SetVisible(history);
            action->SetEnabled(history);
        }
    if (TReportAction* toggle = GetAction(data, LossCmdSwitchMode)) {
        toggle->SetVisible(true);
        // The picture depends on the window's image base, so it can be set only while a window is
        // there; ShowReport calls this method again once there is one.
        if (IDeclareEditWindow* window = EditWindowOf(data))
            toggle->SetImageIndex(window->GetImageBase() + 26);
        const QString caption = history ? QStringLiteral("切换到直录方式") : QStringLiteral("切换到历史盈亏录入方式");
        toggle->SetCaption(caption);
        toggle->SetShortCaption(caption);
    }
}

void TLossScheduleReport::ShowReport(TQvReportData* data)
{
    TFormReport::ShowReport(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window || !data->Active)
        return;
    if (!IsReadOnly(data))
        AddToolbarCommands(data, {GetAction(data, LossCmdSwitchMode)});
    AddToolbarCommands(data, {DeclareAction(data, DeclCmdLossHistoryData)});
    UpdateModeCommands(data);
}

void TLossScheduleReport::SwitchMode(TQvReportData* data)
{
    IQvDeclare2* owner = OwnerDeclare();
    if (HistoryMode(data)) {
        if (!AskYesNo(QApplication::activeWindow(), QString::fromUtf16(QuestionToDirect)))
            return;
        // The table stays as it was computed, now to be typed; the history is given up.
        SetHistoryMode(data, false);
        // The mode is already off here. In history entry the next recalculation would fill the
        // table with the carried amounts of an empty list, all 0.
        ClearHistory(data);
        if (owner && data->Active)
            owner->ActivateReport(data);
        UpdateModeCommands(data);
        return;
    }
    if (!AskYesNo(QApplication::activeWindow(), m_layout.ToHistoryQuestion))
        return;
    // The typed results of the earlier years seed the history: through the book when the page is
    // shown (reading it in history entry takes them), else from the table itself.
    SetHistoryMode(data, true);
    UpdateModeCommands(data);
    const bool shown = data->Active != 0;
    if (shown) {
        // Relies on the mode set above: in direct entry ReadBook would not take the rows into the
        // history.
        HideReport(data);
    } else {
        for (const TLossYear& y : TypedYears(data))
            SetHistoryYear(data, y.Year, y.Result, y.MergedLoss);
        EnsureThisYear(data);
        Recalculate(data);
    }
    TQvReportData* history = m_layout.ShowHistoryAfterSwitch && CodeTable()
                                 ? FindReportData(data, CodeTable()->IdOf(m_layout.HistoryPage))
                                 : nullptr;
    if (owner && (history || shown))
        owner->ActivateReport(history ? history : data);
}

void TLossScheduleReport::ExecuteAction(TReportAction* sender)
{
    TFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    // Drops commands sent for another report's data and any on read-only data, after the base
    // class has had its turn.
    if (!data || data->Report != static_cast<IQvReport*>(this) || IsReadOnly(data))
        return;
    switch (sender->ActionIndex) {
    case LossCmdWhyNotEditable:
        AskToShowMainForm(data, m_layout.MainForm);
        break;
    case LossCmdHistory:
        if (m_layout.HistoryQuestion.isEmpty()
            || AskYesNo(QApplication::activeWindow(), m_layout.HistoryHint + m_layout.HistoryQuestion))
            ShowReportOfCode(data, m_layout.HistoryPage);
        break;
    case LossCmdSwitchMode:
        SwitchMode(data);
        break;
    default:
        break;
    }
}

// --- the history page ----------------------------------------------------------------------------

namespace {

constexpr int HistoryFirstRow = 4;
constexpr int OldestYear = 1949;

}  // namespace

TLossHistoryPage::TLossHistoryPage(IQvReports* reports, int index, QString losses, QStringList tips)
    : TCustomReport(reports), m_losses(std::move(losses)), m_tips(std::move(tips))
{
    SetCodeIndex(index);
    FrozenCols = 1;
    FrozenRows = 3;
}

// Finds the schedule this page edits, in the same declaration as `data`. Both results go together:
// with a null return *report is null too, so testing the return value is enough before using
// either.
TQvReportData* TLossHistoryPage::Losses(TQvReportData* data, TLossScheduleReport** report)
{
    TQvReportData* losses = CodeTable() ? FindReportData(data, CodeTable()->IdOf(m_losses)) : nullptr;
    *report = losses ? dynamic_cast<TLossScheduleReport*>(losses->Report) : nullptr;
    return *report ? losses : nullptr;
}

void TLossHistoryPage::LoadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::LoadBook(data, book);
    TLossScheduleReport* report = nullptr;
    TQvReportData* losses = Losses(data, &report);
    const int year = GetYear(data);
    if (!book || !losses || year < OldestYear)
        return;
    // One row a year, from this year down to the oldest: the template's year rows are cut or
    // added to (below the template's last year row, which keeps its place).
    const int rows = year - OldestYear + 1;
    // For 2020 there are 2020 - 1949 + 1 = 72 rows, so the last one is row 75. The loops delete or
    // insert one row at a time and move MaxRow along until the sheet has that many.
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
    const bool merged = report->Layout().MergedColumn >= 0;
    const QList<TLossYear> history = report->History(losses);
    for (int n = year; n >= OldestYear; --n) {
        // This year stands in row 4 and each older year one row lower: for 2020, the year 2015 is
        // in row 9.
        const int row = year - n + HistoryFirstRow;
        book->SetNumberRC(row, 1, n);
        // Column 4 is left to the sheet as the sum of result and merged loss, B9+C9 in row 9, so
        // it follows an edit without code here.
        if (merged)
            book->SetFormulaRC(row, 4, QStringLiteral("B%1+C%1").arg(row));
        for (const TLossYear& y : history)
            if (y.Year == n) {
                book->SetNumberRC(row, 2, DoubleOfCurrency(y.Result));
                if (merged)
                    book->SetNumberRC(row, 3, DoubleOfCurrency(y.MergedLoss));
            }
    }
    book->SetActiveCell(HistoryFirstRow, 2);
    book->SetModified(false);
}

void TLossHistoryPage::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    TLossScheduleReport* report = nullptr;
    TQvReportData* losses = Losses(data, &report);
    if (!book || !losses || report->IsReadOnly(losses) || report->IsConfirmed(losses))
        return;
    // The history is what the rows hold: a year with a result or a merged loss.
    const bool merged = report->Layout().MergedColumn >= 0;
    // Cleared first so that a year whose amounts were emptied on the sheet disappears from the
    // history instead of keeping its old ones.
    report->ClearHistory(losses);
    // Goes from the bottom up, since the oldest year stands lowest; the years are thus added in
    // rising order.
    for (int row = book->MaxRow(); row >= HistoryFirstRow; --row) {
        const int year = static_cast<int>(std::trunc(book->NumberRC(row, 1)));
        const TQvCurrency result = CurrencyOfDouble(book->NumberRC(row, 2));
        const TQvCurrency loss = merged ? CurrencyOfDouble(book->NumberRC(row, 3)) : 0;
        if (result != 0 || loss != 0)
            report->SetHistoryYear(losses, year, result, loss);
    }
    report->Recalculate(losses);
}

void TLossHistoryPage::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window || !data->Active)
        return;
    // The way back to the schedule; the schedule's UpdateModeCommands shows or hides this command
    // with the mode.
    AddToolbarCommands(data, {DeclareAction(data, DeclCmdLossSchedule)});
}

void TLossHistoryPage::CreateActions(TQvReportData* data)
{
    TCustomReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    TReportAction* edit = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data, QKeySequence(),
                                             LossCmdWhyNotEditable, 10, true, false, true, false, QChar(),
                                             QStringLiteral("编辑"), QStringLiteral("编辑"), QString::fromUtf16(LossHintWhyNotEditable));
    edit->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
}

void TLossHistoryPage::ExecuteAction(TReportAction* sender)
{
    TCustomReport::ExecuteAction(sender);
    TLossScheduleReport* report = nullptr;
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (data && sender->ActionIndex == LossCmdWhyNotEditable && Losses(data, &report))
        AskToShowMainForm(data, report->Layout().MainForm);
}

void TLossHistoryPage::ShowCellHelp(TQvReportData* data)
{
    TCustomReport::ShowCellHelp(data);
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = WindowBook(data);
    // Column 2 of the first year row is this year's result, which the main form supplies; other
    // cells do not get this command.
    if (window && book && book->Col() == 2 && book->Row() == HistoryFirstRow)
        if (TActionItemRec* item = window->GetCellActionItem())
            item->Action = GetAction(data, LossCmdWhyNotEditable);
}

QPoint TLossHistoryPage::GetHintCell(TQvReportData* data, TF1Book* book)
{
    QPoint cell = TCustomReport::GetHintCell(data, book);
    // Years further down share the hint of the second year row: row 4 keeps its own, and row 30 is
    // answered as row 5.
    if (cell.y() > HistoryFirstRow + 1)
        cell.setY(HistoryFirstRow + 1);
    return cell;
}

void TLossHistoryPage::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    TReportChecks checks(data, messages);
    if (!checks.Active() || !data->Active)
        return;
    for (const QString& tip : m_tips)
        checks.Tip(tip);
}
