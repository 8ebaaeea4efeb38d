// What the taxML filing of the returns of this generation shares: the filling of a report's
// body element from the cell references its leaves hold, the body of a message template filled
// report by report, the question when errors remain, the check of the taxpayer id that names
// files, and a folder package written beside its target and put in place only when complete.
#pragma once

#include "DeclareIntf.h"
#include "XmlDoc.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>

class TFilingPackage;

struct _xmlNode;

// Fills the leaves of a report's body element (attribute `cell`: the anchor) from the cell
// addresses they hold: a leaf "E12" gets GetFloat (column and row offsets from the anchor, from
// 1) with two decimals; an element typed "string" gets GetText; an element with `skip` keeps its
// content. A leaf that is no cell address stays as it is.
void FillXmlCells(TQvReportData* data, _xmlNode* element);
// Empties a report's body element (its children freed) before the report writes its own body.
void ClearXmlChildren(_xmlNode* element);

// Visits the report elements of a message body from the last to the first: the element whose
// `id` names a report of the declaration is written by the report (WriteXml; a non-zero answer
// has the cells filled) and loses its attributes; an element of a report the declaration does
// not hold is removed. The instances placed are answered.
QSet<TQvReportData*> FillTaxmlBody(IQvDeclare2* kind, TDeclareRec* decl, _xmlNode* body,
                                   const std::function<std::int32_t(const QString& code)>& idOfCode);

// A day number of the declaration (a period's start or end) as text in a message's format.
QString SerialText(double serial, const char* format);

// Who a taxML message is from: the taxpayer, its legal representative and preparer, and the
// agent who files for it.
struct TTaxmlParties {
    QString TaxpayerId, TaxpayerName, LegalRep, Preparer, TaxAgent, AgentClerk, AgentCertNo;
};
// Fills a message's public head (taxpayer, fill date, the declaration's period) and private head
// (legal representative, preparer where the template has one, agent).
void FillTaxmlHeads(_xmlNode* root, const TDeclareRec* decl, const TTaxmlParties& parties, const QDateTime& fillDate);

// A message template among the plug-in's resources, parsed in its declared encoding (GBK when it
// declares none), blank text nodes removed; a null document when there is no such resource.
TXmlDocument LoadTaxmlTemplate(const QString& resource, QString* encoding);

// The errors of the declaration's checks as numbered lines ("\r\n1.<text>"), their number in *count.
QString CheckErrorList(IQvDeclare2* kind, TDeclareRec* decl, int* count);
// The errors of the declaration's checks, numbered; when there are some, the question whether
// to file all the same. True when there are none or the user says yes.
bool ConfirmFilingDespiteErrors(IQvDeclare2* kind, TDeclareRec* decl);

// True when the text can name a file or folder of the package: letters and digits only.
bool IsPlainTaxpayerId(const QString& id);
QString UnsafeTaxpayerIdMessage(const QString& id);

// Adds a statement's filing files (its file and CRC list) to the package under `folder` ("" for
// the top); false with a message naming the statement in *error.
bool AddStatementFilingFiles(TQvReportData* data, TFilingPackage* package, const QString& folder, QString* error);

// The filing dialogs: in folder filing the folder chosen (the package folder `folderName` below
// it unless the choice already names it), else the ZIP file chosen, `proposedZip` proposed.
// False when cancelled.
bool ChooseFilingTarget(bool folderMode, const QString& folderName, const QString& proposedZip, QString* target);
// What the user is told once the package is in place.
QString FilingDoneMessage(const QString& target, bool folderMode);
