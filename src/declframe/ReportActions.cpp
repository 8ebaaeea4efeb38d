/*
 * Keeps a command's properties in step between the action, the registered links of the edit window
 * and the underlying QAction, and runs the command's handler. A setter returns at once on an
 * unchanged value; otherwise it tells the links, stores the value and emits changed, and some
 * setters also pass it on to QAction. A trigger from Qt and a direct call both end in Execute,
 * which refreshes the enabled state, ends a running cell edit and then calls the handler. The
 * functions at the end build actions, groups and tree items from the given values; assigning
 * OnExecute is left to their caller.
 */
#include "ReportActions.h"

#include "EditWindowIntf.h"

#include <QPointer>

// The action enters the list by itself, so callers must not append it again. The list does not own
// it: the QObject owner does, and the list must outlive the action because the destructor still
// reaches into it.
TCustomReportAction::TCustomReportAction(QObject* owner, TReportActionList* list)
    : QAction(owner), m_list(list)
{
    if (m_list)
        m_list->append(this);
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

TCustomReportAction::~TCustomReportAction()
{
    if (m_list)
        m_list->removeOne(this);
}

void TCustomReportAction::AddLink(IReportActionLink* link)
{
    // A link registered twice would be told of each change twice. Registration sends no current
    // values; a link learns of later changes only.
    if (link && !m_links.contains(link))
        m_links.append(link);
}

void TCustomReportAction::RemoveLink(IReportActionLink* link) { m_links.removeOne(link); }

// The links are told from a snapshot, so one that is removed during the round is still called if
// its turn has not come; its object has to last until the round ends.
template <class F>
void TCustomReportAction::TellLinks(F&& call)
{
    // A link may unregister itself while it is told.
    const QList<IReportActionLink*> links = m_links;
    for (IReportActionLink* link : links)
        call(link);
}

void TCustomReportAction::Signal() { emit changed(); }

void TCustomReportAction::SetAutoCheck(bool value)
{
    if (m_autoCheck == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetAutoCheck(value); });
    m_autoCheck = value;
    Signal();
}

void TCustomReportAction::SetCaption(const QString& value)
{
    if (m_caption == value)
        return;
    // The field still holds the old caption here, so the new one is passed as the argument. The
    // menu character and short caption go along unchanged, as the link takes the three together.
    TellLinks([&](IReportActionLink* l) { l->SetReportCaption(m_menuChar, m_shortCaption, value); });
    m_caption = value;
    setText(value);
    Signal();
}

void TCustomReportAction::SetMenuChar(QChar value)
{
    if (m_menuChar == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetReportCaption(value, m_shortCaption, m_caption); });
    m_menuChar = value;
    Signal();
}

void TCustomReportAction::SetShortCaption(const QString& value)
{
    if (m_shortCaption == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetReportCaption(m_menuChar, value, m_caption); });
    m_shortCaption = value;
    Signal();
}

void TCustomReportAction::SetChecked(bool value)
{
    // While a change is under way, a link that answers by calling SetChecked on this same action
    // is ignored, whatever value it passes. This stops the two from calling each other endlessly.
    if (m_checking || m_checked == value)
        return;
    m_checking = true;
    TellLinks([&](IReportActionLink* l) { l->SetChecked(value); });
    m_checked = value;
    // Checking one member of a positive group unchecks the others: with A checked in group 2,
    // B.SetChecked(true) stores B's state and then calls A.SetChecked(false). That call skips this
    // block because A is no longer checked, so the recursion ends there. Unchecking never checks
    // another member, so a group may have none checked.
    if (m_groupIndex > 0 && m_checked && m_list) {
        // A copy, since the links and listeners reached through SetChecked could change the list
        // during the loop.
        const TReportActionList others = *m_list;
        for (TCustomReportAction* other : others) {
            // The class name is compared exactly, so a member whose metaobject reports a derived
            // class keeps its check mark.
            if (other != this && other->m_groupIndex == m_groupIndex &&
                qstrcmp(other->metaObject()->className(), "TCustomReportAction") == 0)
                other->SetChecked(false);
        }
    }
    Signal();
    m_checking = false;
}

void TCustomReportAction::SetEnabled(bool value)
{
    if (m_enabled == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetEnabled(value); });
    m_enabled = value;
    setEnabled(value);
    Signal();
}

void TCustomReportAction::SetGroupIndex(std::int32_t value)
{
    if (m_groupIndex == value)
        return;
    // Stored before the links are told, unlike in the other setters: a link that reads the action
    // back already sees the new group. Joining a group unchecks nobody; that happens at the next
    // SetChecked(true).
    m_groupIndex = value;
    TellLinks([&](IReportActionLink* l) { l->SetGroupIndex(value); });
    Signal();
}

void TCustomReportAction::SetHelpContext(std::int32_t value)
{
    if (m_helpContext == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetHelpContext(value); });
    m_helpContext = value;
    Signal();
}

void TCustomReportAction::SetHelpKeyword(const QString& value)
{
    if (m_helpKeyword == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetHelpKeyword(value); });
    m_helpKeyword = value;
    Signal();
}

