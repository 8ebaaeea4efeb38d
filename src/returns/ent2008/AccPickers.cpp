/*
 * Runs the modal pickers of the related-party tables and writes a chosen party into a table row.
 * Each picker gets its window and buttons from PreparePicker, fills in its own controls, and has a
 * local update that is called once by hand and again on its selection signal, so that OK follows
 * the choice. The controls are read only after the dialog was accepted. The caption tables at the
 * top feed both the dialogs and the exported name functions. PickPartyInto joins the party picker
 * to a grid, taking the current name from a cell and writing back only when a party was returned.
 */
#include "AccPickers.h"

#include "DeclareDialogs.h"
#include "F1Book.h"
#include "LevyplanDialogs.h"
#include "QvDialogs.h"
#include "StandCodeItem.h"
#include "UnitLevyplan.h"
#include "UnitReportACC01.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The position is the meaning: entry k belongs to the letter 'A' + k, so entry 3 is D. Reordering
// the captions would change what the letters in `current` and in the result stand for, and the
// last caption refers to entry A by its letter.
const char16_t* const RelationCaptions[RelationTypeCount] = {
    u"一方直接或间接持有另一方的股份总和达到25%或以上；或者双方直接或间接同为第三方所持有股份达到25%或以上。若一方通过中间方对另一方间接持有股份，只要一方对中间方持股比例达到25%或以上，则一方对另一方的持股比例按照中间方对另一方的持股比例计算；",
    u"一方与另一方（独立金融机构除外）之间借贷资金占一方实收资本50%或以上，或者一方借贷资金总额的10%或以上是由另一方（独立金融机构除外）担保；",
    u"一方半数以上的高级管理人员（包括董事会成员和经理）或至少一名可以控制董事会的董事会高级成员是由另一方委派，或者双方半数以上的高级管理人员（包括董事会成员和经理）或至少一名可以控制董事会的董事会高级成员同为第三方委派；",
    u"一方半数以上的高级管理人员（包括董事会成员和经理）同时担任另一方的高级管理人员（包括董事会成员和经理），或者一方至少一名可以控制董事会的董事会高级成员同时担任另一方的董事会高级成员；",
    u"一方的生产经营活动必须由另一方提供的工业产权、专有技术等特许权才能正常进行；",
    u"一方的购买或销售活动主要由另一方控制；",
    u"一方接受或提供劳务主要由另一方控制；",
    u"一方对另一方的生产经营、交易具有实质控制、或者双方在利益上具有相关联的其它关系，包括虽未达到A项持股比例，但一方与另一方的主要持股方享受基本相同的经济利益，以及家族、亲属关系等。",
};

// Entry 0 belongs to kind 1; PriceKindName takes off the one.
const char16_t* const PriceKindNames[PriceKindCount] = {u"可比非受控价格法", u"再销售价格法", u"成本加成法",
                                                        u"交易净利润法",     u"利润分割法",   u"其他方法"};

// A picker of the plug-in: fixed size, centred, the hint font, OK and cancel with their images.
QDialogButtonBox* PreparePicker(QDialog& dialog, const QString& title, int width, int height)
{
    // The returned button box is not in a layout yet: each picker adds it last, below its own
    // controls.
    dialog.setWindowTitle(title);
    dialog.setFont(QToolTip::font());
    dialog.setFixedSize(width, height);
    // Clears the help bit alone and keeps the other flags the window had.
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QDialogButtonBox* buttons = OkCancelButtons(&dialog);
    // The lookup result is used unchecked, so OkCancelButtons has to give its buttons exactly
    // these object names.
    buttons->findChild<QPushButton*>(QStringLiteral("btnOK"))->setIcon(PluginIcon(QStringLiteral("X30027")));
    buttons->findChild<QPushButton*>(QStringLiteral("btnCancel"))->setIcon(PluginIcon(QStringLiteral("X30028")));
    return buttons;
}

QPushButton* OkButton(QDialogButtonBox* buttons) { return buttons->findChild<QPushButton*>(QStringLiteral("btnOK")); }

