/*
 * Runs the window that edits one declaration: a report list at the left, the spreadsheet in the
 * centre and an information pane below it. The constructor makes the images, actions, menus,
 * toolbars and layout in that order, because the later stages use objects of the earlier ones, and
 * then applies the remembered settings. Changes to the view or the print setup go through
 * KeepModified, so that they do not count as edits of the data. Closing commits the cell being
 * typed, asks about unsaved changes and stores the layout; when the user discards the changes, the
 * destructor loads the declaration's data again.
 */
#include "SingleDeclare.h"

#include "BookViewHost.h"
#include "EntryCells.h"
#include "F1Book.h"
#include "PageTemplates.h"
#include "PrintDialogs.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvHelp.h"
#include "ReportGroupBar.h"
#include "ReportItemControls.h"
#include "SheetPrint.h"
#include "SheetdeskWindows.h"
#include "SingleDeclareParts.h"
#include "exImageList.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString SupportHomePage = QStringLiteral("https://www.korvansoft.cn/");
const QString SupportMail = QStringLiteral("support@korvansoft.cn");

// The word names what the next click will do, not the present state: a pane in view gets the word
// for closing, a hidden one the word for showing.
QString ShowWord(bool shown) { return shown ? QStringLiteral("关闭") : QStringLiteral("显示"); }

QAction* NewAction(QObject* owner, const char* name, const QString& caption, const QString& hint,
                   const QKeySequence& shortcut = QKeySequence())
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    // Without a hint the caption serves as the tooltip, less its mnemonic mark: "&C.关闭报表" shows as
    // "C.关闭报表". The status tip stays empty in that case.
    action->setToolTip(hint.isEmpty() ? QString(caption).remove(u'&') : hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    return action;
}

QWidget* NewSpacer(QWidget* parent)
{
    auto* spacer = new QWidget(parent);
    spacer->setObjectName(RightAlignSpacerName);
    // The expanding width takes up the free room of the toolbar, which pushes whatever is added
    // after the spacer to the right end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

// Rounds to the nearest whole number and sends an exact half to the even neighbour: 4.5 gives 4,
// 5.5 gives 6 and 7.5 gives 8. ZoomStep builds its step on this, so another rounding rule would
// move the percentages at which the step changes.
int RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return int(floor) + 1;
    if (diff < 0.5)
        return int(floor);
    return int(floor) % 2 == 0 ? int(floor) : int(floor) + 1;
}

// The icons the edit windows show, each read and drawn once per run (they go with the
// application object): a name of the shared icon folder or a resource path, null when it does
// not draw.
class TIconCache : public QObject {
public:
    using QObject::QObject;
    QHash<QString, QIcon> Icons;
};

QIcon DrawableIcon(const QString& name)
{
    // The cache is a child of the application object and is deleted with it, so its icons do not
    // linger until static destruction. The QPointer turns null at that moment instead of dangling.
    static QPointer<TIconCache> cache;
    if (!cache)
        cache = new TIconCache(QCoreApplication::instance());
    if (const auto known = cache->Icons.constFind(name); known != cache->Icons.cend())
        return *known;
    const bool resource = name.startsWith(QStringLiteral(":/"));
    // A QIcon made from a path that does not exist is still not null in Qt, so a resource path is
    // checked for existence first.
    QIcon icon = resource ? (QFile::exists(name) ? QIcon(name) : QIcon()) : LoadResourceIcon(name);
    // A trial drawing at 16 by 16 finds icons that have a file but yield no picture. They become
    // null icons, which callers can test with isNull().
    if (!icon.isNull() && icon.pixmap(QSize(16, 16)).isNull())
        icon = QIcon();
    // Failures are stored too, so a missing name is looked up once and then answered from the
    // cache.
    cache->Icons.insert(name, icon);
    return icon;
}

}  // namespace

// --- help pane browser -------------------------------------------------------------------------

TFlatWebBrowser::TFlatWebBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::NoContextMenu);
    // With this off, a click on a link does not navigate the pane away from the page it was given.
    setOpenLinks(false);
    setAcceptDrops(false);
}

// Shows a page unless it is null or equal to the last one loaded here. A null string therefore
// leaves the present page standing. The comparison is with m_page, the source text as passed in,
// because toHtml() would return Qt's own rewriting of it.
void TFlatWebBrowser::LoadPage(const QString& html)
{
    // A cell move often shows the page already in view: it is not laid out again.
    if (html.isNull() || html == m_page)
        return;
    m_page = html;
    setHtml(html);
}

// Answers image requests from a cache shared by all browsers of this class and leaves other
// resource types to the base class. An image whose file is on disk is read by the base class;
// otherwise the program's own banner resource is tried first and the base class second.
QVariant TFlatWebBrowser::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource)
        return QTextBrowser::loadResource(type, name);
    // Each page brings the same banner images along: they are read once per run.
    static QHash<QUrl, QVariant> images;
    if (const auto known = images.constFind(name); known != images.cend())
        return *known;
    QVariant image;
    // A file URL is reduced to its plain path, since QFile does not understand the "file:" form.
    // Other names are used as they are written.
    const QString local = name.isLocalFile() ? name.toLocalFile() : name.toString();
    if (!QFile::exists(local)) {
        QFile own(BannerImageResource(local));
        if (own.open(QIODevice::ReadOnly))
            image = own.readAll();
    }
    if (!image.isValid())
        image = QTextBrowser::loadResource(type, name);
    // The result is stored even when nothing was found, so an image file that turns up later in
    // the run is not noticed.
    images.insert(name, image);
    return image;
}

// Watches the date picker and the book view, on which CreateLayout installs it. Only the Esc that
// hides the bar is swallowed; other events go on to the base class, so the click or key that first
// creates the calendar still reaches the picker.
bool TfrmSingleDeclare::eventFilter(QObject* watched, QEvent* event)
{
    // Esc puts the floating bar over the cell away, like any pop-up: on the grid while nothing is
    // being typed (Esc in the cell's editor gives up the typing), or in the date picker, whose
    // calendar a first Esc has closed; the grid then has the keys again.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        rpCellHint->isVisible() && (watched == rzdtmpckrDate || (watched == m_bookView && !m_book->IsEditing()))) {
        // Records that the user dismissed the bar, as opposed to its being hidden because the cell
        // has nothing to offer.
        m_cellBarPutAway = true;
        rpCellHint->setVisible(false);
        m_bookView->setFocus();
        return true;
    }
    if (watched == rzdtmpckrDate && !m_calendarMade &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        // Calling calendarWidget() creates the calendar, so the flag is set together with the
        // first call. Other code tests the flag before it asks for the calendar, or it would
        // create one merely by looking.
        m_calendarMade = true;
        // A click on the day already selected changes no date and so sends no dateChanged.
        // Listening to the calendar's own click lets the user pick that day as well.
        connect(rzdtmpckrDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] {
            DatePicked();
            m_bookView->setFocus();
        });
    }
    return TQvForm::eventFilter(watched, event);
}

