// The view of a book, offscreen: editing through StartEdit/EndEdit, frozen panes, zoom, the
// pixel geometry and navigation.
#include "F1Book.h"
#include "F1View.h"
#include "TestUtil.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
}

// Types text the way a user does: the first key reaches the view, the rest the cell editor.
void Type(TF1View& view, const QString& text)
{
    for (const QChar ch : text) {
        QWidget* target = view.CellEditor()->isVisible() ? static_cast<QWidget*>(view.CellEditor()) : &view;
        if (target == view.CellEditor()) {
            view.CellEditor()->insert(QString(ch));
            emit view.CellEditor()->textEdited(view.CellEditor()->text());
        } else {
            Key(target, 0, Qt::NoModifier, QString(ch));
        }
    }
}

void Enter(TF1View& view)
{
    QWidget* target = view.CellEditor()->isVisible() ? static_cast<QWidget*>(view.CellEditor()) : &view;
    Key(target, Qt::Key_Return);
}

void Click(QWidget* viewport, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false)
{
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, QPointF(at), global,
                      Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(viewport, &release);
}

// A book as a report has it: B2 locked with a text, C2 and C3 open for entry; the book's own
// protection is off and the handlers refuse editing of locked cells, as the reports do.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AutoAnswerMessages(QMessageBox::Ok);
        book.SetEnableProtection(false); // the reports enforce protection themselves
        book.SetMaxRow(40);
        book.SetMaxCol(8);
        book.SetTextRC(2, 2, QStringLiteral("项目"));
        TF1CellFormat open;
        open.SetProtectionLocked(false);
        book.SetSelection(2, 3, 3, 3);
        book.SetCellFormat(open);
        book.SetActiveCell(1, 1);
        book.SetModified(false);
        QObject::connect(&book, &TF1Book::OnStartEdit, &book, [this](QString&, bool& cancel) {
            ++startEdits;
            cancel = book.CellStyle(book.Row(), book.Col()).Locked;
        });
        view.resize(640, 400);
        view.show();
    }

    void Open(const TF1RangeRef& range)
    {
        TF1CellFormat open;
        open.SetProtectionLocked(false);
        book.SetSelection(range.StartRow, range.StartCol, range.EndRow, range.EndCol);
        book.SetCellFormat(open);
    }
    void Merge(const TF1RangeRef& range)
    {
        TF1CellFormat merged;
        merged.SetMergeCells(true);
        book.SetSelection(range.StartRow, range.StartCol, range.EndRow, range.EndCol);
        book.SetCellFormat(merged);
    }
    // The view has the keyboard, as after the user clicks into it.
    bool FocusView()
    {
        view.activateWindow();
        view.setFocus();
        return QTest::qWaitFor([&] { return view.hasFocus(); });
    }

    TF1Book book;
    TF1View view{&book};
    int startEdits = 0;
};

TEST_F(ViewTest, LockedCellRefusesEveryKindOfChangeWhenStartEditCancels)
{
    QApplication::clipboard()->setText(QStringLiteral("粘贴"));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"typing", [&] { Type(view, QStringLiteral("5")); }},
        {"F2", [&] { Key(&view, Qt::Key_F2); }},
        {"Delete", [&] { Key(&view, Qt::Key_Delete); }},
        {"Backspace", [&] { Key(&view, Qt::Key_Backspace); }},
        {"paste", [&] { Key(&view, Qt::Key_V, Qt::ControlModifier); }},
        {"double click", [&] {
             const QRect cell = view.RangeToPixelsEx(2, 2, 2, 2);
             Click(view.viewport(), cell.center(), Qt::NoModifier, true);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        book.SetActiveCell(2, 2);
        startEdits = 0;
        change();
        EXPECT_GE(startEdits, 1);
        EXPECT_FALSE(book.IsEditing());
        EXPECT_FALSE(view.CellEditor()->isVisible());
        EXPECT_EQ(book.TextRC(2, 2), QStringLiteral("项目"));
        EXPECT_FALSE(book.Modified());
    }
}

