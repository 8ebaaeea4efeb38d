// The real program run in-process for end-to-end tests: a program folder of real modules and an
// empty register per test, one run of the program with the user's work in it, and the steps that
// answer the modal windows the work brings up.
#pragma once

#include "DeclareIntf.h"
#include "DeclareTree.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "F1View.h"
#include "FramerImpl.h"
#include "HostPages.h"
#include "HostStartup.h"
#include "HostTestUtil.h"
#include "Main.h"
#include "QvDialogs.h"
#include "ReportActions.h"
#include "TaxpayerManagerFrm.h"
#include "TaxpayerTree.h"
#include "WizardDriver.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <type_traits>
#include <utility>

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

// A step of the modal driver: fills the named fields of the taxpayer editor (a line, the text
// of an editable list, or a number typed over the one shown) and confirms it.
inline TModalDriver::TStep FillTaxpayer(const QList<std::pair<QString, QString>>& fields)
{
    return [=](QWidget* window) {
        for (const auto& [field, value] : fields) {
            if (window->findChild<QAbstractSpinBox*>(field)) {
                auto* number = Usable<QAbstractSpinBox>(window, field);
                ASSERT_NE(number, nullptr) << field.toStdString();
                number->setFocus();
                number->selectAll();
                TypeKeys(number, value);
                continue;
            }
            // A line, or the text of an editable list.
            auto* combo = window->findChild<QComboBox*>(field);
            auto* edit = combo ? combo->lineEdit() : Usable<QLineEdit>(window, field);
            ASSERT_NE(edit, nullptr) << field.toStdString();
            // A date field takes only what is typed into it.
            if (edit->inherits("TDateField")) {
                edit->setFocus();
                edit->selectAll();
                TypeKeys(edit, value);
            } else {
                edit->setText(value);
            }
        }
        ConfirmDialog(window);
    };
}

// A step that confirms a dialog with its OK button, after `prepare` set it up; the test fails
// when the button is missing or disabled (the dialog is then closed unchanged).
inline TModalDriver::TStep Accept(std::function<void(QDialog*)> prepare = {})
{
    return [prepare](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        if (prepare)
            prepare(dialog);
        if (dialog->isVisible() && !ConfirmDialog(dialog))
            dialog->reject();
    };
}

// Message boxes answered with `button` while it lives, then with Yes again, as the program tests
// answer them (closing the program among them), also when a failed assertion leaves the scope.
class TAnsweringWith {
public:
    explicit TAnsweringWith(QMessageBox::StandardButton button) { AutoAnswerMessages(button); }
    ~TAnsweringWith() { AutoAnswerMessages(QMessageBox::Yes); }
    TAnsweringWith(const TAnsweringWith&) = delete;
    TAnsweringWith& operator=(const TAnsweringWith&) = delete;
};

// A step that makes `change` in a dialog and confirms it with its OK button where the dialog is to
// stay open (a question answered with Cancel): it must still be shown, and is then closed with
// its cancel button.
inline TModalDriver::TStep ConfirmStaysOpen(std::function<void(QDialog*)> change)
{
    return [change](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        change(dialog);
        ConfirmDialog(dialog);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        if (dialog->isVisible() && !CancelDialog(dialog))
            dialog->reject();
    };
}

// The reports that the question before a change that removes them names (AskRemovingReports):
// one a line, after its first line and before its choices.
inline QStringList ReportsNamedIn(const QString& question)
{
    return question.section(QStringLiteral("：\r\n"), 1).section(QStringLiteral("\r\n\r\n"), 0, 0).split(QStringLiteral("\r\n"));
}

// A step that checks a message box's icon and answers it with a click on `button`.
inline TModalDriver::TStep Answer(QMessageBox::Icon icon, QMessageBox::StandardButton button)
{
    return [=](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr) << window->metaObject()->className();
        EXPECT_EQ(box->icon(), icon) << box->text().toStdString();
        if (!ClickEnabled(box->button(button), box->text()))
            box->reject();
    };
}

