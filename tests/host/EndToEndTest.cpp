// The real program in-process over the real modules: a taxpayer gets a 2008 annual return, which
// is opened in its tab, saved, closed, reopened in the next run, backed up, deleted, restored,
// filed as a ZIP package (or a folder for Guangdong outside Shenzhen) and confirmed.
#include "DeclareEditIntf.h"
#include "F1View.h"
#include "LevyplanReportSet.h"
#include "ProgramRun.h"
#include "TypingSweep.h"
#include "QvDate.h"
#include "QvHelp.h"
#include "UnitLevyplan.h"
#include "XmlDoc.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QLabel>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <libxml/tree.h>

namespace {

const QString KindName = QStringLiteral("企业所得税年度申报表");
const QString NewEntry = QStringLiteral("新建〔%1〕").arg(KindName);
const int LastYear = QDate::currentDate().year() - 1;
const QString Caption = QStringLiteral("%1年度企业所得税申报表").arg(LastYear);

// A new return of the selected taxpayer with the area dialog and the details as proposed
// (a new return carries the related-party report); true once its tab is up.
bool NewReturn(TProgramRun& run) { return run.NewReturnFrom(NewEntry, {Accept(), Accept()}); }

class EndToEndTest : public TProgramTest {
protected:
    EndToEndTest() : TProgramTest({QStringLiteral("Ent_Levyplan_2008")}) {}

    void SetUp() override
    {
        TProgramTest::SetUp();
        // The help archive ships beside the 2008 plug-in.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/mimefp.dat"), folder.Path() + QStringLiteral("mimefp.dat")));
    }
};

}  // namespace

TEST_F(EndToEndTest, ADeclarationTravelsFromCreationToConfirmation)
{
    const QString company = QStringLiteral("北京星河商贸有限公司");
    const QString number = QStringLiteral("110105123456789");

    // First run: the taxpayer, the declaration with its related-party reports, saved, closed and
    // reopened.
    QStringList reportNames, groups;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("110105"));
        ASSERT_TRUE(NewReturn(run)) << "the declaration's tab";
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->Caption, Caption);
        EXPECT_EQ(run.window->WinPages()->currentIndex(), 1);
        EXPECT_TRUE(run.window->WinPages()->tabText(1).contains(Caption)) << run.window->WinPages()->tabText(1).toStdString();
        groups = run.GroupCaptions();
        EXPECT_TRUE(groups.contains(QStringLiteral("年度申报报表"))) << groups.join(u',').toStdString();
        EXPECT_TRUE(groups.contains(QStringLiteral("关联业务往来报告表"))) << groups.join(u',').toStdString();
        reportNames = run.ReportNames();
        EXPECT_TRUE(reportNames.contains(QStringLiteral("企业年度关联业务往来报告表封面"))) << reportNames.join(u',').toStdString();
        EXPECT_EQ(run.Status(Caption), QStringLiteral("未申报"));
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-declaration.png"))));

        // Saved through the window's command, closed, and opened again from the list.
        decl->Modified = 1;
        run.RunCommand(cmdSave);
        EXPECT_EQ(decl->Modified, 0);
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(run.OpenDecl(), decl);
        run.CloseTab();
    }), ExitNormal);
    ASSERT_FALSE(reportNames.isEmpty());

    // Second run: the stored declaration comes back whole; it is backed up, deleted and restored,
    // then filed and confirmed.
    const QString backup = FilePath(QStringLiteral("备份.zip"));
    const QString package = FilePath(QStringLiteral("package.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.OpenReturn(Caption));
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(run.ReportNames(), reportNames) << "the report set survives a new run";
        EXPECT_EQ(run.GroupCaptions(), groups);
        run.CloseTab();

        run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
        ASSERT_TRUE(QFile::exists(backup));
        ASSERT_TRUE(run.SelectNode(Caption));
        run.ClickManager(run.manager->actDeleteDeclare);
        EXPECT_EQ(run.Node(Caption), nullptr);
        run.ClickManager(run.manager->actImport, {ChooseFile(backup), ConfirmRestore()});
        run.Select(company);
        ASSERT_NE(run.Node(Caption), nullptr) << "restored from the backup";
        EXPECT_EQ(run.Status(Caption), QStringLiteral("未申报"));

        ASSERT_TRUE(run.SelectNode(Caption));
        run.ClickManager(run.manager->actDeclare, {ChooseFile(package)});
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已申报"));
        ASSERT_TRUE(run.SelectNode(Caption));
        run.ClickManager(run.manager->actAllowDeclare);
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已确认"));
    }), ExitNormal);

    const QStringList entries = ZipEntries(package);
    ASSERT_FALSE(entries.isEmpty()) << "no package";
    EXPECT_TRUE(entries.first().startsWith(QStringLiteral("Control_") + number)) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("_CRC.xml")).size(), entries.filter(QStringLiteral("_V10.xml")).size());
    EXPECT_EQ(entries.filter(QStringLiteral("_V10.xml")).size(), 2) << entries.join(u',').toStdString();

    // Third run: the confirmed status was stored.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已确认"));
    }), ExitNormal);
}

TEST_F(EndToEndTest, FilingFromTheEditWindowShowsInTheList)
{
    const QString company = QStringLiteral("上海远帆物流有限公司");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(NewReturn(run));
        run.RunCommand(cmdDeclare, {ChooseFile(FilePath(QStringLiteral("p.zip")))});
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
        // The list shows the new status once the user is back on it.
        run.window->WinPages()->setCurrentIndex(0);
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已申报"));
        run.window->WinPages()->setCurrentIndex(1);
        run.RunCommand(cmdConfirm);
        run.window->WinPages()->setCurrentIndex(0);
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已确认"));
    }), ExitNormal);
}

TEST_F(EndToEndTest, TheTabsCloseButtonAsksToSaveAChangedReturn)
{
    const QString company = QStringLiteral("上海远帆物流有限公司");
    QStringList reportNames;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(NewReturn(run));
        run.RunCommand(cmdClearRelatedParty);  // the related-party report cleared
        reportNames = run.ReportNames();
        QToolButton* close = run.window->WinPages()->Bar()->CloseButton();
        ASSERT_NE(close, nullptr);

        // Cancel keeps the tab; Yes saves and closes it.
        AutoAnswerMessages(QMessageBox::Cancel);
        ClearShownMessages();
        run.Drive({}, [&] { ClickEnabled(close, QStringLiteral("the tab's close button")); });
        ExpectMessages({QStringLiteral("question: 申报数据已修改，是否保存这些修改？")}, QStringLiteral("closing the tab"));
        EXPECT_EQ(run.window->WinPages()->count(), 2);
        AutoAnswerMessages(QMessageBox::Yes);
        ClickEnabled(close, QStringLiteral("the tab's close button"));
        EXPECT_TRUE(WaitFor([&] { return run.window->WinPages()->count() == 1; }));
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(run.ReportNames(), reportNames);
    }), ExitNormal);
}

TEST_F(EndToEndTest, AnOpenReturnIsReusedAndDeletingItOrItsTaxpayerIsSafe)
{
    const QString company = QStringLiteral("上海远帆物流有限公司");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(NewReturn(run));

        // Opening it again shows its tab.
        run.window->WinPages()->setCurrentIndex(0);
        ASSERT_TRUE(run.SelectNode(Caption));
        run.ClickManager(run.manager->actOpenDeclare);
        WaitForCommandEnd();
        EXPECT_EQ(run.window->WinPages()->count(), 2);
        EXPECT_EQ(run.window->WinPages()->currentIndex(), 1);

        // Deleted while open: its tab goes with it.
        run.window->WinPages()->setCurrentIndex(0);
        ASSERT_TRUE(run.SelectNode(Caption));
        run.ClickManager(run.manager->actDeleteDeclare);
        WaitForCommandEnd();
        EXPECT_EQ(run.Node(Caption), nullptr);
        EXPECT_EQ(run.window->WinPages()->count(), 1);

        // A taxpayer deleted while one of its returns is open.
        ASSERT_TRUE(NewReturn(run));
        run.window->WinPages()->setCurrentIndex(0);
        run.Select(company);
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
        run.ClickManager(run.manager->actDeleteTaxpayer);
        WaitForCommandEnd();
        EXPECT_EQ(run.Store()->GetCount(), 0) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.window->WinPages()->count(), 1);
    }), ExitNormal);
}

