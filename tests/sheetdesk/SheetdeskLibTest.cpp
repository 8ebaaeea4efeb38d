// The library's exports, its list of windows, the page templates and the date cells.
#include "PageTemplates.h"
#include "QvModules.h"
#include "SheetdeskFixture.h"
#include "SheetdeskWindows.h"

#include <gtest/gtest.h>

// Checks the state that the library keeps for the whole process: the page templates, the list of
// edit windows, and the entries found when the module is loaded by path. Templates are loaded,
// composed into pages and cleared, either directly or through InitDeclareEdit and FreeDeclareEdit.
// These tests use no fixture class, so each one sets up and takes down this state itself, in that
// order.
TEST(PageTemplates, PlaceholdersAreReplacedAndPagesComposedInOrder)
{
    // 212, 208 and 200 are d4, d0 and c8 in hexadecimal, the background expected below. The folder
    // is given with its closing slash, and "pages/PLG.png" follows it directly.
    LoadPageTemplates(QStringLiteral("/opt/app/"), QColor(212, 208, 200));
    const QString header = HeaderTemplate();
    EXPECT_TRUE(header.contains(QStringLiteral("background: #d4d0c8")));
    EXPECT_TRUE(header.contains(QStringLiteral("/opt/app/pages/PLG.png")));
    EXPECT_TRUE(header.contains(QStringLiteral("charset=gb2312")));
    EXPECT_FALSE(header.contains(QStringLiteral("#PATH#")));
    EXPECT_FALSE(header.contains(QStringLiteral("#CORLOR_3D#")));
    EXPECT_TRUE(FooterTemplate().contains(QStringLiteral("/opt/app/pages/Company.png")));
    EXPECT_TRUE(ContentTemplate().contains(QStringLiteral("●　电子表格使用说明")));

    const QString row = QStringLiteral("<tr><td>营业收入的填写</td></tr>");
    const QString page = ComposeHelpPage(row, true);
    EXPECT_EQ(page, header + row + ContentTemplate() + FooterTemplate());
    EXPECT_EQ(ComposeHelpPage(row, false), header + row + FooterTemplate());

    ClearPageTemplates();
    EXPECT_TRUE(HeaderTemplate().isEmpty());
    // With the templates cleared each part is empty, so only the row remains, even when the
    // content part is asked for.
    EXPECT_EQ(ComposeHelpPage(row, true), row);
}

TEST(SheetdeskLibrary, FreeDeclareEditFreesExactlyItsOwnWindowsAndInitWorksAgain)
{
    SetReportTemplateFolder(FixturePath("sheetdesk/fixtures/templates"));
    TTestHost host;
    QWidget stranger;  // not made by the library: never freed by it
    QPointer<QWidget> strangerGuard(&stranger);
    ASSERT_EQ(InitDeclareEdit(&host), 0);
    EXPECT_FALSE(HeaderTemplate().isEmpty());

    TTwoReportDeclare kind;
    // Declared after the host and the kind, so both declarations are destroyed before the objects
    // they refer to.
    TTestDeclaration first(&kind), second(&kind);
    NewDeclareEditWindow(&first.Decl, &first.Decl.EditWindow);
    NewDeclareEditWindow(&second.Decl, &second.Decl.EditWindow);
    ASSERT_NE(first.Decl.EditWindow, nullptr);
    ASSERT_NE(second.Decl.EditWindow, nullptr);
    EXPECT_EQ(host.Added.size(), 2);
    EXPECT_EQ(LibraryWindowCount(), 2);
    // QPointer turns null when its widget is destroyed, so the checks after FreeDeclareEdit can
    // ask about windows that are gone.
    QPointer<QWidget> a(QvQuery<IQvComponentReference>(first.Decl.EditWindow)->GetComponent());
    QPointer<QWidget> b(QvQuery<IQvComponentReference>(second.Decl.EditWindow)->GetComponent());
    // The host reaches the declaration through the hosted form alone.
    ASSERT_NE(FramedChildOf(a), nullptr);
    EXPECT_EQ(FramedChildOf(a)->GetDeclareRec(), &first.Decl);

    // A modified declaration is freed without the prompt: the host asked before.
    first.Decl.Modified = 1;
    // Should a prompt appear after all, it would be answered with Cancel instead of blocking the
    // test, and its text would be recorded.
    AutoAnswerMessages(QMessageBox::Cancel);
    ClearShownMessages();
    EXPECT_EQ(FreeDeclareEdit(), 0);
    EXPECT_TRUE(ShownMessages().isEmpty());
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(strangerGuard.isNull());
    // Freeing a window also clears the pointer that NewDeclareEditWindow filled, so the
    // declaration is not left pointing at a deleted window.
    EXPECT_EQ(first.Decl.EditWindow, nullptr);
    EXPECT_EQ(second.Decl.EditWindow, nullptr);
    EXPECT_TRUE(HeaderTemplate().isEmpty());
    EXPECT_EQ(LibraryWindowCount(), 0);

    ASSERT_EQ(InitDeclareEdit(&host), 0);
    NewDeclareEditWindow(&first.Decl, &first.Decl.EditWindow);
    EXPECT_NE(first.Decl.EditWindow, nullptr);
    EXPECT_EQ(LibraryWindowCount(), 1);
    // A window freed on its own leaves the library's list at once, so the FreeDeclareEdit below
    // has no window left to free.
    first.Decl.EditWindow->Free();
    EXPECT_EQ(first.Decl.EditWindow, nullptr);
    EXPECT_EQ(LibraryWindowCount(), 0);
    FreeDeclareEdit();
    SetReportTemplateFolder(QString());
}

TEST(SheetdeskLibrary, TheModuleExportsItsFourEntries)
{
    QString error;
    HMODULE module = LoadModule(QStringLiteral(QV_BIN_DIR "/libsheetdesk.so"), &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    // The entries are looked up by their plain names, which works only while they are exported as
    // extern "C".
    for (const char* name : {"InitDeclareEdit", "FreeDeclareEdit", "NewDeclareEditWindow", "ShowPrintAllDialog"})
        EXPECT_NE(ResolveExport(module, name), nullptr) << name;
    UnloadModule(module);
}
