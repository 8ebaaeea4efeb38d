/*
 * Edits the head office and branches of a declaration in one dialog, a tab for each, with
 * registration, tax rates and profit history by year. The dialog works on detached copies of the
 * A1001 records, so a cancelled dialog leaves the declaration as it was. Tab i stands for
 * m_records[i]; m_current and m_currentTab name the shown one, and leaving a tab or pressing OK
 * first passes through StoreBranch. History edits go straight into the shown copy, while
 * registration and rates wait in the fields and m_rate until StoreBranch. Commit swaps the copies
 * in for the old records, after which ShowBranchList recalculates the pages that depend on them.
 */
#include "BranchList.h"

#include "DeclareDialogs.h"
#include "DeclareIntf.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "FgnReports.h"
#include "NumberFormat.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportA1001.h"
#include "ReportEINFO.h"
#include "SheetNumber.h"
#include "StandCodeItem.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

// Null both for a null declaration and for one whose object does not offer this interface, so
// callers test the result before using it.
IQvDeclare2* OwnerOf(const TDeclareRec* decl) { return decl ? dynamic_cast<IQvDeclare2*>(decl->Declare) : nullptr; }

// A rate as the entry row shows it and the user types it, in per cent with or without its sign
// ("30%", "7.5", "７．５％"), as a fraction; nothing when it is no number.
std::optional<double> TypedRate(const QString& text)
{
    // The percent sign is added only when missing, so "7.5" and "7.5%" are both parsed as "7.5%"
    // and give 0.075. Folding comes first, so that a full-width sign is recognised and not
    // doubled.
    const QString typed = FoldFullWidthForms(text).trimmed();
    return ParseTypedNumber(typed.endsWith(u'%') ? typed : typed + u'%', QString());
}
// Turns blank or unreadable text into 0. Where that must be told apart from a typed zero, as in
// EntryProblem, TypedRate is asked directly.
double RateOf(const QString& text) { return TypedRate(text).value_or(0); }

// The inverse of TypedRate to two decimals: 0.075 becomes "7.50%", which TakeRow can put into a
// rate box and RateOf reads back as 0.075.
QString PercentText(double fraction) { return QString::asprintf("%0.2f", fraction * 100) + u'%'; }

// The items are only suggestions: the box is editable, so its text has to be parsed with TypedRate
// and not looked up by index.
QComboBox* NewRateBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->addItems(items);
    combo->setCurrentIndex(0);
    return combo;
}

const QString Note = QStringLiteral(
    "　　1.利润（亏损）总额是本机构该年度的利润（亏损）总额和应纳税所得额调增（减）额的合计数，亏损以负数填写。\n"
    "　　2.年度的范围在本机构开业年度和报表年度前一个年度之间；报表年度的盈亏取自本机构的报表。\n"
    "　　3.适用税率和实际征收率按该年度本机构实际执行的税率填写。");

}  // namespace