TEST_F(EndToEndTest, AReturnKeepsItsReportSetAcrossRunsAndGuangdongOutsideShenzhenFilesAFolder)
{
    const QString company = QStringLiteral("广州南岭电子有限公司");
    const QString number = QStringLiteral("440106555666777");
    // Created and closed at once, without a save of the user's own.
    QStringList reportNames;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("440106"));
        ASSERT_TRUE(NewReturn(run));
        reportNames = run.ReportNames();
        run.CloseTab();
    }), ExitNormal);

    // Opened in a later run: the report set chosen at creation still holds.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(run.ReportNames(), reportNames);

        // The related-party report is cleared and the program closed with the tab open: the
        // close query saves it.
        run.RunCommand(cmdClearRelatedParty);
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        ClearShownMessages();
    }), ExitNormal);
    EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("是否保存已修改的申报数据？")))
        << ShownMessages().join(u'\n').toStdString();
    reportNames.removeIf([](const QString& name) { return name.startsWith(u'表') || name.contains(QStringLiteral("关联")); });

    // Filed in a third run: the saved report set and the area chosen at creation still hold.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(run.ReportNames(), reportNames);
        run.CloseTab();
        ASSERT_TRUE(run.SelectNode(Caption));
        {
            // A folder is asked for; a file dialog for a ZIP package would be the wrong mode.
            run.ClickManager(run.manager->actDeclare, {[&](QWidget* window) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                if (dialog && dialog->fileMode() == QFileDialog::Directory) {
                    ChooseFile(files.path())(window);
                    return;
                }
                ADD_FAILURE() << "not a folder chooser: " << window->windowTitle().toStdString();
                if (auto* other = qobject_cast<QDialog*>(window))
                    other->reject();
            }});
        }
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已申报"));
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("请把该文件夹完整复制到税务机关进行申报。")))
            << ShownMessages().join(u'\n').toStdString();
    }), ExitNormal);
    const QStringList folders = QDir(files.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first(), QStringLiteral("%1(%2年度)所得税申报").arg(number).arg(LastYear));
    const QDir filed(files.filePath(folders.first()));
    EXPECT_EQ(filed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"年度申报数据"});
    const QStringList annual = QDir(filed.filePath(QStringLiteral("年度申报数据"))).entryList(QDir::Files);
    ASSERT_EQ(annual.size(), 1) << "no manifest and no CRC list in folder filing";
    EXPECT_TRUE(annual.first().endsWith(QStringLiteral("_V10.xml"))) << annual.first().toStdString();
}

// Commands that rebuild the window's menus, toolbars and report panel, run from their own
// toolbar buttons, menu entries and panel entries (they replace the very item that was
// clicked); the questions that lose data carry the warning icon.
TEST_F(EndToEndTest, CommandsThatRebuildTheWindowRunFromTheirOwnEntries)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // Guangdong outside Shenzhen: the ledger group is offered as well.
        run.NewTaxpayer(QStringLiteral("广州南岭电子有限公司"), QStringLiteral("440106555666777"), QStringLiteral("440106"));
        ASSERT_TRUE(NewReturn(run));
        TDeclareRec* decl = run.OpenDecl();
        StopAnsweringMessages();  // real message boxes from here on
        auto count = [&](std::int32_t first, std::int32_t last) {
            int n = 0;
            for (TQvReportData* data : *decl->ReportDataList) {
                const std::int32_t id = data->Report->GetDataCode(data);
                n += id >= first && id <= last ? 1 : 0;
            }
            return n;
        };
        const std::int32_t related = 0x20090014, relatedLast = 0x2009001D, foreign = 0x2009001C;
        const std::int32_t statements = 0x2009001E, statementsLast = 0x20090024;
        const std::int32_t ledgers = 0x20090025, ledgersLast = 0x20090030;

        run.Drive({ClickButtons({QStringLiteral("OkButton")})}, [&] { run.ClickButton(QStringLiteral("企业")); });

        ASSERT_EQ(count(foreign, foreign), 1);
        run.Drive({}, [&] { run.ClickMenu(QStringLiteral("关联"), QStringLiteral("新建对外投资情况表")); });
        EXPECT_EQ(count(foreign, foreign), 2);
        // Each optional report set cleared from its group's submenu (a question) and added from
        // the report panel, in the order its present state allows.
        const struct {
            QString Group, Heading, Add, Clear;
            std::int32_t First, Last;
        } sets[] = {
            {QStringLiteral("关联"), QStringLiteral("关联业务往来报告表"), QStringLiteral("添加企业年度关联业务往来报告表"),
             QStringLiteral("清除企业年度关联业务往来报告表"), related, relatedLast},
            {QStringLiteral("财务"), QStringLiteral("附送财务报表"), QStringLiteral("添加附送财务报表"),
             QStringLiteral("清除附送财务报表"), statements, statementsLast},
        };
        for (const auto& set : sets)
            for (int pass = 0; pass < 2; ++pass) {
                if (count(set.First, set.Last) > 0) {
                    run.Drive({Answer(QMessageBox::Question, QMessageBox::Yes)}, [&] { run.ClickMenu(set.Group, set.Clear); });
                    EXPECT_EQ(count(set.First, set.Last), 0) << set.Clear.toStdString();
                } else {
                    run.Drive({}, [&] { run.ClickPanelEntry(set.Heading, set.Add); });
                    EXPECT_GT(count(set.First, set.Last), 0) << set.Add.toStdString();
                }
            }

        run.Drive({[](QWidget* dialog) {
                      SetChecked(dialog->findChildren<QCheckBox*>().value(0));
                      ConfirmDialog(dialog);
                  }},
                  [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("新建附送台账报表")); });
        EXPECT_EQ(count(ledgers, ledgersLast), 1);

        // Both A and B forms: the panel sets the B-class form apart with a line, not an entry "-".
        run.Drive({Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 2); })},
                  [&] { run.ClickButton(QStringLiteral("属性")); });
        EXPECT_EQ(count(0x20090012, 0x20090012), 1) << "the B-class main form";
        const QStringList entries = run.PanelEntries();
        EXPECT_FALSE(entries.contains(QStringLiteral("-"))) << entries.join(u',').toStdString();
        EXPECT_TRUE(entries.contains(QString())) << entries.join(u',').toStdString();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-a-and-b-forms.png"))));

        // Discarding reloads the stored data: every command, menu and panel entry is made anew.
        EXPECT_EQ(decl->Modified, 1);
        run.Drive({Answer(QMessageBox::Warning, QMessageBox::Ok)},
                  [&] { run.ClickMenu(QStringLiteral("编辑"), QStringLiteral("放弃当前数据修改")); });
        EXPECT_EQ(decl->Modified, 0);
        EXPECT_EQ(count(ledgers, ledgersLast), 0);
        EXPECT_TRUE(run.GroupCaptions().contains(QStringLiteral("年度申报报表"))) << run.GroupCaptions().join(u',').toStdString();
        // The window still answers its entries.
        run.Drive({Reject("TfrmDeclareDetail")}, [&] { run.ClickButton(QStringLiteral("属性")); });
    }), ExitNormal);
}

// Shortcuts belong to the window: they work with the menu bar hidden. Preview, page set-up and
// the print dialog (with its PDF output) need no printer.
TEST_F(EndToEndTest, CommandKeysWorkWithTheMenuBarHiddenAndPrintingNeedsNoPrinter)
{
    const QString pdf = FilePath(QStringLiteral("A0000.pdf"));
    const QString package = FilePath(QStringLiteral("p.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("上海远帆物流有限公司"), QStringLiteral("310115987654321"), QStringLiteral("310115"));
        ASSERT_TRUE(NewReturn(run));
        TDeclareRec* decl = run.OpenDecl();
        run.Drive({}, [&] { run.ClickMenu(QStringLiteral("查看"), QStringLiteral("关闭主菜单栏")); });
        ASSERT_TRUE(run.Widget<QMenuBar>("stbMainMenu")->isHidden());
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        ASSERT_EQ(run.Book()->TextRC(1, 1), QStringLiteral("中华人民共和国企业所得税年度纳税申报表（A类）"));

        const struct {
            const char* Key;
            TModalDriver::TStep Step;
        } keys[] = {
            {"Ctrl+Alt+P", [](QWidget* window) {
                 EXPECT_STREQ(window->metaObject()->className(), "TfrmPrintPreview");
                 const QString info = window->findChild<QAction*>(QStringLiteral("actInfo"))->text();
                 EXPECT_TRUE(info.startsWith(QStringLiteral("第1页/共"))) << info.toStdString();
                 // Closed with its toolbar's button.
                 auto* bar = window->findChild<QToolBar*>(QStringLiteral("tbbMain"));
                 QAction* close = bar ? window->findChild<QAction*>(QStringLiteral("actClose")) : nullptr;
                 ASSERT_TRUE(bar && close);
                 ClickEnabled(qobject_cast<QAbstractButton*>(bar->widgetForAction(close)), QStringLiteral("关闭"));
             }},
            {"Ctrl+Alt+T", Reject("TSheetPageSetupDialog")},
            {"Ctrl+P", ChoosePdfPrinter(pdf)},
        };
        for (const auto& key : keys) {
            run.FocusGrid();
            run.Drive({key.Step}, [&] { run.Press(QKeySequence(QLatin1String(key.Key))); });
        }
        EXPECT_TRUE(ReadWholeFile(pdf).startsWith("%PDF"));

        // The toolbar's 菜单 drop-down shows the menus while the bar is hidden.
        auto* menuButton = qobject_cast<QToolButton*>(
            run.Widget<QToolBar>("stbMain")->widgetForAction(run.Widget<QAction>("tbiMainMenu")));
        ASSERT_NE(menuButton, nullptr);
        auto* dropDown = run.Widget<QMenu>("tbiMainMenuDrop");
        bool dropped = false;
        QTimer closer;  // the button runs the drop-down's own loop until it closes
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (dropDown->isVisible()) {
                dropped = true;
                dropDown->close();
            }
        });
        closer.start(20);
        QTest::mouseClick(menuButton, Qt::LeftButton);
        closer.stop();
        EXPECT_TRUE(dropped);

        // The properties changed (the report groups are made anew), saved and filed, all from
        // the keyboard.
        run.FocusGrid();
        run.Drive({Accept()}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+U"))); });
        EXPECT_EQ(decl->Modified, 1);
        // The new groups' submenus stand in front of 查看, as before the drop-down was opened.
        const QList<QAction*> bar = run.Widget<QMenuBar>("stbMainMenu")->actions();
        const qsizetype view = bar.indexOf(EntryOf(run.Widget<QMenuBar>("stbMainMenu"), QStringLiteral("查看")));
        for (const QString& group : {QStringLiteral("年报"), QStringLiteral("关联"), QStringLiteral("财务")}) {
            QAction* submenu = EntryOf(run.Widget<QMenuBar>("stbMainMenu"), group);
            ASSERT_NE(submenu, nullptr) << group.toStdString();
            EXPECT_LT(bar.indexOf(submenu), view) << group.toStdString();
        }
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        EXPECT_EQ(decl->Modified, 0) << "saved";
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        EXPECT_FALSE(ZipEntries(package).isEmpty());
    }), ExitNormal);
}