// --- construction ------------------------------------------------------------------------------

TfrmSingleDeclare::TfrmSingleDeclare(TDeclareRec* decl, QWidget* parent) : TQvForm(parent), m_decl(decl)
{
    setObjectName(QStringLiteral("frmSingleDeclare"));
    setWindowTitle(QStringLiteral("申报报表"));
    resize(785, 581);
    SetFramedChild(this, static_cast<IDeclareEditWindow*>(this));

    m_images = new TexImageList(QStringLiteral("ilSmall"), QSize(16, 16), this);
    m_images->Initialize();
    // The icon pack's X10000..X10126 in order; a missing icon keeps its place empty so that the
    // images after it keep their numbers.
    for (int n = 10000; n <= 10126; ++n)
        m_images->AddIcon(DrawableIcon(QStringLiteral("X%1").arg(n)));
    // The icon pack is in the list by now, so images that plug-ins add later through AddImage come
    // after this mark.
    m_imageBase = m_images->Count();

    m_book = new TF1Book(this);
    m_book->setObjectName(QStringLiteral("ReportBook"));

    // The order matters: the menus and toolbars are filled with the actions, and the layout places
    // the report toolbar that CreateToolbars has made. The actions in turn take their icons from
    // the image list filled above.
    CreateActions();
    CreateMenus();
    CreateToolbars();
    CreateLayout();

    if (m_decl && !m_decl->Caption.isEmpty())
        setWindowTitle(m_decl->Caption);
    // This needs the finished widgets and the book. It also runs before the book's signals are
    // connected, so applying the remembered zoom does not call this window's handlers.
    ApplyRememberedValues();
    actAbout->setText(actAbout->text() + u' ' + ApplicationTitle());
    tbiFormat->setVisible(false);

    connect(m_book, &TF1Book::OnStartEdit, this, &TfrmSingleDeclare::BookStartEdit);
    connect(m_book, &TF1Book::OnEndEdit, this, &TfrmSingleDeclare::BookEndEdit);
    // Repainting is switched on at the end of a recalculation, so the grid shows the new values
    // even if drawing had been held back meanwhile.
    connect(m_book, &TF1Book::OnEndRecalc, this, [this] { m_book->SetRepaint(true); });
    connect(m_book, &TF1Book::OnDblClick, this, &TfrmSingleDeclare::BookDblClick);
    connect(m_book, &TF1Book::OnSelChange, this, &TfrmSingleDeclare::BookSelChange);
    connect(m_book, &TF1Book::OnTopLeftChanged, this, &TfrmSingleDeclare::PlaceCellHint);

    AfterConstruction();
}

TfrmSingleDeclare::~TfrmSingleDeclare()
{
    // Leaving the library's list comes first, so that nobody walking the list meets a window that
    // is already half taken down.
    ForgetLibraryWindow(this);
    ShowTimer->stop();
    // The pointer is cleared only if it still names this window; a declaration that has since been
    // given another edit window keeps that one.
    if (m_decl && m_decl->EditWindow == static_cast<IDeclareEditWindow*>(this))
        m_decl->EditWindow = nullptr;
    ClearCellActionItem();
    ClearReportGroups(m_groups);
    for (TActionItemList* list : {&m_systemItems, &m_editItems, &m_viewItems, &m_helpItems, &m_mainToolbarItems,
                                  &m_reportToolbarItems})
        ClearActionItems(*list, true);
    // The list is the window's: its records (made by the plug-in's checks) go with it; the
    // commands they name belong to their reports and stay.
    qDeleteAll(m_checkMessages);
    m_checkMessages.clear();
    // Set when the user chose to drop the changes in ConfirmClose. The edits are undone by loading
    // the declaration's data again, and this comes last, when the declaration no longer points at
    // this window. Without a framer or a taxpayer list there is no reload.
    if (m_discard && m_decl) {
        IQvFramer* framer = GetFramer();
        if (IQvTaxpayers* taxpayers = framer ? framer->GetTaxpayers() : nullptr)
            taxpayers->LoadDeclarationData(m_decl);
    }
}

// Deletes the window at once. Deletion sends no closeEvent, so there is no question about saving
// and the layout is not stored. The caller's pointer is dead on return.
void TfrmSingleDeclare::FreeWithoutPrompt()
{
    m_closingWithoutPrompt = true;
    delete this;
}