// Builds the widgets first, then the working copies, and shows a tab last, because ShowBranch
// fills the fields and needs LastYear and the entry row in place. A selected id that matches no
// record falls back to the first tab.
TfrmBranch::TfrmBranch(QWidget* owner, const QString& selected, TQvReportData* info)
    : THistoryEditor(owner, QStringLiteral("TfrmBranch"), QStringLiteral("分支机构情况列表"),
                     QStringLiteral("本机构历史盈亏情况："),
                     {QStringLiteral("年度"), QStringLiteral("利润（亏损）总额"), QStringLiteral("适用税率（％）"),
                      QStringLiteral("实际征收率（％）")},
                     Note),
      m_info(info), m_readOnly(IsReportReadOnly(info)), m_confirmed(IsDeclareConfirmed(info)),
      m_year(GetDeclareYear(info->Declare))
{
    // The two local rates belong to the enterprise page, not to an establishment. They are read
    // once here, carried from tab to tab by ShowBranch and handed back in Commit.
    if (const TRepEINFOData* page = EINFOOf(info)) {
        m_rate.Rates[2] = page->LocalTaxRate;
        m_rate.Rates[3] = page->ActualLocalTaxRate;
    }

    // The establishments' tabs over their registration beside the history editor's desk.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The base class's group box is found by its object name and moved into a row beside the
    // registration, so this code depends on the base constructor keeping that name.
    QWidget* desk = findChild<QGroupBox*>(QStringLiteral("rgDesk"));
    layout->removeWidget(desk);
    auto* listLabel = new QLabel(QStringLiteral("总、分支机构列表(&E)："), this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("rtEList"));
    m_tabs->setExpanding(false);
    listLabel->setBuddy(m_tabs);

    m_side = new QWidget(this);
    m_side->setObjectName(QStringLiteral("RzPanel5"));
    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    auto* buttonRow = new QHBoxLayout;
    m_new = new QPushButton(QStringLiteral("新建(&N)"), m_side);
    m_new->setObjectName(QStringLiteral("btnNew"));
    m_delete = new QPushButton(QStringLiteral("删除当前机构(&L)"), m_side);
    m_delete->setObjectName(QStringLiteral("btnDeleteCol"));
    for (QPushButton* button : {m_new, m_delete}) {
        // Otherwise Enter in one of the dialog's fields could press this button.
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch();
    side->addLayout(buttonRow);

    m_registration = new QWidget(m_side);
    m_registration->setObjectName(QStringLiteral("rzp"));
    auto* form = new QFormLayout(m_registration);
    // The head office shows the enterprise's whole id; a branch's is typed whole and checked.
    m_taxId = NewEdit(m_registration, "reTaxid", MaxTaxpayerIdLength);
    connect(m_taxId, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so its place is kept and restored; without that,
        // typing in the middle of an id would jump. setText does not emit textEdited, so the
        // handler does not call itself.
        const int at = m_taxId->cursorPosition();
        m_taxId->setText(text.toUpper());
        m_taxId->setCursorPosition(at);
    });
    m_manageId = NewEdit(m_registration, "reManageID", 15);
    m_name = NewEdit(m_registration, "reNames", 100);
    m_address = NewEdit(m_registration, "reAddress", 120);
    m_postcode = NewEdit(m_registration, "rePostcode", 6);
    m_postcode->setInputMask(QStringLiteral("999999"));
    m_phone = NewEdit(m_registration, "rePhone", 24);
    m_trade = NewEdit(m_registration, "reTrade", 200);
    // The trade code is only chosen from the code table.
    m_trade->setReadOnly(true);
    QAction* pick = m_trade->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, &TfrmBranch::PickTradeCode);
    m_trade->installEventFilter(this);
    m_bank = NewEdit(m_registration, "reBank", 80);
    m_profitYear = new QSpinBox(m_registration);
    m_profitYear->setObjectName(QStringLiteral("reProfit"));
    // Zero stands for no profit year yet, and ValidateBranch then skips the range check. The upper
    // limit keeps the value within the 16 bits StoreBranch casts it to.
    m_profitYear->setRange(0, 9999);
    m_opening = new QDateEdit(m_registration);
    m_opening->setObjectName(QStringLiteral("reStart"));
    m_opening->setCalendarPopup(true);
    // The least date doubles as "no date". Its special text below is a space because Qt takes an
    // empty string as no special text and would show the date itself.
    m_opening->setMinimumDate(SerialToDate(0));
    // A record without an opening date shows none.
    m_opening->setSpecialValueText(QStringLiteral(" "));
    m_opening->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_taxOffice = NewEdit(m_registration, "reManageName", 200);
    m_taxOffice->setPlaceholderText(QStringLiteral("（用于开具合并申报证明，请填写完整名称）"));
    form->addRow(QStringLiteral("纳税人识别号："), m_taxId);
    form->addRow(QStringLiteral("征管电脑编码："), m_manageId);
    form->addRow(QStringLiteral("机构名称："), m_name);
    form->addRow(QStringLiteral("地址："), m_address);
    form->addRow(QStringLiteral("邮政编码："), m_postcode);
    form->addRow(QStringLiteral("联系电话："), m_phone);
    form->addRow(QStringLiteral("经济行业："), m_trade);
    form->addRow(QStringLiteral("开户银行及账号："), m_bank);
    form->addRow(QStringLiteral("开业日期："), m_opening);
    form->addRow(QStringLiteral("开始获利年度："), m_profitYear);
    form->addRow(QStringLiteral("主管税务机关："), m_taxOffice);
    side->addWidget(m_registration);

    // The rate setting under both sides, where its description has the dialog's width.
    m_rateBox = new QGroupBox(QStringLiteral("本年所得税税率信息："), this);
    m_rateBox->setObjectName(QStringLiteral("rgbRateInfo"));
    auto* rateLayout = new QVBoxLayout(m_rateBox);
    m_rateButton = new QPushButton(QStringLiteral("本年企业所得税税率情况(&P)"), m_rateBox);
    m_rateButton->setObjectName(QStringLiteral("rzbRate"));
    m_rateButton->setAutoDefault(false);
    connect(m_rateButton, &QPushButton::clicked, this, &TfrmBranch::EditRates);
    m_rateLabel = new QLabel(m_rateBox);
    m_rateLabel->setObjectName(QStringLiteral("lbRate"));
    // A long rate or relief name wraps within the dialog.
    m_rateLabel->setWordWrap(true);
    rateLayout->addWidget(m_rateButton, 0, Qt::AlignLeft);
    rateLayout->addWidget(m_rateLabel);
    side->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(m_side, 1);
    body->addWidget(desk, 1);
    layout->insertWidget(0, listLabel);
    layout->insertWidget(1, m_tabs);
    layout->insertLayout(2, body, 1);
    layout->insertWidget(3, m_rateBox);
    // Within the screen it opens on, with room for the window's frame.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // On an available area of 800 by 600 this gives 768 by 536; from 1012 by 684 upwards the full
    // 980 by 620 is used.
    resize(screen ? QSize(980, 620).boundedTo(screen->availableGeometry().size() - QSize(32, 64)) : QSize(980, 620));

    m_entryYear = NewYearEdit(this, "rsYear");
    m_entryProfit = NewAmountEdit(this, "rnProfit");
    m_entryTaxRate = NewRateBox(this, "rcTaxRate", {QStringLiteral("30%"), QStringLiteral("24%"), QStringLiteral("15%")});
    m_entryLevyRate = NewRateBox(this, "rcFactRate", {QStringLiteral("30%"), QStringLiteral("24%"), QStringLiteral("15%"),
                                                      QStringLiteral("12%"), QStringLiteral("7.5%")});
    AddEntry(QStringLiteral("年度"), m_entryYear);
    AddEntry(QStringLiteral("利润（亏损）总额"), m_entryProfit);
    AddEntry(QStringLiteral("适用税率"), m_entryTaxRate);
    AddEntry(QStringLiteral("实际征收率"), m_entryLevyRate);
    // The headings over the entry row keep their height; the list takes the room.
    H1->setFixedHeight(H1->sizeHint().height());
    rzp1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The history ends the year before the declaration's: for a 2005 declaration the last year is
    // 2004. It must be set before SetFirstYear can run, as that builds the year range from it.
    LastYear = m_year - 1;
    connect(m_opening, &QDateEdit::dateChanged, this, &TfrmBranch::SetFirstYear);
    connect(m_new, &QPushButton::clicked, this, &TfrmBranch::NewBranch);
    connect(m_delete, &QPushButton::clicked, this, &TfrmBranch::DeleteBranch);

    // Working copies of the declaration's establishments.
    int shown = -1;
    IQvDeclare2* declare = OwnerOf(info->Declare);
    for (TQvReportData* data : std::as_const(*info->Declare->ReportDataList)) {
        if (data->Report->GetCode() != IdA1001)
            continue;
        // Created without a declaration, the copy belongs to this dialog until Commit attaches it.
        // Copies still in m_records at the end are freed by the destructor.
        TQvReportData* copy = data->Report->CreateReportData(nullptr);
        data->Report->CopyData(data, copy);
        m_records.append(copy);
        if (shown < 0 && !selected.isEmpty() && BranchIdentityOf(copy).TaxpayerId == selected)
            shown = m_records.size() - 1;
    }
    if (shown < 0 && !m_records.isEmpty())
        shown = 0;
    // The special key asks for a fresh branch, which goes to the end of the list and replaces the
    // choice of tab made above.
    if (selected == QStringView(NewBranchKey)) {
        if (IQvReport* report = declare ? declare->FindReport(IdA1001) : nullptr) {
            TQvReportData* fresh = report->CreateReportData(nullptr);
            InitNewBranch(fresh, info->Declare);
            m_records.append(fresh);
            shown = m_records.size() - 1;
        }
    }
    Start(m_readOnly, m_confirmed);
    connect(m_tabs, &QTabBar::currentChanged, this, &TfrmBranch::TabChanged);
    RebuildTabs();
    if (shown >= 0) {
        m_tabs->setCurrentIndex(shown);
        // The tab bar makes its first tab current on its own while RebuildTabs has signals
        // blocked, so setCurrentIndex(0) changes nothing and emits nothing. The direct call covers
        // that case; for another index TabChanged has already run, and its first test makes this
        // call return at once.
        TabChanged(shown);
    } else {
        ShowBranch();
    }
}

