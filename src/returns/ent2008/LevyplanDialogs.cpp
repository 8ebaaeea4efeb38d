// The dialogs of the 2008 declaration.
#include "LevyplanDialogs.h"

#include "DeclareDialogs.h"

#include "QvDate.h"
#include "QvDialogs.h"
#include "StandCodeItem.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

// --- declaration properties ------------------------------------------------------------------

TfrmDeclareDetail::TfrmDeclareDetail(TDeclareRec* decl, QWidget* parent) : TDeclareDetailDialog(decl, parent)
{
    auto* layout = new QGridLayout(this);
    auto* form = new QFormLayout;
    NewPeriodFields(this, edtReportYear, edtBegindate, edtEndDate);
    form->addRow(QStringLiteral("报表年度(&Y):"), edtReportYear);
    AddDeclareTimeRows(form, this, decl, edtDeclareDate, edtAllowDate);
    form->addRow(QStringLiteral("所属期起(&S):"), edtBegindate);
    form->addRow(QStringLiteral("所属期止(&D):"), edtEndDate);
    // Needs a declaration that already has its header, and has to run before m_area is used in the
    // next row.
    NewAreaFields(HeaderOf(decl)->RegisterType);
    form->addRow(NewAreaLabel(), m_area->Row);
    QHBoxLayout* dateRow = NewFillDateRow(this, rdRepDateSet, rdRepDate);
    form->addRow(QStringLiteral("报表填报时间:"), dateRow);
    // Spans three rows, next to the three radio groups stacked in the second column.
    layout->addLayout(form, 0, 0, 3, 1);

    // The item order is relied on further down: id 0 is class A, 1 is class B, 2 is both. The code
    // tests for these numbers, so a new item may only go at the end.
    layout->addWidget(NewRadioGroup(this, QStringLiteral("企业所得税申报征收类型"),
                                 {QStringLiteral("&A.\u3000A类企业，按查账征收"), QStringLiteral("&B.\u3000B类企业，按核定方式"),
                                  QStringLiteral("&C.\u3000同时包含A类和B类申报")},
                                 rgiEnterpriseType, QStringLiteral("rgiEnterpriseType")),
                      0, 1);
    layout->addWidget(NewRadioGroup(this, QStringLiteral("查账征收申报类型"),
                                 {QStringLiteral("&1.一般企业申报"), QStringLiteral("&2.金融企业申报报表"),
                                  QStringLiteral("&3.事业单位、社会团体、民办非企业单位")},
                                 rgiACollectType, QStringLiteral("rgiACollectType")),
                      1, 1);
    layout->addWidget(NewRadioGroup(this, QStringLiteral("核定征收的核定方式"),
                                 {QStringLiteral("&I.按收入总额核定应纳税所得额"), QStringLiteral("&J.按成本费用核定应纳税所得额"),
                                  QStringLiteral("&K.按经费支出换算应纳税所得额")},
                                 rgiBCollectType, QStringLiteral("rgiBCollectType")),
                      2, 1);
    // The id is stored in Consolidation unchanged, so these items stand for 0 .. 3 in the header
    // and must keep their order.
    layout->addWidget(NewRadioGroup(this, QStringLiteral("汇总（合并）纳税"),
                                 {QStringLiteral("1.非汇总（合并）纳税企业"), QStringLiteral("2.属于汇总纳税企业（需填报分配表）"),
                                  QStringLiteral("3.属于合并纳税（集团企业）"), QStringLiteral("4.属于合并纳税（成员企业）")},
                                 rgiSummarize, QStringLiteral("rgiSummarize")),
                      0, 2);
    auto* extra = new QGroupBox(QStringLiteral("附送报表选项"), this);
    extra->setObjectName(QStringLiteral("rzExReports"));
    auto* extraLayout = new QVBoxLayout(extra);
    ckAccRep = new QCheckBox(QStringLiteral("&G.企业年度关联业务往来报告表"), extra);
    ckFinRep = new QCheckBox(QStringLiteral("&F.企业年度会计报表"), extra);
    extraLayout->addWidget(ckAccRep);
    extraLayout->addWidget(ckFinRep);
    layout->addWidget(extra, 1, 2);
    layout->addWidget(NewDeclareStatusGroup(this, decl, rgiDeclareStatus), 2, 2);
    auto* notes = new QLabel(QStringLiteral("*申报同时包含A类和B类年度申报表的情况\n仅适用于一些较为特殊的企业，具体情况请\n咨询主管税务机关。\n"
                                            "*是否属于汇总 （合并）申报企业，请咨询主管税务机关进行确认。\n*报表年度确认后无法再修改。"),
                             this);
    notes->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(lblInfo, 3, 0);
    layout->addWidget(lbl14, 3, 1);
    layout->addWidget(notes, 3, 2);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    btnOK = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    layout->addWidget(buttons, 4, 0, 1, 3);

    // Stays last, since showing the declaration needs the controls created above.
    ShowDeclare();
}

void TfrmDeclareDetail::ShowKindFields()
{
    const TDeclareHeaderRec* h = HeaderOf(m_decl);
    // ACollectKind counts from 1 and the buttons from 0, so kind 2 checks id 1. A value without a
    // button checks nothing.
    if (QAbstractButton* b = rgiACollectType->button(int(h->ACollectKind) - 1))
        b->setChecked(true);
    if (QAbstractButton* b = rgiSummarize->button(h->Consolidation))
        b->setChecked(true);
    // A new declaration starts with the related-party reports ticked, whatever its header holds.
    ckAccRep->setChecked(h->RelatedParty == 1 || GetDeclareStatus(m_decl) == QvStatusNew);
    ckFinRep->setChecked(h->StatementsKind != 0);
}

