// The program qvdeclare.
#include "HostStartup.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "exImageList.h"

#include <exception>

int main(int argc, char** argv)
{
    const TLocaleEnvironment userLocale = ChooseChineseLocale();
    TQvApplication app(argc, argv);
    RestoreLocaleEnvironment(userLocale);
    QApplication::setOrganizationName(QStringLiteral("Korvansoft"));
    QApplication::setApplicationName(QStringLiteral("Ovatax"));
    QApplication::setWindowIcon(LoadResourceIcon(QStringLiteral("MAINICON")));
    InstallChineseTranslations();
    InstallTerminationHandler();
    // Unattended runs (scripted checks, tests) answer every message box at once with the given
    // button; the texts still go to the error output.
    const QByteArray answer = qgetenv("QVDECLARE_AUTO_ANSWER");
    if (!answer.isEmpty())
        app.setProperty(QvAutoAnswerProperty, answer.toInt());

    THostOptions options;
    options.ProgramFolder = AppPath();
    int code = ExitFailure;
    try {
        code = RunHost(options);
    } catch (const std::exception& error) {
        // Start-up and shut-down run outside the event loop's guard.
        TQvErrorReporter::Instance().Report(QString::fromUtf8(error.what()));
    }
    if (!answer.isEmpty())
        for (const QString& text : app.property(QvShownMessagesProperty).toStringList())
            qWarning("qvdeclare: %s", qPrintable(text));
    return code;
}
