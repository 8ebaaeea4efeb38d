// Builds cell help archives: the entry texts and the directory compressed as one zlib stream,
// followed by the directory offset and the entry count.
//
// The help of a return is written as one text file per report (UTF-8), named after the report
// code ("A0000.txt"):
//
//   # a comment line
//   [notes] 填表说明的标题
//   a paragraph of the filling notes
//   another paragraph
//
//   [H8]
//   a paragraph of the help of cell H8
//
//   [D9 E9 G9:H9]
//   the help shared by the cells and ranges the heading names
//
// Every other non-empty line is a paragraph (HTML may be used inside it). The notes become the
// entry named with the report code (a title row and a content row of the notes pane); each cell
// section becomes an entry of its own, found through the index under "<code>!<cell>".
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct THelpArchiveEntry {
    QByteArray Name;  // at most 8 bytes
    QByteArray Text;  // UTF-8
};

// The archive of the entries, in their order (entries may share a name).
QByteArray BuildHelpArchive(const QList<THelpArchiveEntry>& entries);

struct TCellHelp {
    QString Cell;  // A1 reference, such as "H8"
    QString Html;
};

// One report's help as its text file gives it.
struct TReportHelp {
    QString Code;
    QString NotesTitle;
    QString Notes;  // the rows of the notes pane; empty when the file has no notes
    QList<TCellHelp> Cells;  // in file order
};

// Reads one help text; false with the reason (and the line) in *error.
bool ParseReportHelp(const QString& code, const QByteArray& utf8, TReportHelp& help, QString* error = nullptr);
// Reads every "<code>.txt" of a folder, in the order of the codes.
bool LoadReportHelpFolder(const QString& folder, QList<TReportHelp>& reports, QString* error = nullptr);
// Reads the help texts of several sources, each a folder or one "<code>.txt" (a return that shows
// another return's reports packs their texts too), sorted by code; a code given twice is refused.
bool LoadReportHelpSources(const QStringList& sources, QList<TReportHelp>& reports, QString* error = nullptr);
// The archive entries of the reports: the notes under each code, the cell texts, the index.
QList<THelpArchiveEntry> HelpArchiveEntries(const QList<TReportHelp>& reports);
