/*
 * Runs a modal editor in which the tree widget itself is the working store: FillItem writes an
 * investor into the columns of a row, hidden ones included, and PartnerOf reads the same columns
 * back. Selecting a row copies it into the fields below, and Store writes the fields back to the
 * row of the same name or to a new one. UpdateControls follows every such change and derives the
 * button states, the total and the shares from the rows and fields. The report's own investor list
 * is replaced only after an OK that left a different list.
 */
#include "EnterpriseRegDetail.h"

#include "DeclareDialogs.h"
#include "FgnCommon.h"
#include "StandCodeItem.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

// The list's columns: five shown, the rest carry the investor's other fields.
enum Column {
    ColName,
    ColAreaName,
    ColNature,
    ColRatio,
    ColAmount,
    // The first hidden column: the constructor hides everything from here to ColumnCount, so a
    // column the user is to see belongs before it and needs a header label at the same position.
    ColAreaCode,
    ColState,
    ColForeign,
    ColNatural,
    ColCertKind,
    ColCertNumber,
    ColAddress,
    ColumnCount
};

// PartnerOf compares with the same "1", so both must change together.
QString FlagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// "code<TAB>name" as the area field shows a code.
QString AreaText(const QString& code) { return code + u'\t' + GetAreaCodeName(code); }

// Fills all columns but the ratio, which depends on the total of all rows and is left to
// UpdateControls.
void FillItem(QTreeWidgetItem* item, const TOnePartner& p)
{
    item->setText(ColName, p.Name);
    item->setText(ColAreaName, GetAreaCodeName(p.AreaCode));
    item->setText(ColNature, p.EconomicNature);
    item->setText(ColAmount, QString::asprintf("%.2f", p.Amount));
    // The unrounded amount stays beside its text, so an amount of 1234.567 shows as 1234.57 but is
    // summed and returned as 1234.567. Reading the text back instead could make an untouched list
    // differ from the report's.
    item->setData(ColAmount, Qt::UserRole, p.Amount);
    item->setText(ColAreaCode, p.AreaCode);
    item->setText(ColState, FlagText(p.StateInvestment));
    item->setText(ColForeign, FlagText(p.Foreign));
    item->setText(ColNatural, FlagText(p.NaturalPerson));
    item->setText(ColCertKind, p.CertificateKind);
    item->setText(ColCertNumber, p.CertificateNumber);
    item->setText(ColAddress, p.PostalAddress);
    item->setTextAlignment(ColRatio, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ColAmount, Qt::AlignRight | Qt::AlignVCenter);
}

// The inverse of FillItem. A field of the investor that is missing from either of the two would be
// lost on OK, even for rows the user never touched.
TOnePartner PartnerOf(const QTreeWidgetItem* item)
{
    TOnePartner p;
    p.Name = item->text(ColName);
    p.Amount = item->data(ColAmount, Qt::UserRole).toDouble();
    p.EconomicNature = item->text(ColNature);
    p.AreaCode = item->text(ColAreaCode);
    p.StateInvestment = item->text(ColState) == u"1";
    p.Foreign = item->text(ColForeign) == u"1";
    p.NaturalPerson = item->text(ColNatural) == u"1";
    p.CertificateKind = item->text(ColCertKind);
    p.CertificateNumber = item->text(ColCertNumber);
    p.PostalAddress = item->text(ColAddress);
    return p;
}

// The combo must be editable before its line edit is used, as there is none otherwise. The index
// goes to -1 after the items are added because Qt selects the first item put into an empty combo,
// which would look like a choice of the user.
QComboBox* NewEditableCombo(QWidget* parent, const char* name, const QStringList& items, int maxLength)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->lineEdit()->setMaxLength(maxLength);
    return combo;
}

}  // namespace