TEST_F(ViewTest, OpenCellTakesTypingDeleteAndPaste)
{
    book.SetActiveCell(2, 3);
    Type(view, QStringLiteral("12.5"));
    EXPECT_TRUE(view.CellEditor()->isVisible());
    Enter(view);
    EXPECT_FALSE(book.IsEditing());
    EXPECT_DOUBLE_EQ(book.NumberRC(2, 3), 12.5);
    EXPECT_EQ(book.Row(), 3); // Enter moves down

    book.SetActiveCell(2, 3);
    Key(&view, Qt::Key_Delete);
    EXPECT_EQ(book.TypeRC(2, 3), F1TypeEmpty);

    // A block pasted over open and locked cells fills the open ones only.
    QApplication::clipboard()->setText(QStringLiteral("7\t8\n9\t10\n"));
    book.SetActiveCell(2, 3);
    Key(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(book.NumberRC(2, 3), 7);
    EXPECT_DOUBLE_EQ(book.NumberRC(3, 3), 9);
    EXPECT_EQ(book.TypeRC(2, 4), F1TypeEmpty);
    EXPECT_EQ(book.TypeRC(3, 4), F1TypeEmpty);
    EXPECT_EQ(book.SelectionEx(0), (TF1RangeRef{2, 3, 3, 4}));

    // Delete over a selection that mixes locked and open cells clears the open ones only.
    book.SetSelection(2, 2, 3, 3);
    Key(&view, Qt::Key_Delete);
    EXPECT_EQ(book.TextRC(2, 2), QStringLiteral("项目"));
    EXPECT_EQ(book.TypeRC(2, 3), F1TypeEmpty);
    EXPECT_EQ(book.TypeRC(3, 3), F1TypeEmpty);
    EXPECT_EQ(book.SelectionEx(0), (TF1RangeRef{2, 2, 3, 3}));

    // Text composed with an input method starts editing the same way.
    book.SetActiveCell(3, 3);
    QInputMethodEvent composed(QString(), {});
    composed.setCommitString(QStringLiteral("收入"));
    QApplication::sendEvent(&view, &composed);
    ASSERT_TRUE(book.IsEditing());
    Enter(view);
    EXPECT_EQ(book.TextRC(3, 3), QStringLiteral("收入"));
    // Cut copies and clears through the same path.
    book.SetActiveCell(3, 3);
    Key(&view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("收入\n"));
    EXPECT_EQ(book.TypeRC(3, 3), F1TypeEmpty);
}

// A Chinese input method in full-width mode commits "１２３．５": it is the amount 123.5, and a
// formula typed so computes. A digit of another script is refused with the reason, the cell stays
// in edit with what was typed, and nothing is stored.
TEST_F(ViewTest, FullWidthDigitsFromAnInputMethodReadAsDigits)
{
    auto commit = [this](const QString& text) {
        QInputMethodEvent composed(QString(), {});
        composed.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &view, &composed);
    };
    view.activateWindow();
    view.setFocus();
    const struct {
        const char16_t* Typed;
        int Type;
        const char16_t* Shown;
    } cases[] = {
        {u"１２３．５", F1TypeNumber, u"123.5"},
        {u"－１，２３４", F1TypeNumber, u"-1234"},
        {u"＝１２＋１", -F1TypeNumber, u"13"},
        {u"ＡＢ１２", F1TypeText, u"ＡＢ１２"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Typed).toStdString());
        book.SetActiveCell(2, 3);
        commit(QString::fromUtf16(c.Typed));
        ASSERT_TRUE(book.IsEditing());
        Enter(view);
        EXPECT_FALSE(book.IsEditing());
        EXPECT_EQ(book.TypeRC(2, 3), c.Type);
        EXPECT_EQ(book.TextRC(2, 3), QString::fromUtf16(c.Shown));
    }
    EXPECT_EQ(book.FormulaRC(2, 3), QString()); // the text replaced the formula
    book.SetActiveCell(2, 3);
    Type(view, QStringLiteral("=1"));
    commit(QStringLiteral("٢"));
    ClearShownMessages();
    Enter(view);
    EXPECT_TRUE(book.IsEditing());
    EXPECT_EQ(view.CellEditor()->text(), QStringLiteral("=1٢"));
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages().first().contains(QStringLiteral("无法识别的字符“٢”"))) << ShownMessages().first().toStdString();
    Key(view.CellEditor(), Qt::Key_Escape);
    EXPECT_EQ(book.TextRC(2, 3), QStringLiteral("ＡＢ１２"));
}

