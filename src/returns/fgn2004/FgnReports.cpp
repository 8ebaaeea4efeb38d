/*
 * Loads the embedded resources of the Fgn2004 reports (templates, cell hints, law tips, notes) and
 * supplies the behaviour their report classes inherit. A report reads its own hint lines once, in
 * its constructor, while the law and report tips sit in two lists shared by the whole process.
 * When the user asks for help on a cell, the hints whose range covers it are gathered, their law
 * keys expanded from the shared lists, and the result turned into HTML. Filing wraps what WriteXml
 * produces in a SCHEMA document and adds it to a package. The block reports at the end keep an
 * instance's data as raw bytes behind an untyped pointer.
 */
#include "FgnReports.h"

#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "FilingPackage.h"
#include "QvConst.h"
#include "QvFiles.h"
#include "QvGbk.h"
#include "ReportActions.h"
#include "SheetTemplate.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "XmlDoc.h"
#include "XmlUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <libxml/tree.h>

namespace Fgn2004 {

// A resource that cannot be opened gives the same empty array as an empty one, so callers treat a
// missing hint, tip or notes page as having no content.
QByteArray ResourceBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ResourceLines(const QByteArray& bytes)
{
    // The text ends at the first zero byte if there is one; whatever follows it is not decoded.
    const qsizetype end = bytes.indexOf('\0');
    return Utf8OrGbkDecode(end < 0 ? bytes : bytes.left(end)).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
}

namespace {

QList<TOneTip> g_lawTips;
QList<TOneTip> g_reportTips;
// Set by EnsureTips and by SetLawTips; once it is true the resources are not read again.
bool g_tipsLoaded = false;

void EnsureTips()
{
    if (g_tipsLoaded)
        return;
    // Set whatever the reads below return, so a missing tip resource leaves an empty list and is
    // not looked for again with each report constructed.
    g_tipsLoaded = true;
    g_lawTips = ParseTipLines(ResourceBytes(QStringLiteral(":/fgn2004/CELLHINT/ATIPS")));
    g_reportTips = ParseTipLines(ResourceBytes(QStringLiteral(":/fgn2004/CELLHINT/ALLTB")));
}

// Case is ignored and the first of several equal keys wins. The pointer leads into the list
// itself, so it must not be kept across a SetLawTips call, which replaces the lists.
const TOneTip* FindTip(const QList<TOneTip>& list, const QString& key)
{
    for (const TOneTip& tip : list)
        if (tip.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &tip;
    return nullptr;
}

// "C11:C22" or "C11" as first column, last column, first row, last row; zeros when malformed.
void ParseRange(const QString& text, std::uint16_t range[4])
{
    const QString first = text.section(u':', 0, 0).trimmed();
    const QString last = text.contains(u':') ? text.section(u':', 1, 1).trimmed() : first;
    const QPoint a = ParseShortCellName(first);
    const QPoint b = ParseShortCellName(last);
    // Both columns come before both rows; GetCellHint tests the four numbers in this order. A
    // single cell such as "C11" has no colon, so first and last are the same cell.
    range[0] = static_cast<std::uint16_t>(a.x());
    range[1] = static_cast<std::uint16_t>(b.x());
    range[2] = static_cast<std::uint16_t>(a.y());
    range[3] = static_cast<std::uint16_t>(b.y());
}

// The "/n" here is two literal characters, a slash and an n, not a newline. Each becomes a break
// and an indent of two wide spaces; a break at the very start is dropped but its indent stays, so
// "/nabc" ends as the indent followed by "abc".
QString HtmlLines(QString text)
{
    text.replace(QStringLiteral("/n"), QStringLiteral("<br>\u3000\u3000"));
    if (text.startsWith(QStringLiteral("<br>")))
        text.remove(0, 4);
    return text;
}

// Leaves a table row and cell open; CellHelpHtml closes them after the content.
const char16_t CellHelpHead[] =
    u"<tr><td height=\"16\" bgcolor=\"#C0C0C0\" class = \"Title\">●　报表填写相关辅助信息</td></tr><tr><td>";

}  // namespace

// Each fetch takes the next comma field off `rest`, so the statements must stay in the order of
// the fields. The first range is the cell's place in the declaration view, the second its place in
// the audit view, matching the index GetCellHint uses.
TOneContent ParseCellHintLine(const QString& line)
{
    QString rest = line;
    TOneContent entry;
    ParseRange(FetchTrimmedToken(rest, u','), entry.Range[0]);
    ParseRange(FetchTrimmedToken(rest, u','), entry.Range[1]);
    entry.Item = FetchTrimmedToken(rest, u',');
    entry.Nature = FetchTrimmedToken(rest, u',');
    entry.Hint = FetchTrimmedToken(rest, u',');
    entry.Laws = FetchTrimmedToken(rest, u',');
    return entry;
}

// One tip per line as key, title, text. Lines without a key are skipped, since nothing could look
// them up; duplicate keys are kept, and FindTip then returns the earlier one.
QList<TOneTip> ParseTipLines(const QByteArray& text)
{
    QList<TOneTip> tips;
    for (const QString& line : ResourceLines(text)) {
        QString rest = line;
        TOneTip tip;
        tip.Key = FetchTrimmedToken(rest, u',');
        if (tip.Key.isEmpty())
            continue;
        tip.Title = FetchTrimmedToken(rest, u',');
        tip.Text = FetchTrimmedToken(rest, u',');
        tips.append(tip);
    }
    return tips;
}

void SetLawTips(const QList<TOneTip>& laws, const QList<TOneTip>& reports)
{
    g_lawTips = laws;
    g_reportTips = reports;
    // Marks the lists as loaded so that a later EnsureTips does not overwrite the ones given here
    // with those of the resources.
    g_tipsLoaded = true;
}

// Takes keys separated by semicolons and joins the paragraphs of those found in the law list. Keys
// without a tip add nothing, and a key given twice in `refs` is expanded twice. The "/n" after
// each title is left for HtmlLines to convert.
QString ExpandLawTips(const QString& refs, const QString& skip)
{
    EnsureTips();
    QString html;
    QString rest = refs;
    while (!rest.isEmpty()) {
        const QString key = FetchTrimmedToken(rest, u';');
        // Empty keys are normal: GetCellHint puts a semicolon before each entry's laws, so its
        // list starts with one.
        if (key.isEmpty() || skip.contains(key))
            continue;
        if (const TOneTip* tip = FindTip(g_lawTips, key))
            html += QStringLiteral("<p><b>") + tip->Title + QStringLiteral("</b>/n") + tip->Text + QStringLiteral("</p>");
    }
    return html;
}

bool LoadWorkbookResource(const QString& resType, const QString& name, TF1Book* book)
{
    // The name becomes part of both a disk path and a resource path, so anything but a plain file
    // name is refused before either is built.
    if (!book || !IsPlainFileName(name))
        return false;
    const TTemplateLoad load =
        LoadTemplateWithOverride(*book, AppPath() + resType + name + QStringLiteral(".vts"),
                                 QStringLiteral(":/fgn2004/%1/%2.json").arg(resType, name));
    if (!load.Loaded)
        return false;
    // Applied only once a template is in the book; a failed load returns before this step.
    ApplyReportBookSettings(book);
    return true;
}

// --- report base -----------------------------------------------------------------------------

TCustomReport::TCustomReport(IQvReports* reports, std::int32_t code, std::uint16_t formVersion,
                             std::uint16_t formRevision, std::uint8_t nameIndex)
    : ::TCustomReport(reports)
{
    Code = code;
    FrozenCols = formVersion;
    FrozenRows = formRevision;
    // Must be set before the hint lines are read below, because ReportCodeText derives the
    // resource name from it.
    CodeIndex = nameIndex;
    Framer = reports ? reports->GetFramer() : nullptr;
    EnsureTips();
    for (const QString& line : ResourceLines(ResourceBytes(QStringLiteral(":/fgn2004/CELLHINT/") + ReportCodeText()))) {
        if (!line.trimmed().isEmpty())
            CellHints.append(ParseCellHintLine(line.trimmed()));
    }
}

QString TCustomReport::ReportCodeText() const { return ReportCode(CodeIndex); }
QString TCustomReport::ReportDisplayName() const { return ReportName(CodeIndex); }
std::uint32_t TCustomReport::ReportFileMagic() const { return StreamMagic; }

// Returns the report's notes page with the first "#D4D0C8" replaced by the current button face
// colour, so the page blends with the window. Each component is written as two hex digits, 212 as
// "D4", which keeps the replacement at seven characters. Without a page the result is empty.
QString TCustomReport::GetNotes()
{
    const QByteArray page = ResourceBytes(QStringLiteral(":/fgn2004/HTML/%1.HTM").arg(ReportCodeText()));
    if (page.isEmpty())
        return {};
    const QColor face = ButtonFaceColor();
    QString html = Utf8OrGbkDecode(page);
    const qsizetype at = html.indexOf(QStringLiteral("#D4D0C8"));
    if (at >= 0)
        html.replace(at, 7, QString::asprintf("#%.2X%.2X%.2X", face.red(), face.green(), face.blue()));
    return html;
}

void TCustomReport::LoadBook(TQvReportData* data, TF1Book* book)
{
    if (!book)
        return;
    // The result is not checked: the title and the read-only settings below are applied even when
    // no template was loaded.
    LoadWorkbookResource(IsConfirmed(data) ? QStringLiteral("M1BOOK") : QStringLiteral("F1BOOK"), ReportCodeText(), book);
    book->SetTitle(data->Name + QStringLiteral(".Report"));
    // The template's settings give a book that takes typing (ApplyReportBookSettings): the window
    // keeps its book while the return's status changes, and the book follows the status.
    if (IsReadOnly(data)) {
        book->SetBackColor(ButtonFaceColor());
        book->SetAllowInCellEditing(false);
    }
}

// Several entries may cover one cell. Their items, natures and law keys are joined in list order,
// while the hint is that of the last matching entry that has one. `annotation` is only cleared
// here and stays empty.
void TCustomReport::GetCellHint(TQvReportData* data, int col, int row, QString& item, QString& nature, QString& hint,
                                QString& annotation, QString& references)
{
    item.clear();
    nature.clear();
    hint.clear();
    annotation.clear();
    references.clear();
    const int view = IsConfirmed(data) ? 1 : 0;
    const auto c = static_cast<std::uint16_t>(col);
    const auto r = static_cast<std::uint16_t>(row);
    for (const TOneContent& entry : std::as_const(CellHints)) {
        const std::uint16_t* range = entry.Range[view];
        // Both ends of a range are inclusive. A range left at zeros covers only column 0, row 0.
        if (range[0] > c || c > range[1] || range[2] > r || r > range[3])
            continue;
        item += entry.Item;
        nature += entry.Nature;
        if (!entry.Hint.isEmpty())
            hint = QStringLiteral("/n") + entry.Hint;
        references += u';' + entry.Laws;
    }
    // Kept because `references` is overwritten by the expanded text, and the keys are needed again
    // as the skip list for the report's own laws. With ";L1;L2" from the cell and "L2;L3" from the
    // report, the second expansion adds only L3.
    const QString keys = references;
    references = ExpandLawTips(keys, QString());
    // In the report list a tip's title is the text to show, and its text is a further list of law
    // keys.
    if (const TOneTip* report = FindTip(g_reportTips, ReportCodeText()))
        references += QStringLiteral("<p><b>") + ReportDisplayName() + QStringLiteral("</b>/n") + report->Title +
                      QStringLiteral("</p>") + ExpandLawTips(report->Text, keys);
}

QString TCustomReport::CellHelpHtml(TQvReportData* data, int col, int row)
{
    QString item, nature, hint, annotation, references;
    GetCellHint(data, col, row, item, nature, hint, annotation, references);
    if (!nature.isEmpty())
        item += QStringLiteral("〔") + nature + QStringLiteral("〕");
    // The parts are converted before they are wrapped in tags, since HtmlLines drops a leading
    // break only when the string starts with it. The hint begins with "/n" and so keeps just its
    // indent.
    item = HtmlLines(item);
    hint = HtmlLines(hint);
    annotation = HtmlLines(annotation);
    references = HtmlLines(references);
    if (!item.isEmpty())
        item = QStringLiteral("<p><b><u>") + item + QStringLiteral("</u></b></p>");
    if (!annotation.isEmpty())
        annotation = QStringLiteral("<p><font color=#800000>") + annotation + QStringLiteral("</font></p>");
    // The table head is added only when there is something to show; a cell without any help gives
    // an empty string.
    QString html = item + hint + annotation + references;
    if (!html.isEmpty())
        html = QString::fromUtf16(CellHelpHead) + html + QStringLiteral("</td></tr>");
    return html;
}

void TCustomReport::ShowCellHelp(TQvReportData* data)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    TF1Book* book = window ? window->GetReportBook() : nullptr;
    if (!book)
        return;
    window->ShowCellInfo(CellHelpHtml(data, book->Col(), book->Row()));
    ClearCellActionItem(window);
}

// Acts on the instance the command is aimed at and does nothing without one. The default amount
// commands also need the window's book, whereas refresh does not.
void TCustomReport::ExecuteAction(TReportAction* sender)
{
    TQvReportData* active = CommandTarget(sender);
    if (!active)
        return;
    TF1Book* book = WindowBook(active);
    if ((sender->ActionIndex == CmdDefaultAmount || sender->ActionIndex == CmdAllDefaultAmounts) && book) {
        if (sender->ActionIndex == CmdDefaultAmount)
            ApplyDefaultAmount(active, book);
        else
            ApplyAllDefaultAmounts(active, book);
        // The amounts go into the book, so the declaration is marked as changed here.
        sender->DeclareData->Modified = 1;
    }
    // F5: the shown form takes its sheet back and is shown again, its checks made anew.
    if (sender->ActionIndex == CmdRefresh) {
        if (IQvDeclare2* owner = OwnerDeclare())
            owner->ActivateReport(active);
        return;
    }
    // The window's commands under this framework's numbers.
    static const std::pair<int, int> windowCommands[] = {{CmdExportExcel, ::CmdExportExcel},
                                                         {CmdImportExcel, ::CmdImportExcel},
                                                         {CmdInsertRow, ::CmdInsertRow},
                                                         {CmdDeleteRow, ::CmdDeleteRow}};
    // The `::` in the table picks the shared constants of the same names; without it each pair
    // would map a number of this namespace to itself.
    for (const auto& [own, shared] : windowCommands)
        if (sender->ActionIndex == own)
            ::TCustomReport::RunWindowCommand(sender, active, shared);
}

bool TCustomReport::AddFilingFile(TQvReportData* data, TFilingPackage* package, const QString& fileName,
                                  std::int32_t kind, QString* error)
{
    const int index = CodeIndex;
    // Reports outside these indexes have no filing file. That counts as success with nothing
    // added, so a caller that must have a file has to check the package, as WriteXmlFile does.
    if (!((index >= 1 && index <= 19) || index == 22 || index == 23))
        return true;
    // The schema rows count from 0 while the report indexes count from 1, so index 23 reads row
    // 22.
    const int row = index - 1;
    const TFilingSchema& schema = FilingSchemaRow(row);
    const QString name = QString::fromLatin1(kind == 1 ? schema.AuditName : schema.Name);
    const QString caption = kind == 1 ? AuditCaption(row) : QString::fromUtf16(schema.Caption);
    const QString base = QFileInfo(fileName).completeBaseName();
    // The last four characters of the base name give way to the suffix: "ABCD1234.XML" names
    // "ABCD_CRC.XML".
    const QString crcName = base.left(base.size() - 4) + QStringLiteral("_CRC.XML");

    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    xmlNode* root = doc.Root();
    // The document type is written as an XML comment ahead of the root, not as a real declaration,
    // so a parser loads no DTD because of it.
    const QByteArray comment = QStringLiteral("DOCTYPE SCHEMA SYSTEM %1.DTD").arg(name).toUtf8();
    xmlAddPrevSibling(root, xmlNewDocComment(root->doc, reinterpret_cast<const xmlChar*>(comment.constData())));
    QvXml::SetAttribute(root, "NAME", name);
    QvXml::SetAttribute(root, "CNNAME", caption);
    QvXml::SetAttribute(root, "CRC", crcName);
    // The virtual call through which each report class fills in its own content under the prepared
    // root.
    WriteXml(data, root, kind);
    return package->AddXml(fileName, root->doc, "GBK", error);
}

// Returns 0 on success and 1 on failure. A report without a filing file leaves the package empty
// and therefore gives 1, although AddFilingFile returned true.
std::int32_t TCustomReport::WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t kind)
{
    const QFileInfo file(path);
    TFilingPackage package;
    return AddFilingFile(data, &package, file.fileName(), kind, nullptr) && !package.IsEmpty() &&
                   package.WriteFiles(file.absolutePath(), nullptr)
               ? 0
               : 1;
}

