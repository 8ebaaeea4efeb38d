/*
 * Connects the host to its service modules and runs the taxpayer edit that spans several of them.
 * BindModules must succeed first: it turns exported names into typed function pointers and
 * publishes the framer in g_framer. CreateServices then calls those pointers to obtain the service
 * objects, and the getters hand these out from there on. The destructor goes the other way: log
 * entry, services, sheetdesk module, and last the global pointer. The built-in user stands in when
 * the program folder gives no user object of its own.
 */
#include "FramerImpl.h"

#include "About.h"
#include "QvDialogs.h"
#include "QvGbk.h"
#include "QvHelp.h"
#include "QvModules.h"
#include "QvTaxpayerId.h"

#include <QFile>
#include <QMetaObject>

namespace {

// Set at the end of a successful BindModules and cleared last in the destructor, so Instance()
// still answers while the services are being freed.
TQvFramer* g_framer = nullptr;

// One module to bind: its name and required entry points.
struct TModuleBinding {
    const char* Name;
    std::initializer_list<const char*> Exports;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The built-in user

IQvFramer* TQvUser::GetFramer() { return TQvFramer::Instance(); }

// EditTaxpayer opens a record read-only when Rights is below 2, so the 4 given here makes it
// editable. A null record is accepted and changes nothing.
HRESULT TQvUser::ApplyPermits(TTaxpayerRec* taxpayer, const QVariant& reserved)
{
    if (taxpayer)
        taxpayer->Rights = 4;
    return S_OK;
}

namespace {
// Answered only by the built-in user: how the host tells it from a user module's object.
constexpr QUuid BuiltInUserId{0x7080FF01, 0x524F, 0x46A6, 0xA1, 0xC4, 0x7F, 0xE3, 0x5E, 0xDD, 0x57, 0x0E};
}

void* TQvUser::FindInterface(const QUuid& iid)
{
    // The cast matters: with two base classes the IQvUser part need not start at the same address
    // as the object.
    if (iid == IQvUser::IID)
        return static_cast<IQvUser*>(this);
    if (iid == BuiltInUserId)
        return this;
    return TQvInterfacedObject::FindInterface(iid);
}

// The returned pointer serves as a yes or no and is not used as an object. A null user gives
// false.
bool IsBuiltInUser(IQvUser* user)
{
    void* found = nullptr;
    return user && user->QueryInterface(BuiltInUserId, &found) == S_OK && found;
}

// Each way the user module can fall short (no file, failed load, missing export, null object) ends
// at the built-in user, so callers get an object without having to test for null.
IQvUser* CreateUserObject(const QString& folder, QWidget* appHandle)
{
    const QString file = ModuleFileOf(folder, QStringLiteral("userdesk"));
    if (QFile::exists(file)) {
        // A module that loads but lacks the exports stays loaded, like every other module.
        if (HMODULE module = LoadModule(file)) {
            auto appInit = ResolveFunction<TQvlAppInit>(module, "QvlAppInit");
            auto getUser = ResolveFunction<TQvlGetUserObject>(module, "QvlGetUserObject");
            if (appInit && getUser) {
                // The module is given the application handle before it is asked for its user
                // object.
                appInit(appHandle);
                IQvUser* user = nullptr;
                getUser(&user);
                if (user)
                    return user;
            }
        }
    }
    return new TQvUser;
}

// Walks the register and normalizes both sides, so ids that differ only in case or outer blanks
// count as equal. `except` is compared by address, which lets a record being edited keep its own
// number.
TTaxpayerRec* FindTaxpayerById(IQvTaxpayers* store, const QString& id, const TTaxpayerRec* except)
{
    if (!store || id.isEmpty())
        return nullptr;
    const QString wanted = NormalizedTaxpayerId(id);
    for (std::int32_t i = 0; i < store->GetCount(); ++i) {
        TTaxpayerRec* other = store->GetItem(i);
        if (other && other != except && NormalizedTaxpayerId(other->NSRSBH) == wanted)
            return other;
    }
    return nullptr;
}

QString DuplicateTaxpayerIdText(const QString& id, const TTaxpayerRec* other)
{
    // Both values go into one arg() call, which replaces them in a single pass; chained calls
    // would also replace a "%2" that happened to stand inside the id.
    return QStringLiteral("纳税人识别号为 “%1” 的纳税人已经存在 (%2), 两个纳税人不能使用同一个纳税人识别号。")
        .arg(id, other ? other->NSRMC : QString());
}

QString ModuleLoadFailureText()
{
    return QStringLiteral("无法加载系统模块, 请检查软件的完整性。");
}

// Repeats the names and order of the table in BindModules; a module added to one must be added to
// the other.
QStringList RequiredModuleNames()
{
    return {QStringLiteral("declares"), QStringLiteral("qvdbc"),    QStringLiteral("params"),
            QStringLiteral("parmedit"), QStringLiteral("parsehub"), QStringLiteral("payerdesk"),
            QStringLiteral("kindbook"), QStringLiteral("sheetdesk")};
}

// ---------------------------------------------------------------------------------------------
// The framer

TQvFramer::TQvFramer(const QString& folder, QWidget* appHandle, QWidget* mainHandle, IQvUser* user)
    : m_folder(folder), m_appHandle(appHandle), m_mainHandle(mainHandle), m_user(user)
{
}

TQvFramer* TQvFramer::Instance() { return g_framer; }

// Stops at the first module or export that is missing. The typed pointers are assigned only after
// the whole table has resolved, so a failed bind leaves them null.
bool TQvFramer::BindModules(QString* failure)
{
    // The entry points of each module, in binding order.
    const TModuleBinding bindings[] = {
        {"declares", {"QvlGetDeclares"}},
        {"qvdbc", {"QvlGetDatabase"}},
        {"params", {"QvlNewParams"}},
        {"parmedit", {"QvlGetParamsEditor"}},
        {"parsehub", {"QvlGetParamParsers"}},
        {"payerdesk", {"QvlGetTaxpayers"}},
        {"kindbook", {"QvlGetTaxpayerKinds"}},
        {"sheetdesk", {"InitDeclareEdit", "FreeDeclareEdit", "NewDeclareEditWindow"}},
    };
    // Flat list of all resolved exports in table order; the assignments below pick them by
    // position.
    QList<void*> entries;
    for (const TModuleBinding& binding : bindings) {
        const QString file = ModuleFileOf(m_folder, QLatin1String(binding.Name));
        QString error;
        HMODULE module = LoadModule(file, &error);
        if (!module) {
            if (failure)
                *failure = QStringLiteral("Load Library Error: %1: %2").arg(file, error);
            return false;
        }
        for (const char* name : binding.Exports) {
            void* entry = ResolveExport(module, name);
            if (!entry) {
                if (failure)
                    *failure = QStringLiteral("Load Library Error: %1: no entry point %2")
                                   .arg(file, QLatin1String(name));
                return false;
            }
            entries.append(entry);
        }
        // The only required module whose handle is kept, because the destructor calls its
        // FreeDeclareEdit and then unloads it.
        if (qstrcmp(binding.Name, "sheetdesk") == 0)
            m_sheetdesk = module;
    }
    // The index is the export's position in the table: seven modules with one export each fill 0
    // to 6, and the three of sheetdesk fill 7 to 9. A new row or export in the middle shifts all
    // later numbers, and the casts would hide the mismatch from the compiler.
    m_getDeclares = reinterpret_cast<TQvlGetDeclares>(entries[0]);
    m_getDatabase = reinterpret_cast<TQvlGetDatabase>(entries[1]);
    m_newParams = reinterpret_cast<TQvlNewParams>(entries[2]);
    m_getParamsEditor = reinterpret_cast<TQvlGetParamsEditor>(entries[3]);
    m_getParamParsers = reinterpret_cast<TQvlGetParamParsers>(entries[4]);
    m_getTaxpayers = reinterpret_cast<TQvlGetTaxpayers>(entries[5]);
    m_getTaxpayerKinds = reinterpret_cast<TQvlGetTaxpayerKinds>(entries[6]);
    m_initDeclareEdit = reinterpret_cast<TInitDeclareEdit>(entries[7]);
    m_freeDeclareEdit = reinterpret_cast<TFreeDeclareEdit>(entries[8]);
    m_newDeclareEditWindow = reinterpret_cast<TNewDeclareEditWindow>(entries[9]);

    // The event log is optional: without it the program runs and logs nothing.
    const QString actlog = ModuleFileOf(m_folder, QStringLiteral("actlog"));
    // The two exports are resolved independently; LogEvent and ShowLogView each test their own
    // pointer.
    if (QFile::exists(actlog) && (m_actlog = LoadModule(actlog))) {
        m_logView = ResolveFunction<TLogView>(m_actlog, "LogView");
        m_logEvent = ResolveFunction<TLogEvent>(m_actlog, "LogEvent");
    }
    // Published only once every required entry point is there, so a framer that failed to bind
    // writes no exit entry when it is freed.
    g_framer = this;
    return true;
}

// Needs a successful BindModules, since the entry points are called without a null test. The
// database and the taxpayer kinds come first, so GetDatabase and GetTaxpayerKinds can already
// answer when the declares, taxpayers and parsers modules receive the framer. GetParamsEditor
// still gives null at that moment.
void TQvFramer::CreateServices()
{
    m_initDeclareEdit(m_appHandle);
    m_getDatabase(&m_database);
    m_getTaxpayerKinds(m_appHandle, &m_taxpayerKinds);
    m_getDeclares(this, &m_declares);
    m_getTaxpayers(this, &m_taxpayers);
    m_getParamParsers(this, &m_paramParsers);
    m_getParamsEditor(&m_paramsEditor);
    // The editor's entry point takes no framer, so it gets it in a separate call.
    if (m_paramsEditor)
        m_paramsEditor->SetFramer(this);
    if (m_user)
        m_user->SetFramer(this);
    LogEvent(QStringLiteral("成功登录"), 0);
}

TQvFramer::~TQvFramer()
{
    // The exit entry is written before the services go, because LogEvent asks m_user for the name.
    // Both pointers are cleared before the module is unloaded, so a service that logs while it is
    // freed reaches a LogEvent that does nothing.
    if (g_framer == this) {
        LogEvent(QStringLiteral("退出系统"), 0);
        m_logView = nullptr;
        m_logEvent = nullptr;
        if (m_actlog)
            UnloadModule(m_actlog);
        m_actlog = nullptr;
    }
    // The casts give the list one common element type. The order is fixed: taxpayers before
    // declares, and the database last, after the services that may still use it.
    for (IQvUnknown* service : {static_cast<IQvUnknown*>(m_taxpayers),
                                static_cast<IQvUnknown*>(m_declares),
                                static_cast<IQvUnknown*>(m_paramsEditor),
                                static_cast<IQvUnknown*>(m_paramParsers),
                                static_cast<IQvUnknown*>(m_taxpayerKinds),
                                static_cast<IQvUnknown*>(m_user),
                                static_cast<IQvUnknown*>(m_database)})
        FreeService(service);
    m_taxpayers = nullptr;
    m_declares = nullptr;
    m_paramsEditor = nullptr;
    m_paramParsers = nullptr;
    m_taxpayerKinds = nullptr;
    m_user = nullptr;
    m_database = nullptr;
    // Follows the services, and FreeDeclareEdit runs while its code is still loaded.
    if (m_sheetdesk) {
        if (m_freeDeclareEdit)
            m_freeDeclareEdit();
        UnloadModule(m_sheetdesk);
        m_sheetdesk = nullptr;
    }
    if (g_framer == this)
        g_framer = nullptr;
}

void TQvFramer::FreeService(IQvUnknown* service)
{
    if (service)
        service->Free();
}

void* TQvFramer::FindInterface(const QUuid& iid)
{
    if (iid == IQvFramer::IID)
        return static_cast<IQvFramer*>(this);
    return TQvInterfacedObject::FindInterface(iid);
}

// Gives null before a successful bind. The framer keeps no pointer to the new object.
IQvParams* TQvFramer::NewParams()
{
    IQvParams* params = nullptr;
    if (m_newParams)
        m_newParams(&params);
    return params;
}

void TQvFramer::CloseMainForm()
{
    if (m_mainHandle)
        m_mainHandle->close();
}

// Runs a two-item command of verb and argument. The result is E_NOTIMPL on each path, also after a
// command that ran, so it tells the caller nothing about the outcome.
HRESULT TQvFramer::Execute(const QVariant& command)
{
    // Only a list of exactly two items whose first is a text is a command.
    if (command.typeId() != QMetaType::QVariantList && command.typeId() != QMetaType::QStringList)
        return E_NOTIMPL;
    const QVariantList items = command.toList();
    if (items.size() != 2 || items[0].typeId() != QMetaType::QString)
        return E_NOTIMPL;
    const QString verb = items[0].toString();
    const QString argument = items[1].toString();
    if (verb == QLatin1String("DoAction") && argument == QLatin1String("About")) {
        ShowAbout(this, m_mainHandle, m_folder);
    } else if (verb == QLatin1String(QvHelpVerb)) {
        const QString help = HelpFolder(m_folder);
        // Here the second item is a number, read from the variant itself; toInt gives 0 when it
        // cannot be converted.
        ShowHelpPage(m_mainHandle, help, DeclareKindHelpPage(help, items[1].toInt()));
    } else if (verb == QLatin1String("Import")
               || (verb == QLatin1String("DoAction")
                   && (argument == QLatin1String("Homepage") || argument == QLatin1String("Feedback")))) {
        // The slot is called by name, and the direct connection makes it finish before Execute
        // returns.
        if (m_mainHandle)
            QMetaObject::invokeMethod(m_mainHandle, "ManagerCommand", Qt::DirectConnection,
                                      Q_ARG(QString, verb), Q_ARG(QVariant, items[1]));
    }
    return E_NOTIMPL;
}

// Edits the record's params in place, then stores them, and undoes everything if the user cancels
// or the store fails. S_OK comes back in all these cases, so it does not mean that something was
// saved.
HRESULT TQvFramer::EditTaxpayer(TTaxpayerRec* taxpayer)
{
    if (!taxpayer || !m_taxpayerKinds || !m_paramsEditor)
        return S_OK;
    IQvTaxpayerKind* kind = m_taxpayerKinds->FindKind(taxpayer->NSRXZ);
    if (!kind)
        return S_OK;
    IQvParams* params = taxpayer->Params;
    if (!params)
        return S_OK;
    // Rights 0 and 1 show the data read-only, 2 and above let it be changed.
    params->SetReadOnly(taxpayer->Rights < 2);
    kind->InitParams(params);
    m_paramsEditor->SetCaptions(QStringLiteral("纳税人基本信息"), QStringLiteral("纳税人基本信息"));
    if (params->GetReadOnly())
        m_paramsEditor->SetCaption(QStringLiteral("纳税人基本信息 (只读)"));
    m_paramsEditor->SetIcon(kind->GetIcon());
    // What the register holds, put back when the edit ends without being stored.
    QList<QVariant> stored;
    for (std::int32_t i = 0; i < params->GetCount(); ++i)
        stored.append(params->GetItem(i)->Value);
    // Puts values back by position; the double bound keeps it inside both lists should their
    // lengths differ.
    const auto restore = [&] {
        for (std::int32_t i = 0; i < params->GetCount() && i < stored.size(); ++i)
            params->GetItem(i)->Value = stored.at(i);
    };
    // Left in two ways: the user cancels, or the entered number belongs to no other taxpayer.
    for (;;) {
        if (!m_paramsEditor->Edit(params)) {
            restore();
            return S_OK;
        }
        const QString id = params->GetValueText(QStringLiteral("NSRSBH"));
        const TTaxpayerRec* other = FindTaxpayerById(m_taxpayers, id, taxpayer);
        if (!other)
            break;
        // The dialog opens again with what the user typed, to be corrected or cancelled.
        ShowWarningMessage(m_mainHandle, DuplicateTaxpayerIdText(id, other));
    }
    // UpdateTaxpayer receives the record itself, so name and number must be in it before the call;
    // the old ones are kept for the way back.
    const QString oldName = taxpayer->NSRMC;
    const QString oldId = taxpayer->NSRSBH;
    taxpayer->NSRMC = params->GetValueText(QStringLiteral("NSRMC"));
    taxpayer->NSRSBH = params->GetValueText(QStringLiteral("NSRSBH"));
    // Any result but 0 is a failure. Params and record are both rolled back, so they agree with
    // each other again. Without a register this step is skipped and the edit counts as done.
    if (m_taxpayers && m_taxpayers->UpdateTaxpayer(taxpayer) != 0) {
        restore();
        taxpayer->NSRMC = oldName;
        taxpayer->NSRSBH = oldId;
        ShowErrorMessage(m_mainHandle, QStringLiteral("纳税人 “%1” 的基本信息没有保存成功, 请检查数据文件是否可以写入。")
                                           .arg(oldName));
        return S_OK;
    }
    // The record travels as a void* in the variant, so the receiver must take it out as that same
    // type.
    if (m_mainHandle)
        QMetaObject::invokeMethod(m_mainHandle, "ManagerCommand", Qt::DirectConnection,
                                  Q_ARG(QString, QStringLiteral("TaxpayerEdited")),
                                  Q_ARG(QVariant, QVariant::fromValue(static_cast<void*>(taxpayer))));
    LogEvent(QStringLiteral("修改纳税人基本信息: ") + taxpayer->NSRMC, 0);
    // Declarations lacking plugin data or a declare object are passed over.
    if (taxpayer->Declarations)
        for (TDeclareRec* decl : *taxpayer->Declarations)
            if (decl && decl->PluginData && decl->Declare)
                decl->Declare->TaxpayerChanged(decl);
    return S_OK;
}

// An empty text is passed on as two null pointers, with the kind alone carrying meaning.
void TQvFramer::LogEvent(const QString& text, std::int32_t kind)
{
    if (!m_logEvent)
        return;
    if (text.isEmpty()) {
        m_logEvent(kind, nullptr, nullptr);
        return;
    }
    // Both byte arrays are locals, so the pointers given to the module hold only for the length of
    // the call.
    const QByteArray userName = GbkEncode(m_user ? m_user->GetUserName() : QString());
    const QByteArray bytes = GbkEncode(text);
    m_logEvent(kind, userName.constData(), bytes.constData());
}

// Tests the viewer's own pointer, which can be null even when HasEventLog is true.
void TQvFramer::ShowLogView()
{
    if (m_logView)
        m_logView(this);
    else
        ShowInfoMessage(m_mainHandle, QStringLiteral("无法定位日志服务模块。"));
}
