#include "UnitLevyplanCommon.h"

#include "QvDate.h"
#include "QvFiles.h"
#include "QvGbk.h"
#include "ReportActions.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>
#include <zip.h>

// --- numbers ---------------------------------------------------------------------------------

QString DateToYYYYMMDD(double dateTime) { return SerialToDate(dateTime).toString(QStringLiteral("yyyyMMdd")); }

QString FloatToStr4(double value) { return QString::asprintf("%.4f", value); }

QString CurrToStr2(TQvCurrency value)
{
    const TQvCurrency cents = RoundCurrency(value) / 100;
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

TQvCurrency RoundCurrency(TQvCurrency value)
{
    TQvCurrency q = value / 100;  // truncated towards zero
    const TQvCurrency r = value < 0 ? -(value % 100) : value % 100;
    if (r >= 50)
        q += value < 0 ? -1 : 1;
    return q * 100;
}

TQvCurrency CurrencyOfFloat(double value)
{
    if (!std::isfinite(value))
        return 0;
    const long double scaled = static_cast<long double>(value) * 10000.0L;
    // nearbyintl rounds in the current mode, which is to nearest with ties to even.
    const long double rounded = std::nearbyintl(scaled);
    constexpr long double limit = 9.2e18L;
    if (rounded >= limit || rounded <= -limit)
        return rounded > 0 ? INT64_MAX : INT64_MIN;
    return static_cast<TQvCurrency>(rounded);
}

double FloatOfCurrency(TQvCurrency value) { return static_cast<double>(value) / 10000.0; }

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
    return rights >= 1 && rights <= 4 ? static_cast<std::uint8_t>(rights) : 0;
}

bool IsReadOnlyUser(const TDeclareRec* decl) { return GetRightsLevel(decl) < 2; }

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
            if (TReportAction* show = data->Report->GetAction(data, 0))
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
    s.remove(0, token.size() + 1);
    return doTrim ? token.trimmed() : token;
}

QString FolderWithSlash(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(u'/'))
        return trimmed;
    return trimmed + u'/';
}

// --- folders and archives --------------------------------------------------------------------

int DeleteFolder(const QString& folder)
{
    const QFileInfo root(folder);
    if (root.isSymLink())
        return QFile::remove(root.absoluteFilePath()) ? 0 : 1;
    if (!root.isDir())
        return 0;
    int failures = 0;
    QDir dir(root.absoluteFilePath());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            failures += DeleteFolder(entry.absoluteFilePath());
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            QFile file(entry.absoluteFilePath());
            file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
            if (!file.remove())
                ++failures;
        }
    }
    dir.rmdir(dir.absolutePath());
    return failures;
}

bool ShellDeleteFolder(const QString& folder)
{
    return DeleteFolder(folder) == 0 && !QFileInfo::exists(folder);
}

std::unique_ptr<TQvWorkFolder> PrepareWorkFolder()
{
    auto folder = std::make_unique<TQvWorkFolder>();
    if (!folder->IsValid())
        return nullptr;
    return folder;
}

namespace {

QString ZipErrorText(zip_error_t* error) { return QString::fromLocal8Bit(zip_error_strerror(error)); }

}  // namespace

bool ZipFolder(const QString& fileName, const QString& folder, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QDir root(folder);
    if (!root.exists())
        return fail(QStringLiteral("%1: 文件夹不存在").arg(QDir::toNativeSeparators(folder)));

    // The archive is built beside its final name and takes that name only once complete.
    TQvPendingFile partial(fileName);
    if (!partial.Open(error))
        return false;

    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(partial.PartialName()).constData(), ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        const QString text = ZipErrorText(&zipError);
        zip_error_fini(&zipError);
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), text));
    }
    QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isSymLink())
            files.append(info.absoluteFilePath());
    }
    files.sort();
    if (files.isEmpty()) {
        zip_discard(zip);
        return fail(QStringLiteral("%1: 文件夹中没有需要压缩的文件").arg(QDir::toNativeSeparators(folder)));
    }
    for (const QString& path : files) {
        const QFileInfo info(path);
        const QByteArray name = GbkEncode(root.relativeFilePath(path));
        zip_source_t* source = zip_source_file(zip, QFile::encodeName(path).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(zip, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            const QString text = QString::fromLocal8Bit(zip_strerror(zip));
            zip_discard(zip);
            return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), text));
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index),
                           static_cast<time_t>(info.lastModified().toSecsSinceEpoch()), 0);
    }
    if (zip_close(zip) != 0) {
        const QString text = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), text));
    }
    if (!partial.Commit(error))
        return false;
    DeleteFolder(folder);
    return true;
}

namespace {

// Entries larger than this are not taken out of an archive.
constexpr zip_uint64_t MaxExtractedSize = 512ull * 1024 * 1024;

QString TooLargeText() { return QStringLiteral("解压后超过 %1 MB, 超出了允许的大小").arg(MaxExtractedSize >> 20); }

// The last part of an entry name, whichever separator the archive used.
QString EntryBaseName(const QByteArray& rawName)
{
    const QString name = GbkDecode(rawName);
    const qsizetype at = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(at + 1);
}

}  // namespace

bool ExtractZipFile(QString& fileName, const QString& mask, QString* error)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return false;
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    bool done = false;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count && !done; ++i) {
        const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw)
            continue;
        const QString base = EntryBaseName(QByteArray(raw));
        if (!IsPlainFileName(base) || !pattern.match(base).hasMatch())
            continue;
        // The stated size is checked first and the real one as it inflates.
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > MaxExtractedSize) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(base, TooLargeText());
            break;
        }
        QString reason;
        zip_file_t* entry = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!entry) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(base, QString::fromLocal8Bit(zip_strerror(zip)));
            break;
        }
        QTemporaryFile out(QDir::tempPath() + QStringLiteral("/TaxXXXXXX"));
        bool ok = out.open();
        if (!ok)
            reason = out.errorString();
        zip_uint64_t total = 0;
        char buffer[65536];
        while (ok) {
            const zip_int64_t read = zip_fread(entry, buffer, sizeof buffer);
            if (read < 0) {
                ok = false;
                reason = QString::fromLocal8Bit(zip_file_strerror(entry));
            } else if (read == 0) {
                break;
            } else {
                total += static_cast<zip_uint64_t>(read);
                ok = total <= MaxExtractedSize && out.write(buffer, read) == read;
                if (!ok)
                    reason = total > MaxExtractedSize ? TooLargeText() : out.errorString();
            }
        }
        zip_fclose(entry);
        if (ok && !out.flush()) {
            ok = false;
            reason = out.errorString();
        }
        if (!ok && error)
            *error = QStringLiteral("%1: %2").arg(base, reason);
        if (ok) {
            out.setAutoRemove(false);
            fileName = out.fileName();
            done = true;
        }
        break;  // only the first matching entry is taken
    }
    zip_discard(zip);
    return done;
}

bool BrowseForFolder(const QString& title, QString& folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder,
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}
