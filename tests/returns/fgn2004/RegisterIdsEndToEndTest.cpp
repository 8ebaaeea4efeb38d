// Every path on which a file meets the register, run as a generated table through the program:
// the register's restore (纳税人管理 → 恢复) of a backup and of a return's data file, with
// "跳过已经存在的纳税人和申报数据" ticked and not and its questions answered 是 and 否; the previous
// version's import of several files; a return's restore (Ctrl+R) and its audit result. Each is
// run against the relations a file's taxpayer has to the register's: the same id, one extended
// (15 to 17, 18 or 20 characters) either way round, in lower case, the name typed in another width
// or case, the enterprise renamed, another taxpayer's sharing the first 15 characters, another
// taxpayer holding the 15 characters the register's id was extended from, an entry of the register
// reused for another enterprise. What the user sees is read before and after a restart: the
// taxpayer list (ids and names), each taxpayer's returns (each listed once), a return's cover when
// opened, the questions asked.
//
// A file's taxpayer is the register's where the ids are one enterprise's (the same, case aside, or
// one extending the other) and the names are forms of one name (or, a name missing, the register's
// internal number says it is the one the file was made for). Where the ids are one enterprise's but
// the names differ, or the id is one taxpayer's and the name another's, the user is asked, naming
// both, whatever 跳过 says, and so where only the internal number ties them; anything else is
// another taxpayer. The register keeps the whole id, never a cut one, whatever the answer, and no
// restore makes a second taxpayer of one enterprise. Each family prints how many of its cases
// passed.
#include "CaseTally.h"
#include "QvConst.h"
#include "QvGbk.h"
#include "QvTaxpayerId.h"
#include "RegisterRuns.h"
#include "StreamOperation.h"
#include "ZipEntries.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

const QString Return2006 = Caption(2006);
const QString Return2007 = Caption(2007);
const QString Second2006 = QStringLiteral("2006年度第二份所得税申报表");
const QString Second2007 = QStringLiteral("2007年度第二份所得税申报表");
const QString SaveFiled = QStringLiteral("将申报数据文件保存为");
const QString SaveBackup = QStringLiteral("将备份数据文件保存为");

// --- ids and names ------------------------------------------------------------------------------

// A unified social credit code: its first 17 characters and the check character.
QString Unified(const QString& first17) { return first17 + SocialCreditCheckCharacter(first17); }

// The id of `length` characters (17, 18 or 20) that extends the 15-character `stem`.
QString Extended(const QString& stem, int length)
{
    if (length == 18)
        return Unified(stem + QStringLiteral("01"));
    return length == 17 ? stem + QStringLiteral("01") : stem + QStringLiteral("00001");
}

// The unified social credit code an old 15-character id became: "91" (an enterprise registered
// with the market regulator), the old id, and the check character.
QString CodeOf(const QString& oldId) { return Unified(QStringLiteral("91") + oldId); }

// Blanks a name may hold that a return's header cannot: a no-break and an en space, which it writes
// as "?", and a zero-width space, which it leaves out.
const QChar NoBreakSpace(0x00A0), EnSpace(0x2002), ZeroWidthSpace(0x200B);

// Ids and names of their own for each case of a test: a 15-character stem (digits, or with the
// letters of a unified code) that every id of the case holds, and two names.
class TIds {
public:
    QString Stem(bool lettered = false)
    {
        ++m_serial;
        return lettered ? QStringLiteral("91310115MA%1").arg(m_serial, 5, 10, QLatin1Char('0'))
                        : QStringLiteral("310115%1").arg(m_serial, 9, 10, QLatin1Char('0'));
    }
    // An old 15-character id whose organisation code ends in its check character X.
    QString CheckedStem()
    {
        ++m_serial;
        return QStringLiteral("310115%1X").arg(m_serial, 8, 10, QLatin1Char('0'));
    }
    // A name of `chars` characters of two GBK bytes each, its serial in Chinese numerals: a
    // return's header holds 48 bytes of it, 24 characters (a branch of a foreign-invested
    // enterprise often has a longer name).
    QString Sized(int chars) const
    {
        static const QString digits = QStringLiteral("〇一二三四五六七八九");
        QString serial;
        for (const QChar digit : QString::number(m_serial))
            serial += digits.at(digit.digitValue());
        const QString filler = QStringLiteral("国际精密机械设备制造有限公司北京朝阳区");
        QString name = QStringLiteral("上海浦江") + serial;
        while (name.size() < chars - 3)
            name += filler.at((name.size() - 4 - serial.size()) % filler.size());
        return name + QStringLiteral("分公司");
    }
    // The name with `blank` between its words.
    QString Spaced(QChar blank) const { return QStringLiteral("上海浦江精工%1").arg(m_serial) + blank + QStringLiteral("有限公司"); }
    QString Name() const { return QStringLiteral("上海浦江精工%1有限公司").arg(m_serial); }
    QString OtherName() const { return QStringLiteral("上海浦东机电%1有限公司").arg(m_serial); }
    QString ThirdName() const { return QStringLiteral("上海外高桥物流%1有限公司").arg(m_serial); }
    // The name after the enterprise changed its form of company.
    QString Renamed() const { return QStringLiteral("上海浦江精工%1有限责任公司").arg(m_serial); }
    // One name as accountants type it: brackets, letters and digits in half or full width, letters
    // in either case.
    QString Bracketed(bool fullWidth) const
    {
        return fullWidth ? QStringLiteral("上海浦江（精密）%1机械有限公司").arg(m_serial) : QStringLiteral("上海浦江(精密)%1机械有限公司").arg(m_serial);
    }
    QString Lettered(bool fullWidth) const
    {
        return fullWidth ? QStringLiteral("ａｂｃ精工%1有限公司").arg(m_serial) : QStringLiteral("ABC精工%1有限公司").arg(m_serial);
    }

private:
    int m_serial = 0;
};

// --- what the user sees -------------------------------------------------------------------------

// A line of the register as the table reads it: the id and name the taxpayer list shows, and the
// captions of the returns listed for it.
QString Line(const QString& id, const QString& name, const QStringList& returns)
{
    return QStringLiteral("%1 %2: %3").arg(id, name, returns.join(QStringLiteral(", ")));
}

// The register's taxpayers whose ids hold one of `stems` (case aside), each as the taxpayer list
// shows it and with the returns listed once it is selected (Line), sorted; the id and the name its
// basic information holds (what the taxpayer editor shows) are added where they are others.
QStringList Listed(TProgramRun& run, const QStringList& stems)
{
    QStringList lines;
    for (QTreeWidgetItem* item : run.manager->vtTaxpayers()->Nodes()) {
        const TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item);
        if (!taxpayer || std::none_of(stems.cbegin(), stems.cend(), [&](const QString& stem) {
                return taxpayer->NSRSBH.contains(stem, Qt::CaseInsensitive);
            }))
            continue;
        run.manager->vtTaxpayers()->setCurrentItem(item);
        QStringList returns;
        for (TDeclareNode* node : run.manager->vtDeclares()->Nodes())
            if (node->Decl)
                returns << node->Caption;
        returns.sort();
        QString id = taxpayer->NSRSBH, name = taxpayer->NSRMC;
        const auto held = [&](const char* param, const QString& shown) {
            return taxpayer->Params ? taxpayer->Params->GetValueText(QLatin1String(param)) : shown;
        };
        if (const QString heldId = held("NSRSBH", id); heldId != id)
            id += QStringLiteral(" (基本信息 %1)").arg(heldId);
        if (const QString heldName = held("NSRMC", name); heldName != name)
            name += QStringLiteral(" (基本信息 %1)").arg(heldName);
        lines << Line(id, name, returns);
    }
    lines.sort();
    return lines;
}
QStringList Listed(TProgramRun& run, const QString& stem) { return Listed(run, QStringList{stem}); }

// Selects the taxpayer listed with `id` and `name`.
bool SelectTaxpayer(TProgramRun& run, const QString& id, const QString& name)
{
    for (QTreeWidgetItem* item : run.manager->vtTaxpayers()->Nodes())
        if (const TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item); taxpayer && taxpayer->NSRSBH == id && taxpayer->NSRMC == name) {
            run.manager->vtTaxpayers()->setCurrentItem(item);
            return true;
        }
    return false;
}

// Expects `question` to name each of `texts`.
void ExpectNamed(const QString& question, const QStringList& texts)
{
    for (const QString& text : texts)
        EXPECT_TRUE(question.contains(text)) << "the question names " << text.toStdString() << ": " << question.toStdString();
}

// Opens the return `caption` of the taxpayer listed with `id` and `name`: its cover shows both
// (a return filed shows the name as its data hold it, `filedName`), its A01 `income` where one is
// given.
void ExpectOpened(TProgramRun& run, const QString& id, const QString& name, const QString& caption, double income = -1,
                  const QString& filedName = {})
{
    ASSERT_TRUE(SelectTaxpayer(run, id, name)) << id.toStdString() << ' ' << name.toStdString();
    ASSERT_TRUE(run.OpenReturn(caption)) << caption.toStdString();
    EXPECT_EQ(CoverId(run), id) << caption.toStdString();
    EXPECT_EQ(CoverName(run), filedName.isEmpty() ? name : filedName) << caption.toStdString();
    if (income >= 0) {
        EXPECT_EQ(ShownIncome(run), income) << caption.toStdString();
    }
    run.CloseTab();
}

