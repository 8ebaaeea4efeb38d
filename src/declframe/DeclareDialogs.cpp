/*
 * Builds and runs the dialogs in which a declaration's period, status, investor region and related
 * options are shown and changed. The free functions make single pieces, and TDeclareDetailDialog
 * joins them: a kind's dialog creates its widgets, then calls ShowDeclare, which fills them from
 * the record and its frame header and connects the signals. A change of option goes through
 * UpdateControls, which decides what may be edited. The widgets hold the pending values, and the
 * shared code writes them to the record only after OK has passed its checks.
 */
#include "DeclareDialogs.h"

#include "FrameDeclare.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "StandCodeItem.h"
#include "UnitLevyplanCommon.h"
#include "UnitReports.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

QDialogButtonBox* OkCancelButtons(QDialog* dialog, const QString& cancelText)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(cancelText, QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    // accept is virtual, so this connection also reaches an override such as
    // TDeclareDetailDialog::accept, whose checks can keep the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QGroupBox* NewRadioGroup(QWidget* parent, const QString& title, const QStringList& items, QButtonGroup*& group,
                      const QString& name)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    // The group belongs to the box and lives as long as it does. Nothing is checked here, so
    // checkedId gives -1 until the caller or the user picks a button.
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        // The id is the item's place in the list; callers compare and store these ids, so the
        // order of the items matters.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

QString DeclareDateTimeText(double serial)
{
    // A negative serial gives an empty text too. The format follows the default locale, so the
    // text is for display and not for reading back.
    return serial > 0 ? QLocale().toString(SerialToDateTime(serial), QLocale::ShortFormat) : QString();
}

QGroupBox* NewDeclareStatusGroup(QWidget* parent, const TDeclareRec* decl, QButtonGroup*& group)
{
    QGroupBox* box = NewRadioGroup(parent, QStringLiteral("报表数据状态"),
                                   {QStringLiteral("&E.申报数据填录中……"), QStringLiteral("&U.已申报并待确认"),
                                    QStringLiteral("&Z.已完成申报结果确认")},
                                   group, QStringLiteral("rgiDeclareStatus"));
    const int status = GetDeclareStatus(decl);
    // The option ids are 0 for editing, 1 for declared and 2 for confirmed. Other code tests for 0
    // to mean editing, so the three captions above must keep their order.
    group->button(status == QvStatusConfirmed ? 2 : status == QvStatusDeclared ? 1 : 0)->setChecked(true);
    return box;
}

void ShowStatusTimes(const TDeclareRec* decl, int option, QLineEdit* declared, QLineEdit* confirmed)
{
    // Option 0 hides the times even when the record still holds some.
    if (option == 0) {
        declared->setText(QStringLiteral("没有进行数据申报"));
        confirmed->setText(QStringLiteral("没有进行数据申报"));
        return;
    }
    // A time not yet recorded is shown as the present moment, as a preview; nothing is written to
    // the record. With option 1 and DT 0, the declare time shows now and the confirm field says
    // there is none.
    declared->setText(DeclareDateTimeText(decl->DT > 0 ? decl->DT : NowSerial()));
    confirmed->setText(option == 1 ? QStringLiteral("没有进行申报确认") : DeclareDateTimeText(decl->AT > 0 ? decl->AT : NowSerial()));
}

bool RunPropertyDialog(QDialog& dialog, TDeclareRec* decl)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Set on every OK, even when no value was changed; a cancelled dialog leaves the flag as it
    // was.
    decl->Modified = 1;
    return true;
}

void NewPeriodFields(QWidget* parent, QSpinBox*& year, QDateEdit*& begin, QDateEdit*& end)
{
    year = new QSpinBox(parent);
    year->setObjectName(QStringLiteral("edtReportYear"));
    // QSpinBox clamps what it is given to this range, so a year of 1985 would show as 1990.
    year->setRange(1990, 9999);
    begin = new QDateEdit(parent);
    begin->setObjectName(QStringLiteral("edtBegindate"));
    end = new QDateEdit(parent);
    end->setObjectName(QStringLiteral("edtEndDate"));
    for (QDateEdit* edit : {begin, end})
        edit->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
}

