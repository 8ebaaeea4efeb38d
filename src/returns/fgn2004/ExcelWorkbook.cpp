#include "ExcelWorkbook.h"

#include "FormDescription.h"
#include "QvDate.h"
#include "SheetNumber.h"
#include "SheetValue.h"
#include "ZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

namespace Fgn2004 {

QString TWorkbookSheet::Text(const TCell& cell) const
{
    switch (cell.Kind) {
    case TCell::TKind::Number: return WorkbookNumberText(cell.Number);
    case TCell::TKind::Shared: return m_shared.value(cell.Index);
    case TCell::TKind::Text: return m_texts.value(cell.Index);
    default: return {};
    }
}

std::optional<TWorkbookSheet::TFault> TWorkbookSheet::Fault(const TCell& cell)
{
    if (cell.Kind == TCell::TKind::NoResult)
        return TFault::NoResult;
    if (cell.Kind == TCell::TKind::Damaged)
        return TFault::Damaged;
    return std::nullopt;
}

// A number's date costs the cell no byte: its flag stands where the cell's padding was.
static_assert(sizeof(TWorkbookSheet::TCell) == 24);

std::optional<QDate> TWorkbookSheet::DateOf(const TCell& cell)
{
    if (cell.Kind != TCell::TKind::Number || cell.Days == TDays::None || !(cell.Number >= 0))
        return std::nullopt;
    // The day its time falls on, to the nearest millisecond (a sum a rounding short of midnight is
    // the next day), counted from 30 December 1899; invalid beyond any calendar.
    const QDate counted = SerialToDateTime(cell.Number).date();
    if (!counted.isValid())
        return std::nullopt;
    const double day = DateToSerial(counted);
    std::optional<QDate> date;
    if (cell.Days == TDays::From1904)
        date = counted.addDays(1462);  // 0 the first of January 1904
    else if (day >= 1 && day != 60)
        date = day < 60 ? counted.addDays(1) : counted;  // past 60, Excel's 29 February 1900
    return date && date->year() <= 9999 ? date : std::nullopt;
}

std::optional<QDate> TWorkbookSheet::DateAt(int col, int row) const
{
    const TCell* cell = CellAt(col, row);
    return cell ? DateOf(*cell) : std::nullopt;
}

const TWorkbookSheet::TCell* TWorkbookSheet::CellAt(int col, int row) const
{
    const quint64 key = Key(col, row);
    const auto at = std::lower_bound(m_cells.cbegin(), m_cells.cend(), key, [](const TCell& cell, quint64 k) { return cell.Key < k; });
    return at != m_cells.cend() && at->Key == key ? &*at : nullptr;
}

QString TWorkbookSheet::CellText(int col, int row) const
{
    const TCell* cell = CellAt(col, row);
    return cell ? Text(*cell) : QString();
}

std::optional<TWorkbookSheet::TFault> TWorkbookSheet::FaultOf(int col, int row) const
{
    const TCell* cell = CellAt(col, row);
    return cell ? Fault(*cell) : std::nullopt;
}

const TWorkbookSheet::TMerge* TWorkbookSheet::MergeFrom(int col, int row) const
{
    const quint64 key = Key(col, row);
    const auto at = std::lower_bound(m_merges.cbegin(), m_merges.cend(), key,
                                     [](const TMerge& merge, quint64 k) { return Key(merge.Left, merge.Top) < k; });
    return at != m_merges.cend() && Key(at->Left, at->Top) == key ? &*at : nullptr;
}

void TSheetCells::Add(int col, int row, TCell cell)
{
    cell.Key = TWorkbookSheet::Key(col, row);
    cell.Order = quint32(m_cells.size());
    m_cells.push_back(cell);
}

void TSheetCells::SetNumber(int col, int row, double value, TWorkbookSheet::TDays days)
{
    TCell cell;
    cell.Kind = TCell::TKind::Number;
    cell.Number = value;
    cell.Days = days;
    Add(col, row, cell);
}

void TSheetCells::SetDate(int col, int row, QDate date)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return Add(col, row, TCell());
    const double days = DateToSerial(date);
    SetNumber(col, row, date < QDate(1900, 3, 1) ? days - 1 : days, TWorkbookSheet::TDays::From1900);
}

void TSheetCells::SetText(int col, int row, QString text)
{
    TCell cell;
    if (!text.isEmpty()) {
        cell.Kind = TCell::TKind::Text;
        cell.Index = quint32(m_texts.size());
        m_texts.append(std::move(text));
    }
    Add(col, row, cell);
}

void TSheetCells::SetShared(int col, int row, quint32 index)
{
    if (index >= quint32(m_shared.size()))
        return SetFault(col, row, TWorkbookSheet::TFault::Damaged);
    TCell cell;
    if (!m_shared[index].isEmpty()) {
        cell.Kind = TCell::TKind::Shared;
        cell.Index = index;
    }
    Add(col, row, cell);
}

void TSheetCells::SetFault(int col, int row, TWorkbookSheet::TFault fault)
{
    TCell cell;
    cell.Kind = fault == TWorkbookSheet::TFault::NoResult ? TCell::TKind::NoResult : TCell::TKind::Damaged;
    Add(col, row, cell);
}

void TSheetCells::AddMerge(int left, int top, int right, int bottom)
{
    right = std::min(right, SheetColumns - 1);
    bottom = std::min(bottom, SheetRows - 1);
    if (left < 0 || top < 0 || left > right || top > bottom || (left == right && top == bottom))
        return;
    m_merges.push_back({left, top, right, bottom});
}

void TSheetCells::HideColumns(int first, int last)
{
    last = std::min(last, SheetColumns - 1);
    if (first >= 0 && first <= last)
        m_hiddenColumns.emplace_back(first, last);
}

void TSheetCells::HideRows(int first, int last)
{
    last = std::min(last, SheetRows - 1);
    if (first >= 0 && first <= last)
        m_hiddenRows.emplace_back(first, last);
}

bool TWorkbookSheet::InSpans(const TSpans& spans, int at)
{
    const auto after = std::upper_bound(spans.cbegin(), spans.cend(), at, [](int x, const std::pair<int, int>& s) { return x < s.first; });
    return after != spans.cbegin() && std::prev(after)->second >= at;
}

namespace {

// Ranges sorted and joined where they overlap or touch.
TWorkbookSheet::TSpans JoinedSpans(TWorkbookSheet::TSpans spans)
{
    std::sort(spans.begin(), spans.end());
    std::size_t kept = 0;
    for (const auto& span : spans) {
        if (kept > 0 && span.first <= spans[kept - 1].second + 1)
            spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
        else
            spans[kept++] = span;
    }
    spans.resize(kept);
    return spans;
}

// The merged ranges in the order of their top left cells (those beginning at one cell in the order
// they came), each kept unless it overlaps one kept before it. A walk over the columns: the ranges
// kept that cover the column walked cover it whole, so that their rows never overlap, and one
// beginning there overlaps them only where it overlaps the one beginning last above its bottom
// row. Each range is looked up, put in and taken out once: time in proportion to n log n.
std::vector<TWorkbookSheet::TMerge> KeptMerges(std::vector<TWorkbookSheet::TMerge> merges)
{
    using TMerge = TWorkbookSheet::TMerge;
    const auto key = [](const TMerge& m) { return TWorkbookSheet::Key(m.Left, m.Top); };
    std::stable_sort(merges.begin(), merges.end(), [&](const TMerge& a, const TMerge& b) { return key(a) < key(b); });
    std::map<int, int> covering;  // the rows of the ranges kept that cover the column walked, top to bottom
    // Those ranges by the last column they cover, the one that ends first on top.
    std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> ends;
    std::size_t kept = 0;
    for (const TMerge& merge : merges) {
        while (!ends.empty() && ends.top().first < merge.Left) {
            covering.erase(ends.top().second);
            ends.pop();
        }
        const auto after = covering.upper_bound(merge.Bottom);
        if (after != covering.begin() && std::prev(after)->second >= merge.Top)
            continue;
        covering.emplace(merge.Top, merge.Bottom);
        ends.emplace(merge.Right, merge.Top);
        merges[kept++] = merge;
    }
    merges.resize(kept);
    return merges;
}

}  // namespace

