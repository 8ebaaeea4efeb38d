/*
 * Turns a template written as JSON into a book and picks which template file to use.
 * LoadReportTemplate forms the file name from a report code, LoadTemplateWithOverride tries an
 * override file before the built-in one, and LoadTemplateFile hands the bytes to LoadTemplate.
 * That parses them and lets TTemplateReader fill a fresh book section by section, which replaces
 * the caller's contents only after the whole template was read. The reader's steps share the named
 * styles and the extent reached so far, so their order matters. A problem inside the template
 * travels as a TTemplateProblem exception up to LoadTemplate, which turns it into an error text
 * and a false result.
 */
#include "SheetTemplate.h"

#include "BookContent.h"
#include "F1Book.h"
#include "FormulaParser.h"
#include "QvFiles.h"
#include "TemplateJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSet>


// Builds a book from a template's JSON; every problem throws TTemplateProblem.
class TTemplateReader {
public:
    // Keeps a reference into the book's content, so the book must outlive the reader. Everything
    // read goes straight into it: after an exception the book is half filled and has to be
    // dropped, as LoadTemplate does.
    explicit TTemplateReader(TF1Book& book) : d(*book.d) {}

    // The order of the steps is fixed by what they share. Styles come before rows and formats,
    // which look them up by name; formats come after rows, so they lie over what the rows set; the
    // size comes after everything that can extend the sheet.
    void Read(const QJsonObject& root)
    {
        // A new top-level section needs its key in this list as well as its own reading step
        // below.
        CheckKeys(root, QStringLiteral("/"),
                  {"format", "code", "title", "font", "size", "columnWidth", "columns", "rowHeight", "styles",
                   "rows", "formats", "merges", "freeze", "print"});
        // A template without the key is taken as format 1. toInt() gives 0 for anything that is
        // not a whole number, so the string "1" is refused too.
        if (root.contains(QLatin1String("format")) && root.value(QLatin1String("format")).toInt() != 1)
            Fail(QStringLiteral("format"), QStringLiteral("只认识格式 1"));
        if (root.contains(QLatin1String("title")))
            d.Title = StringAt(root.value(QLatin1String("title")), QStringLiteral("title"));
        ReadFont(root.value(QLatin1String("font")));
        ReadStyles(root.value(QLatin1String("styles")));
        ReadColumns(root);
        // Heights are stored in twentieths of the template's unit. The product is formed before
        // the cut to int, so 13.5 becomes 270 rather than 260.
        if (root.contains(QLatin1String("rowHeight")))
            d.DefaultRowHeight = int(NumberAt(root.value(QLatin1String("rowHeight")), QStringLiteral("rowHeight"), 0, 409) * 20);
        const QJsonArray rows = root.contains(QLatin1String("rows")) ? ArrayAt(root.value(QLatin1String("rows")), QStringLiteral("rows")) : QJsonArray();
        for (qsizetype i = 0; i < rows.size(); ++i)
            ReadRow(rows[i], QStringLiteral("rows[%1]").arg(i));
        ReadFormats(root.value(QLatin1String("formats")));
        ReadMerges(root.value(QLatin1String("merges")));
        ReadFreeze(root.value(QLatin1String("freeze")));
        // Called even when the template has no size, because this step also sets the book's row
        // and column count from what was written.
        ReadSize(root.value(QLatin1String("size")));
        ReadPrint(root.value(QLatin1String("print")));
    }

private:
    // Sets the book's default font. A member that is not named keeps the value the new book came
    // with.
    void ReadFont(const QJsonValue& value)
    {
        if (value.isUndefined())
            return;
        const QJsonObject font = ObjectAt(value, QStringLiteral("font"));
        CheckKeys(font, QStringLiteral("font"), {"name", "size"});
        if (font.contains(QLatin1String("name")))
            d.FontName = StringAt(font.value(QLatin1String("name")), QStringLiteral("font.name"));
        if (font.contains(QLatin1String("size")))
            d.FontSize = NumberAt(font.value(QLatin1String("size")), QStringLiteral("font.size"), 1, 409);
    }

