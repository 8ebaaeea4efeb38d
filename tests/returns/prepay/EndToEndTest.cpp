// The real program in-process over every real module and the prepayment plug-in: quarterly
// returns of two quarters filed by area, a withholding report, a declaration exported to XML and
// imported into another taxpayer's, and the program starting without the definitions file.
#include "DeclareEditIntf.h"
#include "PrepayProgram.h"
#include "QvGbk.h"
#include "QvHelp.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

const QString QuarterlyEntry = QStringLiteral("新建〔企业所得税季报〕");
const QString WithholdingEntry = QStringLiteral("新建〔扣缴所得税报告表〕");

// Command numbers of a prepayment declaration.
constexpr int CmdSave = 1;
constexpr int CmdDiscard = 2;
constexpr int CmdDeclare = 3;
constexpr int CmdExport = 5;
constexpr int CmdImport = 6;
constexpr int CmdProperties = 15;
constexpr int CmdInsertRow = 17;

// The properties dialog of a quarterly return, for a quarter of a year.
TModalDriver::TStep ChooseQuarter(int year, int quarter)
{
    return [=](QWidget* window) {
        window->findChild<QSpinBox*>(QStringLiteral("Session1"))->setValue(year);
        window->findChild<QComboBox*>(QStringLiteral("Session2"))->setCurrentIndex(quarter - 1);
        window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    };
}

// A head office operating across regions.
TModalDriver::TStep ChooseHeadOffice(int year, int quarter)
{
    return [=](QWidget* window) {
        window->findChild<QSpinBox*>(QStringLiteral("Session1"))->setValue(year);
        window->findChild<QComboBox*>(QStringLiteral("Session2"))->setCurrentIndex(quarter - 1);
        window->findChild<QCheckBox*>(QStringLiteral("cbBranch"))->click();
        window->findChild<QCheckBox*>(QStringLiteral("cbKuadiqu"))->click();
        window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    };
}

TModalDriver::TStep ChooseDay(QDate day)
{
    return [=](QWidget* window) {
        window->findChild<QDateEdit*>(QStringLiteral("edSession"))->setDate(day);
        window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    };
}

// A folder chosen in the folder dialog.
// A country in the area picker, found by its search field.
TModalDriver::TStep PickCountry(const QString& search)
{
    return [=](QWidget* window) {
        window->findChild<QLineEdit*>(QStringLiteral("rzeFind"))->setText(search);
        window->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    };
}

TModalDriver::TStep PickCurrency(const QString& code)
{
    return [=](QWidget* window) {
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lvWB"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == code)
                list->setCurrentItem(list->topLevelItem(i));
        window->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    };
}

TModalDriver::TStep ChooseFolder(const QString& folder)
{
    return [=](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        ChooseFile(folder)(window);
    };
}

