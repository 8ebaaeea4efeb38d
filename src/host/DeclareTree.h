// The declaration list of the taxpayer manager: the selected taxpayer's declarations grouped
// by declaration kind or by year, with the "新建〔…〕" entries of the kinds that serve the
// taxpayer, sorted by the header's column.
#pragma once

#include "DeclareSort.h"

#include <QTreeWidget>

class IQvDeclare;
class IQvDeclares;
class IQvTaxpayerKind;
class TexImageList;
struct TDeclareRec;
struct TTaxpayerRec;

class TDeclareNode : public QTreeWidgetItem {
public:
    TDeclareNodeType Type = TDeclareNodeType::Entry;
    IQvDeclare* Kind = nullptr;   // entries, kind groups and declarations
    int Year = 0;                 // year groups
    TDeclareRec* Decl = nullptr;  // declarations
    QString Caption;

    TDeclareSortNode SortNode() const;
};

class TDeclareTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int GroupHeight = 32;
    static constexpr int NodeHeight = 24;

    TDeclareTree(TexImageList* images, QWidget* parent = nullptr);

    void SetDeclares(IQvDeclares* declares) { m_declares = declares; }
    TDeclareCatalog& Catalog() { return m_catalog; }

    // The taxpayer whose declarations are listed (null: none selected) and whether the store
    // holds taxpayers at all (for the hint line); the list is built again.
    void ShowTaxpayer(TTaxpayerRec* taxpayer, IQvTaxpayerKind* kind, bool storeHasTaxpayers);
    void Rebuild();

    int GroupColumn() const { return m_rules.GroupColumn; }
    int SortColumn() const { return m_rules.SortColumn; }
    bool Descending() const { return m_rules.Descending; }
    // Sets grouping and sort order as read from the layout values; the list is built again.
    void SetOrder(int groupColumn, int sortColumn, bool descending);
    // What a left click on a column header does.
    void HeaderClicked(int column);

    TDeclareNode* Node(QTreeWidgetItem* item) const { return static_cast<TDeclareNode*>(item); }
    TDeclareNode* SelectedNode() const;
    TDeclareNode* NodeAt(const QModelIndex& index) const { return static_cast<TDeclareNode*>(itemFromIndex(index)); }
    TDeclareNode* NodeOf(const TDeclareRec* decl) const;
    QList<TDeclareNode*> Nodes() const;
    // The kinds that serve the listed taxpayer, in registry order.
    const QList<IQvDeclare*>& ServingKinds() const { return m_serving; }
    QString DisplayName(IQvDeclare* kind) const;

    // A new declaration of the listed taxpayer: its node where the grouping puts it (a missing
    // year group is made), the entries of its group brought up to date; the list is not sorted.
    TDeclareNode* AddDeclaration(TDeclareRec* decl);
    // Removes a declaration's node and brings the entries of its former group up to date.
    void RemoveDeclaration(TDeclareNode* node);
    void SortAll();
    // Shows a declaration's record again (after it was declared or confirmed).
    void RefreshNode(TDeclareNode* node);

    TexImageList* Images() const { return m_images; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& options, const QModelIndex& index) const override;

private:
    TDeclareNode* AddNode(QTreeWidgetItem* parent, TDeclareNodeType type, const QString& caption);
    TDeclareNode* AddDeclareNode(QTreeWidgetItem* parent, TDeclareRec* decl);
    TDeclareNode* KindGroup(IQvDeclare* kind) const;
    TDeclareNode* YearGroup(int year, bool create);
    void UpdateEntries(TDeclareNode* root);
    // Widens the columns after the first that are narrower than the node's texts in them.
    void WidenColumnsTo(const QTreeWidgetItem* node);
    void SortChildren(QTreeWidgetItem* parent);
    void ShowHeaderState();

    TexImageList* m_images;
    IQvDeclares* m_declares = nullptr;
    TDeclareCatalog m_catalog;
    TDeclareSortRules m_rules;
    TTaxpayerRec* m_taxpayer = nullptr;
    IQvTaxpayerKind* m_taxpayerKind = nullptr;
    bool m_storeHasTaxpayers = false;
    QList<IQvDeclare*> m_serving;
};