    void ReadStyles(const QJsonValue& value)
    {
        if (value.isUndefined())
            return;
        // The sources are kept whole before any style is built, since a style may name a base that
        // comes later in the object.
        m_styleSources = ObjectAt(value, QStringLiteral("styles"));
        // Builds each style now, used or not, so that a mistake in one no cell refers to is still
        // reported. Style only reads the sources, so the iterator stays valid through its
        // recursion.
        for (auto it = m_styleSources.begin(); it != m_styleSources.end(); ++it)
            Style(it.key(), QStringLiteral("styles"));
    }

    // Styles may build on one another this many levels deep; a longer chain of bases is refused.
    static constexpr int MaxStyleDepth = 32;

    // A named style, built on first use (its base first).
    const TF1CellFormat& Style(const QString& name, const QString& where)
    {
        // A finished style comes from the cache. The reference points into a QHash that a later
        // insert may rearrange, so callers copy it or overlay it at once and never hold it across
        // another call.
        if (const auto it = m_styles.find(name); it != m_styles.end())
            return *it;
        // Reported at the place that uses the name, while the two failures below are reported at
        // the style itself.
        if (!m_styleSources.contains(name))
            Fail(where, QStringLiteral("未定义的样式“%1”").arg(name));
        // A style that is begun but not finished can only be met again through its own chain of
        // bases. With a based on b and b on a, the calls run a, b, a, and the third finds a in the
        // set.
        if (m_building.contains(name))
            Fail(QStringLiteral("styles.%1").arg(name), QStringLiteral("样式的 base 循环引用"));
        // Limits the recursion. The set holds the styles under construction at this moment, so the
        // 33rd nested one is refused; a base finished earlier returns from the cache above and
        // adds no depth.
        if (m_building.size() >= MaxStyleDepth)
            Fail(QStringLiteral("styles.%1").arg(name), QStringLiteral("样式的 base 层次太深（最多 %1 层）").arg(MaxStyleDepth));
        m_building.insert(name);
        const QString path = QStringLiteral("styles.%1").arg(name);
        const QJsonObject source = ObjectAt(m_styleSources.value(name), path);
        TF1CellFormat format;
        // The style starts as a copy of its finished base, and the body then sets only the members
        // it names. The name must already be in m_building here, or a circle of bases would not be
        // noticed.
        if (source.contains(QLatin1String("base")))
            format = Style(StringAt(source.value(QLatin1String("base")), path + QStringLiteral(".base")), path + QStringLiteral(".base"));
        ReadStyleBody(source, path, format, true);
        m_building.remove(name);
        return *m_styles.insert(name, format);
    }

