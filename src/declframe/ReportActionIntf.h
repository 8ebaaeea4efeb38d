// A command as the edit window sees it. The declaration plug-ins make their commands (report
// actions) and hand them to the window in action trees and report groups; the window shows them
// in its menus, toolbars, report panel and check messages and runs them, through this interface
// only: it never compiles or links the plug-ins' action classes, and never recognises an action
// by its class. Every property change reaches the window's items through IReportActionLink.
#pragma once

#include <QChar>
#include <QKeySequence>
#include <QString>
#include <QUuid>
#include <cstdint>

class QAction;
struct TQvReportData;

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

class IReportAction {
public:
    // The QObject of the command: an item guards its binding with it, as the plug-in frees its
    // commands when it rebuilds them.
    virtual QAction* ActionObject() = 0;
    virtual void AddLink(IReportActionLink* link) = 0;
    virtual void RemoveLink(IReportActionLink* link) = 0;
    // Runs the command when it is enabled and has a handler; false when nothing ran.
    virtual bool Execute() = 0;

    // The command's number in its list (0 shows a report instance) and the instance it belongs
    // to (null for a declaration's command).
    virtual std::int32_t CommandIndex() const = 0;
    virtual TQvReportData* CommandReport() const = 0;

    virtual QString Caption() const = 0;
    virtual QString ShortCaption() const = 0;
    virtual QChar MenuChar() const = 0;  // QChar() for none
    virtual QString Hint() const = 0;
    virtual void SetHint(const QString& value) = 0;
    virtual std::int32_t ImageIndex() const = 0;
    virtual QKeySequence ShortCut() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool value) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual bool Checked() const = 0;
    virtual bool Default() const = 0;

protected:
    ~IReportAction() = default;
};
