// The report base: showing and hiding a report in the edit window, filling the book from the
// definition and the document and reading it back, variable-row regions, editing rules, cell help
// and the filing file; and the registry of the report objects.
#include "Reports.h"

#include "XmlUtils.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FilingPackage.h"
#include "LevyNumbers.h"
#include "LevyXml.h"
#include "QvDate.h"
#include "QvFiles.h"
#include "ReportRules.h"
#include "SettingsUnit.h"
#include "StreamOperation.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"

#include <QFile>
#include <QRegularExpression>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

namespace Levyplan {

namespace {

// The largest region a stored document may ask for: a count read from the data is never trusted.
constexpr int MaxRegionRows = 5000;

// Shown by ShowReport for a report code that has no notes page among the resources.
const char16_t WelcomePage[] =
    u"<table width=\"100%\"><tr><td height=\"64\" bgcolor=\"#D0D0D0\" align=\"center\">"
    u"<font size=\"24\">欢迎使用Korvan软件！</font></td></tr></table>";

bool HasFormula(TF1Book* book, int row, int col) { return !book->FormulaRC(row, col).isEmpty(); }

// Enters a stored value as if typed; a value beginning with "=" and a cell with a formula are
// left alone, and a cell formatted as text keeps digits as text.
void EnterValue(TF1Book* book, int row, int col, const QString& value)
{
    // An empty value is skipped too, so what the template holds in the cell stays. The formula
    // test relies on the form's formulas being in the book before the values are entered.
    if (value.isEmpty() || value.startsWith(u'=') || HasFormula(book, row, col))
        return;
    if (book->CellStyle(row, col).NumberFormat == QStringLiteral("@"))
        book->SetTextRC(row, col, value);
    else
        book->SetEntryRC(row, col, value);
}

// A cell's value as the document keeps it: a number in the general form, the text shown by a
// formula, else the text as entered; empty for an empty or error cell.
QString CellText(TF1Book* book, int row, int col)
{
    const TSheetValue value = book->ValueRC(row, col);
    if (value.IsEmpty() || value.IsError())
        return QString();
    if (value.IsNumber())
        return FloatToStrGeneral(value.AsNumber());
    // A formula's result is taken as displayed, so its number format shapes the stored text; a
    // numeric result has already left above in the general form.
    if (HasFormula(book, row, col) || !value.IsText())
        return book->TextRC(row, col);
    return value.AsText();
}

// Works through the selection and therefore moves it; LoadBook saves the active cell before a run
// of these calls and puts it back afterwards. A cell that is already unlocked keeps its fill
// pattern.
void UnlockCell(TF1Book* book, int row, int col)
{
    if (HasFormula(book, row, col) || !book->CellStyle(row, col).Locked)
        return;
    book->SetSelection(row, col, row, col);
    TF1CellFormat format;
    format.SetProtectionLocked(false);
    format.SetPatternStyle(F1PatternNone);
    book->SetCellFormat(format);
}

// Month and day carry no leading zero: the first of March 2012 gives 2012年3月1日.
QString DateText(double serial)
{
    const QDate date = SerialToDate(serial);
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

// The fixed cells of a definition's DataCells.
QList<TCellPos> FixedCells(TVatReportData* data)
{
    QList<TCellPos> cells;
    TXmlNode dataCells = LevyXml::Child(data->Definition, QStringLiteral("DataCells"));
    for (const TCellRange& range : ParseCellList(LevyXml::OwnText(dataCells)))
        for (int row = range.Top; row <= range.Bottom; ++row)
            for (int col = range.Left; col <= range.Right; ++col)
                cells.append(TCellPos{col, row});
    return cells;
}

// A part of a Common expression.
QString CommonPart(TVatReportData* data, const QString& part)
{
    // A quoted part is literal text, with a doubled quote standing for one and the closing quote
    // optional. LoadBook splits the expression at each plus sign before calling this, so a literal
    // cannot contain one.
    if (part.startsWith(u'\'')) {
        QString quoted = part.mid(1);
        if (quoted.endsWith(u'\''))
            quoted.chop(1);
        return quoted.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    TDeclareRec* decl = data->Declare;
    if (part.compare(QStringLiteral("SessionBegin"), Qt::CaseInsensitive) == 0)
        return DateText(decl->SB);
    if (part.compare(QStringLiteral("SessionEnd"), Qt::CaseInsensitive) == 0)
        return DateText(decl->SE);
    if (part.compare(QStringLiteral("LastModified"), Qt::CaseInsensitive) == 0)
        return QString::asprintf("%.0f", decl->LT);
    if (part.compare(QStringLiteral("Session"), Qt::CaseInsensitive) == 0) {
        const QDate date = PeriodDate(decl->ST);
        return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
    }
    const qsizetype bang = part.indexOf(u'!');
    // The form "code!cell" reads another report of the same declaration: "12!B5" is the stored B5
    // of report 12. The value comes from the document, not from a book, and is empty when the
    // declaration has no such report.
    if (bang >= 0) {
        TVatReportData* other = TCustomDeclare::Of(decl)->FindReportDataByCode(decl, part.left(bang).toInt());
        return other ? LevyXml::CellValue(other->Data, part.mid(bang + 1)) : QString();
    }
    const TCellPos cell = ParseCell(part);
    return cell.Col > 0 && cell.Row > 0 ? LevyXml::CellValue(data->Data, part) : QString();
}

// A stored text "2012年3月31日" as "20120331"; empty when it is no valid date.
QString ChineseDateText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("(\\d+)\\s*年\\s*(\\d+)\\s*月\\s*(\\d+)\\s*日"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QDate date = match.hasMatch()
        ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
        : QDate();
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Fills the leaves of a filing template below `node` from the report's values.
void FillLeaves(TVatReportData* data, TXmlNode node)
{
    for (TXmlNode child : QvXml::Elements(node)) {
        if (QvXml::HasElementChildren(child)) {
            // A group marked with VarRows.R1 is left untouched with all below it, attributes
            // included; AddFilingFiles calls WriteDetailXml after this pass.
            if (!QvXml::HasAttribute(child, "VarRows.R1"))
                FillLeaves(data, child);
            continue;
        }
        const QString text = LevyXml::OwnText(child).trimmed();
        if (text.isEmpty())
            continue;
        TDeclareRec* decl = data->Declare;
        // The template's own text is the starting value, so text that is neither a keyword, a cell
        // address nor a known taxpayer parameter goes into the file as it stands.
        QString value = text;
        if (text.compare(QStringLiteral("SessionBegin"), Qt::CaseInsensitive) == 0) {
            value = SerialToDate(decl->SB).toString(QStringLiteral("yyyyMMdd"));
        } else if (text.compare(QStringLiteral("SessionEnd"), Qt::CaseInsensitive) == 0) {
            value = SerialToDate(decl->SE).toString(QStringLiteral("yyyyMMdd"));
        } else if (text.compare(QStringLiteral("LastModified"), Qt::CaseInsensitive) == 0) {
            value = SerialToDate(decl->LT).toString(QStringLiteral("yyyyMMdd"));
        } else {
            const TCellPos cell = ParseCell(text);
            // The cell test comes first: capitals followed by digits are read as an address and
            // are not looked up as a taxpayer parameter.
            if (cell.Col < 1 || cell.Row < 1) {
                IQvParams* params = decl->Taxpayer ? decl->Taxpayer->Params : nullptr;
                if (params && params->FindItem(text))
                    value = params->GetValueText(text);
            } else {
                QString stored = LevyXml::CellValue(data->Data, text);
                // A date stored in Chinese form is turned into eight digits before the type is
                // applied; one that is no valid date becomes empty.
                if (stored.contains(u'年') && stored.contains(u'月') && stored.contains(u'日'))
                    stored = ChineseDateText(stored);
                // A leaf without a Type is treated as an amount, so a text cell needs a Type other
                // than Curr, Rate or Date to pass through unformatted.
                const QString type = QvXml::HasAttribute(child, "Type") ? QvXml::Attribute(child, "Type") : QStringLiteral("Curr");
                if (type == QStringLiteral("Curr")) {
                    value = FormatFloatPlaces(StrToFloatDef(stored), 2);
                } else if (type == QStringLiteral("Rate")) {
                    value = FormatFloatPlaces(StrToFloatDef(stored), 8);
                } else if (type == QStringLiteral("Date")) {
                    const double serial = StrToFloatDef(stored);
                    // A serial of zero or less stands for no date and leaves the element empty.
                    value = serial > 0 ? SerialToDate(serial).toString(QStringLiteral("yyyyMMdd")) : QString();
                } else {
                    value = stored;
                }
            }
        }
        LevyXml::SetOwnText(child, value);
        // The attributes steer the filling and do not belong in the filing file. They can go only
        // now, since Type was read above.
        LevyXml::RemoveAttributes(child);
    }
}

}  // namespace

// --- helpers --------------------------------------------------------------------------------

double StoredNumber(TVatReportData* data, const QString& cell)
{
    return data ? StrToFloatDef(LevyXml::CellValue(data->Data, cell)) : 0;
}

// Looks the region up by its first row in the template, a key that stays the same when regions
// above it grow. The first match counts; null data gives null.
TXmlNode StoredRegion(TVatReportData* data, int r1)
{
    for (TXmlNode region : LevyXml::Children(data ? data->Data : nullptr, QStringLiteral("VarRows")))
        if (LevyXml::Integer(region, "R1") == r1)
            return region;
    return nullptr;
}

bool TCustomReport::HoldsEntries(TVatReportData* data)
{
    if (!data || !data->Data)
        return false;
    // Decides whether a value counts as an entry: "0.00" and blanks do not, "12" and "abc" do.
    const auto isFigure = [](const QString& value) {
        bool number = false;
        const double amount = value.trimmed().toDouble(&number);
        return number ? amount != 0 : !value.trimmed().isEmpty();
    };
    // Cells that are filled without the user. The names are compared as text with what CellAddress
    // builds, so SyncInfo elements must be named in that same form, such as "B5".
    QSet<QString> derived = TCustomDeclare::Of(data->Declare)->ComputedCells(data->Declare, data->Code);
    for (TXmlNode synced : QvXml::Elements(LevyXml::Child(data->Definition, QStringLiteral("SyncInfo"))))
        derived.insert(QvXml::Name(synced));
    for (const TCellPos& cell : FixedCells(data)) {
        const QString address = CellAddress(cell.Col, cell.Row);
        if (!derived.contains(address) && isFigure(LevyXml::CellValue(data->Data, address)))
            return true;
    }
    // Regions is asked not to create anything, so this check leaves the document unchanged; a
    // region not yet stored has no values to look at.
    for (const TVarRegion& region : Regions(data, false))
        for (const QString& value : region.Stored ? LevyXml::CellValues(region.Stored) : QHash<QString, QString>())
            if (isFigure(value))
                return true;
    return false;
}

bool TCustomReport::IsReadOnly(const TQvReportData* data)
{
    // A record without a declaration counts as editable; callers that need a window test for that
    // themselves.
    return data && data->Declare && !IsDeclareEditable(data->Declare);
}

TF1Book* TCustomReport::WindowBook(const TQvReportData* data)
{
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    return window ? window->GetReportBook() : nullptr;
}

void* TCustomReport::FindInterface(const QUuid& iid)
{
    // The cast matters: with two base classes the interface part may lie at another address than
    // the object, and the void pointer must hold the address of that part.
    if (iid == IQvReport::IID)
        return static_cast<IQvReport*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

// Gives null unless the declaration has an open edit window, so callers can use the result as the
// test for both. Index 0 is the action whose check mark follows showing and hiding.
TReportAction* TCustomReport::GetAction(TQvReportData* data, std::int32_t index)
{
    if (!data || !data->Declare || !data->Declare->EditWindow || !data->Actions || index < 0 ||
        index >= data->Actions->size())
        return nullptr;
    return static_cast<TReportAction*>(data->Actions->at(index));
}

std::int32_t TCustomReport::GetDataCode(TQvReportData* data)
{
    // Read from the stored element and not from m_code, because the generic object has code 0
    // whatever report it serves.
    return data ? LevyXml::Integer(VatData(data)->Data, "Id") : 0;
}

// --- showing and hiding ---------------------------------------------------------------------

void TCustomReport::ShowReport(TQvReportData* data)
{
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    if (!window)
        return;
    // The book is filled before the window is told which report is current.
    LoadBook(data, window->GetReportBook());
    data->Active = 255;
    window->SetCurrentReport(data);
    QFile notes(QStringLiteral(":/prepay/HTML/%1.html").arg(VatData(data)->Code));
    window->ShowReportNotes(notes.open(QIODevice::ReadOnly) ? QString::fromUtf8(notes.readAll())
                                                            : QString::fromUtf16(WelcomePage));
    if (TReportAction* show = GetAction(data, 0))
        show->SetChecked(true);
}

void TCustomReport::HideReport(TQvReportData* data)
{
    if (!data)
        return;
    // Marked as hidden even when there is no window, in which case nothing is read back from a
    // book.
    data->Active = 0;
    if (TReportAction* show = GetAction(data, 0))
        show->SetChecked(false);
    IDeclareEditWindow* window = data->Declare ? data->Declare->EditWindow : nullptr;
    if (!window)
        return;
    if (TF1Book* book = window->GetReportBook()) {
        // An edit in progress is completed first so that ReadBook sees the typed value; one that
        // cannot be completed is dropped.
        if (!book->EndEdit())
            book->CancelEdit();
        ReadBook(data, book);
        // ReadBook does nothing for an unmodified book, so the flag may be cleared only after the
        // reading and after it has been passed on to the declaration.
        if (book->Modified())
            data->Declare->Modified = 1;
        book->SetModified(false);
    }
    if (TActionItemList* items = window->GetReportToolbarItems())
        while (items->size() > 2)
            FreeActionItem(items->takeLast(), true);
}

// --- the book --------------------------------------------------------------------------------

QList<TVarRegion> TCustomReport::Regions(TVatReportData* data, bool create)
{
    QList<TVarRegion> regions;
    TXmlNode dataCells = LevyXml::Child(data ? data->Definition : nullptr, QStringLiteral("DataCells"));
    // Rows added so far by the regions above. It accumulates in definition order, so the VarRows
    // must be listed from top to bottom. If the first region has 2 template rows and now 5, the
    // second lies 3 rows lower than in the template.
    int offset = 0;
    for (TXmlNode definition : LevyXml::Children(dataCells, QStringLiteral("VarRows"))) {
        TVarRegion region;
        region.Definition = definition;
        region.R1 = LevyXml::Integer(definition, "R1");
        region.TemplateRows = std::max(1, LevyXml::Integer(definition, "Rows", 1));
        region.HH = LevyXml::Integer(definition, "HH");
        region.Cells = ParseRange(LevyXml::OwnText(definition).trimmed());
        // A definition without a usable range is passed over and shifts nothing.
        if (!region.Cells.IsValid())
            continue;
        region.Merged = ParseRange(QvXml::Attribute(definition, "Merged"));
        // Top alone is moved, as Bottom is worked out anew from the row count below; the merged
        // area has both ends moved but does not yet include this region's own growth.
        region.Cells.Top += offset;
        if (region.Merged.IsValid()) {
            region.Merged.Top += offset;
            region.Merged.Bottom += offset;
        }
        region.Stored = StoredRegion(data, region.R1);
        if (!region.Stored && create) {
            region.Stored = LevyXml::Append(data->Data, QStringLiteral("VarRows"));
            LevyXml::SetInteger(region.Stored, "R1", region.R1);
            LevyXml::SetInteger(region.Stored, "Rows", region.TemplateRows);
        }
        const int stored = region.Stored ? LevyXml::Integer(region.Stored, "Rows", region.TemplateRows) : region.TemplateRows;
        // A stored count below the template's is raised to it and one above the limit is cut, so a
        // damaged document cannot make the book grow without bound.
        region.Rows = std::clamp(stored, region.TemplateRows, MaxRegionRows);
        // Bottom is inclusive: top row 10 with 5 rows ends at 14.
        region.Cells.Bottom = region.Cells.Top + region.Rows - 1;
        offset += region.Rows - region.TemplateRows;
        regions.append(region);
    }
    return regions;
}

void TCustomReport::LoadBook(TQvReportData* base, TF1Book* book)
{
    TVatReportData* data = VatData(base);
    if (!data || !book || !LoadBookResource(book, data->Code))
        return;
    book->SetTitle(data->Name);
    book->BeginUpdate();
    TXmlNode options = DeclareOptions(data->Declare);
    // The formulas must be in place before anything is unlocked or entered, because UnlockCell and
    // EnterValue recognise a formula cell by its formula and leave it alone.
    ApplyFormFormulas(data, book, options);

    // Cells to unlock for the chosen method; a cell the declaration's formula lines compute stays
    // locked, as one with a formula of its own does: what was typed there would be replaced.
    int row = 1, col = 1;
    book->GetActiveCell(row, col);
    // Without a CType the list is taken from the element C0.
    const QString ctype = QvXml::HasAttribute(options, "CType") ? QvXml::Attribute(options, "CType") : QStringLiteral("0");
    TXmlNode unlock = LevyXml::Child(data->Definition, QStringLiteral("UnlockCells"));
    const QString unlockList = FormUnlockCells(data, options, LevyXml::OwnText(LevyXml::Child(unlock, QStringLiteral("C") + ctype)));
    const QSet<QString> computed = TCustomDeclare::Of(data->Declare)->ComputedCells(data->Declare, data->Code);
    for (const TCellRange& range : ParseCellList(unlockList))
        for (int r = range.Top; r <= range.Bottom; ++r)
            for (int c = range.Left; c <= range.Right; ++c)
                if (!computed.contains(CellAddress(c, r)))
                    UnlockCell(book, r, c);
    book->SetActiveCell(row, col);

    // Common cells: the stored value, else the definition's expression.
    for (TXmlNode common : QvXml::Elements(LevyXml::Child(data->Definition, QStringLiteral("Common")))) {
        const QString cell = QvXml::Name(common);
        const TCellPos pos = ParseCell(cell);
        if (pos.Col < 1 || pos.Row < 1)
            continue;
        // A stored value wins; the expression, parts joined by plus signs, serves only while
        // nothing is stored for the cell.
        QString value = LevyXml::CellValue(data->Data, cell);
        if (value.isEmpty())
            for (const QString& part : LevyXml::OwnText(common).split(u'+'))
                value += CommonPart(data, part);
        if (!value.isEmpty())
            book->SetEntryRC(pos.Row, pos.Col, value.startsWith(u'=') ? u'\'' + value : value);
    }

    // Fixed data cells, then the variable-row regions laid out and filled.
    for (const TCellPos& cell : FixedCells(data))
        EnterValue(book, cell.Row, cell.Col, LevyXml::CellValue(data->Data, CellAddress(cell.Col, cell.Row)));
    int offset = 0;
    // Asking for creation guarantees a stored element for each region, which the filling below and
    // later row changes write to. The positions include the growth of the regions above, whose
    // rows have been inserted by the time a region's turn comes.
    for (const TVarRegion& region : Regions(data, true)) {
        const int extra = region.Rows - region.TemplateRows;
        offset += extra;
        if (extra > 0) {
            // A merged area over several rows is taken apart before the insertion and put together
            // again afterwards, longer by the added rows.
            const bool merged = region.Merged.IsValid() && region.Merged.Bottom > region.Merged.Top;
            if (merged)
                UnmergeBookCell(book, region.Merged.Left, region.Merged.Top);
            // The rows go in above the template's last row, each as high as it.
            const int templateLast = region.Cells.Top + region.TemplateRows - 1;
            // The height is read before the insertion, after which this row number belongs to a
            // new row.
            const int height = book->RowHeight(templateLast);
            // With top row 10, 2 template rows and 5 wanted, templateLast is 11 and extra 3: rows
            // 11 to 13 are inserted and the template's last row moves to 14, the region's Bottom.
            book->InsertRange(templateLast, 1, templateLast + extra - 1, std::max(1, book->MaxCol()), F1ShiftRows);
            for (int r = templateLast; r < templateLast + extra; ++r)
                book->SetRowHeight(r, height);
            if (merged)
                MergeBookRange(book, region.Merged.Left, region.Merged.Top, region.Merged.Right, region.Merged.Bottom + extra);
            book->SetActiveCell(row, col);
        }
        const QHash<QString, QString> stored = LevyXml::CellValues(region.Stored);
        for (int r = region.Cells.Top; r <= region.Cells.Bottom; ++r) {
            if (region.HH > 0)
                book->SetNumberRC(r, region.HH, r - region.Cells.Top + 1);
            // Region values are stored under their present address, moved rows included, and not
            // under the template's.
            for (int c = region.Cells.Left; c <= region.Cells.Right; ++c)
                EnterValue(book, r, c, stored.value(CellAddress(c, r)));
        }
    }
    if (offset > 0)
        book->SetMaxRow(book->MaxRow() + offset);

    FinishForm(data, book, options);
    if (IsReadOnly(data)) {
        book->SetBackColor(ButtonFaceColor());
        book->SetAllowInCellEditing(false);
    }
    book->EndUpdate();
    // Filling the book is not a change by the user. With the flag cleared, ReadBook writes back
    // only what was changed after loading.
    book->SetModified(false);
}

// Depends on the book's Modified flag, so callers must not clear it beforehand; HideReport does so
// afterwards.
void TCustomReport::ReadBook(TQvReportData* base, TF1Book* book)
{
    TVatReportData* data = VatData(base);
    if (!data || !book || !book->Modified())
        return;
    for (const TCellPos& cell : FixedCells(data))
        LevyXml::SetCellValue(data->Data, CellAddress(cell.Col, cell.Row), CellText(book, cell.Row, cell.Col));
    for (const TVarRegion& region : Regions(data, true)) {
        // The region is emptied and written anew, because after a row was inserted or deleted the
        // old addresses would leave stale values behind.
        for (TXmlNode cell : QvXml::Elements(region.Stored))
            LevyXml::Remove(cell);
        for (int r = region.Cells.Top; r <= region.Cells.Bottom; ++r)
            for (int c = region.Cells.Left; c <= region.Cells.Right; ++c)
                LevyXml::AppendCellValue(region.Stored, CellAddress(c, r), CellText(book, r, c));
    }
}

// --- variable rows ---------------------------------------------------------------------------

void TCustomReport::RowCommandsAllowed(TVatReportData* data, int row, bool& insert, bool& remove)
{
    insert = remove = false;
    for (const TVarRegion& region : Regions(data, false)) {
        // Regions come in order from top to bottom, so once one starts below the row, the row lies
        // in none.
        if (region.Cells.Top > row)
            return;
        if (region.Cells.Bottom >= row) {
            // Inserting is refused on the region's first row, so a new row has a row of the region
            // above it. Deleting needs more rows than the template has. With rows 10 to 14 over 2
            // template rows, row 10 can be deleted but not inserted at; with just 2 rows nothing
            // can be deleted.
            insert = row > region.Cells.Top;
            remove = region.Rows > region.TemplateRows;
            return;
        }
    }
}

void TCustomReport::ChangeRows(TVatReportData* data, TF1Book* book, int delta)
{
    if (!data || !book || (delta != 1 && delta != -1))
        return;
    const int row = book->Row();
    bool insert = false, remove = false;
    RowCommandsAllowed(data, row, insert, remove);
    if ((delta > 0 && !insert) || (delta < 0 && !remove))
        return;
    for (TVarRegion region : Regions(data, true)) {
        // The check above has established that the row lies in a region, so the first one reaching
        // down to it is the right one.
        if (region.Cells.Bottom < row)
            continue;
        const int col = book->Col();
        const bool merged = region.Merged.IsValid() && region.Merged.Bottom > region.Merged.Top;
        if (merged)
            UnmergeBookCell(book, region.Merged.Left, region.Merged.Top);
        if (delta < 0) {
            book->DeleteRange(row, 1, row, std::max(1, book->MaxCol()), F1ShiftRows);
        } else {
            book->InsertRange(row, 1, row, std::max(1, book->MaxCol()), F1ShiftRows);
            // The new row takes the current position and the height of the row above, which the
            // insertion rule keeps inside the region.
            book->SetRowHeight(row, book->RowHeight(row - 1));
        }
        book->SetMaxRow(book->MaxRow() + delta);
        region.Rows += delta;
        // The count goes into the document at once, while the shifted cell values follow when
        // ReadBook runs.
        LevyXml::SetInteger(region.Stored, "Rows", region.Rows);
        // The merged area is rebuilt from its template height plus the growth under the new count:
        // a bottom of 11 with 2 template rows and now 5 becomes 14.
        if (merged)
            MergeBookRange(book, region.Merged.Left, region.Merged.Top, region.Merged.Right,
                           region.Merged.Bottom + region.Rows - region.TemplateRows);
        // After deleting the last row the cursor moves up to the new last one, staying in the
        // region.
        book->SetActiveCell(std::min(row, region.Cells.Top + region.Rows - 1), col);
        if (region.HH > 0)
            for (int r = 0; r < region.Rows; ++r)
                book->SetNumberRC(region.Cells.Top + r, region.HH, r + 1);
        // Set explicitly so that ReadBook rewrites the values under their new addresses; otherwise
        // count and cells in the document would disagree.
        book->SetModified(true);
        break;
    }
}

// --- editing and help ------------------------------------------------------------------------

void TCustomReport::StartEdit(TQvReportData* data, QString&, bool& cancel)
{
    TF1Book* book = WindowBook(data);
    // Without an open book the edit is refused as well.
    cancel = IsReadOnly(data) || !book || book->CellStyle(book->Row(), book->Col()).Locked;
}

void TCustomReport::EndEdit(TQvReportData* data, QString& editString, bool& cancel)
{
    // A cell formatted as text keeps what was typed as text (identification numbers are digits).
    TF1Book* book = WindowBook(data);
    // The apostrophe marks the entry as text; one the user typed is not doubled, and an empty
    // entry stays empty.
    if (book && !editString.isEmpty() && !editString.startsWith(u'\'') &&
        book->CellStyle(book->Row(), book->Col()).NumberFormat == QStringLiteral("@"))
        editString.prepend(u'\'');
}

// The base has no help for a cell: it clears the text and submenu left by the previous cell. The
// items are freed first, then the list holding them, and the pointer is reset so that the item
// does not refer to a deleted list.
void TCustomReport::ShowCellHelp(TQvReportData* data)
{
    IDeclareEditWindow* window = data && data->Declare ? data->Declare->EditWindow : nullptr;
    if (!window)
        return;
    window->ShowCellInfo(QString());
    if (TActionItemRec* item = window->GetCellActionItem()) {
        if (item->Children) {
            ClearActionItems(*item->Children, true);
            delete item->Children;
            item->Children = nullptr;
        }
        item->Action = nullptr;
    }
}

void TCustomReport::CheckReport(TQvReportData* data, TReportExInfoList* messages)
{
    CheckFormRules(VatData(data), messages);
}

// --- the filing file ---------------------------------------------------------------------------

bool TCustomReport::AddFilingFiles(TQvReportData* base, TFilingPackage* package, QString* error)
{
    TVatReportData* data = VatData(base);
    QFile resource(QStringLiteral(":/prepay/XML/%1").arg(data ? data->Code : 0));
    // A code without a template is no failure: nothing is added, and WriteXmlFile recognises this
    // by the empty package.
    if (!data || !resource.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = resource.readAll();
    const QByteArray encoding = LevyXml::DeclaredEncoding(bytes);
    TXmlDocument document = LevyXml::ParseDocument(bytes, nullptr);
    TXmlNode root = document.Root();
    if (!root)
        return true;
    StripBlankXmlNodes(root);
    FillLeaves(data, root);
    WriteDetailXml(data, root);
    const QList<TXmlNode> children = QvXml::Elements(root);
    TDeclareRec* decl = data->Declare;
    // The first child of the root names the form, less its first three characters: ABCdef gives
    // def. A root without children or a missing taxpayer leaves that part of the name empty.
    const QString name = QStringLiteral("taxML_%1_1_%2_%3_%4_V10.xml")
                             .arg(children.isEmpty() ? QString() : QvXml::Name(children.first()).mid(3),
                                  SerialToDate(decl->SB).toString(QStringLiteral("yyyyMMdd")),
                                  SerialToDate(decl->SE).toString(QStringLiteral("yyyyMMdd")),
                                  decl->Taxpayer ? decl->Taxpayer->NSRSBH : QString());
    // Compact, with empty elements written as a start and an end tag.
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, encoding.isEmpty() ? "GBK" : encoding.toUpper().constData(), XML_SAVE_NO_EMPTY);
    xmlSaveDoc(save, root->doc);
    // Closing flushes the output, so it must come before the buffer is read; the content is then
    // copied, so the buffer can be freed.
    xmlSaveClose(save);
    const QByteArray content(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return package->Add(name, content, error);
}

std::int32_t TCustomReport::WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t)
{
    TFilingPackage package;
    // The reason for a failure is not asked for here; the caller learns of it through the code 2
    // alone.
    if (!AddFilingFiles(data, &package, nullptr))
        return 2;
    if (package.IsEmpty())
        return 1;
    return package.WriteFiles(path, nullptr) ? 0 : 2;
}

// --- the registry ------------------------------------------------------------------------------

namespace {
TVatReports* g_reports = nullptr;
}

// The generic object is registered along with the special ones at first use, so Find has a
// fallback from then on.
TVatReports* TVatReports::Instance()
{
    if (!g_reports) {
        g_reports = new TVatReports;
        g_reports->Register(new TCustomReport(g_reports, 0));
        RegisterSpecialReports(g_reports);
    }
    return g_reports;
}

// Deleting the registry deletes its report objects, so pointers obtained from Find or GetItem must
// no longer be used. A later call of Instance builds a new set.
void TVatReports::FreeInstance()
{
    delete g_reports;
    g_reports = nullptr;
}

TVatReports::~TVatReports() { FreeReports(); }

void* TVatReports::FindInterface(const QUuid& iid)
{
    if (iid == IQvReports::IID)
        return static_cast<IQvReports*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

void TVatReports::Register(TCustomReport* report)
{
    // Find relies on the generic object standing at index 0.
    if (report->GetCode() == 0)
        m_items.prepend(report);
    else
        m_items.append(report);
}

IQvReport* TVatReports::Find(int code) const
{
    // Searched from the end, so of two objects with the same code the one registered later is
    // found. Index 0 is left out of the loop because it is the answer when no code matches.
    for (qsizetype i = m_items.size() - 1; i > 0; --i)
        if (m_items[i]->GetCode() == code)
            return m_items[i];
    return m_items.isEmpty() ? nullptr : m_items.first();
}

IQvReport* TVatReports::GetItem(std::int32_t index)
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

// Empties the list but keeps the registry: Instance does not refill it, so Find returns null
// afterwards unless objects are registered again.
std::int32_t TVatReports::FreeReports()
{
    while (!m_items.isEmpty())
        delete m_items.takeLast();
    return 0;
}

}  // namespace Levyplan