// --- files --------------------------------------------------------------------------------------

// The bytes of a file with the taxpayer id `id` written in lower case wherever they hold it, whole
// or as the first characters (15 at least) that a field of a return's header keeps.
QByteArray InLowerCase(QByteArray bytes, const QString& id)
{
    for (qsizetype length = id.size(); length >= 15; --length)
        bytes.replace(id.left(length).toLatin1(), id.left(length).toLower().toLatin1());
    return bytes;
}

// An archive whose entries hold the id `id` in lower case (InLowerCase).
void LowerCaseInArchive(const QString& archive, const QString& id)
{
    QList<QPair<QByteArray, QByteArray>> entries;
    for (const QString& name : ZipEntries(archive))
        entries.append({name.toUtf8(), InLowerCase(ZipEntry(archive, name), id)});
    MakeArchive(archive, entries);
}

// The return's data file (.etf) of a filing package, written beside it as the user takes it out.
QString DataFileOf(const QString& package)
{
    const QStringList entries = ZipEntries(package).filter(QRegularExpression(QStringLiteral("\\.etf$")));
    EXPECT_EQ(entries.size(), 1) << package.toStdString();
    const QString file = QFileInfo(package).path() + u'/' + QFileInfo(package).completeBaseName() + QStringLiteral(".etf");
    WriteWholeFile(file, ZipEntry(package, entries.value(0)));
    return file;
}

// --- the register's restore ---------------------------------------------------------------------

// How the rule finds a file's taxpayer among the register's.
enum class TMeet {
    Same,    // the same enterprise
    Other,   // another taxpayer
    Ask,     // ids of one enterprise but other names, or the id another taxpayer's: asked about
    Number,  // the register's internal number ties them but the ids and names do not: asked about
};

// A file's taxpayer against the register's taxpayer it meets. Every id of a relation holds its
// stem (case aside), which no other relation's does.
struct TRelation {
    QString What;
    QString FileId, FileName;  // as the file carries them
    QString RegId, RegName;    // the register's, before the restore
    TMeet Meets;
    bool Own;  // the register's taxpayer is the one the file was made for, changed since
    QString RivalId{}, RivalName{};  // another taxpayer of the register, entered since
    bool Deleted = false;  // the register's taxpayer's return deleted since the file was made
    QString Stem() const { return (FileId.size() < RegId.size() ? FileId : RegId).left(15).toUpper(); }
    QString WholeId() const { return FileId.size() > RegId.size() ? FileId.toUpper() : RegId; }
};

// The relations of the register's restore. `own`: the register made the file and has changed the
// taxpayer's id since (so its internal number ties them); otherwise the file comes from another
// register, whose taxpayer the user entered here too.
QList<TRelation> Relations(TIds& ids, bool own)
{
    QList<TRelation> relations;
    QString stem = ids.Stem();
    relations.append({QStringLiteral("the same id"), stem, ids.Name(), stem, ids.Name(), TMeet::Same, own});
    for (const int length : {17, 18, 20}) {
        stem = ids.Stem();
        relations.append({QStringLiteral("the register's id extended to %1 characters").arg(length), stem, ids.Name(),
                          Extended(stem, length), ids.Name(), TMeet::Same, own});
    }
    for (const int length : {17, 18, 20}) {
        stem = ids.Stem();
        relations.append({QStringLiteral("the register's id cut back from %1 characters").arg(length), Extended(stem, length),
                          ids.Name(), stem, ids.Name(), TMeet::Same, own});
    }
    stem = ids.Stem(true);
    QString code = Unified(stem + QStringLiteral("C1"));
    relations.append({QStringLiteral("the file's id in lower case"), code.toLower(), ids.Name(), code, ids.Name(), TMeet::Same, own});
    // One name in another form.
    stem = ids.Stem();
    relations.append({QStringLiteral("the name's brackets in another width, the register's id extended"), stem, ids.Bracketed(false),
                      Extended(stem, 17), ids.Bracketed(true), TMeet::Same, own});
    stem = ids.Stem();
    relations.append({QStringLiteral("the name's letters in another width and case, the register's id cut back"), Extended(stem, 18),
                      ids.Lettered(true), stem, ids.Lettered(false), TMeet::Same, own});
    // Renamed, or its id another's.
    stem = ids.Stem();
    relations.append({QStringLiteral("the same id, the enterprise renamed"), stem, ids.Name(), stem, ids.Renamed(), TMeet::Ask, own});
    stem = ids.Stem();
    relations.append({QStringLiteral("the enterprise renamed, the register's id extended"), stem, ids.Name(), Extended(stem, 17),
                      ids.Renamed(), TMeet::Ask, own});
    stem = ids.Stem();
    relations.append({QStringLiteral("the enterprise renamed, the register's id an 18-character code"), stem, ids.Name(), Extended(stem, 18),
                      ids.Renamed(), TMeet::Ask, own});
    stem = ids.Stem();
    relations.append({QStringLiteral("another taxpayer under the 15 characters the register's id was extended from"), stem, ids.Name(),
                      Extended(stem, 17), ids.Name(), TMeet::Ask, own, stem, ids.OtherName()});
    // Names as a return's data file holds them: its header keeps 48 GBK bytes, and a character GBK
    // cannot hold is written as "?" or left out.
    for (const int chars : {24, 25, 100}) {
        stem = ids.Stem();
        relations.append({QStringLiteral("a name of %1 characters").arg(chars), stem, ids.Sized(chars), stem, ids.Sized(chars),
                          TMeet::Same, own});
    }
    stem = ids.Stem();
    relations.append({QStringLiteral("a name of 30 characters, the register's id extended"), stem, ids.Sized(30),
                      Extended(stem, 17), ids.Sized(30), TMeet::Same, own});
    for (const auto& [blank, what] : {std::pair{NoBreakSpace, "a no-break"}, std::pair{EnSpace, "an en"}, std::pair{ZeroWidthSpace, "a zero-width"}}) {
        stem = ids.Stem();
        relations.append({QStringLiteral("a name with %1 space").arg(QLatin1String(what)), stem, ids.Spaced(blank), stem,
                          ids.Spaced(blank), TMeet::Same, own});
    }
    // The unified code an old id became holds it at its 3rd to 17th characters.
    for (const bool checked : {false, true}) {
        stem = checked ? ids.CheckedStem() : ids.Stem();
        relations.append({QStringLiteral("the register's id %1 become the unified code holding it").arg(QLatin1String(checked ? "ending in X" : "of digits")),
                          stem, ids.Name(), CodeOf(stem), ids.Name(), TMeet::Same, own});
        stem = checked ? ids.CheckedStem() : ids.Stem();
        relations.append({QStringLiteral("the file's id the unified code holding the register's %1").arg(QLatin1String(checked ? "ending in X" : "of digits")),
                          CodeOf(stem), ids.Name(), stem, ids.Name(), TMeet::Same, own});
    }
    stem = ids.Stem();
    relations.append({QStringLiteral("the enterprise renamed, the register's id the unified code holding the file's"), stem, ids.Name(),
                      CodeOf(stem), ids.Renamed(), TMeet::Ask, own});
    stem = ids.Stem();
    relations.append({QStringLiteral("a name of 30 characters, the register's id the unified code holding the file's"), stem, ids.Sized(30),
                      CodeOf(stem), ids.Sized(30), TMeet::Same, own});
    stem = ids.Stem(true);
    code = Unified(stem + QStringLiteral("C1"));
    if (own) {
        relations.append({QStringLiteral("the register's code corrected"), code, ids.Name(), Unified(stem + QStringLiteral("D2")),
                          ids.Name(), TMeet::Number, own});
        stem = ids.Stem(true);
        code = Unified(stem + QStringLiteral("C1"));
        relations.append({QStringLiteral("the register's entry reused for another enterprise, its return deleted"), code, ids.Name(),
                          Unified(stem + QStringLiteral("D2")), ids.OtherName(), TMeet::Number, own, {}, {}, true});
        return relations;
    }
    relations.append({QStringLiteral("another taxpayer sharing 15 characters"), code, ids.Name(), Unified(stem + QStringLiteral("D2")),
                      ids.OtherName(), TMeet::Other, own});
    stem = ids.Stem();
    relations.append({QStringLiteral("two names, the file's id the shorter"), stem, ids.Name(), Extended(stem, 17), ids.OtherName(),
                      TMeet::Ask, own});
    stem = ids.Stem();
    relations.append({QStringLiteral("two names, the file's id the longer"), Extended(stem, 18), ids.Name(), stem, ids.OtherName(),
                      TMeet::Ask, own});
    return relations;
}

