// The currency picker.
#include "StandCodeItem.h"

#include "CodePickerDialog.h"
#include "CodeTables.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum TWbColumn { ColCode, ColName };

class TfrmSelectWbbz : public TCodePickerDialog {
    Q_OBJECT
public:
    explicit TfrmSelectWbbz(QWidget* parent);

    void Preselect(const QString& current);
    // The code of the selected row; empty when none is selected.
    QString SelectedCode() const;

protected:
    void ShowCurrentItem() override
    {
        if (QTreeWidgetItem* item = lvWB->currentItem())
            lvWB->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }

private:
    void UpdateOk() { OkButton()->setEnabled(!lvWB->selectedItems().isEmpty()); }

    QTreeWidget* lvWB;
};

TfrmSelectWbbz::TfrmSelectWbbz(QWidget* parent)
    : TCodePickerDialog(parent, QStringLiteral("请选择外币币种"))
{
    setObjectName(QStringLiteral("frmSelectWbbz"));
    auto* group = new QGroupBox(QStringLiteral("可供选择的外币币种"), this);
    auto* groupLayout = new QVBoxLayout(group);
    lvWB = NewReportList(group, QStringLiteral("lvWB"), {QStringLiteral("代码"), QStringLiteral("名称")});
    lvWB->header()->setSectionsClickable(false);
    groupLayout->addWidget(lvWB);
    Body()->addWidget(group, 1);

    for (const QString& line : CodeTables().Wbbz.Items) {
        const QString value = CodeItemValue(line);
        new QTreeWidgetItem(lvWB, {CodeItemName(line), value.left(value.indexOf(u','))});
    }
    lvWB->sortItems(ColCode, Qt::AscendingOrder);
    lvWB->setColumnWidth(ColCode, 70);
    resize(360, 440);

    connect(lvWB, &QTreeWidget::itemSelectionChanged, this, &TfrmSelectWbbz::UpdateOk);
    connect(lvWB, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && OkButton()->isEnabled())
            OkButton()->click();
    });
    UpdateOk();
}

void TfrmSelectWbbz::Preselect(const QString& current)
{
    if (current.isEmpty())
        return;
    for (int i = 0; i < lvWB->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvWB->topLevelItem(i);
        if (item->text(ColCode) == current) {
            lvWB->setCurrentItem(item);
            return;
        }
    }
}

QString TfrmSelectWbbz::SelectedCode() const
{
    const QList<QTreeWidgetItem*> selected = lvWB->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(ColCode);
}

}  // namespace

QString SelectWbCode(QWidget* appHandle, const QString& current)
{
    TfrmSelectWbbz form(appHandle);
    form.Preselect(current);
    return form.exec() == QDialog::Accepted ? form.SelectedCode() : QString();
}

#include "SelectWbbz.moc"
