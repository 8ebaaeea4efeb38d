#include "Main.h"

#include "CloseQuery.h"
#include "DeclareEditIntf.h"
#include "FramerImpl.h"
#include "HostPages.h"
#include "QvDialogs.h"
#include "QvForms.h"
#include "TaxpayerManagerFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace {

// The widget of a hosted form that last had the keyboard, when it can take it again; null when
// none of the form has had it.
QWidget* FormFocusWidget(QWidget* form)
{
    QWidget* focus = form ? form->focusWidget() : nullptr;
    return focus && focus->isEnabled() ? focus : nullptr;
}

}  // namespace

TQuivantMainForm::TQuivantMainForm(QWidget* parent)
    : QMainWindow(parent),
      m_pages(new TQvPageControl(this)),
      m_mainStatus(new QLabel(this)),
      m_clockStatus(new QLabel(this)),
      m_authorStatus(new QLabel(this)),
      m_clock(new QTimer(this)),
      m_ilSmall(QStringLiteral("ilSmall"))
{
    setObjectName(QLatin1String(QvFramerObjectName));
    setWindowTitle(ApplicationTitle());
    setWindowIcon(LoadResourceIcon(QStringLiteral("MAINICON")));
    setCentralWidget(m_pages);
    m_managerFactory = [] { return new TTaxpayerManager; };

    m_ilSmall.Initialize();
    m_ilSmall.AddResourceIcon(QStringLiteral("XCOMPANY"));
    m_clockStatus->setFixedWidth(130);
    m_clockStatus->setAlignment(Qt::AlignCenter);
    m_authorStatus->setFixedWidth(201);
    m_authorStatus->setText(QStringLiteral("Korvansoft"));
    m_authorStatus->setToolTip(QStringLiteral("Korvansoft"));
    auto* authorIcon = new QLabel(this);
    authorIcon->setPixmap(m_ilSmall.Pixmap(0));
    statusBar()->addWidget(m_mainStatus, 1);
    statusBar()->addPermanentWidget(m_clockStatus);
    statusBar()->addPermanentWidget(authorIcon);
    statusBar()->addPermanentWidget(m_authorStatus);
    const auto tick = [this] {
        m_clockStatus->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    };
    tick();
    connect(m_clock, &QTimer::timeout, this, tick);
    m_clock->start(1000);

    connect(m_pages, &QTabWidget::currentChanged, this, &TQuivantMainForm::PageChanged);
    connect(m_pages, &TQvPageControl::CloseRequested, this, &TQuivantMainForm::CloseActivePage);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

TQuivantMainForm::~TQuivantMainForm()
{
    m_destroying = true;
    m_clock->stop();
    // The taxpayer manager goes first, then the framer, whose freeing closes the windows of the
    // libraries (their tabs go with them); the rest of the window after that.
    delete m_manager.data();
    if (m_framer)
        m_framer->Free();
    m_framer = nullptr;
}

void TQuivantMainForm::SetFramer(TQvFramer* framer) { m_framer = framer; }

bool TQuivantMainForm::event(QEvent* event)
{
    switch (static_cast<int>(event->type())) {
    case QM_ADDSHEET:
        AddSheet(static_cast<TQvHostEvent*>(event));
        return true;
    case QM_REMOVESHEET:
        RemoveSheet(static_cast<TQvHostEvent*>(event));
        return true;
    case QM_SHEETCAPTION:
        SheetCaption(static_cast<TQvHostEvent*>(event));
        return true;
    case QEvent::WindowActivate:
        AppActivate();
        // The keyboard goes back to the active tab's widget that had it: the grid a click into
        // the inactive window has just focused, or the cell being typed into when the user left.
        if (TQvTabSheet* sheet = m_pages->ActiveSheet())
            if (QWidget* form = sheet->HostedForm()) {
                if (QWidget* focus = FormFocusWidget(form))
                    focus->setFocus(Qt::ActiveWindowFocusReason);
                else
                    form->setFocus(Qt::ActiveWindowFocusReason);
            }
        break;
    case QEvent::Show:
        // The offscreen and some window managers never activate: the first show counts too.
        QTimer::singleShot(0, this, &TQuivantMainForm::AppActivate);
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TQuivantMainForm::PrepareManager()
{
    if (m_manager || m_destroying || !m_managerFactory)
        return;
    m_manager = m_managerFactory();
    // Closing the taxpayer manager closes the program.
    if (m_manager)
        m_manager->installEventFilter(this);
}

void TQuivantMainForm::AppActivate()
{
    if ((m_manager && m_managerShown) || m_destroying)
        return;
    PrepareManager();
    if (!m_manager)
        return;
    m_managerShown = true;
    m_manager->show();
    m_manager->setFocus();
}

bool TQuivantMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_manager && event->type() == QEvent::Close && !m_destroying) {
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TQuivantMainForm::AddSheet(TQvHostEvent* event)
{
    event->Sheet = nullptr;
    if (m_destroying || !event->Form)
        return;
    QWidget* form = event->Form;
    auto* sheet = new TQvTabSheet(m_pages);
    sheet->Host(form);
    QIcon icon = form->windowIcon();
    if (IFramedChildWindow* child = FramedChildOf(form)) {
        TDeclareRec* decl = child->GetDeclareRec();
        icon = decl && decl->Declare ? decl->Declare->GetDeclareIcon(decl) : QIcon();
        if (icon.isNull())
            icon = LoadResourceIcon(QStringLiteral("X1001"));
    }
    const int index = m_pages->addTab(sheet, icon, form->windowTitle());
    m_pages->setTabToolTip(index, form->windowTitle());
    m_pages->setCurrentIndex(index);
    UpdateTabWidth();
    event->Sheet = sheet;
}

void TQuivantMainForm::RemoveSheet(TQvHostEvent* event)
{
    // Page 0 is never removed.
    for (int i = m_pages->count() - 1; i >= 1; --i) {
        TQvTabSheet* sheet = m_pages->Sheet(i);
        if (!sheet || sheet->HostedForm() != event->Form)
            continue;
        // The form is being destroyed: take it out now, delete the sheet later.
        sheet->Release();
        m_pages->removeTab(i);
        sheet->deleteLater();
        if (m_destroying)
            return;
        UpdateTabWidth();
        m_pages->setCurrentIndex(i == m_pages->count() ? i - 1 : i);
        ShowActiveCaption();
        // The list shows the declaration as the window left it: a discard reads it back while the
        // window goes, after the list was last shown.
        ManagerCommand(QStringLiteral("WindowClosed"), QVariant());
        return;
    }
}

void TQuivantMainForm::SheetCaption(TQvHostEvent* event)
{
    const int index = m_pages->indexOf(event->Sheet);
    auto* sheet = m_pages->Sheet(index);
    if (!sheet || !sheet->HostedForm())
        return;
    const QString caption = sheet->HostedForm()->windowTitle();
    m_pages->setTabText(index, caption);
    m_pages->setTabToolTip(index, sheet->Hint.isEmpty() ? caption : sheet->Hint);
    if (index == m_pages->currentIndex())
        ShowActiveCaption();
}

namespace {

// The hosted form of a tab finishes what is being typed in it; false when it refuses the entry,
// its message shown and the cell still in edit.
bool EndEditIn(QWidget* page)
{
    auto* sheet = qobject_cast<TQvTabSheet*>(page);
    QWidget* form = sheet ? sheet->HostedForm() : nullptr;
    if (!form)
        return true;
    QEvent endEdit(QM_ENDEDIT);
    endEdit.setAccepted(true);
    QApplication::sendEvent(form, &endEdit);
    return endEdit.isAccepted();
}

}  // namespace

void TQuivantMainForm::PageChanged(int index)
{
    // A change that a later one has overtaken (the page control following a hidden tab) is done.
    if (index != m_pages->currentIndex())
        return;
    // Leaving a tab ends what is being typed in it, as any command does, with that tab still in
    // front: an entry it refuses keeps it there, its message over it and its cell in edit. A tab
    // whose window hid itself is left as it is.
    const QPointer<QWidget> left = m_shownPage;
    const QPointer<QWidget> wanted = m_pages->widget(index);
    const int leftIndex = left ? m_pages->indexOf(left) : -1;
    if (!m_keepingPage && left && left != wanted && leftIndex >= 0 && m_pages->isTabVisible(leftIndex)) {
        KeepPage(left);
        if (EndEditIn(left) && wanted && m_pages->indexOf(wanted) >= 0)
            KeepPage(wanted);
        return;
    }
    m_shownPage = wanted;
    ShowActiveCaption();
    if (TQvTabSheet* sheet = m_pages->Sheet(index))
        if (QWidget* focus = FormFocusWidget(sheet->HostedForm()))
            focus->setFocus();
}

void TQuivantMainForm::KeepPage(QWidget* page)
{
    m_keepingPage = true;
    m_pages->setCurrentWidget(page);
    m_keepingPage = false;
}

void TQuivantMainForm::ShowActiveCaption()
{
    TQvTabSheet* sheet = m_pages->ActiveSheet();
    if (!sheet || !sheet->HostedForm())
        return;
    const QString caption = sheet->HostedForm()->windowTitle();
    m_mainStatus->setText(caption);
    // The desktop adds the product's name to a window title that does not end with it: the title
    // ends with it, so the product is named once.
    setWindowTitle(QStringLiteral("〔%1〕 - %2").arg(caption, ApplicationTitle()));
}

void TQuivantMainForm::CloseActivePage()
{
    // The page control never removes a tab itself: the window goes and asks for that.
    if (m_pages->currentIndex() <= 0)
        return;
    if (TQvTabSheet* sheet = m_pages->ActiveSheet())
        if (QWidget* form = sheet->HostedForm())
            form->close();
}

void TQuivantMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    UpdateTabWidth();
}

void TQuivantMainForm::UpdateTabWidth() { m_pages->UpdateTabWidth(width()); }

QList<TDeclareRec*> TQuivantMainForm::ModifiedDeclarations() const
{
    QList<TDeclareRec*> modified;
    for (int i = 1; i < m_pages->count(); ++i) {
        TQvTabSheet* sheet = m_pages->Sheet(i);
        IFramedChildWindow* child = sheet ? FramedChildOf(sheet->HostedForm()) : nullptr;
        TDeclareRec* decl = child ? child->GetDeclareRec() : nullptr;
        if (decl && decl->Modified)
            modified.append(decl);
    }
    return modified;
}

bool TQuivantMainForm::SaveModifiedAsAsked(const QString& notDone)
{
    // What is being typed in a tab counts: each hosted form finishes its edit first, and one
    // that refuses the value stops here with its message.
    for (int i = 1; i < m_pages->count(); ++i) {
        if (!EndEditIn(m_pages->Sheet(i))) {
            m_pages->setCurrentIndex(i);
            return false;
        }
    }
    return TCloseQuery::Run(ModifiedDeclarations(), TCloseQuery::MessageBoxAsk(this),
                            TCloseQuery::MessageBoxSaveFailed(this, notDone));
}

void TQuivantMainForm::closeEvent(QCloseEvent* event)
{
    if (!SaveModifiedAsAsked(TCloseQuery::ClosingNotDone())) {
        event->ignore();
        return;
    }
    event->accept();
    emit CloseAccepted();
}

bool TQuivantMainForm::ManagerCommand(const QString& verb, const QVariant& argument)
{
    if (!m_manager)
        return false;
    return QMetaObject::invokeMethod(m_manager, "ExecuteHostCommand", Qt::DirectConnection,
                                     Q_ARG(QString, verb), Q_ARG(QVariant, argument));
}
