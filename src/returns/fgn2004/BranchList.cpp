#include "BranchList.h"

#include "DeclareDialogs.h"
#include "DeclareIntf.h"
#include "FgnCommon.h"
#include "FgnConst.h"
#include "FgnReports.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportA1001.h"
#include "ReportEINFO.h"
#include "StandCodeItem.h"
#include "UnitCustomDeclare.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTreeWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

IQvDeclare2* OwnerOf(const TDeclareRec* decl) { return decl ? dynamic_cast<IQvDeclare2*>(decl->Declare) : nullptr; }

QString TaxpayerIdOf(const TQvReportData* record)
{
    return ReadBranchIdentity(TBlockReport::BlockBytes(record)).TaxpayerId;
}

// A rate as the entry row shows it ("30%", "7.5%"), as a percentage; 0 when unreadable.
double PercentOf(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    return t.trimmed().toDouble();
}

QString PercentText(double fraction) { return QString::asprintf("%0.2f", fraction * 100) + u'%'; }

QList<TBranchProfitYear>& ShownList(TBranchDetails& d, bool audit) { return audit ? d.AuditHistory : d.ProfitHistory; }

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    return edit;
}

}  // namespace

TfrmBranch::TfrmBranch(QWidget* owner, const QString& selected, TQvReportData* info)
    : QDialog(owner), m_info(info), m_readOnly(IsReportReadOnly(info)), m_confirmed(IsDeclareConfirmed(info)),
      m_year(GetDeclareYear(info->Declare))
{
    setWindowTitle(QStringLiteral("分支机构情况列表"));
    setObjectName(QStringLiteral("TfrmBranch"));
    if (const TRepEINFOData* page = EINFOOf(info)) {
        m_rates[2] = page->LocalTaxRate;
        m_rates[3] = page->ActualLocalTaxRate;
    }

    auto* layout = new QVBoxLayout(this);
    auto* listLabel = new QLabel(QStringLiteral("总、分支机构列表(&E)："), this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("rtEList"));
    m_tabs->setExpanding(false);
    listLabel->setBuddy(m_tabs);
    layout->addWidget(listLabel);
    layout->addWidget(m_tabs);

    m_side = new QWidget(this);
    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(0, 0, 0, 0);
    auto* buttonRow = new QHBoxLayout;
    m_new = new QPushButton(QStringLiteral("新建(&N)"), m_side);
    m_new->setObjectName(QStringLiteral("btnNew"));
    m_delete = new QPushButton(QStringLiteral("删除当前机构(&L)"), m_side);
    m_delete->setObjectName(QStringLiteral("btnDeleteCol"));
    buttonRow->addWidget(m_new);
    buttonRow->addWidget(m_delete);
    buttonRow->addStretch();
    side->addLayout(buttonRow);

    m_registration = new QWidget(m_side);
    m_registration->setObjectName(QStringLiteral("rzp"));
    auto* form = new QFormLayout(m_registration);
    m_taxId = NewEdit(m_registration, "reTaxid", 17);
    connect(m_taxId, &QLineEdit::textEdited, this, [this](const QString& text) {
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
    m_profitYear->setRange(0, 9999);
    m_opening = new QDateEdit(m_registration);
    m_opening->setObjectName(QStringLiteral("reStart"));
    m_opening->setCalendarPopup(true);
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

    m_rateBox = new QGroupBox(QStringLiteral("本年所得税税率信息："), m_side);
    m_rateBox->setObjectName(QStringLiteral("rgbRateInfo"));
    auto* rateLayout = new QVBoxLayout(m_rateBox);
    m_rateLabel = new QLabel(m_rateBox);
    m_rateLabel->setObjectName(QStringLiteral("lbRate"));
    rateLayout->addWidget(m_rateLabel);
    side->addWidget(m_rateBox);
    side->addStretch();

    auto* historyBox = new QGroupBox(QStringLiteral("本机构历史盈亏情况："), this);
    auto* history = new QVBoxLayout(historyBox);
    m_historyTabs = new QTabBar(historyBox);
    m_historyTabs->setObjectName(QStringLiteral("rzt"));
    m_historyTabs->addTab(QStringLiteral("企业申报数据(&R)"));
    m_historyTabs->addTab(QStringLiteral("主管机关审核数据(&T)"));
    history->addWidget(m_historyTabs);
    m_profits = new QTreeWidget(historyBox);
    m_profits->setObjectName(QStringLiteral("rlProfits"));
    m_profits->setRootIsDecorated(false);
    m_profits->setHeaderLabels({QStringLiteral("年度"), QStringLiteral("利润（亏损）总额"), QStringLiteral("适用税率（％）"),
                                QStringLiteral("实际征收率（％）")});
    m_profits->setSortingEnabled(true);
    m_profits->sortByColumn(0, Qt::AscendingOrder);
    history->addWidget(m_profits);
    m_historyButtons = new QWidget(historyBox);
    auto* historyButtons = new QHBoxLayout(m_historyButtons);
    historyButtons->setContentsMargins(0, 0, 0, 0);
    m_append = new QPushButton(QStringLiteral("添加(&A)"), m_historyButtons);
    m_append->setObjectName(QStringLiteral("btnAppend"));
    m_modify = new QPushButton(QStringLiteral("修改(&M)"), m_historyButtons);
    m_modify->setObjectName(QStringLiteral("btnModify"));
    m_deleteYear = new QPushButton(QStringLiteral("删除(&D)"), m_historyButtons);
    m_deleteYear->setObjectName(QStringLiteral("btnDelete"));
    historyButtons->addStretch();
    historyButtons->addWidget(m_append);
    historyButtons->addWidget(m_modify);
    historyButtons->addWidget(m_deleteYear);
    m_historyEntry = new QWidget(historyBox);
    m_historyEntry->setObjectName(QStringLiteral("rzp1"));
    auto* entry = new QHBoxLayout(m_historyEntry);
    entry->setContentsMargins(0, 0, 0, 0);
    m_entryYear = new QSpinBox(m_historyEntry);
    m_entryYear->setObjectName(QStringLiteral("rsYear"));
    m_entryProfit = new QDoubleSpinBox(m_historyEntry);
    m_entryProfit->setObjectName(QStringLiteral("rnProfit"));
    m_entryProfit->setDecimals(2);
    m_entryProfit->setRange(-1e13, 1e13);
    m_entryProfit->setGroupSeparatorShown(true);
    auto newRates = [this](const char* name, const QStringList& items) {
        auto* combo = new QComboBox(m_historyEntry);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setEditable(true);
        combo->addItems(items);
        combo->setCurrentIndex(0);
        return combo;
    };
    m_entryTaxRate = newRates("rcTaxRate", {QStringLiteral("30%"), QStringLiteral("24%"), QStringLiteral("15%")});
    m_entryLevyRate = newRates("rcFactRate", {QStringLiteral("30%"), QStringLiteral("24%"), QStringLiteral("15%"),
                                              QStringLiteral("12%"), QStringLiteral("7.5%")});
    entry->addWidget(m_entryYear);
    entry->addWidget(m_entryProfit, 1);
    entry->addWidget(m_entryTaxRate);
    entry->addWidget(m_entryLevyRate);
    history->addWidget(m_historyEntry);
    history->addWidget(m_historyButtons);
    auto* memo = new QLabel(QStringLiteral("1、历史盈亏情况只填写开业年度至上年度的数据；\n"
                                           "2、利润（亏损）总额按各年度申报数据填写，亏损以负数填写；\n"
                                           "3、适用税率及实际征收率按各年度实际执行的税率填写。"),
                            historyBox);
    memo->setObjectName(QStringLiteral("lbMemo"));
    memo->setWordWrap(true);
    memo->setStyleSheet(QStringLiteral("color: red"));
    history->addWidget(memo);
    if (m_readOnly) {
        m_historyButtons->hide();
        m_historyEntry->hide();
    }

    auto* body = new QHBoxLayout;
    body->addWidget(m_side, 1);
    body->addWidget(historyBox, 1);
    layout->addLayout(body);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    m_ok = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    layout->addWidget(buttons);

    connect(m_historyTabs, &QTabBar::currentChanged, this, &TfrmBranch::ShowHistory);
    connect(m_profits, &QTreeWidget::itemSelectionChanged, this, &TfrmBranch::HistorySelected);
    connect(m_entryYear, &QSpinBox::valueChanged, this, &TfrmBranch::HistoryEntryChanged);
    connect(m_entryProfit, &QDoubleSpinBox::valueChanged, this, &TfrmBranch::HistoryEntryChanged);
    connect(m_entryTaxRate, &QComboBox::currentTextChanged, this, &TfrmBranch::HistoryEntryChanged);
    connect(m_entryLevyRate, &QComboBox::currentTextChanged, this, &TfrmBranch::HistoryEntryChanged);
    connect(m_append, &QPushButton::clicked, this, [this] { StoreHistoryYear(false); });
    connect(m_modify, &QPushButton::clicked, this, [this] { StoreHistoryYear(true); });
    connect(m_deleteYear, &QPushButton::clicked, this, &TfrmBranch::DeleteHistoryYear);
    connect(m_opening, &QDateEdit::dateChanged, this, [this](QDate date) {
        m_entryYear->setMinimum(date.year());
        HistoryEntryChanged();
    });
    connect(m_new, &QPushButton::clicked, this, &TfrmBranch::NewBranch);
    connect(m_delete, &QPushButton::clicked, this, &TfrmBranch::DeleteBranch);

    // Working copies of the declaration's establishments.
    int shown = -1;
    IQvDeclare2* declare = OwnerOf(info->Declare);
    for (TQvReportData* data : std::as_const(*info->Declare->ReportDataList)) {
        if (data->Report->GetCode() != IdA1001)
            continue;
        TQvReportData* copy = data->Report->CreateReportData(nullptr);
        data->Report->CopyData(data, copy);
        m_records.append(copy);
        if (shown < 0 && !selected.isEmpty() && TaxpayerIdOf(copy) == selected)
            shown = m_records.size() - 1;
    }
    if (shown < 0 && !m_records.isEmpty())
        shown = 0;
    if (selected == QStringView(NewBranchKey)) {
        if (IQvReport* report = declare ? declare->FindReport(IdA1001) : nullptr) {
            TQvReportData* fresh = report->CreateReportData(nullptr);
            TBlockReport::SetBlockBytes(fresh, NewBranchBlock(info->Declare->SB, info->Declare->SE, QString(), QString()));
            m_records.append(fresh);
            shown = m_records.size() - 1;
        }
    }
    connect(m_tabs, &QTabBar::currentChanged, this, &TfrmBranch::TabChanged);
    RebuildTabs();
    if (shown >= 0) {
        m_tabs->setCurrentIndex(shown);
        TabChanged(shown);
    } else {
        ShowBranch();
    }
}

TfrmBranch::~TfrmBranch()
{
    for (TQvReportData* record : std::as_const(m_records))
        record->Report->FreeReportData(record);
}

bool TfrmBranch::IsHeadOffice(const TQvReportData* record) const
{
    const TRepEINFOData* page = EINFOOf(m_info);
    return record && page && IsEnterpriseId(TaxpayerIdOf(record), page->TaxpayerId);
}

void TfrmBranch::RebuildTabs()
{
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_current = nullptr;
    m_currentTab = -1;
    for (TQvReportData* record : std::as_const(m_records)) {
        const QString id = TaxpayerIdOf(record);
        m_tabs->addTab(id.isEmpty() ? QStringLiteral("新建机构") : id);
    }
    m_tabs->setEnabled(!m_records.isEmpty());
}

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

void TfrmBranch::ShowBranch()
{
    m_new->setEnabled(false);
    m_delete->setEnabled(false);
    if (!m_current) {
        m_side->setEnabled(false);
        ShowHistory();
        return;
    }
    const TBranchDetails d = ReadBranchDetails(TBlockReport::BlockBytes(m_current));
    m_taxId->setText(d.TaxpayerId);
    m_manageId->setText(d.ManageCode);
    m_name->setText(d.BranchName);
    m_address->setText(d.Address);
    m_postcode->setText(d.Postcode);
    m_phone->setText(d.Phone);
    m_trade->setText(d.TradeCode.isEmpty() ? QString() : d.TradeCode + u'\t' + GetTradeCodeName(d.TradeCode));
    m_bank->setText(d.Bank);
    m_profitYear->setValue(d.ProfitYear);
    m_opening->setDate(SerialToDate(d.OpeningDate));
    m_taxOffice->setText(d.TaxOffice);
    m_rates[0] = d.TaxRate;
    m_rates[1] = d.ActualTaxRate;
    m_approvalText = d.ApprovalText;
    m_fullRateCode = (d.RateSet ? QStringLiteral("1") : QStringLiteral("0")) + d.RateCode + d.ReductionCode +
                     QString::number(d.ReductionType) + d.ReductionYear;
    ShowRateInfo();
    m_side->setEnabled(!m_readOnly);
    if (!m_readOnly) {
        const bool branch = !IsHeadOffice(m_current);
        m_registration->setEnabled(branch);
        m_new->setEnabled(!m_confirmed);
        m_delete->setEnabled(branch && !m_confirmed);
    }
    ShowHistory();
}

void TfrmBranch::ShowRateInfo()
{
    const QString text = DescribeRate(m_fullRateCode, m_rates[0], m_rates[1], m_rates[2], m_rates[3]);
    m_rateLabel->setText(text);
    m_rateLabel->setToolTip(text);
}

bool TfrmBranch::ValidateBranch()
{
    if (!m_current || m_readOnly || !m_registration->isEnabled())
        return true;
    auto refuse = [this](QLineEdit* edit, const QString& text) {
        ShowErrorMessage(this, text);
        edit->setFocus();
        return false;
    };
    m_taxId->setText(m_taxId->text().trimmed());
    const QString id = m_taxId->text();
    if (id.size() != 15 && id.size() != 17)
        return refuse(m_taxId, QStringLiteral("纳税人识别号输入不正确！纳税人识别号不是标准的纳税人识别号格式。"));
    TQvReportData* head = nullptr;
    for (TQvReportData* record : std::as_const(m_records)) {
        if (IsHeadOffice(record))
            head = record;
        if (record != m_current && TaxpayerIdOf(record) == id)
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
        const QDate from = head ? SerialToDate(ReadBranchDetails(TBlockReport::BlockBytes(head)).OpeningDate)
                                : SerialToDate(0);
        if (!CheckDateRange(m_opening, from, QDate(m_year, 12, 31), QStringLiteral("开业日期信息")))
            return false;
    }
    const int profitYear = m_profitYear->value();
    return profitYear == 0 ||
           CheckIntegerRange(m_profitYear, profitYear, m_opening->date().year(), m_year, QStringLiteral("获利年度信息"));
}

bool TfrmBranch::StoreBranch()
{
    if (!m_current || m_readOnly)
        return true;
    if (!ValidateBranch())
        return false;
    TBranchDetails d = ReadBranchDetails(TBlockReport::BlockBytes(m_current));
    d.TaxpayerId = m_taxId->text().trimmed();
    d.ManageCode = m_manageId->text().trimmed();
    d.BranchName = m_name->text().trimmed();
    d.Address = m_address->text().trimmed();
    d.Phone = m_phone->text().trimmed();
    d.Bank = m_bank->text().trimmed();
    d.TaxOffice = m_taxOffice->text().trimmed();
    d.Postcode = m_postcode->text();
    d.TradeCode = m_trade->text().left(6).trimmed();
    d.ProfitYear = static_cast<std::uint16_t>(m_profitYear->value());
    d.OpeningDate = DateToSerial(m_opening->date());
    d.TaxRate = m_rates[0];
    d.ActualTaxRate = m_rates[1];
    d.ApprovalText = m_approvalText;
    d.RateSet = m_fullRateCode.startsWith(u'1');
    d.RateCode = m_fullRateCode.mid(1, 3);
    d.ReductionCode = m_fullRateCode.mid(4, 2);
    bool ok = false;
    const int type = m_fullRateCode.mid(6, 1).toInt(&ok);
    d.ReductionType = ok ? static_cast<std::uint8_t>(type) : 0;
    d.ReductionYear = m_fullRateCode.size() > 7 ? m_fullRateCode.mid(7, 1) : QStringLiteral("0");
    TBlockReport::SetBlockBytes(m_current, WriteBranchDetails(TBlockReport::BlockBytes(m_current), d));
    if (m_currentTab > 0)
        m_tabs->setTabText(m_currentTab, d.TaxpayerId);
    return true;
}

void TfrmBranch::NewBranch()
{
    if (!m_current || m_readOnly || m_confirmed || !StoreBranch())
        return;
    TQvReportData* fresh = m_current->Report->CreateReportData(nullptr);
    TBlockReport::SetBlockBytes(fresh, NewBranchBlock(m_info->Declare->SB, m_info->Declare->SE, QString(), QString()));
    m_records.append(fresh);
    m_tabs->addTab(QStringLiteral("新建机构"));
    m_tabs->setCurrentIndex(m_tabs->count() - 1);
    m_name->setFocus();
}

void TfrmBranch::DeleteBranch()
{
    if (!m_current || m_readOnly || m_confirmed || IsHeadOffice(m_current))
        return;
    const TBranchDetails d = ReadBranchDetails(TBlockReport::BlockBytes(m_current));
    if (!AskYesNo(this, QStringLiteral("你确认要删除有关分支机构(%1)－〖%2〗的有关信息？").arg(d.TaxpayerId, d.BranchName)))
        return;
    TQvReportData* record = m_current;
    const int tab = m_currentTab;
    m_current = nullptr;
    {
        const QSignalBlocker block(m_tabs);
        if (tab > 0)
            m_tabs->setCurrentIndex(tab - 1);
        m_records.removeAt(tab);
        m_tabs->removeTab(tab);
    }
    record->Report->FreeReportData(record);
    if (tab > 0) {
        m_currentTab = -1;
        TabChanged(tab - 1);
    } else {
        // Nothing is shown until the user picks a tab.
        m_currentTab = -1;
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(-1);
        ShowBranch();
    }
    if (m_tabs->count() == 0) {
        m_tabs->setEnabled(false);
        m_ok->setEnabled(false);
    }
}

void TfrmBranch::PickTradeCode()
{
    if (m_readOnly || !m_registration->isEnabled())
        return;
    const QString code = SelectTradeCode(this, m_trade->text().left(6), 1);
    if (!code.isEmpty())
        m_trade->setText(code + u'\t' + GetTradeCodeName(code));
}

bool TfrmBranch::HistoryEditable() const
{
    return m_current && !m_readOnly && m_historyTabs->currentIndex() == (m_confirmed ? 1 : 0);
}

void TfrmBranch::ShowHistory()
{
    m_profits->clear();
    m_deleteYear->setEnabled(false);
    if (!m_current) {
        HistoryEntryChanged();
        return;
    }
    m_historyTabs->setVisible(m_confirmed);
    if (!m_confirmed) {
        const QSignalBlocker block(m_historyTabs);
        m_historyTabs->setCurrentIndex(0);
    }
    TBranchDetails d = ReadBranchDetails(TBlockReport::BlockBytes(m_current));
    const int first = SerialToDate(d.OpeningDate).year();
    const int last = QDate::currentDate().year() - 1;
    m_entryYear->setRange(first, std::max(first, last));
    for (const TBranchProfitYear& year : ShownList(d, m_historyTabs->currentIndex() == 1)) {
        if (year.Year < first || year.Year > last)
            continue;
        auto* item = new QTreeWidgetItem(m_profits, {QString::number(year.Year), QString::asprintf("%0.2f", year.Profit),
                                                     PercentText(year.TaxRate), PercentText(year.LevyRate)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_historyEntry->setEnabled(HistoryEditable());
    m_historyButtons->setEnabled(HistoryEditable());
    m_profits->sortByColumn(0, Qt::AscendingOrder);
    HistoryEntryChanged();
}

void TfrmBranch::HistorySelected()
{
    QTreeWidgetItem* item = m_profits->currentItem();
    const bool selected = item && item->isSelected();
    m_deleteYear->setEnabled(selected && HistoryEditable());
    if (!selected)
        return;
    bool ok = false;
    const int year = item->text(0).toInt(&ok);
    m_entryYear->setValue(ok ? year : m_entryYear->minimum());
    m_entryProfit->setValue(item->text(1).toDouble());
    m_entryTaxRate->setCurrentText(item->text(2));
    m_entryLevyRate->setCurrentText(item->text(3));
    HistoryEntryChanged();
}

void TfrmBranch::HistoryEntryChanged()
{
    m_append->setEnabled(false);
    m_modify->setEnabled(false);
    if (!m_current || !HistoryEditable())
        return;
    const int year = m_entryYear->value();
    const int first = SerialToDate(ReadBranchDetails(TBlockReport::BlockBytes(m_current)).OpeningDate).year();
    if (year < first || year >= QDate::currentDate().year() || PercentOf(m_entryTaxRate->currentText()) == 0)
        return;
    const bool listed = !m_profits->findItems(QString::number(year), Qt::MatchExactly, 0).isEmpty();
    (listed ? m_modify : m_append)->setEnabled(true);
}

void TfrmBranch::StoreHistoryYear(bool modify)
{
    HistoryEntryChanged();
    if (!(modify ? m_modify : m_append)->isEnabled())
        return;
    TBranchProfitYear entry;
    entry.Year = static_cast<std::uint16_t>(m_entryYear->value());
    entry.Profit = m_entryProfit->value();
    entry.TaxRate = PercentOf(m_entryTaxRate->currentText()) / 100;
    entry.LevyRate = PercentOf(m_entryLevyRate->currentText()) / 100;
    TBranchDetails d = ReadBranchDetails(TBlockReport::BlockBytes(m_current));
    const bool audit = m_historyTabs->currentIndex() == 1;
    QList<TBranchProfitYear>& list = ShownList(d, audit);
    auto at = std::find_if(list.rbegin(), list.rend(), [&](const TBranchProfitYear& y) { return y.Year == entry.Year; });
    if (at != list.rend())
        *at = entry;
    else
        list.append(entry);
    // An unconfirmed record keeps its declared history in both places, as it is stored.
    if (!audit)
        d.AuditHistory = d.ProfitHistory;
    TBlockReport::SetBlockBytes(m_current, WriteBranchDetails(TBlockReport::BlockBytes(m_current), d));
    ShowHistory();
}

void TfrmBranch::DeleteHistoryYear()
{
    QTreeWidgetItem* item = m_profits->currentItem();
    if (!item || !HistoryEditable())
        return;
    const int year = item->text(0).toInt();
    TBranchDetails d = ReadBranchDetails(TBlockReport::BlockBytes(m_current));
    const bool audit = m_historyTabs->currentIndex() == 1;
    ShownList(d, audit).removeIf([&](const TBranchProfitYear& y) { return y.Year == year; });
    if (!audit)
        d.AuditHistory = d.ProfitHistory;
    TBlockReport::SetBlockBytes(m_current, WriteBranchDetails(TBlockReport::BlockBytes(m_current), d));
    ShowHistory();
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
            const int key = static_cast<QKeyEvent*>(event)->key();
            static const QList<int> passing{Qt::Key_Tab,     Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
                                            Qt::Key_Escape,  Qt::Key_Control, Qt::Key_Alt,    Qt::Key_Shift};
            if (!passing.contains(key) && !(static_cast<QKeyEvent*>(event)->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                PickTradeCode();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmBranch::accept()
{
    if (m_readOnly) {
        reject();
        return;
    }
    if (!StoreBranch())
        return;
    TDeclareRec* decl = m_info->Declare;
    const QList<TQvReportData*> old = *decl->ReportDataList;
    for (TQvReportData* data : old)
        if (data->Report->GetCode() == IdA1001)
            data->Report->FreeReportData(data);
    TRepEINFOData* page = EINFOOf(m_info);
    for (TQvReportData* record : std::as_const(m_records)) {
        AttachReportData(record, decl);
        const TBranchDetails d = ReadBranchDetails(TBlockReport::BlockBytes(record));
        record->Name = QStringLiteral("A1001 〖%1〗").arg(d.BranchName);
        if (page && IsEnterpriseId(d.TaxpayerId, page->TaxpayerId)) {
            page->RateSet = d.RateSet;
            page->RateCode = d.RateCode;
            page->ReductionCode = d.ReductionCode;
            page->ReductionType = d.ReductionType;
            page->ReductionYear = d.ReductionYear;
            page->ApprovalText = d.ApprovalText;
            page->TaxRate = d.TaxRate;
            page->ActualTaxRate = d.ActualTaxRate;
            page->LocalTaxRate = m_rates[2];
            page->ActualLocalTaxRate = m_rates[3];
        }
    }
    m_records.clear();
    QDialog::accept();
}

bool ShowBranchList(TQvReportData* data, bool addNew)
{
    if (!data || !data->Declare || !data->Declare->ReportDataList)
        return false;
    TDeclareRec* decl = data->Declare;
    QString selected = data->Report->GetCode() == IdA1001 ? TaxpayerIdOf(data) : QString();
    if (addNew)
        selected = QString::fromUtf16(NewBranchKey);
    IQvDeclare2* owner = OwnerOf(decl);
    TQvReportData* info = owner ? owner->FindReportData(decl, IdEINFO) : nullptr;
    if (!info)
        return false;
    {
        TfrmBranch dialog(QApplication::activeWindow(), selected, info);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (selected.isEmpty())
        return true;
    TQvReportData* shown = nullptr;
    const TReportDataList& list = *decl->ReportDataList;
    for (qsizetype i = list.size() - 1; i >= 0 && !shown; --i)
        if (list[i]->Report->GetCode() == IdA1001 && (addNew || TaxpayerIdOf(list[i]) == selected))
            shown = list[i];
    if (!shown)
        shown = owner->FindReportData(decl, IdA1001);
    if (shown)
        owner->ActivateReport(shown);
    return true;
}

}  // namespace Fgn2004
