/*
 * Shows a two-level tree, kinds at the top and the taxpayers of each kind below them, in which the
 * selected row grows taller to show more. Each row carries the addresses of its kind and taxpayer
 * as item data, and the delegate reads those records afresh at every paint and measurement. Row
 * height depends on the selection, so RefreshHeights has to run after the selection changes.
 * Search walks the flat list from Nodes and keeps its hit as a persistent index, which the
 * delegate uses to colour that row.
 */
#include "TaxpayerTree.h"

#include "QvlIntf.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Kind rows carry KindRole only; taxpayer rows carry both roles. A null TaxpayerOf is therefore
// what tells a kind row from a taxpayer row.
constexpr int KindRole = Qt::UserRole + 1;
constexpr int TaxpayerRole = Qt::UserRole + 2;
const QColor SelectedFill(198, 211, 239);
const QColor SelectedFrame(49, 105, 198);

// Takes the first non-empty value in the order of `names`, so earlier names win. Null `params` or
// no filled value gives an empty string.
QString FirstValue(IQvParams* params, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString value = params ? params->GetValueText(QLatin1String(name)) : QString();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

class TTaxpayerDelegate : public QStyledItemDelegate {
public:
    explicit TTaxpayerDelegate(TTaxpayerTree* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // The selection is read from the item, not from the style option. The width of 100 is nominal;
    // only the height varies, between two values for each sort of row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QTreeWidgetItem* item = m_tree->ItemOf(index);
        const bool selected = item && item->isSelected();
        if (TTaxpayerTree::TaxpayerOf(item))
            return QSize(100, selected ? TTaxpayerTree::TaxpayerSelectedHeight : TTaxpayerTree::TaxpayerHeight);
        return QSize(100, selected ? TTaxpayerTree::KindSelectedHeight : TTaxpayerTree::KindHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_tree->ItemOf(index);
        if (!item)
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const QRect rect = option.rect;
        // The paint helpers change font and pen, and the view hands the same painter to the next
        // row, so its state is restored at the end.
        painter->save();
        painter->fillRect(rect, m_tree->palette().base());
        if (selected) {
            painter->fillRect(rect, SelectedFill);
            painter->setPen(SelectedFrame);
            // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle;
            // shrinking it by one keeps the frame inside the row.
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
        // The taxpayer is tested first because KindOf answers for taxpayer rows too.
        if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item))
            PaintTaxpayer(painter, rect, item, taxpayer, selected);
        else
            PaintKind(painter, rect, TTaxpayerTree::KindOf(item), selected);
        painter->restore();
    }

private:
    void PaintKind(QPainter* painter, const QRect& rect, IQvTaxpayerKind* kind, bool selected) const
    {
        if (!kind)
            return;
        QRect content = rect.adjusted(4, 8, -4, -8);
        QRect line(content.left(), content.top(), content.width(), 16);
        const QIcon icon = kind->GetIcon();
        if (!icon.isNull()) {
            icon.paint(painter, QRect(line.topLeft(), QSize(16, 16)));
            // setLeft keeps the right edge, so the text loses the 20 pixels taken by the icon (16)
            // and its gap (4).
            line.setLeft(line.left() + 20);
        }
        QFont bold = m_tree->font();
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(m_tree->palette().color(QPalette::Text));
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kind->GetName());
        painter->setFont(m_tree->font());
        if (selected) {
            painter->setPen(Qt::gray);
            // The two adjustments add up to a bottom 4 pixels below `content`, which itself ends 8
            // above the row's end: the hint sits 4 pixels above the row's bottom edge.
            painter->drawText(content.adjusted(2, 2, -2, -2) .adjusted(0, 0, 0, 6),
                              Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                              QStringLiteral("双击本项目新建〔%1〕").arg(kind->GetName()));
        } else {
            const int y = rect.bottom() - 1;
            QLinearGradient gradient(rect.left(), y, rect.left() + 150, y);
            gradient.setColorAt(0, m_tree->palette().color(QPalette::Base));
            gradient.setColorAt(1, QColor(166, 202, 240));
            painter->fillRect(QRect(rect.left(), y, 150, 1), gradient);
        }
    }

    void PaintTaxpayer(QPainter* painter, const QRect& rect, QTreeWidgetItem* item, TTaxpayerRec* taxpayer,
                       bool selected) const
    {
        QRect content = rect.adjusted(4, 4, -4, -4);
        QRect line(content.left(), content.top(), content.width(), 16);
        IQvTaxpayerKind* kind = TTaxpayerTree::KindOf(item);
        const QIcon icon = kind ? kind->GetTaxpayerIcon() : QIcon();
        if (!icon.isNull()) {
            icon.paint(painter, QRect(line.topLeft(), QSize(16, 16)));
            line.setLeft(line.left() + 20);
        }
        const QColor text = item == m_tree->Hit() ? QColor(0, 0, 255) : m_tree->palette().color(QPalette::Text);
        painter->setPen(text);
        const QFontMetrics metrics(m_tree->font());
        // The number is measured first and may take the whole line; the name gets what is left.
        // With a line of 200 and a number of 120, the name has 200 - 120 - 4 = 76 pixels, and at
        // zero or less it is not drawn.
        const QString number = metrics.elidedText(taxpayer->NSRSBH, Qt::ElideRight, line.width());
        painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, number);
        const int nameWidth = line.width() - metrics.horizontalAdvance(number) - 4;
        if (nameWidth > 0)
            painter->drawText(QRect(line.left(), line.top(), nameWidth, line.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              metrics.elidedText(taxpayer->NSRMC, Qt::ElideRight, nameWidth));
        if (!selected)
            return;
        painter->setPen(m_tree->palette().color(QPalette::Text));
        // The detail lines start 20, 40 and 64 pixels below the first, which starts 4 below the
        // row's top. The last one ends at 4 + 64 + 16 = 84, so TaxpayerSelectedHeight must leave
        // room for that.
        QRect second(line.left(), line.top() + 20, line.width(), 16);
        const auto drawPair = [&](const QRect& row, const QString& label, const QString& value) {
            painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
            // Values start in a column 60 pixels in; the width is held at zero or more for very
            // narrow rows.
            painter->drawText(row.adjusted(60, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              metrics.elidedText(value, Qt::ElideRight, std::max(0, row.width() - 60)));
        };
        drawPair(second, QStringLiteral("联系电话："), FirstValue(taxpayer->Params, {"JYDZDH", "ZCDZDH", "LXDH"}));
        const QRect third = second.translated(0, 20);
        drawPair(third, QStringLiteral("联系地址："), FirstValue(taxpayer->Params, {"JYDZ", "ZCDZ", "LXDZ"}));
        const QRect hint = third.translated(0, 24);
        painter->setPen(Qt::gray);
        painter->drawText(hint, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(QStringLiteral("要修改基本信息, 双击本项目。"), Qt::ElideRight, hint.width()));
    }

    TTaxpayerTree* m_tree;
};

}  // namespace

