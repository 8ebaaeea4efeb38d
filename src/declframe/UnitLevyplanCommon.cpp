/*
 * Formats and rounds amounts, keeps a declaration's status and times in step, derives what the
 * user may change, numbers check messages and runs the file dialogs. Amounts are integers in
 * ten-thousandths, so 1.23 is 12300. The status sits in masked bits of Flags that SetDeclareStatus
 * writes; ApplyDetailStatusOption calls it and then settles the times, and the read-only and
 * editable tests combine status with rights. The dialogs share one remembered folder, which
 * StartFolder reads and a completed choice writes.
 */
#include "UnitLevyplanCommon.h"

#include "QvConst.h"
#include "QvDate.h"
#include "QvNumbers.h"
#include "ReportActions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>
#include <cmath>

// --- numbers ---------------------------------------------------------------------------------

QString DateToYYYYMMDD(double dateTime) { return SerialToDate(dateTime).toString(QStringLiteral("yyyyMMdd")); }

QString FloatToStr4(double value) { return FixedDecimalText(value, 4); }

// Rounds first, then splits off the sign, because an amount between -1 and 0 has a whole part of
// zero that could not carry it. -12345 becomes -123 cents and prints "-1.23"; -500 prints "-0.05".
QString CurrToStr2(TQvCurrency value)
{
    const TQvCurrency cents = RoundCurrency(value) / 100;
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Division truncates, so the remainder alone decides the step away from zero: 12350 gives 123 and
// 50, hence 12400, and -12350 gives -12400. The 64-bit extremes leave remainders of 7 and 8, so
// the final product cannot overflow.
TQvCurrency RoundCurrency(TQvCurrency value)
{
    TQvCurrency q = value / 100;  // truncated towards zero
    const TQvCurrency r = value < 0 ? -(value % 100) : value % 100;
    if (r >= 50)
        q += value < 0 ? -1 : 1;
    return q * 100;
}

// NaN and infinities become 0, whereas finite values that are too large are clamped to the ends of
// the 64-bit range. A tie goes to the even neighbour: 0.03125 scales to 312.5 and gives 312.
TQvCurrency CurrencyOfFloat(double value)
{
    if (!std::isfinite(value))
        return 0;
    const long double scaled = static_cast<long double>(value) * 10000.0L;
    // nearbyintl rounds in the current mode, which is to nearest with ties to even.
    const long double rounded = std::nearbyintl(scaled);
    // Slightly below the 64-bit maximum of about 9.22e18, so that the cast stays in range even
    // where long double is no wider than double.
    constexpr long double limit = 9.2e18L;
    if (rounded >= limit || rounded <= -limit)
        return rounded > 0 ? INT64_MAX : INT64_MIN;
    return static_cast<TQvCurrency>(rounded);
}

double FloatOfCurrency(TQvCurrency value) { return static_cast<double>(value) / 10000.0; }

// A difference equal to the tolerance counts as equal, and so does a NaN on either side, since
// both tests fail.
int CompareFloat(double a, double b, double tolerance)
{
    if (a < b && b - a > tolerance)
        return -1;
    if (a > b && a - b > tolerance)
        return 1;
    return 0;
}

// --- declaration state -----------------------------------------------------------------------

std::uint16_t GetDeclareYear(const TDeclareRec* decl)
{
    if (!decl)
        return 0;
    return static_cast<std::uint16_t>(SerialToDate(decl->ST & 0xFFFF).year());
}

std::uint8_t GetDeclareStatus(const TDeclareRec* decl)
{
    return decl ? static_cast<std::uint8_t>(decl->Flags & QvStatusMask) : 0;
}

void SetDeclareStatus(TDeclareRec* decl, std::uint8_t status)
{
    status &= QvStatusMask;
    // Leaving early keeps the recorded times when the same status is set again;
    // ApplyDetailStatusOption therefore checks the times itself afterwards.
    if (!decl || GetDeclareStatus(decl) == status)
        return;
    decl->Flags = (decl->Flags & ~QvStatusMask) | status;
    const double now = NowSerial();
    switch (status) {
    case QvStatusNew:
        decl->AT = 0;
        decl->DT = 0;
        decl->LT = now;
        decl->CT = now;
        break;
    case QvStatusUndeclared:
        decl->AT = 0;
        decl->DT = 0;
        decl->LT = now;
        break;
    case QvStatusDeclared:
        decl->AT = 0;
        decl->DT = now;
        decl->LT = now;
        break;
    default:
        decl->AT = now;
        break;
    }
}

std::uint8_t GetRightsLevel(const TDeclareRec* decl)
{
    if (!decl || !decl->Taxpayer)
        return 0;
    const std::int32_t rights = decl->Taxpayer->Rights;
    // The range is tested before narrowing: a stored 258 would otherwise become level 2.
    return rights >= 1 && rights <= 4 ? static_cast<std::uint8_t>(rights) : 0;
}

bool IsReadOnlyUser(const TDeclareRec* decl) { return GetRightsLevel(decl) < QvRightsReadWrite; }

bool HasPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool IsDeclareEditable(const TDeclareRec* decl)
{
    return !IsReadOnlyUser(decl) && GetDeclareStatus(decl) < QvStatusDeclared;
}

void SetDeclarePeriod(TDeclareRec* decl, const QDate& begin, const QDate& end, const QDate* key)
{
    decl->SB = DateToSerial(begin);
    decl->SE = DateToSerial(end);
    if (key)
        decl->ST = (decl->ST & ~0xFFFF) | (static_cast<std::int32_t>(DateToSerial(*key)) & 0xFFFF);
}

// False does not mean refusal: options 1 and 2 return it after succeeding as well. A refusal
// changes neither the declaration nor the lock flag; the other paths write the flag, so the
// pointer must not be null.
bool ApplyDetailStatusOption(TDeclareRec* decl, int option, std::uint8_t* lockFlag)
{
    const int rights = GetRightsLevel(decl);
    switch (option) {
    case 0:
        // A status short of declared is kept as it is, so a new declaration stays new; the times
        // are cleared either way.
        if (GetDeclareStatus(decl) >= QvStatusDeclared) {
            if (rights != QvRightsAdmin)
                return false;
            SetDeclareStatus(decl, QvStatusUndeclared);
        } else if (rights < QvRightsReadWrite) {
            return false;
        }
        decl->DT = 0;
        decl->AT = 0;
        *lockFlag = 0;
        return true;
    case 1:
        if (rights != QvRightsAdmin)
            return false;
        SetDeclareStatus(decl, QvStatusDeclared);
        // SetDeclareStatus does nothing when the status is already declared, so a missing time is
        // filled in here.
        if (decl->DT < 1)
            decl->DT = NowSerial();
        decl->AT = 0;
        *lockFlag = 0;
        return false;
    case 2:
        if (rights != QvRightsAdmin)
            return false;
        SetDeclareStatus(decl, QvStatusConfirmed);
        *lockFlag = 0xFF;
        // A declaration confirmed without being declared first may have no declare time, as
        // confirming stamps just AT; a time already there is kept.
        if (decl->DT < 1)
            decl->DT = NowSerial();
        if (decl->AT < 1)
            decl->AT = NowSerial();
        return false;
    default:
        return false;
    }
}

bool IsReportReadOnly(const TQvReportData* data)
{
    if (!data || !data->Declare)
        return false;
    return IsReadOnlyUser(data->Declare) || GetDeclareStatus(data->Declare) >= QvStatusDeclared;
}

bool IsDeclareConfirmed(const TQvReportData* data)
{
    return data && data->Declare && GetDeclareStatus(data->Declare) == QvStatusConfirmed;
}

bool IsGuangdongOutsideShenzhen(const QString& areaCode)
{
    // "44" alone passes too, since its missing digits differ from "03"; "4403" and longer codes
    // beginning with it fail.
    return areaCode.startsWith(QStringLiteral("44")) && areaCode.mid(2, 2) != QStringLiteral("03");
}

// --- check messages --------------------------------------------------------------------------

TReportExInfo* NewReportExInfo(TQvReportData* data, std::uint8_t kind, const QString& msg)
{
    auto* info = new TReportExInfo;
    info->Kind = kind;
    info->Text = msg;
    if (data) {
        if (data->Report) {
            if (IReportAction* show = data->Report->GetAction(data, 0))
                info->Actions.append(show);
        }
        AddReportMessage(data, kind, msg);
    }
    return info;
}

void AddReportMessage(TQvReportData* data, std::uint8_t kind, const QString& msg)
{
    if (!data)
        return;
    std::uint16_t* counter = nullptr;
    QString* text = nullptr;
    switch (kind) {
    case QvMsgError:
        counter = &data->ErrorCount;
        text = &data->Errors;
        break;
    case QvMsgDoubt:
        counter = &data->DoubtCount;
        text = &data->Doubts;
        break;
    case QvMsgHint:
        counter = &data->HintCount;
        text = &data->Hints;
        break;
    default:
        return;
    }
    // Number and separator both come from the counter, so counter and text have to be reset
    // together. Errors "a" and "b" give "1.a", a line break and "2.b".
    const int n = *counter;
    *counter = static_cast<std::uint16_t>(n + 1);
    if (n != 0)
        text->append(QStringLiteral("\r\n"));
    text->append(QString::number(n + 1) + u'.' + msg);
}

void DisposeReportExInfo(TReportExInfo* info) { delete info; }

void ClearReportExInfoList(TReportExInfoList* list)
{
    if (!list)
        return;
    for (qsizetype i = list->size() - 1; i >= 0; --i)
        DisposeReportExInfo(list->at(i));
    list->clear();
}

// --- text parsers ----------------------------------------------------------------------------

QPoint ParseShortCellName(const QString& name)
{
    if (name.isEmpty() || name[0] < u'A' || name[0] > u'Z')
        return QPoint(0, 0);
    bool ok = false;
    const int row = name.mid(1).toInt(&ok);
    return QPoint(name[0].unicode() - u'A' + 1, ok ? row : 0);
}

QChar StrFirstChar(const QString& s, QChar defaultChar) { return s.isEmpty() ? defaultChar : s[0]; }

QString FetchToken(QString& s, QChar delimiter, bool doTrim)
{
    const qsizetype at = s.indexOf(delimiter);
    QString token = at < 0 ? s : s.left(at);
    // Cuts by the untrimmed length plus the delimiter; without a delimiter the removal stops at
    // the end. "a,b" leaves "b", while "a," and "a" both leave nothing, so a trailing empty token
    // cannot be told apart.
    s.remove(0, token.size() + 1);
    return doTrim ? token.trimmed() : token;
}

QString FolderWithSlash(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    // An empty folder must not gain a slash, or it would name the root.
    if (trimmed.isEmpty() || trimmed.endsWith(u'/'))
        return trimmed;
    return trimmed + u'/';
}

// --- folders and archives --------------------------------------------------------------------

// --- file dialogs ----------------------------------------------------------------------------

namespace {

// Remembered for the user as the other last choices are.
const QString LastFolderValue = QStringLiteral("LastFileFolder");

QString StartFolder()
{
    const QString folder = ReadRegString(LastFolderValue, QString());
    // The remembered folder may have been removed since, hence the test on disk.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberFolder(const QString& folder) { WriteRegString(LastFolderValue, QDir::cleanPath(folder)); }

QString ChosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    RememberFolder(QFileInfo(chosen).absolutePath());
    return chosen;
}

}  // namespace

QString ChooseFileToOpen(const QString& title, const QString& filter)
{
    QFileDialog dialog(QApplication::activeWindow(), title, StartFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ChosenFile(dialog);
}

QString ChooseFileToSave(const QString& title, const QString& proposedName, const QString& filter, const QString& suffix)
{
    QFileDialog dialog(QApplication::activeWindow(), title, StartFolder(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposedName);
    return ChosenFile(dialog);
}

bool BrowseForFolder(const QString& title, QString& folder)
{
    const QString start = !folder.trimmed().isEmpty() && QFileInfo(folder.trimmed()).isDir() ? folder.trimmed() : StartFolder();
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start,
                                                             QFileDialog::ShowDirsOnly);
    // Cancelling leaves both `folder` and the remembered folder as they were. A choice remembers
    // the folder itself, where the file dialogs remember the file's parent.
    if (chosen.isEmpty())
        return false;
    RememberFolder(chosen);
    folder = chosen;
    return true;
}

QString ParamText(IQvParams* params, const QString& name) { return params ? params->GetValueText(name) : QString(); }

QString ParamTextOr(IQvParams* params, const QString& name, const QString& fallback)
{
    // `fallback` is the name of a second parameter, not a default text, so the result can still be
    // empty.
    const QString text = ParamText(params, name);
    return text.isEmpty() ? ParamText(params, fallback) : text;
}