TfrmEnterpriseRegDetail::TfrmEnterpriseRegDetail(QWidget* parent, const QList<TOnePartner>& investors, bool readOnly)
    : QDialog(parent), m_readOnly(readOnly)
{
    setObjectName(QStringLiteral("TfrmEnterpriseRegDetail"));
    setWindowTitle(QStringLiteral("企业投资构成情况"));
    auto* layout = new QVBoxLayout(this);

    rpList = new QTreeWidget(this);
    rpList->setObjectName(QStringLiteral("rpList"));
    rpList->setColumnCount(ColumnCount);
    rpList->setHeaderLabels({QStringLiteral("投资方"), QStringLiteral("所在区域"), QStringLiteral("经济性质"),
                             QStringLiteral("比例"), QStringLiteral("投资额")});
    // These columns exist only to carry data from FillItem to PartnerOf.
    for (int column = ColAreaCode; column < ColumnCount; ++column)
        rpList->setColumnHidden(column, true);
    rpList->setRootIsDecorated(false);
    rpList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rpList->setSelectionBehavior(QAbstractItemView::SelectRows);
    rpList->header()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    layout->addWidget(rpList);

    auto* totalRow = new QHBoxLayout;
    rePRegAmount = new QLineEdit(this);
    rePRegAmount->setObjectName(QStringLiteral("rePRegAmount"));
    rePRegAmount->setReadOnly(true);
    rePRegAmount->setAlignment(Qt::AlignRight);
    totalRow->addWidget(new QLabel(QStringLiteral("投资总额："), this));
    totalRow->addWidget(rePRegAmount);
    totalRow->addStretch();
    btnAdd = AddRowButton(totalRow, this, QStringLiteral("添加(&A)"), QStringLiteral("btnAdd"));
    btnModify = AddRowButton(totalRow, this, QStringLiteral("修改(&M)"), QStringLiteral("btnModify"));
    btnDelete = AddRowButton(totalRow, this, QStringLiteral("删除(&D)"), QStringLiteral("btnDelete"));
    btnReset = AddRowButton(totalRow, this, QStringLiteral("复位(&R)"), QStringLiteral("btnReset"));
    layout->addLayout(totalRow);

    gbInput = new QGroupBox(QStringLiteral("投资方信息："), this);
    gbInput->setObjectName(QStringLiteral("gbInput"));
    auto* grid = new QGridLayout(gbInput);
    rePName = NewEdit(gbInput, "rePName", 200);
    rePAmount = new QDoubleSpinBox(gbInput);
    rePAmount->setObjectName(QStringLiteral("rePAmount"));
    rePAmount->setDecimals(2);
    rePAmount->setRange(0, 1e13);
    rePAmount->setGroupSeparatorShown(true);
    rzcPEc = NewEditableCombo(gbInput, "rzcPEc",
                              {QStringLiteral("国有"), QStringLiteral("集体"), QStringLiteral("私营"), QStringLiteral("个体"),
                               QStringLiteral("联营"), QStringLiteral("股份"), QStringLiteral("外资"),
                               QStringLiteral("港澳台资"), QStringLiteral("其他")},
                              100);
    ckState = new QCheckBox(QStringLiteral("国有投资"), gbInput);
    ckState->setObjectName(QStringLiteral("ckState"));
    ckForeign = new QCheckBox(QStringLiteral("外资"), gbInput);
    ckForeign->setObjectName(QStringLiteral("ckForeign"));
    ckNatural = new QCheckBox(QStringLiteral("自然人"), gbInput);
    ckNatural->setObjectName(QStringLiteral("ckNatural"));
    rzcPZhengjian = NewEditableCombo(gbInput, "rzcPZhengjian", {QStringLiteral("居民身份证"), QStringLiteral("护照")}, 100);
    rePZNo = NewEdit(gbInput, "rePZNo", 100);
    rePCountry = NewEdit(gbInput, "rePCountry", 200);
    PickOnTyping(rePCountry, [this] { PickArea(); });
    btnCountry = new QPushButton(QStringLiteral("..."), gbInput);
    btnCountry->setObjectName(QStringLiteral("btnCountry"));
    // Without this, Enter in a field of the dialog could press this button instead of OK.
    btnCountry->setAutoDefault(false);
    rePAddress = NewEdit(gbInput, "rePAddress", 200);
    AddGridField(grid, 0, 0, QStringLiteral("投资方名称(&N)："), rePName, 3);
    AddGridField(grid, 1, 0, QStringLiteral("投资金额(&J)："), rePAmount);
    AddGridField(grid, 1, 2, QStringLiteral("经济性质(&E)："), rzcPEc);
    auto* flags = new QHBoxLayout;
    flags->addWidget(ckState);
    flags->addWidget(ckForeign);
    flags->addWidget(ckNatural);
    grid->addLayout(flags, 2, 1, 1, 3);
    AddGridField(grid, 3, 0, QStringLiteral("证件种类(&Z)："), rzcPZhengjian);
    AddGridField(grid, 3, 2, QStringLiteral("证件号码(&H)："), rePZNo);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(rePCountry);
    areaRow->addWidget(btnCountry);
    AddGridCaption(grid, 4, 0, QStringLiteral("所在区域(&Q)："), rePCountry);
    grid->addLayout(areaRow, 4, 1, 1, 3);
    AddGridField(grid, 5, 0, QStringLiteral("通讯地址(&T)："), rePAddress, 3);
    layout->addWidget(gbInput);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    // The button is found by its object name and used below without a check, so OkCancelButtons
    // has to keep the name "btnOK".
    btnOK = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    layout->addWidget(buttons);

    for (const TOnePartner& p : investors)
        FillItem(new QTreeWidgetItem(rpList), p);
    // A read-only dialog still lets rows be selected and viewed. Add, Modify and Delete are not
    // switched here because UpdateControls tests m_readOnly for them each time.
    gbInput->setEnabled(!readOnly);
    btnReset->setEnabled(!readOnly);
    btnOK->setEnabled(!readOnly);

    // Add and Modify share one handler: Store decides by the name whether a row is new, and
    // UpdateControls enables at most one of the two buttons.
    connect(btnAdd, &QPushButton::clicked, this, [this] { Store(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { Store(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { Reset(); });
    connect(btnCountry, &QPushButton::clicked, this, [this] { PickArea(); });
    connect(rpList, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(rePName, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(rePCountry, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(rzcPEc, &QComboBox::currentTextChanged, this, [this] { UpdateControls(); });
    connect(rePAmount, &QDoubleSpinBox::valueChanged, this, [this] { UpdateControls(); });
    // The rows were inserted before the signals were connected, so the total, the shares and the
    // button states are first computed here.
    UpdateControls();
}

// The name is the key of a row. The comparison is exact and case-sensitive, the first match in
// list order wins, and nullptr means that the name is free.
QTreeWidgetItem* TfrmEnterpriseRegDetail::ItemOf(const QString& name) const
{
    for (int i = 0; i < rpList->topLevelItemCount(); ++i)
        if (rpList->topLevelItem(i)->text(ColName) == name)
            return rpList->topLevelItem(i);
    return nullptr;
}

// Recomputes everything that depends on the fields, the selection or the rows. It changes only
// buttons, the total and the ratio texts, none of which is connected back to it, so it can run
// from any field signal without looping.
void TfrmEnterpriseRegDetail::UpdateControls()
{
    const QString name = rePName->text().trimmed();
    // An investor needs a name, a nature, an area and an amount of at least 1: with 0.99 both Add
    // and Modify stay off. The certificate and the address are optional.
    const bool complete = !name.isEmpty() && rePAmount->value() >= 1 && !rzcPEc->currentText().trimmed().isEmpty() &&
                          !rePCountry->text().trimmed().isEmpty();
    const bool exists = ItemOf(name) != nullptr;
    btnAdd->setEnabled(complete && !exists && !m_readOnly);
    btnModify->setEnabled(complete && exists && !m_readOnly);
    btnDelete->setEnabled(!rpList->selectedItems().isEmpty() && !m_readOnly);
    // The total has to be complete before the first share is written, hence the two loops over the
    // rows.
    double total = 0;
    for (int i = 0; i < rpList->topLevelItemCount(); ++i)
        total += rpList->topLevelItem(i)->data(ColAmount, Qt::UserRole).toDouble();
    rePRegAmount->setText(QString::asprintf("%.2f", total));
    for (int i = 0; i < rpList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = rpList->topLevelItem(i);
        // Amounts of 300 and 100 give a total of 400 and shares of 75.00% and 25.00%. With a total
        // of 0 the share is left blank rather than divided by zero.
        item->setText(ColRatio, total == 0 ? QString()
                                           : QString::asprintf("%.2f%%", item->data(ColAmount, Qt::UserRole).toDouble() * 100 / total));
    }
}

// Writes the fields into the row with the entered name, or appends a row when there is none.
// Renaming a loaded investor therefore adds a second one and leaves the first as it was.
void TfrmEnterpriseRegDetail::Store()
{
    TOnePartner p;
    p.Name = rePName->text().trimmed();
    p.Amount = rePAmount->value();
    p.EconomicNature = rzcPEc->currentText().trimmed();
    const QString area = rePCountry->text().trimmed();
    // The field shows the code, a tab and the area name, so the first three characters are the
    // code. UpdateControls keeps Add and Modify off while the field is empty.
    p.AreaCode = area.isEmpty() ? QStringLiteral("000") : area.left(3);
    p.StateInvestment = ckState->isChecked();
    p.Foreign = ckForeign->isChecked();
    p.NaturalPerson = ckNatural->isChecked();
    p.CertificateKind = rzcPZhengjian->currentText().trimmed();
    p.CertificateNumber = rePZNo->text().trimmed();
    p.PostalAddress = rePAddress->text().trimmed();
    // Reusing the row keeps the investor's position, and with it the order that Investors returns.
    QTreeWidgetItem* item = ItemOf(p.Name);
    if (!item)
        item = new QTreeWidgetItem(rpList);
    FillItem(item, p);
    // The stored name is now listed, so this turns Add off and Modify on, and renews the shares of
    // all the other rows as well.
    UpdateControls();
}

void TfrmEnterpriseRegDetail::SelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = rpList->selectedItems();
    if (selected.isEmpty()) {
        // Clearing the selection in the list empties the fields, but a selection that vanishes
        // while the focus is elsewhere leaves the entered values in place.
        if (rpList->hasFocus())
            Reset();
        UpdateControls();
        return;
    }
    // With several rows selected, the fields show the first one reported by the list.
    const TOnePartner p = PartnerOf(selected.constFirst());
    rePName->setText(p.Name);
    rePAmount->setValue(p.Amount);
    rzcPEc->setCurrentText(p.EconomicNature);
    ckState->setChecked(p.StateInvestment);
    ckForeign->setChecked(p.Foreign);
    ckNatural->setChecked(p.NaturalPerson);
    rzcPZhengjian->setCurrentText(p.CertificateKind);
    rePZNo->setText(p.CertificateNumber);
    // The code must come first in this text, as Store and PickArea take it back with left(3).
    rePCountry->setText(AreaText(p.AreaCode));
    rePAddress->setText(p.PostalAddress);
    // Needed even though the fields signal their changes: when the new row holds the same values
    // no signal comes, and Delete depends on the selection alone.
    UpdateControls();
}

void TfrmEnterpriseRegDetail::Delete()
{
    // Deleting a tree item also takes it out of its tree. The selection is returned as a separate
    // list, so it can be walked while rows disappear.
    qDeleteAll(rpList->selectedItems());
    UpdateControls();
}

// Empties the fields only: the rows and their selection stay.
void TfrmEnterpriseRegDetail::Reset()
{
    rePName->clear();
    rePAmount->setValue(0);
    // An editable combo has both a current index and a text, and both are cleared so that neither
    // a chosen nor a typed value remains.
    rzcPEc->setCurrentIndex(-1);
    rzcPEc->setCurrentText(QString());
    for (QCheckBox* box : {ckState, ckForeign, ckNatural})
        box->setChecked(false);
    rzcPZhengjian->setCurrentIndex(-1);
    rzcPZhengjian->setCurrentText(QString());
    rePZNo->clear();
    rePCountry->clear();
    rePAddress->clear();
    UpdateControls();
}

void TfrmEnterpriseRegDetail::PickArea()
{
    if (m_readOnly)
        return;
    // The current code is passed along, and an empty result leaves the field as it is.
    const QString code = SelectAreaCode(this, rePCountry->text().trimmed().left(3), true);
    if (!code.isEmpty())
        rePCountry->setText(AreaText(code));
}

QList<TOnePartner> TfrmEnterpriseRegDetail::Investors() const
{
    QList<TOnePartner> investors;
    for (int i = 0; i < rpList->topLevelItemCount(); ++i)
        investors.append(PartnerOf(rpList->topLevelItem(i)));
    return investors;
}

void TfrmEnterpriseRegDetail::accept()
{
    // Turns any attempt to confirm a read-only dialog into a cancel, so the caller never sees
    // Accepted for it.
    if (m_readOnly) {
        reject();
        return;
    }
    QDialog::accept();
}

bool ShowEnterpriseRegDetail(TQvReportData* data)
{
    TRepEINFOData* info = EINFOOf(data);
    if (!info)
        return false;
    const bool readOnly = IsReportReadOnly(data) || IsDeclareConfirmed(data);
    TfrmEnterpriseRegDetail dialog(QApplication::activeWindow(), info->Investors, readOnly);
    if (dialog.exec() != QDialog::Accepted || readOnly)
        return false;
    const QList<TOnePartner> investors = dialog.Investors();
    // Comparing the lists keeps an OK without a net change from marking the declaration modified;
    // an edit that was undone by hand counts as none.
    if (investors != info->Investors) {
        info->Investors = investors;
        // A report without a declaration still gets the new investors; there is just nothing to
        // mark.
        if (data->Declare)
            data->Declare->Modified = 1;
    }
    return false;
}

}  // namespace Fgn2004
