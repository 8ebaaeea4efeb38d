/*
 * Builds the window in which taxpayers and their declarations are chosen, and turns actions, keys
 * and host commands into calls on the framer, the store, the user and the declaration kinds.
 * Selection drives it: choosing a taxpayer loads its declarations if they are not there yet,
 * rebuilds the declaration list and sets which actions are enabled, and the commands read the
 * selection again when they run. Records belong to the store, except m_pending, the new taxpayer
 * it has not accepted yet. Pane sizes are read in the constructor, applied at the first show and
 * written back in the destructor.
 */
#include "TaxpayerManagerFrm.h"

#include "About.h"
#include "CloseQuery.h"
#include "DeclareTree.h"
#include "FramerImpl.h"
#include "Main.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvHelp.h"
#include "QvNotes.h"
#include "Setting.h"
#include "TaxpayerKindSel.h"
#include "TaxpayerTree.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Indexes of ExImages (icons "X10000" to "X10026").
enum : int {
    // Unnumbered names count on from the one before: ImgAbout is 12, ImgDeleteDeclare 17, ImgExit
    // 22 and ImgSearch 23. The jumps to 15, 20 and 25 pass over icons that have no name here, so a
    // new name must not shift the ones after it.
    ImgNewTaxpayer = 0, ImgEditTaxpayer, ImgDeleteTaxpayer, ImgPermits, ImgRestore, ImgBackup,
    ImgUserManager, ImgLog, ImgSettings, ImgHelp, ImgHomepage, ImgFeedback, ImgAbout,
    ImgNewDeclare = 15, ImgOpenDeclare, ImgDeleteDeclare, ImgDeclare = 20, ImgConfirm, ImgExit,
    ImgSearch, ImgWindow = 25,
};
// Icons without a name count too: 27 icons are X10000 to X10026, and the index is the number less
// 10000.
constexpr int ImageCount = 27;

QString RightsMessage()
{
    return QStringLiteral("您没有足够的权限执行此操作, 请与管理员联系。");
}

// A caption row above a pane, like a toolbar with a title.
QWidget* PaneTitle(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setContentsMargins(6, 4, 6, 4);
    // A label does not fill its background by itself; without this the Window colour set below
    // would not show.
    label->setAutoFillBackground(true);
    QPalette colors = label->palette();
    colors.setColor(QPalette::Window, QColor(222, 231, 245));
    colors.setColor(QPalette::WindowText, QColor(33, 64, 120));
    label->setPalette(colors);
    return label;
}