// A way of the register's restore: 跳过 ticked or not, and the answer to its questions.
struct TOptions {
    bool Skip;
    bool Yes;
    QMessageBox::StandardButton Answer() const { return Yes ? QMessageBox::Yes : QMessageBox::No; }
    QString Name() const
    {
        return QStringLiteral("跳过%1, %2").arg(Skip ? QStringLiteral("ticked") : QStringLiteral("unticked"),
                                               Yes ? QStringLiteral("是") : QStringLiteral("否"));
    }
};
const TOptions AllOptions[] = {{true, false}, {true, true}, {false, false}, {false, true}};

// What the register lists of a relation after the restore of its file: a backup of the register
// holding the 2007 return, or the return's data file (which carries no internal number).
QStringList ExpectedLines(const TRelation& r, bool dataFile, const TOptions& o)
{
    const TMeet meets = dataFile && r.Meets == TMeet::Number ? TMeet::Other : r.Meets;
    // The register's taxpayer as it was, with the return it holds.
    const QString kept = Line(r.RegId, r.RegName, r.Own && !r.Deleted ? QStringList{Return2007} : QStringList{});
    // Written from the file under the whole id; where the register holds the year's return of the
    // same enterprise, a data file asks whether the file's is to be a second return of the year.
    const QString written = Line(r.Meets == TMeet::Number ? r.FileId : r.WholeId(), r.FileName,
                                 r.Own && !r.Deleted && dataFile && o.Yes ? QStringList{Return2007, Second2007} : QStringList{Return2007});
    // Taken as the register's taxpayer with 跳过 ticked: its information as it was, the return
    // added where it holds none.
    const QString added = Line(r.RegId, r.RegName, {Return2007});
    QStringList lines;
    if (!r.RivalId.isEmpty())
        lines << Line(r.RivalId, r.RivalName, {});
    switch (meets) {
    case TMeet::Same:
        lines << (o.Skip ? added : written);
        break;
    case TMeet::Other:
        lines << kept << Line(r.FileId.toUpper(), r.FileName, {Return2007});
        break;
    case TMeet::Ask:
    case TMeet::Number:
        lines << (!o.Yes ? kept : o.Skip ? added : written);
        break;
    }
    lines.sort();
    return lines;
}

// --- the previous version's import -------------------------------------------------------------

// A file of the previous version: its id as the file writes it (the header keeps 15 characters,
// the page the whole), the enterprise's name and the year.
struct TLegacy {
    QString Id, Name;
    int Year;
    QString Copy{};  // added to the file's name where another file of the id and year lies beside it
    bool PageUnnamed = false;  // the name in the header alone, as far as its 48 bytes hold it
    QString FileName() const { return QStringLiteral("%1(%2)%3.etf").arg(Id).arg(Year).arg(Copy); }
    QByteArray Bytes() const
    {
        return LegacyFile(Id, Name, Year, QStringLiteral("310"), std::nullopt, PageUnnamed ? std::optional(QString()) : std::nullopt);
    }
};

// A case of the import: the register's taxpayers before it, the files, and what the user sees.
struct TImportCase {
    QString What;
    QString Stem;  // every id of the case begins with it (case aside)
    QList<std::pair<QString, QString>> Register;  // id and name
    QList<TLegacy> Files;
    QStringList Expected;     // Line()s after the import
    QStringList Offered{};    // the ids the taxpayer editor offers as new taxpayers
    QStringList Asked{};      // what the question names; empty: none is asked
    QStringList OnNo{};       // Line()s after the question answered 否
    std::optional<QStringList> OfferedOnNo{};  // where the editor offers others after 否
    QString Completes{};      // the whole id the question says 是 gives the register's taxpayer
};

QList<TImportCase> ImportCases(TIds& ids)
{
    QList<TImportCase> cases;
    QString s, n;
    const auto next = [&](bool lettered = false) {
        s = ids.Stem(lettered);
        n = ids.Name();
    };
    for (const int length : {17, 18, 20}) {
        next();
        const QString l = Extended(s, length);
        cases.append({QStringLiteral("one enterprise's files, its id extended to %1 characters between its years").arg(length), s, {},
                      {{s, n, 2005}, {l, n, 2006}}, {Line(l, n, {Caption(2005), Return2006})}, {l}});
        next();
        const QString earlier = Extended(s, length);
        cases.append({QStringLiteral("one enterprise's files, the later year's under the id cut from %1 characters").arg(length), s, {},
                      {{earlier, n, 2005}, {s, n, 2006}}, {Line(earlier, n, {Caption(2005), Return2006})}, {earlier}});
    }
    for (const int length : {17, 18, 20}) {
        next();
        const QString l = Extended(s, length);
        cases.append({QStringLiteral("the register's taxpayer under its id extended to %1 characters").arg(length), s, {{l, n}},
                      {{s, n, 2005}}, {Line(l, n, {Caption(2005)})}, {}});
    }
    next();
    cases.append({QStringLiteral("the register's taxpayer under the cut id"), s, {{s, n}}, {{Extended(s, 17), n, 2006}},
                  {Line(Extended(s, 17), n, {Return2006})}, {}});
    next();
    cases.append({QStringLiteral("ids that extend one another, two names"), s, {},
                  {{s, n, 2005}, {Extended(s, 17), ids.OtherName(), 2006}},
                  {Line(Extended(s, 17), ids.OtherName(), {Caption(2005), Return2006})}, {Extended(s, 17)},
                  {s, Extended(s, 17), n, ids.OtherName()},
                  {Line(s, n, {Caption(2005)}), Line(Extended(s, 17), ids.OtherName(), {Return2006})}, QStringList{s, Extended(s, 17)}});
    next();
    cases.append({QStringLiteral("one enterprise's files, its name's brackets in another width"), s, {},
                  {{s, ids.Bracketed(true), 2005}, {Extended(s, 18), ids.Bracketed(false), 2006}},
                  {Line(Extended(s, 18), ids.Bracketed(false), {Caption(2005), Return2006})}, {Extended(s, 18)}});
    next();
    cases.append({QStringLiteral("the register's taxpayer under the longer id, its letters in another width and case"), s,
                  {{Extended(s, 17), ids.Lettered(true)}}, {{s, ids.Lettered(false), 2006}},
                  {Line(Extended(s, 17), ids.Lettered(true), {Return2006})}, {}});
    next();
    cases.append({QStringLiteral("two names, the register's taxpayer under the longer id"), s, {{Extended(s, 17), ids.OtherName()}},
                  {{s, n, 2006}}, {Line(Extended(s, 17), ids.OtherName(), {Return2006})}, {}, {s, Extended(s, 17), n, ids.OtherName()},
                  {Line(Extended(s, 17), ids.OtherName(), {})}});
    next();
    cases.append({QStringLiteral("another taxpayer under the 15 characters the register's id was extended from"), s,
                  {{s, ids.OtherName()}, {Extended(s, 17), n}}, {{s, n, 2006}},
                  {Line(s, ids.OtherName(), {}), Line(Extended(s, 17), n, {Return2006})}, {}, {s, Extended(s, 17), n, ids.OtherName()},
                  {Line(s, ids.OtherName(), {}), Line(Extended(s, 17), n, {})}});
    next(true);
    QString code = Unified(s + QStringLiteral("C1"));
    cases.append({QStringLiteral("the register's taxpayer, the file's id in lower case"), s, {{code, n}}, {{code.toLower(), n, 2006}},
                  {Line(code, n, {Return2006})}, {}});
    next(true);
    code = Unified(s + QStringLiteral("C1"));
    cases.append({QStringLiteral("one enterprise's files, one with its id in lower case"), s, {}, {{code.toLower(), n, 2005}, {code, n, 2006}},
                  {Line(code, n, {Caption(2005), Return2006})}, {code}});
    next(true);
    code = Unified(s + QStringLiteral("C1"));
    const QString sibling = Unified(s + QStringLiteral("D2"));
    cases.append({QStringLiteral("another taxpayer sharing 15 characters"), s, {{sibling, ids.OtherName()}}, {{code, n, 2006}},
                  {Line(code, n, {Return2006}), Line(sibling, ids.OtherName(), {})}, {code}});
    next();
    cases.append({QStringLiteral("the same id"), s, {{s, n}}, {{s, n, 2006}}, {Line(s, n, {Return2006})}, {}});
    next();
    cases.append({QStringLiteral("a file without a name, the register's id extending its id"), s, {{Extended(s, 17), n}}, {{s, QString(), 2006}},
                  {Line(Extended(s, 17), n, {Return2006})}, {}, {s, Extended(s, 17), n}, {Line(Extended(s, 17), n, {})}});
    next();
    cases.append({QStringLiteral("two names, the file's id extending the register's"), s, {{s, ids.OtherName()}}, {{Extended(s, 17), n, 2006}},
                  {Line(Extended(s, 17), ids.OtherName(), {Return2006})}, {}, {s, Extended(s, 17), n, ids.OtherName()},
                  {Line(s, ids.OtherName(), {})}, std::nullopt, Extended(s, 17)});
    // Names as the files hold them: 48 GBK bytes in the header, a character GBK cannot hold
    // written as "?" or left out.
    for (const int chars : {25, 100}) {
        next();
        const QString name = ids.Sized(chars);
        cases.append({QStringLiteral("the register's taxpayer, its name of %1 characters").arg(chars), s, {{s, name}}, {{s, name, 2006}},
                      {Line(s, name, {Return2006})}, {}});
        next();
        const QString extended = Extended(s, 18);
        cases.append({QStringLiteral("one enterprise's files of a name of %1 characters, its id extended between its years").arg(chars), s, {},
                      {{s, ids.Sized(chars), 2005}, {extended, ids.Sized(chars), 2006}},
                      {Line(extended, ids.Sized(chars), {Caption(2005), Return2006})}, {extended}});
    }
    next();
    cases.append({QStringLiteral("the register's taxpayer, its name of 30 characters in the file's header alone"), s, {{s, ids.Sized(30)}},
                  {{s, ids.Sized(30), 2006, {}, true}}, {Line(s, ids.Sized(30), {Return2006})}, {}});
    for (const QChar blank : {NoBreakSpace, EnSpace, ZeroWidthSpace}) {
        next();
        cases.append({QStringLiteral("the register's taxpayer, a blank U+%1 in its name").arg(blank.unicode(), 4, 16, QLatin1Char('0')), s,
                      {{Extended(s, 17), ids.Spaced(blank)}}, {{s, ids.Spaced(blank), 2006}},
                      {Line(Extended(s, 17), ids.Spaced(blank), {Return2006})}, {}});
    }
    // The unified code an old id became.
    next();
    cases.append({QStringLiteral("the register's taxpayer under the unified code holding the file's id"), s, {{CodeOf(s), n}}, {{s, n, 2006}},
                  {Line(CodeOf(s), n, {Return2006})}, {}});
    next();
    cases.append({QStringLiteral("the register's taxpayer under the id the file's unified code holds"), s, {{s, n}}, {{CodeOf(s), n, 2006}},
                  {Line(CodeOf(s), n, {Return2006})}, {}});
    s = ids.CheckedStem();
    n = ids.Name();
    cases.append({QStringLiteral("one enterprise's files, its id ending in X become the unified code between its years"), s, {},
                  {{s, n, 2005}, {CodeOf(s), n, 2006}}, {Line(CodeOf(s), n, {Caption(2005), Return2006})}, {CodeOf(s)}});
    next();
    cases.append({QStringLiteral("the unified code holding the register's id, the enterprise renamed"), s, {{s, ids.Renamed()}},
                  {{CodeOf(s), n, 2006}}, {Line(CodeOf(s), ids.Renamed(), {Return2006})}, {}, {s, CodeOf(s), n, ids.Renamed()},
                  {Line(s, ids.Renamed(), {})}, std::nullopt, CodeOf(s)});
    // Several files of one id.
    next();
    cases.append({QStringLiteral("two files of one id and one year"), s, {}, {{s, n, 2006}, {s, n, 2006, QStringLiteral("副本")}},
                  {Line(s, n, {Return2006, Second2006})}, {s}});
    next();
    cases.append({QStringLiteral("two files of one id and one year under two names"), s, {{s, n}},
                  {{s, n, 2006}, {s, ids.Renamed(), 2006, QStringLiteral("更名后")}}, {Line(s, n, {Return2006, Second2006})}, {}});
    next();
    cases.append({QStringLiteral("the enterprise renamed within its id, the register holding the old name"), s, {{s, n}},
                  {{s, n, 2005}, {s, ids.Renamed(), 2006}}, {Line(s, n, {Caption(2005), Return2006})}, {}});
    for (TImportCase& c : cases) {
        c.Expected.sort();
        c.OnNo.sort();
        c.Offered.sort();
        if (c.OfferedOnNo)
            c.OfferedOnNo->sort();
    }
    return cases;
}

}  // namespace

