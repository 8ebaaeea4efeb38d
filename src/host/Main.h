// The main window: a tabbed frame whose tab 0 is the taxpayer manager and whose further tabs
// hold the windows of other modules, which ask for their tab through the hosting events.
#pragma once

#include "exImageList.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QTimer;
class TQvFramer;
class TQvPageControl;
class TQvTabSheet;
class TQvHostEvent;

class TQuivantMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Makes the window of tab 0 (the taxpayer manager); it attaches itself as a tab when created.
    using TManagerFactory = std::function<QWidget*()>;

    explicit TQuivantMainForm(QWidget* parent = nullptr);
    ~TQuivantMainForm() override;

    // The window takes the framer over and frees it first when it is destroyed.
    void SetFramer(TQvFramer* framer);
    TQvFramer* Framer() const { return m_framer; }
    void SetManagerFactory(TManagerFactory factory) { m_managerFactory = std::move(factory); }
    // Builds the taxpayer manager (it loads the register) without showing it: the start-up does
    // this while the splash is up. The manager shows when the window is first activated.
    void PrepareManager();

    TQvPageControl* WinPages() const { return m_pages; }
    QWidget* TaxpayerManager() const { return m_manager; }
    QLabel* MainStatus() const { return m_mainStatus; }

    // A command of the framer for the taxpayer manager ("Import", "Homepage", "Feedback",
    // "TaxpayerEdited"); handed to its ExecuteHostCommand(QString, QVariant) when it has one.
    Q_INVOKABLE bool ManagerCommand(const QString& verb, const QVariant& argument);

    // The declarations of the hosted windows whose data is modified, in tab order.
    QList<struct TDeclareRec*> ModifiedDeclarations() const;
    // Before the window closes or the register is backed up: what is being typed in every tab
    // ends (a tab refusing its entry comes to the front with its message), then the question
    // over the modified declarations saves each or leaves it unsaved as the user answers. False
    // when an entry is refused, the user cancels or a save fails (told with `notDone`, what does
    // not happen then).
    bool SaveModifiedAsAsked(const QString& notDone);

signals:
    // The window agreed to close: the run ends.
    void CloseAccepted();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AppActivate();
    void AddSheet(TQvHostEvent* event);
    void RemoveSheet(TQvHostEvent* event);
    void SheetCaption(TQvHostEvent* event);
    void PageChanged(int index);
    // Brings `page` to the front as it is, without leaving the page in front first.
    void KeepPage(QWidget* page);
    void CloseActivePage();
    void ShowActiveCaption();
    void UpdateTabWidth();

    TQvPageControl* m_pages;
    QLabel* m_mainStatus;
    QLabel* m_clockStatus;
    QLabel* m_authorStatus;
    QTimer* m_clock;
    TexImageList m_ilSmall;
    TQvFramer* m_framer = nullptr;
    QPointer<QWidget> m_manager;
    bool m_managerShown = false;
    TManagerFactory m_managerFactory;
    bool m_destroying = false;
    // The page in front, and whether KeepPage is bringing a page to the front.
    QPointer<QWidget> m_shownPage;
    bool m_keepingPage = false;
};
