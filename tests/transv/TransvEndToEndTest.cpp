// The legacy data notes provider in the real program: the note after start, the list of the
// converted declarations beside the files that could not be converted, the confirmation of
// taxpayers the register does not know, the import into the register, and the switch that stops
// the check at later starts.
#include "DeclareTree.h"
#include "FramerImpl.h"
#include "HostPages.h"
#include "HostStartup.h"
#include "HostTestUtil.h"
#include "LegacyDataFiles.h"
#include "Main.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDialogs.h"
#include "QvHelp.h"
#include "QvIniFile.h"
#include "ReportEINFO.h"
#include "TaxpayerManagerFrm.h"
#include "TaxpayerTree.h"
#include "UnitLevyplan.h"
#include "WizardDriver.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

const QString ImportedText = QStringLiteral("所选数据已经成功导入。");
const QString DamagedText = QStringLiteral("无法导入: 文件已损坏或不是老版本的申报数据文件");

// The same file with the length of its first report block running past its end.
QByteArray Damaged(QByteArray bytes)
{
    bytes[Fgn2004::HeaderSize + 4 + 3] = 0x70;
    return bytes;
}

QStringList RowTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

// The dialog of the import and its parts, for a step of the modal driver.
struct TImportDialog {
    QDialog* Dialog;
    QTreeWidget* List;
    QPushButton* Ok;
    QCheckBox* Disable;

    explicit TImportDialog(QWidget* window)
        : Dialog(qobject_cast<QDialog*>(window)), List(window->findChild<QTreeWidget*>(QStringLiteral("lvFiles"))),
          Ok(window->findChild<QPushButton*>(QStringLiteral("OkButton"))),
          Disable(window->findChild<QCheckBox*>(QStringLiteral("cbDisable")))
    {
        EXPECT_STREQ(window->metaObject()->className(), "TTransvForm");
    }
    bool IsComplete() const { return Dialog && List && Ok && Disable; }
    QList<QStringList> Rows() const
    {
        QList<QStringList> rows;
        for (int i = 0; i < List->topLevelItemCount(); ++i)
            rows << RowTexts(List->topLevelItem(i));
        return rows;
    }
    // Toggles the row's check box from the keyboard, answering the windows it opens with `steps`.
    void Toggle(int row, QList<TModalDriver::TStep> steps = {})
    {
        List->setCurrentItem(List->topLevelItem(row));
        TModalDriver driver(std::move(steps));
        QTest::keyClick(List, Qt::Key_Space);
        EXPECT_EQ(driver.StepsLeft(), 0) << "row " << row;
        EXPECT_EQ(driver.UnexpectedWindows(), 0) << "row " << row;
    }
    bool IsChecked(int row) const { return List->topLevelItem(row)->checkState(0) == Qt::Checked; }
};

// A step that answers the taxpayer editor, after giving the taxpayer `name` when one is given.
TModalDriver::TStep AnswerEditor(bool accept, const QString& name = QString())
{
    return [=](QWidget* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("确认纳税人基本信息"));
        if (!name.isEmpty())
            window->findChild<QLineEdit*>(QStringLiteral("NSRMC"))->setText(name);
        if (accept)
            window->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        else
            qobject_cast<QDialog*>(window)->reject();
    };
}

// One run of the program.
struct TTransvRun {
    TQuivantMainForm* window = nullptr;
    TTaxpayerManager* manager = nullptr;

