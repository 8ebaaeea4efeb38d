// The edit window's menus, toolbars and report group bar, built from the plug-in's records.
#include "ReportGroupBar.h"
#include "ReportItemControls.h"
#include "SingleDeclare.h"
#include "SingleDeclareParts.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

// Main toolbar: tbiMainMenu and its separator come first. Report toolbar: stiAllReport,
// separator, stiReportCaption, separator, spacer, separator; the plug-in's buttons follow.
constexpr int MainToolbarFirstIndex = 2;
constexpr int ReportToolbarFirstIndex = 6;

// The last right-aligned spacer of a toolbar; -1 when it has none.
int LastSpacerIndex(QToolBar* bar)
{
    // Searching from the end makes the last spacer win when a bar has several. Actions whose
    // widget has another object name, or that have no widget, are passed over.
    const QList<QAction*> actions = bar->actions();
    for (int i = int(actions.size()) - 1; i >= 0; --i) {
        QWidget* w = bar->widgetForAction(actions[i]);
        if (w && w->objectName() == RightAlignSpacerName)
            return i;
    }
    return -1;
}

// An index outside the list appends, because insertAction with a null "before" adds at the end.
// With 3 actions, index 1 lands before the second one, while 3 or -1 lands behind the third.
void InsertAt(QWidget* container, int index, QAction* action)
{
    const QList<QAction*> actions = container->actions();
    container->insertAction(index >= 0 && index < actions.size() ? actions[index] : nullptr, action);
}

// Frees the items the records hold (children first); the records stay.
void FreeItemsOf(TActionItemList& list)
{
    // The pointer is reset after the delete because UpdateCommandKeys treats a non-null Item as
    // alive and casts it. The records themselves belong to someone else and can be built again.
    for (TActionItemRec* rec : list) {
        if (!rec)
            continue;
        if (rec->Children)
            FreeItemsOf(*rec->Children);
        // Deleting a QAction also takes it off the toolbar or menu that shows it, so no separate
        // removal is needed.
        delete rec->Item;
        rec->Item = nullptr;
    }
}

}  // namespace


// Turns a list of records into actions, inserted from index on, so the fixed entries in front stay
// where they are. A null record moves on behind the toolbar's spacer, a record without Action
// becomes a separator, and the rest become bound items. Pass store as true only for the place
// whose items the records are to hold: the same records are also shown in drop-down menus, and
// storing there would overwrite Item.
void TfrmSingleDeclare::BuildItems(QWidget* container, TActionItemList* list, bool toolbar, bool store, int baseLevel,
                                   int index)
{
    if (!list)
        return;
    auto* bar = toolbar ? static_cast<QToolBar*>(container) : nullptr;
    for (TActionItemRec* rec : *list) {
        if (!rec) {
            if (bar) {
                // The spacer moves right as items are inserted before it, so its place is looked
                // up afresh. With the spacer at 5 and index at 5, after is 6 and the next item
                // goes behind it. The index never moves back, and without a spacer after is 0 and
                // nothing changes.
                const int after = LastSpacerIndex(bar) + 1;
                if (after > 0 && after > index)
                    index = after;
            }
            continue;
        }
        if (!rec->Action) {
            auto* separator = new QAction(container);
            separator->setSeparator(true);
            separator->setData(QVariant::fromValue(static_cast<void*>(rec)));
            InsertAt(container, index++, separator);
            if (store)
                rec->Item = separator;
            continue;
        }
        const bool hasChildren = rec->Children && !rec->Children->isEmpty();
        // Only the top level of a toolbar gives buttons. Their children are built with toolbar
        // false, so they become Menu or SubMenu entries.
        const TReportItemKind kind = toolbar ? (hasChildren ? TReportItemKind::BtnSub : TReportItemKind::Button)
                                             : (hasChildren ? TReportItemKind::SubMenu : TReportItemKind::Menu);
        auto* item = new TReportActionItem(kind, m_images, container);
        item->Bind(rec->Action);
        if (hasChildren) {
            QMenu* children = item->ChildMenu(this);
            // The children go into the item's own, separate menu, so both the index and the base
            // level start again at 0.
            BuildItems(children, rec->Children, false, store, 0, 0);
            // Only a toolbar button with DropDown keeps its command, since its MenuButtonPopup
            // mode has a face to click beside the arrow that opens the menu.
            if (!rec->DropDown || !toolbar)
                item->Bind(static_cast<IReportAction*>(nullptr));  // it only opens its children
        }
        InsertAt(container, index++, item);
        if (bar) {
            // The toolbar creates the button when the action is inserted, so the style and popup
            // mode can only be set after InsertAt.
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item))) {
                if (kind == TReportItemKind::Button)
                    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                if (hasChildren)
                    button->setPopupMode(rec->DropDown ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
            }
        }
        // Entries at level 0 get no indent at all. With baseLevel 1, as under the heading of the
        // active group, a record of Level 0 gets SetIndent(2) and one of Level 1 gets
        // SetIndent(3).
        if (!toolbar && baseLevel + rec->Level > 0)
            item->SetIndent(baseLevel + rec->Level + 1);
        if (store)
            rec->Item = item;
    }
}

