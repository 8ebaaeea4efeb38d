// Opening a declaration that holds all fifty reports, one entry recalculating the chain of
// schedules it feeds, and writing the filing package; then the largest return of the acceptance
// test (the general enterprise's year) opened in an edit window, edited, filed, printed, and the
// memory it takes.
#include "AcceptanceCases.h"
#include "Ent2008Fixture.h"
#include "Ent2008Window.h"
#include "F1View.h"
#include "LevyplanFiling.h"
#include "PrintDialogs.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPrinter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

void BM_OpenFullDeclaration(benchmark::State& state)
{
    const QByteArray stream = FullDeclarationStream();
    // A declared return keeps every report of its stream.
    TEnt2008Declaration d(2008, QvStatusDeclared);
    for (auto _ : state)
        d.Load(stream);
    state.counters["reports"] = d.Decl.ReportDataList->size();
}
BENCHMARK(BM_OpenFullDeclaration)->Unit(benchmark::kMillisecond);

// An editable return applies its report set and recalculates every schedule when it opens.
void BM_OpenEditableDeclaration(benchmark::State& state)
{
    const QByteArray stream = FullDeclarationStream();
    TEnt2008Declaration d(2008, QvStatusUndeclared);
    for (auto _ : state)
        d.Load(stream);
    state.counters["reports"] = d.Decl.ReportDataList->size();
}
BENCHMARK(BM_OpenEditableDeclaration)->Unit(benchmark::kMillisecond);

// An entry in the income schedule: the schedule recalculates and pushes its totals into the
// main form and the other receivers, which recalculate in turn.
void BM_OneEntryRecalculatesTheChain(benchmark::State& state)
{
    const QByteArray stream = FullDeclarationStream();
    TEnt2008Declaration d(2008, QvStatusUndeclared);
    d.Load(stream);
    TQvReportData* income = d.Kind->FindReportData(&d.Decl, ReportIdOfCode(QStringLiteral("A0101")));
    TQvReportData* main = d.Kind->FindReportData(&d.Decl, ReportIdOfCode(QStringLiteral("A0000")));
    if (!income || !main) {
        state.SkipWithError("the declaration lacks A0101 or A0000");
        return;
    }
    double amount = 100000.0;
    for (auto _ : state) {
        amount += 0.01;
        income->Report->SetFloat(income, 0, 4, amount);
        income->Report->Recalculate(income);
    }
    if (main->Report->GetFloat(main, 0, 1) != income->Report->GetFloat(income, 0, 1))
        state.SkipWithError("the main form did not take the income");
}
BENCHMARK(BM_OneEntryRecalculatesTheChain)->Unit(benchmark::kMicrosecond);

// The largest return of the acceptance test: the general enterprise's year typed into the
// schedules of an open return through the edit window's entry path.
struct TLargestReturn : TEnt2008Window {
    TLargestReturn()
        : TEnt2008Window(true, [](TDeclareHeaderRec* header) {
              header->Consolidation = 1;
              header->StatementsKind = 1;
              header->ReportDate = DateToSerial(accept::FillDate);
          })
    {
        const accept::TCase general = accept::Cases().first();
        for (const accept::TEntry& entry : general.Entries) {
            ShowNamed(entry.Schedule);
            TypeInto(entry.Row, entry.Col, entry.Text);
        }
        ShowNamed(accept::A0101);
    }
    // Shows the schedule of that name as its entry in the report panel does.
    void ShowNamed(const QString& name)
    {
        for (TQvReportData* data : *Decl.ReportDataList)
            if (data->Name == name) {
                if (Kind->GetActiveReportData(&Decl) != data)
                    Kind->ActivateReport(data);
                return;
            }
    }
};

QByteArray LargestReturnStream()
{
    static const QByteArray stream = [] {
        TLargestReturn d;
        d.Show("A0000");
        return d.Stream();
    }();
    return stream;
}

// Opening the return as the program does: its stream loaded (the report set applied and every
// schedule recalculated), its edit window's commands built and the cover shown.
void BM_OpenLargestReturn(benchmark::State& state)
{
    const QByteArray stream = LargestReturnStream();
    qsizetype reports = 0;
    for (auto _ : state) {
        TEnt2008Window d(false);
        d.Load(stream);
        d.OpenWindow();
        d.Kind->ActivateReport(d.Decl.ReportDataList->first());
        reports = d.Decl.ReportDataList->size();
    }
    state.counters["reports"] = double(reports);
}
BENCHMARK(BM_OpenLargestReturn)->Unit(benchmark::kMillisecond);

// Every schedule of the open return shown once, as a user going down the report panel.
void BM_ShowEverySchedule(benchmark::State& state)
{
    TEnt2008Window d(false);
    d.Load(LargestReturnStream());
    d.OpenWindow();
    for (auto _ : state)
        for (TQvReportData* data : *d.Decl.ReportDataList)
            d.Kind->ActivateReport(data);
}
BENCHMARK(BM_ShowEverySchedule)->Unit(benchmark::kMillisecond);

