// The real program in-process over every real module and the 2004 foreign-invested enterprise
// return: a foreign-invested taxpayer gets the return offered, creates it, saves and reopens it,
// backs it up and restores it, declares it as a filing package and confirms it; a Shenzhen
// taxpayer declares the Shenzhen export; a data file of the previous version is converted and
// restored into the register, unless its taxpayer's registration type is not offered the return.
#include "FgnProgram.h"
#include "QvGbk.h"
#include "ZipEntries.h"

#include <QCheckBox>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <zlib.h>

namespace {

// The text of the first element `name` in a GBK document.
QString ElementText(const QByteArray& gbk, const QString& name)
{
    const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    return element.match(GbkDecode(gbk)).captured(1);
}

QString Crc32Text(const QByteArray& bytes)
{
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                            static_cast<uInt>(bytes.size()));
    return QStringLiteral("%1").arg(static_cast<quint32>(crc), 8, 16, QLatin1Char('0')).toUpper();
}

// Every row of the register's two tables as text, read beside the running program.
QStringList RegisterRows()
{
    const QString connection = QStringLiteral("fgn2004-register");
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(QFile::decodeName(qgetenv("QVDECLARE_DATA"))).filePath(QStringLiteral("Qvdata.db")));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        for (const QString& table : {QStringLiteral("QVT_NSR"), QStringLiteral("QVT_SBB")}) {
            QSqlQuery query(QStringLiteral("select * from %1").arg(table), db);
            while (query.next()) {
                QStringList values{table};
                for (int i = 0; i < query.record().count(); ++i)
                    values << (query.value(i).typeId() == QMetaType::QByteArray
                                   ? QCryptographicHash::hash(query.value(i).toByteArray(), QCryptographicHash::Sha1).toHex()
                                   : query.value(i).toString());
                rows << values.join(u'|');
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    rows.sort();
    return rows;
}

// A related enterprise entered on the first page of the related-party dialog as the user enters
// it: its name and project typed, its region chosen in the area picker (`area` a code), one
// relation ticked, then added.
void EnterRelatedEnterprise(QWidget* window, const QString& enterprise, const QString& area, const QString& project,
                            int relation)
{
    if (auto* name = Usable<QLineEdit>(window, QStringLiteral("BIName")))
        TypeKeys(name, enterprise);
    if (auto* country = Usable<QLineEdit>(window, QStringLiteral("BICounty"))) {
        TModalDriver picker({PickCountry(area)});
        QTest::keyClick(country, Qt::Key_Space);  // a key opens the area picker
        EXPECT_EQ(picker.StepsLeft(), 0);
        EXPECT_EQ(country->text().left(3), area);
    }
    if (auto* projects = Usable<QLineEdit>(window, QStringLiteral("BIProject")))
        TypeKeys(projects, project);
    SetChecked(Usable<QCheckBox>(window, QStringLiteral("BIRelation%1").arg(relation)));
    ClickEnabled(Usable<QPushButton>(window, QStringLiteral("BIAppend")), QStringLiteral("BIAppend"));
}

// The related-party dialog: `enterprise` in Hong Kong entered on its first page when it is not
// listed yet, then a sale of `amount` to it on the page of goods, added or changed (`modify`),
// all typed and clicked as the user does.
TModalDriver::TStep RelatedSale(const QString& enterprise, const QString& amount, bool modify = false)
{
    return [=](QWidget* window) {
        auto* parties = Usable<QTreeWidget>(window, QStringLiteral("BIList"));
        ASSERT_NE(parties, nullptr);
        if (parties->findItems(enterprise, Qt::MatchExactly).isEmpty())
            EnterRelatedEnterprise(window, enterprise, QStringLiteral("344"), QStringLiteral("精密零件"), 1);
        auto* buyer = Usable<QComboBox>(window, QStringLiteral("BSName"));
        ASSERT_NE(buyer, nullptr);
        // Chosen from the list with the arrow key.
        for (int i = 0; i < buyer->count() && buyer->currentText() != enterprise; ++i)
            QTest::keyClick(buyer, Qt::Key_Down);
        ASSERT_EQ(buyer->currentText(), enterprise);
        if (auto* kind = Usable<QGroupBox>(window, QStringLiteral("BSGroup1")))
            SetChecked(kind->findChildren<QRadioButton*>().value(1));  // 销售
        if (auto* sum = Usable<QLineEdit>(window, QStringLiteral("BSAmount"))) {
            QTest::keyClick(sum, Qt::Key_A, Qt::ControlModifier);  // over what it shows
            TypeKeys(sum, amount);
        }
        // A sale to the enterprise already listed is changed, else added.
        const QString button = modify ? QStringLiteral("BSModify") : QStringLiteral("BSAppend");
        ClickEnabled(Usable<QPushButton>(window, button), button);
        ConfirmDialog(window);
    };
}

// The form of goods as the user opens it: the sales listed on its right, each enterprise with its
// amount, and their total abroad.
void ExpectSales(TProgramRun& run, const QList<std::pair<QString, double>>& sales)
{
    run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("关联交易申报报表"), QStringLiteral("A1302购（销）商品（产品）情况表")); });
    TF1Book* book = run.Book();
    ASSERT_NE(book, nullptr);
    double total = 0;
    for (qsizetype i = 0; i < sales.size(); ++i) {
        EXPECT_EQ(book->TextRC(15 + int(i), 5), sales[i].first) << i;
        EXPECT_DOUBLE_EQ(book->NumberRC(15 + int(i), 8), sales[i].second) << i;
        total += sales[i].second;
    }
    EXPECT_EQ(book->TextRC(15 + int(sales.size()), 5), QString()) << "no further sale";
    EXPECT_DOUBLE_EQ(book->NumberRC(7, 8), total) << "the sales abroad";
}

}  // namespace

