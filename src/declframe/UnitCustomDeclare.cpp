/*
 * Gives a declaration kind its common behaviour: finding, showing and checking report instances,
 * saving, changing status, and writing or reading a backup. A TCustomDeclare holds a report list,
 * while each declaration record holds its own instances in ReportDataList, at most one of them
 * looked up as active. Showing a report goes through ActivateReport, which hides the active one,
 * draws the new one and then runs CheckDeclare. Status changes are set in memory first and taken
 * back when the store refuses them. A backup is tried out on a temporary declaration before it
 * touches the real one. Data blocks of unknown kinds are kept as raw bytes by TUnknownReport.
 */
#include "UnitCustomDeclare.h"

#include "DeclareBackup.h"
#include "DeclareCommands.h"
#include "DeclareStream.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvGbk.h"
#include "QvModules.h"
#include "ReportActions.h"
#include "StreamOperation.h"
#include "UnitFormReport.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <dlfcn.h>

// --- cell texts ------------------------------------------------------------------------------

bool SplitFirstWord(const QString& line, QString& first, QString& rest)
{
    // The trimmed copy is taken before anything is assigned, so a caller may pass the same string
    // as `line` and `rest`, as ParseCellTextLine does.
    const QString trimmed = line.trimmed();
    qsizetype at = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (trimmed[i] == u' ' || trimmed[i] == u'\t') {
            at = i;
            break;
        }
    }
    // A line with a single word, or an empty one, answers false and leaves both outputs untouched.
    if (at < 0)
        return false;
    first = trimmed.left(at).trimmed();
    rest = trimmed.mid(at + 1).trimmed();
    return true;
}

// Takes the line apart word by word: code, column, row, and what remains is the text within its
// delimiters. A line such as `7 3 5 "ab"` gives code 7, column 3, row 5 and text ab. False when
// any of the first three is not followed by something more; the outputs may then be partly filled.
bool ParseCellTextLine(const QString& line, QString& code, std::int32_t& column, std::int32_t& row,
                       QString& text)
{
    QString rest;
    QString field;
    if (!SplitFirstWord(line, code, rest))
        return false;
    if (!SplitFirstWord(rest, field, rest))
        return false;
    // A field that is no number becomes 0 here without failing the line; LoadCellContents drops
    // such cells because it wants column and row above 0.
    column = field.toInt();
    if (!SplitFirstWord(rest, field, rest))
        return false;
    row = field.toInt();
    // The text includes one delimiter on either side, so `""` (2 characters) is empty and `"a"` (3
    // characters) is the shortest that holds anything. The delimiters are cut off without checking
    // what they are.
    if (rest.size() < 3) {
        text.clear();
    } else {
        text = rest.mid(1, rest.size() - 2);
        // The file writes a line break as a backslash and a letter, since a real one would end the
        // entry; both spellings become CR LF.
        text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        text.replace(QStringLiteral("\\N"), QStringLiteral("\r\n"));
    }
    return true;
}

namespace {

// One table for the whole process, shared by the declaration kinds and kept until the last holder
// lets go.
QList<TCellContent> g_cellContents;
bool g_cellContentsLoaded = false;
// Number of LoadCellContents calls not yet answered by FreeCellContents.
int g_cellContentHolders = 0;

}  // namespace

// Fills the shared table from the first resource that can be opened; later calls only add a
// holder, whatever path they name, until the table has been freed.
void LoadCellContents(const QString& resourcePath)
{
    // Counted before the early returns, so a call that loads nothing still has to be paired with
    // FreeCellContents.
    ++g_cellContentHolders;
    if (g_cellContentsLoaded || resourcePath.isEmpty())
        return;
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly))
        return;
    // Set only once the file is open: after a failed open the next holder tries again, while a
    // file without usable lines still counts as loaded.
    g_cellContentsLoaded = true;
    const QString content = GbkDecode(resource.readAll());
    for (const QString& line : content.split(u'\n')) {
        QString code;
        TCellContent cell;
        if (!ParseCellTextLine(line, code, cell.Column, cell.Row, cell.Text))
            continue;
        if (code.isEmpty() || cell.Column <= 0 || cell.Row <= 0)
            continue;
        cell.ReportCode = code;
        g_cellContents.append(cell);
    }
}

// Drops one holder and empties the table when it was the last. With two holders the first call
// only brings the count to 1. The loaded flag is reset too, so a later LoadCellContents reads
// afresh.
void FreeCellContents()
{
    if (g_cellContentHolders > 0 && --g_cellContentHolders > 0)
        return;
    g_cellContents.clear();
    g_cellContentsLoaded = false;
}

// The reference is to the shared list itself, whose entries vanish when the last holder frees
// them; copy what must outlive that.
const QList<TCellContent>& CellContents() { return g_cellContents; }

// --- declaration base ------------------------------------------------------------------------

TCustomDeclare::TCustomDeclare(IQvDeclares* declares, const QString& contentResource)
    : Declares(declares)
{
    LoadCellContents(contentResource);
    // Remembered so that the destructor gives back exactly the one hold taken here.
    m_holdsCellContents = true;
}

TCustomDeclare::~TCustomDeclare()
{
    if (m_holdsCellContents)
        FreeCellContents();
    if (Reports)
        Reports->Free();
}