    // Lays the members present in the JSON over `f` and leaves the others alone, which is how
    // inheritance from a base works. `path` is used only to say where a problem is.
    void ReadStyleBody(const QJsonObject& s, const QString& path, TF1CellFormat& f, bool named)
    {
        if (named)
            CheckKeys(s, path, {"base", "format", "locked", "entry", "border", "borderColor", "fill", "align", "valign", "wrap", "font", "check"});
        auto has = [&s](const char* key) { return s.contains(QLatin1String(key)); };
        auto at = [&s](const char* key) { return s.value(QLatin1String(key)); };
        auto sub = [&path](const char* key) { return path + u'.' + QLatin1String(key); };
        if (has("format"))
            f.SetNumberFormat(StringAt(at("format"), sub("format")));
        if (has("locked"))
            f.SetProtectionLocked(BoolAt(at("locked"), sub("locked")));
        // The opposite of "locked", setting the same member: entry true unlocks the cell. It is
        // read second, so it decides when a style has both.
        if (has("entry"))
            f.SetProtectionLocked(!BoolAt(at("entry"), sub("entry")));
        if (has("border"))
            ReadSides(at("border"), sub("border"), [&](int side, const QJsonValue& v, const QString& w) { f.SetBorderStyle(side, BorderStyleAt(v, w)); });
        if (has("borderColor"))
            ReadSides(at("borderColor"), sub("borderColor"), [&](int side, const QJsonValue& v, const QString& w) { f.SetBorderColor(side, ColorAt(v, w)); });
        if (has("fill")) {
            // "none" lets a style drop the fill of its base. toString() is empty for a value that
            // is not a string, so such a value goes on to ColorAt.
            if (at("fill").toString() == QLatin1String("none")) {
                f.SetPatternStyle(F1PatternNone);
            } else {
                f.SetPatternStyle(F1PatternSolid);
                f.SetPatternFG(ColorAt(at("fill"), sub("fill")));
            }
        }
        if (has("align"))
            f.SetAlignHorizontal(Lookup(StringAt(at("align"), sub("align")), sub("align"),
                                        {{"general", F1HAlignGeneral}, {"left", F1HAlignLeft}, {"center", F1HAlignCenter},
                                         {"right", F1HAlignRight}, {"fill", F1HAlignFill}, {"justify", F1HAlignJustify},
                                         {"centerAcross", F1HAlignCenterAcrossCells}}));
        if (has("valign"))
            f.SetAlignVertical(Lookup(StringAt(at("valign"), sub("valign")), sub("valign"),
                                      {{"top", F1VAlignTop}, {"center", F1VAlignCenter}, {"bottom", F1VAlignBottom}}));
        if (has("wrap"))
            f.SetWordWrap(BoolAt(at("wrap"), sub("wrap")));
        if (has("check"))
            f.SetCheckBox(BoolAt(at("check"), sub("check")));
        // The font is merged member by member: a style that names only "bold" keeps the name, size
        // and color its base gave.
        if (has("font")) {
            const QJsonObject font = ObjectAt(at("font"), sub("font"));
            const QString fp = sub("font");
            CheckKeys(font, fp, {"name", "size", "bold", "italic", "underline", "color"});
            if (font.contains(QLatin1String("name")))
                f.SetFontName(StringAt(font.value(QLatin1String("name")), fp + QStringLiteral(".name")));
            if (font.contains(QLatin1String("size")))
                f.SetFontSize(NumberAt(font.value(QLatin1String("size")), fp + QStringLiteral(".size"), 1, 409));
            if (font.contains(QLatin1String("bold")))
                f.SetFontBold(BoolAt(font.value(QLatin1String("bold")), fp + QStringLiteral(".bold")));
            if (font.contains(QLatin1String("italic")))
                f.SetFontItalic(BoolAt(font.value(QLatin1String("italic")), fp + QStringLiteral(".italic")));
            if (font.contains(QLatin1String("underline")))
                f.SetFontUnderline(BoolAt(font.value(QLatin1String("underline")), fp + QStringLiteral(".underline")));
            if (font.contains(QLatin1String("color")))
                f.SetFontColor(ColorAt(font.value(QLatin1String("color")), fp + QStringLiteral(".color")));
        }
    }

    // A value for all four sides, or an object naming some of them.
    template <typename TSet>
    static void ReadSides(const QJsonValue& value, const QString& where, const TSet& set)
    {
        // Anything but an object counts as one value for all four sides, and `set` is left to
        // judge it.
        if (!value.isObject()) {
            for (int side = 0; side < 4; ++side)
                set(side, value, where);
            return;
        }
        const QJsonObject sides = value.toObject();
        CheckKeys(sides, where, {"top", "left", "bottom", "right"});
        // The index serves both as position in SideNames and as side number for the setter, so the
        // two orders must agree. A side not named keeps what the base gave it.
        for (int side = 0; side < 4; ++side)
            if (sides.contains(QLatin1String(SideNames[side])))
                set(side, sides.value(QLatin1String(SideNames[side])), where + u'.' + QLatin1String(SideNames[side]));
    }

    // One style name or a list of names applied in order.
    TF1CellFormat StyleList(const QJsonValue& value, const QString& where)
    {
        // Starts empty, so a missing or null style yields a format that sets nothing. Later names
        // lie over earlier ones where both set the same member.
        TF1CellFormat result;
        if (value.isUndefined() || value.isNull())
            return result;
        const QJsonArray names = value.isArray() ? value.toArray() : QJsonArray{value};
        for (const QJsonValue& name : names)
            result.Overlay(Style(StringAt(name, where), where));
        return result;
    }

