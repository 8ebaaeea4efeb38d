// Writes the workbook templates of the form descriptions of a plug-in:
//
//   formgen <folder of *.form> <template folder>
//
// writes <template folder>/F1BOOK/<code>.json for every description (and M1BOOK/<code>.json, the
// audit view, for a form that has one), the cell help <template folder>/CELLHINT/<code> of every
// description when that folder exists, and for every message skeleton
// <template folder>/XML/<name>.skeleton.xml the message <template folder>/XML/<name>.xml, each
// line "<!-- form CODE -->" replaced by the body of that form. The output is committed; running
// the tool again reproduces it (a test checks that it does).
#include "FormDescription.h"
#include "FormHelp.h"
#include "FormTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

bool Write(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile out(fileName);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    std::fprintf(stderr, "%s: cannot be written\n", qPrintable(fileName));
    return false;
}

}  // namespace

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
    QMap<QString, TFormDescription> described;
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
        if (!Write(templates.filePath(QStringLiteral("F1BOOK/%1.json").arg(form->Code)), FormTemplateJson(*form).toUtf8()))
            ++failures;
        if (form->HasAuditView()
            && (!templates.mkpath(QStringLiteral("M1BOOK")) || !Write(templates.filePath(QStringLiteral("M1BOOK/%1.json").arg(form->Code)),
                      FormTemplateJson(form->ForView(true)).toUtf8())))
            ++failures;
        if (templates.exists(QStringLiteral("CELLHINT"))
            && !Write(templates.filePath(QStringLiteral("CELLHINT/%1").arg(form->Code)), FormCellHints(*form).toUtf8()))
            ++failures;
        described.insert(form->Code, *form);
    }
    const QDir xml(templates.filePath(QStringLiteral("XML")));
    static const QRegularExpression marker(QStringLiteral("^(\\t*)<!-- form (\\S+) -->$"));
    for (const QString& name : xml.entryList({QStringLiteral("*.skeleton.xml")}, QDir::Files, QDir::Name)) {
        QFile file(xml.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot be read\n", qPrintable(file.fileName()));
            ++failures;
            continue;
        }
        QStringList lines;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const QRegularExpressionMatch match = marker.match(line);
            if (!match.hasMatch()) {
                lines.append(line);
                continue;
            }
            const auto form = described.constFind(match.captured(2));
            if (form == described.cend()) {
                std::fprintf(stderr, "%s: no form %s\n", qPrintable(name), qPrintable(match.captured(2)));
                ++failures;
                continue;
            }
            lines.append(FormXmlBody(*form, static_cast<int>(match.captured(1).size())));
        }
        const QString target = xml.filePath(QString(name).replace(QStringLiteral(".skeleton.xml"), QStringLiteral(".xml")));
        if (!Write(target, lines.join(u'\n').toUtf8()))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