// Keys of the numeric pad carry KeypadModifier. It is masked out so that the pad's Enter counts as
// plain, while Ctrl, Shift or Alt still make the result false.
bool NoModifiers(QKeyEvent* key)
{
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The result tells whether the command ran, which lets Insert in the taxpayer tree fall back to
// another command.
bool RunIfEnabled(QAction* action)
{
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

}  // namespace

QString TTaxpayerManager::HomepageAddress() { return QStringLiteral("https://www.korvansoft.cn/"); }
QString TTaxpayerManager::FeedbackAddress() { return QStringLiteral("support@korvansoft.cn"); }

// The steps depend on each other: the images are needed by the actions, the actions by the menus
// and panes, the trees by ReadLayout and BuildTaxpayerTree, and the notes tree by TQvNotes.
// Without a framer the window still comes up, with null passed for the store, the kinds and the
// user.
TTaxpayerManager::TTaxpayerManager(QWidget* parent)
    : TQvForm(parent), m_framer(TQvFramer::Instance()), m_images(QStringLiteral("ExImages"))
{
    setWindowTitle(QStringLiteral("纳税人管理"));
    m_programFolder = m_framer ? m_framer->ProgramFolder() : AppPath();
    m_images.Initialize();
    // Loaded strictly in order, since the position in the list is the index that the enum names.
    for (int i = 0; i < ImageCount; ++i)
        m_images.AddResourceIcon(QStringLiteral("X%1").arg(10000 + i));
    setWindowIcon(m_images.Icon(ImgWindow));

    CreateActions();
    CreateMenus();
    // The built-in user has no user management to show.
    actUserManager->setVisible(!m_framer || !IsBuiltInUser(m_framer->GetUser()));

    m_mainSplitter = new QSplitter(Qt::Horizontal, this);
    m_mainSplitter->setObjectName(QStringLiteral("MainSplitter"));
    m_mainSplitter->addWidget(CreateTaxpayerPane());
    m_mainSplitter->addWidget(CreateDeclarePane());
    m_mainSplitter->setChildrenCollapsible(false);
    setCentralWidget(m_mainSplitter);

    m_declares->Catalog().LoadFromFile(m_programFolder + QStringLiteral("declares.xml"));
    m_declares->SetDeclares(m_framer ? m_framer->GetDeclares() : nullptr);
    // The group column and the sort order are set before the first build, so the list is filled in
    // its final order.
    ReadLayout();
    BuildTaxpayerTree();

    // Without a framer the folder is passed empty, and no note providers are looked for.
    m_notes = new TQvNotes(m_framer, m_notesTree, m_framer ? m_programFolder : QString());
    m_notes->SetRefitHandler([this](int height) {
        m_infoPaneHeight = height;
        const QList<int> sizes = m_rightSplitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // Until the splitter has been laid out its sizes add up to 0; then only the height is
        // remembered, for showEvent. Later the list gives way: with 500 in all and a height of 50
        // it gets 450.
        if (total > 0)
            m_rightSplitter->setSizes({std::max(0, total - height), height});
    });
    if (m_framer)
        m_framer->SetNotes(m_notes);
    AfterConstruction();
}

TTaxpayerManager::~TTaxpayerManager()
{
    // Done first, while the splitters and the declaration list still exist; as child widgets they
    // go only after this body.
    WriteLayout();
    // The framer is cleared only if it still holds these notes, so notes that have been set by
    // someone else since then stay.
    if (m_framer && m_framer->GetNotes() == m_notes)
        m_framer->SetNotes(nullptr);
    m_notes->Free();
    m_notes = nullptr;
    // A new taxpayer that was cancelled or refused was never taken over by the store, so its
    // parameters and the record are released here. An accepted one has already left m_pending.
    if (m_pending) {
        if (m_pending->Params)
            m_pending->Params->Free();
        delete m_pending;
    }
}

void TTaxpayerManager::CreateActions()
{
    // Creates an action with the window as its parent. The object name equals the member's name,
    // and a negative image number leaves the action without an icon.
    const auto make = [this](const char* name, const QString& caption, int image, const QKeySequence& shortcut,
                             const QString& hint = QString()) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        if (image >= 0)
            action->setIcon(m_images.Icon(image));
        action->setShortcut(shortcut);
        action->setStatusTip(hint);
        // Without a hint the tool tip is the caption less its mnemonic mark, so "&L.日志" gives
        // "L.日志"; the status tip stays empty.
        action->setToolTip(hint.isEmpty() ? QString(caption).remove(u'&') : hint);
        // Adding the action to the window itself makes its shortcut work whether or not a menu
        // shows it.
        addAction(action);
        return action;
    };
    actNewTaxpayer = make("actNewTaxpayer", QStringLiteral("&N.新建"), ImgNewTaxpayer, QKeySequence(QStringLiteral("Ctrl+P")), QStringLiteral("添加纳税人"));
    // This caption is only a start: TaxpayerSelectionChanged puts the name of the selected kind
    // into it.
    actNewTaxpayerOfKind = make("actNewTaxpayerOfKind", QStringLiteral("&N.新建"), ImgNewTaxpayer, QKeySequence());
    actEditTaxpayer = make("actEditTaxpayer", QStringLiteral("&E.修改"), ImgEditTaxpayer, QKeySequence(QStringLiteral("Ctrl+F")), QStringLiteral("修改纳税人信息"));
    actDeleteTaxpayer = make("actDeleteTaxpayer", QStringLiteral("&D.删除"), ImgDeleteTaxpayer, QKeySequence(QStringLiteral("Ctrl+D")), QStringLiteral("删除选中的纳税人"));
    actTaxpayerPermits = make("actTaxpayerPermits", QStringLiteral("&P.权限"), ImgPermits, QKeySequence(QStringLiteral("Ctrl+R")));
    actImport = make("actImport", QStringLiteral("&I.恢复..."), ImgRestore, QKeySequence(QStringLiteral("Ctrl+I")));
    actExport = make("actExport", QStringLiteral("&E.备份..."), ImgBackup, QKeySequence(QStringLiteral("Ctrl+X")));
    actUserManager = make("actUserManager", QStringLiteral("&U.用户管理"), ImgUserManager, QKeySequence(QStringLiteral("Ctrl+U")), QStringLiteral("用户及权限管理"));
    actViewLog = make("actViewLog", QStringLiteral("&L.日志"), ImgLog, QKeySequence(QStringLiteral("Ctrl+L")));
    actSettings = make("actSettings", QStringLiteral("&O.系统选项..."), ImgSettings, QKeySequence(QStringLiteral("Ctrl+T")));
    actHelp = make("actHelp", QStringLiteral("&H.帮助"), ImgHelp, QKeySequence(QStringLiteral("Ctrl+F1")));
    // F1 as on every desktop, beside the program's own Ctrl+F1.
    actHelp->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(QStringLiteral("Ctrl+F1"))});
    actHomepage = make("actHomepage", HomepageAddress(), ImgHomepage, QKeySequence(QStringLiteral("Ctrl+W")));
    actFeedback = make("actFeedback", FeedbackAddress(), ImgFeedback, QKeySequence());
    actAbout = make("actAbout", QStringLiteral("&A.关于 ") + ApplicationTitle(), ImgAbout, QKeySequence(QStringLiteral("Shift+Ctrl+F1")));
    actExit = make("actExit", QStringLiteral("&X.退出"), ImgExit, QKeySequence(QStringLiteral("Alt+F4")), QStringLiteral("退出本系统"));
    actNewDeclare = make("actNewDeclare", QStringLiteral("&N.新建"), ImgNewDeclare, QKeySequence(QStringLiteral("Ctrl+N")), QStringLiteral("新建一套纳税申报"));
    actOpenDeclare = make("actOpenDeclare", QStringLiteral("&O.打开"), ImgOpenDeclare, QKeySequence(), QStringLiteral("打开选中的纳税申报"));
    // Ctrl+D belongs to the taxpayer delete; two actions on one shortcut would fire neither.
    actDeleteDeclare = make("actDeleteDeclare", QStringLiteral("&D.删除"), ImgDeleteDeclare, QKeySequence(QStringLiteral("Shift+Ctrl+D")), QStringLiteral("删除选中的纳税申报"));
    actDeclare = make("actDeclare", QStringLiteral("&C.申报"), ImgDeclare, QKeySequence());
    actAllowDeclare = make("actAllowDeclare", QStringLiteral("&A.确认申报"), ImgConfirm, QKeySequence());

    connect(actNewTaxpayer, &QAction::triggered, this, &TTaxpayerManager::DoNewTaxpayer);
    connect(actNewTaxpayerOfKind, &QAction::triggered, this, &TTaxpayerManager::DoNewTaxpayerOfKind);
    connect(actEditTaxpayer, &QAction::triggered, this, &TTaxpayerManager::DoEditTaxpayer);
    connect(actDeleteTaxpayer, &QAction::triggered, this, &TTaxpayerManager::DoDeleteTaxpayer);
    connect(actTaxpayerPermits, &QAction::triggered, this, &TTaxpayerManager::DoTaxpayerPermits);
    // The lambda drops the checked flag of triggered. Connected directly, that bool would convert
    // to a QVariant and reach DoRestore as its source.
    connect(actImport, &QAction::triggered, this, [this] { DoRestore(QVariant()); });
    connect(actExport, &QAction::triggered, this, &TTaxpayerManager::DoBackup);
    // The user is asked for at each click, so a framer without a user makes the command do
    // nothing.
    connect(actUserManager, &QAction::triggered, this, [this] {
        if (m_framer && m_framer->GetUser())
            m_framer->GetUser()->ShowUserManager();
    });
    connect(actViewLog, &QAction::triggered, this, [this] {
        if (m_framer)
            m_framer->ShowLogView();
    });
    connect(actSettings, &QAction::triggered, this, [this] { ShowSettings(m_framer ? m_framer->GetUser() : nullptr, this, m_programFolder); });
    connect(actHelp, &QAction::triggered, this, &TTaxpayerManager::DoHelp);
    connect(actHomepage, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(HomepageAddress())); });
    connect(actFeedback, &QAction::triggered, this, [] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:%1?Subject=%2").arg(FeedbackAddress(), ApplicationTitle())));
    });
    connect(actAbout, &QAction::triggered, this, [this] { ShowAbout(m_framer, this, m_programFolder); });
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actNewDeclare, &QAction::triggered, this, &TTaxpayerManager::DoNewDeclare);
    connect(actOpenDeclare, &QAction::triggered, this, &TTaxpayerManager::DoOpenDeclare);
    connect(actDeleteDeclare, &QAction::triggered, this, &TTaxpayerManager::DoDeleteDeclare);
    connect(actDeclare, &QAction::triggered, this, [this] { DoDeclare(false); });
    connect(actAllowDeclare, &QAction::triggered, this, [this] { DoDeclare(true); });
}

