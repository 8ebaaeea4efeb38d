// Declaring (the filing package, or the Shenzhen export), confirming, backing up and restoring
// one declaration of the 2004 return.
#include "DeclareBackup.h"
#include "FgnCommon.h"
#include "FilingFolders.h"
#include "FilingPackage.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvNumbers.h"
#include "QvTaxpayerId.h"
#include "ReportA1001.h"
#include "ReportEINFO.h"
#include "ReportMainForms.h"
#include "StandCodeItem.h"
#include "StreamOperation.h"
#include "TaxmlFiling.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "XmlDoc.h"
#include "XmlUtils.h"
#include "ZipArchive.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <libxml/tree.h>

namespace Fgn2004 {

namespace {

// The one filter serves both the save and the open dialogs. The name the user ends with, not the
// filter entry picked, decides between archive and bare data file, through IsZipFileName.
const QString FileFilter = QStringLiteral("压缩文件或申报文件(*.zip *.etf);;压缩数据文件(*.zip);;企业所得税文件(*.etf);;所有文件(*)");


// Both the file names and the XML heads take their dates in this form; the serial of 31 December
// 2004 gives "20041231".
QString Ymd(double serial) { return SerialToDate(serial).toString(QStringLiteral("yyyyMMdd")); }

QString SaveName(const QString& title, const QString& proposed)
{
    return ChooseFileToSave(title, proposed, FileFilter, QStringLiteral("ZIP"));
}

// Returns false so that a caller can store the reason and leave in one statement; a null error
// pointer drops the text.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Whether a checked stream holds the block of any report of the return after its header.
bool HoldsReports(const QByteArray& stream)
{
    // QBuffer takes a pointer to a modifiable array, so the const stream is copied first.
    QByteArray bytes = stream;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    in.seek(HeaderSize);
    // Each block starts with two 32-bit integers, its id and its length, hence the 8 bytes. An end
    // marker in the last 4 bytes stops the loop here, one with more behind it stops at the test
    // below; both mean that no report was found.
    while (in.pos() + 8 <= in.size()) {
        const std::int32_t id = ReadStreamInteger(&in);
        if (id == EndMarker)
            break;
        // The id alone decides; the content of the block is not looked at. A stream whose blocks
        // all have ids unknown to the report table counts as holding none.
        if (ReportIndexOfId(id) >= 0)
            return true;
        const std::int32_t length = ReadStreamInteger(&in);
        // The stated length is followed as it stands, which is why ReadDataStream runs CheckStream
        // over the framing before it asks this question.
        in.seek(in.pos() + length);
    }
    return false;
}

// Rates keep four decimals and money two: 0.3 as a rate is written "0.3000", 1234.5 as an amount
// "1234.50".
QString Amount(double value, bool rate) { return FixedDecimalText(value, rate ? 4 : 2); }

// Whether a report's filing file holds the body of its form.
bool HasFormBody(const QByteArray& file)
{
    // A file that does not parse counts as having no body, so WriteFilingPackage refuses it just
    // as it refuses an empty form.
    const TXmlDocument doc = TXmlDocument::Parse(file, "GBK", nullptr);
    if (doc.IsNull())
        return false;
    // Only the direct children of the root are compared, and by the whole name, so a BODY_AFFIX
    // element does not pass for a BODY.
    const QList<TXmlNode> parts = QvXml::Elements(doc.Root());
    return std::any_of(parts.begin(), parts.end(), [](TXmlNode node) { return QvXml::Name(node) == u"BODY"; });
}

}  // namespace

// Takes the snapshot that StoreStatus puts back when storing fails, so it has to be taken before
// the first change. The report data are included only on request: a mere change of status needs
// the fields alone, while a confirmation that reads in other data must be able to return to the
// old reports.
TLevyplanDecalre::TStatusState TLevyplanDecalre::StatusState(TDeclareRec* decl, bool withData)
{
    TStatusState state;
    state.Flags = decl->Flags;
    state.Declared = decl->DT;
    state.Confirmed = decl->AT;
    state.Changed = decl->LT;
    state.Modified = decl->Modified;
    // Without a header the lock flag and number keep the defaults of TStatusState; StoreStatus
    // makes the same test before writing them back.
    if (const TDeclareHeaderRec* header = HeaderOf(decl)) {
        state.LockFlag = header->LockFlag;
        state.Sequence = header->Sequence;
    }
    if (withData) {
        QBuffer buffer(&state.Data);
        buffer.open(QIODevice::WriteOnly);
        SaveToStream(decl, &buffer);
    }
    return state;
}

// Stores a declaration whose status the caller has already changed, or undoes that change from the
// snapshot and shows the failure text followed by the store's reason. True means the change
// stands, also when there is no store to write to.
bool TLevyplanDecalre::StoreStatus(TDeclareRec* decl, const TStatusState& before, const QString& failure)
{
    // A declaration held without a taxpayer store has nowhere to be stored.
    if (!GetFramer())
        return true;
    QString why;
    // The qualified name calls the base class's version directly, whatever override the object may
    // have.
    if (TCustomDeclare::StoreDeclaration(decl, &why)) {
        RememberStoredRecord(decl);
        decl->Modified = 0;
        RefreshCaption(decl);
        return true;
    }
    // What the window shows is what is stored: the declaration as it was before.
    if (!before.Data.isEmpty()) {
        // The data go back before the single fields, because reading a stream also replaces the
        // header; the flags, dates, lock flag and number of the snapshot must have the last word.
        QByteArray bytes = before.Data;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        ReadStream(decl, &buffer, false);
    }
    decl->Flags = before.Flags;
    decl->DT = before.Declared;
    decl->AT = before.Confirmed;
    decl->LT = before.Changed;
    decl->Modified = before.Modified;
    if (TDeclareHeaderRec* header = HeaderOf(decl)) {
        header->LockFlag = before.LockFlag;
        header->Sequence = before.Sequence;
    }
    RefreshCaption(decl);
    ShowErrorMessage(QApplication::activeWindow(), failure + QStringLiteral("\r\n\r\n") + why);
    return false;
}

// The name carries the id and year but not the return's number, so the first and second return of
// 2004 both hold a data file named "id(2004).etf"; only the proposed outer names tell them apart.
QString TLevyplanDecalre::DataFileName(const TDeclareHeaderRec* header)
{
    return QStringLiteral("%1(%2).etf").arg(header->TaxpayerId).arg(header->Year);
}

namespace {

// The return as a proposed file name names it: the taxpayer id and, for a return after the
// year's first, "-" and its number, as the data's header keeps them, then the year.
QString ReturnFileStem(const TDeclareHeaderRec* header)
{
    // The number 0 is the year's first return and adds nothing: "id(2004)". The number 1 gives
    // "id-1(2004)".
    QString id = header->TaxpayerId;
    if (header->Sequence != 0)
        id += u'-' + QString::number(header->Sequence);
    return QStringLiteral("%1(%2)").arg(id).arg(header->Year);
}

}  // namespace

QString TLevyplanDecalre::ProposedDeclareName(const TDeclareHeaderRec* header)
{
    return ReturnFileStem(header) + QStringLiteral(".ZIP");
}

QString TLevyplanDecalre::ProposedBackupName(const TDeclareHeaderRec* header, const QDateTime& now)
{
    // The time goes down to the minute: a backup at 09:05 on 31 March 2005 gets "0503310905", and
    // a second one within that minute is proposed under the same name.
    return ReturnFileStem(header) + QStringLiteral("备份%1.ZIP").arg(now.toString(QStringLiteral("yyMMddHHmm")));
}

QString TLevyplanDecalre::SZBaseName(const QString& id, double start, double end)
{
    // The three values are filled in by one call, so a percent sign inside the id is not taken for
    // a place marker. A full year gives "WZSDSSBB_20040101_20041231_" and then the id.
    return QStringLiteral("WZSDSSBB_%1_%2_%3").arg(Ymd(start), Ymd(end), id);
}

// The same bytes serve as the .etf of the filing package, of the Shenzhen export and of a backup.
// They come from the records, not from the sheet on screen, so callers run ReadBackActiveReport
// first.
QByteArray TLevyplanDecalre::DataFileBytes(TDeclareRec* decl)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteStream(decl, &buffer, false);
    return bytes;
}