    QTreeWidget* NotesTree() const { return manager->findChild<QTreeWidget*>(QStringLiteral("vtNotes")); }
    TNoteItem* Note() const
    {
        QTreeWidgetItem* item = NotesTree()->topLevelItem(0);
        return item ? reinterpret_cast<TNoteItem*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
    }
    // Clicks the note as the user does, answering the windows it opens with `steps`.
    void ClickNote(QList<TModalDriver::TStep> steps)
    {
        QTreeWidget* tree = NotesTree();
        ASSERT_TRUE(Note());
        TModalDriver driver(std::move(steps));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
        EXPECT_EQ(driver.StepsLeft(), 0);
        EXPECT_EQ(driver.UnexpectedWindows(), 0);
    }
    IQvTaxpayers* Store() const { return window->Framer()->GetTaxpayers(); }
    TTaxpayerRec* Taxpayer(const QString& id) const
    {
        for (std::int32_t i = 0; i < Store()->GetCount(); ++i)
            if (Store()->GetItem(i)->NSRSBH == id)
                return Store()->GetItem(i);
        return nullptr;
    }
    // The captions of a taxpayer's declarations, with their kinds' codes.
    QStringList Declarations(const QString& id) const
    {
        QStringList captions;
        TTaxpayerRec* taxpayer = Taxpayer(id);
        if (taxpayer && !taxpayer->Declarations)
            Store()->LoadDeclarations(taxpayer, false);
        if (taxpayer && taxpayer->Declarations)
            for (TDeclareRec* decl : *taxpayer->Declarations)
                captions << QStringLiteral("%1 %2").arg(decl->Declare ? decl->Declare->GetCode() : 0).arg(decl->Caption);
        return captions;
    }
    // The years of a taxpayer's declarations, in order.
    QList<int> Years(const QString& id) const
    {
        QList<int> years;
        if (TTaxpayerRec* taxpayer = Taxpayer(id); taxpayer && !Declarations(id).isEmpty())
            for (const TDeclareRec* decl : std::as_const(*taxpayer->Declarations))
                years << SerialToDate(decl->SB).year();
        std::sort(years.begin(), years.end());
        return years;
    }
    bool TreeShows(const QString& name) const
    {
        for (QTreeWidgetItem* item : manager->vtTaxpayers()->Nodes())
            if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item); taxpayer && taxpayer->NSRMC == name)
                return true;
        return false;
    }
    // A foreign-invested taxpayer entered through the taxpayer editor.
    void NewTaxpayer(const QString& name, const QString& id)
    {
        TModalDriver driver({[=](QWidget* editor) {
            editor->findChild<QLineEdit*>(QStringLiteral("NSRMC"))->setText(name);
            editor->findChild<QLineEdit*>(QStringLiteral("NSRSBH"))->setText(id);
            // The registration type is chosen from a list whose text can be typed over.
            editor->findChild<QComboBox*>(QStringLiteral("ZCLX"))->lineEdit()->setText(QStringLiteral("310"));
            editor->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        }});
        manager->actNewTaxpayer->trigger();
        EXPECT_EQ(driver.StepsLeft(), 0);
    }
};

class TransvEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedData = qgetenv("QVDECLARE_DATA");
        qputenv("QVDECLARE_DATA", QFile::encodeName(m_data.path()));
        for (const QString& name : RequiredModuleNames() + QStringList{"actlog", "stdparams", "codebook", "qvsheet",
                                                                        "qvsheetview", "ratebook", "Levyplan_FGN_2004",
                                                                        "transv"})
            m_program.AddModule(name);
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
    }
    void TearDown() override
    {
        StopAnsweringMessages();
        qputenv("QVDECLARE_DATA", m_savedData);
    }

    // The folder in which the previous version kept its data files.
    QString DataFolder() const { return m_documents.Path(); }
    void Put(const QString& name, const QByteArray& bytes) { m_documents.Put(name, bytes); }
    void AddHelp() { m_program.AddFolder(QStringLiteral("help")); }

    int RunProgram(const std::function<void(TTransvRun&)>& work)
    {
        return RunProgramWith(m_program.Path(), [&work](TQuivantMainForm* window, TTaxpayerManager* manager) {
            TTransvRun run{window, manager};
            work(run);
        });
    }
    // A run that waits well past the check after start and expects no note.
    void ExpectNoNote()
    {
        EXPECT_EQ(RunProgram([](TTransvRun& run) {
            WaitFor([] { return false; }, 2500);
            EXPECT_EQ(run.NotesTree()->topLevelItemCount(), 0);
        }), ExitNormal);
    }

    TLegacyDataFolder m_documents;
    QTemporaryDir m_data;

