// The previous version's data files (".etf") converted into the interchange pair of the
// taxpayer store's restore. Every file is untrusted: it is read whole within a size limit, its
// framing is checked before anything is taken from it, and nothing is written outside the
// target folder.
#include "FgnCommon.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvFiles.h"
#include "ReportEINFO.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "XmlDoc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

constexpr qint64 MaxOldFileSize = 64ll * 1024 * 1024;

void AddText(xmlNode* parent, const char* name, const QString& value)
{
    if (!value.isEmpty())
        QvXml::AddTextChild(parent, name, value);
}

void SetNumber(xmlNode* node, const char* name, qint64 value)
{
    if (value != 0)
        QvXml::SetAttribute(node, name, QString::number(value));
}

xmlNode* ChildNamed(xmlNode* parent, const char* name)
{
    for (xmlNode* child : QvXml::Elements(parent))
        if (QvXml::Name(child) == QLatin1String(name))
            return child;
    return nullptr;
}

// The parameter document of a kind-"10" taxpayer filled from the page.
QByteArray ParamsDocument(IQvFramer* framer, const TRepEINFOData& e)
{
    QByteArray initial;
    if (framer) {
        IQvTaxpayerKinds* kinds = framer->GetTaxpayerKinds();
        IQvTaxpayerKind* kind = kinds ? kinds->FindKind(QStringLiteral("10")) : nullptr;
        if (IQvParams* params = kind ? framer->NewParams() : nullptr) {
            kind->InitParams(params);
            QBuffer out(&initial);
            out.open(QIODevice::WriteOnly);
            params->SaveToStream(&out);
            params->Free();
        }
    }
    TXmlDocument doc = initial.isEmpty() ? TXmlDocument() : TXmlDocument::Parse(initial, "UTF-8", nullptr);
    if (doc.IsNull() || QvXml::Name(doc.Root()) != QStringLiteral("Params"))
        doc = TXmlDocument::Create("Params");
    xmlNode* root = doc.Root();
    auto set = [&](const char* name, const QString& value) {
        xmlNode* node = ChildNamed(root, name);
        if (!node)
            node = QvXml::AddChild(root, name);
        xmlNodeSetContent(node, nullptr);
        xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(value.toUtf8().constData()));
    };
    qsizetype blank = e.BankAccount.indexOf(u' ');
    QString bank = e.BankAccount, account;
    if (blank >= 0) {
        bank = e.BankAccount.left(blank);
        account = e.BankAccount.mid(blank + 1).trimmed();
    } else {
        qsizetype at = e.BankAccount.size();
        while (at > 0 && e.BankAccount[at - 1].unicode() < 0x80)
            --at;
        bank = e.BankAccount.left(at);
        account = e.BankAccount.mid(at);
    }
    set("NSRSBH", e.TaxpayerId);
    set("GSDAH", e.ArchiveCode);
    set("NSRMC", e.EnterpriseName);
    set("SZDQ", DistrictOfTaxpayerId(e.TaxpayerId));
    set("ZCDZ", e.Address);
    set("ZCDZYB", e.PostCode);
    set("ZCDZDH", e.Phone);
    set("FDDBR", e.LegalRep);
    set("FDDBR_GDDH", e.LegalRepPhone);
    set("FDDBR_YDDH", e.LegalRepPhone);
    set("FDDBR_DZYX", e.LegalRepMail);
    set("CWFZR", e.FinanceChief);
    set("CWFZR_GDDH", e.FinanceChiefPhone);
    set("CWFZR_YDDH", e.FinanceChiefPhone);
    set("CWFZR_DZYX", e.FinanceChiefMail);
    set("BSR", e.FilerName);
    set("BSR_GDDH", e.FilerPhone);
    set("BSR_YDDH", e.FilerPhone);
    set("BSR_DZYX", e.FilerMail);
    set("ZCLX", e.EconomicType);
    set("GBHY", e.TradeCode.mid(2, 4));
    set("KHYH", bank);
    set("YHZH", account);
    set("SWDJRQ", QString::number(static_cast<qint64>(e.OpeningDate)));
    set("KYRQ", QString::number(static_cast<qint64>(e.OpeningDate)));
    set("SCJYRQ", QString::number(static_cast<qint64>(e.RegisterDate)));
    set("ZCZB", QString::number(e.RegisteredCapital, 'g', 15));
    set("CYRS", QString::number(e.Employees));
    set("WJCYRS", QString::number(e.ForeignEmployees));
    set("SCJYQX", e.OperatingPeriod);
    set("PZSLJG", e.ApprovingAuthority);
    set("PZSLZM", e.ApprovalNumber);
    set("JYFW", e.BusinessScope);
    set("SYKJZD", e.AccountingSystem);
    set("HSFS", e.NonIndependent ? QStringLiteral("非独立核算") : QStringLiteral("独立核算"));
    return doc.Serialize("UTF-8");
}

struct TOldFile {
    int Year = 0;
    QString TaxpayerId;
    QString Type;
    QString Name;
    bool HasPage = false;
    TRepEINFOData Page;
};