// Returns one entry for each report record, in the order of the ids and then of the records.
// WriteFilingPackage walks the same two loops and takes the names by position, so a change to the
// order or to the number of entries here must be made there too.
QStringList TLevyplanDecalre::FilingFileNames(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    QStringList names;
    if (!header)
        return names;
    const QString begin = Ymd(decl->SB);
    const QString end = Ymd(decl->SE);
    // The ids are taken as consecutive, and the distance from IdA0000 is the row of the filing
    // schema table: IdA0000 itself is row 0.
    for (std::int32_t id = IdA0000; id <= IdB0B01; ++id) {
        const QString prefix = QString::fromLatin1(FilingSchemaRow(id - IdA0000).Name);
        TReportDataList records;
        GetReportDataList(decl, id, &records);
        for (int k = 0; k < records.size(); ++k) {
            TQvReportData* data = records[k];
            // A report without a schema name is not filed, but its empty entry holds the place so
            // that the names after it still meet their records.
            if (prefix.isEmpty()) {
                names.append(QString());
            } else if (id == IdA130A || id == IdA130B) {
                // These forms may have several records, so the name includes the record's place
                // counted from 1: the third record gets "_3_".
                names.append(QStringLiteral("%1_%2_%3_%4_%5_V10.XML").arg(prefix).arg(k + 1).arg(begin, end, header->TaxpayerId));
            } else if (id == IdA1001) {
                // Each establishment's file is named with its own id (the head office's is the
                // declaration's) and its own period.
                const TBranchIdentity branch = BranchIdentityOf(data);
                names.append(QStringLiteral("%1_%2_%3_%4_%5_V10.XML")
                                 .arg(prefix)
                                 .arg(k + 1)
                                 .arg(Ymd(branch.Start), Ymd(branch.End), branch.TaxpayerId));
            } else if (id == IdA0A01 || id == IdB0B01) {
                // The quarter's own period.
                const double from = data->Report->GetFloat(data, 0, 0);
                const double to = data->Report->GetFloat(data, 0, 1);
                names.append(QStringLiteral("%1_%2_%3_%4_V10.XML").arg(prefix, Ymd(from), Ymd(to), header->TaxpayerId));
            } else {
                names.append(QStringLiteral("%1_%2_%3_%4_V10.XML").arg(prefix, begin, end, header->TaxpayerId));
            }
        }
    }
    return names;
}