// A step that chooses the PDF printer in the print dialog, writing to `pdf`, and prints.
inline TModalDriver::TStep ChoosePdfPrinter(const QString& pdf)
{
    return [pdf](QWidget* window) {
        auto* dialog = qobject_cast<QPrintDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        if (auto* printers = Usable<QComboBox>(dialog, QStringLiteral("printers")))
            printers->setCurrentIndex(printers->findText(QStringLiteral("PDF"), Qt::MatchContains));
        if (auto* name = Usable<QLineEdit>(dialog, QStringLiteral("filename")))
            name->setText(pdf);
        if (!ConfirmDialog(dialog))
            dialog->reject();
    };
}

// A country chosen in the area picker, found by its search field.
inline TModalDriver::TStep PickCountry(const QString& search)
{
    return [=](QWidget* window) {
        if (auto* find = Usable<QLineEdit>(window, QStringLiteral("rzeFind")))
            TypeKeys(find, search);
        ConfirmDialog(window);
    };
}

// The investor's region of a 2008-generation properties dialog chosen as the user does: its
// button opens the area picker, where `code` is found.
inline void ChooseInvestorArea(QWidget* dialog, const QString& code)
{
    TModalDriver picker({PickCountry(code)});
    ClickEnabled(Usable<QPushButton>(dialog, QStringLiteral("btnAreaCode")), QStringLiteral("btnAreaCode"));
    EXPECT_EQ(picker.StepsLeft(), 0);
    if (auto* area = dialog->findChild<QLineEdit*>(QStringLiteral("edtAreaCode"))) {
        EXPECT_EQ(area->text().left(3), code);
    }
}

// The kind of return chosen in a properties dialog of the 2008 generation (A, B, or both, from 0).
inline void ChooseEnterpriseType(QWidget* dialog, int type)
{
    auto* types = Usable<QGroupBox>(dialog, QStringLiteral("rgiEnterpriseType"));
    ASSERT_NE(types, nullptr);
    SetChecked(types->findChildren<QRadioButton*>().value(type));
}

// A code chosen in a code-table picker: its line in the picker's tree, as the user clicks it.
inline TModalDriver::TStep PickCode(const QString& code)
{
    return [=](QWidget* window) {
        auto* tree = Usable<QTreeWidget>(window, QStringLiteral("rtList"));
        ASSERT_NE(tree, nullptr);
        // Down the tree through the groups whose code (its trailing zeros aside) begins the code,
        // each opened as it is reached.
        QTreeWidgetItem* line = nullptr;
        QList<QTreeWidgetItem*> level;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            level << tree->topLevelItem(i);
        while (!line && !level.isEmpty()) {
            QTreeWidgetItem* group = nullptr;
            for (QTreeWidgetItem* item : std::as_const(level)) {
                const QString itemCode = item->text(0).section(u' ', 0, 0);
                QString stem = itemCode;
                while (stem.endsWith(u'0'))
                    stem.chop(1);
                if (itemCode == code)
                    line = item;
                else if (!stem.isEmpty() && code.startsWith(stem) && !group)
                    group = item;
            }
            level.clear();
            if (!line && group) {
                tree->expandItem(group);
                for (int i = 0; i < group->childCount(); ++i)
                    level << group->child(i);
            }
        }
        ASSERT_NE(line, nullptr) << code.toStdString() << " under " << tree->topLevelItem(0)->text(0).toStdString();
        tree->scrollToItem(line);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(line).center());
        EXPECT_EQ(tree->currentItem(), line);
        ConfirmDialog(window);
    };
}

// The step of the restore wizard once its archive is chosen: restore, then close the wizard.
inline TModalDriver::TStep ConfirmRestore()
{
    return ClickButtons({QStringLiteral("OkBtn"), QStringLiteral("CancelBtn")});
}

// A step that closes a dialog unchanged with its cancel button.
inline TModalDriver::TStep Reject(const char* className)
{
    return [className](QWidget* window) {
        EXPECT_STREQ(window->metaObject()->className(), className);
        if (!CancelDialog(window))
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
    };
}

// The visible entry of a menu, menu bar or toolbar whose caption (menu letter and key aside)
// ends with `caption`.
inline QAction* EntryOf(QWidget* container, const QString& caption)
{
    for (QAction* action : container->actions())
        if (action->isVisible() && !action->isSeparator() && action->text().section(u'\t', 0, 0).endsWith(caption))
            return action;
    return nullptr;
}

