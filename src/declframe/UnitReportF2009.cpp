/*
 * Keeps the amounts of a financial statement in one flat byte block and moves them between stream,
 * worksheet and filing file, as the statement's table entry lays down. A cell is named by data
 * column and line; TDataRectList turns that pair into a block index and into a worksheet cell, so
 * both views agree. LoadBook fills the sheet from the block and ReadBook takes it back. WriteXml
 * works from the block alone, so edits in an open sheet reach a file only after ReadBook.
 * SetStatementSource must come before AddFilingFiles, which needs its folder for the template and
 * its callback for the taxpayer.
 */
#include "UnitReportF2009.h"

#include "FilingPackage.h"

#include "F1Book.h"
#include "QvDate.h"
#include "QvFiles.h"
#include "StreamOperation.h"
#include "TaxmlFiling.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "XmlDoc.h"
#include "XmlUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>
#include <QtEndian>
#include <libxml/tree.h>

#include <algorithm>
#include <functional>

namespace {

TStatementSource& Source()
{
    static TStatementSource source;
    return source;
}

// Gives no header for a null declaration as well as when no callback is set, so a caller that got
// a header knows that the declaration is not null; AddFilingFiles relies on this.
std::optional<TStatementHeader> StatementHeaderOf(const TDeclareRec* decl)
{
    return decl && Source().Header ? Source().Header(decl) : std::nullopt;
}

}  // namespace

void SetStatementSource(TStatementSource source) { Source() = std::move(source); }

// --- areas -------------------------------------------------------------------------------------

TDataRectList::TDataRectList(const QString& text)
{
    // Running cell count of the areas accepted so far, which becomes the next area's StartIndex.
    // In F0501 the first area C7,1,1,11,2 has 11 lines by 2 columns, so 22 cells, and the area at
    // C18 starts at 22. It is 64 bits wide so that the limit check works before anything is
    // narrowed to int.
    qint64 start = 0;
    for (const QString& part : text.split(u'|')) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QStringList fields = trimmed.split(u',');
        bool inRange = true;
        // A missing or unreadable field takes its fallback and is no error; a number outside
        // 0..MaxNumber marks the area as out of range. The value is clamped even then, so the cast
        // and the cell count stay within bounds until the area is refused.
        const auto number = [&](int i, int fallback) {
            bool ok = false;
            const qint64 value = fields.value(i).trimmed().toLongLong(&ok);
            if (!ok)
                return fallback;
            inRange = inRange && value >= 0 && value <= MaxNumber;
            return static_cast<int>(std::clamp<qint64>(value, 0, MaxNumber));
        };
        TDataRect area;
        area.Origin = ParseShortCellName(fields.value(0).trimmed());
        area.FirstLine = number(1, 1);
        area.FirstColumn = number(2, 1);
        area.LastLine = number(3, 0);
        area.LastColumn = number(4, 0);
        // An area whose last line or column comes before its first holds no cells.
        const qint64 cells = qint64(std::max(0, area.LastColumn - area.FirstColumn + 1)) * std::max(0, area.LastLine - area.FirstLine + 1);
        if (!inRange || start + cells > MaxCells) {
            m_areas.clear();
            m_error = QStringLiteral("单元区域“%1”超出范围：行列须在0至%2之间，全部区域至多%3个单元。").arg(trimmed).arg(MaxNumber).arg(MaxCells);
            return;
        }
        area.StartIndex = static_cast<int>(start);
        area.CellCount = static_cast<int>(cells);
        start += cells;
        m_areas.append(area);
    }
}

int TDataRectList::EntryCount() const
{
    // Areas are stored in index order, so the last one's end is the total. The extra one is part
    // of the stored format: F0702, with 20 lines by 2 columns, gives 41.
    return m_areas.isEmpty() ? 0 : m_areas.last().StartIndex + m_areas.last().CellCount + 1;
}

