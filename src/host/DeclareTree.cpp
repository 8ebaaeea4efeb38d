/*
 * Lists one taxpayer's declarations in two levels, grouped by kind or by year, and paints the rows
 * itself. ShowTaxpayer, SetOrder and a click that changes the grouping lead to Rebuild, which
 * discards all nodes, collects the kinds that accept the taxpayer, adds groups, declarations and
 * entries, and sorts. Smaller changes go through AddDeclaration and RemoveDeclaration, which
 * update one group, and SortAll, which reorders the nodes in place. Nodes hold bare pointers to
 * records and kinds that this code does not free, so those must outlive the nodes. The grouping
 * and sort rules in m_rules steer building, sorting and drawing alike.
 */
#include "DeclareTree.h"

#include "QvConst.h"
#include "QvDate.h"
#include "QvlIntf.h"
#include "exImageList.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

const QColor SelectedFill(198, 211, 239);
const QColor SelectedFrame(49, 105, 198);
const QColor SortBand(240, 240, 240);

// Images of the manager's image list used here.
constexpr int ImageRootHint = 13;
constexpr int ImageKindGroup = 14;
constexpr int ImageGrouping = 18;
constexpr int ImageYearGroup = 19;
constexpr int ImageEntry = 26;

// The caption is fixed when the node is made, so a list left open past New Year keeps its wording
// until the next Rebuild.
QString YearCaption(int year)
{
    const int current = QDate::currentDate().year();
    if (year == current)
        return QStringLiteral("今年");
    if (year == current - 1)
        return QStringLiteral("去年");
    return QStringLiteral("%1 年").arg(year);
}

QString ChangedText(double serial)
{
    return serial == 0 ? QString() : SerialToDateTime(serial).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// The text of a declaration in a column after the first.
QString DeclareColumnText(const TDeclareRec* decl, int column)
{
    switch (column) {
    case DeclareColumnPeriod: return PeriodCaption(decl->ST, decl->Declare);
    case DeclareColumnChanged: return ChangedText(decl->LT);
    case DeclareColumnType: return decl->Declare ? PeriodKindName(decl->Declare->GetKind() & 0x7F) : QString();
    case DeclareColumnStatus: return DeclareStatusText(decl->Flags);
    // The note column ends up here and stays blank.
    default: return QString();
    }
}

// The room left and right of a cell's text.
constexpr int CellMargin = 4;

// Paints captions and record values instead of the item texts and sets the row heights. The tree
// turns Qt's indentation off, so the shift of child rows is worked out here.
class TDeclareDelegate : public QStyledItemDelegate {
    static constexpr int ChildIndent = 18;
    static constexpr int IconAdvance = 20;

    // Where the text of a first-column cell starts: nodes below a group start where the group's
    // text starts.
    static int TextLeft(const QModelIndex& index)
    {
        // Root text starts at 4 + 0 + 20 = 24 and child text at 4 + 18 + 20 = 42.
        return CellMargin + (index.parent().isValid() ? ChildIndent : 0) + IconAdvance;
    }

public:
    explicit TDeclareDelegate(TDeclareTree* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TDeclareNode* node = m_tree->NodeAt(index);
        const bool group = node && (node->Type == TDeclareNodeType::KindGroup || node->Type == TDeclareNodeType::YearGroup);
        int width = QStyledItemDelegate::sizeHint(option, index).width();
        if (node && index.column() == 0) {
            // As wide as paint() draws it: margins, the indent below a group, the icon, the text in
            // the group's bold font.
            QFont font = m_tree->font();
            font.setBold(group);
            width = TextLeft(index) + QFontMetrics(font).horizontalAdvance(node->Caption) + CellMargin;
        }
        return QSize(width, group ? TDeclareTree::GroupHeight : TDeclareTree::NodeHeight);
    }

    // Draws no background: drawRow has already laid down the selection fill or the sort band, and
    // a fill here would cover it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const TDeclareNode* node = m_tree->NodeAt(index);
        if (!node)
            return;
        const int column = index.column();
        if (column > 0 && node->Type != TDeclareNodeType::Declaration)
            return;
        painter->save();
        QFont font = m_tree->font();
        const QColor text = m_tree->palette().color(QPalette::Text);
        painter->setPen(text);
        QRect rect = option.rect.adjusted(CellMargin, 0, -CellMargin, 0);
        const QFontMetrics metrics(font);
        if (column == 0) {
            QIcon icon;
            switch (node->Type) {
            case TDeclareNodeType::Entry:
                // An entry without a kind is the hint line at the root, which gets its own image.
                icon = m_tree->Images()->Icon(node->Kind ? ImageEntry : ImageRootHint);
                painter->setPen(Qt::gray);
                break;
            case TDeclareNodeType::KindGroup:
                icon = node->Kind ? node->Kind->GetIcon() : QIcon();
                if (icon.isNull())
                    icon = m_tree->Images()->Icon(ImageKindGroup);
                font.setBold(true);
                break;
            case TDeclareNodeType::YearGroup:
                icon = m_tree->Images()->Icon(ImageYearGroup);
                font.setBold(true);
                break;
            case TDeclareNodeType::Declaration:
                icon = node->Kind ? node->Kind->GetDeclareIcon(node->Decl) : QIcon();
                if (icon.isNull())
                    icon = LoadResourceIcon(QStringLiteral("X1001"));
                break;
            }
            // Only the left edge moves, so the width left for the text shrinks with it. In a root
            // cell at x = 0 the icon starts at 4 and the text at 24.
            rect.setLeft(option.rect.left() + TextLeft(index) - IconAdvance);
            icon.paint(painter, QRect(rect.left(), rect.top() + (rect.height() - 16) / 2, 16, 16));
            rect.setLeft(rect.left() + IconAdvance);
            painter->setFont(font);
            // Measured anew with the final font, since metrics was made before bold was set and
            // would take group captions for narrower than they are.
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              QFontMetrics(font).elidedText(node->Caption, Qt::ElideRight, rect.width()));
        } else if (node->Decl) {
            // Read from the record each time: an edit window may declare it meanwhile.
            const int alignment = column <= DeclareColumnChanged ? Qt::AlignRight : Qt::AlignHCenter;
            painter->drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                              metrics.elidedText(DeclareColumnText(node->Decl, column), Qt::ElideRight, rect.width()));
        }
        // Undoes the pen and font changes, which would otherwise carry over into the next cell.
        painter->restore();
    }

