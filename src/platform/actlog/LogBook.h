// The event log file "Qvdeclare.log" in the data folder: one event a line, oldest first, as
// "yyyy-MM-dd HH:mm:ss<TAB>kind<TAB>user<TAB>text" in UTF-8; tabs, line breaks and
// backslashes inside the texts are written as \t, \n, \r and \\.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct TLogEntry {
    QDateTime Time;
    int Kind = 0;
    QString UserName;
    QString Text;
};

QString LogFileName();
// Days an event is kept: [Settings] LogDays of the settings file (1 to 60, default 20).
int LogDays();
// Appends an event and removes the events older than LogDays() days; false when the file
// cannot be written.
bool AppendLogEntry(const TLogEntry& entry);
// Removes the events older than `days` days before now. A line that is no event is kept.
bool PruneLog(int days);
// The events of the log, oldest first (lines that are no event are left out).
QList<TLogEntry> ReadLog();
// The caption of an event kind.
QString LogKindText(int kind);
