// The menu, toolbar and group-bar items of the edit window that show a declaration's report
// actions, and the links that keep each item in step with its action. A report action tells its
// linked items every change through IReportActionLink; each kind of item shows it its own way
// (a menu the menu letter and the full caption, a button the short caption, a group-bar entry
// the full caption). An item bound to an ordinary QAction of the window simply mirrors it. A
// report action is known by the interface it is handed over as (IReportAction), never by its
// class.
//
// Items hold their action through a guarded pointer: an action freed by its plug-in leaves the
// item unbound, never dangling. A click never runs the command under the item's own feet: the
// command may rebuild the menu, toolbar or group bar that holds the item (a report-set change,
// releasing the declaration data), so it runs once the click has returned to the event loop.
#pragma once

#include "ElidedButton.h"
#include "DeclareIntf.h"
#include "exImageList.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

class QMenu;
class QVBoxLayout;

// "&" + menu letter + "." (when there is one) followed by shortCaption, or by caption when
// shortCaption is empty.
QString MenuCaption(QChar menuChar, const QString& shortCaption, const QString& caption);

// Runs the action (a report action's own execute, an ordinary action's trigger) once control is
// back in the event loop; an action freed before then does not run.
void PostActionRun(QAction* action, IReportAction* report = nullptr);

// Binding to an action, shared by the menu and toolbar items and the group-bar entries.
class TReportLinkBase : public IReportActionLink {
public:
    QAction* BoundAction() const { return m_action; }
    // The report action the item is bound to; null for an ordinary action or none.
    IReportAction* BoundReportAction() const { return m_action ? m_report : nullptr; }

    void SetAutoCheck(bool) override {}
    void SetCaption(const QString&) override {}
    void SetChecked(bool) override {}
    void SetDefault(bool) override {}
    void SetEnabled(bool) override {}
    void SetGroupIndex(std::int32_t) override {}
    void SetHelpContext(std::int32_t) override {}
    void SetHelpKeyword(const QString&) override {}
    void SetHelpType(TReportHelpType) override {}
    void SetHint(const QString&) override {}
    void SetImageIndex(std::int32_t) override {}
    void SetShortCut(const QKeySequence&) override {}
    void SetVisible(bool) override {}
    void SetReportCaption(QChar, const QString&, const QString&) override {}

protected:
    ~TReportLinkBase();
    // Binds to an ordinary action or to a report action (null unbinds) and refreshes the item.
    void BindTo(QAction* action);
    void BindTo(IReportAction* report);
    // Refreshes the item from its action (binding, and every change of an ordinary action).
    virtual void ActionChanged() = 0;
    // Runs the bound action from the event loop (PostActionRun).
    void RunAction();

    // Leaves the action.
    void Unbind();

private:
    QPointer<QAction> m_action;
    IReportAction* m_report = nullptr;  // valid while m_action lives
    QMetaObject::Connection m_changed;
};

enum class TReportItemKind {
    MainMenu,  // a report group's submenu in the menu bar: text only, menu letter + short caption
    Menu,      // menu item: menu letter + caption, shows the action's key (the window carries it)
    SubMenu,   // menu item with children: menu letter + caption
    Button,    // toolbar button: image and short caption
    BtnSub,    // toolbar button with children: short caption
};

class TReportActionItem : public QAction, public TReportLinkBase {
    Q_OBJECT
public:
    TReportActionItem(TReportItemKind kind, TexImageList* images, QObject* parent);
    ~TReportActionItem() override;

    TReportItemKind Kind() const { return m_kind; }
    void Bind(QAction* action) { BindTo(action); }
    void Bind(IReportAction* action) { BindTo(action); }
    // Full-width blanks in front of the caption (indentation in menus).
    void SetIndent(int blanks);
    // The item's own submenu for its children, made on first use; freed with the item.
    QMenu* ChildMenu(QWidget* parent);

    void SetAutoCheck(bool value) override;
    void SetChecked(bool value) override;
    void SetDefault(bool value) override;
    void SetEnabled(bool value) override;
    void SetGroupIndex(std::int32_t) override {}
    void SetHelpContext(std::int32_t) override {}
    void SetHint(const QString& value) override;
    void SetImageIndex(std::int32_t value) override;
    void SetShortCut(const QKeySequence& value) override;
    void SetVisible(bool value) override;
    void SetReportCaption(QChar menuChar, const QString& shortCaption, const QString& caption) override;

protected:
    void ActionChanged() override;

private:
    void ShowCaption(const QString& caption);
    void ShowText();

    TReportItemKind m_kind;
    QPointer<TexImageList> m_images;
    QPointer<QMenu> m_menu;
    QString m_caption;
    // Shown beside a menu item's caption; never registered by the item, so that a command has
    // one key whichever menus show it (the window registers the command itself).
    QKeySequence m_shortcut;
    int m_indent = 0;
};

// One entry of a group of the report group bar; a long caption is elided to the bar's width.
class TGroupBarItem : public TElidedButton<QToolButton>, public TReportLinkBase {
    Q_OBJECT
public:
    TGroupBarItem(TexImageList* images, QWidget* parent);
    ~TGroupBarItem() override;

    void Bind(QAction* action) { BindTo(action); }
    void Bind(IReportAction* action) { BindTo(action); }
    void SetIndentation(int level);
    int Indentation() const { return m_indentation; }
    // A separator line across the group: no image, no caption, no click.
    void MakeSeparator();
    bool IsSeparator() const { return m_separator; }
    // Whether the entry belongs to the group's filled part (a hidden entry waits for reuse).
    void SetUsed(bool used);
    bool IsUsed() const { return m_used; }

    void SetCaption(const QString& value) override;
    void SetChecked(bool value) override;
    void SetEnabled(bool value) override;
    void SetHint(const QString& value) override;
    void SetImageIndex(std::int32_t value) override;
    void SetVisible(bool value) override;
    void SetReportCaption(QChar, const QString&, const QString& caption) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void ActionChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetSeparator(bool separator);

    QPointer<TexImageList> m_images;
    int m_indentation = 0;
    bool m_separator = false;
    bool m_used = false;
    bool m_actionVisible = true;
};
