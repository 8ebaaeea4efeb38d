/*
 * Edits a working copy of the itemised lines of one expense side. The copy m_items is the truth
 * and the tree only its picture: Store and Delete change the copy, then FillList rebuilds all rows
 * and EditorChanged sets the buttons again. Rows, editors and items are tied together by the item
 * name, not by position. ShowExA0300List copies the items out of the report, runs the dialog and
 * hands the list back only when the user confirmed a real change.
 */
#include "ExA0300List.h"

#include "DeclareDialogs.h"
#include "FgnCommon.h"
#include "FgnSchedules.h"
#include "QvDialogs.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

// The columns of the list and the sections of the header over the editors.
enum Column { ColItem, ColBook, ColDeclared, ColProvisional, ColRemark, ColumnCount };

// A row of the list that is the total row.
constexpr int TotalRole = Qt::UserRole + 1;

// Builds a Qt resource path from the number: 30012 gives ":/fgn2004/icons/X30012.svg".
QIcon Icon(int number) { return QIcon(QStringLiteral(":/fgn2004/icons/X%1.svg").arg(number)); }

QString Figure(double value) { return FilingNumberText(value, 2); }

}  // namespace

// A confirmed return is read-only whatever the caller passes, so the provisional column and the
// visible editors never appear together.
TfrmExA0300List::TfrmExA0300List(QWidget* parent, int side, const TA0300ExList& items, bool audit, bool readOnly)
    : QDialog(parent), m_items(items), m_audit(audit), m_readOnly(readOnly || audit)
{
    setObjectName(QStringLiteral("TfrmExA0300List"));
    setWindowTitle(side == OperatingSide ? QStringLiteral("编辑营业费用其他详细条目") : QStringLiteral("编辑管理费用其他详细条目"));
    setWindowIcon(QApplication::windowIcon());
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);

    gbList = new QGroupBox(QStringLiteral("附属项目列表："), this);
    gbList->setObjectName(QStringLiteral("gbList"));
    auto* listLayout = new QVBoxLayout(gbList);
    rlList = new QTreeWidget(gbList);
    rlList->setObjectName(QStringLiteral("rlList"));
    rlList->setColumnCount(ColumnCount);
    rlList->setHeaderLabels({QStringLiteral("项目"), QStringLiteral("账载金额"), QStringLiteral("依法申报金额"),
                             QStringLiteral("税务机关核定金额"), QStringLiteral("备注")});
    rlList->setRootIsDecorated(false);
    rlList->setAlternatingRowColors(true);
    rlList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rlList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The column keeps its place when hidden, so the Column values stay valid in both modes.
    rlList->setColumnHidden(ColProvisional, !m_audit);
    for (const int column : {ColBook, ColDeclared, ColProvisional})
        rlList->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    listLayout->addWidget(rlList);
    layout->addWidget(gbList, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnAdd = AddRowButton(buttons, this, QStringLiteral("添加(&A)"), QStringLiteral("btnAdd"));
    btnModify = AddRowButton(buttons, this, QStringLiteral("修改(&M)"), QStringLiteral("btnModify"));
    btnDelete = AddRowButton(buttons, this, QStringLiteral("删除(&D)"), QStringLiteral("btnDelete"));
    layout->addLayout(buttons);

    // The editors stand under the header's sections.
    pnlEdit = new QWidget(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    hcEdit = new QHeaderView(Qt::Horizontal, pnlEdit);
    hcEdit->setObjectName(QStringLiteral("hcEdit"));
    // The model has no rows and serves only for the headings. A view does not own the model it is
    // given, so the header is made its parent to have it freed.
    auto* sections = new QStandardItemModel(0, ColumnCount, hcEdit);
    sections->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("账载金额"), QStringLiteral("依法申报金额"),
                                         QStringLiteral("税务机关核定金额"), QStringLiteral("备注信息")});
    hcEdit->setModel(sections);
    // A header view created on its own is not clickable by default, and sectionClicked below would
    // not be sent.
    hcEdit->setSectionsClickable(true);
    hcEdit->setStretchLastSection(true);
    hcEdit->resizeSection(ColItem, 160);
    for (const int column : {ColBook, ColDeclared, ColProvisional})
        hcEdit->resizeSection(column, 110);
    reProject = new QComboBox(pnlEdit);
    reProject->setObjectName(QStringLiteral("reProject"));
    reProject->setEditable(true);
    reProject->addItems({QStringLiteral("租赁费"), QStringLiteral("办公费"), QStringLiteral("差旅费"), QStringLiteral("低值易耗品摊销"),
                         QStringLiteral("装修费")});
    // Adding items to the empty combo selected the first one; the name is to start blank.
    reProject->setCurrentIndex(-1);
    rnAccount = NewAmountEdit(pnlEdit, "rnAccount");
    rnDeclare = NewAmountEdit(pnlEdit, "rnDeclare");
    rnAudit = NewAmountEdit(pnlEdit, "rnAudit");
    reRemark = new QLineEdit(pnlEdit);
    reRemark->setObjectName(QStringLiteral("reRemark"));
    if (!m_audit) {
        // Hidden, not narrowed: a narrow section would still show the middle of its heading.
        rnAudit->hide();
        hcEdit->setSectionHidden(ColProvisional, true);
    }
    // Leaves room for the header and one line of editors; PlaceEditors gives the editors whatever
    // lies below the header.
    pnlEdit->setFixedHeight(hcEdit->sizeHint().height() + reRemark->sizeHint().height() + 2);
    // The panel has no layout, so its resize and show events are watched to position the editors
    // by hand.
    pnlEdit->installEventFilter(this);
    layout->addWidget(pnlEdit);

    QDialogButtonBox* okCancel = OkCancelButtons(this);
    btnOK = okCancel->findChild<QPushButton*>(QStringLiteral("btnOK"));
    btnOK->setIcon(Icon(30027));
    if (auto* cancel = okCancel->findChild<QPushButton*>(QStringLiteral("btnCancel")))
        cancel->setIcon(Icon(30028));
    layout->addWidget(okCancel);

    // A return that may not be changed shows the list alone.
    pnlEdit->setVisible(!m_readOnly);
    for (QPushButton* b : {btnAdd, btnModify, btnDelete})
        b->setVisible(!m_readOnly);
    btnAdd->setEnabled(false);
    btnModify->setEnabled(false);

    // Both buttons run Store, which tells an addition from a change by the name.
    connect(btnAdd, &QPushButton::clicked, this, [this] { Store(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { Store(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(rlList, &QTreeWidget::itemSelectionChanged, this, [this] { RowSelected(); });
    connect(reProject, &QComboBox::editTextChanged, this, [this] { EditorChanged(); });
    for (QLineEdit* edit : {rnAccount, rnDeclare, rnAudit, reRemark})
        connect(edit, &QLineEdit::textChanged, this, [this] { EditorChanged(); });
    connect(hcEdit, &QHeaderView::sectionResized, this, [this] { PlaceEditors(); });
    connect(hcEdit, &QHeaderView::sectionClicked, this, [this](int section) {
        // The order must follow the Column values, here and in PlaceEditors. A section whose
        // editor is hidden or disabled does not take the focus.
        QWidget* editors[] = {reProject, rnAccount, rnDeclare, rnAudit, reRemark};
        if (section >= 0 && section < ColumnCount && editors[section]->isEnabled() && editors[section]->isVisible())
            editors[section]->setFocus();
    });
    // The rows come first, then the button states that depend on the listed names.
    FillList();
    EditorChanged();
}

// Finds an item by its exact, case-sensitive name: the first match, or -1 when the name is not
// listed.
int TfrmExA0300List::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Item == name)
            return i;
    return -1;
}

// Rebuilds the whole tree from m_items and sums the three figures on the way. Items of 100 and 50
// booked, 80 and 50 declared, end in a total row of 150 and 130. The old rows are destroyed, so no
// row pointer may be kept across a call.
void TfrmExA0300List::FillList()
{
    rlList->clear();
    double totals[3] = {0, 0, 0};
    const auto figures = [this](QTreeWidgetItem* row, double book, double declared, double provisional) {
        row->setText(ColBook, Figure(book));
        row->setText(ColDeclared, Figure(declared));
        if (m_audit)
            row->setText(ColProvisional, Figure(provisional));
        for (const int column : {ColBook, ColDeclared, ColProvisional})
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    };
    for (const TA0300ExSingleLine& item : std::as_const(m_items)) {
        auto* row = new QTreeWidgetItem(rlList);
        row->setText(ColItem, item.Item);
        row->setIcon(ColItem, Icon(30012));
        figures(row, item.Book, item.Declared, item.Provisional);
        row->setText(ColRemark, item.Remark);
        // Names of the return that the fixed suggestions lack join the drop-down once. They stay
        // there after a deletion, so a removed item can be picked again.
        if (reProject->findText(item.Item) < 0)
            reProject->addItem(item.Item);
        totals[0] += item.Book;
        totals[1] += item.Declared;
        totals[2] += item.Provisional;
    }
    auto* total = new QTreeWidgetItem(rlList);
    total->setText(ColItem, QStringLiteral("合计%1个项目").arg(m_items.size()));
    total->setIcon(ColItem, Icon(30013));
    // The total row is recognised by this flag and not by its text, which an item could also bear.
    total->setData(ColItem, TotalRole, true);
    figures(total, totals[0], totals[1], totals[2]);
    // The new rows are unselected, so there is nothing to delete yet.
    btnDelete->setEnabled(false);
}

void TfrmExA0300List::RowSelected()
{
    const QList<QTreeWidgetItem*> selected = rlList->selectedItems();
    btnDelete->setEnabled(!selected.isEmpty() && !m_readOnly);
    // The current row is loaded, not the first selected one. It must itself be selected, as a
    // Ctrl-click can deselect the row it makes current, and the total row has no item behind it.
    QTreeWidgetItem* row = rlList->currentItem();
    if (!row || !row->isSelected() || row->data(ColItem, TotalRole).toBool())
        return;
    const int at = IndexOf(row->text(ColItem));
    if (at < 0)
        return;
    // The reference survives the edits below: they trigger EditorChanged, which reads m_items but
    // does not change it.
    const TA0300ExSingleLine& item = m_items[at];
    reProject->setEditText(item.Item);
    rnAccount->setText(AmountEditText(item.Book));
    rnDeclare->setText(AmountEditText(item.Declared));
    reRemark->setText(item.Remark);
}

// An item with figures and a name is added, or changed when one of that name is listed.
void TfrmExA0300List::EditorChanged()
{
    // Both buttons go off first, so the early return below leaves them off.
    btnAdd->setEnabled(false);
    btnModify->setEnabled(false);
    const QString name = reProject->currentText().trimmed();
    // The absolute values are added so that opposite figures do not cancel out: 100 booked and
    // -100 declared count as 200, not 0. A sum under 0.001 is taken as no figures.
    if (m_readOnly || name.isEmpty() || std::abs(AmountOf(rnAccount)) + std::abs(AmountOf(rnDeclare)) < 0.001)
        return;
    const bool listed = IndexOf(name) >= 0;
    btnModify->setEnabled(listed);
    btnAdd->setEnabled(!listed);
}

void TfrmExA0300List::Store()
{
    const QString name = reProject->currentText().trimmed();
    if (name.isEmpty())
        return;
    int at = IndexOf(name);
    if (at < 0) {
        m_items.append(TA0300ExSingleLine());
        at = static_cast<int>(m_items.size()) - 1;
    }
    // Taken only after the append, which may move the items in memory.
    TA0300ExSingleLine& item = m_items[at];
    item.Item = name;
    item.Book = AmountOf(rnAccount);
    item.Declared = AmountOf(rnDeclare);
    // The provisional figure follows the declared one on each store and replaces what the item
    // held before.
    item.Provisional = item.Declared;
    item.Remark = reRemark->text().trimmed();
    FillList();
    // The editors keep their content, and as the name is now listed, Add gives way to Modify.
    EditorChanged();
}

// Every item of a selected row's name goes.
void TfrmExA0300List::Delete()
{
    // The names are collected before FillList destroys the rows. The total row is skipped, so
    // deleting with only that row selected removes nothing.
    QStringList names;
    for (QTreeWidgetItem* row : rlList->selectedItems())
        if (!row->data(ColItem, TotalRole).toBool())
            names << row->text(ColItem);
    m_items.removeIf([&names](const TA0300ExSingleLine& item) { return names.contains(item.Item); });
    FillList();
    EditorChanged();
}

// Puts each editor under its header section. With the initial widths the combo starts at 0 and is
// 159 wide, one less than its section, and the book figure starts at 160 with 110.
void TfrmExA0300List::PlaceEditors()
{
    const int headerHeight = hcEdit->sizeHint().height();
    // Resizing the header may stretch its last section and call this method again through
    // sectionResized; the nested call sets the same geometry, so it ends there.
    hcEdit->setGeometry(0, 0, pnlEdit->width(), headerHeight);
    QWidget* editors[] = {reProject, rnAccount, rnDeclare, rnAudit, reRemark};
    for (int section = 0; section < ColumnCount; ++section) {
        const int width = hcEdit->sectionSize(section) - (section == ColItem ? 1 : 0);
        // A hidden section has size 0, and the lower bound keeps a width from going negative.
        editors[section]->setGeometry(hcEdit->sectionViewportPosition(section), headerHeight, std::max(width, 0),
                                      pnlEdit->height() - headerHeight);
    }
}

bool TfrmExA0300List::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlEdit && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        PlaceEditors();
    // The event is passed on, so the panel still handles its own resizing and showing.
    return QDialog::eventFilter(watched, event);
}

bool ShowExA0300List(TQvReportData* data, int side)
{
    // Null data and an instance of another report both end as a null pointer here and get the same
    // error message.
    auto* report = data ? dynamic_cast<TReportA0300*>(data->Report) : nullptr;
    if (!report || (side != OperatingSide && side != ManagementSide)) {
        ShowErrorMessage(QApplication::activeWindow(), QStringLiteral("无效调用"));
        return false;
    }
    const bool audit = report->IsConfirmed(data);
    const bool readOnly = report->IsReadOnly(data) || audit;
    // Serves both as the dialog's starting list and as the state its result is compared with.
    const TA0300ExList before = report->OtherItems(data, side);
    TfrmExA0300List dialog(QApplication::activeWindow(), side, before, audit, readOnly);
    // An OK that leaves an equal list counts as no change: nothing is written and the caller gets
    // false.
    if (dialog.exec() != QDialog::Accepted || readOnly || dialog.Items() == before)
        return false;
    report->TakeOtherItems(data, side, dialog.Items());
    if (data->Declare)
        data->Declare->Modified = 1;
    return true;
}

}  // namespace Fgn2004
