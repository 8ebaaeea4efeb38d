/*
 * Provides the common frame of the dialogs that edit yearly lines: a list, a row of entry editors
 * under a header, and buttons to add, modify and delete. A derived dialog adds its editors with
 * AddEntry and then calls Start, which fills the list for the first time. Each edit passes through
 * UpdateButtons, which compares the entry's key with the rows; storing or deleting changes the
 * derived class's data and Refresh rebuilds the list from it. While m_loading is set, programmatic
 * changes to the editors do not cause the entry to be judged.
 */
#include "HistoryEditor.h"

#include "DeclareDialogs.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "QvDate.h"
#include "ReportEINFO.h"
#include "UnitLevyplanCommon.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {
// One above Qt::UserRole, which stays free for the values a derived dialog attaches to its cells.
constexpr int KeyRole = Qt::UserRole + 1;
}

int OpeningYearOf(TQvReportData* data, int fallback)
{
    // The fallback applies when there is no declaration, its owner does not offer this interface,
    // or there is no information page. A page that exists but lacks the date gives NoOpeningYear
    // instead.
    IQvDeclare2* owner = data && data->Declare ? dynamic_cast<IQvDeclare2*>(data->Declare->Declare) : nullptr;
    const TRepEINFOData* info = owner ? EINFOOf(owner->FindReportData(data->Declare, IdEINFO)) : nullptr;
    if (!info)
        return fallback;
    // A page without the date sets no bound of its own.
    return info->OpeningDate >= 1 ? SerialToDate(info->OpeningDate).year() : NoOpeningYear;
}