// One run of the program and the user's work in it.
class TProgramRun {
public:
    TQuivantMainForm* window = nullptr;
    TTaxpayerManager* manager = nullptr;

    TQvFramer* Framer() const { return window->Framer(); }
    IQvTaxpayers* Store() const { return Framer()->GetTaxpayers(); }

    void Select(const QString& taxpayerName)
    {
        for (QTreeWidgetItem* item : manager->vtTaxpayers()->Nodes())
            if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item); taxpayer && taxpayer->NSRMC == taxpayerName) {
                manager->vtTaxpayers()->setCurrentItem(item);
                return;
            }
        ADD_FAILURE() << "no taxpayer " << taxpayerName.toStdString();
    }
    TDeclareNode* Node(const QString& caption) const
    {
        for (TDeclareNode* node : manager->vtDeclares()->Nodes())
            if (node->Caption == caption)
                return node;
        return nullptr;
    }
    bool SelectNode(const QString& caption)
    {
        TDeclareNode* node = Node(caption);
        if (node)
            manager->vtDeclares()->setCurrentItem(node);
        return node != nullptr;
    }
    QString Status(const QString& caption) const
    {
        TDeclareNode* node = Node(caption);
        return node ? node->text(DeclareColumnStatus) : QStringLiteral("(none)");
    }
    // The hosted window of tab 1 and its declaration.
    QWidget* EditForm() const
    {
        TQvTabSheet* sheet = window->WinPages()->count() > 1 ? window->WinPages()->Sheet(1) : nullptr;
        return sheet ? sheet->HostedForm() : nullptr;
    }
    TDeclareRec* OpenDecl() const
    {
        IFramedChildWindow* child = EditForm() ? FramedChildOf(EditForm()) : nullptr;
        return child ? child->GetDeclareRec() : nullptr;
    }
    // The captions of the report panel's visible group headings.
    QStringList GroupCaptions() const
    {
        QStringList captions;
        QWidget* bar = EditForm() ? EditForm()->findChild<QWidget*>(QStringLiteral("rgbReplist")) : nullptr;
        if (!bar)
            return captions;
        for (QObject* group : bar->findChildren<QObject*>())
            if (qstrcmp(group->metaObject()->className(), "TGroupBarGroup") == 0 &&
                static_cast<QWidget*>(group)->isVisibleTo(bar))
                if (auto* heading = group->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
                    captions << heading->text();
        return captions;
    }
    // Runs a command of the open declaration as the user does: a click on its entry in the
    // menus of the menu bar or on its toolbar button (which must be enabled), or its key where
    // neither shows it; its windows are worked through `steps`.
    void RunCommand(int index, const QList<TModalDriver::TStep>& steps = {})
    {
        TDeclareRec* decl = OpenDecl();
        ASSERT_NE(decl, nullptr);
        auto* kind = QvQuery<IQvDeclare2>(decl->Declare);
        ASSERT_NE(kind, nullptr);
        IReportAction* command = kind->GetAction(decl, index);
        ASSERT_NE(command, nullptr) << index;
        const QString caption = command->Caption();
        if (auto* bar = Widget<QMenuBar>("stbMainMenu"); bar && bar->isVisible())
            for (QAction* heading : bar->actions())
                if (QList<QAction*> path = heading->isVisible() ? MenuPath(heading, caption) : QList<QAction*>(); !path.isEmpty()) {
                    Drive(steps, [&] { ClickMenuPath(bar, path); });
                    return;
                }
        for (const char* name : {"stbMain", "stbReport"})
            if (auto* bar = Widget<QToolBar>(name); bar && bar->isVisible())
                if (QAction* button = EntryOf(bar, command->ShortCaption().isEmpty() ? caption : command->ShortCaption())) {
                    ASSERT_TRUE(button->isEnabled()) << caption.toStdString();
                    Drive(steps, [&] { QTest::mouseClick(bar->widgetForAction(button), Qt::LeftButton); });
                    return;
                }
        ASSERT_FALSE(command->ShortCut().isEmpty()) << "no menu entry, button or key for " << caption.toStdString();
        FocusGrid();
        Drive(steps, [&] { Press(command->ShortCut()); });
    }
    // The entries from a heading of the menu bar down to the visible entry whose caption ends
    // with `caption`, through submenus; empty when there is none.
    static QList<QAction*> MenuPath(QAction* heading, const QString& caption)
    {
        if (!heading->menu())
            return {};
        if (QAction* entry = EntryOf(heading->menu(), caption))
            return {heading, entry};
        for (QAction* sub : heading->menu()->actions())
            if (sub->isVisible() && sub->menu())
                if (QList<QAction*> rest = MenuPath(sub, caption); !rest.isEmpty())
                    return QList<QAction*>{heading} + rest;
        return {};
    }
    // Clicks a menu path: the heading in the menu bar, each submenu's entry as it opens, and the
    // entry at the end, each enabled.
    static void ClickMenuPath(QMenuBar* bar, const QList<QAction*>& path)
    {
        ASSERT_TRUE(path.first()->isEnabled()) << path.first()->text().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()).center());
        for (qsizetype i = 1; i < path.size(); ++i) {
            QMenu* menu = path[i - 1]->menu();
            ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); })) << path[i - 1]->text().toStdString();
            ASSERT_TRUE(path[i]->isEnabled()) << path[i]->text().toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(path[i]).center());
        }
    }
    // A taxpayer entered through the editor (name, id, area and any further fields), then
    // selected.
    void NewTaxpayer(const QString& name, const QString& number, const QString& area,
                     const QList<std::pair<QString, QString>>& more = {})
    {
        ClickManager(manager->actNewTaxpayer,
                     {FillTaxpayer(QList<std::pair<QString, QString>>{{"NSRMC", name}, {"NSRSBH", number}, {"SZDQ", area}} + more)});
        Select(name);
    }
    // A new return from the list's entry `entry` of the selected taxpayer, its dialogs worked
    // through `steps`; true once its tab is up (beside those open already).
    bool NewReturnFrom(const QString& entry, const QList<TModalDriver::TStep>& steps)
    {
        if (!SelectNode(entry))
            return false;
        const int tabs = window->WinPages()->count();
        ClickManager(manager->actNewDeclare, steps);
        return WaitFor([this, tabs] { return window->WinPages()->count() == tabs + 1; });
    }
    // Opens the listed return of the selected taxpayer; true once its tab is up.
    bool OpenReturn(const QString& caption)
    {
        if (!SelectNode(caption))
            return false;
        ClickManager(manager->actOpenDeclare);
        return WaitFor([this] { return window->WinPages()->count() == 2; });
    }
    // The names of the open return's reports, in list order.
    QStringList ReportNames() const
    {
        QStringList names;
        if (TDeclareRec* decl = OpenDecl(); decl && decl->ReportDataList)
            for (TQvReportData* data : *decl->ReportDataList)
                names << data->Name;
        return names;
    }
    // The open return's edit window as a user works it: the mouse on menus, buttons and the
    // report panel, keys on the grid. Each click or key is followed by the modal windows it
    // brings up, worked through `steps`, and by the command's end.
    template <class T>
    T* Widget(const char* name) const
    {
        return EditForm() ? EditForm()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    TF1Book* Book() const { return OpenDecl() && OpenDecl()->EditWindow ? OpenDecl()->EditWindow->GetReportBook() : nullptr; }
    void Drive(const QList<TModalDriver::TStep>& steps, const std::function<void()>& act)
    {
        TModalDriver driver(steps);
        act();
        EXPECT_TRUE(WaitFor([&] { return driver.StepsLeft() == 0; })) << driver.StepsLeft() << " windows did not come";
        // The command's last steps after its windows.
        WaitForCommandEnd();
        EXPECT_EQ(driver.UnexpectedWindows(), 0);
    }
    // The menu's title in the menu bar, then the entry in the menu that opens.
    void ClickMenu(const QString& title, const QString& entry)
    {
        auto* bar = Widget<QMenuBar>("stbMainMenu");
        ASSERT_NE(bar, nullptr);
        QAction* heading = EntryOf(bar, title);
        ASSERT_NE(heading, nullptr) << title.toStdString();
        ASSERT_TRUE(heading->isEnabled()) << title.toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(heading).center());
        QMenu* menu = heading->menu();
        ASSERT_TRUE(menu && WaitFor([menu] { return menu->isVisible(); })) << title.toStdString();
        QAction* item = EntryOf(menu, entry);
        QStringList shown;
        for (QAction* a : menu->actions())
            shown << a->text() + (a->isVisible() ? QString() : QStringLiteral("(hidden)"));
        ASSERT_NE(item, nullptr) << entry.toStdString() << " in " << shown.join(u',').toStdString();
        ASSERT_TRUE(item->isEnabled()) << entry.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    void ClickButton(const QString& caption)
    {
        auto* bar = Widget<QToolBar>("stbMain");
        ASSERT_NE(bar, nullptr);
        QAction* item = EntryOf(bar, caption);
        ASSERT_NE(item, nullptr) << caption.toStdString();
        ASSERT_TRUE(item->isEnabled()) << caption.toStdString();
        QTest::mouseClick(bar->widgetForAction(item), Qt::LeftButton);
    }
    // An entry of the report panel on the left, after a click on its group's heading.
    void ClickPanelEntry(const QString& group, const QString& caption)
    {
        auto* panel = Widget<QWidget>("rgbReplist");
        ASSERT_NE(panel, nullptr);
        bool grouped = false;
        for (QPushButton* heading : panel->findChildren<QPushButton*>())
            if (heading->isVisible() && heading->text() == group) {
                QTest::mouseClick(heading, Qt::LeftButton);
                grouped = true;
            }
        ASSERT_TRUE(grouped) << "no panel group " << group.toStdString();
        for (QToolButton* entry : panel->findChildren<QToolButton*>())
            if (entry->isVisible() && entry->text() == caption) {
                ClickEnabled(entry, QStringLiteral("the panel entry ") + caption);
                return;
            }
        ADD_FAILURE() << "no panel entry " << caption.toStdString();
    }
    // A command of the current cell from the bar the window shows over it: its button, or an
    // entry of the drop-down of its button.
    void ClickCellCommand(const QString& caption)
    {
        auto* bar = Widget<QToolBar>("rpCellHint");
        ASSERT_TRUE(bar && bar->isVisible()) << "no commands over the cell for " << caption.toStdString();
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            if (!action->isVisible() || !button)
                continue;
            if (!action->menu() && action->text().remove(u'&').contains(caption)) {
                ClickEnabled(button, caption);
                return;
            }
            if (QAction* item = action->menu() ? EntryOf(action->menu(), caption) : nullptr) {
                // The button's drop-down runs its own loop until one of its entries is clicked.
                QMenu* menu = action->menu();
                QTimer picker;
                QObject::connect(&picker, &QTimer::timeout, [&] {
                    if (menu->isVisible()) {
                        picker.stop();
                        EXPECT_TRUE(item->isEnabled()) << caption.toStdString();
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                    }
                });
                picker.start(20);
                ClickEnabled(button, caption);
                return;
            }
        }
        ADD_FAILURE() << "no command " << caption.toStdString() << " over the cell";
    }
    // A command of the taxpayer manager through its toolbar button (which may name it
    // differently, its tip as the command's), or else its entry in the manager's menus; its
    // windows are worked through `steps`.
    void ClickManager(QAction* command, const QList<TModalDriver::TStep>& steps = {})
    {
        ASSERT_NE(command, nullptr);
        window->WinPages()->setCurrentIndex(0);
        for (QToolBar* bar : manager->findChildren<QToolBar*>())
            for (QAction* item : bar->isVisible() ? bar->actions() : QList<QAction*>())
                if (QWidget* button = bar->widgetForAction(item);
                    button && button->isVisible() && (item == command || item->toolTip() == command->toolTip())) {
                    ASSERT_TRUE(item->isEnabled()) << command->text().toStdString();
                    Drive(steps, [&] { QTest::mouseClick(button, Qt::LeftButton); });
                    return;
                }
        QMenuBar* bar = manager->menuBar();
        for (QAction* heading : bar ? bar->actions() : QList<QAction*>())
            if (heading->isVisible() && heading->menu() && heading->menu()->actions().contains(command)) {
                ASSERT_TRUE(command->isEnabled()) << command->text().toStdString();
                Drive(steps, [&] {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(heading).center());
                    QMenu* menu = heading->menu();
                    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(command).center());
                });
                return;
            }
        ADD_FAILURE() << "no button or menu entry for " << command->text().toStdString();
    }
    // The captions of the report panel's entries in view (a separator line has none).
    QStringList PanelEntries() const
    {
        QStringList captions;
        if (auto* panel = Widget<QWidget>("rgbReplist"))
            for (QToolButton* entry : panel->findChildren<QToolButton*>())
                if (entry->isVisible())
                    captions << entry->text();
        return captions;
    }
    // The program's window in front with the grid focused, as after a click into it.
    void FocusGrid()
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == window; }));
        auto* grid = Widget<QWidget>("ReportBookView");
        ASSERT_NE(grid, nullptr);
        grid->setFocus();
        ASSERT_TRUE(WaitFor([grid] { return grid->hasFocus(); }));
    }
    void Press(const QKeySequence& key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
    }
    // What the grid's cell editor shows while a cell is in edit; nothing otherwise.
    std::optional<QString> EditorText() const
    {
        auto* grid = Widget<TF1View>("ReportBookView");
        if (!grid || !grid->CellEditor()->isVisible())
            return std::nullopt;
        return grid->CellEditor()->text();
    }
    // Selects a cell of the open report as the user does: scrolled into sight, then clicked.
    void ClickCell(int row, int col)
    {
        auto* grid = Widget<TF1View>("ReportBookView");
        ASSERT_NE(grid, nullptr);
        // In a merged cell the click goes to its right-hand part, where amounts stand and so where
        // people click; the merged area's first cell must still be the one chosen.
        const auto merge = Book()->MergedRangeAt(row, col);
        const int lastCol = merge ? merge->EndCol : col;
        grid->ShowCell(row, lastCol);
        grid->ShowCell(row, col);
        const QRect rect = grid->RangeToPixelsEx(row, lastCol, row, lastCol);
        ASSERT_FALSE(rect.isEmpty()) << "cell " << row << "," << col << " not in sight";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(std::pair(Book()->Row(), Book()->Col()), std::pair(row, col)) << "the click chose another cell";
    }
    // Types `text` into the cell of the open report as the user does: the cell selected, the keys,
    // and Enter, which moves on and so counts the number at once. True when the cell took the
    // value; false when it takes no typing (its editor does not open: the caller checks what the
    // cell shows), while it still holds an edit the report refused, or without Enter.
    bool TypeIntoCell(int row, int col, const QString& text, bool enter = true)
    {
        FocusGrid();
        TF1Book* book = Book();
        ClickCell(row, col);
        // The first key opens the cell's editor, which takes the rest.
        TypeKeys(nullptr, text.left(1));
        if (!book->IsEditing())
            return false;
        TypeKeys(nullptr, text.mid(1));
        if (!enter)
            return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        WaitForCommandEnd();
        return !book->IsEditing();
    }
    // The texts of the check list below the grid, without their numbers: those under one of its
    // roots (0 errors, 1 doubts, 2 tips), or under all of them.
    QStringList CheckListTexts(int root = -1) const
    {
        QStringList texts;
        if (auto* tree = Widget<QTreeWidget>("vstReportInfo"))
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (root < 0 || i == root)
                    for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                        texts << tree->topLevelItem(i)->child(j)->text(0).section(QStringLiteral(". "), 1);
        return texts;
    }
    // Clicks the tab of page `index` of the main window.
    void ClickTab(int index)
    {
        QTabBar* bar = window->WinPages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        WaitForCommandEnd();
    }
    // Closes the open return (of tab 1, shown) from the system menu (its key while the menu bar is
    // hidden).
    void CloseTab()
    {
        ASSERT_NE(EditForm(), nullptr);
        const int tabs = window->WinPages()->count();
        auto* bar = Widget<QMenuBar>("stbMainMenu");
        if (bar && bar->isVisible()) {
            Drive({}, [&] { ClickMenu(QStringLiteral("系统"), QStringLiteral("关闭报表")); });
        } else {
            FocusGrid();
            Drive({}, [&] { Press(QKeySequence(Qt::CTRL | Qt::Key_F4)); });
        }
        EXPECT_TRUE(WaitFor([this, tabs] { return window->WinPages()->count() == tabs - 1; }));
    }
};