private:
    TTestProgramFolder m_program;
    QByteArray m_savedData;
};

}  // namespace

TEST_F(TransvEndToEnd, AGoodFileIsImportedAndADamagedOneListedWithItsReason)
{
    const QString id = QStringLiteral("110101234567890");
    const QString name = QStringLiteral("北京华远电子有限公司");
    const QString fileName = id + QStringLiteral("(2006).etf");
    const QByteArray good = LegacyFile(id, name, 2006);
    Put(fileName, good);
    Put(QStringLiteral("damaged.ETF"), Damaged(good));
    // Not data files of the folder: a hidden file, a folder, a pipe and a link out of the documents.
    Put(QStringLiteral(".hidden.etf"), good);
    QDir().mkpath(DataFolder() + QStringLiteral("folder.etf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(DataFolder() + QStringLiteral("pipe.etf")).constData(), 0600), 0);
    QTemporaryDir elsewhere;
    WriteWholeFile(elsewhere.filePath(QStringLiteral("outside.etf")), good);
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("outside.etf")), DataFolder() + QStringLiteral("outside.etf")));

    EXPECT_EQ(RunProgram([&](TTransvRun& run) {
        ASSERT_TRUE(WaitFor([&] { return run.Note() != nullptr; }, 10000)) << "no note after start";
        EXPECT_EQ(run.Note()->Text, QStringLiteral("发现老版本的ETF数据文件(2个), 单击此处自动导入这些数据..."));
        EXPECT_EQ(run.Note()->Link, 1);

        run.ClickNote({[&](QWidget* window) {
            TImportDialog dialog(window);
            ASSERT_TRUE(dialog.IsComplete());
            EXPECT_EQ(dialog.Dialog->windowTitle(), QStringLiteral("导入原有涉外企业所得税申报系统报表数据"));
            EXPECT_EQ(dialog.Rows(), (QList<QStringList>{{id, name, "A", "2006", fileName},
                                                         {"", DamagedText, "", "", "damaged.ETF"}}));
            EXPECT_FALSE(dialog.Ok->isEnabled()) << "nothing is chosen yet";
            EXPECT_FALSE(dialog.List->topLevelItem(1)->flags() & Qt::ItemIsUserCheckable);
            dialog.Toggle(1);
            EXPECT_FALSE(dialog.Ok->isEnabled());

            // A taxpayer the register does not know is confirmed before its declaration is chosen.
            dialog.Toggle(0, {AnswerEditor(true)});
            EXPECT_TRUE(dialog.IsChecked(0));
            EXPECT_TRUE(dialog.Ok->isEnabled());
            EXPECT_TRUE(dialog.Dialog->grab().save(TestOutputPath(QStringLiteral("transv-import.png"))));
            dialog.Ok->click();
        }});
        EXPECT_EQ(ShownMessages(), QStringList{ImportedText});
        ASSERT_NE(run.Taxpayer(id), nullptr);
        EXPECT_EQ(run.Taxpayer(id)->NSRMC, name);
        EXPECT_EQ(run.Declarations(id), QStringList{QStringLiteral("2004 2006年度所得税申报表")});
        EXPECT_TRUE(run.TreeShows(name));
    }), ExitNormal);

    // The declaration's data are the file's bytes.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("transv-check"));
        db.setDatabaseName(m_data.filePath(QStringLiteral("Qvdata.db")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(QStringLiteral("select DS from QVT_SBB"), db);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toByteArray(), good);
        EXPECT_FALSE(query.next());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("transv-check"));
}