void TSheetCells::MoveInto(TWorkbookSheet* sheet)
{
    // Sorted, each place's cells in the order they came; the last of each place is kept, unless it
    // leaves the place empty. A sheet's cells come row by row, each row's left to right: those are
    // put in their columns' order by counting, which keeps each column's rows in the order they came
    // (so sorted); cells in any other order are sorted.
    const auto rowFirst = [](const TCell& a, const TCell& b) {
        return TWorkbookSheet::RowOf(a.Key) != TWorkbookSheet::RowOf(b.Key) ? TWorkbookSheet::RowOf(a.Key) < TWorkbookSheet::RowOf(b.Key)
                                                                            : TWorkbookSheet::ColOf(a.Key) < TWorkbookSheet::ColOf(b.Key);
    };
    if (std::is_sorted(m_cells.cbegin(), m_cells.cend(), rowFirst)) {
        std::vector<std::size_t> start;
        for (const TCell& cell : m_cells) {
            const auto col = std::size_t(TWorkbookSheet::ColOf(cell.Key));
            if (col >= start.size())
                start.resize(col + 1, 0);
            ++start[col];
        }
        std::size_t at = 0;
        for (std::size_t& count : start)
            at += std::exchange(count, at);
        std::vector<TCell> sorted(m_cells.size());
        for (const TCell& cell : m_cells)
            sorted[start[std::size_t(TWorkbookSheet::ColOf(cell.Key))]++] = cell;
        m_cells = std::move(sorted);
    } else {
        std::sort(m_cells.begin(), m_cells.end(), [](const TCell& a, const TCell& b) { return a.Key != b.Key ? a.Key < b.Key : a.Order < b.Order; });
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if ((i + 1 < m_cells.size() && m_cells[i + 1].Key == m_cells[i].Key) || m_cells[i].Kind == TCell::TKind::None)
            continue;
        m_cells[kept++] = m_cells[i];
    }
    m_cells.resize(kept);
    sheet->m_cells = std::move(m_cells);
    sheet->m_shared = m_shared;
    sheet->m_texts = std::move(m_texts);
    sheet->m_merges = KeptMerges(std::move(m_merges));
    sheet->m_hiddenColumns = JoinedSpans(std::move(m_hiddenColumns));
    sheet->m_hiddenRows = JoinedSpans(std::move(m_hiddenRows));
    m_cells = {};
    m_texts = {};
    m_merges = {};
    m_hiddenColumns = {};
    m_hiddenRows = {};
}

QString DamagedWorkbookText() { return QStringLiteral("文件已损坏，不是完整的 Excel 工作簿"); }

QString DamagedSheetText(const QString& name) { return QStringLiteral("工作表“%1”已损坏").arg(ShownSheetName(name)); }

QString TWorkbookSheet::CellName(int col, int row) { return SheetColumnName(col + 1) + QString::number(row + 1); }

QString WorkbookNumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    return value == 0 ? QStringLiteral("0") : ExactNumberText(value);
}

bool FormatShowsDate(QStringView code)
{
    // The first section's letters of a date or a time in their order, each run of one letter
    // ("yyyy", "mm") one: an m is a month unless an h comes right before it or an s right after.
    bool date = false;
    char16_t before = 0;  // the letter of the run before
    bool month = false;  // the run before is an m that is a month unless an s comes next
    const auto run = [&](char16_t letter, bool elapsed) {
        if (std::exchange(month, false) && letter != u's')
            date = true;
        if (letter == u'y' || letter == u'd')
            date = true;
        else if (letter == u'm' && !elapsed && before != u'h')
            month = true;
        before = letter;
    };
    const auto lower = [](QChar c) { return c.unicode() < 0x80 ? char16_t(c.toLower().unicode()) : char16_t(0); };
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = code[i];
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            i += 2;
        } else if (c == u'[') {
            // A color, a locale, a condition, or an elapsed time: "[h]", "[mm]", "[ss]".
            const qsizetype close = code.indexOf(u']', i + 1);
            const QStringView inside = code.sliced(i + 1, (close < 0 ? n : close) - i - 1);
            const char16_t first = inside.isEmpty() ? 0 : lower(inside.front());
            if ((first == u'h' || first == u'm' || first == u's')
                && std::all_of(inside.begin(), inside.end(), [&](QChar x) { return lower(x) == first; }))
                run(first, true);
            i = close < 0 ? n : close + 1;
        } else if (code.sliced(i).startsWith(u"AM/PM", Qt::CaseInsensitive)) {
            i += 5;
        } else if (code.sliced(i).startsWith(u"A/P", Qt::CaseInsensitive)) {
            i += 3;
        } else if (const char16_t letter = lower(c); letter == u'y' || letter == u'm' || letter == u'd' || letter == u'h' || letter == u's') {
            while (i < n && lower(code[i]) == letter)
                ++i;
            run(letter, false);
        } else {
            ++i;
        }
    }
    return date || month;
}

namespace {

// The built-in number formats as Excel shows them in a Chinese locale, by id.
QStringView BuiltInFormatCode(quint32 id)
{
    static const QHash<quint32, QStringView> codes = {
        {0, u"General"},
        {1, u"0"},
        {2, u"0.00"},
        {3, u"#,##0"},
        {4, u"#,##0.00"},
        {5, u"\"¥\"#,##0;\"¥\"\\-#,##0"},
        {6, u"\"¥\"#,##0;[Red]\"¥\"\\-#,##0"},
        {7, u"\"¥\"#,##0.00;\"¥\"\\-#,##0.00"},
        {8, u"\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00"},
        {9, u"0%"},
        {10, u"0.00%"},
        {11, u"0.00E+00"},
        {12, u"# ?/?"},
        {13, u"# ?\?/?\?"},
        {14, u"yyyy/m/d"},
        {15, u"d-mmm-yy"},
        {16, u"d-mmm"},
        {17, u"mmm-yy"},
        {18, u"h:mm AM/PM"},
        {19, u"h:mm:ss AM/PM"},
        {20, u"h:mm"},
        {21, u"h:mm:ss"},
        {22, u"yyyy/m/d h:mm"},
        {27, u"yyyy\"年\"m\"月\""},
        {28, u"m\"月\"d\"日\""},
        {29, u"m\"月\"d\"日\""},
        {30, u"m-d-yy"},
        {31, u"yyyy\"年\"m\"月\"d\"日\""},
        {32, u"h\"时\"mm\"分\""},
        {33, u"h\"时\"mm\"分\"ss\"秒\""},
        {34, u"上午/下午h\"时\"mm\"分\""},
        {35, u"上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {36, u"yyyy\"年\"m\"月\""},
        {37, u"#,##0;-#,##0"},
        {38, u"#,##0;[Red]-#,##0"},
        {39, u"#,##0.00;-#,##0.00"},
        {40, u"#,##0.00;[Red]-#,##0.00"},
        {41, u"_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ "},
        {42, u"_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ "},
        {43, u"_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ "},
        {44, u"_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ "},
        {45, u"mm:ss"},
        {46, u"[h]:mm:ss"},
        {47, u"mm:ss.0"},
        {48, u"##0.0E+0"},
        {49, u"@"},
        {50, u"yyyy\"年\"m\"月\""},
        {51, u"m\"月\"d\"日\""},
        {52, u"yyyy\"年\"m\"月\""},
        {53, u"m\"月\"d\"日\""},
        {54, u"m\"月\"d\"日\""},
        {55, u"上午/下午h\"时\"mm\"分\""},
        {56, u"上午/下午h\"时\"mm\"分\"ss\"秒\""},
        {57, u"yyyy\"年\"m\"月\""},
        {58, u"m\"月\"d\"日\""},
    };
    return codes.value(id);
}

}  // namespace

bool BuiltInFormatShowsDate(quint32 id)
{
    // Each built-in told once.
    static const std::vector<bool> dates = [] {
        std::vector<bool> told(59);
        for (quint32 i = 0; i < told.size(); ++i)
            told[i] = FormatShowsDate(BuiltInFormatCode(i));
        return told;
    }();
    return id < dates.size() && dates[id];
}

void TCellFormats::Finish(bool from1904)
{
    m_dates.assign(m_ids.size(), false);
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        const auto own = m_own.find(m_ids[i]);
        m_dates[i] = own != m_own.end() ? own->second : BuiltInFormatShowsDate(m_ids[i]);
    }
    m_ids = {};
    m_own = {};
    m_days = from1904 ? TWorkbookSheet::TDays::From1904 : TWorkbookSheet::TDays::From1900;
}

QString TooManyCellsText() { return QStringLiteral("工作簿的单元格超过了 %1 万个").arg(MaxWorkbookCells / 10000); }

QString TooManyStringsText() { return QStringLiteral("工作簿的共享文本超过了 %1 万个").arg(MaxWorkbookStrings / 10000); }

QString TooManySheetsText() { return QStringLiteral("工作簿的工作表超过了 %1 张").arg(MaxWorkbookSheets); }

QString ShownSheetName(const QString& name)
{
    return name.size() <= ShownSheetNameLength ? name : name.left(ShownSheetNameLength) + QStringLiteral("…");
}

// --- the XML of a package's parts --------------------------------------------------------------

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QString DtdText() { return QStringLiteral("XML 中有文档类型定义（DTD），这不是工作簿会有的内容"); }

// Whether every encoding the XML declaration at the start of `xml` names (after a byte order mark
// of UTF-8) is one of `allowed`; true when it names none. The word "encoding" in the declaration
// without a quoted name after it is taken as naming another, as is a name the program does not
// know: the reader decodes the rest of the part in whatever the last one names.
bool NamesOnly(QByteArrayView xml, std::initializer_list<QStringConverter::Encoding> allowed)
{
    if (xml.startsWith("\xEF\xBB\xBF"))
        xml = xml.sliced(3);
    if (!xml.startsWith("<?xml"))
        return true;
    const qsizetype close = xml.indexOf("?>");
    const QByteArrayView declaration = close < 0 ? xml : xml.first(close);
    for (qsizetype at = declaration.indexOf("encoding"); at >= 0; at = declaration.indexOf("encoding", at + 1)) {
        qsizetype i = at + 8;
        while (i < declaration.size() && IsXmlSpace(declaration[i]))
            ++i;
        if (i >= declaration.size() || declaration[i] != '=')
            return false;
        for (++i; i < declaration.size() && IsXmlSpace(declaration[i]);)
            ++i;
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
            return false;
        const qsizetype end = declaration.indexOf(declaration[i], i + 1);
        if (end < 0)
            return false;
        const auto encoding = QStringConverter::encodingForName(declaration.sliced(i + 1, end - i - 1).toByteArray().constData());
        if (!encoding || std::find(allowed.begin(), allowed.end(), *encoding) == allowed.end())
            return false;
    }
    return true;
}

