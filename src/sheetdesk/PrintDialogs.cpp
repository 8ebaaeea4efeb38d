/*
 * Shows two modal dialogs: a preview of one book, and a print-all run over a tree of reports. The
 * preview renders through PrintPages whenever its widget asks, and keeps the page number in m_page
 * for navigation and the page label. The print-all tree keeps a record pointer and a progress
 * state in each node; edited copy counts go straight into the caller's records, and accepting
 * walks the tree as one job on the shared printer. Each dialog calls RememberLibraryWindow when
 * built and ForgetLibraryWindow when destroyed.
 */
#include "PrintDialogs.h"

#include "QvDialogs.h"
#include "SheetPrint.h"
#include "F1Book.h"
#include "SheetdeskWindows.h"
#include "exImageList.h"

#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The cursor shows the hourglass while it lives.
struct TBusyCursor {
    // Override cursors stack up, so each one set needs one restore; the destructor gives it on
    // early returns and exceptions as well.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The process's printer, which the print dialog of any report sets.
QPrinter& LibraryPrinter() { return CurrentPrinter(); }

// --- print preview -----------------------------------------------------------------------------

void ShowPrintPreview(TF1Book* book, TexImageList* images, QWidget* parent)
{
    // exec blocks until the window closes, and the delete follows at once because the parent may
    // live much longer than the preview.
    auto* preview = new TfrmPrintPreview(book, images, parent);
    preview->exec();
    delete preview;
}

// The printer created here serves the preview alone; real printing goes through FilePrint, which
// is not given it.
TfrmPrintPreview::TfrmPrintPreview(TF1Book* book, TexImageList* images, QWidget* parent)
    : QDialog(parent), m_book(book), m_printer(new QPrinter(QPrinter::HighResolution))
{
    RememberLibraryWindow(this);
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // An index of -1, used by the zoom percentages, passes the count check and gets its null icon
    // from TexImageList::Icon.
    auto icon = [images](int index) { return images && index < images->Count() ? images->Icon(index) : QIcon(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QWidget(this);
    strip->setFixedHeight(2);
    strip->setStyleSheet(QStringLiteral("background: rgb(238, 102, 35);"));
    layout->addWidget(strip);
    auto* tbbMain = new QToolBar(QStringLiteral("预览工具条"), this);
    tbbMain->setObjectName(QStringLiteral("tbbMain"));
    tbbMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(tbbMain);
    PrintPreview = new QPrintPreviewWidget(m_printer, this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    layout->addWidget(PrintPreview, 1);

    auto action = [this, &icon](const char* name, const QString& caption, const QString& hint, int image,
                                const QKeySequence& key = QKeySequence()) {
        auto* a = new QAction(icon(image), caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setShortcut(key);
        // Adding the action to the dialog itself makes its shortcut work in the window and puts it
        // in the context menu, which ActionsContextMenu builds from the dialog's own actions.
        addAction(a);
        return a;
    };
    actPrint = action("actPrint", QStringLiteral("&P.打印"), QStringLiteral("打印当前表格"), 26, QKeySequence(Qt::Key_Return));
    actPriorPage = action("actPriorPage", QStringLiteral("&R.前一页"), QStringLiteral("翻动到前面一页"), 60,
                          QKeySequence(Qt::Key_PageUp));
    actNextPage = action("actNextPage", QStringLiteral("&N.后一页"), QStringLiteral("翻动到后面一页"), 61,
                         QKeySequence(Qt::Key_PageDown));
    actClose = action("actClose", QStringLiteral("&C.关闭"), QStringLiteral("关闭当前预览窗口"), 8, QKeySequence(Qt::Key_Escape));
    // This action serves as a label: it stays disabled, UpdatePageInfo writes its text and
    // PageInfo reads it back.
    actInfo = action("actInfo", QString(), QString(), 76);
    actInfo->setEnabled(false);

    // One row of the zoom table; the row's position is the tag that Zoom receives.
    struct TZoom {
        const char* Name;
        QString Caption;
        QString Hint;
        int Image;
    };
    // The order is a contract with Zoom: rows 0 to 6 match its factor table and rows 7 to 9 are
    // the fit modes. The menu and toolbar also split the list at 7, and the opening zoom is row 9,
    // so an inserted row shifts all of these.
    const TZoom zooms[10] = {
        {"actZoom050", QStringLiteral("&50%"), QStringLiteral("以50％的比例显示"), -1},
        {"actZoom100", QStringLiteral("&100%"), QStringLiteral("以100％的比例显示"), -1},
        {"actZoom125", QStringLiteral("1&25%"), QStringLiteral("以125％的比例显示"), -1},
        {"actZoom150", QStringLiteral("15&0%"), QStringLiteral("以150％的比例显示"), -1},
        {"actZoom200", QStringLiteral("&200%"), QStringLiteral("以200％的比例显示"), -1},
        {"actZoom400", QStringLiteral("&400%"), QStringLiteral("以400％的比例显示"), -1},
        {"actZoom800", QStringLiteral("&800%"), QStringLiteral("以800％的比例显示"), -1},
        {"actZoomPageHeight", QStringLiteral("&H.适应页面高度"), QStringLiteral("以适合页面高度的方式显示"), 91},
        {"actZoomPageWidth", QStringLiteral("&W.适应页面宽度"), QStringLiteral("以适合页面宽度的方式显示"), 92},
        {"actZoomFullPage", QStringLiteral("&A.适应整页"), QStringLiteral("以适合页面全部内容的方式显示"), 93},
    };
    // An action group is exclusive by default, so checking one zoom entry unchecks the previous
    // one.
    auto* group = new QActionGroup(this);
    for (int tag = 0; tag < 10; ++tag) {
        QAction* a = action(zooms[tag].Name, zooms[tag].Caption, zooms[tag].Hint, zooms[tag].Image);
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { Zoom(tag); });
        m_zoomActions.append(a);
    }

    tbbMain->addAction(actPrint);
    // The toolbar creates the button when the action is added, so widgetForAction has to come
    // after addAction.
    AddPrinterEntries(qobject_cast<QToolButton*>(tbbMain->widgetForAction(actPrint)));
    tbbMain->addSeparator();
    auto* zoomMenu = new QMenu(this);
    zoomMenu->addActions(m_zoomActions.mid(0, 7));
    zoomMenu->addSeparator();
    zoomMenu->addActions(m_zoomActions.mid(7));
    QAction* zoomItem = tbbMain->addAction(icon(48), QStringLiteral("&Z.缩放"));
    zoomItem->setToolTip(QStringLiteral("查看缩放的比例"));
    zoomItem->setMenu(zoomMenu);
    // The zoom item has no action of its own, so a click anywhere on the button opens the menu.
    if (auto* b = qobject_cast<QToolButton*>(tbbMain->widgetForAction(zoomItem)))
        b->setPopupMode(QToolButton::InstantPopup);
    tbbMain->addSeparator();
    tbbMain->addActions(m_zoomActions.mid(7));
    tbbMain->addSeparator();
    tbbMain->addActions({actPriorPage, actNextPage});
    tbbMain->addSeparator();
    tbbMain->addAction(actInfo);
    auto* spacer = new QWidget(tbbMain);
    // The expanding spacer takes up the free width and pushes the close button to the far end.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbbMain->addWidget(spacer);
    tbbMain->addAction(actClose);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    if (m_book) {
        // Paper and orientation come from the book. Full page with zero margins puts the painter's
        // origin at the corner of the paper instead of the printable area, and all of it has to be
        // set before updatePreview renders.
        QPageLayout layout = TSheetPages(*m_book).Layout();
        layout.setMargins(QMarginsF());
        m_printer->setFullPage(true);
        m_printer->setPageLayout(layout);
    }
    connect(PrintPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (!m_book)
            return;
        // Every request gets a new painter and a new flag, so nothing carries over from the
        // previous rendering.
        QPainter painter;
        bool started = false;
        PrintPages(*m_book, *printer, painter, started);
    });
    connect(PrintPreview, &QPrintPreviewWidget::previewChanged, this, [this] {
        // Scrolling the shown preview changes the page; a hidden one keeps the page we went to.
        if (PrintPreview->isVisible())
            m_page = PrintPreview->currentPage();
        UpdatePageInfo();
    });
    // The steps need no check here, as GoToPage ignores a page out of range.
    connect(actPriorPage, &QAction::triggered, this, [this] { GoToPage(m_page - 1); });
    connect(actNextPage, &QAction::triggered, this, [this] { GoToPage(m_page + 1); });
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    // The preview closes only when FilePrint returns true; otherwise it stays open for another
    // try.
    connect(actPrint, &QAction::triggered, this, [this] {
        TBusyCursor busy;
        if (m_book && FilePrint(*m_book, false, this))
            accept();
    });
    PrintPreview->updatePreview();
    // Triggering the action instead of calling the widget runs Zoom(9) and checks the menu entry
    // along with it. It needs the connections made above.
    m_zoomActions[9]->trigger();
    UpdatePageInfo();
    resize(900, 700);
}

TfrmPrintPreview::~TfrmPrintPreview()
{
    ForgetLibraryWindow(this);
    // The preview widget works with m_printer, so it has to go first; left to the base class as a
    // child, it would be destroyed after the printer.
    delete PrintPreview;
    delete m_printer;
}

void TfrmPrintPreview::AddPrinterEntries(QToolButton* button)
{
    // With several printers the print button lists them; choosing one prints there.
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    // With one printer or none there is nothing to choose, and the button stays without a menu.
    if (printers.size() <= 1 || !button)
        return;
    // The book's own printer is the one marked as current; the system default stands in when the
    // book names none or there is no book.
    QString current = m_book ? m_book->PrintDevNames() : QString();
    if (current.isEmpty())
        current = QPrinterInfo::defaultPrinterName();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tbiPrintAllMenu"));
    for (const QPrinterInfo& printer : printers) {
        const QString name = printer.printerName();
        QAction* entry = menu->addAction(actPrint->icon(), name);
        entry->setToolTip(QStringLiteral("在") + name + QStringLiteral("上打印当前内容"));
        if (name == current) {
            QFont font = entry->font();
            font.setBold(true);
            font.setUnderline(true);
            entry->setFont(font);
            actPrint->setToolTip(entry->toolTip());
        }
        // The choice reaches FilePrint through the book, so the name has to be stored before
        // actPrint is triggered.
        connect(entry, &QAction::triggered, this, [this, name] {
            if (m_book)
                m_book->SetPrintDevNames(name);
            actPrint->trigger();
        });
    }
    button->setMenu(menu);
    // This mode splits the button: its face still triggers actPrint, and the arrow beside it opens
    // the printer list.
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

// The pages are laid out anew at each call, so the count follows the book as it stands; without a
// book it is 0.
int TfrmPrintPreview::PageCount() const { return m_book ? TSheetPages(*m_book).Count() : 0; }
int TfrmPrintPreview::CurrentPage() const { return m_page; }

// Pages count from 1. On page 3 of 3, a step to page 4 returns without changing anything.
void TfrmPrintPreview::GoToPage(int page)
{
    if (page < 1 || page > PageCount())
        return;
    // Stored here as well, because the previewChanged handler does not take over the widget's page
    // while the preview is hidden.
    m_page = page;
    PrintPreview->setCurrentPage(page);
    UpdatePageInfo();
}

QString TfrmPrintPreview::PageInfo() const { return actInfo->text(); }

// Has to run after each change of page. On page 1 of 3 the label reads 第1页/共3页, the back action is
// off and the forward action is on; on page 3 it is the other way round.
void TfrmPrintPreview::UpdatePageInfo()
{
    const int pages = PageCount();
    if (pages <= 0) {
        actInfo->setText(QStringLiteral("没有可显示的页面"));
        actPriorPage->setEnabled(false);
        actNextPage->setEnabled(false);
        return;
    }
    const int page = CurrentPage();
    actInfo->setText(QStringLiteral("第%1页/共%2页").arg(page).arg(pages));
    actPriorPage->setEnabled(page > 1);
    actNextPage->setEnabled(page < pages);
}

void TfrmPrintPreview::Zoom(int tag)
{
    // The positions match the first seven rows of the zoom table, so tag 3 gives 1.5, the 150%
    // entry.
    static const double factors[7] = {0.5, 1.0, 1.25, 1.5, 2.0, 4.0, 8.0};
    if (tag < 7) {
        PrintPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        PrintPreview->setZoomFactor(factors[tag]);
    } else if (tag == 7 || tag == 9) {
        // Tags 7 and 9 share fitInView, which scales the page until the whole of it is visible.
        PrintPreview->fitInView();
    } else {
        PrintPreview->fitToWidth();
    }
    // Checking the action here keeps the menu and toolbar in step even when Zoom is called without
    // a click.
    m_zoomActions[tag]->setChecked(true);
    UpdatePageInfo();
}

// --- print-all dialog ----------------------------------------------------------------------------

namespace {

// Both roles are stored on column 0, although the state is displayed in column 1.
constexpr int RecordRole = Qt::UserRole + 1;  // TPrintItems*
// The value indexes the four-entry tables in UpdateNode, so the states must stay within 0 to 3 in
// the order not started, queued, printing, done.
constexpr int StateRole = Qt::UserRole + 2;

// The nodes only borrow the records, so the caller's list entries must outlive the dialog.
TPrintItems* RecordOf(QTreeWidgetItem* node) { return static_cast<TPrintItems*>(node->data(0, RecordRole).value<void*>()); }

}  // namespace

// The result is true only when the dialog ended as accepted, which done turns into a rejection
// after a failed run. Copy counts changed in the dialog stay in the records even when the user
// cancels.
bool RunPrintAllDialog(TPrintItemList* items, QWidget* parent)
{
    if (!items)
        return false;
    auto* dialog = new TfrmPrintAll(items, parent);
    const bool printed = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return printed;
}

TfrmPrintAll::TfrmPrintAll(TPrintItemList* items, QWidget* parent) : QDialog(parent)
{
    RememberLibraryWindow(this);
    setObjectName(QStringLiteral("frmPrintAll"));
    setWindowTitle(QStringLiteral("打印全部"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    resize(559, 512);
    auto* layout = new QVBoxLayout(this);
    auto* lbl1 = new QLabel(QStringLiteral("请选择需要打印的报表(&R):"), this);
    layout->addWidget(lbl1);
    vtReports = new QTreeWidget(this);
    vtReports->setObjectName(QStringLiteral("vtReports"));
    vtReports->setColumnCount(2);
    vtReports->setHeaderLabels({QStringLiteral("报表"), QStringLiteral("打印份数")});
    vtReports->header()->resizeSection(0, 396);
    vtReports->header()->resizeSection(1, 80);
    vtReports->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    vtReports->setItemsExpandable(false);
    vtReports->setRootIsDecorated(true);
    lbl1->setBuddy(vtReports);
    layout->addWidget(vtReports, 1);
    // As a child of the viewport, the editor can take the item rectangles as its geometry without
    // converting them.
    CopyEdit = new QSpinBox(vtReports->viewport());
    CopyEdit->setObjectName(QStringLiteral("CopyEdit"));
    // A count of 0 keeps a report out of the run without unchecking it.
    CopyEdit->setRange(0, 9);
    CopyEdit->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("放弃(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setIcon(LoadResourceIcon(QStringLiteral("X10027")));
    btnCancel->setIcon(LoadResourceIcon(QStringLiteral("X10100")));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The tree is filled before its signals are connected, so no handler sees a half-built tree.
    Fill(items);
    connect(vtReports, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { ShowCopies(node); });
    // A node that gets collapsed in spite of setItemsExpandable(false) opens again at once, so its
    // reports stay visible.
    connect(vtReports, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* node) { node->setExpanded(true); });
    connect(CopyEdit, &QSpinBox::valueChanged, this, [this](int value) {
        // Only a change made while the editor has the focus counts as the user's; a value set by
        // code must not spread into the records.
        if (CopyEdit->hasFocus() && vtReports->currentItem())
            SetCopies(vtReports->currentItem(), value);
    });
    // The editor floats above the tree and does not move with the columns by itself.
    connect(vtReports->header(), &QHeaderView::sectionResized, this, [this] { PlaceCopyEdit(); });
}

TfrmPrintAll::~TfrmPrintAll() { ForgetLibraryWindow(this); }

// Turns the flat list into a tree by Level, in two passes: the first places the nodes, and the
// second sets what depends on their children. The list order therefore decides the parents.
void TfrmPrintAll::Fill(TPrintItemList* items)
{
    QList<QPair<int, QTreeWidgetItem*>> lines;  // level and node of every line so far
    for (TPrintItems* record : *items) {
        if (!record)
            continue;
        QTreeWidgetItem* parent = nullptr;
        // The nearest earlier line of a lower level becomes the parent. Levels 0, 1, 1, 0 put both
        // 1s under the first 0 and make the last line a new top-level node; a jump from 0 to 2
        // still finds the 0.
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (lines[i].first < record->Level) {
                parent = lines[i].second;
                break;
            }
        }
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vtReports);
        node->setData(0, RecordRole, QVariant::fromValue(static_cast<void*>(record)));
        node->setData(0, StateRole, NotStarted);
        node->setText(0, record->Caption);
        node->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        lines.append({record->Level, node});
    }
    // Whether a line has children is known only now that all lines are placed.
    for (const auto& line : lines) {
        QTreeWidgetItem* node = line.second;
        Qt::ItemFlags flags = node->flags() | Qt::ItemIsUserCheckable;
        // With this flag a parent's check box follows its children, and a click on the parent is
        // passed down to them.
        if (node->childCount() > 0)
            flags |= Qt::ItemIsAutoTristate;
        node->setFlags(flags);
        node->setCheckState(0, Qt::Checked);
        node->setExpanded(true);
        UpdateNode(node);
    }
    if (vtReports->topLevelItemCount() > 0)
        vtReports->scrollToItem(vtReports->topLevelItem(0));
}

// Redraws a line from its record and stored state, so callers change either of these first and
// call this afterwards.
void TfrmPrintAll::UpdateNode(QTreeWidgetItem* node)
{
    TPrintItems* record = RecordOf(node);
    const int state = node->data(0, StateRole).toInt();
    // The icon pack's pictures: group and report lines; queued, printing and done.
    node->setIcon(0, LoadResourceIcon(record->ReportData ? QStringLiteral("X10033") : QStringLiteral("X10031")));
    // Indexed by state; the null in slot 0 clears the icon of a line that has not started.
    static const char* const stateIcons[4] = {nullptr, "X10089", "X10024", "X10122"};
    node->setIcon(1, stateIcons[state] ? LoadResourceIcon(QLatin1String(stateIcons[state])) : QIcon());
    // Before the run the cell shows the bare count. During it, a report with 2 copies reads
    // 排队...(2) while queued, and one with 0 copies reads 不处理. A group line has no ReportData, so
    // it shows the state word even at 0.
    QString text;
    if (state == NotStarted) {
        text = QString::number(record->Copies);
    } else if (!record->ReportData || record->Copies != 0) {
        static const QString words[4] = {QString(), QStringLiteral("排队..."), QStringLiteral("打印..."), QStringLiteral("完成。")};
        text = words[state] + u'(' + QString::number(record->Copies) + u')';
    } else {
        text = QStringLiteral("不处理");
    }
    node->setText(1, text);
}

void TfrmPrintAll::ShowCopies(QTreeWidgetItem* node)
{
    // Once a run has queued a line its count is no longer editable, so the editor hides instead of
    // moving there.
    if (!node || node->data(0, StateRole).toInt() != NotStarted) {
        CopyEdit->setVisible(false);
        return;
    }
    // Loading the value is no edit. A record with 12 copies is displayed as 9, the top of the
    // editor's range, and the blocked signal leaves the 12 in the record.
    const QSignalBlocker block(CopyEdit);
    CopyEdit->setValue(RecordOf(node)->Copies);
    PlaceCopyEdit();
    CopyEdit->setVisible(true);
}

void TfrmPrintAll::PlaceCopyEdit()
{
    QTreeWidgetItem* node = vtReports->currentItem();
    if (!node)
        return;
    // Over the line's "打印份数" cell.
    QRect cell = vtReports->visualItemRect(node);
    // The rectangle keeps the row's top and height but takes column 1's place. setLeft leaves the
    // right edge where it was, so the width has to be set after it: a column at 396 that is 80
    // wide ends at 475.
    cell.setLeft(vtReports->header()->sectionViewportPosition(1));
    cell.setWidth(vtReports->header()->sectionSize(1));
    CopyEdit->setGeometry(cell);
}

// A count set on a parent line overwrites the counts of all lines below it, at every depth.
void TfrmPrintAll::SetCopies(QTreeWidgetItem* node, int copies)
{
    RecordOf(node)->Copies = copies;
    UpdateNode(node);
    for (int i = 0; i < node->childCount(); ++i)
        SetCopies(node->child(i), copies);
}

void TfrmPrintAll::done(int result)
{
    // Accepting, rejecting and closing the window all end up here, so returning keeps the dialog
    // and its nodes alive while PrintRun is still walking the tree.
    if (m_printing)
        return;
    btnOk->setEnabled(false);
    btnCancel->setEnabled(false);
    if (result == QDialog::Accepted) {
        // Without a printer the run goes to a PDF file chosen for this run alone.
        QPrinter& printer = LibraryPrinter();
        // Remembered before a file is chosen, because only a file name set for this run may be
        // cleared after it.
        const bool toChosenPdf = !HasPrintDestination(printer);
        if (toChosenPdf && !ChoosePdfFile(printer, vtReports->topLevelItemCount() > 0 ? vtReports->topLevelItem(0)->text(0) : QString(), this)) {
            // No file was chosen and nothing has been printed, so the dialog stays open and
            // usable.
            btnOk->setEnabled(true);
            btnCancel->setEnabled(true);
            return;
        }
        PrintRun();
        // The failure text is taken while the printer still has the output file of this run.
        const QString failure = PrintFailureText(printer);
        // The shared printer outlives the dialog, and a file name left in it would send later jobs
        // to the same file.
        if (toChosenPdf)
            printer.setOutputFileName(QString());
        if (m_failed) {
            // A run that could not start is not reported as printed.
            ShowWarningMessage(this, failure);
            // RunPrintAllDialog then returns false to its caller.
            result = QDialog::Rejected;
        }
    }
    QDialog::done(result);
}

// Queues all lines, then prints them as one job. The result counts the finished copies, including
// those of a run that broke off; whether it failed is told by m_failed alone.
int TfrmPrintAll::PrintRun()
{
    m_printing = true;
    m_failed = false;
    CopyEdit->setVisible(false);
    // The wait cursor lasts until this method returns, so it is gone before done shows a warning.
    TBusyCursor busy;
    QTreeWidgetItemIterator it(vtReports);
    for (; *it; ++it) {
        (*it)->setData(0, StateRole, Queued);
        UpdateNode(*it);
    }
    int printed = 0;
    // This one book receives each report in turn.
    TF1Book book;
    // The flag is passed by reference down to each PrintPages call, so that later reports join the
    // job already begun.
    bool started = false;
    // One job for the whole run, each report on its own paper and orientation.
    m_failed = !RunPrintJob(LibraryPrinter(), [&](QPainter& painter) {
        // An exception that left this method would skip the reset of m_printing, and done would
        // then refuse to close the dialog.
        try {
            for (int i = 0; i < vtReports->topLevelItemCount(); ++i)
                printed += PrintLine(vtReports->topLevelItem(i), book, painter, started);
            return true;
        } catch (...) {
            // An error of the book or the printer ends the run; what was printed stays printed.
            return false;
        }
    });
    m_printing = false;
    return printed;
}

// Prints a line first and its children after it, in the order of the tree. The result is the
// number of copies printed in the whole branch.
int TfrmPrintAll::PrintLine(QTreeWidgetItem* node, TF1Book& book, QPainter& painter, bool& started)
{
    vtReports->scrollToItem(node);
    node->setData(0, StateRole, Printing);
    UpdateNode(node);
    TPrintItems* record = RecordOf(node);
    int printed = 0;
    // Group lines have no ReportData and go straight on to their children. A report line with
    // children is skipped itself when it is only partially checked, while its checked children
    // still print.
    if (record->ReportData && record->ReportData->Report && record->Copies > 0 && node->checkState(0) == Qt::Checked) {
        record->ReportData->Report->LoadBook(record->ReportData, &book);
        // Set after each load, so that it applies to the report just read.
        book.SetPrecisionAsDisplayed(true);
        // Copies repeat the whole report, so they come out collated: 3 copies of a two-page report
        // print as 1, 2, 1, 2, 1, 2.
        for (int copy = 0; copy < record->Copies; ++copy) {
            // The exception leaves all levels of the recursion at once and ends in PrintRun's
            // handler, so the remaining lines are not printed.
            if (!PrintPages(book, LibraryPrinter(), painter, started))
                throw std::runtime_error("the printer cannot start");
            ++printed;
        }
    }
    for (int i = 0; i < node->childCount(); ++i)
        printed += PrintLine(node->child(i), book, painter, started);
    // The children have scrolled the tree on, so it returns to this line. A parent is marked done
    // only after its last child.
    vtReports->scrollToItem(node);
    node->setData(0, StateRole, Done);
    UpdateNode(node);
    return printed;
}
