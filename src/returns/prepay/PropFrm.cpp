/*
 * Runs the modal dialogs that edit a declaration's period, dates, options and status. EditWith
 * builds a form from the record, waits for OK and only then calls Save, so cancelling leaves the
 * record alone. The shared base supplies the time fields, status group and buttons; its Build has
 * to run before LoadTimes and UpdateStates, which use those widgets. Each form loads its controls
 * first and connects its own handlers afterwards, so loading cannot recompute the stored dates.
 * The overridden accept vets the input and may keep the dialog open, while Save writes the dates,
 * caption, XML options and finally the status.
 */
#include "PropFrm.h"

#include "LevyXml.h"
#include "LevyplanImpl.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "SettingsUnit.h"
#include "UnitLevyplanCommon.h"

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
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace Levyplan {

namespace {

const QString DuplicatePeriod = QStringLiteral("该申报所属期已经存在, 请重新指定申报所属期。");

// Month, day and time are zero-padded, so the text keeps one length for four-digit years; Build
// measures the text of serial 0 as its sample.
QString DateTimeText(double serial) { return SerialToDateTime(serial).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The rgCalc captions by enterprise type and by whether the year is after 2011.
QStringList MethodCaptions(int type, bool late)
{
    // A caption's position is the index saved as CType, so the order must stay fixed. For type 0
    // the year alters only the first caption, for the other type only the third.
    if (type == 0)
        return {late ? QStringLiteral("&1.按照实际利润额预缴") : QStringLiteral("&1.据实预缴"),
                QStringLiteral("&2.按上年应纳税所得额的平均额"), QStringLiteral("&3.按税务机关确定的其他方法")};
    return {QStringLiteral("&1.按收入总额核定应纳税所得额"), QStringLiteral("&2.按成本费用核定应纳税所得额"),
            late ? QStringLiteral("&3.按税务机关核定应纳所得税额") : QStringLiteral("&3.按经费支出换算应纳税所得额")};
}

QDateEdit* NewDateEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    edit->setCalendarPopup(true);
    return edit;
}

// The width a line edit needs to show `text` whole: the text, the margins a line edit keeps
// beside it and its frame, as the style sizes a line edit.
int LineEditWidthFor(const QLineEdit* edit, const QString& text)
{
    constexpr int HorizontalMargin = 2;  // a line edit's own margin at either side of its text
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const QSize contents(edit->fontMetrics().horizontalAdvance(text) + 2 * HorizontalMargin + margins.left() + margins.right(),
                         edit->fontMetrics().height());
    // The style adds its own frame to the measured text, so the width follows the current style
    // and font instead of a fixed pixel count.
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
}

// The first and the last day of a month.
QDate FirstDay(int year, int month) { return QDate(year, month, 1); }
// Goes to the first of the next month and back one day, which copes with month lengths, leap years
// and December: 2024 and 2 lead to March 1 and back to February 29.
QDate LastDay(int year, int month) { return FirstDay(year, month).addMonths(1).addDays(-1); }

}  // namespace

// --- radio groups ----------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& objectName, const QString& title, const QStringList& items, QWidget* parent)
    : QWidget(parent), m_box(new QGroupBox(title, this)), m_buttons(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
    auto* layout = new QVBoxLayout(m_box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], m_box);
        // The button id is the item's position, which lets checkedId serve as the index and
        // button() find an item again.
        m_buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // idClicked follows clicks but not setChecked, so SetItemIndex does not emit Clicked.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] { emit Clicked(); });
}

// Gives -1 while no button is checked, which is why callers that store the index wrap it in
// std::max(0, ...).
int TRadioGroup::ItemIndex() const { return m_buttons->checkedId(); }

// An index without a button leaves the current choice as it is, because button() returns null for
// an unknown id.
void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = m_buttons->button(index))
        button->setChecked(true);
}

// Changes captions only: the buttons, their ids and the checked one stay, so a choice survives the
// switch. Items beyond the existing buttons are ignored.
void TRadioGroup::SetItems(const QStringList& items)
{
    for (int i = 0; i < items.size(); ++i)
        if (QAbstractButton* button = m_buttons->button(i))
            button->setText(items[i]);
}

// --- the shared part -------------------------------------------------------------------------

TPropFormBase::TPropFormBase(TDeclareRec* decl, QWidget* parent) : QDialog(parent), m_decl(decl) {}

