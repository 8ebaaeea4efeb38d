// What a return takes from a file in the real program: a backup restored (Ctrl+R) and the tax
// office's audit result confirmed (确认申报, 否 for the audit result). A file is known by the whole
// id it was made under, read as a load reads it (the enterprise page's where the header keeps the
// first 15 characters), and its name: another taxpayer's, however alike the ids begin, is taken
// only on 是, the question naming both ids; the taxpayer's own made before its id was extended is
// taken without a question, under the register's whole id. An audit result names its return's
// year and number: another return's is refused.
#include "F1Book.h"
#include "FgnProgram.h"
#include "QvTaxpayerId.h"
#include "QvConst.h"

namespace {

const QString SaveBackup = QStringLiteral("将备份数据文件保存为");
const QString SaveFiled = QStringLiteral("将申报数据文件保存为");
const QString ConfirmAsked = QStringLiteral("question: 你确定要进行企业所得税申报数据确认？");

}  // namespace

// For each case a 2007 return holding 1,111 is backed up (Ctrl+B) and filed (Ctrl+M) under the id
// it is made under; the return restored into (another taxpayer's, or the same taxpayer's once the
// register extended its id) holds 2,222. Another taxpayer's restore asks, naming both ids: 否
// leaves the return as it was, 是 takes 1,111 under the taxpayer's own id; filed, the return
// confirmed with the other package as the audit result asks the same, and 否 leaves it filed. The
// same taxpayer's are taken without a question, the return confirmed, under the whole id.
TEST_F(FgnEndToEnd, DataMadeUnderAnotherIdAreTakenOnlyOnYesHoweverAlikeTheIdsBegin)
{
    const struct {
        const char* What;
        QString MadeUnder;  // the id of the backup and the package
        QString Own;        // the id of the taxpayer restoring it
        bool SameTaxpayer;  // the register's id of the maker extended to Own
    } cases[] = {
        {"two unified codes of one district", QStringLiteral("91310115MA1H7ABC1A"), QStringLiteral("91310115MA1H7ABD2E"), false},
        {"another taxpayer's id extending this one's", QStringLiteral("31011560011770102"), QStringLiteral("310115600117701"), false},
        {"the taxpayer's own made before its id was extended", QStringLiteral("310115600117703"),
         QStringLiteral("31011560011770301"), true},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        int i = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.What);
            const QString maker = QStringLiteral("上海浦东精工%1有限公司").arg(++i);
            const QString own = c.SameTaxpayer ? maker : QStringLiteral("上海浦江精工%1有限公司").arg(i);
            const QString backup = FilePath(QStringLiteral("备份%1.zip").arg(i));
            const QString package = FilePath(QStringLiteral("申报%1.zip").arg(i));
            run.NewTaxpayer(maker, c.MadeUnder, QStringLiteral("310115"), {{"ZCLX", "310"}});
            ASSERT_TRUE(NewFgnReturn(run, 2007));
            TypeIncome(run, QStringLiteral("1111"));
            PressOnGrid(run, "Ctrl+B", {ChooseFileIn(SaveBackup, backup)});
            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, package)});
            if (c.SameTaxpayer) {
                SetStatus(run, 0);
                TypeIncome(run, QStringLiteral("2222"));
                PressOnGrid(run, "Ctrl+S");
                run.CloseTab();
                run.Select(maker);
                run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"NSRSBH", c.Own}})});
                ASSERT_TRUE(run.OpenReturn(Caption(2007)));
            } else {
                run.CloseTab();
                run.NewTaxpayer(own, c.Own, QStringLiteral("310115"), {{"ZCLX", "310"}});
                ASSERT_TRUE(NewFgnReturn(run, 2007));
                TypeIncome(run, QStringLiteral("2222"));
                PressOnGrid(run, "Ctrl+S");
            }
            TDeclareRec* decl = run.OpenDecl();
            ASSERT_EQ(CoverId(run), c.Own);

            // Ids that merely begin alike are another taxpayer's; an id extending this one's under
            // another name is one enterprise's ids under two names, which the user tells.
            const bool extending = TaxpayerIdsExtend(c.MadeUnder, c.Own);
            const auto asked = [&](const QString& file) {
                return extending ? QStringLiteral("question: %1中的申报数据属于纳税人识别号为“%2”的纳税人，与当前纳税人“%3 %4”纳税人识别号一个是另一个的开头部分，名称不同")
                                       .arg(file, c.MadeUnder, c.Own, own)
                                 : QStringLiteral("question: %1中的申报数据属于纳税人识别号为“%2”的纳税人，不是当前纳税人“%3 %4”的申报数据")
                                       .arg(file, c.MadeUnder, c.Own, own);
            };
            const auto questions = [&](const QString& file) {
                return c.SameTaxpayer ? QStringList() : QStringList{asked(file)};
            };
            for (const auto& [answer, income] : {std::pair{QMessageBox::No, 2222}, std::pair{QMessageBox::Yes, 1111}}) {
                SCOPED_TRACE(answer == QMessageBox::No ? "否" : "是");
                {
                    TAnsweringWith answering(answer);
                    ClearShownMessages();
                    PressOnGrid(run, "Ctrl+R", {ChooseFileIn(ChooseBackup, backup)});
                }
                ExpectMessages(questions(QStringLiteral("备份文件")), QStringLiteral("the restore"));
                EXPECT_EQ(ShownIncome(run), c.SameTaxpayer ? 1111 : income);
                EXPECT_EQ(CoverId(run), c.Own);
                EXPECT_EQ(decl->Modified, c.SameTaxpayer || answer == QMessageBox::Yes ? 1 : 0);
            }

            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, FilePath(QStringLiteral("再次申报%1.zip").arg(i)))});
            ASSERT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
            ConfirmWithAuditResult(run, package, QMessageBox::No);
            ExpectMessages(QStringList{ConfirmAsked} + questions(QStringLiteral("审核结果数据文件")), QStringLiteral("the audit result"));
            EXPECT_EQ(decl->Flags & QvStatusMask, c.SameTaxpayer ? QvStatusConfirmed : QvStatusDeclared);
            EXPECT_EQ(decl->AT != 0, c.SameTaxpayer);
            EXPECT_EQ(CoverId(run), c.Own);
            run.CloseTab();
        }
    }), ExitNormal);
}

