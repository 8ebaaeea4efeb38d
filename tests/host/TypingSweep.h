// Every cell of a shown form as the user meets it in the real program: each cell typed key by key
// into the focused grid, where the first key begins the grid's edit (which the return refuses for
// a cell that takes no typing) and Enter ends it (which the return may refuse too). A cell the
// user fills must take what is typed and hold it again once the return is reopened; every other
// cell (computed, filled from elsewhere, a caption) must refuse it.
#pragma once

#include "ProgramRun.h"
#include "SheetNumber.h"
#include "SheetTypes.h"

#include <QHash>
#include <QSet>
#include <QWindow>
#include <functional>

// The cells of a list such as "F7:F13,F17,G18", by name.
inline QSet<QString> CellNames(const QString& list)
{
    QSet<QString> names;
    for (const QString& item : list.split(u',', Qt::SkipEmptyParts)) {
        const auto range = ParseRangeName(item.trimmed());
        if (!range) {
            ADD_FAILURE() << "not a cell or range: " << item.toStdString();
            continue;
        }
        for (int r = range->StartRow; r <= range->EndRow; ++r)
            for (int c = range->StartCol; c <= range->EndCol; ++c)
                names.insert(CellName(r, c));
    }
    return names;
}

// Types `text` into a cell of the shown form, key by key into the focused grid, and ends with
// Enter; true when the cell took it. A cell that refuses the first key is given none of the rest;
// an edit refused at its end is left as Escape leaves it.
inline bool TypedInto(TProgramRun& run, int row, int col, const QString& text)
{
    TF1Book* book = run.Book();
    // A merged cell is clicked where its amount stands, on the right; any other cell is chosen
    // directly, which is quicker for the thousands of cells a sweep visits.
    if (book->MergedRangeAt(row, col))
        run.ClickCell(row, col);
    else
        book->SetActiveCell(row, col);
    TypeKeys(nullptr, text.left(1));
    if (!book->IsEditing()) {
        // A cell that takes no typing may say why in a message; the grid has the keys again once
        // it is gone.
        EXPECT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; })) << "no focus after a refused key";
        return false;
    }
    TypeKeys(nullptr, text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (!book->IsEditing())
        return true;
    // A refused edit may have shown a message; the cell's editor has the keys again once it is gone.
    EXPECT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; })) << "no focus after a refused edit";
    if (QWidget* focused = QApplication::focusWidget())
        QTest::keyClick(focused, Qt::Key_Escape);
    return false;
}

// Whether a text that is no number, typed key by key into a cell of the shown form, is refused
// as the user sees it: a message, and the cell still in edit after Enter (left as Escape leaves
// it), with its value as it was. An amount cell that held such a text would be read as 0.
inline bool RefusesText(TProgramRun& run, int row, int col, const QString& text = QStringLiteral("12O000"))
{
    TF1Book* book = run.Book();
    const QString before = book->EntryRC(row, col);
    ClearShownMessages();
    const bool taken = TypedInto(run, row, col, text);
    const bool told = !ShownMessages().isEmpty();
    return !taken && told && book->EntryRC(row, col) == before;
}

// A command given while the cell holds a text it refuses, as the user meets it: `text` typed key
// by key into the cell without Enter, then `act` (the command's key, menu entry or click). Expects
// the refusal's message once and nothing else: no window comes up, so the command does not run,
// and the cell is still in edit with what was typed, its value as it was. The cell is left in edit
// for the caller to mend or give up.
inline void ExpectCommandStopsAtRefusedText(TProgramRun& run, int row, int col, const std::function<void()>& act,
                                            const QString& text = QStringLiteral("12O000"))
{
    TF1Book* book = run.Book();
    const QString before = book->EntryRC(row, col);
    run.TypeIntoCell(row, col, text, false);
    ASSERT_EQ(run.EditorText(), text);
    ClearShownMessages();
    run.Drive({}, act);
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("在报表的数值数据的输入中存在格式错误：〔　%1　〕不是数字，"
                                                          "请重新输入正确的数据！")
                                               .arg(text)});
    EXPECT_EQ(run.EditorText(), text) << "the cell stays in edit with what was typed";
    EXPECT_EQ(book->EntryRC(row, col), before);
}

// What every cell of the shown form holds and shows, one "<cell> <entry> | <shown>" line each.
inline QStringList FormContents(TF1Book* book)
{
    QStringList cells;
    for (int r = 1; r <= book->MaxRow(); ++r)
        for (int c = 1; c <= book->MaxCol(); ++c)
            cells << CellName(r, c) + u' ' + book->EntryRC(r, c) + QStringLiteral(" | ") + book->DisplayTextRC(r, c);
    return cells;
}

