#include "FormTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace {

QString Compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A text as a JSON string literal.
QString JsonString(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The style names of a cell's format: shown, and open for entry.
std::pair<const char*, const char*> FormatStyles(TFormFormat format)
{
    switch (format) {
    case TFormFormat::Ratio:
        return {"ratio", "ratioentry"};
    case TFormFormat::Integer:
        return {"integer", "integerentry"};
    case TFormFormat::Text:
        return {"text", "textentry"};
    default:
        return {"money", "entry"};
    }
}

bool UsesFormat(const TFormDescription& form, TFormFormat format)
{
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Role != TFormRole::None && form.CellFormat({line.Number, c}) == format)
                return true;
    for (const TFormList& list : form.Lists)
        for (const TFormListField& field : list.Fields)
            if (field.Type == TFormFieldType::Byte && format == TFormFormat::Integer && list.FirstRow > 0)
                return true;
    return false;
}

// How a cell of a list's row shows.
TFormFormat ListCellFormat(const TFormList& list, const TFormListSection& section, int column)
{
    if (section.Cells[column].Storage == TFormStorage::Double)
        return TFormFormat::Ratio;
    for (const TFormListField& field : list.Fields)
        if (field.Column == column && field.Type == TFormFieldType::Byte)
            return TFormFormat::Integer;
    return TFormFormat::Money;
}

// Whether a cell of the form answers `test`.
bool AnyCell(const TFormDescription& form, const std::function<bool(const TFormCell&)>& test)
{
    for (const TFormLine& line : form.Lines)
        if (std::any_of(line.Cells.cbegin(), line.Cells.cend(), test))
            return true;
    return false;
}

QJsonObject Styles(const TFormDescription& form)
{
    const auto style = [](std::initializer_list<std::pair<const char*, QJsonValue>> members) {
        QJsonObject object;
        for (const auto& [key, value] : members)
            object.insert(QLatin1String(key), value);
        return object;
    };
    QJsonObject styles;
    styles.insert(QStringLiteral("title"), style({{"align", "center"}, {"font", QJsonObject{{"bold", true}, {"size", 16}}}}));
    styles.insert(QStringLiteral("subtitle"), style({{"align", "left"}, {"font", QJsonObject{{"size", 10}}}}));
    styles.insert(QStringLiteral("note"), style({{"align", "left"}}));
    styles.insert(QStringLiteral("right"), style({{"align", "right"}}));
    styles.insert(QStringLiteral("label"), style({{"align", "left"}}));
    styles.insert(QStringLiteral("value"), style({{"align", "left"}, {"font", QJsonObject{{"bold", true}}}}));
    styles.insert(QStringLiteral("date"), style({{"align", "left"}, {"format", "yyyy年mm月dd日"}}));
    styles.insert(QStringLiteral("grid"), style({{"border", "thin"}}));
    styles.insert(QStringLiteral("head"), style({{"base", "grid"}, {"align", "center"}, {"fill", "#FFFFFF"}, {"wrap", true}, {"font", QJsonObject{{"bold", true}}}}));
    styles.insert(QStringLiteral("number"), style({{"base", "grid"}, {"align", "center"}, {"fill", "#FFFFFF"}}));
    styles.insert(QStringLiteral("caption"), style({{"base", "grid"}, {"align", "left"}, {"fill", "#FFFFFF"}}));
    styles.insert(QStringLiteral("section"), style({{"base", "grid"}, {"align", "center"}, {"fill", "#FFFFFF"}, {"wrap", true}}));
    styles.insert(QStringLiteral("money"), style({{"base", "grid"}, {"format", "#,##0.00"}}));
    styles.insert(QStringLiteral("entry"), style({{"base", "money"}, {"entry", true}}));
    styles.insert(QStringLiteral("ratio"), style({{"base", "grid"}, {"format", "0.00%"}}));
    styles.insert(QStringLiteral("ratioentry"), style({{"base", "ratio"}, {"entry", true}}));
    // Whole numbers and texts only where the form has them.
    if (UsesFormat(form, TFormFormat::Integer)) {
        styles.insert(QStringLiteral("integer"), style({{"base", "grid"}, {"format", "0"}}));
        styles.insert(QStringLiteral("integerentry"), style({{"base", "integer"}, {"entry", true}}));
    }
    if (UsesFormat(form, TFormFormat::Text)) {
        styles.insert(QStringLiteral("text"), style({{"base", "grid"}, {"align", "left"}}));
        styles.insert(QStringLiteral("textentry"), style({{"base", "text"}, {"entry", true}}));
    }
    if (AnyCell(form, [](const TFormCell& c) { return c.Role == TFormRole::Zero; }))
        styles.insert(QStringLiteral("zero"), style({{"base", "money"}, {"fill", "#D9D9D9"}}));
    return styles;
}

