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

// The parameter document of a kind-"10" taxpayer of the id `id` and the name `name` filled from the
// page (whose own id may be what an earlier year had of it). A date that is no day is left out,
// and its name added to *refusedDates.
QByteArray ParamsDocument(IQvFramer* framer, const QString& id, const QString& name, const TRepEINFOData& e,
                          QStringList* refusedDates)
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
    set("NSRSBH", id);
    set("GSDAH", e.ArchiveCode);
    set("NSRMC", name);
    set("SZDQ", DistrictOfTaxpayerId(id));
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

// One old file as read: its return's header and page, its bytes, and the id of its enterprise.
struct TOldFile {
    QString Path;
    QByteArray Bytes;
    TStreamReturn Return;
    QString TaxpayerId;  // the enterprise's id: the return's own, normalised, until the files are keyed

    int Year() const { return Return.Year; }
    QString Name() const { return Return.Taxpayer().Name; }
};

// An old file read by the one reader of a return's header and page; false when it is none of ours
// or damaged.
bool ReadOldFile(TOldFile& old)
{
    QBuffer in(&old.Bytes);
    in.open(QIODevice::ReadOnly);
    if (!TLevyplanDecalre::CheckStream(&in, nullptr))
        return false;
    old.Return = StreamReturnOf(old.Bytes);
    old.TaxpayerId = NormalizedTaxpayerId(old.Return.TaxpayerId);
    return true;
}

// How the files of two ids stand to each other by the one rule: the same enterprise where any two
// of their files are, else where the rule cannot tell of any two, else other enterprises.
TTaxpayerMatch MatchFiles(const QList<const TOldFile*>& a, const QList<const TOldFile*>& b)
{
    TTaxpayerMatch best = TTaxpayerMatch::Other;
    for (const TOldFile* x : a)
        for (const TOldFile* y : b)
            best = std::min(best, MatchTaxpayer(x->Return.Taxpayer(), y->Return.Taxpayer()));
    return best;
}