TEST_F(FgnEndToEnd, AForeignInvestedEnterpriseFilesItsReturnFromCreationToConfirmation)
{
    const QString company = QStringLiteral("上海浦江精密机械有限公司");
    const QString number = QStringLiteral("310115600112233");
    const QString backup = FilePath(QStringLiteral("备份.zip"));
    const QString package = FilePath(QStringLiteral("申报.zip"));
    const QString related = QStringLiteral("香港精工控股有限公司");
    QStringList consolidated;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // Only a foreign-invested taxpayer (registration type 2xx or 3xx) is offered the return.
        run.NewTaxpayer(QStringLiteral("上海浦东国有商贸公司"), QStringLiteral("310115100000001"), QStringLiteral("310115"),
                        {{"ZCLX", "110"}});
        EXPECT_EQ(run.Node(Entry), nullptr);
        run.NewTaxpayer(company, number, QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_NE(run.Node(Entry), nullptr);

        // Created: the report panel with its groups and the reports kept as their blocks.
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->Caption, Caption(2006));
        EXPECT_TRUE(run.window->WinPages()->tabText(1).contains(Caption(2006))) << run.window->WinPages()->tabText(1).toStdString();
        EXPECT_EQ(run.GroupCaptions(), (QStringList{"企业基本情况", "年度申报报表", "季度申报报表", "关联交易申报报表",
                                                     "年度财务决算报表"}));
        const QStringList names = run.ReportNames();
        EXPECT_EQ(names.first(), QStringLiteral("COVER年度申报报表封面（供打印）"));
        for (const QString quarter : {"第一", "第二", "第三", "第四"})
            EXPECT_EQ(names.count(QStringLiteral("AA1　%1季度所得税申报表").arg(quarter)), 1) << quarter.toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("FF01  资产负债表（非金融类）"))) << names.join(u',').toStdString();
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("A01　营业收入表")); });
        EXPECT_EQ(run.Book()->TextRC(1, 1), QStringLiteral("A01　营业收入表"));
        EXPECT_EQ(decl->EditWindow->GetCurrentReport()->Name, QStringLiteral("A01　营业收入表"));

        // Consolidated with its branches (properties, Ctrl+U): the branch schedules join. A sale
        // to a related enterprise in Hong Kong typed in the related-party dialog shows on the
        // form of goods. Saved.
        PressOnGrid(run, "Ctrl+U", {Consolidated(true)});
        EXPECT_TRUE(run.GroupCaptions().contains(QStringLiteral("分支机构申报报表"))) << run.GroupCaptions().join(u',').toStdString();
        EXPECT_EQ(decl->Modified, 1);
        run.Drive({RelatedSale(related, QStringLiteral("1234.56"))},
                  [&] { run.ClickPanelEntry(QStringLiteral("企业基本情况"), QStringLiteral("关联交易数据信息...")); });
        ExpectSales(run, {{related, 1234.56}});
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(decl->Modified, 0);
        consolidated = run.ReportNames();
        SettleEvents();
        EXPECT_TRUE(run.window->grab().save(TestOutputPath(QStringLiteral("fgn2004-declaration.png"))));
        run.CloseTab();

        // Reopened: the consolidation, the report set and the sale were kept.
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        EXPECT_EQ(run.ReportNames(), consolidated);
        ExpectSales(run, {{related, 1234.56}});

        // Backed up (Ctrl+B), changed (the sale's amount, no longer consolidated), and restored
        // from the backup (Ctrl+R): the report set and the figures as they were.
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+B", {ChooseFileIn(QStringLiteral("将备份数据文件保存为"), backup)});
        ExpectMessages({QStringLiteral("info: 备份数据到压缩文件")}, QStringLiteral("the backup"));
        EXPECT_EQ(ZipEntries(backup), QStringList{number + QStringLiteral("(2006).etf")});
        run.Drive({RelatedSale(related, QStringLiteral("500"), true)},
                  [&] { run.ClickPanelEntry(QStringLiteral("企业基本情况"), QStringLiteral("关联交易数据信息...")); });
        ExpectSales(run, {{related, 500}});
        PressOnGrid(run, "Ctrl+U", {Consolidated(false)});
        EXPECT_LT(run.ReportNames().size(), consolidated.size());
        PressOnGrid(run, "Ctrl+R", {ChooseFileIn(QStringLiteral("请选择需要恢复的备份文件"), backup)});
        EXPECT_EQ(run.ReportNames(), consolidated);
        EXPECT_EQ(decl->Modified, 1) << "restored, not yet saved";
        ExpectSales(run, {{related, 1234.56}});
        ExpectMessages({}, QStringLiteral("the restore"));

        // The filing package (Ctrl+M): every form of the consolidated return files its body, so
        // the package is written; then confirmed as it stands.
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报数据文件保存为"), package)});
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        EXPECT_TRUE(QFile::exists(package));
        run.RunCommand(4);
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);
        run.CloseTab();
    }), ExitNormal);

    EXPECT_TRUE(QFile::exists(package));

    // A later run finds it confirmed.
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.Select(company);
        EXPECT_EQ(run.Status(Caption(2006)), QStringLiteral("已确认"));
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        EXPECT_EQ(run.ReportNames(), consolidated);
        ExpectSales(run, {{related, 1234.56}});
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, ARelatedPartyEnteredInItsDialogIsShownOnTheRelationshipFormAndKeptWhenSaved)
{
    const QString company = QStringLiteral("上海浦江精密机械有限公司");
    const QString related = QStringLiteral("香港精工控股有限公司");
    const QString form = QStringLiteral("A1301关联关系及汇总情况表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(company, QStringLiteral("310115600112233"), QStringLiteral("310115"), {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        run.Drive({Accept([&](QDialog* dialog) {
                      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("关联交易信息维护"));
                      EnterRelatedEnterprise(dialog, related, QStringLiteral("344"), QStringLiteral("精密零件"), 1);
                  })},
                  [&] { run.ClickPanelEntry(QStringLiteral("企业基本情况"), QStringLiteral("关联交易数据信息...")); });
        EXPECT_EQ(decl->Modified, 1);
        EXPECT_EQ(decl->EditWindow->GetCurrentReport()->Name, form);
        EXPECT_EQ(run.Book()->TextRC(6, 1), related);
        EXPECT_EQ(run.Book()->TextRC(6, 4), QStringLiteral("√"));
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(decl->Modified, 0);
        run.CloseTab();

        ASSERT_TRUE(run.OpenReturn(Caption(2007)));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("关联交易申报报表"), form); });
        EXPECT_EQ(run.Book()->TextRC(6, 1), related);
        // The form's own toolbar opens the dialog again, with the enterprise in its list; a
        // second one added there shows on the form as it stays in view.
        auto* toolbar = run.window->findChild<QToolBar*>(QStringLiteral("stbReport"));
        ASSERT_NE(toolbar, nullptr);
        QAction* edit = EntryOf(toolbar, QStringLiteral("编辑..."));
        ASSERT_NE(edit, nullptr);
        const QString second = QStringLiteral("上海浦江贸易有限公司");
        run.Drive({[&](QWidget* window) {
                      auto* list = Usable<QTreeWidget>(window, QStringLiteral("BIList"));
                      ASSERT_NE(list, nullptr);
                      ASSERT_EQ(list->topLevelItemCount(), 1);
                      EXPECT_EQ(list->topLevelItem(0)->text(0), related);
                      CancelDialog(window);
                  }},
                  [&] { QTest::mouseClick(toolbar->widgetForAction(edit), Qt::LeftButton); });
        EXPECT_EQ(run.OpenDecl()->Modified, 0) << "cancelled";
        run.Drive({Accept([&](QDialog* dialog) {
                      EnterRelatedEnterprise(dialog, second, QStringLiteral("156"), QStringLiteral("贸易"), 2);
                  })},
                  [&] { QTest::mouseClick(toolbar->widgetForAction(edit), Qt::LeftButton); });
        EXPECT_EQ(run.OpenDecl()->Modified, 1);
        EXPECT_EQ(run.OpenDecl()->EditWindow->GetCurrentReport()->Name, form);
        EXPECT_EQ(run.Book()->TextRC(7, 1), second);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, AShenzhenEnterpriseDeclaresTheShenzhenExport)
{
    const QString number = QStringLiteral("440305700123456");
    const QString archive = FilePath(QStringLiteral("深圳.zip"));
    // The page of this taxpayer is incomplete: its errors would stop a Shenzhen filing.
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).setValue(QStringLiteral("ErrReport"), 0);
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("深圳南山电子有限公司"), number, QStringLiteral("440305"), {{"ZCLX", "210"}});
        ASSERT_TRUE(NewFgnReturn(run, 2005));
        TDeclareRec* decl = run.OpenDecl();
        EXPECT_TRUE(run.ReportNames().contains(QStringLiteral("A16　财务情况数据表"))) << "Shenzhen's schedule of 2005";
        EXPECT_EQ(run.EditForm()->windowTitle(), Caption(2005) + QStringLiteral("-深圳南山电子有限公司（深圳版）"));
        ClearShownMessages();
        PressOnGrid(run, "Ctrl+M", {ChooseFileIn(QStringLiteral("将申报文件保存到："), archive)});
        EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusDeclared);
        EXPECT_TRUE(ShownMessages().join(u'\n').contains(QStringLiteral("请登陆深圳国税网站登陆后进行申报提交")))
            << ShownMessages().join(u'\n').toStdString();
        run.CloseTab();
    }), ExitNormal);
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).remove(QStringLiteral("ErrReport"));

    const QString base = QStringLiteral("WZSDSSBB_20050101_20051231_") + number;
    const QString formA = QStringLiteral("WZSDSSBBA_20050101_20051231_%1_V10.xml").arg(number);
    EXPECT_EQ(ZipEntries(archive), (QStringList{formA, base + QStringLiteral(".etf"), base + QStringLiteral("_CRC.XML")}));
    const QByteArray list = ZipEntry(archive, base + QStringLiteral("_CRC.XML"));
    EXPECT_TRUE(list.contains("COUNT=\"2\"")) << list.constData();
    EXPECT_TRUE(list.contains(("<CRCVALUE>" + Crc32Text(ZipEntry(archive, base + QStringLiteral(".etf"))) + "</CRCVALUE>").toLatin1()));
    const QByteArray form = ZipEntry(archive, formA);
    EXPECT_EQ(ElementText(form, QStringLiteral("NSRSBH")), number);
    EXPECT_EQ(ElementText(form, QStringLiteral("PZZL_DM")), QStringLiteral("130"));
    EXPECT_EQ(ElementText(form, QStringLiteral("YNQY_SYSL")), QStringLiteral("0.1500")) << "Shenzhen's rate";
}

