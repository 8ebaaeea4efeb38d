// The registered capital schedule A06 kept across the program's runs: a row typed without its due
// date comes back where it was typed after saving, a new start of the program and a register
// backup restored into an empty register; it stays out of the totals and the filing and is named
// by the checks, on F5 already. The stored list stays readable by a reader that stops at its end
// mark, and a list stored without such rows reads and is written back as it was.
#include "FgnProgram.h"
#include "FilingElements.h"
#include "StreamBlocks.h"
#include "ZipEntries.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

const QString MainForm = QStringLiteral("A　　外商投资企业和外国企业所得税年度申报表（A类）");
const QString CapitalForm = QStringLiteral("A06　注册资本到位情况表");
constexpr std::int32_t IdCapital = 0x20040007;
constexpr int TotalRow = 19;  // under the eleven prepared rows

// Three instalment rows as typed, the second without its due date: B due date, C due amount, D and
// E paid in, F and G paid in by the foreign party.
struct TTyped {
    int Row;
    int Col;
    const char* Text;
};
constexpr TTyped Typed[] = {
    {8, 2, "2005-06-30"},  {8, 3, "400000"},  {8, 4, "2005-06-20"},  {8, 5, "400000"},  {8, 6, "2005-06-20"},  {8, 7, "300000"},
    {9, 3, "700000"},      {9, 4, "2003-01-10"}, {9, 5, "100000"},  {9, 6, "2003-01-15"}, {9, 7, "60000"},
    {10, 2, "2006-06-30"}, {10, 3, "300000"},
};
const QString Undated = QStringLiteral("第2行注册资本应到位时间未填列。");

// The schedule as shown: the capital, the three rows, the spare row under them and the total row,
// every cell from A to I as its text.
QStringList ShownSchedule(TProgramRun& run)
{
    TF1Book* book = run.Book();
    if (!book)
        return {QStringLiteral("no grid")};
    QStringList rows{book->DisplayTextRC(4, 3)};
    for (const int row : {8, 9, 10, 11, TotalRow}) {
        QStringList cells;
        for (int col = 1; col <= 9; ++col)
            cells << book->DisplayTextRC(row, col);
        rows << cells.join(u'|');
    }
    return rows;
}

// The bytes of a double as stored.
QByteArray DoubleBytes(double value)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QDataStream stream(&out);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << value;
    return bytes;
}

// The declaration's stream as the register holds it, read beside the program.
QByteArray StoredStream(const QString& caption)
{
    const QString connection = QStringLiteral("fgn2004-capital-register");
    QByteArray stream;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(QFile::decodeName(qgetenv("QVDECLARE_DATA"))).filePath(QStringLiteral("Qvdata.db")));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("select DS from QVT_SBB where CAPTION = ?"));
        query.addBindValue(caption);
        if (query.exec() && query.next())
            stream = query.value(0).toByteArray();
    }
    QSqlDatabase::removeDatabase(connection);
    return stream;
}

QByteArray CapitalBlock(const QByteArray& stream)
{
    for (const auto& [id, bytes] : StreamBlocks(stream))
        if (id == IdCapital)
            return bytes;
    return {};
}

// The registered capital schedule's filing file in a package.
QByteArray FiledSchedule(const QString& package)
{
    const QStringList entries = ZipEntries(package).filter(QRegularExpression(QStringLiteral("^WZSDSSBBA06.*_V10.XML$")));
    EXPECT_EQ(entries.size(), 1) << ZipEntries(package).join(u' ').toStdString();
    return entries.isEmpty() ? QByteArray() : ZipEntry(package, entries.first());
}

// The schedule of the open return, chosen in the report panel and read as shown.
QStringList OpenSchedule(TProgramRun& run)
{
    run.Drive({}, [&] { run.ClickPanelEntry(Annual, CapitalForm); });
    return ShownSchedule(run);
}

}  // namespace