TEST_F(ViewTest, EndEditHandlerCorrectsTheStoredValue)
{
    QObject::connect(&book, &TF1Book::OnEndEdit, &book, [](QString& text, bool&) {
        text = text.trimmed().replace(u'.', u'-');
    });
    book.SetActiveCell(2, 3);
    Type(view, QStringLiteral(" 2008.12.31 "));
    Enter(view);
    EXPECT_DOUBLE_EQ(book.NumberRC(2, 3), 39813); // read as the date 2008-12-31
}

TEST_F(ViewTest, CancelledEndEditKeepsTheCellInEditMode)
{
    QObject::connect(&book, &TF1Book::OnEndEdit, &book, [](QString& text, bool& cancel) {
        cancel = text == QLatin1String("bad");
    });
    book.SetActiveCell(2, 3);
    Type(view, QStringLiteral("bad"));
    Enter(view);
    EXPECT_TRUE(book.IsEditing());
    EXPECT_TRUE(view.CellEditor()->isVisible());
    EXPECT_EQ(view.CellEditor()->text(), QStringLiteral("bad"));
    EXPECT_EQ(book.Row(), 2);
    // A click elsewhere does not leave the refused cell either.
    Click(view.viewport(), view.RangeToPixelsEx(5, 5, 5, 5).center());
    EXPECT_EQ(book.Row(), 2);
    EXPECT_TRUE(book.IsEditing());

    view.CellEditor()->setText(QStringLiteral("3"));
    Enter(view);
    EXPECT_FALSE(book.IsEditing());
    EXPECT_DOUBLE_EQ(book.NumberRC(2, 3), 3);
    EXPECT_EQ(book.Row(), 3);
}

TEST_F(ViewTest, EditingStartsOnF2AndDoubleClickWithTheCellsEntryAndEscapeCancels)
{
    book.SetNumberRC(3, 3, 42);
    book.SetActiveCell(3, 3);
    Key(&view, Qt::Key_F2);
    ASSERT_TRUE(book.IsEditing());
    EXPECT_EQ(view.CellEditor()->text(), QStringLiteral("42"));
    EXPECT_EQ(view.CellEditor()->geometry(), view.RangeToPixelsEx(3, 3, 3, 3).adjusted(1, 1, -1, -1));
    view.CellEditor()->setText(QStringLiteral("1"));
    Key(view.CellEditor(), Qt::Key_Escape);
    EXPECT_FALSE(book.IsEditing());
    EXPECT_DOUBLE_EQ(book.NumberRC(3, 3), 42);

    int dblRow = 0, dblCol = 0;
    QObject::connect(&book, &TF1Book::OnDblClick, &book, [&](int row, int col) {
        dblRow = row;
        dblCol = col;
    });
    Click(view.viewport(), view.RangeToPixelsEx(3, 3, 3, 3).center());
    Click(view.viewport(), view.RangeToPixelsEx(3, 3, 3, 3).center(), Qt::NoModifier, true);
    EXPECT_EQ(dblRow, 3);
    EXPECT_EQ(dblCol, 3);
    EXPECT_TRUE(book.IsEditing());
    EXPECT_EQ(view.CellEditor()->text(), QStringLiteral("42"));
}

