// The backup and restore wizard through the store's Backup and Restore, on real databases and
// real archives; its dialogs are driven by the tests.
#include "ArchiveZip.h"
#include "ExchangePair.h"
#include "QvConst.h"
#include "QvDate.h"
#include "QvDeclareCommands.h"
#include "QvModules.h"
#include "QvTaxpayerId.h"
#include "StoreKit.h"
#include "TestUtil.h"
#include "WizardDriver.h"
#include "ZipEntries.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>
#include <zip.h>

namespace {

// A driver whose every step must have been used, with no other window seen.
class TCheckedDriver : public TModalDriver {
public:
    using TModalDriver::TModalDriver;
    // The checks run when the driver goes out of scope, so a test puts it in the same block as the
    // store call it serves. Leaving that block proves the scripted windows came up and nothing
    // else did.
    ~TCheckedDriver()
    {
        EXPECT_EQ(StepsLeft(), 0) << "windows that never came up";
        EXPECT_EQ(UnexpectedWindows(), 0);
    }
};

// Finds a widget by its Qt object name and its type, at any depth below the window, since
// findChild searches recursively by default. The tests reach the dialogs through these names, so
// renaming a widget in a form breaks them here with the missing name in the message.
template <typename T>
T* Child(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// click() runs the connected handlers before it returns, so a step may read the log or the button
// states on its very next line. A disabled button ignores the click.
void Click(QWidget* window, const char* button) { Child<QPushButton>(window, button)->click(); }

// Every row of both tables as text, ordered by key; blobs as hex.
QStringList Snapshot(const QSqlDatabase& db)
{
    QStringList rows;
    // Taxpayers come first, then declarations, each sorted by its key, so two snapshots compare
    // equal whatever order the rows were inserted in. Selecting every column means a column added
    // to either table is compared too.
    for (const char* sql : {"SELECT * FROM QVT_NSR ORDER BY NID", "SELECT * FROM QVT_SBB ORDER BY DID"}) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QLatin1String(sql)));
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) {
                const QVariant value = query.value(i);
                // A blob turned straight into text would be decoded as characters, and different
                // bytes could end up looking alike; hex keeps each byte visible. A NULL and an
                // empty blob both come out as empty text, so a snapshot does not tell these two
                // apart.
                values.append(value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex())
                                                                       : value.toString());
            }
            rows.append(values.join(u'|'));
        }
    }
    return rows;
}

// Gives the first column of the first row, or an invalid QVariant when no row matches. Tests that
// a row is absent rely on this: they select the constant 1 and check isValid(), which cannot be
// confused with a column that happens to be empty.
QVariant Value(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    // Values are bound in list order to the question marks of the statement.
    for (const QVariant& value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << sql.toStdString();
    return query.next() ? query.value(0) : QVariant();
}

TTaxpayerRow TaxpayerRow(const QString& nid, const QString& nsrsbh, const QString& name, const QByteArray& params = {})
{
    return {nid, nsrsbh, name, QStringLiteral("QY"), params};
}

// Fills a declaration row with fixed dates as day serials: 45658 is 2025-01-01, 46022 is
// 2025-12-31, and 46000.5 is noon on 2025-12-09, which the XML shows as "2025-12-09 12:00:00".
// Tests that edit the XML search for these exact texts, so changing a number here means changing
// them as well.
TDeclareRow DeclareRow(const QString& did, const QString& caption, const QByteArray& data, int bid = TStoreSession::Annual)
{
    TDeclareRow row;
    row.DID = did;
    row.BID = bid;
    // Deliberately no real taxpayer id: the tests expect a restored row to carry the id of the
    // taxpayer it was restored into, so this text must not turn up in the database.
    row.TPID = QStringLiteral("WHATEVER");
    row.CT = 46000.5;
    row.LT = 46001.25;
    row.SB = 45658;
    row.SE = 46022;
    row.ST = 46022;
    row.FLAGS = 1;
    row.CAPTION = caption;
    row.DS = data;
    return row;
}

// Makes a fixed, readable declaration id by padding n to twelve decimal digits: Did(2) is
// {00000000-0000-4000-8000-000000000002}. Fixed ids let a test find the same declaration in the
// XML and in the database.
QString Did(int n) { return QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')); }

// A pair in a folder: taxpayers of kind QY with their declarations.
void WritePair(const QString& folder, const QList<std::pair<TTaxpayerRow, QList<TDeclareRow>>>& taxpayers)
{
    // The order follows from the nodes: a taxpayer needs the kind's node and a declaration needs
    // the node AddTaxpayer hands back. An ASSERT in this helper leaves the helper alone, not the
    // calling test, which then goes on with an unfinished pair and a recorded failure.
    TExchangeWriter writer(folder);
    ASSERT_TRUE(writer.Open(nullptr));
    const TXmlNode kind = writer.AddKind(QStringLiteral("QY"), QStringLiteral("企业纳税人"));
    for (const auto& [taxpayer, declarations] : taxpayers) {
        TXmlNode node = nullptr;
        ASSERT_TRUE(writer.AddTaxpayer(kind, taxpayer, &node));
        for (const TDeclareRow& row : declarations)
            ASSERT_TRUE(writer.AddDeclaration(node, row));
    }
    ASSERT_TRUE(writer.Finish(nullptr));
}

// Changes the written XML as raw bytes to make records the tests cannot give through
// TExchangeWriter's rows. Every occurrence of the text is replaced, so callers include something
// unique, such as a declaration id, in what they search for.
void EditXml(const QString& folder, const QByteArray& from, const QByteArray& to)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Qvdata.xml"));
    QByteArray xml = ReadWholeFile(file);
    // Without this check a change in how the writer lays out its elements would leave the file
    // unedited, and the test would quietly run on a good pair.
    ASSERT_TRUE(xml.contains(from)) << from.constData();
    WriteWholeFile(file, xml.replace(from, to));
}

QString ZipOf(const QString& folder, const QString& archive)
{
    QString error;
    // Packs the two files of the pair under their bare names, at the top level of the archive. A
    // pair in a sub-folder is treated as no data, as the tests of refused archives show.
    EXPECT_TRUE(WriteArchive(archive, folder, {QStringLiteral("Qvdata.xml"), QStringLiteral("Qvdata.dat")}, &error));
    return archive;
}

// Gives each test its own session with an open store and a temporary folder for archives. Message
// boxes are answered automatically and recorded, so tests choose the answer beforehand and read
// the texts afterwards.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answer and recorded messages outlive a single test, so both are set back here. Tests
        // that need 是 or 否 change the answer later, before the call that asks.
        AutoAnswerMessages(QMessageBox::Ok);
        ClearShownMessages();
        Session.emplace(StoreProgramFolder().Path());
        ASSERT_TRUE(Session->IsReady());
        ASSERT_EQ(Session->Store->Open(), 0);
    }
    void TearDown() override { Session.reset(); }


    // Puts a taxpayer in the register and returns the record the store goes on using: tests later
    // see a restore's changes through this same pointer. The parameters are "params of " and the
    // id, so a test can tell the register's own parameters from those of a backup.
    TTaxpayerRec* AddTaxpayer(const QString& nid, const QString& nsrsbh, const QString& name,
                              const QString& kind = QStringLiteral("QY"))
    {
        TTaxpayerRec* taxpayer = TStoreSession::NewTaxpayer(nid, kind, name, "params of " + nid.toLatin1());
        // The number has to be set before the store adds the record, or the new row would be
        // written without it.
        taxpayer->NSRSBH = nsrsbh;
        EXPECT_EQ(Session->Store->AddTaxpayer(taxpayer), 0);
        return taxpayer;
    }
    TDeclareRec* AddDeclaration(TTaxpayerRec* taxpayer, TTestDeclare& kind, int st, const QByteArray& data)
    {
        // Declarations stays null until the taxpayer's list is loaded. It is loaded here once,
        // before the first declaration is made; later calls for the same taxpayer reuse the list.
        if (!taxpayer->Declarations) {
            EXPECT_EQ(Session->Store->LoadDeclarations(taxpayer, false), 0);
        }
        TDeclareRec* decl = Session->Store->NewDeclaration(taxpayer, &kind);
        EXPECT_NE(decl, nullptr);
        decl->ST = st;
        // Kind name and serial give a caption such as "测试年报 46022", the text the questions of a
        // restore quote when they name a declaration.
        decl->Caption = QStringLiteral("%1 %2").arg(kind.GetName()).arg(st);
        *TTestDeclare::Data(decl) = data;
        // Saving comes last so that the row takes the date, the caption and the data set above. A
        // test that changes the record afterwards has to save it again.
        EXPECT_EQ(Session->Store->SaveDeclaration(decl), 0);
        return decl;
    }
    QSqlDatabase Db() const { return Session->Db(); }
    QString Log(QWidget* window) const { return Child<QTextEdit>(window, "LogEdit")->toPlainText(); }

    // Optional so that a test can replace it in mid-run: emplace destroys the old session before
    // it builds the new one, and the new one begins with an empty register. Reopen, by contrast,
    // goes on with the same database.
    std::optional<TStoreSession> Session;
    QTemporaryDir Files;
};