// Collects everything in memory, the data file first, then the forms, then the control file, and
// writes the archive as the last step. A refusal at an earlier step therefore leaves the target
// file untouched.
bool TLevyplanDecalre::WriteFilingPackage(TDeclareRec* decl, const QString& zipName, QString* error)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return Fail(error, QStringLiteral("申报数据未读入。"));
    // The id becomes part of the file names, so one with characters that do not belong in a plain
    // name is refused before any entry is built.
    if (!IsPlainFileName(header->TaxpayerId))
        return Fail(error, QStringLiteral("纳税人识别号“%1”不能用作文件名。").arg(header->TaxpayerId));
    // Has to come before DataFileBytes and the form files, or the .etf and the XML would miss what
    // is still only in the shown sheet.
    ReadBackActiveReport(decl);
    TFilingPackage package;
    if (!package.Add(DataFileName(header), DataFileBytes(decl), error))
        return false;
    const QStringList names = FilingFileNames(decl);
    int n = 0;
    for (std::int32_t id = IdA0000; id <= IdB0B01; ++id) {
        TReportDataList records;
        GetReportDataList(decl, id, &records);
        for (TQvReportData* data : std::as_const(records)) {
            // The counter moves on for each record, also for one that is then skipped, which keeps
            // the names in step with FilingFileNames. A position past the end yields an empty name
            // and is passed over.
            const QString name = names.value(n++);
            if (name.isEmpty())
                continue;
            // A branch's id comes from its record; one that cannot name a file stops the package.
            if (!IsPlainFileName(name))
                return Fail(error, QStringLiteral("报表%1的申报文件名“%2”不能用作文件名。").arg(data->Name, name));
            QString reason;
            auto* report = dynamic_cast<TCustomReport*>(data->Report);
            if (report && !report->AddFilingFile(data, &package, name, 0, &reason))
                return Fail(error, QStringLiteral("报表%1的申报文件未能生成：%2").arg(data->Name, reason));
            // A form that is filed but writes nothing of its own would be filed empty.
            const QByteArray filed = package.Bytes(name);
            // A report may succeed without adding a file; its bytes are then empty and it is let
            // through. Only a file that exists has to have a body.
            if (!filed.isEmpty() && !HasFormBody(filed))
                return Fail(error, QStringLiteral("报表“%1”没有生成可以申报的表体数据，不能进行申报。\r\n\r\n"
                                                  "请确认该报表已经填写完成，或者联系软件供应商获取该报表的申报功能。")
                                       .arg(data->Name));
        }
    }
    // The control file names and heads the id every other file carries, whole (the forms' time
    // had ids of 15 characters; today's are longer, and a cut one belongs to nobody).
    return package.AddControlManifest(header->TaxpayerId, QDateTime::currentDateTime(), error) &&
           package.WriteZip(zipName, error);
}

