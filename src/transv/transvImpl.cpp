#include "transvImpl.h"

#include "LegacyFiles.h"
#include "QvDialogs.h"
#include "QvFiles.h"
#include "QvTaxpayerId.h"
#include "TransvForm.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The declaration kind that converts the previous version's files: the 2004 return.
constexpr std::int32_t LegacyDeclareKind = 2004;
// IQvNoteProvider::Notify: the note host is closing.
constexpr std::int32_t NotifyClosing = 2;
constexpr std::int32_t NoteKind = 2;

QString NoteText(qsizetype count)
{
    return QStringLiteral("发现老版本的ETF数据文件(%1个), 单击此处自动导入这些数据...").arg(count);
}

// Why a found file was not converted, as far as it can be told without reading its content.
QString FailureReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("文件已不存在");
    // Only a plain file is opened: a pipe put in its place would never answer.
    if (!info.isFile())
        return QStringLiteral("无法读取文件");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件, %1").arg(file.errorString());
    return QStringLiteral("文件已损坏或不是老版本的申报数据文件");
}

// The chosen declarations that the register does not hold after the restore, each named with its
// file and its taxpayer.
QStringList NotRestored(IQvTaxpayers* store, const QList<TChosenDeclaration>& chosen)
{
    QStringList missing;
    for (const TChosenDeclaration& declaration : chosen) {
        // The taxpayer the restore put it under, by the one rule (the user may have told it).
        TTaxpayerRec* taxpayer =
            FindRegisteredTaxpayer(store, {declaration.TaxpayerId, declaration.TaxpayerName, declaration.TaxpayerNid});
        if (taxpayer && !taxpayer->Declarations)
            store->LoadDeclarations(taxpayer, false);
        const QUuid did(declaration.DID);
        bool found = false;
        if (taxpayer && taxpayer->Declarations)
            for (const TDeclareRec* decl : std::as_const(*taxpayer->Declarations))
                found = found || (decl && decl->DID == did);
        if (!found)
            missing.append(QStringLiteral("%1（%2，纳税人“%3”）")
                               .arg(declaration.Caption, declaration.File,
                                    TaxpayerCaption({declaration.TaxpayerId, declaration.TaxpayerName, {}})));
    }
    return missing;
}

}  // namespace

TTransverter::TTransverter(IQvNotes* notes) : m_notes(notes)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(CheckDelayMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        if (!m_note)
            CheckLegacyEtf();
    });
    QObject::connect(&m_search, &QFutureWatcherBase::finished, &m_search, [this] { SearchFinished(); });
    m_timer.start();
}

TTransverter::~TTransverter()
{
    // The search reads m_cancel: it ends before the provider goes.
    m_cancel = true;
    m_search.waitForFinished();
}

void* TTransverter::FindInterface(const QUuid& iid)
{
    if (iid == IQvNoteProvider::IID)
        return static_cast<IQvNoteProvider*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

std::int32_t TTransverter::Notify(std::int32_t code)
{
    if (code == NotifyClosing)
        Free();
    return 0;
}

void TTransverter::CheckLegacyEtf()
{
    if (!LegacyCheckEnabled() || m_search.isRunning())
        return;
    // A large folder is searched away from the GUI thread.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_search.setFuture(QtConcurrent::run([this, documents] { return FindLegacyFiles(documents, &m_cancel); }));
}

void TTransverter::SearchFinished()
{
    m_files = m_search.result();
    if (m_files.isEmpty() || m_note)
        return;
    m_note = std::make_unique<TNoteItem>();
    m_note->Provider = this;
    m_note->Kind = NoteKind;
    m_note->Text = NoteText(m_files.size());
    m_note->Link = 1;
    m_notes->AddNote(m_note.get());
}

std::int32_t TTransverter::Click(TNoteItem* note)
{
    if (m_importing || !note || note != m_note.get())
        return 0;
    IQvFramer* framer = m_notes->GetFramer();
    IQvDeclares* declares = framer ? framer->GetDeclares() : nullptr;
    IQvDeclare* kind = declares ? declares->FindByID(LegacyDeclareKind) : nullptr;
    if (!kind)
        return 0;
    m_importing = true;
    Import(framer, kind);
    m_importing = false;
    return 0;
}

void TTransverter::Import(IQvFramer* framer, IQvDeclare* kind)
{
    QWidget* parent = framer->GetMainHandle() ? framer->GetMainHandle() : framer->GetAppHandle();
    // A private folder for this import, removed with what the conversion wrote into it.
    const TQvWorkFolder folder;
    if (!folder.IsValid()) {
        ShowErrorMessage(parent, QStringLiteral("无法创建临时文件夹, 不能转换老版本的数据文件。"));
        return;
    }
    QString fileList;
    for (const QString& file : std::as_const(m_files))
        fileList += file + u'\n';
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool converted = kind->DoAction(0, QVariantList{QStringLiteral("Import"), fileList, folder.Path()}) == 0;
    QGuiApplication::restoreOverrideCursor();

    TTransvForm form(framer, folder.Path(), parent);
    QString error;
    if (converted && !form.LoadInterchange(&error)) {
        ShowErrorMessage(parent, QStringLiteral("读取转换后的数据时发生错误, 没有导入任何数据。\n") + error);
        return;
    }
    const QStringList convertedNames = form.ConvertedFileNames();
    for (const QString& file : std::as_const(m_files))
        if (!convertedNames.contains(QFileInfo(file).fileName()))
            form.AddFailedFile(QFileInfo(file).fileName(), FailureReason(file));
    if (form.exec() != QDialog::Accepted)
        return;
    if (!form.RewriteInterchange(&error)) {
        ShowErrorMessage(parent, QStringLiteral("保存所选数据时发生错误, 没有导入任何数据。\n") + error);
        return;
    }
    const QList<TChosenDeclaration> chosen = form.ChosenDeclarations();
    framer->Execute(QVariantList{QStringLiteral("Import"), folder.Path()});
    const QStringList missing = NotRestored(framer->GetTaxpayers(), chosen);
    if (missing.isEmpty())
        ShowInfoMessage(parent, QStringLiteral("所选数据已经成功导入。"));
    else
        ShowWarningMessage(parent, QStringLiteral("以下申报数据没有导入:\n") + missing.join(u'\n'));
}

QV_EXPORT HRESULT QvlGetNotes(IQvNotes* notes)
{
    if (!notes)
        return E_NOINTERFACE;
    auto* provider = new TTransverter(notes);
    if (notes->RegisterProvider(provider) != 0)
        provider->Free();
    return S_OK;
}

QV_EXPORT HRESULT QvlGetNotesName(QStringList* names)
{
    if (!names)
        return S_OK;
    // As a Values["Transverter"] assignment: an existing entry of the key is replaced.
    const QString key = QStringLiteral("Transverter");
    const QString entry = key + QStringLiteral("=ETF文件自动检测");
    for (QString& line : *names)
        if (line.section(u'=', 0, 0).compare(key, Qt::CaseInsensitive) == 0) {
            line = entry;
            return S_OK;
        }
    names->append(entry);
    return S_OK;
}
