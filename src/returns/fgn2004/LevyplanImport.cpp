// The previous version's data files (".etf") converted into the interchange pair of the
// taxpayer store's restore. Every file is untrusted: it is read whole within a size limit, its
// framing is checked before anything is taken from it, and nothing is written outside the
// target folder. The files are read first and the pair written after, so that what a taxpayer
// gets does not depend on the order of the files. The files of a taxpayer whose registration type
// the return is not offered to are refused: the register would hold declarations that its list
// never shows.
#include "ExchangePair.h"
#include "FgnCommon.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "ReportEINFO.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "XmlDoc.h"

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <optional>
#include <utility>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

// A date of the page as the text of its day number; none for a value that is no day of the years
// 1 to 9999 (not a number, or far out of range), which a damaged file may hold.
std::optional<QString> DayText(double serial)
{
    const QDate date = SerialToDate(serial);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return QString::number(static_cast<qint64>(serial));
}

// The parameter document of a kind-"10" taxpayer filled from the page. A date that is no day is
// left out, and its name added to *refusedDates.
QByteArray ParamsDocument(IQvFramer* framer, const TRepEINFOData& e, QStringList* refusedDates)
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
        xmlNode* node = nullptr;
        for (xmlNode* child : QvXml::Elements(root))
            if (QvXml::Name(child) == QLatin1String(name))
                node = child;
        if (!node)
            node = QvXml::AddChild(root, name);
        xmlNodeSetContent(node, nullptr);
        xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(value.toUtf8().constData()));
    };
    // The bank is the text before the first blank; without one, the account is the run of
    // single-byte characters that ends the text.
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
    const auto setDay = [&](std::initializer_list<const char*> names, double serial, const QString& caption) {
        const std::optional<QString> day = DayText(serial);
        if (!day)
            refusedDates->append(caption);
        for (const char* name : names)
            set(name, day.value_or(QString()));
    };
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
    // The page's first date is the opening date (KYRQ), its second the start of production.
    setDay({"SWDJRQ", "KYRQ"}, e.RegisterDate, QStringLiteral("开业日期"));
    setDay({"SCJYRQ"}, e.OpeningDate, QStringLiteral("生产经营日期"));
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

// One old file as read: its header, its taxpayer page when it has one, and its bytes.
struct TOldFile {
    QString Path;
    QByteArray Bytes;
    int Year = 0;
    QString Header;      // the id as the header's field keeps it
    QString TaxpayerId;  // the whole id where the page carries it, else the header's
    QString Type;
    QString Name;
    bool HasPage = false;
    TRepEINFOData Page;
};

// The header and the taxpayer page of an old file, its taxpayer known by the whole id the page
// carries; false when it is none of ours or damaged.
bool ReadOldFile(TOldFile& old)
{
    QBuffer in(&old.Bytes);
    in.open(QIODevice::ReadOnly);
    if (!TLevyplanDecalre::CheckStream(&in, nullptr))
        return false;
    ReadStreamInteger(&in);
    const std::int32_t version = ReadStreamInteger(&in);
    ReadStreamInteger(&in);
    old.Year = ReadStreamWord(&in);
    ReadStreamWord(&in);
    old.Header = SplitTaxpayerIdField(ReadStreamFixedString(&in, 17)).first;
    old.TaxpayerId = old.Header;
    old.Type = ReadStreamFixedString(&in, 1);
    old.Name = ReadStreamFixedString(&in, 48);
    in.seek(HeaderSize);
    old.HasPage = ReadStreamPage(&in, version, &old.Page);
    // The header's field keeps what it stores of the id; the page carries the whole id, which is
    // the taxpayer's where the header's is what the field keeps of it (a page that names another
    // id is damaged), as a loaded return takes it.
    if (old.HasPage)
        old.TaxpayerId = LoadedTaxpayerId(old.TaxpayerId, old.Page.TaxpayerId.trimmed());
    return true;
}

