// The real program run in-process for end-to-end tests: a program folder of real modules and an
// empty register per test, one run of the program with the user's work in it, and the steps that
// answer the modal windows the work brings up.
#pragma once

#include "DeclareIntf.h"
#include "DeclareTree.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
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
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <ostream>
#include <type_traits>
#include <utility>

// Texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

// A step of the modal driver: fills the named fields of the taxpayer editor (a line, or the text
// of an editable list) and confirms it.
inline TModalDriver::TStep FillTaxpayer(const QList<std::pair<QString, QString>>& fields)
{
    return [=](QWidget* window) {
        for (const auto& [field, value] : fields) {
            QWidget* editor = window->findChild<QWidget*>(field);
            auto* combo = qobject_cast<QComboBox*>(editor);
            auto* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
            ASSERT_NE(edit, nullptr) << field.toStdString();
            edit->setText(value);
        }
        window->findChild<QAbstractButton*>(QStringLiteral("OkButton"))->click();
    };
}

// A step that accepts a dialog, after `prepare` set it up.
inline TModalDriver::TStep Accept(std::function<void(QDialog*)> prepare = {})
{
    return [prepare](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        if (prepare)
            prepare(dialog);
        dialog->accept();
    };
}

// A step that checks a message box's icon and answers it with `button`.
inline TModalDriver::TStep Answer(QMessageBox::Icon icon, QMessageBox::StandardButton button)
{
    return [=](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr) << window->metaObject()->className();
        EXPECT_EQ(box->icon(), icon) << box->text().toStdString();
        ASSERT_NE(box->button(button), nullptr) << box->text().toStdString();
        box->button(button)->click();
    };
}

// A step that chooses the PDF printer in the print dialog, writing to `pdf`, and prints.
inline TModalDriver::TStep ChoosePdfPrinter(const QString& pdf)
{
    return [pdf](QWidget* window) {
        auto* dialog = qobject_cast<QPrintDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->findText(QStringLiteral("PDF"), Qt::MatchContains));
        dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
        dialog->accept();
    };
}

// A step that closes a dialog unchanged.
inline TModalDriver::TStep Reject(const char* className)
{
    return [className](QWidget* window) {
        EXPECT_STREQ(window->metaObject()->className(), className);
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
    // Runs a command of the open declaration as its menu item does.
    void RunCommand(int index)
    {
        TDeclareRec* decl = OpenDecl();
        ASSERT_NE(decl, nullptr);
        auto* kind = QvQuery<IQvDeclare2>(decl->Declare);
        ASSERT_NE(kind, nullptr);
        IReportAction* command = kind->GetAction(decl, index);
        ASSERT_NE(command, nullptr);
        QAction* action = command->ActionObject();
        ASSERT_TRUE(action->isEnabled()) << index;
        action->trigger();
    }
    // A taxpayer entered through the editor (name, id, area and any further fields), then
    // selected.
    void NewTaxpayer(const QString& name, const QString& number, const QString& area,
                     const QList<std::pair<QString, QString>>& more = {})
    {
        {
            TModalDriver driver(
                {FillTaxpayer(QList<std::pair<QString, QString>>{{"NSRMC", name}, {"NSRSBH", number}, {"SZDQ", area}} + more)});
            manager->actNewTaxpayer->trigger();
            EXPECT_EQ(driver.StepsLeft(), 0);
        }
        Select(name);
    }
    // A new return from the list's entry `entry` of the selected taxpayer, its dialogs worked
    // through `steps`; true once its tab is up.
    bool NewReturnFrom(const QString& entry, const QList<TModalDriver::TStep>& steps)
    {
        if (!SelectNode(entry))
            return false;
        {
            TModalDriver driver(steps);
            manager->actNewDeclare->trigger();
            EXPECT_EQ(driver.StepsLeft(), 0);
            EXPECT_EQ(driver.UnexpectedWindows(), 0);
        }
        return WaitFor([this] { return window->WinPages()->count() == 2; });
    }
    // Opens the listed return of the selected taxpayer; true once its tab is up.
    bool OpenReturn(const QString& caption)
    {
        if (!SelectNode(caption))
            return false;
        manager->actOpenDeclare->trigger();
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
        WaitFor([] { return false; }, 60);  // the command's last steps after its windows
        EXPECT_EQ(driver.UnexpectedWindows(), 0);
    }
    // The menu's title in the menu bar, then the entry in the menu that opens.
    void ClickMenu(const QString& title, const QString& entry)
    {
        auto* bar = Widget<QMenuBar>("stbMainMenu");
        ASSERT_NE(bar, nullptr);
        QAction* heading = EntryOf(bar, title);
        ASSERT_NE(heading, nullptr) << title.toStdString();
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
        QTest::mouseClick(bar->widgetForAction(item), Qt::LeftButton);
    }
    // An entry of the report panel on the left, after a click on its group's heading.
    void ClickPanelEntry(const QString& group, const QString& caption)
    {
        auto* panel = Widget<QWidget>("rgbReplist");
        ASSERT_NE(panel, nullptr);
        for (QPushButton* heading : panel->findChildren<QPushButton*>())
            if (heading->isVisible() && heading->text() == group)
                QTest::mouseClick(heading, Qt::LeftButton);
        for (QToolButton* entry : panel->findChildren<QToolButton*>())
            if (entry->isVisible() && entry->text() == caption) {
                QTest::mouseClick(entry, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no panel entry " << caption.toStdString();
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
    // Types `text` into the cell of the open report as the user does: the cell selected, the keys,
    // and Enter, which moves on and so counts the number at once.
    void TypeIntoCell(int row, int col, const QString& text, bool enter = true)
    {
        FocusGrid();
        Book()->SetActiveCell(row, col);
        // The first key opens the cell's editor, which takes the rest.
        for (const QChar c : text) {
            if (c.toLatin1())
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            else  // a character no key gives: typed through an input method
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        if (enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        WaitFor([] { return false; }, 30);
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
    void CloseTab()
    {
        auto* close = EditForm() ? EditForm()->findChild<QAction*>(QStringLiteral("actClose")) : nullptr;
        ASSERT_NE(close, nullptr);
        close->trigger();
        EXPECT_TRUE(WaitFor([this] { return window->WinPages()->count() == 1; }));
    }
};

// Types `text` into the cell of the open report as the user does: the cell selected, the keys,
// and Enter, which moves on and so counts the number at once.
inline void TypeIntoCell(TProgramRun& run, int row, int col, const QString& text, bool enter = true)
{
    run.TypeIntoCell(row, col, text, enter);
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
        qputenv("QVDECLARE_DATA", QFile::encodeName(m_data.path()));
        for (const QString& name : RequiredModuleNames() + QStringList{"actlog", "stdparams", "codebook", "qvsheet",
                                                                        "qvsheetview"} + m_returns)
            folder.AddModule(name);
        AutoAnswerMessages(QMessageBox::Yes);
        ClearShownMessages();
    }
    void TearDown() override
    {
        qApp->setProperty(QvAutoAnswerProperty, QVariant());
        qputenv("QVDECLARE_DATA", m_savedData);
    }

    QString FilePath(const QString& name) const { return files.filePath(name); }

    TTestProgramFolder folder;
    QTemporaryDir files;

private:
    QStringList m_returns;
    QTemporaryDir m_data;
    QByteArray m_savedData;
};