// The order matters. The old items go first, or they would stay beside the new ones with no record
// pointing at them. The keys come last, because they are read from the items just built.
void TfrmSingleDeclare::Rebuild(QWidget* container, TActionItemList& list, bool toolbar, int firstIndex)
{
    FreeItemsOf(list);
    BuildItems(container, &list, toolbar, true, 0, firstIndex);
    UpdateCommandKeys();
}

// Collects the commands that have a shortcut from the menus, toolbars and groups, then changes
// only the difference to what the window already carries. It must run after the items were
// rebuilt, as Rebuild and UpdateReportGroup do.
void TfrmSingleDeclare::UpdateCommandKeys()
{
    // A key offered by a menu entry alone would be lost with the menu bar hidden (and doubled
    // by the drop-down menus that show the same commands), so the window carries each
    // command's key itself, exactly once.
    // A node that has its item is read through the item's guarded binding: a plug-in may have
    // freed the node's command since (a report instance released while its group still lists it).
    auto liveAction = [](const TActionItemRec* rec) -> IReportAction* {
        // A separator's item is no TReportLinkBase and so yields no command. A node without an
        // item falls back to its own Action.
        if (auto* link = dynamic_cast<TReportLinkBase*>(rec->Item))
            return link->BoundReportAction();
        return rec->Item ? nullptr : rec->Action;
    };
    QList<QAction*> wanted;
    std::function<void(const TActionItemList*)> collect = [&](const TActionItemList* list) {
        if (!list)
            return;
        for (const TActionItemRec* rec : *list) {
            if (!rec)
                continue;
            IReportAction* action = liveAction(rec);
            // The same command may stand in a menu, a toolbar and a group. The contains check
            // keeps it once in the list, by its ActionObject.
            if (action && !action->ShortCut().isEmpty() && !wanted.contains(action->ActionObject()))
                wanted.append(action->ActionObject());
            collect(rec->Children);
        }
    };
    for (const TActionItemList* list : {&m_systemItems, &m_editItems, &m_viewItems, &m_helpItems, &m_mainToolbarItems,
                                        &m_reportToolbarItems})
        collect(list);
    for (const TReportGroupRec* g : m_groups) {
        if (g)
            collect(g->Items);
    }
    // An entry whose action was destroyed reads as null and needs no removal, since a destroyed
    // QAction leaves its widgets by itself.
    for (const QPointer<QAction>& registered : std::as_const(m_commandKeys)) {
        if (registered && !wanted.contains(registered.data()))
            removeAction(registered);
    }
    m_commandKeys.clear();
    for (QAction* action : wanted) {
        // Adding an action that the widget already has would take it out and append it again, so
        // those present are left alone.
        if (!actions().contains(action))
            addAction(action);
        m_commandKeys.append(action);
    }
}

void TfrmSingleDeclare::RebuildMainToolbar() { Rebuild(stbMain, m_mainToolbarItems, true, MainToolbarFirstIndex); }
void TfrmSingleDeclare::RebuildReportToolbar() { Rebuild(stbReport, m_reportToolbarItems, true, ReportToolbarFirstIndex); }
void TfrmSingleDeclare::RebuildSystemMenu() { Rebuild(tbiSystem, m_systemItems, false, 0); }
void TfrmSingleDeclare::RebuildEditMenu() { Rebuild(tbiEdit, m_editItems, false, 0); }
void TfrmSingleDeclare::RebuildViewMenu() { Rebuild(tbiView, m_viewItems, false, 0); }
void TfrmSingleDeclare::RebuildHelpMenu() { Rebuild(tbiHelp, m_helpItems, false, 0); }

