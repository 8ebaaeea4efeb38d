// The declaration kinds: identity, a declaration's life (new, load, open, save, close), report
// activation, checks and the grid events the edit window passes on.
#include "LevyplanImpl.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "LevyXml.h"
#include "PropFrm.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "Reports.h"
#include "SettingsUnit.h"
#include "SheetNumber.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QIODevice>
#include <QPointer>

namespace Levyplan {

namespace {

// Takes a declaration from creation to closing and passes the window's events on to its active
// report. NewDeclare and LoadDocument set up the XML document and the report records, which the
// other methods reach through DataOf and ReportRecords. While a report is shown its edits live in
// the window's book, so saving, switching reports and taxpayer updates first have them handed back
// to the document. The kind objects share the dialog parent and the report singleton, which are
// released with the last kind.
QPointer<QWidget> g_appHandle;
// Counts the living kind objects; the destructor that brings it to 0 releases what they share.
int g_kindCount = 0;

QIcon PluginIcon(int number) { return QIcon(QStringLiteral(":/prepay/icons/X%1.svg").arg(number)); }

// Image numbers of a report's own command set by the check pass.
constexpr int ImageReport = 33;
constexpr int ImageReportActive = 39;
constexpr int ImageDeclared = 38;
constexpr int ImageConfirmed = 37;

}  // namespace

TDeclareDataRec::~TDeclareDataRec()
{
    // The smart pointers free only the lists, so the actions in them are freed here first. Either
    // list may still be null when no window was ever updated.
    for (auto* list : {Actions.get(), Groups.get()})
        if (list)
            FreeObjects(*list);
}

TDeclareDataRec* DataOf(const TDeclareRec* decl)
{
    // A null result is how the other methods recognise a declaration whose data is not loaded.
    return decl ? static_cast<TDeclareDataRec*>(decl->PluginData) : nullptr;
}

QList<TVatReportData*> ReportRecords(const TDeclareRec* decl)
{
    // The caller gets a list of its own, so it can remove records from the declaration while going
    // through it, as LoadDocument does.
    QList<TVatReportData*> records;
    if (decl && decl->ReportDataList)
        for (TQvReportData* data : *decl->ReportDataList)
            records.append(VatData(data));
    return records;
}

TXmlNode DeclareOptions(const TDeclareRec* decl)
{
    TDeclareDataRec* data = DataOf(decl);
    return data ? LevyXml::Child(data->Document.Root(), QStringLiteral("Declare")) : nullptr;
}

QString TaxpayerParam(const TDeclareRec* decl, const QString& name)
{
    IQvParams* params = decl && decl->Taxpayer ? decl->Taxpayer->Params : nullptr;
    return params ? params->GetValueText(name) : QString();
}

// The QPointer turns null when the widget is destroyed, and the active window then takes its
// place.
QWidget* DialogParent() { return g_appHandle ? g_appHandle.data() : QApplication::activeWindow(); }

TCustomDeclare::TCustomDeclare(IQvDeclares* declares, std::int32_t code, const QString& name,
                               std::uint8_t kind, std::shared_ptr<const TDefinitions> definitions)
    : m_declares(declares), m_code(code), m_name(name), m_kind(kind), m_definitions(std::move(definitions))
{
    // Gives X30005 to X30009: index 0 is the kind's own icon, 1 to 4 are the declaration states
    // chosen in GetDeclareIcon.
    for (int i = 0; i < 5; ++i)
        m_icons[i] = PluginIcon(30005 + i);
    if (IQvFramer* framer = GetFramer())
        g_appHandle = framer->GetAppHandle();
    TVatReports::Instance();
    ++g_kindCount;
}

TCustomDeclare::~TCustomDeclare()
{
    // With three kinds alive the first two destructors only count down; the third one releases the
    // singleton that the remaining kinds still needed until then.
    if (--g_kindCount == 0) {
        g_appHandle = nullptr;
        TVatReports::FreeInstance();
    }
}

void* TCustomDeclare::FindInterface(const QUuid& iid)
{
    // The result travels as void*, so each cast must name the interface exactly: with several base
    // classes its part of the object can lie at another address than the object itself.
    if (iid == IQvDeclare2::IID)
        return static_cast<IQvDeclare2*>(this);
    if (iid == IQvDeclare::IID)
        return static_cast<IQvDeclare*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

TCustomDeclare* TCustomDeclare::Of(const TDeclareRec* decl)
{
    // Every declaration record of these kinds names one of this plug-in's kind objects.
    return decl ? static_cast<TCustomDeclare*>(QvQuery<IQvDeclare2>(decl->Declare)) : nullptr;
}

IQvFramer* TCustomDeclare::GetFramer() { return m_declares ? m_declares->GetFramer() : nullptr; }

QIcon TCustomDeclare::GetDeclareIcon(TDeclareRec* decl)
{
    if (!decl)
        return m_icons[1];
    // Unsaved changes win over the filing status, so a declared return that was modified shows the
    // modified icon.
    if (decl->Modified)
        return m_icons[2];
    switch (GetDeclareStatus(decl)) {
    case QvStatusDeclared: return m_icons[3];
    case QvStatusConfirmed: return m_icons[4];
    default: return m_icons[1];
    }
}

bool TCustomDeclare::AcceptsTaxpayerKind(IQvTaxpayerKind* kind)
{
    return kind && kind->GetCode() == QStringLiteral("10");
}

// --- a declaration's life ---------------------------------------------------------------------

bool TCustomDeclare::NewDeclare(TDeclareRec* decl)
{
    if (!decl)
        return false;
    decl->CT = decl->LT = NowSerial();
    const QDate today = QDate::currentDate();
    // The document has to exist before the property dialog below is opened for this declaration.
    NewDocument(decl);
    if (m_code == 3001) {
        // The period is the month before today: on 15 January 2024 it runs from 1 to 31 December
        // 2023. Only year and month of the shifted date are used, so it does not matter that 31
        // March becomes the last day of February.
        const QDate month = today.addMonths(-1);
        const QDate first(month.year(), month.month(), 1);
        decl->ST = static_cast<std::int32_t>(DateToSerial(first));
        decl->SB = DateToSerial(first);
        decl->SE = DateToSerial(first.addMonths(1).addDays(-1));
    } else if (m_code == 3002) {
        // On 20 May the quarter is (5 - 1) / 3 + 1 = 2 and its first month 3 * 2 - 2 = 4, so SB is
        // 1 April and SE 30 June. ST is the first day of the current month, 1 May, and not of the
        // quarter.
        const int quarter = (today.month() - 1) / 3 + 1;
        decl->ST = static_cast<std::int32_t>(DateToSerial(QDate(today.year(), today.month(), 1)));
        const QDate first(today.year(), 3 * quarter - 2, 1);
        decl->SB = DateToSerial(first);
        decl->SE = DateToSerial(first.addMonths(3).addDays(-1));
    } else {
        decl->SB = decl->SE = DateToSerial(today);
        decl->ST = static_cast<std::int32_t>(DateToSerial(today));
    }
    const bool confirmed = m_code < 3101 ? EditVatProperties(decl) : EditVatwProperties(decl);
    // Reports are built only after the dialog is confirmed, since the options decide which ones
    // the declaration has. A cancelled dialog returns false.
    if (confirmed)
        BuildReports(decl);
    return confirmed;
}

std::int32_t TCustomDeclare::LoadFromStream(TDeclareRec* decl, QIODevice* stream)
{
    if (!decl || !stream)
        return 0;
    // A sequential device cannot seek and is read from where it stands; others are read from the
    // start.
    if (!stream->isSequential())
        stream->seek(0);
    const QByteArray bytes = stream->readAll();
    // The result is the number of bytes read, with 0 for a document that was refused.
    return LoadDocument(decl, bytes) ? static_cast<std::int32_t>(bytes.size()) : 0;
}

bool TCustomDeclare::LoadDocument(TDeclareRec* decl, const QByteArray& bytes, QString* error)
{
    TXmlDocument document = LevyXml::ParseDocument(bytes, nullptr);
    TXmlNode root = document.Root();
    // Accepted is a root whose name begins with Levyplan and that holds at least one Report. This
    // and the next check work on a local document, so a refusal leaves the loaded data as it was.
    if (!root || !QvXml::Name(root).startsWith(QStringLiteral("Levyplan")) ||
        !LevyXml::Child(root, QStringLiteral("Report"))) {
        if (error)
            *error = QStringLiteral("无法读取数据, 请检查文件内容。");
        return false;
    }
    // Texts the encoding lacks are written as character references, but names cannot be: a
    // document whose names GB2312 cannot hold would be saved in a form that never reads again.
    if (LevyXml::ParseDocument(LevyXml::WrittenBytes(document), nullptr).IsNull()) {
        if (error)
            *error = QStringLiteral("无法读取数据：其中的元素或属性名称含有 GB2312 编码以外的字符，保存后将无法再次读取。");
        return false;
    }
    NewDocument(decl);
    DataOf(decl)->Document = std::move(document);
    // The root is fetched again because the document has moved into the declaration's data.
    root = DataOf(decl)->Document.Root();
    for (TXmlNode stored : LevyXml::Children(root, QStringLiteral("Report"))) {
        const QString id = QvXml::Attribute(stored, "Id");
        // A stored report that the definitions do not know gets no record.
        if (TXmlNode definition = m_definitions->FindReport(id))
            AddReportData(decl, definition, stored);
    }
    // Zero integers are left out when a document is written, so a missing Ver counts as 0 too.
    // Setting the current version keeps the upgrade from running again after the next save.
    if (LevyXml::Integer(root, "Ver") == 0) {
        LevyXml::SetInteger(root, "Ver", DocumentVersion);
        const QList<TVatReportData*> records = ReportRecords(decl);
        // Report 1201 is dropped from such documents, and the other reports are upgraded in place.
        for (qsizetype i = records.size() - 1; i >= 0; --i) {
            if (records[i]->Code == 1201)
                RemoveReportData(records[i]);
            else
                UpgradeReportData(records[i]);
        }
    }
    TaxpayerChanged(decl);
    // Cleared after the upgrade and the taxpayer sync, so that a freshly loaded declaration does
    // not count as edited.
    decl->Modified = 0;
    UpdateWindow(decl);
    return true;
}

QByteArray TCustomDeclare::DocumentBytes(const TDeclareRec* decl) const
{
    TDeclareDataRec* data = DataOf(decl);
    return data ? LevyXml::WrittenBytes(data->Document) : QByteArray();
}

std::int32_t TCustomDeclare::SaveToStream(TDeclareRec* decl, QIODevice* stream)
{
    // Here 0 means success and 1 that there was nothing to write, the reverse of the byte count
    // LoadFromStream returns.
    if (!decl || !stream || !DataOf(decl))
        return 1;
    // Only the document is written. Edits still in the shown book must be committed before, as
    // SaveDeclare does.
    stream->write(DocumentBytes(decl));
    decl->Modified = 0;
    UpdateWindow(decl);
    return 0;
}

bool TCustomDeclare::SaveDeclare(TDeclareRec* decl)
{
    if (!decl || !decl->EditWindow || !IsDeclareEditable(decl) || !GetActiveReportData(decl))
        return false;
    // The commit has to come before the store is called, or the latest edits of the shown report
    // would be missing from the document.
    CommitActiveBook(decl);
    IQvFramer* framer = GetFramer();
    if (IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr)
        store->SaveDeclaration(decl);
    return true;
}

bool TCustomDeclare::EnsureDataLoaded(TDeclareRec* decl, bool load)
{
    // With load set to false the method only reports whether the data is there and leaves the
    // store alone.
    if (DataOf(decl))
        return true;
    if (!load || !decl)
        return false;
    IQvFramer* framer = GetFramer();
    IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr;
    // A return code of 0 is not enough: the declaration must also hold data afterwards, because
    // callers use DataOf without another test.
    return store && store->LoadDeclarationData(decl) == 0 && DataOf(decl);
}

bool TCustomDeclare::LoadForCommand(TDeclareRec* decl)
{
    if (!decl)
        return false;
    if (EnsureDataLoaded(decl, true))
        return true;
    ShowWarningMessage(DialogParent(), decl->Caption + QStringLiteral("\r\n申报数据无法读取，可能已经损坏。"));
    return false;
}

std::int32_t TCustomDeclare::OpenDeclare(TDeclareRec* decl)
{
    if (!LoadForCommand(decl))
        return 1;
    CreateEditWindow(decl);
    if (!decl->EditWindow)
        return 1;
    // The first update creates the command actions, whose states ActivateReport sets next.
    UpdateWindow(decl);
    if (!decl->ReportDataList || decl->ReportDataList->isEmpty())
        return 1;
    // The first report is filled in before the form is shown.
    ActivateReport(decl->ReportDataList->first());
    if (auto* component = QvQuery<IQvComponentReference>(decl->EditWindow))
        if (QWidget* form = component->GetComponent())
            form->show();
    return 0;
}

std::int32_t TCustomDeclare::CloseDeclare(TDeclareRec* decl)
{
    if (!decl)
        return 0;
    if (IDeclareEditWindow* window = decl->EditWindow) {
        // The pointer is cleared before the window is freed, so that code running during its
        // destruction finds no window to use.
        decl->EditWindow = nullptr;
        window->Free();
    }
    // The data goes after the window that displays it. Nothing is committed or saved here, so the
    // caller must do that first.
    if (DataOf(decl))
        FreeDocument(decl);
    return 0;
}

std::int32_t TCustomDeclare::TaxpayerChanged(TDeclareRec* decl)
{
    if (!IsDeclareEditable(decl) || !DataOf(decl))
        return 1;
    // The active record is remembered because hiding it may clear the flag by which it is found.
    // It is hidden first so that its edits are in the document before the taxpayer's data is
    // applied, and shown again to load the result.
    TQvReportData* active = GetActiveReportData(decl);
    if (active && decl->EditWindow)
        active->Report->HideReport(active);
    for (TVatReportData* record : ReportRecords(decl))
        ApplySyncInfo(record);
    if (active)
        ActivateReport(active);
    return 0;
}

// --- reports in the window --------------------------------------------------------------------

TReportAction* TCustomDeclare::GetAction(TDeclareRec* decl, std::int32_t index)
{
    TDeclareDataRec* data = DataOf(decl);
    // The actions do not exist until the window was updated once, so null is a normal answer here.
    if (!data || !data->Actions || index < 0 || index >= data->Actions->size())
        return nullptr;
    return static_cast<TReportAction*>(data->Actions->at(index));
}

TQvReportData* TCustomDeclare::GetActiveReportData(TDeclareRec* decl)
{
    for (TVatReportData* record : ReportRecords(decl))
        if (record->Active)
            return record;
    return nullptr;
}

void TCustomDeclare::ActivateReport(TQvReportData* data)
{
    TDeclareRec* decl = data ? data->Declare : nullptr;
    IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr;
    if (!window)
        return;
    // The shown report takes its book back first, also when it is shown again: its edits would
    // otherwise be lost to the fresh load.
    if (TQvReportData* active = GetActiveReportData(decl))
        active->Report->HideReport(active);
    TVatReportData* record = VatData(data);
    UpdateActionStates(record);
    // Columns go into the upper 16 bits and rows into the lower: 2 columns and 3 rows give 2 *
    // 65536 + 3 = 131075. The shift is done unsigned because a large column count would overflow a
    // signed value.
    window->SetFreezePoint(static_cast<std::int32_t>((std::uint32_t(record->FreezeCols) << 16) | record->FreezeRows));
    record->Report->ShowReport(record);
    window->ClearCheckMessages();
    window->RebuildEditMenu();
    window->RebuildReportToolbar();
    // The check follows the switch of reports, since it picks images by the Active flags. The old
    // messages are cleared before it and the new ones displayed last.
    CheckDeclare(decl, window->GetCheckMessages());
    UpdateWindow(decl);
    window->RefreshCheckMessages();
}

void TCustomDeclare::AddReportNode(TDeclareRec* decl, TReportGroupRec* node)
{
    if (decl && decl->EditWindow)
        decl->EditWindow->UpdateReportGroup(node);
}

void TCustomDeclare::SelectionChanged(TDeclareRec* decl)
{
    if (TQvReportData* active = GetActiveReportData(decl)) {
        active->Report->ShowCellHelp(active);
        UpdateRowActions(VatData(active));
    }
}

void TCustomDeclare::CheckDeclare(TDeclareRec* decl, TReportExInfoList* messages)
{
    ClearReportExInfoList(messages);
    const std::uint8_t status = GetDeclareStatus(decl);
    for (TVatReportData* record : ReportRecords(decl)) {
        // Counts and marks start afresh for each record, otherwise repeated checks would add up.
        record->ErrorCount = record->DoubtCount = record->HintCount = 0;
        record->Errors.clear();
        record->Doubts.clear();
        record->Hints.clear();
        record->Report->CheckReport(record, messages);
        if (TReportAction* show = OwnAction(record->Report->GetAction(record, 0))) {
            // The filing status overrides the active state: a declared return shows 38 and a
            // confirmed one 37 for every report, whichever is open.
            int image = record->Active ? ImageReportActive : ImageReport;
            if (status == QvStatusDeclared)
                image = ImageDeclared;
            else if (status == QvStatusConfirmed)
                image = ImageConfirmed;
            show->SetImageIndex(image);
        }
    }
}

void TCustomDeclare::StartEdit(TDeclareRec* decl, QString& editString, bool& cancel)
{
    if (TQvReportData* active = GetActiveReportData(decl))
        active->Report->StartEdit(active, editString, cancel);
}

void TCustomDeclare::EndEdit(TDeclareRec* decl, QString& editString, bool& cancel)
{
    TVatReportData* active = VatData(GetActiveReportData(decl));
    // A value the window refused (a date it cannot read) stays in the cell's editor.
    if (!active || cancel)
        return;
    // The report sees the value first and may change the text or refuse it. After a refusal no
    // formulas run and the declaration is not marked as modified.
    active->Report->EndEdit(active, editString, cancel);
    if (cancel)
        return;
    // The lines compute with the number the cell takes from what was typed ("1,234", "１５", "=2*3").
    if (TF1Book* book = decl->EditWindow ? decl->EditWindow->GetReportBook() : nullptr) {
        const std::optional<double> typed = book->TypedNumber(book->Row(), book->Col(), editString);
        // For report 1100 with the cursor in column 6, row 24 the name is "1100!F24", the form the
        // formula lines use. Typing that is no number is passed as empty text, and the false flag
        // lets results for the shown report go into its book.
        ApplyDeclareFormulas(decl, QString::number(active->Code) + u'!' + CellAddress(book->Col(), book->Row()),
                             typed ? ExactNumberText(*typed) : QString(), false);
    }
    // Only the first edit changes the flag, so the window is not updated again for each further
    // cell.
    if (!decl->Modified) {
        decl->Modified = 1;
        UpdateWindow(decl);
    }
}

}  // namespace Levyplan