// The markup of a part's XML in UTF-8 scanned as the reader will read it: each start tag with its
// attributes (an '=' outside the quotes of a value) and its namespace declarations (an attribute
// named xmlns or xmlns:...), the elements open and the declarations in scope, and the names the
// parser interns (an element's, an attribute's, a namespace's, a processing instruction's target);
// comments, processing instructions and CDATA sections passed over otherwise. Where the XML is
// not well formed, the reader stops with its own reason at the first fault, and the scan agrees
// with it up to there: it ends at the first zero byte, which no XML holds and where the reader
// stops whatever it is reading (UTF-16 without a byte order mark that does not begin with '<' is
// read as UTF-8, and is such), and at a value its bytes end in. The prefixes of element and
// attribute names used where no declaration binds them go to `unbound`, with where the root's
// start tag takes the declarations that bind them for the parser: in scope with every
// declaration, and among the root's attributes. The reason for the first bound passed; empty when
// there is none.
struct TUnboundPrefixes {
    std::vector<QByteArray> Prefixes;
    qsizetype At = 0;  // the end of the root's name
};

// Whether a declaration of a prefix that names `uri` binds it for the parser, which leaves out one
// of an empty namespace and one of the two namespaces XML keeps for its own prefixes. (A name
// that stands for one of those through references binds nothing either: an element of the prefix
// in its scope is then a fault, as the parser finds it.)
bool BindsPrefix(QByteArrayView uri)
{
    return !uri.isEmpty() && uri != "http://www.w3.org/XML/1998/namespace" && uri != "http://www.w3.org/2000/xmlns/";
}

// Whether a declaration of `prefix` can stand in the root's start tag: a name the parser reads as
// a prefix, other than "xmlns", which no declaration may bind. A prefix that is no such name is
// refused by the parser where it is used.
bool BindablePrefix(QByteArrayView prefix)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c & 0x80); };
    const auto nameChar = [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    return !prefix.isEmpty() && letter(prefix.front()) && std::all_of(prefix.begin(), prefix.end(), nameChar) && prefix != "xmlns";
}

QString MarkupProblem(QByteArrayView xml, TUnboundPrefixes* unbound)
{
    std::vector<int> open;  // the namespace declarations of each element open
    int inScope = 0;
    int mostInScope = 0;
    // Each different name, with the prefix it has as an element's or attribute's name and the one
    // it declares as an attribute's (-1: none, -2: not told yet), a prefix by its number.
    struct TName {
        int Prefix = -2;
        int Declares = -2;
    };
    std::unordered_map<std::string_view, TName> names;
    std::unordered_map<std::string_view, int> prefixNumbers;
    std::vector<std::string_view> prefixNames;
    std::vector<int> binding;  // for each prefix, the declarations of it in scope
    std::vector<int> declared;  // the prefixes declared by the elements open (-1: none bound)
    std::vector<char> unboundUse;  // for each prefix, whether it was used where none binds it
    const char* rootName = nullptr;  // the end of the root's name, once its start tag is read
    int rootAttributes = 0;
    const auto numberOf = [&](std::string_view prefix) {
        const auto [number, fresh] = prefixNumbers.try_emplace(prefix, int(prefixNames.size()));
        if (fresh) {
            prefixNames.push_back(prefix);
            binding.push_back(0);
            unboundUse.push_back(0);
        }
        return number->second;
    };
    // The name from `from` to `to`; null where it is one more than MaxXmlNames.
    const auto nameOf = [&](const char* from, const char* to) -> TName* {
        const auto [name, fresh] = names.try_emplace(std::string_view(from, std::size_t(to - from)));
        return fresh && qsizetype(names.size()) > MaxXmlNames ? nullptr : &name->second;
    };
    // The prefix of an element's or attribute's name ("xml", which the parser knows, none).
    const auto prefixOf = [&](const char* from, const char* to) {
        TName* name = nameOf(from, to);
        if (name && name->Prefix == -2) {
            const std::string_view text(from, std::size_t(to - from));
            const std::size_t colon = text.find(':');
            name->Prefix = colon == std::string_view::npos || colon == 0 || text.substr(0, colon) == "xml"
                               ? -1
                               : numberOf(text.substr(0, colon));
        }
        return name;
    };
    std::vector<int> used;  // the prefixes of a start tag's names
    const QString manyNames = QStringLiteral("XML 中不同的名称超过了 %1 个，超出了允许的数目").arg(MaxXmlNames);
    const auto manyInScope = [] {
        return QStringLiteral("XML 中同时有效的命名空间声明超过了 %1 个，超出了允许的数目").arg(MaxNamespacesInScope);
    };
    const auto isNameEnd = [](char c) {
        return IsXmlSpace(c) || c == '/' || c == '>' || c == '?' || c == '=' || c == '"' || c == '\'';
    };
    if (const qsizetype zero = xml.indexOf('\0'); zero >= 0)
        xml = xml.first(zero);
    const char* const end = xml.data() + xml.size();
    const auto past = [&](const char* from, QByteArrayView what) {
        const qsizetype at = QByteArrayView(from, end - from).indexOf(what);
        return at < 0 ? end : from + at + what.size();
    };
    // Whether the markup at `at` begins with `literal`.
    const auto begins = [&]<std::size_t N>(const char* at, const char (&literal)[N]) {
        return end - at >= qsizetype(N - 1) && std::memcmp(at, literal, N - 1) == 0;
    };
    // The declarations of the element last open go out of scope.
    const auto close = [&] {
        for (int i = open.back(); i > 0; --i) {
            if (declared.back() >= 0)
                --binding[std::size_t(declared.back())];
            declared.pop_back();
        }
        inScope -= open.back();
        open.pop_back();
    };
    for (const char* p = xml.data(); p < end;) {
        p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p)));
        if (!p)
            break;
        if (begins(p, "<?")) {
            const char* target = p + 2;
            for (p = target; p < end && !isNameEnd(*p);)
                ++p;
            if (!nameOf(target, p))
                return manyNames;
            p = past(p, "?>");
            continue;
        }
        if (begins(p, "<!--")) {
            p = past(p + 4, "-->");
            continue;
        }
        if (begins(p, "<![CDATA[")) {
            p = past(p + 9, "]]>");
            continue;
        }
        if (begins(p, "<!"))
            return DtdText();
        if (begins(p, "</")) {
            p = past(p + 2, ">");
            if (!open.empty())
                close();
            continue;
        }
        const char* const element = ++p;
        while (p < end && !isNameEnd(*p))
            ++p;
        const bool root = !rootName;
        if (root)
            rootName = p;
        const TName* elementName = prefixOf(element, p);
        if (!elementName)
            return manyNames;
        used.assign(1, elementName->Prefix);
        const char* word = nullptr;  // where the word before an '=' began: an attribute's name
        bool spaced = false;
        bool declaring = false;  // the value next is a namespace's name
        int attributes = 0;
        int declarations = 0;
        for (--p; ++p < end && *p != '>';) {
            const char c = *p;
            if (c == '"' || c == '\'') {
                // A value to its closing quote at once: its bytes are no markup. A value the
                // scan's bytes end in is where the parser stops, refusing the part.
                const char* const value = p + 1;
                const void* const quote = std::memchr(value, c, std::size_t(end - value));
                if (!quote) {
                    p = end;
                    break;
                }
                p = static_cast<const char*>(quote);
                if (std::exchange(declaring, false)) {
                    if (!nameOf(value, p))
                        return manyNames;
                    if (!BindsPrefix(QByteArrayView(value, p - value)))
                        declared.back() = -1;
                }
            } else if (c == '=') {
                if (++attributes > MaxTagAttributes)
                    return QStringLiteral("XML 元素的属性超过了 %1 个，超出了允许的数目").arg(MaxTagAttributes);
                const char* name = p;
                while (word && name > word && IsXmlSpace(name[-1]))
                    --name;
                const qsizetype length = word ? name - word : 0;
                declaring = (length == 5 || (length > 5 && word[5] == ':')) && begins(word, "xmlns");
                if (declaring) {
                    TName* declaration = nameOf(word, name);
                    if (!declaration)
                        return manyNames;
                    if (declaration->Declares == -2) {
                        const std::string_view prefix(word + 6, std::size_t(std::max<qsizetype>(length - 6, 0)));
                        declaration->Declares = length == 5 || prefix == "xml" || prefix == "xmlns" ? -1 : numberOf(prefix);
                    }
                    declared.push_back(declaration->Declares);
                    ++declarations;
                } else if (word) {
                    const TName* attribute = prefixOf(word, name);
                    if (!attribute)
                        return manyNames;
                    used.push_back(attribute->Prefix);
                }
                word = nullptr;
            } else if (IsXmlSpace(c)) {
                spaced = true;
            } else if (spaced) {
                word = p;
                spaced = false;
            }
        }
        if (p >= end)
            break;
        if (root)
            rootAttributes = attributes;
        const bool empty = p[-1] == '/';
        if (int(open.size()) + 1 > MaxXmlDepth)
            return QStringLiteral("XML 元素嵌套超过了 %1 层，超出了允许的深度").arg(MaxXmlDepth);
        if (inScope + declarations > MaxNamespacesInScope)
            return manyInScope();
        mostInScope = std::max(mostInScope, inScope + declarations);
        // The tag's names are resolved with its own declarations in scope.
        open.push_back(declarations);
        inScope += declarations;
        for (auto d = declared.end() - declarations; d != declared.end(); ++d)
            if (*d >= 0)
                ++binding[std::size_t(*d)];
        for (const int prefix : used)
            if (prefix >= 0 && binding[std::size_t(prefix)] == 0)
                unboundUse[std::size_t(prefix)] = 1;
        if (empty)
            close();
        ++p;
    }
    // The prefixes used where no declaration binds them are bound for the parser at the root, and
    // so are in scope with every declaration.
    std::vector<QByteArray> bound;
    for (std::size_t i = 0; i < unboundUse.size(); ++i) {
        const QByteArrayView prefix(prefixNames[i].data(), qsizetype(prefixNames[i].size()));
        if (unboundUse[i] && BindablePrefix(prefix))
            bound.push_back(prefix.toByteArray());
    }
    if (mostInScope + qsizetype(bound.size()) > MaxNamespacesInScope)
        return manyInScope();
    if (rootAttributes + qsizetype(bound.size()) > MaxTagAttributes)
        return QStringLiteral("XML 元素的属性超过了 %1 个，超出了允许的数目").arg(MaxTagAttributes);
    unbound->Prefixes = std::move(bound);
    unbound->At = rootName ? rootName - xml.data() : 0;
    return {};
}

}  // namespace