void AddDeclareTimeRows(QFormLayout* form, QWidget* parent, const TDeclareRec* decl, QLineEdit*& declared,
                        QLineEdit*& confirmed)
{
    auto readOnly = [parent](const QString& text) {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly(true);
        return edit;
    };
    // These two texts are fixed once made, while the two fields below are handed back to the
    // caller because they change with the status option.
    form->addRow(QStringLiteral("创建时间:"), readOnly(DeclareDateTimeText(decl->CT)));
    form->addRow(QStringLiteral("修改时间:"), readOnly(DeclareDateTimeText(decl->LT)));
    declared = readOnly(QString());
    declared->setObjectName(QStringLiteral("edtDeclareDate"));
    confirmed = readOnly(QString());
    confirmed->setObjectName(QStringLiteral("edtAllowDate"));
    form->addRow(QStringLiteral("申报时间:"), declared);
    form->addRow(QStringLiteral("申报确认:"), confirmed);
}

QHBoxLayout* NewFillDateRow(QWidget* parent, QCheckBox*& set, QDateEdit*& date)
{
    // A QDateEdit always holds some date, so the tick is what tells a date that is set from none;
    // ApplySharedFields stores 0 when it is off.
    set = new QCheckBox(parent);
    set->setObjectName(QStringLiteral("rdRepDateSet"));
    date = new QDateEdit(parent);
    date->setObjectName(QStringLiteral("rdRepDate"));
    date->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
    auto* row = new QHBoxLayout;
    row->addWidget(set);
    row->addWidget(date);
    return row;
}

// stateTax is written only on OK; after a cancel it keeps the caller's value.
bool ShowEntAreaConfigure(const QString& taxpayerId, const QString& districtName, bool& stateTax)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("TfrmEntAreaConfigure"));
    dialog.setWindowTitle(QStringLiteral("请确认纳税人及其相关信息"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("\u3000\u3000由于不同地区和性质的主管税务机关在进行相同税种的征收管理\n"
                                                "工作时的具体要求有所差异，本系统的各项功能也将随之调整。\n"
                                                "\u3000\u3000请仔细确认如下信息的准确性，当申报数据初始化完成后，将不\n"
                                                "能修改或编辑申报数据中的如下信息项目。"), &dialog));
    auto* warning = new QLabel(QStringLiteral("当申报数据中包含的如下信息与实际情况存在差异时将\n导致在主管税务机关进行电子数据申报时申报失败！\n"
                                              "★如下信息一经确认将不能在报表数据中进行修改！"), &dialog);
    warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(warning);
    auto* box = new QGroupBox(QStringLiteral("纳税人及本税种所属主管税务机关信息"), &dialog);
    auto* grid = new QGridLayout(box);
    auto* taxId = new QLabel(taxpayerId, box);
    taxId->setObjectName(QStringLiteral("lblTaxID"));
    taxId->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    auto* area = new QLabel(districtName, box);
    area->setObjectName(QStringLiteral("lblArea"));
    area->setStyleSheet(taxId->styleSheet());
    auto* nations = new QRadioButton(QStringLiteral("国家税务局"), box);
    nations->setObjectName(QStringLiteral("rbNations"));
    // Checked from the start, so OK without a choice gives stateTax true. The two radio buttons
    // exclude each other because they share the parent box; no button group is needed.
    nations->setChecked(true);
    auto* locals = new QRadioButton(QStringLiteral("地方税务局"), box);
    locals->setObjectName(QStringLiteral("rbLocals"));
    grid->addWidget(new QLabel(QStringLiteral("⒈你的纳税人识别号是："), box), 0, 0);
    grid->addWidget(taxId, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("⒉你所申报本税种的主管税务机关所在区域是："), box), 1, 0);
    grid->addWidget(area, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("⒊你所申报本税种的主管税务机关性质是："), box), 2, 0);
    grid->addWidget(nations, 2, 1);
    grid->addWidget(locals, 2, 2);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("\u3000\u3000纳税人识别号和主管税务机关所在区域可在“纳税人管理”界面\n"
                                                "中的纳税人基本信息的“编辑”功能中进行调整。"), &dialog));
    layout->addWidget(new QLabel(QStringLiteral("请确认上述信息均已经设置正确？\n选择〔确定〕将开始进行申报数据初始化；\n"
                                                "选择〔放弃〕可放弃本操作并返回。"), &dialog));
    layout->addWidget(OkCancelButtons(&dialog));
    dialog.setWindowIcon(qApp->style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    stateTax = nations->isChecked();
    return true;
}