// One amount typed into the income schedule, then the main form shown as the user turns to it:
// the schedule read back, the chain recalculated through to the main form's line 40, the main
// form's grid filled and repainted. Turning back to the income schedule is not timed.
void BM_IncomeEntryToLine40AndRepaint(benchmark::State& state)
{
    TEnt2008Window d(false);
    d.Load(LargestReturnStream());
    d.OpenWindow();
    TF1View view(&d.Book());
    view.resize(1100, 700);
    view.show();
    QApplication::processEvents();
    d.Show("A0101");
    const double before = d.Get("A0000", 40);
    qint64 cents = 865000000;
    double line40 = before;
    for (auto _ : state) {
        cents += 100;  // a yuan more: a quarter more tax
        d.TypeInto(8, 3, QString::number(double(cents) / 100, 'f', 2));  // line 4, sales of goods
        d.Show("A0000");
        line40 = d.Book().NumberRC(45, 8);
        view.viewport()->repaint();
        state.PauseTiming();
        d.Show("A0101");
        state.ResumeTiming();
    }
    if (line40 == before)
        state.SkipWithError("line 40 did not follow the income");
}
BENCHMARK(BM_IncomeEntryToLine40AndRepaint)->Unit(benchmark::kMillisecond);

// Print-all of every report of the return into one PDF file.
void BM_PrintAllToPdf(benchmark::State& state)
{
    TEnt2008Window d(false);
    d.Load(LargestReturnStream());
    d.OpenWindow();
    QTemporaryDir dir;
    QPrinter& printer = LibraryPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("all.pdf")));
    int copies = 0;
    for (auto _ : state) {
        TPrintItemList items;
        d.Kind->GetPrintItems(&d.Decl, &items);
        TfrmPrintAll dialog(&items, nullptr);
        copies = dialog.PrintRun();
        qDeleteAll(items);
    }
    state.counters["reports"] = copies;
    state.counters["pdf_KiB"] = double(QFileInfo(dir.filePath(QStringLiteral("all.pdf"))).size()) / 1024;
}
BENCHMARK(BM_PrintAllToPdf)->Unit(benchmark::kMillisecond);

// The peak resident memory of this process with the return open in its window, the main form
// shown in a grid (run alone, --benchmark_filter=PeakMemory, for a figure of its own).
void BM_PeakMemoryWithTheReturnOpen(benchmark::State& state)
{
    for (auto _ : state) {
        TEnt2008Window d(false);
        d.Load(LargestReturnStream());
        d.OpenWindow();
        d.Show("A0000");
        TF1View view(&d.Book());
        view.resize(1100, 700);
        view.show();
        QApplication::processEvents();
        view.viewport()->repaint();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_PeakMemoryWithTheReturnOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WritePackage(benchmark::State& state, QByteArray (*streamOf)())
{
    const QByteArray stream = streamOf();
    TEnt2008Declaration d(2008, QvStatusDeclared);
    d.Load(stream);
    d.Decl.Flags = QvStatusUndeclared;
    QTemporaryDir dir;
    QString error;
    for (auto _ : state)
        if (!d.Kind->WritePackage(&d.Decl, dir.filePath(QStringLiteral("p.zip")), false, &error))
            state.SkipWithError(error.toStdString().c_str());
}
QByteArray FullStream() { return FullDeclarationStream(); }
BENCHMARK_CAPTURE(BM_WritePackage, all_fifty_reports, FullStream)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WritePackage, largest_return, LargestReturnStream)->Unit(benchmark::kMillisecond);

// The peer of the package: zip (its default level) of the same files, taken out of a package.
void BM_ZipOfThePackageFiles(benchmark::State& state, QByteArray (*streamOf)())
{
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        state.SkipWithError("zip or unzip is not installed");
        return;
    }
    TEnt2008Declaration d(2008, QvStatusDeclared);
    d.Load(streamOf());
    d.Decl.Flags = QvStatusUndeclared;
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("p.zip"));
    const QString files = dir.filePath(QStringLiteral("files"));
    QString error;
    if (!d.Kind->WritePackage(&d.Decl, package, false, &error)
        || QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), package, QStringLiteral("-d"), files}) != 0) {
        state.SkipWithError("the package's files could not be taken out");
        return;
    }
    for (auto _ : state) {
        QFile::remove(dir.filePath(QStringLiteral("peer.zip")));
        QProcess zip;
        zip.setWorkingDirectory(files);
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), dir.filePath(QStringLiteral("peer.zip")),
                                          QStringLiteral(".")});
        if (!zip.waitForFinished() || zip.exitCode() != 0)
            state.SkipWithError("zip failed");
    }
}
BENCHMARK_CAPTURE(BM_ZipOfThePackageFiles, all_fifty_reports, FullStream)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZipOfThePackageFiles, largest_return, LargestReturnStream)->Unit(benchmark::kMillisecond);

}  // namespace
