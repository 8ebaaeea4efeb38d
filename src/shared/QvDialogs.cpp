/*
 * Shows the message boxes of the system and returns the user's answer. The public functions choose
 * icon, buttons and default, then pass through Show, which either answers from the application
 * object's properties or runs a modal box. The calls block until there is an answer, and events
 * are still handled while a box is open.
 */
#include "QvDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

QString ApplicationTitle()
{
    const QString title = QApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("Pellago") : title;
}

namespace {
QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, const QString& details = {})
{
    // Offscreen tests answer message boxes through two properties of the application object,
    // which every module shares: the answer to give and the list of texts shown.
    if (qApp) {
        // An invalid variant means the property is not set, and a real box is shown.
        const QVariant answer = qApp->property(QvAutoAnswerProperty);
        if (answer.isValid()) {
            // property() returns a copy, so the extended list has to be stored again. Only the
            // main text is recorded, not the details.
            QStringList shown = qApp->property(QvShownMessagesProperty).toStringList();
            shown.append(text);
            qApp->setProperty(QvShownMessagesProperty, shown);
            const auto button = static_cast<QMessageBox::StandardButton>(answer.toInt());
            // With Yes as the preset answer, an OK-only box returns its default OK, while
            // AskRemovingReports, offering OK and Cancel, gets Cancel and reports false.
            return (buttons & button) ? button : defaultButton;
        }
    }
    QMessageBox box(icon, ApplicationTitle(), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (!details.isEmpty())
        box.setDetailedText(details);
    // A question that tells the user to choose 〔放弃〕 has its Cancel button read so.
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel); cancel && text.contains(QStringLiteral("〔放弃〕")))
        cancel->setText(QStringLiteral("放弃(&C)"));
    // The window that was in front gets the keys back once the box is answered, its shortcuts
    // included, also where no window manager hands them back.
    const QPointer<QWidget> front = QApplication::activeWindow();
    // exec() runs its own event loop, in which the front window may be destroyed; the QPointer
    // then turns null. Hence it is taken before this call and tested after it.
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    // Nothing is done when some window is already active, so focus that has moved elsewhere is not
    // pulled back.
    if (front && front->isVisible() && !QApplication::activeWindow())
        front->activateWindow();
    return answer;
}
}  // namespace

void ShowErrorMessage(QWidget* parent, const QString& text)
{
    Show(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowWarningMessage(QWidget* parent, const QString& text, const QString& details)
{
    // Empty details add no button to the box.
    Show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok, details);
}

void ShowInfoMessage(QWidget* parent, const QString& text, const QString& details)
{
    Show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok, details);
}

bool AskYesNo(QWidget* parent, const QString& text, bool defaultYes)
{
    // Any answer other than Yes counts as no.
    return Show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                defaultYes ? QMessageBox::Yes : QMessageBox::No)
        == QMessageBox::Yes;
}

QMessageBox::StandardButton AskYesNoCancel(QWidget* parent, const QString& text)
{
    // Yes is the default here, so callers must tell No from Cancel by the returned button.
    return Show(parent, QMessageBox::Question, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

QMessageBox::StandardButton AskQuestion(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return Show(parent, QMessageBox::Question, text, buttons, defaultButton);
}

QMessageBox::StandardButton AskWarning(QWidget* parent, const QString& text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton)
{
    return Show(parent, QMessageBox::Warning, text, buttons, defaultButton);
}

bool AskRemovingReports(QWidget* parent, const QString& change, const QStringList& names)
{
    constexpr qsizetype Listed = 20;
    // mid() returns the whole list when it is shorter than the limit.
    QStringList lines = names.mid(0, Listed);
    // With 23 names, 20 are listed and the last line speaks of 3 more; with exactly 20 there is no
    // such line.
    if (names.size() > Listed)
        lines.append(QStringLiteral("……以及其他%1张报表").arg(names.size() - Listed));
    // The text contains 〔放弃〕, which makes Show relabel the Cancel button to match. Rewording it
    // here without changing the test in Show would leave the button with its standard label.
    return AskWarning(parent,
                      change + QStringLiteral("将删除以下报表及其中已填写的数据：\r\n") + lines.join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\n\r\n选择〔确定〕将") + change + QStringLiteral("；\r\n选择〔放弃〕将保留当前的报表。"),
                      QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}
