/*
 * Gives reports their common life: creating an instance, loading its template workbook into the
 * declaration's edit window, running commands on it and reading the sheet back into the instance.
 * The book belongs to the window, not to the report, so ShowReport fills it through LoadBook and
 * HideReport reads it back through ReadBook before the sheet is given up. Commands arrive at
 * ExecuteAction, which passes them to the report now active. The row and ledger variants call the
 * base ShowReport first and then set the declaration's commands. Report files hold a 16-byte head
 * followed by what SaveToStream writes.
 */
#include "UnitReports.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "HelpArchive.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvGbk.h"
#include "ReportActions.h"
#include "SheetTemplate.h"
#include "StreamOperation.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <limits>

namespace {

QString g_templateFolder;

const QString ExcelFilter = QStringLiteral("Excel 文件(*.xlsx)");
const QString ExcelSuffix = QStringLiteral("xlsx");

const char16_t CellHelpHead[] =
    u"<tr><td bgcolor=\"#C0C0C0\" class = \"Title\">●\u3000报表填写相关辅助信息</td></tr><tr><td>";
const char16_t CellHelpTail[] = u"</td></tr>";

const char16_t LedgerHintAddDelete[] = u"本报表可以通过“添加报表”或者“删除报表”功能进行添加和删除。";
const char16_t LedgerHintGuangdong[] =
    u"本台账报表仅仅适用于广东国税下属机关，该信息与企业基本信息的“所在区域”和报表属性“税种主管机关性质”关联确定。";

// Writes a fixed text into a cell, marking the cell as Chinese text.
void WriteCellText(TF1Book* book, int row, int col, const QString& text)
{
    // The character set call names no cell and acts on the active one, so the cell is made active
    // first. This moves the cursor, which ApplyCellTexts puts back at the end. An empty text
    // changes just the font.
    book->SetActiveCell(row, col);
    book->SetFontCharSet(F1CharSetGB2312);
    if (!text.isEmpty())
        book->SetTextRC(row, col, text);
}

}  // namespace

void ApplyReportBookSettings(TF1Book* book)
{
    // Applied after a template is loaded, so these settings replace what the workbook brought with
    // it. The book's own protection is switched off here; StartEdit is what checks a cell's Locked
    // flag.
    const QColor face = ButtonFaceColor();
    book->SetShowEditBar(false);
    book->SetFixedRow(1);
    book->SetFixedCol(1);
    book->SetShowLockedCellsError(false);
    book->SetShowTabs(F1Off);
    book->SetAllowEditHeaders(false);
    book->SetAllowDesigner(false);
    book->SetAllowMoveRange(false);
    book->SetAllowObjSelections(false);
    book->SetAllowCellTextDlg(false);
    book->SetColWidthUnits(F1ColWidthUnitsTwips);
    book->SetHdrHeight(250);
    book->SetHdrWidth(300);
    book->SetPaletteEntry(24, face);
    book->SetAllowResize(true);
    book->SetAllowAutoFill(false);
    book->SetAllowFillRange(false);
    book->SetShowFormulas(false);
    book->SetAllowFormulas(false);
    book->SetAllowDelete(false);
    book->SetEnableProtection(false);
    // A book takes typing on a white ground unless its report is read-only, which the report
    // sets after loading it: a book shown again after a change of status follows the status.
    book->SetAllowInCellEditing(true);
    book->SetBackColor(QColor(Qt::white));
    book->SetExtraColor(face);
    book->SetShowSelections(F1Auto);
    book->SetShowHScrollBar(F1Auto);
    book->SetShowVScrollBar(F1Auto);
    book->SetShowZeroValues(false);
    book->SetTopRow(1);
    book->SetLeftCol(1);
    book->SetCol(1);
    book->SetRow(1);
}

void SetReportTemplateFolder(const QString& resourceFolder) { g_templateFolder = resourceFolder; }
QString ReportTemplateFolder() { return g_templateFolder; }
QString ReportOverrideFolder() { return AppPath() + QStringLiteral("F1BOOK"); }

