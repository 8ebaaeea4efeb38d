#include "WizardDriver.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

TModalDriver::TModalDriver(QList<TStep> steps) : m_steps(std::move(steps))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
}

void TModalDriver::Tick()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window || window == m_last)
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
        auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            std::fprintf(stderr, "not a file dialog: %s\n", window->metaObject()->className());
            if (auto* other = qobject_cast<QDialog*>(window))
                other->reject();
            return;
        }
        edit->setText(file);
        static_cast<QDialog*>(dialog)->accept();
    };
}

TModalDriver::TStep ClickButtons(const QStringList& buttons)
{
    return [buttons](QWidget* window) {
        for (const QString& name : buttons)
            if (auto* button = window->findChild<QPushButton*>(name))
                button->click();
    };
}