TEST_F(TransvEndToEnd, OnlyChosenDeclarationsOfKnownOrConfirmedTaxpayersAreImported)
{
    const QString knownId = QStringLiteral("110101111111111");
    const QString known = QStringLiteral("北京已有贸易有限公司");
    const QString newId = QStringLiteral("310101222222222");
    const QString confirmed = QStringLiteral("上海新确认科技有限公司");
    Put(knownId + QStringLiteral("(2006).etf"), LegacyFile(knownId, known, 2006));
    Put(knownId + QStringLiteral("(2005).etf"), LegacyFile(knownId, known, 2005));
    Put(newId + QStringLiteral("(2006).etf"), LegacyFile(newId, QStringLiteral("上海旧名科技有限公司"), 2006));
    Put(QStringLiteral("readme.etf"), QByteArrayLiteral("not a declaration"));

    EXPECT_EQ(RunProgram([&](TTransvRun& run) {
        run.NewTaxpayer(known, knownId);
        ASSERT_NE(run.Taxpayer(knownId), nullptr);
        ASSERT_TRUE(WaitFor([&] { return run.Note() != nullptr; }, 10000)) << "no note after start";

        // Refusing the editor refuses the check; Cancel imports nothing and says nothing, but the
        // switch is written at once.
        run.ClickNote({[&](QWidget* window) {
            TImportDialog dialog(window);
            ASSERT_TRUE(dialog.IsComplete());
            const QList<QStringList> rows = dialog.Rows();
            ASSERT_EQ(rows.size(), 4);
            EXPECT_EQ(rows[0].mid(3), (QStringList{"2005", knownId + "(2005).etf"})) << "by taxpayer, then by year";
            EXPECT_EQ(rows[1].mid(3), (QStringList{"2006", knownId + "(2006).etf"}));
            EXPECT_EQ(rows[2].mid(3), (QStringList{"2006", newId + "(2006).etf"}));
            EXPECT_EQ(rows[3], (QStringList{"", DamagedText, "", "", "readme.etf"}));
            dialog.Toggle(2, {AnswerEditor(false)});
            EXPECT_FALSE(dialog.IsChecked(2));
            EXPECT_FALSE(dialog.Ok->isEnabled());
            EXPECT_FALSE(dialog.Disable->isChecked());
            dialog.Disable->click();
            EXPECT_EQ(TQvIniFile(SettingsFileName()).ReadString("Settings", "Transvert", QString()), QStringLiteral("0"));
            dialog.Dialog->reject();
        }});
        EXPECT_TRUE(ShownMessages().isEmpty());
        EXPECT_EQ(run.Store()->GetCount(), 1);
        EXPECT_TRUE(run.Declarations(knownId).isEmpty());

        // Another click repeats the import: the known taxpayer's declaration is chosen without a
        // question, the new taxpayer's after its confirmed (renamed) basic information.
        run.ClickNote({[&](QWidget* window) {
            TImportDialog dialog(window);
            ASSERT_TRUE(dialog.IsComplete());
            EXPECT_TRUE(dialog.Disable->isChecked()) << "the switch as written";
            dialog.Toggle(1);
            EXPECT_TRUE(dialog.IsChecked(1));
            dialog.Toggle(2, {AnswerEditor(true, confirmed)});
            EXPECT_TRUE(dialog.IsChecked(2));
            dialog.Toggle(2);
            dialog.Toggle(2);
            EXPECT_TRUE(dialog.IsChecked(2)) << "a confirmed taxpayer is asked once";
            dialog.Ok->click();
        }});
        EXPECT_EQ(ShownMessages(), QStringList{ImportedText});
        EXPECT_EQ(run.Declarations(knownId), QStringList{QStringLiteral("2004 2006年度所得税申报表")})
            << "the declaration left unchosen is skipped";
        EXPECT_EQ(run.Taxpayer(knownId)->NSRMC, known);
        ASSERT_NE(run.Taxpayer(newId), nullptr);
        EXPECT_EQ(run.Taxpayer(newId)->NSRMC, confirmed);
        EXPECT_EQ(run.Taxpayer(newId)->Params->GetValueText(QStringLiteral("NSRMC")), confirmed);
        EXPECT_EQ(run.Declarations(newId), QStringList{QStringLiteral("2004 2006年度所得税申报表")});
        EXPECT_TRUE(run.TreeShows(confirmed));
    }), ExitNormal);

    // The switch stops the check at the next start.
    ExpectNoNote();
}

