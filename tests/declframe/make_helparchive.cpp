// make_helparchive <folder> <archive>: builds a cell help archive from the files of a folder
// (one entry per file, named after the file without its extension; "index" holds the keys).
#include "HelpArchiveWriter.h"

#include "QvFiles.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_helparchive <folder> <archive>\n");
        return 2;
    }
    QByteArray archive;
    QString error;
    if (!BuildHelpArchiveFromFolder(args[1], archive, &error) || !WriteFileAtomically(args[2], archive, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