void Key(QWidget* target, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// One run of the program.
class TPrepayRun : public TProgramRun {
public:
    // Runs the manager's command on the listed entry with the dialogs `steps`; true once the
    // declaration's tab is up.
    bool Open(const QString& entry, QAction* command, QList<TModalDriver::TStep> steps = {})
    {
        window->WinPages()->setCurrentIndex(0);
        TDeclareNode* node = Node(entry);
        if (!node)
            return false;
        manager->vtDeclares()->setCurrentItem(node);
        TModalDriver driver(std::move(steps));
        command->trigger();
        EXPECT_EQ(driver.StepsLeft(), 0);
        EXPECT_EQ(driver.UnexpectedWindows(), 0);
        return WaitFor([this] { return window->WinPages()->count() == 2; });
    }
    // Types a text into a cell as the user does: the first key opens the cell's editor.
    void Type(int row, int col, const QString& text)
    {
        Book()->SetActiveCell(row, col);
        QWidget* view = EditForm()->findChild<QWidget*>(QStringLiteral("ReportBookView"));
        ASSERT_NE(view, nullptr);
        Key(view, 0, text.left(1));
        auto* editor = view->findChild<QLineEdit*>();
        ASSERT_TRUE(editor && editor->isVisible()) << "no cell editor at " << row << "," << col;
        editor->setText(text);
        emit editor->textEdited(text);
        Key(editor, Qt::Key_Return);
    }
    // Presses a key in a cell whose entry is a picker; the picker's dialog goes through `steps`.
    void Pick(int row, int col, QList<TModalDriver::TStep> steps)
    {
        Book()->SetActiveCell(row, col);
        TModalDriver driver(std::move(steps));
        Key(EditForm()->findChild<QWidget*>(QStringLiteral("ReportBookView")), 0, QStringLiteral("x"));
        EXPECT_EQ(driver.StepsLeft(), 0);
    }
    // Runs the window's command (a report, a cell's command or one of its drop-down) whose
    // caption holds `caption`.
    void RunWindowCommand(const QString& caption)
    {
        for (QAction* action : EditForm()->findChildren<QAction*>())
            if (action->text().contains(caption)) {
                action->trigger();
                // The window runs a clicked entry's command from the event loop.
                WaitFor([] { return false; }, 60);
                return;
            }
        ADD_FAILURE() << "no cell command " << caption.toStdString();
    }
    void Run(int command, QList<TModalDriver::TStep> steps = {})
    {
        auto* kind = QvQuery<IQvDeclare2>(OpenDecl()->Declare);
        IReportAction* report = kind->GetAction(OpenDecl(), command);
        ASSERT_NE(report, nullptr) << command;
        QAction* action = report->ActionObject();
        ASSERT_TRUE(action->isEnabled()) << command;
        TModalDriver driver(std::move(steps));
        action->trigger();
        EXPECT_EQ(driver.StepsLeft(), 0) << command;
    }
};

class PrepayEndToEnd : public PrepayProgram {};

QString ReadGbk(const QString& file) { return GbkDecode(ReadWholeFile(file)); }

}  // namespace

