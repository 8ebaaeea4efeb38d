// A notes provider that the real program loads from its folder like any other: it writes what the
// standard dialogs show in that program (labels, buttons, the type and date of a folder in a file
// dialog) and the locale it runs in into the file $QVDECLARE_PROBE, for the start-up tests.
#include "QvlIntf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace {

QString ProbeReport()
{
    QStringList lines;
    const auto line = [&lines](const char* key, const QString& value) { lines << QLatin1String(key) + u'\t' + value; };
    line("system-locale", QLocale::system().name());
    line("LC_ALL", QString::fromLocal8Bit(qgetenv("LC_ALL")));

    // A file dialog on a folder that holds a folder, in detail view, as the user sees it.
    const QString folder = QString::fromLocal8Bit(qgetenv("QVDECLARE_PROBE_DIR"));
    QFileDialog dialog(nullptr, QStringLiteral("探查"), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    const QModelIndex sub = model ? model->index(folder + QStringLiteral("/子目录")) : QModelIndex();
    QElapsedTimer waited;
    waited.start();
    while (sub.isValid() && model->data(sub.siblingAtColumn(3)).toString().isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel")))
        line("look-in", label->text());
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* button : buttons->buttons())
            line(buttons->buttonRole(button) == QDialogButtonBox::RejectRole ? "reject" : "accept", button->text());
    if (sub.isValid()) {
        line("header-type", model->headerData(2, Qt::Horizontal).toString());
        line("type", model->data(sub.siblingAtColumn(2)).toString());
        line("date", model->data(sub.siblingAtColumn(3)).toString());
        line("date-in-chinese", QLocale(QLocale::Chinese, QLocale::China)
                                    .toString(QFileInfo(folder + QStringLiteral("/子目录")).lastModified(), QLocale::ShortFormat));
    }
    dialog.hide();

    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    line("yes", box.button(QMessageBox::Yes)->text());
    line("cancel", box.button(QMessageBox::Cancel)->text());
    return lines.join(u'\n');
}

}  // namespace

QV_EXPORT HRESULT QvlGetNotes(IQvNotes*)
{
    QSaveFile out(QString::fromLocal8Bit(qgetenv("QVDECLARE_PROBE")));
    if (out.open(QIODevice::WriteOnly)) {
        out.write(ProbeReport().toUtf8());
        out.commit();
    }
    return S_OK;
}