void TTaxpayerManager::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&F.纳税人"));
    file->addAction(actNewTaxpayer);
    file->addAction(actDeleteTaxpayer);
    // A separate action because its caption differs from that of actEditTaxpayer. It passes its
    // click on and follows the enabled state; the taxpayer's context menu uses it too.
    QAction* basic = file->addAction(m_images.Icon(ImgEditTaxpayer), QStringLiteral("&B.基本信息"));
    connect(basic, &QAction::triggered, actEditTaxpayer, &QAction::trigger);
    connect(actEditTaxpayer, &QAction::changed, basic, [basic, this] { basic->setEnabled(actEditTaxpayer->isEnabled()); });
    file->addAction(actTaxpayerPermits);
    file->addSeparator();
    file->addAction(actImport);
    file->addAction(actExport);
    file->addSeparator();
    file->addAction(actExit);

    m_declareMenu = menuBar()->addMenu(QStringLiteral("&D.申报数据"));
    m_declareMenu->addActions({actNewDeclare, actOpenDeclare, actDeleteDeclare});
    m_declareMenu->addSeparator();
    m_declareMenu->addActions({actDeclare, actAllowDeclare});

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&T.工具"));
    tools->addActions({actUserManager, actViewLog});
    tools->addSeparator();
    tools->addAction(actSettings);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&H.帮助"));
    help->addActions({actHelp, actHomepage, actFeedback});
    help->addSeparator();
    help->addAction(actAbout);

    // The toolbar names some commands differently from the menus.
    QToolBar* toolbar = addToolBar(QStringLiteral("工具栏"));
    toolbar->setObjectName(QStringLiteral("MainToolbar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto tool = [this, toolbar](QAction* action, const QString& caption) {
        auto* proxy = new QAction(action->icon(), caption, toolbar);
        // Shown with its letter ("&D.删除" reads "D.删除"); the letter is no mnemonic here, since
        // Alt+D opens the menu "&D.申报数据".
        proxy->setIconText(QString(caption).remove(u'&'));
        proxy->setToolTip(action->toolTip());
        // changed reports only later changes, so the present state is copied once by hand; this is
        // how a hidden user management is missing from the toolbar too.
        proxy->setEnabled(action->isEnabled());
        proxy->setVisible(action->isVisible());
        connect(proxy, &QAction::triggered, action, &QAction::trigger);
        // Both pointers are captured by value, as the handler runs long after this function has
        // returned. The proxy as context ends the connection when the toolbar deletes it.
        connect(action, &QAction::changed, proxy, [proxy, action] {
            proxy->setEnabled(action->isEnabled());
            proxy->setVisible(action->isVisible());
        });
        toolbar->addAction(proxy);
    };
    tool(actNewTaxpayer, QStringLiteral("新建纳税人"));
    tool(actEditTaxpayer, QStringLiteral("编辑"));
    tool(actDeleteTaxpayer, QStringLiteral("&D.删除"));
    toolbar->addSeparator();
    tool(actNewDeclare, QStringLiteral("新建申报"));
    tool(actOpenDeclare, QStringLiteral("编辑"));
    tool(actDeleteDeclare, QStringLiteral("删除"));
    toolbar->addSeparator();
    tool(actImport, QStringLiteral("恢复"));
    tool(actExport, QStringLiteral("备份"));
    toolbar->addSeparator();
    tool(actUserManager, QStringLiteral("用户管理"));
    toolbar->addSeparator();
    tool(actHelp, QStringLiteral("帮助"));
    toolbar->addSeparator();
    tool(actAbout, QStringLiteral("关于"));

    // The two context menus of the taxpayer tree are built once; TaxpayerContextMenu picks one by
    // the selected row.
    m_kindMenu = new QMenu(this);
    m_kindMenu->addAction(actNewTaxpayerOfKind);
    m_taxpayerMenu = new QMenu(this);
    m_taxpayerMenu->addAction(basic);
    m_taxpayerMenu->addAction(actDeleteTaxpayer);
    m_taxpayerMenu->addSeparator();
    m_taxpayerMenu->addAction(actTaxpayerPermits);
    m_taxpayerMenu->addSeparator();
    m_taxpayerMenu->addActions({actImport, actExport});
}

QWidget* TTaxpayerManager::CreateTaxpayerPane()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PaneTitle(QStringLiteral("纳税人列表"), pane));

    auto* searchRow = new QWidget(pane);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    searchLayout->setSpacing(2);
    m_search = new QLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("tpQuickSearchEdit"));
    m_search->setPlaceholderText(QStringLiteral("搜索纳税人..."));
    m_search->setClearButtonEnabled(true);
    m_findButton = new QToolButton(searchRow);
    m_findButton->setObjectName(QStringLiteral("FindButton"));
    m_findButton->setIcon(m_images.Icon(ImgSearch));
    m_findButton->setToolTip(QStringLiteral("查找下一个"));
    m_findButton->setAutoRaise(true);
    // Starts disabled because the search box is empty; QuickSearchChanged switches it with the
    // text.
    m_findButton->setEnabled(false);
    searchLayout->addWidget(m_search, 1);
    searchLayout->addWidget(m_findButton);
    layout->addWidget(searchRow);

    m_taxpayers = new TTaxpayerTree(pane);
    m_taxpayers->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the tree's keys before the tree acts on them.
    m_taxpayers->installEventFilter(this);
    layout->addWidget(m_taxpayers, 1);

    connect(m_search, &QLineEdit::textChanged, this, &TTaxpayerManager::QuickSearchChanged);
    // Enter goes through the button: click does nothing on a disabled button, so an empty box
    // starts no search and no message.
    connect(m_search, &QLineEdit::returnPressed, m_findButton, &QToolButton::click);
    connect(m_findButton, &QToolButton::clicked, this, [this] {
        // False asks for the next match, where typing passes true. Only this deliberate search
        // answers a miss with a message box; while typing, the box just changes colour.
        if (!m_taxpayers->Search(m_search->text(), false))
            ShowInfoMessage(this, NothingFoundText(m_search->text()));
    });
    connect(m_taxpayers, &QTreeWidget::itemSelectionChanged, this, &TTaxpayerManager::TaxpayerSelectionChanged);
    connect(m_taxpayers, &QTreeWidget::itemDoubleClicked, this, &TTaxpayerManager::TaxpayerDoubleClicked);
    connect(m_taxpayers, &QWidget::customContextMenuRequested, this, &TTaxpayerManager::TaxpayerContextMenu);
    return pane;
}