const TDataRect* TDataRectList::AreaOf(int column, int line) const
{
    for (const TDataRect& area : m_areas)
        if (column >= area.FirstColumn && column <= area.LastColumn && line >= area.FirstLine && line <= area.LastLine)
            return &area;
    return nullptr;
}

int TDataRectList::CellIndex(int column, int line) const
{
    const TDataRect* area = AreaOf(column, line);
    return area ? area->StartIndex + (area->LastLine - area->FirstLine + 1) * (column - area->FirstColumn) +
                      (line - area->FirstLine)
                : -1;
}

QPoint TDataRectList::SheetCell(int column, int line) const
{
    const TDataRect* area = AreaOf(column, line);
    return area ? area->Origin + QPoint(column - area->FirstColumn, line - area->FirstLine) : QPoint();
}

// --- the table of the statements ----------------------------------------------------------------

namespace {

enum class TDateField : std::uint8_t { Begin, End };

// A date of the declaration written as a day number into a cell of the sheet.
struct TSheetDate {
    int Row;
    int Column;
    TDateField Field;
};

// A child of an ITEM element: what it holds.
constexpr int ItemLineNumber = 0;  // the line number
constexpr int ItemText = -1;       // the group's fixed text of the item
// The link from element to column holds per group, not per name: BNLJS takes column 2 in SB_LRB
// but column 1 in SB_LRB_BCZL.
struct TItemField {
    const char* Element;
    int Column;  // ItemLineNumber, ItemText, or the data column whose amount it holds
};

// A list of ITEM elements of an old-standard file: one per line of the range, in area order.
struct TItemGroup {
    const char* Element;
    int Count;  // the COUNT attribute
    int FirstLine;
    int LastLine;
    QList<TItemField> Fields;
    QStringList Texts;  // the fixed texts of the items, by position
};

// Values of a new-standard file: the value elements of the template's body, in document order,
// take the amounts of one data column line after line; heading lines are written "0".
struct TValueRun {
    int Column;
    QList<int> Lines;
    QList<int> ZeroLines;
};

QList<int> Lines(int first, int last)
{
    QList<int> lines;
    for (int line = first; line <= last; ++line)
        lines.append(line);
    return lines;
}

// The runs of both data columns over the same lines.
QList<TValueRun> TwoColumns(const QList<int>& lines, const QList<int>& zeros = {})
{
    return {{1, lines, zeros}, {2, lines, zeros}};
}

}  // namespace

struct TStatementLayout {
    QString Code;
    QString Areas;
    QString FileName;  // %1 period begin, %2 period end ("yyyyMMdd"), %3 the taxpayer's id
    int FrozenCols;
    int FrozenRows;
    QList<TSheetDate> Dates;
    QList<TItemGroup> Items;  // the body of an old-standard file
    QList<TValueRun> Runs;    // the body of a new-standard file
};

