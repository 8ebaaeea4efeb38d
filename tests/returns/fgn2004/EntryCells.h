// The described 2004 forms for the tests that work them in the program: each description as its
// file has it, and the cells the user fills in as fixtures/entry-cells.txt lists them from the
// forms' own tables, apart from the descriptions.
#pragma once

#include "FormDescription.h"
#include "TestUtil.h"
#include "TypingSweep.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <optional>

// The description of the form `code` in the source folder.
inline std::optional<TFormDescription> Description(const QString& code)
{
    QFile file(QStringLiteral(FGN2004_FORM_FOLDER "/%1.form").arg(code));
    QString error;
    auto form = file.open(QIODevice::ReadOnly) ? TFormDescription::Parse(QString::fromUtf8(file.readAll()), &error) : std::nullopt;
    EXPECT_TRUE(form) << code.toStdString() << ": " << error.toStdString();
    return form;
}

struct TEntryCells {
    QSet<QString> Cells;  // by name ("D13")
    QSet<QString> Rates;  // those of them that hold a rate
};

// The listed forms by code; a form the fixture does not list is absent.
inline QHash<QString, TEntryCells> ReadEntryCells()
{
    QHash<QString, TEntryCells> forms;
    const QString text = QString::fromUtf8(ReadWholeFile(QStringLiteral(FGN2004_FIXTURES "/entry-cells.txt")));
    EXPECT_FALSE(text.isEmpty()) << "no fixtures/entry-cells.txt";
    for (const QString& line : text.split(u'\n')) {
        QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.first().startsWith(u'#'))
            continue;
        TEntryCells& form = forms[words.takeFirst()];
        for (const QString& word : std::as_const(words)) {
            if (word == u"-")
                continue;
            const bool rate = word.endsWith(u'%');
            const QSet<QString> cells = CellNames(rate ? word.chopped(1) : word);
            form.Cells.unite(cells);
            if (rate)
                form.Rates.unite(cells);
        }
    }
    return forms;
}