// The answer is an untyped pointer, so it has to be cast to exactly the interface asked for: the
// bases of this object can lie at different addresses, and a plain `this` would be wrong for some
// of them.
void* TCustomDeclare::FindInterface(const QUuid& iid)
{
    if (iid == IQvDeclare2::IID)
        return static_cast<IQvDeclare2*>(this);
    if (iid == IQvDeclare::IID)
        return static_cast<IQvDeclare*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

IQvFramer* TCustomDeclare::GetFramer() { return Declares ? Declares->GetFramer() : nullptr; }

std::int32_t TCustomDeclare::CloseDeclare(TDeclareRec* decl)
{
    if (decl && decl->EditWindow) {
        IDeclareEditWindow* window = decl->EditWindow;
        // The record forgets the window before it is freed, so code that runs during the freeing
        // finds no window instead of a dying one.
        decl->EditWindow = nullptr;
        window->Free();
    }
    return 0;
}

// An unknown code is answered with the first report of the list, not with null; null comes back
// only for a missing or empty list. A caller that must know whether the code matched has to
// compare GetCode itself.
IQvReport* TCustomDeclare::FindReport(std::int32_t code)
{
    if (!Reports || Reports->GetCount() == 0)
        return nullptr;
    const std::int32_t count = Reports->GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        IQvReport* report = Reports->GetItem(i);
        if (report && report->GetCode() == code)
            return report;
    }
    return Reports->GetItem(0);
}

// Gives the first instance of that report; GetReportDataList collects them when a report may occur
// several times. Unlike FindReport there is no fallback, so null means there is none.
TQvReportData* TCustomDeclare::FindReportData(TDeclareRec* decl, std::int32_t code)
{
    if (!decl || !decl->ReportDataList)
        return nullptr;
    for (TQvReportData* data : std::as_const(*decl->ReportDataList)) {
        if (data && data->Report && data->Report->GetCode() == code)
            return data;
    }
    return nullptr;
}

std::int32_t TCustomDeclare::GetReportDataList(TDeclareRec* decl, std::int32_t code, TReportDataList* list)
{
    if (!list)
        return 0;
    // Cleared before the declaration is looked at, so the list never keeps entries of an earlier
    // call. The instances put in it still belong to the declaration.
    list->clear();
    if (!decl || !decl->ReportDataList)
        return 0;
    for (TQvReportData* data : std::as_const(*decl->ReportDataList)) {
        if (data && data->Report && data->Report->GetCode() == code)
            list->append(data);
    }
    return static_cast<std::int32_t>(list->size());
}

// The active instance is found by its mark, not stored anywhere else; the first marked one wins,
// and null means that no report is shown.
TQvReportData* TCustomDeclare::GetActiveReportData(TDeclareRec* decl)
{
    if (!decl || !decl->ReportDataList)
        return nullptr;
    for (TQvReportData* data : std::as_const(*decl->ReportDataList)) {
        if (data && data->Active != 0)
            return data;
    }
    return nullptr;
}

void TCustomDeclare::AddReportNode(TDeclareRec* decl, TReportGroupRec* node)
{
    if (decl && decl->EditWindow)
        decl->EditWindow->UpdateReportGroup(node);
}

void TCustomDeclare::SelectionChanged(TDeclareRec* decl)
{
    if (TQvReportData* active = GetActiveReportData(decl))
        active->Report->ShowCellHelp(active);
}

// Works in three passes: reset the results, run the checks, choose the icons. Since the resetting
// is finished before the first check starts, whatever a check records on another instance is not
// wiped again.
void TCustomDeclare::CheckDeclare(TDeclareRec* decl, TReportExInfoList* messages)
{
    ClearReportExInfoList(messages);
    if (!decl || !decl->ReportDataList)
        return;
    // A report may add or drop instances while it checks: work on a copy of the list.
    const TReportDataList instances = *decl->ReportDataList;
    for (TQvReportData* data : instances) {
        data->ErrorCount = data->DoubtCount = data->HintCount = 0;
        data->Errors.clear();
        data->Doubts.clear();
        data->Hints.clear();
    }
    for (TQvReportData* data : instances)
        data->Report->CheckReport(data, messages);
    const std::uint8_t status = GetDeclareStatus(decl);
    for (TQvReportData* data : instances) {
        // Action 0 of an instance is the one that shows it, so its image carries the state of the
        // report.
        TReportAction* show = OwnAction(data->Report->GetAction(data, 0));
        if (!show)
            continue;
        // The first case that applies wins: status of the declaration, then active, then errors,
        // doubts and hints. In an undeclared declaration the active report shows the active image
        // even with 3 errors, while an inactive one with 0 errors and 2 doubts shows the doubts
        // image.
        int image = ImageReportPlain;
        if (status == QvStatusConfirmed)
            image = ImageDeclareConfirmed;
        else if (status == QvStatusDeclared)
            image = ImageDeclareDeclared;
        else if (data->Active)
            image = ImageReportActive;
        else if (data->ErrorCount > 0)
            image = ImageReportErrors;
        else if (data->DoubtCount > 0)
            image = ImageReportDoubts;
        else if (data->HintCount > 0)
            image = ImageReportHints;
        show->SetImageIndex(image);
    }
}