namespace {

QAction* ActionNamed(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (action->text() == text || action->objectName() == text)
            return action;
    return nullptr;
}

}  // namespace

TEST_F(EndToEndTest, HelpCommandsShowTheirPageInTheHelpWindow)
{
    folder.AddFolder(QStringLiteral("help"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // The manager's menu entry, its toolbar button, F1 and Ctrl+F1 show the contents.
        QAction* helpMenu = ActionNamed(run.manager->menuBar()->actions(), QStringLiteral("&H.帮助"));
        ASSERT_TRUE(helpMenu && helpMenu->menu());
        QAction* menuEntry = ActionNamed(helpMenu->menu()->actions(), QStringLiteral("&H.帮助"));
        auto* toolbar = run.manager->findChild<QToolBar*>(QStringLiteral("MainToolbar"));
        ASSERT_NE(toolbar, nullptr);
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(ActionNamed(toolbar->actions(), QStringLiteral("帮助"))));
        ASSERT_TRUE(menuEntry && button);
        ClearShownMessages();
        ExpectHelpPage({[&] { menuEntry->trigger(); }, [&] { button->click(); },
                        [&] { PressKey(run.window, Qt::Key_F1, Qt::NoModifier); },
                        [&] { PressKey(run.window, Qt::Key_F1, Qt::ControlModifier); }},
                       QStringLiteral("index.html"));
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();

        // The edit window's menu entry and Ctrl+F1 show the page of the 2008 return. On the way the
        // windows that the help pages show are taken as pictures (see docs/ARCHITECTURE.md).
        run.window->resize(820, 560);
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        const auto picture = [](const char* name) {
            return [name](QWidget* window) {
                SaveHelpPicture(window, QLatin1String(name));
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
            };
        };
        run.ClickManager(run.manager->actEditTaxpayer, {picture("taxpayer")});
        ASSERT_TRUE(NewReturn(run));
        run.RunCommand(cmdProperties, {picture("properties")});
        picture("editwin")(run.window);
        run.window->WinPages()->setCurrentIndex(0);
        picture("manager")(run.window);
        run.window->WinPages()->setCurrentIndex(1);
        auto* editHelp = run.EditForm()->findChild<QMenu*>(QStringLiteral("tbiHelp"));
        ASSERT_NE(editHelp, nullptr);
        QAction* editEntry = ActionNamed(editHelp->actions(), QStringLiteral("actHelp"));
        ASSERT_NE(editEntry, nullptr);
        EXPECT_EQ(editEntry->text(), QStringLiteral("&H.帮助"));
        ClearShownMessages();
        ExpectHelpPage({[&] { editEntry->trigger(); }, [&] { PressKey(run.window, Qt::Key_F1, Qt::ControlModifier); }},
                       QStringLiteral("kind-20090001.html"));

        // F1 in the grid shows the help of the current cell below it, the pane brought up when it
        // was hidden; line 3 of the main form is H8.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        run.EditForm()->findChild<QAction*>(QStringLiteral("actShowExInfo"))->trigger();
        auto* infoBar = run.Widget<QWidget>("rspInfobar");
        auto* pages = run.Widget<QTabWidget>("InfoPages");
        ASSERT_TRUE(infoBar && pages);
        EXPECT_FALSE(infoBar->isVisible());
        pages->setCurrentIndex(pages->count() - 1);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(QvHelpViewerObjectName))
                window->hide();
        run.FocusGrid();
        run.Book()->SetActiveCell(8, 8);
        ClearShownMessages();
        run.Press(QKeySequence(Qt::Key_F1));
        EXPECT_TRUE(infoBar->isVisible());
        EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("参考信息"));
        EXPECT_TRUE(run.Widget<QTextBrowser>("wbCellInfo")->toPlainText().contains(QStringLiteral("营业税金及附加")));
        EXPECT_EQ(HelpPageShown(), QString()) << "no help window for a cell with help of its own";
        // A kind without a page of its own gets the page of the edit window.
        ASSERT_TRUE(QFile::remove(folder.Path() + QStringLiteral("help/kind-20090001.html")));
        ExpectHelpPage({[&] { editEntry->trigger(); }}, QStringLiteral("editwin.html"));
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
    }), ExitNormal);
}

namespace {

// The A-class message of last year's return of taxpayer `number` in the filing package, empty
// when the package has none.
QByteArray FiledAnnualMessage(const QString& package, const QString& number)
{
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    const QString name = QStringLiteral("taxML_Qysds2008Nd_") + lastYear + QStringLiteral("0101_") + lastYear
                       + QStringLiteral("1231_") + number + QStringLiteral("_V10.xml");
    const QByteArray message = ZipEntry(package, name);
    EXPECT_FALSE(message.isEmpty()) << name.toStdString() << " not in " << ZipEntries(package).join(u',').toStdString();
    return message;
}

}  // namespace

TEST_F(EndToEndTest, AGeneralEnterpriseEntersItsIncomeAndCostsAndSeesItsTaxComputed)
{
    const QString company = QStringLiteral("杭州西溪贸易有限公司");
    const QString package = FilePath(QStringLiteral("年报.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("913301067682745129"), QStringLiteral("330106"));
        ASSERT_TRUE(NewReturn(run));
        // The filling date in the properties, then income and costs in their schedules.
        run.RunCommand(cmdProperties, {Accept([](QDialog* dialog) {
                           SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("rdRepDateSet")));
                           if (auto* date = Usable<QDateEdit>(dialog, QStringLiteral("rdRepDate")))
                               date->setDate(QDate(2009, 3, 31));
                       })});
        EXPECT_EQ(run.Book()->NumberRC(6, 2), DateToSerial(QDate(2009, 3, 31))) << "the cover shows the new date";
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        EXPECT_EQ(run.Book()->TextRC(3, 1), QStringLiteral("填报时间：2009年03月31日"));
        run.TypeIntoCell(8, 3, QStringLiteral("100000"));   // line 4 销售货物
        run.TypeIntoCell(18, 3, QStringLiteral("5000.5"));  // line 14 视同销售
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(5, 3), 105000.5) << "line 1 at once";
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒉成本费用明细表")); });
        run.TypeIntoCell(7, 3, QStringLiteral("60000"));   // line 3 销售货物成本
        run.TypeIntoCell(31, 3, QStringLiteral("15000"));  // line 27 管理费用
        // The main form has computed its lines from them.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        TF1Book* book = run.Book();
        const auto line = [book](int n) { return book->NumberRC(n + 5, 8); };
        EXPECT_DOUBLE_EQ(line(1), 100000);
        EXPECT_DOUBLE_EQ(line(10), 25000);
        EXPECT_DOUBLE_EQ(line(13), 25000);
        EXPECT_DOUBLE_EQ(line(14), 5000.5) << "the deemed sales, an increase through A0300";
        EXPECT_DOUBLE_EQ(line(25), 30000.5);
        EXPECT_DOUBLE_EQ(line(27), 7500.13);
        EXPECT_DOUBLE_EQ(line(40), 7500.13);
        run.TypeIntoCell(39, 8, QStringLiteral("1000"));  // line 34 已预缴
        EXPECT_DOUBLE_EQ(line(40), 6500.13);
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-main-form.png"))));
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        run.CloseTab();

        // Opened again: the properties and the values are as they were; then filed.
        ASSERT_TRUE(run.OpenReturn(Caption));
        TDeclareRec* decl = run.OpenDecl();
        auto* kind = QvQuery<IQvDeclare2>(decl->Declare);
        const auto value = [&](const char* code, int n) {
            TQvReportData* data = kind->FindReportData(decl, ReportIdOfCode(QLatin1String(code)));
            return data ? data->Report->GetFloat(data, 0, n) : -1.0;
        };
        EXPECT_DOUBLE_EQ(value("A0101", 13), 5000.5);
        EXPECT_DOUBLE_EQ(value("A0000", 34), 1000);
        EXPECT_DOUBLE_EQ(value("A0000", 40), 6500.13);
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        EXPECT_EQ(run.Book()->TextRC(3, 1), QStringLiteral("填报时间：2009年03月31日")) << "the cover's date was kept";
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
    }), ExitNormal);
    const QByteArray message = FiledAnnualMessage(package, QStringLiteral("913301067682745129"));
    ASSERT_FALSE(message.isEmpty());
    for (const char* leaf : {"<xshw>100000.00</xshw>", "<stxssr>5000.50</stxssr>", "<glfy>15000.00</glfy>",
                             "<yysrTfby>100000.00</yysrTfby>", "<sl>0.25</sl>", "<ynsdse>7500.13</ynsdse>",
                             "<jBnljSjyyjdSdse>1000.00</jBnljSjyyjdSdse>", "<bnybtSdse>6500.13</bnybtSdse>",
                             "<tbrq>20090331</tbrq>"})
        EXPECT_TRUE(message.contains(leaf)) << leaf;
}