// The header and the taxpayer page of an old file; false when it is none of ours or damaged.
bool ReadOldFile(const QByteArray& bytes, TOldFile& old)
{
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    if (!TLevyplanDecalre::CheckStream(&in, nullptr))
        return false;
    ReadStreamInteger(&in);
    const std::int32_t version = ReadStreamInteger(&in);
    ReadStreamInteger(&in);
    old.Year = ReadStreamWord(&in);
    ReadStreamWord(&in);
    const QString id = ReadStreamFixedString(&in, 17);
    old.TaxpayerId = id.size() == 17 ? id.left(15) : id;
    old.Type = ReadStreamFixedString(&in, 1);
    old.Name = ReadStreamFixedString(&in, 48);
    in.seek(HeaderSize);
    while (in.pos() + 8 <= in.size()) {
        const std::int32_t blockId = ReadStreamInteger(&in);
        if (blockId == EndMarker)
            break;
        const std::int32_t length = ReadStreamInteger(&in);
        const qint64 end = in.pos() + length;
        if (blockId == IdEINFO) {
            QByteArray block = in.read(length);
            QBuffer page(&block);
            page.open(QIODevice::ReadOnly);
            ReadEINFOBlock(&page, old.Page, version, length);
            old.HasPage = true;
            break;
        }
        in.seek(end);
    }
    return true;
}

QString DateText(const QDateTime& time) { return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

}  // namespace

bool TLevyplanDecalre::ImportOldData(const QString& files, const QString& folder)
{
    const QDir target(folder);
    TXmlDocument doc = TXmlDocument::Create("QVDATA");
    xmlNode* root = doc.Root();
    AddText(root, "DESC", QStringLiteral("从老版本数据文件导入:\r\n") + files);
    QFile dat(target.filePath(QStringLiteral("Qvdata.dat")));
    if (!dat.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    xmlNode* kind = QvXml::AddChild(root, "NSRXZ");
    QvXml::SetAttribute(kind, "ID", QStringLiteral("10"));
    QvXml::SetAttribute(kind, "Name", QStringLiteral("单位纳税人"));
    bool converted = false;
    auto appendBlob = [&](xmlNode* node, const QByteArray& blob) {
        QvXml::SetAttribute(node, "Blob", QStringLiteral("1"));
        SetNumber(node, "Data", dat.pos());
        SetNumber(node, "Size", blob.size());
        dat.write(blob);
    };
    for (const QString& line : files.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString path = line.trimmed();
        QFile file(path);
        if (path.isEmpty() || !QFileInfo(path).isFile() || QFileInfo(path).size() > MaxOldFileSize ||
            !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        TOldFile old;
        if (!ReadOldFile(bytes, old))
            continue;
        xmlNode* nsr = nullptr;
        for (xmlNode* child : QvXml::Elements(kind))
            if (QvXml::Text(ChildNamed(child, "NSRSBH")) == old.TaxpayerId)
                nsr = child;
        if (!nsr) {
            nsr = QvXml::AddChild(kind, "NSR");
            AddText(nsr, "NID", NewIdString());
        }
        if (QvXml::Attribute(nsr, "Year").toInt() < old.Year && old.HasPage) {
            QvXml::SetAttribute(nsr, "Year", QString::number(old.Year));
            for (const char* name : {"NSRSBH", "NSRMC", "NSRXZ", "NSRXX"})
                if (xmlNode* child = ChildNamed(nsr, name)) {
                    xmlUnlinkNode(child);
                    xmlFreeNode(child);
                }
            AddText(nsr, "NSRSBH", old.TaxpayerId);
            AddText(nsr, "NSRMC", old.Name);
            AddText(nsr, "NSRXZ", QStringLiteral("10"));
            appendBlob(QvXml::AddChild(nsr, "NSRXX"), ParamsDocument(GetFramer(), old.Page));
        }
        if (!ChildNamed(nsr, "NSRXX")) {
            xmlUnlinkNode(nsr);
            xmlFreeNode(nsr);
            continue;
        }
        xmlNode* sbb = QvXml::AddChild(nsr, "SBB");
        QvXml::SetAttribute(sbb, "Y", QString::number(old.Year));
        QvXml::SetAttribute(sbb, "C", old.Type);
        QvXml::SetAttribute(sbb, "F", QFileInfo(path).fileName());
        AddText(sbb, "DID", QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        AddText(sbb, "BID", QString::number(DeclareCode));
        AddText(sbb, "TPID", QvXml::Text(ChildNamed(nsr, "NID")));
        AddText(sbb, "CT", DateText(QFileInfo(path).birthTime()));
        AddText(sbb, "LT", DateText(QFileInfo(path).lastModified()));
        AddText(sbb, "SB", QDate(old.Year, 1, 1).toString(QStringLiteral("yyyy-MM-dd")));
        AddText(sbb, "SE", QDate(old.Year, 12, 31).toString(QStringLiteral("yyyy-MM-dd")));
        AddText(sbb, "ST", QString::number(static_cast<qint64>(DateToSerial(QDate(old.Year, 1, 1)))));
        AddText(sbb, "FLAGS", old.Year == 2007 ? QStringLiteral("1") : QStringLiteral("2"));
        AddText(sbb, "CAPTION", QStringLiteral("%1年度外资企业所得税").arg(old.Year));
        appendBlob(QvXml::AddChild(sbb, "DS"), bytes);
        converted = true;
    }
    dat.close();
    if (!converted)
        return false;
    QByteArray xml = doc.Serialize("GB2312");
    xml.replace("\r\n", "\n");
    xml.replace("\n", "\r\n");
    return WriteFileAtomically(target.filePath(QStringLiteral("Qvdata.xml")), xml);
}

}  // namespace Fgn2004
