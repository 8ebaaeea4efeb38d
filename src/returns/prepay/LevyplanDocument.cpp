// The declaration document: making and releasing it, the report list built from the definitions
// and the options, and the maintenance of its cells (synchronisation with the taxpayer's data,
// carry-over from the previous period, erasing after option changes, upgrading old documents).
#include "LevyplanImpl.h"

#include "EditWindowIntf.h"
#include "LevyXml.h"
#include "QvDate.h"
#include "Reports.h"
#include "SettingsUnit.h"
#include "UnitLevyplanCommon.h"

#include <QCoreApplication>

namespace Levyplan {

namespace {

// Releases a record's commands and the record.
void FreeRecord(TVatReportData* record)
{
    // The report and the document node are left alone: the report comes from the TVatReports
    // lookup and the node belongs to the declaration's document.
    if (record->Actions) {
        FreeObjects(*record->Actions);
        delete record->Actions;
    }
    delete record;
}

// Empties the window's check messages, which point at the records' commands.
void ForgetCheckMessages(TDeclareRec* decl)
{
    // Accepts a null declaration, and does nothing when the declaration has no window.
    if (IDeclareEditWindow* window = decl ? decl->EditWindow : nullptr) {
        ClearReportExInfoList(window->GetCheckMessages());
        window->ClearCheckMessages();
    }
}

// Removes every record of the declaration (the shown one hidden first) with the window's report
// groups.
void ClearRecords(TDeclareRec* decl)
{
    if (!decl->ReportDataList)
        return;
    // Hiding needs the record and its report intact, so it comes before anything is freed.
    for (TVatReportData* record : ReportRecords(decl))
        if (record->Active)
            record->Report->HideReport(record);
    // The messages must go before the commands they point at are freed below.
    ForgetCheckMessages(decl);
    if (IDeclareEditWindow* window = decl->EditWindow)
        if (TReportGroupList* groups = window->GetReportGroups())
            ClearReportGroups(*groups);
    // Each record leaves the list before it is freed, so the list never holds a dangling pointer.
    while (!decl->ReportDataList->isEmpty())
        FreeRecord(VatData(decl->ReportDataList->takeFirst()));
}

}  // namespace

// Serves both a declaration without data, which gets its data and an empty report list, and a
// loaded one, whose list is emptied and kept. No reports are added here; BuildReports or
// AddReportData does that.
void TCustomDeclare::NewDocument(TDeclareRec* decl)
{
    TDeclareDataRec* data = DataOf(decl);
    if (data) {
        // A loaded declaration keeps its commands and menus (the command that asked for the new
        // document may be running); only its reports and document are replaced.
        ClearRecords(decl);
    } else {
        data = new TDeclareDataRec;
        decl->PluginData = data;
        decl->ReportDataList = new TReportDataList;
    }
    // The old document is replaced only now, because the records cleared above held nodes inside
    // it.
    data->Document = TXmlDocument::Create("Levyplan");
    TXmlNode root = data->Document.Root();
    // ImportFrom compares this Id with the code of the receiving declaration to refuse documents
    // of another kind.
    LevyXml::SetInteger(root, "Id", m_code);
    LevyXml::SetInteger(root, "Ver", DocumentVersion);
}

// Takes the declaration apart in dependency order: the window's menus and toolbars, the records,
// then the data that holds the document the records point into. Both pointers end up null, so a
// second call returns at the first check.
void TCustomDeclare::FreeDocument(TDeclareRec* decl)
{
    TDeclareDataRec* data = DataOf(decl);
    if (!data)
        return;
    if (IDeclareEditWindow* window = decl->EditWindow) {
        for (TActionItemList* list : {window->GetSystemMenuItems(), window->GetEditMenuItems(), window->GetViewMenuItems(),
                                      window->GetHelpMenuItems(), window->GetMainToolbarItems(), window->GetReportToolbarItems()})
            if (list)
                ClearActionItems(*list, true);
    }
    ClearRecords(decl);
    delete decl->ReportDataList;
    decl->ReportDataList = nullptr;
    delete data;
    decl->PluginData = nullptr;
}

// The result picks the main report in WantedReports. Code 3101 is fixed at 2, which leads to
// report 3100; the other declarations take the kind from the Id of their options.
int TCustomDeclare::GetFormKind(const TDeclareRec* decl) const
{
    if (m_code == 3101)
        return 2;
    return LevyXml::Integer(DeclareOptions(decl), "Id");
}

// Returns the first record with the code, or null when the declaration has no such report.
TVatReportData* TCustomDeclare::FindReportDataByCode(const TDeclareRec* decl, int code) const
{
    for (TVatReportData* record : ReportRecords(decl))
        if (record->Code == code)
            return record;
    return nullptr;
}

// --- the report list -------------------------------------------------------------------------

TCustomDeclare::TReportSetChoice TCustomDeclare::ReportSetChoiceOf(const TDeclareRec* decl) const
{
    // The head office flag needs a Branch attribute that is exactly "0"; a missing attribute does
    // not count as 0. The year is that of the first day of the period, not of the filing date.
    TXmlNode options = DeclareOptions(decl);
    return {GetFormKind(decl), SerialToDate(decl->SB).year(),
            options && QvXml::HasAttribute(options, "Branch") && QvXml::Attribute(options, "Branch") == QStringLiteral("0"),
            LevyXml::Integer(options, "CWBB") > 0};
}

// Works out which definitions a choice calls for without touching the declaration, so it can also
// be asked about options not yet applied. The order of the result becomes the order of the report
// list: main report, head office report, then the statements.
QList<TXmlNode> TCustomDeclare::WantedReports(const TDeclareRec* decl, const TReportSetChoice& choice) const
{
    QList<TXmlNode> wanted;
    TXmlNode reports = m_definitions->Reports();
    if (!reports)
        return wanted;
    // Periods after 2011 have the 2011 editions of the prepayment forms; the withholding report
    // kept its form, so its main code stays the one that has a workbook.
    const bool late = choice.Year > 2011;
    // Kind 0 gives "1100", kind 1 "2100" and kind 2 "3100". For a late period the third character
    // turns the first two into "1110" and "2110", while "3100" stays.
    QString mainCode = QString::number(choice.FormKind + 1) + QStringLiteral("100");
    if (late && choice.FormKind < 2)
        mainCode[2] = u'1';
    for (TXmlNode definition : LevyXml::Children(reports, QStringLiteral("Report")))
        if (QvXml::Attribute(definition, "Id") == mainCode)
            wanted.append(definition);
    if (choice.HeadOffice)
        wanted.append(m_definitions->FindReport(late ? QStringLiteral("1211") : QStringLiteral("1201")));
    if (choice.Statements) {
        // Only this exact text selects the 5001 to 5003 statements; a different or empty value
        // falls to 7001 to 7003.
        const bool oldSystem = TaxpayerParam(decl, QStringLiteral("SYKJZD")) == QStringLiteral("企业会计制度");
        for (int code : oldSystem ? QList<int>{5001, 5002, 5003} : QList<int>{7001, 7002, 7003})
            wanted.append(m_definitions->FindReport(QString::number(code)));
    }
    // Drops the places where no definition was found, so callers can read the Id of each entry
    // without a test.
    wanted.removeAll(nullptr);
    return wanted;
}

namespace {

// Compares the Ids as numbers, since a record keeps its code as an integer.
bool HasDefinitionOf(const QList<TXmlNode>& definitions, int code)
{
    for (TXmlNode definition : definitions)
        if (QvXml::Attribute(definition, "Id").toInt() == code)
            return true;
    return false;
}

}  // namespace

// Names the reports that BuildReports would remove under this choice and that hold entries, using
// the same test for removal. It changes nothing, so a caller can ask before the options are
// applied.
QStringList TCustomDeclare::RemovedReportsHoldingEntries(const TDeclareRec* decl, const TReportSetChoice& choice) const
{
    const QList<TXmlNode> wanted = WantedReports(decl, choice);
    QStringList names;
    for (TVatReportData* record : ReportRecords(decl))
        if (!HasDefinitionOf(wanted, record->Code) && TCustomReport::HoldsEntries(record))
            names.append(record->Name);
    return names;
}

// Brings the report list in line with the current options. Reports still wanted keep their record
// and document node, unwanted ones are removed with their data, and missing ones are created and
// initialised.
void TCustomDeclare::BuildReports(TDeclareRec* decl)
{
    // Without definitions the wanted list would be empty, and the loop below would remove each
    // report together with its entries.
    if (!m_definitions->Reports() || !DataOf(decl))
        return;
    const QList<TXmlNode> wanted = WantedReports(decl, ReportSetChoiceOf(decl));
    // RemoveReportData edits the declaration's list, so the loop runs over a separate copy.
    const QList<TVatReportData*> existing = ReportRecords(decl);
    for (qsizetype i = existing.size() - 1; i >= 0; --i)
        if (!HasDefinitionOf(wanted, existing[i]->Code))
            RemoveReportData(existing[i]);
    QList<TVatReportData*> old = ReportRecords(decl);
    // Only the list is emptied; the records live on in the local copy. Those left all have a
    // wanted definition, so the loop below puts each one back, now in the order of the
    // definitions.
    decl->ReportDataList->clear();
    for (TXmlNode definition : wanted) {
        const int code = QvXml::Attribute(definition, "Id").toInt();
        bool found = false;
        for (TVatReportData* record : std::as_const(old)) {
            if (record->Code != code)
                continue;
            found = true;
            // A kept report may hold entries in cells that the new options no longer use.
            EraseCells(record);
            decl->ReportDataList->append(record);
        }
        if (!found)
            InitReportData(AddReportData(decl, definition, nullptr));
    }
    TaxpayerChanged(decl);
    // The formulas run after erasing and carry-over, so they work on the cells as those steps left
    // them.
    ApplyDeclareFormulas(decl);
    // With a single report there is nothing to choose from, so the list is hidden.
    if (decl->EditWindow)
        decl->EditWindow->SetReportListHidden(wanted.size() == 1);
}

// Creates the record for a definition and puts it at the end of the list. With a stored node the
// record works on that node in place; with null it gets a new one in the document. Returns null
// without a definition, declaration or data, which InitReportData accepts.
TVatReportData* TCustomDeclare::AddReportData(TDeclareRec* decl, TXmlNode definition, TXmlNode stored)
{
    if (!definition || !decl || !DataOf(decl))
        return nullptr;
    auto* record = new TVatReportData;
    decl->ReportDataList->append(record);
    record->Declare = decl;
    record->Definition = definition;
    record->GroupIndex = static_cast<std::uint16_t>(LevyXml::Integer(LevyXml::Parent(definition), "Index"));
    record->Name = QvXml::Attribute(definition, "Name");
    record->Code = static_cast<std::uint16_t>(QvXml::Attribute(definition, "Id").toInt());
    // FixRC names the first cell that scrolls. Column 3 and row 5 therefore freeze 2 columns and 4
    // rows; a part that is not above zero leaves the record's default.
    const TCellPos freeze = ParseCell(QvXml::Attribute(definition, "FixRC"));
    if (freeze.Col > 0)
        record->FreezeCols = static_cast<std::uint16_t>(freeze.Col - 1);
    if (freeze.Row > 0)
        record->FreezeRows = static_cast<std::uint16_t>(freeze.Row - 1);
    record->Report = TVatReports::Instance()->Find(record->Code);
    record->Data = stored;
    if (!record->Data) {
        record->Data = LevyXml::Append(DataOf(decl)->Document.Root(), QStringLiteral("Report"));
        LevyXml::SetInteger(record->Data, "Id", record->Code);
    }
    record->Actions = new TReportActionList;
    TReportAction* show = CreateReportAction(QCoreApplication::instance(), record->Actions, decl, record, QKeySequence(),
                                             0, 33, true, false, true, false, u'0', QString(), record->Name, record->Name);
    // The report to show is read from the command itself.
    show->OnExecute = [this](TReportAction* sender) { ActivateReport(sender->ReportData); };
    return record;
}

// Undoes AddReportData and also deletes the report's node, so its entries are lost. The window's
// messages are emptied as a whole, not just those of this report, before the commands are freed.
void TCustomDeclare::RemoveReportData(TVatReportData* record)
{
    if (!record)
        return;
    if (record->Active)
        record->Report->HideReport(record);
    if (record->Declare && record->Declare->ReportDataList)
        record->Declare->ReportDataList->removeOne(record);
    ForgetCheckMessages(record->Declare);
    LevyXml::Remove(record->Data);
    FreeRecord(record);
}

// --- cells of a report -----------------------------------------------------------------------

void TCustomDeclare::InitReportData(TVatReportData* record)
{
    if (!record)
        return;
    // ApplySyncInfo looks for this mark when it meets items whose Sync contains "init".
    QvXml::SetAttribute(record->Data, "init", QStringLiteral("1"));
    TXmlNode inherited = LevyXml::Child(record->Definition, QStringLiteral("Inherited"));
    TDeclareRec* decl = record->Declare;
    if (!inherited || !decl->Taxpayer || !decl->Taxpayer->Declarations)
        return;
    // A copy of the list, so the loop is not disturbed if loading a declaration alters the
    // taxpayer's own list.
    const QList<TDeclareRec*> declarations = *decl->Taxpayer->Declarations;
    for (TDeclareRec* previous : declarations) {
        // Only a declaration whose next period is this one can be a source; one that cannot be
        // loaded is passed over.
        if (!IsNextPeriod(previous, decl) || !EnsureDataLoaded(previous, true))
            continue;
        for (TVatReportData* source : ReportRecords(previous))
            if (source->Code == record->Code)
                InheritReportData(record->Data, source->Data, inherited);
    }
}

// The Inherited definition lists single cells in its own text, parted by commas or line breaks,
// and blocks of variable rows as VarRows children. Blank items, such as those a CR LF pair
// produces, are skipped.
void TCustomDeclare::InheritReportData(TXmlNode target, TXmlNode source, TXmlNode inherited)
{
    QString cells = LevyXml::OwnText(inherited);
    cells.replace(u'\r', u',');
    cells.replace(u'\n', u',');
    for (const QString& item : cells.split(u',')) {
        const QString cell = item.trimmed();
        if (!cell.isEmpty())
            LevyXml::SetCellValue(target, cell, LevyXml::CellValue(source, cell));
    }
    for (TXmlNode rows : LevyXml::Children(inherited, QStringLiteral("VarRows"))) {
        const QString r1 = QvXml::Attribute(rows, "R1");
        TXmlNode from = nullptr;
        // Blocks are paired by R1; if several share it, the last one is used.
        for (TXmlNode candidate : LevyXml::Children(source, QStringLiteral("VarRows")))
            if (QvXml::Attribute(candidate, "R1") == r1)
                from = candidate;
        if (!from)
            continue;
        TXmlNode copy = LevyXml::AppendCopy(target, from);
        const QString columns = LevyXml::OwnText(rows);
        QList<TXmlNode> children = QvXml::Elements(copy);
        // The whole block was copied, so columns not named in the definition are taken out again.
        // With the text "BC", elements starting with B or C stay and one starting with F goes.
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            if (!columns.contains(QvXml::Name(children[i]).left(1)))
                LevyXml::Remove(children[i]);
    }
}

void TCustomDeclare::ApplySyncInfo(TVatReportData* record)
{
    TXmlNode sync = record ? LevyXml::Child(record->Definition, QStringLiteral("SyncInfo")) : nullptr;
    for (TXmlNode item : QvXml::Elements(sync)) {
        if (QvXml::Attribute(item, "Sync").contains(QStringLiteral("init"))) {
            if (QvXml::Attribute(record->Data, "init").isEmpty())
                continue;
            LevyXml::RemoveAttribute(record->Data, "init");
        }
        QString value;
        // An item's text joins taxpayer parameters and quoted literals with plus signs:
        // SZDQ+'-'+SYKJZD gives the two values with a hyphen between them. Inside quotes a doubled
        // quote stands for one, so 'a''b' becomes a'b.
        for (const QString& part : LevyXml::OwnText(item).split(u'+')) {
            if (part.startsWith(u'\'')) {
                QString quoted = part.mid(1);
                if (quoted.endsWith(u'\''))
                    quoted.chop(1);
                value += quoted.replace(QStringLiteral("''"), QStringLiteral("'"));
            } else {
                value += TaxpayerParam(record->Declare, part);
            }
        }
        // An empty result leaves the cell as it is, so missing taxpayer data does not wipe an
        // entry.
        if (!value.isEmpty())
            LevyXml::SetCellValue(record->Data, QvXml::Name(item), value);
    }
}

// Collects cell ranges from the UnlockCells definition and from the branch setting, then removes
// their values. Without that definition or without options nothing is erased.
void TCustomDeclare::EraseCells(TVatReportData* record)
{
    TXmlNode unlock = record ? LevyXml::Child(record->Definition, QStringLiteral("UnlockCells")) : nullptr;
    TXmlNode options = record ? DeclareOptions(record->Declare) : nullptr;
    if (!unlock || !options)
        return;
    // A missing CType counts as "0", so the list is then read from the element E0.
    const QString ctype = QvXml::HasAttribute(options, "CType") ? QvXml::Attribute(options, "CType") : QStringLiteral("0");
    QString list = LevyXml::OwnText(LevyXml::Child(unlock, QStringLiteral("E") + ctype));
    const bool hasBranch = QvXml::HasAttribute(options, "Branch");
    const QString branch = QvXml::Attribute(options, "Branch");
    if (record->Code == 1100) {
        // A missing and an empty Branch are treated alike here. A value other than "0" or "1" adds
        // no cells.
        if (branch.isEmpty())
            list += QStringLiteral(",F24:G28");
        else if (branch == QStringLiteral("0"))
            list += QStringLiteral(",F27:G28");
        else if (branch == QStringLiteral("1"))
            list += QStringLiteral(",F24:G25,F8:G22");
    } else if (record->Code == 1110) {
        // The cells of the consolidation block that the chosen role does not use.
        bool numeric = false;
        // A missing or non-numeric Branch clears the whole block, rows 31 to 37. Role 0 loses rows
        // 36 and 37, role 1 loses rows 31, 32, 34 and 35 but keeps 33, and a higher role loses
        // none.
        const int role = hasBranch ? branch.toInt(&numeric) : -1;
        if (!numeric || role == -1)
            list += QStringLiteral(",F31:G37");
        else if (role == 0)
            list += QStringLiteral(",F36:G37");
        else if (role == 1)
            list += QStringLiteral(",F31:G32,F34:G35");
    }
    // The additions above start with a comma, which leaves an empty first item when the
    // definition's own list is empty.
    for (const QString& item : list.split(u',')) {
        const QString trimmed = item.trimmed();
        if (trimmed.isEmpty())
            continue;
        const TCellRange range = ParseRange(trimmed);
        if (!range.IsValid())
            continue;
        // Both ends are included: F27:G28 clears F27, G27, F28 and G28.
        for (int row = range.Top; row <= range.Bottom; ++row)
            for (int col = range.Left; col <= range.Right; ++col)
                LevyXml::RemoveCellValue(record->Data, CellAddress(col, row));
    }
}

// Moves the entries of an older document to the rows and columns of the present forms. It must run
// once per document, since a second pass over report 1100 would shift its rows again.
void TCustomDeclare::UpgradeReportData(TVatReportData* record)
{
    if (!record)
        return;
    TXmlNode data = record->Data;
    // An empty source cell changes nothing. An empty target address means that the value is
    // dropped.
    auto move = [data](const QString& from, const QString& to) {
        const QString value = LevyXml::CellValue(data, from);
        if (value.isEmpty())
            return;
        if (!to.isEmpty())
            LevyXml::SetCellValue(data, to, value);
        LevyXml::RemoveCellValue(data, from);
    };
    if (record->Code == 1100) {
        // Runs from the bottom up so that each target row is vacated before it is filled; from the
        // top down, the value of F7 would be carried on through each row. Old rows 22 to 27 are
        // dropped, then 21 moves to 22, and so on until 7 moves to 8.
        for (int row = 28; row >= 8; --row)
            for (const QChar column : {u'F', u'G'})
                move(column + QString::number(row - 1), row <= 22 ? column + QString::number(row) : QString());
    } else if (record->Code == 2100) {
        // Here the values change column as well as row, from F20 to G21 up to F6 to G7.
        for (int row = 21; row >= 7; --row)
            move(QStringLiteral("F%1").arg(row - 1), QStringLiteral("G%1").arg(row));
    }
}

}  // namespace Levyplan
