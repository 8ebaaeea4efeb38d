// The register's id on every return of a taxpayer as soon as a restore or the previous version's
// import has written or kept the taxpayer, in the same run of the program and after a restart; and
// a return the import made, worked at once as any other.
#include "QvConst.h"
#include "QvTaxpayerId.h"
#include "RegisterRuns.h"

namespace {

// The register's taxpayer of `name`, selected as the user selects it in the taxpayer list.
TTaxpayerRec* SelectByName(TProgramRun& run, const QString& name)
{
    for (QTreeWidgetItem* item : run.manager->vtTaxpayers()->Nodes())
        if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item); taxpayer && taxpayer->NSRMC == name) {
            run.manager->vtTaxpayers()->setCurrentItem(item);
            return taxpayer;
        }
    return nullptr;
}

// The id the taxpayer list shows for `name` and the one its basic information holds.
std::pair<QString, QString> RegisteredIds(TProgramRun& run, const QString& name)
{
    const TTaxpayerRec* taxpayer = SelectByName(run, name);
    if (!taxpayer)
        return {};
    return {taxpayer->NSRSBH, taxpayer->Params ? taxpayer->Params->GetValueText(QStringLiteral("NSRSBH")) : QString()};
}

// The captions of the returns listed for the selected taxpayer, sorted.
QStringList ListedReturns(TProgramRun& run)
{
    QStringList captions;
    for (TDeclareNode* node : run.manager->vtDeclares()->Nodes())
        if (node->Decl)
            captions << node->Caption;
    captions.sort();
    return captions;
}

// Opens each of the returns `incomes` names (caption and A01's income) of the taxpayer `name`: the
// cover shows `id`, A01 the income.
void ExpectCovers(TProgramRun& run, const QString& name, const QString& id, const QList<std::pair<QString, double>>& incomes)
{
    ASSERT_NE(SelectByName(run, name), nullptr) << name.toStdString();
    for (const auto& [caption, income] : incomes) {
        SCOPED_TRACE(caption.toStdString());
        ASSERT_TRUE(run.OpenReturn(caption));
        EXPECT_EQ(CoverId(run), id);
        EXPECT_EQ(ShownIncome(run), income);
        run.CloseTab();
    }
}

// The commands of the open return that the user works with: typing's neighbours saving, filing,
// backup and restore, printing and the Excel output, each enabled.
void ExpectCommandsEnabled(TProgramRun& run)
{
    TDeclareRec* decl = run.OpenDecl();
    ASSERT_NE(decl, nullptr);
    auto* kind = QvQuery<IQvDeclare2>(decl->Declare);
    ASSERT_NE(kind, nullptr);
    for (const int index : {1, 3, 5, 6, 9, 15}) {
        IReportAction* command = kind->GetAction(decl, index);
        ASSERT_NE(command, nullptr) << index;
        EXPECT_TRUE(command->Enabled()) << command->Caption().toStdString();
    }
}

}  // namespace

// A taxpayer's 2006 (600) and 2007 (700) returns made under its 15-character id are in the
// register's backup; the register then extends the id to 17 characters. After a restart the backup
// is restored with 跳过 ticked (both returns skipped) and unticked (both overwritten): each return
// opened at once shows the register's whole id on its cover, and so after a further restart.
TEST_F(FgnEndToEnd, EveryCoverShowsTheRegistersIdRightAfterARegisterRestore)
{
    const QString name = QStringLiteral("上海浦江精工机械有限公司"), stem = QStringLiteral("310115000000001");
    const QString whole = stem + QStringLiteral("01");
    const QList<std::pair<QString, double>> returns{{Caption(2006), 600}, {Caption(2007), 700}};
    const QString backup = FilePath(QStringLiteral("备份.zip")), made = FilePath(QStringLiteral("register"));
    ASSERT_EQ(RunOver(folder.Path(), made, [&](TProgramRun& run) {
        run.NewTaxpayer(name, stem, QStringLiteral("310115"), {{"ZCLX", "310"}});
        for (const auto& [caption, income] : returns) {
            ASSERT_TRUE(NewFgnReturn(run, caption.left(4).toInt()));
            TypeIncome(run, QString::number(income));
            PressOnGrid(run, "Ctrl+S");
            run.CloseTab();
        }
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), BackUpEveryTaxpayer()});
        run.Select(name);
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", whole}})});
    }), ExitNormal);

    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "跳过 ticked" : "跳过 unticked");
        const QString data = CopyRegister(made, FilePath(skip ? QStringLiteral("skipped") : QStringLiteral("overwritten")));
        EXPECT_EQ(RunOver(folder.Path(), data, [&](TProgramRun& run) {
            EXPECT_EQ(RestoreIntoRegister(run, backup, skip, QMessageBox::No), QStringList());
            EXPECT_EQ(RegisteredIds(run, name), std::pair(whole, whole));
            EXPECT_EQ(ListedReturns(run), (QStringList{Caption(2006), Caption(2007)}));
            ExpectCovers(run, name, whole, returns);
        }), ExitNormal);
        EXPECT_EQ(RunOver(folder.Path(), data, [&](TProgramRun& run) {
            SCOPED_TRACE("after a restart");
            ExpectCovers(run, name, whole, returns);
        }), ExitNormal);
    }
}