bool LoadReportWorkbook(const QString& resourceFolder, const QString& code, TF1Book* book)
{
    if (!book)
        return false;
    const TTemplateLoad load = LoadReportTemplate(*book, resourceFolder, ReportOverrideFolder(), code);
    if (!load.Problem.isEmpty())
        ShowWarningMessage(QApplication::activeWindow(), load.Problem);
    if (!load.Loaded)
        return false;
    ApplyReportBookSettings(book);
    return true;
}

// --- report base -----------------------------------------------------------------------------

void* TCustomReport::FindInterface(const QUuid& iid)
{
    // The cast before the conversion to void* matters: the caller turns the pointer back into an
    // IQvReport, whose part need not lie at the start of the object.
    if (iid == IQvReport::IID)
        return static_cast<IQvReport*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

const TReportCodeTable* TCustomReport::CodeTable() const
{
    const auto* list = dynamic_cast<const TCustomReports*>(Reports);
    return list ? list->CodeTable() : nullptr;
}

void TCustomReport::SetCodeIndex(int index)
{
    // Kept in one byte, so an index has to lie in 0..255. Reports must be set before the call, as
    // the table is found through it.
    CodeIndex = static_cast<std::uint8_t>(index);
    const TReportCodeTable* table = CodeTable();
    Code = table ? table->Id(index) : 0;
}

QString TCustomReport::ReportCodeText() const
{
    const TReportCodeTable* table = CodeTable();
    return table ? table->Code(CodeIndex) : QString();
}

QString TCustomReport::ReportDisplayName() const
{
    const TReportCodeTable* table = CodeTable();
    return table ? table->Name(CodeIndex) : QString();
}

QString TCustomReport::GetNotes() { return ReadHelpEntry(ReportCodeText()); }

TQvReportData* TCustomReport::CreateReportData(TDeclareRec* decl)
{
    auto* data = new TQvReportData;
    data->Name = ReportDisplayName();
    AttachReportData(data, decl);
    // Set before AllocData, because a report may find its block through this field, as
    // TReportF2009::Block does.
    data->Report = this;
    AllocData(data);
    return data;
}

void TCustomReport::FreeReportData(TQvReportData* data)
{
    if (!data)
        return;
    // The order matters: hiding reads the sheet back and needs the block and the declaration,
    // detaching comes next, and the block is released before the record that holds it.
    if (data->Active)
        HideReport(data);
    DetachReportData(data);
    FreeData(data);
    delete data;
}

void TCustomReport::AllocData(TQvReportData* data)
{
    // FreeData is virtual, so the block is released by the class that made it. An override such as
    // TReportF2009's calls this first and then stores its new block.
    if (data && data->Block)
        FreeData(data);
}

IQvDeclare2* TCustomReport::OwnerDeclare() const { return Reports ? Reports->GetDeclare() : nullptr; }

TReportAction* TCustomReport::DeclareAction(TQvReportData* data, int index) const
{
    IQvDeclare2* owner = OwnerDeclare();
    return owner && data && data->Declare ? OwnAction(owner->GetAction(data->Declare, index)) : nullptr;
}

void TCustomReport::AddToolbarCommands(const TQvReportData* data, std::initializer_list<TReportAction*> commands)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    TActionItemList* toolbar = window ? window->GetReportToolbarItems() : nullptr;
    if (!toolbar)
        return;
    for (TReportAction* command : commands) {
        // Each command is followed by an item without an action. HideReport takes both off again
        // by cutting the toolbar back to its first two items.
        toolbar->append(NewActionItem(command, 0));
        toolbar->append(NewActionItem(nullptr, 0));
    }
}

TF1Book* TCustomReport::WindowBook(const TQvReportData* data)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    return window ? window->GetReportBook() : nullptr;
}

void TCustomReport::ShowReport(TQvReportData* data)
{
    if (!data || ActivateThroughDeclaration(Reports, data))
        return;
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window)
        return;
    TF1Book* book = window->GetReportBook();
    LoadBook(data, book);
    // Loading writes into the book; clearing the mark keeps HideReport from taking that for an
    // edit by the user.
    if (book)
        book->SetModified(false);
    data->Active = 255;
    if (TReportAction* show = GetAction(data, 0))
        show->SetChecked(true);
    window->ShowReportNotes(GetNotes());
}