// Writes the file the user hands in and only then records the status, so the declaration is never
// marked as declared without a written file. Returns 0 when both succeeded and 1 otherwise,
// including a cancelled dialog.
std::int32_t TLevyplanDecalre::Declare(TDeclareRec* decl)
{
    // The data are loaded last, after the rights and the status have passed. The code below relies
    // on that loading when it uses the header without testing it.
    if (GetRightsLevel(decl) < 3 || GetDeclareStatus(decl) >= QvStatusDeclared || !EnsureDeclareData(decl, true))
        return 1;
    TDeclareHeaderRec* header = HeaderOf(decl);
    // What the user typed into the shown sheet is filed.
    ReadBackActiveReport(decl);
    QString error;
    QString target;
    // Area mode 2 takes the Shenzhen export with its own error check; the other modes write the
    // filing package or the bare data file.
    if (GetAreaMode(decl) == 2) {
        // The check is on unless the registry value ErrReport is set to something other than 1.
        // The number of errors decides, and the list is only shown.
        if (ReadRegInteger(QStringLiteral("ErrReport"), 1) == 1) {
            int errors = 0;
            const QString list = CheckErrorList(this, decl, &errors);
            if (errors > 0) {
                ShowErrorMessage(QApplication::activeWindow(),
                                 QStringLiteral("当前申报数据中还存在如下错误：") + list + QStringLiteral("\r\n\r\n") +
                                     QStringLiteral("申报包含错误数据将会受到税务机关的严厉处理，当前不允许进行错误数据的申报。"
                                                    "请确认当前数据的准确性，如果上述不允许进行申报的情况出现异常或是错误，"
                                                    "请联系主管税务机关或Korvan公司进行解决。"));
                return 1;
            }
        }
        // The proposed outer name uses the declaration's period, while ExportSZFiling names the
        // entries inside by the period cells of the forms.
        const QString base = SZBaseName(header->TaxpayerId, decl->SB, decl->SE);
        const QString folder = FolderWithSlash(ReadRegString(QStringLiteral("SAVEDIR"), QString()));
        target = ChooseFileToSave(QStringLiteral("将申报文件保存到："), folder + base + QStringLiteral(".zip"),
                                  QStringLiteral("网络申报压缩文件(*.zip);;所有文件(*)"), QStringLiteral("zip"));
        if (target.isEmpty())
            return 1;
        if (!ExportSZFiling(decl, target, &error)) {
            ShowErrorMessage(QApplication::activeWindow(), error);
            return 1;
        }
        ShowInfoMessage(QApplication::activeWindow(),
                        QStringLiteral("　　输出网络申报文件") + target +
                            QStringLiteral("保存成功，请登陆深圳国税网站登陆后进行申报提交！\r\n\r\n") +
                            QStringLiteral("　　申报过程中如果出现异常现象造成申报不能成功的情况，请联系主管税务机关确认是否需要将该文件通过软件或是Ｕ盘拷贝到主管税务机关进行申报工作。"));
    } else {
        target = SaveName(QStringLiteral("将申报数据文件保存为"), ProposedDeclareName(header));
        if (target.isEmpty())
            return 1;
        // The extension the user left in the name chooses the content: an archive holds the data,
        // the forms and the control file, any other name receives the data stream alone.
        const bool ok = IsZipFileName(target) ? WriteFilingPackage(decl, target, &error)
                                          : WriteFileAtomically(target, DataFileBytes(decl), &error);
        if (!ok) {
            ShowErrorMessage(QApplication::activeWindow(), error);
            return 1;
        }
    }
    // Taken after the file is written and without the report data, since from here on only the
    // status changes.
    const TStatusState before = StatusState(decl, false);
    SetDeclareStatus(decl, QvStatusDeclared);
    // When storing fails the written file stays where it is and the status goes back to
    // undeclared, so the message names the file and the user can declare again.
    const bool stored = StoreStatus(decl, before,
                                    QStringLiteral("申报文件已经写入%1，但申报状态未能记录，申报数据仍为未申报状态。")
                                        .arg(QDir::toNativeSeparators(target)));
    // Runs after a failure as well, so the commands match the status that was put back.
    if (decl->EditWindow)
        BuildEditWindowCommands(decl);
    return stored ? 0 : 1;
}

// Leaves in *bytes a stream whose framing has been checked and which holds at least one report. No
// declaration is touched, so callers can still refuse the data without undoing anything. The last
// argument only chooses the wording of the final message.
bool TLevyplanDecalre::ReadDataStream(const QString& fileName, QByteArray* bytes, QString* error, TTakenData taken)
{
    // Messages keep to the path the user chose, because for an archive dataFile is changed to the
    // extracted copy.
    const QString shown = QDir::toNativeSeparators(fileName);
    QString dataFile = fileName;
    const bool zipped = IsZipFileName(fileName);
    if (zipped) {
        if (!CheckZipEntryNames(fileName, error))
            return false;
        // The size the archive states is refused before anything is taken out of it.
        QString reason;
        // An empty reason means that the archive has no matching entry; a filled one says why an
        // entry that is there could not be taken out.
        if (!ExtractZipFile(dataFile, QStringLiteral("*.etf"), &reason, MaxDataFileSize))
            return Fail(error, reason.isEmpty() ? QStringLiteral("压缩文件%1中没有申报数据文件(*.etf)。").arg(shown)
                                                : QStringLiteral("压缩文件%1中的申报数据文件不能读取：%2。").arg(shown, reason));
    }
    QString reason;
    // The limit is applied again to the file itself, since the size in the archive's directory is
    // only a statement.
    const bool read = ReadFileBounded(dataFile, MaxDataFileSize, bytes, &reason);
    // The extracted copy is removed before the result is looked at, so a failed read leaves none
    // behind. The test matters: for a plain file dataFile is the user's own.
    if (zipped)
        QFile::remove(dataFile);
    if (!read)
        return Fail(error, zipped ? QStringLiteral("无法读取文件%1。").arg(shown) : reason);
    QBuffer buffer(bytes);
    buffer.open(QIODevice::ReadOnly);
    QString problem;
    if (!CheckStream(&buffer, &problem))
        return Fail(error, QStringLiteral("文件%1不是有效的申报数据文件：%2").arg(shown, problem));
    // A file of only its header would leave the return without any report.
    if (!HoldsReports(*bytes))
        return Fail(error, taken == TTakenData::AuditResult
                               ? QStringLiteral("文件%1中没有任何报表数据，不是税务机关的审核结果数据文件，申报数据没有确认。").arg(shown)
                               : QStringLiteral("文件%1中没有任何报表数据，不是有效的备份数据文件，申报数据没有恢复。").arg(shown));
    return true;
}