TTaxpayerTree::TTaxpayerTree(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("vtTaxpayers"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setIndentation(16);
    // Rows differ in height, so the view must measure each one instead of reusing the first row's
    // height.
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double clicks and the user's other gestures must not fold branches; expanding from code, as
    // Build and AddTaxpayer do, still works.
    setExpandsOnDoubleClick(false);
    setItemsExpandable(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The rows paint their own selection; the indentation beside them takes the same colour.
    QPalette colors = palette();
    colors.setColor(QPalette::Highlight, SelectedFill);
    colors.setColor(QPalette::HighlightedText, colors.color(QPalette::Text));
    setPalette(colors);
    // The view does not own its delegate; the tree deletes it as its QObject parent.
    setItemDelegate(new TTaxpayerDelegate(this));
}

// A row without the role yields 0 and so null. Rows hold plain addresses and own nothing, so a
// record must outlive its row.
IQvTaxpayerKind* TTaxpayerTree::KindOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<IQvTaxpayerKind*>(item->data(0, KindRole).value<quintptr>()) : nullptr;
}

TTaxpayerRec* TTaxpayerTree::TaxpayerOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TTaxpayerRec*>(item->data(0, TaxpayerRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* TTaxpayerTree::SelectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// Rebuilds all rows, kinds first because AddTaxpayer hangs each taxpayer under an existing kind
// row. A taxpayer whose NSRXZ finds no kind gets no row, and null `kinds` leaves the tree empty.
void TTaxpayerTree::Build(IQvTaxpayerKinds* kinds, IQvTaxpayers* taxpayers)
{
    ClearHit();
    clear();
    for (int i = 0; kinds && i < kinds->GetCount(); ++i) {
        IQvTaxpayerKind* kind = kinds->GetItem(i);
        if (!kind)
            continue;
        auto* item = new QTreeWidgetItem(this, {kind->GetName()});
        item->setData(0, KindRole, QVariant::fromValue(reinterpret_cast<quintptr>(kind)));
    }
    for (int i = 0; kinds && taxpayers && i < taxpayers->GetCount(); ++i) {
        TTaxpayerRec* taxpayer = taxpayers->GetItem(i);
        if (IQvTaxpayerKind* kind = taxpayer ? kinds->FindKind(taxpayer->NSRXZ) : nullptr)
            AddTaxpayer(kind, taxpayer);
    }
    expandAll();
}

QTreeWidgetItem* TTaxpayerTree::KindItem(IQvTaxpayerKind* kind) const
{
    for (int i = 0; kind && i < topLevelItemCount(); ++i)
        if (KindOf(topLevelItem(i)) == kind)
            return topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* TTaxpayerTree::TaxpayerItem(const TTaxpayerRec* taxpayer) const
{
    // Without the null test, a null `taxpayer` would match the first kind row, whose TaxpayerOf is
    // null as well.
    for (QTreeWidgetItem* item : Nodes())
        if (taxpayer && TaxpayerOf(item) == taxpayer)
            return item;
    return nullptr;
}

// Appends below the kind's row and returns null when the kind has none or `taxpayer` is null. It
// does not look for an existing row of the same taxpayer.
QTreeWidgetItem* TTaxpayerTree::AddTaxpayer(IQvTaxpayerKind* kind, TTaxpayerRec* taxpayer)
{
    QTreeWidgetItem* parent = KindItem(kind);
    if (!parent || !taxpayer)
        return nullptr;
    auto* item = new QTreeWidgetItem(parent, {taxpayer->NSRMC});
    item->setData(0, KindRole, QVariant::fromValue(reinterpret_cast<quintptr>(kind)));
    item->setData(0, TaxpayerRole, QVariant::fromValue(reinterpret_cast<quintptr>(taxpayer)));
    parent->setExpanded(true);
    return item;
}

// Lists the rows from top to bottom, each kind followed by its taxpayers; Search relies on this
// order to find the next match.
QList<QTreeWidgetItem*> TTaxpayerTree::Nodes() const
{
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = topLevelItem(i);
        nodes.append(root);
        for (int j = 0; j < root->childCount(); ++j)
            nodes.append(root->child(j));
    }
    return nodes;
}

// The persistent index turns invalid when its row is removed, so this gives null then instead of a
// dangling item.
QTreeWidgetItem* TTaxpayerTree::Hit() const { return m_hit.isValid() ? itemFromIndex(m_hit) : nullptr; }

void TTaxpayerTree::ClearHit()
{
    m_hit = QPersistentModelIndex();
    viewport()->update();
}

// Finds the next taxpayer after the current hit, wrapping round at the end. With six rows and the
// hit at index 2, it tries 3 to 5, then 0 to 5; the old hit is thus reached again when it is the
// sole match. Finding nothing clears the hit but leaves the selection alone.
QTreeWidgetItem* TTaxpayerTree::Search(const QString& text, bool fromTop)
{
    const QList<QTreeWidgetItem*> nodes = Nodes();
    qsizetype start = 0;
    if (!fromTop && Hit())
        start = nodes.indexOf(Hit()) + 1;
    // Ids are written in capitals, but nobody types them so: letter case does not count.
    const auto matches = [&text](QTreeWidgetItem* item) {
        TTaxpayerRec* taxpayer = TaxpayerOf(item);
        return taxpayer && (taxpayer->NSRSBH.contains(text, Qt::CaseInsensitive)
                            || taxpayer->NSRMC.contains(text, Qt::CaseInsensitive));
    };
    QTreeWidgetItem* found = nullptr;
    for (qsizetype i = start; !found && i < nodes.size(); ++i)
        if (matches(nodes[i]))
            found = nodes[i];
    for (qsizetype i = 0; !found && start > 0 && i < nodes.size(); ++i)
        if (matches(nodes[i]))
            found = nodes[i];
    // Set before the selection moves, so that whatever reacts to the selection already sees the
    // new hit.
    m_hit = found ? QPersistentModelIndex(indexFromItem(found)) : QPersistentModelIndex();
    // The hit is selected, so that its commands apply to it; the keyboard stays where it is.
    if (found) {
        setCurrentItem(found);
        scrollToItem(found);
    }
    // The former hit must lose its blue text even when nothing was found and the selection did not
    // change.
    viewport()->update();
    return found;
}

void TTaxpayerTree::RefreshHeights()
{
    // The delegate answers the heights from the selection. A row's change tells the view to
    // measure that row again; laying out every row would cost time growing with the register.
    const QModelIndex selected = SelectedItem() ? indexFromItem(SelectedItem()) : QModelIndex();
    // The formerly tall row has to shrink and the selected one to grow, so both are announced. An
    // invalid index, from a removed row or an empty selection, is skipped.
    for (const QModelIndex& index : {QModelIndex(m_tall), selected})
        if (index.isValid())
            dataChanged(index, index);
    // Remembered for the next call, which can no longer learn from the selection which row was
    // tall.
    m_tall = selected;
    viewport()->update();
}