// Styles that only the templates using them carry (so that the others stay as they were).
QJsonObject ExtraStyle(const QString& name)
{
    static const QHash<QString, QJsonObject> styles = {
        {QStringLiteral("year"), {{"base", "grid"}, {"align", "center"}, {"fill", "#FFFFFF"}, {"format", "0"}}},
        {QStringLiteral("mark"), {{"base", "grid"}, {"align", "center"}}},
        {QStringLiteral("text"), {{"base", "grid"}, {"align", "left"}, {"format", "@"}}},
        {QStringLiteral("textentry"), {{"base", "text"}, {"entry", true}}},
        {QStringLiteral("datecell"), {{"base", "grid"}, {"align", "center"}, {"format", "yyyy-mm-dd"}}},
        {QStringLiteral("dateentry"), {{"base", "datecell"}, {"entry", true}}},
        {QStringLiteral("percentcell"), {{"base", "grid"}, {"format", "0.00%"}}},
        {QStringLiteral("percententry"), {{"base", "percentcell"}, {"entry", true}}},
        // The opening date of the main forms' header, in a column of amounts.
        {QStringLiteral("shortdate"), {{"align", "left"}, {"format", "yyyy-mm-dd"}}},
        // The bank's name with the account, often longer than its cells: on a second line.
        {QStringLiteral("longvalue"), {{"align", "left"}, {"font", QJsonObject{{"bold", true}}}, {"wrap", true}}},
    };
    return styles.value(name);
}

int LastColumn(const TFormDescription& form)
{
    int last = std::max({form.NumberColumn, form.CaptionLast, form.SectionColumn});
    for (const TFormList& list : form.Lists)
        last = std::max({last, list.NumberColumn, list.CaptionColumn});
    for (const TFormColumn& column : form.Columns)
        if (column.SheetColumn > 0)
            last = std::max(last, column.SheetColumn + column.Span - 1);
    for (const TFormLine& line : form.Lines)
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Role != TFormRole::None && form.SheetColumnOf({line.Number, c}) > 0)
                last = std::max(last, form.SheetColumnOf({line.Number, c}) + form.Columns[c].Span - 1);
    for (const TFormNamedValue& value : form.Values)
        last = std::max(last, value.Column);
    for (const TFormText& text : form.Texts)
        last = std::max(last, text.Column + text.Span - 1);
    for (const TFormFieldCell& field : form.Fields)
        last = std::max(last, field.Column + field.Span - 1);
    return last;
}

// The cells of one sheet row, by column.
struct TRow {
    int Height = 0;
    QMap<int, QJsonValue> Cells;
};

QJsonObject CellObject(std::initializer_list<std::pair<const char*, QJsonValue>> members)
{
    QJsonObject object;
    for (const auto& [key, value] : members)
        object.insert(QLatin1String(key), value);
    return object;
}

