#include "FormTemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <algorithm>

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

QJsonObject Styles(bool withText)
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
    // Only forms with text cells carry the style of the cells that take a text.
    if (withText)
        styles.insert(QStringLiteral("textentry"), style({{"base", "grid"}, {"align", "left"}, {"entry", true}}));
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
    for (const TFormText& text : form.Texts) {
        QJsonObject cell = CellObject({{"v", text.Text}, {"style", text.Style}});
        if (text.Span > 1)
            cell.insert(QStringLiteral("span"), text.Span);
        rows[text.Row].Cells[text.Column] = cell;
    }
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
        const int span = form.NumbersRow == form.HeadingRow + 1 ? 2 : 1;
        const auto head = [span](const QString& text, int columns = 1) {
            QJsonObject cell = CellObject({{"v", text}, {"style", "head"}});
            if (columns > 1)
                cell.insert(QStringLiteral("span"), columns);
            if (span > 1)
                cell.insert(QStringLiteral("rows"), span);
            return cell;
        };
        if (form.SectionColumn > 0)
            heading.Cells[form.SectionColumn] = head(QStringLiteral("类别"));
        if (form.NumberColumn > 0)
            heading.Cells[form.NumberColumn] = head(QStringLiteral("行次"));
        heading.Cells[form.CaptionColumn] = head(QStringLiteral("项　　目"), form.CaptionLast - form.CaptionColumn + 1);
        for (const TFormColumn& column : form.Columns) {
            QJsonObject cell = CellObject({{"v", column.Heading}, {"style", "head"}});
            heading.Cells[column.SheetColumn] = cell;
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
            const bool ratio = cell.Storage == TFormStorage::Double;
            QJsonObject object;
            switch (cell.Role) {
            case TFormRole::None:
                object = CellObject({{"v", QString()}, {"style", "grid"}});
                break;
            case TFormRole::Entry:
                object = CellObject({{"v", cell.Initial.value_or(0)}, {"style", ratio ? "ratioentry" : "entry"}});
                break;
            case TFormRole::Text:
                object = CellObject({{"v", QString()}, {"style", "textentry"}});
                break;
            case TFormRole::Computed:
                object = CellObject({{"f", cell.Formula->SheetFormula({line.Number, c}, [&](const TFormCellRef& ref) {
                                          return form.CellName(ref);
                                      })},
                                     {"style", ratio ? "ratio" : "money"}});
                break;
            default:
                object = CellObject({{"v", cell.Initial.value_or(0)}, {"style", ratio ? "ratio" : "money"}});
                break;
            }
            row.Cells[form.Columns[c].SheetColumn] = object;
        }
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
        print.insert(QStringLiteral("titleRows"), QStringLiteral("%1:%2").arg(form.HeadingRow).arg(lastTitleRow));
    QJsonObject freeze{{QStringLiteral("rows"), form.FrozenRows}, {QStringLiteral("cols"), form.FrozenCols}};

    QString out = QStringLiteral("{\n\"format\": 1,\n\"code\": %1,\n\"title\": %2,\n\"columns\": %3,\n\"styles\": %4,\n\"rows\": [\n")
                      .arg(JsonString(form.Code), JsonString(form.Title + QStringLiteral(".Report")), Compact(columns),
                           Compact(Styles(form.TextCount > 0)));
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
        out.append(QStringLiteral("%1<%2>%3</%2>").arg(tabs(depth), line.Xml, form.CellName({line.Number, column})));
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
        for (const TFormXmlGroup& group : form.XmlGroups) {
            out.append(QStringLiteral("%1<%2>").arg(tabs(indent + 1), group.Name));
            for (const TFormLine& line : form.Lines)
                if (line.Number >= group.FirstLine && line.Number <= group.LastLine && !line.Xml.isEmpty())
                    for (int c : line.XmlColumns)
                        leaf(line, c, indent + 2);
            out.append(QStringLiteral("%1</%2>").arg(tabs(indent + 1), group.Name));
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