TEST_F(ViewTest, ProtectionOfTheBookRefusesLockedCellsWithoutAHandler)
{
    TF1Book dialogBook;
    dialogBook.SetMaxRow(5);
    dialogBook.SetMaxCol(5);
    dialogBook.SetEnableProtection(true);
    dialogBook.SetShowLockedCellsError(true);
    TF1View dialogView(&dialogBook);
    dialogView.resize(300, 200);
    ClearShownMessages();
    Type(dialogView, QStringLiteral("1"));
    EXPECT_FALSE(dialogBook.IsEditing());
    EXPECT_EQ(ShownMessages().size(), 1);
    dialogBook.SetShowLockedCellsError(false);
    Key(&dialogView, Qt::Key_F2);
    EXPECT_FALSE(dialogBook.IsEditing());
    EXPECT_EQ(ShownMessages().size(), 1);
}

TEST_F(ViewTest, FrozenPanesStayWhileScrolling)
{
    book.SetMaxCol(30);
    book.SetModified(false);
    book.SetFixedRow(1);
    book.SetFixedRows(3);
    book.SetFixedCol(1);
    book.SetFixedCols(1);
    const QRect title = view.RangeToPixelsEx(1, 1, 3, 1);
    const QRect frozenBottom = view.RangeToPixelsEx(3, 2, 3, 2);
    view.verticalScrollBar()->setValue(20);
    view.horizontalScrollBar()->setValue(4);
    EXPECT_EQ(book.TopRow(), 20);
    EXPECT_EQ(book.LeftCol(), 4);
    EXPECT_EQ(view.RangeToPixelsEx(1, 1, 3, 1), title);
    EXPECT_TRUE(view.RangeShown(1, 1, 3, 1));
    EXPECT_TRUE(view.RangeShown(20, 4, 20, 4));
    EXPECT_FALSE(view.RangeShown(10, 2, 10, 2));
    // The first scrolled row sits right under the frozen rows, the first scrolled column right of
    // the frozen column.
    EXPECT_EQ(view.RangeToPixelsEx(20, 4, 20, 4).top(), frozenBottom.bottom() + 1);
    EXPECT_EQ(view.RangeToPixelsEx(20, 4, 20, 4).left(), title.right() + 1);
    // The wheel scrolls the rows below the frozen ones only.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(book.TopRow(), 17);
    EXPECT_EQ(view.RangeToPixelsEx(1, 1, 3, 1), title);
    // Moving into a scrolled-out cell brings it back.
    book.SetActiveCell(5, 2);
    Key(&view, Qt::Key_Up);
    EXPECT_EQ(book.Row(), 4);
    EXPECT_TRUE(view.RangeShown(4, 2, 4, 2));
    EXPECT_FALSE(book.Modified());
    book.SetSelection(4, 2, 6, 4);
    view.grab().save(TestOutputPath(QStringLiteral("sheet-view-frozen.png")));
}

// The first cell below and right of frozen panes is typed into like any other.
TEST_F(ViewTest, TheCornerCellOfTheScrolledPaneTakesTyping)
{
    TF1CellFormat open;
    open.SetProtectionLocked(false);
    book.SetSelection(8, 4, 9, 5);
    book.SetCellFormat(open);
    book.SetFixedRow(1);
    book.SetFixedRows(7);
    book.SetFixedCol(1);
    book.SetFixedCols(4);
    for (const auto& [row, col] : {std::pair{8, 5}, std::pair{8, 4}, std::pair{9, 5}}) {
        SCOPED_TRACE(testing::Message() << row << "," << col);
        Click(view.viewport(), view.RangeToPixelsEx(row, col, row, col).center());
        EXPECT_EQ(book.Row(), row);
        EXPECT_EQ(book.Col(), col);
        Type(view, QStringLiteral("42"));
        Enter(view);
        EXPECT_DOUBLE_EQ(book.NumberRC(row, col), 42);
    }
}