// Yes locks the present data as the final result; No first replaces them with the audited data
// from a file. Both end with the status confirmed and the lock flag at 0xFF, stored together
// through StoreStatus.
std::int32_t TLevyplanDecalre::ConfirmDeclare(TDeclareRec* decl)
{
    if (GetRightsLevel(decl) < 3 || GetDeclareStatus(decl) != QvStatusDeclared || !EnsureDeclareData(decl, true))
        return 1;
    const auto answer = AskQuestion(
        QApplication::activeWindow(),
        QStringLiteral("你确定要进行企业所得税申报数据确认？\r\n确认申报结果可选择如下两种确认途径：\r\n\r\n"
                       "选择〔是〕将直接按照默认的申报数据作为最终结果进行确认；\r\n"
                       "选择〔否〕将按照提示选择税务机关提供的审核结果进行申报确认；\r\n\r\n选择〔放弃〕将中止当前申报数据确认。"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return 1;
    // Only the answer No can replace the reports, so only then does the snapshot carry them for a
    // return to the old state.
    const TStatusState before = StatusState(decl, answer == QMessageBox::No);
    if (answer == QMessageBox::No) {
        const QString fileName = ChooseFileToOpen(QStringLiteral("请选择税务机关审核结果数据文件"), FileFilter);
        if (!fileName.isEmpty()) {
            // The audited data is read and checked before anything of the declaration changes.
            QByteArray bytes;
            QString error;
            if (!ReadDataStream(fileName, &bytes, &error, TTakenData::AuditResult)) {
                ShowErrorMessage(QApplication::activeWindow(), error);
                return 1;
            }
            // An audit result is of one return: another year's or number's is refused; another
            // taxpayer's (by the one rule) becomes this taxpayer's only when the user says so.
            const TStreamReturn audited = StreamReturnOf(bytes);
            const std::uint8_t sequence = HeaderOf(decl)->Sequence;
            if (audited.Year != GetDeclareYear(decl) || audited.Sequence != sequence) {
                ShowErrorMessage(QApplication::activeWindow(),
                                 QStringLiteral("文件%1中是“%2”的审核结果，不是当前“%3”的审核结果，申报数据没有确认。")
                                     .arg(QDir::toNativeSeparators(fileName), ReturnCaption(audited.Year, audited.Sequence),
                                          ReturnCaption(GetDeclareYear(decl), sequence)));
                return 1;
            }
            bool adopt = false;
            // A refusal returns with nothing changed. With adopt set, the data are another
            // taxpayer's and are renamed once they have been read in.
            if (!AcceptDataOfTaxpayer(decl, audited.Taxpayer(), &adopt, TTakenData::AuditResult))
                return 1;
            // The sheet on screen is put away before its record is replaced by the stream.
            if (TQvReportData* active = GetActiveReportData(decl))
                active->Report->HideReport(active);
            SetDeclareStatus(decl, QvStatusConfirmed);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            ReadStream(decl, &buffer, false);
            // Has to follow the reading, which brings in the header and page of the file and would
            // overwrite names set earlier.
            if (adopt)
                AdoptTaxpayer(decl);
            // Set after ReadStream and through a fresh HeaderOf, because the stream brings its own
            // header.
            HeaderOf(decl)->LockFlag = 0xFF;
        }
    } else {
        if (TQvReportData* active = GetActiveReportData(decl))
            active->Report->HideReport(active);
        SetDeclareStatus(decl, QvStatusConfirmed);
        HeaderOf(decl)->LockFlag = 0xFF;
    }
    // When the file dialog was cancelled the status is still declared, so there is nothing to
    // store and the result is 0, as after a confirmation.
    const bool stored = GetDeclareStatus(decl) != QvStatusConfirmed ||
                        StoreStatus(decl, before, QStringLiteral("申报状态没有改变，申报数据仍为已申报待确认状态。"));
    if (decl->EditWindow)
        BuildEditWindowCommands(decl);
    return stored ? 0 : 1;
}

// Returns 1 only when the rights or the data are lacking. A cancelled dialog and a failed write
// return 0 like a success, so the caller learns the outcome from the messages alone.
std::int32_t TLevyplanDecalre::ExportData(TDeclareRec* decl)
{
    if (GetRightsLevel(decl) < 2 || !EnsureDeclareData(decl, true))
        return 1;
    TDeclareHeaderRec* header = HeaderOf(decl);
    const QString target =
        SaveName(QStringLiteral("将备份数据文件保存为"), ProposedBackupName(header, QDateTime::currentDateTime()));
    if (target.isEmpty())
        return 0;
    // Picks up the cells of the shown sheet before either branch below takes the data bytes.
    ReadBackActiveReport(decl);
    QString error;
    bool ok = false;
    if (IsZipFileName(target)) {
        TFilingPackage package;
        // A backup archive holds the data file alone, without forms or control file, which is
        // enough for ReadDataStream to find its .etf again.
        ok = package.Add(DataFileName(header), DataFileBytes(decl), &error) && package.WriteZip(target, &error);
    } else {
        ok = WriteFileAtomically(target, DataFileBytes(decl), &error);
    }
    if (!ok)
        ShowErrorMessage(QApplication::activeWindow(), error.isEmpty() ? QStringLiteral("备份数据未能写入。") : error);
    else
        ShowInfoMessage(QApplication::activeWindow(),
                        (IsZipFileName(target) ? QStringLiteral("备份数据到压缩文件〔") : QStringLiteral("备份数据到数据文件〔")) +
                            QDir::toNativeSeparators(target) + QStringLiteral("〕成功！"));
    return 0;
}

// Replaces the reports with those of a backup and leaves them unsaved. It returns 1 on every path,
// also after a successful restore, so the result does not tell whether data were taken.
std::int32_t TLevyplanDecalre::ImportData(TDeclareRec* decl)
{
    if (GetRightsLevel(decl) < 2)
        return 1;
    const QString fileName = ChooseFileToOpen(QStringLiteral("请选择需要恢复的备份文件"), FileFilter);
    if (fileName.isEmpty())
        return 1;
    QByteArray bytes;
    QString error;
    if (!ReadDataStream(fileName, &bytes, &error, TTakenData::Backup)) {
        ShowErrorMessage(QApplication::activeWindow(), error);
        return 1;
    }
    // Another taxpayer's data (by the one rule), and another return's of the taxpayer (another
    // year or number), become this return's only when the user says so.
    const TStreamReturn restored = StreamReturnOf(bytes);
    // The year and number are kept aside before the reading replaces the header; they are needed
    // for the comparison and to put the number back.
    const int year = GetDeclareYear(decl);
    const std::uint8_t sequence = HeaderOf(decl)->Sequence;
    bool adopt = false;
    if (!AcceptDataOfTaxpayer(decl, restored.Taxpayer(), &adopt))
        return 1;
    // The second question comes only where the year or number differs: a backup of 2003 restored
    // into 2004 asks, one of the same return does not. Data of another taxpayer and another year
    // thus need two consents.
    if ((restored.Year != year || restored.Sequence != sequence) &&
        !AcceptDataOfReturn(TaxpayerCaption(restored.Taxpayer()) + u' ' + ReturnCaption(restored.Year, restored.Sequence),
                            (decl->Taxpayer ? TaxpayerCaption(IdentityOf(*decl->Taxpayer)) + u' ' : QString()) +
                                ReturnCaption(year, sequence)))
        return 1;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The return keeps its own year and number: the year is the register's, and the number in
    // the data, another return's where the backup is of one, stays the return's.
    ReadStream(decl, &buffer, false);
    HeaderOf(decl)->Sequence = sequence;
    if (adopt)
        AdoptTaxpayer(decl);
    // The restored data are not stored until they are saved.
    decl->Modified = 1;
    if (decl->EditWindow)
        BuildEditWindowCommands(decl);
    SettleKeptReports(decl);
    RefreshCaption(decl);
    return 1;
}

// Puts the register's name and id in place of those that came with the data, so it is called after
// ReadStream. Without a header or a register entry it does nothing.
void TLevyplanDecalre::AdoptTaxpayer(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || !decl->Taxpayer)
        return;
    header->TaxpayerName = decl->Taxpayer->NSRMC;
    TQvReportData* page = FindReportData(decl, IdEINFO);
    // Without the page only the header's name changes. The id goes through the report's
    // TakeTaxpayerId in its normalised form rather than being written into the page here.
    if (TRepEINFOData* info = EINFOOf(page)) {
        static_cast<TReportEINFO*>(page->Report)->TakeTaxpayerId(page, NormalizedTaxpayerId(decl->Taxpayer->NSRSBH));
        info->EnterpriseName = header->TaxpayerName;
    }
    TaxpayerChanged(decl);
}

// --- Shenzhen export -------------------------------------------------------------------------

namespace {

// Runs parallel to the BookLines of the form's shape: the entry at one place names the element for
// the line number at the same place there.
const char* const FormABook[] = {"SRE_ZYYWSR_ZZ", "KCE_ZYYWCB_ZZ", "KCE_ZYYWSJFJ_ZZ", "KCE_YYFY_ZZ", "KCE_GLFY_ZZ",
                                 "KCE_CWFY_ZZ", "YNS_ZYYWLRE_ZZ", "YNS_QTYWLRE_ZZ", "YNS_YYWSZJE_ZZ", "YNS_QTSYJE_ZZ",
                                 "YNS_LRZE_ZZ", "YNS_TZE_ZZ"};
// Line n of the form is entry n - 1, so the order is that of the printed lines and the table must
// reach the shape's number of lines.
const char* const FormALines[] = {
    "SRE_ZYYWSR", "KCE_ZYYWCB", "KCE_ZYYWSJFJ", "KCE_YYFY", "KCE_GLFY", "KCE_CWFY", "YNS_ZYYWLRE", "YNS_QTYWLRE",
    "YNS_YYWSZJE", "YNS_QTSYJE", "YNS_LRZE", "YNS_TZE", "YNS_KMBYQNDKSE", "YNS_SDE", "YNS_JSKFFKC", "YNS_SJSDE",
    "YNQY_SYSL", "YNQY_SE", "YNQY_SJZSL", "YNQY_SJSE", "YNQY_JMSE", "YNDF_SYSL", "YNDF_SE", "YNDF_SJZSL",
    "YNDF_SJSE", "YNDF_JMSE", "YBT_SJYN", "YBT_JWYB", "YBT_JNWSJ", "YBT_ZCXJM", "YBT_KCZCXJMH", "YBT_QNYYJQY",
    "YBT_QNYYJDF", "YBT_SJSE", "YBT_YQNDYBQY", "YBT_YQNDYBDF", "YBT_QNSJSE"};
const char* const FormBBook[] = {"HDYN_SRZE_ZZ", "JFZC_ZCZE_ZZ"};
const char* const FormBLines[] = {
    "HDYN_SRZE", "HDYN_HDSL", "HDYN_YNSSDE", "JFZC_ZCZE", "JFZC_HSSRE", "JFZC_HDSL", "JFZC_YNSSDE", "YNQY_SYSL",
    "YNQY_YNQYSDSE", "YNQY_SJZSL", "YNQY_SJYNQYSDSE", "YNQY_JMQYSDSE", "YNDF_SYSL", "YNDF_YNDFSDSE", "YNDF_SJZSL",
    "YNDF_SJYNDFSDSE", "YNDF_JMDFSDSE", "YBT_QNYYJQYSDSE", "YBT_QNYYJDFSDSE", "YBT_YBTQYSDSE", "YBT_YBTDFSDSE",
    "YBT_YBTSDSE"};

// One main form of the Shenzhen export: its schema, element names and the lines written with
// four decimals.
struct TSZForm {
    bool FormA;
    const char* Schema;
    int CaptionRow;  // of the filing schema table
    TVoucherKind Voucher;
    // Held by reference, so the shape has to live as long as the form description, which is
    // static.
    const TMainFormShape& Shape;
    const char* const* Book;
    const char* const* Lines;
    // Line numbers counted from 1, not places in Lines.
    QList<int> FourDecimals;
};

const TSZForm& SZFormA()
{
    static const TSZForm form{true, "WZSDSSBBA", 0, TVoucherKind::A1, MainFormAShape(), FormABook, FormALines, {17, 19, 22, 24}};
    return form;
}

const TSZForm& SZFormB()
{
    static const TSZForm form{false, "WZSDSSBBB", 21, TVoucherKind::B1, MainFormBShape(), FormBBook, FormBLines,
                              {2, 6, 8, 10, 13, 15}};
    return form;
}

// The region class of a country code on the forms.
QString RegionClass(const QString& areaCode)
{
    if (areaCode == QStringLiteral("344"))
        return InvestorRegions()[1];
    if (areaCode == QStringLiteral("446"))
        return InvestorRegions()[2];
    if (areaCode == QStringLiteral("158"))
        return InvestorRegions()[3];
    // Any other code, an empty one included, falls into the first class.
    return InvestorRegions()[0];
}

// Adds one form file to the package, named and headed with the taxpayer's id; its name, or empty
// with the reason in *error.
QString AddSZForm(const TSZForm& shape, TQvReportData* data, const TRepEINFOData& page, const QString& id,
                  const QString& crcName, TFilingPackage* package, QString* error)
{
    IQvReport* report = data->Report;
    // The period comes from the form's own cells, not from the declaration.
    const QString start = Ymd(report->GetFloat(data, 0, 0));
    const QString end = Ymd(report->GetFloat(data, 0, 1));
    const QString schema = QString::fromLatin1(shape.Schema);
    const bool formA = shape.FormA;
    const QString name = QStringLiteral("%1_%2_%3_%4_V10.xml").arg(schema, start, end, id);
    TXmlDocument doc = TXmlDocument::Create("SCHEMA");
    xmlNode* root = doc.Root();
    const QByteArray comment = QStringLiteral("DOCTYPE SCHEMA SYSTEM %1.DTD").arg(schema).toUtf8();
    // The DTD is named in a plain comment placed ahead of the root element, so a parser sees no
    // document type and looks for no DTD.
    xmlAddPrevSibling(root, xmlNewDocComment(root->doc, reinterpret_cast<const xmlChar*>(comment.constData())));
    QvXml::SetAttribute(root, "NAME", schema);
    QvXml::SetAttribute(root, "CNNAME", QString::fromUtf16(FilingSchemaRow(shape.CaptionRow).Caption));
    QvXml::SetAttribute(root, "VERSION", QStringLiteral("1.0"));
    // Points to the control file by name only; ExportSZFiling adds that file later, when the
    // contents it lists exist.
    QvXml::SetAttribute(root, "CRC", crcName);
    // Matched by position with AnnualHeadElements, so it needs an entry for each element there.
    // The two empty strings, at places 15 and 17, keep the entries in step and are written as
    // empty elements.
    const QStringList head{id, start, end,
                           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), page.CollectionCode,
                           page.EnterpriseName, RegionClass(page.AreaCode), page.PostCode, page.Phone, page.Address,
                           Ymd(page.OpeningDate), page.EconomicType + u'-' + GetEconomicCodeName(page.EconomicType),
                           page.TradeCode + u'-' + GetTradeCodeName(page.TradeCode), QString::number(page.ProfitYear),
                           page.BankAccount, QString(), page.FinanceChief, QString()};
    xmlNode* headNode = QvXml::AddChild(root, "HEAD");
    for (int i = 0; i < AnnualHeadElements().size(); ++i)
        QvXml::AddTextChild(headNode, AnnualHeadElements()[i].toLatin1().constData(), head[i]);
    // Only form A can be marked "2", when the page says it is summarized; form B gets "1" whatever
    // the page holds.
    QvXml::AddTextChild(root, "SBMS", formA && page.Summarized ? QStringLiteral("2") : QStringLiteral("1"));
    xmlNode* affix = QvXml::AddChild(root, "HEAD_AFFIX");
    QvXml::AddTextChild(affix, "SBFS_DM", QStringLiteral("34"));
    QvXml::AddTextChild(affix, "ZSXM_DM", QStringLiteral("05"));
    QvXml::AddTextChild(affix, "PZZL_DM", VoucherCode(shape.Voucher));
    QvXml::AddTextChild(affix, "VERSION", QStringLiteral("2008"));
    xmlNode* body = QvXml::AddChild(QvXml::AddChild(root, "BODY"), formA ? "SB_WZA" : "SB_WZB");
    for (int i = 0; i < shape.Shape.BookLines.size(); ++i)
        QvXml::AddTextChild(body, shape.Book[i], Amount(report->GetFloat(data, 1, shape.Shape.BookLines[i]), false));
    for (int line = 1; line <= shape.Shape.Lines; ++line)
        QvXml::AddTextChild(body, shape.Lines[line - 1],
                            Amount(report->GetFloat(data, 2, line), shape.FourDecimals.contains(line)));
    for (int line = 1; line <= shape.Shape.Lines; ++line)
        QvXml::AddTextChild(body, (QLatin1String(shape.Lines[line - 1]) + QStringLiteral("_BZ")).toLatin1().constData(),
                            report->GetText(data, 0, line));
    QvXml::AddChild(root, "BODY_AFFIX");
    return package->AddXml(name, root->doc, "GBK", error) ? name : QString();
}

}  // namespace

