// The taxpayer tree of the taxpayer manager: one root node per taxpayer kind, its taxpayers
// below it, drawn by hand with taller selected rows, and the quick search.
#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>

class IQvTaxpayerKind;
class IQvTaxpayerKinds;
class IQvTaxpayers;
struct TTaxpayerRec;

class TTaxpayerTree : public QTreeWidget {
    Q_OBJECT
public:
    // Row heights: kind nodes, taxpayer nodes, each plain and selected.
    static constexpr int KindHeight = 32;
    static constexpr int KindSelectedHeight = 40;
    static constexpr int TaxpayerHeight = 24;
    static constexpr int TaxpayerSelectedHeight = 88;

    explicit TTaxpayerTree(QWidget* parent = nullptr);

    // One root per kind in the kinds' order, each taxpayer of the store (in store order) under
    // the root of its kind; taxpayers of a kind that is not offered are not shown.
    void Build(IQvTaxpayerKinds* kinds, IQvTaxpayers* taxpayers);

    static IQvTaxpayerKind* KindOf(const QTreeWidgetItem* item);
    static TTaxpayerRec* TaxpayerOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* SelectedItem() const;
    QTreeWidgetItem* KindItem(IQvTaxpayerKind* kind) const;
    QTreeWidgetItem* TaxpayerItem(const TTaxpayerRec* taxpayer) const;
    QTreeWidgetItem* AddTaxpayer(IQvTaxpayerKind* kind, TTaxpayerRec* taxpayer);
    // Every node in display order.
    QList<QTreeWidgetItem*> Nodes() const;

    // Finds the first taxpayer whose number or name holds `text` (case-sensitive), from the
    // top or from the node after the current hit; a search that did not start at the top
    // starts there again when it finds nothing. Selection and focus stay.
    QTreeWidgetItem* Search(const QString& text, bool fromTop);
    void ClearHit();
    QTreeWidgetItem* Hit() const;

    // Rows change height with the selection: the row selected before and the one selected now
    // are measured again, no other.
    void RefreshHeights();
    QTreeWidgetItem* ItemOf(const QModelIndex& index) const { return itemFromIndex(index); }

protected:
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    QPersistentModelIndex m_hit;
    QPersistentModelIndex m_tall;  // the row measured as selected
};