// A date the cover cannot read is refused and never stored: the cell stays in edit with what was
// typed until the user corrects it or gives up, and the package carries only a date accepted.
TEST_F(EndToEndTest, ARefusedDateOnTheCoverIsNeitherShownNorFiled)
{
    const QString number = QStringLiteral("330106768274512");
    const QString package = FilePath(QStringLiteral("封面.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("杭州西溪贸易有限公司"), number, QStringLiteral("330106"));
        ASSERT_TRUE(NewReturn(run));
        TF1Book* book = run.Book();
        for (const QString& typed : {QStringLiteral("20090418"), QStringLiteral("1899-01-01"), QStringLiteral("abc")}) {
            ClearShownMessages();
            run.TypeIntoCell(6, 2, typed);  // 填报时间
            EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("日期数据的输入中存在格式错误"))) << typed.toStdString();
            EXPECT_TRUE(book->IsEditing()) << typed.toStdString() << ": the cell stays in edit";
            run.Press(QKeySequence(Qt::Key_Escape));
            EXPECT_FALSE(book->IsEditing());
            book->SetActiveCell(5, 2);  // on to another cell, which reads back the one left
            EXPECT_EQ(book->NumberRC(6, 2), 0) << typed.toStdString();
            EXPECT_EQ(book->DisplayTextRC(6, 2), QString()) << typed.toStdString();
        }
        run.TypeIntoCell(6, 2, QStringLiteral("2009-04-18"));
        EXPECT_EQ(book->NumberRC(6, 2), DateToSerial(QDate(2009, 4, 18)));
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
    }), ExitNormal);
    const QByteArray message = FiledAnnualMessage(package, number);
    EXPECT_TRUE(message.contains("<tbrq>20090418</tbrq>")) << message.toStdString();
}

// The tips above the grid speak of typing dates only on a report with a date to type: the cover
// (its filling date) has one, main form A only amounts. What they say of refused entries is so.
TEST_F(EndToEndTest, TheTipsOnTypingDatesShowOnlyWhereADateIsTyped)
{
    const QString dateTip = QStringLiteral("日期格式的数据除可以通过选择框进行选择外，也可以直接录入。");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("杭州西溪贸易有限公司"), QStringLiteral("330106768274512"), QStringLiteral("330106"));
        ASSERT_TRUE(NewReturn(run));
        auto* rotating = run.Widget<QLabel>("rzHintPanel");
        ASSERT_NE(rotating, nullptr);
        const auto shown = [&] { return run.CheckListTexts(2).join(u'\n') + u'\n' + rotating->toolTip(); };
        EXPECT_TRUE(shown().contains(dateTip)) << shown().toStdString();
        EXPECT_TRUE(shown().contains(QStringLiteral("填录的不是有效数据时，系统会提示你重新输入"))) << shown().toStdString();
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        EXPECT_FALSE(shown().contains(QStringLiteral("日期格式"))) << shown().toStdString();
        EXPECT_FALSE(shown().contains(QStringLiteral("系统会认为填录的是无效数据"))) << "full-width digits are taken";
    }), ExitNormal);
}

// An amount typed to the tenth of a cent is filed rounded as the grid shows it: halves away from
// zero, whatever binary value the typed decimals have.
TEST_F(EndToEndTest, FiledAmountsRoundHalfCentsAwayFromZeroAsTheGridShowsThem)
{
    const QString number = QStringLiteral("330106768274513");
    const QString package = FilePath(QStringLiteral("半分.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("杭州西溪贸易有限公司"), number, QStringLiteral("330106"));
        ASSERT_TRUE(NewReturn(run));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        run.TypeIntoCell(8, 3, QStringLiteral("100.125"));   // line 4 销售货物: an exact binary half
        run.TypeIntoCell(18, 3, QStringLiteral("2.675"));    // line 14 视同销售: just below the half in binary
        run.TypeIntoCell(9, 3, QStringLiteral("-0.005"));    // line 5 提供劳务
        EXPECT_EQ(run.Book()->DisplayTextRC(8, 3), QStringLiteral("100.13"));
        EXPECT_EQ(run.Book()->DisplayTextRC(18, 3), QStringLiteral("2.68"));
        // A mistyped amount (a letter O for a nought) is refused with a message, never kept as a
        // text the return would read as 0.
        ClearShownMessages();
        EXPECT_FALSE(run.TypeIntoCell(9, 3, QStringLiteral("-0.OO5")));
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("不是数字"))) << ShownMessages().join(u'\n').toStdString();
        run.Press(QKeySequence(Qt::Key_Escape));
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
    }), ExitNormal);
    const QByteArray message = FiledAnnualMessage(package, number);
    for (const char* leaf : {"<xshw>100.13</xshw>", "<stxssr>2.68</stxssr>", "<tglw>-0.01</tglw>"})
        EXPECT_TRUE(message.contains(leaf)) << leaf << "\n" << message.toStdString();
}

TEST_F(EndToEndTest, ANumberStillBeingTypedWhenTheProgramClosesIsSaved)
{
    const QString company = QStringLiteral("苏州河畔机械有限公司");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("320506111222333"), QStringLiteral("320506"));
        ASSERT_TRUE(NewReturn(run));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.TypeIntoCell(9, 3, QStringLiteral("4321"), false);  // typed, no Enter: the program closes now
        ClearShownMessages();
    }), ExitNormal);
    EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("是否保存已修改的申报数据？")))
        << ShownMessages().join(u'\n').toStdString();
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.OpenReturn(Caption));
        TDeclareRec* decl = run.OpenDecl();
        TQvReportData* income = QvQuery<IQvDeclare2>(decl->Declare)->FindReportData(decl, ReportIdOfCode(QStringLiteral("A0101")));
        ASSERT_NE(income, nullptr);
        EXPECT_DOUBLE_EQ(income->Report->GetFloat(income, 0, 5), 4321);
    }), ExitNormal);
}

// The register's backup (纳税人管理 → 备份) copies what is stored: a return open with a figure
// typed since it was made is saved first, or left out, as the user answers the question of
// closing; 取消 backs up nothing. The backup restored into an empty register holds the figure.
TEST_F(EndToEndTest, ABackupAsksToSaveTheOpenReturnsChangesFirst)
{
    const QString company = QStringLiteral("无锡太湖纺织有限公司");
    const auto showIncome = [](TProgramRun& run) {
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
    };
    ExpectTheBackupToSaveTheOpenReturnFirst(
        [&](TProgramRun& run) {
            run.NewTaxpayer(company, QStringLiteral("320211111222333"), QStringLiteral("320211"));
            ASSERT_TRUE(NewReturn(run));
            showIncome(run);
            ASSERT_TRUE(run.TypeIntoCell(9, 3, QStringLiteral("4321")));
        },
        [&](TProgramRun& run) {
            run.Select(company);
            ASSERT_TRUE(run.OpenReturn(Caption));
            showIncome(run);
            EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 3), 4321);
        });
}

// Ctrl+S given while an amount of the purchase and sales table holds a text it refuses saves
// nothing and leaves the text in the cell; an amount refused at Enter leaves the return unchanged.
TEST_F(EndToEndTest, SavingStopsAtATextAnAmountCellRefuses)
{
    const QString related = QStringLiteral("关联业务往来报告表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("厦门鹭岛贸易有限公司"), QStringLiteral("350203777888111"), QStringLiteral("350203"));
        ASSERT_TRUE(NewReturn(run));
        const auto showTable = [&] { run.Drive({}, [&] { run.ClickPanelEntry(related, QStringLiteral("表⒊购销表")); }); };
        showTable();
        ExpectSaveStopsAtRefusedText(run, 8, 8, QStringLiteral("800"), showTable);  // item 11 关联出口
        EXPECT_EQ(run.Book()->DisplayTextRC(8, 8), QStringLiteral("800.00"));
        run.FocusGrid();
        EXPECT_TRUE(RefusesText(run, 8, 8));
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << "a refused entry changes nothing";
    }), ExitNormal);
}

// PageDown, PageUp, Ctrl+Home, Ctrl+End and the other keys that move the active cell, given while
// an amount of the income schedule is typed, put it into its own cell and nowhere else.
TEST_F(EndToEndTest, AKeyThatMovesTheActiveCellEndsTheEditInItsOwnCell)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("福州闽江机电有限公司"), QStringLiteral("350102333444555"), QStringLiteral("350102"));
        ASSERT_TRUE(NewReturn(run));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        ExpectMovingKeysEndTheEditInItsCell(run, 9, 3, QStringLiteral("777777"));
        EXPECT_EQ(run.Book()->DisplayTextRC(9, 3), QStringLiteral("777,777.00"));
    }), ExitNormal);
}

