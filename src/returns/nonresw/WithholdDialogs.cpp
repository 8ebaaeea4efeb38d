/*
 * Lets the user edit the year, period and filling date of a withholding report while keeping the
 * three period fields consistent. The rules depend on the declaration's status: for a new one the
 * year follows the dates, for an existing one the dates are held within the year. Changing the
 * year resets the period to the whole year, so handlers that change it must put back the dates
 * they want kept.
 */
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

TfrmDeclareDetail::TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent) : TDeclareDetailDialog(decl, parent)
{
    resize(582, 248);
    auto* layout = new QVBoxLayout(this);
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

    // The fields are filled before the connections are made, so showing the declaration does not
    // run the handlers below.
    ShowDeclare();
    connect(edtEndDate, &QDateEdit::dateChanged, this, [this] { EndDateChanged(); });
    // The calendar's clicked signal comes from the user's mouse and not from setDate, so
    // corrections made by the handlers do not start them again.
    connect(edtBegindate->calendarWidget(), &QCalendarWidget::clicked, this, [this] { BeginDateChosen(); });
    connect(edtEndDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] { EndDateChosen(); });
}

QDate TfrmDeclareDetail::YearEnd() const { return QDate(edtReportYear->value(), 12, 31); }

void TfrmDeclareDetail::YearChanged()
{
    UpdateSharedControls();
    const int year = edtReportYear->value();
    // Blocked so that setting 31 December does not come back through EndDateChanged.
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
        // SetYear may reset the begin date to 1 January through YearChanged, so it is saved first
        // and restored after.
        const QDate begin = edtBegindate->date();
        SetYear(edtEndDate->date().year());
        edtBegindate->setDate(begin);
    } else if (edtEndDate->date() > YearEnd()) {
        // This setDate runs the handler once more; the date then equals the year's end, so it
        // stops there.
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
    // The lower bound is the later of 1 January and the begin date: with a begin of 1 April, a
    // chosen 5 February becomes 1 April.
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
            // Without the block this change would run EndDateChanged, which sets the year itself.
            const QSignalBlocker block(edtEndDate);
            edtEndDate->setDate(begin);
        }
        SetYear(begin.year());
        // If the year changed, YearChanged has spread the period over the whole year, so both
        // dates are set again to the chosen day.
        edtBegindate->setDate(begin);
        const QSignalBlocker block(edtEndDate);
        edtEndDate->setDate(begin);
    }
}

void TfrmDeclareDetail::Apply()
{
    ApplySharedFields(YearEnd());
}

}  // namespace NonresW
