// Stand-ins of the modules the framer binds: every factory of the program folder, each making
// an object that records what it is asked. The test copies this one library under each module's
// file name.
#include "DeclareEditIntf.h"
#include "HostStubCalls.h"
#include "HostTestObjects.h"
#include "QvConst.h"
#include "QvGbk.h"
#include "QvModules.h"
#include "QvlObj.h"
#include "TestTaxpayers.h"

namespace {

template <class I>
class TStub : public TQvInterfacedObject, public I {
public:
    // The name is read as Latin-1, so it has to be plain ASCII; the member keeps its own copy as a
    // QString.
    explicit TStub(const char* name) : m_name(QLatin1String(name)) {}
    ~TStub() override { RecordStubCall(QStringLiteral("Free ") + m_name); }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        if (iid == I::IID)
            return static_cast<I*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    QString m_name;
};

class TStubDatabase : public TStub<IQvDatabase> {
public:
    TStubDatabase() : TStub("database") {}
    QString GetConnection() override { return QStringLiteral("stub"); }
};

// Takes its behaviour from TTestKinds instead of TStub, so it has to record its own release. It
// holds one kind, which FindKind finds under the code "10".
class TStubKinds : public TTestKinds {
public:
    TStubKinds() { Add(QStringLiteral("10"), QStringLiteral("单位纳税人")); }
    ~TStubKinds() override { RecordStubCall(QStringLiteral("Free kinds")); }
};

// Lives as a member of TStubDeclares and points back to it without owning it, so both go together.
class TStubDeclare : public TTestDeclare {
public:
    explicit TStubDeclare(IQvDeclares* declares)
    {
        Declares = declares;
        Name = QStringLiteral("企业所得税年度纳税申报表");
    }
    ~TStubDeclare() override { RecordStubCall(QStringLiteral("Free declare")); }
};

// The registry holds one kind, registered by this module itself.
class TStubDeclares : public TStub<IQvDeclares> {
public:
    // The registry passes itself to m_declare while it is still being built. That works because
    // TStubDeclare merely stores the pointer and calls nothing through it. The module handle taken
    // here is given back in the destructor.
    explicit TStubDeclares(IQvFramer* framer)
        : TStub("declares"), m_framer(framer), m_declare(this), m_module(LoadModule(ModulePath()))
    {
    }
    // The body runs first, then the member m_declare goes, then the base. The list therefore shows
    // "Free declare" before "Free declares".
    ~TStubDeclares() override { UnloadModule(m_module); }
    std::int32_t Load() override { return 0; }
    std::int32_t Unload() override { return 0; }
    IQvFramer* GetFramer() override { return m_framer; }
    std::int32_t GetCount() override { return 1; }
    // The result points into this object: it is valid as long as the registry lives and must not
    // be deleted by the caller. Any index but 0 gives null, in step with GetCount.
    IQvDeclare* GetItem(std::int32_t index) override { return index == 0 ? &m_declare : nullptr; }
    std::int32_t Register(IQvDeclare*) override { return 0; }
    IQvDeclare* FindByName(const QString&) override { return nullptr; }
    IQvDeclare* FindByID(std::int32_t) override { return nullptr; }
    // Uses the same index as GetItem, so kind 0 and its module belong together.
    HMODULE GetModule(std::int32_t index) override { return index == 0 ? m_module : nullptr; }

private:
    IQvFramer* m_framer;
    TStubDeclare m_declare;
    HMODULE m_module;
};

class TStubTaxpayers : public TTestTaxpayersBase {
public:
    explicit TStubTaxpayers(IQvFramer* framer) : m_framer(framer) {}
    ~TStubTaxpayers() override { RecordStubCall(QStringLiteral("Free taxpayers")); }
    IQvFramer* GetFramer() override { return m_framer; }
    void SetFramer(IQvFramer* framer) override { m_framer = framer; }
    std::int32_t AddTaxpayer(TTaxpayerRec*) override { return 0; }
    std::int32_t UpdateTaxpayer(TTaxpayerRec* taxpayer) override
    {
        // Reads the record without a check, so the caller must pass one. The name in the entry
        // lets a test tell which taxpayer was updated.
        RecordStubCall(QStringLiteral("UpdateTaxpayer ") + taxpayer->NSRMC);
        return 0;
    }

private:
    IQvFramer* m_framer;
};

// An empty registry: the count is 0, and a lookup by index or by item gives null.
class TStubParsers : public TStub<IQvParamParsers> {
public:
    explicit TStubParsers(IQvFramer* framer) : TStub("parsers"), m_framer(framer) {}
    IQvFramer* GetFramer() override { return m_framer; }
    std::int32_t GetCount() override { return 0; }
    IQvParamParser* GetItem(std::int32_t) override { return nullptr; }
    std::int32_t Register(IQvParamParser*) override { return 0; }
    IQvParamParser* FindParser(TParamItem*) override { return nullptr; }

private:
    IQvFramer* m_framer;
};

// Records the calls under "ParamsEditor." but its release as "Free editor", after the name given
// to TStub.
class TStubEditor : public TStub<IQvParamsEditor> {
public:
    TStubEditor() : TStub("editor") {}
    void SetFramer(IQvFramer*) override { RecordStubCall(QStringLiteral("ParamsEditor.SetFramer")); }
    void SetCaption(const QString& text) override { RecordStubCall(QStringLiteral("ParamsEditor.SetCaption ") + text); }
    void SetIcon(const QIcon&) override { RecordStubCall(QStringLiteral("ParamsEditor.SetIcon")); }
    // Confirms when the test says so.
    bool Edit(IQvParams*) override
    {
        RecordStubCall(QStringLiteral("ParamsEditor.Edit"));
        // A property that was not set converts to false, so the editor declines until a test sets
        // it.
        return qApp->property(HostStubEditorConfirmsProperty).toBool();
    }
    void SetCaptions(const QString& caption, const QString& title) override
    {
        // The two-argument arg fills both places in one pass, so a "%2" within the caption stays
        // as it is. Captions "A" and "B" give "ParamsEditor.SetCaptions A/B".
        RecordStubCall(QStringLiteral("ParamsEditor.SetCaptions %1/%2").arg(caption, title));
    }
};

// The user of the user module: a writer, whose logon answers what the test says.
class TStubUser : public TStub<IQvUser> {
public:
    TStubUser() : TStub("user") {}
    IQvFramer* GetFramer() override { return nullptr; }
    void SetFramer(IQvFramer*) override { RecordStubCall(QStringLiteral("User.SetFramer")); }
    QString GetUserName() override { return QStringLiteral("张会计"); }
    QString GetUserCode() override { return QStringLiteral("WD"); }
    std::int32_t Logon() override
    {
        RecordStubCall(QStringLiteral("User.Logon"));
        // Without the property set the answer is 0.
        return qApp->property(HostStubLogonProperty).toInt();
    }
    std::int32_t ShowUserManager() override { return 0; }
    std::int32_t Reserved() override { return 0; }
    HRESULT EditPermits(TTaxpayerRec*) override { return E_NOTIMPL; }
    HRESULT ApplyPermits(TTaxpayerRec* taxpayer, const QVariant&) override
    {
        // Writes 2 into the caller's record whatever permits are passed in.
        taxpayer->Rights = 2;
        return S_OK;
    }
};

}  // namespace