// The program's window loses the keyboard to another window (a dialog that has just closed
// without handing it back, another program) and gets it back through the platform: by the click
// into a cell of the inactive window, or by the user coming back to the cell being typed into.
// What is typed then goes into the cell, as the keys of the platform reach the focused widget.
TEST_F(EndToEndTest, TypingAfterTheWindowIsActivatedAgainGoesIntoTheGrid)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("宁波港城贸易有限公司"), QStringLiteral("330203444555666"), QStringLiteral("330203"));
        ASSERT_TRUE(NewReturn(run));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒊纳税调整项目明细表")); });
        auto* grid = run.Widget<TF1View>("ReportBookView");
        ASSERT_NE(grid, nullptr);
        QWindow* window = run.window->windowHandle();
        QWidget other;
        other.setWindowTitle(QStringLiteral("another window"));
        const auto leave = [&] {
            other.show();
            other.windowHandle()->requestActivate();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &other; }));
        };
        const auto comeBack = [&] {
            window->requestActivate();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == run.window; }));
        };
        const auto type = [&](const QString& keys) {
            for (const QChar c : keys)
                QTest::keyClick(window, c == u'\t' ? Qt::Key_Tab : c == u'\n' ? Qt::Key_Return : Qt::Key(c.unicode()));
            WaitForCommandEnd();
        };

        // A click into line 4's book amount (D9) while the window is inactive, which activates
        // it, then the amount, Tab, and the tax amount beside it.
        leave();
        const QPoint cell = grid->viewport()->mapTo(run.window, grid->RangeToPixelsEx(9, 4, 9, 4).center());
        QTest::mouseClick(window, Qt::LeftButton, {}, cell);
        comeBack();
        type(QStringLiteral("111\t222\n"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 4), 111);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 5), 222);

        // Typing into line 5's book amount, away to another window and back: the typing goes on.
        run.Book()->SetActiveCell(10, 4);
        type(QStringLiteral("12"));
        leave();
        comeBack();
        type(QStringLiteral("34\n"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 4), 1234);
    }), ExitNormal);
}

TEST_F(EndToEndTest, AReportShowsItsFillingNotesAndTheHelpOfTheCurrentCell)
{
    // Each report as the user opens it from the panel: its notes, the help of a cell and, after
    // an arrow key, the help of the cell below. The ledger is added through its menu first.
    const struct {
        const char* group;
        const char* entry;
        const char* notes;
        int row, col;
        const char* help;
        const char* helpBelow;
    } reports[] = {
        // Line 3 of the main form is H8.
        {"年度申报报表", "企业所得税年度纳税申报表（A类）", "企业所得税年度纳税申报表（A类）填表说明", 8, 8,
         "营业税金及附加”科目的本年发生额", "由附表二（1）第26行带入"},
        // Line 26 of the adjustments, the entertainment expense, its book amount in D31.
        {"年度申报报表", "附表⒊纳税调整项目明细表", "纳税调整项目明细表填表说明", 31, 4, "账载金额的60%",
         "由附表八带入"},
        // The loss schedule: last year's result in D11, this year's result below.
        {"年度申报报表", "附表⒋企业所得税弥补亏损明细表", "企业所得税弥补亏损明细表填表说明", 11, 4, "盈利填正数，亏损填负数",
         "由主表第23行“纳税调整后所得”带入"},
        // The balance sheet of the accounting system: 应交税金 on the liabilities' side.
        {"附送财务报表", "表⒈资产负债表", "执行《企业会计制度》的企业", 14, 7, "按“应交税金”科目的贷方余额填写",
         "教育费附加、矿产资源补偿费"},
        // The relations table: a party's name in A3.
        {"关联业务往来报告表", "表⒈关联关系表", "关联关系表填表说明", 3, 1, "填有内容的行次必须填写本项才能保存",
         "填有内容的行次必须填写本项才能保存"},
        // The inventory ledger: the adjustment of a sale in L9, computed, and in the row below.
        {"附送台账报表", "表⒏存货税法与会计差异明细表", "存货税法与会计差异明细表填表说明", 9, 12,
         "存货销售的会计成本－计税成本", "存货销售的会计成本－计税成本"},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("广州珠江建材有限公司"), QStringLiteral("440106733456789"), QStringLiteral("440106"));
        ASSERT_TRUE(NewReturn(run));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("附送财务报表"), QStringLiteral("添加附送财务报表")); });
        run.Drive({[&](QWidget* dialog) {
                      for (QCheckBox* item : dialog->findChildren<QCheckBox*>())
                          SetChecked(item, item->text() == QStringLiteral("表⒏存货税法与会计差异明细表"));
                      ConfirmDialog(dialog);
                  }},
                  [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("新建附送台账报表")); });
        auto* notes = run.Widget<QTextBrowser>("WBReportDoc");
        auto* cellInfo = run.Widget<QTextBrowser>("wbCellInfo");
        ASSERT_TRUE(notes && cellInfo);
        for (const auto& report : reports) {
            SCOPED_TRACE(report.entry);
            run.Drive({}, [&] { run.ClickPanelEntry(QString::fromUtf8(report.group), QString::fromUtf8(report.entry)); });
            EXPECT_TRUE(notes->toPlainText().contains(QString::fromUtf8(report.notes))) << notes->toPlainText().toStdString();
            run.FocusGrid();
            run.Book()->SetActiveCell(report.row, report.col);
            WaitForCommandEnd();
            EXPECT_TRUE(cellInfo->toPlainText().contains(QString::fromUtf8(report.help))) << cellInfo->toPlainText().toStdString();
            EXPECT_TRUE(cellInfo->toPlainText().contains(QStringLiteral("报表填写相关辅助信息")));
            run.Press(QKeySequence(Qt::Key_Down));
            WaitForCommandEnd();
            EXPECT_TRUE(cellInfo->toPlainText().contains(QString::fromUtf8(report.helpBelow))) << cellInfo->toPlainText().toStdString();
        }
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
    }), ExitNormal);
}

namespace {

// The taxML namespace of the authority's data specification.
const char* const TaxMLNamespace = "http://www.chinatax.gov.cn/dataspec/";

// Every XML file of a filed package reads as XML; a taxML message is in the published namespace.
void ExpectSoundXmlFiles(const QString& package)
{
    for (const QString& name : ZipEntries(package)) {
        const QByteArray bytes = ZipEntry(package, name);
        QString error;
        TXmlDocument doc = TXmlDocument::Parse(bytes, "GBK", &error);
        ASSERT_FALSE(doc.IsNull()) << name.toStdString() << ": " << error.toStdString();
        if (QvXml::Name(doc.Root()) == u"taxML") {
            ASSERT_NE(doc.Root()->ns, nullptr) << name.toStdString();
            EXPECT_STREQ(reinterpret_cast<const char*>(doc.Root()->ns->href), TaxMLNamespace) << name.toStdString();
        }
    }
}

}  // namespace