TQvReportData* TCustomReport::FindInfoReportData(TQvReportData* data) { return FindReportData(data, IdEINFO); }

// Items are appended in the order given, and only while the instance is the active one. A number
// of 0 or less adds an item without an action.
void TCustomReport::AddToolbarCommands(TQvReportData* data, std::initializer_list<int> commands)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    TActionItemList* toolbar = window && data->Active ? window->GetReportToolbarItems() : nullptr;
    if (!toolbar)
        return;
    for (const int command : commands)
        toolbar->append(NewActionItem(command > 0 ? DeclareAction(data, command) : nullptr, 0));
}

void TCustomReport::SetCellCommand(TQvReportData* data, int command)
{
    IDeclareEditWindow* window = EditWindowOf(data);
    if (TActionItemRec* item = window ? window->GetCellActionItem() : nullptr)
        item->Action = DeclareAction(data, command);
}

// The caption and hint of the declaration's action are rewritten to name this instance, so
// WithdrawRemoveCommand has to put the general texts back when the instance is hidden.
void TCustomReport::OfferRemoveCommand(TQvReportData* data, int command, bool enabled)
{
    TReportAction* remove = DeclareAction(data, command);
    if (!remove || !data->Active)
        return;
    remove->SetEnabled(enabled);
    remove->SetCaption(QStringLiteral("删除 ") + data->Name);
    remove->SetHint(remove->Caption());
}