TEST_F(PrepayEndToEnd, TheSecondQuarterCarriesTheFirstAndIsFiledIntoAFolder)
{
    const QString company = QStringLiteral("广州南岭电子有限公司");
    const QString number = QStringLiteral("440106555666777");
    const QString q1 = QStringLiteral("企业所得税季报(2013-1)");
    const QString q2 = QStringLiteral("企业所得税季报(2013-2)");
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("440106"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 1)}));
        ASSERT_EQ(run.OpenDecl()->Caption, q1);
        EXPECT_EQ(run.ReportNames(), QStringList{"企业所得税月(季)度纳税申报表（A类）"});
        EXPECT_TRUE(run.window->WinPages()->tabText(1).contains(q1));
        run.Type(7, 6, QStringLiteral("1000"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1000);
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        run.Run(CmdSave);
        EXPECT_EQ(run.OpenDecl()->Modified, 0);
        WaitFor([] { return false; }, 300);
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("prepay-quarter.png"))));
        run.CloseTab();

        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 2)}));
        ASSERT_EQ(run.OpenDecl()->Caption, q2);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1000) << "the year to date starts from the first quarter";
        run.Type(7, 6, QStringLiteral("500"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1500);

        // Guangdong outside Shenzhen files into a folder named by the return.
        ClearShownMessages();
        run.Run(CmdDeclare, {ChooseFolder(files.path())});
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("请把该文件夹完整复制到税务机关进行申报。")))
            << ShownMessages().join(u'\n').toStdString();
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusUndeclared) << "filing leaves the status";
        run.CloseTab();
    }), ExitNormal);

    const QString title = QStringLiteral("企业所得税月(季)度纳税申报表-%1(2013年2季度)").arg(number);
    const QDir filed(files.filePath(title));
    const QStringList names = filed.entryList(QDir::Files);
    ASSERT_EQ(names, QStringList{QStringLiteral("taxML_Qysds2011JdA_1_20130401_20130630_%1_V10.xml").arg(number)});
    const QString xml = ReadGbk(filed.filePath(names.first()));
    EXPECT_TRUE(xml.contains(QStringLiteral("<yysrBq>500</yysrBq>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<yysrLj>1500</yysrLj>"))) << xml.toStdString();

    // A later run finds both returns with what was saved.
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.Select(company);
        EXPECT_EQ(run.Status(q2), QStringLiteral("未申报"));
        ASSERT_TRUE(run.Open(q2, run.manager->actOpenDeclare));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 500);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 7), 1500);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, AHeadOfficeTakesItsSharesIntoTheAllocationTable)
{
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("天津海港物流有限公司"), QStringLiteral("120101222333444"), QStringLiteral("120101"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseHeadOffice(2013, 1)}));
        EXPECT_EQ(run.ReportNames(), (QStringList{"企业所得税月(季)度纳税申报表（A类）", "2011版企业所得税汇总纳税分支机构分配表"}));
        run.Type(9, 6, QStringLiteral("40000"));  // profit of the quarter
        TF1Book* book = run.Book();
        EXPECT_DOUBLE_EQ(book->NumberRC(20, 7), 10000);
        EXPECT_DOUBLE_EQ(book->NumberRC(31, 6), 2500);
        EXPECT_DOUBLE_EQ(book->NumberRC(33, 6), 5000);

        run.RunWindowCommand(QStringLiteral("2011版企业所得税汇总纳税分支机构分配表"));
        ASSERT_EQ(run.OpenDecl()->EditWindow->GetCurrentReport(), run.OpenDecl()->ReportDataList->at(1));
        book->SetActiveCell(6, 3);
        run.RunWindowCommand(QStringLiteral("自动过录"));
        EXPECT_DOUBLE_EQ(book->NumberRC(6, 3), 10000);
        EXPECT_DOUBLE_EQ(book->NumberRC(6, 4), 2500);
        EXPECT_DOUBLE_EQ(book->NumberRC(6, 8), 5000);
        const struct {
            const char *id, *name, *income, *wages, *assets;
        } branches[] = {{"440106000000001", "番禺分公司", "600", "100", "300"}, {"440106000000002", "花都分公司", "400", "300", "100"}};
        for (int i = 0; i < 2; ++i) {
            run.Type(9 + i, 2, QString::fromLatin1(branches[i].id));
            run.Type(9 + i, 3, QString::fromUtf8(branches[i].name));
            run.Type(9 + i, 4, QString::fromLatin1(branches[i].income));
            run.Type(9 + i, 5, QString::fromLatin1(branches[i].wages));
            run.Type(9 + i, 6, QString::fromLatin1(branches[i].assets));
        }
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 8), 0.5225);
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 9), 2612.5);
        EXPECT_DOUBLE_EQ(book->NumberRC(10, 9), 2387.5);
        EXPECT_DOUBLE_EQ(book->NumberRC(19, 9), 5000) << "the total";
        run.Run(CmdSave);

        // Back on the A form, its values are still there.
        run.RunWindowCommand(QStringLiteral("企业所得税月(季)度纳税申报表（A类）"));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 6), 40000);

        // Discarding goes back to what was saved.
        run.Type(9, 6, QStringLiteral("1"));
        AutoAnswerMessages(QMessageBox::Ok);
        run.Run(CmdDiscard);
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(9, 6), 40000);
        EXPECT_EQ(run.OpenDecl()->Modified, 0);

        // No longer a head office: the allocation table and the head office's shares go.
        run.Run(CmdProperties, {[](QWidget* window) {
                    window->findChild<QCheckBox*>(QStringLiteral("cbBranch"))->click();
                    window->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                }});
        EXPECT_EQ(run.ReportNames(), QStringList{"企业所得税月(季)度纳税申报表（A类）"});
        EXPECT_EQ(run.Book()->FormulaRC(31, 6), QString());
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(31, 6), 0);
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, AWithholdingReportGrowsByARowAndIsFiledAsAPackage)
{
    const QString company = QStringLiteral("上海远帆物流有限公司");
    const QString number = QStringLiteral("310115987654321");
    const QString package = files.filePath(QStringLiteral("扣缴.zip"));
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(company, number, QStringLiteral("310115"));
        ASSERT_TRUE(run.Open(WithholdingEntry, run.manager->actNewDeclare, {ChooseDay(QDate(2013, 5, 20))}));
        EXPECT_EQ(run.OpenDecl()->Caption, QStringLiteral("扣缴所得税报告表(2013-5-20)"));
        TF1Book* book = run.Book();
        const int rows = book->MaxRow();
        book->SetActiveCell(9, 2);
        run.Run(CmdInsertRow);
        EXPECT_EQ(book->MaxRow(), rows + 1);
        run.Type(8, 1, QStringLiteral("110105199001011234"));
        run.Type(8, 2, QStringLiteral("Acme Inc."));
        // Country, income item and currency are picked, not typed.
        run.Pick(8, 3, {PickCountry(QStringLiteral("usa"))});
        EXPECT_EQ(book->TextRC(8, 3), "840 美国");
        book->SetActiveCell(8, 4);
        run.RunWindowCommand(QStringLiteral("技术费"));
        EXPECT_EQ(book->TextRC(8, 4), "技术费");
        run.Pick(8, 9, {PickCurrency(QStringLiteral("840"))});
        EXPECT_EQ(book->TextRC(8, 9), "840 美元");
        run.Type(8, 11, QStringLiteral("6.5"));
        run.Type(8, 10, QStringLiteral("100"));
        EXPECT_DOUBLE_EQ(book->NumberRC(8, 12), 650);
        // The rate typed is remembered for the currency and offered with it.
        run.Pick(9, 9, {PickCurrency(QStringLiteral("840"))});
        EXPECT_DOUBLE_EQ(book->NumberRC(9, 11), 6.5);
        for (int col : {9, 10, 11, 12, 13})
            book->SetTextRC(9, col, QString());
        for (int col : {9, 10, 11, 12, 13})
            book->SetTextRC(8, col, QString());
        run.Type(8, 8, QStringLiteral("1000"));
        run.Type(8, 14, QStringLiteral("100"));
        run.Type(8, 16, QStringLiteral("0.1"));
        EXPECT_DOUBLE_EQ(book->NumberRC(8, 15), 900);
        EXPECT_DOUBLE_EQ(book->NumberRC(8, 17), 90);
        run.Run(CmdSave);
        // Another city files a package through the save dialog.
        run.Run(CmdDeclare, {ChooseFile(package)});
        run.CloseTab();
    }), ExitNormal);
    const QStringList entries = ZipEntries(package);
    ASSERT_EQ(entries.size(), 3) << entries.join(u',').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("taxML_Qysds2008Kjbgb_1_20130501_20130531_%1_V10.xml").arg(number)).size(), 1);
    EXPECT_EQ(entries.filter(QStringLiteral("Control_") + number).size(), 1);

    // The grown region and the identification number as text come back in a later run.
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.Select(company);
        ASSERT_TRUE(run.Open(QStringLiteral("扣缴所得税报告表(2013-5-20)"), run.manager->actOpenDeclare));
        EXPECT_EQ(run.Book()->TextRC(8, 1), "110105199001011234");
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8, 17), 90);
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(8 + 11, 17), 90) << "the total below eleven rows";
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, AReturnExportedToXmlIsImportedIntoAnotherTaxpayers)
{
    const QString exported = files.filePath(QStringLiteral("季报.xml"));
    const QString caption = QStringLiteral("企业所得税季报(2013-1)");
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 1)}));
        run.Type(7, 6, QStringLiteral("2500"));
        run.Run(CmdExport, {ChooseFile(exported)});
        EXPECT_EQ(QString::fromLatin1(ReadWholeFile(exported).left(38)), "<?xml version=\"1.0\" encoding=\"GB2312\"?");
        run.CloseTab();

        run.NewTaxpayer(QStringLiteral("天津海港物流有限公司"), QStringLiteral("120101222333444"), QStringLiteral("120101"));
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare, {ChooseQuarter(2013, 1)}));
        ClearShownMessages();
        run.Run(CmdImport, {ChooseFile(exported)});
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("导入数据成功"))) << ShownMessages().join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 2500);
        EXPECT_EQ(run.Book()->TextRC(3, 3), "120101222333444") << "the taxpayer's own data after the import";
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        run.Run(CmdSave);

        // A file that is no declaration changes nothing.
        WriteWholeFile(files.filePath(QStringLiteral("other.xml")), "<?xml version=\"1.0\"?><Other/>");
        ClearShownMessages();
        run.Run(CmdImport, {ChooseFile(files.filePath(QStringLiteral("other.xml")))});
        EXPECT_EQ(ShownMessages(), QStringList{"无法读取数据, 请检查文件内容。"});
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 2500);
        run.CloseTab();
    }), ExitNormal);
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.Select(QStringLiteral("天津海港物流有限公司"));
        ASSERT_TRUE(run.Open(caption, run.manager->actOpenDeclare));
        EXPECT_DOUBLE_EQ(run.Book()->NumberRC(7, 6), 2500);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(PrepayEndToEnd, WithoutItsDefinitionsTheProgramStartsAndSaysWhy)
{
    QFile::remove(folder.Path() + QStringLiteral("Levyplan.xml"));
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        EXPECT_EQ(run.Node(QuarterlyEntry), nullptr);
    }), ExitNormal);
    EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("找不到申报定义文件"))) << ShownMessages().join(u'\n').toStdString();
}