TEST_F(FgnEndToEnd, ABranchAddedFromTheBranchGroupIsKeptWithTheReturn)
{
    const QString branchId = QStringLiteral("320500600112299");
    const QString branchName = QStringLiteral("浦江精密机械苏州分公司");
    auto holdsBranch = [&](const TDeclareRec* decl) {
        int count = 0;
        for (TQvReportData* data : *decl->ReportDataList)
            if (data->Block && data->Name.startsWith(QStringLiteral("A1001")) && data->Name.contains(branchName))
                ++count;
        return count;
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2005));
        TDeclareRec* decl = run.OpenDecl();
        PressOnGrid(run, "Ctrl+U", {Consolidated(true)});
        PressOnGrid(run, "Ctrl+S");
        // The branch group's entry opens the list on a new establishment.
        run.Drive({[&](QWidget* w) {
                      EXPECT_EQ(w->windowTitle(), QStringLiteral("分支机构情况列表"));
                      auto fill = [w](const char* name, const QString& text) {
                          if (auto* edit = Usable<QLineEdit>(w, QString::fromLatin1(name)))
                              TypeKeys(edit, text);
                      };
                      fill("reTaxid", branchId);
                      fill("reNames", branchName);
                      fill("reAddress", QStringLiteral("苏州工业园区星湖街1号"));
                      PickTrade(w, QStringLiteral("106920"));
                      TypeDate(Usable<QDateEdit>(w, QStringLiteral("reStart")), {QStringLiteral("2003"), QStringLiteral("05"), QStringLiteral("01")});
                      EXPECT_TRUE(w->grab().save(TestOutputPath(QStringLiteral("fgn2004-branch-list.png"))));
                      ConfirmDialog(w);
                  }},
                  [&] { run.ClickPanelEntry(QStringLiteral("分支机构申报报表"), QStringLiteral("添加汇总合并纳税分支机构...")); });
        const QString entry = QStringLiteral("A1001〖%1〗的所得税情况表").arg(branchName);
        EXPECT_TRUE(run.ReportNames().contains(entry)) << run.ReportNames().join(u',').toStdString();
        EXPECT_EQ(decl->EditWindow->GetCurrentReport()->Name, entry);
        EXPECT_EQ(decl->Modified, 1);
        EXPECT_EQ(holdsBranch(decl), 1);
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2005)));
        EXPECT_EQ(holdsBranch(run.OpenDecl()), 1);
        EXPECT_EQ(run.ReportNames().filter(QStringLiteral("A1001")).size(), 2) << run.ReportNames().join(u',').toStdString();
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, APreviousVersionFileIsConvertedAndRestoredIntoTheRegister)
{
    const QString company = QStringLiteral("苏州工业园精工有限公司");
    const QString number = QStringLiteral("320594800765432");
    const QString old = FilePath(QStringLiteral("320594800765432(2005).etf"));
    QStringList names;
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // A data file as the previous version wrote it: the declaration's data stream alone.
        run.NewTaxpayer(company, number, QStringLiteral("320594"), {{"ZCLX", "340"}, {"ZCDZ", QStringLiteral("苏州工业园区星湖街1号")}});
        ASSERT_TRUE(NewFgnReturn(run, 2005));
        names = run.ReportNames();
        PressOnGrid(run, "Ctrl+M", {ChooseFile(old)});
        run.CloseTab();
        ASSERT_TRUE(QFile::exists(old));
        AutoAnswerMessages(QMessageBox::Ok);
        run.ClickManager(run.manager->actDeleteTaxpayer);
        AutoAnswerMessages(QMessageBox::Yes);
        ASSERT_EQ(run.Store()->GetCount(), 0);

        // Restored from that file: the return converts it into the register's interchange data.
        run.ClickManager(run.manager->actImport, {ChooseFile(old), ConfirmRestore()});
        ASSERT_EQ(run.Store()->GetCount(), 1);
        TTaxpayerRec* taxpayer = run.Store()->GetItem(0);
        EXPECT_EQ(taxpayer->NSRSBH, number);
        EXPECT_EQ(taxpayer->NSRMC, company);
        EXPECT_EQ(taxpayer->Params->GetValueText(QStringLiteral("ZCLX")), QStringLiteral("340"));
        EXPECT_EQ(taxpayer->Params->GetValueText(QStringLiteral("ZCDZ")), QStringLiteral("苏州工业园区星湖街1号"));
        EXPECT_EQ(taxpayer->Params->GetValueText(QStringLiteral("SZDQ")), QStringLiteral("320594"));
        run.Select(company);
        TDeclareNode* restored = nullptr;
        for (TDeclareNode* node : run.manager->vtDeclares()->Nodes())
            if (node->Caption.startsWith(QStringLiteral("2005")))
                restored = node;
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->text(DeclareColumnStatus), QStringLiteral("已申报")) << "a year before 2007 was declared";
        run.manager->vtDeclares()->setCurrentItem(restored);
        run.ClickManager(run.manager->actOpenDeclare);
        ASSERT_TRUE(WaitFor([&] { return run.window->WinPages()->count() == 2; }));
        EXPECT_EQ(run.ReportNames(), names);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, APreviousVersionFileOfATaxpayerNotOfferedTheReturnIsRefusedBeforeAnythingIsStored)
{
    const QString company = QStringLiteral("苏州工业园精工有限公司");
    const QString number = QStringLiteral("320594800765432");
    const QString foreignFile = FilePath(number + QStringLiteral("(2005).etf"));
    const QString domesticFile = FilePath(number + QStringLiteral("(2006).etf"));
    const QString refused = QStringLiteral("外资企业所得税年度申报只适用于登记注册类型为港、澳、台商投资企业（2xx）或外商投资企业（3xx）的纳税人");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        // Two data files as the previous version wrote them: of 2005 while the enterprise was
        // foreign-invested, of 2006 after its registration type became domestic (110).
        run.NewTaxpayer(company, number, QStringLiteral("320594"), {{"ZCLX", "340"}});
        ASSERT_TRUE(NewFgnReturn(run, 2005));
        PressOnGrid(run, "Ctrl+M", {ChooseFile(foreignFile)});
        run.CloseTab();
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"ZCLX", "110"}})});
        run.window->WinPages()->setCurrentIndex(1);  // back to the return's tab
        PressOnGrid(run, "Ctrl+M", {ChooseFile(domesticFile)});
        run.CloseTab();
        ASSERT_TRUE(QFile::exists(foreignFile) && QFile::exists(domesticFile));
        AutoAnswerMessages(QMessageBox::Ok);
        run.ClickManager(run.manager->actDeleteTaxpayer);
        AutoAnswerMessages(QMessageBox::Yes);
        ASSERT_TRUE(RegisterRows().isEmpty());

        // Restored from a file: refused with the reason after the file dialog, before the
        // restore would list anything to be confirmed; the register as it was.
        const auto restore = [&](const QString& file, const QString& reason) {
            const QStringList before = RegisterRows();
            ClearShownMessages();
            // The file is chosen; the restore lists nothing (no further window comes).
            run.ClickManager(run.manager->actImport, {ChooseFile(file)});
            EXPECT_EQ(RegisterRows(), before);
            const QString shown = ShownMessages().value(0);
            EXPECT_TRUE(shown.startsWith(refused)) << shown.toStdString();
            EXPECT_TRUE(shown.contains(reason)) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QFileInfo(file).fileName())) << shown.toStdString();
        };
        // A taxpayer the register does not hold, whose file says it is domestic.
        restore(domesticFile, number + QStringLiteral(" ") + company + QStringLiteral("：数据文件中的登记注册类型为“110 国有企业”"));
        EXPECT_EQ(run.Store()->GetCount(), 0);

        // A taxpayer the register holds as domestic: its basic information stays as it is, so a
        // foreign-invested file of it would be hidden as well.
        run.NewTaxpayer(company, number, QStringLiteral("320594"), {{"ZCLX", "110"}});
        restore(foreignFile, QStringLiteral("系统中该纳税人的登记注册类型为“110 国有企业”"));
        TTaxpayerRec* taxpayer = run.Store()->GetItem(0);
        ASSERT_NE(taxpayer, nullptr);
        run.Store()->LoadDeclarations(taxpayer, false);
        EXPECT_TRUE(!taxpayer->Declarations || taxpayer->Declarations->isEmpty());

        // Once its registration type is corrected in the register, the register's type decides:
        // the file of 2006 is restored and listed.
        run.ClickManager(run.manager->actEditTaxpayer, {FillTaxpayer({{"ZCLX", "310"}})});
        ClearShownMessages();
        run.ClickManager(run.manager->actImport, {ChooseFile(domesticFile), ConfirmRestore()});
        EXPECT_FALSE(ShownMessages().join(u'\n').contains(refused)) << ShownMessages().join(u'\n').toStdString();
        run.Select(company);
        EXPECT_NE(run.Node(QStringLiteral("2006年度所得税申报表")), nullptr);
        EXPECT_EQ(taxpayer->Params->GetValueText(QStringLiteral("ZCLX")), QStringLiteral("310"));
    }), ExitNormal);
}

