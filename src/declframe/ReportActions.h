// Report actions: every command that a declaration or a report offers in the edit window, and
// the routines that build and release the action trees handed to the window.
//
// A report action is a QAction that also carries the declaration record, the report instance
// and a command number. The edit window keeps its menu, toolbar and group-bar items in step
// through links: every property setter tells each registered IReportActionLink, stores the value
// and then signals the change, and does nothing when the value is unchanged.
#pragma once

#include "DeclareIntf.h"

#include <QAction>
#include <QKeySequence>
#include <QUuid>
#include <functional>

enum class TReportHelpType { Keyword = 0, Context = 1 };

// What an item of the edit window learns from its action.
class IReportActionLink {
public:
    static constexpr QUuid IID{0xEC8C0004, 0x4A96, 0x4743, 0xAC, 0x5D, 0xA7, 0x5F, 0x7B, 0xE3, 0xE1, 0xB9};
    virtual void SetAutoCheck(bool value) = 0;
    virtual void SetCaption(const QString& value) = 0;
    virtual void SetChecked(bool value) = 0;
    virtual void SetDefault(bool value) = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual void SetGroupIndex(std::int32_t value) = 0;
    virtual void SetHelpContext(std::int32_t value) = 0;
    virtual void SetHelpKeyword(const QString& value) = 0;
    virtual void SetHelpType(TReportHelpType value) = 0;
    virtual void SetHint(const QString& value) = 0;
    virtual void SetImageIndex(std::int32_t value) = 0;
    virtual void SetShortCut(const QKeySequence& value) = 0;
    virtual void SetVisible(bool value) = 0;
    // A change of caption, short caption or menu character arrives with all three values.
    virtual void SetReportCaption(QChar menuChar, const QString& shortCaption, const QString& caption) = 0;

protected:
    ~IReportActionLink() = default;
};

using TReportActionList = QList<TCustomReportAction*>;

class TCustomReportAction : public QAction {
    Q_OBJECT

public:
    using THandler = std::function<void(TReportAction* sender)>;

    // Appends itself to `list` when one is given and removes itself from it when destroyed.
    TCustomReportAction(QObject* owner, TReportActionList* list);
    ~TCustomReportAction() override;

    void AddLink(IReportActionLink* link);
    void RemoveLink(IReportActionLink* link);

    bool AutoCheck() const { return m_autoCheck; }
    void SetAutoCheck(bool value);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    std::int32_t GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(std::int32_t value);
    std::int32_t HelpContext() const { return m_helpContext; }
    virtual void SetHelpContext(std::int32_t value);
    QString HelpKeyword() const { return m_helpKeyword; }
    virtual void SetHelpKeyword(const QString& value);
    TReportHelpType HelpType() const { return m_helpType; }
    void SetHelpType(TReportHelpType value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString& value);
    std::int32_t ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(std::int32_t value);
    QKeySequence ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence& value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    QChar MenuChar() const { return m_menuChar; }  // QChar() for none
    void SetMenuChar(QChar value);
    QString ShortCaption() const { return m_shortCaption; }
    void SetShortCaption(const QString& value);
    bool Default() const { return m_default; }
    void SetDefault(bool value);

    std::int32_t ActionIndex = 0;
    TDeclareRec* DeclareData = nullptr;
    TQvReportData* ReportData = nullptr;

    // The execute handler; an action without one is disabled while DisableIfNoHandler is set.
    THandler OnExecute;
    bool DisableIfNoHandler = false;
    // Runs the handler when the action is enabled; false when nothing ran.
    bool Execute();
    // Applies DisableIfNoHandler.
    void Update();

private:
    template <class F>
    void TellLinks(F&& call);
    void Signal();

    TReportActionList* m_list = nullptr;
    QList<IReportActionLink*> m_links;
    bool m_autoCheck = false;
    QString m_caption;
    bool m_checked = false;
    bool m_checking = false;
    bool m_enabled = true;
    std::int32_t m_groupIndex = 0;
    std::int32_t m_helpContext = 0;
    QString m_helpKeyword;
    TReportHelpType m_helpType = TReportHelpType::Context;
    QString m_hint;
    std::int32_t m_imageIndex = -1;
    QKeySequence m_shortCut;
    bool m_visible = true;
    QChar m_menuChar;
    QString m_shortCaption;
    bool m_default = false;
};

// The action class of every declaration and report command: disabled without a handler.
class TReportAction : public TCustomReportAction {
    Q_OBJECT

public:
    TReportAction(QObject* owner, TReportActionList* list);
};

TReportAction* CreateReportAction(QObject* owner, TReportActionList* list, TDeclareRec* declare,
                                  TQvReportData* report, const QKeySequence& shortCut,
                                  std::int32_t actionIndex, std::int32_t imageIndex, bool visible,
                                  bool isDefault, bool enabled, bool reserved, QChar menuChar,
                                  const QString& shortCaption, const QString& caption,
                                  const QString& hint);

// A report group whose action (kept in `list`) stays enabled without a handler.
TReportGroupRec* NewReportGroup(QObject* owner, TReportActionList* list, std::int32_t index,
                                std::int32_t imageIndex, QChar menuChar, const QString& shortCaption,
                                const QString& caption, const QString& hint, bool enabled, bool visible);
// A tree node; a null action makes a separator.
TActionItemRec* NewActionItem(TCustomReportAction* action, std::int32_t level);

// Frees every object of the list, the last first, then empties the list.
template <class T>
void FreeObjects(QList<T*>& list)
{
    while (!list.isEmpty())
        delete list.takeLast();
}

// Releases a node with its children; the window's items only when freeItems is set. The
// actions are never freed here.
void FreeActionItem(TActionItemRec* item, bool freeItems);
void ClearActionItems(TActionItemList& list, bool freeItems);
void FreeReportGroup(TReportGroupRec* group);
void ClearReportGroups(TReportGroupList& list);