// The style of a cell by its role, its column and its format; the extra styles used are noted.
QString CellStyleName(const TFormDescription& form, const TFormCell& cell, int column, TFormFormat format, QSet<QString>* extras)
{
    QString name;
    const bool entry = cell.Role == TFormRole::Entry;
    if (form.Columns[column].Text)
        name = entry ? QStringLiteral("textentry") : QStringLiteral("text");
    else if (cell.Role == TFormRole::Year)
        name = QStringLiteral("year");
    else if (cell.Role == TFormRole::Label)
        name = QStringLiteral("mark");
    else if (!cell.Format.isEmpty())
        name = cell.Format + (entry ? QStringLiteral("entry") : QStringLiteral("cell"));
    else {
        const auto [shown, open] = FormatStyles(format);
        return QLatin1String(entry ? open : shown);
    }
    extras->insert(name);
    if (const QString base = ExtraStyle(name).value(QStringLiteral("base")).toString(); !ExtraStyle(base).isEmpty())
        extras->insert(base);
    return name;
}

// The cell of the template for a cell of the form shown in `format`: a formula over the cells
// that `cellName` names (`at` being the cell's own reference), a total of the list's rows, a
// value or an empty bordered cell.
QJsonObject TemplateCell(const TFormDescription& form, const TFormCell& cell, const TFormCellRef& at,
                         const TFormExpr::TCellName& cellName, TFormFormat format, QSet<QString>* extras)
{
    const int column = at.Column;
    const QString style = CellStyleName(form, cell, column, format, extras);
    switch (cell.Role) {
    case TFormRole::None:
        return CellObject({{"v", QString()}, {"style", "grid"}});
    case TFormRole::Zero:
        if (!form.Columns[column].Text)
            return CellObject({{"v", 0}, {"style", "zero"}});
        break;
    case TFormRole::Computed:
    case TFormRole::Sheet:
        return CellObject({{"f", cell.Formula->SheetFormula(at, cellName)}, {"style", style}});
    case TFormRole::Total: {
        const TFormList* list = form.ShownList();
        const QString letter = SheetColumnName(form.Columns[column].SheetColumn);
        const int s = cell.TotalSection > 0 ? list->SectionOfKind(cell.TotalSection) : -1;
        // Of a section: from its first row down to the row above the total.
        const int first = s >= 0 ? list->SectionFirstRow(s) : list->FirstRow;
        const int last = s >= 0 ? form.SheetRow(at.Line) - 1 : list->LastRow();
        return CellObject({{"f", QStringLiteral("SUM(%1%2:%1%3)").arg(letter).arg(first).arg(last)}, {"style", style}});
    }
    case TFormRole::Year:
        return CellObject({{"v", QString()}, {"style", style}});
    case TFormRole::Label:
        return CellObject({{"v", cell.Label}, {"style", style}});
    default:
        break;
    }
    if (form.Columns[column].Text || format == TFormFormat::Text)
        return CellObject({{"v", QString()}, {"style", style}});
    return CellObject({{"v", cell.Initial.value_or(0)}, {"style", style}});
}

}  // namespace