void TCustomReport::WithdrawRemoveCommand(TQvReportData* data, int command)
{
    if (TReportAction* remove = DeclareAction(data, command)) {
        remove->SetCaption(TLevyplanDecalre::ActionCaption(command));
        remove->SetHint(TLevyplanDecalre::ActionHint(command));
    }
}

void TCustomReport::OfferAllDefaultAmounts(TQvReportData* data)
{
    if (TReportAction* action = DeclareAction(data, CmdAllDefaultAmounts)) {
        action->SetVisible(true);
        // Needs a rights level of at least 2 and a declaration not yet confirmed; otherwise the
        // command is visible but disabled.
        action->SetEnabled(GetRightsLevel(data->Declare) >= 2 && GetDeclareStatus(data->Declare) != QvStatusConfirmed);
    }
}

void TCustomHadDefaultReport::ShowReport(TQvReportData* data)
{
    TCustomReport::ShowReport(data);
    OfferAllDefaultAmounts(data);
}

// --- reports kept as blocks ------------------------------------------------------------------

void TRemovableReport::ShowReport(TQvReportData* data)
{
    TBlockReport::ShowReport(data);
    // The subclass's MayRemove is asked only when the return is not read-only.
    OfferRemoveCommand(data, m_deleteCommand, !IsReadOnly(data) && MayRemove(data));
}

