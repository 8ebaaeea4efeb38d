// Drives the modal windows of the backup and restore wizard in tests and benchmarks.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

// Works through the modal windows as they come up, one step each. A window that no step
// expects is rejected and counted, so nothing ever waits for a user. Message boxes that
// AutoAnswerMessages answers are left to it.
class TModalDriver {
public:
    using TStep = std::function<void(QWidget*)>;
    explicit TModalDriver(QList<TStep> steps);
    int StepsLeft() const { return int(m_steps.size()); }
    int UnexpectedWindows() const { return m_unexpected; }

private:
    void Tick();

    QList<TStep> m_steps;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_unexpected = 0;
};

// A step that types a file name into a file dialog and confirms it with its button; the test
// fails when the window is no file dialog or the button is disabled.
TModalDriver::TStep ChooseFile(const QString& file);
// A step that clicks the named buttons of the wizard in order; the test fails when one is
// missing, hidden or disabled.
TModalDriver::TStep ClickButtons(const QStringList& buttons);