void TCustomReportAction::SetHelpType(TReportHelpType value)
{
    if (m_helpType == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetHelpType(value); });
    m_helpType = value;
    Signal();
}

void TCustomReportAction::SetHint(const QString& value)
{
    if (m_hint == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetHint(value); });
    m_hint = value;
    setToolTip(value);
    setStatusTip(value);
    Signal();
}

void TCustomReportAction::SetImageIndex(std::int32_t value)
{
    if (m_imageIndex == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetImageIndex(value); });
    m_imageIndex = value;
    Signal();
}

void TCustomReportAction::SetShortCut(const QKeySequence& value)
{
    if (m_shortCut == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetShortCut(value); });
    m_shortCut = value;
    // Passing the keys to QAction makes them fire triggered, which the constructor connected to
    // Execute.
    setShortcut(value);
    Signal();
}

void TCustomReportAction::SetVisible(bool value)
{
    if (m_visible == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetVisible(value); });
    m_visible = value;
    setVisible(value);
    Signal();
}

void TCustomReportAction::SetDefault(bool value)
{
    if (m_default == value)
        return;
    TellLinks([&](IReportActionLink* l) { l->SetDefault(value); });
    m_default = value;
    Signal();
}

void TCustomReportAction::Update()
{
    // With the flag set, the enabled state follows the handler: an empty OnExecute disables the
    // action, an assigned one enables it. Without the flag, the value last given to SetEnabled
    // stands.
    if (DisableIfNoHandler)
        SetEnabled(static_cast<bool>(OnExecute));
}

bool TCustomReportAction::Execute()
{
    Update();
    if (!m_enabled || !OnExecute)
        return false;
    // What is being typed is ended first, as Enter ends it: an entry the cell refuses keeps the
    // cell in edit with its message, and the command does not run on the figures without it.
    // Ending it may rebuild the declaration's commands, this one among them.
    const QPointer<TCustomReportAction> self(this);
    // The order of the tests matters: self is checked before m_enabled and OnExecute, which must
    // not be read once the action is gone. Both are tested again because ending the edit may have
    // changed them. Without declaration data or an edit window there is no edit to end.
    if (IDeclareEditWindow* window = DeclareData ? DeclareData->EditWindow : nullptr)
        if (!window->EndCellEdit() || !self || !m_enabled || !OnExecute)
            return false;
    // A copy: the handler may free the action (a report rebuilding its commands).
    THandler handler = OnExecute;
    // The cast is unchecked, so an action with a handler must really be a TReportAction. No member
    // may be touched after this call; true says that the handler ran, not what came of it.
    handler(static_cast<TReportAction*>(this));
    return true;
}

TReportAction::TReportAction(QObject* owner, TReportActionList* list)
    : TCustomReportAction(owner, list)
{
    // Set after the base constructor, so it applies to every TReportAction until a caller clears
    // it, as NewReportGroup does.
    DisableIfNoHandler = true;
}

TReportAction* CreateReportAction(QObject* owner, TReportActionList* list, TDeclareRec* declare,
                                  TQvReportData* report, const QKeySequence& shortCut,
                                  std::int32_t actionIndex, std::int32_t imageIndex, bool visible,
                                  bool isDefault, bool enabled, bool /*reserved*/, QChar menuChar,
                                  const QString& shortCaption, const QString& caption,
                                  const QString& hint)
{
    // No link is registered yet, so the setters below reach just the fields, the QAction and
    // listeners of changed. The action is already in the list, if one was given, before its
    // properties are filled in.
    auto* action = new TReportAction(owner, list);
    action->DeclareData = declare;
    action->ReportData = report;
    action->SetShortCut(shortCut);
    action->ActionIndex = actionIndex;
    action->SetImageIndex(imageIndex);
    action->SetVisible(visible);
    action->SetDefault(isDefault);
    action->SetEnabled(enabled);
    action->SetMenuChar(menuChar);
    action->SetShortCaption(shortCaption);
    action->SetCaption(caption);
    action->SetHint(hint);
    return action;
}

TReportGroupRec* NewReportGroup(QObject* owner, TReportActionList* list, std::int32_t index,
                                std::int32_t imageIndex, QChar menuChar, const QString& shortCaption,
                                const QString& caption, const QString& hint, bool enabled, bool visible)
{
    auto* group = new TReportGroupRec;
    TReportAction* action = CreateReportAction(owner, list, nullptr, nullptr, QKeySequence(), index, imageIndex,
                                               visible, false, enabled, false, menuChar, shortCaption, caption, hint);
    // A group's action gets no handler here; with the flag left on, the first Update would disable
    // it and override the enabled argument.
    action->DisableIfNoHandler = false;
    group->Action = action;
    group->Index = index;
    // The item list starts empty and, like the group record, is a plain heap object handed to the
    // caller, whereas the action belongs to the owner.
    group->Items = new TActionItemList;
    return group;
}

// Stores the action pointer as given and registers no link with it, so the item does not notice
// when the action is freed.
TActionItemRec* NewActionItem(IReportAction* action, std::int32_t level)
{
    auto* item = new TActionItemRec;
    item->Action = action;
    item->Level = level;
    return item;
}