// The previous version's files of every case lie in the documents folder; the register holds each
// case's taxpayers. The note is clicked, every file chosen (the taxpayer editor confirmed for each
// taxpayer it offers as new) and imported, its questions answered 否 in one register and 是 in
// another; the register is read then and after a restart.
TEST_F(FgnLegacyImport, ThePreviousVersionsFilesFindTheirTaxpayerByTheOneRule)
{
    TIds ids;
    const QList<TImportCase> cases = ImportCases(ids);
    for (const TImportCase& c : cases)
        for (const TLegacy& file : c.Files)
            documents.Put(file.FileName(), file.Bytes());

    TCaseTally tally(QStringLiteral("the previous version's import"));
    for (const bool yes : {false, true}) {
        const QString data = FilePath(yes ? QStringLiteral("是") : QStringLiteral("否"));
        const auto caseName = [yes](const TImportCase& c) { return c.What + (yes ? QStringLiteral(", 是") : QStringLiteral(", 否")); };
        const auto expected = [yes](const TImportCase& c) { return !yes && !c.Asked.isEmpty() ? c.OnNo : c.Expected; };
        const auto expectListed = [&](TProgramRun& run, const TImportCase& c) { EXPECT_EQ(Listed(run, c.Stem), expected(c)); };
        EXPECT_EQ(RunOver(folder.Path(), data, [&](TProgramRun& run) {
            for (const TImportCase& c : cases)
                for (const auto& [id, name] : c.Register)
                    run.NewTaxpayer(name, id, QStringLiteral("310115"), {{"ZCLX", "310"}});
            const QStringList offered = ImportFromNote(run, yes ? QMessageBox::Yes : QMessageBox::No);
            const QStringList questions = Questions();
            for (const TImportCase& c : cases) {
                tally.Check(caseName(c), [&] { expectListed(run, c); });
                tally.Check(caseName(c), [&] {
                    QStringList offeredHere = offered.filter(c.Stem, Qt::CaseInsensitive);
                    offeredHere.sort();
                    EXPECT_EQ(offeredHere, !yes && c.OfferedOnNo ? *c.OfferedOnNo : c.Offered) << "the taxpayer editor";
                    const QStringList asked = questions.filter(c.Stem, Qt::CaseInsensitive);
                    if (c.Asked.isEmpty()) {
                        EXPECT_EQ(asked, QStringList());
                    } else {
                        ASSERT_EQ(asked.size(), 1) << questions.join(u'\n').toStdString();
                        ExpectNamed(asked.first(), c.Asked);
                        // What 是 does to the register's id: kept, or made whole as the question says.
                        const QString completes = QStringLiteral("纳税人识别号补全为“%1”").arg(c.Completes);
                        EXPECT_EQ(asked.first().contains(completes), !c.Completes.isEmpty()) << asked.first().toStdString();
                        EXPECT_EQ(asked.first().contains(QStringLiteral("补全")), !c.Completes.isEmpty()) << asked.first().toStdString();
                    }
                }, TCaseCheck::Questions);
            }
        }), ExitNormal);
        EXPECT_EQ(RunOver(folder.Path(), data, [&](TProgramRun& run) {
            for (const TImportCase& c : cases)
                tally.Check(caseName(c), [&] {
                    SCOPED_TRACE("after a restart");
                    expectListed(run, c);
                });
        }), ExitNormal);
    }
}