QString FormTemplateJson(const TFormDescription& form)
{
    QSet<QString> extras;
    const int lastColumn = LastColumn(form);
    QMap<int, TRow> rows;
    const int titleRow = form.Subtitle.isEmpty() ? 1 : 2;
    if (!form.Subtitle.isEmpty())
        rows[1].Cells[1] = CellObject({{"v", form.Subtitle}, {"style", "subtitle"}, {"span", lastColumn}});
    rows[titleRow].Height = 30;
    rows[titleRow].Cells[1] = CellObject({{"v", form.Title}, {"style", "title"}, {"span", lastColumn}});
    for (const TFormFieldCell& field : form.Fields) {
        const char* style = field.Field == u"begin" || field.Field == u"end" ? "date"
                            : field.Field == u"opening"                      ? "shortdate"
                            : field.Field == u"bank"                         ? "longvalue"
                            : field.Field == u"date"                         ? "note"
                                                                             : "value";
        if (!ExtraStyle(QLatin1String(style)).isEmpty())
            extras.insert(QLatin1String(style));
        QJsonObject cell = CellObject({{"v", QString()}, {"style", style}});
        if (field.Span > 1)
            cell.insert(QStringLiteral("span"), field.Span);
        rows[field.Row].Cells[field.Column] = cell;
    }
    if (form.HeadingRow > 0) {
        TRow& heading = rows[form.HeadingRow];
        // The headings of the numbers and captions reach from the top row of the headings down
        // to the row that numbers the columns; so does a column's heading without a group
        // heading above it.
        const int top = form.HeadingTop > 0 ? form.HeadingTop : form.HeadingRow;
        const int bottom = form.NumbersRow == form.HeadingRow + 1 ? form.NumbersRow : form.HeadingRow;
        const int span = bottom - top + 1;
        TRow& topRow = rows[top];
        const auto head = [span](const QString& text, int columns = 1) {
            QJsonObject cell = CellObject({{"v", text}, {"style", "head"}});
            if (columns > 1)
                cell.insert(QStringLiteral("span"), columns);
            if (span > 1)
                cell.insert(QStringLiteral("rows"), span);
            return cell;
        };
        if (form.SectionColumn > 0)
            topRow.Cells[form.SectionColumn] = head(QStringLiteral("类别"));
        for (const TFormList& list : form.Lists)
            if (list.NumberColumn > 0)
                topRow.Cells[list.NumberColumn] = head(form.NumberHeading);
        if (form.NumberColumn > 0)
            topRow.Cells[form.NumberColumn] = head(form.NumberHeading);
        if (form.CaptionColumn > 0)
            topRow.Cells[form.CaptionColumn] = head(form.CaptionHeading, form.CaptionLast - form.CaptionColumn + 1);
        for (const TFormColumn& column : form.Columns) {
            if (column.SheetColumn <= 0)
                continue;  // not shown in this view
            QJsonObject cell = CellObject({{"v", column.Heading}, {"style", "head"}});
            if (column.Span > 1)
                cell.insert(QStringLiteral("span"), column.Span);
            const bool grouped = std::any_of(form.Texts.cbegin(), form.Texts.cend(), [&](const TFormText& text) {
                return text.Row >= top && text.Row < form.HeadingRow && text.Column <= column.SheetColumn
                    && column.SheetColumn < text.Column + text.Span;
            });
            if (top < form.HeadingRow && !grouped) {
                cell.insert(QStringLiteral("rows"), form.HeadingRow - top + 1);
                topRow.Cells[column.SheetColumn] = cell;
            } else {
                heading.Cells[column.SheetColumn] = cell;
            }
        }
        heading.Height = 28;
    }
    // The row numbering the columns; of columns that share a sheet column the first is numbered.
    if (form.NumbersRow > 0)
        for (int c = 0; c < form.Columns.size(); ++c)
            if (form.Columns[c].SheetColumn > 0 && !rows[form.NumbersRow].Cells.contains(form.Columns[c].SheetColumn))
                rows[form.NumbersRow].Cells[form.Columns[c].SheetColumn] =
                    CellObject({{"v", form.Columns[c].Label.isEmpty() ? QJsonValue(c + 1) : QJsonValue(form.Columns[c].Label)},
                                {"style", "head"}});
    // Sections without a column of their own name the items of the cell help alone.
    for (const TFormSection& section : form.SectionColumn > 0 ? form.Sections : QList<TFormSection>()) {
        QJsonObject cell = CellObject({{"v", section.Caption}, {"style", "section"}});
        if (section.LastLine > section.FirstLine)
            cell.insert(QStringLiteral("rows"), section.LastLine - section.FirstLine + 1);
        rows[form.SheetRow(section.FirstLine)].Cells[form.SectionColumn] = cell;
    }
    for (const TFormLine& line : form.Lines) {
        TRow& row = rows[line.Row];
        if (form.NumberColumn > 0)
            row.Cells[form.NumberColumn] = CellObject({{"v", line.Number}, {"style", "number"}});
        if (form.CaptionColumn > 0 && !line.Caption.isEmpty()) {
            QJsonObject caption = CellObject({{"v", line.Caption}, {"style", "caption"}});
            if (form.CaptionLast > form.CaptionColumn)
                caption.insert(QStringLiteral("span"), form.CaptionLast - form.CaptionColumn + 1);
            row.Cells[form.CaptionColumn] = caption;
        }
        const auto cellName = [&form](const TFormCellRef& ref) { return form.CellName(ref); };
        // A column without a cell on this line leaves what another column, a text or a field
        // put there; a line placed by its row borders only the columns between its cells.
        int from = 0;
        int to = 0;
        for (int c = 0; c < line.Cells.size(); ++c)
            if (line.Cells[c].Role != TFormRole::None && form.SheetColumnOf({line.Number, c}) > 0) {
                const int column = form.SheetColumnOf({line.Number, c});
                from = from == 0 ? column : std::min(from, column);
                to = std::max(to, column);
            }
        for (int c = 0; c < line.Cells.size(); ++c) {
            const int column = form.SheetColumnOf({line.Number, c});
            if (column <= 0)
                continue;  // not shown in this view
            if (line.Cells[c].Role == TFormRole::None
                && (row.Cells.contains(column) || (line.Placed && (column < from || column > to))))
                continue;
            QJsonObject cell = TemplateCell(form, line.Cells[c], {line.Number, c}, cellName, form.CellFormat({line.Number, c}), &extras);
            if (form.Columns[c].Span > 1)
                cell.insert(QStringLiteral("span"), form.Columns[c].Span);
            row.Cells[column] = cell;
        }
    }
    // The named values shown in cells of their own: amounts, or as their format says.
    for (const TFormNamedValue& value : form.Values)
        if (value.Row > 0) {
            const bool entry = value.Cell.Role == TFormRole::Entry;
            QString style;
            if (value.Cell.Format.isEmpty()) {
                style = QLatin1String(entry ? "entry" : "money");
            } else {
                style = value.Cell.Format + (entry ? QStringLiteral("entry") : QStringLiteral("cell"));
                extras.insert(style);
                if (const QString base = ExtraStyle(style).value(QStringLiteral("base")).toString(); !ExtraStyle(base).isEmpty())
                    extras.insert(base);
            }
            rows[value.Row].Cells[value.Column] = CellObject({{"v", value.Cell.Initial.value_or(0)}, {"style", style}});
        }
    // The list's rows: each section's template rows with their cells and the row formulas, the
    // section's caption merged over its rows, the rows numbered.
    if (const TFormList* list = form.ShownList()) {
        int sheetRow = list->FirstRow;
        int number = 1;
        for (const TFormListSection& section : list->Sections) {
            // The section's heading rows are the description's texts.
            sheetRow += section.HeadingRows;
            for (int r = 0; r < section.Rows; ++r, ++sheetRow) {
                TRow& row = rows[sheetRow];
                if (list->NumberColumn > 0)
                    row.Cells[list->NumberColumn] = CellObject({{"v", number++}, {"style", "number"}});
                if (list->CaptionColumn > 0 && r == 0) {
                    QJsonObject caption = CellObject({{"v", section.Caption}, {"style", "section"}});
                    caption.insert(QStringLiteral("rows"), section.Rows);
                    row.Cells[list->CaptionColumn] = caption;
                }
                // A row formula reads its own row: the reference's line is the sheet row.
                const auto cellName = [&form](const TFormCellRef& ref) {
                    return SheetColumnName(form.Columns.value(ref.Column).SheetColumn) + QString::number(ref.Line);
                };
                // As on the lines: a column without a cell in the section leaves what another
                // column of the same sheet column put there.
                for (int c = 0; c < section.Cells.size(); ++c) {
                    const int column = form.Columns[c].SheetColumn;
                    if (section.Cells[c].Role == TFormRole::None && row.Cells.contains(column))
                        continue;
                    row.Cells[column] =
                        TemplateCell(form, section.Cells[c], {sheetRow, c}, cellName, ListCellFormat(*list, section, c), &extras);
                }
            }
        }
    }
    // Fixed texts after the headings and the lines: a text in the heading row replaces the
    // headings it covers, one in a line's row a cell that takes no amount (a dash).
    for (const TFormText& text : form.Texts) {
        if (text.AuditOnly)
            continue;  // shown in the audit view alone
        QJsonObject cell = CellObject({{"v", text.Text}, {"style", text.Style}});
        if (text.Span > 1)
            cell.insert(QStringLiteral("span"), text.Span);
        if (text.Rows > 1)
            cell.insert(QStringLiteral("rows"), text.Rows);
        TRow& row = rows[text.Row];
        for (int c = text.Column + 1; c < text.Column + text.Span; ++c)
            row.Cells.remove(c);
        row.Cells[text.Column] = cell;
    }
    // Every bordered column of a section row without a caption of its own stays bordered.
    if (form.SectionColumn > 0)
        for (const TFormLine& line : form.Lines) {
            TRow& row = rows[form.SheetRow(line.Number)];
            if (!row.Cells.contains(form.SectionColumn)) {
                bool covered = false;
                for (const TFormSection& section : form.Sections)
                    covered = covered || (line.Number >= section.FirstLine && line.Number <= section.LastLine);
                if (!covered)
                    row.Cells[form.SectionColumn] = CellObject({{"v", QString()}, {"style", "grid"}});
            }
        }

    for (auto it = form.Heights.cbegin(); it != form.Heights.cend(); ++it)
        rows[it.key()].Height = it.value();
    QStringList rowTexts;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it->Cells.isEmpty())
            continue;  // a heading row whose cells all start a row higher
        QJsonObject row;
        if (it->Height > 0)
            row.insert(QStringLiteral("height"), it->Height);
        // Cells from the first listed column; the gaps are null, and columns that a span covers
        // are left out.
        QJsonArray cells;
        const int first = it->Cells.firstKey();
        int next = first;
        for (auto cell = it->Cells.cbegin(); cell != it->Cells.cend(); ++cell) {
            if (cell.key() < next)
                continue;
            while (next < cell.key()) {
                cells.append(QJsonValue::Null);
                ++next;
            }
            cells.append(*cell);
            next = cell.key() + (cell->isObject() ? std::max(1, cell->toObject().value(QStringLiteral("span")).toInt(1)) : 1);
        }
        if (first != 1)
            row.insert(QStringLiteral("col"), SheetColumnName(first));
        row.insert(QStringLiteral("cells"), cells);
        // The row number first, so that the file reads row by row.
        rowTexts.append(QStringLiteral("{\"row\":%1,").arg(it.key()) + Compact(row).mid(1));
    }

    QJsonObject columns;
    for (auto it = form.Widths.cbegin(); it != form.Widths.cend(); ++it)
        columns.insert(SheetColumnName(it.key()), it.value());
    QJsonObject print{{QStringLiteral("paper"), 9}, {QStringLiteral("landscape"), form.Landscape},
                      {QStringLiteral("fitWidth"), 1}, {QStringLiteral("fitHeight"), 0},
                      {QStringLiteral("centerHoriz"), true}};
    // The headings repeat on every page: from the heading row (or the first heading text above
    // the row of column numbers) to the row of column numbers.
    const int lastTitleRow = std::max(form.HeadingRow, form.NumbersRow);
    int firstTitleRow = form.HeadingRow > 0 ? form.HeadingRow : lastTitleRow;
    for (const TFormText& text : form.Texts)
        if (form.HeadingRow == 0 && text.Style == u"head" && text.Row < firstTitleRow)
            firstTitleRow = text.Row;
    if (lastTitleRow > 0)
        print.insert(QStringLiteral("titleRows"),
                     QStringLiteral("%1:%2").arg(form.HeadingTop > 0 ? form.HeadingTop : firstTitleRow).arg(lastTitleRow));
    QJsonObject freeze{{QStringLiteral("rows"), form.FrozenRows}, {QStringLiteral("cols"), form.FrozenCols}};

    QJsonObject styles = Styles(form);
    for (const QString& name : std::as_const(extras))
        styles.insert(name, ExtraStyle(name));
    QString out = QStringLiteral("{\n\"format\": 1,\n\"code\": %1,\n\"title\": %2,\n\"columns\": %3,\n\"styles\": %4,\n\"rows\": [\n")
                      .arg(JsonString(form.Code), JsonString(form.Title + QStringLiteral(".Report")), Compact(columns),
                           Compact(styles));
    out += rowTexts.join(QStringLiteral(",\n"));
    out += QStringLiteral("\n],\n\"freeze\": %1,\n\"print\": %2\n}\n").arg(Compact(freeze), Compact(print));
    return out;
}