// With no active report neither the text nor `cancel` is changed, so the caller's own initial
// value decides.
void TCustomDeclare::StartEdit(TDeclareRec* decl, QString& editString, bool& cancel)
{
    if (TQvReportData* active = GetActiveReportData(decl))
        active->Report->StartEdit(active, editString, cancel);
}

void TCustomDeclare::EndEdit(TDeclareRec* decl, QString& editString, bool& cancel)
{
    if (TQvReportData* active = GetActiveReportData(decl))
        active->Report->EndEdit(active, editString, cancel);
}

// Brings what was typed in the grid into the active instance. Saving and printing call this first,
// since they work from the instances and not from the grid.
void TCustomDeclare::ReadBackActiveReport(TDeclareRec* decl)
{
    TQvReportData* active = GetActiveReportData(decl);
    TF1Book* book = decl && decl->EditWindow ? decl->EditWindow->GetReportBook() : nullptr;
    if (!active || !book)
        return;
    // The command that reads back has ended the grid's edit before it ran (a refused entry stops
    // it there: TCustomReportAction::Execute); a value refused here stays out.
    if (!book->EndEdit())
        book->CancelEdit();
    active->Report->ReadBook(active, book);
    // The change mark moves from the grid to the declaration and is cleared in the grid, so a
    // later call sets Modified again only for new entries.
    if (book->Modified()) {
        decl->Modified = 1;
        book->SetModified(false);
    }
}

void TCustomDeclare::PrintAll(TDeclareRec* decl)
{
    // Must come before the print items are collected, or the last entries in the grid would be
    // missing from them.
    ReadBackActiveReport(decl);
    TPrintItemList list;
    GetPrintItems(decl, &list);
    if (!list.isEmpty())
        CallShowPrintAllDialog(&list);
    // The items filled in by GetPrintItems belong to this method and are freed whether or not the
    // dialog was shown.
    qDeleteAll(list);
}

// Looks the entry up in a library that is already loaded and answers null when the library or the
// symbol is not there, so the result has to be tested before it is called.
TNewDeclareEditWindowEntry BindNewDeclareEditWindow()
{
    TNewDeclareEditWindowEntry entry = nullptr;
    if (void* library = dlopen("libsheetdesk.so", RTLD_LAZY | RTLD_NOLOAD)) {
        entry = reinterpret_cast<TNewDeclareEditWindowEntry>(dlsym(library, "NewDeclareEditWindow"));
        // Gives back only the reference taken by dlopen above; the entry stays valid as long as
        // the library's other users keep it loaded.
        dlclose(library);
    }
    return entry;
}

// False means either that the library or its entry is not there, or that the dialog itself
// answered false; the caller cannot tell these apart.
bool CallShowPrintAllDialog(TPrintItemList* list)
{
    // Only a library the host has already loaded is used: RTLD_NOLOAD never loads it.
    const QByteArray path = QFile::encodeName(ModuleFileOf(AppPath(), QStringLiteral("sheetdesk")));
    void* module = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return false;
    auto show = reinterpret_cast<TShowPrintAllDialog>(dlsym(module, "ShowPrintAllDialog"));
    const bool result = show ? show(list) : false;
    dlclose(module);
    return result;
}

// --- report list -----------------------------------------------------------------------------

TCustomReports::~TCustomReports() { FreeReports(); }

void* TCustomReports::FindInterface(const QUuid& iid)
{
    if (iid == IQvReports::IID)
        return static_cast<IQvReports*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

std::int32_t TCustomReports::LoadReports()
{
    // In a list that starts empty the placeholder takes index 0, which is the report FindReport
    // falls back on for a code it does not know.
    Items.append(new TUnknownReport(this));
    return GetCount();
}

std::int32_t TCustomReports::FreeReports()
{
    // Each report leaves the list before it is freed, so the list never holds a dead pointer, and
    // a second call, such as the one from the destructor, finds nothing to do.
    while (!Items.isEmpty())
        Items.takeLast()->Free();
    return 0;
}

IQvFramer* TCustomReports::GetFramer() { return Owner ? Owner->GetFramer() : nullptr; }

IQvReport* TCustomReports::GetItem(std::int32_t index)
{
    return index >= 0 && index < Items.size() ? Items[index] : nullptr;
}

// --- placeholder report ----------------------------------------------------------------------

void AttachReportData(TQvReportData* data, TDeclareRec* decl)
{
    // A null declaration is allowed: the instance then belongs to no list and its creator must
    // free it.
    data->Declare = decl;
    if (!decl)
        return;
    // The list is made on demand; FreeReportDataList deletes it and sets it to null, after which
    // the next attached instance gets a new one.
    if (!decl->ReportDataList)
        decl->ReportDataList = new TReportDataList;
    decl->ReportDataList->append(data);
}

// Undoes AttachReportData and frees the actions, but neither the data block nor the instance:
// FreeReportData does those before and after.
void DetachReportData(TQvReportData* data)
{
    if (data->Declare && data->Declare->ReportDataList)
        data->Declare->ReportDataList->removeOne(data);
    if (data->Actions) {
        FreeObjects(*data->Actions);
        delete data->Actions;
        data->Actions = nullptr;
    }
}

IDeclareEditWindow* EditWindowOf(const TQvReportData* data)
{
    return data && data->Declare ? data->Declare->EditWindow : nullptr;
}

// Hands the showing over to the declaration while some report is active, and answers true when it
// did. TCustomDeclare::ActivateReport hides that report and calls ShowReport again, so HideReport
// has to clear the active mark: only then does this answer false and let the report draw itself.
bool ActivateThroughDeclaration(IQvReports* reports, TQvReportData* data)
{
    IQvDeclare2* owner = reports ? reports->GetDeclare() : nullptr;
    if (!owner || !owner->GetActiveReportData(data->Declare))
        return false;
    owner->ActivateReport(data);
    return true;
}

// The actions are created at the first request for one. Null stands for no instance, no actions or
// an index out of range, so callers can probe without knowing the count.
TReportAction* InstanceAction(IQvReport* report, TQvReportData* data, std::int32_t index)
{
    if (!data)
        return nullptr;
    if (!data->Actions)
        report->CreateActions(data);
    if (!data->Actions || index < 0 || index >= data->Actions->size())
        return nullptr;
    return static_cast<TReportAction*>(data->Actions->at(index));
}

TReportAction* ResetInstanceActions(TQvReportData* data, std::int32_t imageIndex, QChar menuChar,
                                    const std::function<void(TReportAction*)>& handler)
{
    // Pointers to the instance's earlier actions are dead after this; only the list object is
    // reused.
    if (data->Actions)
        FreeObjects(*data->Actions);
    else
        data->Actions = new TReportActionList;
    TReportAction* show = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data,
                                             QKeySequence(), 0, imageIndex, true, false, true, false, menuChar,
                                             QString(), data->Name, data->Name);
    show->OnExecute = handler;
    return show;
}