void TCustomReport::HideReport(TQvReportData* data)
{
    if (!data)
        return;
    data->Active = 0;
    if (TReportAction* show = GetAction(data, 0))
        show->SetChecked(false);
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window)
        return;
    if (TF1Book* book = window->GetReportBook()) {
        // An entry still being typed is completed, or dropped if the book refuses it, so that
        // ReadBook sees settled cells.
        if (!book->EndEdit())
            book->CancelEdit();
        ReadBook(data, book);
        // The mark is only raised here: an unchanged sheet does not clear a change recorded
        // earlier.
        if (!data->Declare->Modified)
            data->Declare->Modified = book->Modified() ? 1 : 0;
    }
    if (TActionItemList* items = window->GetReportToolbarItems()) {
        while (items->size() > 2)
            FreeActionItem(items->takeLast(), true);
    }
}

TReportAction* TCustomReport::GetAction(TQvReportData* data, std::int32_t index)
{
    return data && data->Declare ? InstanceAction(this, data, index) : nullptr;
}

void TCustomReport::CreateActions(TQvReportData* data)
{
    if (data)
        ResetInstanceActions(data, ImageReportPlain, u'0', [this](TReportAction* sender) { ExecuteAction(sender); });
}

TQvReportData* TCustomReport::CommandTarget(TReportAction* sender)
{
    if (!sender || !sender->DeclareData)
        return nullptr;
    IQvDeclare2* owner = OwnerDeclare();
    // An action bound to an instance is not a window command: index 0 activates that report, other
    // indexes do nothing, and null tells ExecuteAction to stop. An action of the declaration
    // carries no instance and is aimed at the report now active.
    if (sender->ReportData) {
        if (sender->ActionIndex == 0 && owner)
            owner->ActivateReport(sender->ReportData);
        return nullptr;
    }
    return owner ? owner->GetActiveReportData(sender->DeclareData) : nullptr;
}

void TCustomReport::ExecuteAction(TReportAction* sender)
{
    if (TQvReportData* active = CommandTarget(sender))
        RunWindowCommand(sender, active, sender->ActionIndex);
}

void TCustomReport::RunWindowCommand(TReportAction* sender, TQvReportData* active, int command)
{
    TF1Book* book = WindowBook(active);
    switch (command) {
    case CmdRefreshReport:
        if (book) {
            // Reading first stores what was typed; loading then starts from a fresh template, so
            // without the read the entries would be lost.
            ReadBook(active, book);
            LoadBook(active, book);
        }
        break;
    case CmdExportExcel:
        ExportExcel(active);
        break;
    case CmdImportExcel:
        if (ImportExcel(active))
            sender->DeclareData->Modified = 1;
        break;
    case CmdInsertRow:
        if (book)
            InsertRow(active, book);
        break;
    case CmdDeleteRow:
        if (book)
            DeleteRow(active, book);
        break;
    default:
        break;
    }
}

void TCustomReport::ExportExcel(TQvReportData* data)
{
    TF1Book* book = WindowBook(data);
    if (!book || !data->Active)
        return;
    const QString fileName = ChooseFileToSave(QStringLiteral("将") + data->Name + QStringLiteral("保存为"),
                                              data->Name + u'.' + ExcelSuffix, ExcelFilter, ExcelSuffix);
    if (fileName.isEmpty())
        return;
    if (!book->WriteEx(fileName, 11))
        ShowErrorMessage(QApplication::activeWindow(), book->LastError());
}

bool TCustomReport::ImportExcel(TQvReportData* data)
{
    const QString fileName = ChooseFileToOpen(QStringLiteral("请选择需要读入的Excel文件"), ExcelFilter);
    if (fileName.isEmpty())
        return false;
    return ReadExcelFile(fileName, data);
}

QPoint TCustomReport::GetHintCell(TQvReportData* data, TF1Book* book)
{
    return book ? QPoint(book->Col(), book->Row()) : QPoint();
}

void TCustomReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    if (!book)
        return;
    LoadReportWorkbook(ReportTemplateFolder(), ReportCodeText(), book);
    ApplyCellTexts(book);
    book->SetTitle(data->Name + QStringLiteral(".Report"));
    // Last, because loading the template switches editing on and the ground to white through
    // ApplyReportBookSettings.
    if (IsReadOnly(data)) {
        book->SetBackColor(ButtonFaceColor());
        book->SetAllowInCellEditing(false);
    }
}

void TCustomReport::ApplyCellTexts(TF1Book* book)
{
    const QString code = ReportCodeText();
    for (const TCellContent& cell : CellContents()) {
        // The built-in text is written only where the loaded one encodes with a question mark, a
        // genuine one included; other cells keep what the template holds.
        if (cell.ReportCode != code)
            continue;
        // A text the 8-bit code page cannot show was written without its Chinese font.
        if (GbkEncode(book->TextRC(cell.Row, cell.Column)).contains('?'))
            WriteCellText(book, cell.Row, cell.Column, cell.Text);
    }
    // The override file lies beside the library and shares its base name: libx.so has libx.txt. It
    // is read at each load and after the built-in texts, so its lines win; without the file
    // nothing changes.
    const QFileInfo library(ModulePath());
    QFile overrides(library.absolutePath() + u'/' + library.completeBaseName() + QStringLiteral(".txt"));
    if (overrides.open(QIODevice::ReadOnly)) {
        for (const QString& line : GbkDecode(overrides.readAll()).split(u'\n')) {
            if (line.startsWith(u'#'))
                continue;
            QString lineCode;
            std::int32_t column = 0;
            std::int32_t row = 0;
            QString text;
            if (!ParseCellTextLine(line, lineCode, column, row, text) || lineCode != code)
                continue;
            if (column > 0 && row > 0)
                WriteCellText(book, row, column, text);
        }
    }
    book->SetCol(1);
    book->SetRow(1);
}

void TCustomReport::StartEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    bool locked = false;
    if (TF1Book* book = WindowBook(data))
        locked = book->CellStyle(book->Row(), book->Col()).Locked;
    cancel = locked || IsReadOnly(data);
}

void ClearCellActionItem(IDeclareEditWindow* window)
{
    if (TActionItemRec* item = window ? window->GetCellActionItem() : nullptr) {
        // The item belongs to the window and stays. Just its children are released, and the blank
        // record drops the pointer to them so that a second call finds none.
        if (item->Children) {
            ClearActionItems(*item->Children, true);
            delete item->Children;
        }
        *item = TActionItemRec{};
    }
}

void TCustomReport::ShowCellHelp(TQvReportData* data)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    if (!window)
        return;
    ClearCellActionItem(window);
    QString text;
    if (TF1Book* book = window->GetReportBook()) {
        const QPoint cell = GetHintCell(data, book);
        text = GetHelpText(ReportCodeText() + u'!' + book->FormatRCNr(cell.y(), cell.x()));
        // Cuts off what stands before the first tag; a text that starts with a tag (0) or has none
        // (-1) stays whole.
        const qsizetype tag = text.indexOf(u'<');
        if (tag > 0)
            text = text.mid(tag);
    }
    window->ShowCellInfo(QString::fromUtf16(CellHelpHead) + text + QString::fromUtf16(CellHelpTail));
}

bool TCustomReport::HoldsEntries(TQvReportData* data)
{
    if (!data)
        return false;
    // An instance holds entries when its saved bytes differ from those of a new one, so the test
    // needs no knowledge of the block; a value that is preset alike in both does not count.
    TNewReportInstance fresh(this, data->Declare);
    const auto written = [this](TQvReportData* instance) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        SaveToStream(instance, &buffer, std::numeric_limits<std::int32_t>::max());
        return buffer.data();
    };
    return written(data) != written(fresh.Data());
}