    // Widths are given in characters and stored in twips. The default applies to the book as a
    // whole, the entries of "columns" to single columns.
    void ReadColumns(const QJsonObject& root)
    {
        if (root.contains(QLatin1String("columnWidth")))
            d.DefaultColWidth = ColumnCharsToTwips(NumberAt(root.value(QLatin1String("columnWidth")), QStringLiteral("columnWidth"), 0, 255));
        if (!root.contains(QLatin1String("columns")))
            return;
        const QJsonObject columns = ObjectAt(root.value(QLatin1String("columns")), QStringLiteral("columns"));
        // QJsonObject goes through its keys in sorted order, not as written. With "B:D" and "C"
        // both present, "C" comes second, so column C takes its own width.
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            const QString where = QStringLiteral("columns.%1").arg(it.key());
            // "B:D" gives the columns 2 to 4; a key without a colon, such as "B", is both first
            // and last.
            const QStringList parts = it.key().split(u':');
            const int first = ColumnAt(parts.first(), where);
            const int last = parts.size() > 1 ? ColumnAt(parts.last(), where) : first;
            const int twips = ColumnCharsToTwips(NumberAt(it.value(), where, 0, 255));
            for (int col = first; col <= last; ++col)
                d.ColWidths.insert(col, twips);
        }
    }

    // Each entry carries its own row number, so rows may come in any order, and one row may be
    // split over several entries that start at different columns.
    void ReadRow(const QJsonValue& value, const QString& where)
    {
        const QJsonObject row = ObjectAt(value, where);
        CheckKeys(row, where, {"row", "col", "height", "style", "cells"});
        if (!row.contains(QLatin1String("row")))
            Fail(where, QStringLiteral("缺少行号 row"));
        const int r = int(NumberAt(row.value(QLatin1String("row")), where + QStringLiteral(".row"), 1, SheetMaxRows));
        int col = row.contains(QLatin1String("col")) ? ColumnAt(row.value(QLatin1String("col")), where + QStringLiteral(".col")) : 1;
        if (row.contains(QLatin1String("height")))
            d.RowHeights.insert(r, int(NumberAt(row.value(QLatin1String("height")), where + QStringLiteral(".height"), 0, 409) * 20));
        const QJsonValue rowStyle = row.value(QLatin1String("style"));
        // StyleList would accept a list, but a row takes a single name only.
        if (rowStyle.isArray())
            Fail(where + QStringLiteral(".style"), QStringLiteral("行样式应为一个样式名"));
        const TF1CellFormat rowFormat = StyleList(rowStyle, where + QStringLiteral(".style"));
        const QJsonArray cells = row.contains(QLatin1String("cells")) ? ArrayAt(row.value(QLatin1String("cells")), where + QStringLiteral(".cells")) : QJsonArray();
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Checked before the cell is read, because ReadCell allows spans up to SheetMaxCols -
            // col + 1, which would be 0 here and leave no valid span.
            if (col > SheetMaxCols)
                Fail(where, QStringLiteral("超出最后一列"));
            // The next item follows the columns this one covers: from column 2 with a span of 3 it
            // lands in column 5.
            col += ReadCell(r, col, cells[i], rowFormat, QStringLiteral("%1.cells[%2]").arg(where).arg(i));
        }
        // A row that has only a height or no cells still counts towards the size of the sheet.
        m_extent.Row = std::max(m_extent.Row, r);
    }

    // Writes one cell item; answers the number of columns it takes.
    int ReadCell(int row, int col, const QJsonValue& item, const TF1CellFormat& rowFormat, const QString& where)
    {
        // The format is built in layers: the row's style, the cell's own styles, then "entry" and
        // "check". Each layer overrides the one before it only in the members it sets.
        TF1CellFormat format = rowFormat;
        int span = 1;
        int rowSpan = 1;
        QJsonValue content = item;
        if (item.isObject()) {
            const QJsonObject cell = item.toObject();
            CheckKeys(cell, where, {"v", "f", "text", "style", "span", "rows", "entry", "check"});
            // The four keys are different ways to give the content, so at most one may be present.
            // None at all is allowed and gives a cell with format only.
            const int kinds = int(cell.contains(QLatin1String("v"))) + int(cell.contains(QLatin1String("f"))) +
                              int(cell.contains(QLatin1String("text"))) + int(cell.contains(QLatin1String("check")));
            if (kinds > 1)
                Fail(where, QStringLiteral("v、f、text、check 只能有一个"));
            // "f" is written without the equals sign, which is added here so that PutContent sees
            // a formula. For "text" and "check" the content stays null, as they are written below
            // and PutContent must not write the cell a second time.
            content = cell.contains(QLatin1String("f")) ? QJsonValue(u'=' + StringAt(cell.value(QLatin1String("f")), where + QStringLiteral(".f")))
                      : cell.contains(QLatin1String("v")) ? cell.value(QLatin1String("v"))
                                                          : QJsonValue();
            if (cell.contains(QLatin1String("style")))
                format.Overlay(StyleList(cell.value(QLatin1String("style")), where + QStringLiteral(".style")));
            if (cell.contains(QLatin1String("entry")))
                format.SetProtectionLocked(!BoolAt(cell.value(QLatin1String("entry")), where + QStringLiteral(".entry")));
            // The upper limit counts the cell's own column, so the area can end exactly on the
            // last column of the sheet. "rows" below works the same way.
            if (cell.contains(QLatin1String("span")))
                span = int(NumberAt(cell.value(QLatin1String("span")), where + QStringLiteral(".span"), 1, SheetMaxCols - col + 1));
            if (cell.contains(QLatin1String("rows")))
                rowSpan = int(NumberAt(cell.value(QLatin1String("rows")), where + QStringLiteral(".rows"), 1, SheetMaxRows - row + 1));
            // Goes past PutContent, so a text that starts with an equals sign stays text instead
            // of becoming a formula.
            if (cell.contains(QLatin1String("text")))
                PutText(row, col, StringAt(cell.value(QLatin1String("text")), where + QStringLiteral(".text")), where);
            if (cell.contains(QLatin1String("check"))) {
                format.SetCheckBox(true);
                // The state of a check box is held as the cell's text: "R" for true, "o" for
                // false.
                PutText(row, col, BoolAt(cell.value(QLatin1String("check")), where + QStringLiteral(".check")) ? QStringLiteral("R") : QStringLiteral("o"), where);
            }
        }
        PutContent(row, col, content, where);
        // Row 5, column 2 with "rows" 2 and "span" 3 gives rows 5 to 6 and columns 2 to 4. The
        // content goes into the first cell alone, the format to the whole area.
        const TF1RangeRef area{row, col, row + rowSpan - 1, col + span - 1};
        FormatRange(area, format);
        if (!area.IsSingleCell())
            AddMerge(area, where);
        // Only columns are answered. An area of several rows does not move the cells of the
        // entries for the rows below; the template steps over the covered columns there with null
        // items or with "col".
        return span;
    }

    // Chooses the kind of content by the JSON type; only strings need a second look, as a leading
    // equals sign marks a formula. Null writes nothing, so in a row it skips a cell that still
    // gets the row's format.
    void PutContent(int row, int col, const QJsonValue& content, const QString& where)
    {
        if (content.isNull() || content.isUndefined())
            return;
        if (content.isDouble()) {
            TakeCell(row, col, where).Value = TSheetValue::Number(content.toDouble());
        } else if (content.isBool()) {
            TakeCell(row, col, where).Value = TSheetValue::Logical(content.toBool());
        } else if (content.isString() && content.toString().startsWith(u'=')) {
            TParseResult parsed = ParseFormula(content.toString());
            const QString cellName = CellName(row, col);
            if (!parsed.Formula)
                Fail(where, QStringLiteral("%1 的公式“%2”有误：%3").arg(cellName, content.toString(), parsed.Error));
            // A formula can parse and still call a function that is not known. Refusing it here
            // reports the mistake on loading, with the cell's name.
            if (const QString unknown = parsed.Formula->UnknownFunction(); !unknown.isEmpty())
                Fail(where, QStringLiteral("%1 的公式“%2”用了未知的函数 %3").arg(cellName, content.toString(), unknown));
            TakeCell(row, col, where).Formula = std::move(parsed.Formula);
        } else if (content.isString()) {
            PutText(row, col, content.toString(), where);
        } else {
            // Reached by an array, or by an object given as "v"; an object that is itself the cell
            // item was taken apart in ReadCell.
            Fail(where, QStringLiteral("单元格应为数、文本、公式、true/false、null 或对象"));
        }
    }

    // An empty text counts as no content: the cell is not touched, and a second write to it is not
    // a conflict.
    void PutText(int row, int col, const QString& text, const QString& where)
    {
        if (!text.isEmpty())
            TakeCell(row, col, where).Value = TSheetValue::Text(text);
    }

    // The cell to write content into; content written twice is a mistake.
    TCell& TakeCell(int row, int col, const QString& where)
    {
        TCell& cell = d.Cells.Touch(row, col);
        // Two entries for row 3 that both fill column B end here, with B3 named in the message.
        // Every write of content has to go through this method for the check to hold.
        if (cell.HasContent())
            Fail(where, QStringLiteral("单元格 %1 的内容写了两次").arg(CellName(row, col)));
        return cell;
    }

    void AddMerge(const TF1RangeRef& range, const QString& where)
    {
        // Areas from cell spans and from the "merges" list are collected in the same place, so an
        // overlap between the two kinds is found as well.
        for (const TF1RangeRef& m : d.Merges)
            if (m.Intersects(range))
                Fail(where, QStringLiteral("合并区域 %1 与 %2 重叠").arg(RangeName(range), RangeName(m)));
        d.Merges.push_back(range);
        Extend(range);
    }

    // Gives every cell of the range the format's members.
    void FormatRange(const TF1RangeRef& range, const TF1CellFormat& format)
    {
        d.Cells.ApplyFormat(range, format);
        Extend(range);
    }

    // The sheet reaches at least to the range.
    void Extend(const TF1RangeRef& range)
    {
        m_extent.Row = std::max(m_extent.Row, range.EndRow);
        m_extent.Col = std::max(m_extent.Col, range.EndCol);
    }

    // Entries are applied in the order written, so a later range wins over an earlier one where
    // both set the same member. An entry without a style sets no format but still extends the
    // sheet to its range.
    void ReadFormats(const QJsonValue& value)
    {
        if (value.isUndefined())
            return;
        const QJsonArray formats = ArrayAt(value, QStringLiteral("formats"));
        for (qsizetype i = 0; i < formats.size(); ++i) {
            const QString where = QStringLiteral("formats[%1]").arg(i);
            const QJsonObject item = ObjectAt(formats[i], where);
            CheckKeys(item, where, {"range", "style"});
            const TF1RangeRef range = RangeAt(item.value(QLatin1String("range")), where + QStringLiteral(".range"));
            FormatRange(range, StyleList(item.value(QLatin1String("style")), where + QStringLiteral(".style")));
        }
    }

    void ReadMerges(const QJsonValue& value)
    {
        if (value.isUndefined())
            return;
        const QJsonArray merges = ArrayAt(value, QStringLiteral("merges"));
        for (qsizetype i = 0; i < merges.size(); ++i) {
            const QString where = QStringLiteral("merges[%1]").arg(i);
            const TF1RangeRef range = RangeAt(merges[i], where);
            // A single cell is a mistake in this list, whereas ReadCell takes it as the normal
            // case and adds no merge.
            if (range.IsSingleCell())
                Fail(where, QStringLiteral("合并区域至少要两个单元格"));
            AddMerge(range, where);
        }
    }

    void ReadFreeze(const QJsonValue& value)
    {
        if (value.isUndefined())
            return;
        const QJsonObject freeze = ObjectAt(value, QStringLiteral("freeze"));
        CheckKeys(freeze, QStringLiteral("freeze"), {"rows", "cols"});
        // A count left out becomes 0, so a template can freeze rows without mentioning columns.
        d.FixedRows = int(NumberAt(freeze.value(QLatin1String("rows")).isUndefined() ? QJsonValue(0) : freeze.value(QLatin1String("rows")), QStringLiteral("freeze.rows"), 0, SheetMaxRows));
        d.FixedCols = int(NumberAt(freeze.value(QLatin1String("cols")).isUndefined() ? QJsonValue(0) : freeze.value(QLatin1String("cols")), QStringLiteral("freeze.cols"), 0, SheetMaxCols));
    }

    // Without a size the sheet reaches to the farther of the cells and the areas noted in
    // m_extent, and is at least one row by one column. A given size replaces this separately for
    // rows and columns.
    void ReadSize(const QJsonValue& value)
    {
        // The lower limit for a given size comes from the cells alone. With cells down to row 12
        // and an entry for row 20 that has only a height, the default is 20 rows, while a size may
        // go down to 12.
        const TCellPos content = d.Cells.Extent();
        d.MaxRow = std::max({1, m_extent.Row, content.Row});
        d.MaxCol = std::max({1, m_extent.Col, content.Col});
        if (value.isUndefined())
            return;
        const QJsonObject size = ObjectAt(value, QStringLiteral("size"));
        CheckKeys(size, QStringLiteral("size"), {"rows", "cols"});
        // A size smaller than what the template writes would hide cells: a mistake.
        if (size.contains(QLatin1String("rows")))
            d.MaxRow = int(NumberAt(size.value(QLatin1String("rows")), QStringLiteral("size.rows"), std::max(1, content.Row), SheetMaxRows));
        if (size.contains(QLatin1String("cols")))
            d.MaxCol = int(NumberAt(size.value(QLatin1String("cols")), QStringLiteral("size.cols"), std::max(1, content.Col), SheetMaxCols));
    }

    // Keys that are absent leave the page set-up of the new book as it is. Scale and fit are
    // stored side by side; which of them counts is not decided here.
    void ReadPrint(const QJsonValue& value)
    {
        if (value.isUndefined())
            return;
        const QString w = QStringLiteral("print");
        const QJsonObject p = ObjectAt(value, w);
        CheckKeys(p, w, {"area", "landscape", "paper", "margins", "header", "footer", "centerHoriz", "centerVert",
                         "gridLines", "headings", "scale", "fitWidth", "fitHeight", "titleRows"});
        TF1PageSetup& s = d.PageSetup;
        auto at = [&p](const char* key) { return p.value(QLatin1String(key)); };
        auto has = [&p](const char* key) { return p.contains(QLatin1String(key)); };
        auto sub = [&w](const char* key) { return w + u'.' + QLatin1String(key); };
        if (has("area")) {
            // Called only for its check of the range; the book keeps the area as the text that was
            // written.
            RangeAt(at("area"), sub("area"));
            d.PrintArea = at("area").toString();
        }
        if (has("landscape"))
            s.Landscape = BoolAt(at("landscape"), sub("landscape"));
        if (has("paper"))
            s.PaperSize = int(NumberAt(at("paper"), sub("paper"), 1, 118));
        if (has("margins")) {
            const QJsonObject m = ObjectAt(at("margins"), sub("margins"));
            CheckKeys(m, sub("margins"), {"left", "right", "top", "bottom", "header", "footer"});
            // The two arrays run in parallel. A further margin needs its entry at the same
            // position in both, the loop's limit raised and its key added to the list above.
            double* fields[] = {&s.MarginLeft, &s.MarginRight, &s.MarginTop, &s.MarginBottom, &s.MarginHeader, &s.MarginFooter};
            const char* names[] = {"left", "right", "top", "bottom", "header", "footer"};
            for (int i = 0; i < 6; ++i)
                if (m.contains(QLatin1String(names[i])))
                    *fields[i] = NumberAt(m.value(QLatin1String(names[i])), sub("margins") + u'.' + QLatin1String(names[i]), 0, 10);
        }
        if (has("header"))
            s.Header = StringAt(at("header"), sub("header"));
        if (has("footer"))
            s.Footer = StringAt(at("footer"), sub("footer"));
        if (has("centerHoriz"))
            s.CenterHoriz = BoolAt(at("centerHoriz"), sub("centerHoriz"));
        if (has("centerVert"))
            s.CenterVert = BoolAt(at("centerVert"), sub("centerVert"));
        if (has("gridLines"))
            s.PrintGridLines = BoolAt(at("gridLines"), sub("gridLines"));
        if (has("headings"))
            s.PrintHeadings = BoolAt(at("headings"), sub("headings"));
        if (has("scale"))
            s.Scale = int(NumberAt(at("scale"), sub("scale"), 10, 400));
        if (has("fitWidth"))
            s.FitWidth = int(NumberAt(at("fitWidth"), sub("fitWidth"), 0, 100));
        if (has("fitHeight"))
            s.FitHeight = int(NumberAt(at("fitHeight"), sub("fitHeight"), 0, 100));
        if (has("titleRows")) {
            // "1:3" gives the rows 1 to 3, and "2" gives 2 for both, since first() and last() are
            // then the same part. "1:2:3", "3:1" and "a:3" are refused.
            const QStringList rows = StringAt(at("titleRows"), sub("titleRows")).split(u':');
            bool ok1 = false, ok2 = false;
            s.TitleRowFirst = rows.first().toInt(&ok1);
            s.TitleRowLast = rows.last().toInt(&ok2);
            if (!ok1 || !ok2 || rows.size() > 2 || s.TitleRowFirst < 1 || s.TitleRowLast < s.TitleRowFirst)
                Fail(sub("titleRows"), QStringLiteral("应写作“首行:末行”，如 \"1:3\""));
        }
    }

    TBookContent& d;
    // Raw JSON of the styles by name, from which Style builds on demand.
    QJsonObject m_styleSources;
    // Finished styles with their bases already merged in.
    QHash<QString, TF1CellFormat> m_styles;
    // Names of the styles now under construction, from the one asked for down to its deepest base.
    QSet<QString> m_building;
    // Farthest row and column reached by row entries, formats and merges; ReadSize turns it into
    // the size of the book.
    TCellPos m_extent;
};

