// Filing: one taxML message per form of the collection type (the A form with its schedules, the
// B form) from the plug-in's templates, with the cover and the statements attached compressed,
// and the statements' own files; built in memory, written as one ZIP archive or through a hidden
// folder beside the target (folder filing by area) and put in place only when complete.
#include "NonresFiling.h"

#include "DeclareStream.h"
#include "FilingPackage.h"
#include "QvDate.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvParamValues.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "TaxmlFiling.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanN.h"
#include "UnitReports.h"
#include "XmlUtils.h"

#include <QApplication>

#include <QBuffer>
#include <QDir>
#include <libxml/tree.h>

namespace Nonres {

namespace {

// libxml2 takes its strings as unsigned bytes in UTF-8. This only changes the pointer type and
// converts nothing, so the text must already be UTF-8 or plain ASCII.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The folder of each statement in folder filing, by report index from F0501.
const char16_t* const StatementFolders[] = {u"资产负债表2005版", u"利润表2005版", u"现金流量表2005版", u"资产负债表2007版",
                                            u"利润表2007版", u"现金流量表2007版", u"所有者权益变动表2007版"};

// Picks the reports that travel as data blocks. In the quarterly return that is the report at
// index 0 alone; in the annual one it is the cover and the statements, while the A and B forms go
// into the message body.
bool IsAttached(const TLevyplanDecalre* kind, std::int32_t id)
{
    if (kind->Def().Quarterly)
        return id == kind->ReportId(0);
    return id == ReportIdOfIndex(riEINFO) || (id >= ReportIdOfIndex(riF0501) && id <= ReportIdOfIndex(riF0704));
}

// The blocks of the cover and the statements, framed like the data stream; empty without any.
QByteArray AttachedBlocks(const TLevyplanDecalre* kind, TDeclareRec* decl)
{
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    // The report list must exist; BuildTaxmlMessage checks it before calling.
    for (TQvReportData* data : *decl->ReportDataList)
        if (IsAttached(kind, data->Report->GetDataCode(data)))
            WriteFramedBlock(&stream, data, InfoOf(decl)->DataVersion);
    // The closing -1 is written only after at least one block, so an empty result still tells the
    // caller that there is nothing to attach.
    if (!bytes.isEmpty())
        WriteStreamInteger(&stream, -1);
    return bytes;
}

}  // namespace

// A period from 1 January to 31 December 2009 gives "20090101_20091231" in the middle of the name.
// The four values go in with a single arg call, so a percent sign inside one of them is not taken
// for another placeholder.
QString FilingMessageName(TDeclareRec* decl, const QString& formId)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    return QStringLiteral("taxML_%1_%2_%3_%4_v10.xml")
        .arg(formId, SerialText(decl->SB, "yyyyMMdd"), SerialText(decl->SE, "yyyyMMdd"), info ? info->TaxpayerId : QString());
}

// Works on a freshly loaded template: heads first, then the affix and the investor's region, then
// the body, and last the attached data. The encoding comes back through the pointer, because the
// caller needs it when it adds the document to the package.
TXmlDocument BuildTaxmlMessage(TDeclareRec* decl, const QString& templateName, bool withData, const QDateTime& fillDate,
                               QString* encoding)
{
    TDeclareInfoRec* info = InfoOf(decl);
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl);
    if (!info || !kind)
        return {};
    TXmlDocument doc = LoadTaxmlTemplate(QStringLiteral(":/nonres/XML/") + templateName, encoding);
    if (doc.IsNull())
        return {};
    xmlNode* root = doc.Root();
    FillTaxmlHeads(root, decl,
                   {info->TaxpayerId, info->TaxpayerName, info->LegalRep, info->Preparer, info->TaxAgent,
                    info->AgentClerk, info->AgentCertNo},
                   fillDate);
    // Templates name this node in one of two ways. The second name is tried only if the first is
    // missing, and a template with neither simply goes without these two values.
    xmlNode* affix = FindXmlNode(root, QStringLiteral("sbbHeadAffix"));
    if (!affix)
        affix = FindXmlNode(root, QStringLiteral("headAffix"));
    if (affix) {
        SetXmlChildText(affix, "lsbBz", QStringLiteral("N"));
        SetXmlChildText(affix, "sbrq", fillDate.toString(QStringLiteral("yyyyMMddHHmmss")));
    }
    if (xmlNode* head = FindXmlNode(root, QStringLiteral("head"))) {
        SetXmlChildText(head, "gjDm", info->InvestorArea);
        SetXmlChildText(head, "gjMc", GetAreaCodeName(info->InvestorArea));
    }
    xmlNode* body = FindXmlNode(root, QStringLiteral("body"));
    if (templateName == u"B0000" || kind->Def().Quarterly) {
        // The B form and the quarterly forms write the whole body themselves.
        if (TQvReportData* data = kind->FindReportData(decl, kind->Def().Table().IdOf(templateName)); data && body)
            data->Report->WriteXml(data, body, 0);
    } else {
        // The annual A form goes through the shared body writer, which gets a function that turns
        // a form code into its report id through the annual table.
        FillTaxmlBody(kind, decl, body, [](const QString& code) { return CodeTable().IdOf(code); });
    }
    if (withData && decl->ReportDataList) {
        const QByteArray blocks = AttachedBlocks(kind, decl);
        if (!blocks.isEmpty()) {
            const QByteArray text = CompressToBase64(blocks).toLatin1();
            // The blocks become an XML comment at the end of the root. Base64 has no hyphen, so
            // the text cannot contain the double hyphen that XML forbids inside comments. libxml2
            // copies the string, and the new node belongs to the document.
            xmlAddChild(root, xmlNewDocComment(root->doc, X(text.constData())));
        }
    }
    return doc;
}