// Saves a register, restores it into an empty one and compares all columns of all rows. A taxpayer
// of the unregistered kind ZZ and a declaration of type 9999 are put in as well and must stay out
// of the backup, so they are taken out of the expected rows.
TEST_F(WizardTest, BackupThenRestoreIntoAnEmptyRegisterGivesIdenticalRows)
{
    TTaxpayerRec* a = AddTaxpayer(QStringLiteral("A0000000000000000000000000000001"), QStringLiteral("91110000A"),
                                  QStringLiteral("甲公司 镕 😀 <&>"));
    TTaxpayerRec* b = AddTaxpayer(QStringLiteral("B0000000000000000000000000000002"), QStringLiteral("91110000B"),
                                  QStringLiteral("乙个体"), QStringLiteral("GT"));
    AddTaxpayer(QStringLiteral("C0000000000000000000000000000003"), QStringLiteral("C"), QStringLiteral("未登记性质"),
                QStringLiteral("ZZ"));
    // The length is given because the data begin with a zero byte, at which a plain C string would
    // end: two control bytes and the ten characters of " data of a" make 12.
    TDeclareRec* first = AddDeclaration(a, Session->AnnualKind, 46022, QByteArray("\x00\x01 data of a", 12));
    // Fields that are easily lost on the way through XML: a time with milliseconds, a hint with a
    // line break and flags with several bits set. AddDeclaration has already saved the record,
    // hence the second save.
    first->DT = DateTimeToSerial(QDateTime(QDate(2025, 12, 9), QTime(10, 11, 12, 345)));
    first->Hint = QStringLiteral("提示\n第二行");
    first->Flags = 0x7F02;
    ASSERT_EQ(Session->Store->SaveDeclaration(first), 0);
    // One blob of 70000 bytes, which is more than 64 KiB, and one empty blob next to it, so that
    // both a long and a zero length pass through the archive.
    AddDeclaration(a, Session->QuarterlyKind, 45930, QByteArray(70000, 'q'));
    AddDeclaration(b, Session->AnnualKind, 45657, QByteArray());
    // Written by plain SQL because the helper makes declarations from a kind object, and this row
    // is to have a type that belongs to none.
    QSqlQuery(Db()).exec(QStringLiteral("INSERT INTO QVT_SBB (DID, BID, TPID, DS) VALUES ('{U}', 9999, '%1', x'01')").arg(a->NID));
    QStringList expected = Snapshot(Db());
    expected.removeIf([](const QString& row) { return row.contains(QStringLiteral("未登记性质")) || row.startsWith(u"{U}"); });
    // Two taxpayers and three declarations remain. The count guards against a filter that removes
    // too much, which would weaken the comparison below.
    ASSERT_EQ(expected.size(), 5);

    const QString archive = Files.filePath(QStringLiteral("备份.zip"));
    QString status;
    {
        // The steps are used in order: the first answers the file dialog, the second drives the
        // wizard. The label is read into a local because the form is gone once Backup returns.
        TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                 form->grab().save(TestOutputPath(QStringLiteral("backup-wizard.png")));
                                 status = Child<QLabel>(form, "ExportStatic")->text();
                                 Click(form, "OkBtn");
                             }});
        EXPECT_EQ(Session->Store->Backup(QString()), 0);
    }
    EXPECT_EQ(status, QStringLiteral("已选中 2 个纳税人 ( 3 个申报)"));
    // Compares the whole list, so a second message of any sort would fail the test as well.
    EXPECT_EQ(ShownMessages(), QStringList(QStringLiteral("成功备份数据到文件：\r\n") + archive));
    EXPECT_EQ(QDir(Files.path()).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("备份.zip")))
        << "nothing is left beside the archive";

    // A new session means an empty register, so every row found after the restore must have come
    // from the archive.
    Session.emplace(StoreProgramFolder().Path());
    ASSERT_EQ(Session->Store->Open(), 0);
    QString log;
    {
        TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                 Click(form, "OkBtn");
                                 log = Log(form);
                                 // After a run the wizard stays open to show its log: the start
                                 // button is hidden and the cancel button becomes 关闭. Closing with
                                 // that button then counts as success, and Restore returns 0.
                                 EXPECT_FALSE(Child<QPushButton>(form, "OkBtn")->isVisible());
                                 EXPECT_EQ(Child<QPushButton>(form, "CancelBtn")->text(), QStringLiteral("关闭(&C)"));
                                 Click(form, "CancelBtn");
                             }});
        EXPECT_EQ(Session->Store->Restore(QString()), 0);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("导入: 该纳税人被创建并导入基本信息"))) << log.toStdString();
    EXPECT_EQ(Snapshot(Db()), expected);
    // The database was compared above; this looks at the list in memory, which the restore must
    // bring up to date without the store being opened again.
    ASSERT_EQ(Session->Store->GetCount(), 2);
    EXPECT_EQ(Session->Store->GetItem(0)->NSRMC, QStringLiteral("甲公司 镕 😀 <&>"));
    EXPECT_EQ(SavedBytes(Session->Store->GetItem(0)->Params),
              QByteArray("params of A0000000000000000000000000000001"));
}