TEST_F(PrepayEndToEnd, HelpShowsThePageOfEachPrepaymentKind)
{
    folder.AddFolder(QStringLiteral("help"));
    // On the way the windows that the help pages show are taken as pictures.
    const auto helpShows = [](TPrepayRun& run, const QString& page) {
        ExpectHelpPage({[&] { PressKey(run.window, Qt::Key_F1, Qt::ControlModifier); }}, page);
    };
    EXPECT_EQ(RunProgram<TPrepayRun>(folder.Path(), [&](TPrepayRun& run) {
        run.NewTaxpayer(QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("110105"));
        const auto withPicture = [&](const QString& name, TModalDriver::TStep step) -> TModalDriver::TStep {
            return [=](QWidget* window) {
                SaveHelpPicture(window, name);
                step(window);
            };
        };
        ASSERT_TRUE(run.Open(QuarterlyEntry, run.manager->actNewDeclare,
                             {withPicture(QStringLiteral("prepay-properties"), ChooseQuarter(2025, 1))}));
        SaveHelpPicture(run.window, QStringLiteral("prepay-quarter"));
        helpShows(run, QStringLiteral("kind-3002.html"));
        run.CloseTab();

        // The monthly return's dialog has the months where the quarterly one has the quarters.
        ASSERT_TRUE(run.Open(QStringLiteral("新建〔企业所得税月报〕"), run.manager->actNewDeclare, {ChooseQuarter(2025, 3)}));
        helpShows(run, QStringLiteral("kind-3001.html"));
        run.CloseTab();

        ASSERT_TRUE(run.Open(WithholdingEntry, run.manager->actNewDeclare, {ChooseDay(QDate(2025, 3, 10))}));
        SaveHelpPicture(run.window, QStringLiteral("withholding"));
        helpShows(run, QStringLiteral("kind-3101.html"));
        EXPECT_TRUE(ShownMessages().isEmpty()) << ShownMessages().join(u'\n').toStdString();
    }), ExitNormal);
}
