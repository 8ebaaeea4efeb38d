// Entry point of every benchmark program: one QApplication (offscreen) with message boxes
// answered at once, then the registered benchmarks.
#include "QvDialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setProperty(QvAutoAnswerProperty, int(QMessageBox::Ok));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
