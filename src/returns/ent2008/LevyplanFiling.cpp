// Filing: the taxML messages from the plug-in's XML templates, the generic cell filler, the
// compressed attachment, and the package written through a private work folder.
#include "LevyplanFiling.h"

#include "QvDate.h"
#include "QvDialogs.h"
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
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <libxml/tree.h>

namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

QString Attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, X(name));
    const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
    xmlFree(value);
    return text;
}

void RemoveAttributes(xmlNode* node)
{
    while (node->properties)
        xmlRemoveProp(node->properties);
}

QString NodeText(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    const QString text = content ? QString::fromUtf8(reinterpret_cast<const char*>(content)) : QString();
    xmlFree(content);
    return text;
}

QString DeclaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression pattern(QStringLiteral("encoding=\"([A-Za-z0-9_-]+)\""));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes.left(200)));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("GBK");
}

bool HasElementChildren(xmlNode* node)
{
    for (xmlNode* child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return true;
    return false;
}

void FillChildren(TQvReportData* data, xmlNode* element, QPoint base)
{
    for (xmlNode* child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (HasElementChildren(child)) {
            FillChildren(data, child, base);
            continue;
        }
        const QString text = NodeText(child).trimmed();
        if (text.isEmpty())
            continue;
        const QPoint cell = ParseShortCellName(text);
        if (cell.x() <= 0 || cell.y() <= 0)
            continue;
        const int col = cell.x() - base.x() + 1;
        const int row = cell.y() - base.y() + 1;
        if (Attribute(child, "type").compare(QStringLiteral("string"), Qt::CaseInsensitive) == 0) {
            SetXmlNodeText(child, data->Report->GetText(data, col, row));
            RemoveAttributes(child);
        } else {
            SetXmlNodeText(child, QString::asprintf("%.2f", data->Report->GetFloat(data, col, row)));
        }
    }
}

// The blocks of the instances not placed in the body, framed like the data stream.
QByteArray AttachedBlocks(TDeclareRec* decl, const QSet<TQvReportData*>& placed, bool coverOnly)
{
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    const std::int32_t version = HeaderOf(decl)->DataVersion;
    for (TQvReportData* data : *decl->ReportDataList) {
        const std::int32_t id = data->Report->GetDataCode(data);
        if (placed.contains(data) || id > IdLastAttached || id < 0 || (coverOnly && id != IdEINFO))
            continue;
        WriteFramedBlock(&stream, data, version);
    }
    if (!bytes.isEmpty())
        WriteStreamInteger(&stream, -1);
    return bytes;
}

QString SerialText(double serial, const char* format)
{
    return SerialToDateTime(serial).toString(QString::fromLatin1(format));
}

}  // namespace

bool IsPlainTaxpayerId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z]{1,20}$"));
    return pattern.match(id).hasMatch();
}

QString UnsafeTaxpayerIdMessage(const QString& id)
{
    return QStringLiteral("纳税人识别号“%1”含有不能用于文件名的字符（只能是字母和数字），请在纳税人信息中修正后再进行操作。").arg(id);
}

void FillXmlCells(TQvReportData* data, _xmlNode* element)
{
    if (!data || !element)
        return;
    const QString cell = Attribute(element, "cell").trimmed();
    if (cell.isEmpty())
        return;
    const QPoint base = ParseShortCellName(cell);
    if (base.x() <= 0 || base.y() <= 0)
        return;
    FillChildren(data, element, base);
}

