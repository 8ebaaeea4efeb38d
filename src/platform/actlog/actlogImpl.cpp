// The event log's two exports: LogEvent keeps an event the host reports, LogView shows them.
#include "LogBook.h"
#include "LogViewDialog.h"
#include "QvGbk.h"
#include "QvlIntf.h"

#include <QApplication>

QV_EXPORT void LogEvent(std::int32_t kind, const char* userName, const char* text)
{
    // The host passes GBK texts; an empty event comes as null and is not kept.
    if (!text || !*text)
        return;
    TLogEntry entry;
    entry.Time = QDateTime::currentDateTime();
    entry.Kind = kind;
    entry.UserName = userName ? GbkDecode(QByteArray(userName), true) : QString();
    entry.Text = GbkDecode(QByteArray(text), true);
    if (!AppendLogEntry(entry))
        qWarning("actlog: cannot write %s", qPrintable(LogFileName()));
}

QV_EXPORT void LogView(IQvFramer* framer)
{
    QWidget* parent = framer ? framer->GetMainHandle() : nullptr;
    if (!parent)
        parent = QApplication::activeWindow();
    TLogViewDialog dialog(parent);
    dialog.exec();
}