namespace {

QList<TStatementLayout> MakeStatementLayouts()
{
    const QList<TSheetDate> periodDates = {{2, 1, TDateField::Begin}, {2, 3, TDateField::End}};
    const QList<TSheetDate> balanceDate = {{4, 5, TDateField::End}};
    const QList<TItemField> balanceFields = {{"FBLC", ItemLineNumber}, {"NCS", 1}, {"QMS", 2}};

    QList<TValueRun> liabilities = TwoColumns(Lines(34, 64) << 66, {34, 48, 58});
    QList<TValueRun> equity;
    for (int column = 1; column <= 12; ++column)
        equity.append({column, Lines(1, 26), {}});
    QList<TValueRun> cashFlow = TwoColumns(Lines(1, 38));
    cashFlow += TwoColumns(Lines(39, 66));

    return {
        {QStringLiteral("F0501"),
         QStringLiteral("C7,1,1,11,2|C18,21,1,21,2|C19,24,1,24,2|C20,31,1,31,2|C22,32,1,32,2|C23,34,1,34,2|"
                        "C24,38,1,38,2|C26,39,1,46,2|C34,50,1,50,2|C36,51,1,53,2|C39,60,1,60,2|C42,61,1,61,2|"
                        "C43,67,1,67,2|G7,68,1,75,2|G15,80,1,83,2|G19,86,1,86,2|G20,90,1,90,2|G22,100,1,100,2|"
                        "G24,101,1,103,2|G27,106,1,106,2|G28,108,1,108,2|G29,110,1,110,2|G31,111,1,111,2|"
                        "G32,114,1,114,2|G35,115,1,122,2|G43,135,1,135,2"),
         QStringLiteral("ZCFZB_%1_%2_%3_V10.xml"), 0, 5, balanceDate,
         {{"SB_ZCFZB_ZC", 32, 1, 67, balanceFields, {}}, {"SB_ZCFZB_FZHSYZQY", 32, 68, 135, balanceFields, {}}},
         {}},
        {QStringLiteral("F0502"),
         QStringLiteral("C6,1,1,1,2|C7,4,1,5,2|C9,10,1,11,2|C11,14,1,16,2|C14,18,1,19,2|C16,22,1,23,2|C18,25,1,25,2|"
                        "C19,27,1,28,2|C21,30,1,30,2|C24,31,1,36,2"),
         QStringLiteral("LRB_%1_%2_%3_V10.xml"), 0, 5, periodDates,
         {{"SB_LRB", 16, 1, 30, {{"FBLC", ItemLineNumber}, {"BYS", 1}, {"BNLJS", 2}}, {}},
          {"SB_LRB_BCZL", 6, 31, 36, {{"XM", ItemText}, {"BNLJS", 1}, {"SNSJS", 2}},
           {QStringLiteral("1．出售、处置部门或被投资单位所得收益"), QStringLiteral("2．自然灾害发生的损失"),
            QStringLiteral("3．会计政策变更增加（或减少）利润总额"), QStringLiteral("4、会计估计变更增加（或减少）利润总额"),
            QStringLiteral("5、债务重组损失"), QStringLiteral("6、其他")}}},
         {}},
        {QStringLiteral("F0503"),
         QStringLiteral("C7,1,1,1,1|C8,3,1,3,1|C9,8,1,10,1|C12,12,1,13,1|C14,18,1,18,1|C15,20,1,21,1|C18,22,1,23,1|"
                        "C20,25,1,25,1|C21,28,1,31,1|C25,35,1,37,1|C29,38,1,38,1|C30,40,1,40,1|C31,43,1,46,1|"
                        "C35,52,1,56,1"),
         QStringLiteral("XJLLB_%1_%2_%3_V10.xml"), 0, 5, periodDates,
         {{"SB_XJLLB", 31, 1, 56, {{"FBLC", ItemLineNumber}, {"JE", 1}}, {}}}, {}},
        {QStringLiteral("F0701"), QStringLiteral("C6,1,1,33,2|G6,34,1,66,2"),
         QStringLiteral("taxML_2007ZCFZB_%1_%2_%3_V10.xml"), 0, 5, balanceDate, {},
         TwoColumns(Lines(1, 33), {1, 14}) + liabilities},
        {QStringLiteral("F0702"), QStringLiteral("C6,1,1,20,2"), QStringLiteral("taxML_2007LRB_%1_%2_%3_V10.xml"), 0, 5,
         periodDates, {}, TwoColumns(Lines(1, 20))},
        {QStringLiteral("F0703"), QStringLiteral("C6,1,1,38,2|C46,39,1,66,2"),
         QStringLiteral("taxML_2007XJLLB_%1_%2_%3_V10.xml"), 0, 5, periodDates, {}, cashFlow},
        {QStringLiteral("F0704"), QStringLiteral("C7,1,1,26,12"), QStringLiteral("taxML_2007SYZQYBDB_%1_%2_%3_V10.xml"), 2,
         6, {{2, 6, TDateField::Begin}, {2, 8, TDateField::End}}, {}, equity},
    };
}

const QList<TStatementLayout>& StatementLayouts()
{
    // Built once and unchanged afterwards. Pointers from StatementLayout and the m_layout
    // reference of a report lead into this list, so it has to outlive the reports.
    static const QList<TStatementLayout> layouts = MakeStatementLayouts();
    return layouts;
}

// The amount as the files write it: two decimals, the cent rounded half away from zero.
QString AmountText(std::int64_t value) { return CurrToStr2(value); }

// The value elements of a body, in document order.
void CollectLeaves(xmlNode* node, QList<xmlNode*>& leaves)
{
    // Depth first, so the order is that of the text. An element without child elements counts as a
    // value even when it is empty, which is how a blank template offers its places; node itself is
    // not added.
    for (xmlNode* child : QvXml::Elements(node)) {
        if (QvXml::HasElementChildren(child))
            CollectLeaves(child, leaves);
        else
            leaves.append(child);
    }
}

}  // namespace

