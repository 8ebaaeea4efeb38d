// The real program in-process over the real modules: a taxpayer gets a 2008 annual return, which
// is opened in its tab, saved, closed, reopened in the next run, backed up, deleted, restored,
// filed as a ZIP package (or a folder for Guangdong outside Shenzhen) and confirmed.
#include "DeclareEditIntf.h"
#include "DeclareIntf.h"
#include "DeclareTree.h"
#include "EditWindowIntf.h"
#include "F1Book.h"
#include "FramerImpl.h"
#include "HostPages.h"
#include "HostStartup.h"
#include "HostTestUtil.h"
#include "Main.h"
#include "ProgramRun.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvHelp.h"
#include "ReportActions.h"
#include "TaxpayerManagerFrm.h"
#include "TaxpayerTree.h"
#include "LevyplanReportSet.h"
#include "UnitLevyplan.h"
#include "WizardDriver.h"
#include "ZipEntries.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

// Texts in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

// A step that checks a message box's icon and answers it with `button`.
TModalDriver::TStep Answer(QMessageBox::Icon icon, QMessageBox::StandardButton button)
{
    return [=](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr) << window->metaObject()->className();
        EXPECT_EQ(box->icon(), icon) << box->text().toStdString();
        ASSERT_NE(box->button(button), nullptr) << box->text().toStdString();
        box->button(button)->click();
    };
}

// A step that closes a dialog unchanged.
TModalDriver::TStep Reject(const char* className)
{
    return [className](QWidget* window) {
        EXPECT_STREQ(window->metaObject()->className(), className);
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    };
}

class EndToEndTest : public ::testing::Test {
protected:
    // Each test starts from an empty register of its own.
    void SetUp() override
    {
        m_savedData = qgetenv("QVDECLARE_DATA");
        qputenv("QVDECLARE_DATA", QFile::encodeName(m_data.path()));
        for (const QString& name : ProgramModules())
            folder.AddModule(name);
        AutoAnswerMessages(QMessageBox::Yes);
        ClearShownMessages();
    }
    void TearDown() override
    {
        qApp->setProperty(QvAutoAnswerProperty, QVariant());
        qputenv("QVDECLARE_DATA", m_savedData);
    }

    QString FilePath(const QString& name) const { return files.filePath(name); }

    TTestProgramFolder folder;
    QTemporaryDir files;

private:
    QTemporaryDir m_data;
    QByteArray m_savedData;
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
        ASSERT_TRUE(run.NewReturn()) << "the declaration's tab";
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
        WaitFor([] { return false; }, 300);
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

