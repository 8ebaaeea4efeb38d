/*
 * Builds the details dialog of a non-resident return and moves its values between the controls and
 * the declaration. The constructor creates the controls, then ShowDeclare fills them, with
 * ShowKindFields covering what this kind adds to the shared fields. Changing the quarter runs
 * YearChanged, which recomputes the period dates. Apply stores the shared fields first and goes on
 * to the kind's own only if that succeeds. The annual and the quarterly return share the class,
 * and whether edtReportJ exists tells most methods which one they serve.
 */
#include "NonresDialogs.h"

#include "DeclareDialogs.h"
#include "QvDate.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "StandCodeItem.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace Nonres {

namespace {
// A declaration without a kind counts as annual.
bool IsQuarterly(TDeclareRec* decl)
{
    const TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl);
    return kind && kind->Def().Quarterly;
}
}  // namespace

// m_quarterly is settled before any control is made, because it decides which ones are created.
// edtReportJ stays null in the annual return, so code that uses it must test it first.
TfrmDeclareDetail::TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent)
    : TDeclareDetailDialog(decl, parent), m_quarterly(IsQuarterly(decl))
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblInfo, 0, 0, 1, 2);

    auto* form = new QFormLayout;
    // Creates the year and the two date fields through the references passed in, so it has to come
    // before the rows that use them.
    NewPeriodFields(this, edtReportYear, edtBegindate, edtEndDate);
    if (m_quarterly) {
        // The year and the quarter side by side.
        edtReportJ = new QSpinBox(this);
        edtReportJ->setObjectName(QStringLiteral("edtReportJ"));
        edtReportJ->setRange(1, 4);
        auto* period = new QHBoxLayout;
        period->addWidget(edtReportYear);
        period->addWidget(new QLabel(QStringLiteral("年"), this));
        period->addWidget(edtReportJ);
        period->addWidget(new QLabel(QStringLiteral("季报"), this));
        auto* label = new QLabel(QStringLiteral("所属期(&T):"), this);
        label->setBuddy(edtReportYear);
        form->addRow(label, period);
    } else {
        form->addRow(QStringLiteral("报表年度(&Y):"), edtReportYear);
    }
    form->addRow(QStringLiteral("所属期起(&S):"), edtBegindate);
    form->addRow(QStringLiteral("所属期止(&D):"), edtEndDate);
    NewAreaFields(InfoOf(decl)->RegisterType);
    form->addRow(NewAreaLabel(), m_area->Row);
    form->addRow(QString(), lbl14);
    QHBoxLayout* dateRow = NewFillDateRow(this, rdRepDateSet, rdRepDate);
    form->addRow(QStringLiteral("报表填报时间:"), dateRow);
    AddDeclareTimeRows(form, this, decl, edtDeclareDate, edtAllowDate);
    layout->addLayout(form, 1, 0, 4, 1);

    // UpdateControls tests the checked id of this group against 1 to recognise type B, so the
    // order of the choices matters.
    layout->addWidget(NewRadioGroup(this, QStringLiteral("企业所得税申报征收类型"),
                                    {QStringLiteral("&A.\u3000A类企业，按查账征收"), QStringLiteral("&B.\u3000B类企业，按核定方式"),
                                     QStringLiteral("&C.\u3000同时包含A类和B类申报")},
                                    rgiEnterpriseType, QStringLiteral("rgiEnterpriseType")),
                      1, 1);
    auto* lbl11 = new QLabel(QStringLiteral("*申报同时包含A类和B类年度申报表的情况\n仅适用于一些较为特殊的企业，具体情况请\n咨询主管税务机关。"),
                             this);
    lbl11->setObjectName(QStringLiteral("lbl11"));
    lbl11->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(lbl11, 2, 1);
    layout->addWidget(NewRadioGroup(this, QStringLiteral("核定征收的核定方式"),
                                    {QStringLiteral("&I.按收入总额核定应纳税所得额"), QStringLiteral("&J.按成本费用核定应纳税所得额"),
                                     QStringLiteral("&K.按经费支出换算应纳税所得额")},
                                    rgiBCollectType, QStringLiteral("rgiBCollectType")),
                      3, 1);
    auto* flags = new QVBoxLayout;
    // Both flags are created in the quarterly return too and merely hidden, which lets
    // ShowKindFields and UpdateControls use them without a null test.
    ckCZDB = new QCheckBox(QStringLiteral("&F.属于常驻代表机构"), this);
    ckCZDB->setObjectName(QStringLiteral("ckCZDB"));
    ckHZNS = new QCheckBox(QStringLiteral("&G.属于汇总纳税"), this);
    ckHZNS->setObjectName(QStringLiteral("ckHZNS"));
    flags->addWidget(ckCZDB);
    flags->addWidget(ckHZNS);
    // The quarterly return has neither flag.
    ckCZDB->setVisible(!m_quarterly);
    ckHZNS->setVisible(!m_quarterly);
    layout->addLayout(flags, 4, 1);
    layout->addWidget(NewDeclareStatusGroup(this, decl, rgiDeclareStatus), 5, 0, 1, 2);
    QDialogButtonBox* buttons = OkCancelButtons(this, m_quarterly ? QStringLiteral("放弃(&C)") : QStringLiteral("放弃(&Q)"));
    btnOK = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    layout->addWidget(buttons, 6, 0, 1, 2);

    // Comes after the last control is built, since it fills them, and before the quarter is
    // connected, so that the first filling does not set off YearChanged.
    ShowDeclare();
    if (edtReportJ)
        connect(edtReportJ, &QSpinBox::valueChanged, this, [this] { YearChanged(); });
}