void* TUnknownReport::FindInterface(const QUuid& iid)
{
    if (iid == IQvReport::IID)
        return static_cast<IQvReport*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

IQvFramer* TUnknownReport::GetFramer() { return Reports ? Reports->GetFramer() : nullptr; }

// The new instance is owned through the declaration's list, if there is a declaration, and is
// released by FreeReportData.
TQvReportData* TUnknownReport::CreateReportData(TDeclareRec* decl)
{
    auto* data = new TQvReportData;
    data->Report = this;
    data->Name = QString::fromUtf16(UnknownReportName);
    AttachReportData(data, decl);
    AllocData(data);
    return data;
}

void TUnknownReport::AllocData(TQvReportData* data)
{
    // Any earlier block is freed first, so calling this on a filled instance empties it rather
    // than leaking; deleting a null block does nothing.
    FreeData(data);
    data->Block = new TUnknownReportBlock;
}

void TUnknownReport::FreeReportData(TQvReportData* data)
{
    if (!data)
        return;
    // The block goes first, while the instance still exists, then the instance leaves its
    // declaration, and only then is it deleted; otherwise the declaration's list would keep a dead
    // pointer.
    FreeData(data);
    DetachReportData(data);
    delete data;
}

void TUnknownReport::FreeData(TQvReportData* data)
{
    delete static_cast<TUnknownReportBlock*>(data->Block);
    data->Block = nullptr;
}

void TUnknownReport::CopyData(TQvReportData* source, TQvReportData* dest)
{
    // A source without a block leaves the target as it was; it does not empty it.
    if (!source || !source->Block || !dest)
        return;
    if (!dest->Block)
        AllocData(dest);
    *static_cast<TUnknownReportBlock*>(dest->Block) = *static_cast<TUnknownReportBlock*>(source->Block);
}

std::int32_t TUnknownReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                            std::int32_t version)
{
    if (!data->Block)
        AllocData(data);
    auto* block = static_cast<TUnknownReportBlock*>(data->Block);
    const qint64 start = stream->pos();
    // Read in pieces: the announced size comes from the data and is never trusted.
    block->Buffer.clear();
    // A negative size counts as 0. A size of 100000 is read as 65536 and then 34464 bytes.
    qint64 remaining = std::max<std::int32_t>(size, 0);
    while (remaining > 0) {
        const QByteArray piece = stream->read(std::min<qint64>(remaining, 65536));
        if (piece.isEmpty())
            break;
        block->Buffer.append(piece);
        remaining -= piece.size();
    }
    // A block cut short in its stream keeps what was there: writing the missing part back as
    // zeros could invent a block of any size from one damaged length.
    block->Size = static_cast<std::int32_t>(block->Buffer.size());
    // The answer is what was really consumed, which is less than `size` when the stream ends
    // early.
    return static_cast<std::int32_t>(stream->pos() - start);
}

std::int32_t TUnknownReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    auto* block = static_cast<TUnknownReportBlock*>(data->Block);
    if (!block)
        return 0;
    // The bytes go out as they came in, so a block no report understands survives loading and
    // saving.
    stream->write(block->Buffer);
    return static_cast<std::int32_t>(block->Buffer.size());
}

void TUnknownReport::ShowReport(TQvReportData* data)
{
    if (!data || ActivateThroughDeclaration(Reports, data))
        return;
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window)
        return;
    if (TF1Book* book = window->GetReportBook()) {
        // The cells are cleared at the old grid size, before the grid shrinks to a single cell
        // below.
        if (book->MaxRow() > 0 && book->MaxCol() > 0)
            book->ClearRange(1, 1, book->MaxRow(), book->MaxCol(), F1ClearAll);
        book->SetMaxCol(1);
        book->SetMaxRow(1);
    }
    window->ShowCellInfo(QString::fromUtf16(UnknownReportNotes));
    window->ShowReportNotes(QString::fromUtf16(UnknownReportNotes));
}

