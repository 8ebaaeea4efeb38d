#include "FormTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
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
    return false;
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

int LastColumn(const TFormDescription& form)
{
    int last = std::max({form.NumberColumn, form.CaptionLast, form.SectionColumn});
    for (const TFormColumn& column : form.Columns)
        last = std::max(last, column.SheetColumn);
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

}  // namespace

QString FormTemplateJson(const TFormDescription& form)
{
    const int lastColumn = LastColumn(form);
    QMap<int, TRow> rows;
    const int titleRow = form.Subtitle.isEmpty() ? 1 : 2;
    if (!form.Subtitle.isEmpty())
        rows[1].Cells[1] = CellObject({{"v", form.Subtitle}, {"style", "subtitle"}, {"span", lastColumn}});
    rows[titleRow].Height = 30;
    rows[titleRow].Cells[1] = CellObject({{"v", form.Title}, {"style", "title"}, {"span", lastColumn}});
    for (const TFormFieldCell& field : form.Fields) {
        const char* style = field.Field == u"begin" || field.Field == u"end" ? "date"
                            : field.Field == u"date"                        ? "note"
                                                                            : "value";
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
        if (form.NumberColumn > 0)
            topRow.Cells[form.NumberColumn] = head(QStringLiteral("行次"));
        topRow.Cells[form.CaptionColumn] = head(QStringLiteral("项　　目"), form.CaptionLast - form.CaptionColumn + 1);
        for (const TFormColumn& column : form.Columns) {
            QJsonObject cell = CellObject({{"v", column.Heading}, {"style", "head"}});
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
        if (form.NumbersRow > 0)
            for (int c = 0; c < form.Columns.size(); ++c)
                rows[form.NumbersRow].Cells[form.Columns[c].SheetColumn] = CellObject({{"v", c + 1}, {"style", "head"}});
    }
    for (const TFormSection& section : form.Sections) {
        QJsonObject cell = CellObject({{"v", section.Caption}, {"style", "section"}});
        if (section.LastLine > section.FirstLine)
            cell.insert(QStringLiteral("rows"), section.LastLine - section.FirstLine + 1);
        rows[form.SheetRow(section.FirstLine)].Cells[form.SectionColumn] = cell;
    }
    for (const TFormLine& line : form.Lines) {
        TRow& row = rows[form.SheetRow(line.Number)];
        if (form.NumberColumn > 0)
            row.Cells[form.NumberColumn] = CellObject({{"v", line.Number}, {"style", "number"}});
        QJsonObject caption = CellObject({{"v", line.Caption}, {"style", "caption"}});
        if (form.CaptionLast > form.CaptionColumn)
            caption.insert(QStringLiteral("span"), form.CaptionLast - form.CaptionColumn + 1);
        row.Cells[form.CaptionColumn] = caption;
        for (int c = 0; c < line.Cells.size(); ++c) {
            const TFormCell& cell = line.Cells[c];
            const TFormFormat format = form.CellFormat({line.Number, c});
            const auto [shown, open] = FormatStyles(format);
            const QJsonValue initial = format == TFormFormat::Text ? QJsonValue(QString()) : QJsonValue(cell.Initial.value_or(0));
            QJsonObject object;
            switch (cell.Role) {
            case TFormRole::None:
                object = CellObject({{"v", QString()}, {"style", "grid"}});
                break;
            case TFormRole::Entry:
                object = CellObject({{"v", initial}, {"style", open}});
                break;
            case TFormRole::Computed:
            case TFormRole::Sheet:
                object = CellObject({{"f", cell.Formula->SheetFormula({line.Number, c}, [&](const TFormCellRef& ref) {
                                          return form.CellName(ref);
                                      })},
                                     {"style", shown}});
                break;
            case TFormRole::Zero:
                object = CellObject({{"v", 0}, {"style", "zero"}});
                break;
            default:
                object = CellObject({{"v", initial}, {"style", shown}});
                break;
            }
            row.Cells[form.Columns[c].SheetColumn] = object;
        }
    }
    // Fixed texts after the headings and the lines: a text in the heading row replaces the
    // headings it covers, one in a line's row a cell that takes no amount (a dash).
    for (const TFormText& text : form.Texts) {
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
    const int lastTitleRow = std::max(form.HeadingRow, form.NumbersRow);
    if (lastTitleRow > 0)
        print.insert(QStringLiteral("titleRows"),
                     QStringLiteral("%1:%2").arg(form.HeadingTop > 0 ? form.HeadingTop : form.HeadingRow).arg(lastTitleRow));
    QJsonObject freeze{{QStringLiteral("rows"), form.FrozenRows}, {QStringLiteral("cols"), form.FrozenCols}};

    QString out = QStringLiteral("{\n\"format\": 1,\n\"code\": %1,\n\"title\": %2,\n\"columns\": %3,\n\"styles\": %4,\n\"rows\": [\n")
                      .arg(JsonString(form.Code), JsonString(form.Title + QStringLiteral(".Report")), Compact(columns),
                           Compact(Styles(form)));
    out += rowTexts.join(QStringLiteral(",\n"));
    out += QStringLiteral("\n],\n\"freeze\": %1,\n\"print\": %2\n}\n").arg(Compact(freeze), Compact(print));
    return out;
}

QString FormXmlBody(const TFormDescription& form, int indent)
{
    const auto tabs = [](int n) { return QString(n, u'\t'); };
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