// Types `text` into the cell of the open report as the user does (TProgramRun::TypeIntoCell).
inline bool TypeIntoCell(TProgramRun& run, int row, int col, const QString& text, bool enter = true)
{
    return run.TypeIntoCell(row, col, text, enter);
}

// Runs the program of `folder` and `work` in it once the main window is up; closes it after. A
// test with steps of its own names a run class derived from TProgramRun.
template <class TRun = TProgramRun>
int RunProgram(const QString& folder, const std::type_identity_t<std::function<void(TRun&)>>& work)
{
    return RunProgramWith(folder, [work](TQuivantMainForm* window, TTaxpayerManager* manager) {
        window->resize(1180, 780);
        TRun run;
        run.window = window;
        run.manager = manager;
        work(run);
    });
}

// Each test starts from an empty register of its own, in a program folder of the modules every
// program needs, the code tables, the spreadsheet and the return modules `returns` names.
class TProgramTest : public ::testing::Test {
protected:
    explicit TProgramTest(QStringList returns) : m_returns(std::move(returns)) {}

    void SetUp() override
    {
        m_savedData = qgetenv("QVDECLARE_DATA");
        qputenv("QVDECLARE_DATA", QFile::encodeName(MadeFolderPath(m_data)));
        MadeFolderPath(files);
        for (const QString& name : RequiredModuleNames() + QStringList{"actlog", "stdparams"} + m_returns)
            folder.AddModule(name);
        AutoAnswerMessages(QMessageBox::Yes);
        ClearShownMessages();
    }
    void TearDown() override
    {
        StopAnsweringMessages();
        qputenv("QVDECLARE_DATA", m_savedData);
    }