private:
    TDeclareTree* m_tree;
};

}  // namespace

TDeclareSortNode TDeclareNode::SortNode() const
{
    TDeclareSortNode node;
    node.Type = Type;
    node.KindId = Kind ? Kind->GetCode() : 0;
    node.Year = Year;
    // DeclarePeriodKey matches whole values from 0 to 4, so the bit above the low seven must go:
    // 0x81 has to arrive as 1.
    node.PeriodKind = Kind ? (Kind->GetKind() & 0x7F) : 0;
    if (Decl) {
        node.LT = Decl->LT;
        node.ST = Decl->ST;
        node.Flags = Decl->Flags;
    }
    return node;
}

namespace {
constexpr int DeclareNameColumnWidth = 200;
}

TDeclareTree::TDeclareTree(TexImageList* images, QWidget* parent) : QTreeWidget(parent), m_images(images)
{
    setObjectName(QStringLiteral("vtDeclares"));
    setColumnCount(DeclareColumnCount);
    setHeaderLabels({QStringLiteral("申报税种"), QStringLiteral("所属期"), QStringLiteral("最后修改"),
                     QStringLiteral("类型"), QStringLiteral("状态"), QStringLiteral("备注")});
    // Five widths for six columns: the last one, the note column, stretches to fill the rest.
    const int widths[] = {DeclareNameColumnWidth, 100, 120, 60, 60};
    for (int i = 0; i < 5; ++i)
        setColumnWidth(i, widths[i]);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSectionsMovable(false);
    header()->setFixedHeight(20);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    // Group rows are 32 high and the others 24, so the view may not assume one height for every
    // row.
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own sorting would order rows by their item texts and ignore the rules in m_rules;
    // SortChildren does the ordering instead.
    setSortingEnabled(false);
    QPalette colors = palette();
    colors.setColor(QPalette::Highlight, SelectedFill);
    colors.setColor(QPalette::HighlightedText, colors.color(QPalette::Text));
    setPalette(colors);
    setItemDelegate(new TDeclareDelegate(this));
    connect(header(), &QHeaderView::sectionClicked, this, &TDeclareTree::HeaderClicked);
    // Fetches an icon from the image list, so images must not be null even before a taxpayer is
    // shown.
    ShowHeaderState();
}