// A key that moves the active cell, given while `figure` is being typed into the amount cell (row,
// col) and followed by Enter, as the user presses them in the program's window: each of them
// leaves the form as Enter alone does (the figure in its cell, every other cell as the figure
// makes it). A text the cell refuses stops each key: the message once, the cell still in edit and
// the active cell where it was, the form unchanged. The cell is left holding `figure`.
inline void ExpectMovingKeysEndTheEditInItsCell(TProgramRun& run, int row, int col, const QString& figure)
{
    TF1Book* book = run.Book();
    ASSERT_TRUE(run.TypeIntoCell(row, col, figure));
    const QStringList typed = FormContents(book);
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } keys[] = {{"PageDown", Qt::Key_PageDown, {}},           {"PageUp", Qt::Key_PageUp, {}},
                {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier}, {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
                {"Shift+PageDown", Qt::Key_PageDown, Qt::ShiftModifier}, {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier},
                {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier}};
    QWindow* window = run.window->windowHandle();
    for (const auto& key : keys) {
        SCOPED_TRACE(key.Name);
        ASSERT_TRUE(run.TypeIntoCell(row, col, QStringLiteral("1")));
        run.TypeIntoCell(row, col, figure, false);
        ASSERT_EQ(run.EditorText(), figure);
        ClearShownMessages();
        QTest::keyClick(window, key.Key, key.Modifiers);
        WaitForCommandEnd();
        EXPECT_FALSE(book->IsEditing()) << "the key ended the edit";
        QTest::keyClick(window, Qt::Key_Return);
        WaitForCommandEnd();
        EXPECT_EQ(ShownMessages(), QStringList{});
        EXPECT_EQ(FormContents(book), typed);

        run.TypeIntoCell(row, col, QStringLiteral("12O000"), false);
        ClearShownMessages();
        QTest::keyClick(window, key.Key, key.Modifiers);
        WaitForCommandEnd();
        EXPECT_EQ(ShownMessages().size(), 1) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.EditorText(), QStringLiteral("12O000")) << "the cell stays in edit with what was typed";
        EXPECT_EQ(std::pair(book->Row(), book->Col()), std::pair(row, col));
        run.Press(QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(FormContents(book), typed);
    }
}

// Ctrl+S given while the cell holds a text it refuses saves nothing (ExpectCommandStopsAtRefusedText):
// `figure`, typed into the cell before, keeps the return modified; the text given up with Esc,
// Ctrl+S saves the return with the figure, which the cell shows again once the return is closed
// and opened again (`showForm` brings the form back where opening does not).
inline void ExpectSaveStopsAtRefusedText(TProgramRun& run, int row, int col, const QString& figure,
                                         const std::function<void()>& showForm = {})
{
    ASSERT_TRUE(run.TypeIntoCell(row, col, figure));
    ASSERT_EQ(run.OpenDecl()->Modified, 1);
    const QString shown = run.Book()->DisplayTextRC(row, col);
    const auto save = [&run] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); };
    ExpectCommandStopsAtRefusedText(run, row, col, save);
    EXPECT_EQ(run.OpenDecl()->Modified, 1) << "not saved";
    run.Press(QKeySequence(Qt::Key_Escape));
    ClearShownMessages();
    run.Drive({}, save);
    EXPECT_EQ(run.OpenDecl()->Modified, 0) << "saved";
    EXPECT_EQ(ShownMessages().filter(QStringLiteral("不是数字")), QStringList{});
    const QString caption = run.OpenDecl()->Caption;
    run.CloseTab();
    ASSERT_TRUE(run.OpenReturn(caption));
    if (showForm)
        showForm();
    EXPECT_EQ(run.Book()->DisplayTextRC(row, col), shown) << "saved with " << figure.toStdString();
}

// One form of a sweep: the cells the user fills and what is typed into each; the sweep keeps what
// each of them shows once typed.
struct TFormSweep {
    TFormSweep(QString form, QSet<QString> entries) : Form(std::move(form)), Entries(std::move(entries)) {}

    QString Form;           // its name in the messages
    QSet<QString> Entries;  // the cells that take typing
    std::function<QString(const QString& cell)> Typed = [](const QString&) { return QStringLiteral("1"); };
    // Cells typed with a number that still take text (a postcode, a code); every other entry cell
    // typed with a number holds an amount, a rate or a count and refuses a text that is no number.
    QSet<QString> Texts;
    QHash<QString, QString> Held;  // entry cell -> what it shows once typed
};

// Types into every cell of the shown form a user can put the cursor on (the first cell of each
// merged area and every other cell) and answers each that did other than `sweep` says, as
// "<form>!<cell> takes typing" or "<form>!<cell> refuses typing", and each amount cell that takes
// a text that is no number as "<form>!<cell> takes a text that is no number".
inline QStringList SweepShownForm(TProgramRun& run, TFormSweep& sweep)
{
    QStringList wrong;
    run.FocusGrid();
    TF1Book* book = run.Book();
    const int rows = book->MaxRow(), cols = book->MaxCol();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            const auto merged = book->MergedRangeAt(r, c);
            if (merged && (merged->StartRow != r || merged->StartCol != c))
                continue;
            const QString name = CellName(r, c);
            const bool entry = sweep.Entries.contains(name);
            const QString typed = sweep.Typed(name);
            if (entry && !sweep.Texts.contains(name) && ParseNumberText(FoldFullWidthForms(typed)) && !RefusesText(run, r, c))
                wrong << sweep.Form + u'!' + name + QStringLiteral(" takes a text that is no number");
            if (TypedInto(run, r, c, typed) != entry)
                wrong << sweep.Form + u'!' + name + (entry ? QStringLiteral(" refuses typing") : QStringLiteral(" takes typing"));
            else if (entry)
                sweep.Held.insert(name, book->DisplayTextRC(r, c));
        }
    return wrong;
}

// The entry cells of a swept form (shown again) that no longer show what they showed once typed,
// as "<form>!<cell> shows <text> for <text shown when typed>".
inline QStringList LostEntries(TProgramRun& run, const TFormSweep& sweep)
{
    QStringList lost;
    TF1Book* book = run.Book();
    for (auto it = sweep.Held.cbegin(); it != sweep.Held.cend(); ++it) {
        const auto cell = ParseCellName(it.key());
        const QString shown = book->DisplayTextRC(cell->Row, cell->Col);
        if (shown != it.value())
            lost << sweep.Form + u'!' + it.key() + QStringLiteral(" shows \"") + shown + QStringLiteral("\" for \"") + it.value() + u'"';
    }
    lost.sort();
    return lost;
}