TXmlDocument LoadXmlTemplate(const QString& code, QString* encoding)
{
    QFile resource(QStringLiteral(":/ent2008/XML/") + code);
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = resource.readAll();
    const QString declared = DeclaredEncoding(bytes);
    if (encoding)
        *encoding = declared;
    TXmlDocument doc = TXmlDocument::Parse(bytes, declared.toLatin1().constData(), nullptr);
    if (!doc.IsNull())
        StripBlankXmlNodes(doc.Root());
    return doc;
}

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

    if (xmlNode* head = FindXmlNode(root, QStringLiteral("publicHead"))) {
        SetXmlChildText(head, "nsrsbh", header->TaxpayerId);
        SetXmlChildText(head, "nsrmc", header->TaxpayerName);
        SetXmlChildText(head, "tbrq", fillDate.toString(QStringLiteral("yyyyMMdd")));
        xmlNode* period = XmlChild(head, "sssq", true);
        SetXmlChildText(period, "rqQ", SerialText(decl->SB, "yyyyMMdd"));
        SetXmlChildText(period, "rqZ", SerialText(decl->SE, "yyyyMMdd"));
    }
    if (xmlNode* head = FindXmlNode(root, QStringLiteral("privateHead"))) {
        SetXmlChildText(head, "fddbr", header->LegalRep);
        if (XmlChild(head, "jbr", false))
            SetXmlChildText(head, "jbr", header->Preparer);
        SetXmlChildText(head, "dlsbZjjg", header->TaxAgent);
        SetXmlChildText(head, "dlsbZjjgJbr", header->AgentClerk);
        SetXmlChildText(head, "dlsbZjjgJbrZyzjhm", header->AgentCertNo);
    }
    if (xmlNode* affix = FindXmlNode(root, QStringLiteral("headAffix"))) {
        SetXmlChildText(affix, "lsbBz", QStringLiteral("N"));
        SetXmlChildText(affix, "sbrq", fillDate.toString(QStringLiteral("yyyyMMddHHmmss")));
    }

    QSet<TQvReportData*> placed;
    auto* kind = TLevyplanDecalre::Instance(decl);
    if (xmlNode* body = FindXmlNode(root, QStringLiteral("body"))) {
        for (xmlNode* element = body->last; element;) {
            xmlNode* previous = element->prev;
            if (element->type == XML_ELEMENT_NODE) {
                const std::int32_t id = ReportIdOfCode(Attribute(element, "id"));
                TQvReportData* data = id && kind ? kind->FindReportData(decl, id) : nullptr;
                if (data) {
                    placed.insert(data);
                    if (data->Report->WriteXml(data, element, 0) != 0)
                        FillXmlCells(data, element);
                    RemoveAttributes(element);
                } else {
                    xmlUnlinkNode(element);
                    xmlFreeNode(element);
                }
            }
            element = previous;
        }
    }
    if (attach && decl->ReportDataList) {
        const QByteArray blocks = AttachedBlocks(decl, placed, code == QStringLiteral("B0000"));
        if (!blocks.isEmpty()) {
            const QByteArray text = CompressToBase64(blocks).toLatin1();
            xmlAddChild(root, xmlNewDocComment(root->doc, X(text.constData())));
        }
    }
    return doc;
}

QString TaxMLFileName(TDeclareRec* decl, const QString& formId)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    return QStringLiteral("taxML_%1_%2_%3_%4_V10.xml")
        .arg(formId, SerialText(decl->SB, "yyyyMMdd"), SerialText(decl->SE, "yyyyMMdd"),
             header ? header->TaxpayerId : QString());
}

