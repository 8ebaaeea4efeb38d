#include "ExcelWorkbook.h"

#include "FormDescription.h"
#include "SheetValue.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>
#include <memory>
#include <orcus/exception.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

namespace Fgn2004 {

namespace {

namespace ss = orcus::spreadsheet;

// Cells beyond these are not kept: no statement reaches them, and a damaged file announcing
// millions of rows is read in bounded time.
constexpr int MaximumRows = 65536;
constexpr int MaximumColumns = 256;

QString TextOf(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// --- .xlsx through liborcus: the import interfaces keep what the statements read ---------------

class TSharedStrings : public ss::iface::import_shared_strings {
public:
    std::size_t append(std::string_view s) override
    {
        Strings.append(TextOf(s));
        return static_cast<std::size_t>(Strings.size() - 1);
    }
    std::size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view s) override { m_segments += TextOf(s); }
    std::size_t commit_segments() override
    {
        Strings.append(m_segments);
        m_segments.clear();
        return static_cast<std::size_t>(Strings.size() - 1);
    }

    QStringList Strings;

private:
    QString m_segments;
};

class TSheet;

// A formula cell keeps its cached result.
class TFormula : public ss::iface::import_formula {
public:
    explicit TFormula(TSheet* sheet) : m_sheet(sheet) {}
    void set_position(ss::row_t row, ss::col_t col) override
    {
        m_row = row;
        m_col = col;
        m_result.clear();
    }
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override { m_result = TextOf(value); }
    void set_result_value(double value) override { m_result = GeneralNumberText(value); }
    void set_result_bool(bool value) override { m_result = value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
    void set_result_empty() override { m_result.clear(); }
    void commit() override;

private:
    TSheet* m_sheet;
    ss::row_t m_row = 0;
    ss::col_t m_col = 0;
    QString m_result;
};

class TSheet : public ss::iface::import_sheet {
public:
    TSheet(TWorkbookSheet* sheet, const TSharedStrings* strings) : m_sheet(sheet), m_strings(strings), m_formula(this) {}
    ss::iface::import_formula* get_formula() override { return &m_formula; }
    void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override { Set(row, col, TextOf(s)); }
    void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override
    {
        Set(row, col, m_strings->Strings.value(static_cast<qsizetype>(index)));
    }
    void set_value(ss::row_t row, ss::col_t col, double value) override { Set(row, col, GeneralNumberText(value)); }
    void set_bool(ss::row_t row, ss::col_t col, bool value) override
    {
        Set(row, col, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }
    void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int, int, double) override
    {
        Set(row, col, QStringLiteral("%1-%2-%3").arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0')).arg(day, 2, 10, QChar(u'0')));
    }
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t size) override
    {
        const QString text = m_sheet->CellText(col, row);
        for (ss::row_t r = 1; r <= size; ++r)
            Set(row + r, col, text);
    }
    ss::range_size_t get_sheet_size() const override { return {MaximumRows, MaximumColumns}; }

    void Set(ss::row_t row, ss::col_t col, const QString& text)
    {
        if (row >= 0 && col >= 0 && row < MaximumRows && col < MaximumColumns)
            m_sheet->SetCellText(col, row, text);
    }

private:
    TWorkbookSheet* m_sheet;
    const TSharedStrings* m_strings;
    TFormula m_formula;
};

void TFormula::commit() { m_sheet->Set(m_row, m_col, m_result); }

// The cell addresses of the sheets' ranges (their dimension, merged cells, shared formulas),
// "A1" or "$B$2:H200".
class TReferences : public ss::iface::import_reference_resolver {
public:
    ss::src_address_t resolve_address(std::string_view address) override
    {
        ss::src_address_t at{0, 0, 0};
        std::size_t i = 0;
        const auto skip = [&] {
            if (i < address.size() && address[i] == '$')
                ++i;
        };
        skip();
        int col = 0;
        const std::size_t letters = i;
        while (i < address.size() && address[i] >= 'A' && address[i] <= 'Z' && col < MaximumColumns * 1024)
            col = col * 26 + (address[i++] - 'A' + 1);
        skip();
        long long row = 0;
        const std::size_t digits = i;
        while (i < address.size() && address[i] >= '0' && address[i] <= '9' && row < 1LL << 31)
            row = row * 10 + (address[i++] - '0');
        if (i == letters || i == digits || i != address.size() || row == 0 || row >= 1LL << 31)
            throw orcus::invalid_arg_error("invalid cell address");
        at.column = col - 1;
        at.row = static_cast<ss::row_t>(row - 1);
        return at;
    }
    ss::src_range_t resolve_range(std::string_view range) override
    {
        const std::size_t colon = range.find(':');
        const ss::src_address_t first = resolve_address(range.substr(0, colon));
        return {first, colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1))};
    }
};

class TFactory : public ss::iface::import_factory {
public:
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override { return &m_references; }
    ss::iface::import_shared_strings* get_shared_strings() override { return &m_strings; }
    ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override
    {
        if (index != static_cast<ss::sheet_t>(m_sheets.size()))
            return nullptr;
        m_sheets.push_back(std::make_unique<TWorkbookSheet>(TWorkbookSheet{TextOf(name)}));
        m_importers.push_back(std::make_unique<TSheet>(m_sheets.back().get(), &m_strings));
        return m_importers.back().get();
    }
    ss::iface::import_sheet* get_sheet(std::string_view name) override
    {
        for (std::size_t i = 0; i < m_sheets.size(); ++i)
            if (m_sheets[i]->Name == TextOf(name))
                return m_importers[i].get();
        return nullptr;
    }
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override
    {
        return index >= 0 && index < static_cast<ss::sheet_t>(m_importers.size()) ? m_importers[index].get() : nullptr;
    }
    void finalize() override {}

