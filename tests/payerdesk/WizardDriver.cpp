#include "WizardDriver.h"

#include "TestUtil.h"

#include <QApplication>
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
        edit->setText(file);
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
