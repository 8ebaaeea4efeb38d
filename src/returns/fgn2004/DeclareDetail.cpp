/*
 * Shows the properties of a return in a dialog and writes them into its header and enterprise
 * information. LoadValues fills the fields from the records, and UpdateControls decides which of
 * them may be edited and within what limits. On OK, accept checks the period, then the year and
 * number, then the reports that would be removed, and only after that does Apply write. A free
 * number the user agreed to is kept in m_sequence, from where ChosenSequence gives it to Apply.
 * ShowDeclareDetail compares the state before and after, and passes new rates and a new period on
 * to the reports.
 */
#include "DeclareDetail.h"

#include "DeclareDialogs.h"
#include "FgnCommon.h"
#include "FgnReports.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportEINFO.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QBuffer>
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
#include <QSpinBox>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

// The button id of type B in rgiEnterpriseType. The ids follow the letters from A = 0, so a letter
// is u'A' plus the id.
constexpr int TypeB = 1;
// The earliest year an enterprise can have been converted.
constexpr int FirstConvertYear = 1950;

// An id that has no button leaves the selection of the group as it was.
void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

void EnableGroup(QButtonGroup* group, bool enabled)
{
    for (QAbstractButton* button : group->buttons())
        button->setEnabled(enabled);
}

QLabel* RedNote(QWidget* parent, const QString& text)
{
    auto* note = new QLabel(text, parent);
    note->setStyleSheet(QStringLiteral("color: red"));
    return note;
}

// What the dialog can change of a declaration, to tell whether it did.
QByteArray DeclarationState(TDeclareRec* decl)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    for (double value : {decl->SB, decl->SE, decl->DT, decl->AT})
        WriteStreamDouble(&out, value);
    WriteStreamInteger(&out, decl->ST);
    WriteStreamInteger(&out, decl->Flags);
    if (const TDeclareHeaderRec* h = HeaderOf(decl)) {
        WriteStreamWord(&out, h->Year);
        for (std::uint8_t value : {h->LockFlag, h->Consolidated, h->Sequence})
            WriteStreamByte(&out, value);
        WriteStreamString(&out, h->CollectionType);
    }
    // The enterprise information is compared as the block it is written as, so a difference in any
    // value of that block counts as a change.
    if (TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl))
        if (const TRepEINFOData* info = EINFOOf(kind->FindReportData(decl, IdEINFO)))
            WriteEINFOBlock(&out, *info, DataVersion);
    return bytes;
}

}  // namespace

