// The tree picker of the hierarchical tables (economic types, industries, districts).
#include "StandCodeItem.h"

#include "CodePickerDialog.h"
#include "CodeTables.h"
#include "QvGbk.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

// How the tree is derived from the table.
enum class TBuildMode {
    // Parents and children share leading characters; the level array gives their lengths.
    Prefix,
    // Section letters on top, below them the codes of the lengths the level array adds up to.
    Section,
};

constexpr int LineRole = Qt::UserRole;        // index of the node's table line
constexpr int BranchRole = Qt::UserRole + 1;  // the node has children
constexpr int BuiltRole = Qt::UserRole + 2;   // its children have been built

class TfrmStandCode : public TCodePickerDialog {
    Q_OBJECT
public:
    TfrmStandCode(QWidget* parent, const QString& caption, const QString& group, const TCodeTable& table,
                  QList<int> levels, bool leafOnly, TBuildMode mode);

    void Preselect(const QString& current);
    // The code of the selected node; empty when none is selected.
    QString SelectedCode() const;

protected:
    void ShowCurrentItem() override;

private:
    // The key of a line at a depth (prefix mode): the first levels[depth+1]-1 bytes, the whole
    // line below the last level.
    QByteArray KeyAt(qsizetype line, int depth) const;
    bool IsLastLevel(int depth) const { return depth + 1 >= m_levels.size(); }
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, qsizetype line, bool branch);
    void BuildTop();
    void BuildChildren(QTreeWidgetItem* node);
    void PreselectPrefix(const QByteArray& current);
    void PreselectSection(const QString& current);
    // Selects and expands the first child of parent (a top node without parent) whose line
    // matches; null when none does.
    QTreeWidgetItem* SelectChild(QTreeWidgetItem* parent, const std::function<bool(qsizetype line)>& match);
    void UpdateOk();
    void OnDoubleClick(QTreeWidgetItem* item);

    static qsizetype LineOf(const QTreeWidgetItem* item) { return item->data(0, LineRole).toLongLong(); }
    static bool IsBranch(const QTreeWidgetItem* item) { return item->data(0, BranchRole).toBool(); }
    static int DepthOf(const QTreeWidgetItem* item);

    const TCodeTable& m_table;
    QList<int> m_levels;
    bool m_leafOnly;
    TBuildMode m_mode;
    QGroupBox* rgDesk;
    QTreeWidget* rtList;
    QLabel* lblHint;
};

TfrmStandCode::TfrmStandCode(QWidget* parent, const QString& caption, const QString& group,
                             const TCodeTable& table, QList<int> levels, bool leafOnly, TBuildMode mode)
    : TCodePickerDialog(parent, caption)
    , m_table(table)
    , m_levels(std::move(levels))
    , m_leafOnly(leafOnly)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("frmStandCode"));
    rgDesk = new QGroupBox(group, this);
    rgDesk->setObjectName(QStringLiteral("rgDesk"));
    auto* deskLayout = new QVBoxLayout(rgDesk);
    rtList = new QTreeWidget(rgDesk);
    rtList->setObjectName(QStringLiteral("rtList"));
    rtList->setHeaderHidden(true);
    rtList->setColumnCount(1);
    rtList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rtList->setSelectionMode(QAbstractItemView::SingleSelection);
    deskLayout->addWidget(rtList);
    Body()->addWidget(rgDesk, 1);
    lblHint = NewHintLabel(QStringLiteral("注：代码选择必需选择到树状代码的最末结点才能够确认。"), QStringLiteral("lblHint"));
    lblHint->setVisible(m_leafOnly);
    Body()->addWidget(lblHint);
    resize(460, 520);

    connect(rtList, &QTreeWidget::itemExpanded, this, &TfrmStandCode::BuildChildren);
    connect(rtList, &QTreeWidget::itemSelectionChanged, this, &TfrmStandCode::UpdateOk);
    connect(rtList, &QTreeWidget::itemDoubleClicked, this, &TfrmStandCode::OnDoubleClick);
    BuildTop();
    UpdateOk();
}

