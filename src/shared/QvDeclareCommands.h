// The commands a declaration kind takes through IQvDeclare::DoAction(0, command), a list whose
// first item names the command. A kind answers E_NOTIMPL to a command it has no part in.
// - ["Import", files, folder]: data files of an earlier version (one path a line) converted into
//   the interchange pair of `folder`, an empty folder of the caller; S_OK when the pair is written.
// - ["Restore", record, stream, skip]: where the register's restore puts a declaration of the
//   kind. `record` (a TDeclareRec* as void*) holds the restored row's id, period and flags, and
//   its taxpayer's list the taxpayer's declarations and those the restore placed before it;
//   `stream` (a QIODevice* as QObject*) holds its data; `skip` is the user's choice to skip what
//   exists. The kind gives the record its caption and answers one of the three below. A record
//   the kind loaded (PluginData) is closed through the kind afterwards.
#pragma once

#include "QvlIntf.h"

#include <QIODevice>
#include <QString>
#include <QVariant>
#include <optional>

inline const QString QvRestoreCommand = QStringLiteral("Restore");
// The declaration goes in as it is.
inline constexpr HRESULT QvRestorePlaced = S_OK;
// Another declaration has its place, which the record's caption names: it is left out.
inline constexpr HRESULT QvRestoreLeftOut = S_FALSE;
// Another declaration has its place: the stream now holds the declaration with the place the
// record's caption names.
inline constexpr HRESULT QvRestoreRenumbered = 2;

// The command that asks a kind where `decl`, of data `stream`, goes.
inline QVariantList RestoreCommand(TDeclareRec* decl, QIODevice* stream, bool skip)
{
    return {QvRestoreCommand, QVariant::fromValue(static_cast<void*>(decl)), QVariant::fromValue(static_cast<QObject*>(stream)), skip};
}

// What a restore command hands over; nothing for another command or one that lacks a part.
struct TRestoreRequest {
    TDeclareRec* Decl;
    QIODevice* Stream;
    bool Skip;
};
inline std::optional<TRestoreRequest> RestoreRequestOf(const QVariant& command)
{
    const QVariantList items = command.typeId() == QMetaType::QVariantList ? command.toList() : QVariantList();
    if (items.size() != 4 || items[0].typeId() != QMetaType::QString || items[0].toString() != QvRestoreCommand)
        return std::nullopt;
    auto* decl = static_cast<TDeclareRec*>(items[1].value<void*>());
    auto* stream = qobject_cast<QIODevice*>(items[2].value<QObject*>());
    if (!decl || !stream)
        return std::nullopt;
    return TRestoreRequest{decl, stream, items[3].toBool()};
}