TEST_F(EndToEndTest, AnEnterprisesAdjustmentsAndIncentivesReachItsTaxAndItsFiling)
{
    const QString company = QStringLiteral("宁波江北小微机电有限公司");
    const QString package = FilePath(QStringLiteral("调整.zip"));
    const QString annual = QStringLiteral("年度申报报表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("913301067682745129"), QStringLiteral("330106"));
        ASSERT_TRUE(NewReturn(run));
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒈收入明细表")); });
        run.TypeIntoCell(8, 3, QStringLiteral("1000000"));  // line 4 销售货物
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒉成本费用明细表")); });
        run.TypeIntoCell(7, 3, QStringLiteral("700000"));   // line 3 销售货物成本
        run.TypeIntoCell(31, 3, QStringLiteral("100000"));  // line 27 管理费用

        // Entertainment expenses of 10,000: 60% is 6,000, but 5‰ of the revenue only 5,000.
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒊纳税调整项目明细表")); });
        run.TypeIntoCell(31, 4, QStringLiteral("10000"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(31, 5), 5000);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(31, 6), 5000);
        EXPECT_TRUE(run.Book()->CellStyle(31, 5).Locked) << "the limit is computed";
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-adjustment-items.png"))));
        // Depreciation charged 50,000 in the books, 40,000 for tax.
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒐资产折旧、摊销纳税调整明细表")); });
        run.TypeIntoCell(7, 7, QStringLiteral("50000"));
        run.TypeIntoCell(7, 8, QStringLiteral("40000"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 9), 10000);

        // A small low-profit enterprise pays 20% instead of 25% on 215,000: 10,750 less.
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒌税收优惠明细表")); });
        EXPECT_EQ(run.Book()->TextRC(51, 3), QStringLiteral("其他企业")) << "the taxpayer has no industrial code";
        run.TypeIntoCell(38, 3, QStringLiteral("10750"));
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒌税收优惠明细表")); });
        EXPECT_TRUE(run.CheckListTexts().join(u'\n').contains(QStringLiteral("用于判断是否为小型微利企业的条件没有填写完整")))
            << run.CheckListTexts().join(u'\n').toStdString();
        run.TypeIntoCell(49, 3, QStringLiteral("50"));
        run.TypeIntoCell(50, 3, QStringLiteral("5000000"));
        // Any other industry text is asked about and becomes one of the two.
        ClearShownMessages();
        run.TypeIntoCell(51, 3, QStringLiteral("工业"));
        EXPECT_TRUE(ShownMessages().join(u'\n').startsWith(QStringLiteral("输入的数据无效！"))) << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.Book()->TextRC(51, 3), QStringLiteral("其他企业")) << "Yes: the other enterprises";
        // The cell button offers the two industries; the current one is checked.
        run.FocusGrid();
        run.Book()->SetActiveCell(51, 3);
        WaitForCommandEnd();
        auto* cellBar = run.Widget<QToolBar>("rpCellHint");
        ASSERT_NE(cellBar, nullptr);
        QAction* drop = EntryOf(cellBar, QStringLiteral("其他企业"));
        ASSERT_TRUE(drop && drop->menu());
        QAction* industrial = EntryOf(drop->menu(), QStringLiteral("工业企业"));
        ASSERT_NE(industrial, nullptr);
        EXPECT_FALSE(industrial->isChecked());
        QTimer chooser;  // the button runs the drop-down's own loop until a choice closes it
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            if (drop->menu()->isVisible()) {
                chooser.stop();
                QTest::mouseClick(drop->menu(), Qt::LeftButton, {}, drop->menu()->actionGeometry(industrial).center());
            }
        });
        chooser.start(20);
        run.Drive({}, [&] { QTest::mouseClick(cellBar->widgetForAction(drop), Qt::LeftButton); });
        EXPECT_FALSE(chooser.isActive()) << "the drop-down did not open";
        EXPECT_EQ(run.Book()->TextRC(51, 3), QStringLiteral("工业企业"));
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-incentives.png"))));

        // The main form and its check list.
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        TF1Book* book = run.Book();
        const auto line = [book](int n) { return book->NumberRC(n + 5, 8); };
        EXPECT_DOUBLE_EQ(line(13), 200000);
        EXPECT_DOUBLE_EQ(line(14), 15000) << "entertainment 5,000 and depreciation 10,000";
        EXPECT_DOUBLE_EQ(line(15), 0);
        EXPECT_DOUBLE_EQ(line(25), 215000);
        EXPECT_DOUBLE_EQ(line(27), 53750);
        EXPECT_DOUBLE_EQ(line(28), 10750);
        EXPECT_DOUBLE_EQ(line(33), 43000);
        const QStringList checks = run.CheckListTexts();
        EXPECT_TRUE(checks.contains(QStringLiteral("在填报《税收优惠明细表》时，报表中部分优惠项目应经过税务机关审批或备案后进行填写。"
                                                   "如填写了无审批或备案的用户数据，在年度申报时，将无法通过税务机关征管系统的审核与接收。")))
            << checks.join(u'\n').toStdString();
        for (const QString& text : checks)
            EXPECT_FALSE(text.startsWith(QStringLiteral("附表五中")) || text.startsWith(QStringLiteral("您在附表五中"))) << text.toStdString();
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-adjustments.png"))));
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
    }), ExitNormal);
    const QByteArray message = FiledAnnualMessage(package, QStringLiteral("913301067682745129"));
    ASSERT_FALSE(message.isEmpty());
    for (const char* leaf : {"<ywzdfzc>10000.00</ywzdfzc>", "<ywzdfzc>5000.00</ywzdfzc>", "<gdzczjTfbj>10000.00</gdzczjTfbj>",
                             "<hj>15000.00</hj>", "<xxwlqy>10750.00</xxwlqy>", "<qycyrsQnpj>50</qycyrsQnpj>",
                             "<zczeQnpj>5000000.00</zczeQnpj>", "<sshyGyQt>01</sshyGyQt>", "<gdzc>50000.00</gdzc>",
                             "<ssgdKcl>0.15</ssgdKcl>", "<jNstzZjeTfbs>15000.00</jNstzZjeTfbs>", "<jJmsdseTfbw>10750.00</jJmsdseTfbw>",
                             "<sjynSdse>43000.00</sjynSdse>", "<sbbQysds2008NdAFb07>", "<sbbQysds2008NdAFb10>"})
        EXPECT_TRUE(message.contains(leaf)) << leaf;
    EXPECT_FALSE(message.contains("type=")) << "the text leaves lose their marker";
    ExpectSoundXmlFiles(package);
}

// A taxpayer whose income is deemed fills in the B-class form and its schedule and files them; a
// taxpayer of the new accounting standard attaches its statements, fills in two of them and files
// them, each statement as its own file listed with its CRC list in the package's manifest.
TEST_F(EndToEndTest, BClassReturnsAndAttachedStatementsAreFiledAsTheirOwnFiles)
{
    const QString bPackage = FilePath(QStringLiteral("b.zip"));
    const QString aPackage = FilePath(QStringLiteral("a.zip"));
    const QString period = QString::number(LastYear) + QStringLiteral("0101_") + QString::number(LastYear) + QStringLiteral("1231");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("成都锦江餐饮有限公司"), QStringLiteral("510104333444555"), QStringLiteral("510104"),
                        {{QStringLiteral("GBHY"), QStringLiteral("6710")}});
        ASSERT_TRUE(NewReturn(run));
        run.Drive({Accept([](QDialog* dialog) { ChooseEnterpriseType(dialog, 1); })},
                  [&] { run.ClickButton(QStringLiteral("属性")); });
        EXPECT_EQ(run.ReportNames(), (QStringList{QStringLiteral("企业所得税年度申报封面"), QStringLiteral("企业所得税年度纳税申报表（B类）"),
                                                  QStringLiteral("附表⒈税收优惠明细表")}));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("企业所得税年度纳税申报表（B类）")); });
        run.TypeIntoCell(7, 7, QStringLiteral("1000000"));  // line 1 收入总额
        run.TypeIntoCell(8, 7, QStringLiteral("10%"));      // line 2 核定的应税所得率
        run.TypeIntoCell(20, 7, QStringLiteral("30000"));   // line 14 已预缴所得税额
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 7), 100000);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(18, 7), 25000);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(21, 7), -5000);
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-b-class.png"))));

        // The schedule: the employees, and an industry that is neither of the two is asked about.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈税收优惠明细表")); });
        EXPECT_EQ(run.Book()->TextRC(51, 3), QStringLiteral("其他企业")) << "a restaurant";
        run.TypeIntoCell(49, 3, QStringLiteral("5"));
        ClearShownMessages();
        run.TypeIntoCell(51, 3, QStringLiteral("abc"));
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("本数据项目仅允许输入“工业企业”或“其他企业”２种数据类型")))
            << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.Book()->TextRC(51, 3), QStringLiteral("其他企业")) << "Yes makes it another enterprise";
        // The cell's button offers the two industries.
        run.ClickCell(51, 3);
        run.Drive({}, [&] { run.ClickCellCommand(QStringLiteral("工业企业")); });
        EXPECT_EQ(run.Book()->TextRC(51, 3), QStringLiteral("工业企业"));
        run.FocusGrid();
        run.Drive({ChooseFile(bPackage)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
        run.CloseTab();

        // The new accounting standard: the statements of the new standard are attached.
        run.NewTaxpayer(QStringLiteral("北京海淀软件有限公司"), QStringLiteral("110108777888999"), QStringLiteral("110108"),
                        {{QStringLiteral("SYKJZD"), QStringLiteral("新企业会计准则")}});
        ASSERT_TRUE(NewReturn(run));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("附送财务报表"), QStringLiteral("添加附送财务报表")); });
        const QStringList names = run.ReportNames();
        for (const char* name : {"表⒈资产负债表", "表⒉利润表", "表⒊现金流量表", "表⒋所有者权益变动表"})
            EXPECT_EQ(names.count(QString::fromUtf8(name)), 1) << name;
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("附送财务报表"), QStringLiteral("表⒈资产负债表")); });
        run.TypeIntoCell(7, 3, QStringLiteral("1000"));    // line 2 货币资金, 期末余额
        run.TypeIntoCell(15, 3, QStringLiteral("250.5"));  // line 10 存货
        run.TypeIntoCell(7, 7, QStringLiteral("800"));     // line 35 短期借款
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(18, 3), 1250.5) << "流动资产合计";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(38, 3), 1250.5) << "资产总计";
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-balance-sheet.png"))));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("附送财务报表"), QStringLiteral("表⒉利润表")); });
        run.TypeIntoCell(6, 3, QStringLiteral("5000"));  // line 1 营业收入
        run.TypeIntoCell(7, 3, QStringLiteral("3000"));  // line 2 营业成本
        run.FocusGrid();
        run.Drive({ChooseFile(aPackage)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
    }), ExitNormal);

    // The B-class package: its message with the figures of both forms, no A-class message.
    const QString bMessage = QStringLiteral("taxML_sbbQysds2008NdB_%1_510104333444555_V10.xml").arg(period);
    const QStringList bEntries = ZipEntries(bPackage);
    EXPECT_TRUE(bEntries.contains(bMessage)) << bEntries.join(u',').toStdString();
    EXPECT_FALSE(bEntries.join(u',').contains(QStringLiteral("Qysds2008Nd_")));
    const QByteArray b = ZipEntry(bPackage, bMessage);
    for (const char* leaf : {"<srze>1000000.00</srze>", "<swjghdYssdl>0.10</swjghdYssdl>", "<ynsdse>25000.00</ynsdse>",
                             "<ybtsdse>-5000.00</ybtsdse>", "<qycyrsQnpj>5</qycyrsQnpj>", "<sshyGyQt>01</sshyGyQt>"})
        EXPECT_TRUE(b.contains(leaf)) << leaf;
    ExpectSoundXmlFiles(bPackage);

    // The statements' package: each statement as its own file, listed with its CRC list.
    const QStringList aEntries = ZipEntries(aPackage);
    const QString manifestName = aEntries.value(0);
    ASSERT_TRUE(manifestName.startsWith(QStringLiteral("Control_110108777888999_"))) << aEntries.join(u',').toStdString();
    const QByteArray manifest = ZipEntry(aPackage, manifestName);
    for (const char* form : {"ZCFZB", "LRB", "XJLLB", "SYZQYBDB"}) {
        const QString file = QStringLiteral("taxML_2007%1_%2_110108777888999_V10.xml").arg(QLatin1String(form), period);
        const QString crc = QString(file).replace(QStringLiteral("_V10"), QStringLiteral("_CRC"));
        EXPECT_TRUE(aEntries.contains(file) && aEntries.contains(crc)) << form;
        EXPECT_TRUE(manifest.contains("<FILENAME>" + file.toLatin1() + "</FILENAME>")) << form;
        EXPECT_TRUE(manifest.contains("<CRCNAME>" + crc.toLatin1() + "</CRCNAME>")) << form;
    }
    const QByteArray balance = ZipEntry(aPackage, QStringLiteral("taxML_2007ZCFZB_%1_110108777888999_V10.xml").arg(period));
    for (const char* leaf : {"<hbzj>1000.00</hbzj>", "<ch>250.50</ch>", "<ldzcHj>1250.50</ldzcHj>", "<zcZj>1250.50</zcZj>",
                             "<dqjk>800.00</dqjk>", "<ldzc>0</ldzc>"})
        EXPECT_TRUE(balance.contains(leaf)) << leaf;
    const QByteArray income = ZipEntry(aPackage, QStringLiteral("taxML_2007LRB_%1_110108777888999_V10.xml").arg(period));
    EXPECT_TRUE(income.contains("<yysr>5000.00</yysr>"));
    EXPECT_TRUE(income.contains("<yylr>2000.00</yylr>")) << "营业利润 computed by the sheet";
    ExpectSoundXmlFiles(aPackage);
}