TEST_F(ViewTest, RepaintOffHoldsTheViewUntilItComesBackOn)
{
    const int rows = view.verticalScrollBar()->maximum();
    book.SetRepaint(false);
    book.SetMaxRow(500);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), rows);
    book.SetRepaint(true);
    EXPECT_GT(view.verticalScrollBar()->maximum(), rows);
}

TEST_F(ViewTest, ZoomScalesTheCellsButLeavesTheBookUnmodified)
{
    const QRect at100 = view.RangeToPixelsEx(2, 2, 4, 3);
    book.SetViewScale(200);
    const QRect at200 = view.RangeToPixelsEx(2, 2, 4, 3);
    EXPECT_NEAR(at200.width(), 2 * at100.width(), 2);
    EXPECT_NEAR(at200.height(), 2 * at100.height(), 2);
    book.SetShowRowHeading(false);
    book.SetShowColHeading(false);
    EXPECT_EQ(view.RangeToPixelsEx(1, 1, 1, 1).topLeft(), QPoint(0, 0));
    EXPECT_FALSE(book.Modified());
}

TEST_F(ViewTest, RangeToPixelsExAgreesWithWhatIsDrawn)
{
    book.SetShowSelections(F1Off);
    book.SetBackColor(QColor(0xD4, 0xD0, 0xC8)); // a read-only report
    book.SetExtraColor(QColor(0x80, 0x80, 0x80));
    TF1CellFormat red;
    red.SetPatternStyle(F1PatternSolid);
    red.SetPatternFG(QColor(Qt::red));
    book.SetSelection(3, 2, 4, 3);
    red.SetMergeCells(true);
    book.SetCellFormat(red);
    book.SetActiveCell(1, 1);
    for (int zoom : {100, 75, 150}) {
        SCOPED_TRACE(zoom);
        book.SetViewScale(zoom);
        const QRect rect = view.RangeToPixelsEx(3, 2, 4, 3);
        const QImage image = view.viewport()->grab().toImage();
        EXPECT_EQ(image.pixelColor(rect.topLeft() + QPoint(1, 1)), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(rect.bottomRight() - QPoint(1, 1)), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(rect.center()), QColor(Qt::red));
        EXPECT_NE(image.pixelColor(rect.topLeft() - QPoint(2, 2)), QColor(Qt::red));
        EXPECT_NE(image.pixelColor(rect.bottomRight() + QPoint(2, 2)), QColor(Qt::red));
        // An empty cell shows the book's background; beyond the last column the extra colour.
        EXPECT_EQ(image.pixelColor(view.RangeToPixelsEx(6, 2, 6, 2).center()), book.BackColor());
        // The cell under the rectangle's centre is the merged area's.
        const QRect last = view.RangeToPixelsEx(1, 8, 1, 8);
        if (last.right() + 3 < image.width()) {
            EXPECT_EQ(image.pixelColor(last.right() + 3, last.center().y()), book.ExtraColor());
        }
        const auto cell = view.CellAt(rect.center());
        ASSERT_TRUE(cell);
        EXPECT_TRUE((TF1RangeRef{3, 2, 4, 3}).Contains(cell->Row, cell->Col));
    }
}

