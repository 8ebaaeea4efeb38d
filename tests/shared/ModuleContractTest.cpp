/*
 * Checks how objects and loadable modules behave at their interfaces: reference calls that count
 * nothing, interfaces found by GUID, a single Free that destroys the object, and exports resolved
 * by name. The loader tests put the test plugin into a temporary program folder, load it, get an
 * object from its exported factory, free that object and unload the module last, since the
 * object's code lives in it. The settings test also writes the shared settings file before each
 * load, because the module takes its flag from there. The last test covers version numbers without
 * a module.
 */
#include "QvIniFile.h"
#include "QvModules.h"
#include "QvConst.h"
#include "QvlObj.h"
#include "TestPluginIntf.h"
#include "TestUtil.h"
#include "exFileVersionSupport.h"
#include "exSystemSupport.h"

#include <gtest/gtest.h>

namespace {

// An IQvUser with fixed answers whose destructor raises the caller's counter, which shows when and
// how often the object dies. The counter is borrowed and must outlive the object.
class TLocalObject : public TQvInterfacedObject, public IQvUser {
public:
    explicit TLocalObject(int* destroyed) : m_destroyed(destroyed) {}
    ~TLocalObject() override { ++*m_destroyed; }
    IQvFramer* GetFramer() override { return nullptr; }
    void SetFramer(IQvFramer*) override {}
    QString GetUserName() override { return QString(); }
    QString GetUserCode() override { return QStringLiteral("SA"); }
    std::int32_t Logon() override { return 0; }
    std::int32_t ShowUserManager() override { return 1; }
    std::int32_t Reserved() override { return 1; }
    HRESULT EditPermits(TTaxpayerRec*) override { return E_NOTIMPL; }
    HRESULT ApplyPermits(TTaxpayerRec*, const QVariant&) override { return S_OK; }

protected:
    void* FindInterface(const QUuid& iid) override
    {
        // The static_cast selects the IQvUser base before the pointer becomes void*; a void*
        // carries no type, so the caller could not correct the address of another base.
        if (iid == IQvUser::IID)
            return static_cast<IQvUser*>(this);
        return TQvInterfacedObject::FindInterface(iid);
    }

private:
    int* m_destroyed;
};

}  // namespace

TEST(InterfacedObject, CountsNothingAndAnswersByGuid)
{
    int destroyed = 0;
    IQvUser* user = new TLocalObject(&destroyed);
    // However often the pair is called, both answer -1 and the object stays alive: its life ends
    // by Free, not by the last Release.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(user->AddRef(), -1);
        EXPECT_EQ(user->Release(), -1);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(user->GetUserCode(), QStringLiteral("SA"));

    // Starts non-null so that the null check below proves a failed QueryInterface clears the
    // pointer.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(user->QueryInterface(IQvFramer::IID, &obj), E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(QvQuery<IQvDeclares>(user), nullptr);
    EXPECT_EQ(QvQuery<IQvUser>(user), user);
    IQvUnknown* unknown = QvQuery<IQvUnknown>(user);
    ASSERT_NE(unknown, nullptr);
    unknown->Free();  // through another interface of the same object
    EXPECT_EQ(destroyed, 1);
}

