// The financial statements attached to a prepayment return (5001-5003 of the 2001 accounting
// system, 7001-7003 of the 2006 standards): their filing files follow the statement's own
// template, a SCHEMA file with its CRC file or a taxML message.
#include "XmlUtils.h"
#include "FilingPackage.h"
#include "LevyNumbers.h"
#include "LevyXml.h"
#include "QvDate.h"
#include "SpecialReports.h"
#include "UnitLevyplanCommon.h"

#include <QDate>
#include <QFile>
#include <libxml/tree.h>

namespace Levyplan {

namespace {

// The placeholders take the first day of the period, its last day and the taxpayer's number, in
// that order. A code without a format gives null, on which AddFilingFiles adds nothing.
const char* FileNameFormat(int code)
{
    switch (code) {
    case 5001: return "ZCFZB_%1_%2_%3_V10.xml";
    case 5002: return "LRB_%1_%2_%3_V10.xml";
    case 5003: return "XJLLB_%1_%2_%3_V10.xml";
    case 7001: return "taxML_2007ZCFZB_%1_%2_%3_V10.xml";
    case 7002: return "taxML_2007LRB_%1_%2_%3_V10.xml";
    case 7003: return "taxML_2007XJLLB_%1_%2_%3_V10.xml";
    default: return nullptr;
    }
}

// Sets the text of a child that exists.
void SetExistingChild(TXmlNode parent, const char* name, const QString& text)
{
    if (XmlChild(parent, name, false))
        SetXmlChildText(parent, name, text);
}

// An element holding only a text that begins with a capital letter names a cell of the report.
void FillBody(TVatReportData* data, TXmlNode node)
{
    for (TXmlNode child : QvXml::Elements(node)) {
        if (QvXml::HasElementChildren(child)) {
            // An element with children is only descended into; a text of its own beside them is
            // left alone.
            FillBody(data, child);
            continue;
        }
        const QString text = LevyXml::OwnText(child).trimmed();
        // A leaf reading "C12" receives the amount of that cell, while an empty leaf, "2007" or a
        // lowercase word keeps the template's text. Only the first character is tested, so fixed
        // text in a template's body must not begin with A to Z.
        if (!text.isEmpty() && text[0] >= u'A' && text[0] <= u'Z')
            LevyXml::SetOwnText(child, CurrToStr2(CurrencyOfFloat(StrToFloatDef(LevyXml::CellValue(data->Data, text)))));
    }
}

}  // namespace

bool TCwbbReport::AddFilingFiles(TQvReportData* base, TFilingPackage* package, QString* error)
{
    TVatReportData* data = VatData(base);
    QFile resource(QStringLiteral(":/prepay/XML/%1").arg(m_code));
    const char* format = FileNameFormat(m_code);
    // Having no data, name format or template is not an error: the report adds no file and the
    // filing goes on. False comes only from the package calls at the end.
    if (!data || !format || !resource.open(QIODevice::ReadOnly))
        return true;
    // The raw bytes are kept because the encoding the template declares is read from them again
    // when the file is added.
    const QByteArray bytes = resource.readAll();
    TXmlDocument document = LevyXml::ParseDocument(bytes, nullptr);
    TXmlNode root = document.Root();
    if (!root)
        return true;
    TDeclareRec* decl = data->Declare;
    // Without a taxpayer both texts are empty, and the file name then has nothing between its last
    // two underscores.
    const QString taxpayerId = decl->Taxpayer ? decl->Taxpayer->NSRSBH : QString();
    const QString taxpayerName = decl->Taxpayer ? decl->Taxpayer->NSRMC : QString();
    const QString begin = SerialToDate(decl->SB).toString(QStringLiteral("yyyyMMdd"));
    const QString end = SerialToDate(decl->SE).toString(QStringLiteral("yyyyMMdd"));
    const QString year = QString::number(SerialToDate(decl->SB).year());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

    // Each of the three header blocks applies only if the template has its element, so one
    // sequence serves every template.
    if (TXmlNode head = FindXmlNode(root, QStringLiteral("HEAD"))) {
        SetXmlChildText(head, "NSRSBH", taxpayerId);
        SetXmlChildText(head, "SSSQ_Q", begin);
        SetXmlChildText(head, "SSSQ_Z", end);
        SetXmlChildText(head, "TBRQ", today);
        SetXmlChildText(head, "BZDW", taxpayerName);
        SetExistingChild(head, "ND", year);
    }
    if (TXmlNode head = FindXmlNode(root, QStringLiteral("head"))) {
        SetXmlChildText(head, "nsrsbh", taxpayerId);
        SetXmlChildText(head, "nsrmc", taxpayerName);
        SetExistingChild(head, "nd", year);
        SetExistingChild(head, "bzrq", today);
    }
    if (TXmlNode filing = FindXmlNode(root, QStringLiteral("cwbbcjFsxx"))) {
        SetXmlChildText(filing, "tbrq", today);
        if (TXmlNode period = XmlChild(filing, "sssq", false)) {
            SetXmlChildText(period, "rqQ", begin);
            SetXmlChildText(period, "rqZ", end);
        }
    }
    TXmlNode body = FindXmlNode(root, QStringLiteral("BODY"));
    if (!body)
        body = FindXmlNode(root, QStringLiteral("body"));
    FillBody(data, body);
    StripBlankXmlNodes(root);

    // Code 5001 for the first quarter of 2008 and taxpayer 123 gives
    // ZCFZB_20080101_20080331_123_V10.xml. The three texts go in as one call, so a "%1" inside a
    // text would not be replaced again.
    const QString name = QString::fromLatin1(format).arg(begin, end, taxpayerId);
    // The attribute is derived from the file's name, so it can be set only now, and it must be set
    // before the document is handed to the package.
    if (QvXml::HasAttribute(root, "CRC"))
        QvXml::SetAttribute(root, "CRC", CrcFileName(name));
    const QByteArray declared = LevyXml::DeclaredEncoding(bytes);
    // The upper-case copy of the encoding lives until the whole expression ends, long enough for
    // AddXml to read it. The CRC list is added only after AddXml has succeeded.
    return package->AddXml(name, root->doc, declared.isEmpty() ? "GBK" : declared.toUpper().constData(), error) &&
           package->AddCrcList(name, error);
}

}  // namespace Levyplan
