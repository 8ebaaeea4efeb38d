// Workbook templates: one JSON file per report code (the format is described in
// docs/TEMPLATES.md), compiled into the owning module's resources and overridable by a file of
// the same code in the program folder's template folder.
#pragma once

#include "SheetExport.h"

#include <QByteArray>
#include <QString>

class TF1Book;

// Replaces the book by the template in `json`. False with "<sourceName>: <first problem>" in
// *error leaves the book as it was.
QV_SHEET_EXPORT bool LoadTemplate(const QByteArray& json, const QString& sourceName, TF1Book& book,
                                  QString* error = nullptr);
// The same from a file (or a ":/..." resource).
QV_SHEET_EXPORT bool LoadTemplateFile(const QString& fileName, TF1Book& book, QString* error = nullptr);

struct QV_SHEET_EXPORT TTemplateLoad {
    bool Loaded = false;
    QString Source;  // the file or resource that was loaded
    QString Problem; // a broken override file or resource: its name and the first problem
};

// Loads `overrideFile` when it exists and is sound, else `resourceFile`; a broken override
// file is reported in Problem and the resource is loaded instead; without either the book stays
// as it was. Callers build the names from plain file names only.
QV_SHEET_EXPORT TTemplateLoad LoadTemplateWithOverride(TF1Book& book, const QString& overrideFile,
                                                       const QString& resourceFile);

// Loads the template of a report code: the file <overrideFolder>/<code>.json when it exists
// and is sound, else the resource <resourceFolder>/<code>.json. A broken override file is
// reported in Problem and the resource is loaded instead; without either the book stays as it
// was. The code must be a plain file name.
QV_SHEET_EXPORT TTemplateLoad LoadReportTemplate(TF1Book& book, const QString& resourceFolder,
                                                 const QString& overrideFolder, const QString& code);