bool WriteTaxMLFiles(TDeclareRec* decl, const QString& folder, bool byArea, QString* error)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    auto* kind = TLevyplanDecalre::Instance(decl);
    if (!header || !kind)
        return false;
    const QDateTime fillDate = header->ReportDate >= 1 ? SerialToDateTime(header->ReportDate) : QDateTime::currentDateTime();
    const QString type = header->CollectionType;
    const bool a = type == u"A" || type == u"C";
    const bool b = type == u"B" || type == u"C";
    const QDir dir(folder);

    auto save = [&](TXmlDocument& doc, const QString& encoding, const QString& formId, const QString& subfolder) {
        if (doc.IsNull())
            return true;
        const QString target = byArea ? dir.filePath(subfolder) : dir.path();
        if (!QDir().mkpath(target)) {
            if (error)
                *error = QStringLiteral("无法建立文件夹%1。").arg(target);
            return false;
        }
        return SaveXmlDocument(doc.Root()->doc, QDir(target).filePath(TaxMLFileName(decl, formId)),
                               encoding.toLatin1().constData(), error);
    };
    const QString annualFolder = QStringLiteral("年度申报数据");
    QString encoding;
    if (a) {
        TXmlDocument doc = BuildTaxMLDocument(decl, QStringLiteral("A0000"), true, fillDate, &encoding);
        if (!doc.IsNull())
            if (xmlNode* info = FindXmlNode(doc.Root(), QStringLiteral("sbbQysds2008NdATjSzxxx")))
                SetXmlChildText(info, "qylx", QString::number(int(header->ACollectKind) - 1));
        if (!save(doc, encoding, QStringLiteral("Qysds2008Nd"), annualFolder))
            return false;
    }
    if (b) {
        TXmlDocument doc = BuildTaxMLDocument(decl, QStringLiteral("B0000"), true, fillDate, &encoding);
        if (!save(doc, encoding, QStringLiteral("sbbQysds2008NdB"), annualFolder))
            return false;
    }
    if (kind->FindReportData(decl, IdACC00)) {
        TXmlDocument doc = BuildTaxMLDocument(decl, QStringLiteral("ACC00"), false, fillDate, &encoding);
        if (!doc.IsNull())
            if (xmlNode* info = FindXmlNode(doc.Root(), QStringLiteral("tjfsxx"))) {
                xmlNode* affix = XmlChild(info, "sbbHeadAffix", true);
                SetXmlChildText(affix, "lsbBz", QStringLiteral("N"));
                SetXmlChildText(affix, "sbrq", fillDate.toString(QStringLiteral("yyyyMMddHHmmss")));
            }
        if (!save(doc, encoding, QStringLiteral("QysdsGlqyNd"), QStringLiteral("关联业务往来报告表")))
            return false;
    }
    for (int index = 0; index < ReportCodeCount; ++index) {
        const TLevyplanReportDef& def = LevyplanReportDef(index);
        if (!def.FilingFolder)
            continue;
        TReportDataList list;
        kind->GetReportDataList(decl, ReportIdOfIndex(index), &list);
        for (TQvReportData* data : list) {
            QString path = dir.path();
            if (byArea) {
                path = dir.filePath(QString::fromUtf16(def.FilingFolder));
                QDir().mkpath(path);
            }
            // A statement whose file could not be written fails the filing.
            if (data->Report->WriteXmlFile(data, QDir(path).filePath(QStringLiteral("0")), 0) != 0) {
                if (error)
                    *error = QStringLiteral("附送的财务报表“%1”的申报文件未能写入%2，请检查该文件夹是否可写以及磁盘空间。")
                                 .arg(data->Name, QDir::toNativeSeparators(path));
                return false;
            }
        }
    }
    return true;
}

// --- the package ----------------------------------------------------------------------------

QString TLevyplanDecalre::FilingFolderName(const TDeclareHeaderRec* header)
{
    return QStringLiteral("%1(%2年度)所得税申报").arg(header->TaxpayerId).arg(header->Year);
}

bool TLevyplanDecalre::WritePackage(TDeclareRec* decl, const QString& target, bool folderMode, QString* error)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return false;
    if (!IsPlainTaxpayerId(header->TaxpayerId)) {
        if (error)
            *error = UnsafeTaxpayerIdMessage(header->TaxpayerId);
        return false;
    }
    if (!folderMode) {
        std::unique_ptr<TQvWorkFolder> work = PrepareWorkFolder();
        if (!work || !work->IsValid()) {
            if (error)
                *error = QStringLiteral("无法建立临时工作文件夹。");
            return false;
        }
        if (!WriteTaxMLFiles(decl, work->Path(), false, error) ||
            !WriteControlManifest(work->Path(), header->TaxpayerId, QDateTime::currentDateTime(), error))
            return false;
        return ZipFolder(target, work->Path(), error);
    }
    // Folder filing: written beside the target and moved into it once complete.
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath())) {
        if (error)
            *error = QStringLiteral("无法建立文件夹%1。").arg(targetInfo.absolutePath());
        return false;
    }
    QTemporaryDir work(targetInfo.absolutePath() + QStringLiteral("/.filing-XXXXXX"));
    if (!work.isValid()) {
        if (error)
            *error = QStringLiteral("无法在%1中写入文件。").arg(targetInfo.absolutePath());
        return false;
    }
    if (!WriteTaxMLFiles(decl, work.path(), true, error))
        return false;
    QDir destination(target);
    if (!destination.exists()) {
        if (QDir().rename(work.path(), target))
            return true;
        if (error)
            *error = QStringLiteral("无法建立文件夹%1。").arg(target);
        return false;
    }
    // An earlier filing's folder: its files of the same names are replaced.
    const QDir source(work.path());
    for (const QString& sub : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir().mkpath(destination.filePath(sub));
        for (const QString& name : QDir(source.filePath(sub)).entryList(QDir::Files)) {
            const QString to = destination.filePath(sub + u'/' + name);
            QFile::remove(to);
            if (!QFile::rename(source.filePath(sub + u'/' + name), to)) {
                if (error)
                    *error = QStringLiteral("无法写入文件%1。").arg(to);
                return false;
            }
        }
    }
    return true;
}

