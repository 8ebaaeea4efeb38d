// make_helparchive <source>... <archive>: packs the help texts of a return (one "<code>.txt" per
// report, see HelpArchiveWriter.h; a source is a folder of them or one of them) into its cell help
// archive. The same texts always give the
// same bytes; the archive is replaced only when the whole of it is written.
#include "HelpArchiveWriter.h"

#include "QvFiles.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_helparchive <folder or text>... <archive>\n");
        return 2;
    }
    QList<TReportHelp> reports;
    QString error;
    if (!LoadReportHelpSources(args.mid(1, args.size() - 2), reports, &error)
        || !WriteFileAtomically(args.last(), BuildHelpArchive(HelpArchiveEntries(reports)), &error)) {
        std::fprintf(stderr, "make_helparchive: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