QByteArray TfrmStandCode::KeyAt(qsizetype line, int depth) const
{
    const QByteArray& text = m_table.Lines[line];
    return IsLastLevel(depth) ? text : text.left(m_levels[depth + 1] - 1);
}

int TfrmStandCode::DepthOf(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

QTreeWidgetItem* TfrmStandCode::AddNode(QTreeWidgetItem* parent, qsizetype line, bool branch)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(rtList);
    const QString code = m_table.CodeTexts[line];
    item->setText(0, code + QStringLiteral("  ") + m_table.Items[line].mid(code.size() + 1));
    item->setData(0, LineRole, line);
    item->setData(0, BranchRole, branch);
    item->setIcon(0, branch ? ItemIcon(TPickerImage::ClosedBranch, TPickerImage::SelectedBranch)
                            : ItemIcon(TPickerImage::Leaf, TPickerImage::SelectedLeaf));
    if (branch)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TfrmStandCode::BuildTop()
{
    TWaitCursor wait;
    const qsizetype count = m_table.Count();
    if (m_mode == TBuildMode::Section) {
        for (qsizetype i = 0; i < count; ++i) {
            const QByteArray& line = m_table.Lines[i];
            if (!line.isEmpty() && line[0] >= 'A' && line[0] <= 'Z')
                AddNode(nullptr, i, true);
        }
        return;
    }
    QSet<QByteArray> used;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray key = KeyAt(i, 0);
        if (used.contains(key))
            continue;
        used.insert(key);
        AddNode(nullptr, i, i + 1 < count && KeyAt(i + 1, 0) == key);
    }
}

void TfrmStandCode::BuildChildren(QTreeWidgetItem* node)
{
    if (node->data(0, BuiltRole).toBool())
        return;
    node->setData(0, BuiltRole, true);
    TWaitCursor wait;
    const int depth = DepthOf(node);
    const qsizetype count = m_table.Count();
    if (m_mode == TBuildMode::Section) {
        if (depth >= m_levels.size())
            return;
        int length = 0;
        for (int d = 0; d <= depth; ++d)
            length += m_levels[d];
        const bool leaves = depth + 1 == m_levels.size();
        for (qsizetype i = LineOf(node) + 1; i < count; ++i) {
            const qsizetype codeLength = m_table.Codes[i].size();
            if (codeLength < length)
                break;
            if (codeLength == length)
                AddNode(node, i, !leaves);
        }
    } else {
        const QByteArray key = KeyAt(LineOf(node), depth);
        QByteArray lastChildKey;
        bool haveChild = false;
        for (qsizetype i = LineOf(node) + 1; i < count && KeyAt(i, depth) == key; ++i) {
            const QByteArray childKey = KeyAt(i, depth + 1);
            if (haveChild && childKey == lastChildKey)
                continue;
            AddNode(node, i, i + 1 < count && KeyAt(i + 1, depth + 1) == childKey);
            lastChildKey = childKey;
            haveChild = true;
        }
    }
    if (node->childCount() == 0) {
        node->setData(0, BranchRole, false);
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        UpdateOk();
    }
}

void TfrmStandCode::Preselect(const QString& current)
{
    if (m_mode == TBuildMode::Section)
        PreselectSection(current);
    else
        PreselectPrefix(GbkEncode(current));
}

void TfrmStandCode::ShowCurrentItem()
{
    if (QTreeWidgetItem* item = rtList->currentItem())
        rtList->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void TfrmStandCode::PreselectPrefix(const QByteArray& current)
{
    QTreeWidgetItem* node = nullptr;
    for (int depth = 0;; ++depth) {
        // Below the last level a node is found by its whole code.
        node = SelectChild(node, [&](qsizetype line) {
            return IsLastLevel(depth) ? m_table.Codes[line] == current
                                      : KeyAt(line, depth) == current.left(m_levels[depth + 1] - 1);
        });
        if (!node)
            return;
    }
}

void TfrmStandCode::PreselectSection(const QString& current)
{
    const qsizetype index = m_table.IndexOfCode(current);
    if (index <= 0)
        return;
    // The line's parents: going back, each earlier line with a shorter code, up to the section.
    QList<qsizetype> path{index};
    qsizetype lastLength = m_table.Codes[index].size();
    for (qsizetype i = index - 1; i >= 0 && lastLength > 1; --i) {
        const qsizetype length = m_table.Codes[i].size();
        if (length > 0 && length < lastLength) {
            path.prepend(i);
            lastLength = length;
        }
    }
    QTreeWidgetItem* node = nullptr;
    for (const qsizetype line : path) {
        node = SelectChild(node, [line](qsizetype childLine) { return childLine == line; });
        if (!node)
            return;
    }
}

QTreeWidgetItem* TfrmStandCode::SelectChild(QTreeWidgetItem* parent, const std::function<bool(qsizetype)>& match)
{
    const int count = parent ? parent->childCount() : rtList->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : rtList->topLevelItem(i);
        if (match(LineOf(item))) {
            rtList->setCurrentItem(item);
            item->setExpanded(true);
            return item;
        }
    }
    return nullptr;
}