// A selector has two parts around a comma: the first picks taxpayers by id, or by kind after a
// star; the second picks declarations by year after an exclamation mark, by type after a star, or
// by declaration id. An empty part leaves everything in, and blanks around the parts do not
// matter.
TEST_F(WizardTest, SelectorsChooseTheCheckedNodes)
{
    TTaxpayerRec* a = AddTaxpayer(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("甲"));
    TTaxpayerRec* b = AddTaxpayer(QStringLiteral("B1"), QStringLiteral("2"), QStringLiteral("乙"));
    TTaxpayerRec* c = AddTaxpayer(QStringLiteral("C1"), QStringLiteral("3"), QStringLiteral("丙"), QStringLiteral("GT"));
    AddDeclaration(a, Session->AnnualKind, 46022, "a2025");   // 2025-12-31
    // Serial 45657 is the last day of 2024, one day before 45658, so this declaration falls just
    // outside a selection of 2025.
    TDeclareRec* a2024 = AddDeclaration(a, Session->QuarterlyKind, 45657, "a2024");
    AddDeclaration(b, Session->AnnualKind, 45800, "b2025");
    AddDeclaration(c, Session->QuarterlyKind, 45000, "c2023");
    struct Case {
        QString selector;
        QString status;
    };
    // For " , !2025 " the serials 46022 of A1 and 45800 of B1 lie in 2025, while 45657 and 45000
    // do not. That leaves two taxpayers with one declaration each, and C1 drops out because
    // nothing of it is selected. An unknown id selects nothing, but the wizard still comes up.
    const Case cases[] = {
        {QString(), QStringLiteral("已选中 3 个纳税人 ( 4 个申报)")},
        {QStringLiteral(" , !2025 "), QStringLiteral("已选中 2 个纳税人 ( 2 个申报)")},
        {QStringLiteral("*GT"), QStringLiteral("已选中 1 个纳税人 ( 1 个申报)")},
        {QStringLiteral("A1,"), QStringLiteral("已选中 1 个纳税人 ( 2 个申报)")},
        {QStringLiteral("A1,*3002"), QStringLiteral("已选中 1 个纳税人 ( 1 个申报)")},
        {QStringLiteral("A1,") + GuidToRegistryString(a2024->DID), QStringLiteral("已选中 1 个纳税人 ( 1 个申报)")},
        {QStringLiteral("nobody"), QStringLiteral("已选中 0 个纳税人 ( 0 个申报)")},
    };
    for (const Case& c : cases) {
        QString status;
        QString current;
        TCheckedDriver driver({ChooseFile(Files.filePath(QStringLiteral("x.zip"))), [&](QWidget* form) {
                                 status = Child<QLabel>(form, "ExportStatic")->text();
                                 QTreeWidget* tree = Child<QTreeWidget>(form, "Tree");
                                 current = tree->currentItem() ? tree->currentItem()->text(0) : QString();
                                 Click(form, "CancelBtn");
                             }});
        // Backup returns 1 when the wizard is cancelled. The selection has been made by the time
        // the form is shown, so cancelling is enough to check it.
        EXPECT_EQ(Session->Store->Backup(c.selector), 1) << "cancelled";
        EXPECT_EQ(status, c.status) << c.selector.toStdString();
        // The node the selector picked last is the current one.
        if (c.selector == QStringLiteral("*GT")) {
            EXPECT_EQ(current, QStringLiteral("个体纳税人"));
        }
        // With the second part empty the taxpayer's own node is the current one, not one of its
        // declarations, although both of these are selected.
        if (c.selector == QStringLiteral("A1,")) {
            EXPECT_EQ(current, QStringLiteral("1 - 甲"));
        }
    }
    EXPECT_FALSE(QFile::exists(Files.filePath(QStringLiteral("x.zip"))));
}

TEST_F(WizardTest, AFailedBackupLeavesNoArchive)
{
    AddTaxpayer(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("甲"));
    const QString archive = Files.filePath(QStringLiteral("missing/x.zip"));
    TCheckedDriver driver({ChooseFile(Files.filePath(QStringLiteral("x.zip"))), [&](QWidget* form) {
                             // The path typed into the form replaces the one chosen in the file
                             // dialog. Its folder does not exist, so the archive cannot be
                             // created.
                             Child<QLineEdit>(form, "FileEdit")->setText(archive);
                             Click(form, "OkBtn");
                             EXPECT_TRUE(Child<QPushButton>(form, "OkBtn")->isEnabled()) << "may be tried again";
                             Click(form, "CancelBtn");
                         }});
    // The failure is reported in a message and leaves the form open, so the result comes from the
    // cancel click and is 1.
    EXPECT_EQ(Session->Store->Backup(QString()), 1);
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].startsWith(QStringLiteral("备份数据失败"))) << ShownMessages()[0].toStdString();
    // Nothing may remain in the folder, neither a half-written archive nor a work file.
    EXPECT_TRUE(QDir(Files.path()).isEmpty());
}

// Given a folder, Restore reads the pair there without showing the wizard and leaves existing data
// alone. The pair holds one taxpayer for each path: one matching the register, one new, one marked
// to be skipped, one without declarations, and one whose number belongs to another name.
TEST_F(WizardTest, FolderRestoreRunsWithoutDialogSkippingWhatExists)
{
    TTaxpayerRec* local = AddTaxpayer(QStringLiteral("L"), QStringLiteral("X1"), QStringLiteral("本地"));
    TDeclareRec* kept = AddDeclaration(local, Session->AnnualKind, 46022, "local data");
    const QString keptDid = GuidToRegistryString(kept->DID);
    // The register's taxpayer of an id the pair gives under another name: asked about, even
    // without the dialog; on 否 nothing of the pair is written into it.
    AddTaxpayer(QStringLiteral("M"), QStringLiteral("X6"), QStringLiteral("原名"));
    QTemporaryDir folder;
    WritePair(folder.path(),
              {{TaxpayerRow(QStringLiteral("R"), QStringLiteral("X1"), QStringLiteral("本地"), "remote params"),
                {DeclareRow(keptDid, QStringLiteral("同一申报"), "remote data"),
                 DeclareRow(Did(2), QStringLiteral("新申报"), "new data")}},
               {TaxpayerRow(QStringLiteral("N"), QStringLiteral("X2"), QStringLiteral("新纳税人")),
                {DeclareRow(Did(3), QStringLiteral("不要"), "skipped"), DeclareRow(Did(4), QStringLiteral("要"), "taken")}},
               {TaxpayerRow(QStringLiteral("S"), QStringLiteral("X3"), QStringLiteral("跳过的纳税人")),
                {DeclareRow(Did(5), QStringLiteral("跳过"), "s")}},
               {TaxpayerRow(QStringLiteral("E"), QStringLiteral("X4"), QStringLiteral("无申报")), {}},
               {TaxpayerRow(QStringLiteral("Q"), QStringLiteral("X6"), QStringLiteral("新名")), {DeclareRow(Did(6), QStringLiteral("改名后"), "r")}}});
    // The Skip attribute is put in by editing the XML: here on a single declaration, whose
    // taxpayer is still restored with the other one, and below on a taxpayer, which is then left
    // out with all it holds.
    EditXml(folder.path(), "<SBB><DID>" + Did(3).toLatin1(), "<SBB Skip=\"1\"><DID>" + Did(3).toLatin1());
    EditXml(folder.path(), "<NSR><NID>S</NID>", "<NSR Skip=\"1\"><NID>S</NID>");

    // A driver without steps counts any window as unexpected, which is how the test proves that no
    // dialog appears.
    TCheckedDriver driver(QList<TModalDriver::TStep>{});
    AutoAnswerMessages(QMessageBox::No);
    EXPECT_EQ(Session->Store->Restore(folder.path()), 0);
    ASSERT_EQ(ShownMessages().size(), 1) << ShownMessages().join(u'\n').toStdString();
    EXPECT_TRUE(ShownMessages().first().startsWith(QStringLiteral("要恢复的纳税人“X6 新名”与系统中的纳税人“X6 原名”纳税人识别号相同，名称不同。")));
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT NSRMC FROM QVT_NSR WHERE NID = 'L'")), QStringLiteral("本地"));
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT DS FROM QVT_SBB WHERE DID = ?"), {keptDid}), QByteArray("local data"));
    // The pair calls this taxpayer R, but number and name match the register's L, so the new
    // declaration goes under L.
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID FROM QVT_SBB WHERE DID = ?"), {Did(2)}), QStringLiteral("L"));
    // Owner and data are joined to check both in one query: "N" and "taken" give "Ntaken".
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID || DS FROM QVT_SBB WHERE DID = ?"), {Did(4)}), QStringLiteral("Ntaken"));
    EXPECT_FALSE(Value(Db(), QStringLiteral("SELECT 1 FROM QVT_SBB WHERE DID = ?"), {Did(3)}).isValid());
    // S was marked to be skipped, E has no declarations and so is not created by this restore, and
    // Q was refused with 否.
    EXPECT_FALSE(Value(Db(), QStringLiteral("SELECT 1 FROM QVT_NSR WHERE NID IN ('S', 'E', 'Q')")).isValid());
    EXPECT_FALSE(Value(Db(), QStringLiteral("SELECT 1 FROM QVT_SBB WHERE DID = ?"), {Did(6)}).isValid());
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT NSRMC FROM QVT_NSR WHERE NID = 'M'")), QStringLiteral("原名"));
    // The loaded declarations of the local taxpayer take the new one; the new taxpayer is loaded.
    ASSERT_EQ(local->Declarations->size(), 2);
    EXPECT_EQ(local->Declarations->at(1)->Caption, QStringLiteral("新申报"));
    EXPECT_EQ(local->Declarations->at(1)->Declare, &Session->AnnualKind);
    EXPECT_EQ(local->Declarations->at(1)->PluginData, nullptr);
    // L and M were there before and N is the one taxpayer added, so it stands at index 2.
    ASSERT_EQ(Session->Store->GetCount(), 3);
    EXPECT_EQ(Session->Store->GetItem(2)->NSRMC, QStringLiteral("新纳税人"));
}