bool CheckWorkbookXml(QByteArray* xml, QString* problem)
{
    using enum QStringConverter::Encoding;
    *problem = QStringLiteral("XML 的编码不是 UTF-8 或 UTF-16");
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(*xml, u'<');
    if (encoding == Utf16 || encoding == Utf16LE || encoding == Utf16BE) {
        QStringDecoder decoder(*encoding);
        const QString text = decoder.decode(*xml);
        QByteArray utf8 = text.toUtf8();
        if (!NamesOnly(utf8, {Utf16, Utf16LE, Utf16BE}))
            return false;
        if (utf8.startsWith("<?xml")) {
            const qsizetype close = utf8.indexOf("?>");
            utf8.remove(0, close < 0 ? utf8.size() : close + 2);
        }
        *xml = utf8;
        encoding = QStringConverter::encodingForData(*xml, u'<');
    }
    if ((encoding && *encoding != Utf8) || !NamesOnly(*xml, {Utf8}))
        return false;
    // The parser tells an encoding from the first four bytes on its own (EBCDIC from "<?xm" in it,
    // UCS-4 and UTF-16 without a byte order mark) and would decode the rest in it, reading what
    // the scan never read.
    if (xml->size() >= 4) {
        const xmlCharEncoding told = xmlDetectCharEncoding(reinterpret_cast<const unsigned char*>(xml->constData()), 4);
        if (told != XML_CHAR_ENCODING_NONE && told != XML_CHAR_ENCODING_UTF8)
            return false;
    }
    TUnboundPrefixes unbound;
    *problem = MarkupProblem(*xml, &unbound);
    if (!problem->isEmpty())
        return false;
    // Each prefix no declaration binds where it is used is declared in the root's start tag, to a
    // namespace of its own, so that the parser raises no fault for each element or attribute of
    // it (libxml2 formats every fault it raises, a microsecond each, 5 s for 5,000,000 elements).
    // The reader looks at no namespace.
    QByteArray declarations;
    for (const QByteArray& prefix : std::as_const(unbound.Prefixes))
        declarations += " xmlns:" + prefix + "=\"urn:x-unbound-prefix:" + prefix + '"';
    if (!declarations.isEmpty())
        xml->insert(unbound.At, declarations);
    return true;
}

// The parser's events, handed to the reader whose part it reads (the parser's user data: never
// the parser itself, through which libxml2's own handlers would look up entities it recorded).
struct TWorkbookXmlEvents {
    static TWorkbookXml* Reader(void* context) { return static_cast<TWorkbookXml*>(context); }
    static void Start(void* context, const xmlChar* name, const xmlChar*, const xmlChar*, int declarations,
                      const xmlChar**, int count, int, const xmlChar** attributes)
    {
        TWorkbookXml* reader = Reader(context);
        reader->m_attributes.resize(count);
        if (reader->m_values.size() < std::size_t(count))
            reader->m_values.resize(count);
        for (int i = 0; i < count; ++i) {
            const xmlChar* const* a = attributes + 5 * i;  // local name, prefix, URI, value, its end
            QByteArrayView value(reinterpret_cast<const char*>(a[3]), a[4] - a[3]);
            // Without entities substituted the parser gives a value's '&' (of "&amp;", "&#38;" or
            // "&#x26;") as "&#38;", every other reference as its character: so each '&' the value
            // holds begins "&#38;".
            if (value.contains('&')) {
                QByteArray& decoded = reader->m_values[i];
                decoded = value.toByteArray().replace("&#38;", "&");
                value = decoded;
            }
            reader->m_attributes[i] = {QByteArrayView(reinterpret_cast<const char*>(a[0])),
                                       QByteArrayView(reinterpret_cast<const char*>(a[1])), value};
        }
        ++reader->m_depth;
        reader->StartElement(QByteArrayView(reinterpret_cast<const char*>(name)), declarations, reader->m_attributes);
    }
    static void End(void* context, const xmlChar* name, const xmlChar*, const xmlChar*)
    {
        TWorkbookXml* reader = Reader(context);
        reader->EndElement(QByteArrayView(reinterpret_cast<const char*>(name)));
        --reader->m_depth;
    }
    static void Text(void* context, const xmlChar* text, int length)
    {
        Reader(context)->Characters(QByteArrayView(reinterpret_cast<const char*>(text), length));
    }
    // A document type declaration stops the parser before it reads what it declares (entities,
    // defaults of attributes): no part of a workbook has one, and the scan refuses it too.
    static void DocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        TWorkbookXml* reader = Reader(context);
        reader->Stop(QStringLiteral("%1：%2").arg(reader->m_what, DtdText()));
    }
    // The five entities XML predefines, and no other: a reference to any other is a fault.
    static xmlEntityPtr Entity(void*, const xmlChar* name) { return xmlGetPredefinedEntity(name); }
    // The first fault, which ends the parsing. A namespace's name is no fault: the reader looks at
    // no namespace, and the parser raises each such fault once, for the declaration that names it
    // (a name that is no URI, "http://例子.cn/表" or one with a blank; an empty one under a prefix,
    // or one of the names XML keeps for itself, whose declaration the parser leaves out). Since
    // libxml2 2.12 the fault comes as const.
#if LIBXML_VERSION >= 21200
    static void Fault(void* context, const xmlError* error)
#else
    static void Fault(void* context, xmlErrorPtr error)
#endif
    {
        TWorkbookXml* reader = Reader(context);
        if (!error || error->level < XML_ERR_ERROR || !reader->m_fault.isEmpty()
            || (error->domain == XML_FROM_NAMESPACE && (error->code == XML_WAR_NS_URI || error->code == XML_NS_ERR_XML_NAMESPACE)))
            return;
        reader->m_fault = error->message ? QString::fromUtf8(error->message).trimmed() : QString::number(error->code);
        // Nothing after it is read: the parser would go on through the rest of the part, past
        // where the scan agrees with it, only to be refused.
        xmlStopParser(static_cast<xmlParserCtxtPtr>(reader->m_parser));
    }
};

bool TWorkbookXml::Read(QByteArray bytes, const QString& what, QString* error)
{
    QString problem;
    if (!CheckWorkbookXml(&bytes, &problem)) {
        *error = QStringLiteral("%1：%2").arg(what, problem);
        return false;
    }
    return Parse(bytes, what, error);
}

