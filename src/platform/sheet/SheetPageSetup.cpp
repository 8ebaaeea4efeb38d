/*
 * Shows a page set-up in a modal form, turns the form back into a set-up and refuses to close on
 * values that cannot be printed. The constructor copies the given set-up into `m_initial` and
 * fills the widgets from it; `Setup()` lays the widgets' values over that copy, and `accept()`
 * checks the result before the dialog closes. Margins are stored in inches but edited in
 * centimetres, so both directions go through `InchesToCm` and one shared margin order.
 * `ParseTitleRows` serves both the check and the final reading of the title rows.
 */
#include "SheetPageSetup.h"

#include "QvDialogs.h"
#include "SheetPrint.h"

#include <QButtonGroup>
#include <QCheckBox>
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
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double CmPerInch = 2.54;

// Rounds to the two decimals the margin boxes show, so that `Setup()` can compare a box with the
// stored margin: 0.7 in is 1.778 cm and gives 1.78.
double InchesToCm(double inches) { return std::round(inches * CmPerInch * 100) / 100; }

// The margins of a set-up in the dialog's order.
std::array<double TF1PageSetup::*, 6> MarginMembers()
{
    return {&TF1PageSetup::MarginTop,   &TF1PageSetup::MarginBottom, &TF1PageSetup::MarginLeft,
            &TF1PageSetup::MarginRight, &TF1PageSetup::MarginHeader, &TF1PageSetup::MarginFooter};
}

}  // namespace

