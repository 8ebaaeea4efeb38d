#include "WizardDriver.h"

#include "TestUtil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <gtest/gtest.h>

TModalDriver::TModalDriver(QList<TStep> steps) : m_steps(std::move(steps))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
}

void TModalDriver::Tick()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window || window == m_last || window->property(AnsweredMessageProperty).toBool())
        return;
    m_last = window;
    if (m_steps.isEmpty()) {
        ++m_unexpected;
        std::fprintf(stderr, "unexpected window %s\n", window->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        return;
    }
    m_steps.takeFirst()(window);
}

TModalDriver::TStep ChooseFile(const QString& file)
{
    return [file](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        // The name typed by a user; the dialog's model loads its folder in the background.
        auto* edit = dialog ? Usable<QLineEdit>(dialog, QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            ADD_FAILURE() << "not a file dialog: " << window->metaObject()->className() << " "
                          << window->windowTitle().toStdString();
            if (auto* other = qobject_cast<QDialog*>(window))
                other->reject();
            return;
        }
        // A file to open that the chosen filter hides: the user chooses a filter that shows it.
        const auto shows = [&file](const QString& filter) {
            const QString patterns = filter.section(u'(', -1).section(u')', 0, 0);
            return QDir::match(patterns.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts), QFileInfo(file).fileName());
        };
        if (dialog->acceptMode() == QFileDialog::AcceptOpen && !shows(dialog->selectedNameFilter()))
            for (const QString& filter : dialog->nameFilters())
                if (shows(filter)) {
                    dialog->selectNameFilter(filter);
                    break;
                }
        edit->setText(file);
        // A dialog that opens a file lists its folder in the background and judges the name
        // against the list as it is when the name is typed: typed before the list is in, the name
        // is typed again, as a user does who finds OK disabled.
        QAbstractButton* ok = OkButtonOf(dialog);
        for (QDeadlineTimer deadline(5000); ok && !ok->isEnabled() && !deadline.hasExpired();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            edit->clear();
            edit->setText(file);
        }
        if (!ConfirmDialog(dialog))
            dialog->reject();
    };
}

TModalDriver::TStep ClickButtons(const QStringList& buttons)
{
    return [buttons](QWidget* window) {
        for (const QString& name : buttons)
            ClickEnabled(window->findChild<QPushButton*>(name), name + QStringLiteral(" of ") + window->windowTitle());
    };
}