// A Shanghai taxpayer's return of 2006 with instalments dated, undated, dated. The row without its
// due date is shown as typed, nothing worked out for it, the totals leave it out and the checks
// name it; saved, it is in the register after the instalments' end mark, where a reader that stops
// there takes the two dated ones as before. After the program starts again, after the return's own
// backup is restored into it, and after a backup of the register is restored into an empty one of
// another program folder, it is all shown the same, and the filing package files the two dated
// instalments only.
TEST_F(FgnEndToEnd, AnUndatedCapitalRowSurvivesSavingARestartAndABackupRestoredIntoAnEmptyRegister)
{
    const QString backup = FilePath(QStringLiteral("登记册备份.zip"));
    const QString returnBackup = FilePath(QStringLiteral("申报表备份.etf"));
    const QString package = FilePath(QStringLiteral("申报.zip"));
    QStringList typed;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        OpenSchedule(run);
        run.TypeIntoCell(4, 3, QStringLiteral("1000000"));
        for (const TTyped& cell : Typed)
            EXPECT_TRUE(run.TypeIntoCell(cell.Row, cell.Col, QString::fromUtf8(cell.Text))) << cell.Row << "," << cell.Col;
        typed = ShownSchedule(run);
        // The dated rows with what is outstanding and the days late; the undated one as typed,
        // nothing worked out for it; the totals of the two dated ones.
        EXPECT_EQ(typed.value(1).section(u'|', 2, 2), QStringLiteral("400,000.00"));
        EXPECT_EQ(typed.value(2).section(u'|', 1), QStringLiteral("|700,000.00|2003-01-10|100,000.00|2003-01-15|60,000.00||"))
            << typed.value(2).toStdString();
        EXPECT_EQ(typed.value(3).section(u'|', 7), QStringLiteral("300,000.00|184.00")) << "unpaid: late until the period's end";
        EXPECT_EQ(typed.value(4).section(u'|', 1), QStringLiteral("|||||||")) << "the spare row";
        EXPECT_EQ(typed.value(5).section(u'|', 2), QStringLiteral("700,000.00||400,000.00||300,000.00|300,000.00|"))
            << typed.value(5).toStdString();
        // F5 takes the rows and checks them as the form stands: the undated row is named at once,
        // and everything is shown as typed.
        EXPECT_FALSE(run.CheckListTexts(0).contains(Undated)) << "checked when the form was shown";
        PressOnGrid(run, "F5");
        EXPECT_TRUE(run.CheckListTexts(0).contains(Undated)) << run.CheckListTexts(0).join(u'\n').toStdString();
        EXPECT_EQ(ShownSchedule(run), typed) << "refreshed";
        PressOnGrid(run, "Ctrl+S");
        ExpectMessages({}, QStringLiteral("saving"));
        // Shown again after another form, with its checks.
        run.Drive({}, [&] { run.ClickPanelEntry(Annual, MainForm); });
        EXPECT_EQ(OpenSchedule(run), typed) << "shown again";
        EXPECT_TRUE(run.CheckListTexts(0).contains(Undated)) << run.CheckListTexts(0).join(u'\n').toStdString();
    }), ExitNormal);
    ASSERT_EQ(typed.size(), 6);

    // In the register: the block's byte count runs over the undated row, after the end mark of
    // the two dated instalments.
    const QByteArray block = CapitalBlock(StoredStream(Caption(2006)));
    const TCapitalEndMarkReading old = ReadCapitalToTheEndMark(block);
    EXPECT_EQ(old.Instalments, (QStringList{"2005-06-30 400000", "2006-06-30 300000"}));
    EXPECT_EQ(old.GoesOnAt, block.size()) << "the byte count covers the block";
    EXPECT_TRUE(block.indexOf(DoubleBytes(700000)) > 12 + 2 * 48) << "the undated row after the end mark";

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        OpenSavedReturn(run, 2006);
        EXPECT_EQ(OpenSchedule(run), typed) << "after a new start";
        EXPECT_TRUE(run.CheckListTexts(0).contains(Undated)) << run.CheckListTexts(0).join(u'\n').toStdString();
        // The return's own backup file, restored into it, checked block by block as it is read.
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), returnBackup)});
        PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), returnBackup)});
        ExpectMessages({QStringLiteral("info: 备份数据到数据文件〔")}, QStringLiteral("the return's backup and restore"));
        EXPECT_EQ(OpenSchedule(run), typed) << "restored from the return's backup";
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), ClickButtons({QStringLiteral("OkBtn")})});
        ExpectMessages({QStringLiteral("info: 成功备份数据到文件：")}, QStringLiteral("backing up"));
    }), ExitNormal);

    // Restored into an empty register of another program folder.
    EXPECT_EQ(RunInAnEmptyRegister([&](TProgramRun& run) {
        run.ClickManager(run.manager->actImport, {ChooseFile(backup), ConfirmRestore()});
        ExpectMessages({}, QStringLiteral("restoring"));
        run.Select(Company);
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        TDeclareRec* decl = run.OpenDecl();
        EXPECT_EQ(OpenSchedule(run), typed) << "restored";
        EXPECT_TRUE(run.CheckListTexts(0).contains(Undated)) << run.CheckListTexts(0).join(u'\n').toStdString();
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        run.CloseTab();
    }), ExitNormal);

    const QByteArray filed = FiledSchedule(package);
    EXPECT_TRUE(filed.contains("<ZCZBDWQK COUNT=\"2\">")) << filed.toStdString();
    EXPECT_EQ(FiledElements(filed, QStringLiteral("ZCZBZE")), QStringList{"1000000.00"});
    EXPECT_EQ(FiledElements(filed, QStringLiteral("SJ")), (QStringList{"2005-06-30", "2006-06-30"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDWZCZB")), (QStringList{"400000.00", "300000.00", "700000.00"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDW_JE")), (QStringList{"400000.00", "0.00", "400000.00"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("WF_YDW_JE")), (QStringList{"300000.00", "0.00", "300000.00"}));
    EXPECT_EQ(FiledElements(filed, QStringLiteral("YDWDWZCZB")), (QStringList{"0.00", "300000.00", "300000.00"}));
}