        {
            TModalDriver driver({ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
            run.manager->actExport->trigger();
            EXPECT_EQ(driver.StepsLeft(), 0);
        }
        ASSERT_TRUE(QFile::exists(backup));
        ASSERT_TRUE(run.SelectNode(Caption));
        run.manager->actDeleteDeclare->trigger();
        EXPECT_EQ(run.Node(Caption), nullptr);
        {
            TModalDriver driver({ChooseFile(backup), [](QWidget* form) {
                                     form->findChild<QAbstractButton*>(QStringLiteral("OkBtn"))->click();
                                     form->findChild<QAbstractButton*>(QStringLiteral("CancelBtn"))->click();
                                 }});
            run.manager->actImport->trigger();
            EXPECT_EQ(driver.StepsLeft(), 0);
        }
        run.Select(company);
        ASSERT_NE(run.Node(Caption), nullptr) << "restored from the backup";
        EXPECT_EQ(run.Status(Caption), QStringLiteral("未申报"));

        ASSERT_TRUE(run.SelectNode(Caption));
        {
            TModalDriver driver({ChooseFile(package)});
            run.manager->actDeclare->trigger();
            EXPECT_EQ(driver.StepsLeft(), 0);
        }
        EXPECT_EQ(run.Status(Caption), QStringLiteral("已申报"));
        ASSERT_TRUE(run.SelectNode(Caption));
        run.manager->actAllowDeclare->trigger();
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
        ASSERT_TRUE(run.NewReturn());
        {
            TModalDriver driver({ChooseFile(FilePath(QStringLiteral("p.zip")))});
            run.RunCommand(cmdDeclare);
            EXPECT_EQ(driver.StepsLeft(), 0);
        }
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
        ASSERT_TRUE(run.NewReturn());
        run.RunCommand(cmdClearRelatedParty);  // the related-party report cleared
        reportNames = run.ReportNames();
        QToolButton* close = run.window->WinPages()->Bar()->CloseButton();
        ASSERT_NE(close, nullptr);

        // Cancel keeps the tab; Yes saves and closes it.
        AutoAnswerMessages(QMessageBox::Cancel);
        ClearShownMessages();
        close->click();
        WaitFor([] { return false; }, 100);
        EXPECT_EQ(ShownMessages().size(), 1);
        EXPECT_EQ(run.window->WinPages()->count(), 2);
        AutoAnswerMessages(QMessageBox::Yes);
        close->click();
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
        ASSERT_TRUE(run.NewReturn());

        // Opening it again shows its tab.
        run.window->WinPages()->setCurrentIndex(0);
        ASSERT_TRUE(run.SelectNode(Caption));
        run.manager->actOpenDeclare->trigger();
        WaitFor([] { return false; }, 100);
        EXPECT_EQ(run.window->WinPages()->count(), 2);
        EXPECT_EQ(run.window->WinPages()->currentIndex(), 1);

        // Deleted while open: its tab goes with it.
        run.window->WinPages()->setCurrentIndex(0);
        ASSERT_TRUE(run.SelectNode(Caption));
        run.manager->actDeleteDeclare->trigger();
        WaitFor([] { return false; }, 100);
        EXPECT_EQ(run.Node(Caption), nullptr);
        EXPECT_EQ(run.window->WinPages()->count(), 1);

        // A taxpayer deleted while one of its returns is open.
        ASSERT_TRUE(run.NewReturn());
        run.window->WinPages()->setCurrentIndex(0);
        run.Select(company);
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
        run.manager->actDeleteTaxpayer->trigger();
        WaitFor([] { return false; }, 100);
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
        ASSERT_TRUE(run.NewReturn());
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
            TModalDriver driver({[&](QWidget* window) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                if (dialog && dialog->fileMode() == QFileDialog::Directory) {
                    ChooseFile(files.path())(window);
                    return;
                }
                ADD_FAILURE() << "not a folder chooser: " << window->windowTitle().toStdString();
                if (auto* other = qobject_cast<QDialog*>(window))
                    other->reject();
            }});
            run.manager->actDeclare->trigger();
            EXPECT_EQ(driver.StepsLeft(), 0);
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
        ASSERT_TRUE(run.NewReturn());
        TDeclareRec* decl = run.OpenDecl();
        qApp->setProperty(QvAutoAnswerProperty, QVariant());  // real message boxes from here on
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
                      dialog->findChildren<QCheckBox*>().value(0)->setChecked(true);
                      dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                  }},
                  [&] { run.ClickMenu(QStringLiteral("台账"), QStringLiteral("新建附送台账报表")); });
        EXPECT_EQ(count(ledgers, ledgersLast), 1);

        // Both A and B forms: the panel sets the B-class form apart with a line, not an entry "-".
        run.Drive({Accept([](QDialog* dialog) {
                      auto* types = dialog->findChild<QGroupBox*>(QStringLiteral("rgiEnterpriseType"));
                      ASSERT_NE(types, nullptr);
                      types->findChildren<QRadioButton*>().value(2)->click();
                  })},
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
        ASSERT_TRUE(run.NewReturn());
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
                 static_cast<QDialog*>(window)->reject();
             }},
            {"Ctrl+Alt+T", Reject("TSheetPageSetupDialog")},
            {"Ctrl+P", [pdf](QWidget* window) {
                 auto* dialog = qobject_cast<QPrintDialog*>(window);
                 ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
                 auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                 ASSERT_NE(printers, nullptr);
                 printers->setCurrentIndex(printers->findText(QStringLiteral("PDF"), Qt::MatchContains));
                 dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
                 dialog->accept();
             }},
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