void TDeclareTree::drawRow(QPainter* painter, const QStyleOptionViewItem& options, const QModelIndex& index) const
{
    const bool selected = selectionModel()->isSelected(index);
    const QRect row(0, options.rect.top(), viewport()->width(), options.rect.height());
    // The order matters: base colour first, then selection or sort band, then the cells, and the
    // frame last so that nothing covers it.
    painter->fillRect(row, palette().base());
    if (selected)
        painter->fillRect(row, SelectedFill);
    else
        painter->fillRect(QRect(columnViewportPosition(m_rules.SortColumn), row.top(),
                                columnWidth(m_rules.SortColumn), row.height()),
                          SortBand);
    QTreeWidget::drawRow(painter, options, index);
    if (selected) {
        painter->setPen(SelectedFrame);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height; without
        // the -1 the right and bottom edges would fall outside the row.
        painter->drawRect(row.adjusted(0, 0, -1, -1));
    }
}

QString TDeclareTree::DisplayName(IQvDeclare* kind) const
{
    return kind ? m_catalog.DisplayName(kind->GetCode(), kind->GetName()) : QString();
}

TDeclareNode* TDeclareTree::SelectedNode() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : Node(items.first());
}

// Gives each root node followed by its children. Two levels are enough, as nothing here adds nodes
// below a child.
QList<TDeclareNode*> TDeclareTree::Nodes() const
{
    QList<TDeclareNode*> nodes;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        nodes.append(Node(topLevelItem(i)));
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j)
            nodes.append(Node(topLevelItem(i)->child(j)));
    }
    return nodes;
}

TDeclareNode* TDeclareTree::NodeOf(const TDeclareRec* decl) const
{
    // The test for null is needed because groups and entries have a null Decl and would otherwise
    // match a null argument.
    for (TDeclareNode* node : Nodes())
        if (decl && node->Decl == decl)
            return node;
    return nullptr;
}

TDeclareNode* TDeclareTree::AddNode(QTreeWidgetItem* parent, TDeclareNodeType type, const QString& caption)
{
    auto* node = new TDeclareNode;
    node->Type = type;
    node->Caption = caption;
    node->setText(0, caption);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

TDeclareNode* TDeclareTree::AddDeclareNode(QTreeWidgetItem* parent, TDeclareRec* decl)
{
    TDeclareNode* node = AddNode(parent, TDeclareNodeType::Declaration, decl->Caption);
    node->Decl = decl;
    node->Kind = decl->Declare;
    // Fills in the columns, so Decl must be set before this call; without it RefreshNode returns
    // at once.
    RefreshNode(node);
    return node;
}

void TDeclareTree::RefreshNode(TDeclareNode* node)
{
    const TDeclareRec* decl = node ? node->Decl : nullptr;
    if (!decl)
        return;
    // Painting takes the first column from Caption and the others from the record, while
    // WidenColumnsTo measures the item texts. All of them have to be renewed here to stay in step.
    node->Caption = decl->Caption;
    node->setText(0, decl->Caption);
    for (int column = DeclareColumnPeriod; column < DeclareColumnCount; ++column)
        node->setText(column, DeclareColumnText(decl, column));
    node->setToolTip(0, decl->Caption);
    WidenColumnsTo(node);
}

void TDeclareTree::WidenColumnsTo(const QTreeWidgetItem* node)
{
    // A period, a date or a status is read whole whatever the font: a column narrower than a text
    // of its (a larger font than the default widths were made for, a width once left narrow)
    // widens to it. The last column takes the rest of the width.
    const QFontMetrics metrics(font());
    for (int column = DeclareColumnPeriod; column < DeclareColumnCount - 1; ++column) {
        // A date text 115 pixels wide needs 115 + 2 * 4 + 1 = 124, so a column of 120 grows to
        // 124. Columns are not narrowed again here.
        const int width = std::max(header()->sectionSizeHint(column),
                                   metrics.horizontalAdvance(node->text(column)) + 2 * CellMargin + 1);
        if (columnWidth(column) < width)
            setColumnWidth(column, width);
    }
}

// Matches the kind by pointer and gives null when it has no group, as under year grouping; unlike
// YearGroup it does not make one.
TDeclareNode* TDeclareTree::KindGroup(IQvDeclare* kind) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        TDeclareNode* root = Node(topLevelItem(i));
        if (root->Type == TDeclareNodeType::KindGroup && root->Kind == kind)
            return root;
    }
    return nullptr;
}

TDeclareNode* TDeclareTree::YearGroup(int year, bool create)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        TDeclareNode* root = Node(topLevelItem(i));
        if (root->Type == TDeclareNodeType::YearGroup && root->Year == year)
            return root;
    }
    if (!create)
        return nullptr;
    // The new group goes to the end of the list and reaches its place only with the next SortAll.
    TDeclareNode* group = AddNode(nullptr, TDeclareNodeType::YearGroup, YearCaption(year));
    group->Year = year;
    return group;
}