// The file dialogs of the return open in the home folder for a user who never chose a file, then
// where the user last chose one, never in the program's working folder: the backup (Ctrl+B) in
// the home folder, then the restore (Ctrl+R) and the export to Excel (Ctrl+E) in the folder the
// backup went to.
TEST_F(FgnEndToEnd, TheFileDialogsOpenInTheHomeFolderThenWhereTheUserLastChoseAFile)
{
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    QSettings(QStringLiteral("Korvansoft"), QStringLiteral("Ovatax")).remove(QStringLiteral("LastFileFolder"));
    // A file dialog's step: the folder it opens in, then the file chosen (none: cancelled).
    const auto opensIn = [](const QString& folder, const QString& file) -> TModalDriver::TStep {
        return [=](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
            EXPECT_EQ(dialog->directory().canonicalPath(), QDir(folder).canonicalPath()) << dialog->windowTitle().toStdString();
            if (file.isEmpty())
                dialog->reject();
            else
                ChooseFile(file)(window);
        };
    };
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        PressOnGrid(run, "Ctrl+B", {opensIn(home.path(), FilePath(QStringLiteral("备份.zip")))});
        EXPECT_TRUE(QFile::exists(FilePath(QStringLiteral("备份.zip"))));
        PressOnGrid(run, "Ctrl+R", {opensIn(files.path(), QString())});
        PressOnGrid(run, "Ctrl+E", {opensIn(files.path(), QString())});
        run.CloseTab();
    }), ExitNormal);
    qputenv("HOME", savedHome);
}