// The wizard restores over existing data with 是 given to every question. The declarations cover
// the outcomes one by one: replaced, refused because it is being edited, moved back from another
// taxpayer, refused for an unknown type, and newly created.
TEST_F(WizardTest, OverwritingKeepsLocalIdsBringsBackWhatMovedAndNeverTouchesOpenDeclarations)
{
    TTaxpayerRec* local = AddTaxpayer(QStringLiteral("L"), QStringLiteral("X1"), QStringLiteral("本地"));
    TTaxpayerRec* other = AddTaxpayer(QStringLiteral("O"), QStringLiteral("X9"), QStringLiteral("他人"));
    TDeclareRec* replaced = AddDeclaration(local, Session->AnnualKind, 46022, "local data");
    TDeclareRec* open = AddDeclaration(local, Session->AnnualKind, 45657, "open data");
    TDeclareRec* foreign = AddDeclaration(other, Session->AnnualKind, 46022, "foreign data");
    // The pointer does not lead to a real window object and must never be called through. Being
    // other than null is what marks the declaration as open.
    open->EditWindow = reinterpret_cast<IDeclareEditWindow*>(&open);  // stands for an open window
    const QString replacedDid = GuidToRegistryString(replaced->DID);
    const QString openDid = GuidToRegistryString(open->DID);
    const QString foreignDid = GuidToRegistryString(foreign->DID);
    QTemporaryDir folder;
    WritePair(folder.path(),
              {{TaxpayerRow(QStringLiteral("R"), QStringLiteral("X1"), QStringLiteral("远程"), "remote params"),
                {DeclareRow(replacedDid, QStringLiteral("覆盖"), "remote data"),
                 DeclareRow(openDid, QStringLiteral("编辑中"), "remote open"),
                 DeclareRow(foreignDid, QStringLiteral("他人的"), "remote foreign"),
                 DeclareRow(Did(7), QStringLiteral("未知税种"), "x", 4242), DeclareRow(Did(8), QStringLiteral("新"), "new")}},
               // Not found by number, while the register knows its id under another number (the
               // number was corrected since): on 是 to the question naming both, that row is
               // replaced, with a line that says so.
               {TaxpayerRow(QStringLiteral("O"), QStringLiteral("X5"), QStringLiteral("改号")),
                {DeclareRow(Did(9), QStringLiteral("改号申报"), "n")}}});
    const QString archive = ZipOf(folder.path(), Files.filePath(QStringLiteral("a.zip")));
    QString log;
    QTextCharFormat errorFormat;
    QTextCharFormat replacedFormat;
    {
        TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                 EXPECT_EQ(Child<QLabel>(form, "FileLabel")->text(), QStringLiteral("恢复自(&S)"));
                                 // Clearing this box is what permits overwriting; while it is
                                 // checked, existing records are kept.
                                 Child<QCheckBox>(form, "cbSkipExists")->setChecked(false);
                                 form->grab().save(TestOutputPath(QStringLiteral("restore-wizard.png")));
                                 Click(form, "OkBtn");
                                 form->grab().save(TestOutputPath(QStringLiteral("restore-wizard-log.png")));
                                 log = Log(form);
                                 const QTextDocument* document = Child<QTextEdit>(form, "LogEdit")->document();
                                 // Walks the log line by line and takes the format of each
                                 // matching line's first piece of text, since the colours cannot
                                 // be seen in the plain text.
                                 for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                                 {
                                     if (block.text().contains(QStringLiteral("正在编辑中")))
                                         errorFormat = block.begin().fragment().charFormat();
                                     if (block.text().contains(QStringLiteral("替换")))
                                         replacedFormat = block.begin().fragment().charFormat();
                                 }
                                 Click(form, "CancelBtn");
                             }});
        // Set after the driver is made but before Restore, which is soon enough because the
        // questions come up while Restore runs.
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_EQ(Session->Store->Restore(QString()), 0);
    }
    // The same id under another name, and another id and name under the same number: each asked
    // about, naming both, what differs and the id 是 keeps; a declaration another taxpayer holds
    // is asked about before it moves, naming that taxpayer and the declaration.
    EXPECT_EQ(ShownMessages(), (QStringList{QStringLiteral("要恢复的纳税人“X1 远程”与系统中的纳税人“X1 本地”纳税人识别号相同，名称不同。"
                                                           "\r\n\r\n选择〔是〕将用要恢复的纳税人覆盖系统中的纳税人“X1 本地”，纳税人识别号为“X1”；\r\n"
                                                           "选择〔否〕将不恢复该纳税人及其申报数据。"),
                                            QStringLiteral("要恢复的申报数据“测试年报 46022”在系统中属于纳税人“X9 他人”，不属于要恢复的纳税人“X1 本地”。"
                                                           "\r\n\r\n选择〔是〕将该申报数据从纳税人“X9 他人”移至纳税人“X1 本地”，并用要恢复的申报数据覆盖；\r\n"
                                                           "选择〔否〕将不恢复该申报数据，纳税人“X9 他人”的“测试年报 46022”不变。"),
                                            QStringLiteral("要恢复的纳税人“X5 改号”与系统中纳税人编号相同的纳税人“X9 他人”的纳税人识别号或名称不同。"
                                                           "\r\n\r\n选择〔是〕将用要恢复的纳税人覆盖系统中的纳税人“X9 他人”，纳税人识别号为“X5”；\r\n"
                                                           "选择〔否〕将不恢复该纳税人及其申报数据。")}));
    // Each record gives two lines, its name and then its result. Lines of declarations are
    // indented by two full-width spaces, those of taxpayers are not. The comparison is exact, so
    // order and wording count too.
    const QStringList expectedLog = {
        QStringLiteral("X1 远程"),
        QStringLiteral("导入: 该纳税人基本信息已经被覆盖"),
        QStringLiteral("　　覆盖"),
        QStringLiteral("　　导入: 该申报数据已存在并被覆盖"),
        QStringLiteral("　　编辑中"),
        QStringLiteral("　　错误: 该申报数据已存在且正在编辑中"),
        QStringLiteral("　　他人的"),
        QStringLiteral("　　替换: 该申报数据原属于纳税人(X9 他人), 已归入本纳税人"),
        QStringLiteral("　　未知税种"),
        QStringLiteral("　　错误: 未找到对应的税种"),
        QStringLiteral("　　新"),
        QStringLiteral("　　导入: 该申报数据被创建并导入"),
        QStringLiteral("X5 改号"),
        QStringLiteral("替换: 纳税人编号相同的纳税人(X9 他人)被覆盖"),
        QStringLiteral("　　改号申报"),
        QStringLiteral("　　导入: 该申报数据被创建并导入"),
    };
    EXPECT_EQ(log.split(u'\n'), expectedLog) << log.toStdString();
    EXPECT_EQ(errorFormat.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(replacedFormat.foreground().color(), QColor(0xC8, 0x96, 0x00)) << "replacements read in yellow";

    // The local taxpayer keeps its id; name and parameters come from the archive.
    EXPECT_EQ(local->NID, QStringLiteral("L"));
    EXPECT_EQ(local->NSRMC, QStringLiteral("远程"));
    EXPECT_EQ(SavedBytes(local->Params), QByteArray("remote params"));
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT NSRMC FROM QVT_NSR WHERE NID = 'L'")), QStringLiteral("远程"));
    // The backup's own id R must not appear as a row, because the taxpayer was matched by its
    // number and keeps the id L.
    EXPECT_FALSE(Value(Db(), QStringLiteral("SELECT 1 FROM QVT_NSR WHERE NID = 'R'")).isValid());
    // The taxpayer known under another number now carries the backup's number and name.
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT NSRSBH || NSRMC FROM QVT_NSR WHERE NID = 'O'")), QStringLiteral("X5改号"));
    EXPECT_EQ(other->NSRSBH, QStringLiteral("X5"));
    // The replaced declaration: new data under the local taxpayer, its loaded record closed and refilled.
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID || DS FROM QVT_SBB WHERE DID = ?"), {replacedDid}),
              QStringLiteral("Lremote data"));
    // The kind must have been asked to close the old record before its contents changed; otherwise
    // data loaded earlier would hide what was restored.
    EXPECT_TRUE(Session->AnnualKind.Closed.contains(replaced));
    EXPECT_EQ(replaced->Caption, QStringLiteral("覆盖"));
    EXPECT_EQ(replaced->PluginData, nullptr);
    EXPECT_EQ(replaced->Taxpayer, local);
    // The open declaration is untouched; the one that had moved to another taxpayer comes back.
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT DS FROM QVT_SBB WHERE DID = ?"), {openDid}), QByteArray("open data"));
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID || DS FROM QVT_SBB WHERE DID = ?"), {foreignDid}),
              QStringLiteral("Lremote foreign"));
    // The record itself changes lists: it leaves the former owner's, if that one is loaded, and
    // joins the local taxpayer's. Were it in both, two taxpayers would hold one record.
    EXPECT_FALSE(other->Declarations && other->Declarations->contains(foreign));
    EXPECT_TRUE(local->Declarations->contains(foreign));
    EXPECT_EQ(foreign->Taxpayer, local);
    // The unknown type costs that one declaration alone; the one after it, Did(8), still goes in.
    EXPECT_FALSE(Value(Db(), QStringLiteral("SELECT 1 FROM QVT_SBB WHERE DID = ?"), {Did(7)}).isValid());
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID FROM QVT_SBB WHERE DID = ?"), {Did(9)}), QStringLiteral("O"));
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID FROM QVT_SBB WHERE DID = ?"), {Did(8)}), QStringLiteral("L"));
    // Cleared before the session is torn down, so that closing the store does not meet a window
    // that is not there.
    open->EditWindow = nullptr;
}

