// Damaged and foreign files handed to the 2004 return in the real program: a backup or audit
// result whose establishment history runs past its block, an audit result of another taxpayer or
// without any report, and archives that cannot be read. The user chooses them in the file dialogs
// of 恢复 and 确认 and reads why a file was not taken; nothing of the declaration changes then.
#include "FgnProgram.h"
#include "StreamBlocks.h"
#include "ZipEntries.h"

#include "F1Book.h"

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QtEndian>

namespace {

constexpr std::int32_t EstablishmentId = 0x2004000C;

// Moves the first block of `id` to just after the information page; its bytes.
QByteArray MoveAfterPage(TStreamBlocks& blocks, std::int32_t id)
{
    for (qsizetype i = 0; i < blocks.size(); ++i)
        if (blocks[i].first == id) {
            const auto block = blocks.takeAt(i);
            blocks.insert(1, block);
            return block.second;
        }
    return {};
}

// An establishment's block whose declared history states 1000 bytes but ends, with the block,
// after its first year: no end mark, no second history, no remarks.
QByteArray HistoryRunningPastTheBlock(const QByteArray& block)
{
    // The period, three times 24 amounts and four rates; then the identity sub-block.
    constexpr qsizetype IdentityAt = 2 * 8 + 3 * 24 * 8 + 4 * 8;
    const qsizetype history = IdentityAt + 4 + qFromLittleEndian<std::int32_t>(block.constData() + IdentityAt);
    QByteArray cut = block.left(history + 4 + 2 + 3 * 8);
    qToLittleEndian<std::int32_t>(1000, cut.data() + history);
    return cut;
}

// A step that checks a message box's icon and text and answers it with `button`.
TModalDriver::TStep AnswerBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButton button)
{
    return [=](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr) << window->metaObject()->className();
        EXPECT_TRUE(box->text().contains(text)) << box->text().toStdString();
        Answer(icon, button)(window);
    };
}

void Summarize(TProgramRun& run)
{
    PressOnGrid(run, "Ctrl+U", {Accept([](QDialog* dialog) { SetChecked(Usable<QCheckBox>(dialog, QStringLiteral("ckSummarize"))); })});
}

}  // namespace