const TStatementLayout* StatementLayout(const QString& code)
{
    for (const TStatementLayout& layout : StatementLayouts())
        if (layout.Code == code)
            return &layout;
    return nullptr;
}

// --- the report ---------------------------------------------------------------------------------

TReportF2009::TReportF2009(IQvReports* reports, int index, const TStatementLayout& layout)
    : TCustomReport(reports), m_layout(layout), m_areas(layout.Areas)
{
    // The areas are the program's own; a refused text is a fault of the program.
    if (!m_areas.Error().isEmpty())
        qCritical("%s", qUtf8Printable(m_areas.Error()));
    // Uses Reports, which the base constructor has to have set. If the area text was refused the
    // report still exists, but without cells: GetFloat gives 0 and SetFloat does nothing.
    SetCodeIndex(index);
    FrozenCols = static_cast<std::uint16_t>(layout.FrozenCols);
    FrozenRows = static_cast<std::uint16_t>(layout.FrozenRows);
}

QByteArray* TReportF2009::Block(const TQvReportData* data) const
{
    // An instance's block belongs to the report that made it.
    return data && data->Report == static_cast<const IQvReport*>(this) ? static_cast<QByteArray*>(data->Block) : nullptr;
}

QByteArray TReportF2009::NewBlock() const
{
    // EntryCount stands in the first four bytes; the zero fill supplies the four bytes after it,
    // the amounts and the four at the end. F0702 gives 8 * 41 + 4 = 332 bytes.
    QByteArray block(BlockSize(), '\0');
    qToLittleEndian<std::int32_t>(m_areas.EntryCount(), block.data());
    return block;
}

std::int64_t TReportF2009::CellValue(const QByteArray& block, int index) const
{
    // Amounts start after the eight leading bytes, so index 13 lies at offset 112. An index of -1
    // or a place beyond the block reads as 0, which lets WriteXml pass CellIndex results
    // unchecked.
    const int offset = 8 + 8 * index;
    return index >= 0 && offset + 8 <= block.size() ? qFromLittleEndian<std::int64_t>(block.constData() + offset) : 0;
}

void TReportF2009::SetCellValue(QByteArray& block, int index, std::int64_t value) const
{
    const int offset = 8 + 8 * index;
    if (index >= 0 && offset + 8 <= block.size())
        qToLittleEndian<std::int64_t>(value, block.data() + offset);
}

void TReportF2009::AllocData(TQvReportData* data)
{
    // The base call releases a block already held, so it comes before the new one is stored.
    TCustomReport::AllocData(data);
    if (data)
        data->Block = new QByteArray(NewBlock());
}

void TReportF2009::FreeData(TQvReportData* data)
{
    if (!data)
        return;
    delete Block(data);
    data->Block = nullptr;
}

