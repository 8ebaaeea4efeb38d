/*
 * Edits the program options that are kept in an ini file. The constructor builds the controls,
 * fills them through LoadSettings and only then disables what this installation or this user may
 * not change. Confirming goes through accept, which closes the dialog only once SaveSettings has
 * written the values. The enabled state of the update group links the two halves: it is settled at
 * construction and decides at save time whether the update values are written.
 */
#include "Setting.h"

#include "DialogButtons.h"
#include "HostStartup.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvIniFile.h"
#include "QvlIntf.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString Section = QStringLiteral("Settings");
}

TSettingsForm::TSettingsForm(IQvUser* user, QWidget* parent, const QString& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("系统选项"));
    auto* layout = new QVBoxLayout(this);

    gbUpdate = new QGroupBox(QStringLiteral("自动更新"), this);
    auto* updateLayout = new QVBoxLayout(gbUpdate);
    LiveUpdate = new QCheckBox(QStringLiteral("启用自动更新(&U)"), gbUpdate);
    LiveUpdateRetry = new QCheckBox(QStringLiteral("网络连接出现错误时自动重试(&R)"), gbUpdate);
    // The hidden box still carries its stored value from LoadSettings to SaveSettings, so
    // confirming the dialog writes that choice back.
    LiveUpdateRetry->hide();
    updateLayout->addWidget(LiveUpdate);
    updateLayout->addWidget(LiveUpdateRetry);
    layout->addWidget(gbUpdate);

    gbLog = new QGroupBox(QStringLiteral("日志"), this);
    auto* logLayout = new QHBoxLayout(gbLog);
    auto* label = new QLabel(QStringLiteral("操作记录在日志中保存的天数(&H)"), gbLog);
    LogDaysEdit = new QSpinBox(gbLog);
    LogDaysEdit->setRange(1, 60);
    label->setBuddy(LogDaysEdit);
    logLayout->addWidget(label);
    logLayout->addSpacing(8);
    logLayout->addWidget(LogDaysEdit);
    logLayout->addStretch(1);
    layout->addWidget(gbLog);
    layout->addStretch(1);

    AddDialogButtons(this, QStringLiteral("确定(&O)"), true);
    // Loading comes before the checks below: the unchecking for a missing updater has to win over
    // the stored value.
    LoadSettings();
    // Without the updater nothing would update: the choice is not offered, and what is stored stays.
    const QFileInfo updater(UpdaterFileName(programFolder.isEmpty() ? AppPath() : programFolder));
    if (!updater.isFile() || !updater.isExecutable()) {
        gbUpdate->setEnabled(false);
        LiveUpdate->setChecked(false);
        gbUpdate->setToolTip(QStringLiteral("程序目录中没有安装升级程序 autopatch，不能自动更新。"));
    }
    // Only an administrator decides how long the event log keeps its entries.
    if (user)
        gbLog->setEnabled(RightsLevelOfCode(user->GetUserCode()) == QvRightsAdmin);
    resize(380, sizeHint().height());
}

void TSettingsForm::LoadSettings()
{
    const TQvIniFile ini(SettingsFileName());
    // With nothing stored the log keeps 20 days. The spin box forces other numbers into 1 to 60,
    // so a stored 90 shows as 60.
    LogDaysEdit->setValue(ini.ReadInteger(Section, QStringLiteral("LogDays"), 20));
    LiveUpdate->setChecked(ini.ReadInteger(Section, QStringLiteral("LiveUpdate"), 1) != 0);
    LiveUpdateRetry->setChecked(ini.ReadInteger(Section, QStringLiteral("LiveUpdateRetry"), 1) != 0);
}

bool TSettingsForm::SaveSettings()
{
    TQvIniFile ini(SettingsFileName());
    bool saved = ini.WriteInteger(Section, QStringLiteral("LogDays"), LogDaysEdit->value());
    // In a disabled group the empty check box is not the user's choice; writing it would turn a
    // stored 1 into 0.
    if (saved && gbUpdate->isEnabled())
        saved = ini.WriteInteger(Section, QStringLiteral("LiveUpdate"), LiveUpdate->isChecked() ? 1 : 0)
            && ini.WriteInteger(Section, QStringLiteral("LiveUpdateRetry"), LiveUpdateRetry->isChecked() ? 1 : 0);
    if (!saved)
        ShowErrorMessage(this, QStringLiteral("无法保存系统选项到设置文件：\n%1").arg(ini.FileName()));
    return saved;
}

void TSettingsForm::accept()
{
    // After a failed save the dialog stays open with what was entered.
    if (SaveSettings())
        QDialog::accept();
}

void ShowSettings(IQvUser* user, QWidget* parent, const QString& programFolder)
{
    TSettingsForm dialog(user, parent, programFolder);
    dialog.exec();
}