// The register's restore of a backup (纳税人管理 → 备份, then 恢复) and of a return's data file
// (taken out of its filing package), each taxpayer of a relation with its 2007 return. Its own
// register's backup and data files are restored after the register changed the taxpayer's id; a
// backup and data files made in another register are restored where the user entered the
// taxpayer under an id of the relation. Each way (跳过 ticked or not, 是 or 否) runs on a copy of
// the register; a restart reads the register again and opens the returns. The same taxpayer's
// 2007 return, typed 7,100 when backed up and filed and 7,500 since, shows which one the restore
// kept.
TEST_F(FgnEndToEnd, ARegisterRestoreFindsTheFilesTaxpayerByTheOneRule)
{
    TIds ids;
    const QList<TRelation> own = Relations(ids, true), other = Relations(ids, false);
    QMap<QString, QString> dataFiles;  // by relation's stem
    const QString backup = FilePath(QStringLiteral("备份.zip")), otherBackup = FilePath(QStringLiteral("另一备份.zip"));
    // Each relation's taxpayer as the file was made for it, with its 2007 return filed (the data
    // file taken out of the package) and set back to entry; then the register's backup.
    const auto makeFiles = [&](TProgramRun& run, const QList<TRelation>& relations, const QString& archive) {
        for (const TRelation& r : relations) {
            SCOPED_TRACE(r.What.toStdString());
            run.NewTaxpayer(r.FileName, r.FileId.toUpper(), QStringLiteral("310115"), {{"ZCLX", "310"}});
            ASSERT_TRUE(NewFgnReturn(run, 2007));
            if (r.Own && r.FileId == r.RegId)
                TypeIncome(run, QStringLiteral("7100"));
            const QString package = FilePath(r.Stem() + QStringLiteral(".zip"));
            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, package)});
            SetStatus(run, 0);
            run.CloseTab();
            dataFiles[r.Stem()] = DataFileOf(package);
            if (r.FileId != r.FileId.toUpper())
                WriteWholeFile(dataFiles[r.Stem()], InLowerCase(ReadWholeFile(dataFiles[r.Stem()]), r.FileId.toUpper()));
        }
        run.ClickManager(run.manager->actExport, {ChooseFile(archive), BackUpEveryTaxpayer()});
        for (const TRelation& r : relations)
            if (r.FileId != r.FileId.toUpper())
                LowerCaseInArchive(archive, r.FileId.toUpper());
    };

    const QString registerFolder = FilePath(QStringLiteral("register"));
    const QList<TRelation> relations0 = own + other;
    ASSERT_EQ(RunOver(folder.Path(), FilePath(QStringLiteral("another register")), [&](TProgramRun& run) { makeFiles(run, other, otherBackup); }),
              ExitNormal);
    ASSERT_EQ(RunOver(folder.Path(), registerFolder, [&](TProgramRun& run) {
        makeFiles(run, own, backup);
        // Since the backup: the same taxpayer's return typed 7,500, the ids and names changed, an
        // entry reused for another enterprise, another taxpayer entered.
        for (const TRelation& r : own) {
            SCOPED_TRACE(r.What.toStdString());
            run.Select(r.FileName);
            if (r.FileId == r.RegId && r.FileName == r.RegName) {
                ASSERT_TRUE(run.OpenReturn(Return2007));
                TypeIncome(run, QStringLiteral("7500"));
                PressOnGrid(run, "Ctrl+S");
                run.CloseTab();
            }
            if (r.Deleted) {
                ASSERT_TRUE(run.SelectNode(Return2007));
                TAnsweringWith answering(QMessageBox::Yes);
                run.ClickManager(run.manager->actDeleteDeclare);
                ASSERT_EQ(run.Node(Return2007), nullptr);
            }
            QList<std::pair<QString, QString>> changed;
            if (r.FileId.toUpper() != r.RegId)
                changed.append({QStringLiteral("NSRSBH"), r.RegId});
            if (r.FileName != r.RegName)
                changed.append({QStringLiteral("NSRMC"), r.RegName});
            if (!changed.isEmpty())
                run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer(changed)});
        }
        for (const TRelation& r : other)
            run.NewTaxpayer(r.RegName, r.RegId, QStringLiteral("310115"), {{"ZCLX", "310"}});
        for (const TRelation& r : relations0)
            if (!r.RivalId.isEmpty())
                run.NewTaxpayer(r.RivalName, r.RivalId, QStringLiteral("310115"), {{"ZCLX", "310"}});
    }), ExitNormal);

    const QList<TRelation> relations = own + other;
    for (const bool dataFile : {false, true}) {
        TCaseTally tally(dataFile ? QStringLiteral("register restore of a return's data file") : QStringLiteral("register restore of a backup"));
        for (const TOptions& o : AllOptions) {
            const QString copy = CopyRegister(registerFolder, FilePath(QStringLiteral("%1 %2").arg(dataFile).arg(o.Name())));
            const auto caseName = [&](const TRelation& r) {
                return QStringLiteral("%1, %2, %3").arg(r.Own ? QStringLiteral("its own register's") : QStringLiteral("another register's"),
                                                         r.What, o.Name());
            };
            EXPECT_EQ(RunOver(folder.Path(), copy, [&](TProgramRun& run) {
                // Each taxpayer looked at first, as the user does.
                for (const TRelation& r : relations)
                    Listed(run, r.Stem());
                QMap<QString, QStringList> asked;  // by relation's stem
                if (dataFile) {
                    for (const TRelation& r : relations)
                        asked[r.Stem()] = RestoreIntoRegister(run, dataFiles[r.Stem()], o.Skip, o.Answer());
                } else {
                    QStringList questions = RestoreIntoRegister(run, backup, o.Skip, o.Answer());
                    questions += RestoreIntoRegister(run, otherBackup, o.Skip, o.Answer());
                    for (const TRelation& r : relations)
                        for (const QString& question : questions)
                            if (question.contains(r.Stem(), Qt::CaseInsensitive))
                                asked[r.Stem()] << question;
                }
                for (const TRelation& r : relations) {
                    tally.Check(caseName(r), [&] { EXPECT_EQ(Listed(run, r.Stem()), ExpectedLines(r, dataFile, o)); });
                    tally.Check(caseName(r), [&] {
                        const QStringList& questions = asked[r.Stem()];
                        const TMeet meets = dataFile && r.Meets == TMeet::Number ? TMeet::Other : r.Meets;
                        const bool asks = meets == TMeet::Ask || meets == TMeet::Number;
                        // Where the file is written into the register's taxpayer that holds the
                        // year's return, a data file asks whether it is to be a second one.
                        const bool second = dataFile && r.Own && !r.Deleted && !o.Skip &&
                                            (meets == TMeet::Same || (asks && o.Yes));
                        EXPECT_EQ(questions.size(), (asks ? 1 : 0) + (second ? 1 : 0)) << questions.join(u'\n').toStdString();
                        if (!asks || questions.isEmpty())
                            return;
                        // The question names both taxpayers (and a third whose id the file's is),
                        // and the id the register keeps on 是.
                        QStringList named{r.FileId.toUpper(), r.RegId, r.FileName, r.RegName};
                        if (!r.RivalId.isEmpty())
                            named << r.RivalName;
                        if (!o.Skip)
                            named << (r.Meets == TMeet::Number ? r.FileId : r.WholeId());
                        ExpectNamed(questions.first(), named);
                    }, TCaseCheck::Questions);
                }
            }), ExitNormal);

            // After a restart the register lists the same; where the register kept the taxpayer
            // under another id than the file's, the return restored (or kept) opens with it on its
            // cover. That is looked at for two of the ways.
            const bool open = o.Skip != o.Yes;
            EXPECT_EQ(RunOver(folder.Path(), copy, [&](TProgramRun& run) {
                for (const TRelation& r : relations)
                    tally.Check(caseName(r), [&] {
                        const QStringList expected = ExpectedLines(r, dataFile, o);
                        EXPECT_EQ(Listed(run, r.Stem()), expected) << "after a restart";
                        const bool written = r.Meets == TMeet::Same ? open : r.Meets == TMeet::Ask && o.Yes && !o.Skip;
                        if (!written || (r.FileId == r.RegId && !r.Own && r.Meets == TMeet::Same))
                            return;
                        // The file's taxpayer and its returns, as listed.
                        QString listed = expected.value(0).section(QStringLiteral(": "), 0, 0);
                        for (const QString& line : expected)
                            if (r.RivalId.isEmpty() || line != Line(r.RivalId, r.RivalName, {}))
                                listed = line.section(QStringLiteral(": "), 0, 0);
                        const QString id = listed.section(u' ', 0, 0), name = listed.section(u' ', 1);
                        const bool same = r.Meets == TMeet::Same && r.FileId == r.RegId;
                        ExpectOpened(run, id, name, Return2007, same ? (o.Skip || dataFile ? 7500 : 7100) : -1);
                        if (expected.join(u'\n').contains(Second2007))
                            ExpectOpened(run, id, name, Second2007, same ? 7100 : -1);
                    });
            }), ExitNormal);
        }
    }
}

namespace {

// The open return's restore (Ctrl+R) of `file`, its questions answered `answer`; the questions.
QStringList RestoreIntoReturn(TProgramRun& run, const QString& file, QMessageBox::StandardButton answer)
{
    ClearShownMessages();
    TAnsweringWith answering(answer);
    PressOnGrid(run, "Ctrl+R", {ChooseFileIn(ChooseBackup, file)});
    return Questions();
}

}  // namespace