// The taxpayer of each file, as its TaxpayerId. One enterprise's files keep one header, and each
// carries an id that begins the enterprise's whole id: the header's alone where the page names no
// id (or another, being damaged), a shorter one from a year before the id was extended. A file
// goes to the longest id of the files of its header that begins with its own. Where its own begins
// several (the header of two enterprises whose ids begin alike), it goes to the one whose files
// carry its name; failing that it is taken out of `read` and named in `unresolved`.
void KeyByEnterprise(QList<TOldFile>& read, QStringList* unresolved)
{
    // The whole ids, each with its header: those no other file's id of the header extends.
    QList<std::pair<QString, QString>> whole;
    for (const TOldFile& old : std::as_const(read)) {
        const bool extended = std::any_of(read.cbegin(), read.cend(), [&](const TOldFile& other) {
            return other.Header == old.Header && other.TaxpayerId.size() > old.TaxpayerId.size() &&
                   other.TaxpayerId.startsWith(old.TaxpayerId);
        });
        if (!extended && !whole.contains(std::pair(old.Header, old.TaxpayerId)))
            whole.append({old.Header, old.TaxpayerId});
    }
    QStringList taxpayers;
    for (const TOldFile& old : std::as_const(read)) {
        QStringList ids, named;
        for (const auto& [header, id] : std::as_const(whole))
            if (header == old.Header && id.startsWith(old.TaxpayerId))
                ids.append(id);
        for (const TOldFile& other : std::as_const(read))
            if (other.Header == old.Header && ids.contains(other.TaxpayerId) && other.Name.trimmed() == old.Name.trimmed() &&
                !named.contains(other.TaxpayerId))
                named.append(other.TaxpayerId);
        taxpayers.append(ids.size() == 1 ? ids.first() : named.size() == 1 ? named.first() : QString());
        ids.sort();
        if (taxpayers.last().isEmpty())
            unresolved->append(QStringLiteral("%1：%2").arg(QFileInfo(old.Path).fileName(), ids.join(QStringLiteral("、"))));
    }
    for (qsizetype i = read.size() - 1; i >= 0; --i) {
        if (taxpayers[i].isEmpty())
            read.removeAt(i);
        else
            read[i].TaxpayerId = taxpayers[i];
    }
}

// A converted file's declaration row.
TDeclareRow DeclarationRow(const TOldFile& old, const QString& taxpayerNid)
{
    const QFileInfo info(old.Path);
    TDeclareRow row;
    row.DID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    row.BID = DeclareCode;
    row.TPID = taxpayerNid;
    row.CT = info.birthTime().isValid() ? DateTimeToSerial(info.birthTime()) : 0;
    row.LT = info.lastModified().isValid() ? DateTimeToSerial(info.lastModified()) : 0;
    row.SB = DateToSerial(QDate(old.Year, 1, 1));
    row.SE = DateToSerial(QDate(old.Year, 12, 31));
    row.ST = static_cast<std::int32_t>(row.SB);
    // The last year of the forms was still being filled in; the earlier ones were declared.
    row.FLAGS = old.Year == 2007 ? QvStatusUndeclared : QvStatusDeclared;
    // The caption of the return's year and number, as every return of the kind has it.
    row.CAPTION = TLevyplanDecalre::ReturnCaption(old.Year, StreamReturnOf(old.Bytes).Sequence);
    row.DS = old.Bytes;
    return row;
}

// A taxpayer whose files were not converted, as the user is told of it.
struct TRefusedTaxpayer {
    QString Id;
    QString Name;
    QString Type;
    bool Registered = false;  // the type is the one the register holds
    QStringList Files;
};

// The register's taxpayer of the identification number `id`, if it holds one.
TTaxpayerRec* RegisteredTaxpayer(IQvFramer* framer, const QString& id)
{
    IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr;
    for (std::int32_t i = 0; store && i < store->GetCount(); ++i)
        if (TTaxpayerRec* taxpayer = store->GetItem(i); taxpayer && taxpayer->NSRSBH == id)
            return taxpayer;
    return nullptr;
}

QString RefusalText(const QList<TRefusedTaxpayer>& refused)
{
    QString text = QStringLiteral("外资企业所得税年度申报只适用于登记注册类型为港、澳、台商投资企业（2xx）或外商投资企业（3xx）的纳税人，"
                                  "以下纳税人的登记注册类型不在此列，其数据文件没有导入：\r\n");
    for (const TRefusedTaxpayer& taxpayer : refused) {
        const QString where = taxpayer.Registered ? QStringLiteral("系统中该纳税人的") : QStringLiteral("数据文件中的");
        QString type = QStringLiteral("登记注册类型未填写");
        if (!taxpayer.Type.isEmpty()) {
            const QString name = GetEconomicCodeName(taxpayer.Type);
            type = QStringLiteral("登记注册类型为“%1”").arg(name.isEmpty() ? taxpayer.Type : taxpayer.Type + u' ' + name);
        }
        text += QStringLiteral("\r\n%1 %2：%3%4\r\n　　%5")
                    .arg(taxpayer.Id, taxpayer.Name, where, type, taxpayer.Files.join(QStringLiteral("、")));
    }
    if (std::any_of(refused.begin(), refused.end(), [](const TRefusedTaxpayer& t) { return t.Registered; }))
        text += QStringLiteral("\r\n\r\n请在纳税人基本信息中更正系统中纳税人的登记注册类型后重新导入。");
    return text;
}

}  // namespace