// Each answer is cast to the requested interface before it becomes a void pointer. With several
// base classes the interfaces lie at different addresses inside the object, so returning plain
// "this" would hand out a wrong pointer. Unknown ids go to the base class.
void* TfrmSingleDeclare::FindInterface(const QUuid& iid)
{
    if (iid == IDeclareEditWindow::IID)
        return static_cast<IDeclareEditWindow*>(this);
    if (iid == IFramedChildWindow::IID)
        return static_cast<IFramedChildWindow*>(this);
    if (iid == IQvComponentReference::IID)
        return static_cast<IQvComponentReference*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

// An index outside the list gives an empty icon, so callers can pass on a plug-in's image number,
// -1 included, without checking it.
QIcon TfrmSingleDeclare::Image(int index) const
{
    return index >= 0 && index < m_images->Count() ? m_images->Icon(index) : QIcon();
}

// Gives null when there is no declaration, when it has no Declare object, or when that object does
// not offer the interface, so callers need to test the result.
IQvDeclare2* TfrmSingleDeclare::Declaration() const
{
    return m_decl && m_decl->Declare ? QvQuery<IQvDeclare2>(m_decl->Declare) : nullptr;
}

void TfrmSingleDeclare::CreateActions()
{
    actClose = NewAction(this, "actClose", QStringLiteral("&C.关闭报表"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    actClose->setIcon(Image(8));
    // Closing goes through closeEvent and so through the question about unsaved changes.
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    actExitApplication =
        NewAction(this, "actExitApplication", QStringLiteral("&X.退出系统"), QString(), QKeySequence(Qt::ALT | Qt::Key_F4));
    actExitApplication->setIcon(Image(9));
    // The framer is looked up when the command is used, not when the action is made. With no
    // framer the command does nothing.
    connect(actExitApplication, &QAction::triggered, this, [this] {
        if (IQvFramer* framer = GetFramer())
            framer->CloseMainForm();
    });
    actAbout = NewAction(this, "actAbout", QStringLiteral("&A.关于"), QStringLiteral("有关本软件的相关信息"));
    actAbout->setIcon(Image(0));
    connect(actAbout, &QAction::triggered, this, [this] {
        if (IQvFramer* framer = GetFramer())
            framer->Execute(QVariantList{QStringLiteral("DoAction"), QStringLiteral("About")});
    });
    // The program shows the help of the declaration's kind. The key is the program's help key and
    // works while the menu bar is hidden too.
    actHelp = NewAction(this, "actHelp", QStringLiteral("&H.帮助"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    actHelp->setIcon(Image(13));
    addAction(actHelp);
    connect(actHelp, &QAction::triggered, this, [this] {
        if (IQvFramer* framer = GetFramer())
            framer->Execute(QVariantList{QString::fromLatin1(QvHelpVerb), m_decl->Declare->GetCode()});
    });
    // F1, the desktop's help key, shows the help of the current cell in the pane below the grid,
    // or the help of the window for a cell that has none.
    actCellHelp = NewAction(this, "actCellHelp", QStringLiteral("当前单元格的帮助"), QString(), QKeySequence(Qt::Key_F1));
    addAction(actCellHelp);
    connect(actCellHelp, &QAction::triggered, this, &TfrmSingleDeclare::ShowCurrentCellHelp);
    actWeb = NewAction(this, "actWeb", SupportHomePage, QStringLiteral("浏览本软件的技术支持站点"));
    actWeb->setIcon(Image(15));
    connect(actWeb, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(SupportHomePage)); });
    actEmail = NewAction(this, "actEmail", SupportMail, QStringLiteral("给本软件的技术支持信箱发送电子邮件"));
    actEmail->setIcon(Image(16));
    connect(actEmail, &QAction::triggered, this, [] {
        QUrl url(QStringLiteral("mailto:") + SupportMail);
        url.setQuery(QStringLiteral("Subject=") + ApplicationTitle());
        QDesktopServices::openUrl(url);
    });
    actShowMenuBar = NewAction(this, "actShowMenuBar", QString(), QString());
    actShowMenuBar->setIcon(Image(54));
    connect(actShowMenuBar, &QAction::triggered, this, [this] { SetMenuBar(!m_menuBarVisible); });
    actShowLeft = NewAction(this, "actShowLeft", QString(), QString());
    actShowLeft->setIcon(Image(55));
    // The click flips the user's wish, not the pane's actual visibility. The two differ while the
    // list is withheld through SetReportListHidden.
    connect(actShowLeft, &QAction::triggered, this, [this] { SetLeftPane(!m_reportListWanted); });
    actShowExInfo = NewAction(this, "actShowExInfo", QString(), QString());
    actShowExInfo->setIcon(Image(56));
    connect(actShowExInfo, &QAction::triggered, this, [this] { SetInfoBar(!m_infoBarVisible); });

    actViewCellHdr = NewAction(this, "actViewCellHdr", QStringLiteral("&T.报表标题头"),
                               QStringLiteral("显示或者隐藏报表电子表格的行号、列标区域"));
    actViewCellHdr->setIcon(Image(57));
    actViewCellHdr->setCheckable(true);
    actViewCellHdr->setChecked(true);
    // Connected to triggered, which comes from the user and not from setChecked(). Restoring the
    // remembered check mark therefore leaves the book alone, and ApplyReportView carries the
    // setting over when a report is shown.
    connect(actViewCellHdr, &QAction::triggered, this, [this](bool checked) {
        KeepModified([&] {
            m_book->SetShowColHeading(checked);
            m_book->SetShowRowHeading(checked);
        });
    });
    actFixSize = NewAction(this, "actFixSize", QStringLiteral("&S.表格尺寸锁定"),
                           QStringLiteral("设置或取消锁定表格尺寸不允许进行调整"));
    actFixSize->setIcon(Image(59));
    actFixSize->setCheckable(true);
    connect(actFixSize, &QAction::triggered, this,
            [this](bool checked) { KeepModified([&] { m_book->SetAllowResize(!checked); }); });
    actFreeze = NewAction(this, "actFreeze", QStringLiteral("&F.固定表格标题行列"),
                          QStringLiteral("设置或取消将报表的固定行列区域设置为不可滚动"));
    actFreeze->setIcon(Image(58));
    actFreeze->setCheckable(true);
    connect(actFreeze, &QAction::triggered, this, [this] { KeepModified([&] { ApplyFreeze(); }); });
    actZoomIn = NewAction(this, "actZoomIn", QStringLiteral("&I.缩小电子表格显示比例"), QString(),
                          QKeySequence(Qt::CTRL | Qt::Key_Minus));
    actZoomIn->setIcon(Image(49));
    // Despite its name this action makes the sheet smaller, as its caption and its minus key say;
    // actZoomOut makes it larger. SetZoom relies on the same pairing when it disables them at the
    // limits.
    connect(actZoomIn, &QAction::triggered, this, [this] { ZoomStep(false); });
    actZoomOut = NewAction(this, "actZoomOut", QStringLiteral("&O.放大电子表格显示比例"), QString(),
                           QKeySequence(Qt::CTRL | Qt::Key_Equal));
    actZoomOut->setIcon(Image(50));
    connect(actZoomOut, &QAction::triggered, this, [this] { ZoomStep(true); });
    // Actions added to the window itself keep their shortcuts while the menu bar is hidden.
    for (QAction* a : {actClose, actExitApplication, actZoomIn, actZoomOut})
        addAction(a);
}

void TfrmSingleDeclare::CreateMenus()
{
    stbMainMenu = new QMenuBar(this);
    stbMainMenu->setObjectName(QStringLiteral("stbMainMenu"));
    setMenuBar(stbMainMenu);
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = stbMainMenu->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        // The menu and its entry in the bar get separate names, "tbiView" and "tbiViewItem" for
        // instance, so that a search by object name can tell them apart.
        m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Item"));
        return m;
    };
    tbiSystem = menu("tbiSystem", QStringLiteral("&S.系统"));
    tbiSystem->addSeparator();
    tbiSystem->addAction(actClose);
    tbiSystem->addAction(actExitApplication);
    tbiEdit = menu("tbiEdit", QStringLiteral("&E.编辑"));
    tbiView = menu("tbiView", QStringLiteral("&V.查看"));
    m_viewBarItem = tbiView->menuAction();
    tbiView->addActions({actShowMenuBar, actShowLeft, actShowExInfo});
    tbiView->addSeparator();
    tbiView->addActions({actViewCellHdr, actFixSize, actFreeze});
    tbiView->addSeparator();
    tbiView->addActions({actZoomIn, actZoomOut});
    tbiHelp = menu("tbiHelp", QStringLiteral("&H.帮助"));
    tbiHelp->addSeparator();
    tbiHelp->addActions({actHelp, actEmail, actWeb});
    tbiHelp->addSeparator();
    tbiHelp->addAction(actAbout);
}

void TfrmSingleDeclare::CreateToolbars()
{
    stbMain = new QToolBar(QStringLiteral("stbMain"), this);
    stbMain->setObjectName(QStringLiteral("stbMain"));
    stbMain->setMovable(false);
    stbMain->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, stbMain);
    m_mainMenuDrop = new QMenu(this);
    m_mainMenuDrop->setObjectName(QStringLiteral("tbiMainMenuDrop"));
    // The menu is filled each time it is about to open, so it reflects the state of that moment.
    connect(m_mainMenuDrop, &QMenu::aboutToShow, this, &TfrmSingleDeclare::BuildMainMenuDropDown);
    tbiMainMenu = NewAction(this, "tbiMainMenu", QStringLiteral("菜单"), QStringLiteral("主菜单"));
    tbiMainMenu->setIcon(Image(0));
    tbiMainMenu->setMenu(m_mainMenuDrop);
    stbMain->addAction(tbiMainMenu);
    if (auto* b = qobject_cast<QToolButton*>(stbMain->widgetForAction(tbiMainMenu))) {
        // InstantPopup opens the menu on a click anywhere on the button; the action itself has no
        // command to run.
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    stbMain->addSeparator();
    stbMain->addWidget(NewSpacer(stbMain));
    stbMain->addActions({actViewCellHdr, actFixSize, actFreeze, actZoomIn});
    auto* zoomMenu = new QMenu(this);
    zoomMenu->setObjectName(QStringLiteral("tbiZoomMenu"));
    for (int percent : {10, 25, 50, 75, 90, 100, 110, 125, 150, 200, 400}) {
        // Only "%1" is replaced and the last percent sign is literal, so 75 becomes "75%".
        QAction* item = zoomMenu->addAction(QStringLiteral("%1%").arg(percent));
        item->setData(percent);
        connect(item, &QAction::triggered, this, [this, percent] {
            if (percent >= 10 && percent <= 400)
                SetZoom(percent);
        });
    }
    tbiZoom = NewAction(this, "tbiZoom", QStringLiteral("100%"), QString());
    tbiZoom->setMenu(zoomMenu);
    stbMain->addAction(tbiZoom);
    if (auto* b = qobject_cast<QToolButton*>(stbMain->widgetForAction(tbiZoom)))
        b->setPopupMode(QToolButton::InstantPopup);
    stbMain->addAction(actZoomOut);
    // This is a second name for the same action, not a new one. It sits in the view menu, on this
    // toolbar and on the bars of the information pages, so hiding the action would hide it in all
    // of these places.
    stiShowInfo = actShowExInfo;
    stbMain->addAction(stiShowInfo);

    // This toolbar is not docked with addToolBar(). CreateLayout puts it above the grid in the
    // centre column, so that it spans the grid and not the whole window.
    stbReport = new QToolBar(QStringLiteral("stbReport"), this);
    stbReport->setObjectName(QStringLiteral("stbReport"));
    stbReport->setIconSize(QSize(16, 16));
    m_allReportsDrop = new QMenu(this);
    m_allReportsDrop->setObjectName(QStringLiteral("stiAllReportDrop"));
    connect(m_allReportsDrop, &QMenu::aboutToShow, this, &TfrmSingleDeclare::BuildAllReportsMenu);
    stiAllReport = NewAction(this, "stiAllReport", QStringLiteral("所有报表列表"), QString());
    stiAllReport->setIcon(Image(31));
    stiAllReport->setMenu(m_allReportsDrop);
    stbReport->addAction(stiAllReport);
    if (auto* b = qobject_cast<QToolButton*>(stbReport->widgetForAction(stiAllReport))) {
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    stbReport->addSeparator();
    stiReportCaption = NewAction(this, "stiReportCaption", QString(), QString());
    stiReportCaption->setIcon(Image(39));
    stbReport->addAction(stiReportCaption);
    if (auto* b = qobject_cast<QToolButton*>(stbReport->widgetForAction(stiReportCaption))) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setStyleSheet(QStringLiteral("QToolButton { font-weight: bold; color: palette(highlight); }"));
    }
    stbReport->addSeparator();
    stbReport->addWidget(NewSpacer(stbReport));
    stbReport->addSeparator();
    stbReport->addSeparator();
    tbiFormat = NewAction(this, "tbiFormat", QString(), QString());
    stbReport->addAction(tbiFormat);
}

void TfrmSingleDeclare::CreateLayout()
{
    m_hSplit = new QSplitter(Qt::Horizontal, this);
    m_hSplit->setObjectName(QStringLiteral("mainSplitter"));
    // Dragging cannot shrink a pane to nothing. A pane disappears only by being hidden, which
    // keeps the splitter in step with the flags that are remembered.
    m_hSplit->setChildrenCollapsible(false);
    setCentralWidget(m_hSplit);

    rspLeft = new QWidget(m_hSplit);
    rspLeft->setObjectName(QStringLiteral("rspLeft"));
    rspLeft->setMinimumWidth(150);
    auto* leftLayout = new QVBoxLayout(rspLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    stbRepList = new QToolBar(rspLeft);
    stbRepList->setObjectName(QStringLiteral("stbRepList"));
    stbRepList->setIconSize(QSize(16, 16));
    QAction* label = stbRepList->addAction(Image(30), QStringLiteral("报表列表"));
    // The disabled action serves as a heading with an icon and cannot be clicked.
    label->setEnabled(false);
    if (auto* b = qobject_cast<QToolButton*>(stbRepList->widgetForAction(label)))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    stbRepList->addWidget(NewSpacer(stbRepList));
    stbRepList->addAction(actShowLeft);
    leftLayout->addWidget(stbRepList);
    rgbReplist = new TReportGroupBar(m_images, rspLeft);
    rgbReplist->setObjectName(QStringLiteral("rgbReplist"));
    leftLayout->addWidget(rgbReplist);

    // A splitter numbers its children in the order they are created. The report list was made
    // first and is 0, this one is 1, and the stretch factors, showEvent and WriteRememberedValues
    // count on that order.
    m_vSplit = new QSplitter(Qt::Vertical, m_hSplit);
    m_vSplit->setChildrenCollapsible(false);
    auto* centre = new QWidget(m_vSplit);
    auto* centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(0);
    centreLayout->addWidget(stbReport);
    rzHintPanel = new QLabel(centre);
    rzHintPanel->setObjectName(QStringLiteral("rzHintPanel"));
    rzHintPanel->setAutoFillBackground(true);
    QFont hintFont = rzHintPanel->font();
    hintFont.setBold(true);
    hintFont.setPointSizeF(hintFont.pointSizeF() + 1);
    rzHintPanel->setFont(hintFont);
    rzHintPanel->setStyleSheet(QStringLiteral("QLabel { color: maroon; background: palette(tooltip-base); padding: 3px; }"));
    rzHintPanel->setVisible(false);
    centreLayout->addWidget(rzHintPanel);
    m_bookView = CreateBookView(m_book, centre);
    m_bookView->setObjectName(QStringLiteral("ReportBookView"));
    centreLayout->addWidget(m_bookView, 1);
    tbxExpanel = new QToolButton(centre);
    tbxExpanel->setObjectName(QStringLiteral("tbxExpanel"));
    tbxExpanel->setIcon(Image(11));
    tbxExpanel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbxExpanel->setAutoRaise(true);
    tbxExpanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(tbxExpanel, &QToolButton::clicked, this, [this] { SetInfoBar(!m_infoBarVisible); });
    centreLayout->addWidget(tbxExpanel);

    // The floating cell toolbar over the book: the date picker, a separator, the cell's items.
    rpCellHint = new QToolBar(m_bookView);
    // The bar is a child of the book view but belongs to no layout, so it floats over the cells
    // and has to be positioned by PlaceCellHint.
    rpCellHint->setObjectName(QStringLiteral("rpCellHint"));
    rpCellHint->setIconSize(QSize(16, 16));
    rzdtmpckrDate = new QDateEdit(rpCellHint);
    rzdtmpckrDate->setObjectName(QStringLiteral("rzdtmpckrDate"));
    rzdtmpckrDate->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    rzdtmpckrDate->setCalendarPopup(true);
    // Inside a QToolBar a widget is shown and hidden through its action, so this action is kept
    // for that; calling setVisible() on the picker itself would not do.
    m_dateAction = rpCellHint->addWidget(rzdtmpckrDate);
    m_dateAction->setVisible(false);
    rpCellHint->addSeparator();
    rpCellHint->setVisible(false);
    connect(rzdtmpckrDate, &QDateEdit::dateChanged, this, [this] {
        // A change counts as the user's choice only if the picker has the focus or its calendar is
        // open. Dates set by the program, as when the bar moves to another cell, are not written
        // back. The flag is tested first so that calendarWidget() does not create the calendar.
        if (rzdtmpckrDate->hasFocus() || (m_calendarMade && rzdtmpckrDate->calendarWidget()->isVisible()))
            DatePicked();
    });
    // The calendar pops up on a click or a key in the picker: it is made then, not with every
    // window.
    rzdtmpckrDate->installEventFilter(this);
    m_bookView->installEventFilter(this);

    ShowTimer = new QTimer(this);
    ShowTimer->setObjectName(QStringLiteral("ShowTimer"));
    ShowTimer->setInterval(1000);
    connect(ShowTimer, &QTimer::timeout, this, &TfrmSingleDeclare::HintTick);
    m_blinkTimer = new QTimer(this);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        // The coloured phase lasts 200 ms and the plain one 300 ms, so a full blink takes half a
        // second. The interval is set anew at each change of phase.
        m_blinkTimer->setInterval(m_blinkOn ? 200 : 300);
        rzHintPanel->setStyleSheet(
            QStringLiteral("QLabel { color: maroon; background: %1; padding: 3px; }")
                .arg(m_blinkOn ? QStringLiteral("fuchsia") : QStringLiteral("palette(tooltip-base)")));
    });
    // The information pane has to exist before the stretch factors are set, because it is child 1
    // of the vertical splitter.
    CreateInfoBar();
    m_hSplit->setStretchFactor(0, 0);
    // When the window grows, the added width goes to the centre and the added height to the grid,
    // while the list and the information pane keep their sizes.
    m_hSplit->setStretchFactor(1, 1);
    m_vSplit->setStretchFactor(0, 1);
    m_vSplit->setStretchFactor(1, 0);

}

void TfrmSingleDeclare::CreateInfoBar()
{
    rspInfobar = new QWidget(m_vSplit);
    rspInfobar->setObjectName(QStringLiteral("rspInfobar"));
    rspInfobar->setMinimumHeight(150);
    auto* layout = new QVBoxLayout(rspInfobar);
    layout->setContentsMargins(0, 0, 0, 0);
    InfoPages = new QTabWidget(rspInfobar);
    InfoPages->setObjectName(QStringLiteral("InfoPages"));
    InfoPages->setTabPosition(QTabWidget::South);
    layout->addWidget(InfoPages);

    // Wraps a content widget in a sheet with the note and the hide button on top. The content is
    // created without a parent; setParent() hands it to the sheet, which owns it from then on.
    auto page = [this](const char* name, QWidget* content) {
        auto* sheet = new QWidget(InfoPages);
        sheet->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto* bar = new QToolBar(sheet);
        bar->setIconSize(QSize(16, 16));
        QAction* note = bar->addAction(Image(126), QStringLiteral("以下信息仅供参考，详细事宜以主管税务机关解释为准"));
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(note))) {
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setStyleSheet(QStringLiteral("QToolButton { color: maroon; }"));
        }
        bar->addWidget(NewSpacer(bar));
        bar->addAction(actShowExInfo);
        l->addWidget(bar);
        content->setParent(sheet);
        l->addWidget(content, 1);
        return sheet;
    };
    wbCellInfo = new TFlatWebBrowser(nullptr);
    wbCellInfo->setObjectName(QStringLiteral("wbCellInfo"));
    WBReportDoc = new TFlatWebBrowser(nullptr);
    WBReportDoc->setObjectName(QStringLiteral("WBReportDoc"));
    vstReportInfo = new QTreeWidget(nullptr);
    vstReportInfo->setObjectName(QStringLiteral("vstReportInfo"));
    vstReportInfo->setHeaderHidden(true);
    vstReportInfo->setIconSize(QSize(16, 16));
    vstReportInfo->setStyleSheet(QStringLiteral("QTreeWidget { background: palette(button); }"));
    TabSheet1 = page("TabSheet1", wbCellInfo);
    TabSheet2 = page("TabSheet2", WBReportDoc);
    TabSheet3 = page("TabSheet3", vstReportInfo);
    InfoPages->addTab(TabSheet1, Image(11), QStringLiteral("参考信息"));
    InfoPages->addTab(TabSheet2, Image(80), QStringLiteral("填表说明"));
    InfoPages->addTab(TabSheet3, Image(81), QString());

    // The order of these texts fixes the meaning of m_roots: 0 errors, 1 doubtful points, 2 filing
    // hints and 3 a group without a text of its own. The images below follow the same order.
    const QString rootTexts[4] = {QStringLiteral("当前申报数据中出现%1个错误"), QStringLiteral("当前申报数据中出现%1个疑点"),
                                  QStringLiteral("申报提示"), QString()};
    const int rootImages[4] = {36, 35, 34, 34};
    for (int i = 0; i < 4; ++i) {
        auto* root = new QTreeWidgetItem(vstReportInfo);
        // The text is stored with its "%1" still in it, so a new count can be put in each time the
        // messages change. The visible text starts with a count of 0.
        root->setData(0, Qt::UserRole, rootTexts[i]);
        root->setData(0, NodeExpandedRole, true);
        root->setIcon(0, Image(rootImages[i]));
        QFont f = root->font(0);
        f.setBold(true);
        root->setFont(0, f);
        root->setForeground(0, QColor(0x80, 0x80, 0x80));
        // Only texts that hold a "%1" go through arg(), because Qt prints a warning when there is
        // no marker to replace.
        root->setText(0, rootTexts[i].contains(QStringLiteral("%1")) ? rootTexts[i].arg(0) : rootTexts[i]);
        m_roots[i] = root;
    }
    // The fourth group has no text yet and stays out of sight to begin with.
    m_roots[3]->setHidden(true);
    connect(vstReportInfo, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { MessageNodeClicked(node); });
    // The open or closed state is kept in the node's data as well, where it can be read without
    // asking the view.
    connect(vstReportInfo, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem* node) { node->setData(0, NodeExpandedRole, true); });
    connect(vstReportInfo, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        if (node->parent()) {
            // Expanding the node at once undoes the collapse, and the itemExpanded handler above
            // then stores true for it. The return keeps the line below from storing false.
            node->setExpanded(true);  // only the roots collapse
            return;
        }
        node->setData(0, NodeExpandedRole, false);
    });
    for (QTreeWidgetItem* root : m_roots)
        root->setExpanded(true);
    UpdateExpanelCaption();
    RefreshCheckMessages();
    wbCellInfo->setHtml(QString());
    WBReportDoc->setHtml(QString());
}

