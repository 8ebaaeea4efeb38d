// Writes the workbook templates of the form descriptions of a plug-in:
//
//   formgen <folder of *.form> <template folder>
//
// writes <template folder>/F1BOOK/<code>.json for every description. The output is committed;
// running the tool again reproduces it (a test checks that it does).
#include "FormDescription.h"
#include "FormTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: formgen <folder of *.form> <template folder>\n");
        return 2;
    }
    const QDir forms(args[1]);
    const QDir templates(args[2]);
    int failures = 0;
    for (const QString& name : forms.entryList({QStringLiteral("*.form")}, QDir::Files, QDir::Name)) {
        QFile file(forms.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(file.fileName()));
            ++failures;
            continue;
        }
        QString problem;
        const auto form = TFormDescription::Parse(QString::fromUtf8(file.readAll()), &problem);
        if (!form) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(problem));
            ++failures;
            continue;
        }
        QSaveFile out(templates.filePath(QStringLiteral("F1BOOK/%1.json").arg(form->Code)));
        if (!out.open(QIODevice::WriteOnly) || out.write(FormTemplateJson(*form).toUtf8()) < 0 || !out.commit()) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(out.fileName()));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