// A value that cannot be read fails the whole taxpayer, with its good declarations, while the
// others are restored. A second run on the same archive brings in the taxpayers without their
// declarations.
TEST_F(WizardTest, ABadRecordFailsItsTaxpayerOnlyAndOptionsAreKept)
{
    QTemporaryDir folder;
    TDeclareRow impossible = DeclareRow(Did(1), QStringLiteral("坏日期"), "bad");
    TDeclareRow good = DeclareRow(Did(2), QStringLiteral("好"), "good");
    WritePair(folder.path(),
              {{TaxpayerRow(QStringLiteral("T1"), QStringLiteral("X1"), QStringLiteral("坏")), {good, impossible}},
               {TaxpayerRow(QStringLiteral("T2"), QStringLiteral("X2"), QStringLiteral("好")), {DeclareRow(Did(3), QStringLiteral("好"), "g")}},
               {TaxpayerRow(QStringLiteral("T3"), QStringLiteral("X3"), QStringLiteral("坏整数")), {DeclareRow(Did(4), QStringLiteral("x"), "g")}}});
    // The search text starts with the declaration's id because the good declaration of the same
    // taxpayer has the same CT; without the id both would be changed.
    EditXml(folder.path(), "<DID>" + Did(1).toLatin1() + "</DID><BID>3001</BID><TPID>WHATEVER</TPID><CT>2025-12-09 12:00:00</CT>",
            "<DID>" + Did(1).toLatin1() + "</DID><BID>3001</BID><TPID>WHATEVER</TPID><CT>2009-2-30</CT>");
    EditXml(folder.path(), "<ST>46022</ST><FLAGS>1</FLAGS><CAPTION>x</CAPTION>", "<ST>46022</ST><FLAGS>one</FLAGS><CAPTION>x</CAPTION>");
    const QString archive = ZipOf(folder.path(), Files.filePath(QStringLiteral("b.zip")));
    QString log;
    {
        TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                 Click(form, "OkBtn");
                                 log = Log(form);
                                 Click(form, "CancelBtn");
                             }});
        // Failed taxpayers are told in the log; Restore as a whole still returns 0.
        EXPECT_EQ(Session->Store->Restore(QString()), 0);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("X1 坏\n错误: 申报数据“坏日期”中 CT 的日期 \"2009-2-30\" 不存在, 该纳税人的数据未导入")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("FLAGS 的值 \"one\" 不是整数"))) << log.toStdString();
    // T2 and its declaration make two rows. The good declaration of T1 is absent too, so a
    // taxpayer is taken whole or not at all.
    EXPECT_EQ(Snapshot(Db()).size(), 2) << "only the good taxpayer and its declaration";
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID FROM QVT_SBB")), QStringLiteral("T2"));

    // Only the taxpayers: no declaration row.
    Session.emplace(StoreProgramFolder().Path());
    ASSERT_EQ(Session->Store->Open(), 0);
    {
        TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                 Child<QCheckBox>(form, "cbOnlyTaxpayers")->setChecked(true);
                                 Click(form, "OkBtn");
                                 log = Log(form);
                                 Click(form, "CancelBtn");
                             }});
        EXPECT_EQ(Session->Store->Restore(QString()), 0);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("　　跳过申报数据(在导入选项中设置)")));
    // With declarations left out, the bad date and the bad integer no longer matter, and all three
    // taxpayers go in, T1 and T3 included.
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT COUNT(*) FROM QVT_NSR")), 3);
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT COUNT(*) FROM QVT_SBB")), 0);
}

// A declaration kind that converts old data files into the interchange pair.
class TConvertingKind : public TTestDeclare {
public:
    TConvertingKind(std::int32_t code, bool converts) : TTestDeclare(code, QStringLiteral("转换")), m_converts(converts) {}
    // Holds each command received, refused ones as well, so the test can tell which kinds were
    // asked.
    QList<QVariant> Commands;
    HRESULT DoAction(std::int32_t, const QVariant& command) override
    {
        Commands.append(command);
        // An import command is a list of three: the word Import, the source files separated by
        // line breaks, and the folder in which the pair is to be written. Anything else is
        // answered with E_NOTIMPL, as is every command when the kind does not convert.
        const QVariantList items = command.toList();
        if (!m_converts || items.size() != 3)
            return E_NOTIMPL;
        WritePair(items[2].toString(), {{TaxpayerRow(QStringLiteral("V"), QStringLiteral("X7"), QStringLiteral("老版本")),
                                         {DeclareRow(Did(1), QStringLiteral("老申报"), "old")}}});
        return S_OK;
    }

private:
    bool m_converts;
};

