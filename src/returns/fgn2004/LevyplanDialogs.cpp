/*
 * Offers a contiguous range of report ids as tick boxes in a modal dialog and, once accepted,
 * turns each ticked position back into its id to create the records.
 */
#include "LevyplanDialogs.h"

#include "DeclareDialogs.h"

#include "FgnReports.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Fgn2004 {

TQvReportData* ShowNewBA(TDeclareRec* decl)
{
    // Null for a null decl as well as for another declaration kind, so decl can be dereferenced
    // below.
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
        // Rescans the whole list, since unticking one box must leave OK enabled while another is
        // ticked.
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
    // Boxes stand in id order, so the third one, i = 2, means IdS0001 + 2. Comparing GetCode skips
    // a report that FindReport returns under a different code.
    for (int i = 0; i < ticks.size(); ++i)
        if (ticks[i]->isChecked())
            if (IQvReport* report = kind->FindReport(IdS0001 + i); report && report->GetCode() == IdS0001 + i)
                last = report->CreateReportData(decl);
    // Modified stays as it was when no record came back.
    if (last)
        decl->Modified = 1;
    return last;
}

}  // namespace Fgn2004