void TRemovableReport::HideReport(TQvReportData* data)
{
    WithdrawRemoveCommand(data, m_deleteCommand);
    TBlockReport::HideReport(data);
}

// Reads in pieces of at most 65536 bytes, so a wrong size does not reserve its whole amount at
// once; 150000 bytes come as 65536, 65536 and 18928. A negative size counts as 0, and a stream
// that ends early gives the shorter block.
QByteArray ReadBlockBytes(QIODevice* stream, std::int32_t size)
{
    QByteArray bytes;
    qint64 remaining = std::max<std::int32_t>(size, 0);
    while (remaining > 0) {
        const QByteArray piece = stream->read(std::min<qint64>(remaining, 65536));
        if (piece.isEmpty())
            break;
        bytes.append(piece);
        remaining -= piece.size();
    }
    return bytes;
}

// Takes the whole block off the stream at once and serves it from memory, so a reader of this
// device cannot run on into the data behind the block. The data is set before opening because a
// QBuffer takes no new data while open.
TBlockDevice::TBlockDevice(QIODevice* stream, std::int32_t size)
{
    setData(ReadBlockBytes(stream, size));
    open(QIODevice::ReadOnly);
}

// The instance owns a heap QByteArray through the untyped Block pointer; FreeData must delete it
// as that same type.
void TBlockReport::AllocData(TQvReportData* data)
{
    TCustomReport::AllocData(data);
    data->Block = new QByteArray;
}