// A data file whose schedule was stored before rows without a due date were kept (the capital, the
// byte count, two instalments and the end mark) is restored from its backup: the two instalments
// are shown and totalled, nothing is named, and saved again the schedule is stored byte for byte
// as it was.
TEST_F(FgnEndToEnd, ACapitalScheduleStoredWithoutUndatedRowsReadsAndIsStoredAsBefore)
{
    const QString current = FilePath(QStringLiteral("备份.etf"));
    const QString earlier = FilePath(QStringLiteral("早先备份.etf"));
    QByteArray stored;
    {
        QBuffer out(&stored);
        out.open(QIODevice::WriteOnly);
        QDataStream stream(&out);
        stream.setByteOrder(QDataStream::LittleEndian);
        stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
        stream << 500000.0 << qint32(2 * 48 + 8);
        const double due = QDate(1899, 12, 30).daysTo(QDate(2006, 3, 31));
        for (const double date : {due, due + 30})
            stream << date << 250000.0 << date << 200000.0 << 0.0 << 0.0;
        stream << 0.0;
    }
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), current)});
        ExpectMessages({QStringLiteral("info: 备份数据到数据文件〔")}, QStringLiteral("the backup"));
        QFile file(current);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stream = file.readAll();
        TStreamBlocks blocks = StreamBlocks(stream);
        bool replaced = false;
        for (auto& [id, bytes] : blocks)
            if (id == IdCapital) {
                bytes = stored;
                replaced = true;
            }
        ASSERT_TRUE(replaced);
        QFile written(earlier);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(StreamOfBlocks(stream.left(128), blocks));
        written.close();

        PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), earlier)});
        ExpectMessages({}, QStringLiteral("the restore"));
        const QStringList shown = OpenSchedule(run);
        EXPECT_EQ(shown.value(0), QStringLiteral("500,000.00"));
        EXPECT_EQ(shown.value(1).section(u'|', 1, 4), QStringLiteral("2006-03-31|250,000.00|2006-03-31|200,000.00"));
        EXPECT_EQ(shown.value(2).section(u'|', 1, 4), QStringLiteral("2006-04-30|250,000.00|2006-04-30|200,000.00"));
        EXPECT_EQ(shown.value(3).section(u'|', 1), QStringLiteral("|||||||"));
        EXPECT_EQ(shown.value(5).section(u'|', 2, 7), QStringLiteral("500,000.00||400,000.00|||100,000.00"));
        // Checked over what was restored: the capital is there, no row is named.
        const QString checks = run.CheckListTexts(0).join(u'\n');
        EXPECT_FALSE(checks.contains(QStringLiteral("企业注册资本总额"))) << checks.toStdString();
        EXPECT_FALSE(checks.contains(QStringLiteral("应到位时间未填列"))) << checks.toStdString();
        PressOnGrid(run, "Ctrl+S");
    }), ExitNormal);
    EXPECT_EQ(CapitalBlock(StoredStream(Caption(2006))).toHex().toStdString(), stored.toHex().toStdString());
}