void TfrmDeclareDetail::ShowKindFields()
{
    const TDeclareInfoRec* info = InfoOf(m_decl);
    if (edtReportJ) {
        // Without the blocker setValue would emit valueChanged, and YearChanged would replace the
        // stored period dates with computed ones.
        QSignalBlocker blockQuarter(edtReportJ);
        edtReportJ->setValue(GetDeclareQuarter(m_decl));
    }
    ckCZDB->setChecked(info->RepOffice == 1);
    ckHZNS->setChecked(info->Consolidation == 1);
}

void TfrmDeclareDetail::UpdateControls()
{
    const bool locked = UpdateSharedControls();
    // The quarter is part of the period like the year, so it is open or locked together with it.
    if (edtReportJ)
        edtReportJ->setEnabled(edtReportYear->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{ckCZDB, ckHZNS})
        w->setEnabled(!locked);
    // The deeming methods open only when type B is checked and the shared rules have not locked
    // the dialog.
    const bool typeB = rgiEnterpriseType->checkedId() == 1;
    for (QAbstractButton* b : rgiBCollectType->buttons())
        b->setEnabled(!locked && typeB);
}

// The annual return leaves the dates to the base class. The quarterly one derives them from the
// year and quarter, overwriting what the date fields held.
void TfrmDeclareDetail::YearChanged()
{
    if (!edtReportJ) {
        TDeclareDetailDialog::YearChanged();
        return;
    }
    UpdateControls();
    const int year = edtReportYear->value();
    // The quarter's last month: quarter 3 gives 9, so the period runs from 1 July (9 - 2 = 7) to
    // 30 September, with daysInMonth supplying the 30.
    const int last = edtReportJ->value() * 3;
    edtBegindate->setDate(QDate(year, last - 2, 1));
    edtEndDate->setDate(QDate(year, last, QDate(year, last, 1).daysInMonth()));
}

// Without a kind no report is left out. Otherwise the kind decides, from the collection type
// chosen in the dialog and not the one stored.
bool TfrmDeclareDetail::RemovesReport(TQvReportData* data) const
{
    const TLevyplanDecalre* kind = TLevyplanDecalre::Instance(m_decl);
    return kind && kind->LeavesOut(data, ChosenCollectionType());
}

void TfrmDeclareDetail::Apply()
{
    TDeclareInfoRec* info = InfoOf(m_decl);
    // Read before ApplySharedFields runs, so the test further down uses the status the declaration
    // had on entry.
    const bool isNew = GetDeclareStatus(m_decl) == QvStatusNew;
    // The period key: the year's last day, or the first day of the quarter's last month.
    const QDate key = edtReportJ ? QDate(edtReportYear->value(), edtReportJ->value() * 3, 1)
                                 : QDate(edtReportYear->value(), 12, 31);
    // For the second quarter of 2010 the key is 1 June 2010; for the annual return of 2010 it is
    // 31 December 2010. If the shared fields are not accepted, the kind's own fields stay
    // unchanged as well.
    if (!ApplySharedFields(key))
        return;
    // The quarter is stored once, while the declaration is new; later edits leave it alone.
    // FilingArchiveName uses it in the name of the archive.
    if (isNew && edtReportJ)
        info->Reserved = static_cast<std::uint8_t>(edtReportJ->value());
    // The flags are hidden in the quarterly return, so their stored values are not touched there.
    if (!m_quarterly) {
        info->RepOffice = ckCZDB->isChecked() ? 1 : 0;
        info->Consolidation = ckHZNS->isChecked() ? 1 : 0;
    }
}

}  // namespace Nonres