bool TLevyplanDecalre::DeclareTo(TDeclareRec* decl, const QString& target, bool folderMode, QString* error)
{
    QString problem;
    if (!WritePackage(decl, target, folderMode, &problem)) {
        if (error)
            *error = QStringLiteral("申报文件未能生成，申报状态没有改变：\r\n") + problem;
        return false;
    }
    SetDeclareStatus(decl, QvStatusDeclared);
    QString why;
    const bool stored = StoreDeclaration(decl, &why);
    if (stored)
        decl->Modified = 0;
    else
        SetDeclareStatus(decl, QvStatusUndeclared);
    RefreshDeclareCaption(decl);
    if (TQvReportData* active = GetActiveReportData(decl))
        ActivateReport(active);
    if (!stored && error)
        *error = QStringLiteral("申报文件已经写入%1，但申报状态未能记录，申报数据仍为未申报状态。\r\n\r\n").arg(target) + why;
    return stored;
}

std::int32_t TLevyplanDecalre::Declare(TDeclareRec* decl)
{
    if (!decl || GetRightsLevel(decl) < QvRightsDeclare || GetDeclareStatus(decl) >= QvStatusDeclared || !EnsureDeclareData(decl, true))
        return 1;
    ReadBackActiveReport(decl);
    TDeclareHeaderRec* header = HeaderOf(decl);
    TReportExInfoList messages;
    CheckDeclare(decl, &messages);
    QString errors;
    int number = 0;
    for (TReportExInfo* info : messages)
        if (info->Kind == QvMsgError)
            errors += QStringLiteral("\r\n%1.%2").arg(++number).arg(info->Text);
    ClearReportExInfoList(&messages);
    if (number > 0) {
        const QString text = QStringLiteral("当前申报数据中还存在如下错误：") + errors + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("申报包含错误数据将会受到税务机关的严厉处理！") + QStringLiteral("\r\n\r\n") +
                             QStringLiteral("你还是确认继续要申报包含上述错误信息的报表数据么？") + QStringLiteral("\r\n") +
                             QStringLiteral("选择〔是〕将继续进行数据申报的工作；") + QStringLiteral("\r\n") +
                             QStringLiteral("选择〔否〕将终止当前申报过程，返回报表进行数据检查、核实修正。");
        if (AskQuestion(nullptr, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return 1;
    }
    if (!IsPlainTaxpayerId(header->TaxpayerId)) {
        ShowErrorMessage(nullptr, UnsafeTaxpayerIdMessage(header->TaxpayerId));
        return 1;
    }
    const bool folderMode = IsGuangdongOutsideShenzhen(header->AreaCode);
    QString target;
    if (folderMode) {
        QString folder;
        if (!BrowseForFolder(QStringLiteral("将申报数据文件保存到"), folder))
            return 1;
        while (folder.endsWith(u'/') && folder.size() > 1)
            folder.chop(1);
        const QString name = FilingFolderName(header);
        target = folder.contains(name) ? folder : folder + u'/' + name;
    } else {
        QFileDialog dialog(nullptr, QStringLiteral("将申报数据文件保存为"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("压缩数据文件(*.zip)"), QStringLiteral("所有文件(*)")});
        dialog.setDefaultSuffix(QStringLiteral("ZIP"));
        dialog.selectFile(QStringLiteral("%1(%2).ZIP").arg(header->TaxpayerId).arg(header->Year));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return 1;
        target = dialog.selectedFiles().first();
    }
    QString problem;
    if (!DeclareTo(decl, target, folderMode, &problem)) {
        ShowErrorMessage(nullptr, problem);
        return 1;
    }
    ShowInfoMessage(nullptr, folderMode ? QStringLiteral("保存申报文件成功：\r\n") + target + QStringLiteral("\r\n\r\n") +
                                              QStringLiteral("请把该文件夹完整复制到税务机关进行申报。")
                                        : QStringLiteral("保存申报文件成功：\r\n") + target + QStringLiteral("\r\n\r\n") +
                                              QStringLiteral("请按税务机关指定的方式提交该申报文件。"));
    return 0;
}
