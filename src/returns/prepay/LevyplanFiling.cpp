// Filing by the taxpayer's area (a folder; a folder with a package; a package), confirmation,
// and the exchange of a declaration's document as an XML file.
#include "LevyplanImpl.h"

#include "XmlUtils.h"
#include "EditWindowIntf.h"
#include "FilingPackage.h"
#include "LevyXml.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvIniFile.h"
#include "Reports.h"
#include "SettingsUnit.h"
#include "UnitLevyplanCommon.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace Levyplan {

namespace {

const QString FolderSaved = QStringLiteral("请把该文件夹完整复制到税务机关进行申报。");

// The third and fourth digits single out one city: "440100" matches, "440300" does not.
bool IsCentralGuangdongArea(const QString& area) { return area.startsWith(QStringLiteral("44")) && area.mid(2, 2) != QStringLiteral("03"); }
bool IsShaanxiArea(const QString& area) { return area.startsWith(QStringLiteral("61")); }

// Identification numbers become part of file names: letters and digits only.
bool IsFilingId(const QString& id)
{
    // The pattern needs at least one character, so the empty number of a declaration without a
    // taxpayer is refused too.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]+$"));
    return pattern.match(id).hasMatch();
}

QString WithSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

QString RememberedFolder(int code)
{
    // Each kind of declaration has its own entry under its code; the result is empty until a
    // folder has been remembered.
    return TQvIniFile(SettingsFileName()).ReadString(QStringLiteral("Path"), QString::number(code), QString());
}

void RememberFolder(int code, const QString& folder)
{
    TQvIniFile(SettingsFileName()).WriteString(QStringLiteral("Path"), QString::number(code), folder);
}

}  // namespace

// Serves as folder name and as proposed file name in FileDeclaration.
QString TCustomDeclare::FilingTitle(const TDeclareRec* decl) const
{
    const QDate begin = SerialToDate(decl->SB);
    // The low seven bits of the kind decide between month and quarter. The quarter relies on a
    // period that starts in its first month: months 1, 4, 7 and 10 divide to 0, 1, 2 and 3, giving
    // quarters 1 to 4.
    const QString period = (m_kind & 0x7F) == 3
        ? QStringLiteral("%1月份").arg(begin.month())
        : QStringLiteral("%1季度").arg(begin.month() / 3 + 1);
    return QStringLiteral("企业所得税月(季)度纳税申报表-%1(%2年%3)")
        .arg(decl->Taxpayer ? decl->Taxpayer->NSRSBH : QString())
        .arg(begin.year())
        .arg(period);
}

// Collects the files of the reports in memory. It stops at the first report that fails and names
// it in the error, so the package may then be partly filled and must not be written. Reports that
// are not a TCustomReport add nothing.
bool TCustomDeclare::AddReportFiles(TDeclareRec* decl, TFilingPackage* package, QString* error)
{
    for (TVatReportData* record : ReportRecords(decl)) {
        auto* report = dynamic_cast<TCustomReport*>(record->Report);
        QString reason;
        if (report && !report->AddFilingFiles(record, package, &reason)) {
            if (error)
                *error = QStringLiteral("无法生成报表“%1”的申报文件：%2").arg(record->Name, reason);
            return false;
        }
    }
    return true;
}

// Makes a fresh package with the report files and the control manifest. The steps are chained, so
// the zip file is not written unless both were made.
bool TCustomDeclare::WritePackage(TDeclareRec* decl, const QString& zipFile, QString* error)
{
    const QString id = decl->Taxpayer ? decl->Taxpayer->NSRSBH : QString();
    TFilingPackage package;
    return AddReportFiles(decl, &package, error) &&
           package.AddControlManifest(id, QDateTime::currentDateTime(), error) && package.WriteZip(zipFile, error);
}

// Returns 0 only when the declaration was loaded and filed; a failure and a cancelled dialog both
// give 1.
std::int32_t TCustomDeclare::Declare(TDeclareRec* decl)
{
    return LoadForCommand(decl) && FileDeclaration(decl) ? 0 : 1;
}

