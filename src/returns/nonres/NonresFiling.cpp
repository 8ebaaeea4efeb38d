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

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The folder of each statement in folder filing, by report index from F0501.
const char16_t* const StatementFolders[] = {u"资产负债表2005版", u"利润表2005版", u"现金流量表2005版", u"资产负债表2007版",
                                            u"利润表2007版", u"现金流量表2007版", u"所有者权益变动表2007版"};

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
    for (TQvReportData* data : *decl->ReportDataList)
        if (IsAttached(kind, data->Report->GetDataCode(data)))
            WriteFramedBlock(&stream, data, InfoOf(decl)->DataVersion);
    if (!bytes.isEmpty())
        WriteStreamInteger(&stream, -1);
    return bytes;
}

}  // namespace

QString FilingMessageName(TDeclareRec* decl, const QString& formId)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    return QStringLiteral("taxML_%1_%2_%3_%4_v10.xml")
        .arg(formId, SerialText(decl->SB, "yyyyMMdd"), SerialText(decl->SE, "yyyyMMdd"), info ? info->TaxpayerId : QString());
}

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
                    info->AgentHandler, info->AgentTaxId},
                   fillDate);
    xmlNode* affix = FindXmlNode(root, QStringLiteral("sbbHeadAffix"));
    if (!affix)
        affix = FindXmlNode(root, QStringLiteral("headAffix"));
    if (affix) {
        SetXmlChildText(affix, "lsbBz", QStringLiteral("N"));
        SetXmlChildText(affix, "sbrq", fillDate.toString(QStringLiteral("yyyyMMddHHmmss")));
    }
    if (xmlNode* head = FindXmlNode(root, QStringLiteral("head"))) {
        SetXmlChildText(head, "gjDm", info->InvestArea);
        SetXmlChildText(head, "gjMc", GetAreaCodeName(info->InvestArea));
    }
    xmlNode* body = FindXmlNode(root, QStringLiteral("body"));
    if (templateName == u"B0000" || kind->Def().Quarterly) {
        // The B form and the quarterly forms write the whole body themselves.
        if (TQvReportData* data = kind->FindReportData(decl, kind->Def().Table().IdOf(templateName)); data && body)
            data->Report->WriteXml(data, body, 0);
    } else {
        FillTaxmlBody(kind, decl, body, [](const QString& code) { return CodeTable().IdOf(code); });
    }
    if (withData && decl->ReportDataList) {
        const QByteArray blocks = AttachedBlocks(kind, decl);
        if (!blocks.isEmpty()) {
            const QByteArray text = CompressToBase64(blocks).toLatin1();
            xmlAddChild(root, xmlNewDocComment(root->doc, X(text.constData())));
        }
    }
    return doc;
}

bool WriteFilingFiles(TDeclareRec* decl, TFilingPackage* package, bool byArea, QString* error)
{
    TDeclareInfoRec* info = InfoOf(decl);
    TLevyplanDecalre* kind = TLevyplanDecalre::Instance(decl);
    if (!info || !kind)
        return false;
    const QDateTime fillDate = info->FillDate >= 1 ? SerialToDateTime(info->FillDate) : QDateTime::currentDateTime();
    if (decl->Taxpayer && decl->Taxpayer->Params)
        info->RegCapital = ParamsValueFloat(decl->Taxpayer->Params, QStringLiteral("ZCZB"));
    const QString type = info->CollectType;
    for (const TNonresKindDef::TMessage& form : kind->Def().Messages) {
        if (type != form.Letter && type != u"C")
            continue;
        QString encoding;
        TXmlDocument doc = BuildTaxmlMessage(decl, form.Template, true, fillDate, &encoding);
        if (doc.IsNull())
            continue;
        const QString name = FilingMessageName(decl, form.FormId);
        if (!package->AddXml(byArea ? QStringLiteral("年度申报数据/") + name : name, doc.Root()->doc,
                             encoding.toLatin1().constData(), error))
            return false;
    }
    for (int index = riF0501; index <= riF0704; ++index) {
        TQvReportData* data = kind->FindReportData(decl, ReportIdOfIndex(index));
        if (data && !AddStatementFilingFiles(data, package,
                                             byArea ? QString::fromUtf16(StatementFolders[index - riF0501]) : QString(), error))
            return false;
    }
    return true;
}

// --- the package ----------------------------------------------------------------------------

QString TLevyplanDecalre::FilingFolderName(const TDeclareInfoRec* info)
{
    return QStringLiteral("%1(%2年度)所得税申报").arg(info->TaxpayerId).arg(info->Year);
}

bool TLevyplanDecalre::WritePackage(TDeclareRec* decl, const QString& target, bool folderMode, QString* error)
{
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!info)
        return false;
    if (!IsPlainTaxpayerId(info->TaxpayerId)) {
        if (error)
            *error = UnsafeTaxpayerIdMessage(info->TaxpayerId);
        return false;
    }
    TFilingPackage package;
    return WriteFilingFiles(decl, &package, folderMode, error) &&
           (folderMode ? package.WriteFolder(target, error) : package.WriteZip(target, error));
}

bool TLevyplanDecalre::DeclareTo(TDeclareRec* decl, const QString& target, bool folderMode, QString* error)
{
    QString problem;
    if (!WritePackage(decl, target, folderMode, &problem)) {
        if (error)
            *error = QStringLiteral("申报文件未能生成，申报状态没有改变：\r\n") + problem;
        return false;
    }
    return StoreFiledStatus(decl, target, error);
}

std::int32_t TLevyplanDecalre::Declare(TDeclareRec* decl)
{
    if (!m_def.DeclareRefusal.isEmpty()) {
        ShowInfoMessage(QApplication::activeWindow(), m_def.DeclareRefusal);
        return 0;
    }
    if (!decl || GetRightsLevel(decl) < QvRightsDeclare || GetDeclareStatus(decl) >= QvStatusDeclared ||
        !EnsureDeclareLoaded(decl, true))
        return 1;
    ReadBackActiveReport(decl);
    const TDeclareInfoRec* info = InfoOf(decl);
    if (!ConfirmFilingDespiteErrors(this, decl))
        return 1;
    if (!IsPlainTaxpayerId(info->TaxpayerId)) {
        ShowErrorMessage(nullptr, UnsafeTaxpayerIdMessage(info->TaxpayerId));
        return 1;
    }
    // The quarterly return is filed as a ZIP archive in every area.
    const bool folderMode = !m_def.Quarterly && IsGuangdongOutsideShenzhen(info->AreaCode);
    const QString archive = m_def.Quarterly ? QStringLiteral("%1(%2-%3).ZIP").arg(info->TaxpayerId).arg(info->Year).arg(info->HeaderReserved)
                                            : QStringLiteral("%1(%2).ZIP").arg(info->TaxpayerId).arg(info->Year);
    QString target;
    if (!ChooseFilingTarget(folderMode, FilingFolderName(info), archive, &target))
        return 1;
    QString problem;
    if (!DeclareTo(decl, target, folderMode, &problem)) {
        ShowErrorMessage(nullptr, problem);
        return 1;
    }
    ShowInfoMessage(nullptr, FilingDoneMessage(target, folderMode));
    return 0;
}

}  // namespace Nonres