void TDeclareTree::ShowTaxpayer(TTaxpayerRec* taxpayer, IQvTaxpayerKind* kind, bool storeHasTaxpayers)
{
    // The pointers are kept and read again by each later Rebuild, for instance after a header
    // click, so they must stay valid until the next ShowTaxpayer.
    m_taxpayer = taxpayer;
    m_taxpayerKind = kind;
    m_storeHasTaxpayers = storeHasTaxpayers;
    Rebuild();
}

void TDeclareTree::Rebuild()
{
    // Deletes all nodes; any TDeclareNode pointer still held from before is dangling after this.
    clear();
    m_serving.clear();
    if (!m_taxpayer) {
        AddNode(nullptr, TDeclareNodeType::Entry,
                m_storeHasTaxpayers ? QStringLiteral("请选择纳税人") : QStringLiteral("请首先建立纳税人"));
        return;
    }
    for (int i = 0; m_declares && i < m_declares->GetCount(); ++i) {
        IQvDeclare* kind = m_declares->GetItem(i);
        if (kind && kind->AcceptsTaxpayerKind(m_taxpayerKind) && kind->AcceptsTaxpayer(m_taxpayer))
            m_serving.append(kind);
    }
    const QList<TDeclareRec*> decls = m_taxpayer->Declarations ? *m_taxpayer->Declarations : QList<TDeclareRec*>();
    if (m_rules.GroupColumn == 0) {
        // Each serving kind gets its group first, even with no declarations, so the KindGroup
        // lookup below finds one for every declaration that passes the filter.
        for (IQvDeclare* kind : std::as_const(m_serving)) {
            TDeclareNode* group = AddNode(nullptr, TDeclareNodeType::KindGroup, DisplayName(kind));
            group->Kind = kind;
        }
        for (TDeclareRec* decl : decls)
            if (decl && m_serving.contains(decl->Declare))
                AddDeclareNode(KindGroup(decl->Declare), decl);
    } else {
        // Declarations whose kind does not serve the taxpayer get no node. As m_serving holds no
        // null, contains() also keeps out those without a kind.
        for (TDeclareRec* decl : decls)
            if (decl && m_serving.contains(decl->Declare))
                AddDeclareNode(YearGroup(SerialToDate(decl->ST).year(), true), decl);
        // The current year is needed even without declarations, because the entries for new ones
        // hang below it.
        YearGroup(QDate::currentDate().year(), true);
    }
    // Runs after the declarations are in place, since the entries of a year depend on which kinds
    // are already declared in it.
    for (int i = 0; i < topLevelItemCount(); ++i)
        UpdateEntries(Node(topLevelItem(i)));
    SortAll();
    // The names of the returns are read whole, and a new declaration of the first return is one
    // command away without a click into the list first.
    setColumnWidth(0, std::max(DeclareNameColumnWidth, sizeHintForColumn(0)));
    // Year groups have no kind, so this picks a row only under kind grouping.
    if (!currentItem())
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (Node(topLevelItem(i))->Kind) {
                setCurrentItem(topLevelItem(i));
                break;
            }
}

// A kind group keeps one entry, placed last. The current year has an entry for each serving kind
// not yet declared in it; other years get none. May be called again at any time, and null is
// ignored.
void TDeclareTree::UpdateEntries(TDeclareNode* root)
{
    if (!root)
        return;
    if (root->Type == TDeclareNodeType::KindGroup) {
        TDeclareNode* entry = nullptr;
        for (int i = 0; !entry && i < root->childCount(); ++i)
            if (Node(root->child(i))->Type == TDeclareNodeType::Entry)
                entry = Node(root->child(i));
        if (entry) {
            // Taken out and added again so that it moves below a declaration just appended;
            // AddDeclaration does not sort.
            root->removeChild(entry);
            root->addChild(entry);
        } else {
            entry = AddNode(root, TDeclareNodeType::Entry, QStringLiteral("新建〔%1〕").arg(DisplayName(root->Kind)));
            entry->Kind = root->Kind;
        }
        // Users cannot open a group themselves because items are set as not expandable, so it has
        // to be opened in code.
        root->setExpanded(true);
    } else if (root->Type == TDeclareNodeType::YearGroup) {
        if (root->Year == QDate::currentDate().year()) {
            for (IQvDeclare* kind : std::as_const(m_serving)) {
                TDeclareNode* entry = nullptr;
                bool declared = false;
                for (int i = 0; i < root->childCount(); ++i) {
                    TDeclareNode* child = Node(root->child(i));
                    // Declarations are matched by the kind's code, entries by the kind's pointer.
                    if (child->Type == TDeclareNodeType::Declaration && child->Kind
                        && child->Kind->GetCode() == kind->GetCode())
                        declared = true;
                    else if (child->Type == TDeclareNodeType::Entry && child->Kind == kind)
                        entry = child;
                }
                if (declared) {
                    // With kinds A and B serving and a declaration of A this year, A's entry goes
                    // and B's stays. Deleting an item also takes it out of its parent, and a null
                    // entry does no harm.
                    delete entry;
                } else if (!entry) {
                    entry = AddNode(root, TDeclareNodeType::Entry, QStringLiteral("新建〔%1〕").arg(DisplayName(kind)));
                    entry->Kind = kind;
                }
            }
        }
        root->setExpanded(true);
    }
}