void TPropFormBase::Build(QWidget* top)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    auto* times = new QGroupBox(this);
    auto* grid = new QGridLayout(times);
    // Each field takes two grid columns, caption then edit, so col 1 lands in grid columns 2 and
    // 3.
    auto field = [&](const QString& caption, const QString& name, int row, int col) {
        auto* edit = new QLineEdit(times);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        // A time is shown whole ("2026-12-16 19:22:08"), whatever the font.
        edit->setMinimumWidth(LineEditWidthFor(edit, DateTimeText(0)));
        grid->addWidget(new QLabel(caption, times), row, col * 2);
        grid->addWidget(edit, row, col * 2 + 1);
        return edit;
    };
    m_created = field(QStringLiteral("创建时间"), QStringLiteral("edCreated"), 0, 0);
    m_changed = field(QStringLiteral("修改时间:"), QStringLiteral("edChanged"), 0, 1);
    m_declared = field(QStringLiteral("申报时间:"), QStringLiteral("edDeclared"), 1, 0);
    m_confirmed = field(QStringLiteral("申报确认:"), QStringLiteral("edConfirmed"), 1, 1);
    layout->addWidget(times);
    // The item order is the status index used by LoadTimes, UpdateStates and SaveStatus: 0 being
    // filled in, 1 declared, 2 confirmed.
    rgStatus = new TRadioGroup(QStringLiteral("rgStatus"), QStringLiteral("状态"),
                               {QStringLiteral("&E.申报数据填录中……"), QStringLiteral("&U.已申报并待确认"),
                                QStringLiteral("&Z.已完成申报结果确认")},
                               this);
    layout->addWidget(rgStatus);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setIcon(QIcon(QStringLiteral(":/prepay/icons/X30027.svg")));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setIcon(QIcon(QStringLiteral(":/prepay/icons/X30028.svg")));
    // QDialog::accept is virtual, so this connection reaches the form's override and its checks
    // run before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TPropFormBase::LoadTimes()
{
    m_created->setText(DateTimeText(m_decl->CT));
    m_changed->setText(DateTimeText(m_decl->LT));
    const std::uint8_t status = GetDeclareStatus(m_decl);
    // A status other than declared or confirmed falls back to index 0, the editing state.
    rgStatus->SetItemIndex(status == QvStatusDeclared ? 1 : status == QvStatusConfirmed ? 2 : 0);
}

// Works from the status picked in the dialog, not the stored one, and is run again at each click
// on rgStatus, so the user sees the effect before saving.
void TPropFormBase::UpdateStates(const QList<QWidget*>& editable)
{
    const int index = std::max(0, rgStatus->ItemIndex());
    const bool writable = !IsReadOnlyUser(m_decl);
    for (QWidget* widget : editable)
        widget->setEnabled(index == 0 && writable);
    // A time before the first day has not happened yet: now stands for it.
    auto timeOrNow = [](double serial) { return DateTimeText(serial < 1 ? NowSerial() : serial); };
    // The declared time shows for index 1 and 2, since a confirmed declaration has been declared
    // too; the confirmed time shows for index 2 alone.
    m_declared->setText(index == 0 ? QStringLiteral("尚未进行数据申报") : timeOrNow(m_decl->DT));
    m_confirmed->setText(index == 2 ? timeOrNow(m_decl->AT) : QStringLiteral("尚未进行申报确认"));
    rgStatus->setEnabled(GetRightsLevel(m_decl) == 4);
    m_ok->setEnabled(writable);
}

// More than a test: a taken period brings up the error message here, so callers just stop without
// a message of their own.
bool TPropFormBase::PeriodIsFree(std::int32_t period)
{
    if (!FindDeclareOfPeriod(period, m_decl))
        return true;
    ShowErrorMessage(this, DuplicatePeriod);
    return false;
}

void TPropFormBase::SaveStatus()
{
    const int index = std::max(0, rgStatus->ItemIndex());
    // The stored status counts from 1, so the choices 0, 1 and 2 are saved as 1, 2 and 3.
    SetDeclareStatus(m_decl, index + 1);
    // Read once, so that both times are identical when index 2 sets them together.
    const double now = NowSerial();
    if (index >= 1)
        m_decl->DT = now;
    if (index == 2)
        m_decl->AT = now;
    m_decl->Modified = 1;
}

// --- the prepayment returns ------------------------------------------------------------------

