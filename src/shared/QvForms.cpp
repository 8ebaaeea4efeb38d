/*
 * Places a form in the main window as a tab, or opens it as a maximised window of its own, and
 * keeps the tab in step with the form afterwards. The link between the two is the sheet that the
 * host answers to QM_ADDSHEET; while it is null, the tab code does nothing. AfterConstruction asks
 * for the sheet once, setVisible and event pass visibility, icon and caption changes on to the
 * tab, and the destructor asks for its removal.
 */
#include "QvForms.h"

#include "QvConst.h"
#include "QvDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolTip>

TQvForm::TQvForm(QWidget* parent) : QMainWindow(parent)
{
    m_mainStatus = new QLabel(this);
    m_clockStatus = new QLabel(this);
    m_clockStatus->setFixedWidth(130);
    m_clockStatus->setAlignment(Qt::AlignCenter);
    m_authorStatus = new QLabel(QStringLiteral("Korvansoft"), this);
    m_authorStatus->setFixedWidth(201);
    statusBar()->addWidget(m_mainStatus, 1);
    statusBar()->addPermanentWidget(m_clockStatus);
    statusBar()->addPermanentWidget(m_authorStatus);
}

TQvForm::~TQvForm()
{
    // A form of the host program never asks for its tab to go: the host removes its own tabs.
    if (m_constructed && MdiForms() && !IsHostProgram())
        DetachFromFramer();
}

void TQvForm::AfterConstruction()
{
    if (m_constructed)
        return;
    // Set before the hosting below: a host that shows the form while answering QM_ADDSHEET comes
    // back through setVisible, which would otherwise start the construction again.
    m_constructed = true;
    FHostSheet = nullptr;
    setFont(QToolTip::font());
    if (MdiForms()) {
        statusBar()->hide();
        AttachToFramer();
    } else {
        // The title is read as it stands now, so a form sets its own title before this call.
        setWindowTitle(ApplicationTitle() + QStringLiteral(" - ") + windowTitle());
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

QWidget* TQvForm::FindFramerWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows)
        if (window->objectName() == QLatin1String(QvFramerObjectName))
            return window;
    return nullptr;
}

void TQvForm::AttachToFramer()
{
    QWidget* host = FindFramerWindow();
    if (!host)
        return;
    // The event can live on the stack because sendEvent returns only after the host has handled
    // it, with the answer already in Sheet.
    TQvHostEvent event(QM_ADDSHEET, this);
    QCoreApplication::sendEvent(host, &event);
    if (event.Sheet)
        FHostSheet = event.Sheet;
}

void TQvForm::DetachFromFramer()
{
    QWidget* host = FindFramerWindow();
    if (!host)
        return;
    TQvHostEvent event(QM_REMOVESHEET, this, FHostSheet);
    QCoreApplication::sendEvent(host, &event);
}

void TQvForm::UpdateFramerCaption()
{
    if (!FHostSheet)
        return;
    // A posted event must come from the heap, since Qt deletes it after delivery.
    if (QWidget* host = FindFramerWindow())
        QCoreApplication::postEvent(host, new TQvHostEvent(QM_SHEETCAPTION, nullptr, FHostSheet));
}

QTabWidget* TQvForm::HostTabs() const
{
    // QTabWidget keeps its pages in an inner stacked widget, so the sheet's direct parent is not
    // the tab widget and the search climbs until the cast succeeds.
    for (QWidget* w = FHostSheet ? FHostSheet->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs;
    return nullptr;
}

void TQvForm::setVisible(bool visible)
{
    if (visible && !m_constructed)
        AfterConstruction();
    QMainWindow::setVisible(visible);
    if (!MdiForms() || !FHostSheet)
        return;
    if (QTabWidget* tabs = HostTabs()) {
        const int index = tabs->indexOf(FHostSheet);
        if (index >= 0) {
            tabs->setTabVisible(index, visible);
            if (visible)
                tabs->setCurrentIndex(index);
        }
    }
}

void TQvForm::BringToFront()
{
    if (MdiForms() && FHostSheet) {
        if (QTabWidget* tabs = HostTabs())
            tabs->setCurrentWidget(FHostSheet);
        return;
    }
    raise();
    activateWindow();
}

bool TQvForm::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowTitleChange) {
        UpdateFramerCaption();
    } else if (event->type() == QEvent::WindowIconChange && MdiForms() && FHostSheet) {
        if (QTabWidget* tabs = HostTabs()) {
            const int index = tabs->indexOf(FHostSheet);
            if (index >= 0)
                tabs->setTabIcon(index, windowIcon());
        }
    }
    return result;
}
