/*
 * Edits one rate setting, kept as a text of fixed positions plus four fractions, through linked
 * controls. Show splits the text into the controls, and Take joins them back into the same
 * positions. In between, a choice by the user runs one of the handlers for code, reduction, kind
 * or year. These settle the kind and year against the relief's schedule and end in
 * ReductionChanged, which derives the actual enterprise rate and then lets UpdateControls refresh
 * the year's limit, its label and the enabled state. Code that sets a spin box blocks its signals
 * where a handler would otherwise run in the middle of the change.
 */
#include "RateConfigDialog.h"

#include "RateBook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The applicable enterprise income-tax rate of a rate code, in percent; 0 for a group line.
double RateOfCode(const QString& code)
{
    // The exact codes come before the suffix test: "000" also ends in "00" and would otherwise
    // yield 0 instead of 30.
    if (code == u"000" || code == u"101")
        return 30;
    if (code == u"204")
        return 24;
    if (code.endsWith(QStringLiteral("00")))
        return 0;
    // Every code not matched above gets 15, so a new code with another rate needs its own test
    // before this line.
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
        // Only the first "=" separates code from name; section(u'=', 1) returns everything after
        // it, so a name may contain "=" itself.
        const QString code = item.section(u'=', 0, 0);
        // A group line has nothing but zeros after its first digit: "100" gives "00" and "10"
        // gives "0", while "101" gives "01" and stays selectable. The none code has this form too,
        // hence the separate test for it.
        const bool group = code.size() > 1 && code.mid(1) == QString(code.size() - 1, u'0');
        if (code == none || !group)
            box->addItem(code + QStringLiteral(" ") + item.section(u'=', 1), code);
    }
}

void SelectCode(QComboBox* box, const QString& code)
{
    // The search goes by the code stored as item data, not by the visible text. An unknown code
    // gives -1 and falls back to the first entry.
    const int at = box->findData(code);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

// The values equal both the index in ReductionKinds and the digit written to the buffer, so the
// three must keep the same order.
enum TReductionKind { NoReduction, Exempt, Halved, Extended };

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
    // The value 0 means that no year is given and shows as the special text. The upper limit is
    // only a start: Show and UpdateControls raise it for a schedule longer than nine years.
    spReductionYear->setRange(0, 9);
    spReductionYear->setSpecialValueText(QStringLiteral("不填写"));
    lblReductionYear = new QLabel(codes);
    lblReductionYear->setObjectName(QStringLiteral("lblReductionYear"));
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(spReductionYear);
    yearRow->addWidget(lblReductionYear, 1);
    form->addRow(QStringLiteral("本年为减免期的第(&N)个年度:"), yearRow);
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
    // The order of names fixes the meaning of each index in edtRates. Index 2, for example, lands
    // in grid row 2, column 1: the applicable local rate.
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

    // The combo boxes use activated, which Qt emits only for a choice by the user, so
    // setCurrentIndex in Show or in a handler starts no further handler. The spin boxes'
    // valueChanged also fires for changes made by code, which is why those are blocked.
    connect(cbRateCode, &QComboBox::activated, this, [this] { RateCodeChosen(); });
    // A new reduction goes through the year handler because the same year can fall into another
    // kind under the new schedule.
    connect(cbReduction, &QComboBox::activated, this, [this] { ReductionYearChanged(); });
    connect(cbReductionType, &QComboBox::activated, this, [this] { ReductionKindChosen(); });
    connect(spReductionYear, &QSpinBox::valueChanged, this, [this] { ReductionYearChanged(); });
    // The actual rate follows the applicable one whether the relief was chosen before or after.
    connect(edtRates[0], &QDoubleSpinBox::valueChanged, this, [this] { ReductionChanged(); });
}

TReliefSchedule TfrmRateConfig::Schedule() const
{
    return ReliefScheduleOfCode(cbReduction->currentData().toString());
}

void TfrmRateConfig::Show(const char* buffer, const std::array<double, 4>& rates)
{
    // The positions are three characters of rate code, two of reduction code, one digit of kind
    // and one of year; the approval text starts at RateCodeLength. A missing or non-numeric digit
    // reads as 0.
    const QString text = RateBufferText(buffer);
    SelectCode(cbRateCode, text.left(3));
    SelectCode(cbReduction, text.mid(3, 2));
    const int kind = std::clamp(text.mid(5, 1).toInt(), 0, 3);
    cbReductionType->setCurrentIndex(kind);
    // The kept year counts within its kind; the dialog shows the year of the whole relief.
    const int year = text.mid(6, 1).toInt();
    // Schedule reads the selected reduction, so it can be asked only after SelectCode has set
    // cbReduction.
    const auto [free, halved] = Schedule();
    {
        const QSignalBlocker block(spReductionYear);
        // The maximum must be raised before the value is set, or the spin box would cut the value.
        // With five free and five halved years, a kept halved year 5 is shown as 10.
        spReductionYear->setMaximum(std::max(9, free + halved));
        spReductionYear->setValue(kind == Halved && halved > 0 && year > 0 ? free + year : year);
    }
    edtApproval->setText(text.mid(RateCodeLength));
    for (size_t i = 0; i < 4; ++i) {
        const QSignalBlocker block(edtRates[i]);
        edtRates[i]->setValue(rates[i] * 100);
    }
    // Loading ends here and not in ReductionChanged, which would replace a stored actual rate that
    // the user had typed.
    UpdateControls();
}