TfrmBranch::~TfrmBranch()
{
    // After a Commit the list is empty and nothing is freed here, since the records then belong to
    // the declaration.
    for (TQvReportData* record : std::as_const(m_records))
        record->Report->FreeReportData(record);
}

// Compares the id stored in the record, not the one being typed, so the answer changes only when
// StoreBranch has written a new id. Without an enterprise page no record counts as the head
// office.
bool TfrmBranch::IsHeadOffice(const TQvReportData* record) const
{
    const TRepEINFOData* page = EINFOOf(m_info);
    return record && page && BranchIdentityOf(record).TaxpayerId == page->TaxpayerId;
}

void TfrmBranch::RebuildTabs()
{
    // Adding and removing tabs moves the current index; without the block each move would reach
    // TabChanged while tabs and records do not match.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // With no current record the next TabChanged neither stores old fields nor returns early.
    m_current = nullptr;
    m_currentTab = -1;
    for (TQvReportData* record : std::as_const(m_records)) {
        const QString id = BranchIdentityOf(record).TaxpayerId;
        m_tabs->addTab(id.isEmpty() ? QStringLiteral("新建机构") : id);
    }
    m_tabs->setEnabled(!m_records.isEmpty());
}

// When this runs the bar has already moved, while m_current and m_currentTab still name the tab
// being left. That tab is stored first, and only then do the two switch to the new one.
void TfrmBranch::TabChanged(int index)
{
    if (index == m_currentTab && m_current)
        return;
    if (m_current && !StoreBranch()) {
        // The entries stay on the tab until they are right.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_currentTab);
        return;
    }
    m_currentTab = index;
    m_current = index >= 0 && index < m_records.size() ? m_records[index] : nullptr;
    ShowBranch();
}