// --- remembered layout ------------------------------------------------------------------------

void TfrmSingleDeclare::ApplyRememberedValues()
{
    // The sizes are only noted here; the splitters get them in showEvent. On a first run the
    // defaults give a list 195 wide, an information pane 211 high, every pane in view and a zoom
    // of 100.
    m_leftWidth = ReadRegInteger(QStringLiteral("Edt_LeftWidth"), 195);
    m_infoHeight = ReadRegInteger(QStringLiteral("Edt_BottomInfoHeight"), 211);
    SetLeftPane(ReadRegInteger(QStringLiteral("Edt_LeftVisible"), 1) != 0);
    SetMenuBar(ReadRegInteger(QStringLiteral("Edt_MenuVisible"), 1) != 0);
    SetInfoBar(ReadRegInteger(QStringLiteral("Edt_BottomInfoVisible"), 1) != 0);
    actViewCellHdr->setChecked(ReadRegInteger(QStringLiteral("Edt_RepHdrVisible"), 1) != 0);
    actFixSize->setChecked(ReadRegInteger(QStringLiteral("Edt_RepSizeLocked"), 0) != 0);
    actFreeze->setChecked(ReadRegInteger(QStringLiteral("Edt_RepFreeze"), 0) != 0);
    // SetZoom clamps the stored value, so a stored 1000 opens at 400 and a stored 0 at 10.
    SetZoom(ReadRegInteger(QStringLiteral("Edt_ReportZoom"), 100));
}