TVatPropForm::TVatPropForm(TDeclareRec* decl, QWidget* parent) : TPropFormBase(decl, parent)
{
    setWindowTitle(QStringLiteral("企业所得税申报属性"));
    // Set first because it decides how many entries Session2 offers and how an index maps to
    // months. Kind 3 is monthly; anything else is handled as quarterly.
    m_monthly = PeriodKindOf(decl->Declare) == 3;
    auto* top = new QWidget(this);
    auto* layout = new QGridLayout(top);

    auto* period = new QHBoxLayout;
    Session1 = new QSpinBox(top);
    Session1->setObjectName(QStringLiteral("Session1"));
    Session1->setRange(2000, QDate::currentDate().year() + 1);
    Session2 = new QComboBox(top);
    Session2->setObjectName(QStringLiteral("Session2"));
    for (int i = 1; i <= (m_monthly ? 12 : 4); ++i)
        Session2->addItem(QString::number(i));
    period->addWidget(Session1);
    period->addWidget(new QLabel(QStringLiteral("年"), top));
    period->addWidget(Session2);
    period->addWidget(new QLabel(m_monthly ? QStringLiteral("月报") : QStringLiteral("季报"), top));
    period->addStretch();
    layout->addLayout(period, 0, 0, 1, 2);

    auto* dates = new QFormLayout;
    m_begin = NewDateEdit(QStringLiteral("edBegin"), top);
    m_end = NewDateEdit(QStringLiteral("edEnd"), top);
    dates->addRow(QStringLiteral("所属期起(&G)"), m_begin);
    dates->addRow(QStringLiteral("所属期止(&N)"), m_end);
    layout->addLayout(dates, 1, 0, 1, 2);

    rgTypes = new TRadioGroup(QStringLiteral("rgTypes"), QStringLiteral("企业类型"),
                              {QStringLiteral("查账征收(&A)"), QStringLiteral("核定征收(&B)")}, top);
    // These captions are provisional; TypeChanged puts in those for the loaded type and year at
    // the end of the constructor.
    rgCalc = new TRadioGroup(QStringLiteral("rgCalc"), QStringLiteral("应纳税所得额的计算"), MethodCaptions(0, false), top);
    layout->addWidget(rgTypes, 2, 0);
    layout->addWidget(rgCalc, 2, 1);

    cbBranch = new QCheckBox(QStringLiteral("属总分机构纳税人"), top);
    cbBranch->setObjectName(QStringLiteral("cbBranch"));
    rgBranch = new TRadioGroup(QStringLiteral("rgBranch"), QString(), {QStringLiteral("总机构(&C)"), QStringLiteral("分支机构(&F)")}, top);
    cbKuadiqu = new QCheckBox(QStringLiteral("属于跨地区经营"), top);
    cbKuadiqu->setObjectName(QStringLiteral("cbKuadiqu"));
    cbFinance = new QCheckBox(QStringLiteral("附送财务报表"), top);
    cbFinance->setObjectName(QStringLiteral("cbFinance"));
    layout->addWidget(cbBranch, 3, 0);
    layout->addWidget(rgBranch, 4, 0);
    layout->addWidget(cbKuadiqu, 3, 1);
    layout->addWidget(cbFinance, 4, 1, Qt::AlignTop);
    Build(top);

    // Loading.
    const QDate period0 = PeriodDate(decl->ST);
    Session1->setValue(period0.year());
    // Any month of a quarter leads to that quarter's entry: month 6 gives (6 - 1) / 3 = 1, the
    // second one.
    Session2->setCurrentIndex(m_monthly ? period0.month() - 1 : (period0.month() - 1) / 3);
    m_begin->setDate(SerialToDate(decl->SB));
    m_end->setDate(SerialToDate(decl->SE));
    LoadTimes();
    // Defaults for a declaration that has no options node yet, so that each group starts with a
    // checked button.
    rgTypes->SetItemIndex(0);
    rgCalc->SetItemIndex(0);
    rgBranch->SetItemIndex(0);
    if (TXmlNode options = DeclareOptions(decl)) {
        // Clamping keeps an unexpected stored number within the existing buttons; a CType of 7,
        // for instance, selects index 2.
        rgTypes->SetItemIndex(std::clamp(LevyXml::Integer(options, "Id"), 0, 1));
        rgCalc->SetItemIndex(std::clamp(LevyXml::Integer(options, "CType"), 0, 2));
        // The presence of Branch is what checks the box; its value then tells the head office (0)
        // from a branch (1).
        cbBranch->setChecked(QvXml::HasAttribute(options, "Branch"));
        if (cbBranch->isChecked()) {
            rgBranch->SetItemIndex(std::clamp(LevyXml::Integer(options, "Branch"), 0, 1));
            cbKuadiqu->setChecked(LevyXml::Integer(options, "TransRegional") > 0);
        }
        cbFinance->setChecked(LevyXml::Integer(options, "CWBB") > 0);
    }
    UpdateControls();
    // Has to be called here because setting the radio buttons emits no Clicked. It also brings the
    // branch controls into line through BranchClicked.
    TypeChanged();

    // The year decides between two sets of captions as well as the dates, hence the extra
    // TypeChanged that Session2 does not need.
    connect(Session1, &QSpinBox::valueChanged, this, [this] {
        PeriodChanged();
        TypeChanged();
    });
    connect(Session2, &QComboBox::currentIndexChanged, this, [this] { PeriodChanged(); });
    connect(rgTypes, &TRadioGroup::Clicked, this, [this] { TypeChanged(); });
    connect(rgStatus, &TRadioGroup::Clicked, this, [this] { UpdateControls(); });
    for (QCheckBox* box : {cbBranch, cbKuadiqu, cbFinance})
        connect(box, &QCheckBox::clicked, this, [this] { BranchClicked(); });
}