// A null group means all groups. Visibility and keys follow at the end because they read the Group
// and Item pointers that UpdateOneGroup sets.
void TfrmSingleDeclare::UpdateReportGroup(TReportGroupRec* group)
{
    if (group) {
        UpdateOneGroup(group);
    } else {
        for (TReportGroupRec* g : m_groups) {
            if (g)
                UpdateOneGroup(g);
        }
    }
    UpdateGroupVisibility();
    UpdateCommandKeys();
}

// Shows one group in two places: as a submenu of the menu bar and as a group of the report bar.
// The menu entry and the bar group are made on the first call and kept in the record; later calls
// refill them.
void TfrmSingleDeclare::UpdateOneGroup(TReportGroupRec* group)
{
    auto* submenuItem = static_cast<TReportActionItem*>(group->MenuItem);
    if (!submenuItem) {
        submenuItem = new TReportActionItem(TReportItemKind::MainMenu, m_images, stbMainMenu);
        submenuItem->ChildMenu(this);
        // Inserting before m_viewBarItem keeps the report groups in front of that entry, in the
        // order in which they were first updated.
        stbMainMenu->insertAction(m_viewBarItem, submenuItem);
        submenuItem->Bind(group->Action);
        group->MenuItem = submenuItem;
    }
    auto* barGroup = static_cast<TGroupBarGroup*>(group->Group);
    if (!barGroup) {
        // The bar is filled up until the index exists. With 1 group present and Index 3, three are
        // added, which makes 4 and lets Group(3) be fetched.
        while (rgbReplist->GroupCount() <= group->Index)
            rgbReplist->AddGroup();
        barGroup = rgbReplist->Group(group->Index);
        group->Group = barGroup;
    }
    QMenu* submenu = submenuItem->ChildMenu(this);
    // The old entries have the submenu as their parent, so clear deletes them along with removing
    // them. The records hold no pointer to them, because the rebuild passes store as false; their
    // Item is for the bar rows filled in below.
    submenu->clear();
    BuildItems(submenu, group->Items, false, false, 0, 0);

    IReportAction* action = group->Action;
    if (action)
        barGroup->SetCaption(action->Caption(), action->Hint(), Image(action->ImageIndex()));

    int position = 0;
    // Flattens the tree into consecutive rows, a parent directly before its children, with depth
    // shown by indentation alone. Below a top record of Level 0, a child of Level 0 gets
    // indentation 1 and a child of Level 2 gets 3. The result wraps at 256.
    std::function<void(TActionItemList*, int)> fill = [&](TActionItemList* items, int indentation) {
        if (!items)
            return;
        for (TActionItemRec* rec : *items) {
            if (!rec)
                continue;
            TGroupBarItem* item = barGroup->ItemAt(position++);
            item->SetUsed(true);
            item->SetIndentation((indentation + rec->Level) % 256);
            if (rec->Action)
                item->Bind(rec->Action);
            else
                item->MakeSeparator();
            // UpdateCommandKeys reads this pointer, so it has to be set for separators too. The
            // rows stay with the bar and are taken again by position at the next update.
            rec->Item = item;
            fill(rec->Children, indentation + rec->Level + 1);
        }
    };
    fill(group->Items, 0);
    // A group that shrank keeps its surplus rows but marks them unused. After going from 5 rows to
    // 3, these are rows 3 and 4.
    for (int i = position; i < barGroup->ItemCount(); ++i)
        barGroup->ItemAt(i)->SetUsed(false);
}

// Starts from the bar's groups, not from the records, so that a bar group to which no record
// points any more is hidden and disabled as well. The same happens when the record has no Action.
void TfrmSingleDeclare::UpdateGroupVisibility()
{
    for (TGroupBarGroup* barGroup : rgbReplist->Groups()) {
        TReportGroupRec* owner = nullptr;
        for (TReportGroupRec* g : m_groups) {
            if (g && g->Group == barGroup)
                owner = g;
        }
        const bool visible = owner && owner->Action && owner->Action->Visible();
        const bool enabled = owner && owner->Action && owner->Action->Enabled();
        barGroup->setVisible(visible);
        barGroup->setEnabled(enabled);
    }
}

// Recognises the group by its command with index 0 for the active report. Only the top level of a
// group is searched, and if several groups match, the last one is returned.
TReportGroupRec* TfrmSingleDeclare::ActiveGroup()
{
    IQvDeclare2* declaration = Declaration();
    TQvReportData* active = declaration ? declaration->GetActiveReportData(m_decl) : nullptr;
    if (!active)
        return nullptr;
    TReportGroupRec* found = nullptr;
    for (TReportGroupRec* g : m_groups) {
        if (!g || !g->Items)
            continue;
        for (TActionItemRec* rec : *g->Items) {
            if (rec && rec->Action && rec->Action->CommandIndex() == 0 && rec->Action->CommandReport() == active)
                found = g;
        }
    }
    return found;
}