TEST_F(EndToEndTest, PastLossesAndForeignIncomeReachTheMainForm)
{
    const QString company = QStringLiteral("宁波东海远洋贸易有限公司");
    const QString annual = QStringLiteral("年度申报报表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("330106222333444"), QStringLiteral("330106"));
        ASSERT_TRUE(NewReturn(run));
        TDeclareRec* decl = run.OpenDecl();
        auto* kind = QvQuery<IQvDeclare2>(decl->Declare);
        const auto historyCommandsShown = [&] {
            bool shown = true;
            for (const int command : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
                shown = shown && kind->GetAction(decl, command)->ActionObject()->isVisible();
            return shown;
        };

        // A row of foreign income from Japan, typed by its code: 2000 taxable, 400 of it making
        // good domestic losses, 300 paid abroad against a limit of 250.
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒍境外所得税抵免计算明细表")); });
        run.TypeIntoCell(6, 2, QStringLiteral("392"));
        EXPECT_EQ(run.Book()->TextRC(6, 2), QStringLiteral("日本"));
        run.TypeIntoCell(6, 4, QStringLiteral("2000"));
        run.TypeIntoCell(6, 8, QStringLiteral("400"));
        run.TypeIntoCell(6, 12, QStringLiteral("300"));
        run.TypeIntoCell(6, 13, QStringLiteral("250"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(6, 11), 400) << "(2000 - 400) x 25%";

        // The loss schedule switched to the history by its button; a loss two years back typed
        // into the history view.
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("附表⒋企业所得税弥补亏损明细表")); });
        EXPECT_FALSE(historyCommandsShown());
        auto* reportBar = run.Widget<QToolBar>("stbReport");
        ASSERT_NE(reportBar, nullptr);
        QAction* switchMode = EntryOf(reportBar, QStringLiteral("切换到历史盈亏录入方式"));
        ASSERT_NE(switchMode, nullptr);
        run.Drive({}, [&] { QTest::mouseClick(reportBar->widgetForAction(switchMode), Qt::LeftButton); });
        EXPECT_TRUE(historyCommandsShown());
        EXPECT_EQ(run.Book()->NumberRC(4, 1), LastYear) << "the history view shows this year first";
        run.TypeIntoCell(6, 2, QStringLiteral("-300"));
        run.RunCommand(cmdLossSchedule);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 4), -300);

        // Investment income on the main form: with the foreign income 1400 after adjustments,
        // of which the past loss takes 300.
        run.Drive({}, [&] { run.ClickPanelEntry(annual, QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        EXPECT_TRUE(historyCommandsShown()) << "the mode decides, whichever schedule is shown";
        run.TypeIntoCell(14, 8, QStringLiteral("1000"));
        const auto line = [&run](int n) { return run.Book()->NumberRC(n + 5, 8); };
        EXPECT_DOUBLE_EQ(line(22), 400);
        EXPECT_DOUBLE_EQ(line(23), 1400);
        EXPECT_DOUBLE_EQ(line(24), 300);
        EXPECT_DOUBLE_EQ(line(25), 1100);
        EXPECT_DOUBLE_EQ(line(31), 400);
        EXPECT_DOUBLE_EQ(line(32), 250);
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.CloseTab();

        // Opened again: the history, its mode and what it gives the main form are kept.
        ASSERT_TRUE(run.OpenReturn(Caption));
        decl = run.OpenDecl();
        kind = QvQuery<IQvDeclare2>(decl->Declare);
        TQvReportData* losses = kind->FindReportData(decl, ReportIdOfCode(QStringLiteral("A0400")));
        TQvReportData* main = kind->FindReportData(decl, ReportIdOfCode(QStringLiteral("A0000")));
        ASSERT_TRUE(losses && main);
        EXPECT_DOUBLE_EQ(losses->Report->GetFloat(losses, 1, LastYear - 2), -300);
        EXPECT_DOUBLE_EQ(main->Report->GetFloat(main, 0, 24), 300);
        EXPECT_DOUBLE_EQ(main->Report->GetFloat(main, 0, 32), 250);
        EXPECT_TRUE(historyCommandsShown());
    }), ExitNormal);
}