void TVatPropForm::UpdateControls() { UpdateStates({Session1, Session2, m_begin, m_end, rgTypes, rgCalc}); }

// Overwrites both dates with the full span of the chosen period, dropping dates entered by hand.
// On a quarterly return, 2024 with index 1 covers months 4 to 6, so 2024-4-1 to 2024-6-30.
void TVatPropForm::PeriodChanged()
{
    const int year = Session1->value();
    const int index = Session2->currentIndex();
    if (year == 0 || index < 0)
        return;
    const int first = m_monthly ? index + 1 : 3 * index + 1;
    const int last = m_monthly ? index + 1 : 3 * index + 3;
    m_begin->setDate(FirstDay(year, first));
    m_end->setDate(LastDay(year, last));
}

void TVatPropForm::TypeChanged()
{
    rgCalc->SetItems(MethodCaptions(rgTypes->ItemIndex() == 1 ? 1 : 0, Session1->value() > 2011));
    // Must come before BranchClicked, which reads the enabled state of cbBranch.
    cbBranch->setEnabled(rgTypes->ItemIndex() == 0);
    BranchClicked();
}

void TVatPropForm::BranchClicked()
{
    rgBranch->setEnabled(cbBranch->isEnabled() && cbBranch->isChecked());
    // Copies the state of rgBranch, so rgBranch has to be set first.
    cbKuadiqu->setEnabled(rgBranch->isEnabled());
}

// A quarter is identified by the first day of its last month: index 1 gives month 6 and so June 1,
// although the quarter begins on April 1. The constructor's division by 3 turns that month back
// into index 1.
std::int32_t TVatPropForm::ChosenPeriod() const
{
    const int index = Session2->currentIndex();
    const int month = m_monthly ? index + 1 : 3 * index + 3;
    return static_cast<std::int32_t>(DateToSerial(FirstDay(Session1->value(), month)));
}

void TVatPropForm::accept()
{
    // Checked first, so that the user is not asked about removing reports for a period that is
    // refused anyway.
    if (!PeriodIsFree(ChosenPeriod()))
        return;
    // The options as Save writes them, and the period's first day as it sets it.
    const TCustomDeclare::TReportSetChoice chosen{std::max(0, rgTypes->ItemIndex()), m_begin->date().year(),
                                                  cbBranch->isChecked() && std::max(0, rgBranch->ItemIndex()) == 0,
                                                  cbFinance->isChecked()};
    const QStringList removed = TCustomDeclare::Of(m_decl)->RemovedReportsHoldingEntries(m_decl, chosen);
    // An empty list skips the question. A refusal returns without closing, so the options can
    // still be changed.
    if (!removed.isEmpty() && !AskRemovingReports(this, QStringLiteral("变更申报属性"), removed))
        return;
    QDialog::accept();
}