// Checks the number, then the entries, and then saves in the manner of the taxpayer's area. False
// means that the user stepped back or that an error has already been shown.
bool TCustomDeclare::FileDeclaration(TDeclareRec* decl)
{
    const QString id = decl->Taxpayer ? decl->Taxpayer->NSRSBH : QString();
    if (!IsFilingId(id)) {
        ShowErrorMessage(DialogParent(), QStringLiteral("纳税人识别号“%1”含有字母和数字以外的字符，无法生成申报文件。").arg(id));
        return false;
    }
    // The checks run into the window's message list, or into a list of their own when the
    // declaration is filed without its window.
    int errors = 0;
    // Only messages of the error kind count; hints and warnings do not hold up the filing.
    auto countErrors = [&errors](const TReportExInfoList* list) {
        for (const TReportExInfo* info : *list)
            errors += info && info->Kind == QvMsgError ? 1 : 0;
    };
    if (IDeclareEditWindow* window = decl->EditWindow) {
        SaveDeclare(decl);
        // The shown report is activated again after saving, before the messages are counted.
        if (TQvReportData* active = GetActiveReportData(decl))
            ActivateReport(active);
        countErrors(window->GetCheckMessages());
    } else {
        TReportExInfoList messages;
        CheckDeclare(decl, &messages);
        countErrors(&messages);
        // The count is taken first, because this empties the local list.
        ClearReportExInfoList(&messages);
    }
    // Yes means going back to look at the errors, so it ends the filing; No carries on in spite of
    // them.
    if (errors > 0 && AskYesNo(DialogParent(), QStringLiteral("申报表中包含 %1 个错误尚未处理。").arg(errors) +
                                                   QStringLiteral("\r\n选择“是”查看这些错误，选择“否”继续申报。")))
        return false;

    QString folder = RememberedFolder(m_code);
    const QString title = FilingTitle(decl);
    const QString area = TaxpayerParam(decl, QStringLiteral("SZDQ"));
    QString error;
    // These areas take a folder of files, and the Shaanxi one a zip file inside it as well.
    // Elsewhere a single zip file is saved under a name the user picks.
    if (IsCentralGuangdongArea(area) || IsShaanxiArea(area)) {
        if (!BrowseForFolder(QStringLiteral("将申报数据文件保存到"), folder))
            return false;
        folder = WithSlash(QDir::cleanPath(folder));
        // Remembered before the title is added, so the next filing starts from the folder the user
        // chose and not from the subfolder made for this period.
        RememberFolder(m_code, folder);
        // If the user picks the subfolder of an earlier filing of the same period, the files go
        // there instead of into a second one nested inside it.
        if (!folder.contains(title))
            folder += title + u'/';
        // The files are all made before any is written: a failure leaves the chosen folder as it was.
        TFilingPackage files;
        bool written = AddReportFiles(decl, &files, &error) && files.WriteFolder(QDir::cleanPath(folder), &error);
        QString shown = folder;
        if (written && IsShaanxiArea(area)) {
            const QString package = folder + QStringLiteral("企业所得税月(季)度纳税申报表.zip");
            // WritePackage makes the report files anew for the zip, so the loose files written
            // above are not read back.
            written = WritePackage(decl, package, &error);
        }
        if (!written) {
            ShowErrorMessage(DialogParent(), QStringLiteral("保存申报文件失败：%1").arg(error));
            return false;
        }
        ShowInfoMessage(DialogParent(), QStringLiteral("保存申报文件成功：\r\n") + QDir::toNativeSeparators(shown) +
                                            QStringLiteral("\r\n\r\n") + FolderSaved);
        return true;
    }
    QFileDialog dialog(DialogParent(), QStringLiteral("将申报数据文件保存为"), folder,
                       QStringLiteral("压缩数据文件(*.zip);;所有文件(*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix when the user types a name without one.
    dialog.setDefaultSuffix(QStringLiteral("ZIP"));
    dialog.selectFile(title + QStringLiteral(".ZIP"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().first();
    if (!WritePackage(decl, file, &error)) {
        ShowErrorMessage(DialogParent(), QStringLiteral("保存申报文件失败：%1").arg(error));
        return false;
    }
    ShowInfoMessage(DialogParent(), QStringLiteral("保存申报文件成功：\r\n") + QDir::toNativeSeparators(file) +
                                        QStringLiteral("\r\n\r\n请按税务机关指定的方式提交该申报文件。"));
    return true;
}

// Asks first and loads afterwards, so a refusal costs nothing. Returns 1 for a null declaration, a
// refusal or a failed load, and 0 once the status is set.
std::int32_t TCustomDeclare::ConfirmDeclare(TDeclareRec* decl)
{
    if (!decl || !AskYesNo(DialogParent(), decl->Caption + QStringLiteral("\r\n确认该申报数据已成功申报？")))
        return 1;
    if (!LoadForCommand(decl))
        return 1;
    SetDeclareStatus(decl, QvStatusConfirmed);
    decl->AT = NowSerial();
    IQvFramer* framer = GetFramer();
    // The new status and time are stored at once when a taxpayer store is available, and only then
    // is the modified flag cleared here. The active report is activated again after the change of
    // status.
    if (IQvTaxpayers* store = framer ? framer->GetTaxpayers() : nullptr) {
        store->SaveDeclaration(decl);
        decl->Modified = 0;
        if (TQvReportData* active = GetActiveReportData(decl))
            ActivateReport(active);
    }
    return 0;
}

// --- exchange files ----------------------------------------------------------------------------

bool TCustomDeclare::ExportTo(TDeclareRec* decl, const QString& fileName, QString* error)
{
    // A declaration without data gives false and leaves the error text untouched.
    return DataOf(decl) && WriteFileAtomically(fileName, DocumentBytes(decl), error);
}

// Replaces the declaration's document with the one in a file. The size limit and the kind are
// checked before LoadDocument touches the present data.
bool TCustomDeclare::ImportFrom(TDeclareRec* decl, const QString& fileName, QString* error)
{
    QByteArray bytes;
    if (!ReadFileBounded(fileName, MaxDocumentFileSize, &bytes, error))
        return false;
    // A document of another kind of declaration would bring reports this one cannot have.
    const TXmlDocument probe = LevyXml::ParseDocument(bytes, nullptr);
    // The trial parse discards its error text. A document whose Id reads as 0 is let through, so
    // that LoadDocument can judge it and report the reason.
    const int kind = LevyXml::Integer(probe.Root(), "Id");
    if (kind != 0 && kind != m_code) {
        if (error)
            *error = QStringLiteral("该文件是其他种类申报（%1）的数据，不能导入到当前申报（%2）。").arg(kind).arg(m_code);
        return false;
    }
    if (!LoadDocument(decl, bytes, error))
        return false;
    // The imported data is not yet in the store, so the declaration counts as changed.
    decl->Modified = 1;
    UpdateWindow(decl);
    return true;
}

// Returns 1 only after the file has been written; a cancelled dialog, a failed load or a write
// error gives 0.
std::int32_t TCustomDeclare::ExportData(TDeclareRec* decl)
{
    if (!LoadForCommand(decl))
        return 0;
    // ExportTo writes the document, so what stands in the open workbook has to be put into it
    // first.
    CommitActiveBook(decl);
    const QString proposed = (decl->Taxpayer ? decl->Taxpayer->NSRSBH : QString()) + decl->Caption + QStringLiteral(".xml");
    QString file = QFileDialog::getSaveFileName(DialogParent(), QStringLiteral("导出..."), proposed, QStringLiteral("XML文件(*.xml)"));
    if (file.isEmpty())
        return 0;
    // A name such as "data" becomes "data.xml"; one that already has a suffix, whatever it is,
    // stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".xml");
    QString error;
    if (!ExportTo(decl, file, &error)) {
        ShowErrorMessage(DialogParent(), QStringLiteral("导出数据失败: %1").arg(error));
        return 0;
    }
    ShowInfoMessage(DialogParent(), QStringLiteral("导出数据成功: ") + QDir::toNativeSeparators(file) + QStringLiteral("。"));
    return 1;
}

// The declaration must load before a file is asked for. The import itself is left to ImportFrom,
// whose error text is shown as it comes.
std::int32_t TCustomDeclare::ImportData(TDeclareRec* decl)
{
    if (!LoadForCommand(decl))
        return 0;
    const QString file = QFileDialog::getOpenFileName(DialogParent(), QStringLiteral("导入所得税申报数据"), QString(),
                                                      QStringLiteral("XML文件(*.xml)"));
    if (file.isEmpty())
        return 0;
    QString error;
    if (!ImportFrom(decl, file, &error)) {
        ShowWarningMessage(DialogParent(), error);
        return 0;
    }
    // The import may have brought a different set of reports, so the first of the list is shown;
    // an empty list has none to activate.
    if (decl->ReportDataList && !decl->ReportDataList->isEmpty())
        ActivateReport(decl->ReportDataList->first());
    ShowInfoMessage(DialogParent(), QStringLiteral("导入数据成功: ") + QDir::toNativeSeparators(file) + QStringLiteral("。"));
    return 0;
}

}  // namespace Levyplan
