/*
 * Runs a modal dialog that takes two yearly amounts and shows the deduction limit each one gives.
 * ShowServeFee checks the report, opens the dialog and, after OK, passes changed amounts to
 * TakeLimitFigures. The constructor reads the stored amounts from cells 100 and 101 and the
 * operating income once; each edit then reruns ShowLimits, which rebuilds the whole message from
 * the two edits. The dialog itself writes nothing to the report.
 */
#include "ServeFee.h"

#include "DeclareDialogs.h"
#include "FgnConst.h"
#include "FgnSchedules.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

QString Amount(double value) { return FilingNumberText(value, 2); }

QGroupBox* FigureBox(QWidget* parent, const QString& title, const char* name, const char* editName, QLineEdit*& edit)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    // The edit is passed by reference, so this sets the caller's member pointer (rn1 or rn2),
    // which must be filled before the constructor uses it.
    edit = NewAmountEdit(box, editName);
    (new QVBoxLayout(box))->addWidget(edit);
    return box;
}

}  // namespace

TfrmServeFee::TfrmServeFee(QWidget* parent, TReportA0300& report, TQvReportData* data) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmServeFee"));
    setWindowTitle(QStringLiteral("交际应酬费附加说明"));
    setWindowIcon(QApplication::windowIcon());
    resize(480, 360);
    const bool audit = report.IsConfirmed(data);
    m_readOnly = audit || report.IsReadOnly(data);
    const int index = audit ? ProvisionalIndex : DeclaredIndex;
    // Kept apart from the amount, so that a missing schedule can be told from an income that is
    // really 0.
    m_hasIncome = report.IncomeSchedule(data) != nullptr;
    m_income = report.OperatingIncome(data, index);

    auto* layout = new QVBoxLayout(this);
    gb1 = FigureBox(this, QStringLiteral("&1.按照销货净额方式计算的全年销货净额"), "gb1", "rn1", rn1);
    gb2 = FigureBox(this, QStringLiteral("&2.按照业务收入方式计算的全年业务收入总额"), "gb2", "rn2", rn2);
    layout->addWidget(gb1);
    layout->addWidget(gb2);
    mmInfo = new QPlainTextEdit(this);
    mmInfo->setObjectName(QStringLiteral("mmInfo"));
    mmInfo->setReadOnly(true);
    layout->addWidget(mmInfo, 1);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    // The button is found by object name and used at once, so OkCancelButtons has to name it
    // btnOK.
    btnOK = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    btnOK->setIcon(QIcon(QStringLiteral(":/fgn2004/icons/X30027.svg")));
    if (auto* cancel = buttons->findChild<QPushButton*>(QStringLiteral("btnCancel")))
        cancel->setIcon(QIcon(QStringLiteral(":/fgn2004/icons/X30028.svg")));
    layout->addWidget(buttons);

    rn1->setText(AmountEditText(report.GetFloat(data, index, 100)));
    rn2->setText(AmountEditText(report.GetFloat(data, index, 101)));
    for (QWidget* w : {static_cast<QWidget*>(rn1), static_cast<QWidget*>(rn2), static_cast<QWidget*>(mmInfo)})
        w->setEnabled(!m_readOnly);
    connect(rn1, &QLineEdit::textChanged, this, [this] { ShowLimits(); });
    connect(rn2, &QLineEdit::textChanged, this, [this] { ShowLimits(); });
    // The texts were set before the signals were connected, so the first message needs this call.
    ShowLimits();
}

double TfrmServeFee::NetSales() const { return AmountOf(rn1); }
double TfrmServeFee::Income() const { return AmountOf(rn2); }

// A figure below 0.001 gives no limit.
void TfrmServeFee::ShowLimits()
{
    const double sales = NetSales();
    const double business = Income();
    const double salesLimit = sales >= 0.001 ? SalesLimit(sales) : 0.0;
    const double incomeLimit = business >= 0.001 ? IncomeLimit(business) : 0.0;
    QStringList lines = {QStringLiteral("当前报表的营业收入总额数据%1。").arg(Amount(m_income)),
                         QStringLiteral("销货净额为%1，扣除限额为%2；").arg(Amount(sales), Amount(salesLimit)),
                         QStringLiteral("业务收入为%1，扣除限额为%2；").arg(Amount(business), Amount(incomeLimit)),
                         QString(),
                         QStringLiteral("合计扣除限额为%1；").arg(Amount(salesLimit + incomeLimit)),
                         QString()};
    // The sum may exceed the income by less than a cent: with an income of 1000.00, 600.00 and
    // 400.02 bring the message, 600.00 and 400.00 do not.
    if (sales + business - m_income >= 0.01)
        lines << QStringLiteral("错误：当前报表的营业收入总额数据%1。销货净额和业务收入方式的合计%2，超过营业收入合计。")
                     .arg(Amount(m_income), Amount(sales + business));
    // Without A01 the limits still show, against no income.
    if (!m_hasIncome)
        lines << QStringLiteral("未能发现营业收入表（A01）的数据，营业收入总额按0计算。");
    mmInfo->setPlainText(lines.join(u'\n'));
    // Only the read-only state decides this; the message about too high a sum does not keep the
    // user from accepting.
    btnOK->setEnabled(!m_readOnly);
}

bool ShowServeFee(TQvReportData* data)
{
    auto* report = data && data->Report && data->Report->GetCode() == IdA0300 ? dynamic_cast<TReportA0300*>(data->Report) : nullptr;
    if (!report)
        return false;
    TfrmServeFee dialog(QApplication::activeWindow(), *report, data);
    // Read before the dialog runs, to compare with what it returns: OK with both amounts unchanged
    // leaves the report and the Modified mark alone.
    const double sales = report->GetFloat(data, DeclaredIndex, 100);
    const double income = report->GetFloat(data, DeclaredIndex, 101);
    if (dialog.exec() != QDialog::Accepted || report->IsReadOnly(data) || report->IsConfirmed(data)
        || (dialog.NetSales() == sales && dialog.Income() == income))
        return false;
    report->TakeLimitFigures(data, dialog.NetSales(), dialog.Income());
    if (data->Declare)
        data->Declare->Modified = 1;
    return true;
}

}  // namespace Fgn2004
