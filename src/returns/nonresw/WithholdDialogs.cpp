#include "WithholdDialogs.h"

#include "DeclareDialogs.h"
#include "QvConst.h"
#include "QvDate.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace NonresW {

using Nonres::InfoOf;

TfrmDeclareDetail::TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent) : TDeclareDetailDialog(decl, parent)
{
    resize(582, 248);
    const Nonres::TDeclareInfoRec* info = InfoOf(decl);
    auto* layout = new QVBoxLayout(this);
    ShowTaxOffice(info->AreaCode, info->TaxOfficeKind, info->TaxpayerId);
    layout->addWidget(lblInfo);

    auto* form = new QFormLayout;
    NewPeriodFields(this, edtReportYear, edtBegindate, edtEndDate);
    edtBegindate->setCalendarPopup(true);
    edtEndDate->setCalendarPopup(true);
    form->addRow(QStringLiteral("所属年度(&T):"), edtReportYear);
    form->addRow(QStringLiteral("所属期起(&S):"), edtBegindate);
    form->addRow(QStringLiteral("所属期止(&D):"), edtEndDate);
    QHBoxLayout* dateRow = NewFillDateRow(this, rdRepDateSet, rdRepDate);
    form->addRow(QStringLiteral("填报时间:"), dateRow);
    AddDeclareTimeRows(form, this, decl, edtDeclareDate, edtAllowDate);
    layout->addLayout(form);
    layout->addWidget(NewDeclareStatusGroup(this, decl, rgiDeclareStatus));
    QDialogButtonBox* buttons = OkCancelButtons(this, QStringLiteral("放弃(&C)"));
    btnOK = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    layout->addWidget(buttons);

    {
        const QSignalBlocker block(edtReportYear);
        edtReportYear->setValue(GetDeclareYear(decl) ? GetDeclareYear(decl) : QDate::currentDate().year() - 1);
    }
    edtBegindate->setDate(SerialToDate(decl->SB));
    edtEndDate->setDate(SerialToDate(decl->SE));
    rdRepDateSet->setChecked(info->ReportDate > 1);
    rdRepDate->setDate(info->ReportDate > 1 ? SerialToDate(info->ReportDate) : QDate::currentDate());
    UpdateSharedControls();
    connect(rgiDeclareStatus, &QButtonGroup::idClicked, this, [this] { UpdateSharedControls(); });
    connect(edtReportYear, &QSpinBox::valueChanged, this, [this] { YearChanged(); });
    connect(edtEndDate, &QDateEdit::dateChanged, this, [this] { EndDateChanged(); });
    connect(edtBegindate->calendarWidget(), &QCalendarWidget::clicked, this, [this] { BeginDateChosen(); });
    connect(edtEndDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] { EndDateChosen(); });
}

QDate TfrmDeclareDetail::YearEnd() const { return QDate(edtReportYear->value(), 12, 31); }

void TfrmDeclareDetail::YearChanged()
{
    UpdateSharedControls();
    const int year = edtReportYear->value();
    const QSignalBlocker block(edtEndDate);
    edtBegindate->setDate(QDate(year, 1, 1));
    edtEndDate->setDate(QDate(year, 12, 31));
}

void TfrmDeclareDetail::SetYear(int year)
{
    if (edtReportYear->value() != year)
        edtReportYear->setValue(year);  // runs YearChanged
}

void TfrmDeclareDetail::EndDateChanged()
{
    if (GetDeclareStatus(m_decl) == QvStatusNew) {
        const QDate begin = edtBegindate->date();
        SetYear(edtEndDate->date().year());
        edtBegindate->setDate(begin);
    } else if (edtEndDate->date() > YearEnd()) {
        edtEndDate->setDate(YearEnd());
    }
}

void TfrmDeclareDetail::EndDateChosen()
{
    if (GetDeclareStatus(m_decl) == QvStatusNew) {
        if (edtEndDate->date() < edtBegindate->date())
            edtEndDate->setDate(edtBegindate->date());
        return;
    }
    if (edtEndDate->date() > YearEnd())
        edtEndDate->setDate(YearEnd());
    const QDate low = std::max(QDate(edtReportYear->value(), 1, 1), edtBegindate->date());
    if (edtEndDate->date() < low)
        edtEndDate->setDate(low);
}

void TfrmDeclareDetail::BeginDateChosen()
{
    if (GetDeclareStatus(m_decl) != QvStatusNew) {
        if (edtBegindate->date() > YearEnd())
            edtBegindate->setDate(YearEnd());
        if (edtEndDate->date() < edtBegindate->date())
            edtEndDate->setDate(edtBegindate->date());
        return;
    }
    if (edtEndDate->date() < edtBegindate->date()) {
        const QDate begin = edtBegindate->date();
        {
            const QSignalBlocker block(edtEndDate);
            edtEndDate->setDate(begin);
        }
        SetYear(begin.year());
        edtBegindate->setDate(begin);
        const QSignalBlocker block(edtEndDate);
        edtEndDate->setDate(begin);
    }
}

void TfrmDeclareDetail::Apply()
{
    Nonres::TDeclareInfoRec* info = InfoOf(m_decl);
    const int status = GetDeclareStatus(m_decl);
    if (!ApplyDetailStatusOption(m_decl, rgiDeclareStatus->checkedId(), &info->LockFlag))
        return;
    const QDate key = YearEnd();
    SetDeclarePeriod(m_decl, edtBegindate->date(), edtEndDate->date(), status == QvStatusNew ? &key : nullptr);
    if (status == QvStatusNew)
        info->Year = static_cast<std::uint16_t>(edtReportYear->value());
    info->ReportDate = rdRepDateSet->isChecked() ? DateToSerial(rdRepDate->date()) : 0;
}

bool EditWithholdDetail(TDeclareRec* decl)
{
    if (!decl || !InfoOf(decl))
        return false;
    TfrmDeclareDetail dialog(decl, QApplication::activeWindow());
    return RunPropertyDialog(dialog, decl);
}

}  // namespace NonresW