// Kinds are asked from the last registered backwards until one converts. The third refuses, the
// second converts, and the first is never asked, which the recorded commands show.
TEST_F(WizardTest, OtherSourcesAreConvertedByTheLastKindThatCan)
{
    TConvertingKind first(2004, true);
    TConvertingKind last(2005, true);
    TConvertingKind refusing(2006, false);
    // The list holds pointers to locals of this test, so they are taken out again before it ends;
    // the session is torn down after these objects are gone.
    Session->Declares.Registered.append({&first, &last, &refusing});
    const QString sources = QStringLiteral("/old/a.etf\n/old/b.etf");
    {
        // There is no step for a file dialog because the source is passed in. The form shows the
        // fixed text Unspecified in place of a file name.
        TCheckedDriver driver({[&](QWidget* form) {
            EXPECT_EQ(Child<QLineEdit>(form, "FileEdit")->text(), QStringLiteral("Unspecified"));
            Click(form, "OkBtn");
            Click(form, "CancelBtn");
        }});
        EXPECT_EQ(Session->Store->Restore(sources), 0);
    }
    EXPECT_TRUE(first.Commands.isEmpty());
    ASSERT_EQ(last.Commands.size(), 1);
    ASSERT_EQ(refusing.Commands.size(), 1);
    const QVariantList command = last.Commands[0].toList();
    ASSERT_EQ(command.size(), 3);
    EXPECT_EQ(command[0], QStringLiteral("Import"));
    EXPECT_EQ(command[1], sources);
    EXPECT_TRUE(command[2].toString().endsWith(u'/'));
    EXPECT_FALSE(QFileInfo::exists(command[2].toString())) << "the work folder is gone with the wizard";
    EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID FROM QVT_SBB WHERE DID = ?"), {Did(1)}), QStringLiteral("V"));

    // When no kind converts, nothing is restored.
    Session->Declares.Registered.removeAll(&last);
    Session->Declares.Registered.removeAll(&first);
    // With just the refusing kind left of the three, there is no pair to read: one message
    // appears, the wizard does not, and the result is 1.
    EXPECT_EQ(Session->Store->Restore(QStringLiteral("/old/c.etf")), 1);
    EXPECT_EQ(ShownMessages(), QStringList(QStringLiteral("文件内容错误, 未找到任何可供恢复的数据。")));
    Session->Declares.Registered.removeAll(&refusing);
}

// A kind that gives each declaration a place of its own, told by its caption: one whose caption
// another declaration of the taxpayer has (in the register, or placed before it) is left out when
// the restore skips what exists, else goes in under a caption and with data of its own.
class TPlacingKind : public TTestDeclare {
public:
    TPlacingKind() : TTestDeclare(2004, QStringLiteral("按名称放置")) {}
    HRESULT DoAction(std::int32_t, const QVariant& command) override
    {
        // Commands other than a restore request give no value here and are declined.
        const std::optional<TRestoreRequest> request = RestoreRequestOf(command);
        if (!request)
            return E_NOTIMPL;
        TDeclareRec* decl = request->Decl;
        // Looks for another declaration of the same taxpayer with this caption. The id is compared
        // first so that a record overwritten in its own place does not collide with itself. The
        // caption is read anew at each call, which the loop below depends on.
        const auto taken = [decl] {
            const QList<TDeclareRec*>& others = *decl->Taxpayer->Declarations;
            return std::any_of(others.begin(), others.end(),
                               [decl](const TDeclareRec* other) { return other->DID != decl->DID && other->Caption == decl->Caption; });
        };
        if (!taken())
            return QvRestorePlaced;
        if (request->Skip)
            return QvRestoreLeftOut;
        // Adds a plus sign until the caption is free: with 甲 taken it becomes 甲+, and 甲++ if that
        // is taken too.
        while (taken())
            decl->Caption += u'+';
        // The stream holds the declaration's data; moving to its end makes the write append, so
        // "a" becomes "a+" and nothing is overwritten.
        request->Stream->seek(request->Stream->size());
        request->Stream->write("+");
        // A result of its own, so that the log can add a line with the new caption, as it does not
        // for one placed unchanged.
        return QvRestoreRenumbered;
    }
};