QWidget* TTaxpayerManager::CreateDeclarePane()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PaneTitle(QStringLiteral("纳税申报信息列表"), pane));

    m_rightSplitter = new QSplitter(Qt::Vertical, pane);
    m_rightSplitter->setChildrenCollapsible(false);
    m_declares = new TDeclareTree(&m_images, m_rightSplitter);
    m_declares->setContextMenuPolicy(Qt::CustomContextMenu);
    m_declares->installEventFilter(this);
    m_rightSplitter->addWidget(m_declares);

    m_infoPanel = new QWidget(m_rightSplitter);
    m_infoPanel->setObjectName(QStringLiteral("InfoPanel"));
    auto* infoLayout = new QVBoxLayout(m_infoPanel);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    m_notesTree = new QTreeWidget(m_infoPanel);
    m_notesTree->setObjectName(QStringLiteral("vtNotes"));
    m_notesTree->setFrameShape(QFrame::NoFrame);
    m_notesTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An explicit minimum overrides the tree's own size hint, so the strip can shrink to the
    // height of a single note.
    m_notesTree->setMinimumSize(1, 1);
    QPalette notesColors = m_notesTree->palette();
    notesColors.setColor(QPalette::Base, QColor(247, 249, 252));
    m_notesTree->setPalette(notesColors);
    infoLayout->addWidget(m_notesTree);
    m_rightSplitter->addWidget(m_infoPanel);
    // When the window grows, the extra height goes to the declaration list and the notes keep
    // theirs.
    m_rightSplitter->setStretchFactor(0, 1);
    m_rightSplitter->setStretchFactor(1, 0);
    layout->addWidget(m_rightSplitter, 1);

    connect(m_declares, &QTreeWidget::itemSelectionChanged, this, &TTaxpayerManager::UpdateDeclareActions);
    connect(m_declares, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        TDeclareNode* node = m_declares->Node(item);
        // The actions work on the selected node, so a double click on a row that is not the
        // selected one must not start them.
        if (!node || node != m_declares->SelectedNode())
            return;
        // An entry row starts a new declaration and a declaration row opens it. Group rows fall
        // through and are left to the tree.
        if (node->Type == TDeclareNodeType::Entry)
            RunIfEnabled(actNewDeclare);
        else if (node->Type == TDeclareNodeType::Declaration)
            RunIfEnabled(actOpenDeclare);
    });
    connect(m_declares, &QWidget::customContextMenuRequested, this, &TTaxpayerManager::DeclareContextMenu);
    return pane;
}

// ---------------------------------------------------------------------------------------------
// Layout values

void TTaxpayerManager::ReadLayout()
{
    // Only a stored 1 groups by column 1; whatever else is stored falls back to 0.
    const int group = ReadRegInteger(QStringLiteral("Frm_GroupColumn"), 0) == 1 ? 1 : 0;
    // A share of the width in percent, kept between 5 and 95 so that neither pane can vanish: a
    // stored 0 becomes 5.
    m_leftPanePercent = std::clamp(ReadRegInteger(QStringLiteral("Frm_LeftPane"), 35), 5, 95);
    m_infoPaneHeight = std::max(1, ReadRegInteger(QStringLiteral("Frm_InfoPane"), 46));
    for (int i = 0; i < DeclareColumnCount; ++i) {
        const int width = ReadRegInteger(QStringLiteral("Frm_Col_%1").arg(i), m_declares->columnWidth(i));
        // The default is the column's present width; a stored 0 or less is ignored, since it would
        // make the column invisible.
        if (width > 0)
            m_declares->setColumnWidth(i, width);
    }
    // With nothing stored the list is sorted by the column it is grouped by.
    const int sortColumn = ReadRegInteger(QStringLiteral("Frm_SortColumn"), group);
    const bool descending = ReadRegInteger(QStringLiteral("Frm_SortDirection"), 0) == 1;
    m_declares->SetOrder(group, sortColumn, descending);
}

void TTaxpayerManager::WriteLayout()
{
    const QList<int> sizes = m_mainSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    WriteRegInteger(QStringLiteral("Frm_GroupColumn"), m_declares->GroupColumn());
    // Widths of 300 and 700 are stored as 300 * 100 / 1000 = 30. Before the first show the
    // splitter has no meaningful sizes, so the value that was read goes back unchanged; the total
    // is also checked against a division by zero.
    WriteRegInteger(QStringLiteral("Frm_LeftPane"), m_layoutApplied && total > 0 ? sizes.value(0) * 100 / total : m_leftPanePercent);
    // The panel's height counts only after the first show; until then the remembered one is
    // stored.
    WriteRegInteger(QStringLiteral("Frm_InfoPane"), m_layoutApplied ? m_infoPanel->height() : m_infoPaneHeight);
    WriteRegInteger(QStringLiteral("Frm_SortColumn"), m_declares->SortColumn());
    WriteRegInteger(QStringLiteral("Frm_SortDirection"), m_declares->Descending() ? 1 : 0);
    for (int i = 0; i < DeclareColumnCount; ++i)
        WriteRegInteger(QStringLiteral("Frm_Col_%1").arg(i), m_declares->columnWidth(i));
}

// Brings the existing rows up to date without rebuilding the list, unlike RebuildDeclares, which
// fills it anew for the selected taxpayer. The actions follow because a declaration's status may
// have changed.
void TTaxpayerManager::RefreshDeclares()
{
    for (TDeclareNode* node : m_declares->Nodes())
        m_declares->RefreshNode(node);
    UpdateDeclareActions();
}