// The enterprise of each file, as its TaxpayerId, by the one rule between the files' ids and names.
// Files whose page carries their id are one enterprise per id; the files of a 15-character id
// belong to the enterprise of an id that extends it, or of the unified code holding it, where the
// rule finds them one (their names agree as forms of one name), and the user is asked where they
// differ or a name is missing: 否 keeps them apart. A file whose id is only what the header's field
// keeps (its page names none) may be of a longer id cut, and is decided alone: it belongs to the
// enterprise of its id, else to the one of another id the rule finds it one with; where a longer
// id begins with its id and the rule finds none of them (or several) it is taken out of `read`
// and named in `unresolved`. Every enterprise is kept under its latest, longest id.
void KeyByEnterprise(QList<TOldFile>& read, QStringList* unresolved)
{
    // The files decided together: those of one id its page carries, each other file alone.
    struct TUnit {
        QString Id;
        bool Whole = true;
        QList<const TOldFile*> Files;
    };
    QList<TUnit> units;
    QHash<QString, qsizetype> wholeUnit;   // an id its pages carry and its unit
    // The old 15-character ids longer whole ids may be of (those they begin with, and those a
    // unified code holds), and those ids.
    QHash<QString, QStringList> extended;
    for (const TOldFile& old : std::as_const(read)) {
        const bool whole = old.Return.PageCarriesId();
        if (whole && wholeUnit.contains(old.TaxpayerId)) {
            units[wholeUnit.value(old.TaxpayerId)].Files.append(&old);
            continue;
        }
        units.append({old.TaxpayerId, whole, {&old}});
        if (whole) {
            wholeUnit.insert(old.TaxpayerId, units.size() - 1);
            if (old.TaxpayerId.size() > 15)
                extended[old.TaxpayerId.left(15)].append(old.TaxpayerId);
            if (CodeHoldsTaxpayerId(old.TaxpayerId, old.TaxpayerId.mid(2, 15)))
                extended[old.TaxpayerId.mid(2, 15)].append(old.TaxpayerId);
        }
    }
    // The enterprise of a 15-character id; the whole ones decided first, for a file of an id no
    // page carries follows the enterprise of the files of its id that carry it.
    QHash<const TUnit*, QString> enterprise;
    QSet<const TUnit*> left;
    const auto decide = [&](const TUnit& unit) {
        if (!unit.Whole && wholeUnit.contains(unit.Id)) {
            const TUnit& same = units[wholeUnit.value(unit.Id)];
            enterprise.insert(&unit, enterprise.value(&same, same.Id));
            return;
        }
        QStringList extending;
        bool begun = false;  // a longer id begins with the unit's
        for (const QString& other : extended.value(unit.Id.left(15)))
            if (other != unit.Id && TaxpayerIdsOfOneEnterprise(unit.Id, other)) {
                extending.append(other);
                begun = begun || TaxpayerIdsExtend(unit.Id, other);
            }
        if (extending.isEmpty())
            return;
        QStringList same, unknown;
        for (const QString& other : std::as_const(extending)) {
            const QList<const TOldFile*>& longer = units[wholeUnit.value(other)].Files;
            TTaxpayerMatch match = MatchFiles(unit.Files, longer);
            // A file whose id is only the 15 characters its header keeps begins the longer id by
            // being cut, not as the enterprise's own earlier id: under another name it is not of
            // that enterprise, and nobody is asked.
            if (!unit.Whole && match == TTaxpayerMatch::Ask && TaxpayerIdsExtend(unit.Id, other) &&
                std::all_of(unit.Files.cbegin(), unit.Files.cend(), [&](const TOldFile* x) {
                    return std::all_of(longer.cbegin(), longer.cend(), [&](const TOldFile* y) {
                        return !x->Name().trimmed().isEmpty() && !y->Name().trimmed().isEmpty() &&
                               !SameTaxpayerName(x->Return.Taxpayer(), y->Return.Taxpayer());
                    });
                }))
                match = TTaxpayerMatch::Other;
            if (IsSameTaxpayer(match))
                same.append(other);
            else if (match == TTaxpayerMatch::Ask)
                unknown.append(other);
        }
        // The user tells where the rule cannot.
        for (const QString& other : std::as_const(unknown)) {
            if (!same.isEmpty())
                break;
            const TOldFile* file = unit.Files.first();
            const TOldFile* longer = units[wholeUnit.value(other)].Files.first();
            if (AskYesNo(QApplication::activeWindow(),
                         QStringLiteral("数据文件%1中的纳税人“%2”与数据文件%3中的纳税人“%4”%5。\r\n\r\n"
                                        "选择〔是〕将作为同一纳税人导入，纳税人识别号为“%6”；\r\n选择〔否〕将作为不同的纳税人。")
                             .arg(QFileInfo(file->Path).fileName(), TaxpayerCaption(file->Return.Taxpayer()),
                                  QFileInfo(longer->Path).fileName(), TaxpayerCaption(longer->Return.Taxpayer()),
                                  TaxpayerDifference(file->Return.Taxpayer(), longer->Return.Taxpayer()), other),
                         false))
                same.append(other);
        }
        if (same.size() == 1) {
            enterprise.insert(&unit, same.first());
        } else if (same.size() > 1 || (!unit.Whole && begun)) {
            left.insert(&unit);
            QStringList named = same.size() > 1 ? same : extending;
            named.sort();
            for (const TOldFile* old : unit.Files)
                unresolved->append(QStringLiteral("%1：%2").arg(QFileInfo(old->Path).fileName(), named.join(QStringLiteral("、"))));
        }
    };
    for (bool whole : {true, false})
        for (const TUnit& unit : std::as_const(units))
            if (unit.Whole == whole && unit.Id.size() == 15)
                decide(unit);
    // The files' ids, and those left out, by the files' places in `read`.
    QHash<const TOldFile*, const TUnit*> unitOf;
    for (const TUnit& unit : std::as_const(units))
        for (const TOldFile* old : unit.Files)
            unitOf.insert(old, &unit);
    QList<TOldFile> keyed;
    for (TOldFile& old : read) {
        const TUnit* unit = unitOf.value(&old);
        if (left.contains(unit))
            continue;
        old.TaxpayerId = enterprise.value(unit, old.TaxpayerId);
        keyed.append(std::move(old));
    }
    read = std::move(keyed);
}