// Restores one archive twice, first skipping what exists and then not, with a kind that decides by
// caption where each declaration goes. The second run meets what the first one left behind.
TEST_F(WizardTest, EachDeclarationGoesWhereItsKindPlacesIt)
{
    TPlacingKind placing;
    Session->Declares.Registered.append(&placing);
    TTaxpayerRec* local = AddTaxpayer(QStringLiteral("L"), QStringLiteral("X1"), QStringLiteral("本地"));
    TDeclareRec* own = AddDeclaration(local, placing, 46022, "own");
    own->Caption = QStringLiteral("甲");
    // AddDeclaration saved the record under its generated caption, so the new caption has to be
    // saved before it counts in the database.
    ASSERT_EQ(Session->Store->SaveDeclaration(own), 0);
    // A backup of another register: one of the register's place, and two of one place.
    QTemporaryDir folder;
    WritePair(folder.path(), {{TaxpayerRow(QStringLiteral("R"), QStringLiteral("X1"), QStringLiteral("本地")),
                               {DeclareRow(Did(1), QStringLiteral("甲"), "a", 2004), DeclareRow(Did(2), QStringLiteral("乙"), "b", 2004),
                                DeclareRow(Did(3), QStringLiteral("乙"), "c", 2004)}}});
    const QString archive = ZipOf(folder.path(), Files.filePath(QStringLiteral("b.zip")));
    const auto restore = [&](bool skip) {
        QString log;
        TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                 Child<QCheckBox>(form, "cbSkipExists")->setChecked(skip);
                                 Click(form, "OkBtn");
                                 log = Log(form);
                                 Click(form, "CancelBtn");
                             }});
        EXPECT_EQ(Session->Store->Restore(QString()), 0);
        return log;
    };
    // Puts the register into one line of caption=data pairs. The inner query sorts by caption,
    // which places 乙 before 甲 because its character code is lower.
    const QString rows = QStringLiteral("SELECT GROUP_CONCAT(CAPTION || '=' || CAST(DS AS TEXT), ' ') FROM "
                                        "(SELECT CAPTION, DS FROM QVT_SBB ORDER BY CAPTION)");

    // Did(1) is left out because the register's own declaration is called 甲. Did(2) goes in as 乙,
    // and Did(3) is then left out because Did(2) has just taken that caption.
    QString log = restore(true);
    EXPECT_EQ(Value(Db(), rows), QStringLiteral("乙=b 甲=own"));
    EXPECT_TRUE(log.contains(QStringLiteral("　　甲\n　　跳过: 该纳税人已经有申报数据“甲”\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("　　乙\n　　跳过: 该纳税人已经有申报数据“乙”"))) << log.toStdString();

    // Not skipped: the one the register has by its id is overwritten in its place; the others go in
    // where the kind puts them.
    log = restore(false);
    // Did(2) is found by its id and keeps caption and data. Did(1) meets 甲 and becomes 甲+ with the
    // data "a+"; Did(3) meets 乙 and becomes 乙+ with "c+".
    EXPECT_EQ(Value(Db(), rows), QStringLiteral("乙=b 乙+=c+ 甲=own 甲+=a+"));
    EXPECT_TRUE(log.contains(QStringLiteral("　　导入: 该申报数据被创建并导入\n　　改名: 该纳税人已经有同名的申报数据, 该申报数据改为“甲+”")))
        << log.toStdString();
    // Order of arrival: the register's own, Did(2) from the first run, then Did(1) and Did(3) from
    // the second, so the last one stands at index 3.
    ASSERT_EQ(local->Declarations->size(), 4);
    EXPECT_EQ(local->Declarations->at(3)->Caption, QStringLiteral("乙+"));
    // The store's records are closed through their kind.
    Session.reset();
}

// Feeds Restore archives that are malformed in different ways. Each must end in one message, with
// the register unchanged and nothing unpacked beside the archive.
TEST_F(WizardTest, HostileArchivesAreRefusedAndChangeNothing)
{
    AddTaxpayer(QStringLiteral("L"), QStringLiteral("X1"), QStringLiteral("本地"));
    const QStringList before = Snapshot(Db());
    QTemporaryDir good;
    WritePair(good.path(), {{TaxpayerRow(QStringLiteral("N"), QStringLiteral("X2"), QStringLiteral("新"), "0123456789"),
                             {DeclareRow(Did(1), QStringLiteral("新"), "data")}}});
    // Both files of a good pair are taken as bytes, so each case can alter one thing and leave the
    // rest valid.
    const QByteArray xml = ReadWholeFile(QDir(good.path()).filePath(QStringLiteral("Qvdata.xml")));
    const QByteArray dat = ReadWholeFile(QDir(good.path()).filePath(QStringLiteral("Qvdata.dat")));
    const QString noData = QStringLiteral("文件内容错误, 未找到任何可供恢复的数据。");
    const QString badFile = QStringLiteral("打开文件时发生错误, 请检查文件格式是否正确。");
    struct Case {
        const char* what;
        QList<std::pair<QByteArray, QByteArray>> entries;  // none: not a ZIP file at all
        QString message;
        const char* detail = "";  // a part of the reason shown below the message
        std::optional<TZipDamage> damage = {};  // of the first entry, stored as it is
    };
    // Two messages are told apart: "no data" when no pair is found at the top level of an archive,
    // and "bad file" when the pair is there but cannot be read. In the encoding case the
    // declaration alone changes while the bytes stay as they were. The expanding entry is 66 MiB
    // of zeros, which deflate shrinks to about a thousandth.
    const Case cases[] = {
        {"entries outside the folder", {{"../x", "x"}, {"../Qvdata.xml", xml}, {"/tmp/Qvdata.dat", dat}}, noData},
        {"pair in a sub-folder", {{"sub/Qvdata.xml", xml}, {"sub/Qvdata.dat", dat}}, noData},
        {"a .dat shorter than the offsets", {{"Qvdata.xml", xml}, {"Qvdata.dat", dat.left(5)}}, badFile},
        {"broken XML", {{"Qvdata.xml", xml.left(xml.size() / 2)}, {"Qvdata.dat", dat}}, badFile},
        {"a wrong encoding",
         {{"Qvdata.xml", QByteArray(xml).replace("encoding=\"GB2312\"", "encoding=\"UTF-8\"")}, {"Qvdata.dat", dat}},
         badFile},
        {"not an archive", {}, noData},
        {"an entry that expands a thousand times", {{"Qvdata.xml", xml}, {"Qvdata.dat", QByteArray(66 << 20, '\0')}},
         badFile, "Qvdata.dat 解压后超过其压缩大小"},
        // libzip's reasons are shown in the user's language.
        {"a CRC that does not hold", {{"Qvdata.dat", dat}, {"Qvdata.xml", xml}}, badFile, "Qvdata.dat: CRC 校验出错", TZipDamage::Crc},
        {"an encrypted entry", {{"Qvdata.dat", dat}, {"Qvdata.xml", xml}}, badFile, "Qvdata.dat: 压缩文件已加密，没有提供密码",
         TZipDamage::Encrypted},
    };
    for (const Case& c : cases) {
        QTemporaryDir place;
        const QString archive = QDir(place.path()).filePath(QStringLiteral("hostile.zip"));
        if (c.entries.isEmpty()) {
            WriteWholeFile(archive, "PK but not really");
        } else if (c.damage) {
            MakeDamagedArchive(archive, c.entries, *c.damage);
        } else {
            int code = 0;
            // Built with libzip directly so that an entry can have any name, "../x" included.
            // ZIP_FL_ENC_RAW stores the name's bytes as given.
            zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
            // With 0 as its last argument zip_source_buffer neither copies nor frees the bytes.
            // They are read at zip_close, so the case's entries must live until then, which they
            // do.
            for (const auto& [name, content] : c.entries)
                zip_file_add(zip, name.constData(), zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0),
                             ZIP_FL_ENC_RAW);
            ASSERT_EQ(zip_close(zip), 0) << c.what;
        }
        ClearShownMessages();
        {
            // The single step answers the file dialog. If the wizard's form came up for one of
            // these archives, the driver would report it as unexpected.
            TCheckedDriver driver({ChooseFile(archive)});
            EXPECT_EQ(Session->Store->Restore(QString()), 1) << c.what;
        }
        ASSERT_EQ(ShownMessages().size(), 1) << c.what;
        EXPECT_TRUE(ShownMessages()[0].startsWith(c.message)) << c.what << ": " << ShownMessages()[0].toStdString();
        EXPECT_TRUE(ShownMessages()[0].contains(QString::fromUtf8(c.detail))) << c.what;
        EXPECT_EQ(Snapshot(Db()), before) << c.what;
        EXPECT_EQ(Session->Store->GetCount(), 1);
        EXPECT_EQ(QDir(place.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList(QStringLiteral("hostile.zip")))
            << c.what;
    }
    // Where an entry "../x" would land if it were unpacked from a work folder directly under the
    // system's temporary folder.
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("x"))));
}

}  // namespace