TEST_F(EndToEndTest, TheRelatedPartySetIsFilledFiledInItsOwnMessageAndTurnedOff)
{
    const QString company = QStringLiteral("厦门鹭江进出口有限公司");
    const QString related = QStringLiteral("关联业务往来报告表");
    const QString withSet = FilePath(QStringLiteral("关联.zip"));
    const QString withoutSet = FilePath(QStringLiteral("无关联.zip"));
    const auto hasTables = [](TProgramRun& run) {
        return run.ReportNames().contains(QStringLiteral("表⒈关联关系表"));
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("350203777888999"), QStringLiteral("350203"));
        ASSERT_TRUE(NewReturn(run));
        // A new return carries the set: off, then on again by its commands.
        run.RunCommand(cmdClearRelatedParty);
        EXPECT_FALSE(hasTables(run));
        run.RunCommand(cmdAddRelatedParty);
        ASSERT_TRUE(hasTables(run));

        // Two related parties: one by its country's code and relation letters, one by its name.
        run.Drive({}, [&] { run.ClickPanelEntry(related, QStringLiteral("表⒈关联关系表")); });
        run.TypeIntoCell(3, 1, QStringLiteral("Tokyo Trading KK"));
        run.TypeIntoCell(3, 3, QStringLiteral("392"));
        run.TypeIntoCell(3, 6, QStringLiteral("ab"));
        run.TypeIntoCell(4, 1, QStringLiteral("Osaka Components Co"));
        run.TypeIntoCell(4, 3, QStringLiteral("392"));
        run.TypeIntoCell(4, 6, QStringLiteral("h"));
        EXPECT_EQ(run.Book()->TextRC(3, 3), QStringLiteral("日本"));
        EXPECT_EQ(run.Book()->TextRC(3, 6), QStringLiteral("ＡＢ　　　　　　"));
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-related-parties.png"))));
        // A related sales counterparty picked from them with its cell button, its pricing method
        // picked as the cell's editing starts.
        run.Drive({}, [&] { run.ClickPanelEntry(related, QStringLiteral("表⒊购销表")); });
        run.FocusGrid();
        run.Book()->SetActiveCell(17, 1);
        WaitForCommandEnd();
        run.Drive({[](QWidget* w) {
                      auto* list = Usable<QTreeWidget>(w, QStringLiteral("RzListView1"));
                      ASSERT_NE(list, nullptr);
                      const QRect rect = list->visualItemRect(list->topLevelItem(1));
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                  }},
                  [&] {
                      auto* cellBar = run.Widget<QToolBar>("rpCellHint");
                      ASSERT_NE(cellBar, nullptr);
                      QAction* pick = EntryOf(cellBar, QStringLiteral("选择"));
                      ASSERT_NE(pick, nullptr);
                      QTest::mouseClick(cellBar->widgetForAction(pick), Qt::LeftButton);
                  });
        EXPECT_EQ(run.Book()->TextRC(17, 1), QStringLiteral("Osaka Components Co"));
        EXPECT_EQ(run.Book()->TextRC(17, 4), QStringLiteral("日本"));
        run.Drive({[](QWidget* w) {
                      SetChecked(w->findChildren<QRadioButton*>().value(2));
                      ConfirmDialog(w);
                  }},
                  [&] {
                      run.FocusGrid();
                      run.Book()->SetActiveCell(17, 6);
                      QTest::keyClick(QApplication::focusWidget(), '3');
                  });
        EXPECT_EQ(run.Book()->NumberRC(17, 6), 3);
        run.TypeIntoCell(17, 5, QStringLiteral("800"));
        run.TypeIntoCell(8, 8, QStringLiteral("800"));  // item 11 关联出口
        // Services: income from a foreign related party, and its counterparty.
        run.Drive({}, [&] { run.ClickPanelEntry(related, QStringLiteral("表⒋劳务表")); });
        run.TypeIntoCell(8, 4, QStringLiteral("300"));  // line 4 关联劳务收入
        run.TypeIntoCell(14, 1, QStringLiteral("Tokyo Trading KK"));
        run.TypeIntoCell(14, 4, QStringLiteral("392"));
        run.TypeIntoCell(14, 5, QStringLiteral("300"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(5, 4), 300) << "line 1 at once";
        // Financing: a loan from a foreign related party with its accrued interest.
        run.Drive({}, [&] { run.ClickPanelEntry(related, QStringLiteral("表⒎融通资金表")); });
        run.TypeIntoCell(5, 2, QStringLiteral("Tokyo Trading KK"));
        run.TypeIntoCell(5, 5, QStringLiteral("1000"));
        run.TypeIntoCell(5, 10, QStringLiteral("30"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(21, 10), 30) << "the grand total at once";
        // An outward investment: a second table added by its command and shown at once, its
        // enterprise, a held share and the dividends typed; the table takes the enterprise's name.
        run.RunCommand(cmdNewForeignInvestment);
        run.TypeIntoCell(7, 2, QStringLiteral("Lion Holdings Pte"));
        run.TypeIntoCell(16, 7, QStringLiteral("5000"));
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-related-investment.png"))));
        run.TypeIntoCell(56, 1, QStringLiteral("120"));
        run.TypeIntoCell(56, 5, QStringLiteral("30"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(56, 8), 0.25) << "the dividend ratio at once";
        // The other transactions typed into the summary: it works out the related amount.
        run.Drive({}, [&] { run.ClickPanelEntry(related, QStringLiteral("表⒉关联交易汇总表")); });
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 5), 800) << "sales to foreign related parties from ACC03";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 2), 300) << "services income from ACC04";
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(17, 5), 30) << "interest expense from ACC07";
        run.TypeIntoCell(18, 2, QStringLiteral("1000"));
        run.TypeIntoCell(18, 5, QStringLiteral("300"));
        run.TypeIntoCell(18, 8, QStringLiteral("200"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(18, 3), 500);
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("endtoend-related-summary.png"))));
        run.FocusGrid();
        run.Drive({ChooseFile(withSet)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);

        // Filed again without the set: the tables are gone.
        run.RunCommand(cmdUndoDeclared);
        run.RunCommand(cmdClearRelatedParty);
        EXPECT_FALSE(hasTables(run));
        run.FocusGrid();
        run.Drive({ChooseFile(withoutSet)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
    }), ExitNormal);

    const auto relatedMessage = [](const QString& package) {
        for (const QString& entry : ZipEntries(package))
            if (entry.contains(QStringLiteral("QysdsGlqyNd")) && entry.endsWith(QStringLiteral("_V10.xml")))
                return ZipEntry(package, entry);
        return QByteArray();
    };
    const QByteArray message = relatedMessage(withSet);
    ASSERT_FALSE(message.isEmpty()) << ZipEntries(withSet).join(u',').toStdString();
    for (const char* leaf : {"<glfmc>Tokyo Trading KK</glfmc>", "<glfmc>Osaka Components Co</glfmc>", "<gjdqDm>392</gjdqDm>",
                             "<glgxlxDm>01</glgxlxDm>", "<glgxlxDm>02</glgxlxDm>", "<glgxlxDm>08</glgxlxDm>",
                             "<nsrsbh>350203777888999</nsrsbh>", "<jyzje>1000.00</jyzje>", "<gljyje>500.00</gljyje>",
                             "<gljybl>0.5000</gljybl>", "<jwgljybl2>0.6000</jwgljybl2>",
                             "<glck>800.00</glck>", "<jwglfmc>Osaka Components Co</jwglfmc>", "<djff>03</djff>",
                             "<jyje>800.00</jyje>", "<jwglLwsr>300.00</jwglLwsr>", "<jwglfmc>Tokyo Trading KK</jwglfmc>",
                             "<glfmc>Tokyo Trading KK</glfmc>", "<rrje>1000.00</rrje>", "<yjlxzc>30.00</yjlxzc>",
                             "<qymc>Lion Holdings Pte</qymc>", "<cyBtzwgqyGfsl>5000</cyBtzwgqyGfsl>",
                             "<bndyfpgxe>120</bndyfpgxe>", "<bl>0.25</bl>"})
        EXPECT_TRUE(message.contains(leaf)) << leaf;
    for (const char* body : {"<fm", "<fb1", "<fb2", "<fb3", "<fb9"})
        EXPECT_TRUE(message.contains(body)) << body;
    EXPECT_EQ(message.count("<fb8>"), 2) << "the table every set holds and the one added";
    EXPECT_FALSE(ZipEntries(withoutSet).isEmpty());
    EXPECT_TRUE(relatedMessage(withoutSet).isEmpty()) << ZipEntries(withoutSet).join(u',').toStdString();
}

// Ledgers of a Guangdong taxpayer: two added through the dialog of the ledger menu, one filled in
// the grid, saved and opened again, the other deleted with the ledger menu's delete entry.
TEST_F(EndToEndTest, LedgersAreAddedFilledKeptAndDeletedThroughTheirMenu)
{
    const QString company = QStringLiteral("佛山顺德家电有限公司");
    const QString ledgers = QStringLiteral("附送台账报表");
    const QString spending = QStringLiteral("表⒊金额较大支出分期税前扣除明细表");
    const QString stock = QStringLiteral("表⒏存货税法与会计差异明细表");
    const QString titled = QStringLiteral("表⒊金额较大支出〔ERP〕分期税前扣除明细表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("440606777888999"), QStringLiteral("440606"));
        ASSERT_TRUE(NewReturn(run));
        const QStringList before = run.ReportNames();
        // The names of the instances the return did not hold when it was created.
        const auto added = [&] {
            QStringList names = run.ReportNames();
            names.removeIf([&](const QString& name) { return before.contains(name); });
            return names;
        };
        run.Drive({[&](QWidget* dialog) {
                      const QList<QCheckBox*> items = dialog->findChildren<QCheckBox*>();
                      ASSERT_EQ(items.size(), 12);
                      QAbstractButton* ok = OkButtonOf(dialog);
                      ASSERT_NE(ok, nullptr);
                      EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
                      for (QCheckBox* item : items)
                          if (item->text() == spending || item->text() == stock)
                              SetChecked(item);
                      ConfirmDialog(dialog);
                  }},
                  [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("新建附送台账报表")); });
        EXPECT_EQ(added(), (QStringList{spending, stock}));
        EXPECT_TRUE(run.PanelEntries().contains(stock)) << run.PanelEntries().join(u',').toStdString();

        // The large expense: its name, amount and two years' amortisation typed into the grid.
        run.Drive({}, [&] { run.ClickPanelEntry(ledgers, spending); });
        EXPECT_EQ(run.Book()->NumberRC(7, 3), LastYear);
        run.TypeIntoCell(4, 3, QStringLiteral("ERP"));
        run.TypeIntoCell(5, 3, QStringLiteral("90000"));
        run.TypeIntoCell(8, 3, QStringLiteral("5000"));
        run.TypeIntoCell(9, 3, QStringLiteral("3000"));
        run.TypeIntoCell(8, 4, QStringLiteral("4500.5"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 3), 2000) << "the adjustment at once";
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(added(), (QStringList{titled, stock}));
        TDeclareRec* decl = run.OpenDecl();
        TQvReportData* data = QvQuery<IQvDeclare2>(decl->Declare)->FindReportData(decl, ReportIdOfCode(QStringLiteral("S0003")));
        ASSERT_NE(data, nullptr);
        run.Drive({}, [&] { run.ClickPanelEntry(ledgers, titled); });
        EXPECT_EQ(run.Book()->TextRC(4, 3), QStringLiteral("ERP"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(5, 3), 90000);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 4), 4500.5);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(10, 3), 2000);

        // The inventory ledger deleted from the menu, named by its entry, after the warning.
        run.Drive({}, [&] { run.ClickPanelEntry(ledgers, stock); });
        StopAnsweringMessages();
        run.Drive({Answer(QMessageBox::Warning, QMessageBox::Ok)},
                  [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("删除 ") + stock); });
        EXPECT_EQ(added(), (QStringList{titled}));
        EXPECT_FALSE(run.PanelEntries().contains(stock));
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption));
        EXPECT_EQ(added(), (QStringList{titled}));
    }), ExitNormal);
}