// The return must have a header, because LoadValues reads it unchecked; ShowDeclareDetail turns a
// return without one away. The fields are loaded before the signals are connected at the end, so
// the first filling does not run the handlers connected there.
TfrmDeclareDetail::TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent)
    : QDialog(parent), m_decl(decl), m_shenzhen(GetAreaMode(decl) == 2)
{
    setObjectName(QStringLiteral("TfrmDeclareDetail"));
    setWindowTitle(QStringLiteral("申报报表属性"));
    auto* layout = new QGridLayout(this);

    auto* form = new QFormLayout;
    NewPeriodFields(this, edtReportYear, edtBegindate, edtEndDate);
    form->addRow(QStringLiteral("报表年度(&Y):"), edtReportYear);
    form->addRow(QStringLiteral("所属期起(&S):"), edtBegindate);
    form->addRow(QStringLiteral("所属期止(&N):"), edtEndDate);
    AddDeclareTimeRows(form, this, decl, edtDeclareDate, edtAllowDate);
    edtProfitYear = new QSpinBox(this);
    edtProfitYear->setObjectName(QStringLiteral("edtProfitYear"));
    edtProfitYear->setRange(0, 9999);
    form->addRow(QStringLiteral("获利年度(&F):"), edtProfitYear);
    const TRepEINFOData* info = Info();
    m_area = new TInvestorAreaField(this, info ? info->EconomicType : QString());
    edtAreaCode = m_area->Edit;
    auto* areaLabel = new QLabel(QStringLiteral("外资区域(&R):"), this);
    areaLabel->setBuddy(edtAreaCode);
    form->addRow(areaLabel, m_area->Row);
    form->addRow(QString(), m_area->Hint);
    layout->addLayout(form, 0, 0, 3, 1);

    layout->addWidget(NewRadioGroup(this, QStringLiteral("企业所得税申报征收类型"),
                                    {QStringLiteral("&A.A类企业，按实申报计税"), QStringLiteral("&B.B类企业，按核定方式"),
                                     QStringLiteral("&C.同时包含A类和B类申报")},
                                    rgiEnterpriseType, QStringLiteral("rgiEnterpriseType")),
                      0, 1);
    layout->addWidget(NewRadioGroup(this, QStringLiteral("核定征收的核定方式"),
                                    {QStringLiteral("&1.按利润率核定"), QStringLiteral("&2.按支出换算收入"),
                                     QStringLiteral("&3.按核定利润率")},
                                    rgiBCollectType, QStringLiteral("rgiBCollectType")),
                      1, 1);
    layout->addWidget(NewRadioGroup(this, QStringLiteral("纳税人公司上市信息"),
                                    {QStringLiteral("&5.非上市公司"), QStringLiteral("&6.上海证交所上市公司"),
                                     QStringLiteral("&7.深圳证交所上市公司"), QStringLiteral("&8.香港证交所上市公司"),
                                     QStringLiteral("&9.其他境外证交所上市")},
                                    rgiMarket, QStringLiteral("rgiMarket")),
                      2, 1);

    auto* flags = new QGroupBox(QStringLiteral("企业情况"), this);
    auto* flagLayout = new QVBoxLayout(flags);
    auto tick = [flags, flagLayout](const QString& text, const char* name) {
        auto* box = new QCheckBox(text, flags);
        box->setObjectName(QString::fromLatin1(name));
        flagLayout->addWidget(box);
        return box;
    };
    ckSummarize = tick(QStringLiteral("&G.包含分支机构汇总合并申报缴纳所得税"), "ckSummarize");
    ckParted = tick(QStringLiteral("&P.属分支机构，由总机构汇总缴纳所得税"), "ckParted");
    ckOffice = tick(QStringLiteral("&D.属于常驻代表机构"), "ckOffice");
    ckProgress = tick(QStringLiteral("&K.筹建中企业，未开始生产经营"), "ckProgress");
    auto* convertRow = new QHBoxLayout;
    ckEntConvert = new QCheckBox(QStringLiteral("&F.在"), flags);
    ckEntConvert->setObjectName(QStringLiteral("ckEntConvert"));
    edtConvertYear = new QSpinBox(flags);
    edtConvertYear->setObjectName(QStringLiteral("edtConvertYear"));
    convertRow->addWidget(ckEntConvert);
    convertRow->addWidget(edtConvertYear);
    convertRow->addWidget(new QLabel(QStringLiteral("年由内资转为外资企业"), flags));
    convertRow->addStretch();
    flagLayout->addLayout(convertRow);
    layout->addWidget(flags, 0, 2);

    auto* mult = new QGroupBox(QStringLiteral("多份年度申报"), this);
    auto* multLayout = new QVBoxLayout(mult);
    ckMult = new QCheckBox(QStringLiteral("&M.本企业需要进行多份所得税年度申报"), mult);
    ckMult->setObjectName(QStringLiteral("ckMult"));
    edtMult = new QSpinBox(mult);
    edtMult->setObjectName(QStringLiteral("edtMult"));
    // The field shows the stored number plus one: 2 to 9 stand for the sequences 1 to 8. Sequence
    // 0, the first return of a year, is the unticked box.
    edtMult->setRange(2, 9);
    auto* multRow = new QHBoxLayout;
    multRow->addWidget(new QLabel(QStringLiteral("这是本年第"), mult));
    multRow->addWidget(edtMult);
    multRow->addWidget(new QLabel(QStringLiteral("份所得税年度申报"), mult));
    multRow->addStretch();
    multLayout->addWidget(ckMult);
    multLayout->addLayout(multRow);
    multLayout->addWidget(RedNote(mult, QStringLiteral("！多份年度申报仅仅适用于一些较为特殊的企\r\n业，具体情况请咨询主管税务机关。")));
    layout->addWidget(mult, 1, 2);

    auto* status = NewDeclareStatusGroup(this, decl, rgiDeclareStatus);
    status->setTitle(QStringLiteral("状态"));
    status->layout()->addWidget(
        RedNote(status, QStringLiteral("！强制修改数据状态将可能造成\r\n不可挽回的部分数据遗失或逻辑\r\n错误！")));
    layout->addWidget(status, 2, 2);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    btnOK = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    layout->addWidget(buttons, 3, 0, 1, 3);

    ckProgress->setVisible(m_shenzhen);
    LoadValues();
    UpdateControls();
    // Choosing a status loads the stored values again and so drops what was typed, since the
    // fields can be edited under the first option only. It has to happen before UpdateControls,
    // which derives its limits from the loaded values.
    for (QButtonGroup* group : {rgiEnterpriseType, rgiDeclareStatus})
        connect(group, &QButtonGroup::idClicked, this, [this, group] {
            if (group == rgiDeclareStatus)
                LoadValues();
            UpdateControls();
        });
    for (QCheckBox* box : {ckEntConvert, ckMult, ckSummarize})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    // Listens to clicked and not to toggled: neither LoadValues ticking the box nor the handler
    // taking the tick back may ask the question.
    connect(ckProgress, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked && !PreparationConfirmed())
            ckProgress->setChecked(false);
    });
    connect(edtReportYear, &QSpinBox::valueChanged, this, [this] { YearChanged(); });
}