void TfrmSingleDeclare::showEvent(QShowEvent* event)
{
    TQvForm::showEvent(event);
    // Only the first showing sets the sizes. Later ones, after the window was hidden for example,
    // leave the splitters where the user dragged them.
    if (m_sizesApplied)
        return;
    // The splitters take their sizes once they have room.
    m_sizesApplied = true;
    // The remainder goes to the other side: with a splitter 785 wide and a list of 195 the centre
    // gets 590. The floor of 1 keeps the value positive when the remembered width exceeds the
    // window.
    m_hSplit->setSizes({m_leftWidth, std::max(1, m_hSplit->width() - m_leftWidth)});
    m_vSplit->setSizes({std::max(1, m_vSplit->height() - m_infoHeight), m_infoHeight});
}

void TfrmSingleDeclare::WriteRememberedValues()
{
    // A hidden pane has size 0 in the splitter, and a window not yet shown has no real sizes, so
    // in both cases the value read at the start is kept. isHidden() asks about the pane itself;
    // isVisible() would also be false when only the window is hidden.
    if (m_sizesApplied && !rspLeft->isHidden())
        m_leftWidth = m_hSplit->sizes().value(0);
    if (m_sizesApplied && !rspInfobar->isHidden())
        m_infoHeight = m_vSplit->sizes().value(1);
    if (!rspLeft->isHidden())
        WriteRegInteger(QStringLiteral("Edt_LeftWidth"), m_leftWidth);
    if (!rspInfobar->isHidden())
        WriteRegInteger(QStringLiteral("Edt_BottomInfoHeight"), m_infoHeight);
    // While the list is withheld by SetReportListHidden the stored choice is left as it was, so
    // such a declaration does not change the setting for others.
    if (!m_reportListHidden)
        WriteRegInteger(QStringLiteral("Edt_LeftVisible"), m_reportListWanted ? 1 : 0);
    WriteRegInteger(QStringLiteral("Edt_MenuVisible"), m_menuBarVisible ? 1 : 0);
    WriteRegInteger(QStringLiteral("Edt_BottomInfoVisible"), m_infoBarVisible ? 1 : 0);
    WriteRegInteger(QStringLiteral("Edt_RepHdrVisible"), actViewCellHdr->isChecked() ? 1 : 0);
    WriteRegInteger(QStringLiteral("Edt_RepSizeLocked"), actFixSize->isChecked() ? 1 : 0);
    WriteRegInteger(QStringLiteral("Edt_RepFreeze"), actFreeze->isChecked() ? 1 : 0);
    WriteRegInteger(QStringLiteral("Edt_ReportZoom"), m_zoom);
}