QString InvestorAreaProblem(const QString& areaText, bool fromList)
{
    // The text is a code, a tab and a name, so "840", tab, name gives "840". A text of blanks or a
    // lone tab trims to nothing and counts as no region.
    const QString code = areaText.trimmed().left(3);
    if (code.isEmpty())
        return QStringLiteral("企业基本信息中的企业类型是外商投资企业和外国企业类型，所以请在〔外资区域〕选项中选择或者填录主要外资方的区域代码。");
    // This has to come before the next test, since the list's own codes are among those refused
    // there.
    if (fromList)
        return {};
    // Three of these are the list's codes, and 156 is what Area gives for a domestic enterprise. A
    // code picked for a foreign enterprise must be none of them.
    if (code == u"156" || code == u"158" || code == u"344" || code == u"446")
        return QStringLiteral("企业基本信息中的企业类型是非港澳台的外商投资企业和外国企业类型，所以请在〔外资区域〕选项中选择一个非港澳台的区域代码。");
    return {};
}

// An empty registration type leaves m_kind null, which is handled like a domestic one. The object
// and its widgets are children of the same parent and go with it.
TInvestorAreaField::TInvestorAreaField(QWidget* parent, const QString& registerType)
    : QObject(parent), m_kind(registerType.isEmpty() ? QChar() : registerType.at(0))
{
    Edit = new QLineEdit(parent);
    Edit->setObjectName(QStringLiteral("edtAreaCode"));
    Edit->setReadOnly(true);
    // Wide enough for the code and a country's name; a longer name runs past the end, never the
    // code past the start.
    Edit->setMinimumWidth(Edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 32);
    // QLineEdit has no double-click signal, so eventFilter watches for the event.
    Edit->installEventFilter(this);
    Button = new QPushButton(QStringLiteral("..."), parent);
    Button->setObjectName(QStringLiteral("btnAreaCode"));
    List = new QComboBox(parent);
    List->setObjectName(QStringLiteral("edtGat"));
    // Each entry carries its code as item data; Show searches by it and the activated handler
    // reads it.
    List->addItem(QStringLiteral("中国香港"), QStringLiteral("344"));
    List->addItem(QStringLiteral("中国澳门"), QStringLiteral("446"));
    List->addItem(QStringLiteral("中国台湾"), QStringLiteral("158"));
    // The row has no parent yet; the dialog must put it into its layout.
    Row = new QHBoxLayout;
    Row->addWidget(Edit);
    Row->addWidget(Button);
    Row->addWidget(List);
    Hint = new QLabel(parent);
    Hint->setObjectName(QStringLiteral("lbl14"));
    Hint->setStyleSheet(QStringLiteral("color: red"));
    Hint->setText(m_kind == u'2'   ? QStringLiteral("*港澳台性质外资企业\n如本企业非港澳台性质外资企业\n请首先修改基本信息的经济类型")
                  : m_kind == u'3' ? QStringLiteral("*非港澳台性质外资企业\n如本企业系港澳台性质外资企业\n请首先修改基本信息的经济类型")
                                   : QStringLiteral("*本项目仅外资企业适用\n如本企业系外商投资和外国企业\n请首先修改基本信息的经济类型"));
    QObject::connect(Button, &QPushButton::clicked, this, [this] { Pick(); });
    // activated comes only from the user's choice, so setting the index in Show does not write to
    // the field again.
    QObject::connect(List, &QComboBox::activated, this, [this] { ShowCode(List->currentData().toString()); });
}