// A taxpayer's 2006 return (600), 2007 return (700) and second 2006 return (622) are filed. The
// first 2006 return confirmed with the 2007 package or with the second 2006 return's is refused,
// naming both returns, and stays filed with its own figures; its own package confirms it, which
// a restart finds so.
TEST_F(FgnEndToEnd, AnAuditResultOfAnotherYearOrNumberIsRefused)
{
    const struct {
        int Year;
        QString Caption, Income, Package;
    } returns[] = {
        {2006, Caption(2006), QStringLiteral("600"), FilePath(QStringLiteral("2006.zip"))},
        {2007, Caption(2007), QStringLiteral("700"), FilePath(QStringLiteral("2007.zip"))},
        {2006, QStringLiteral("2006年度第二份所得税申报表"), QStringLiteral("622"), FilePath(QStringLiteral("2006-2.zip"))},
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        for (const auto& r : returns) {
            // A second return of a year is made on 是 to the question of several returns.
            ASSERT_TRUE(NewFgnReturn(run, r.Year));
            ASSERT_EQ(run.OpenDecl()->Caption, r.Caption);
            TypeIncome(run, r.Income);
            PressOnGrid(run, "Ctrl+M", {ChooseFileIn(SaveFiled, r.Package)});
            run.CloseTab();
        }
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        TDeclareRec* decl = run.OpenDecl();
        for (const auto& r : {returns[1], returns[2]}) {
            SCOPED_TRACE(r.Caption.toStdString());
            ConfirmWithAuditResult(run, r.Package, QMessageBox::No);
            ExpectMessages({ConfirmAsked, QStringLiteral("error: 文件%1中是“%2”的审核结果，不是当前“%3”的审核结果，申报数据没有确认。")
                                              .arg(QDir::toNativeSeparators(r.Package), r.Caption, Caption(2006))},
                           QStringLiteral("the audit result"));
            EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
            EXPECT_EQ(decl->Caption, Caption(2006));
            EXPECT_EQ(decl->Modified, 0);
            EXPECT_EQ(ShownIncome(run), 600);
        }
        ConfirmWithAuditResult(run, returns[0].Package, QMessageBox::No);
        ExpectMessages({ConfirmAsked}, QStringLiteral("its own audit result"));
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);
        run.CloseTab();
    }), ExitNormal);

    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(Company);
        EXPECT_EQ(run.Status(Caption(2006)), DeclareStatusText(QvStatusConfirmed));
        EXPECT_EQ(run.Status(returns[2].Caption), DeclareStatusText(QvStatusDeclared));
        OpenSavedReturn(run, 2006);
        EXPECT_EQ(ShownIncome(run), 600);
        run.CloseTab();
    }), ExitNormal);
}
