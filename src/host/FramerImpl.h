// The host object behind IQvFramer: binds the service modules of the program folder in their
// fixed order, creates the service objects, hands itself to them, and frees them in a fixed
// order. Also the built-in user and the event-log routines.
#pragma once

#include "DeclareEditIntf.h"
#include "QvlObj.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

// Exports of the optional user module.
extern "C" {
using TQvlAppInit = HRESULT (*)(QWidget* appHandle);
using TQvlGetUserObject = HRESULT (*)(IQvUser** user);
}

// The user of a program folder without a user module: code "SA", full rights.
class TQvUser : public TQvInterfacedObject, public IQvUser {
public:
    IQvFramer* GetFramer() override;
    void SetFramer(IQvFramer* framer) override {}
    QString GetUserName() override { return QStringLiteral("系统管理员"); }
    QString GetUserCode() override { return QStringLiteral("SA"); }
    std::int32_t Logon() override { return 0; }
    std::int32_t ShowUserManager() override { return 1; }
    std::int32_t Reserved() override { return 1; }
    HRESULT EditPermits(TTaxpayerRec* taxpayer) override { return E_NOTIMPL; }
    HRESULT ApplyPermits(TTaxpayerRec* taxpayer, const QVariant& reserved) override;

protected:
    void* FindInterface(const QUuid& iid) override;
};

// True for the built-in user, which has no user management of its own.
bool IsBuiltInUser(IQvUser* user);

// The user object of the program folder: the one of the user module when it offers both
// exports and gives an object, else the built-in user. The caller owns the result.
IQvUser* CreateUserObject(const QString& folder, QWidget* appHandle);

// The taxpayer of the register, other than `except`, whose identification number is `id` (as the
// register keeps ids: trimmed, upper-case); null when there is none.
TTaxpayerRec* FindTaxpayerById(IQvTaxpayers* store, const QString& id, const TTaxpayerRec* except = nullptr);

// The text shown when two taxpayers would share one identification number.
QString DuplicateTaxpayerIdText(const QString& id, const TTaxpayerRec* other);

// The text shown when a service module or one of its exports is missing.
QString ModuleLoadFailureText();

// The modules the framer binds, in binding order (file lib<name>.so in the program folder).
QStringList RequiredModuleNames();

class TQvFramer : public TQvInterfacedObject, public IQvFramer {
public:
    // The framer of the program folder `folder`; it owns `user` from here on.
    TQvFramer(const QString& folder, QWidget* appHandle, QWidget* mainHandle, IQvUser* user);
    ~TQvFramer() override;

    // Loads the modules and resolves their entry points; false with the module and the reason
    // in *failure when a required one is missing (nothing has been created then).
    bool BindModules(QString* failure);
    // Creates the service objects in their fixed order and logs the logon.
    void CreateServices();

    // The framer of this run, null before it is bound and after it is freed.
    static TQvFramer* Instance();

    void SetNotes(IQvNotes* notes) { m_notes = notes; }
    // The program folder the modules were bound from, with a trailing '/'.
    const QString& ProgramFolder() const { return m_folder; }
    // The log viewer of the event-log module, or the message that there is none.
    void ShowLogView();
    bool HasEventLog() const { return m_logEvent != nullptr; }

    // IQvFramer
    std::int32_t GetVersion() override { return 0x00010000; }
    QWidget* GetAppHandle() override { return m_appHandle; }
    QWidget* GetMainHandle() override { return m_mainHandle; }
    IQvParams* NewParams() override;
    void CloseMainForm() override;
    IQvUnknown* GetReserved() override { return nullptr; }
    IQvParamsEditor* GetParamsEditor() override { return m_paramsEditor; }
    IQvParamParsers* GetParamParsers() override { return m_paramParsers; }
    IQvUser* GetUser() override { return m_user; }
    IQvTaxpayerKinds* GetTaxpayerKinds() override { return m_taxpayerKinds; }
    IQvTaxpayers* GetTaxpayers() override { return m_taxpayers; }
    IQvDeclares* GetDeclares() override { return m_declares; }
    IQvDatabase* GetDatabase() override { return m_database; }
    IQvNotes* GetNotes() override { return m_notes; }
    HRESULT Execute(const QVariant& command) override;
    HRESULT EditTaxpayer(TTaxpayerRec* taxpayer) override;
    void LogEvent(const QString& text, std::int32_t kind) override;

protected:
    void* FindInterface(const QUuid& iid) override;

private:
    void FreeService(IQvUnknown* service);

    QString m_folder;
    QPointer<QWidget> m_appHandle;
    QPointer<QWidget> m_mainHandle;
    IQvUser* m_user = nullptr;

    TQvlGetDeclares m_getDeclares = nullptr;
    TQvlGetDatabase m_getDatabase = nullptr;
    TQvlNewParams m_newParams = nullptr;
    TQvlGetParamsEditor m_getParamsEditor = nullptr;
    TQvlGetParamParsers m_getParamParsers = nullptr;
    TQvlGetTaxpayers m_getTaxpayers = nullptr;
    TQvlGetTaxpayerKinds m_getTaxpayerKinds = nullptr;
    TInitDeclareEdit m_initDeclareEdit = nullptr;
    TFreeDeclareEdit m_freeDeclareEdit = nullptr;
    TNewDeclareEditWindow m_newDeclareEditWindow = nullptr;
    TLogView m_logView = nullptr;
    TLogEvent m_logEvent = nullptr;
    HMODULE m_sheetdesk = nullptr;
    HMODULE m_actlog = nullptr;

    IQvTaxpayerKinds* m_taxpayerKinds = nullptr;
    IQvParamsEditor* m_paramsEditor = nullptr;
    IQvParamParsers* m_paramParsers = nullptr;
    IQvTaxpayers* m_taxpayers = nullptr;
    IQvDeclares* m_declares = nullptr;
    IQvDatabase* m_database = nullptr;
    IQvNotes* m_notes = nullptr;
};