// Fills the fields from the record and decides what may be edited. Everything typed but not yet
// stored is overwritten, so callers run StoreBranch first, unless the record was deleted.
void TfrmBranch::ShowBranch()
{
    // Both start disabled, so the paths for no record and for a read-only return need not turn
    // them off.
    m_new->setEnabled(false);
    m_delete->setEnabled(false);
    if (!m_current) {
        m_side->setEnabled(false);
        m_rateBox->setEnabled(false);
        Refresh();
        return;
    }
    const TBranchDetails d = BranchDetailsOf(m_current);
    m_taxId->setText(d.TaxpayerId);
    m_manageId->setText(d.ManageCode);
    m_name->setText(d.BranchName);
    m_address->setText(d.Address);
    m_postcode->setText(d.Postcode);
    m_phone->setText(d.Phone);
    m_trade->setText(d.TradeCode.isEmpty() ? QString() : d.TradeCode + u'\t' + GetTradeCodeName(d.TradeCode));
    m_bank->setText(d.Bank);
    m_profitYear->setValue(d.ProfitYear);
    {
        // The date's signal is held back and SetFirstYear called directly, because no signal would
        // come when two establishments share the same opening date, yet the year range must be set
        // for each.
        const QSignalBlocker block(m_opening);
        m_opening->setDate(SerialToDate(d.OpeningDate));
    }
    SetFirstYear(m_opening->date());
    m_taxOffice->setText(d.TaxOffice);
    // A confirmed return shows the tax authority's rates.
    const bool provisional = m_readOnly || m_confirmed;
    // RateSettingOf replaces the whole of m_rate, so the enterprise's local rates are put aside
    // and restored in places 2 and 3.
    const std::array<double, 4> rates = m_rate.Rates;
    m_rate = RateSettingOf(d);
    m_rate.Rates[0] = provisional ? m_current->Report->GetFloat(m_current, 3, 23) : d.TaxRate;
    m_rate.Rates[1] = provisional ? m_current->Report->GetFloat(m_current, 3, 24) : d.ActualTaxRate;
    // The local rates are the enterprise's.
    m_rate.Rates[2] = rates[2];
    m_rate.Rates[3] = rates[3];
    m_rateSet = d.RateSet;
    ShowRateInfo();
    m_side->setEnabled(!m_readOnly);
    m_rateBox->setEnabled(!m_readOnly);
    if (!m_readOnly) {
        // The head office's registration comes from the enterprise page and is locked here;
        // ValidateBranch takes the locked panel as its sign that there is nothing to check.
        const bool branch = !IsHeadOffice(m_current);
        m_registration->setEnabled(branch);
        m_new->setEnabled(!m_confirmed);
        m_delete->setEnabled(branch && !m_confirmed);
    }
    Refresh();
}

void TfrmBranch::ShowRateInfo()
{
    QString text = DescribeRateSetting(m_rate, m_rateSet);
    // The head office's rate setting is the enterprise's: the text says where it was set, or that
    // the rates shown are last year's not yet confirmed (those of a new enterprise page are the
    // defaults the text names otherwise).
    if (IsHeadOffice(m_current)) {
        // Text and rates are both compared with the defaults. If the setting was never confirmed
        // and both match, the plain description from above stays.
        const TRateSetting fresh = DefaultRateSetting(GetAreaMode(m_info->Declare));
        if (m_rateSet)
            text = QStringLiteral("总机构的税率就是企业的所得税税率，已通过〔企业所得税税率设置...〕或本按钮设置：\r\n") +
                   DescribeRateSetting(m_rate, true);
        else if (RateSettingText(m_rate) != RateSettingText(fresh) || m_rate.Rates != fresh.Rates)
            text = QStringLiteral("总机构的税率就是企业的所得税税率。以下是从上年度申报表结转的税率设置，本年度尚未确认，"
                                  "请通过〔企业所得税税率设置...〕或本按钮确认：\r\n") +
                   DescribeRateSetting(m_rate, true);
    }
    m_rateLabel->setText(text);
    m_rateLabel->setToolTip(text);
}