// One enterprise's files whose pages name its id differently: a year before the id was extended
// and one after (the header the same 15 characters), a year whose page names no id beside one
// naming the unified code. Each enterprise is listed and imported as one taxpayer under its whole
// id, and the register holds them so after a restart. A page without an id whose header begins
// two enterprises' codes goes to the one of its name; the file of a third name is not taken.
TEST_F(TransvEndToEnd, OneEnterprisesFilesAreOneTaxpayerUnderItsWholeId)
{
    const QString extended = QStringLiteral("31011560011223301"), code = QStringLiteral("91310115600119931H"),
                  sibling = QStringLiteral("91310115600119942M");
    const QString pujiang = QStringLiteral("上海浦江精密机械有限公司"), shenjiang = QStringLiteral("上海申江电子有限公司"),
                  shenlian = QStringLiteral("上海申联贸易有限公司");
    Put(QStringLiteral("a2005.etf"), LegacyFile(extended.left(15), pujiang, 2005));
    Put(QStringLiteral("a2006.etf"), LegacyFile(extended, pujiang, 2006));
    Put(QStringLiteral("b2005.etf"), LegacyFile(code, shenjiang, 2005, QStringLiteral("310"), QString()));
    Put(QStringLiteral("b2006.etf"), LegacyFile(code, shenjiang, 2006));
    Put(QStringLiteral("c2006.etf"), LegacyFile(sibling, shenlian, 2006));
    Put(QStringLiteral("d2004.etf"), LegacyFile(code, QStringLiteral("某公司"), 2004, QStringLiteral("310"), QString()));

    EXPECT_EQ(RunProgram([&](TTransvRun& run) {
        ASSERT_TRUE(WaitFor([&] { return run.Note() != nullptr; }, 10000)) << "no note after start";
        run.ClickNote({[&](QWidget* window) {
            TImportDialog dialog(window);
            ASSERT_TRUE(dialog.IsComplete());
            EXPECT_EQ(dialog.Rows(), (QList<QStringList>{{extended, pujiang, "A", "2005", "a2005.etf"},
                                                         {extended, pujiang, "A", "2006", "a2006.etf"},
                                                         {code, shenjiang, "A", "2005", "b2005.etf"},
                                                         {code, shenjiang, "A", "2006", "b2006.etf"},
                                                         {sibling, shenlian, "A", "2006", "c2006.etf"},
                                                         {"", DamagedText, "", "", "d2004.etf"}}));
            // Each taxpayer is confirmed once, with its first file.
            for (int row = 0; row < 5; ++row)
                dialog.Toggle(row, row % 2 == 0 ? QList<TModalDriver::TStep>{AnswerEditor(true)} : QList<TModalDriver::TStep>{});
            dialog.Ok->click();
        }});
        EXPECT_EQ(ShownMessages(),
                  (QStringList{QStringLiteral("以下数据文件中的纳税人识别号是其他纳税人识别号的开头部分，无法确定数据所属的纳税人，没有导入：\r\n"
                                              "d2004.etf：%1、%2").arg(code, sibling),
                               ImportedText}));
    }), ExitNormal);

    EXPECT_EQ(RunProgram([&](TTransvRun& run) {
        QStringList ids;
        for (std::int32_t i = 0; i < run.Store()->GetCount(); ++i)
            ids << run.Store()->GetItem(i)->NSRSBH;
        ids.sort();
        EXPECT_EQ(ids, (QStringList{extended, code, sibling}));
        for (const QString& id : {extended, code}) {
            EXPECT_EQ(run.Years(id), (QList<int>{2005, 2006})) << id.toStdString();
            EXPECT_EQ(run.Taxpayer(id)->Params->GetValueText(QStringLiteral("NSRSBH")), id);
        }
        EXPECT_TRUE(run.TreeShows(pujiang) && run.TreeShows(shenjiang) && run.TreeShows(shenlian));
    }), ExitNormal);
}

