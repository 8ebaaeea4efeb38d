// The base form of every window that the main window shows as a tab, in whichever module it
// lives, and the events of the hosting protocol.
//
// A form finds the host among the top-level widgets by the object name "QuivantFramer" and
// sends it:
//   QM_ADDSHEET     (synchronously) add a tab for the form; the host answers the tab sheet
//   QM_REMOVESHEET  (synchronously) remove the form's tab; sent from the form's destructor, so
//                   the host must take the form out of the sheet and delete the sheet later
//                   (deleteLater), never at once
//   QM_SHEETCAPTION (posted) the caption of the form in this tab sheet changed
// The host sends a hosted form:
//   QM_ENDEDIT      (synchronously) before the program closes: finish what is being typed, so
//                   that it counts as a change; the form ignores the event when it cannot (a
//                   value it refuses), and the program then stays open
// When the module's MdiForms flag is clear the form is an ordinary maximised top-level window.
#pragma once

#include <QEvent>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QTabWidget;

inline constexpr QEvent::Type QM_ADDSHEET = static_cast<QEvent::Type>(0x041F);
inline constexpr QEvent::Type QM_REMOVESHEET = static_cast<QEvent::Type>(0x0420);
inline constexpr QEvent::Type QM_SHEETCAPTION = static_cast<QEvent::Type>(0x0421);
inline constexpr QEvent::Type QM_ENDEDIT = static_cast<QEvent::Type>(0x0422);
inline constexpr char QvFramerObjectName[] = "QuivantFramer";

class TQvHostEvent : public QEvent {
public:
    TQvHostEvent(QEvent::Type type, QWidget* form, QWidget* sheet = nullptr)
        : QEvent(type), Form(form), Sheet(sheet)
    {
    }
    QWidget* Form;   // the form (QM_ADDSHEET, QM_REMOVESHEET)
    QWidget* Sheet;  // the answer of QM_ADDSHEET; the tab sheet of QM_SHEETCAPTION
};

class TQvForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TQvForm(QWidget* parent = nullptr);
    ~TQvForm() override;

    // Finishes the creation: hosts the form as a tab, or makes it a maximised top-level window.
    // A derived form calls it at the end of its constructor; showing a form that has not called
    // it calls it first.
    void AfterConstruction();

    // The tab sheet that holds the form; null when the form is not hosted.
    QWidget* HostSheet() const { return FHostSheet; }
    // Brings the form to the front: its tab becomes the current one when hosted.
    void BringToFront();

    QLabel* MainStatus() const { return m_mainStatus; }
    QLabel* ClockStatus() const { return m_clockStatus; }
    QLabel* AuthorStatusPane() const { return m_authorStatus; }

    // The host window of this thread, or null.
    static QWidget* FindFramerWindow();

    void setVisible(bool visible) override;

protected:
    void AttachToFramer();
    void DetachFromFramer();
    void UpdateFramerCaption();
    bool event(QEvent* event) override;

private:
    QTabWidget* HostTabs() const;

    QPointer<QWidget> FHostSheet;
    bool m_constructed = false;
    QLabel* m_mainStatus = nullptr;
    QLabel* m_clockStatus = nullptr;
    QLabel* m_authorStatus = nullptr;
};
