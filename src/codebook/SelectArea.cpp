// The country picker: the country table as a sortable list with a quick search.
#include "StandCodeItem.h"

#include "CodePickerDialog.h"
#include "CodeTables.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

enum TAreaColumn { ColLetter, ColName, ColCode, ColShortName, ColEnglish };

const QString ChinaCode = QStringLiteral("156");
const QString UndefinedCode = QStringLiteral("000");

class TfrmSelectArea : public TCodePickerDialog {
    Q_OBJECT
public:
    TfrmSelectArea(QWidget* parent, bool withChina);

    void Preselect(const QString& current);
    // The code of the selected row; empty when none is selected.
    QString SelectedCode() const;

protected:
    void ShowCurrentItem() override;

private:
    void AddRow(const QString& line);
    // Selects the row the search text names best: one it names whole (its name, code, short or
    // English name), else the first whose text begins with it, else the first that holds it.
    void FindBest();
    // Selects the first row from `start` on, in the list's present order, that holds the
    // search text; false when none does.
    bool FindFrom(int start);
    // How well a row answers the search text: 3 named whole, 2 begun, 1 held, 0 not at all.
    int Match(const QTreeWidgetItem* item, const QString& wanted) const;
    void FindNext();
    // Selects and shows a row; the list takes the keyboard only when `takeFocus`.
    void ShowRow(QTreeWidgetItem* item, bool takeFocus);
    void UpdateOk();

    QTreeWidget* rlCounty;
    QLineEdit* rzeFind;
    QPushButton* btnFind;
};

TfrmSelectArea::TfrmSelectArea(QWidget* parent, bool withChina)
    : TCodePickerDialog(parent, QStringLiteral("请选择国家或地区"))
{
    setObjectName(QStringLiteral("frmSelectArea"));
    auto* group = new QGroupBox(QStringLiteral("可供选择的国家或地区列表(&L)："), this);
    auto* groupLayout = new QVBoxLayout(group);

    auto* findRow = new QHBoxLayout;
    auto* findLabel = new QLabel(QStringLiteral("快速定位(&T)："), group);
    rzeFind = new QLineEdit(group);
    rzeFind->setObjectName(QStringLiteral("rzeFind"));
    findLabel->setBuddy(rzeFind);
    btnFind = new QPushButton(QStringLiteral("查找(&F)"), group);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setAutoDefault(false);
    findRow->addWidget(findLabel);
    findRow->addWidget(rzeFind, 1);
    findRow->addWidget(btnFind);
    groupLayout->addLayout(findRow);

    rlCounty = NewReportList(group, QStringLiteral("rlCounty"),
                             {QStringLiteral("拼音"), QStringLiteral("中文名称"), QStringLiteral("编码"),
                              QStringLiteral("简称"), QStringLiteral("英文名称")});
    rlCounty->headerItem()->setTextAlignment(ColCode, Qt::AlignRight | Qt::AlignVCenter);
    rlCounty->headerItem()->setTextAlignment(ColShortName, Qt::AlignCenter);
    groupLayout->addWidget(rlCounty, 1);
    Body()->addWidget(group, 1);
    Body()->addWidget(NewHintLabel(QStringLiteral("注：你可以通过选择行列的排序功能来快速找到你需要定位的区域。"),
                                   QStringLiteral("lblHint")));

    for (const QString& line : CodeTables().Country.Items) {
        const QString code = CodeItemName(line);
        if (code == UndefinedCode || (!withChina && code == ChinaCode))
            continue;
        AddRow(line);
    }
    rlCounty->setSortingEnabled(true);
    rlCounty->sortByColumn(ColCode, Qt::AscendingOrder);
    rlCounty->setColumnWidth(ColLetter, 44);
    rlCounty->setColumnWidth(ColName, 170);
    rlCounty->setColumnWidth(ColCode, 50);
    rlCounty->setColumnWidth(ColShortName, 50);
    resize(620, 520);

    connect(rlCounty, &QTreeWidget::itemSelectionChanged, this, &TfrmSelectArea::UpdateOk);
    connect(rlCounty, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item)
            OkButton()->click();
    });
    connect(rzeFind, &QLineEdit::textChanged, this, &TfrmSelectArea::FindBest);
    connect(btnFind, &QPushButton::clicked, this, &TfrmSelectArea::FindNext);
    UpdateOk();
}