// The functions from here on are the entry points. One library carries them all, so a copy of it
// can stand for whichever module its file name says. Each factory records its own name before it
// makes the object, so the list shows the order in which the services were asked for.
QV_EXPORT HRESULT QvlAppInit(QWidget*)
{
    RecordStubCall(QStringLiteral("QvlAppInit"));
    return S_OK;
}

// Makes a new object at each call and hands it out through the pointer; no instance is shared
// between calls.
QV_EXPORT HRESULT QvlGetUserObject(IQvUser** user)
{
    RecordStubCall(QStringLiteral("QvlGetUserObject"));
    *user = new TStubUser;
    return S_OK;
}

QV_EXPORT HRESULT QvlGetDeclares(IQvFramer* framer, IQvDeclares** declares)
{
    RecordStubCall(QStringLiteral("QvlGetDeclares"));
    *declares = new TStubDeclares(framer);
    return S_OK;
}

QV_EXPORT HRESULT QvlGetDatabase(IQvDatabase** database)
{
    RecordStubCall(QStringLiteral("QvlGetDatabase"));
    *database = new TStubDatabase;
    return S_OK;
}

// Reports success with a null parameter set, so S_OK from here does not mean that there is an
// object.
QV_EXPORT HRESULT QvlNewParams(IQvParams** params)
{
    RecordStubCall(QStringLiteral("QvlNewParams"));
    *params = nullptr;
    return S_OK;
}

QV_EXPORT HRESULT QvlGetParamsEditor(IQvParamsEditor** editor)
{
    RecordStubCall(QStringLiteral("QvlGetParamsEditor"));
    *editor = new TStubEditor;
    return S_OK;
}

QV_EXPORT HRESULT QvlGetParamParsers(IQvFramer* framer, IQvParamParsers** parsers)
{
    RecordStubCall(QStringLiteral("QvlGetParamParsers"));
    *parsers = new TStubParsers(framer);
    return S_OK;
}

QV_EXPORT HRESULT QvlGetTaxpayers(IQvFramer* framer, IQvTaxpayers** taxpayers)
{
    RecordStubCall(QStringLiteral("QvlGetTaxpayers"));
    *taxpayers = new TStubTaxpayers(framer);
    return S_OK;
}

QV_EXPORT HRESULT QvlGetTaxpayerKinds(QWidget* appHandle, IQvTaxpayerKinds** kinds)
{
    RecordStubCall(QStringLiteral("QvlGetTaxpayerKinds"));
    *kinds = new TStubKinds;
    return S_OK;
}

QV_EXPORT std::int32_t InitDeclareEdit(QWidget* appHandle)
{
    RecordStubCall(QStringLiteral("InitDeclareEdit"));
    return 0;
}

QV_EXPORT std::int32_t FreeDeclareEdit()
{
    RecordStubCall(QStringLiteral("FreeDeclareEdit"));
    return 0;
}

// Returns nothing and records nothing; a caller learns from the null pointer that no window was
// made.
QV_EXPORT void NewDeclareEditWindow(TDeclareRec*, IDeclareEditWindow** window) { *window = nullptr; }

QV_EXPORT void LogView(IQvFramer*) { RecordStubCall(QStringLiteral("LogView")); }

// The text arrives as GBK bytes and is decoded for the list; null counts as empty. The user name
// is not recorded. Kind 1 with the text "x" gives "LogEvent 1 x". The text is filled in last, so a
// "%1" inside it is not replaced.
QV_EXPORT void LogEvent(std::int32_t kind, const char* userName, const char* text)
{
    RecordStubCall(QStringLiteral("LogEvent %1 %2").arg(kind).arg(GbkDecode(QByteArray(text ? text : ""))));
}