namespace {

// The share of the pixels in which two 16-pixel pictures differ visibly (in opacity or colour).
double DifferingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int colour = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            if (std::abs(qAlpha(p) - qAlpha(q)) > 64 || (qAlpha(p) > 64 && qAlpha(q) > 64 && colour > 96))
                ++differing;
        }
    return differing / 256.0;
}

}  // namespace

// The pictures of the return's own commands on the toolbars (the main one, the enterprise page's,
// the loss schedule A09's, the expense schedule A03's) and of its dialogs' buttons: each tells its
// command apart from the others at the size shown, rather than being the same box as the next
// with another number in it.
TEST_F(FgnEndToEnd, TheReturnsOwnPicturesTellTheirCommandsApart)
{
    QMap<QString, QImage> pictures;  // by the command's caption
    QMap<QString, int> images;       // the command's image number
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        auto* kind = QvQuery<IQvDeclare2>(decl->Declare);
        const int base = decl->EditWindow->GetImageBase();
        // The toolbar buttons of the return's own commands (those with a picture of the return's).
        const auto collect = [&] {
            for (const char* name : {"stbMain", "stbReport"})
                for (QAction* button : run.Widget<QToolBar>(name)->actions())
                    for (int i = 0; i < 40 && button->isVisible(); ++i)
                        if (IReportAction* command = kind->GetAction(decl, i);
                            command && command->ImageIndex() >= base && !command->Hint().isEmpty() &&
                            button->toolTip().startsWith(command->Hint())) {
                            pictures[command->Caption()] = button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
                            images[command->Caption()] = command->ImageIndex();
                        }
        };
        collect();
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("A09　年度亏损弥补情况表")); });
        collect();
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), QStringLiteral("A03　管理费用、营业费用明细表")); });
        collect();
        // The buttons of the entertainment limit's dialog.
        ClickReportButton(run, QStringLiteral("打开交际应酬费限额扣除计算信息"), {[&](QWidget* window) {
                              for (const char* button : {"btnOK", "btnCancel"}) {
                                  pictures[QLatin1String(button)] =
                                      Usable<QPushButton>(window, QLatin1String(button))->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
                                  images[QLatin1String(button)] = -1 - int(images.size());
                              }
                              ClickEnabled(window, "btnCancel");
                          }});
        run.CloseTab();
    }), ExitNormal);

    for (const QString& command : {QStringLiteral("默认所有依法申报金额"), QStringLiteral("当前申报报表信息..."),
                                   QStringLiteral("企业所得税税率设置..."), QStringLiteral("历史盈亏情况..."),
                                   QStringLiteral("交际应酬费限额计算..."), QStringLiteral("其他营业费用..."), QStringLiteral("btnOK")})
        EXPECT_TRUE(pictures.contains(command)) << command.toStdString() << " not found among " << pictures.keys().join(u',').toStdString();
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    for (auto a = pictures.cbegin(); a != pictures.cend(); ++a) {
        EXPECT_GT(DifferingShare(*a, blank), 0.1) << a.key().toStdString() << " shows nothing";
        for (auto b = std::next(a); b != pictures.cend(); ++b)
            if (images[a.key()] != images[b.key()])
                EXPECT_GT(DifferingShare(*a, *b), 0.1) << a.key().toStdString() << " and " << b.key().toStdString() << " look alike";
    }
}