bool TWorkbookXml::Parse(const QByteArray& bytes, const QString& what, QString* error)
{
    const auto notXml = [&](const QString& reason) {
        *error = QStringLiteral("%1不是正确的 XML：%2").arg(what, reason);
        return false;
    };
    // The parser takes no empty buffer (a part of no bytes, or in UTF-16 of its declaration alone).
    if (bytes.isEmpty())
        return notXml(QStringLiteral("其中没有任何元素"));
    xmlInitParser();
    // The whole part at once, and its names and values to the part's own budget (libxml2's limits
    // for texts and names lifted: a part is far smaller than its huge ones; with no entity but the
    // predefined ones nothing can grow beyond the part's bytes). It is read in UTF-8 whatever its
    // declaration names, as the scan read it.
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (!parser)
        return notXml(QStringLiteral("out of memory"));
    xmlCtxtUseOptions(parser, XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    xmlSAXHandler events{};
    events.initialized = XML_SAX2_MAGIC;
    events.startElementNs = &TWorkbookXmlEvents::Start;
    events.endElementNs = &TWorkbookXmlEvents::End;
    events.characters = &TWorkbookXmlEvents::Text;
    events.ignorableWhitespace = &TWorkbookXmlEvents::Text;
    events.cdataBlock = &TWorkbookXmlEvents::Text;
    events.internalSubset = &TWorkbookXmlEvents::DocumentType;
    events.getEntity = &TWorkbookXmlEvents::Entity;
    events.serror = &TWorkbookXmlEvents::Fault;
    xmlSAXHandlerPtr own = parser->sax;
    parser->sax = &events;
    parser->userData = this;
    m_parser = parser;
    m_what = what;
    m_depth = 0;
    m_stopped.clear();
    m_fault.clear();
    // A warning (a default namespace that is no absolute URI) would be formatted for each element
    // that declares one, only to be passed over.
    const int warnings = std::exchange(xmlGetWarningsDefaultValue, 0);
    xmlParseDocument(parser);
    xmlGetWarningsDefaultValue = warnings;
    const bool wellFormed = parser->wellFormed != 0;
    parser->sax = own;
    if (parser->myDoc)
        xmlFreeDoc(parser->myDoc);
    xmlFreeParserCtxt(parser);
    m_parser = nullptr;
    if (!m_stopped.isEmpty()) {
        *error = m_stopped;
        return false;
    }
    if (!wellFormed || !m_fault.isEmpty())
        return notXml(m_fault.isEmpty() ? QStringLiteral("?") : m_fault);
    return true;
}

void TWorkbookXml::Stop(const QString& reason)
{
    if (m_stopped.isEmpty())
        m_stopped = reason;
    if (m_parser)
        xmlStopParser(static_cast<xmlParserCtxtPtr>(m_parser));
}

const TWorkbookXml::TAttribute* TWorkbookXml::Find(std::span<const TAttribute> attributes, QByteArrayView name)
{
    for (const TAttribute& a : attributes)
        if (a.Prefix.isEmpty() && a.Name == name)
            return &a;
    return nullptr;
}

QString TWorkbookXml::Value(std::span<const TAttribute> attributes, QByteArrayView name)
{
    const TAttribute* a = Find(attributes, name);
    return a ? QString::fromUtf8(a->Value) : QString();
}

namespace {

// --- .xlsx: an Open XML package ----------------------------------------------------------------

// What all the parts of one package may inflate to together, and so each of them: the XML of the
// worst package within it is read in about two seconds, and a statement workbook's parts come to
// far less (a statement's sheet is some tens of kilobytes).
constexpr qint64 MaxPackageBytes = MaxWorkbookBytes / 2;
// The most parts a package may have, and relationships a part: a sheet comes with a few (its part,
// its relationships, a drawing, comments), so four for each sheet a workbook may have.
constexpr qint64 MaxPackageParts = 4 * MaxWorkbookSheets;
// The most entries libzip may read in the directories of a package's end records: a directory of
// the most parts a few times over (a sound package whose comment holds a copy of its end record
// names its directory twice), never once for every end record that fits in the last 64 KB.
constexpr qint64 MaxDirectoryEntriesRead = 4 * MaxPackageParts;

QString TooManyPartsText() { return QStringLiteral("工作簿的组成部分超过了 %1 个").arg(MaxPackageParts); }

// A part's name quoted as a reason names it: a name of more than 240 characters by its first and
// last 120, more than the closing message shows of either end of a reason, so that a target of
// millions of characters is never copied into a message.
QString QuotedPartName(QStringView part)
{
    constexpr qsizetype Ends = 120;
    if (part.size() <= 2 * Ends)
        return u'“' + part.toString() + u'”';
    return u'“' + part.first(Ends).toString() + u'…' + part.last(Ends).toString() + u'”';
}


// A part name as the package's directory keeps it: no leading '/', "a/../b" resolved; letter case
// does not tell part names apart. `folder`, where given, is the folder (ending in '/') the name is
// relative to. Built in one string and its letters made small in place: a name of millions of
// segments costs no more than its characters, and a copy of them.
QString NormalPartName(QStringView name, QStringView folder = {})
{
    QString normal(folder.size() + 1 + name.size(), Qt::Uninitialized);
    char16_t* const out = reinterpret_cast<char16_t*>(normal.data());
    qsizetype length = 0;
    for (const QStringView whole : {folder, name}) {
        // Segment by segment, each found by a look at its own characters (a call to find the
        // next '/' would cost more than a segment of one letter).
        const char16_t* at = whole.utf16();
        const char16_t* const end = at + whole.size();
        for (;;) {
            const char16_t* slash = at;
            while (slash < end && *slash != u'/')
                ++slash;
            const qsizetype size = slash - at;
            if (size == 2 && at[0] == u'.' && at[1] == u'.') {
                while (length > 0 && out[length - 1] != u'/')
                    --length;
                length = std::max<qsizetype>(length - 1, 0);
            } else if (size > 0 && !(size == 1 && at[0] == u'.')) {
                if (length > 0)
                    out[length++] = u'/';
                std::copy(at, slash, out + length);
                length += size;
            }
            if (slash == end)
                break;
            at = slash + 1;
        }
    }
    normal.truncate(length);
    return std::move(normal).toLower();
}

// The folder of a part, for the targets of its relationships: "xl/" for "xl/workbook.xml".
QString PartFolder(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target, absolute ("/xl/worksheets/sheet1.xml", as some programs write it) or
// relative to the folder of the part that holds the relationship ("worksheets/sheet1.xml").
QString TargetPart(const QString& sourceFolder, const QString& target)
{
    QStringView path = target;
    if (const qsizetype query = path.indexOf(u'#'); query >= 0)
        path.truncate(query);
    return path.startsWith(u'/') ? NormalPartName(path) : NormalPartName(path, sourceFolder);
}

struct TRelationship {
    QString Id;
    QString Type;  // the last part of the type's URI: "worksheet", "sharedStrings", "officeDocument"
    QString Target;  // the part it names, as a normal part name
};

// The part of the first relationship of that type; empty when there is none.
QString FirstOfType(const QList<TRelationship>& rels, QStringView type)
{
    for (const TRelationship& rel : rels)
        if (rel.Type == type)
            return rel.Target;
    return {};
}

// A buffer that takes no more than `room` bytes: a write beyond them fails, naming the limit of
// what all the parts of a package inflate to together.
class TBoundedBuffer : public QBuffer {
public:
    TBoundedBuffer(QByteArray* bytes, qint64 room) : QBuffer(bytes), m_room(room) {}

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (size() + length > m_room) {
            setErrorString(QStringLiteral("工作簿的各部分解压后共超过了 %1 MB，超出了允许的大小").arg(MaxPackageBytes >> 20));
            return -1;
        }
        return QBuffer::writeData(data, length);
    }

private:
    qint64 m_room;
};

class TPackage {
public:
    // False with the reason for a file that is no package, or one of more parts than a workbook
    // has (counted before its directory is read), or of two parts of the same name.
    bool Open(const QString& fileName, QString* error)
    {
        const TZipDirectories directories = ZipDirectoryEntries(fileName, MaxDirectoryEntriesRead);
        if (directories.Largest > MaxPackageParts) {
            *error = TooManyPartsText();
            return false;
        }
        if (directories.Read > MaxDirectoryEntriesRead) {
            *error = DamagedWorkbookText();
            return false;
        }
        m_zip = TZipArchive::OpenForReading(fileName, error);
        if (!m_zip.IsOpen() || m_zip.EntryCount() > MaxPackageParts) {
            *error = DamagedWorkbookText();
            return false;
        }
        for (qint64 i = 0; i < m_zip.EntryCount(); ++i) {
            const QString name = m_zip.EntryName(i);
            const QString part = NormalPartName(name);
            if (m_entries.contains(part)) {
                *error = DamagedWorkbookText() + QStringLiteral("：其中有两个部分都名为") + QuotedPartName(name);
                return false;
            }
            m_entries.insert(part, i);
        }
        return true;
    }
    bool Has(const QString& part) const { return m_entries.contains(part); }
    // The size the package states of a part once inflated; -1 where it states none.
    qint64 StatedSize(const QString& part) const { return m_zip.EntrySize(m_entries.value(part, -1)); }
    // What is left of MaxPackageBytes for the parts still to be read.
    qint64 Room() const { return MaxPackageBytes - m_read; }
    // Why the part cannot be read with the parts read before: the size the package states of it
    // passes what is left of MaxPackageBytes. Empty when it can be read (a part that inflates to
    // more than it states is refused as it inflates).
    QString Unaffordable(const QString& part) const
    {
        const qint64 stated = StatedSize(part);
        if (stated <= Room())
            return {};
        if (stated > MaxPackageBytes)
            return QStringLiteral("解压后超过了 %1 MB").arg(MaxPackageBytes >> 20);
        return QStringLiteral("解压后与读入的其他部分共超过了 %1 MB").arg(MaxPackageBytes >> 20);
    }
    // The bytes of a part; false with the reason when it is missing, cannot be inflated, is
    // larger than the limits allow or was read before (no sound workbook names one part for two
    // purposes, and reading each part once keeps the time a file costs to its bytes).
    bool Read(const QString& part, QByteArray* bytes, QString* error)
    {
        const qint64 index = m_entries.value(part, -1);
        if (index < 0) {
            *error = QStringLiteral("文件中没有") + QuotedPartName(part);
            return false;
        }
        if (m_done.contains(index)) {
            *error = DamagedWorkbookText();
            return false;
        }
        m_done.insert(index);
        bytes->clear();
        TBoundedBuffer buffer(bytes, MaxPackageBytes - m_read);
        buffer.open(QIODevice::WriteOnly);
        if (!m_zip.CopyEntry(index, &buffer, MaxPackageBytes, error))
            return false;
        m_read += bytes->size();
        return true;
    }
    // The relationships of a part ("" for the package's own), in their order.
    bool Relationships(const QString& part, QList<TRelationship>* rels, QString* error)
    {
        const QString folder = PartFolder(part);
        const QString name = NormalPartName(folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels"));
        rels->clear();
        if (!Has(name))
            return true;
        QByteArray bytes;
        if (!Read(name, &bytes, error))
            return false;
        class TRelationshipsXml : public TWorkbookXml {
        public:
            TRelationshipsXml(const QString& folder, QList<TRelationship>* rels) : m_folder(folder), m_rels(rels) {}

        protected:
            void StartElement(QByteArrayView name, int, std::span<const TAttribute> a) override
            {
                if (!Is(name, "Relationship") || Value(a, "TargetMode").compare(u"External", Qt::CaseInsensitive) == 0)
                    return;
                if (m_rels->size() >= MaxPackageParts)
                    return Stop(TooManyPartsText());
                const QString type = Value(a, "Type");
                m_rels->append({Value(a, "Id"), type.mid(type.lastIndexOf(u'/') + 1), TargetPart(m_folder, Value(a, "Target"))});
            }

        private:
            const QString& m_folder;
            QList<TRelationship>* m_rels;
        } xml(folder, rels);
        return xml.Read(std::move(bytes), QuotedPartName(name), error);
    }

private:
    TZipArchive m_zip;
    QHash<QString, qint64> m_entries;
    QSet<qint64> m_done;
    qint64 m_read = 0;
};

// A text as the format keeps it with its escapes decoded: "_x000D_" is a carriage return, and
// "_x005F_" the "_" that begins such an escape kept as written ("_x005F_x000D_" reads "_x000D_").
QString DecodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    const auto hex = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    };
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_'
            && std::all_of(text.begin() + i + 2, text.begin() + i + 6, hex)) {
            decoded += QChar(char16_t(text.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 6;
            continue;
        }
        decoded += text[i];
    }
    return decoded;
}

// The text of a string item (<si> or <is>) as its elements come: its <t> elements' texts, those of
// its phonetic runs (<rPh>) left out.
class TStringItem {
public:
    // The item's element begins at `depth`.
    void Begin(int depth)
    {
        m_depth = depth;
        m_text.clear();
        m_run = m_phonetic = 0;
    }
    bool Open() const { return m_depth != 0; }
    // An element inside the item.
    void Start(QByteArrayView name, int depth)
    {
        if (m_phonetic || m_run)
            return;
        if (TWorkbookXml::Is(name, "rPh"))
            m_phonetic = depth;
        else if (TWorkbookXml::Is(name, "t")) {
            m_run = depth;
            m_bytes.clear();
        }
    }
    void Characters(QByteArrayView text)
    {
        if (m_run && !m_phonetic)
            m_bytes += text;
    }
    // An element's end; the item's own ends it, and true is returned.
    bool End(int depth)
    {
        if (depth == m_phonetic) {
            m_phonetic = 0;
        } else if (depth == m_run) {
            m_text += DecodeEscapes(QString::fromUtf8(m_bytes));
            m_run = 0;
        } else if (depth == m_depth) {
            m_depth = 0;
            return true;
        }
        return false;
    }
    QString Text() const { return m_text; }

private:
    int m_depth = 0;
    int m_run = 0;  // the depth of the <t> being read
    int m_phonetic = 0;  // the depth of the <rPh> being passed over
    QByteArray m_bytes;
    QString m_text;
};

// Every item counts against the limit of strings, an empty one too.
bool ReadSharedStrings(QByteArray bytes, QStringList* strings, QString* error)
{
    class TSharedStringsXml : public TWorkbookXml {
    public:
        explicit TSharedStringsXml(QStringList* strings) : m_strings(strings) {}

    protected:
        void StartElement(QByteArrayView name, int, std::span<const TAttribute>) override
        {
            if (m_item.Open()) {
                m_item.Start(name, Depth());
            } else if (Is(name, "si")) {
                if (m_strings->size() >= MaxWorkbookStrings)
                    return Stop(TooManyStringsText());
                m_item.Begin(Depth());
            }
        }
        void EndElement(QByteArrayView) override
        {
            if (m_item.Open() && m_item.End(Depth()))
                m_strings->append(m_item.Text());
        }
        void Characters(QByteArrayView text) override { m_item.Characters(text); }

    private:
        QStringList* m_strings;
        TStringItem m_item;
    } xml(strings);
    return xml.Read(std::move(bytes), QStringLiteral("共享文本"), error);
}

// "C7" (or "c7", as spreadsheet programs read it) as column 2, row 6; false for anything else
// ("$C$7", " C7", "C0") or a place beyond the largest sheet.
bool ParseCellReference(QByteArrayView text, int* col, int* row)
{
    qsizetype i = 0;
    int c = 0;
    const auto letter = [&] { return (text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'); };
    while (i < text.size() && letter() && c <= SheetColumns)
        c = c * 26 + ((text[i++] & ~0x20) - 'A' + 1);
    const qsizetype letters = i;
    qint64 r = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && r <= SheetRows)
        r = r * 10 + (text[i++] - '0');
    if (letters == 0 || i == letters || i != text.size() || c > SheetColumns || r < 1 || r > SheetRows)
        return false;
    *col = c - 1;
    *row = int(r - 1);
    return true;
}

// A value without the blanks XML may put around it.
QByteArrayView XmlTrimmed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && IsXmlSpace(bytes.front()))
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && IsXmlSpace(bytes.back()))
        bytes.chop(1);
    return bytes;
}

