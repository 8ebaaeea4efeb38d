// A return's data file restored through the register's 恢复 (file type "ETF格式文件"): its header
// keeps the first 15 characters of the taxpayer id, its enterprise page the whole id. The restore
// knows the taxpayer by the whole id: a register that holds the taxpayer gets no second one (nor a
// second return of the year), an empty one gets the taxpayer of that id, whose restored return,
// captioned as the program's own, shows and files it.
#include "FgnProgram.h"
#include "ZipEntries.h"

namespace {

// A unified code of the Shanghai company: its first 15 characters are no taxpayer's.
const QString WholeId = QStringLiteral("91310115600119931H");

// The register's taxpayer list as the manager shows it: each taxpayer's id and name.
QStringList TaxpayerList(TProgramRun& run)
{
    QStringList listed;
    for (QTreeWidgetItem* item : run.manager->vtTaxpayers()->Nodes())
        if (const TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item))
            listed << taxpayer->NSRSBH + u' ' + taxpayer->NSRMC;
    return listed;
}

// The data file chosen in 恢复's file dialog, the restore confirmed; nothing but the wizard shows.
void RestoreDataFile(TProgramRun& run, const QString& file)
{
    ClearShownMessages();
    run.ClickManager(run.manager->actImport, {ChooseFile(file), ConfirmRestore()});
    ExpectMessages({}, QStringLiteral("the restore of ") + QFileInfo(file).fileName());
}

}  // namespace

TEST_F(FgnEndToEnd, AFiledDataFileRestoresUnderTheWholeIdItCarries)
{
    const QString package = FilePath(QStringLiteral("申报.zip"));
    const QString dataFile = FilePath(WholeId + QStringLiteral("(2007).etf"));
    const QString restored = Caption(2007);
    const QString listed = WholeId + u' ' + Company;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(Company, WholeId, QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
        run.CloseTab();
        // The data file as the user takes it out of the package.
        const QByteArray data = ZipEntry(package, QFileInfo(dataFile).fileName());
        ASSERT_FALSE(data.isEmpty()) << ZipEntries(package).join(u'\n').toStdString();
        WriteWholeFile(dataFile, data);

        // Restored into the register that holds the taxpayer and its return of the year, skipping
        // what exists: neither comes twice.
        RestoreDataFile(run, dataFile);
        EXPECT_EQ(TaxpayerList(run), QStringList{listed});
        run.Select(Company);
        const QList<TDeclareNode*> nodes = run.manager->vtDeclares()->Nodes();
        EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const TDeclareNode* node) { return node->Decl != nullptr; }), 1);
        EXPECT_NE(run.Node(restored), nullptr);
    }), ExitNormal);

    const QString again = FilePath(QStringLiteral("再次申报.zip"));
    EXPECT_EQ(RunInAnEmptyRegister([&](TProgramRun& run) {
        RestoreDataFile(run, dataFile);
        EXPECT_EQ(TaxpayerList(run), QStringList{listed});
        const TTaxpayerRec* taxpayer = run.Store()->GetItem(0);
        ASSERT_NE(taxpayer, nullptr);
        EXPECT_EQ(taxpayer->Params->GetValueText(QStringLiteral("NSRSBH")), WholeId);
        EXPECT_EQ(taxpayer->Params->GetValueText(QStringLiteral("SZDQ")), QStringLiteral("310115"));

        // Its return shows the whole id on its cover and files it.
        run.Select(Company);
        ASSERT_TRUE(run.OpenReturn(restored));
        EXPECT_EQ(CoverId(run), WholeId);
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), again)});
        EXPECT_EQ(run.OpenDecl()->Flags & QvStatusMask, QvStatusDeclared);
        run.CloseTab();
    }), ExitNormal);
    const QStringList entries = ZipEntries(again);
    EXPECT_TRUE(entries.contains(WholeId + QStringLiteral("(2007).etf"))) << entries.join(u'\n').toStdString();
    for (const QString& name : entries)
        EXPECT_EQ(name.count(WholeId.left(15)), name.count(WholeId)) << name.toStdString();
}

// Data files restored into the register that holds their taxpayers meet them by the one rule: one
// filed before the register extended the taxpayer's id (310115600112233, now 31011560011223301), and
// one whose id is spelt in lower case. Neither makes a second taxpayer nor a second return of the
// year, and the register keeps the whole ids, after a restart too.
TEST_F(FgnEndToEnd, ADataFileMeetsItsTaxpayerUnderAnExtendedIdOrInLowerCase)
{
    const QString extended = QStringLiteral("31011560011223301");
    const QString code = QStringLiteral("91310115MA1H7ABC1A");
    const QString other = QStringLiteral("上海浦东精工电子有限公司");
    const QString cut = FilePath(Number + QStringLiteral("(2007).etf"));
    const QString lower = FilePath(QStringLiteral("lower(2007).etf"));
    const QStringList listed{extended + u' ' + Company, code + u' ' + other};
    const auto expectOneEach = [&](TProgramRun& run) {
        QStringList taxpayers = TaxpayerList(run);
        taxpayers.sort();
        EXPECT_EQ(taxpayers, listed);
        for (const QString& name : {Company, other}) {
            run.Select(name);
            const QList<TDeclareNode*> nodes = run.manager->vtDeclares()->Nodes();
            EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const TDeclareNode* node) { return node->Decl != nullptr; }), 1)
                << name.toStdString();
        }
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        const auto filed = [&](const QString& id) {
            const QString package = FilePath(id + QStringLiteral(".zip"));
            EXPECT_TRUE(NewFgnReturn(run, 2007));
            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
            run.CloseTab();
            return ZipEntry(package, id + QStringLiteral("(2007).etf"));
        };
        NewShanghaiTaxpayer(run);
        WriteWholeFile(cut, filed(Number));
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", extended}})});
        run.NewTaxpayer(other, code, QStringLiteral("310115"), {{"ZCLX", "310"}});
        const QByteArray upper = code.left(15).toLatin1();
        WriteWholeFile(lower, filed(code).replace(upper, upper.toLower()));
        ASSERT_FALSE(ReadWholeFile(lower).contains(upper));

        RestoreDataFile(run, cut);
        RestoreDataFile(run, lower);
        expectOneEach(run);
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        expectOneEach(run);
        for (std::int32_t i = 0; i < run.Store()->GetCount(); ++i)
            if (const TTaxpayerRec* taxpayer = run.Store()->GetItem(i); taxpayer->NSRMC == Company)
                EXPECT_EQ(taxpayer->Params->GetValueText(QStringLiteral("NSRSBH")), extended);
    }), ExitNormal);
}