// The register's restore finds a backup's taxpayer by the one rule of the ids and names, else by
// its NID: never a second taxpayer of one enterprise, never the cut id, and 跳过 skips. The register
// holds 上海浦江精工 (NID L); the backup holds a taxpayer with a new declaration.
TEST_F(WizardTest, ABackupsTaxpayerIsFoundByTheOneRuleOfItsIdAndName)
{
    const QString name = QStringLiteral("上海浦江精工有限公司");
    const QString other = QStringLiteral("上海浦东机电有限公司");
    // The longer id is the shorter one followed by 01, so the two count as ids of one enterprise.
    // Cases pair them in both directions.
    const QString r15 = QStringLiteral("310115600112233"), r17 = QStringLiteral("31011560011223301");
    const QString code = QStringLiteral("91310115MA1H7ABC1A");
    using B = QMessageBox::StandardButton;
    // Each case registers one taxpayer with NID L, restores a backup of one taxpayer with one
    // declaration, and states the result. An Owner of "L" means matched, "N" means a second
    // taxpayer was created, and an empty one means refused.
    const struct {
        const char* What;
        QString Registered, Id, Name, Nid;
        bool Skip;
        // Set for every case, even where no question is expected. 否 stands there, so a question
        // that came up wrongly would also show in the result, since the taxpayer would be left
        // out.
        B Answer;
        bool Asked;
        // Between the two ids of one enterprise the longer wins: a register with the 17 characters
        // keeps them against a backup with 15, while one with 15 takes the 17 when overwriting.
        // Skipping leaves the id as it was.
        QString KeptId;   // the register's taxpayer's id afterwards
        const char* Params;  // its parameters afterwards
        const char* Owner;   // the NID of the taxpayer the new declaration went to; empty: left out
    } cases[] = {
        {"the same id, skipped", r17, r17, name, "N", true, B::No, false, r17, "params of L", "L"},
        {"the same id, overwritten", r17, r17, name, "N", false, B::No, false, r17, "remote params", "L"},
        {"lower case", code, QStringLiteral("91310115ma1h7abc1a"), name, "N", false, B::No, false, code, "remote params", "L"},
        {"taken before the extension, skipped", r17, r15, name, "L", true, B::No, false, r17, "params of L", "L"},
        {"taken before the extension, overwritten", r17, r15, name, "L", false, B::No, false, r17, "remote params", "L"},
        {"extended since, skipped", r15, r17, name, "N", true, B::No, false, r15, "params of L", "L"},
        {"extended since, overwritten", r15, r17, name, "N", false, B::No, false, r17, "remote params", "L"},
        // One enterprise's ids under two names: asked; no answer cuts the id back.
        {"two names of one enterprise's ids, 否", r17, r15, other, "N", false, B::No, true, r17, "params of L", ""},
        {"two names of one enterprise's ids, 是", r17, r15, other, "N", false, B::Yes, true, r17, "remote params", "L"},
        {"two names of one enterprise's ids, skipped, 是", r17, r15, other, "N", true, B::Yes, true, r17, "params of L", "L"},
        {"the same id, renamed, 是", r17, r17, other, "N", false, B::Yes, true, r17, "remote params", "L"},
        {"the same NID, renamed and the id extended since, 是", r17, r15, other, "L", false, B::Yes, true, r17, "remote params", "L"},
        {"sharing 15 characters", code, QStringLiteral("91310115MA1H7ABD2E"), name, "N", false, B::No, false, code, "params of L", "N"},
        {"no name, 是", r17, r15, QString(), "N", true, B::Yes, true, r17, "params of L", "L"},
        {"no name, 否", r17, r15, QString(), "N", false, B::No, true, r17, "params of L", ""},
        // The entry's number, now another enterprise's: asked whatever 跳过 says.
        {"the same NID, another id, skipped, 否", r17, QStringLiteral("440300600112233"), other, "L", true, B::No, true, r17, "params of L", ""},
        {"the same NID, another id, skipped, 是", r17, QStringLiteral("440300600112233"), other, "L", true, B::Yes, true, r17, "params of L", "L"},
        {"the same NID, another id, 是", r17, QStringLiteral("440300600112233"), other, "L", false, B::Yes, true,
         QStringLiteral("440300600112233"), "remote params", "L"},
        {"the same NID, another id, 否", r17, QStringLiteral("440300600112233"), other, "L", false, B::No, true, r17, "params of L", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case gets an empty register, so no taxpayer of an earlier case can be matched.
        Session.emplace(StoreProgramFolder().Path());
        ASSERT_EQ(Session->Store->Open(), 0);
        AddTaxpayer(QStringLiteral("L"), c.Registered, name);
        QTemporaryDir folder;
        WritePair(folder.path(), {{TaxpayerRow(c.Nid, c.Id, c.Name, "remote params"),
                                   {DeclareRow(Did(2), QStringLiteral("新申报"), "new")}}});
        const QString archive = ZipOf(folder.path(), Files.filePath(QStringLiteral("%1.zip").arg(QString::fromUtf8(c.What))));
        QString log;
        {
            TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                     Child<QCheckBox>(form, "cbSkipExists")->setChecked(c.Skip);
                                     Click(form, "OkBtn");
                                     log = Log(form);
                                     Click(form, "CancelBtn");
                                 }});
            AutoAnswerMessages(c.Answer);
            ClearShownMessages();
            EXPECT_EQ(Session->Store->Restore(QString()), 0);
        }
        const QStringList asked = ShownMessages();
        // Fatal on purpose: the loop below reads the first message and needs it to exist. That
        // loop looks for the id in its normalized form and passes trivially for an empty name,
        // because every text contains the empty one.
        ASSERT_EQ(asked.size(), c.Asked ? 1 : 0) << asked.join(u'\n').toStdString();
        // A question names both taxpayers, ids and names.
        for (const QString& text : {c.Registered, name, NormalizedTaxpayerId(c.Id), c.Name})
            EXPECT_TRUE(!c.Asked || asked.first().contains(text)) << text.toStdString();
        const QString owner = QString::fromLatin1(c.Owner);
        // Two rows are right just when the backup's taxpayer was added as N; matched or refused,
        // the register still has one.
        EXPECT_EQ(Value(Db(), QStringLiteral("SELECT COUNT(*) FROM QVT_NSR")).toInt(), owner == u"N" ? 2 : 1);
        EXPECT_EQ(Value(Db(), QStringLiteral("SELECT NSRSBH FROM QVT_NSR WHERE NID = 'L'")), c.KeptId);
        // The number is checked in the row above and in the loaded record here, since a restore
        // has to change both.
        EXPECT_EQ(Session->Store->GetItem(0)->NSRSBH, c.KeptId);
        EXPECT_EQ(Value(Db(), QStringLiteral("SELECT NSRXX FROM QVT_NSR WHERE NID = 'L'")), QByteArray(c.Params));
        // An invalid QVariant stands for no such row, which is what Value gives when the
        // declaration was left out.
        EXPECT_EQ(Value(Db(), QStringLiteral("SELECT TPID FROM QVT_SBB WHERE DID = ?"), {Did(2)}),
                  owner.isEmpty() ? QVariant() : QVariant(owner));
        EXPECT_EQ(log.contains(QStringLiteral("该纳税人及其申报数据未导入")), owner.isEmpty()) << log.toStdString();
    }
}

// A restore that overwrites a declaration of a taxpayer whose declarations were not loaded yet
// (the program started anew) lists it once: the list the restore loads keeps its one record.
TEST_F(WizardTest, AnOverwrittenDeclarationIsListedOnceAfterARestart)
{
    TTaxpayerRec* local = AddTaxpayer(QStringLiteral("L"), QStringLiteral("X1"), QStringLiteral("本地"));
    // The id is kept as text because the record itself does not outlive the reopening below, while
    // the row does.
    const QString did = GuidToRegistryString(AddDeclaration(local, Session->AnnualKind, 46022, "saved")->DID);
    QTemporaryDir folder;
    WritePair(folder.path(), {{TaxpayerRow(QStringLiteral("L"), QStringLiteral("X1"), QStringLiteral("本地"), "params"),
                               {DeclareRow(did, QStringLiteral("年报"), "backed up")}}});
    const QString archive = ZipOf(folder.path(), Files.filePath(QStringLiteral("b.zip")));
    // The same archive is restored twice: first with the declaration list loaded by the helper,
    // then after reopening the same database, when the list is still null.
    for (bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "in the run that holds the list");
        if (restarted) {
            ASSERT_EQ(Session->Reopen(), 0);
        }
        // Fetched anew in each round, since reopening replaces the records and the earlier pointer
        // no longer serves.
        TTaxpayerRec* taxpayer = Session->Store->GetItem(0);
        ASSERT_EQ(taxpayer->Declarations != nullptr, !restarted);
        TCheckedDriver driver({ChooseFile(archive), [&](QWidget* form) {
                                 Child<QCheckBox>(form, "cbSkipExists")->setChecked(false);
                                 Click(form, "OkBtn");
                                 Click(form, "CancelBtn");
                             }});
        EXPECT_EQ(Session->Store->Restore(QString()), 0);
        ASSERT_NE(taxpayer->Declarations, nullptr);
        // In the second round the restore loads the list from a database that already holds the
        // row. Adding the restored record on top of that would give two entries for one
        // declaration.
        ASSERT_EQ(taxpayer->Declarations->size(), 1);
        EXPECT_EQ(taxpayer->Declarations->first()->Caption, QStringLiteral("年报"));
        EXPECT_EQ(Value(Db(), QStringLiteral("SELECT DS FROM QVT_SBB WHERE DID = ?"), {did}), QByteArray("backed up"));
    }
}