TReportAction* TUnknownReport::GetAction(TQvReportData* data, std::int32_t index)
{
    return InstanceAction(this, data, index);
}

std::int32_t TUnknownReport::GetDataCode(TQvReportData* data)
{
    auto* block = data ? static_cast<TUnknownReportBlock*>(data->Block) : nullptr;
    return block ? block->BlockId : 0;
}

void TUnknownReport::CreateActions(TQvReportData* data)
{
    // The handler holds a pointer to this report, which therefore has to outlive the instance's
    // actions.
    if (data)
        ResetInstanceActions(data, ImageReportErrors, QChar(), [this](TReportAction* sender) { ExecuteAction(sender); });
}

void TUnknownReport::ExecuteAction(TReportAction* sender)
{
    if (!sender || sender->ActionIndex != 0 || !sender->DeclareData || !sender->ReportData)
        return;
    if (IQvDeclare2* owner = Reports ? Reports->GetDeclare() : nullptr)
        owner->ActivateReport(sender->ReportData);
}

// Column and row are ignored: this is the way the id of the unknown block gets into the instance,
// and GetDataCode gives it back.
void TUnknownReport::SetInteger(TQvReportData* data, std::int32_t col, std::int32_t row, std::int32_t value)
{
    if (auto* block = data ? static_cast<TUnknownReportBlock*>(data->Block) : nullptr)
        block->BlockId = value;
}

bool TCustomDeclare::StoreDeclaration(TDeclareRec* decl, QString* why)
{
    IQvFramer* framer = GetFramer();
    IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr;
    // The store answers 0 for success. A missing framer or store counts as a refusal and gets the
    // same message; showing it is left to the caller.
    if (store && store->SaveDeclaration(decl) == 0)
        return true;
    if (why)
        *why = QStringLiteral("申报数据没有保存：纳税人数据库 (Qvdata.db) 拒绝写入。\r\n\r\n"
                              "所做的修改仍然保留在窗口中。请检查磁盘空间以及数据文件是否可写，然后再次保存。");
    return false;
}

bool TCustomDeclare::SaveDeclareData(TDeclareRec* decl)
{
    if (!decl || IsReadOnlyUser(decl))
        return false;
    // Entries are taken from the grid only below the declared status; from then on the declaration
    // is saved as its instances stand.
    if (GetDeclareStatus(decl) < QvStatusDeclared)
        ReadBackActiveReport(decl);
    QString why;
    if (!StoreDeclaration(decl, &why)) {
        IQvFramer* framer = GetFramer();
        ShowErrorMessage(framer ? framer->GetAppHandle() : nullptr, why);
        return false;
    }
    // Cleared only after the store accepted the data, so a failed save leaves the declaration
    // marked as changed.
    decl->Modified = 0;
    return true;
}

bool TCustomDeclare::LoadThroughStore(TDeclareRec* decl, bool load)
{
    IQvFramer* framer = GetFramer();
    IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr;
    if (!decl || !load || !store)
        return false;
    const bool loaded = store->LoadDeclarationData(decl) == 0;
    decl->Modified = 0;
    return loaded;
}

// Works from the end because FreeReportData is expected to take the instance out of this very
// list. After that call `data` may be dead: it is only compared as an address, never followed.
void TCustomDeclare::FreeReportDataList(TDeclareRec* decl)
{
    if (!decl || !decl->ReportDataList)
        return;
    while (!decl->ReportDataList->isEmpty()) {
        TQvReportData* data = decl->ReportDataList->last();
        if (data && data->Report)
            data->Report->FreeReportData(data);
        // A report that did not detach its instance must not make this loop endless.
        if (!decl->ReportDataList->isEmpty() && decl->ReportDataList->last() == data)
            decl->ReportDataList->removeLast();
    }
    delete decl->ReportDataList;
    decl->ReportDataList = nullptr;
}

void TCustomDeclare::ClearWindowTrees(TDeclareRec* decl)
{
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window)
        return;
    for (TActionItemList* list : {window->GetEditMenuItems(), window->GetReportToolbarItems(), window->GetHelpMenuItems(),
                                  window->GetSystemMenuItems(), window->GetMainToolbarItems(), window->GetViewMenuItems()})
        if (list)
            ClearActionItems(*list, true);
    if (TReportGroupList* groups = window->GetReportGroups())
        ClearReportGroups(*groups);
}

// Modified is set only when an instance was really created, so calling this for a report already
// present does not mark the declaration as changed.
void TCustomDeclare::EnsureReportData(TDeclareRec* decl, std::int32_t id)
{
    if (FindReportData(decl, id))
        return;
    if (IQvReport* report = FindReport(id)) {
        report->CreateReportData(decl);
        decl->Modified = 1;
    }
}

void TCustomDeclare::RemoveReportData(TDeclareRec* decl, std::int32_t id)
{
    // Goes on until no instance of the report is left. This ends only because FreeReportData
    // removes the instance from the list; otherwise the same one would be found again.
    while (TQvReportData* data = FindReportData(decl, id)) {
        data->Report->FreeReportData(data);
        decl->Modified = 1;
    }
}