void TBlockReport::FreeData(TQvReportData* data)
{
    delete static_cast<QByteArray*>(data->Block);
    // Cleared so that a second call deletes nothing and SetBlockBytes can create a new array.
    data->Block = nullptr;
}

void TBlockReport::CopyData(TQvReportData* source, TQvReportData* dest)
{
    // The bytes are copied by value, so later changes to one instance do not reach the other.
    if (source && source->Block && dest)
        SetBlockBytes(dest, BlockBytes(source));
}

std::int32_t TBlockReport::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size,
                                          std::int32_t version)
{
    const qint64 start = stream->pos();
    SetBlockBytes(data, ReadBlockBytes(stream, size));
    // Reports the bytes actually consumed, which is less than `size` when the stream ended early.
    return static_cast<std::int32_t>(stream->pos() - start);
}

// An empty block or one of zero bytes only counts as having no entries; a single other byte is
// enough.
bool TBlockReport::HoldsEntries(TQvReportData* data)
{
    const QByteArray bytes = BlockBytes(data);
    return std::any_of(bytes.begin(), bytes.end(), [](char byte) { return byte != 0; });
}

// Writes the bare bytes without a length, so whoever loads them must know the size and pass it to
// LoadFromStream.
std::int32_t TBlockReport::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t version)
{
    const QByteArray bytes = BlockBytes(data);
    stream->write(bytes);
    return static_cast<std::int32_t>(bytes.size());
}

namespace {

// Whether an instance's block is bytes: the instance of a report kept as its block.
bool HoldsBytes(const TQvReportData* data)
{
    // Other report classes keep different structures behind the same pointer, TFgnFormReport a
    // TFgnFormData for one, so the report's class is tested before Block is cast to a byte array.
    return data && dynamic_cast<const TBlockReport*>(data->Report);
}

}  // namespace

// Gives a copy, empty when there is no block or the instance belongs to another kind of report.
QByteArray TBlockReport::BlockBytes(const TQvReportData* data)
{
    return HoldsBytes(data) && data->Block ? *static_cast<const QByteArray*>(data->Block) : QByteArray();
}

// Does nothing for an instance of another kind of report, whose Block must not be overwritten as
// bytes; a missing array is created first.
void TBlockReport::SetBlockBytes(TQvReportData* data, const QByteArray& bytes)
{
    if (!HoldsBytes(data))
        return;
    if (!data->Block)
        data->Block = new QByteArray;
    *static_cast<QByteArray*>(data->Block) = bytes;
}

}  // namespace Fgn2004