// Works on a copy, so cancelling the rate dialog leaves m_rate alone. An accepted setting lives
// only in m_rate and m_rateSet until StoreBranch puts it into the record.
void TfrmBranch::EditRates()
{
    if (!m_current)
        return;
    TRateSetting setting = m_rate;
    if (!ConfigureRates(setting, !m_readOnly, 0) || m_readOnly)
        return;
    m_rate = setting;
    m_rateSet = true;
    ShowRateInfo();
}

// Stops at the first wrong entry, with a message and the focus on it, and returns false. It is
// true without checking when nothing is shown, the return is read-only or the registration is
// locked.
bool TfrmBranch::ValidateBranch()
{
    if (!m_current || m_readOnly || !m_registration->isEnabled())
        return true;
    auto refuse = [this](QWidget* edit, const QString& text) {
        ShowErrorMessage(this, text);
        edit->setFocus();
        return false;
    };
    m_taxId->setText(m_taxId->text().trimmed());
    const QString id = m_taxId->text();
    if (!IsTaxpayerIdLength(id.size()))
        return refuse(m_taxId, QStringLiteral("纳税人识别号输入不正确！纳税人识别号不是标准的纳税人识别号格式。"));
    TQvReportData* head = nullptr;
    for (TQvReportData* record : std::as_const(m_records)) {
        if (IsHeadOffice(record))
            head = record;
        // The current record is left out because it may still hold the same id from an earlier
        // store.
        if (record != m_current && BranchIdentityOf(record).TaxpayerId == id)
            return refuse(m_taxId, QStringLiteral("纳税人识别号输入不正确！已经存在相同纳税人识别号的机构。"));
    }
    if (!CheckFilled(m_name, QStringLiteral("机构名称")) || !CheckFilled(m_address, QStringLiteral("地址信息")))
        return false;
    const bool shenzhen = GetAreaMode(m_info->Declare) == 2;
    if (shenzhen && !CheckFilled(m_phone, QStringLiteral("机构联系电话")))
        return false;
    if (!CheckIndustryCode(m_trade))
        return false;
    if (shenzhen && !CheckFilled(m_bank, QStringLiteral("开户银行及账号信息")))
        return false;
    if (!IsHeadOffice(m_current)) {
        // A branch may not open before the head office in the list, nor after the end of the
        // declaration's year. Without a head office record the least date is the lower limit.
        const QDate from = head ? SerialToDate(BranchDetailsOf(head).OpeningDate) : SerialToDate(0);
        if (!CheckDateRange(m_opening, from, QDate(m_year, 12, 31), QStringLiteral("开业日期信息")))
            return false;
    }
    // With an opening in 2001 and a declaration for 2005, a profit year from 2001 to 2005 passes,
    // and so does 0 for none.
    const int profitYear = m_profitYear->value();
    if (profitYear != 0 &&
        !CheckIntegerRange(m_profitYear, profitYear, m_opening->date().year(), m_year, QStringLiteral("获利年度信息")))
        return false;
    // The summary by rate and the make-up of losses need both rates and the period.
    if (m_rate.Rates[0] <= 0 || m_rate.Rates[0] > 1 || m_rate.Rates[1] < 0 || m_rate.Rates[1] > m_rate.Rates[0])
        return refuse(m_rateButton, QStringLiteral("本机构的企业所得税税率信息不正确！请设置适用税率和不高于适用税率的实际征收率。"));
    // The period is read from the record, as this dialog has no field for it; hence the message
    // sends the user to the establishment's own report.
    const TBranchIdentity period = BranchIdentityOf(m_current);
    if (period.Start < 1 || period.End < period.Start)
        return refuse(m_taxId, QStringLiteral("本机构的所属期间不正确！请在本机构的报表中填写所属期间。"));
    return true;
}

// Returns true when there is nothing to store, so that callers may go on, and false only when
// ValidateBranch refused. In that case the record is unchanged.
bool TfrmBranch::StoreBranch()
{
    if (!m_current || m_readOnly)
        return true;
    if (!ValidateBranch())
        return false;
    // Starts from the stored details, not an empty set, because the two histories were already
    // changed in the record and have no field here; a fresh set would wipe them.
    TBranchDetails d = BranchDetailsOf(m_current);
    const bool head = IsHeadOffice(m_current);
    // The head office's registration is the enterprise page's.
    if (!head) {
        d.TaxpayerId = m_taxId->text().trimmed();
        d.ManageCode = m_manageId->text().trimmed();
        d.BranchName = m_name->text().trimmed();
        d.Address = m_address->text().trimmed();
        d.Phone = m_phone->text().trimmed();
        d.Bank = m_bank->text().trimmed();
        d.TaxOffice = m_taxOffice->text().trimmed();
        d.Postcode = m_postcode->text();
        // The field holds the code, a tab and the trade's name; the first six characters are taken
        // as the code.
        d.TradeCode = m_trade->text().left(6).trimmed();
        d.ProfitYear = static_cast<std::uint16_t>(m_profitYear->value());
        d.OpeningDate = DateToSerial(m_opening->date());
    }
    TakeRateSetting(d, m_rate);
    d.RateSet = m_rateSet;
    SetBranchDetails(m_current, d);
    if (m_currentTab > 0)
        m_tabs->setTabText(m_currentTab, d.TaxpayerId);
    return true;
}

