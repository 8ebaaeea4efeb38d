/*
 * Builds the help text in three passes over one description: the cells of the lines, the columns
 * of the shown list's sections, and the named values that a hint refers to. The first pass locates
 * each cell in both the given and the audit view; the other two write one position twice.
 * Captions, headings and hints go through Field, and absent ones stay as empty fields, so a
 * field's position keeps its meaning.
 */
#include "FormHelp.h"

#include <QStringList>

namespace {

// The cells a cell covers in a view ("D11", "D11:E11"); empty when the view does not show it.
QString CellRange(const TFormDescription& view, const TFormCellRef& ref)
{
    const int column = view.SheetColumnOf(ref);
    if (column <= 0)
        return QString();
    const int row = view.SheetRow(ref.Line);
    const int span = view.Columns[ref.Column].Span;
    const QString first = SheetColumnName(column) + QString::number(row);
    // The span counts the first column: column 4 with span 2 on row 11 ends at 4 + 2 - 1 = 5,
    // "D11:E11".
    return span > 1 ? first + u':' + SheetColumnName(column + span - 1) + QString::number(row) : first;
}

// A field of a hint line holds no ASCII comma: it separates the fields.
QString Field(QString text) { return text.replace(u',', u'，'); }

}  // namespace

QString FormCellHints(const TFormDescription& form)
{
    const TFormDescription audit = form.ForView(true);
    const bool hasAudit = form.HasAuditView();
    QStringList out;
    const auto hintOf = [&form](int line, int column, bool figure) -> const TFormHint* {
        const TFormHint* found = nullptr;
        // The search runs to the end, so the last match wins: a whole-line hint (negative column)
        // listed after a column's own hint replaces it.
        for (const TFormHint& hint : form.Hints)
            if (hint.Line == line && (hint.Column == column || (hint.Column < 0 && figure)))
                found = &hint;
        return found;
    };
    for (const TFormLine& line : form.Lines) {
        QString item = line.Caption;
        // Each section holding the line puts its caption in front, so where sections overlap the
        // later one stands outermost.
        for (const TFormSection& section : form.Sections)
            if (line.Number >= section.FirstLine && line.Number <= section.LastLine)
                item = section.Caption + QStringLiteral("→") + item;
        for (int c = 0; c < line.Cells.size(); ++c) {
            const TFormRole role = line.Cells[c].Role;
            if (role == TFormRole::None || role == TFormRole::Label)
                continue;
            const TFormCellRef ref{line.Number, c};
            const TFormHint* hint = hintOf(line.Number, c, !form.Columns[c].Text);
            out.append(QStringList{CellRange(form, ref), hasAudit ? CellRange(audit, ref) : CellRange(form, ref),
                                   Field(item), Field(form.Columns[c].Heading), hint ? Field(hint->Text) : QString(),
                                   hint ? hint->Laws : QString()}
                           .join(u','));
        }
    }
    // The cells of a shown list: each column over its section's template rows.
    if (const TFormList* list = form.ShownList())
        for (int s = 0; s < list->Sections.size(); ++s) {
            const TFormListSection& section = list->Sections[s];
            const int first = list->SectionFirstRow(s);
            for (int c = 0; c < section.Cells.size(); ++c) {
                const int column = form.Columns[c].SheetColumn;
                const TFormRole role = section.Cells[c].Role;
                if (column <= 0 || role == TFormRole::None || role == TFormRole::Label)
                    continue;
                const QString name = SheetColumnName(column);
                // A section starting at row 8 with 3 rows ends at 8 + 3 - 1 = 10.
                const QString range = name + QString::number(first) + u':' + name + QString::number(first + section.Rows - 1);
                out.append(QStringList{range, range, Field(section.Caption), Field(form.Columns[c].Heading), QString(), QString()}
                               .join(u','));
            }
        }
    // Hints without a value name were matched above; here each hint gives its own line, even when
    // two name the same value.
    for (const TFormHint& hint : form.Hints) {
        const TFormNamedValue* value = hint.Value.isEmpty() ? nullptr : form.NamedValue(hint.Value);
        if (!value || value->Row <= 0)
            continue;
        const QString cell = SheetColumnName(value->Column) + QString::number(value->Row);
        out.append(QStringList{cell, cell, QString(), QString(), Field(hint.Text), hint.Laws}.join(u','));
    }
    return out.join(u'\n') + u'\n';
}
