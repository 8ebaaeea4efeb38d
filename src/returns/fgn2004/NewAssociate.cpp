/*
 * Lets the user add a related-party report in one of two ways and hands the resulting record back.
 * ShowNewAssociate first checks that the declaration may be changed, then runs the dialog and acts
 * on its three answers: layout, name and report code. The new layout passes control on to
 * ShowRelating, while the old one creates a record here and writes the name into it. The dialog
 * itself changes no declaration data.
 */
#include "NewAssociate.h"

#include "DeclareDialogs.h"
#include "FgnConst.h"
#include "QvConst.h"
#include "RelatedParties.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Fgn2004 {

namespace {

const QString NewLayoutSetting = QStringLiteral("NewAssociateUI");

class TfrmNewA13 : public QDialog {
public:
    TfrmNewA13() : QDialog(QApplication::activeWindow())
    {
        setObjectName(QStringLiteral("frmNewA13"));
        setWindowTitle(QStringLiteral("新建关联企业报表"));
        auto* layout = new QVBoxLayout(this);
        m_newLayout = new QCheckBox(QStringLiteral("使用新的关联交易报表输入界面编辑关联企业数据"), this);
        m_newLayout->setObjectName(QStringLiteral("rcNewUI"));
        layout->addWidget(m_newLayout);
        m_label = new QLabel(QStringLiteral("关联企业名称："), this);
        m_label->setObjectName(QStringLiteral("l1"));
        m_label->setStyleSheet(QStringLiteral("color: palette(highlight)"));
        layout->addWidget(m_label);
        m_name = new QLineEdit(this);
        m_name->setObjectName(QStringLiteral("reName"));
        layout->addWidget(m_name);
        m_kind = NewRadioGroup(this, QStringLiteral("关联业务性质及报表类型："),
                               {QStringLiteral("A13-&A　单条业务往来关联交易申报表"), QStringLiteral("A13-&B　多条业务往来关联交易申报表")},
                               m_kinds, QStringLiteral("rgKind"));
        m_kinds->button(0)->setChecked(true);
        layout->addWidget(m_kind);
        QDialogButtonBox* buttons = OkCancelButtons(this);
        // The button is looked up by the object name it gets in OkCancelButtons. It must be found
        // before the signals below can fire, since Update uses it.
        m_ok = buttons->findChild<QPushButton*>(QStringLiteral("btnOK"));
        layout->addWidget(buttons);
        connect(m_newLayout, &QCheckBox::toggled, this, [this] { Update(); });
        connect(m_name, &QLineEdit::textChanged, this, [this] { Update(); });
        m_newLayout->setChecked(ReadRegInteger(NewLayoutSetting, 1) != 0);
        // Needed as well as the signal: a check box emits toggled only on a change, so a stored 0
        // leaves the new box unchecked and calls nothing.
        Update();
    }

    bool NewLayout() const { return m_newLayout->isChecked(); }
    // Trimmed, so a name of blanks counts as empty and keeps the OK button disabled.
    QString Name() const { return m_name->text().trimmed(); }
    std::int32_t Code() const { return m_kinds->checkedId() == 1 ? IdA130B : IdA130A; }

private:
    // The old layout needs the enterprise's name; the new one asks for it in its own dialog.
    void Update()
    {
        const bool old = !m_newLayout->isChecked();
        for (QWidget* widget : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_kind)})
            widget->setEnabled(old);
        m_ok->setEnabled(!old || !Name().isEmpty());
    }

    QCheckBox* m_newLayout = nullptr;
    QLabel* m_label = nullptr;
    QLineEdit* m_name = nullptr;
    QGroupBox* m_kind = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace

TQvReportData* ShowNewAssociate(TQvReportData* data)
{
    TDeclareRec* decl = data ? data->Declare : nullptr;
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl);
    if (!kind || IsDeclareConfirmed(data) || IsReportReadOnly(data))
        return nullptr;
    TfrmNewA13 dialog;
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    TQvReportData* made = nullptr;
    if (dialog.NewLayout()) {
        // ShowRelating runs its own dialog, and its result is returned as it is. Modified is set
        // here only on the other path.
        made = ShowRelating(data);
    } else if (IQvReport* report = kind->FindReport(dialog.Code()); report && report->GetCode() == dialog.Code()) {
        // Always a new record, also where one of that enterprise exists.
        made = report->CreateReportData(decl);
        report->SetText(made, 0, 0, dialog.Name());
        decl->Modified = 1;
    }
    // Reached only after OK, so cancelling leaves the remembered layout unchanged.
    WriteRegInteger(NewLayoutSetting, dialog.NewLayout() ? 1 : 0);
    return made;
}

}  // namespace Fgn2004