void TReportF2009::CopyData(TQvReportData* source, TQvReportData* dest)
{
    const QByteArray* from = Block(source);
    if (!from || !dest)
        return;
    // A destination without a block gets one first. The assignment copies by value, so later
    // changes to one instance leave the other alone.
    if (!Block(dest))
        AllocData(dest);
    *Block(dest) = *from;
}

std::int32_t TReportF2009::LoadFromStream(TQvReportData* data, QIODevice* stream, std::int32_t size, std::int32_t)
{
    QByteArray* block = Block(data);
    if (!block || !stream)
        return 0;
    // The block as stored, byte for byte; a shorter one keeps the rest of a fresh block.
    std::int32_t read = 0;
    *block = ReadStoredBlock(stream, size, NewBlock(), &read);
    Recalculate(data);
    return read;
}

std::int32_t TReportF2009::SaveToStream(TQvReportData* data, QIODevice* stream, std::int32_t)
{
    const QByteArray* block = Block(data);
    if (!block || !stream)
        return 0;
    return static_cast<std::int32_t>(stream->write(*block));
}

double TReportF2009::GetFloat(TQvReportData* data, std::int32_t col, std::int32_t row)
{
    const QByteArray* block = Block(data);
    const int index = m_areas.CellIndex(col, row);
    return block && index >= 0 ? FloatOfCurrency(CellValue(*block, index)) : 0.0;
}

void TReportF2009::SetFloat(TQvReportData* data, std::int32_t col, std::int32_t row, double value)
{
    QByteArray* block = Block(data);
    const int index = m_areas.CellIndex(col, row);
    if (!block || index < 0 || IsReadOnly(data) || IsConfirmed(data))
        return;
    // Stored as an integer of ten-thousandths: 12.5 becomes 125000.
    SetCellValue(*block, index, CurrencyOfFloat(value));
    Recalculate(data);
}

void TReportF2009::LoadBook(TQvReportData* data, TF1Book* book)
{
    // First, because the base loads the template workbook, which would replace anything written
    // before it.
    TCustomReport::LoadBook(data, book);
    const QByteArray* block = Block(data);
    if (!book || !block)
        return;
    for (const TDataRect& area : m_areas.Areas())
        for (int column = area.FirstColumn; column <= area.LastColumn; ++column)
            for (int line = area.FirstLine; line <= area.LastLine; ++line) {
                const QPoint cell = m_areas.SheetCell(column, line);
                // The sheet's own totals stay; a cell holding a text other than a number too.
                if (!book->FormulaRC(cell.y(), cell.x()).isEmpty())
                    continue;
                bool numeric = book->TypeRC(cell.y(), cell.x()) != F1TypeText;
                if (!numeric)
                    book->TextRC(cell.y(), cell.x()).trimmed().toDouble(&numeric);
                if (numeric)
                    book->SetNumberRC(cell.y(), cell.x(), FloatOfCurrency(CellValue(*block, m_areas.CellIndex(column, line))));
            }
    const TDeclareRec* decl = data->Declare;
    if (const std::optional<TStatementHeader> header = StatementHeaderOf(decl)) {
        book->SetTextRC(3, 1, QStringLiteral("纳税人识别号：") + header->TaxpayerId);
        book->SetTextRC(4, 1, QStringLiteral("纳税人名称：") + header->TaxpayerName);
    }
    // The dates go in as numbers, so how they look is up to the cell's format. F0501 and F0701
    // show just the end of the period, the other statements both ends.
    if (decl)
        for (const TSheetDate& date : m_layout.Dates)
            book->SetNumberRC(date.Row, date.Column, date.Field == TDateField::Begin ? decl->SB : decl->SE);
    // Filling the sheet is not an edit; HideReport would otherwise carry the book's mark over to
    // the declaration.
    book->SetModified(false);
}