TDeclareNode* TDeclareTree::AddDeclaration(TDeclareRec* decl)
{
    if (!decl)
        return nullptr;
    TDeclareNode* group = m_rules.GroupColumn == 0 ? KindGroup(decl->Declare)
                                                   : YearGroup(SerialToDate(decl->ST).year(), true);
    TDeclareNode* node = AddDeclareNode(group, decl);
    // Under year grouping this may delete the entry of the declared kind, so a pointer to that
    // entry must not be used after the call.
    UpdateEntries(group);
    return node;
}

void TDeclareTree::RemoveDeclaration(TDeclareNode* node)
{
    if (!node)
        return;
    // The group has to be read before the node is deleted. UpdateEntries then no longer sees the
    // declaration and can bring back the entry of its kind. A year group left empty stays until
    // the next Rebuild.
    auto* group = static_cast<TDeclareNode*>(node->parent());
    delete node;
    UpdateEntries(group);
}

void TDeclareTree::SortChildren(QTreeWidgetItem* parent)
{
    const bool atRoot = parent == invisibleRootItem();
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    // The children are detached while they are sorted and go back in one step. Stable sorting
    // keeps nodes that compare equal in their previous order.
    std::stable_sort(children.begin(), children.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return CompareDeclareNodes(Node(a)->SortNode(), Node(b)->SortNode(), atRoot, m_rules, m_catalog) < 0;
    });
    parent->addChildren(children);
}

void TDeclareTree::SortAll()
{
    // Detaching the rows loses the selection, so it is noted here and set again at the end. The
    // pointer stays good because the nodes are moved, not deleted.
    TDeclareNode* selected = SelectedNode();
    SortChildren(invisibleRootItem());
    for (int i = 0; i < topLevelItemCount(); ++i) {
        SortChildren(topLevelItem(i));
        // The view forgets that a group was open when its row is taken out.
        topLevelItem(i)->setExpanded(true);
    }
    if (selected)
        setCurrentItem(selected);
}

void TDeclareTree::ShowHeaderState()
{
    for (int column = 0; column < 2; ++column)
        headerItem()->setIcon(column, column == m_rules.GroupColumn ? m_images->Icon(ImageGrouping) : QIcon());
    header()->setSortIndicator(m_rules.SortColumn, m_rules.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TDeclareTree::SetOrder(int groupColumn, int sortColumn, bool descending)
{
    m_rules.GroupColumn = groupColumn == 1 ? 1 : 0;
    // A column out of range falls back to the grouping column: sortColumn 9 with grouping 1 sorts
    // by column 1.
    m_rules.SortColumn = sortColumn >= 0 && sortColumn < DeclareColumnCount ? sortColumn : m_rules.GroupColumn;
    m_rules.Descending = descending;
    ShowHeaderState();
    Rebuild();
}

void TDeclareTree::HeaderClicked(int column)
{
    if (column < 0 || column >= DeclareColumnCount)
        return;
    // Grouped by kind, a first click on column 1 regroups by year in ascending order; a second
    // click no longer enters here and reverses the direction below.
    if (column < 2 && column != m_rules.GroupColumn) {
        // The other grouping: the list is built again, grouped and sorted by that column.
        m_rules.GroupColumn = column;
        m_rules.SortColumn = column;
        m_rules.Descending = false;
        ShowHeaderState();
        Rebuild();
        return;
    }
    if (column == m_rules.SortColumn) {
        m_rules.Descending = !m_rules.Descending;
    } else {
        m_rules.SortColumn = column;
        m_rules.Descending = false;
    }
    ShowHeaderState();
    SortAll();
    // The sort band spans all rows and moves with the sort column, so the whole viewport is
    // repainted.
    viewport()->update();
}