// Stores the shown establishment before adding the tab. If its entries were refused only later, in
// TabChanged, the new tab would already stand there.
void TfrmBranch::NewBranch()
{
    if (!m_current || m_readOnly || m_confirmed || !StoreBranch())
        return;
    TQvReportData* fresh = m_current->Report->CreateReportData(nullptr);
    InitNewBranch(fresh, m_info->Declare);
    // The record must be in the list before its tab is made current, since TabChanged looks it up
    // by the tab's index.
    m_records.append(fresh);
    m_tabs->addTab(QStringLiteral("新建机构"));
    m_tabs->setCurrentIndex(m_tabs->count() - 1);
    m_taxId->setFocus();
}

void TfrmBranch::DeleteBranch()
{
    if (!m_current || m_readOnly || m_confirmed || IsHeadOffice(m_current))
        return;
    const TBranchDetails d = BranchDetailsOf(m_current);
    if (!AskYesNo(this, QStringLiteral("你确认要删除有关分支机构(%1)－〖%2〗的有关信息？").arg(d.TaxpayerId, d.BranchName)))
        return;
    TQvReportData* record = m_current;
    const int tab = m_currentTab;
    // Cleared first, so that the following TabChanged does not validate and store the record being
    // deleted.
    m_current = nullptr;
    {
        // Record and tab go together with signals blocked, which keeps their indexes in step
        // before anything looks a record up again.
        const QSignalBlocker block(m_tabs);
        if (tab > 0)
            m_tabs->setCurrentIndex(tab - 1);
        m_records.removeAt(tab);
        m_tabs->removeTab(tab);
    }
    record->Report->FreeReportData(record);
    m_currentTab = -1;
    if (tab > 0) {
        TabChanged(tab - 1);
    } else {
        // Nothing is shown until the user picks a tab.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(-1);
        ShowBranch();
    }
    if (m_tabs->count() == 0) {
        m_tabs->setEnabled(false);
        btnOK->setEnabled(false);
    }
}

void TfrmBranch::PickTradeCode()
{
    if (m_readOnly || !m_registration->isEnabled())
        return;
    const QString code = SelectTradeCode(this, m_trade->text().left(6), 1);
    // An empty code leaves the old trade in place. Otherwise the text takes the same form
    // ShowBranch gives it, code first, which StoreBranch relies on.
    if (!code.isEmpty())
        m_trade->setText(code + u'\t' + GetTradeCodeName(code));
}

// --- the profit history of the shown establishment ----------------------------------------------

void TfrmBranch::SetFirstYear(const QDate& opening)
{
    // The date field's least date is its empty value.
    const bool none = opening <= m_opening->minimumDate();
    FirstYear = none ? NoOpeningYear : opening.year();
    // Below the years, the entry's empty value.
    m_entryYear->setSpecialValueText(none ? QStringLiteral(" ") : QString());
    // An opening in 2001 with a last year of 2004 gives 2001 to 2004. An opening in 2005 would
    // turn the limits round, so they are ordered here and EntryProblem refuses the entry. Without
    // an opening date the range gets one more year below, which the box shows as blank.
    m_entryYear->setRange(std::min(FirstYear, LastYear) - (none ? 1 : 0), std::max(FirstYear, LastYear));
    if (none)
        m_entryYear->setValue(m_entryYear->minimum());
    UpdateButtons();
}

// Reads from the record each time, so it includes changes made through ChangeShownHistory. The
// base editor's tab decides between the audited and the ordinary history.
QList<TBranchProfitYear> TfrmBranch::ShownHistory() const
{
    if (!m_current)
        return {};
    const TBranchDetails d = BranchDetailsOf(m_current);
    return CurrentTab() == AuditTab ? d.AuditHistory : d.ProfitHistory;
}

// Hands the shown history to change for editing in place and writes the details back. The details
// are a local copy, so without the last step the edit would be lost. Does nothing when read-only
// or when no establishment is shown.
template <class F>
void TfrmBranch::ChangeShownHistory(F change)
{
    if (!m_current || m_readOnly)
        return;
    TBranchDetails d = BranchDetailsOf(m_current);
    change(CurrentTab() == AuditTab ? d.AuditHistory : d.ProfitHistory);
    SetBranchDetails(m_current, d);
}