// Looks the record up anew on each call. It is null when the return has no such report, and the
// callers check for that.
TRepEINFOData* TfrmDeclareDetail::Info() const
{
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(m_decl);
    return kind ? EINFOOf(kind->FindReportData(m_decl, IdEINFO)) : nullptr;
}

void TfrmDeclareDetail::LoadValues()
{
    const TDeclareHeaderRec* header = HeaderOf(m_decl);
    {
        // With the signal on, YearChanged would set the period to the calendar year and run
        // UpdateControls while the other fields still hold their old values.
        const QSignalBlocker block(edtReportYear);
        edtReportYear->setValue(GetDeclareYear(m_decl));
    }
    edtBegindate->setDate(SerialToDate(m_decl->SB));
    edtEndDate->setDate(SerialToDate(m_decl->SE));
    // UpdateControls narrows this range to suit the report year and the conversion box, so a
    // reload opens it again first.
    edtConvertYear->setRange(0, 9999);
    ckMult->setChecked(header->Sequence != 0);
    // Sequence 0 gives 1, which the field lifts to its minimum of 2. That does no harm, as the
    // number is not read while ckMult is unticked.
    edtMult->setValue(header->Sequence + 1);
    const QChar type = StrFirstChar(header->CollectionType, u'A');
    // 'A' gives button 0 and 'C' button 2.
    Check(rgiEnterpriseType, type.unicode() - u'A');
    const TRepEINFOData* info = Info();
    if (!info)
        return;
    ckSummarize->setChecked(info->Summarized);
    ckParted->setChecked(info->IsBranch);
    ckOffice->setChecked(info->RepOffice);
    m_area->Show(info->AreaCode);
    // State 3 is the one value shown as "in preparation", and only where the area mode offers the
    // box.
    ckProgress->setChecked(m_shenzhen && info->PreparationState == 3);
    ckEntConvert->setChecked(info->Converted);
    edtConvertYear->setValue(info->ConvertYear);
    // The method is stored from 1 and the buttons count from 0, so method 2 ticks button 1. A
    // stored 0 means no method and gives -1, which Check passes over.
    Check(rgiBCollectType, info->BCollectMethod - 1);
    Check(rgiMarket, info->ListingKind);
    edtProfitYear->setValue(info->ProfitYear);
}