void TReportF2009::ReadBook(TQvReportData* data, TF1Book* book)
{
    TCustomReport::ReadBook(data, book);
    QByteArray* block = Block(data);
    if (!book || !block || IsReadOnly(data) || IsConfirmed(data))
        return;
    // Every cell of the areas, the sheet's totals with them.
    for (const TDataRect& area : m_areas.Areas())
        for (int column = area.FirstColumn; column <= area.LastColumn; ++column)
            for (int line = area.FirstLine; line <= area.LastLine; ++line) {
                const QPoint cell = m_areas.SheetCell(column, line);
                // Formula cells are read as well, although LoadBook leaves them alone: this brings
                // the sheet's computed totals into the block, where WriteXml and SaveToStream find
                // them.
                SetCellValue(*block, m_areas.CellIndex(column, line), CurrencyOfFloat(book->NumberRC(cell.y(), cell.x())));
            }
    Recalculate(data);
}

std::int32_t TReportF2009::WriteXml(TQvReportData* data, _xmlNode* node, std::int32_t)
{
    const QByteArray* block = Block(data);
    if (!block || !node)
        return 0;
    const auto amount = [&](int column, int line) { return AmountText(CellValue(*block, m_areas.CellIndex(column, line))); };
    for (const TItemGroup& group : m_layout.Items) {
        xmlNode* list = QvXml::AddChild(node, group.Element);
        QvXml::SetAttribute(list, "COUNT", QString::number(group.Count));
        int position = 0;
        for (const TDataRect& area : m_areas.Areas())
            for (int line = area.FirstLine; line <= area.LastLine; ++line) {
                if (line < group.FirstLine || line > group.LastLine)
                    continue;
                xmlNode* item = QvXml::AddChild(list, "ITEM");
                for (const TItemField& field : group.Fields)
                    QvXml::AddTextChild(item, field.Element,
                                        field.Column == ItemLineNumber ? QString::number(line)
                                        : field.Column == ItemText     ? group.Texts.value(position)
                                                                       : amount(field.Column, line));
                ++position;
            }
    }
    if (!m_layout.Runs.isEmpty()) {
        QList<xmlNode*> leaves;
        // Values go in by position alone and element names are not checked, so an element added to
        // or removed from the template shifts the values after it. In F0702 elements 0 to 19 take
        // column 1 and elements 20 to 39 column 2.
        CollectLeaves(node, leaves);
        // Carries on across the runs. Elements left over keep the template's text, and amounts
        // without an element are dropped.
        qsizetype next = 0;
        for (const TValueRun& run : m_layout.Runs)
            for (int line : run.Lines)
                if (next < leaves.size())
                    SetXmlNodeText(leaves[next++], run.ZeroLines.contains(line) ? QStringLiteral("0") : amount(run.Column, line));
    }
    return 0;
}

QString TReportF2009::FilingFileName(const TDeclareRec* decl) const
{
    const std::optional<TStatementHeader> header = StatementHeaderOf(decl);
    // The three-argument arg replaces the markers in one pass, so a percent sign in the taxpayer's
    // id is not taken for a marker. Without a header the id part is empty; without a declaration
    // the whole name is.
    return decl ? m_layout.FileName.arg(DateToYYYYMMDD(decl->SB), DateToYYYYMMDD(decl->SE), header ? header->TaxpayerId : QString())
                : QString();
}