// The wrapped caption of a relation type beside its box: a click on it ticks the box too.
class TCaptionClick : public QObject {
public:
    // The label becomes the parent, so the filter goes with the label and the creator need not
    // keep or delete it.
    TCaptionClick(QLabel* label, QCheckBox* box) : QObject(label), m_box(box) { label->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Acts on the release, as a button does, and leaves a disabled box alone.
        if (event->type() == QEvent::MouseButtonRelease && m_box->isEnabled())
            m_box->toggle();
        // The event goes on to the label, whose own handling stays as it was.
        return QObject::eventFilter(watched, event);
    }

private:
    QCheckBox* m_box;
};

}  // namespace

QString RelationTypeCaption(int k)
{
    // Any other number gives an empty text: 7 is the last caption, 8 has none.
    return k >= 0 && k < RelationTypeCount ? QString::fromUtf16(RelationCaptions[k]) : QString();
}

QString PriceKindName(int kind)
{
    // Kind 0, which SelectPriceKind returns for no choice, gives an empty name.
    return kind >= 1 && kind <= PriceKindCount ? QString::fromUtf16(PriceKindNames[kind - 1]) : QString();
}

QString SelectRelationTypes(const QString& partyName, const QString& current)
{
    QDialog dialog(QApplication::activeWindow());
    QDialogButtonBox* buttons = PreparePicker(dialog, QStringLiteral("关联关系"), 616, 440);
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(QStringLiteral("请选择和关联企业〔%1〕的关联关系：").arg(partyName), &dialog);
    prompt->setObjectName(QStringLiteral("Label1"));
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* group = new QGroupBox(QStringLiteral("关联关系(&G)"), &dialog);
    auto* grid = new QGridLayout(group);
    QList<QCheckBox*> boxes;
    for (int k = 0; k < RelationTypeCount; ++k) {
        // One letter serves three purposes: the box's shortcut key, the mark looked up in
        // `current`, and the result after OK. k = 0 gives A, k = 7 gives H.
        const QChar letter(u'A' + k);
        auto* box = new QCheckBox(QStringLiteral("&%1．").arg(letter), group);
        box->setObjectName(QStringLiteral("rc%1").arg(k + 1));
        // A character of `current` outside A .. H ticks no box and is therefore missing from the
        // result.
        box->setChecked(current.contains(letter));
        auto* caption = new QLabel(RelationTypeCaption(k), group);
        caption->setWordWrap(true);
        new TCaptionClick(caption, box);
        grid->addWidget(box, k, 0, Qt::AlignTop);
        grid->addWidget(caption, k, 1);
        boxes.append(box);
    }
    // The spare width goes to the captions, which wrap; the boxes keep their own width.
    grid->setColumnStretch(1, 1);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);
    // No relation, no OK.
    const auto update = [&] {
        OkButton(buttons)->setEnabled(std::any_of(boxes.cbegin(), boxes.cend(), [](QCheckBox* b) { return b->isChecked(); }));
    };
    for (QCheckBox* box : boxes)
        QObject::connect(box, &QCheckBox::toggled, &dialog, update);
    // The boxes were ticked before the connections existed, so OK gets its first state here.
    update();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QString letters;
    // Goes by index, not by the order of ticking: H ticked before B still returns "BH".
    for (int k = 0; k < RelationTypeCount; ++k)
        if (boxes[k]->isChecked())
            letters += QChar(u'A' + k);
    return letters;
}