// Opens or closes all fields by rights and chosen status first, then applies the rules between the
// fields on top. The second part runs only while editing, so a return that is merely looked at
// keeps its stored values.
void TfrmDeclareDetail::UpdateControls()
{
    const int option = rgiDeclareStatus->checkedId();
    ShowStatusTimes(m_decl, option, edtDeclareDate, edtAllowDate);
    const int rights = GetRightsLevel(m_decl);
    const bool editing = rights >= QvRightsReadWrite && option == 0;
    edtReportYear->setReadOnly(!editing);
    edtProfitYear->setReadOnly(!editing);
    for (QWidget* w : std::initializer_list<QWidget*>{edtBegindate, edtEndDate, ckSummarize, ckParted, ckOffice, ckProgress,
                                                      ckEntConvert, edtConvertYear, ckMult, edtMult})
        w->setEnabled(editing);
    for (QButtonGroup* group : {rgiEnterpriseType, rgiBCollectType, rgiMarket})
        EnableGroup(group, editing);
    m_area->UpdateState(!editing);
    if (editing) {
        const int year = edtReportYear->value();
        // Neither year may lie after the report year. Lowering the maximum also pulls the value
        // down: with report year 2008 a profit year of 2010 becomes 2008.
        edtProfitYear->setMaximum(year);
        edtConvertYear->setMaximum(year);
        if (ckEntConvert->isChecked()) {
            // Not before the enterprise opened.
            const TRepEINFOData* info = Info();
            const int opened = info ? SerialToDate(info->OpeningDate).year() : FirstConvertYear;
            // An enterprise opened in 1995 gives 1995, one opened in 1930 gives 1950. The outer
            // minimum keeps the limit from passing the report year, because a spin box raises its
            // maximum when the minimum goes beyond it.
            edtConvertYear->setMinimum(std::min(std::max(FirstConvertYear, opened), year));
        } else {
            // The minimum has to fall to 0 first, or the spin box would hold the value at the
            // earlier limit and not take the 0.
            edtConvertYear->setMinimum(0);
            edtConvertYear->setValue(0);
        }
        ckMult->setEnabled(!m_shenzhen);
        edtMult->setEnabled(!m_shenzhen && ckMult->isChecked());
        const bool typeB = rgiEnterpriseType->checkedId() == TypeB;
        // The order counts here: the type decides whether ckSummarize is open, and ckParted below
        // depends on both the tick and the state of ckSummarize.
        ckSummarize->setEnabled(!typeB);
        ckParted->setEnabled(!ckSummarize->isChecked() || !ckSummarize->isEnabled());
        if (!ckParted->isEnabled())
            ckParted->setChecked(false);
        edtConvertYear->setEnabled(ckEntConvert->isChecked());
        EnableGroup(rgiBCollectType, typeB);
    }
    // Kept apart from the editing rules: choosing another status ends editing, and the user must
    // still be able to go back to the first option.
    EnableGroup(rgiDeclareStatus, rights == QvRightsAdmin && GetDeclareStatus(m_decl) != QvStatusNew);
    btnOK->setEnabled(rights >= QvRightsReadWrite);
}

// A new report year resets the period to the whole calendar year, so a shorter period has to be
// entered after the year. UpdateControls then moves the limits of the other year fields along.
void TfrmDeclareDetail::YearChanged()
{
    const int year = edtReportYear->value();
    edtBegindate->setDate(QDate(year, 1, 1));
    edtEndDate->setDate(QDate(year, 12, 31));
    UpdateControls();
}