void TInvestorAreaField::ShowCode(const QString& code)
{
    // Area, Pick and InvestorAreaProblem read the first three characters back, so the code must
    // stay in front.
    Edit->setText(code + u'\t' + GetAreaCodeName(code));
    // setText leaves the cursor at the end, which would scroll a long name so that the code is out
    // of sight.
    Edit->home(false);
}

void TInvestorAreaField::Show(const QString& area)
{
    ShowCode(area);
    // For type 2, "446" selects the second entry, while "840" finds none and the text just set is
    // cleared, so that Area does not return the old code. Other types leave the list without a
    // choice.
    List->setCurrentIndex(m_kind == u'2' ? List->findData(area) : -1);
    if (m_kind == u'2' && List->currentIndex() < 0)
        Edit->clear();
}

void TInvestorAreaField::UpdateState(bool locked)
{
    const bool foreign = m_kind == u'2' || m_kind == u'3';
    // Type 2 has this field enabled although it is hidden below: it still holds the code chosen
    // from the list, and Problem takes its enabled state as the sign that a region is required.
    Edit->setEnabled(!locked && foreign);
    Button->setEnabled(Edit->isEnabled());
    List->setEnabled(!locked && foreign);
    List->setVisible(m_kind == u'2');
    Edit->setVisible(m_kind != u'2');
    Button->setVisible(m_kind != u'2');
}

QString TInvestorAreaField::Area() const
{
    // Both foreign types read the same field, since a choice in the list is copied into it by
    // ShowCode.
    return m_kind == u'2' || m_kind == u'3' ? Edit->text().trimmed().left(3) : QStringLiteral("156");
}

QString TInvestorAreaField::Problem() const
{
    // A hidden field means that the list is in use. isHidden reports the field's own setting,
    // where isVisible would be false until the dialog is on screen. UpdateState must have run
    // first, as it sets both states tested here.
    return Edit->isEnabled() ? InvestorAreaProblem(Edit->text(), Edit->isHidden()) : QString();
}

void TInvestorAreaField::Pick()
{
    const QString code = SelectAreaCode(Edit->window(), Edit->text().trimmed().left(3), false);
    // An empty answer keeps the region already shown.
    if (!code.isEmpty())
        ShowCode(code);
}