TEST_F(ViewTest, KeysAndMouseMoveAndExtendTheSelection)
{
    struct TStep {
        int Key;
        Qt::KeyboardModifiers Mods;
        TF1RangeRef Selection;
    };
    book.SetActiveCell(2, 2);
    const std::vector<TStep> steps = {
        {Qt::Key_Right, Qt::NoModifier, {2, 3, 2, 3}},
        {Qt::Key_Down, Qt::ShiftModifier, {2, 3, 3, 3}},
        {Qt::Key_Right, Qt::ShiftModifier, {2, 3, 3, 4}},
        {Qt::Key_Tab, Qt::NoModifier, {3, 3, 3, 3}},      // the next open cell
        {Qt::Key_Backtab, Qt::ShiftModifier, {2, 3, 2, 3}},
        {Qt::Key_Return, Qt::NoModifier, {3, 3, 3, 3}},
        {Qt::Key_Home, Qt::ControlModifier, {1, 1, 1, 1}},
        {Qt::Key_Left, Qt::NoModifier, {1, 1, 1, 1}},
        {Qt::Key_End, Qt::ControlModifier, {40, 8, 40, 8}},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Key);
        Key(&view, step.Key, step.Mods);
        EXPECT_EQ(book.SelectionEx(0), step.Selection);
        EXPECT_TRUE(view.RangeShown(book.Row(), book.Col(), book.Row(), book.Col()));
    }
    book.SetActiveCell(1, 1);
    book.SetTopRow(1);
    book.SetLeftCol(1);
    int selChanges = 0;
    QObject::connect(&book, &TF1Book::OnSelChange, &book, [&] { ++selChanges; });
    Click(view.viewport(), view.RangeToPixelsEx(2, 2, 2, 2).center());
    Click(view.viewport(), view.RangeToPixelsEx(4, 3, 4, 3).center(), Qt::ShiftModifier);
    EXPECT_EQ(book.SelectionEx(0), (TF1RangeRef{2, 2, 4, 3}));
    EXPECT_EQ(book.Row(), 2);
    EXPECT_GE(selChanges, 2);
    // Ctrl+click adds a range; dragging up and left from there grows it from the clicked cell.
    auto mouse = [&](QEvent::Type type, int row, int col, Qt::MouseButton button, Qt::MouseButtons held,
                     Qt::KeyboardModifiers mods) {
        const QPointF at = view.RangeToPixelsEx(row, col, row, col).center();
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(view.viewport(), &event);
    };
    mouse(QEvent::MouseButtonPress, 8, 6, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseMove, 7, 5, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseMove, 6, 4, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, 6, 4, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    ASSERT_EQ(book.SelectionCount(), 2);
    EXPECT_EQ(book.SelectionEx(0), (TF1RangeRef{2, 2, 4, 3}));
    EXPECT_EQ(book.SelectionEx(1), (TF1RangeRef{6, 4, 8, 6}));
    // A click on a column heading selects the column.
    Click(view.viewport(), QPoint(view.RangeToPixelsEx(1, 5, 1, 5).center().x(), 2));
    EXPECT_EQ(book.SelectionEx(0), (TF1RangeRef{1, 5, 40, 5}));
    EXPECT_FALSE(book.Modified());
}

// A merged entry cell is one cell to the user: a click anywhere in it, a double click, or a key
// that moves into it from any side makes its first cell current, which takes what is typed, and
// Delete clears it. Amounts stand at the right of such a cell, so that is where people click.
TEST_F(ViewTest, AClickOrAKeyAnywhereInAMergedCellChoosesItsFirstCell)
{
    // D5:F6 open and merged; C5, G5, D4, D7 and E7 plain cells around it.
    Open({4, 3, 7, 7});
    Merge({5, 4, 6, 6});
    book.SetActiveCell(1, 1);
    ASSERT_TRUE(FocusView());
    const QRect area = view.RangeToPixelsEx(5, 4, 6, 6);
    auto at = [this] { return TCellPos{book.Row(), book.Col()}; };
    int typed = 0;
    for (const QPoint point : {area.topLeft() + QPoint(3, 3), area.center(), area.bottomRight() - QPoint(3, 3),
                               QPoint(area.right() - 3, area.top() + 3)}) {
        SCOPED_TRACE(point.x());
        book.SetActiveCell(1, 1);
        Click(view.viewport(), point);
        EXPECT_EQ(at(), (TCellPos{5, 4}));
        const QString text = QString::number(++typed * 1000);
        for (const QChar ch : text)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(book.NumberRC(5, 4), typed * 1000);
        for (int r = 5; r <= 6; ++r)
            for (int c = 4; c <= 6; ++c)
                if (r != 5 || c != 4)
                    EXPECT_TRUE(book.EntryRC(r, c).isEmpty()) << r << "," << c << " took what was typed";
    }
    // Delete after a click on the right clears the area's value.
    Click(view.viewport(), QPoint(area.right() - 3, area.center().y()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(book.EntryRC(5, 4).isEmpty());
    // A double click on the right edits the first cell.
    Click(view.viewport(), QPoint(area.right() - 3, area.center().y()), Qt::NoModifier, true);
    EXPECT_TRUE(book.IsEditing());
    EXPECT_EQ(at(), (TCellPos{5, 4}));
    book.CancelEdit();
    // Keys into the area from each side land on its first cell.
    const struct {
        TCellPos From;
        int Key;
    } moves[] = {{{5, 3}, Qt::Key_Right}, {{6, 7}, Qt::Key_Left}, {{4, 5}, Qt::Key_Down}, {{7, 6}, Qt::Key_Up}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.Key);
        book.SetActiveCell(move.From.Row, move.From.Col);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(move.Key));
        EXPECT_EQ(at(), (TCellPos{5, 4}));
    }
}