// --- panes and view options ----------------------------------------------------------------------

void TfrmSingleDeclare::SetLeftPane(bool wanted)
{
    // Two conditions decide: the user's wish and m_reportListHidden, which overrules it. With the
    // list allowed, either the pane or the drop-down button for all reports is in view; with it
    // withheld, the pane, the button and the menu command all disappear.
    m_reportListWanted = wanted;
    actShowLeft->setVisible(!m_reportListHidden);
    rspLeft->setVisible(wanted && !m_reportListHidden);
    stiAllReport->setVisible(!wanted && !m_reportListHidden);
    actShowLeft->setText(QStringLiteral("&L.") + ShowWord(wanted) + QStringLiteral("报表列表栏"));
    actShowLeft->setToolTip(ShowWord(wanted) + QStringLiteral("界面左边的报表列表选择栏"));
}

void TfrmSingleDeclare::SetReportListHidden(bool value)
{
    m_reportListHidden = value;
    // Running SetLeftPane again with the unchanged wish brings the list back as the user had it
    // once it is allowed again.
    SetLeftPane(m_reportListWanted);
}

void TfrmSingleDeclare::SetInfoBar(bool visible)
{
    m_infoBarVisible = visible;
    rspInfobar->setVisible(visible);
    actShowExInfo->setText(QStringLiteral("&I.") + ShowWord(visible) + QStringLiteral("辅助信息栏"));
    actShowExInfo->setToolTip(ShowWord(visible) + QStringLiteral("界面下部的报表填表辅助信息栏"));
    tbxExpanel->setVisible(!visible);
    // Only this toolbar's button is hidden, because the action also serves the view menu and the
    // information pages. Either this button and the strip below the grid are shown, or the pane
    // itself is.
    if (QWidget* button = stbMain->widgetForAction(stiShowInfo))
        button->setVisible(!visible);
}