// The date picker under a date cell of A06 is a floating bar over the grid: Esc puts it away, on
// the grid as in the picker (after a first Esc has closed its calendar), and gives the grid back
// its keys; the cell keeps its date, and the picker comes back with the next date cell chosen.
TEST_F(FgnEndToEnd, EscapePutsAwayTheDatePickerOverADateCell)
{
    const QString CapitalForm = QStringLiteral("A06　注册资本到位情况表");
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        run.Drive({}, [&] { run.ClickPanelEntry(QStringLiteral("年度申报报表"), CapitalForm); });
        ASSERT_TRUE(run.TypeIntoCell(8, 2, QStringLiteral("2006-01-31")));
        auto* bar = run.Widget<QToolBar>("rpCellHint");
        auto* picker = run.Widget<QDateEdit>("rzdtmpckrDate");
        auto* grid = run.Widget<QWidget>("ReportBookView");
        ASSERT_TRUE(bar && picker && grid);

        run.FocusGrid();
        run.ClickCell(8, 2);
        ASSERT_TRUE(WaitFor([&] { return bar->isVisible() && picker->isVisible(); })) << "the picker is offered";
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !bar->isVisible(); })) << "Esc on the grid puts the picker away";
        EXPECT_FALSE(run.Book()->IsEditing());
        EXPECT_EQ(run.Book()->NumberRC(8, 2), QDate(2006, 1, 31).toJulianDay() - QDate(1899, 12, 30).toJulianDay());

        // Back with the next date cell; its calendar closed by a first Esc, the picker by a second.
        run.ClickCell(8, 4);
        ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QWidget* calendar = picker->calendarWidget();
        ASSERT_TRUE(WaitFor([&] { return calendar->isVisible(); })) << "the calendar opens";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !calendar->isVisible(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([&] { return !bar->isVisible(); })) << "Esc in the picker puts it away";
        EXPECT_TRUE(WaitFor([&] { return grid->hasFocus(); })) << "the grid has the keys again";
        EXPECT_EQ(run.Book()->NumberRC(8, 4), 0) << "nothing was picked";
        run.CloseTab();
    }), ExitNormal);
}