// The longest value read for a number: a double written out in full, with all the 1,074 decimals
// of the smallest or the 309 digits of the largest, a sign and an exponent. A longer value is no
// number, told without reading it.
constexpr qsizetype LongestNumberValue = 1100;

// A cell's value as a number: between blanks, a sign ("+" too) and the digits, point and exponent
// from_chars reads ("-1234.5", "1E-3"), one finite double; anything else ("1,234", "inf", a text)
// is none.
bool NumberValue(QByteArrayView bytes, double* number)
{
    bytes = XmlTrimmed(bytes);
    if (bytes.startsWith('+') && !bytes.startsWith("+-"))
        bytes = bytes.sliced(1);
    if (bytes.isEmpty() || bytes.size() > LongestNumberValue)
        return false;
    const char* const end = bytes.data() + bytes.size();
    const std::from_chars_result read = std::from_chars(bytes.data(), end, *number);
    return read.ec == std::errc() && read.ptr == end && std::isfinite(*number);
}

// Whether an attribute says true as XML writes a truth value: "1" or "true" (blanks around);
// false where there is none, and for "0", "false" or anything else.
bool TrueValue(const TWorkbookXml::TAttribute* attribute)
{
    const QByteArrayView value = attribute ? XmlTrimmed(attribute->Value) : QByteArrayView();
    return TWorkbookXml::Is(value, "1") || TWorkbookXml::Is(value, "true");
}

// Whether an attribute is a number that is 0 ("0", "0.0", "-0"); false where there is none.
bool ZeroValue(const TWorkbookXml::TAttribute* attribute)
{
    double number = 1;
    return attribute && NumberValue(attribute->Value, &number) && number == 0;
}

// A column's number from 1 (<col min max>) as its place from 0: -1 for a value that is no whole
// number or names no column (0, negative), SheetColumns for one past the sheet.
int ColumnValue(const TWorkbookXml::TAttribute* attribute)
{
    bool ok = false;
    const qlonglong number = attribute ? XmlTrimmed(attribute->Value).toLongLong(&ok) : 0;
    return ok ? int(std::clamp<qlonglong>(number - 1, -1, SheetColumns)) : -1;
}

// A number's value as its double, counting days as `days` says where its format shows a date; a
// value that is no number is kept as written.
void SetNumberValue(TSheetCells& found, int col, int row, QByteArrayView value, TWorkbookSheet::TDays days)
{
    double number = 0;
    if (NumberValue(value, &number))
        found.SetNumber(col, row, number, days);
    else
        found.SetText(col, row, QString::fromUtf8(value));
}

// What IndexValue gives for an attribute that names no place or id.
constexpr quint32 NoIndex = 0xFFFFFFFF;

// A whole number of an attribute (blanks around it) that names a place or an id (from 0);
// `otherwise` where there is none or it is no such number.
quint32 IndexValue(const TWorkbookXml::TAttribute* attribute, quint32 otherwise)
{
    bool ok = false;
    const quint32 index = attribute ? XmlTrimmed(attribute->Value).toUInt(&ok) : 0;
    return ok ? index : otherwise;
}