void TfrmSingleDeclare::SetMenuBar(bool visible)
{
    m_menuBarVisible = visible;
    stbMainMenu->setVisible(visible);
    actShowMenuBar->setText(QStringLiteral("&I.") + ShowWord(visible) + QStringLiteral("主菜单栏"));
    actShowMenuBar->setToolTip(ShowWord(visible) + QStringLiteral("应用程序主菜单栏"));
    // The menu button stands in for the bar, so the commands stay within reach when the bar is
    // hidden.
    tbiMainMenu->setVisible(!visible);
}

// Runs a change and then puts the book's modified mark back to what it was. Earlier edits stay
// counted, and a change of view does not lead to a question about saving. Pass only changes that
// are not data: a cell edit made inside would lose its mark.
template <class F>
void TfrmSingleDeclare::KeepModified(F&& change)
{
    const bool modified = m_book->Modified();
    change();
    m_book->SetModified(modified);
}

void TfrmSingleDeclare::ApplyFreeze()
{
    // m_freezePoint packs both counts into one number, the columns in the high 16 bits and the
    // rows in the low 16. For example 0x00020003 fixes 2 columns and 3 rows.
    if (actFreeze->isChecked()) {
        m_book->SetFixedCols(int(m_freezePoint >> 16));
        m_book->SetFixedRows(int(m_freezePoint & 0xFFFF));
    } else {
        m_book->SetFixedCols(0);
        m_book->SetFixedRows(0);
    }
}

void TfrmSingleDeclare::SetZoom(int percent)
{
    // Every zoom change ends here, so m_zoom stays within 10 to 400, and the two zoom commands are
    // disabled at the limit they would cross.
    m_zoom = std::clamp(percent, 10, 400);
    KeepModified([&] { m_book->SetViewScale(m_zoom); });
    tbiZoom->setText(QStringLiteral("%1%").arg(m_zoom));
    actZoomIn->setEnabled(m_zoom > 10);
    actZoomOut->setEnabled(m_zoom < 400);
}

void TfrmSingleDeclare::ZoomStep(bool larger)
{
    // The step is about a twentieth of the zoom, cut down to a multiple of 5 and at least 2. At
    // 400 it is 20; at 190, 9.5 rounds to 10 and the step is 10; at 100 it is 5; at 90, 4.5 rounds
    // to 4, the division gives 0 and the step is 2.
    const int step = std::max(2, 5 * (RoundHalfEven(m_zoom / 20.0) / 5));
    int zoom = larger ? m_zoom + step : m_zoom - step;
    // A step that would jump across 100 stops there, so normal size can be reached from odd
    // values: from 101 the step of 5 would give 96 and is held at 100. The test below does the
    // same upwards, where 99 would give 104.
    if (!larger && m_zoom > 100 && zoom < 100)
        zoom = 100;
    if (larger && m_zoom < 100 && zoom > 100)
        zoom = 100;
    SetZoom(zoom);
}

// Puts the window's view choices on the book again. SetCurrentReport ends with this, so headings,
// size lock, zoom and frozen area stay the same from one report to the next.
void TfrmSingleDeclare::ApplyReportView()
{
    UpdateGroupVisibility();
    KeepModified([&] {
        m_book->SetShowColHeading(actViewCellHdr->isChecked());
        m_book->SetShowRowHeading(actViewCellHdr->isChecked());
        m_book->SetAllowResize(!actFixSize->isChecked());
        m_book->SetViewScale(m_zoom);
        m_book->SetPrecisionAsDisplayed(true);
        ApplyFreeze();
    });
}