// The page the help window shows; empty while it is not shown.
QString HelpPageShown()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(QvHelpViewerObjectName) && window->isVisible())
            if (auto* browser = window->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser")))
                return browser->source().fileName();
    return QString();
}

// Each way of giving a Help command shows `page`; the help window is hidden before each.
void ExpectHelpPage(const QList<std::function<void()>>& ways, const QString& page)
{
    for (qsizetype i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String(QvHelpViewerObjectName))
                window->hide();
        ways[i]();
        EXPECT_EQ(HelpPageShown(), page);
    }
}

// A key pressed in the main window, as the user presses it.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
}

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
        // The manager's menu entry, its toolbar button and Ctrl+F1 show the contents.
        QAction* helpMenu = ActionNamed(run.manager->menuBar()->actions(), QStringLiteral("&H.帮助"));
        ASSERT_TRUE(helpMenu && helpMenu->menu());
        QAction* menuEntry = ActionNamed(helpMenu->menu()->actions(), QStringLiteral("&H.帮助"));
        auto* toolbar = run.manager->findChild<QToolBar*>(QStringLiteral("MainToolbar"));
        ASSERT_NE(toolbar, nullptr);
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(ActionNamed(toolbar->actions(), QStringLiteral("帮助"))));
        ASSERT_TRUE(menuEntry && button);
        ClearShownMessages();
        ExpectHelpPage({[&] { menuEntry->trigger(); }, [&] { button->click(); },
                        [&] { PressKey(run.window, Qt::Key_F1, Qt::ControlModifier); }},
                       QStringLiteral("index.html"));
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();

        // The edit window's menu entry and Ctrl+F1 show the page of the 2008 return. On the way the
        // windows that the help pages show are taken as pictures (see docs/ARCHITECTURE.md).
        run.window->resize(820, 560);
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        const auto picture = [](const char* name) {
            return [name](QWidget* window) {
                EXPECT_TRUE(window->grab().save(TestOutputPath(QStringLiteral("help-%1.png").arg(QLatin1String(name)))));
                if (auto* dialog = qobject_cast<QDialog*>(window))
                    dialog->reject();
            };
        };
        {
            TModalDriver driver({picture("taxpayer")});
            run.manager->actEditTaxpayer->trigger();
            EXPECT_EQ(driver.StepsLeft(), 0);
        }
        ASSERT_TRUE(run.NewReturn());
        {
            TModalDriver driver({picture("properties")});
            run.RunCommand(cmdProperties);
            EXPECT_EQ(driver.StepsLeft(), 0);
        }
        WaitFor([] { return false; }, 300);
        picture("editwin")(run.window);
        run.window->WinPages()->setCurrentIndex(0);
        WaitFor([] { return false; }, 300);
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
        // A kind without a page of its own gets the page of the edit window.
        ASSERT_TRUE(QFile::remove(folder.Path() + QStringLiteral("help/kind-20090001.html")));
        ExpectHelpPage({[&] { editEntry->trigger(); }}, QStringLiteral("editwin.html"));
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
    }), ExitNormal);
}

namespace {

// Types `text` into the cell of the open report as the user does: the cell selected, the keys,
// and Enter, which moves on and so counts the number at once.
void TypeIntoCell(TProgramRun& run, int row, int col, const QString& text, bool enter = true)
{
    run.FocusGrid();
    run.Book()->SetActiveCell(row, col);
    // The first key opens the cell's editor, which takes the rest.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    if (enter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    WaitFor([] { return false; }, 30);
}

}  // namespace

