// Report actions: every command that a declaration or a report offers in the edit window, and
// the routines that build the action trees handed to the window.
//
// A report action is a QAction that also carries the declaration record, the report instance
// and a command number, and answers IReportAction, through which alone the window reaches it.
// The window keeps its menu, toolbar and group-bar items in step through links: every property
// setter tells each registered IReportActionLink, stores the value and then signals the change,
// and does nothing when the value is unchanged.
#pragma once

#include "DeclareIntf.h"
#include "ReportActionIntf.h"

#include <QAction>
#include <QKeySequence>
#include <QUuid>
#include <functional>

using TReportActionList = QList<TCustomReportAction*>;

class TCustomReportAction : public QAction, public IReportAction {
    Q_OBJECT

public:
    using THandler = std::function<void(TReportAction* sender)>;

    // Appends itself to `list` when one is given and removes itself from it when destroyed.
    TCustomReportAction(QObject* owner, TReportActionList* list);
    ~TCustomReportAction() override;

    // IReportAction.
    QAction* ActionObject() override { return this; }
    void AddLink(IReportActionLink* link) override;
    void RemoveLink(IReportActionLink* link) override;
    std::int32_t CommandIndex() const override { return ActionIndex; }
    TQvReportData* CommandReport() const override { return ReportData; }

    bool AutoCheck() const { return m_autoCheck; }
    void SetAutoCheck(bool value);
    QString Caption() const override { return m_caption; }
    void SetCaption(const QString& value);
    bool Checked() const override { return m_checked; }
    void SetChecked(bool value);
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool value) override;
    std::int32_t GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(std::int32_t value);
    std::int32_t HelpContext() const { return m_helpContext; }
    virtual void SetHelpContext(std::int32_t value);
    QString HelpKeyword() const { return m_helpKeyword; }
    virtual void SetHelpKeyword(const QString& value);
    TReportHelpType HelpType() const { return m_helpType; }
    void SetHelpType(TReportHelpType value);
    QString Hint() const override { return m_hint; }
    void SetHint(const QString& value) override;
    std::int32_t ImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(std::int32_t value);
    QKeySequence ShortCut() const override { return m_shortCut; }
    void SetShortCut(const QKeySequence& value);
    bool Visible() const override { return m_visible; }
    void SetVisible(bool value) override;
    QChar MenuChar() const override { return m_menuChar; }
    void SetMenuChar(QChar value);
    QString ShortCaption() const override { return m_shortCaption; }
    void SetShortCaption(const QString& value);
    bool Default() const override { return m_default; }
    void SetDefault(bool value);

    std::int32_t ActionIndex = 0;
    TDeclareRec* DeclareData = nullptr;
    TQvReportData* ReportData = nullptr;

    // The execute handler; an action without one is disabled while DisableIfNoHandler is set.
    THandler OnExecute;
    bool DisableIfNoHandler = false;
    // Runs the handler when the action is enabled; false when nothing ran.
    bool Execute() override;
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
TActionItemRec* NewActionItem(IReportAction* action, std::int32_t level);

// The plug-in's own action behind a command it handed out: every IReportAction that a plug-in
// meets (through its reports, its declaration or its trees) is one of its report actions.
inline TReportAction* OwnAction(IReportAction* action) { return static_cast<TReportAction*>(action); }

// Frees every object of the list, the last first, then empties the list.
template <class T>
void FreeObjects(QList<T*>& list)
{
    while (!list.isEmpty())
        delete list.takeLast();
}