void TfrmSelectArea::AddRow(const QString& line)
{
    // value: letter, TAB, "(AAA)", TAB, Chinese name, TAB, English name
    const QStringList parts = CodeItemValue(line).split(u'\t');
    auto part = [&parts](int i) { return i < parts.size() ? parts[i] : QString(); };
    QString shortName = part(1);
    if (shortName.startsWith(u'(') && shortName.endsWith(u')'))
        shortName = shortName.mid(1, shortName.size() - 2);
    auto* item = new QTreeWidgetItem(rlCounty, {part(0), part(2), CodeItemName(line), shortName, part(3)});
    item->setTextAlignment(ColCode, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ColShortName, Qt::AlignCenter);
    item->setIcon(ColLetter, ItemIcon(TPickerImage::CountryRow, TPickerImage::SelectedCountryRow));
}

void TfrmSelectArea::Preselect(const QString& current)
{
    for (int i = 0; i < rlCounty->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = rlCounty->topLevelItem(i);
        if (item->text(ColCode) == current) {
            ShowRow(item, true);
            return;
        }
    }
}

QString TfrmSelectArea::SelectedCode() const
{
    const QList<QTreeWidgetItem*> selected = rlCounty->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(ColCode);
}

int TfrmSelectArea::Match(const QTreeWidgetItem* item, const QString& wanted) const
{
    int best = item->text(ColLetter).toUpper().contains(wanted) ? 1 : 0;
    for (const int col : {ColName, ColCode, ColShortName, ColEnglish}) {
        const QString text = item->text(col).toUpper();
        best = std::max(best, text == wanted ? 3 : text.startsWith(wanted) ? 2 : text.contains(wanted) ? 1 : 0);
    }
    return best;
}

void TfrmSelectArea::FindBest()
{
    const QString wanted = rzeFind->text().trimmed().toUpper();
    if (wanted.isEmpty())
        return;
    QTreeWidgetItem* found = nullptr;
    int best = 0;
    for (int i = 0; i < rlCounty->topLevelItemCount() && best < 3; ++i)
        if (const int match = Match(rlCounty->topLevelItem(i), wanted); match > best) {
            best = match;
            found = rlCounty->topLevelItem(i);
        }
    // The search box keeps the keyboard while the user types on.
    if (found)
        ShowRow(found, false);
}

bool TfrmSelectArea::FindFrom(int start)
{
    const QString wanted = rzeFind->text().trimmed().toUpper();
    if (wanted.isEmpty())
        return false;
    for (int i = qMax(start, 0); i < rlCounty->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = rlCounty->topLevelItem(i); Match(item, wanted) > 0) {
            ShowRow(item, false);
            return true;
        }
    return false;
}

void TfrmSelectArea::FindNext()
{
    const QList<QTreeWidgetItem*> selected = rlCounty->selectedItems();
    const int start = selected.isEmpty() ? 0 : rlCounty->indexOfTopLevelItem(selected.first()) + 1;
    if (!FindFrom(start) && start > 0)
        FindFrom(0);
}

void TfrmSelectArea::ShowRow(QTreeWidgetItem* item, bool takeFocus)
{
    rlCounty->setCurrentItem(item);
    rlCounty->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    if (takeFocus)
        rlCounty->setFocus();
}

void TfrmSelectArea::ShowCurrentItem()
{
    if (QTreeWidgetItem* item = rlCounty->currentItem())
        rlCounty->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void TfrmSelectArea::UpdateOk() { OkButton()->setEnabled(!rlCounty->selectedItems().isEmpty()); }

}  // namespace

QString SelectAreaCode(QWidget* appHandle, const QString& current, bool withChina)
{
    TfrmSelectArea form(appHandle, withChina);
    form.Preselect(current);
    return form.exec() == QDialog::Accepted ? form.SelectedCode() : QString();
}

#include "SelectArea.moc"
