// The taxML messages of a declaration of the 2008 annual return.
#pragma once

#include "TaxmlFiling.h"
#include "XmlDoc.h"

#include <QDateTime>
#include <QString>

class TFilingPackage;
struct TDeclareRec;
struct TQvReportData;
struct _xmlNode;

// The plug-in's XML template of `code` (a message or a statement's file) read in the encoding it
// declares, the blank text between its elements removed; a null document when there is none.
TXmlDocument LoadXmlTemplate(const QString& code, QString* encoding);
// A message built from the plug-in's template `code` (A0000, B0000, ACC00) for the declaration,
// with the compressed data of the instances not in its body when `attach`; a null document when
// the plug-in has no template of that code.
TXmlDocument BuildTaxMLDocument(TDeclareRec* decl, const QString& code, bool attach, const QDateTime& fillDate,
                                QString* encoding);
// "taxML_<form>_<begin>_<end>_<id>_V10.xml".
QString TaxMLFileName(TDeclareRec* decl, const QString& formId);
// Adds every message and statement file of the declaration to the package; with `byArea` the
// files go into the subfolders of folder filing. False with the reason in *error.
bool WriteTaxMLFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error);