TEST_F(FgnEndToEnd, AnEstablishmentsHistoryThatRunsPastItsBlockIsRestoredAndConfirmedAsFarAsItGoes)
{
    const QString head = QStringLiteral("A1001〖%1〗的所得税情况表").arg(Company);
    const QString group = QStringLiteral("分支机构申报报表");
    const QString backup = FilePath(QStringLiteral("备份.etf"));
    const QString damaged = FilePath(QStringLiteral("损坏.etf"));
    const QString again = FilePath(QStringLiteral("再次备份.etf"));
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        Summarize(run);
        run.Drive({}, [&] { run.ClickPanelEntry(group, head); });
        run.TypeIntoCell(12, 5, QStringLiteral("200000"));
        PressOnGrid(run, "Ctrl+S");
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), backup)});
        QStringList sorted = run.ReportNames();
        sorted.sort();

        // The head office's history states more than its block holds, and blocks follow it.
        const QByteArray original = ReadWholeFile(backup);
        TStreamBlocks blocks = StreamBlocks(original);
        const QByteArray whole = MoveAfterPage(blocks, EstablishmentId);
        ASSERT_FALSE(whole.isEmpty());
        ASSERT_GT(blocks.size(), 3);
        blocks[1].second = HistoryRunningPastTheBlock(whole);
        WriteWholeFile(damaged, StreamOfBlocks(original.left(128), blocks));

        // Restored: the history as far as it goes, every block after it as it was; a backup made
        // now is the backup the damaged file was made of.
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), damaged)});
        ExpectMessages({}, QStringLiteral("the restore"));
        QStringList restored = run.ReportNames();
        restored.sort();
        EXPECT_EQ(restored, sorted);
        run.Drive({}, [&] { run.ClickPanelEntry(group, head); });
        EXPECT_EQ(run.Book()->TextRC(3, 6), Number);
        EXPECT_EQ(run.Book()->NumberRC(12, 5), 200000);
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), again)});
        const QByteArray made = ReadWholeFile(again);
        EXPECT_EQ(made.left(128), original.left(128));
        const TStreamBlocks madeBlocks = StreamBlocks(made), expected = StreamBlocks(original);
        ASSERT_EQ(madeBlocks.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(madeBlocks[i], expected[i]) << "block " << i << " of id " << std::hex << expected[i].first;

        // Declared, then confirmed with the same file as the tax office's audit result.
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), FilePath(QStringLiteral("申报.zip")))});
        AutoAnswerMessages(QMessageBox::No);
        run.RunCommand(4, {ChooseFileIn(QStringLiteral("请选择税务机关审核结果数据文件"), damaged)});
        AutoAnswerMessages(QMessageBox::Yes);
        TDeclareRec* decl = run.OpenDecl();
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);
        run.Drive({}, [&] { run.ClickPanelEntry(group, head); });
        EXPECT_EQ(run.Book()->NumberRC(12, 6), 200000) << "the audited figure";
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, AnAuditResultOfAnotherTaxpayerIsTakenOnlyWhenTheUserSaysSoAndOneWithoutReportsNever)
{
    const QString other = QStringLiteral("上海浦西贸易有限公司");
    const QString otherNumber = QStringLiteral("310104600198765");
    const QString audit = FilePath(QStringLiteral("审核结果.zip"));
    const QString headerOnly = FilePath(QStringLiteral("只有文件头.etf"));
    const QString choose = QStringLiteral("请选择税务机关审核结果数据文件");
    const QString useAudit = QStringLiteral("你确定要进行企业所得税申报数据确认？");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // The other taxpayer's declared return, as the tax office sends its audit result back.
        run.NewTaxpayer(other, otherNumber, QStringLiteral("310104"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), audit)});
        const QByteArray data = ZipEntry(audit, otherNumber + QStringLiteral("(2006).etf"));
        ASSERT_GT(data.size(), 132);
        WriteWholeFile(headerOnly, data.left(128));
        run.CloseTab();

        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), FilePath(QStringLiteral("申报.zip")))});
        TDeclareRec* decl = run.OpenDecl();
        const QStringList names = run.ReportNames();
        const auto unchanged = [&](const char* after) {
            EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared) << after;
            EXPECT_EQ(run.ReportNames(), names) << after;
            EXPECT_EQ(decl->Modified, 0) << after;
        };

        // A file of only its header holds no report: refused.
        AutoAnswerMessages(QMessageBox::No);
        ClearShownMessages();
        run.RunCommand(4, {ChooseFileIn(choose, headerOnly)});
        ExpectMessages({QStringLiteral("question: ") + useAudit, QStringLiteral("error: 文件") + QDir::toNativeSeparators(headerOnly) +
                                                                     QStringLiteral("中没有任何报表数据")},
                       QStringLiteral("a file without reports"));
        unchanged("a file without reports");

        // The other taxpayer's audit result: the user is asked, and No leaves the return as it was.
        run.RunCommand(4, {ChooseFileIn(choose, audit)});
        ExpectMessages({QStringLiteral("question: ") + useAudit,
                        QStringLiteral("question: 审核结果数据文件中的申报数据属于纳税人识别号为“%1”的纳税人").arg(otherNumber)},
                       QStringLiteral("another taxpayer's audit result refused"));
        unchanged("another taxpayer's audit result refused");

        // Yes: confirmed with its figures, as this taxpayer's return.
        StopAnsweringMessages();
        run.RunCommand(4, {AnswerBox(QMessageBox::Question, useAudit, QMessageBox::No), ChooseFileIn(choose, audit),
                           AnswerBox(QMessageBox::Question, otherNumber, QMessageBox::Yes)});
        AutoAnswerMessages(QMessageBox::Yes);
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);
        run.CloseTab();
        // Opened again, the cover (shown first) and the window carry this taxpayer.
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        EXPECT_EQ(run.Book()->TextRC(5, 2), Number);
        EXPECT_TRUE(run.EditForm()->windowTitle().endsWith(Company)) << run.EditForm()->windowTitle().toStdString();
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, ARestoreSaysInChineseWhyAnArchiveCannotBeRead)
{
    const QString etf = Number + QStringLiteral("(2006).etf");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        const QString backup = FilePath(QStringLiteral("备份.etf"));
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), backup)});
        const QByteArray data = ReadWholeFile(backup);
        TDeclareRec* decl = run.OpenDecl();
        const struct {
            QString file;
            QString reason;
        } cases[] = {
            {MakeArchive(FilePath(QStringLiteral("大.zip")), {{etf.toUtf8(), QByteArray(65 << 20, '\0')}}),
             QStringLiteral("%1: 解压后超过了 64 MB").arg(etf)},
            {MakeDamagedArchive(FilePath(QStringLiteral("校验.zip")), {{etf.toUtf8(), data}}, TZipDamage::Crc),
             QStringLiteral("%1: CRC 校验出错").arg(etf)},
            {MakeDamagedArchive(FilePath(QStringLiteral("加密.zip")), {{etf.toUtf8(), data}}, TZipDamage::Encrypted),
             QStringLiteral("%1: 压缩文件已加密，没有提供密码").arg(etf)},
        };
        for (const auto& c : cases) {
            ClearShownMessages();
            PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), c.file)});
            ExpectMessages({QStringLiteral("error: 压缩文件%1中的申报数据文件不能读取：%2").arg(QDir::toNativeSeparators(c.file), c.reason)},
                           c.file);
            EXPECT_EQ(decl->Modified, 0) << c.file.toStdString();
        }
        // A backup of only its header holds no report: restoring it would leave an empty return.
        const QString headerOnly = FilePath(QStringLiteral("只有文件头.etf"));
        WriteWholeFile(headerOnly, data.left(128));
        const QStringList names = run.ReportNames();
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), headerOnly)});
        ExpectMessages({QStringLiteral("error: 文件%1中没有任何报表数据").arg(QDir::toNativeSeparators(headerOnly))},
                       QStringLiteral("a backup without reports"));
        EXPECT_EQ(decl->Modified, 0);
        EXPECT_EQ(run.ReportNames(), names);
        run.CloseTab();
    }), ExitNormal);
}