TEST_F(TransvEndToEnd, FilesOfWhichNoneConvertsAreListedWithTheirReasons)
{
    Put(QStringLiteral("damaged.etf"), Damaged(LegacyFile(QStringLiteral("110101234567890"), QStringLiteral("某公司"), 2006)));
    Put(QStringLiteral("notes.etf"), QByteArrayLiteral("not a declaration"));

    EXPECT_EQ(RunProgram([&](TTransvRun& run) {
        ASSERT_TRUE(WaitFor([&] { return run.Note() != nullptr; }, 10000)) << "no note after start";
        run.ClickNote({[&](QWidget* window) {
            TImportDialog dialog(window);
            ASSERT_TRUE(dialog.IsComplete());
            QList<QStringList> rows = dialog.Rows();
            std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) { return a[4] < b[4]; });
            EXPECT_EQ(rows, (QList<QStringList>{{"", DamagedText, "", "", "damaged.etf"}, {"", DamagedText, "", "", "notes.etf"}}));
            EXPECT_FALSE(dialog.Ok->isEnabled());
            dialog.Dialog->reject();
        }});
        EXPECT_TRUE(ShownMessages().isEmpty());
        EXPECT_EQ(run.Store()->GetCount(), 0);
    }), ExitNormal);
}

TEST_F(TransvEndToEnd, NoFilesNoNote)
{
    ExpectNoNote();
}

TEST_F(TransvEndToEnd, AnImportedReturnOfAForeignInvestedEnterpriseOpensWithItsHelpPage)
{
    AddHelp();
    const QString id = QStringLiteral("110101234567890");
    Put(id + QStringLiteral("(2006).etf"), LegacyFile(id, QStringLiteral("北京华远电子有限公司"), 2006));
    // On the way the windows that the help pages show are taken as pictures.
    EXPECT_EQ(RunProgram([&](TTransvRun& run) {
        run.window->resize(1180, 780);
        ASSERT_TRUE(WaitFor([&] { return run.Note() != nullptr; }, 10000)) << "no note after start";
        run.ClickNote({[&](QWidget* window) {
            TImportDialog dialog(window);
            ASSERT_TRUE(dialog.IsComplete());
            dialog.Toggle(0, {AnswerEditor(true)});
            SaveHelpPicture(dialog.Dialog, QStringLiteral("legacy-import"));
            dialog.Ok->click();
        }});
        EXPECT_EQ(ShownMessages(), QStringList{ImportedText});

        // The taxpayer's list offers the imported return, which opens in its tab.
        for (QTreeWidgetItem* item : run.manager->vtTaxpayers()->Nodes())
            if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item); taxpayer && taxpayer->NSRSBH == id)
                run.manager->vtTaxpayers()->setCurrentItem(item);
        TDeclareNode* imported = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (TDeclareNode* node : run.manager->vtDeclares()->Nodes())
                if (node->Caption == QStringLiteral("2006年度所得税申报表"))
                    imported = node;
            return imported != nullptr;
        }));
        run.manager->vtDeclares()->setCurrentItem(imported);
        run.manager->actOpenDeclare->trigger();
        ASSERT_TRUE(WaitFor([&] { return run.window->WinPages()->count() == 2; }));
        SaveHelpPicture(run.window, QStringLiteral("fgn2004"));
        ExpectHelpPage({[&] { PressKey(run.window, Qt::Key_F1, Qt::ControlModifier); }}, QStringLiteral("kind-2004.html"));
    }), ExitNormal);
}