// The cell formats of a package's styles part: the number formats of its own (<numFmt> in
// <numFmts>; those of the formats conditional formats apply, under <dxf>, name no cell format) and
// the cell formats (<xf> in <cellXfs>, each naming its number format by numFmtId, 0 for none; the
// cell styles' under <cellStyleXfs> are named by no cell). False where the part cannot be read.
bool ReadStyles(QByteArray bytes, TCellFormats* formats)
{
    class TStylesXml : public TWorkbookXml {
    public:
        explicit TStylesXml(TCellFormats* formats) : m_formats(formats) {}

    protected:
        void StartElement(QByteArrayView name, int, std::span<const TAttribute> a) override
        {
            if (!m_list && (Is(name, "numFmts") || Is(name, "cellXfs"))) {
                m_list = Depth();
                m_cellXfs = Is(name, "cellXfs");
            } else if (m_list && Depth() == m_list + 1) {
                if (!m_cellXfs && Is(name, "numFmt")) {
                    if (const quint32 id = IndexValue(Find(a, "numFmtId"), NoIndex); id != NoIndex)
                        m_formats->AddNumberFormat(id, Value(a, "formatCode"));
                } else if (m_cellXfs && Is(name, "xf")) {
                    m_formats->AddCellFormat(IndexValue(Find(a, "numFmtId"), 0));
                }
            }
        }
        void EndElement(QByteArrayView) override
        {
            if (Depth() == m_list)
                m_list = 0;
        }

    private:
        TCellFormats* m_formats;
        int m_list = 0;  // the depth of the <numFmts> or <cellXfs> being read
        bool m_cellXfs = false;
    } xml(formats);
    QString error;
    return xml.Read(std::move(bytes), QStringLiteral("样式"), &error);
}

// Whether a formula's saved result is one its writer never computed. A workbook that asks for a
// full calculation when it is opened (`fullCalcOnLoad`, as writers that compute nothing do) holds
// 0 or nothing for each formula until a spreadsheet program opens it: such a result is none. A
// result other than 0 there was put by its writer and is taken.
bool UncomputedResult(bool fullCalcOnLoad, bool numeric, QByteArrayView value)
{
    if (!fullCalcOnLoad)
        return false;
    double number = 0;
    return QByteArrayView(value).trimmed().isEmpty() || (numeric && NumberValue(value, &number) && number == 0);
}

// A cell's type (its attribute t): a number (none, or "n"), a shared string ("s"), an inline one
// ("inlineStr"), a truth value ("b"), a formula's text ("str"), an error or a date kept as written
// ("e", "d"), or one the format does not name (read as a number would be).
enum class TCellType { Number, Shared, Inline, Boolean, Text, Kept, Other };
TCellType CellTypeOf(const TWorkbookXml::TAttribute* type)
{
    if (!type || TWorkbookXml::Is(type->Value, "n"))
        return TCellType::Number;
    const QByteArrayView t = type->Value;
    return TWorkbookXml::Is(t, "s")           ? TCellType::Shared
           : TWorkbookXml::Is(t, "inlineStr") ? TCellType::Inline
           : TWorkbookXml::Is(t, "b")         ? TCellType::Boolean
           : TWorkbookXml::Is(t, "str")       ? TCellType::Text
           : TWorkbookXml::Is(t, "e") || TWorkbookXml::Is(t, "d") ? TCellType::Kept
                                                                 : TCellType::Other;
}