bool TReportF2009::AddFilingFiles(TQvReportData* data, TFilingPackage* package, const QString& folder, QString* error)
{
    QString encoding;
    // WriteXml appends its item lists, so the document has to be one that it has not filled yet.
    // The encoding reported here is used again when the file goes into the package.
    TXmlDocument doc = Source().XmlFolder.isEmpty() ? TXmlDocument()
                                                    : LoadTaxmlTemplate(Source().XmlFolder + ReportCodeText(), &encoding);
    if (doc.IsNull()) {
        if (error)
            *error = QStringLiteral("找不到申报文件的模板。");
        return false;
    }
    TDeclareRec* decl = data ? data->Declare : nullptr;
    const std::optional<TStatementHeader> header = StatementHeaderOf(decl);
    const QString name = FilingFileName(decl);
    // The id makes the name: one that is not a plain file name is never written.
    if (!Block(data) || !header) {
        if (error)
            *error = QStringLiteral("没有报表的数据或其所属申报的信息。");
        return false;
    }
    if (!IsPlainFileName(name)) {
        if (error)
            *error = UnsafeTaxpayerIdMessage(header->TaxpayerId);
        return false;
    }
    const QDateTime filled = header->FillDate >= 1 ? SerialToDateTime(header->FillDate) : QDateTime::currentDateTime();
    const QString begin = DateToYYYYMMDD(decl->SB);
    const QString end = DateToYYYYMMDD(decl->SE);
    const QString date = filled.toString(QStringLiteral("yyyyMMdd"));
    const QString year = QString::number(header->Year);

    xmlNode* root = doc.Root();
    // Templates differ in their head: an upper-case HEAD, or a lower-case head with the period
    // under cwbbcjFsxx. Each part is filled only if found, so one pass serves both.
    if (xmlNode* head = FindXmlNode(root, QStringLiteral("HEAD"))) {
        SetXmlChildText(head, "NSRSBH", header->TaxpayerId);
        SetXmlChildText(head, "SSSQ_Q", begin);
        SetXmlChildText(head, "SSSQ_Z", end);
        SetXmlChildText(head, "TBRQ", date);
        SetXmlChildText(head, "BZDW", header->TaxpayerName);
        if (XmlChild(head, "ND", false))
            SetXmlChildText(head, "ND", year);
    }
    if (xmlNode* head = FindXmlNode(root, QStringLiteral("head"))) {
        SetXmlChildText(head, "nsrsbh", header->TaxpayerId);
        SetXmlChildText(head, "nsrmc", header->TaxpayerName);
        if (XmlChild(head, "nd", false))
            SetXmlChildText(head, "nd", year);
        if (XmlChild(head, "bzrq", false))
            SetXmlChildText(head, "bzrq", date);
    }
    if (xmlNode* info = FindXmlNode(root, QStringLiteral("cwbbcjFsxx"))) {
        SetXmlChildText(info, "tbrq", date);
        xmlNode* period = XmlChild(info, "sssq", true);
        SetXmlChildText(period, "rqQ", begin);
        SetXmlChildText(period, "rqZ", end);
    }
    xmlNode* body = FindXmlNode(root, QStringLiteral("BODY"));
    if (!body)
        body = FindXmlNode(root, QStringLiteral("body"));
    if (body)
        WriteXml(data, body, 0);
    // Made from the bare name, without the folder, and set before the document goes into the
    // package.
    if (QvXml::HasAttribute(root, "CRC"))
        QvXml::SetAttribute(root, "CRC", CrcFileName(name));

    const QString file = folder.isEmpty() ? name : folder + u'/' + name;
    // A failed AddXml skips the CRC list. The Latin-1 bytes are a temporary that lasts to the end
    // of this expression, so the pointer is valid during the call.
    return package->AddXml(file, root->doc, encoding.toLatin1().constData(), error)
           && (!Source().WritesCrcFiles || package->AddCrcList(file, error));
}

std::int32_t TReportF2009::WriteXmlFile(TQvReportData* data, const QString& path, std::int32_t reserved)
{
    if (Source().XmlFolder.isEmpty())
        return TCustomReport::WriteXmlFile(data, path, reserved);
    TFilingPackage package;
    // Only the folder of path counts: the files get the names that FilingFileName makes. The
    // reason for a failure is dropped, leaving just the non-zero result.
    return AddFilingFiles(data, &package, QString(), nullptr) && package.WriteFiles(QFileInfo(path).absolutePath(), nullptr)
               ? 0
               : 1;
}