// A selection change repaints only what it touches; what the screen then shows must be what a
// whole repaint draws: thick borders across row edges, a merged area over rows, text running on
// over its neighbours, ranges and headings marked and unmarked.
// A form typed from the keyboard: each value, then Tab or Enter. The cursor goes on to the next
// open cell in reading order, over locked (shaded) cells, from the last column to the next row,
// from the end of the sheet back to its start; Shift+Tab and Shift+Enter go back. Nothing typed
// is dropped by a locked cell or written over the value before it.
TEST_F(ViewTest, TabAndEnterGoOnToTheNextCellThatTakesTyping)
{
    // Open: C2 and C3 (the fixture), E2, H3 in the last column, A5, and D5:E6 merged.
    for (const TF1RangeRef& cell : {TF1RangeRef{2, 5, 2, 5}, {3, 8, 3, 8}, {5, 1, 5, 1}, {5, 4, 6, 5}})
        Open(cell);
    Merge({5, 4, 6, 5});
    book.SetActiveCell(2, 3);
    ASSERT_TRUE(FocusView());
    auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    };
    const struct {
        char Typed;
        int Key;
        TCellPos Into;
    } steps[] = {
        {'1', Qt::Key_Tab, {2, 3}},   {'2', Qt::Key_Tab, {2, 5}},    {'3', Qt::Key_Return, {3, 3}},
        {'4', Qt::Key_Tab, {3, 8}},   {'5', Qt::Key_Tab, {5, 1}},    {'6', Qt::Key_Enter, {5, 4}},
        {'7', Qt::Key_Tab, {2, 3}},   // the sheet's end: back to the first open cell
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Typed);
        ASSERT_EQ(book.Row(), step.Into.Row);
        ASSERT_EQ(book.Col(), step.Into.Col);
        QTest::keyClick(QApplication::focusWidget(), step.Typed);
        press(step.Key);
        EXPECT_FALSE(book.IsEditing());
    }
    const std::pair<TCellPos, double> stored[] = {{{2, 3}, 7}, {{2, 5}, 2}, {{3, 3}, 3}, {{3, 8}, 4}, {{5, 1}, 5}, {{5, 4}, 6}};
    for (const auto& [cell, value] : stored)
        EXPECT_EQ(book.NumberRC(cell.Row, cell.Col), value) << cell.Row << "," << cell.Col;
    EXPECT_EQ(book.TextRC(2, 2), QStringLiteral("项目"));
    // Back, with and without typing first; from the start of the sheet back to its end.
    auto at = [this] { return TCellPos{book.Row(), book.Col()}; };
    EXPECT_EQ(at(), (TCellPos{2, 5}));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(), (TCellPos{2, 3}));
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(at(), (TCellPos{5, 4}));
    QTest::keyClick(QApplication::focusWidget(), '8');
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(book.NumberRC(5, 4), 8);
    EXPECT_EQ(at(), (TCellPos{5, 1}));

    // A sheet where no cell is open (a plain book) moves to the neighbouring cell, the last column
    // wrapping to the next row.
    TF1Book plain;
    plain.SetMaxRow(3);
    plain.SetMaxCol(3);
    TF1View plainView(&plain);
    plainView.resize(300, 200);
    plain.SetActiveCell(1, 3);
    Key(&plainView, Qt::Key_Tab);
    EXPECT_EQ(plain.SelectionEx(0), (TF1RangeRef{2, 1, 2, 1}));
    Key(&plainView, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(plain.SelectionEx(0), (TF1RangeRef{1, 3, 1, 3}));
}