TNewReportInstance::TNewReportInstance(TCustomReport* report, TDeclareRec* decl) : m_report(report)
{
    // The record is not attached to the declaration, as CreateReportData would do. Report goes in
    // before AllocData for the same reason as there, and the destructor releases the block.
    m_data.Declare = decl;
    m_data.Report = report;
    report->AllocData(&m_data);
}

TNewReportInstance::~TNewReportInstance() { m_report->FreeData(&m_data); }

bool InstanceHoldsEntries(TQvReportData* data)
{
    auto* report = dynamic_cast<TCustomReport*>(data->Report);
    // A report of another kind cannot be asked, so it counts as holding entries.
    return !report || report->HoldsEntries(data);
}

QStringList ReportsHoldingEntries(const TDeclareRec* decl, const std::function<bool(TQvReportData*)>& removed)
{
    // The predicate is asked first, which spares the comparison with a new instance for the
    // reports that stay.
    QStringList names;
    if (decl && decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList)
            if (removed(data) && InstanceHoldsEntries(data))
                names.append(data->Name);
    return names;
}

std::int32_t TCustomReport::SaveToFile(TQvReportData* data, const QString& fileName, std::int32_t version)
{
    const bool ok = WriteFileAtomically(fileName, [&](QIODevice* file) {
        // The head has the magic at 0, the version at 4, the format at 8 and the body length at
        // 12. The length is not known until the body is written, so a 0 holds its place.
        WriteStreamInteger(file, static_cast<std::int32_t>(ReportFileMagic()));
        WriteStreamInteger(file, version);
        WriteStreamInteger(file, static_cast<std::int32_t>(ReportFileFormat));
        WriteStreamInteger(file, 0);
        SaveToStream(data, file, version);
        // For a body of 332 bytes the position is 348: go to 12, write 332, then return to 348,
        // the end of the file.
        const qint64 length = file->pos() - 16;
        if (!file->seek(12))
            return false;
        WriteStreamInteger(file, static_cast<std::int32_t>(length));
        return file->seek(16 + length);
    });
    return ok ? 0 : 1;
}

std::int32_t TCustomReport::LoadFromFile(TQvReportData* data, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(16);
    if (head.size() < 16 || qFromLittleEndian<quint32>(head.constData()) != ReportFileMagic() ||
        qFromLittleEndian<quint32>(head.constData() + 8) != ReportFileFormat)
        return 0;
    const qint32 version = qFromLittleEndian<qint32>(head.constData() + 4);
    // This number comes from the file, so the read below is limited to the bytes still there; a
    // length larger than the file gives a shorter block.
    const qint32 length = qFromLittleEndian<qint32>(head.constData() + 12);
    if (length < 0)
        return 0;
    // The report reads from its block alone, whatever it believes the block holds.
    QByteArray block = file.read(std::min<qint64>(length, file.size() - file.pos()));
    QBuffer buffer(&block);
    buffer.open(QIODevice::ReadOnly);
    return LoadFromStream(data, &buffer, static_cast<std::int32_t>(block.size()), version);
}

bool TCustomReport::IsReadOnly(const TQvReportData* data) const { return IsReportReadOnly(data); }
bool TCustomReport::IsConfirmed(const TQvReportData* data) const { return IsDeclareConfirmed(data); }

std::uint16_t TCustomReport::GetYear(const TQvReportData* data) const
{
    return data && data->Declare ? GetDeclareYear(data->Declare) : 0;
}

TQvReportData* TCustomReport::FindReportData(TQvReportData* data, std::int32_t code)
{
    IQvDeclare2* owner = OwnerDeclare();
    return owner && data && data->Declare ? owner->FindReportData(data->Declare, code) : nullptr;
}

std::int32_t TCustomReport::GetReportDataList(TQvReportData* data, std::int32_t code, TReportDataList* list)
{
    IQvDeclare2* owner = OwnerDeclare();
    return owner && data && data->Declare ? owner->GetReportDataList(data->Declare, code, list) : 0;
}

// --- variants --------------------------------------------------------------------------------