// A taxpayer's 2006 return (600, backed up with Ctrl+B), 2007 return (700) and 2004 return (400),
// both filed, are made under its 15-character id, which the register then extends to a unified
// code; its 2005 return (500) and second 2006 return (622) are backed up under the code. A second
// taxpayer's 2007 return (800) is backed up and filed under its unified code, which the register
// then cuts back. The taxpayer's own backups and audit results (one spelt in lower case) are taken
// without a question and the return shows the register's id; a backup of another year or another
// number is asked about naming both returns, 否 leaving the return as it was and 是 taking the
// figures into the return, which keeps its year and number. A restart shows each return once.
TEST_F(FgnEndToEnd, AReturnTakesItsOwnDataWithoutAQuestionAndAsksOfAnotherReturns)
{
    TIds ids;
    const QString stem = ids.Stem(true), name = ids.Name(), extended = Unified(stem + QStringLiteral("01"));
    const QString stem2 = ids.Stem(true), name2 = ids.Name(), code2 = Unified(stem2 + QStringLiteral("01"));
    const auto file = [this](const char* name) { return FilePath(QLatin1String(name)); };
    TCaseTally restores(QStringLiteral("a return's restore (Ctrl+R)")), audits(QStringLiteral("a return's audit result"));
    const QString ownBackup = QStringLiteral("the taxpayer's own backup made before its id was extended");
    const QString lowerBackup = QStringLiteral("the taxpayer's own backup, its id in lower case");
    const QString cutBackup = QStringLiteral("the taxpayer's own backup made before its id was cut back");
    const QString ownAudit = QStringLiteral("the taxpayer's own audit result made before its id was extended");
    const QString lowerAudit = QStringLiteral("the taxpayer's own audit result, its id in lower case");
    const QString cutAudit = QStringLiteral("the taxpayer's own audit result made before its id was cut back");
    const QString return2004 = Caption(2004), return2005 = Caption(2005);
    const QStringList listed{Line(extended, name, {return2004, return2005, Return2006, Second2006, Return2007})};
    const struct {
        QString File, Caption;
        double Income;
    } others[] = {{file("2005备份.zip"), return2005, 500}, {file("2006第二份备份.zip"), Second2006, 622}};
    const auto otherCase = [](const QString& caption, bool yes) {
        return QStringLiteral("a backup of %1, %2").arg(caption, yes ? QStringLiteral("是") : QStringLiteral("否"));
    };
    // The selected taxpayer's new return of `year`, `income` typed into A01, backed up into
    // `backup` and filed into `package` where they are named, then closed.
    const auto newReturn = [&](TProgramRun& run, int year, const QString& caption, const QString& income, const QString& backup,
                               const QString& package) {
        // A second return of a year is made on 是 to the question of several returns.
        ASSERT_TRUE(NewFgnReturn(run, year));
        ASSERT_EQ(run.OpenDecl()->Caption, caption);
        TypeIncome(run, income);
        if (!backup.isEmpty())
            PressOnGrid(run, "Ctrl+B", {ChooseFileIn(SaveBackup, backup)});
        if (!package.isEmpty())
            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, package)});
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    };

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(name, stem, QStringLiteral("310115"), {{"ZCLX", "310"}});
        newReturn(run, 2006, Return2006, QStringLiteral("600"), file("2006备份.zip"), {});
        newReturn(run, 2007, Return2007, QStringLiteral("700"), {}, file("2007申报.zip"));
        newReturn(run, 2004, return2004, QStringLiteral("400"), {}, file("2004申报.zip"));
        QFile::copy(file("2006备份.zip"), file("2006备份小写.zip"));
        LowerCaseInArchive(file("2006备份小写.zip"), stem);
        QFile::copy(file("2007申报.zip"), file("2007申报小写.zip"));
        LowerCaseInArchive(file("2007申报小写.zip"), stem);
        run.Select(name);
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", extended}})});
        newReturn(run, 2005, return2005, QStringLiteral("500"), others[0].File, {});
        newReturn(run, 2006, Second2006, QStringLiteral("622"), others[1].File, {});

        run.NewTaxpayer(name2, code2, QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        TypeIncome(run, QStringLiteral("800"));
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(SaveBackup, file("代码备份.zip"))});
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, file("代码申报.zip"))});
        SetStatus(run, 0);
        run.CloseTab();
        run.Select(name2);
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", stem2}})});

        // The restores into the first taxpayer's 2006 return.
        run.Select(name);
        ASSERT_TRUE(run.OpenReturn(Return2006));
        TDeclareRec* decl = run.OpenDecl();
        for (const auto& [what, backup] : {std::pair{ownBackup, file("2006备份.zip")}, std::pair{lowerBackup, file("2006备份小写.zip")}})
            restores.Check(what, [&] {
                TypeIncome(run, QStringLiteral("650"));
                EXPECT_EQ(RestoreIntoReturn(run, backup, QMessageBox::No), QStringList());
                EXPECT_EQ(ShownIncome(run), 600);
                EXPECT_EQ(CoverId(run), extended);
            });
        PressOnGrid(run, "Ctrl+S");
        double income = ShownIncome(run);
        for (const auto& other : others)
            for (const bool yes : {false, true})
                restores.Check(otherCase(other.Caption, yes), [&] {
                    const QStringList asked = RestoreIntoReturn(run, other.File, yes ? QMessageBox::Yes : QMessageBox::No);
                    ASSERT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
                    ExpectNamed(asked.first(), {other.Caption, Return2006});
                    if (yes)
                        income = other.Income;
                    EXPECT_EQ(ShownIncome(run), income);
                    EXPECT_EQ(decl->Caption, Return2006);
                    EXPECT_EQ(decl->Modified, yes ? 1 : 0);
                    EXPECT_EQ(CoverId(run), extended);
                    PressOnGrid(run, "Ctrl+S");
                });
        run.CloseTab();

        // The second taxpayer's return: its own backup, then filed again and confirmed with the
        // audit result made under the code.
        run.Select(name2);
        ASSERT_TRUE(run.OpenReturn(Return2007));
        restores.Check(cutBackup, [&] {
            TypeIncome(run, QStringLiteral("850"));
            EXPECT_EQ(RestoreIntoReturn(run, file("代码备份.zip"), QMessageBox::No), QStringList());
            EXPECT_EQ(ShownIncome(run), 800);
            EXPECT_EQ(CoverId(run), stem2);
        });
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, file("再次申报.zip"))});
        const auto confirmed = [&](const QString& audit, const QString& id) {
            ConfirmWithAuditResult(run, audit, QMessageBox::No);
            const QStringList asked = Questions();
            ASSERT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
            EXPECT_TRUE(asked.first().startsWith(QStringLiteral("question: 你确定要进行企业所得税申报数据确认"))) << asked.first().toStdString();
            EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusConfirmed);
            EXPECT_EQ(CoverId(run), id);
        };
        audits.Check(cutAudit, [&] { confirmed(file("代码申报.zip"), stem2); });
        run.CloseTab();
        run.Select(name);
        for (const auto& [what, caption, audit] : {std::tuple{ownAudit, return2004, file("2004申报.zip")},
                                                    std::tuple{lowerAudit, Return2007, file("2007申报小写.zip")}}) {
            ASSERT_TRUE(run.OpenReturn(caption));
            audits.Check(what, [&] { confirmed(audit, extended); });
            run.CloseTab();
        }
        restores.Check(ownBackup, [&] { EXPECT_EQ(Listed(run, stem), listed); });
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        SCOPED_TRACE("after a restart");
        restores.Check(ownBackup, [&] { EXPECT_EQ(Listed(run, stem), listed); });
        restores.Check(otherCase(Second2006, true), [&] { ExpectOpened(run, extended, name, Return2006, 622); });
        restores.Check(cutBackup, [&] { EXPECT_EQ(Listed(run, stem2), QStringList{Line(stem2, name2, {Return2007})}); });
        audits.Check(cutAudit, [&] {
            ASSERT_TRUE(SelectTaxpayer(run, stem2, name2));
            EXPECT_EQ(run.Status(Return2007), DeclareStatusText(QvStatusConfirmed));
            ExpectOpened(run, stem2, name2, Return2007, 800);
        });
        for (const auto& [what, caption] : {std::pair{ownAudit, return2004}, std::pair{lowerAudit, Return2007}})
            audits.Check(what, [&] {
                ASSERT_TRUE(SelectTaxpayer(run, extended, name));
                EXPECT_EQ(run.Status(caption), DeclareStatusText(QvStatusConfirmed));
                ExpectOpened(run, extended, name, caption);
            });
    }), ExitNormal);
}