// Counts the taxpayer's other declarations of this kind for the same year; `decl` itself is left
// out, so 0 means it is the only one.
int TCustomDeclare::SameYearDeclarations(TDeclareRec* decl)
{
    int count = 0;
    if (decl && decl->Taxpayer && decl->Taxpayer->Declarations)
        for (TDeclareRec* other : *decl->Taxpayer->Declarations)
            if (other && other != decl && other->Declare && other->Declare->GetCode() == Code &&
                GetDeclareYear(other) == GetDeclareYear(decl))
                ++count;
    return count;
}

void TCustomDeclare::LoadKindIcons(const QString& folder)
{
    m_kindIcon = QIcon(folder + QStringLiteral("/X20000.svg"));
    // Index 0 to 3 takes X20001 to X20004; DeclareStatusIcon reads them as plain, modified,
    // declared and confirmed.
    for (int i = 0; i < 4; ++i)
        m_declareIcons[i] = QIcon(folder + QStringLiteral("/X2000%1.svg").arg(i + 1));
}

QIcon TCustomDeclare::GetDeclareIcon(TDeclareRec* decl) { return DeclareStatusIcon(decl, m_declareIcons); }

QIcon DeclareStatusIcon(const TDeclareRec* decl, const QIcon (&icons)[4])
{
    if (!decl)
        return icons[0];
    // Unsaved changes come before the status, so a declared declaration with changes shows the
    // modified icon.
    if (decl->Modified)
        return icons[1];
    switch (GetDeclareStatus(decl)) {
    case QvStatusDeclared: return icons[2];
    case QvStatusConfirmed: return icons[3];
    default: return icons[0];
    }
}

// Sets the whole calendar year before the current one: on any day of 2024 the period is 1 January
// to 31 December 2023.
void SetPreviousYearPeriod(TDeclareRec* decl)
{
    const QDate today = QDate::currentDate();
    const QDate yearEnd(today.year() - 1, 12, 31);
    decl->CT = NowSerial();
    decl->LT = decl->CT;
    decl->SB = DateToSerial(QDate(today.year() - 1, 1, 1));
    decl->SE = DateToSerial(yearEnd);
    // Only the low 16 bits take the day number of the year's end; the upper bits of ST keep what
    // they held.
    decl->ST = (decl->ST & ~0xFFFF) | (static_cast<std::int32_t>(DateToSerial(yearEnd)) & 0xFFFF);
}

QString SameYearDeclarationQuestion(int count, const QString& taxpayer, int year)
{
    return QStringLiteral("当前系统中已经存在%1份纳税人%2的%3年度企业所得税申报表，单一纳税人只需要进行一份年度报表数据申报工作。\r\n"
                          "为同一纳税人建立多份相同年度的申报数据将容易造成多套报表不容易分辨和混淆！\r\n\r\n"
                          "你确实需要进行多份年度申报么？\r\n选择〔是〕系统将为你建立申报报表；\r\n选择〔否〕将放弃当前申报的建立。")
        .arg(count)
        .arg(taxpayer)
        .arg(year);
}

// Sets the status and the optional lock byte in memory, since the store saves the record as it
// stands, and puts both back when it refuses. Going from declared to confirmed writes 0xFF to the
// lock; after a failed save the status is declared again and the lock has its old value.
bool TCustomDeclare::ChangeStoredStatus(TDeclareRec* decl, std::uint8_t newStatus, std::uint8_t* lockFlag)
{
    TQvReportData* active = GetActiveReportData(decl);
    // The active report is hidden before the change and shown again after it, so that it is drawn
    // under the status that finally holds.
    if (active)
        active->Report->HideReport(active);
    const std::uint8_t oldStatus = GetDeclareStatus(decl);
    const std::uint8_t oldLock = lockFlag ? *lockFlag : 0;
    const auto apply = [&](std::uint8_t status, std::uint8_t lock) {
        SetDeclareStatus(decl, status);
        if (lockFlag)
            *lockFlag = lock;
    };
    apply(newStatus, newStatus == QvStatusConfirmed ? 0xFF : 0);
    QString why;
    const bool stored = StoreDeclaration(decl, &why);
    if (stored)
        decl->Modified = 0;
    else
        apply(oldStatus, oldLock);  // what the window shows is what is stored
    RefreshDeclareCaption(decl);
    if (active)
        ActivateReport(active);
    if (!stored)
        ShowErrorMessage(QApplication::activeWindow(), QStringLiteral("申报状态没有改变。\r\n\r\n") + why);
    return stored;
}

// Expects an undeclared declaration whose filing files are already written: on failure the status
// goes back to undeclared, not to whatever it was before. The files stay in place, which is why
// the message names the target.
bool TCustomDeclare::StoreFiledStatus(TDeclareRec* decl, const QString& target, QString* error)
{
    SetDeclareStatus(decl, QvStatusDeclared);
    QString why;
    const bool stored = StoreDeclaration(decl, &why);
    if (stored)
        decl->Modified = 0;
    else
        SetDeclareStatus(decl, QvStatusUndeclared);
    RefreshDeclareCaption(decl);
    if (TQvReportData* active = GetActiveReportData(decl))
        ActivateReport(active);
    if (!stored && error)
        *error = QStringLiteral("申报文件已经写入%1，但申报状态未能记录，申报数据仍为未申报状态。\r\n\r\n").arg(target) + why;
    return stored;
}