THistoryEditor::THistoryEditor(QWidget* parent, const QString& name, const QString& title, const QString& listCaption,
                               const QStringList& listHeadings, const QString& note)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* desk = new QGroupBox(listCaption, this);
    desk->setObjectName(QStringLiteral("rgDesk"));
    auto* inner = new QVBoxLayout(desk);
    rzt = new QTabBar(desk);
    rzt->setObjectName(QStringLiteral("rzt"));
    // Tab positions are compared with DeclaredTab and AuditTab, so the order of these two calls
    // matters.
    rzt->addTab(QStringLiteral("企业自行申报数据(&R)"));
    rzt->addTab(QStringLiteral("主管机关审核数据(&T)"));
    inner->addWidget(rzt);
    rlList = new QTreeWidget(desk);
    rlList->setObjectName(QStringLiteral("rlList"));
    rlList->setHeaderLabels(listHeadings);
    // Each column at least as wide as its heading needs, so that no heading is cut.
    QHeaderView* headings = rlList->header();
    headings->ensurePolished();
    for (int c = 0; c < headings->count(); ++c)
        headings->resizeSection(c, std::max(headings->sectionSize(c), headings->sectionSizeHint(c)));
    rlList->setRootIsDecorated(false);
    // Several rows can be selected and deleted at once, whereas the editors take over a single one
    // of them.
    rlList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rlList->setSelectionBehavior(QAbstractItemView::SelectRows);
    rlList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rlList->installEventFilter(this);
    inner->addWidget(rlList);

    RzPanel1 = new QWidget(desk);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* buttons = new QHBoxLayout(RzPanel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    btnAppend = AddRowButton(buttons, RzPanel1, QStringLiteral("添加(&A)"), QStringLiteral("btnAppend"));
    btnModify = AddRowButton(buttons, RzPanel1, QStringLiteral("修改(&M)"), QStringLiteral("btnModify"));
    btnDelete = AddRowButton(buttons, RzPanel1, QStringLiteral("删除(&D)"), QStringLiteral("btnDelete"));
    for (QPushButton* b : {btnAppend, btnModify, btnDelete})
        b->setEnabled(false);
    inner->addWidget(RzPanel1);

    rzp1 = new QWidget(desk);
    rzp1->setObjectName(QStringLiteral("rzp1"));
    auto* entry = new QVBoxLayout(rzp1);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->setSpacing(0);
    H1 = new QHeaderView(Qt::Horizontal, rzp1);
    H1->setObjectName(QStringLiteral("H1"));
    // The header starts without columns; AddEntry adds one for each editor.
    H1->setModel(new QStandardItemModel(0, 0, H1));
    H1->setSectionsClickable(true);
    H1->setSectionResizeMode(QHeaderView::Stretch);
    H1->setForegroundRole(QPalette::Highlight);
    entry->addWidget(H1);
    // This empty row must stay the second item of the layout: AddEntry finds it at index 1 to
    // place the editors.
    entry->addLayout(new QHBoxLayout);
    inner->addWidget(rzp1);
    lbReason = new QLabel(desk);
    lbReason->setObjectName(QStringLiteral("lbReason"));
    inner->addWidget(lbReason);
    layout->addWidget(desk, 1);

    lbMemo = new QLabel(note, this);
    lbMemo->setObjectName(QStringLiteral("lbMemo"));
    lbMemo->setWordWrap(true);
    lbMemo->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(lbMemo);
    QDialogButtonBox* box = OkCancelButtons(this);
    btnOK = box->findChild<QPushButton*>(QStringLiteral("btnOK"));
    layout->addWidget(box);
    resize(620, 460);

    connect(btnAppend, &QPushButton::clicked, this, [this] { Store(btnAppend); });
    connect(btnModify, &QPushButton::clicked, this, [this] { Store(btnModify); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(H1, &QHeaderView::sectionClicked, this, [this](int section) {
        // value() gives null for a section without an editor, so the lookup needs no range check.
        if (QWidget* editor = m_editors.value(section); editor && editor->isEnabled())
            editor->setFocus();
    });
    connect(rlList, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = rlList->selectedItems();
        if (!selected.isEmpty() && !m_readOnly) {
            // Filling the editors one after another would judge a mixture of the old and the new
            // row at every step; the flag holds that back until the single UpdateButtons below.
            m_loading = true;
            TakeRow(selected.last());
            m_loading = false;
        }
        UpdateButtons();
    });
    connect(rzt, &QTabBar::currentChanged, this, [this] { Refresh(); });
}

void THistoryEditor::AddEntry(const QString& heading, QWidget* editor)
{
    // The new column's index equals the editor's index in m_editors, which is how a click on a
    // heading finds its editor. The change signal is connected for the three editor kinds tested
    // below; another kind would not update the buttons while being edited.
    auto* model = static_cast<QStandardItemModel*>(H1->model());
    model->setColumnCount(model->columnCount() + 1);
    model->setHeaderData(model->columnCount() - 1, Qt::Horizontal, heading);
    static_cast<QHBoxLayout*>(rzp1->layout()->itemAt(1)->layout())->addWidget(editor, 1);
    editor->installEventFilter(this);
    m_editors.append(editor);
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        connect(spin, &QSpinBox::valueChanged, this, [this] { UpdateButtons(); });
    else if (auto* amount = qobject_cast<QDoubleSpinBox*>(editor))
        connect(amount, &QDoubleSpinBox::valueChanged, this, [this] { UpdateButtons(); });
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        connect(combo, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(); });
}

QSpinBox* THistoryEditor::NewYearEdit(QWidget* parent, const char* name)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    // Wide limits to start with; a dialog narrows them once it knows its years.
    edit->setRange(0, 9999);
    return edit;
}

QDoubleSpinBox* THistoryEditor::NewAmountEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(2);
    // The spin box's default range ends at 99.99 and excludes negative amounts, so larger or
    // negative values would be clamped without this.
    edit->setRange(-1e13, 1e13);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// Sets the dialog's mode and loads it. Read-only hides the entry row, the row buttons and the
// reason, and disables OK. A confirmed declaration shows the tabs and opens on the audit data;
// otherwise the tab bar is hidden and the declared data is shown.
void THistoryEditor::Start(bool readOnly, bool confirmed)
{
    m_readOnly = readOnly;
    rzp1->setVisible(!readOnly);
    RzPanel1->setVisible(!readOnly);
    lbReason->setVisible(!readOnly);
    btnOK->setEnabled(!readOnly);
    rzt->setVisible(confirmed);
    rzt->setTabEnabled(AuditTab, confirmed);
    {
        // Changing the tab would trigger a Refresh of its own; with the signal blocked the list is
        // filled just once, below.
        const QSignalBlocker block(rzt);
        rzt->setCurrentIndex(confirmed ? AuditTab : DeclaredTab);
    }
    m_loading = false;
    Refresh();
}