// Returns the current report after checking that the declaration still lists it. The check
// compares pointers only and does not touch the report, which may have been deleted. Callers
// should use this method and not m_currentReport directly.
TQvReportData* TfrmSingleDeclare::GetCurrentReport()
{
    // A report released by its declaration is no longer current.
    if (m_currentReport && m_decl && (!m_decl->ReportDataList || !m_decl->ReportDataList->contains(m_currentReport)))
        m_currentReport = nullptr;
    return m_currentReport;
}

void TfrmSingleDeclare::SetCurrentReport(TQvReportData* report)
{
    m_currentReport = report;
    // Asking through GetCurrentReport makes sure the report is non-null and still listed before
    // its name is read.
    if (GetCurrentReport()) {
        stiReportCaption->setText(report->Name);
        BookSelChange();
        if (IReportAction* show = ReportShowAction(report)) {
            stiReportCaption->setIcon(Image(show->ImageIndex()));
            for (TGroupBarGroup* group : rgbReplist->Groups()) {
                for (int i = 0; i < group->ItemCount(); ++i) {
                    // The list entry is found by its show command, and its group is opened so that
                    // the entry comes into view. The break leaves only the inner loop, so the
                    // search goes on through the other groups.
                    if (group->ItemAt(i)->IsUsed() && group->ItemAt(i)->BoundReportAction() == show) {
                        rgbReplist->OpenGroup(group);
                        break;
                    }
                }
            }
        }
    }
    // This runs for a null report as well, so the groups and the book's view are brought up to
    // date in either case.
    ApplyReportView();
}

// Returns the number under which Image() finds the picture, or -1 when it does not draw; a failed
// name adds nothing to the list. The module handle is not used.
std::int32_t TfrmSingleDeclare::AddImage(HMODULE, const QString& name)
{
    // A plug-in names an icon of the shared icon folder, or a resource path of its own.
    const QIcon icon = DrawableIcon(name);
    return icon.isNull() ? -1 : m_images->AddIcon(icon);
}

// --- closing -------------------------------------------------------------------------------------

IQvFramer* TfrmSingleDeclare::GetFramer()
{
    // The framer is reached through the declaration, so a window without one has none, and callers
    // test for null.
    return m_decl && m_decl->Declare ? m_decl->Declare->GetFramer() : nullptr;
}

bool TfrmSingleDeclare::EndCellEdit() { return CommitBookViewEdit(m_bookView); }

// Commits the cell first and looks at the book's mark afterwards, because the commit may itself be
// the first change. A refused value returns false, and the declaration's mark stays untouched.
bool TfrmSingleDeclare::EndPendingEdit()
{
    if (!EndCellEdit())
        return false;
    if (m_decl && m_book->Modified())
        m_decl->Modified = 1;  // the shown report has edits not yet read back
    return true;
}

bool TfrmSingleDeclare::event(QEvent* event)
{
    // The program is closing: its save prompt counts what is being typed here.
    if (event->type() == QM_ENDEDIT) {
        // The sender learns the outcome from the accepted flag. The return value only says that
        // the event was handled, so it is true even when the edit was refused.
        event->setAccepted(EndPendingEdit());
        return true;
    }
    return TQvForm::event(event);
}

// Returns true when the window may close. The steps are the pending edit, the test for changes,
// then the question. An unmodified declaration, or a window without one, closes without being
// asked about.
bool TfrmSingleDeclare::ConfirmClose()
{
    // What is being typed is a change like any other; a value the report refuses keeps the
    // window open with its message, so that nothing typed is dropped unseen.
    if (!EndPendingEdit())
        return false;
    if (!m_decl || !m_decl->Modified)
        return true;
    const QString text = QStringLiteral("申报数据已修改，是否保存这些修改？\n\n选择〔是〕保存修改并关闭窗口；\n"
                                        "选择〔否〕放弃修改并关闭窗口；\n选择〔取消〕不关闭窗口。");
    switch (AskQuestion(this, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // If saving fails, the window stays open and Modified keeps its value, so the next attempt
        // to close asks again.
        if (!m_decl->Declare || !m_decl->Declare->SaveDeclare(m_decl)) {
            ShowErrorMessage(this, QStringLiteral("申报数据“%1”没有保存成功, 窗口将不会关闭。\n"
                                                  "请检查后重新保存, 或在关闭时选择不保存。")
                                       .arg(m_decl->Caption));
            return false;
        }
        m_decl->Modified = 0;
        return true;
    case QMessageBox::No:
        // Nothing is undone at this point. The flag tells the destructor to load the data again
        // once the window goes, while clearing Modified keeps the dropped edits from being counted
        // as unsaved.
        m_discard = true;
        m_decl->Modified = 0;
        return true;
    default:
        return false;
    }
}

// Handles every way of closing that goes through Qt, from the menu command to the title bar. The
// layout is stored only after the close is settled, so a cancelled one changes nothing there.
void TfrmSingleDeclare::closeEvent(QCloseEvent* event)
{
    // The wish to discard belongs to one attempt to close, so each attempt starts without it.
    m_discard = false;
    if (!m_closingWithoutPrompt && !ConfirmClose()) {
        event->ignore();
        return;
    }
    WriteRememberedValues();
    event->accept();
    // Qt looks at this attribute after the close event has returned, so setting it here is early
    // enough to have the window deleted. A cancelled close does not get this far and leaves the
    // window alive.
    setAttribute(Qt::WA_DeleteOnClose);
}

// --- book commands -----------------------------------------------------------------------------

void TfrmSingleDeclare::BookCommand()
{
    // The book's modified mark is restored after the page setup dialog, so changing margins or
    // paper alone does not bring up the question about saving.
    KeepModified([&] { FilePageSetupDlg(*m_book, this); });
}

void TfrmSingleDeclare::PrintPreview()
{
    // The preview gets the window's own book, not a copy, so the mark is kept here as well.
    KeepModified([&] { ShowPrintPreview(m_book, m_images, this); });
}

void TfrmSingleDeclare::BookCommandFlag(bool showDialog)
{
    // The flag goes straight to FilePrint and decides whether the print dialog comes up first.
    // Printing does not count as a change of the data.
    KeepModified([&] { FilePrint(*m_book, showDialog, this); });
}