bool AskDiscardChanges(QWidget* parent)
{
    return AskWarning(parent,
                      QStringLiteral("你确认要放弃自上次执行〔保存〕功能后所有的修改结果么？\r\n\r\n"
                                     "选择〔确定〕将放弃当前的所有修改并将重新读入数据；\r\n选择〔取消〕将返回编辑界面继续操作。"),
                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

// Runs a report's action at once and answers null; for an action of the declaration itself it
// answers the declaration. Null therefore tells the caller that nothing is left to do.
TDeclareRec* TCustomDeclare::CommandDeclare(TReportAction* action)
{
    if (!action)
        return nullptr;
    if (action->ReportData) {
        action->ReportData->Report->ExecuteAction(action);
        return nullptr;
    }
    return action->DeclareData;
}

// Switches the window to another report. The order matters: the old report is hidden while it is
// still the active one, the new one is drawn, and the checks come after that so the icons reflect
// the new state.
void TCustomDeclare::ActivateReport(TQvReportData* data)
{
    if (!data || !data->Declare || !data->Declare->EditWindow)
        return;
    TDeclareRec* decl = data->Declare;
    IDeclareEditWindow* window = decl->EditWindow;
    if (TQvReportData* active = GetActiveReportData(decl))
        active->Report->HideReport(active);
    UpdateActionStates(decl);
    // Columns go into the upper 16 bits and rows into the lower: 2 frozen columns and 3 rows give
    // 131075.
    window->SetFreezePoint((std::int32_t(data->Report->GetFrozenCols()) << 16) | data->Report->GetFrozenRows());
    data->Report->ShowReport(data);
    window->SetCurrentReport(data);
    window->ClearCheckMessages();
    CheckDeclare(decl, window->GetCheckMessages());
    window->RefreshCheckMessages();
    // Toolbar and menu are rebuilt after CheckDeclare, which has just chosen the images of the
    // show actions.
    window->RebuildReportToolbar();
    window->RebuildEditMenu();
    RefreshDeclareCaption(decl);
}

// --- backup of one declaration ------------------------------------------------------------------

bool TCustomDeclare::WriteBackupOf(TDeclareRec* decl, const QString& fileName, const QString& taxpayerId,
                                   const QString& entryName, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The call through the interface reaches the SaveToStream of the actual kind. The declaration
    // is written to memory in full before a backup file is touched.
    static_cast<IQvDeclare*>(this)->SaveToStream(decl, &buffer);
    return WriteDeclareBackup(bytes, fileName, taxpayerId, entryName, error);
}

// The file is unpacked, checked and, if needed, confirmed by the user before the declaration is
// changed. False with a text in *error is a failure; false with an empty one means the user
// declined, and nothing should be shown.
bool TCustomDeclare::ReadBackupInto(TDeclareRec* decl, const QString& fileName, QString* error)
{
    QByteArray bytes;
    if (!decl || !ReadDeclareBackup(fileName, &bytes, error))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!CheckStream(decl, &buffer, error))
        return false;
    // Another taxpayer's data, or another period's, are taken only when the user says so.
    const TStreamMadeFor madeFor = StreamMadeFor(decl, &buffer);
    bool adopt = false;
    // Taken before loading, because the stream may bring its own period into the declaration;
    // KeepOwnPeriod puts this one back afterwards.
    const TReturnPeriod own = DeclarePeriod(decl);
    const bool otherPeriod = IsOtherPeriod(madeFor.Period, own);
    const auto returnOf = [this](const TTaxpayerIdentity& taxpayer, const TReturnPeriod& of) {
        return TaxpayerCaption(taxpayer) + u' ' + PeriodCaption(of);
    };
    if (!AcceptDataOfTaxpayer(decl, madeFor.Taxpayer, &adopt) ||
        (otherPeriod && decl->Taxpayer &&
         !AcceptDataOfReturn(returnOf(madeFor.Taxpayer, madeFor.Period), returnOf(IdentityOf(*decl->Taxpayer), own)))) {
        if (error)
            error->clear();
        return false;
    }
    // A stream that frames soundly is never empty: a load that reads none of it refused it, and
    // left the declaration as it was.
    if (static_cast<IQvDeclare*>(this)->LoadFromStream(decl, &buffer) <= 0) {
        if (error)
            *error = QStringLiteral("文件%1中的申报数据未能读入。").arg(fileName);
        return false;
    }
    if (otherPeriod)
        KeepOwnPeriod(decl, own);
    if (adopt)
        AdoptTaxpayer(decl);
    // The data read is so far only in memory, so it has to count as an unsaved change.
    decl->Modified = 1;
    RefreshDeclareCaption(decl);
    return true;
}

// A data year of 0 is unknown and never counts as different. Quarter and month are compared only
// when both sides have one: second quarter against third quarter of 2023 differ, second quarter
// against 2023 without a quarter do not.
bool TCustomDeclare::IsOtherPeriod(const TReturnPeriod& data, const TReturnPeriod& own)
{
    const auto differ = [](int a, int b) { return a != 0 && b != 0 && a != b; };
    return data.Year != 0 && (data.Year != own.Year || differ(data.Quarter, own.Quarter) || differ(data.Month, own.Month));
}

TCustomDeclare::TStreamMadeFor TCustomDeclare::StreamMadeFor(TDeclareRec*, QIODevice* stream)
{
    const qint64 start = stream->pos();
    const TDeclareStreamHeader header = ReadDeclareStreamHeader(stream);
    // The header is only peeked at; LoadFromStream needs the stream at its start again.
    stream->seek(start);
    return {{RightTrimmed(header.TaxpayerId), header.TaxpayerName, {}, DeclareStreamNameBytes}, {header.Year}};
}

TCustomDeclare::TReturnPeriod TCustomDeclare::DeclarePeriod(const TDeclareRec* decl) const { return {GetDeclareYear(decl)}; }

// The finest known unit wins: month 5 of 2023 gives 2023年5月 and the name of the kind, and only
// without month and quarter does the year's caption apply.
QString TCustomDeclare::PeriodCaption(const TReturnPeriod& period) const
{
    if (period.Month != 0)
        return QStringLiteral("%1年%2月%3").arg(period.Year).arg(period.Month).arg(Name);
    if (period.Quarter != 0)
        return QStringLiteral("%1年第%2季度%3").arg(period.Year).arg(period.Quarter).arg(Name);
    return YearCaption(period.Year);
}

// Lets `read` load the stream into a temporary declaration with the real one's period, status and
// flags, then frees it and rewinds the stream. The taxpayer is shared with the real declaration,
// not copied, so `read` must not change it. The trial is gone on return, so no pointer into it may
// be kept.
void TCustomDeclare::ReadIntoTrial(TDeclareRec* decl, QIODevice* stream, const std::function<void(TDeclareRec* trial)>& read)
{
    const qint64 start = stream->pos();
    TDeclareRec trial;
    trial.Declare = this;
    trial.Taxpayer = decl->Taxpayer;
    trial.SB = decl->SB;
    trial.SE = decl->SE;
    trial.ST = decl->ST;
    trial.Flags = decl->Flags;
    AllocDeclareData(&trial);
    // Made here if allocation did not, since callbacks such as the one in CheckStream go through
    // the list without testing it.
    if (!trial.ReportDataList)
        trial.ReportDataList = new TReportDataList;
    read(&trial);
    ReleaseDeclareData(&trial);
    FreeReportDataList(&trial);
    stream->seek(start);
}

QString TCustomDeclare::YearCaption(int year) const { return QStringLiteral("%1年度%2").arg(year).arg(Name); }

// Checks the framing first, because the trial read relies on it, then the amounts of the form
// reports. Reports of other types are read but their contents are not judged.
bool TCustomDeclare::CheckStream(TDeclareRec* decl, QIODevice* stream, QString* error)
{
    const QString refused = QStringLiteral("申报数据已损坏，未能读入：\r\n");
    if (!CheckDeclareStreamFraming(stream, error)) {
        if (error)
            error->prepend(refused);
        return false;
    }
    // The schedules read the stream into a declaration of its own, whose amounts are looked at.
    QString unusable;
    ReadIntoTrial(decl, stream, [&](TDeclareRec* trial) {
        // Reading the header for its version also moves the stream past it. As an argument it is
        // evaluated before the call begins, so ReadFramedBlocks starts at the first block.
        ReadFramedBlocks(this, trial, stream, ReadDeclareStreamHeader(stream).DataVersion);
        for (TQvReportData* data : *trial->ReportDataList) {
            const auto* form = dynamic_cast<const TFormReport*>(data->Report);
            const TFormReportData* block = form ? form->FormData(data) : nullptr;
            if (block && !FormAmountsUsable(form->Form(), block->Values)) {
                unusable = form->ReportDisplayName();
                break;
            }
        }
    });
    if (unusable.isEmpty())
        return true;
    if (error)
        *error = refused + QStringLiteral("“%1”中有超出可计算范围的金额。").arg(unusable);
    return false;
}

// --- commands shared by the kinds ----------------------------------------------------------------

bool TCustomDeclare::RunWindowCommand(TDeclareRec* decl, TReportAction* action)
{
    IDeclareEditWindow* window = decl->EditWindow;
    // True means the command belongs here, even when there was no window or active report to carry
    // it out; false leaves the command to the kind's own handling.
    switch (action->ActionIndex) {
    case cmdPageSetup: if (window) window->BookCommand(); return true;
    case cmdPrintPreview: if (window) window->PrintPreview(); return true;
    case cmdPrint: if (window) window->BookCommandFlag(false); return true;
    case cmdPrintDialog: if (window) window->BookCommandFlag(true); return true;
    case cmdPrintAll: PrintAll(decl); return true;
    case cmdRefresh: case cmdExportExcel: case cmdImportExcel: case cmdInsertRow: case cmdDeleteRow:
        // These commands work on the contents of one report, so the active instance's report gets
        // the action itself and picks the command from its index.
        if (TQvReportData* active = GetActiveReportData(decl))
            active->Report->ExecuteAction(action);
        return true;
    default:
        return false;
    }
}