// On failure `book` is left as it was. `error` may be null and is written only on failure, with
// `sourceName` in front of the problem.
bool LoadTemplate(const QByteArray& json, const QString& sourceName, TF1Book& book, QString* error)
{
    // Always answers false, so that a failing step can report and return in one statement.
    auto report = [&](const QString& problem) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(sourceName, problem);
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const QByteArray before = json.left(parseError.offset);
        const int line = int(before.count('\n')) + 1;
        return report(QStringLiteral("第 %1 行有 JSON 语法错误：%2").arg(line).arg(parseError.errorString()));
    }
    if (!document.isObject())
        return report(QStringLiteral("模板应为一个 JSON 对象"));
    // Read into a separate book, because the reader may throw when part of the content is already
    // set.
    TF1Book loaded;
    try {
        TTemplateReader(loaded).Read(document.object());
    } catch (const TTemplateProblem& problem) {
        return report(QStringLiteral("%1: %2").arg(problem.Where, problem.What));
    }
    book.TakeContents(loaded);
    return true;
}

bool LoadTemplateFile(const QString& fileName, TF1Book& book, QString* error)
{
    QFile file(fileName);
    // The file name also serves as the source name in messages, both here and in those of
    // LoadTemplate.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: 无法读取（%2）").arg(fileName, file.errorString());
        return false;
    }
    return LoadTemplate(file.readAll(), fileName, book, error);
}

