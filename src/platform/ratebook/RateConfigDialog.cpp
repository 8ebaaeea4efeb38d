#include "RateConfigDialog.h"

#include "RateBook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The applicable enterprise income-tax rate of a rate code, in percent; 0 for a group line.
double RateOfCode(const QString& code)
{
    if (code == u"000" || code == u"101")
        return 30;
    if (code == u"204")
        return 24;
    if (code.endsWith(QStringLiteral("00")))
        return 0;
    return 15;
}

// Reduction kinds, by their digit.
const QStringList ReductionKinds = {QStringLiteral("0.无减免优惠情况"), QStringLiteral("1.免征企业所得税"),
                                    QStringLiteral("2.减半征收企业所得税"), QStringLiteral("3.延长优惠征收企业所得税")};

// Fills a list with the codes that can be chosen: every code but the group lines, except the
// code that stands for none ("000", "00").
void FillCodes(QComboBox* box, const QStringList& items, const QString& none)
{
    for (const QString& item : items) {
        const QString code = item.section(u'=', 0, 0);
        const bool group = code.size() > 1 && code.mid(1) == QString(code.size() - 1, u'0');
        if (code == none || !group)
            box->addItem(code + QStringLiteral(" ") + item.section(u'=', 1), code);
    }
}

void SelectCode(QComboBox* box, const QString& code)
{
    const int at = box->findData(code);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

}  // namespace

TfrmRateConfig::TfrmRateConfig(QWidget* parent, const QStringList& rateItems, const QStringList& reductionItems,
                               bool editable, int kind)
    : QDialog(parent), m_editable(editable)
{
    setObjectName(QStringLiteral("TfrmRateConfig"));
    setWindowTitle(kind == 1 ? QStringLiteral("企业所得税税率设置") : QStringLiteral("机构所得税税率设置"));
    auto* layout = new QVBoxLayout(this);

    auto* codes = new QGroupBox(QStringLiteral("适用税率及减免优惠"), this);
    auto* form = new QFormLayout(codes);
    cbRateCode = new QComboBox(codes);
    cbRateCode->setObjectName(QStringLiteral("cbRateCode"));
    FillCodes(cbRateCode, rateItems, QStringLiteral("000"));
    form->addRow(QStringLiteral("企业所得税适用税率(&R):"), cbRateCode);
    cbReduction = new QComboBox(codes);
    cbReduction->setObjectName(QStringLiteral("cbReduction"));
    FillCodes(cbReduction, reductionItems, QStringLiteral("00"));
    form->addRow(QStringLiteral("企业所得税减免情况(&J):"), cbReduction);
    cbReductionType = new QComboBox(codes);
    cbReductionType->setObjectName(QStringLiteral("cbReductionType"));
    cbReductionType->addItems(ReductionKinds);
    form->addRow(QStringLiteral("企业所得税减免类型(&K):"), cbReductionType);
    spReductionYear = new QSpinBox(codes);
    spReductionYear->setObjectName(QStringLiteral("spReductionYear"));
    spReductionYear->setRange(0, 9);
    spReductionYear->setSpecialValueText(QStringLiteral("不填写"));
    form->addRow(QStringLiteral("本年为减免期的第(&N)个年度:"), spReductionYear);
    edtApproval = new QLineEdit(codes);
    edtApproval->setObjectName(QStringLiteral("edtApproval"));
    form->addRow(QStringLiteral("优惠批文(&P):"), edtApproval);
    layout->addWidget(codes);

    auto* ratesBox = new QGroupBox(QStringLiteral("所得税税率（％）"), this);
    auto* grid = new QGridLayout(ratesBox);
    grid->addWidget(new QLabel(QStringLiteral("适用税率"), ratesBox), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("实际征收率"), ratesBox), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("企业所得税："), ratesBox), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("地方所得税："), ratesBox), 2, 0);
    const char* names[] = {"edtTaxRate", "edtActualTaxRate", "edtLocalTaxRate", "edtActualLocalTaxRate"};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QDoubleSpinBox(ratesBox);
        edit->setObjectName(QString::fromLatin1(names[i]));
        edit->setRange(0, 100);
        edit->setDecimals(2);
        edit->setSuffix(QStringLiteral("%"));
        edtRates[static_cast<size_t>(i)] = edit;
        grid->addWidget(edit, 1 + i / 2, 1 + i % 2);
    }
    layout->addWidget(ratesBox);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(editable ? QStringLiteral("放弃(&C)") : QStringLiteral("关闭(&C)"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    ok->setVisible(editable);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(cbRateCode, &QComboBox::activated, this, [this] { RateCodeChosen(); });
    connect(cbReduction, &QComboBox::activated, this, [this] { ReductionChanged(); });
    connect(cbReductionType, &QComboBox::activated, this, [this] { ReductionChanged(); });
}

void TfrmRateConfig::Show(const char* buffer, const std::array<double, 4>& rates)
{
    const QString text = RateBufferText(buffer);
    SelectCode(cbRateCode, text.left(3));
    SelectCode(cbReduction, text.mid(3, 2));
    cbReductionType->setCurrentIndex(std::clamp(text.mid(5, 1).toInt(), 0, 3));
    spReductionYear->setValue(text.mid(6, 1).toInt());
    edtApproval->setText(text.mid(RateCodeLength));
    for (size_t i = 0; i < 4; ++i)
        edtRates[i]->setValue(rates[i] * 100);
    UpdateControls();
}

std::array<double, 4> TfrmRateConfig::Take(char* buffer) const
{
    const bool reduced = cbReduction->currentData().toString() != u"00";
    const QString text = cbRateCode->currentData().toString() + cbReduction->currentData().toString() +
                         QString::number(reduced ? cbReductionType->currentIndex() : 0) +
                         QString::number(reduced ? spReductionYear->value() : 0) + edtApproval->text().trimmed();
    WriteRateBuffer(buffer, text);
    std::array<double, 4> rates{};
    for (size_t i = 0; i < 4; ++i)
        rates[i] = edtRates[i]->value() / 100;
    return rates;
}

void TfrmRateConfig::RateCodeChosen()
{
    edtRates[0]->setValue(RateOfCode(cbRateCode->currentData().toString()));
    ReductionChanged();
}

// The actual rate follows the applicable one by the reduction kind: nothing while exempt, half
// while halved, and half but at least 10% for the extended relief; the user may still change it.
void TfrmRateConfig::ReductionChanged()
{
    const double applicable = edtRates[0]->value();
    const bool reduced = cbReduction->currentData().toString() != u"00";
    const int kind = reduced ? cbReductionType->currentIndex() : 0;
    const double actual = kind == 1 ? 0 : kind == 2 ? applicable / 2 : kind == 3 ? std::max(applicable / 2, 10.0) : applicable;
    edtRates[1]->setValue(actual);
    UpdateControls();
}

void TfrmRateConfig::UpdateControls()
{
    const bool reduced = cbReduction->currentData().toString() != u"00";
    for (QWidget* w : std::initializer_list<QWidget*>{cbRateCode, cbReduction, edtApproval})
        w->setEnabled(m_editable);
    cbReductionType->setEnabled(m_editable && reduced);
    spReductionYear->setEnabled(m_editable && reduced);
    for (QDoubleSpinBox* edit : edtRates)
        edit->setEnabled(m_editable);
}