void TfrmBranch::FillList()
{
    // Years outside the range are only left out of the list; they stay in the record and appear
    // again if the opening date is corrected.
    for (const TBranchProfitYear& y : ShownHistory())
        if (YearInRange(y.Year)) {
            QTreeWidgetItem* row = AddRow(QString::number(y.Year), {QString::number(y.Year), QString::asprintf("%0.2f", y.Profit),
                                                                    PercentText(y.TaxRate), PercentText(y.LevyRate)});
            // The exact numbers are kept beside the cell text, which is rounded to two decimals;
            // EntryDiffers compares against them.
            row->setData(1, Qt::UserRole, y.Profit);
            row->setData(2, Qt::UserRole, y.TaxRate);
            row->setData(3, Qt::UserRole, y.LevyRate);
        }
    rlList->sortItems(0, Qt::AscendingOrder);
}

// The same text FillList gives a row as its key, and the one DeleteRow turns back into a year.
QString TfrmBranch::EntryKey() const { return QString::number(m_entryYear->value()); }

// Gives the first reason why the entry cannot be stored, or an empty string when it can.
QString TfrmBranch::EntryProblem() const
{
    if (!m_current)
        return QStringLiteral("请先选择一个机构。");
    if (FirstYear > LastYear)
        return QStringLiteral("本机构%1年开业，没有%2年以前年度的盈亏情况可以填写；开业更早的机构，请先修改开业日期。")
            .arg(FirstYear)
            .arg(m_year);
    // Tested before the value, because a blank year box still has a number, the lowest of its
    // range.
    if (m_entryYear->text().trimmed().isEmpty())
        return QStringLiteral("请填写年度。");
    if (!YearInRange(m_entryYear->value()))
        return QStringLiteral("年度应在%1年至%2年之间。").arg(FirstYear).arg(LastYear);
    if (RateOf(m_entryTaxRate->currentText()) <= 0)
        return QStringLiteral("请填写该年度的适用税率。");
    // A blank actual rate is accepted and stored as 0. Text such as "abc" is refused, since RateOf
    // would turn it into 0 without a word.
    if (!m_entryLevyRate->currentText().trimmed().isEmpty() && !TypedRate(m_entryLevyRate->currentText()))
        return QStringLiteral("该年度的实际征收率“%1”不是数字，请重新填写。").arg(m_entryLevyRate->currentText().trimmed());
    return QString();
}

bool TfrmBranch::EntryDiffers(const QTreeWidgetItem* row) const
{
    // Amounts count as equal within a tenth of a cent. The rates' limit only absorbs
    // floating-point noise from dividing per cents: 7.5% against 7.6% differs by 0.001 and is
    // seen.
    return std::abs(m_entryProfit->value() - row->data(1, Qt::UserRole).toDouble()) > 0.001 ||
           std::abs(RateOf(m_entryTaxRate->currentText()) - row->data(2, Qt::UserRole).toDouble()) > 1e-9 ||
           std::abs(RateOf(m_entryLevyRate->currentText()) - row->data(3, Qt::UserRole).toDouble()) > 1e-9;
}

void TfrmBranch::TakeRow(const QTreeWidgetItem* row)
{
    m_entryYear->setValue(row->text(0).toInt());
    m_entryProfit->setValue(row->data(1, Qt::UserRole).toDouble());
    m_entryTaxRate->setCurrentText(row->text(2));
    m_entryLevyRate->setCurrentText(row->text(3));
}

// The last record of the year takes the entry; a year without one is appended.
void TfrmBranch::StoreEntry()
{
    const TBranchProfitYear entry{static_cast<std::uint16_t>(m_entryYear->value()), m_entryProfit->value(),
                                  RateOf(m_entryTaxRate->currentText()), RateOf(m_entryLevyRate->currentText())};
    ChangeShownHistory([&](QList<TBranchProfitYear>& history) {
        // The search runs from the end: with records for 2001, 2002 and 2001, an entry for 2001
        // replaces the third and leaves the first.
        for (qsizetype i = history.size() - 1; i >= 0; --i)
            if (history[i].Year == entry.Year) {
                history[i] = entry;
                return;
            }
        history.append(entry);
    });
}

// Removes every record of the year, unlike StoreEntry, which replaces just one; otherwise an
// earlier duplicate would show up once the later one was gone.
void TfrmBranch::DeleteRow(const QString& key)
{
    const int year = key.toInt();
    ChangeShownHistory([year](QList<TBranchProfitYear>& history) {
        history.removeIf([year](const TBranchProfitYear& y) { return y.Year == year; });
    });
}