// An override that does not exist is passed over in silence; one that exists but fails leaves its
// message in Problem, and the built-in template is tried. Loaded together with a Problem therefore
// means that the built-in one stands in for a bad override.
TTemplateLoad LoadTemplateWithOverride(TF1Book& book, const QString& overrideFile, const QString& resourceFile)
{
    TTemplateLoad result;
    if (!overrideFile.isEmpty() && QFileInfo::exists(overrideFile)) {
        QString problem;
        // A failed attempt has not changed `book`, so the second one below starts from the same
        // state.
        if (LoadTemplateFile(overrideFile, book, &problem)) {
            result.Loaded = true;
            result.Source = overrideFile;
            return result;
        }
        result.Problem = problem;
    }
    // With neither file there, the result carries no Problem text; a failed override keeps its
    // own.
    if (!QFile::exists(resourceFile))
        return result;
    QString problem;
    if (LoadTemplateFile(resourceFile, book, &problem)) {
        result.Loaded = true;
        result.Source = resourceFile;
    } else if (result.Problem.isEmpty()) {
        result.Problem = problem;
    }
    return result;
}

TTemplateLoad LoadReportTemplate(TF1Book& book, const QString& resourceFolder, const QString& overrideFolder,
                                 const QString& code)
{
    // The code becomes part of two paths, so it is checked before either is formed; a refused code
    // touches no file and leaves the book alone.
    if (!IsPlainFileName(code)) {
        TTemplateLoad refused;
        refused.Problem = QStringLiteral("报表代码“%1”不能作为模板文件名").arg(code);
        return refused;
    }
    const QString fileName = code + QStringLiteral(".json");
    // The override has the same file name in its own folder. An empty folder is passed on as an
    // empty path, which skips the override; QDir would take an empty name for the current
    // directory.
    return LoadTemplateWithOverride(book, overrideFolder.isEmpty() ? QString() : QDir(overrideFolder).filePath(fileName),
                                    resourceFolder + u'/' + fileName);
}
