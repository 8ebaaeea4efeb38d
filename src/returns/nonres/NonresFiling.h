// The taxML messages and statement files of a declaration of the non-resident annual return.
#pragma once

#include "XmlDoc.h"

#include <QDateTime>
#include <QString>

class TFilingPackage;
struct TDeclareRec;

namespace Nonres {

// A message built from the plug-in's template (A0000 or B0000) for the declaration, with the
// cover and the statements attached compressed when `withData`; a null document when the
// plug-in has no such template.
TXmlDocument BuildTaxmlMessage(TDeclareRec* decl, const QString& templateName, bool withData, const QDateTime& fillDate,
                               QString* encoding);
// "taxML_<form>_<begin>_<end>_<id>_v10.xml".
QString FilingMessageName(TDeclareRec* decl, const QString& formId);
// Adds the messages and the statement files to the package; `byArea`: into the subfolders of
// folder filing. False with the reason in *error.
bool WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error);

}  // namespace Nonres