QString FormXmlBody(const TFormDescription& form, int indent)
{
    const auto tabs = [](int n) { return QString(n, u'\t'); };
    // A body the report writes itself is an empty element in the message's template.
    if (form.WritesOwnXml())
        return QStringLiteral("%1<%2 id=\"%3\" cell=\"\"></%2>").arg(tabs(indent), form.XmlElement, form.Code);
    QStringList out;
    out.append(QStringLiteral("%1<%2 id=\"%3\" cell=\"%4\">").arg(tabs(indent), form.XmlElement, form.Code, form.XmlCell));
    const auto leaf = [&](const TFormLine& line, int column, int depth) {
        out.append(QStringLiteral("%1<%2%3>%4</%2>")
                       .arg(tabs(depth), line.Xml, line.XmlString ? QStringLiteral(" type=\"string\"") : QString(),
                            form.CellName({line.Number, column})));
    };
    const bool byColumn = std::any_of(form.Columns.cbegin(), form.Columns.cend(),
                                      [](const TFormColumn& c) { return !c.XmlGroup.isEmpty(); });
    if (byColumn) {
        for (int c = 0; c < form.Columns.size(); ++c) {
            out.append(QStringLiteral("%1<%2>").arg(tabs(indent + 1), form.Columns[c].XmlGroup));
            for (const TFormLine& line : form.Lines)
                if (!line.Xml.isEmpty() && line.XmlColumns.contains(c))
                    leaf(line, c, indent + 2);
            out.append(QStringLiteral("%1</%2>").arg(tabs(indent + 1), form.Columns[c].XmlGroup));
        }
    } else if (!form.XmlGroups.isEmpty()) {
        // In line order: each group where its first line stands, a line outside every group
        // directly in the element.
        QList<const TFormXmlGroup*> written;
        for (const TFormLine& line : form.Lines) {
            const TFormXmlGroup* group = nullptr;
            for (const TFormXmlGroup& g : form.XmlGroups)
                if (line.Number >= g.FirstLine && line.Number <= g.LastLine && !group)
                    group = &g;
            if (!group) {
                if (!line.Xml.isEmpty())
                    for (int c : line.XmlColumns)
                        leaf(line, c, indent + 1);
                continue;
            }
            if (written.contains(group))
                continue;
            written.append(group);
            out.append(QStringLiteral("%1<%2>").arg(tabs(indent + 1), group->Name));
            for (const TFormLine& member : form.Lines)
                if (member.Number >= group->FirstLine && member.Number <= group->LastLine && !member.Xml.isEmpty())
                    for (int c : member.XmlColumns)
                        leaf(member, c, indent + 2);
            out.append(QStringLiteral("%1</%2>").arg(tabs(indent + 1), group->Name));
        }
    } else {
        for (const TFormLine& line : form.Lines)
            if (!line.Xml.isEmpty())
                for (int c : line.XmlColumns)
                    leaf(line, c, indent + 1);
    }
    out.append(QStringLiteral("%1</%2>").arg(tabs(indent), form.XmlElement));
    return out.join(u'\n');
}