std::array<double, 4> TfrmRateConfig::Take(char* buffer) const
{
    // Without a reduction, kind and year are written as 0, whatever the disabled controls still
    // hold.
    const bool reduced = cbReduction->currentData().toString() != u"00";
    const int kind = reduced ? cbReductionType->currentIndex() : 0;
    const auto [free, halved] = Schedule();
    const int shown = reduced ? spReductionYear->value() : 0;
    // This reverses the conversion in Show: with five free years, a shown year 10 of the halved
    // kind becomes 5.
    const int year = kind == Halved && halved > 0 && shown > free ? shown - free : shown;
    // The year is capped at 9 to stay one digit; a second digit would move the approval text out
    // of its position.
    const QString text = cbRateCode->currentData().toString() + cbReduction->currentData().toString() +
                         QString::number(kind) + QString::number(std::min(year, 9)) + edtApproval->text().trimmed();
    WriteRateBuffer(buffer, text);
    std::array<double, 4> rates{};
    for (size_t i = 0; i < 4; ++i)
        rates[i] = edtRates[i]->value() / 100;
    return rates;
}

void TfrmRateConfig::RateCodeChosen()
{
    {
        // The signal is blocked and ReductionChanged called directly, so it runs exactly once,
        // even when the new code has the same rate (201 to 202, both 15) and valueChanged would
        // not fire.
        const QSignalBlocker block(edtRates[0]);
        edtRates[0]->setValue(RateOfCode(cbRateCode->currentData().toString()));
    }
    ReductionChanged();
}

// A reduction with a schedule from the first profit-making year: the year of the relief says
// whether this year is free or halved.
void TfrmRateConfig::ReductionYearChanged()
{
    const auto [free, halved] = Schedule();
    const int year = spReductionYear->value();
    // With two free and three halved years, year 2 selects exempt and year 3 halved. Year 0 or a
    // year past the schedule leaves the kind alone.
    if (free > 0 && year > 0 && year <= free + halved) {
        const int kind = cbReductionType->currentIndex();
        // The extended kind is kept, as it does not follow from the year.
        if (kind == NoReduction || kind == Exempt || kind == Halved)
            cbReductionType->setCurrentIndex(year <= free ? Exempt : Halved);
    }
    ReductionChanged();
}

// A kind chosen against the year of a relief with a schedule: the year moves to the kind's first
// year (the first free year, or the first halved one).
void TfrmRateConfig::ReductionKindChosen()
{
    const auto [free, halved] = Schedule();
    const int year = spReductionYear->value();
    const int kind = cbReductionType->currentIndex();
    if (free > 0 && year > 0) {
        // With two free and three halved years, choosing exempt in year 4 moves to year 1, and
        // choosing halved in year 1 moves to year 3. A year that already fits stays.
        const QSignalBlocker block(spReductionYear);
        if (kind == Exempt && year > free)
            spReductionYear->setValue(1);
        else if (kind == Halved && halved > 0 && year <= free)
            spReductionYear->setValue(free + 1);
    }
    ReductionChanged();
}

// The actual rate follows the applicable one by the reduction kind: nothing while exempt, half
// while halved, and half but at least 10% for the extended relief; after a new applicable rate
// and after a new relief alike. The user may still type another actual rate.
void TfrmRateConfig::ReductionChanged()
{
    const double applicable = edtRates[0]->value();
    const bool reduced = cbReduction->currentData().toString() != u"00";
    const int kind = reduced ? cbReductionType->currentIndex() : 0;
    // An applicable rate of 24 gives 12 for both halved and extended; 15 gives 7.5 when halved but
    // 10 when extended.
    const double actual = kind == 1 ? 0 : kind == 2 ? applicable / 2 : kind == 3 ? std::max(applicable / 2, 10.0) : applicable;
    edtRates[1]->setValue(actual);
    UpdateControls();
}

void TfrmRateConfig::UpdateControls()
{
    const bool reduced = cbReduction->currentData().toString() != u"00";
    const auto [free, halved] = Schedule();
    {
        // Five years free and five halved make ten.
        const QSignalBlocker block(spReductionYear);
        // Lowering the maximum also cuts the current value, from 10 to 9 for instance, so the year
        // is read only afterwards.
        spReductionYear->setMaximum(std::max(9, free + halved));
    }
    const int year = spReductionYear->value();
    const int kind = cbReductionType->currentIndex();
    QString within;
    // The label stays empty when year and kind do not agree. In a schedule of five and five, year
    // 7 of the halved kind shows as its second year.
    if (reduced && year > 0 && kind == Exempt && free > 0 && year <= free)
        within = QStringLiteral("（免征期的第%1年）").arg(year);
    else if (reduced && year > free && kind == Halved && halved > 0 && year <= free + halved)
        within = QStringLiteral("（减半征收期的第%1年）").arg(year - free);
    lblReductionYear->setText(within);
    for (QWidget* w : std::initializer_list<QWidget*>{cbRateCode, cbReduction, edtApproval})
        w->setEnabled(m_editable);
    cbReductionType->setEnabled(m_editable && reduced);
    spReductionYear->setEnabled(m_editable && reduced);
    for (QDoubleSpinBox* edit : edtRates)
        edit->setEnabled(m_editable);
}