// A taxpayer's own backups (Ctrl+B, restored into its return with Ctrl+R) and audit results (its
// filing package, taken with 确认申报) under names a return's header cannot hold whole (25
// characters and more, blanks GBK does not have) and after its old id became the unified code
// holding it: each is taken without a question about the taxpayer, and the return shows the
// register's whole id and name. A name of 24 characters fits the header. A restart shows the same.
TEST_F(FgnEndToEnd, AReturnTakesItsOwnFilesUnderALongNameAndUnderTheUnifiedCode)
{
    TIds ids;
    struct TOwn {
        QString What, Id, Name;
        QString Later;  // the id the register gives the taxpayer once its files are made
    };
    QList<TOwn> taxpayers;
    for (const int chars : {24, 25, 26, 100}) {
        const QString stem = ids.Stem();
        taxpayers.append({QStringLiteral("a name of %1 characters").arg(chars), stem, ids.Sized(chars), stem});
    }
    for (const auto& [blank, what] : {std::pair{NoBreakSpace, "a no-break"}, std::pair{EnSpace, "an en"}, std::pair{ZeroWidthSpace, "a zero-width"}}) {
        const QString stem = ids.Stem();
        taxpayers.append({QStringLiteral("a name with %1 space").arg(QLatin1String(what)), stem, ids.Spaced(blank), stem});
    }
    QString stem = ids.Stem();
    taxpayers.append({QStringLiteral("the old id become the unified code holding it"), stem, ids.Name(), CodeOf(stem)});
    stem = ids.CheckedStem();
    taxpayers.append({QStringLiteral("the old id ending in X become the unified code holding it"), stem, ids.Name(), CodeOf(stem)});
    stem = ids.Stem();
    taxpayers.append({QStringLiteral("a name of 30 characters, the old id become the unified code"), stem, ids.Sized(30), CodeOf(stem)});

    const auto backupOf = [this](const TOwn& t) { return FilePath(t.Id + QStringLiteral("备份.zip")); };
    const auto packageOf = [this](const TOwn& t) { return FilePath(t.Id + QStringLiteral("申报.zip")); };
    const auto listed = [](const TOwn& t) { return QStringList{Line(t.Later, t.Name, {Return2006, Return2007})}; };
    TCaseTally restores(QStringLiteral("a return's restore (Ctrl+R) of its own backup, names and codes")),
        audits(QStringLiteral("a return's audit result of its own filing, names and codes"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        for (const TOwn& t : taxpayers) {
            SCOPED_TRACE(t.What.toStdString());
            run.NewTaxpayer(t.Name, t.Id, QStringLiteral("310115"), {{"ZCLX", "310"}});
            ASSERT_TRUE(NewFgnReturn(run, 2006));
            TypeIncome(run, QStringLiteral("600"));
            PressOnGrid(run, "Ctrl+B", {ChooseFileIn(SaveBackup, backupOf(t))});
            PressOnGrid(run, "Ctrl+S");
            run.CloseTab();
            ASSERT_TRUE(NewFgnReturn(run, 2007));
            TypeIncome(run, QStringLiteral("700"));
            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, packageOf(t))});
            run.CloseTab();
            if (t.Later != t.Id) {
                ASSERT_TRUE(SelectTaxpayer(run, t.Id, t.Name));
                run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", t.Later}})});
            }
        }
        for (const TOwn& t : taxpayers) {
            // Any question is answered 否, as about a file of another taxpayer.
            QStringList asked;
            restores.Check(t.What, [&] {
                ASSERT_TRUE(SelectTaxpayer(run, t.Later, t.Name));
                ASSERT_TRUE(run.OpenReturn(Return2006));
                TypeIncome(run, QStringLiteral("650"));
                asked = RestoreIntoReturn(run, backupOf(t), QMessageBox::No);
                EXPECT_EQ(ShownIncome(run), 600);
                EXPECT_EQ(CoverId(run), t.Later);
                EXPECT_EQ(CoverName(run), t.Name);
                PressOnGrid(run, "Ctrl+S");
                run.CloseTab();
            });
            restores.Check(t.What, [&] { EXPECT_EQ(asked, QStringList()); }, TCaseCheck::Questions);
            audits.Check(t.What, [&] {
                ASSERT_TRUE(SelectTaxpayer(run, t.Later, t.Name));
                ASSERT_TRUE(run.OpenReturn(Return2007));
                ConfirmWithAuditResult(run, packageOf(t), QMessageBox::No);
                asked = Questions();
                EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusConfirmed);
                EXPECT_EQ(CoverId(run), t.Later);
                EXPECT_EQ(CoverName(run), t.Name);
                run.CloseTab();
            });
            audits.Check(t.What, [&] {
                ASSERT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
                EXPECT_TRUE(asked.first().startsWith(QStringLiteral("question: 你确定要进行企业所得税申报数据确认"))) << asked.first().toStdString();
            }, TCaseCheck::Questions);
            restores.Check(t.What, [&] { EXPECT_EQ(Listed(run, t.Id), listed(t)); });
        }
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        SCOPED_TRACE("after a restart");
        for (const TOwn& t : taxpayers) {
            restores.Check(t.What, [&] {
                EXPECT_EQ(Listed(run, t.Id), listed(t));
                ExpectOpened(run, t.Later, t.Name, Return2006, 600);
            });
            audits.Check(t.What, [&] {
                ASSERT_TRUE(SelectTaxpayer(run, t.Later, t.Name));
                EXPECT_EQ(run.Status(Return2007), DeclareStatusText(QvStatusConfirmed));
                // The confirmed return keeps the name as its data hold it: a character GBK cannot
                // hold is "?" there.
                ExpectOpened(run, t.Later, t.Name, Return2007, 700, GbkFieldText(t.Name, StreamStringBytes));
            });
        }
    }), ExitNormal);
}

namespace {

// What the register holds of a case after a restore: its Line()s, and returns that open with an
// income: ("id name", caption, income).
struct TOutcome {
    QStringList Lines;
    QList<std::tuple<QString, QString, double>> Incomes;
};

// A case of the register's restore where the backup's return is held by another taxpayer of the
// register, or where several of the register's taxpayers fit the backup's in part.
struct TTakenCase {
    QString What;
    QStringList Stems;  // what the ids of its taxpayers hold
    std::function<void(TProgramRun&)> BeforeBackup, AfterBackup;
    // The register after 否 (or nothing asked) with 跳过 ticked or not; after 是 with 跳过 ticked;
    // after 是 with 跳过 unticked.
    TOutcome Kept, Added, Taken;
    // The questions asked with 跳过 ticked, and with it unticked where every answer is 是.
    int AskedSkipping, AskedTaking;
    // The taxpayer ("id name") whose return the backup's would take, named by a question before it
    // is taken; or the one the question's 是 acts on, and another it names as left as it is.
    QString Holder, ActedOn{}, LeftAlone{};

    const TOutcome& After(const TOptions& o) const { return !o.Yes ? Kept : o.Skip ? Added : Taken; }
};

// A taxpayer made in the program with, where `income` is given, its 2007 return typed and saved.
void MakeTaxpayer(TProgramRun& run, const QString& id, const QString& name, const QString& income = {})
{
    run.NewTaxpayer(name, id, QStringLiteral("310115"), {{"ZCLX", "310"}});
    ASSERT_TRUE(SelectTaxpayer(run, id, name));
    if (income.isEmpty())
        return;
    ASSERT_TRUE(NewFgnReturn(run, 2007));
    TypeIncome(run, income);
    PressOnGrid(run, "Ctrl+S");
    run.CloseTab();
}

// The register's taxpayer `id` `name` given another id and name, as an entry reused for another
// enterprise, which keeps the 2007 return and types 65 into it.
void ReuseEntry(TProgramRun& run, const QString& id, const QString& name, const QString& newId, const QString& newName)
{
    ASSERT_TRUE(SelectTaxpayer(run, id, name));
    run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", newId}, {"NSRMC", newName}})});
    ASSERT_TRUE(SelectTaxpayer(run, newId, newName));
    ASSERT_TRUE(run.OpenReturn(Return2007));
    TypeIncome(run, QStringLiteral("65"));
    PressOnGrid(run, "Ctrl+S");
    run.CloseTab();
}

QString Named(const QString& id, const QString& name) { return id + u' ' + name; }

}  // namespace

