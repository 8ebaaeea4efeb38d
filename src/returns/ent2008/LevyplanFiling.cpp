// Filing: the taxML messages from the plug-in's XML templates, the generic cell filler, the
// compressed attachment, and the package built in memory and written as a whole.
#include "LevyplanFiling.h"

#include "TaxmlFiling.h"

#include "QvDate.h"
#include "QvDialogs.h"
#include "FilingPackage.h"
#include "QvFiles.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "UnitLevyplanConst.h"
#include "XmlUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSet>
#include <libxml/tree.h>

namespace {

// libxml2 takes its text as unsigned char, so plain literals and byte arrays are cast on the way
// in.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The blocks of the instances not placed in the body, framed like the data stream.
QByteArray AttachedBlocks(TDeclareRec* decl, const QSet<TQvReportData*>& placed, bool coverOnly)
{
    // BuildTaxMLDocument has checked the header and the report list before calling; neither is
    // tested again here.
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    const std::int32_t version = HeaderOf(decl)->DataVersion;
    for (TQvReportData* data : *decl->ReportDataList) {
        const std::int32_t id = data->Report->GetDataCode(data);
        // An instance already in the body is not sent twice. With coverOnly at most the EINFO
        // block remains, so in a type C declaration the other unplaced instances travel with the
        // A0000 message alone.
        if (placed.contains(data) || id > IdLastAttached || id < 0 || (coverOnly && id != IdEINFO))
            continue;
        WriteFramedBlock(&stream, data, version);
    }
    // The -1 closes the sequence of blocks. With no block written the array stays empty, and the
    // caller then adds no comment node.
    if (!bytes.isEmpty())
        WriteStreamInteger(&stream, -1);
    return bytes;
}

}  // namespace

TXmlDocument LoadXmlTemplate(const QString& code, QString* encoding)
{
    return LoadTaxmlTemplate(QStringLiteral(":/ent2008/XML/") + code, encoding);
}

// The order matters: the body is filled before the attachment is made, because the set of
// instances placed in the body decides what is left to attach.
TXmlDocument BuildTaxMLDocument(TDeclareRec* decl, const QString& code, bool attach, const QDateTime& fillDate,
                                QString* encoding)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return {};
    TXmlDocument doc = LoadXmlTemplate(code, encoding);
    if (doc.IsNull())
        return {};
    xmlNode* root = doc.Root();

    // These values are matched by position, so their order must stay as it is.
    FillTaxmlHeads(root, decl,
                   {header->TaxpayerId, header->TaxpayerName, header->LegalRep, header->Preparer, header->TaxAgent,
                    header->AgentClerk, header->AgentCertNo},
                   fillDate);
    if (xmlNode* affix = FindXmlNode(root, QStringLiteral("headAffix"))) {
        SetXmlChildText(affix, "lsbBz", QStringLiteral("N"));
        SetXmlChildText(affix, "sbrq", fillDate.toString(QStringLiteral("yyyyMMddHHmmss")));
    }

    const QSet<TQvReportData*> placed =
        FillTaxmlBody(TLevyplanDecalre::Instance(decl), decl, FindXmlNode(root, QStringLiteral("body")), ReportIdOfCode);
    if (attach && decl->ReportDataList) {
        // The B message takes the cover only; the other codes take every unplaced instance that
        // AttachedBlocks admits.
        const QByteArray blocks = AttachedBlocks(decl, placed, code == QStringLiteral("B0000"));
        if (!blocks.isEmpty()) {
            // Base64 is plain ASCII, so toLatin1 loses nothing, and its standard alphabet has no
            // hyphen, so it cannot form the double hyphen XML forbids inside a comment. libxml2
            // copies the text, and the node then belongs to the document.
            const QByteArray text = CompressToBase64(blocks).toLatin1();
            xmlAddChild(root, xmlNewDocComment(root->doc, X(text.constData())));
        }
    }
    return doc;
}