bool TLevyplanDecalre::ImportOldData(const QString& files, const QString& folder)
{
    // Read every file first, each once however often and by whatever path the list names it;
    // files that are missing, too large or none of ours are passed over.
    QList<TOldFile> read;
    QSet<QString> taken;
    for (const QString& line : files.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        TOldFile old;
        old.Path = line.trimmed();
        const QFileInfo info(old.Path);
        if (!info.isFile() || taken.contains(info.canonicalFilePath()))
            continue;
        taken.insert(info.canonicalFilePath());
        if (ReadDataFile(old.Path, &old.Bytes) && ReadOldFile(old))
            read.append(std::move(old));
    }

    // One taxpayer per enterprise, in the order of their first files; the parameters come from
    // the latest year whose file has the taxpayer page. A taxpayer without any page is left out.
    QStringList unresolved;  // "file: the ids" of files whose id begins several enterprises' ids
    KeyByEnterprise(read, &unresolved);
    QStringList ids;
    for (const TOldFile& old : std::as_const(read))
        if (!ids.contains(old.TaxpayerId))
            ids.append(old.TaxpayerId);

    TExchangeWriter writer(folder);
    if (!writer.Open(nullptr))
        return false;
    writer.SetDescription(QStringLiteral("从老版本数据文件导入:\r\n") + files);
    const TXmlNode kind = writer.AddKind(QStringLiteral("10"), QStringLiteral("单位纳税人"));
    bool converted = false;
    QList<TRefusedTaxpayer> refused;
    QStringList refusedDates;  // "file: the dates" of pages whose dates were not taken
    for (const QString& id : std::as_const(ids)) {
        const TOldFile* latest = nullptr;
        for (const TOldFile& old : std::as_const(read))
            if (old.TaxpayerId == id && old.HasPage && (!latest || old.Year > latest->Year))
                latest = &old;
        if (!latest)
            continue;
        // The type the taxpayer has after the restore: the register's for a taxpayer it holds
        // (whose basic information the restore keeps), else the one its latest page gives.
        TTaxpayerRec* registered = RegisteredTaxpayer(GetFramer(), id);
        if (registered ? !AcceptsTaxpayer(registered) : !OffersRegisterType(latest->Page.EconomicType)) {
            TRefusedTaxpayer refusal{id, latest->Name, latest->Page.EconomicType, registered != nullptr, {}};
            if (registered) {
                refusal.Name = registered->NSRMC;
                refusal.Type = registered->Params ? registered->Params->GetValueText(QStringLiteral("ZCLX")) : QString();
            }
            for (const TOldFile& old : std::as_const(read))
                if (old.TaxpayerId == id)
                    refusal.Files.append(QFileInfo(old.Path).fileName());
            refused.append(refusal);
            continue;
        }
        TTaxpayerRow taxpayer;
        taxpayer.NID = NewIdString();
        taxpayer.NSRSBH = id;
        taxpayer.NSRMC = latest->Name;
        taxpayer.NSRXZ = QStringLiteral("10");
        QStringList dates;
        taxpayer.NSRXX = ParamsDocument(GetFramer(), latest->Page, &dates);
        if (!dates.isEmpty())
            refusedDates.append(QStringLiteral("%1：%2").arg(QFileInfo(latest->Path).fileName(), dates.join(QStringLiteral("、"))));
        TXmlNode node = nullptr;
        if (!writer.AddTaxpayer(kind, taxpayer, &node))
            return false;
        QvXml::SetAttribute(node, "Year", QString::number(latest->Year));
        for (const TOldFile& old : std::as_const(read)) {
            if (old.TaxpayerId != id)
                continue;
            if (!writer.AddDeclaration(node, DeclarationRow(old, taxpayer.NID)))
                return false;
            // What the notes provider shows of each file and the restore passes over.
            TXmlNode declaration = QvXml::Elements(node).constLast();
            QvXml::SetAttribute(declaration, "Y", QString::number(old.Year));
            QvXml::SetAttribute(declaration, "C", old.Type);
            QvXml::SetAttribute(declaration, "F", QFileInfo(old.Path).fileName());
        }
        converted = true;
    }
    if (!refused.isEmpty())
        ShowWarningMessage(QApplication::activeWindow(), RefusalText(refused));
    if (!unresolved.isEmpty())
        ShowWarningMessage(QApplication::activeWindow(),
                           QStringLiteral("以下数据文件中的纳税人识别号是几个纳税人识别号的开头部分，无法确定数据所属的纳税人，没有导入：\r\n") +
                               unresolved.join(QStringLiteral("\r\n")));
    if (!refusedDates.isEmpty())
        ShowWarningMessage(QApplication::activeWindow(),
                           QStringLiteral("以下数据文件的企业信息中的日期无效，没有导入，请在纳税人基本信息中填写：\r\n") +
                               refusedDates.join(QStringLiteral("\r\n")));
    return converted && writer.Finish(nullptr);
}

}  // namespace Fgn2004
