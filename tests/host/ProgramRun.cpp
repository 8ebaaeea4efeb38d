/*
 * Builds steps that answer modal windows, finds visible actions by caption, and runs a test's work
 * inside the program. The step functions only return closures, which touch a window when they are
 * later called with it.
 */
#include "ProgramRun.h"

#include <QLineEdit>

QStringList ProgramModules()
{
    return RequiredModuleNames() << QStringLiteral("actlog") << QStringLiteral("stdparams")
                                 << QStringLiteral("codebook") << QStringLiteral("qvsheet")
                                 << QStringLiteral("qvsheetview") << QStringLiteral("Ent_Levyplan_2008");
}

TModalDriver::TStep FillTaxpayer(const QString& name, const QString& number, const QString& area)
{
    // Captures copies, since the step can run after the arguments are gone.
    return [=](QWidget* window) {
        for (const auto& [field, value] : {std::pair{"NSRMC", name}, {"NSRSBH", number}, {"SZDQ", area}}) {
            auto* edit = window->findChild<QLineEdit*>(QLatin1String(field));
            // A missing field ends the step here, before OK is clicked.
            ASSERT_NE(edit, nullptr) << field;
            edit->setText(value);
        }
        window->findChild<QAbstractButton*>(QStringLiteral("OkButton"))->click();
    };
}

TModalDriver::TStep Accept(std::function<void(QDialog*)> prepare)
{
    return [prepare](QWidget* window) {
        auto* dialog = qobject_cast<QDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        if (prepare)
            prepare(dialog);
        // Closes the dialog directly, so the OK button's state and click handlers play no part.
        dialog->accept();
    };
}

QAction* EntryOf(QWidget* container, const QString& caption)
{
    // The shortcut after the tab is cut first, so "&S保存\tCtrl+S" matches "保存"; the first match
    // wins.
    for (QAction* action : container->actions())
        if (action->isVisible() && !action->isSeparator() && action->text().section(u'\t', 0, 0).endsWith(caption))
            return action;
    return nullptr;
}

int RunProgram(const QString& folder, const std::function<void(TProgramRun&)>& work)
{
    return RunProgramWith(folder, [&work](TQuivantMainForm* window, TTaxpayerManager* manager) {
        window->resize(1180, 780);
        // Lives only during this callback, so `work` must not keep a reference to it.
        TProgramRun run;
        run.window = window;
        run.manager = manager;
        work(run);
    });
}