void TfrmDeclareDetail::accept()
{
    if (rgiDeclareStatus->checkedId() == 0 && edtBegindate->isEnabled() && edtBegindate->date() > edtEndDate->date()) {
        ShowErrorMessage(this, QStringLiteral("所属期起不能晚于所属期止，请修改申报所属期。"));
        return;
    }
    // The removal question is not asked when the number was refused. Either refusal leaves the
    // records untouched, as nothing is written before Apply.
    if (!NumberConfirmed() || !RemovalConfirmed())
        return;
    Apply();
    QDialog::accept();
}

// An agreed free number comes before the fields, which still show the one that is taken. Otherwise
// the field counts from 1 and the record from 0: a third return, shown as 3, is sequence 2.
int TfrmDeclareDetail::ChosenSequence() const
{
    if (m_sequence)
        return *m_sequence;
    // The Shenzhen edition offers no choice: the return keeps its number.
    if (m_shenzhen)
        return HeaderOf(m_decl)->Sequence;
    return ckMult->isChecked() ? edtMult->value() - 1 : 0;
}

// Tells whether the return may take the chosen year and number. If another return has that place,
// the user can accept the next free number; if not, the dialog stays open or, when a new return is
// given up, closes.
bool TfrmDeclareDetail::NumberConfirmed()
{
    // The answer to an earlier OK must not survive: the year may have changed since, and
    // ChosenSequence below would return the old number instead of the fields' one.
    m_sequence.reset();
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(m_decl);
    if (!kind || rgiDeclareStatus->checkedId() != 0 || GetRightsLevel(m_decl) < QvRightsReadWrite)
        return true;
    const TDeclareHeaderRec* header = HeaderOf(m_decl);
    // A new return is not yet one of the taxpayer's returns.
    const bool isNew = GetDeclareStatus(m_decl) == QvStatusNew;
    const int own = GetDeclareYear(m_decl);
    const int year = edtReportYear->value();
    const int sequence = ChosenSequence();
    // A return already among the taxpayer's returns that keeps its place cannot clash, so there is
    // nothing to look up.
    if (!isNew && year == own && sequence == header->Sequence)
        return true;
    const TLevyplanDecalre::TYearNumbers numbers = kind->NumbersOfYear(m_decl, year, sequence);
    if (!numbers.Taken)
        return true;
    const QString who = TLevyplanDecalre::QuestionTaxpayer(m_decl);
    // No number is left to offer, so this is a message without a choice. The code continues at the
    // restoring of the fields below.
    if (numbers.NextFree < 0) {
        ShowErrorMessage(this, QStringLiteral("纳税人%1已经有%2份%3年度的所得税申报表，申报序号已全部使用，不能再增加该年度的申报表。")
                                   .arg(who, QString::number(numbers.Returns), QString::number(year)));
    } else {
        QString text = TLevyplanDecalre::TakenPlaceQuestion(m_decl, numbers, year, sequence);
        QMessageBox::StandardButton answer;
        if (isNew) {
            // 〔否〕 makes no return of a caption another has: the user chooses another year or
            // number here, or gives the return up.
            text += QStringLiteral("选择〔是〕系统将自动为你建立多份申报的序号并建立申报报表；\r\n"
                                   "选择〔否〕返回申报报表属性，重新选择报表年度或申报序号；\r\n选择〔取消〕将放弃当前申报的建立。");
            answer = AskYesNoCancel(this, text);
        } else {
            text += QStringLiteral("选择〔是〕系统将自动为你建立多份申报的序号，当前申报改为%1；\r\n"
                                   "选择〔否〕当前申报仍为%2，返回申报报表属性。")
                        .arg(TLevyplanDecalre::ReturnCaption(year, numbers.NextFree),
                             TLevyplanDecalre::ReturnCaption(own, header->Sequence));
            answer = AskQuestion(this, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        }
        if (answer == QMessageBox::Cancel) {
            // Closes the dialog as cancelled; the false then keeps accept from going on to Apply.
            reject();
            return false;
        }
        if (answer == QMessageBox::Yes) {
            m_sequence = numbers.NextFree;
            return true;
        }
    }
    // The return keeps its year, its period and its number; a new one what the user chose.
    if (!isNew) {
        {
            // Blocked so that YearChanged does not put the whole calendar year in place of the
            // stored period, which may be shorter.
            const QSignalBlocker block(edtReportYear);
            edtReportYear->setValue(own);
        }
        edtBegindate->setDate(SerialToDate(m_decl->SB));
        edtEndDate->setDate(SerialToDate(m_decl->SE));
        if (!m_shenzhen) {
            ckMult->setChecked(header->Sequence != 0);
            edtMult->setValue(header->Sequence + 1);
        }
        // The blocked signal left the year limits at the refused year, so they are set again here.
        UpdateControls();
    }
    edtReportYear->setFocus();
    return false;
}

// Asks only where a rate reduction would be lost. A return already marked in its record, or one
// with no reduction whose actual rate equals the applicable one, passes without a question. The
// rates are stored as fractions: 0.3 is shown as 30.00%.
bool TfrmDeclareDetail::PreparationConfirmed()
{
    const TRepEINFOData* info = Info();
    if (!info || info->PreparationState == 3)
        return true;
    const TRateSetting setting = RateSettingOf(*info);
    if (setting.ReductionCode == QStringLiteral("00") && setting.ReductionType == 0 && info->ActualTaxRate == info->TaxRate)
        return true;
    const QString text =
        QStringLiteral("筹建中企业尚未开始生产经营，不享受所得税减免优惠。标记为筹建中企业将清除当前税率设置中的企业所得税减免情况，"
                       "实际征收率改为适用税率%1%，开业时间和获利年度也将清除；以后取消该标记时，需要重新设置税率和这些信息。\r\n\r\n"
                       "当前的税率设置：\r\n%2\r\n\r\n选择〔确定〕标记为筹建中企业，选择〔放弃〕不作标记。")
            .arg(QString::number(info->TaxRate * 100, 'f', 2),
                 DescribeRateSetting(setting, info->RateSet));
    return AskQuestion(this, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

// Describes the return as the dialog would leave it, by type letter, consolidation and year, and
// has the return's kind name the reports that would go. The user is asked only if some of those
// hold entries; empty ones go without a question.
bool TfrmDeclareDetail::RemovalConfirmed()
{
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(m_decl);
    if (!kind || rgiDeclareStatus->checkedId() != 0 || GetRightsLevel(m_decl) < QvRightsReadWrite)
        return true;
    // With no button ticked checkedId is -1, which the maximum turns into 0, type A.
    const TLevyplanDecalre::TReportSetKey key{QString(QChar(u'A' + std::max(0, rgiEnterpriseType->checkedId()))),
                                              ckSummarize->isChecked(), edtReportYear->value()};
    const TReportDataList removed = kind->ReportsRemovedBy(m_decl, key);
    const QStringList names = ReportsHoldingEntries(m_decl, [&removed](TQvReportData* data) { return removed.contains(data); });
    return names.isEmpty() || AskRemovingReports(this, QStringLiteral("变更申报报表属性"), names);
}

void TfrmDeclareDetail::Apply()
{
    TDeclareHeaderRec* header = HeaderOf(m_decl);
    // The status comes first, and if this returns false none of the other fields is written.
    if (!ApplyDetailStatusOption(m_decl, rgiDeclareStatus->checkedId(), &header->LockFlag))
        return;
    const QDate yearEnd(edtReportYear->value(), 12, 31);
    SetDeclarePeriod(m_decl, edtBegindate->date(), edtEndDate->date(), &yearEnd);
    // The year is read back from the return, so the period must have been set before. The
    // enterprise information takes the same year below.
    header->Year = GetDeclareYear(m_decl);
    const int type = std::max(0, rgiEnterpriseType->checkedId());
    const QString letter(QChar(u'A' + type));
    header->CollectionType = letter;
    header->Consolidated = ckSummarize->isChecked() ? 1 : 0;
    header->Sequence = static_cast<std::uint8_t>(ChosenSequence());
    TRepEINFOData* info = Info();
    if (!info)
        return;
    info->Year = header->Year;
    info->ProfitYear = static_cast<std::uint16_t>(edtProfitYear->value());
    info->Summarized = ckSummarize->isChecked();
    // A tick in a closed box does not count, so ckParted is stored only while UpdateControls has
    // it open.
    info->IsBranch = ckParted->isChecked() && ckParted->isEnabled();
    info->RepOffice = ckOffice->isChecked();
    // The area of an enterprise of no foreign-invested registration type is not the field's.
    if (edtAreaCode->isEnabled() || m_area->List->isEnabled())
        info->AreaCode = m_area->Area();
    // Only a mark set now clears what an enterprise in preparation does not have (the question
    // when the box was ticked told what goes): a return marked already, by this dialog or in last
    // year's return, keeps the rate settings made since.
    const bool marked = info->PreparationState == 3;
    // Unticking the box, or an area mode that does not offer it, stores 0 whatever the state was.
    // The state before has to be read above this line.
    info->PreparationState = m_shenzhen && ckProgress->isChecked() ? 3 : 0;
    if (info->PreparationState == 3 && !marked) {
        info->OpeningDate = 0;
        info->ProfitYear = 0;
        info->ReductionYear = QStringLiteral("0");
        info->ReductionType = 0;
        info->ReductionCode = QStringLiteral("00");
        info->ActualTaxRate = info->TaxRate;
    }
    info->Converted = ckEntConvert->isChecked();
    info->ConvertYear = info->Converted ? static_cast<std::uint16_t>(edtConvertYear->value()) : 0;
    info->EnterpriseType = letter;
    // Stored from 1, so button 1 becomes method 2, and type B with no button ticked gets method 1.
    // Types A and C store 0.
    info->BCollectMethod = type == TypeB ? static_cast<std::uint8_t>(std::max(0, rgiBCollectType->checkedId()) + 1) : 0;
    info->ListingKind = static_cast<std::uint8_t>(std::max(0, rgiMarket->checkedId()));
    // The header repeats the type and the consolidation mark of the enterprise information; a
    // change to one must be made in the other too.
    header->CollectionType = info->EnterpriseType;
    header->Consolidated = info->Summarized ? 1 : 0;
}

// True means the user confirmed, even if nothing differs; *changed tells whether the return did
// change. It is set to false at the start, so it is also valid when the dialog is cancelled or
// cannot be opened.
bool ShowDeclareDetail(TDeclareRec* decl, bool* changed)
{
    if (changed)
        *changed = false;
    if (!decl || !HeaderOf(decl))
        return false;
    // The dialog writes straight into the return, so all values needed for comparison are taken
    // before it opens.
    const double oldStart = decl->SB;
    const double oldEnd = decl->SE;
    const QByteArray before = DeclarationState(decl);
    const std::array<double, 4> rates = EnterpriseRates(decl);
    {
        TfrmDeclareDetail dialog(decl, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The mark "in preparation" sets the actual rate to the applicable one; a filed return set
    // back in the same confirmation takes them as well, its status being set first.
    if (EnterpriseRates(decl) != rates)
        GiveEnterpriseRates(decl);
    // The reports that hold the period take the new one.
    if ((decl->SB != oldStart || decl->SE != oldEnd) && decl->ReportDataList)
        for (TQvReportData* data : std::as_const(*decl->ReportDataList))
            if (auto* report = dynamic_cast<TCustomReport*>(data->Report))
                report->PeriodChanged(data);
    // Compared last, so that what the rates and the period brought about in the compared values is
    // included.
    if (DeclarationState(decl) != before) {
        decl->Modified = 1;
        if (changed)
            *changed = true;
    }
    return true;
}

}  // namespace Fgn2004