QString TfrmStandCode::SelectedCode() const
{
    const QList<QTreeWidgetItem*> selected = rtList->selectedItems();
    return selected.isEmpty() ? QString() : m_table.CodeTexts[LineOf(selected.first())];
}

void TfrmStandCode::UpdateOk()
{
    const QList<QTreeWidgetItem*> selected = rtList->selectedItems();
    OkButton()->setEnabled(!selected.isEmpty() && (!m_leafOnly || !IsBranch(selected.first())));
}

void TfrmStandCode::OnDoubleClick(QTreeWidgetItem* item)
{
    if (item && !IsBranch(item) && OkButton()->isEnabled())
        OkButton()->click();
}

QString RunStandCode(QWidget* appHandle, const QString& caption, const QString& group, const TCodeTable& table,
                     QList<int> levels, int leafOnly, TBuildMode mode, const QString& current)
{
    TfrmStandCode form(appHandle, caption, group, table, std::move(levels), leafOnly != 0, mode);
    form.Preselect(current);
    return form.exec() == QDialog::Accepted ? form.SelectedCode() : QString();
}

const QString EconomicCaption = QStringLiteral("请选择经济类型");
const QString EconomicGroup = QStringLiteral("经济类型列表(&L)：");
const QString TradeCaption = QStringLiteral("请选择经济行业");
const QString TradeGroup = QStringLiteral("经济行业列表(&L)：");

}  // namespace

QString SelectEconomicCode(QWidget* appHandle, const QString& current, int leafOnly)
{
    return RunStandCode(appHandle, EconomicCaption, EconomicGroup, CodeTables().Economic, {1, 2, 3}, leafOnly,
                        TBuildMode::Prefix, current);
}

QString SelectFgnEcoCode(QWidget* appHandle, const QString& current, int leafOnly)
{
    return RunStandCode(appHandle, EconomicCaption, EconomicGroup, CodeTables().FgnEconomic, {1, 2, 3}, leafOnly,
                        TBuildMode::Prefix, current);
}

QString SelectTradeCode(QWidget* appHandle, const QString& current, int leafOnly)
{
    const QString longCode = current.size() < 6 ? ChangeShorTradeCodeToLong(current) : current;
    return RunStandCode(appHandle, TradeCaption, TradeGroup, CodeTables().Trade, {1, 3, 5, 6, 7}, leafOnly,
                        TBuildMode::Prefix, longCode);
}

QString SelectTradeCode2011(QWidget* appHandle, const QString& current, int leafOnly)
{
    return RunStandCode(appHandle, TradeCaption, TradeGroup, CodeTables().Trade2011, {2, 1, 1}, leafOnly,
                        TBuildMode::Section, current);
}

QString SelectDistrictCode(QWidget* appHandle, const QString& current, int leafOnly)
{
    return RunStandCode(appHandle, QStringLiteral("请选择所在行政区域"), QStringLiteral("区域列表(&L)"),
                        CodeTables().District, {1, 3, 5}, leafOnly, TBuildMode::Prefix, current);
}

QString SelectShortTradeCode(QWidget* appHandle, const QString& current, int leafOnly)
{
    return SelectTradeCode(appHandle, current, leafOnly).mid(2, 4);
}

#include "StandCodeItem.moc"