// Writes `first` and `last` only on success; `Setup()` relies on that. A blank text means no title
// rows and counts as success.
bool ParseTitleRows(const QString& text, int& first, int& last)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        first = last = 0;
        return true;
    }
    // At most five digits a number, so `toInt` cannot overflow. The second number is optional.
    static const QRegularExpression rows(QStringLiteral("^\\$?(\\d{1,5})(?::\\$?(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = rows.match(trimmed);
    if (!m.hasMatch())
        return false;
    const int a = m.captured(1).toInt();
    // A single row stands for itself: "5" gives 5 and 5. The test below then turns down row 0, a
    // reversed pair such as "3:1" and rows beyond the sheet.
    const int b = m.captured(2).isEmpty() ? a : m.captured(2).toInt();
    if (a < 1 || b < a || b > SheetMaxRows)
        return false;
    first = a;
    last = b;
    return true;
}

// The widgets belong to their Qt parents; the public pointers only refer to them and are valid as
// long as the dialog is.
TSheetPageSetupDialog::TSheetPageSetupDialog(const TF1PageSetup& setup, QWidget* parent)
    : QDialog(parent), m_initial(setup)
{
    setWindowTitle(QStringLiteral("页面设置"));
    auto* layout = new QVBoxLayout(this);

    auto* page = new QGroupBox(QStringLiteral("页面"), this);
    auto* pageLayout = new QGridLayout(page);
    Paper = new QComboBox(page);
    // Each entry carries its paper code as item data, because the index is one less than the code.
    // `Setup()` reads the data, never the index.
    for (int code = 1; code <= 41; ++code)
        Paper->addItem(PaperSizeOfCode(code).name(), code);
    // `findData` gives -1 for a code not in the list; the first entry is then selected.
    Paper->setCurrentIndex(std::max(0, Paper->findData(setup.PaperSize)));
    auto* paperLabel = new QLabel(QStringLiteral("纸张大小(&Z)："), page);
    paperLabel->setBuddy(Paper);
    pageLayout->addWidget(paperLabel, 0, 0);
    pageLayout->addWidget(Paper, 0, 1, 1, 3);
    Portrait = new QRadioButton(QStringLiteral("纵向(&T)"), page);
    Landscape = new QRadioButton(QStringLiteral("横向(&L)"), page);
    // All four radio buttons of this box share one parent, which by itself would make them a
    // single exclusive set. The two button groups keep orientation and sizing independent.
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(Portrait);
    orientation->addButton(Landscape);
    (setup.Landscape ? Landscape : Portrait)->setChecked(true);
    pageLayout->addWidget(new QLabel(QStringLiteral("方向："), page), 1, 0);
    pageLayout->addWidget(Portrait, 1, 1);
    pageLayout->addWidget(Landscape, 1, 2);
    ByScale = new QRadioButton(QStringLiteral("缩放比例(&A)："), page);
    Scale = new QSpinBox(page);
    // The range comes before the value: a spin box cuts a value to its current range, which ends
    // at 99 by default, so 150% would be lost.
    Scale->setRange(10, 400);
    Scale->setSuffix(QStringLiteral("%"));
    Scale->setValue(std::clamp(setup.Scale, 10, 400));
    ByFit = new QRadioButton(QStringLiteral("调整为(&F)："), page);
    FitWidth = new QSpinBox(page);
    FitWidth->setRange(1, 100);
    FitWidth->setSuffix(QStringLiteral(" 页宽"));
    FitWidth->setValue(std::max(1, setup.FitWidth));
    FitHeight = new QSpinBox(page);
    FitHeight->setRange(0, 100);
    FitHeight->setSuffix(QStringLiteral(" 页高"));
    // The special text replaces the number at the minimum, so a height of 0 reads as unlimited.
    FitHeight->setSpecialValueText(QStringLiteral("页高不限"));
    FitHeight->setValue(std::max(0, setup.FitHeight));
    auto* sizing = new QButtonGroup(this);
    sizing->addButton(ByScale);
    sizing->addButton(ByFit);
    (setup.FitWidth > 0 || setup.FitHeight > 0 ? ByFit : ByScale)->setChecked(true);
    pageLayout->addWidget(ByScale, 2, 0);
    pageLayout->addWidget(Scale, 2, 1);
    pageLayout->addWidget(ByFit, 3, 0);
    pageLayout->addWidget(FitWidth, 3, 1);
    pageLayout->addWidget(FitHeight, 3, 2);
    layout->addWidget(page);

    auto* margins = new QGroupBox(QStringLiteral("页边距（厘米）"), this);
    auto* marginLayout = new QGridLayout(margins);
    const QString captions[6] = {QStringLiteral("上(&P)："), QStringLiteral("下(&B)："), QStringLiteral("左(&E)："),
                                 QStringLiteral("右(&R)："), QStringLiteral("页眉(&H)："), QStringLiteral("页脚(&O)：")};
    const auto members = MarginMembers();
    for (int i = 0; i < 6; ++i) {
        Margins[i] = new QDoubleSpinBox(margins);
        Margins[i]->setRange(0, 20);
        Margins[i]->setDecimals(2);
        Margins[i]->setSingleStep(0.1);
        Margins[i]->setValue(InchesToCm(setup.*members[i]));
        auto* label = new QLabel(captions[i], margins);
        label->setBuddy(Margins[i]);
        marginLayout->addWidget(label, i / 2, (i % 2) * 2);
        marginLayout->addWidget(Margins[i], i / 2, (i % 2) * 2 + 1);
    }
    CenterHoriz = new QCheckBox(QStringLiteral("水平居中"), margins);
    CenterHoriz->setChecked(setup.CenterHoriz);
    CenterVert = new QCheckBox(QStringLiteral("垂直居中"), margins);
    CenterVert->setChecked(setup.CenterVert);
    marginLayout->addWidget(CenterHoriz, 3, 1);
    marginLayout->addWidget(CenterVert, 3, 3);
    layout->addWidget(margins);

    auto* sheet = new QGroupBox(QStringLiteral("页眉页脚和工作表"), this);
    auto* sheetLayout = new QFormLayout(sheet);
    Header = new QLineEdit(setup.Header, sheet);
    Footer = new QLineEdit(setup.Footer, sheet);
    TitleRows = new QLineEdit(sheet);
    // A first row of 0 means no title rows and leaves the field empty; otherwise the text takes
    // the "$1:$3" form that `ParseTitleRows` reads back.
    if (setup.TitleRowFirst > 0)
        TitleRows->setText(QStringLiteral("$%1:$%2").arg(setup.TitleRowFirst).arg(setup.TitleRowLast));
    sheetLayout->addRow(QStringLiteral("页眉："), Header);
    sheetLayout->addRow(QStringLiteral("页脚："), Footer);
    sheetLayout->addRow(QStringLiteral("顶端标题行："), TitleRows);
    GridLines = new QCheckBox(QStringLiteral("网格线(&G)"), sheet);
    GridLines->setChecked(setup.PrintGridLines);
    Headings = new QCheckBox(QStringLiteral("行号列标(&D)"), sheet);
    Headings->setChecked(setup.PrintHeadings);
    auto* checks = new QHBoxLayout;
    checks->addWidget(GridLines);
    checks->addWidget(Headings);
    sheetLayout->addRow(QStringLiteral("打印："), checks);
    layout->addWidget(sheet);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    // Connected to the override, so OK runs the checks before the dialog can close.
    connect(buttons, &QDialogButtonBox::accepted, this, &TSheetPageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSheetPageSetupDialog::reject);
    layout->addWidget(buttons);
}

TF1PageSetup TSheetPageSetupDialog::Setup() const
{
    // Starting from the initial set-up keeps the members that have no widget here.
    TF1PageSetup setup = m_initial;
    setup.PaperSize = Paper->currentData().toInt();
    setup.Landscape = Landscape->isChecked();
    setup.Scale = Scale->value();
    // Zero in both fit members is how a set-up says that it prints by scale; the constructor picks
    // the radio button by the same rule.
    setup.FitWidth = ByFit->isChecked() ? FitWidth->value() : 0;
    setup.FitHeight = ByFit->isChecked() ? FitHeight->value() : 0;
    // Only a margin whose box differs from the rounded original is converted back. Otherwise 0.7
    // in, shown as 1.78 cm, would return as about 0.7008 in merely by opening the dialog.
    const auto members = MarginMembers();
    for (int i = 0; i < 6; ++i)
        if (Margins[i]->value() != InchesToCm(m_initial.*members[i]))
            setup.*members[i] = Margins[i]->value() / CmPerInch;
    setup.Header = Header->text();
    setup.Footer = Footer->text();
    setup.CenterHoriz = CenterHoriz->isChecked();
    setup.CenterVert = CenterVert->isChecked();
    setup.PrintGridLines = GridLines->isChecked();
    setup.PrintHeadings = Headings->isChecked();
    // The result is not needed: on unreadable text the title rows keep their initial values.
    ParseTitleRows(TitleRows->text(), setup.TitleRowFirst, setup.TitleRowLast);
    return setup;
}

// Each failed check warns, puts the focus on a field to correct and returns without calling the
// base class, which leaves the dialog open with its entries.
void TSheetPageSetupDialog::accept()
{
    int first = 0, last = 0;
    if (!ParseTitleRows(TitleRows->text(), first, last)) {
        ShowWarningMessage(this, QStringLiteral("顶端标题行应写作“$1:$3”这样的行号范围。"));
        TitleRows->setFocus();
        return;
    }
    // Margins and paper are compared in inches. Margins that together just equal the paper are
    // refused too, as they leave no room: 11 cm left and right make about 8.66 in, more than the
    // 8.27 in of upright A4.
    const TF1PageSetup setup = Setup();
    const QSizeF paper = PageLayoutOf(setup).fullRect(QPageLayout::Inch).size();
    if (setup.MarginLeft + setup.MarginRight >= paper.width() || setup.MarginTop + setup.MarginBottom >= paper.height()) {
        ShowWarningMessage(this, QStringLiteral("页边距太大，纸张上没有可以打印的地方。"));
        Margins[0]->setFocus();
        return;
    }
    QDialog::accept();
}