// The register's restore of its backup after the backup's taxpayer's entry was reused for another
// enterprise, which keeps the return and types 65 into it, and the first enterprise was entered
// again by hand; the same where two more taxpayers fit the backup's in part (甲 its 15-character
// id under another name, 乙 an id extending it under its name, 丙 the reused entry holding its
// return), in each order the register can hold them (甲 takes the id 丙 left); and a backup of
// another register whose taxpayer's name has another form, while 甲 holds its id and 乙 an id
// extending it under another name, in either order. No return another taxpayer holds is moved,
// replaced or numbered 第二份 of another without a question naming that taxpayer and the return, and
// 否 leaves it with its 65; where several fit, the question acts on the one of the same id and
// names the other. Each way (跳过 ticked or not, every question answered 是 or 否) runs on a copy of
// the register, read again after a restart.
TEST_F(FgnEndToEnd, ARegisterRestoreTakesNoReturnOfAnotherTaxpayerUnasked)
{
    TIds ids;
    QList<TTakenCase> cases;
    {
        const QString x = ids.Stem(), a = ids.Name(), c = ids.OtherName(), zStem = ids.Stem(true);
        const QString z = Unified(zStem + QStringLiteral("C1"));
        const TOutcome kept{{Line(z, c, {Return2007}), Line(x, a, {})}, {{Named(z, c), Return2007, 65}}};
        cases.append({QStringLiteral("the entry reused for another enterprise keeping its return, the enterprise entered again"),
                      {x, zStem}, [=](TProgramRun& run) { MakeTaxpayer(run, x, a, QStringLiteral("7100")); },
                      [=](TProgramRun& run) {
                          ReuseEntry(run, x, a, z, c);
                          MakeTaxpayer(run, x, a);
                      },
                      kept, kept, {{Line(z, c, {}), Line(x, a, {Return2007})}, {{Named(x, a), Return2007, 7100}}}, 0, 1, Named(z, c)});
    }
    for (const QString& order : {QStringLiteral("丙甲乙"), QStringLiteral("丙乙甲"), QStringLiteral("乙丙甲")}) {
        const QString x = ids.Stem(), a = ids.Name(), b = ids.OtherName(), c = ids.ThirdName(), zStem = ids.Stem(true);
        const QString x17 = Extended(x, 17), z = Unified(zStem + QStringLiteral("C1"));
        const TOutcome kept{{Line(x, b, {}), Line(x17, a, {Return2007}), Line(z, c, {Return2007})},
                            {{Named(z, c), Return2007, 65}, {Named(x17, a), Return2007, 7700}}};
        cases.append({QStringLiteral("three taxpayers fitting in part, in the order %1").arg(order), {x, zStem},
                      [=](TProgramRun& run) {
                          if (order.startsWith(u'乙'))
                              MakeTaxpayer(run, x17, a, QStringLiteral("7700"));
                          MakeTaxpayer(run, x, a, QStringLiteral("7100"));
                      },
                      [=](TProgramRun& run) {
                          ReuseEntry(run, x, a, z, c);
                          for (const QChar who : order.mid(1))
                              if (who == u'甲')
                                  MakeTaxpayer(run, x, b);
                              else if (who == u'乙')
                                  MakeTaxpayer(run, x17, a, QStringLiteral("7700"));
                      },
                      kept, kept,
                      {{Line(x, b, {}), Line(x17, a, {Return2007, Second2007}), Line(z, c, {})},
                       {{Named(x17, a), Return2007, 7700}, {Named(x17, a), Second2007, 7100}}},
                      1, 3, Named(z, c)});
    }
    QList<std::pair<QString, QString>> otherRegister;  // the other register's taxpayers: id and name
    for (const bool yiFirst : {true, false}) {
        const QString x = ids.Stem(), a = ids.Name(), b = ids.OtherName(), renamed = ids.Renamed(), x17 = Extended(x, 17);
        otherRegister.append({x, renamed});
        cases.append({QStringLiteral("the file's id 甲's under another form of 甲's name, 乙 under an id extending it, %1")
                          .arg(yiFirst ? QStringLiteral("乙 entered first") : QStringLiteral("甲 entered first")),
                      {x}, {},
                      [=](TProgramRun& run) {
                          if (yiFirst)
                              MakeTaxpayer(run, x17, b);
                          MakeTaxpayer(run, x, a);
                          if (!yiFirst)
                              MakeTaxpayer(run, x17, b);
                      },
                      {{Line(x, a, {}), Line(x17, b, {})}, {}},
                      {{Line(x, a, {Return2007}), Line(x17, b, {})}, {{Named(x, a), Return2007, 7300}}},
                      {{Line(x, renamed, {Return2007}), Line(x17, b, {})}, {{Named(x, renamed), Return2007, 7300}}}, 1, 1, {},
                      Named(x, a), Named(x17, b)});
    }
    for (TTakenCase& c : cases)
        for (TOutcome* outcome : {&c.Kept, &c.Added, &c.Taken})
            outcome->Lines.sort();

    const QString backup = FilePath(QStringLiteral("备份.zip")), otherBackup = FilePath(QStringLiteral("另一备份.zip"));
    const QString registerFolder = FilePath(QStringLiteral("register"));
    ASSERT_EQ(RunOver(folder.Path(), FilePath(QStringLiteral("another register")), [&](TProgramRun& run) {
        for (const auto& [id, name] : otherRegister)
            MakeTaxpayer(run, id, name, QStringLiteral("7300"));
        run.ClickManager(run.manager->actExport, {ChooseFile(otherBackup), BackUpEveryTaxpayer()});
    }), ExitNormal);
    ASSERT_EQ(RunOver(folder.Path(), registerFolder, [&](TProgramRun& run) {
        for (const TTakenCase& c : cases)
            if (c.BeforeBackup)
                c.BeforeBackup(run);
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), BackUpEveryTaxpayer()});
        for (const TTakenCase& c : cases)
            c.AfterBackup(run);
    }), ExitNormal);

    TCaseTally tally(QStringLiteral("register restore, a return another taxpayer holds and several taxpayers fitting"));
    for (const TOptions& o : AllOptions) {
        const QString copy = CopyRegister(registerFolder, FilePath(o.Name()));
        const auto caseName = [&](const TTakenCase& c) { return QStringLiteral("%1, %2").arg(c.What, o.Name()); };
        EXPECT_EQ(RunOver(folder.Path(), copy, [&](TProgramRun& run) {
            for (const TTakenCase& c : cases)
                Listed(run, c.Stems);
            QStringList questions = RestoreIntoRegister(run, backup, o.Skip, o.Answer());
            questions += RestoreIntoRegister(run, otherBackup, o.Skip, o.Answer());
            for (const TTakenCase& c : cases) {
                tally.Check(caseName(c), [&] { EXPECT_EQ(Listed(run, c.Stems), c.After(o).Lines); });
                tally.Check(caseName(c), [&] {
                    QStringList asked;
                    for (const QString& question : std::as_const(questions))
                        if (std::any_of(c.Stems.cbegin(), c.Stems.cend(), [&](const QString& stem) { return question.contains(stem, Qt::CaseInsensitive); }))
                            asked << question;
                    // 否 ends the restore of the taxpayer at its first question.
                    const int count = o.Skip ? c.AskedSkipping : o.Yes ? c.AskedTaking : std::min(c.AskedTaking, 1);
                    EXPECT_EQ(asked.size(), count) << asked.join(u'\n').toStdString();
                    if (!c.Holder.isEmpty() && !o.Skip && (o.Yes || c.AskedTaking == 1)) {
                        // The question before the return is taken (where 否 to an earlier one
                        // does not end the restore first) names its holder and the return.
                        EXPECT_TRUE(std::any_of(asked.cbegin(), asked.cend(), [&](const QString& question) {
                            return question.contains(c.Holder) && question.contains(Return2007);
                        })) << asked.join(u'\n').toStdString();
                    }
                    if (!c.ActedOn.isEmpty() && !asked.isEmpty()) {
                        const QString acted = QStringLiteral("%1系统中的纳税人“%2”").arg(o.Skip ? QStringLiteral("作为") : QStringLiteral("覆盖"), c.ActedOn);
                        EXPECT_TRUE(asked.first().contains(acted)) << asked.first().toStdString();
                        EXPECT_TRUE(asked.first().contains(c.LeftAlone)) << asked.first().toStdString();
                    }
                }, TCaseCheck::Questions);
            }
        }), ExitNormal);
        EXPECT_EQ(RunOver(folder.Path(), copy, [&](TProgramRun& run) {
            SCOPED_TRACE("after a restart");
            for (const TTakenCase& c : cases)
                tally.Check(caseName(c), [&] {
                    EXPECT_EQ(Listed(run, c.Stems), c.After(o).Lines);
                    for (const auto& [taxpayer, shown, income] : c.After(o).Incomes)
                        ExpectOpened(run, taxpayer.section(u' ', 0, 0), taxpayer.section(u' ', 1), shown, income);
                });
        }), ExitNormal);
    }
}

// Several files of the previous version of one enterprise and one year: those of an enterprise the
// register does not hold are all imported, each later one numbered as the year's next return; where
// the register holds the enterprise with its 2006 return, the year's first file is left out as the
// register's restore leaves out a return of a year and number the taxpayer has, and the warning
// names that file and its taxpayer, while the second is imported as the year's second return.
TEST_F(FgnLegacyImport, FilesOfOneYearAreNumberedAndAFileLeftOutIsNamedWithItsTaxpayer)
{
    TIds ids;
    const QString held = ids.Stem(), heldName = ids.Name();
    const QString fresh = ids.Stem(), freshName = ids.Name();
    const TLegacy heldFiles[] = {{held, heldName, 2006}, {held, heldName, 2006, QStringLiteral("副本")}};
    for (const TLegacy& file : heldFiles)
        documents.Put(file.FileName(), file.Bytes());
    for (const QString& copy : {QString(), QStringLiteral("副本"), QStringLiteral("又一副本")}) {
        const TLegacy file{fresh, freshName, 2005, copy};
        documents.Put(file.FileName(), file.Bytes());
    }
    ASSERT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        MakeTaxpayer(run, held, heldName);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TypeIncome(run, QStringLiteral("600"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    }), ExitNormal);
    const QStringList expected{Line(held, heldName, {Return2006, Second2006})};
    QStringList freshReturns{Caption(2005), QStringLiteral("2005年度第二份所得税申报表"), QStringLiteral("2005年度第三份所得税申报表")};
    freshReturns.sort();
    const QStringList expectedFresh{Line(fresh, freshName, freshReturns)};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        EXPECT_EQ(ImportFromNote(run, QMessageBox::No), QStringList{fresh});
        EXPECT_EQ(Questions(), QStringList());
        const QStringList warnings = ShownMessagesWithKind().filter(QRegularExpression(QStringLiteral("^warning: ")));
        ASSERT_EQ(warnings.size(), 1) << ShownMessagesWithKind().join(u'\n').toStdString();
        const QString warning = warnings.first();
        EXPECT_TRUE(warning.contains(Named(held, heldName))) << warning.toStdString();
        EXPECT_EQ(warning.count(QStringLiteral(".etf")), 1) << warning.toStdString();
        EXPECT_TRUE(warning.contains(heldFiles[0].FileName()) || warning.contains(heldFiles[1].FileName())) << warning.toStdString();
        EXPECT_FALSE(warning.contains(fresh)) << warning.toStdString();
        EXPECT_EQ(Listed(run, held), expected);
        EXPECT_EQ(Listed(run, fresh), expectedFresh);
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        SCOPED_TRACE("after a restart");
        EXPECT_EQ(Listed(run, held), expected);
        EXPECT_EQ(Listed(run, fresh), expectedFresh);
        ExpectOpened(run, held, heldName, Return2006, 600);
    }), ExitNormal);
}