bool TInvestorAreaField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit && event->type() == QEvent::MouseButtonDblClick && Edit->isEnabled()) {
        Pick();
        // Swallows the event, so the line edit does not also select a word.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- the details dialog ----------------------------------------------------------------------

TDeclareDetailDialog::TDeclareDetailDialog(TDeclareRec* decl, QWidget* parent) : QDialog(parent), m_decl(decl)
{
    setObjectName(QStringLiteral("TfrmDeclareDetail"));
    setWindowTitle(QStringLiteral("申报报表属性"));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
}

void TDeclareDetailDialog::NewAreaFields(const QString& registerType)
{
    // m_area stays null for a kind that never calls this, and the shared code then skips the
    // region. The four pointers below are only other names for its widgets.
    m_area = new TInvestorAreaField(this, registerType);
    edtAreaCode = m_area->Edit;
    btnAreaCode = m_area->Button;
    edtGat = m_area->List;
    lbl14 = m_area->Hint;
}

QLabel* TDeclareDetailDialog::NewAreaLabel()
{
    auto* label = new QLabel(QStringLiteral("外资区域(&R):*"), this);
    // NewAreaFields must come first, or there is no field yet to be the buddy.
    label->setBuddy(edtAreaCode);
    return label;
}

bool TDeclareDetailDialog::UpdateSharedControls()
{
    const int option = rgiDeclareStatus->checkedId();
    ShowStatusTimes(m_decl, option, edtDeclareDate, edtAllowDate);
    const int rights = GetRightsLevel(m_decl);
    // The option chosen counts at once: picking the editing option unlocks the fields before OK is
    // pressed.
    const bool locked = rights < QvRightsReadWrite || option != 0;
    // The stored status decides here, not the option, so setting a declared one back to editing
    // does not free its year.
    edtReportYear->setEnabled(!locked && GetDeclareStatus(m_decl) == QvStatusNew);
    // These fields, the year, the two status times, the status group and OK are used without a
    // null check, so each kind must create them before ShowDeclare. The collection type and the
    // region may be absent.
    for (QWidget* w : std::initializer_list<QWidget*>{edtBegindate, edtEndDate, rdRepDate, rdRepDateSet})
        w->setEnabled(!locked);
    if (rgiEnterpriseType)
        for (QAbstractButton* b : rgiEnterpriseType->buttons())
            b->setEnabled(!locked);
    if (m_area)
        m_area->UpdateState(locked);
    for (QAbstractButton* b : rgiDeclareStatus->buttons())
        b->setEnabled(rights == QvRightsAdmin && GetDeclareStatus(m_decl) != QvStatusNew);
    // OK depends on the rights alone, so a change of status can be confirmed while the other
    // fields are locked.
    btnOK->setEnabled(rights >= QvRightsReadWrite);
    return locked;
}

void TDeclareDetailDialog::ShowDeclare()
{
    const TFrameHeaderRec* h = FrameHeaderOf(m_decl);
    {
        const QSignalBlocker block(edtReportYear);
        // With no year stored the previous calendar year is proposed: 2023 when opened in 2024.
        // The signals are blocked so that no handler takes this for a choice of the user.
        edtReportYear->setValue(GetDeclareYear(m_decl) ? GetDeclareYear(m_decl) : QDate::currentDate().year() - 1);
    }
    edtBegindate->setDate(SerialToDate(m_decl->SB));
    edtEndDate->setDate(SerialToDate(m_decl->SE));
    // The tax office and the taxpayer id.
    lblInfo->setText(QStringLiteral("主管税务机关所在区域：") + GetDistrictCodeName(h->AreaCode) + u'\n'
                     + (h->TaxOfficeKind != 0 ? QStringLiteral("地税") : QStringLiteral("国税")) + QStringLiteral("纳税人识别号：")
                     + h->TaxpayerId);
    // The letter becomes a button id: 'A' is 0, 'B' is 1. An empty type counts as 'A', and a
    // letter without a button leaves the group as it was.
    const QChar type = h->CollectionType.isEmpty() ? u'A' : h->CollectionType.at(0);
    if (QAbstractButton* b = rgiEnterpriseType ? rgiEnterpriseType->button(type.unicode() - u'A') : nullptr)
        b->setChecked(true);
    // The stored value counts from 1 and the ids from 0. A stored 0 asks for id -1, which no
    // button has, so nothing is checked.
    if (QAbstractButton* b = rgiBCollectType ? rgiBCollectType->button(int(h->BCollectKind) - 1) : nullptr)
        b->setChecked(true);
    if (m_area)
        m_area->Show(h->InvestorArea);
    // A serial of 1 or less counts as no date; the field then shows today with the tick off.
    rdRepDateSet->setChecked(h->ReportDate > 1);
    rdRepDate->setDate(h->ReportDate > 1 ? SerialToDate(h->ReportDate) : QDate::currentDate());
    ShowKindFields();
    // Runs once all fields are filled, because what is enabled depends on the options checked.
    UpdateControls();
    if (rgiEnterpriseType)
        connect(rgiEnterpriseType, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
    connect(rgiDeclareStatus, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
    // Connected last: YearChanged overwrites both dates, so a signal during filling would replace
    // the stored period with the whole year.
    connect(edtReportYear, &QSpinBox::valueChanged, this, [this] { YearChanged(); });
}

void TDeclareDetailDialog::YearChanged()
{
    UpdateControls();
    const int year = edtReportYear->value();
    // Any dates entered by hand are replaced: choosing 2023 sets 1 January to 31 December 2023.
    edtBegindate->setDate(QDate(year, 1, 1));
    edtEndDate->setDate(QDate(year, 12, 31));
}

bool TDeclareDetailDialog::ApplySharedFields(const QDate& periodKey)
{
    TFrameHeaderRec* h = FrameHeaderOf(m_decl);
    // Read before the status option is applied, since that may change it; the tests below need the
    // status the dialog was opened with.
    const int status = GetDeclareStatus(m_decl);
    // A refusal returns before any of the fields below is written.
    if (!ApplyDetailStatusOption(m_decl, rgiDeclareStatus->checkedId(), &h->LockFlag))
        return false;
    // Only a new declaration gets a period key; for others null is passed.
    SetDeclarePeriod(m_decl, edtBegindate->date(), edtEndDate->date(), status == QvStatusNew ? &periodKey : nullptr);
    // The cast loses nothing, as the year field made by NewPeriodFields ends at 9999.
    if (status == QvStatusNew)
        h->Year = static_cast<std::uint16_t>(edtReportYear->value());
    if (rgiEnterpriseType)
        h->CollectionType = ChosenCollectionType();
    // Back to counting from 1: id 1 is stored as 2. With nothing checked the id is -1, which is
    // raised to 0 and stored as 1.
    if (rgiBCollectType)
        h->BCollectKind = static_cast<std::uint8_t>(std::max(0, rgiBCollectType->checkedId()) + 1);
    if (m_area)
        h->InvestorArea = m_area->Area();
    h->ReportDate = rdRepDateSet->isChecked() ? DateToSerial(rdRepDate->date()) : 0;
    return true;
}

QString TDeclareDetailDialog::ChosenCollectionType() const
{
    // Id 0 gives "A" and 2 gives "C"; no choice or no such group gives "A".
    return QString(QChar(u'A' + std::max(0, rgiEnterpriseType ? rgiEnterpriseType->checkedId() : 0)));
}

bool HasDeclareData(const TDeclareRec* decl) { return decl && FrameHeaderOf(decl); }

QString TDeclareDetailDialog::CheckBeforeClose() const
{
    // The period is checked only while it can be edited under the editing option. Equal dates
    // pass, so a period of one day is allowed.
    if (rgiDeclareStatus->checkedId() == 0 && edtBegindate->isEnabled() && edtBegindate->date() > edtEndDate->date())
        return QStringLiteral("所属期起不能晚于所属期止，请修改申报所属期。");
    // This looks at the stored status, not the option chosen: from declared on, the region is not
    // checked.
    if (GetDeclareStatus(m_decl) >= QvStatusDeclared)
        return {};
    return m_area ? m_area->Problem() : QString();
}

void TDeclareDetailDialog::accept()
{
    const QString problem = CheckBeforeClose();
    if (!problem.isEmpty()) {
        ShowErrorMessage(this, problem);
        return;
    }
    // Only the editing status applies the options (ApplySharedFields).
    if (rgiDeclareStatus->checkedId() == 0) {
        // RemovesReport is the kind's answer for each report. The base class says false, so a kind
        // that does not override it gets no question.
        const QStringList removed = ReportsHoldingEntries(m_decl, [this](TQvReportData* data) { return RemovesReport(data); });
        if (!removed.isEmpty() && !AskRemovingReports(this, QStringLiteral("变更申报报表属性"), removed))
            return;
    }
    // Must come before QDialog::accept, which ends the modal loop: the record is then up to date
    // when RunPropertyDialog sees the result and marks it modified.
    Apply();
    QDialog::accept();
}