// The cells of a sheet's part as they come: a row's <c> elements, each with the value, formula or
// inline text it holds, its merged ranges (<mergeCell>) and the columns and rows it hides (<col>,
// <row>, and <sheetFormatPr zeroHeight> for the rows no element names).
class TSheetXml : public TWorkbookXml {
public:
    TSheetXml(bool fullCalcOnLoad, const TCellFormats& formats, TSheetCells& found, qint64* cells)
        : m_fullCalcOnLoad(fullCalcOnLoad), m_formats(formats), m_found(found), m_cells(cells)
    {
    }

protected:
    void StartElement(QByteArrayView name, int, std::span<const TAttribute> a) override
    {
        if (m_cell) {
            StartInCell(name);
        } else if (Is(name, "row")) {
            bool ok = false;
            const int r = Value(a, "r").toInt(&ok);
            m_row = ok && r >= 1 && r <= SheetRows ? r - 1 : m_row + 1;
            m_col = -1;
            // A row its element hides: hidden, or given a height of 0 by hand (a height not set by
            // hand is one the program fits to the row's text).
            if (TrueValue(Find(a, "hidden")) || (TrueValue(Find(a, "customHeight")) && ZeroValue(Find(a, "ht")))) {
                if (Counted())
                    m_found.HideRows(m_row, m_row);
            } else if (m_zeroHeight) {
                Give(m_row);
            }
        } else if (Is(name, "col")) {
            // Columns min to max (from 1) hidden, or given no width: a range counted as a merged
            // range is, however wide; one that names no column is none.
            if ((TrueValue(Find(a, "hidden")) || ZeroValue(Find(a, "width"))) && Counted())
                m_found.HideColumns(ColumnValue(Find(a, "min")), ColumnValue(Find(a, "max")));
        } else if (Is(name, "sheetFormatPr")) {
            // Rows hidden unless an element names them; as the format places it, before the rows
            // (one after a row is passed over).
            if (m_row < 0)
                m_zeroHeight = TrueValue(Find(a, "zeroHeight"));
        } else if (Is(name, "c")) {
            // A cell without a reference, or with an empty one, stands right of the one before it in
            // its row; one whose reference names no place ("$C$5", " C5 ", "C0", "XFE5") is put
            // there too, as a damaged cell: its value is not taken for another place's, and the
            // import names it.
            m_cell = Depth();
            m_c = m_col + 1;
            m_r = std::max(m_row, 0);
            const TAttribute* r = Find(a, "r");
            m_unplaced = r && !r->Value.isEmpty() && !ParseCellReference(r->Value, &m_c, &m_r);
            m_col = m_c;
            m_type = CellTypeOf(Find(a, "t"));
            // Its cell format (s, from 0; the first where there is none), one that is no place
            // none at all.
            const TAttribute* style = Find(a, "s");
            m_style = style ? IndexValue(style, NoIndex) : 0;
            m_value.resize(0);
            m_formula = m_hasValue = false;
            m_inlineText.clear();
        } else if (Is(name, "mergeCell")) {
            // A merged range ("B2:C3"), counted as a cell; one that names no range is none.
            if (!Counted())
                return;
            const TAttribute* ref = Find(a, "ref");
            const qsizetype colon = ref ? ref->Value.indexOf(':') : -1;
            int left = 0, top = 0, right = 0, bottom = 0;
            if (colon > 0 && ParseCellReference(ref->Value.first(colon), &left, &top)
                && ParseCellReference(ref->Value.sliced(colon + 1), &right, &bottom))
                m_found.AddMerge(left, top, right, bottom);
        }
    }
    void EndElement(QByteArrayView) override
    {
        if (Depth() == 1 && m_zeroHeight)
            return HideRowsNotGiven();
        if (!m_cell)
            return;
        if (m_inline.Open()) {
            if (m_inline.End(Depth()))
                m_inlineText = m_inline.Text();
        } else if (Depth() == m_passed) {
            m_passed = 0;
        } else if (Depth() == m_valued) {
            m_valued = 0;
        } else if (Depth() == m_cell) {
            m_cell = 0;
            TakeCell();
        }
    }
    void Characters(QByteArrayView text) override
    {
        if (m_valued && !m_passed)
            m_value += text;
        else if (m_inline.Open())
            m_inline.Characters(text);
    }

private:
    // Counts a cell, a merged range or a range of hidden columns or rows toward the workbook's
    // limit; false, the reading stopped, past it.
    bool Counted()
    {
        if (++*m_cells <= MaxWorkbookCells)
            return true;
        Stop(TooManyCellsText());
        return false;
    }
    // A row an element names in a sheet whose rows are hidden unless one does: kept in ranges of
    // rows that follow each other, each new range counted for the range of hidden rows before it
    // (rows come in their order, so that the count is that of the ranges hidden).
    void Give(int row)
    {
        if (row >= SheetRows)
            return;
        if (!m_given.empty() && row >= m_given.back().first && row <= m_given.back().second + 1) {
            m_given.back().second = std::max(m_given.back().second, row);
        } else if (row == 0 || Counted()) {
            m_given.emplace_back(row, row);
        }
    }
    // At the part's end: hides the rows between those given, and those after the last (counted).
    void HideRowsNotGiven()
    {
        int next = 0;
        for (const auto& [first, last] : JoinedSpans(std::move(m_given))) {
            m_found.HideRows(next, first - 1);
            next = last + 1;
        }
        m_given = {};
        if (next < SheetRows && Counted())
            m_found.HideRows(next, SheetRows - 1);
    }
    // An element inside a cell: its value (<v>, its text and that of any element in it), its
    // formula (<f>, passed over) or its inline text (<is>).
    void StartInCell(QByteArrayView name)
    {
        if (m_inline.Open())
            return m_inline.Start(name, Depth());
        if (m_passed || m_valued)
            return;
        if (Is(name, "v")) {
            m_valued = Depth();
            m_value.resize(0);
            m_hasValue = true;
        } else if (Is(name, "f")) {
            m_formula = true;
            m_passed = Depth();
        } else if (Is(name, "is")) {
            m_inline.Begin(Depth());
        }
    }
    void TakeCell()
    {
        // A cell that would stand off the sheet (right of one in its last column, or in a row
        // below the last) is a damaged cell in the last column or row, the later of two at one
        // place winning as always: the import names it there.
        const int c = std::min(m_c, SheetColumns - 1);
        const int r = std::min(m_r, SheetRows - 1);
        if (!Counted())
            return;
        if (m_unplaced || c != m_c || r != m_r)
            return m_found.SetFault(c, r, TWorkbookSheet::TFault::Damaged);
        const TCellType type = m_type;
        if (type == TCellType::Inline) {
            m_found.SetText(c, r, m_inlineText);
            return;
        }
        // A number as it is written: its double at once, never a text.
        if (type == TCellType::Number && !m_formula)
            return SetNumberValue(m_found, c, r, m_value, m_formats.Days(m_style));
        const QString value = QString::fromUtf8(m_value);
        if (m_formula && (!m_hasValue || (value.isEmpty() && type != TCellType::Text)
                          || UncomputedResult(m_fullCalcOnLoad, type == TCellType::Number, m_value))) {
            m_found.SetFault(c, r, TWorkbookSheet::TFault::NoResult);
        } else if (type == TCellType::Shared) {
            // A value that is no place in the table ("1e0", "-1") names no string: the cell is
            // damaged, as one naming a place beyond the table is. A cell without a value is empty.
            bool ok = false;
            const int index = QStringView(value).trimmed().toInt(&ok);
            if (!m_hasValue)
                m_found.SetText(c, r, QString());
            else if (ok && index >= 0)
                m_found.SetShared(c, r, quint32(index));
            else
                m_found.SetFault(c, r, TWorkbookSheet::TFault::Damaged);
        } else if (type == TCellType::Boolean) {
            m_found.SetText(c, r, value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else if (type == TCellType::Text) {
            m_found.SetText(c, r, DecodeEscapes(value));
        } else if (type == TCellType::Kept) {
            m_found.SetText(c, r, value);
        } else {
            SetNumberValue(m_found, c, r, m_value, m_formats.Days(m_style));
        }
    }

    const bool m_fullCalcOnLoad;
    const TCellFormats& m_formats;
    TSheetCells& m_found;
    qint64* m_cells;
    int m_row = -1;
    int m_col = -1;
    bool m_zeroHeight = false;  // rows are hidden unless an element names them
    TWorkbookSheet::TSpans m_given;  // the rows elements named, where they are
    // The cell being read: the depth of its element (0 outside a cell), its place and type, and
    // the depths of its value and formula elements being read or passed over.
    int m_cell = 0;
    int m_c = 0;
    int m_r = 0;
    bool m_unplaced = false;  // its reference names no place
    TCellType m_type = TCellType::Number;
    quint32 m_style = 0;
    int m_valued = 0;
    int m_passed = 0;
    bool m_formula = false;
    bool m_hasValue = false;
    QByteArray m_value;
    TStringItem m_inline;
    QString m_inlineText;
};

bool ReadXlsxSheet(QByteArray bytes, bool fullCalcOnLoad, const TCellFormats& formats, TSheetCells& found, TWorkbookSheet* sheet,
                   qint64* cells, QString* error)
{
    TSheetXml xml(fullCalcOnLoad, formats, found, cells);
    if (!xml.Read(std::move(bytes), QStringLiteral("工作表“%1”").arg(ShownSheetName(sheet->Name)), error))
        return false;
    found.MoveInto(sheet);
    return true;
}

}  // namespace

bool ReadXlsxWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error, const TSheetChoice& choose)
{
    TPackage package;
    if (!package.Open(fileName, error))
        return false;
    QList<TRelationship> rels;
    if (!package.Relationships(QString(), &rels, error))
        return false;
    QString workbook = FirstOfType(rels, u"officeDocument");
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    QByteArray bytes;
    if (!package.Read(workbook, &bytes, error) || !package.Relationships(workbook, &rels, error))
        return false;

    // The sheets in their order, each with the part its relationship names.
    QHash<QString, QString> worksheets;  // part by relationship id
    for (auto rel = rels.crbegin(); rel != rels.crend(); ++rel)
        if (rel->Type == u"worksheet")
            worksheets.insert(rel->Id, rel->Target);
    // A sheet the workbook names: its name, its part, and whether it is hidden.
    struct TNamed {
        QString Name;
        QString Part;
        bool Hidden = false;
    };
    QList<TNamed> named;
    bool fullCalcOnLoad = false;
    bool from1904 = false;
    class TWorkbookPartXml : public TWorkbookXml {
    public:
        TWorkbookPartXml(const QHash<QString, QString>& worksheets, QList<TNamed>* named, bool* fullCalcOnLoad, bool* from1904)
            : m_worksheets(worksheets), m_named(named), m_fullCalcOnLoad(fullCalcOnLoad), m_from1904(from1904)
        {
        }

    protected:
        void StartElement(QByteArrayView name, int, std::span<const TAttribute> attributes) override
        {
            if (Is(name, "calcPr"))
                *m_fullCalcOnLoad = TrueValue(Find(attributes, "fullCalcOnLoad"));
            // Dates counted from 1904 rather than from 1900.
            if (Is(name, "workbookPr"))
                *m_from1904 = TrueValue(Find(attributes, "date1904"));
            if (!Is(name, "sheet"))
                return;
            if (m_named->size() >= MaxWorkbookSheets)
                return Stop(TooManySheetsText());
            // The relationship's id: r:id, whatever the prefix of the relationships' namespace.
            QString part;
            for (const TAttribute& a : attributes)
                if (!a.Prefix.isEmpty() && Is(a.Name, "id"))
                    part = m_worksheets.value(QString::fromUtf8(a.Value));
            // Hidden, or very hidden (shown by no menu); "visible", none or any other is shown.
            const TAttribute* stated = Find(attributes, "state");
            const QByteArrayView state = stated ? XmlTrimmed(stated->Value) : QByteArrayView();
            const bool hidden = Is(state, "hidden") || Is(state, "veryHidden");
            m_named->append({Value(attributes, "name").left(LongestSheetName), part, hidden});
        }

    private:
        const QHash<QString, QString>& m_worksheets;
        QList<TNamed>* m_named;
        bool* m_fullCalcOnLoad;
        bool* m_from1904;
    } xml(worksheets, &named, &fullCalcOnLoad, &from1904);
    if (!xml.Read(bytes, QuotedPartName(workbook), error))
        return false;
    // Worksheets only: chart sheets and dialog sheets hold no statement.
    named.removeIf([](const TNamed& sheet) { return sheet.Part.isEmpty(); });
    const qsizetype shown = std::count_if(named.cbegin(), named.cend(), [](const TNamed& sheet) { return !sheet.Hidden; });
    const auto chosen = [&](const TNamed& sheet) { return !choose || choose(sheet.Name, sheet.Hidden, shown); };

    // A workbook has one table of shared strings, read when a sheet is.
    QStringList strings;
    const QString shared = FirstOfType(rels, u"sharedStrings");
    const bool reading = std::any_of(named.cbegin(), named.cend(), chosen);
    if (reading && package.Has(shared) && (!package.Read(shared, &bytes, error) || !ReadSharedStrings(bytes, &strings, error)))
        return false;
    // And one styles part, read once when a sheet is, for the formats that show a number as a
    // date, where the package states room for it beside the sheets it states room for (each while
    // it fits, as they are read below): no sheet is passed over for it. A part without that room,
    // one that cannot be read, and one a sheet or the shared strings are read from (a part is read
    // once) show no date: the cells are numbers as they are.
    TCellFormats formats;
    const QString styles = FirstOfType(rels, u"styles");
    qint64 room = package.Room();
    for (const TNamed& sheet : std::as_const(named))
        if (chosen(sheet) && package.Has(sheet.Part) && package.StatedSize(sheet.Part) <= room)
            room -= std::max<qint64>(package.StatedSize(sheet.Part), 0);
    if (reading && package.Has(styles) && styles != shared && package.StatedSize(styles) <= room
        && std::none_of(named.cbegin(), named.cend(), [&](const TNamed& sheet) { return sheet.Part == styles && chosen(sheet); })) {
        QString passed;
        if (!package.Read(styles, &bytes, &passed) || !ReadStyles(bytes, &formats))
            formats = TCellFormats();
    }
    formats.Finish(from1904);

    QList<TWorkbookSheet> read;
    TSheetCells found(strings);
    qint64 cells = 0;
    for (const TNamed& sheet : std::as_const(named)) {
        const auto& [name, part, hidden] = sheet;
        read.append(TWorkbookSheet{name});
        read.last().Hidden = hidden;
        if (!chosen(sheet))
            continue;
        // A sheet that would pass the limit of the package with the parts read before is passed
        // over; the others are still read.
        read.last().NotRead = package.Has(part) ? package.Unaffordable(part) : QString();
        if (!read.last().NotRead.isEmpty())
            continue;
        if (!package.Read(part, &bytes, error)) {
            *error = QStringLiteral("工作表“%1”：%2").arg(ShownSheetName(name), *error);
            return false;
        }
        if (!ReadXlsxSheet(bytes, fullCalcOnLoad, formats, found, &read.last(), &cells, error))
            return false;
    }
    *sheets = read;
    return true;
}

bool ReadExcelWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error, const TSheetChoice& choose)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > MaxWorkbookBytes) {
        *error = QStringLiteral("文件有 %1 字节, 超过了 %2 MB, 不像是财务报表的工作簿").arg(file.size()).arg(MaxWorkbookBytes >> 20);
        return false;
    }
    const QByteArray head = file.peek(8);
    static const QByteArray zip("PK\x03\x04", 4);
    static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(zip)) {
        file.close();
        return ReadXlsxWorkbook(fileName, sheets, error, choose);
    }
    if (head == compound)
        return ReadXlsWorkbook(file.readAll(), sheets, error, choose);
    *error = QStringLiteral("不是 Excel 工作簿");
    return false;
}

}  // namespace Fgn2004