// Each file of an enterprise keeps a year and number no other of its files has: a file of a year
// and number an earlier file holds takes the year's first number none of them holds, written into
// its header, so that both are imported (a file of several of one year, "第二份"). Where the year's
// numbers are all held the file keeps its own, and the restore leaves it out.
void NumberFilesOfOneYear(QList<TOldFile>& read)
{
    QSet<QString> held;  // "id/year/number"
    const auto key = [](const TOldFile& old, int number) {
        return QStringLiteral("%1/%2/%3").arg(old.TaxpayerId).arg(old.Year()).arg(number);
    };
    QList<TOldFile*> later;
    for (TOldFile& old : read)
        if (held.contains(key(old, old.Return.Sequence)))
            later.append(&old);
        else
            held.insert(key(old, old.Return.Sequence));
    for (TOldFile* old : std::as_const(later))
        for (int number = 0; number <= MaxSequence; ++number)
            if (!held.contains(key(*old, number))) {
                held.insert(key(*old, number));
                old->Return.Sequence = static_cast<std::uint8_t>(number);
                old->Bytes = StreamWithSequence(old->Bytes, old->Return.Sequence);
                break;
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
    row.SB = DateToSerial(QDate(old.Year(), 1, 1));
    row.SE = DateToSerial(QDate(old.Year(), 12, 31));
    row.ST = static_cast<std::int32_t>(row.SB);
    // The last year of the forms was still being filled in; the earlier ones were declared.
    row.FLAGS = old.Year() == 2007 ? QvStatusUndeclared : QvStatusDeclared;
    // The caption of the return's year and number, as every return of the kind has it.
    row.CAPTION = TLevyplanDecalre::ReturnCaption(old.Year(), old.Return.Sequence);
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

// The register's taxpayer that an enterprise's files are by the one rule, if it holds one: one that
// the rule finds the same for one of the files (the enterprise keyed under its longest id), with
// that file's taxpayer in *file; none where the rule cannot tell, which the register's restore
// asks about.
TTaxpayerRec* RegisteredTaxpayer(IQvFramer* framer, const QString& id, const QList<TOldFile>& read, TTaxpayerIdentity* file)
{
    IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr;
    TTaxpayerRec* found = nullptr;
    TTaxpayerMatch best = TTaxpayerMatch::Ask;
    for (const TOldFile& old : read) {
        if (old.TaxpayerId != id)
            continue;
        TTaxpayerIdentity taxpayer = old.Return.Taxpayer();
        taxpayer.Id = id;
        TTaxpayerMatch match = TTaxpayerMatch::Other;
        TTaxpayerRec* registered = FindRegisteredTaxpayer(store, taxpayer, &match);
        if (match < best) {
            best = match;
            found = registered;
            *file = taxpayer;
        }
    }
    return found;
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
    QStringList unresolved;  // "file: the ids" of files whose enterprise cannot be told
    KeyByEnterprise(read, &unresolved);
    NumberFilesOfOneYear(read);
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
            if (old.TaxpayerId == id && old.Return.Page && (!latest || old.Year() > latest->Year()))
                latest = &old;
        if (!latest)
            continue;
        // The type the taxpayer has after the restore: the register's for a taxpayer it holds
        // (whose basic information the restore keeps), else the one its latest page gives.
        const TRepEINFOData& page = *latest->Return.Page;
        TTaxpayerIdentity found;
        TTaxpayerRec* registered = RegisteredTaxpayer(GetFramer(), id, read, &found);
        if (registered ? !AcceptsTaxpayer(registered) : !OffersRegisterType(page.EconomicType)) {
            TRefusedTaxpayer refusal{id, latest->Name(), page.EconomicType, registered != nullptr, {}};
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
        // A taxpayer the register holds is restored into, under the whole id the rule keeps (the
        // register's where it extends the files' or is the unified code holding it) and the name of
        // the file the rule found it by, or the register's whole where that file holds only what
        // its field can of it: the restore finds it without a question, never makes a second of
        // it and never writes a cut name.
        TTaxpayerRow taxpayer;
        taxpayer.NID = registered ? registered->NID : NewIdString();
        taxpayer.NSRSBH = registered ? KeptTaxpayerId(id, registered->NSRSBH) : id;
        taxpayer.NSRMC = registered ? KeptTaxpayerName(found, IdentityOf(*registered)) : latest->Name();
        taxpayer.NSRXZ = QStringLiteral("10");
        QStringList dates;
        taxpayer.NSRXX = ParamsDocument(GetFramer(), taxpayer.NSRSBH, registered ? taxpayer.NSRMC : page.EnterpriseName, page, &dates);
        if (!dates.isEmpty())
            refusedDates.append(QStringLiteral("%1：%2").arg(QFileInfo(latest->Path).fileName(), dates.join(QStringLiteral("、"))));
        TXmlNode node = nullptr;
        if (!writer.AddTaxpayer(kind, taxpayer, &node))
            return false;
        QvXml::SetAttribute(node, "Year", QString::number(latest->Year()));
        for (const TOldFile& old : std::as_const(read)) {
            if (old.TaxpayerId != id)
                continue;
            if (!writer.AddDeclaration(node, DeclarationRow(old, taxpayer.NID)))
                return false;
            // What the notes provider shows of each file and the restore passes over.
            TXmlNode declaration = QvXml::Elements(node).constLast();
            QvXml::SetAttribute(declaration, "Y", QString::number(old.Year()));
            QvXml::SetAttribute(declaration, "C", old.Return.CollectionType);
            QvXml::SetAttribute(declaration, "F", QFileInfo(old.Path).fileName());
        }
        converted = true;
    }
    if (!refused.isEmpty())
        ShowWarningMessage(QApplication::activeWindow(), RefusalText(refused));
    if (!unresolved.isEmpty())
        ShowWarningMessage(QApplication::activeWindow(),
                           QStringLiteral("以下数据文件中的纳税人识别号是其他纳税人识别号的开头部分，无法确定数据所属的纳税人，没有导入：\r\n") +
                               unresolved.join(QStringLiteral("\r\n")));
    if (!refusedDates.isEmpty())
        ShowWarningMessage(QApplication::activeWindow(),
                           QStringLiteral("以下数据文件的企业信息中的日期无效，没有导入，请在纳税人基本信息中填写：\r\n") +
                               refusedDates.join(QStringLiteral("\r\n")));
    return converted && writer.Finish(nullptr);
}

}  // namespace Fgn2004
