// The settings dialog: automatic update and the days the event log keeps.
#pragma once

#include <QDialog>

class IQvUser;
class QCheckBox;
class QGroupBox;
class QSpinBox;

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    // `programFolder` is where the updater would be; without one there is no automatic update.
    explicit TSettingsForm(IQvUser* user, QWidget* parent = nullptr, const QString& programFolder = QString());

    QGroupBox* gbUpdate;
    QCheckBox* LiveUpdate;
    QCheckBox* LiveUpdateRetry;
    QGroupBox* gbLog;
    QSpinBox* LogDaysEdit;

    // Reads the values from the settings file, and writes them back; false with a message
    // when the file cannot be written.
    void LoadSettings();
    bool SaveSettings();

    void accept() override;
};

// Shows the settings dialog modally and keeps what the user confirmed.
void ShowSettings(IQvUser* user, QWidget* parent, const QString& programFolder);