void TTaxpayerManager::showEvent(QShowEvent* event)
{
    TQvForm::showEvent(event);
    // Back from an edit window, which may have declared or saved a declaration.
    RefreshDeclares();
    // The stored sizes are applied at the first show only; doing it again would undo what the user
    // has dragged since.
    if (m_layoutApplied)
        return;
    // From here on WriteLayout takes the real sizes instead of the stored ones.
    m_layoutApplied = true;
    // The splitter scales the numbers to its own width, so just their ratio counts: 35 percent
    // gives 3500 to 6500.
    m_mainSplitter->setSizes({m_leftPanePercent * 100, (100 - m_leftPanePercent) * 100});
    // If there are notes, their fitted height wins over the stored one. With a splitter 600 high
    // and 50 needed, the list gets 550, and never less than 1.
    const int height = m_notes && m_notes->GetCount() > 0 ? m_notes->FittedHeight() : m_infoPaneHeight;
    m_rightSplitter->setSizes({std::max(1, m_rightSplitter->height() - height), height});
}

// ---------------------------------------------------------------------------------------------
// The taxpayer tree

TTaxpayerRec* TTaxpayerManager::SelectedTaxpayer() const
{
    // Read from the tree at each call; no pointer is kept that a delete or a restore could leave
    // stale.
    return TTaxpayerTree::TaxpayerOf(m_taxpayers->SelectedItem());
}

IQvTaxpayerKind* TTaxpayerManager::SelectedKind() const
{
    return TTaxpayerTree::KindOf(m_taxpayers->SelectedItem());
}

// Opens the store before the tree reads it, then brings the declaration list and the actions in
// line with the new tree.
void TTaxpayerManager::BuildTaxpayerTree()
{
    IQvTaxpayers* store = m_framer ? m_framer->GetTaxpayers() : nullptr;
    if (store)
        store->Open();
    m_taxpayers->Build(m_framer ? m_framer->GetTaxpayerKinds() : nullptr, store);
    RebuildDeclares();
    UpdateTaxpayerActions();
}

void TTaxpayerManager::RebuildDeclares()
{
    IQvTaxpayers* store = m_framer ? m_framer->GetTaxpayers() : nullptr;
    // The last argument tells whether there is a taxpayer at all, which is a different matter from
    // none being selected.
    m_declares->ShowTaxpayer(SelectedTaxpayer(), SelectedKind(), store && store->GetCount() > 0);
    UpdateDeclareActions();
}

bool TTaxpayerManager::HasRights(TTaxpayerRec* taxpayer, int level, bool showMessage)
{
    IQvUser* user = m_framer ? m_framer->GetUser() : nullptr;
    // A taxpayer's own rights count when one is given; otherwise the general level of the user
    // does, as for adding or restoring. Without a user the level is QvRightsNone.
    const int rights = taxpayer ? taxpayer->Rights : (user ? RightsLevelOfCode(user->GetUserCode()) : QvRightsNone);
    // Levels are compared as numbers, so a higher level includes the lower ones.
    if (rights >= level)
        return true;
    if (showMessage)
        ShowWarningMessage(this, RightsMessage());
    return false;
}

void TTaxpayerManager::UpdateTaxpayerActions()
{
    const bool onTaxpayer = SelectedTaxpayer() != nullptr;
    actEditTaxpayer->setEnabled(onTaxpayer);
    actDeleteTaxpayer->setEnabled(onTaxpayer);
    actTaxpayerPermits->setEnabled(onTaxpayer);
    // The command for a given kind is meant for kind rows, so a selected taxpayer switches it off,
    // and Insert and the menus go by that.
    IQvTaxpayerKind* kind = onTaxpayer ? nullptr : SelectedKind();
    actNewTaxpayerOfKind->setEnabled(kind != nullptr);
}

void TTaxpayerManager::TaxpayerSelectionChanged()
{
    TTaxpayerRec* taxpayer = SelectedTaxpayer();
    // The register reads a taxpayer's parameters when first asked; its row shows some of them,
    // and they are read here rather than while it paints (a damaged set says so in a message).
    if (taxpayer && taxpayer->Params)
        taxpayer->Params->GetCount();
    // Comes after the parameters have been read, since the rows show some of them.
    m_taxpayers->RefreshHeights();
    if (!taxpayer) {
        // On a kind row the command names its kind in the caption, the tool tip and the status
        // tip.
        if (IQvTaxpayerKind* kind = SelectedKind()) {
            actNewTaxpayerOfKind->setText(QStringLiteral("新建 %1...").arg(kind->GetName()));
            actNewTaxpayerOfKind->setToolTip(QStringLiteral("新建一个 “%1” 性质的纳税人").arg(kind->GetName()));
            actNewTaxpayerOfKind->setStatusTip(actNewTaxpayerOfKind->toolTip());
        }
    } else if (!taxpayer->Declarations && m_framer) {
        // Declarations is still null, so the taxpayer's declarations are read now. The permits are
        // applied after the loading and before RebuildDeclares shows the result. Once Declarations
        // is set, later selections skip this.
        if (IQvTaxpayers* store = m_framer->GetTaxpayers())
            store->LoadDeclarations(taxpayer, false);
        if (IQvUser* user = m_framer->GetUser())
            user->ApplyPermits(taxpayer, 0);
    }
    UpdateTaxpayerActions();
    // Comes last, because it shows the declarations that may just have been loaded.
    RebuildDeclares();
}

void TTaxpayerManager::QuickSearchChanged(const QString& text)
{
    m_findButton->setEnabled(!text.isEmpty());
    // Stays true for an empty box, so clearing the text also takes away the colour and the tool
    // tip of a miss.
    bool found = true;
    if (text.isEmpty())
        m_taxpayers->ClearHit();
    else
        found = m_taxpayers->Search(text, true) != nullptr;
    // Nothing found: the box says so while the user types on.
    m_search->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #FFE0E0; }"));
    m_search->setToolTip(found ? QString() : NothingFoundText(text));
}

QString TTaxpayerManager::NothingFoundText(const QString& text)
{
    return QStringLiteral("没有找到名称或纳税人识别号包含 “%1” 的纳税人。").arg(text.trimmed());
}

void TTaxpayerManager::DoNewTaxpayer()
{
    // NewTaxpayer checks the rights again; checking here as well spares a user without them the
    // choice of a kind.
    if (!HasRights(nullptr, QvRightsReadWrite, true))
        return;
    if (IQvTaxpayerKind* kind = ChooseTaxpayerKind(m_framer, this))
        NewTaxpayer(kind);
}

void TTaxpayerManager::DoNewTaxpayerOfKind()
{
    // With a taxpayer selected nothing happens; a missing kind is turned away by NewTaxpayer.
    if (!SelectedTaxpayer())
        NewTaxpayer(SelectedKind());
}