// A data file is judged by its blocks, whatever its size: the header followed by the end mark, and
// the header followed by a block of no report, hold no report. The restore and confirming refuse
// both with their message, and the return stays as it was: a backup made after is the one made
// before.
TEST_F(FgnEndToEnd, TheRestoreAndConfirmingRefuseAFileWhoseBlocksHoldNoReport)
{
    const QStringList files{FilePath(QStringLiteral("只有结束标记.etf")), FilePath(QStringLiteral("没有报表的数据块.etf"))};
    int backups = 0;
    const auto backUp = [&](TProgramRun& run) {
        const QString file = FilePath(QStringLiteral("备份%1.etf").arg(++backups));
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), file)});
        ExpectMessages({QStringLiteral("info: 备份数据到数据文件〔%1〕成功！").arg(QDir::toNativeSeparators(file))}, file);
        return ReadWholeFile(file);
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        const QByteArray made = backUp(run);
        ASSERT_FALSE(StreamBlocks(made).isEmpty());
        WriteWholeFile(files[0], StreamOfBlocks(made.left(128), {}));
        WriteWholeFile(files[1], StreamOfBlocks(made.left(128), {{0x2004FFFF, QByteArray(16, '\x01')}}));

        for (const QString& file : files) {
            PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), file)});
            ExpectMessages({QStringLiteral("error: 文件%1中没有任何报表数据，不是有效的备份数据文件，申报数据没有恢复。")
                                .arg(QDir::toNativeSeparators(file))},
                           QStringLiteral("the restore of ") + file);
            EXPECT_EQ(decl->Modified, 0) << file.toStdString();
            EXPECT_TRUE(backUp(run) == made) << file.toStdString();
        }

        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), FilePath(QStringLiteral("申报.zip")))});
        ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        const QByteArray declared = backUp(run);
        // No: the tax office's audit result is chosen.
        AutoAnswerMessages(QMessageBox::No);
        for (const QString& file : files) {
            run.RunCommand(4, {ChooseFileIn(QStringLiteral("请选择税务机关审核结果数据文件"), file)});
            ExpectMessages({QStringLiteral("question: 你确定要进行企业所得税申报数据确认？"),
                            QStringLiteral("error: 文件%1中没有任何报表数据，不是税务机关的审核结果数据文件，申报数据没有确认。")
                                .arg(QDir::toNativeSeparators(file))},
                           QStringLiteral("confirming with ") + file);
            EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared) << file.toStdString();
            EXPECT_EQ(decl->Modified, 0) << file.toStdString();
            EXPECT_TRUE(backUp(run) == declared) << file.toStdString();
        }
        AutoAnswerMessages(QMessageBox::Yes);
        run.CloseTab();
    }), ExitNormal);
}
