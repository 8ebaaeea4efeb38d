// The program: for now a main window that stands ready to host the windows of the modules.
#include "QvForms.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Pellago·企业版"));
    QMainWindow window;
    window.setObjectName(QLatin1String(QvFramerObjectName));
    window.setWindowTitle(QApplication::applicationDisplayName());
    auto* tabs = new QTabWidget(&window);
    tabs->addTab(new QLabel(QStringLiteral("纳税人管理"), tabs), QStringLiteral("纳税人管理"));
    window.setCentralWidget(tabs);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