bool TfrmBranch::eventFilter(QObject* watched, QEvent* event)
{
    // Typing into the trade code or double-clicking it opens the picker; moving on passes.
    if (watched == m_trade) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            PickTradeCode();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            static const QList<int> passing{Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
                                            Qt::Key_Escape, Qt::Key_Control, Qt::Key_Alt,    Qt::Key_Shift};
            // Combinations with Ctrl or Alt pass through, so copying and shortcuts still work.
            // Other keys, such as letters, digits or Delete, open the picker and go no further, as
            // the field is read-only.
            if (!passing.contains(key->key()) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                PickTradeCode();
                return true;
            }
        }
    }
    return THistoryEditor::eventFilter(watched, event);
}

// --- OK ------------------------------------------------------------------------------------------

void TfrmBranch::accept()
{
    // On a read-only return OK closes the dialog as a cancel, so ShowBranchList recalculates
    // nothing.
    if (m_readOnly) {
        reject();
        return;
    }
    // Tabs left earlier were stored by TabChanged, so only the shown one is outstanding. If it is
    // refused the dialog stays open.
    if (!StoreBranch())
        return;
    THistoryEditor::accept();
}

// Replaces the declaration's establishments with the working copies. Pointers to the old records
// are dead afterwards.
void TfrmBranch::Commit()
{
    TDeclareRec* decl = m_info->Declare;
    // Looping over a copy of the list keeps the loop valid even if freeing a record changes the
    // list itself.
    const QList<TQvReportData*> old = *decl->ReportDataList;
    for (TQvReportData* data : old)
        if (data->Report->GetCode() == IdA1001)
            data->Report->FreeReportData(data);
    TRepEINFOData* page = EINFOOf(m_info);
    for (TQvReportData* record : std::as_const(m_records)) {
        AttachReportData(record, decl);
        const TBranchDetails d = BranchDetailsOf(record);
        record->Name = QStringLiteral("A1001 〖%1〗").arg(d.BranchName);
        // The head office's setting is also the enterprise's. The local rates come from m_rate,
        // where they were kept for all tabs, and not from the record.
        if (page && d.TaxpayerId == page->TaxpayerId) {
            TRateSetting setting = RateSettingOf(d);
            setting.Rates[2] = m_rate.Rates[2];
            setting.Rates[3] = m_rate.Rates[3];
            TakeRateSetting(*page, setting);
            page->RateSet = d.RateSet;
        }
    }
    // The declaration owns the records now; left in the list, they would be freed by the
    // destructor.
    m_records.clear();
}

// Returns true only after OK on a dialog that could be opened. On success an A1001 page passed as
// data has been freed by Commit, so the caller must go on with the record given in chosen.
bool ShowBranchList(TQvReportData* data, bool addNew, TQvReportData** chosen)
{
    if (chosen)
        *chosen = nullptr;
    if (!data || !data->Declare || !data->Declare->ReportDataList)
        return false;
    TDeclareRec* decl = data->Declare;
    // Opened from an establishment's page, the dialog starts on that establishment; from another
    // page the id is empty and the first tab is shown.
    QString selected = data->Report->GetCode() == IdA1001 ? BranchIdentityOf(data).TaxpayerId : QString();
    if (addNew)
        selected = QString::fromUtf16(NewBranchKey);
    IQvDeclare2* owner = OwnerOf(decl);
    TQvReportData* info = owner ? owner->FindReportData(decl, IdEINFO) : nullptr;
    if (!info)
        return false;
    // Taken before the dialog so that the rates are passed on below only if they really changed.
    const std::array<double, 4> rates = EnterpriseRates(decl);
    {
        // From here on data may be gone, so the code below uses decl, owner and info. The
        // enterprise page survives, since Commit frees only A1001 records.
        TfrmBranch dialog(QApplication::activeWindow(), selected, info);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The establishments compute with their new settings (and take their names), the enterprise
    // page hands on the rates the head office's setting gave it, the summary by rate follows.
    const TReportDataList list = *decl->ReportDataList;
    for (TQvReportData* record : list)
        if (record->Report->GetCode() == IdA1001)
            record->Report->Recalculate(record);
    info->Report->Recalculate(info);
    if (EnterpriseRates(decl) != rates)
        GiveEnterpriseRates(decl);
    if (TQvReportData* summary = owner->FindReportData(decl, IdA1000))
        summary->Report->Recalculate(summary);
    if (selected.isEmpty() || !chosen)
        return true;
    // Searched from the end, so that with addNew the last establishment in the list is taken. If
    // the id was changed or its branch deleted in the dialog, the declaration's own lookup
    // supplies one instead.
    TQvReportData* shown = nullptr;
    for (qsizetype i = list.size() - 1; i >= 0 && !shown; --i)
        if (list[i]->Report->GetCode() == IdA1001 && (addNew || BranchIdentityOf(list[i]).TaxpayerId == selected))
            shown = list[i];
    *chosen = shown ? shown : owner->FindReportData(decl, IdA1001);
    return true;
}

}  // namespace Fgn2004