    QString FilePath(const QString& name) const { return files.filePath(name); }

    // Runs `work` in the program of another folder with the same modules and an empty register,
    // as on another computer (a backup restored there).
    int RunInAnEmptyRegister(const std::function<void(TProgramRun&)>& work)
    {
        TTestProgramFolder elsewhere;
        for (const QString& name : RequiredModuleNames() + QStringList{"actlog", "stdparams"} + m_returns)
            elsewhere.AddModule(name);
        QTemporaryDir empty;
        const QByteArray data = qgetenv("QVDECLARE_DATA");
        qputenv("QVDECLARE_DATA", QFile::encodeName(MadeFolderPath(empty)));
        const int exit = RunProgram(elsewhere.Path(), [&work](TProgramRun& run) {
            EXPECT_EQ(run.Store()->GetCount(), 0) << "an empty register";
            work(run);
        });
        qputenv("QVDECLARE_DATA", data);
        return exit;
    }

    // The register's backup (纳税人管理 → 备份) taken while a return is open with a figure typed
    // since it was made (`typeFigure` makes the return and types it): the question of closing comes
    // first, 取消 backs up nothing and saves nothing; answered 是, the return is saved and backed
    // up, and the backup restored into an empty register holds the figure (`readFigure` opens the
    // return there and reads it).
    void ExpectTheBackupToSaveTheOpenReturnFirst(const std::function<void(TProgramRun&)>& typeFigure,
                                                  const std::function<void(TProgramRun&)>& readFigure)
    {
        const QString backup = FilePath(QStringLiteral("备份.zip"));
        const QString question = QStringLiteral("question: 是否保存已修改的申报数据？");
        EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
            typeFigure(run);
            ClearShownMessages();
            {
                const TAnsweringWith cancel(QMessageBox::Cancel);
                run.ClickManager(run.manager->actExport);
            }
            ExpectMessages({question}, QStringLiteral("the backup cancelled"));
            EXPECT_FALSE(QFile::exists(backup));
            EXPECT_EQ(run.OpenDecl()->Modified, 1) << "nothing saved";
            run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
            ExpectMessages({question, QStringLiteral("info: 成功备份数据到文件：")}, QStringLiteral("the backup with the return saved"));
            EXPECT_EQ(run.OpenDecl()->Modified, 0);
        }), ExitNormal);
        ExpectMessages({}, QStringLiteral("closing the program after the backup"));
        EXPECT_EQ(RunInAnEmptyRegister([&](TProgramRun& run) {
            run.ClickManager(run.manager->actImport, {ChooseFile(backup), ConfirmRestore()});
            readFigure(run);
        }), ExitNormal);
    }

    TTestProgramFolder folder;
    QTemporaryDir files;

private:
    QStringList m_returns;
    QTemporaryDir m_data;
    QByteArray m_savedData;
};