int SelectPriceKind(int current)
{
    QDialog dialog(QApplication::activeWindow());
    QDialogButtonBox* buttons = PreparePicker(dialog, QStringLiteral("选择定价方法"), 281, 239);
    auto* layout = new QVBoxLayout(&dialog);
    QStringList items;
    for (int kind = 1; kind <= PriceKindCount; ++kind)
        items.append(QStringLiteral("&%1.%2").arg(kind).arg(PriceKindName(kind)));
    // Set by NewRadioGroup, so it can be used only after that call.
    QButtonGroup* group = nullptr;
    layout->addWidget(NewRadioGroup(&dialog, QStringLiteral("定价方法"), items, group, QStringLiteral("rgPriceType")), 1);
    layout->addWidget(buttons);
    // Button ids start at 0 and kinds at 1: `current` 3 checks id 2, which comes back as 3. For 0
    // there is no button -1, so nothing is checked and OK waits for a choice.
    if (QAbstractButton* button = group->button(current - 1))
        button->setChecked(true);
    const auto update = [&] { OkButton(buttons)->setEnabled(group->checkedId() >= 0); };
    QObject::connect(group, &QButtonGroup::idToggled, &dialog, update);
    update();
    // Accepting without a checked button also counts as no choice, since checkedId() is then -1.
    return dialog.exec() == QDialog::Accepted && group->checkedId() >= 0 ? group->checkedId() + 1 : 0;
}

std::optional<TRelatedParty> SelectRelEnterprise(const QList<TRelatedParty>& parties, const QString& currentName)
{
    if (parties.isEmpty()) {
        ShowErrorMessage(QApplication::activeWindow(),
                         QStringLiteral("没有可供选择的关联企业，请通过关联交易表一填写关联企业信息！"));
        return std::nullopt;
    }
    QDialog dialog(QApplication::activeWindow());
    QDialogButtonBox* buttons = PreparePicker(dialog, QStringLiteral("选择关联企业"), 616, 365);
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QGroupBox(QStringLiteral("请选择关联企业(&G)"), &dialog);
    auto* inner = new QVBoxLayout(group);
    auto* list = new QTreeWidget(group);
    list->setObjectName(QStringLiteral("RzListView1"));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels({QStringLiteral("企业名称"), QStringLiteral("所在区域")});
    list->header()->resizeSection(0, 400);
    list->header()->resizeSection(1, 116);
    const QIcon icon = PluginIcon(QStringLiteral("X30002"));
    QTreeWidgetItem* selected = nullptr;
    for (int i = 0; i < parties.size(); ++i) {
        auto* item = new QTreeWidgetItem(list, {parties[i].Name, GetAreaCodeName(parties[i].CountryCode)});
        item->setIcon(0, icon);
        // Keeps the place in `parties` with the row, so the result does not hang on the name and
        // two parties of one name stay distinct.
        item->setData(0, Qt::UserRole, i);
        // With several parties of the name the last one stays selected.
        if (parties[i].Name == currentName)
            selected = item;
    }
    inner->addWidget(list);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);
    // Both tests are needed: an item can remain the current one after its selection was taken
    // away.
    const auto update = [&] { OkButton(buttons)->setEnabled(list->currentItem() && list->currentItem()->isSelected()); };
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, &dialog, update);
    // Goes through the button, so a double click obeys the same rule as OK.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog, [&] {
        if (OkButton(buttons)->isEnabled())
            OkButton(buttons)->click();
    });
    if (selected) {
        list->setCurrentItem(selected);
        list->scrollToItem(selected);
    } else {
        // With no matching name neither a current nor a selected row may remain, or OK would start
        // enabled for a party nobody chose.
        list->setCurrentItem(nullptr);
        list->clearSelection();
    }
    update();
    if (dialog.exec() != QDialog::Accepted || !list->currentItem() || !list->currentItem()->isSelected())
        return std::nullopt;
    return parties.value(list->currentItem()->data(0, Qt::UserRole).toInt());
}

bool PickPartyInto(TQvReportData* data, TF1Book* book, int row, int nameColumn, int countryColumn)
{
    // The cell's text serves only to preselect; a name that is not among the parties opens the
    // picker without a selection.
    const auto party = SelectRelEnterprise(TReportACC01::PartiesOf(data), book->TextRC(row, nameColumn).trimmed());
    if (!party)
        return false;
    book->SetTextRC(row, nameColumn, party->Name);
    // Written even when the party has no country, so that the country of the row's former party
    // does not stay beside the new name.
    book->SetTextRC(row, countryColumn, party->CountryCode.isEmpty() ? QString() : GetAreaCodeName(party->CountryCode));
    return true;
}
