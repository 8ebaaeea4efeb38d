#include "LevyplanDialogs.h"

#include "FgnReports.h"
#include "QvDate.h"
#include "ReportEINFO.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("放弃(&C)"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

bool ShowDeclareDetail(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return false;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmDeclareDetail"));
    dialog.setWindowTitle(QStringLiteral("申报报表属性"));
    auto* form = new QFormLayout;
    auto* year = new QSpinBox(&dialog);
    year->setObjectName(QStringLiteral("edtYear"));
    year->setRange(2004, 2007);
    year->setValue(std::clamp<int>(GetDeclareYear(decl), 2004, 2007));
    auto* type = new QComboBox(&dialog);
    type->setObjectName(QStringLiteral("cbxType"));
    type->addItems({QStringLiteral("A类申报"), QStringLiteral("B类申报"), QStringLiteral("A类及B类申报")});
    type->setCurrentIndex(std::clamp<int>(header->CollectionType.isEmpty() ? 0 : header->CollectionType[0].unicode() - u'A', 0, 2));
    auto* consolidated = new QCheckBox(QStringLiteral("汇总合并缴纳企业所得税"), &dialog);
    consolidated->setObjectName(QStringLiteral("chkConsolidated"));
    consolidated->setChecked(header->Consolidated != 0);
    auto* count = new QSpinBox(&dialog);
    count->setObjectName(QStringLiteral("edtCount"));
    count->setRange(1, 9);
    count->setValue(header->Sequence + 1);
    form->addRow(QStringLiteral("申报年度："), year);
    form->addRow(QStringLiteral("征收类型："), type);
    form->addRow(QString(), consolidated);
    form->addRow(QStringLiteral("年度申报份数序号："), count);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QDate end(year->value(), 12, 31);
    const bool newPeriod = DateToSerial(end) != decl->SE;
    decl->ST = (decl->ST & ~0xFFFF) | (static_cast<std::int32_t>(DateToSerial(end)) & 0xFFFF);
    decl->SB = DateToSerial(QDate(year->value(), 1, 1));
    decl->SE = DateToSerial(end);
    if (newPeriod && decl->ReportDataList)
        for (TQvReportData* data : std::as_const(*decl->ReportDataList))
            if (auto* report = dynamic_cast<TCustomReport*>(data->Report))
                report->PeriodChanged(data);
    header->Year = static_cast<std::uint16_t>(year->value());
    header->CollectionType = QString(QChar(u'A' + type->currentIndex()));
    header->Consolidated = consolidated->isChecked() ? 1 : 0;
    header->Sequence = static_cast<std::uint8_t>(count->value() - 1);
    if (TRepEINFOData* info = EINFOOf(TLevyplanDecalre::Instance(decl)->FindReportData(decl, IdEINFO))) {
        info->EnterpriseType = header->CollectionType;
        info->Summarized = header->Consolidated != 0;
        info->Year = header->Year;
    }
    decl->Modified = 1;
    return true;
}

int SelectFinanceReportStyle(int current)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmFinanceReportStyle"));
    dialog.setWindowTitle(QStringLiteral("选择财务报表样式"));
    auto* styles = new QComboBox(&dialog);
    styles->setObjectName(QStringLiteral("cbxStyle"));
    styles->addItems({QStringLiteral("非金融类财务报表"), QStringLiteral("银行类财务报表"), QStringLiteral("证券类财务报表"),
                      QStringLiteral("保险类财务报表"), QStringLiteral("2007年度财务报表")});
    styles->setCurrentIndex(std::clamp(current - 1, 0, 4));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(styles);
    layout->addWidget(OkCancelButtons(&dialog));
    return dialog.exec() == QDialog::Accepted ? styles->currentIndex() + 1 : 0;
}

TQvReportData* ShowNewBA(TDeclareRec* decl)
{
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl);
    if (!kind)
        return nullptr;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("frmNewBA"));
    dialog.setWindowTitle(QStringLiteral("添加备案数据表"));
    auto* group = new QGroupBox(QStringLiteral("请选择需要添加的备案报表类型："), &dialog);
    group->setObjectName(QStringLiteral("rrgBAReport"));
    auto* forms = new QVBoxLayout(group);
    QList<QCheckBox*> ticks;
    QDialogButtonBox* buttons = OkCancelButtons(&dialog);
    QPushButton* ok = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
    ok->setEnabled(false);
    for (std::int32_t id = IdS0001; id <= IdS0015; ++id) {
        auto* tick = new QCheckBox(ReportName(ReportIndexOfId(id)), group);
        forms->addWidget(tick);
        ticks.append(tick);
        QObject::connect(tick, &QCheckBox::toggled, ok, [ok, &ticks] {
            ok->setEnabled(std::any_of(ticks.begin(), ticks.end(), [](QCheckBox* t) { return t->isChecked(); }));
        });
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    TQvReportData* last = nullptr;
    for (int i = 0; i < ticks.size(); ++i)
        if (ticks[i]->isChecked())
            if (IQvReport* report = kind->FindReport(IdS0001 + i); report && report->GetCode() == IdS0001 + i)
                last = report->CreateReportData(decl);
    if (last)
        decl->Modified = 1;
    return last;
}

}  // namespace Fgn2004