TEST_F(EndToEndTest, AGeneralEnterpriseEntersItsIncomeAndCostsAndSeesItsTaxComputed)
{
    const QString company = QStringLiteral("杭州西溪贸易有限公司");
    const QString package = FilePath(QStringLiteral("年报.zip"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("913301067682745129"), QStringLiteral("330106"));
        ASSERT_TRUE(run.NewReturn());
        // The filling date in the properties, then income and costs in their schedules.
        run.Drive({Accept([](QDialog* dialog) {
                      dialog->findChild<QCheckBox*>(QStringLiteral("rdRepDateSet"))->setChecked(true);
                      dialog->findChild<QDateEdit*>(QStringLiteral("rdRepDate"))->setDate(QDate(2009, 3, 31));
                  })},
                  [&] { run.RunCommand(cmdProperties); });
        EXPECT_EQ(run.Book()->NumberRC(6, 2), DateToSerial(QDate(2009, 3, 31))) << "the cover shows the new date";
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        EXPECT_EQ(run.Book()->TextRC(3, 1), QStringLiteral("填报时间：2009年03月31日"));
        TypeIntoCell(run, 8, 3, QStringLiteral("100000"));   // line 4 销售货物
        TypeIntoCell(run, 18, 3, QStringLiteral("5000.5"));  // line 14 视同销售
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(5, 3), 105000.5) << "line 1 at once";
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒉成本费用明细表")); });
        TypeIntoCell(run, 7, 3, QStringLiteral("60000"));   // line 3 销售货物成本
        TypeIntoCell(run, 31, 3, QStringLiteral("15000"));  // line 27 管理费用
        // The main form has computed its lines from them.
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("企业所得税年度纳税申报表（A类）")); });
        TF1Book* book = run.Book();
        const auto line = [book](int n) { return book->NumberRC(n + 5, 8); };
        EXPECT_DOUBLE_EQ(line(1), 100000);
        EXPECT_DOUBLE_EQ(line(10), 25000);
        EXPECT_DOUBLE_EQ(line(13), 25000);
        EXPECT_DOUBLE_EQ(line(25), 25000);
        EXPECT_DOUBLE_EQ(line(27), 6250);
        EXPECT_DOUBLE_EQ(line(40), 6250);
        TypeIntoCell(run, 39, 8, QStringLiteral("1000"));  // line 34 已预缴
        EXPECT_DOUBLE_EQ(line(40), 5250);
        WaitFor([] { return false; }, 200);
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
        EXPECT_DOUBLE_EQ(value("A0000", 40), 5250);
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        EXPECT_EQ(run.Book()->TextRC(3, 1), QStringLiteral("填报时间：2009年03月31日")) << "the cover's date was kept";
        run.FocusGrid();
        run.Drive({ChooseFile(package)}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+M"))); });
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
    }), ExitNormal);
    const QString lastYear = QString::number(QDate::currentDate().year() - 1);
    const QByteArray message = ZipEntry(package, QStringLiteral("taxML_Qysds2008Nd_") + lastYear + QStringLiteral("0101_") + lastYear
                                                     + QStringLiteral("1231_913301067682745129_V10.xml"));
    ASSERT_FALSE(message.isEmpty()) << ZipEntries(package).join(u',').toStdString();
    for (const char* leaf : {"<xshw>100000.00</xshw>", "<stxssr>5000.50</stxssr>", "<glfy>15000.00</glfy>",
                             "<yysrTfby>100000.00</yysrTfby>", "<sl>0.25</sl>", "<ynsdse>6250.00</ynsdse>",
                             "<jBnljSjyyjdSdse>1000.00</jBnljSjyyjdSdse>", "<bnybtSdse>5250.00</bnybtSdse>",
                             "<tbrq>20090331</tbrq>"})
        EXPECT_TRUE(message.contains(leaf)) << leaf;
}

TEST_F(EndToEndTest, ANumberStillBeingTypedWhenTheProgramClosesIsSaved)
{
    const QString company = QStringLiteral("苏州河畔机械有限公司");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("320506111222333"), QStringLiteral("320506"));
        ASSERT_TRUE(run.NewReturn());
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("附表⒈收入明细表")); });
        run.FocusGrid();
        run.Drive({}, [&] { run.Press(QKeySequence(QStringLiteral("Ctrl+S"))); });
        TypeIntoCell(run, 9, 3, QStringLiteral("4321"), false);  // typed, no Enter: the program closes now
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
