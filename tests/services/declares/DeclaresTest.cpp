/*
 * Exercises the registry of declaration kinds through its C export, the way a host program would.
 * The fixture fills a temporary program folder with the registry module and chosen test plug-ins,
 * then asks the export for a registry, which arrives already filled from that folder. The tests
 * look at its items, their modules and its lookups, and release it with Free. A counter inside the
 * plug-in tells how many kinds have been destroyed.
 */
#include "QvModules.h"
#include "TestFramer.h"
#include "TestUtil.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using TDestroyedCount = int (*)();

// Whether the library file is loaded in the process right now.
bool IsLoaded(const QString& fileName)
{
    // RTLD_NOLOAD yields a handle only for a library already in the process, so asking does not
    // load it.
    void* handle = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    // A successful dlopen adds a reference even with RTLD_NOLOAD; without this call the probe
    // itself would keep the plug-in loaded.
    dlclose(handle);
    return true;
}

// A program folder holding the registry and the named test plug-ins; the registry is
// created from it with a test framer.
class DeclaresTest : public ::testing::Test {
protected:
    // The plug-ins must lie in the folder before the export runs, because the returned registry
    // has already scanned it. The caller ends the registry with Free.
    IQvDeclares* Create(const QStringList& plugins)
    {
        m_folder.AddModule(QStringLiteral("declares"));
        for (const QString& plugin : plugins)
            m_folder.AddTestPlugin(plugin);
        HMODULE module = LoadModule(ModuleFileOf(m_folder.Path(), QStringLiteral("declares")));
        EXPECT_NE(module, nullptr);
        auto get = ResolveFunction<TQvlGetDeclares>(module, "QvlGetDeclares");
        EXPECT_NE(get, nullptr);
        IQvDeclares* declares = nullptr;
        EXPECT_EQ(get(&m_framer, &declares), S_OK);
        return declares;
    }
    QString PluginFile(const QString& name) const { return ModuleFileOf(m_folder.Path(), name); }

    TTestProgramFolder m_folder;
    TTestFramer m_framer;
};

}  // namespace

TEST_F(DeclaresTest, ScanRegistersEveryKindOfEveryPluginAndSkipsOtherFiles)
{
    // Written before Create so that the scan meets a file with a library's name that cannot be
    // loaded.
    WriteWholeFile(m_folder.Path() + QStringLiteral("libbroken.so"), "not a library");
    IQvDeclares* declares =
        Create({QStringLiteral("declplugthree"), QStringLiteral("declplugnone"),
                QStringLiteral("declplugnoexport")});
    ASSERT_NE(declares, nullptr);
    EXPECT_EQ(declares->GetFramer(), &m_framer);
    // Three kinds come from declplugthree and none from the other two plug-ins or the broken file.
    ASSERT_EQ(declares->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(declares->GetItem(i)->GetDeclares(), declares);
        EXPECT_EQ(ModuleFileName(declares->GetModule(i)), PluginFile(QStringLiteral("declplugthree")));
    }
    EXPECT_EQ(declares->GetItem(3), nullptr);
    EXPECT_EQ(declares->GetItem(-1), nullptr);
    EXPECT_EQ(declares->GetModule(3), nullptr);

    // A plug-in that registered nothing stays loaded; a library without the export does not.
    EXPECT_TRUE(IsLoaded(PluginFile(QStringLiteral("declplugnone"))));
    EXPECT_FALSE(IsLoaded(PluginFile(QStringLiteral("declplugnoexport"))));

    // Names match whole but without regard to case: "abc" finds "ABC", while a mere beginning of
    // 3002's name finds nothing.
    const struct {
        const char16_t* name;
        int code;  // 0: not found
    } byName[] = {{u"abc", 3001}, {u"ABC", 3001}, {u"企业所得税季报", 3002},
                  {u"企业所得税", 0}, {u"", 0}};
    for (const auto& test : byName) {
        IQvDeclare* found = declares->FindByName(QString::fromUtf16(test.name));
        EXPECT_EQ(found ? found->GetCode() : 0, test.code) << QString::fromUtf16(test.name).toStdString();
    }
    EXPECT_EQ(declares->FindByID(3101), declares->GetItem(2));
    EXPECT_EQ(declares->FindByID(2004), nullptr);
    declares->Free();
}

TEST_F(DeclaresTest, LoadingTwiceRegistersTwiceAndLookupsKeepTheFirst)
{
    IQvDeclares* declares = Create({QStringLiteral("declplugthree")});
    ASSERT_EQ(declares->GetCount(), 3);
    IQvDeclare* first = declares->FindByID(3002);
    // Load appends without looking for duplicates, 3 + 3 = 6, and a lookup returns the earliest
    // match, item 0 rather than item 3.
    EXPECT_EQ(declares->Load(), 0);
    ASSERT_EQ(declares->GetCount(), 6);
    EXPECT_EQ(declares->FindByID(3002), first);
    EXPECT_EQ(declares->FindByName(QStringLiteral("abc")), declares->GetItem(0));
    EXPECT_EQ(declares->GetModule(0), declares->GetModule(5));

    // Resolved while item 0 can still name its module; after Unload the registry has no items to
    // ask.
    auto destroyed = ResolveFunction<TDestroyedCount>(declares->GetModule(0), "QvlTestDeclaresDestroyed");
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(declares->Unload(), 0);
    EXPECT_EQ(destroyed(), 6);
    EXPECT_EQ(declares->GetCount(), 0);
    EXPECT_EQ(declares->FindByID(3002), nullptr);

    // Emptied, the registry loads again; freeing it frees the kinds it holds.
    declares->Load();
    EXPECT_EQ(declares->GetCount(), 3);
    declares->Free();
    // Six kinds went with Unload and three more with Free; the count goes on from 6, so the
    // plug-in's static data outlived the Unload.
    EXPECT_EQ(destroyed(), 9);
}

TEST_F(DeclaresTest, FolderWithoutPluginsGivesAnEmptyRegistry)
{
    IQvDeclares* declares = Create({QStringLiteral("declplugnoexport")});
    EXPECT_EQ(declares->GetCount(), 0);
    EXPECT_EQ(declares->FindByName(QStringLiteral("ABC")), nullptr);
    EXPECT_EQ(declares->FindByID(3001), nullptr);
    declares->Free();
}