// Adds the forms, then the data file, then the control file with the checksums of both, and writes
// the archive last. It does not read back the shown sheet; Declare has done so before the call.
bool TLevyplanDecalre::ExportSZFiling(TDeclareRec* decl, const QString& zipName, QString* error)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    TQvReportData* formA = FindReportData(decl, IdA0000);
    TQvReportData* formB = FindReportData(decl, IdB0000);
    if (!header || (!formA && !formB))
        return Fail(error, QStringLiteral("没有可以进行申报的报表数据！"));
    const TRepEINFOData* info = EINFOOf(FindReportData(decl, IdEINFO));
    // Stands in for a missing information page, so that the heads are still written complete, with
    // blank values.
    const TRepEINFOData empty;
    const TRepEINFOData& page = info ? *info : empty;
    // Every name and head of the export carries the declaration's id whole: the forms' time had
    // ids of 15 characters, today's are longer, and a cut one belongs to nobody.
    const QString id = header->TaxpayerId;
    // Form A's period names the export when both forms are there, form B's only when it stands
    // alone.
    TQvReportData* first = formA ? formA : formB;
    const QString base =
        SZBaseName(id, first->Report->GetFloat(first, 0, 0), first->Report->GetFloat(first, 0, 1));
    if (!IsPlainFileName(base))
        return Fail(error, QStringLiteral("纳税人识别号“%1”不能用作文件名。").arg(id));
    TFilingPackage package;
    // Fixed before the forms are built, because the root of each form refers to it.
    const QString crcName = base + QStringLiteral("_CRC.XML");
    QStringList files;
    for (const auto& [data, shape] : {std::pair{formA, &SZFormA()}, std::pair{formB, &SZFormB()}}) {
        if (!data)
            continue;
        const QString name = AddSZForm(*shape, data, page, id, crcName, &package, error);
        if (name.isEmpty())
            return false;
        files.append(name);
    }
    if (!package.Add(base + QStringLiteral(".etf"), DataFileBytes(decl), error))
        return false;
    // The control file itself is not in the list, as it cannot hold its own checksum. With both
    // forms COUNT is 3, with one form 2.
    files.append(base + QStringLiteral(".etf"));

    TXmlDocument list = TXmlDocument::Create("SCHEMA");
    xmlNode* root = list.Root();
    xmlNode* head = QvXml::AddChild(root, "HEAD");
    QvXml::AddTextChild(head, "NSRSBH", id);
    QvXml::AddTextChild(head, "CSRQ", QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QvXml::AddTextChild(QvXml::AddChild(root, "HEAD_AFFIX"), "VERSION", QStringLiteral("2008"));
    xmlNode* file = QvXml::AddChild(QvXml::AddChild(root, "BODY"), "FILE");
    QvXml::SetAttribute(file, "COUNT", QString::number(files.size()));
    for (const QString& name : std::as_const(files)) {
        xmlNode* item = QvXml::AddChild(file, "ITEM");
        QvXml::AddTextChild(item, "FILENAME", name);
        // The checksum is taken over the bytes as the package holds them, after the encoding to
        // GBK. It is padded to eight digits and put in capitals: 0x1a2b3c becomes "001A2B3C".
        QvXml::AddTextChild(item, "CRCVALUE",
                            QStringLiteral("%1").arg(Crc32Of(package.Bytes(name)), 8, 16, QLatin1Char('0')).toUpper());
    }
    return package.AddXml(crcName, root->doc, "GBK", error) && package.WriteZip(zipName, error);
}

}  // namespace Fgn2004