void TfrmDeclareDetail::UpdateControls()
{
    const bool locked = UpdateSharedControls();
    // Class B alone disables the choices that belong to class A. With both classes neither this
    // nor typeA holds, so both sides stay open.
    const bool typeB = rgiEnterpriseType->checkedId() == 1;
    for (QAbstractButton* b : rgiSummarize->buttons() + rgiACollectType->buttons())
        b->setEnabled(!locked && !typeB);
    ckAccRep->setEnabled(!locked && !typeB);
    ckFinRep->setEnabled(!locked && !typeB);
    // A return of both classes holds the B-class form too: its deeming method is chosen here.
    const bool typeA = rgiEnterpriseType->checkedId() <= 0;
    for (QAbstractButton* b : rgiBCollectType->buttons())
        b->setEnabled(!locked && !typeA);
}

void TfrmDeclareDetail::ApplyReportOptions(TDeclareHeaderRec& h) const
{
    const bool a = rgiEnterpriseType->checkedId() != 1;
    // An unset group gives -1, raised to 0 and stored as kind 1; id 2 is stored as 3. Unlike the
    // fields below, this one is written for class B as well.
    h.ACollectKind = static_cast<std::uint8_t>(std::max(0, rgiACollectType->checkedId()) + 1);
    h.Consolidation = a ? static_cast<std::uint8_t>(std::max(0, rgiSummarize->checkedId())) : 0;
    // For class B the boxes may still be ticked while disabled, so the class is tested too and the
    // option is stored as 0.
    h.RelatedParty = a && ckAccRep->isChecked() ? 1 : 0;
    // The same coding as for the command that adds statements: the standard plus one, 0 for none.
    h.StatementsKind = a && ckFinRep->isChecked() ? h.NewStandard + 1 : 0;
}

bool TfrmDeclareDetail::RemovesReport(TQvReportData* data) const
{
    const TLevyplanReportDef* def = LevyplanReportDefOfId(data->Report->GetDataCode(data));
    // Data without a definition does not depend on the options, so they do not remove it.
    if (!def)
        return false;
    // Tries the choices on a copy of the header, so the question can be asked before anything is
    // applied. The class is set separately, as ApplyReportOptions does not write it.
    TDeclareHeaderRec chosen = *HeaderOf(m_decl);
    chosen.CollectionType = ChosenCollectionType();
    ApplyReportOptions(chosen);
    return WantedPresence(*def, chosen) == TPresenceWanted::Absent;
}

void TfrmDeclareDetail::Apply()
{
    // Passes the last day of the report year. When the shared fields are refused, the options
    // below are not written either.
    if (!ApplySharedFields(QDate(edtReportYear->value(), 12, 31)))
        return;
    TDeclareHeaderRec* h = HeaderOf(m_decl);
    // Statements added follow the standard chosen for them.
    if (rgiEnterpriseType->checkedId() != 1 && ckFinRep->isChecked() && h->StatementsKind == 0)
        ChooseUnrecognisedStandard(m_decl);
    // Overwrites StatementsKind, so it has to follow the test above, which needs the old value to
    // tell newly added statements from ones already there. It also needs the standard to be
    // settled, as the kind is derived from it.
    ApplyReportOptions(*h);
}

// --- ledger schedules ------------------------------------------------------------------------

TQvReportData* ShowNewBA(TQvReportData* data)
{
    if (!data || !data->Declare)
        return nullptr;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("TfrmNewBA"));
    dialog.setWindowTitle(QStringLiteral("添加台账数据表"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QGroupBox(QStringLiteral("请选择需要添加的台账报表类型："), &dialog);
    auto* boxLayout = new QVBoxLayout(box);
    QList<QCheckBox*> items;
    // Runs parallel to `items`: box i stands for the report index ledgers[i]. The two numbers
    // differ as soon as a report of another sort was skipped.
    QList<int> ledgers;
    for (int index = 0; index < ReportCodeCount; ++index) {
        if (LevyplanReportDef(index).Presence != TReportPresence::Ledger)
            continue;
        auto* item = new QCheckBox(ReportName(index), box);
        boxLayout->addWidget(item);
        items.append(item);
        ledgers.append(index);
    }
    layout->addWidget(box);
    QDialogButtonBox* buttons = OkCancelButtons(&dialog, QStringLiteral("放弃(C)"));
    QPushButton* ok = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    // No box is ticked at the start, so OK begins disabled and the connections below take over
    // from there.
    ok->setEnabled(false);
    for (QCheckBox* item : items)
        QObject::connect(item, &QCheckBox::toggled, ok, [ok, items] {
            ok->setEnabled(std::any_of(items.begin(), items.end(), [](QCheckBox* c) { return c->isChecked(); }));
        });
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    auto* kind = TLevyplanDecalre::Instance(data->Declare);
    TQvReportData* last = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        // Without a kind no schedule is created and the result is null, just as after cancelling.
        if (!items[i]->isChecked() || !kind)
            continue;
        if (IQvReport* report = kind->FindReport(ReportIdOfIndex(ledgers[i]))) {
            // Overwritten in each pass, so with several boxes ticked the caller gets the schedule
            // created last. They are created in the order of the definitions, not of the ticks.
            last = report->CreateReportData(data->Declare);
            data->Declare->Modified = 1;
        }
    }
    return last;
}