// Relies on EditWith having checked the record and its data, since neither is tested for null
// here.
void TVatPropForm::Save()
{
    m_decl->LT = NowSerial();
    m_decl->ST = ChosenPeriod();
    m_decl->SB = DateToSerial(m_begin->date());
    m_decl->SE = DateToSerial(m_end->date());
    // The caption is built from the new ST, so this has to follow its assignment.
    m_decl->Caption = QStringLiteral("%1(%2)").arg(m_decl->Declare->GetName(), PeriodText(m_decl->ST, m_decl->Declare));
    TDeclareDataRec* data = DataOf(m_decl);
    TXmlNode options = DeclareOptions(m_decl);
    if (!options)
        options = LevyXml::Append(data->Document.Root(), QStringLiteral("Declare"));
    // Clears the old attributes so that an unchecked cbBranch leaves no Branch behind; a leftover
    // one would check the box again at the next load.
    LevyXml::RemoveAttributes(options);
    LevyXml::SetInteger(options, "Id", std::max(0, rgTypes->ItemIndex()));
    LevyXml::SetInteger(options, "CType", std::max(0, rgCalc->ItemIndex()));
    // Written as 0 first so that the attribute exists in either case; only cbBranch and cbKuadiqu
    // together raise it to 1.
    LevyXml::SetInteger(options, "TransRegional", 0);
    if (cbBranch->isChecked()) {
        QvXml::SetAttribute(options, "Branch", QString::number(std::max(0, rgBranch->ItemIndex())));
        if (cbKuadiqu->isChecked())
            LevyXml::SetInteger(options, "TransRegional", 1);
    }
    LevyXml::SetInteger(options, "CWBB", cbFinance->isChecked() ? 1 : 0);
    SaveStatus();
}

// --- the withholding report ----------------------------------------------------------------------

TVatwPropForm::TVatwPropForm(TDeclareRec* decl, QWidget* parent) : TPropFormBase(decl, parent)
{
    setWindowTitle(QStringLiteral("扣缴所得税报告表"));
    auto* top = new QWidget(this);
    auto* layout = new QFormLayout(top);
    edSession = NewDateEdit(QStringLiteral("edSession"), top);
    edSession->setCalendarPopup(false);
    m_begin = NewDateEdit(QStringLiteral("edBegin"), top);
    m_end = NewDateEdit(QStringLiteral("edEnd"), top);
    layout->addRow(QStringLiteral("所属期"), edSession);
    layout->addRow(QStringLiteral("所属期起(&B)"), m_begin);
    layout->addRow(QStringLiteral("所属期止(&E)"), m_end);
    Build(top);

    edSession->setDate(PeriodDate(decl->ST));
    m_begin->setDate(SerialToDate(decl->SB));
    m_end->setDate(SerialToDate(decl->SE));
    LoadTimes();
    UpdateStates({edSession, m_begin, m_end});
    // Choosing a day sets both dates to the whole month around it: 2024-2-15 gives 2024-2-1 to
    // 2024-2-29.
    connect(edSession, &QDateEdit::dateChanged, this, [this](QDate date) {
        m_begin->setDate(FirstDay(date.year(), date.month()));
        m_end->setDate(LastDay(date.year(), date.month()));
    });
    connect(rgStatus, &TRadioGroup::Clicked, this, [this] { UpdateStates({edSession, m_begin, m_end}); });
}

void TVatwPropForm::accept()
{
    if (PeriodIsFree(static_cast<std::int32_t>(DateToSerial(edSession->date()))))
        QDialog::accept();
}

void TVatwPropForm::Save()
{
    m_decl->LT = NowSerial();
    m_decl->ST = static_cast<std::int32_t>(DateToSerial(edSession->date()));
    m_decl->SB = DateToSerial(m_begin->date());
    m_decl->SE = DateToSerial(m_end->date());
    m_decl->Caption = QStringLiteral("扣缴所得税报告表(%1)").arg(PeriodText(m_decl->ST, m_decl->Declare));
    TXmlNode options = DeclareOptions(m_decl);
    if (!options)
        options = LevyXml::Append(DataOf(m_decl)->Document.Root(), QStringLiteral("Declare"));
    // Lies outside the 0 and 1 that the prepayment form saves. Other attributes already on the
    // node stay, as nothing is cleared here.
    LevyXml::SetInteger(options, "Id", 2);
    SaveStatus();
}

// --- entry points ----------------------------------------------------------------------------------

namespace {
// Shows the dialog of a declaration and writes it back after OK.
template <class TForm>
bool EditWith(TDeclareRec* decl)
{
    // The form constructors read the record at once and Save uses its data, so both must exist
    // before a form is made.
    if (!decl || !DataOf(decl))
        return false;
    TForm form(decl, DialogParent());
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form is a local object that outlives exec, so Save can still read its widgets; they are
    // destroyed on return.
    form.Save();
    return true;
}
}  // namespace

bool EditVatProperties(TDeclareRec* decl) { return EditWith<TVatPropForm>(decl); }
bool EditVatwProperties(TDeclareRec* decl) { return EditWith<TVatwPropForm>(decl); }

}  // namespace Levyplan