// Adds the messages first and the statement files after them, stopping at the first failure. What
// was added before the failure is not taken back here, so the caller must not use a package after
// a false result.
bool WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error)
{
    TDeclareInfoRec* info = InfoOf(decl);
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl);
    if (!info || !kind)
        return false;
    // Fixed once for the whole run, so the messages carry the same filling time. A ReportDate
    // below 1 counts as not set and the current time is used.
    const QDateTime fillDate = info->ReportDate >= 1 ? SerialToDateTime(info->ReportDate) : QDateTime::currentDateTime();
    // Refreshes the registered capital in the declaration's record before any message is built.
    // Without taxpayer parameters the earlier value stays.
    if (decl->Taxpayer && decl->Taxpayer->Params)
        info->RegCapital = ParamsValueFloat(decl->Taxpayer->Params, QStringLiteral("ZCZB"));
    const QString type = info->CollectionType;
    for (const TNonresKindDef::TMessage& form : kind->Def().Messages) {
        // Type A takes the messages with letter A, type B those with letter B, and type C takes
        // both.
        if (type != form.Letter && type != u"C")
            continue;
        QString encoding;
        TXmlDocument doc = BuildTaxmlMessage(decl, form.Template, true, fillDate, &encoding);
        // A missing template skips its message and does not fail the filing.
        if (doc.IsNull())
            continue;
        const QString name = FilingMessageName(decl, form.FormId);
        if (!package->AddXml(byArea ? QStringLiteral("年度申报数据/") + name : name, doc.Root()->doc,
                             encoding.toLatin1().constData(), error))
            return false;
    }
    // StatementFolders is read at index - riF0501, so it must keep one entry per statement in
    // index order: F0501 (5) reads entry 0, F0701 (8) entry 3 and F0704 (11) entry 6. Statements
    // the declaration does not have are passed over.
    for (int index = riF0501; index <= riF0704; ++index) {
        TQvReportData* data = kind->FindReportData(decl, ReportIdOfIndex(index));
        if (data && !AddStatementFilingFiles(data, package,
                                             byArea ? QString::fromUtf16(StatementFolders[index - riF0501]) : QString(), error))
            return false;
    }
    return true;
}

// --- the package ----------------------------------------------------------------------------

bool TLevyplanDecalre::WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error)
{
    // The namespace has to be spelled out: inside the class the bare name finds this method, which
    // would then call itself without end.
    return Nonres::WriteFilingFiles(decl, package, byArea, error);
}

// The quarterly return always goes into an archive; for the annual one the base class decides.
bool TLevyplanDecalre::FilesIntoFolder(const TDeclareRec* decl) const
{
    return !m_def.Quarterly && TFrameDeclare::FilesIntoFolder(decl);
}

// The second quarter of 2010 gives the taxpayer's id followed by "(2010-2).ZIP". Reserved holds
// the quarter that the details dialog stored.
QString TLevyplanDecalre::FilingArchiveName(const TDeclareRec* decl) const
{
    const TDeclareInfoRec* info = InfoOf(decl);
    return m_def.Quarterly ? QStringLiteral("%1(%2-%3).ZIP").arg(info->TaxpayerId).arg(info->Year).arg(info->Reserved)
                           : TFrameDeclare::FilingArchiveName(decl);
}

// A kind with a refusal text cannot be declared: the text is shown, 0 is returned and the base
// class's declaring never starts.
std::int32_t TLevyplanDecalre::Declare(TDeclareRec* decl)
{
    if (!m_def.DeclareRefusal.isEmpty()) {
        ShowInfoMessage(QApplication::activeWindow(), m_def.DeclareRefusal);
        return 0;
    }
    return TFrameDeclare::Declare(decl);
}

}  // namespace Nonres