QString TaxMLFileName(TDeclareRec* decl, const QString& formId)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    // The form Qysds2008Nd for the calendar year 2008 gives taxML_Qysds2008Nd_20080101_20081231_,
    // then the taxpayer id and _V10.xml. One arg call fills all four places at once, so a percent
    // sign inside a value is not taken for a place marker.
    return QStringLiteral("taxML_%1_%2_%3_%4_V10.xml")
        .arg(formId, SerialText(decl->SB, "yyyyMMdd"), SerialText(decl->SE, "yyyyMMdd"),
             header ? header->TaxpayerId : QString());
}

bool WriteTaxMLFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    auto* kind = TLevyplanDecalre::Instance(decl);
    if (!header || !kind)
        return false;
    // A report date below 1 counts as not set and the current time stands in. It is read once, so
    // all messages of one filing carry the same time.
    const QDateTime fillDate = header->ReportDate >= 1 ? SerialToDateTime(header->ReportDate) : QDateTime::currentDateTime();
    const QString type = header->CollectionType;
    // Type C sets both flags and so yields an A and a B message.
    const bool a = type == u"A" || type == u"C";
    const bool b = type == u"B" || type == u"C";

    auto add = [&](TXmlDocument& doc, const QString& encoding, const QString& formId, const QString& subfolder) {
        // A null document means there is no message to add; it is skipped and does not fail the
        // filing.
        if (doc.IsNull())
            return true;
        const QString name = TaxMLFileName(decl, formId);
        return package->AddXml(byArea ? subfolder + u'/' + name : name, doc.Root()->doc, encoding.toLatin1().constData(),
                               error);
    };
    const QString annualFolder = QStringLiteral("年度申报数据");
    QString encoding;
    if (a) {
        TXmlDocument doc = BuildTaxMLDocument(decl, QStringLiteral("A0000"), true, fillDate, &encoding);
        // The template counts the kinds from 0 and the header from 1: kind 1 is written as 0, kind
        // 3 as 2.
        if (!doc.IsNull())
            if (xmlNode* info = FindXmlNode(doc.Root(), QStringLiteral("sbbQysds2008NdATjSzxxx")))
                SetXmlChildText(info, "qylx", QString::number(int(header->ACollectKind) - 1));
        if (!add(doc, encoding, QStringLiteral("Qysds2008Nd"), annualFolder))
            return false;
    }
    if (b) {
        TXmlDocument doc = BuildTaxMLDocument(decl, QStringLiteral("B0000"), true, fillDate, &encoding);
        if (!add(doc, encoding, QStringLiteral("sbbQysds2008NdB"), annualFolder))
            return false;
    }
    // The presence of the ACC00 instance decides here, not the header's option. Nothing is
    // attached, so this message carries only what its template holds.
    if (kind->FindReportData(decl, IdACC00)) {
        TXmlDocument doc = BuildTaxMLDocument(decl, QStringLiteral("ACC00"), false, fillDate, &encoding);
        if (!doc.IsNull())
            if (xmlNode* info = FindXmlNode(doc.Root(), QStringLiteral("tjfsxx"))) {
                xmlNode* affix = XmlChild(info, "sbbHeadAffix", true);
                SetXmlChildText(affix, "lsbBz", QStringLiteral("N"));
                SetXmlChildText(affix, "sbrq", fillDate.toString(QStringLiteral("yyyyMMddHHmmss")));
            }
        if (!add(doc, encoding, QStringLiteral("QysdsGlqyNd"), QStringLiteral("关联业务往来报告表")))
            return false;
    }
    // Only the seven statement rows, F0501 to F0704, have a filing folder; the other reports are
    // passed over.
    for (int index = 0; index < ReportCodeCount; ++index) {
        const TLevyplanReportDef& def = LevyplanReportDef(index);
        if (!def.FilingFolder)
            continue;
        TReportDataList list;
        // A report may have several instances, and each one adds its own files. The first failure
        // ends the filing with false.
        kind->GetReportDataList(decl, ReportIdOfIndex(index), &list);
        for (TQvReportData* data : list)
            if (!AddStatementFilingFiles(data, package, byArea ? QString::fromUtf16(def.FilingFolder) : QString(), error))
                return false;
    }
    return true;
}

// --- the package ----------------------------------------------------------------------------

bool TLevyplanDecalre::WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error)
{
    return WriteTaxMLFiles(decl, package, byArea, error);
}
