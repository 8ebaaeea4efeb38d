// The built plug-in: its export registers the kind.
#include "NonresFixture.h"
#include "QvModules.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

// Loads the built library from a test folder, resolves its exported entry by name and hands it a
// registry that records what is registered, then inspects the one kind found there.
TEST(NonresModule, ExportRegistersTheKind)
{
    TTestProgramFolder folder;
    folder.AddModule(QStringLiteral("Levyplan_N_2008"));
    QString error;
    HMODULE module = LoadModule(folder.Path() + QStringLiteral("libLevyplan_N_2008.so"), &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    auto entry = ResolveFunction<TQvlGetDeclare>(module, "QvlGetDeclare");
    ASSERT_NE(entry, nullptr);
    TTestDeclares declares;
    EXPECT_EQ(entry(&declares), 0);
    // Fatal on purpose: first() below needs a non-empty list.
    ASSERT_EQ(declares.Registered.size(), 1);
    IQvDeclare* kind = declares.Registered.first();
    EXPECT_EQ(kind->GetCode(), 20090002);
    EXPECT_EQ(kind->GetName(), QStringLiteral("非居民企业所得税年度申报表"));
    EXPECT_FALSE(kind->GetIcon().isNull()) << "the icons are resources of the plug-in";
    auto* reports = QvQuery<IQvDeclare2>(kind)->GetReports();
    EXPECT_EQ(reports->GetCount(), 14) << "the placeholder and the thirteen reports";
    // The kind's code lives in the library, so it must be freed before the module is unloaded.
    kind->Free();
    UnloadModule(module);
}