THistoryEditor::TTab THistoryEditor::CurrentTab() const
{
    return rzt->currentIndex() == AuditTab ? AuditTab : DeclaredTab;
}

QTreeWidgetItem* THistoryEditor::AddRow(const QString& key, const QStringList& texts)
{
    auto* item = new QTreeWidgetItem(rlList, texts);
    item->setData(0, KeyRole, key);
    // Column 0 keeps its default alignment; a derived dialog can realign a column on the returned
    // item.
    for (int c = 1; c < texts.size(); ++c)
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString THistoryEditor::KeyOf(const QTreeWidgetItem* item) { return item ? item->data(0, KeyRole).toString() : QString(); }

QTreeWidgetItem* THistoryEditor::RowOfKey(const QString& key) const
{
    // The search runs on after a match, so among rows with equal keys the last one wins; null
    // means that there is none.
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < rlList->topLevelItemCount(); ++i)
        if (KeyOf(rlList->topLevelItem(i)) == key)
            found = rlList->topLevelItem(i);
    return found;
}

void THistoryEditor::Refresh()
{
    // The previous state is restored rather than cleared, so a call made during loading does not
    // end that loading early. Blocking the list keeps clear() from reporting a selection change.
    // Item pointers obtained earlier are invalid afterwards.
    const bool loading = m_loading;
    m_loading = true;
    {
        const QSignalBlocker block(rlList);
        rlList->clear();
        FillList();
    }
    m_loading = loading;
    rzp1->setEnabled(!m_readOnly);
    UpdateButtons();
}

void THistoryEditor::UpdateButtons()
{
    // Add and modify exclude each other. With a valid entry, an unknown key enables add, and a
    // known key enables modify if the amounts differ. The entry's key decides, not the selected
    // row: with 2002 selected and the year changed to 2003, add is offered if no 2003 row exists.
    btnAppend->setEnabled(false);
    btnModify->setEnabled(false);
    btnDelete->setEnabled(!m_readOnly && !rlList->selectedItems().isEmpty());
    if (m_loading || m_readOnly)
        return;
    const QString problem = EntryProblem();
    const QTreeWidgetItem* row = problem.isEmpty() ? RowOfKey(EntryKey()) : nullptr;
    if (row)
        btnModify->setEnabled(EntryDiffers(row));
    else
        btnAppend->setEnabled(problem.isEmpty());
    lbReason->setText(problem);
}

void THistoryEditor::Store(QPushButton* button)
{
    // Checks the entry afresh, so nothing is stored unless the button is enabled for the present
    // values.
    UpdateButtons();
    if (!button->isEnabled())
        return;
    StoreEntry();
    // Refresh destroys the rows, so the stored line is found again by its key. Selecting it with
    // signals blocked avoids loading it back into the editors; the closing UpdateButtons then
    // enables delete for the new selection.
    const QString key = EntryKey();
    Refresh();
    if (QTreeWidgetItem* row = RowOfKey(key)) {
        const QSignalBlocker block(rlList);
        rlList->setCurrentItem(row);
    }
    UpdateButtons();
}

void THistoryEditor::DeleteSelected()
{
    if (m_readOnly)
        return;
    const QList<QTreeWidgetItem*> selected = rlList->selectedItems();
    // The derived class changes only its data here; the rows, whose keys are still being read, are
    // rebuilt after the loop.
    for (const QTreeWidgetItem* item : selected)
        DeleteRow(KeyOf(item));
    Refresh();
}

bool THistoryEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == rlList && key == Qt::Key_Delete && btnDelete->isEnabled()) {
            DeleteSelected();
            return true;
        }
        // Return in a sheet moves on within it, as anywhere else.
        if (!qobject_cast<QAbstractScrollArea*>(watched) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Typed text may not have become the spin box's value yet; it has to before the entry
            // is judged.
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
                spin->interpretText();
            UpdateButtons();
            if (btnAppend->isEnabled())
                Store(btnAppend);
            else if (btnModify->isEnabled())
                Store(btnModify);
            // Return is consumed even when nothing can be stored, so that it does not reach the
            // dialog and press its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THistoryEditor::accept()
{
    // Data is written back before the dialog closes, and never in read-only mode.
    if (!m_readOnly)
        Commit();
    QDialog::accept();
}

}  // namespace Fgn2004