TEST_F(ViewTest, ScreenAfterSelectionChangesEqualsAWholeRepaint)
{
    TF1CellFormat framed;
    for (int side : {F1BorderTop, F1BorderBottom, F1BorderLeft, F1BorderRight})
        framed.SetBorderStyle(side, F1BorderThick);
    book.SetSelection(4, 2, 9, 5);
    book.SetCellFormat(framed);
    TF1CellFormat merged;
    merged.SetMergeCells(true);
    book.SetSelection(6, 3, 8, 4);
    book.SetCellFormat(merged);
    book.SetTextRC(6, 3, QStringLiteral("合并的区域"));
    book.SetTextRC(11, 2, QStringLiteral("a text much longer than its cell runs on to the right"));
    book.SetActiveCell(5, 3);
    QCoreApplication::processEvents();
    QWindow* window = view.window()->windowHandle();
    ASSERT_TRUE(window);
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> steps = {
        {Qt::Key_Down, Qt::NoModifier},  {Qt::Key_Down, Qt::NoModifier},   {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier},    {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::NoModifier},  {Qt::Key_Down, Qt::NoModifier},   {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Left, Qt::NoModifier},  {Qt::Key_Up, Qt::NoModifier},     {Qt::Key_Up, Qt::ShiftModifier},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        Key(&view, steps[i].first, steps[i].second);
        QCoreApplication::processEvents();
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        if (shown != whole) {
            shown.save(TestOutputPath(QStringLiteral("sheet-view-partial-shown.png")));
            whole.save(TestOutputPath(QStringLiteral("sheet-view-partial-whole.png")));
            FAIL() << "the screen differs from a whole repaint";
        }
    }
}

TEST_F(ViewTest, HeadingsDragResizesOnlyWhenTheSizeIsNotLocked)
{
    const int width = book.ColWidthTwips(2);
    const QRect b = view.RangeToPixelsEx(1, 2, 1, 2);
    auto drag = [&] {
        const QPoint from(b.right() + 1, 3), to(b.right() + 21, 3);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), view.viewport()->mapToGlobal(QPointF(from)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &release);
    };
    book.SetAllowResize(false);
    drag();
    EXPECT_EQ(book.ColWidthTwips(2), width);
    book.SetAllowResize(true);
    drag();
    EXPECT_EQ(book.ColWidthTwips(2), width + 20 * 15);
}

}  // namespace

// Esc gives the keys back to the grid also while its window is not the active one, as just after
// a message box closes where no window manager hands the focus back: the next key types again.
TEST_F(ViewTest, EscapeGivesTheGridTheKeysAgainWhileItsWindowIsNotActive)
{
    ASSERT_TRUE(FocusView());
    book.SetActiveCell(2, 3);
    Type(view, QStringLiteral("12"));
    ASSERT_TRUE(book.IsEditing());
    ASSERT_EQ(view.window()->focusWidget(), view.CellEditor());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() != view.window(); }));
    other.hide();
    Key(view.CellEditor(), Qt::Key_Escape);
    EXPECT_FALSE(book.IsEditing());
    EXPECT_EQ(view.window()->focusWidget(), &view) << "the grid, not the next widget, has the window's keys";
}