    QList<TWorkbookSheet> Sheets() const
    {
        QList<TWorkbookSheet> sheets;
        for (const auto& sheet : m_sheets)
            sheets.append(*sheet);
        return sheets;
    }

private:
    TSharedStrings m_strings;
    TReferences m_references;
    std::vector<std::unique_ptr<TWorkbookSheet>> m_sheets;
    std::vector<std::unique_ptr<TSheet>> m_importers;
};

bool ReadXlsx(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error)
{
    // The sheets are handed over only when the whole file was read.
    TFactory factory;
    try {
        orcus::orcus_xlsx filter(&factory);
        filter.read_file(QFile::encodeName(fileName).toStdString());
    } catch (const std::exception& e) {
        *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    *sheets = factory.Sheets();
    return true;
}

// --- .xls through freexl -----------------------------------------------------------------------

bool ReadXls(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error)
{
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(fileName).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        *error = QStringLiteral("文件格式无法识别");
        return false;
    }
    const std::unique_ptr<const void, int (*)(const void*)> closer(handle, freexl_close);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
        *error = QStringLiteral("文件格式无法识别");
        return false;
    }
    QList<TWorkbookSheet> read;
    for (unsigned int s = 0; s < count && s < 0xFFFF; ++s) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(s), &name) != FREEXL_OK
            || freexl_select_active_worksheet(handle, static_cast<unsigned short>(s)) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            *error = QStringLiteral("第 %1 张工作表无法读取").arg(s + 1);
            return false;
        }
        TWorkbookSheet sheet{QString::fromUtf8(name ? name : "")};
        for (unsigned int r = 0; r < rows && r < MaximumRows; ++r)
            for (unsigned short c = 0; c < columns && c < MaximumColumns; ++c) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                    continue;
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    sheet.SetCellText(c, static_cast<int>(r), QString::number(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    sheet.SetCellText(c, static_cast<int>(r), GeneralNumberText(cell.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    sheet.SetCellText(c, static_cast<int>(r), QString::fromUtf8(cell.value.text_value ? cell.value.text_value : ""));
                    break;
                default:
                    break;
                }
            }
        read.append(sheet);
    }
    *sheets = read;
    return true;
}

}  // namespace

QString TWorkbookSheet::CellText(int col, int row) const
{
    return Texts.value((quint64(quint32(row)) << 32) | quint32(col));
}

void TWorkbookSheet::SetCellText(int col, int row, const QString& text)
{
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(col);
    if (text.isEmpty()) {
        Texts.remove(key);
        return;
    }
    Texts.insert(key, text);
    LastCol = std::max(LastCol, col);
    LastRow = std::max(LastRow, row);
}

QString TWorkbookSheet::CellName(int col, int row) { return SheetColumnName(col + 1) + QString::number(row + 1); }

bool ReadExcelWorkbook(const QString& fileName, QList<TWorkbookSheet>* sheets, QString* error)
{
    QString reason;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray head = file.read(8);
    file.close();
    static const QByteArray zip("PK\x03\x04", 4);
    static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bool read = false;
    if (head.startsWith(zip))
        read = ReadXlsx(fileName, sheets, &reason);
    else if (head == compound)
        read = ReadXls(fileName, sheets, &reason);
    else
        reason = QStringLiteral("不是 Excel 工作簿");
    if (!read)
        *error = reason;
    return read;
}

}  // namespace Fgn2004