// Has the user fill in a record of the given kind and adds it to the store. The record waits in
// m_pending until AddTaxpayer succeeds, so every return before that keeps it for the next attempt.
void TTaxpayerManager::NewTaxpayer(IQvTaxpayerKind* kind)
{
    if (!HasRights(nullptr, QvRightsReadWrite, true) || !kind || !m_framer)
        return;
    IQvParamsEditor* editor = m_framer->GetParamsEditor();
    IQvTaxpayers* store = m_framer->GetTaxpayers();
    if (!editor || !store)
        return;
    // What the user typed last time (a cancelled or refused attempt) is offered again for the same
    // kind; another kind starts from its own defaults.
    if (m_pending && m_pending->NSRXZ != kind->GetCode())
        m_pending->Params->Reset();
    if (!m_pending) {
        IQvParams* params = m_framer->NewParams();
        if (!params)
            return;
        m_pending = new TTaxpayerRec;
        // The id is made once per pending record, so repeated attempts keep the same one.
        m_pending->NID = NewIdString();
        m_pending->Params = params;
    }
    TTaxpayerRec* taxpayer = m_pending;
    // Set on every attempt, since a record kept from earlier may have been of another kind; the
    // comparison above needs the old code and so comes first.
    taxpayer->NSRXZ = kind->GetCode();
    kind->InitParams(taxpayer->Params);
    editor->SetCaptions(QStringLiteral("新建 ") + kind->GetName(), QStringLiteral("纳税人基本信息"));
    editor->SetIcon(kind->GetIcon());
    // The loop ends in two ways: cancelling returns with the record still pending, and a number
    // that no stored taxpayer has goes on to the saving.
    for (;;) {
        if (!editor->Edit(taxpayer->Params))
            return;
        // The editor changes only the parameters; name and number are copied into the record for
        // the duplicate check, the messages and the log.
        taxpayer->NSRMC = taxpayer->Params->GetValueText(QStringLiteral("NSRMC"));
        taxpayer->NSRSBH = taxpayer->Params->GetValueText(QStringLiteral("NSRSBH"));
        // The pending record is not in the store yet, so it cannot be found as its own duplicate.
        const TTaxpayerRec* other = FindTaxpayerById(store, taxpayer->NSRSBH);
        if (!other)
            break;
        // The dialog opens again with what was typed, to be corrected or cancelled.
        ShowWarningMessage(this, DuplicateTaxpayerIdText(taxpayer->NSRSBH, other));
    }
    // A negative result means that the store did not take the record. It stays in m_pending, and
    // the next attempt starts from it.
    if (store->AddTaxpayer(taxpayer) < 0) {
        ShowErrorMessage(this, QStringLiteral("纳税人 “%1” 没有保存成功, 请检查数据文件是否可以写入。").arg(taxpayer->NSRMC));
        return;
    }
    // The store has the record now. It must leave m_pending, or the destructor would release it a
    // second time and the next new taxpayer would reuse it.
    m_pending = nullptr;
    if (IQvUser* user = m_framer->GetUser())
        user->ApplyPermits(taxpayer, 0);
    // The new taxpayer is the one the user works with next: selected, its declarations shown.
    if (QTreeWidgetItem* item = m_taxpayers->AddTaxpayer(kind, taxpayer)) {
        // The change of selection runs TaxpayerSelectionChanged, which fills the declaration list.
        // That is why the rebuild below is needed only when no taxpayer ended up selected.
        m_taxpayers->setCurrentItem(item);
        m_taxpayers->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
    m_framer->LogEvent(QStringLiteral("新建纳税人: ") + taxpayer->NSRMC, 0);
    // The hint line may change from "请首先建立纳税人".
    if (!SelectedTaxpayer())
        RebuildDeclares();
}

void TTaxpayerManager::DoEditTaxpayer()
{
    TTaxpayerRec* taxpayer = SelectedTaxpayer();
    if (!taxpayer || !m_framer)
        return;
    m_framer->EditTaxpayer(taxpayer);
    // The selection has not changed, so no signal redraws the rows; a repaint shows the edited
    // values.
    m_taxpayers->viewport()->update();
}

void TTaxpayerManager::TaxpayerDoubleClicked(QTreeWidgetItem* item)
{
    // The taxpayer is tested first; only a row without one counts as a kind, and double-clicking
    // that starts a new taxpayer.
    if (TTaxpayerTree::TaxpayerOf(item))
        DoEditTaxpayer();
    else if (IQvTaxpayerKind* kind = TTaxpayerTree::KindOf(item))
        NewTaxpayer(kind);
}

void TTaxpayerManager::DoDeleteTaxpayer()
{
    QTreeWidgetItem* item = m_taxpayers->SelectedItem();
    TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item);
    if (!taxpayer || !m_framer || !HasRights(taxpayer, QvRightsReadWrite, true))
        return;
    const QString name = taxpayer->NSRMC;
    // Cancel is the default button, so pressing Enter without reading deletes nothing.
    if (AskQuestion(this,
                    QStringLiteral("确实要删除纳税人 “%1” 吗?\n纳税人的所有信息及申报资料将被删除, 而且不可恢复。").arg(name),
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    m_framer->LogEvent(QStringLiteral("删除纳税人: ") + name, 0);
    // The search hit may be this very row; it is dropped first so that the tree keeps no pointer
    // to a deleted item.
    if (m_taxpayers->Hit() == item)
        m_taxpayers->ClearHit();
    // Deleting the item takes it out of the tree. It goes before the store deletes the record, so
    // that no row is left to paint from it.
    delete item;
    UpdateTaxpayerActions();
    if (IQvTaxpayers* store = m_framer->GetTaxpayers())
        store->DeleteTaxpayer(taxpayer);
    RebuildDeclares();
}

void TTaxpayerManager::DoTaxpayerPermits()
{
    TTaxpayerRec* taxpayer = SelectedTaxpayer();
    IQvUser* user = m_framer ? m_framer->GetUser() : nullptr;
    if (!taxpayer || !user)
        return;
    // Only a result of 0 has the permits applied again; the declaration actions are then set anew.
    if (user->EditPermits(taxpayer) == 0) {
        user->ApplyPermits(taxpayer, 0);
        UpdateDeclareActions();
    }
}

// Describes the selection as "taxpayer,declaration". The first part is a taxpayer's id or "*" and
// the code of a kind; the second is "*" and a kind's code, "!" and a year, or a declaration's id.
// The kind "A" with the year 2010 gives "*A,!2010"; with nothing selected on either side just the
// comma is left.
QString TTaxpayerManager::BackupSelector() const
{
    QString taxpayerPart;
    if (TTaxpayerRec* taxpayer = SelectedTaxpayer())
        taxpayerPart = taxpayer->NID;
    else if (IQvTaxpayerKind* kind = SelectedKind())
        taxpayerPart = QStringLiteral("*") + kind->GetCode();
    QString declarePart;
    if (TDeclareNode* node = m_declares->SelectedNode()) {
        switch (node->Type) {
        case TDeclareNodeType::KindGroup:
            declarePart = QStringLiteral("*%1").arg(node->Kind ? node->Kind->GetCode() : 0);
            break;
        case TDeclareNodeType::YearGroup: declarePart = QStringLiteral("!%1").arg(node->Year); break;
        case TDeclareNodeType::Declaration:
            declarePart = node->Decl ? GuidToRegistryString(node->Decl->DID) : QString();
            break;
        // Other rows, such as entries, add nothing, so the second part stays empty.
        default: break;
        }
    }
    return taxpayerPart + u',' + declarePart;
}

void TTaxpayerManager::DoBackup()
{
    if (!HasRights(nullptr, QvRightsReadWrite, true) || !m_framer || !m_framer->GetTaxpayers())
        return;
    // The backup copies the register: what the open returns hold unsaved is saved first or left
    // out as the user answers, as when the program closes; Cancel backs up nothing.
    if (auto* main = qobject_cast<TQuivantMainForm*>(m_framer->GetMainHandle()))
        if (!main->SaveModifiedAsAsked(TCloseQuery::BackupNotDone()))
            return;
    RefreshDeclares(); // a return saved just now shows its new time of change
    m_framer->GetTaxpayers()->Backup(QVariant(BackupSelector()));
}

void TTaxpayerManager::DoRestore(const QVariant& source)
{
    if (!HasRights(nullptr, QvRightsReadWrite, true) || !m_framer || !m_framer->GetTaxpayers())
        return;
    IQvTaxpayers* store = m_framer->GetTaxpayers();
    // On a negative result the tree and the selection stay as they are.
    if (store->Restore(source) < 0)
        return;
    // Remembered as text, because Build makes new items and a pointer to the old one would be of
    // no use. The "*" keeps a kind's code apart from a taxpayer's id.
    QString selected;
    if (TTaxpayerRec* taxpayer = SelectedTaxpayer())
        selected = taxpayer->NID;
    else if (IQvTaxpayerKind* kind = SelectedKind())
        selected = QStringLiteral("*") + kind->GetCode();
    {
        // Without the blocker each change of selection during the rebuilding would run
        // TaxpayerSelectionChanged on a half-built tree. The block ends before the search below,
        // so choosing the row there signals as usual.
        const QSignalBlocker blocker(m_taxpayers);
        m_taxpayers->Build(m_framer->GetTaxpayerKinds(), store);
    }
    for (QTreeWidgetItem* item : m_taxpayers->Nodes()) {
        TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item);
        IQvTaxpayerKind* kind = TTaxpayerTree::KindOf(item);
        const bool match = taxpayer ? taxpayer->NID == selected
                                    : (kind && QStringLiteral("*") + kind->GetCode() == selected);
        // An empty text means that nothing was selected, and it must not match a row whose id is
        // empty.
        if (!selected.isEmpty() && match) {
            m_taxpayers->scrollToItem(item);
            m_taxpayers->setFocus();
            m_taxpayers->setCurrentItem(item);
            break;
        }
    }
    // Called directly, since there may have been no signal: Build ran with signals blocked, and
    // perhaps no row matched.
    TaxpayerSelectionChanged();
}

void TTaxpayerManager::DoHelp()
{
    ShowHelpPage(this, HelpFolder(m_programFolder), QString::fromLatin1(QvHelpContentsPage));
}

void TTaxpayerManager::TaxpayerContextMenu(const QPoint& position)
{
    QTreeWidgetItem* item = m_taxpayers->SelectedItem();
    if (!item)
        return;
    // The selected row decides which menu opens, as the commands in it act on the selection and
    // not on the position of the mouse.
    QMenu* menu = TTaxpayerTree::TaxpayerOf(item) ? m_taxpayerMenu : m_kindMenu;
    // popup returns at once while the menu is still open, so the menus have to be members;
    // DeclareContextMenu can use a local one because exec waits.
    menu->popup(m_taxpayers->viewport()->mapToGlobal(position));
}

// ---------------------------------------------------------------------------------------------
// The declaration list

void TTaxpayerManager::UpdateDeclareActions()
{
    TDeclareNode* node = m_declares->SelectedNode();
    TTaxpayerRec* taxpayer = SelectedTaxpayer();
    const bool onDecl = taxpayer && node && node->Type == TDeclareNodeType::Declaration && node->Decl;
    // Without a declaration the status is -1, which keeps both commands that depend on it
    // disabled.
    const int status = onDecl ? (node->Decl->Flags & QvStatusMask) : -1;
    // Entries, kind groups and declarations can start a new declaration if they have a kind; year
    // groups cannot.
    actNewDeclare->setEnabled(taxpayer && node && node->Type != TDeclareNodeType::YearGroup && node->Kind);
    actOpenDeclare->setEnabled(onDecl);
    actDeleteDeclare->setEnabled(onDecl);
    // The two steps follow each other: an undeclared declaration can be declared, and only a
    // declared one can be confirmed.
    actDeclare->setEnabled(status == QvStatusUndeclared);
    actAllowDeclare->setEnabled(status == QvStatusDeclared);
}

void TTaxpayerManager::DoNewDeclare()
{
    TTaxpayerRec* taxpayer = SelectedTaxpayer();
    TDeclareNode* node = m_declares->SelectedNode();
    if (!taxpayer || !node || !m_framer || !HasRights(taxpayer, QvRightsReadWrite, true))
        return;
    // On a declaration row the new one gets the same kind as that declaration; other rows supply
    // their own.
    IQvDeclare* kind = node->Type == TDeclareNodeType::Declaration && node->Decl ? node->Decl->Declare : node->Kind;
    IQvTaxpayers* store = m_framer->GetTaxpayers();
    TDeclareRec* decl = kind && store ? store->NewDeclaration(taxpayer, kind) : nullptr;
    if (!decl)
        return;
    TDeclareNode* added = m_declares->AddDeclaration(decl);
    // Must come before DoOpenDeclare, which takes the declaration from the selected node.
    m_declares->setCurrentItem(added);
    m_declares->scrollToItem(added);
    DoOpenDeclare();
    m_framer->LogEvent(QStringLiteral("新建申报: ") + decl->Caption, 0);
}

void TTaxpayerManager::DoOpenDeclare()
{
    TDeclareNode* node = m_declares->SelectedNode();
    TDeclareRec* decl = node ? node->Decl : nullptr;
    if (!decl || !decl->Declare || !m_framer)
        return;
    // The contents are read only when a declaration is opened and PluginData is still null, so
    // selecting a taxpayer does not load them all.
    if (!decl->PluginData)
        if (IQvTaxpayers* store = m_framer->GetTaxpayers())
            store->LoadDeclarationData(decl);
    decl->Declare->OpenDeclare(decl);
}

void TTaxpayerManager::DoDeleteDeclare()
{
    TDeclareNode* node = m_declares->SelectedNode();
    TDeclareRec* decl = node ? node->Decl : nullptr;
    // The rights are those for the declaration's own taxpayer, not the general level of the user.
    if (!decl || !m_framer || !HasRights(decl->Taxpayer, QvRightsReadWrite, true))
        return;
    const QString caption = decl->Caption;
    if (!AskYesNo(this, QStringLiteral("确实要删除 “%1”？").arg(caption), false))
        return;
    m_framer->LogEvent(QStringLiteral("删除申报: ") + caption, 0);
    IQvTaxpayers* store = m_framer->GetTaxpayers();
    // A declaration the store could not delete stays in the list.
    if (!store || store->DeleteDeclaration(decl) != 0)
        return;
    // The record is not touched once the store has deleted it; the row is removed by its node.
    m_declares->RemoveDeclaration(node);
    UpdateDeclareActions();
}

// Serves both actions: false declares the selected declaration and true confirms it. Both need the
// level QvRightsDeclare, where creating and deleting need QvRightsReadWrite.
void TTaxpayerManager::DoDeclare(bool confirm)
{
    TDeclareNode* node = m_declares->SelectedNode();
    TDeclareRec* decl = node ? node->Decl : nullptr;
    if (!decl || !decl->Declare || !HasRights(decl->Taxpayer, QvRightsDeclare, true))
        return;
    if (confirm)
        decl->Declare->ConfirmDeclare(decl);
    else
        decl->Declare->Declare(decl);
    // The call may have changed the status, so the row and the actions are brought up to date
    // here: after a successful declaring, confirming becomes available.
    m_declares->RefreshNode(node);
    m_declares->viewport()->update();
    UpdateDeclareActions();
}

void TTaxpayerManager::DeclareContextMenu(const QPoint& position)
{
    // A click beside the rows opens no menu.
    TDeclareNode* node = m_declares->NodeAt(m_declares->indexAt(position));
    if (!node)
        return;
    QMenu menu(this);
    menu.addActions({actOpenDeclare, actNewDeclare, actDeleteDeclare});
    menu.addSeparator();
    menu.addActions({actDeclare, actAllowDeclare});
    // The default entry matches the double click: open on a declaration, new on an entry. Kind
    // groups get new as well, although a double click there does not start it.
    TDeclareNode* selected = m_declares->SelectedNode();
    if (selected && selected->Type == TDeclareNodeType::Declaration)
        menu.setDefaultAction(actOpenDeclare);
    else if (selected && (selected->Type == TDeclareNodeType::Entry || selected->Type == TDeclareNodeType::KindGroup))
        menu.setDefaultAction(actNewDeclare);
    menu.exec(m_declares->viewport()->mapToGlobal(position));
}

// ---------------------------------------------------------------------------------------------

bool TTaxpayerManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl, Shift or Alt go on to the base class, so combinations such as
        // Shift+Delete are not taken for the plain key.
        if (NoModifiers(key)) {
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (watched == m_taxpayers) {
                if (key->key() == Qt::Key_Insert) {
                    // On a kind row Insert adds a taxpayer of that kind. On a taxpayer row that
                    // action is disabled, and the general command runs, which may ask for the
                    // kind.
                    if (!RunIfEnabled(actNewTaxpayerOfKind))
                        actNewTaxpayer->trigger();
                    return true;
                }
                // The "|| true" swallows the key even when the action is disabled, so the tree
                // never handles it by itself. The other keys below do the same.
                if (key->key() == Qt::Key_Delete)
                    return RunIfEnabled(actDeleteTaxpayer) || true;
                if (enter)
                    return RunIfEnabled(actEditTaxpayer) || true;
            } else if (watched == m_declares) {
                if (key->key() == Qt::Key_Insert)
                    return RunIfEnabled(actNewDeclare) || true;
                if (key->key() == Qt::Key_Delete)
                    return RunIfEnabled(actDeleteDeclare) || true;
                if (enter)
                    return RunIfEnabled(actOpenDeclare) || true;
            }
        }
    }
    // Whatever was not handled above takes its normal way, such as the arrow keys.
    return TQvForm::eventFilter(watched, event);
}