TEST(ModuleLoader, LoadsATestPluginQueriesItAndFreesTheObjectOnce)
{
    TTestProgramFolder folder;
    folder.AddTestPlugin(QStringLiteral("qvtestplugin"));
    QString error;
    HMODULE module = LoadModule(ModuleFileOf(folder.Path(), QStringLiteral("qvtestplugin")), &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    auto getGreeter = ResolveFunction<TQvlTestGetGreeter>(module, "QvlTestGetGreeter");
    auto destroyed = ResolveFunction<TQvlTestDestroyed>(module, "QvlTestDestroyed");
    ASSERT_TRUE(getGreeter && destroyed);
    EXPECT_EQ(ResolveExport(module, "QvlGetDeclare"), nullptr);
    // The bare name gains the "lib" prefix and ".so" suffix; Path() already ends with a slash, so
    // names are appended directly.
    EXPECT_EQ(ModuleFileName(module), folder.Path() + QStringLiteral("libqvtestplugin.so"));

    ITestGreeter* greeter = nullptr;
    ASSERT_EQ(getGreeter(&greeter), S_OK);
    IQvUnknown* unknown = greeter;
    EXPECT_EQ(QvQuery<ITestGreeter>(unknown), greeter);
    EXPECT_EQ(QvQuery<IQvFramer>(unknown), nullptr);
    EXPECT_EQ(greeter->Greet(QStringLiteral("世界")), QStringLiteral("你好, 世界"));
    // The module knows its own folder, not the program's.
    EXPECT_EQ(greeter->ModuleAppPath(), folder.Path());
    EXPECT_NE(greeter->ModuleAppPath(), AppPath());
    EXPECT_EQ(greeter->AddRef(), -1);
    EXPECT_EQ(greeter->Release(), -1);
    // The counter is a global of the module, so it must be read while the module is still loaded.
    EXPECT_EQ(destroyed(), 0);
    greeter->Free();
    EXPECT_EQ(destroyed(), 1);

    TFileVersion version;
    version.LoadFromModule(module);
    EXPECT_EQ(version.Major, 1);
    EXPECT_EQ(version.ToString(), QStringLiteral("1.0.0.0"));
    UnloadModule(module);
}

TEST(ModuleLoader, ScanKeepsOnlyLibrariesWithTheExport)
{
    TTestProgramFolder folder;
    folder.AddTestPlugin(QStringLiteral("qvtestplugin"));
    WriteWholeFile(folder.Path() + QStringLiteral("libbroken.so"), "not a library");
    WriteWholeFile(folder.Path() + QStringLiteral("notes.txt"), "x");
    // With the two files above, this gives the scan three things to pass over: a library name with
    // unloadable content, a file with another name, and a folder named like a library.
    QDir(folder.Path()).mkdir(QStringLiteral("libdir.so"));

    const QList<TQvFoundModule> greeters = ScanFolderForExport(folder.Path(), "QvlTestGetGreeter");
    ASSERT_EQ(greeters.size(), 1);
    EXPECT_EQ(greeters[0].FileName, folder.Path() + QStringLiteral("libqvtestplugin.so"));
    EXPECT_NE(greeters[0].Export, nullptr);
    // A found module is handed over still loaded, so the caller has to unload it.
    UnloadModule(greeters[0].Module);
    EXPECT_TRUE(ScanFolderForExport(folder.Path(), "QvlGetDeclare").isEmpty());
}

TEST(ModuleLoader, LibrariesReadMdiFormsFromTheSettingsFile)
{
    // A missing key means hosted, and the flag is not simply "non-zero": "2" counts as off, just
    // like "0".
    const struct {
        const char* value;  // null: no key
        bool hosted;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"2", false}};
    for (const auto& c : cases) {
        TQvIniFile ini(SettingsFileName());
        if (c.value)
            ini.WriteString(QStringLiteral("Settings"), QStringLiteral("MdiForms"), QString::fromLatin1(c.value));
        else
            ini.DeleteKey(QStringLiteral("Settings"), QStringLiteral("MdiForms"));
        TTestProgramFolder folder;  // a fresh copy, so the module reads its settings anew
        folder.AddTestPlugin(QStringLiteral("qvtestplugin"));
        HMODULE module = LoadModule(ModuleFileOf(folder.Path(), QStringLiteral("qvtestplugin")));
        ASSERT_NE(module, nullptr);
        ITestGreeter* greeter = nullptr;
        ResolveFunction<TQvlTestGetGreeter>(module, "QvlTestGetGreeter")(&greeter);
        EXPECT_EQ(greeter->ModuleMdiForms(), c.hosted) << (c.value ? c.value : "absent");
        greeter->Free();
        UnloadModule(module);
    }
    // The last case leaves "2" in the file; removing the key gives later tests the default again.
    TQvIniFile(SettingsFileName()).DeleteKey(QStringLiteral("Settings"), QStringLiteral("MdiForms"));
    EXPECT_TRUE(MdiForms());  // the program itself never reads the flag
}

TEST(FileVersion, MissingVersionIsAnOsError)
{
    TFileVersion version;
    EXPECT_THROW(version.LoadFromFile(QStringLiteral("/nonexistent/libnothing.so")), ELastOSError);
    EXPECT_TRUE(version.Parse(QStringLiteral("2.3.4.5")));
    EXPECT_EQ(version.Build, 5);
    EXPECT_FALSE(version.Parse(QStringLiteral("2.3.4")));
    // Each part has a limit: 70000 does not fit in 16 bits, whose largest value is 65535.
    EXPECT_FALSE(version.Parse(QStringLiteral("1.2.3.70000")));
}
