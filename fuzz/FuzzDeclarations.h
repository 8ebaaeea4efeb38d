// The properties the declarations of the returns share, checked on any input: a declaration
// made by `make` (with the status it is given) loaded from a stream, and restored from a backup
// file. The declaration types are the tests' fixtures: Stream(), Load(bytes), Kind and Decl.
#pragma once

#include "FuzzKit.h"
#include "QvDialogs.h"
#include "QvlIntf.h"

#include <QApplication>
#include <memory>

// The first byte is the status of the declaration (undeclared, declared, confirmed), the rest its
// stored data: a stream it refuses leaves the declaration as it was; one it accepts is written
// back in a form that loads to the same declaration, byte for byte.
template <class TMake>
int FuzzDeclarationStream(const std::uint8_t* data, std::size_t size, TMake make)
{
    FuzzStartApplication();
    if (size < 1)
        return 0;
    const int status = QvStatusUndeclared + data[0] % 3;
    auto d = make(status);
    const QByteArray before = d->Stream();
    d->Load(FuzzBytes(data + 1, size - 1));
    if (!qApp->property(QvShownMessagesProperty).toStringList().isEmpty()) {
        FuzzCheck(d->Stream() == before, "a refused stream changes nothing");
        return 0;
    }
    const QByteArray saved = d->Stream();
    auto e = make(status);
    e->Load(saved);
    FuzzCheck(e->Stream() == saved, "an accepted stream is written back in a form that loads the same");
    return 0;
}

// The first byte chooses the kind of backup file (".etf" data file or ZIP), the rest is the file:
// a file the restore refuses leaves the declaration as it was and says why.
template <class TMake>
int FuzzDeclarationBackup(const std::uint8_t* data, std::size_t size, TMake make)
{
    FuzzStartApplication();
    if (size < 1)
        return 0;
    const QString fileName = FuzzFolder() + (data[0] & 1 ? QStringLiteral("backup.ZIP") : QStringLiteral("backup.etf"));
    FuzzWriteFile(fileName, FuzzBytes(data + 1, size - 1));
    auto d = make(QvStatusUndeclared);
    const QByteArray before = d->Stream();
    const auto modified = d->Decl.Modified;
    QString error;
    if (!d->Kind->ImportFrom(&d->Decl, fileName, &error)) {
        FuzzCheck(!error.isEmpty(), "a refusal says why");
        FuzzCheck(d->Stream() == before && d->Decl.Modified == modified, "a refused file changes nothing");
    }
    return 0;
}