void TTaxpayerManager::ExecuteHostCommand(const QString& verb, const QVariant& argument)
{
    // The framer passes its ["DoAction", "Homepage"] commands with the action as the argument.
    const bool action = verb == QLatin1String("DoAction");
    if (verb == QLatin1String("Import")) {
        // Unlike the menu command, this passes on the source that came with the command.
        DoRestore(argument);
    } else if (verb == QLatin1String("Homepage") || (action && argument.toString() == QLatin1String("Homepage"))) {
        actHomepage->trigger();
    } else if (verb == QLatin1String("Feedback") || (action && argument.toString() == QLatin1String("Feedback"))) {
        actFeedback->trigger();
    } else if (verb == QLatin1String("TaxpayerEdited")) {
        // The record travels as a void pointer inside the variant; with another type in it the
        // result is null. The pointer is followed only when the tree has a row for it.
        auto* taxpayer = static_cast<TTaxpayerRec*>(argument.value<void*>());
        if (QTreeWidgetItem* item = m_taxpayers->TaxpayerItem(taxpayer))
            item->setText(0, taxpayer->NSRMC);
        m_taxpayers->viewport()->update();
        // A rebuild rather than a refresh, as the list is shown for the taxpayer whose data may
        // have changed; a closed window below needs only the rows refreshed.
        RebuildDeclares();
    } else if (verb == QLatin1String("WindowClosed")) {
        RefreshDeclares();
    }
}