// Builds the menu anew on each call. The active group is spelled out in place under a disabled
// heading, the others become submenus, and a null entry becomes a separator. With the report list
// hidden the menu stays empty.
void TfrmSingleDeclare::BuildAllReportsMenu()
{
    m_allReportsDrop->clear();
    if (m_reportListHidden)
        return;
    m_allReportsDrop->addAction(actShowLeft);
    m_allReportsDrop->addSeparator();
    TReportGroupRec* active = ActiveGroup();
    for (TReportGroupRec* g : m_groups) {
        if (!g) {
            m_allReportsDrop->addSeparator();
        } else if (g == active) {
            m_allReportsDrop->addSeparator();
            auto* heading = new TReportActionItem(TReportItemKind::Menu, m_images, m_allReportsDrop);
            heading->Bind(g->Action);
            heading->setEnabled(false);
            m_allReportsDrop->addAction(heading);
            // The current number of actions as index means "append", and base level 1 sets the
            // entries in below the heading.
            BuildItems(m_allReportsDrop, g->Items, false, false, 1, int(m_allReportsDrop->actions().size()));
            m_allReportsDrop->addSeparator();
        } else if (g->Action) {
            auto* sub = new TReportActionItem(TReportItemKind::SubMenu, m_images, m_allReportsDrop);
            sub->Bind(g->Action);
            BuildItems(sub->ChildMenu(m_allReportsDrop), g->Items, false, false, 0, 0);
            m_allReportsDrop->addAction(sub);
        }
    }
}

void TfrmSingleDeclare::BuildMainMenuDropDown()
{
    m_mainMenuDrop->clear();
    m_mainMenuDrop->addAction(actShowMenuBar);
    m_mainMenuDrop->addSeparator();
    // The entry opens the very QMenu that the Rebuild methods fill, not a copy, so its contents
    // follow without rebuilding this drop-down.
    auto link = [this](QMenu* menu, const QString& caption, int image) {
        auto* item = new QAction(Image(image), caption, m_mainMenuDrop);
        item->setMenu(menu);
        m_mainMenuDrop->addAction(item);
        return item;
    };
    link(tbiSystem, QStringLiteral("&S.系统功能项目"), 0);
    link(tbiEdit, QStringLiteral("&E.编辑功能项目"), 125);
    QAction* view = link(tbiView, QStringLiteral("&V.查看选项"), 81);
    link(tbiHelp, QStringLiteral("&H.帮助"), 13);
    m_mainMenuDrop->addSeparator();
    m_mainMenuDrop->addAction(actClose);
    m_mainMenuDrop->addSeparator();
    m_mainMenuDrop->addAction(actExitApplication);
    if (m_reportListHidden)
        return;
    // Without a group that has an Action, the code below would insert nothing but separators.
    bool any = false;
    for (TReportGroupRec* g : m_groups)
        any = any || (g && g->Action);
    if (!any)
        return;
    QAction* before = view;
    auto* closing = new QAction(m_mainMenuDrop);
    closing->setSeparator(true);
    m_mainMenuDrop->insertAction(before, closing);
    before = closing;
    // Walks backwards and puts each entry before the one inserted last, which restores the forward
    // order. Groups A, null, B end up as: separator, A, separator, B, separator, then the view
    // entry.
    for (qsizetype i = m_groups.size() - 1; i >= 0; --i) {
        TReportGroupRec* g = m_groups[i];
        QAction* entry;
        if (g && g->Action) {
            auto* sub = new TReportActionItem(TReportItemKind::SubMenu, m_images, m_mainMenuDrop);
            sub->Bind(g->Action);
            BuildItems(sub->ChildMenu(m_mainMenuDrop), g->Items, false, false, 0, 0);
            entry = sub;
        } else {
            entry = new QAction(m_mainMenuDrop);
            entry->setSeparator(true);
        }
        m_mainMenuDrop->insertAction(before, entry);
        before = entry;
    }
    auto* opening = new QAction(m_mainMenuDrop);
    opening->setSeparator(true);
    m_mainMenuDrop->insertAction(before, opening);
}