void EnableRowCommands(TCustomReport* report, TQvReportData* data)
{
    // The row commands belong to the declaration, not to one report, so each show sets them anew
    // for the report now on screen; a declaration without such a command is passed over.
    const bool editable = !report->IsReadOnly(data);
    if (TReportAction* insert = report->DeclareAction(data, CmdInsertRow))
        insert->SetEnabled(editable);
    if (TReportAction* remove = report->DeclareAction(data, CmdDeleteRow))
        remove->SetEnabled(editable);
}

void TCustomRowResizeReport::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    EnableRowCommands(this, data);
}

void DeleteSectionRow(TF1Book* book, int first, int row, const std::vector<int>& columns)
{
    // The sheet row that goes is the section's second, whichever row was chosen, so its first row
    // stays in place. With first 5 and row 8, row 7 moves to 8, row 6 to 7, and row 6 is deleted;
    // with row 5, row 6 moves up to 5 first. The section needs at least two rows.
    const int removed = first + 1;
    // Works from the bottom up, so that each row is moved on before it is overwritten; only the
    // given columns travel.
    if (row > removed)
        for (int source = row - 1; source >= removed; --source)
            book->MoveRowContents(source, source + 1, columns);
    else if (row < removed)
        book->MoveRowContents(removed, row, columns);
    book->DeleteRange(removed, 1, removed, 1, F1ShiftRows);
    book->SetMaxRow(book->MaxRow() - 1);
}

void ShowLedgerCommand(TCustomReport* report, TQvReportData* data)
{
    // The caption names the report on screen, because the command is the declaration's and not the
    // report's own; HideLedgerCommand puts the neutral caption back.
    if (TReportAction* remove = report->DeclareAction(data, CmdDeleteLedger)) {
        remove->SetCaption(QStringLiteral("删除 ") + data->Name);
        remove->SetEnabled(!report->IsReadOnly(data));
    }
}

void HideLedgerCommand(TCustomReport* report, TQvReportData* data)
{
    if (TReportAction* remove = report->DeclareAction(data, CmdDeleteLedger)) {
        remove->SetCaption(QStringLiteral("删除当前台账报表"));
        remove->SetEnabled(false);
    }
}

void AddLedgerHints(TQvReportData* data, TReportExInfoList* messages)
{
    if (!messages || !data || !data->Active)
        return;
    // Both go in at the front, so the second one ends up first and the messages already there
    // follow.
    messages->insert(0, NewReportExInfo(nullptr, QvMsgOperationHint, QString::fromUtf16(LedgerHintAddDelete)));
    messages->insert(0, NewReportExInfo(nullptr, QvMsgOperationHint, QString::fromUtf16(LedgerHintGuangdong)));
}

void TCustomSSReport::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    ShowLedgerCommand(this, data);
}

void TCustomSSReport::HideReport(TQvReportData* data)
{
    TCustomReport::HideReport(data);
    HideLedgerCommand(this, data);
}

void TCustomSSReport::CheckReport(TQvReportData* data, TReportExInfoList* messages) { AddLedgerHints(data, messages); }

void TCustomSSRowReport::ShowReport(TQvReportData* data)
{
    TCustomSSReport::ShowReport(data);
    EnableRowCommands(this, data);
}

// --- kept blocks ------------------------------------------------------------------------------

TKeptBlockReport::TKeptBlockReport(IQvReports* reports, int index) : TBlockDataReport(reports)
{
    SetCodeIndex(index);
    Framer = reports ? reports->GetFramer() : nullptr;
}

std::int32_t TKeptBlockReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                             std::int32_t version)
{
    if (!data || !stream)
        return 0;
    // The bytes are kept as they come, without being interpreted, so that SaveToStream can give
    // the same ones back. A block is made when there is none yet; a size of 0 or less empties it,
    // and a short stream gives a shorter block.
    if (!data->Block)
        AllocData(data);
    QByteArray* block = DataOf(data);
    *block = size > 0 ? stream->read(size) : QByteArray();
    return static_cast<std::int32_t>(block->size());
}

std::int32_t TKeptBlockReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const QByteArray* block = DataOf(data);
    if (!block || !stream)
        return 0;
    stream->write(*block);
    return static_cast<std::int32_t>(block->size());
}