// The register holds a taxpayer under its 15-character id with its 2007 return (700); a backup made
// in another register holds it under its 17-character id with another 2007 return (900). Restored
// with 跳过 unticked, the register takes the whole id, and the question whether the backup's return
// is to be the year's second is answered 是: the return the register held, read while the restore
// placed the other, and the one restored both show the whole id on their covers at once.
TEST_F(FgnEndToEnd, AReturnReadDuringARestoreShowsTheIdTheRestoreWrites)
{
    const QString name = QStringLiteral("上海浦江精工仪表有限公司"), stem = QStringLiteral("310115000000002");
    const QString whole = stem + QStringLiteral("01"), second = QStringLiteral("2007年度第二份所得税申报表");
    const QString backup = FilePath(QStringLiteral("另一备份.zip"));
    const auto makeReturn = [&](TProgramRun& run, const QString& id, const QString& income) {
        run.NewTaxpayer(name, id, QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        TypeIncome(run, income);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
    };
    ASSERT_EQ(RunOver(folder.Path(), FilePath(QStringLiteral("another register")), [&](TProgramRun& run) {
        makeReturn(run, whole, QStringLiteral("900"));
        run.ClickManager(run.manager->actExport, {ChooseFile(backup), BackUpEveryTaxpayer()});
    }), ExitNormal);
    ASSERT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) { makeReturn(run, stem, QStringLiteral("700")); }), ExitNormal);

    const QList<std::pair<QString, double>> returns{{Caption(2007), 700}, {second, 900}};
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        EXPECT_EQ(RestoreIntoRegister(run, backup, false, QMessageBox::Yes).size(), 1);
        EXPECT_EQ(RegisteredIds(run, name), std::pair(whole, whole));
        EXPECT_EQ(ListedReturns(run), (QStringList{Caption(2007), second}));
        ExpectCovers(run, name, whole, returns);
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        SCOPED_TRACE("after a restart");
        ExpectCovers(run, name, whole, returns);
    }), ExitNormal);
}

// Two enterprises' files of the previous version: one the register does not hold, and one it holds
// under the 15-character id its file extends to 17 characters (its name the same). The note is
// clicked and both files imported. In the same run each imported 2007 return opens for work: a
// figure is typed and saved with Ctrl+S, and saving, filing, backup, restore, printing and the
// Excel output are enabled; its cover shows the enterprise's whole id, which the register holds
// for the second enterprise now, in its basic information too. A restart shows the same.
TEST_F(FgnLegacyImport, AnImportedReturnIsWorkedAtOnceUnderTheWholeId)
{
    const QString newName = QStringLiteral("上海浦江精工刀具有限公司"), newId = QStringLiteral("31011500000000301");
    const QString heldName = QStringLiteral("上海浦江精工模具有限公司"), heldStem = QStringLiteral("310115000000004");
    const QString heldWhole = heldStem + QStringLiteral("01");
    documents.Put(QStringLiteral("%1(2007).etf").arg(newId), LegacyFile(newId, newName, 2007));
    documents.Put(QStringLiteral("%1(2007).etf").arg(heldWhole), LegacyFile(heldWhole, heldName, 2007));
    const struct {
        QString Name, Id, Income;
    } enterprises[] = {{newName, newId, QStringLiteral("7300")}, {heldName, heldWhole, QStringLiteral("7400")}};

    ASSERT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(heldName, heldStem, QStringLiteral("310115"), {{"ZCLX", "310"}});
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        EXPECT_EQ(ImportFromNote(run, QMessageBox::No), QStringList{newId}) << "the taxpayer editor comes up for the new enterprise alone";
        EXPECT_EQ(Questions(), QStringList());
        for (const auto& e : enterprises) {
            SCOPED_TRACE(e.Name.toStdString());
            EXPECT_EQ(RegisteredIds(run, e.Name), std::pair(e.Id, e.Id));
            ASSERT_EQ(ListedReturns(run), QStringList{Caption(2007)});
            ASSERT_TRUE(run.OpenReturn(Caption(2007)));
            TypeIncome(run, e.Income);
            EXPECT_EQ(ShownIncome(run), e.Income.toDouble());
            ExpectCommandsEnabled(run);
            ClearShownMessages();
            PressOnGrid(run, "Ctrl+S");
            EXPECT_EQ(run.OpenDecl()->Modified, 0) << ShownMessages().join(u'\n').toStdString();
            EXPECT_EQ(CoverId(run), e.Id);
            run.CloseTab();
        }
    }), ExitNormal);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        SCOPED_TRACE("after a restart");
        for (const auto& e : enterprises) {
            EXPECT_EQ(RegisteredIds(run, e.Name), std::pair(e.Id, e.Id));
            ExpectCovers(run, e.Name, e.Id, {{Caption(2007), e.Income.toDouble()}});
        }
    }), ExitNormal);
}
