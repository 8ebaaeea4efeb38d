// The related-party declaration in the real program: the enterprises and their transactions
// entered through the new-report command, the detail forms that show them, the older reports
// made from them and filed, a renamed enterprise, and the next year's return.
#include "FgnProgram.h"
#include "FilingElements.h"
#include "XmlDoc.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const QString Group = QStringLiteral("关联交易申报报表");
const QString HongKong = QStringLiteral("香港精工控股有限公司");
const QString Lender = QStringLiteral("上海浦江财务有限公司");
const QString Guarantor = QStringLiteral("苏州信达担保有限公司");

template <typename T>
T* Child(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Type(QWidget* window, const char* edit, const QString& text)
{
    TypeOver(Usable<QLineEdit>(window, QLatin1String(edit)), text);
}

void ClickOk(QWidget* window)
{
    auto* ok = Child<QPushButton>(window, "btnOK");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
}

// An enterprise on page 1 as the country picker leaves it.
void AddEnterprise(QWidget* window, const QString& name, const QString& country, const char* relation)
{
    ClickEnabled(window, "BIReset");
    Type(window, "BIName", name);
    if (auto* county = Usable<QLineEdit>(window, QStringLiteral("BICounty")))
        county->setText(country);
    Type(window, "BIProject", QStringLiteral("精密零件"));
    SetChecked(Usable<QCheckBox>(window, QLatin1String(relation)));
    auto* append = Child<QPushButton>(window, "BIAppend");
    ASSERT_TRUE(append->isEnabled()) << name.toStdString();
    append->click();
}

// The enterprise `index` picked in a transaction page's name list, as the user picks it.
void Pick(QWidget* window, const char* combo, int index)
{
    auto* name = Usable<QComboBox>(window, QLatin1String(combo));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setCurrentIndex(index);
    emit name->activated(index);
}

// The cell of the shown form that holds `name` (row 0 when none): the lists name the enterprise
// in their first column, the right-hand list in its fifth.
std::pair<int, int> CellOf(TProgramRun& run, const QString& name)
{
    for (int row = 1; row <= run.Book()->MaxRow(); ++row)
        for (int col : {1, 5})
            if (run.Book()->TextRC(row, col) == name)
                return {row, col};
    return {0, 0};
}
int RowOf(TProgramRun& run, const QString& name) { return CellOf(run, name).first; }

// The texts of the elements `name` of the filing file of the open return's record `caption`.
QStringList Filed(TProgramRun& run, const QString& caption, const QString& name)
{
    for (TQvReportData* data : *run.OpenDecl()->ReportDataList)
        if (data->Name == caption) {
            TXmlDocument doc = TXmlDocument::Create("SCHEMA");
            EXPECT_EQ(data->Report->WriteXml(data, doc.Root(), 0), 0);
            return FiledElements(doc.Serialize("GBK"), name);
        }
    ADD_FAILURE() << "no record " << caption.toStdString();
    return {};
}

}  // namespace

TEST_F(FgnEndToEnd, RelatedEnterprisesGiveTheDetailFormsAndTheOlderReportsAndTheNextYearKeepsTheEnterprisesOnly)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        NewShanghaiTaxpayer(run);
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        TDeclareRec* decl = run.OpenDecl();
        ASSERT_NE(decl, nullptr);
        const auto newReport = [](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("新建关联企业报表"));
            SetChecked(Usable<QCheckBox>(window, QStringLiteral("rcNewUI")));
            ClickOk(window);
        };
        const auto relating = [](QWidget* window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("关联交易信息维护"));
            AddEnterprise(window, HongKong, QStringLiteral("344\t香港"), "BIRelation1");
            AddEnterprise(window, Lender, QStringLiteral("156\t中国"), "BIRelation3");
            AddEnterprise(window, Guarantor, QStringLiteral("156\t中国"), "BIRelation2");
            auto* pages = Child<QTabWidget>(window, "PageControl");
            // Goods and services with Hong Kong, which the page marks as abroad.
            pages->setCurrentIndex(1);
            Pick(window, "BSName", 0);
            for (QRadioButton* radio : Child<QGroupBox>(window, "BSGroup2")->findChildren<QRadioButton*>())
                EXPECT_EQ(radio->isChecked(), radio->text() == QStringLiteral("境外"));
            Type(window, "BSAmount", QStringLiteral("120000.5"));
            ClickEnabled(window, "BSAppend");
            // Amounts typed as users type them, with thousands separators.
            Type(window, "BSN1", QStringLiteral("80,000"));
            Type(window, "BSN4", QStringLiteral("650,000"));
            pages->setCurrentIndex(2);
            Pick(window, "LSName", 0);
            Type(window, "LSAmount", QStringLiteral("30000"));
            Child<QComboBox>(window, "LSContent")->setEditText(QStringLiteral("技术服务"));
            ClickEnabled(window, "LSAppend");
            // A loan from the finance company, a guarantee by the third.
            pages->setCurrentIndex(3);
            Pick(window, "FIName", 1);
            Type(window, "FIAmount", QStringLiteral("500,000"));
            Type(window, "FIInterest", QStringLiteral("25000"));
            ClickEnabled(window, "FIAppend");
            Pick(window, "GUName", 2);
            Type(window, "GUAmount", QStringLiteral("300000"));
            Type(window, "GUFee", QStringLiteral("3,000"));
            ClickEnabled(window, "GUAppend");
            Child<QCheckBox>(window, "cbOldReports")->setChecked(true);
            Child<QCheckBox>(window, "cbEmptyReports")->setChecked(false);
            ClickOk(window);
        };
        run.Drive({newReport, relating}, [&] { run.ClickPanelEntry(Group, QStringLiteral("添加关联交易报表...")); });
        EXPECT_EQ(decl->Modified, 1);
        EXPECT_EQ(decl->EditWindow->GetCurrentReport()->Name, QStringLiteral("A1301关联关系及汇总情况表"));
        const QStringList names = run.ReportNames();
        for (const char* code : {"A1301", "A1302", "A1303", "A1304", "A1305", "A1306", "A1307"})
            EXPECT_EQ(names.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(code))).size(), 1) << code;
        // Several kinds with Hong Kong, one with the lender, none with the guarantor.
        const QString hongKongReport = QStringLiteral("A13(B)　") + HongKong;
        const QString lenderReport = QStringLiteral("A13(A)　") + Lender;
        EXPECT_TRUE(names.contains(hongKongReport));
        EXPECT_TRUE(names.contains(lenderReport));
        EXPECT_TRUE(names.filter(Guarantor).isEmpty());

        // A1302: the purchase on the left, the non-related totals above.
        run.Drive({}, [&] { run.ClickPanelEntry(Group, QStringLiteral("A1302购（销）商品（产品）情况表")); });
        const int bought = RowOf(run, HongKong);
        ASSERT_GT(bought, 0);
        EXPECT_EQ(run.Book()->NumberRC(bought, 4), 120000.5);
        EXPECT_EQ(run.Book()->NumberRC(8, 4), 80000);
        EXPECT_EQ(run.Book()->NumberRC(11, 8), 650000);
        // A1304: the guarantee with its fee.
        run.Drive({}, [&] { run.ClickPanelEntry(Group, QStringLiteral("A1304融通资金情况表")); });
        const int guaranteed = RowOf(run, Guarantor);
        ASSERT_GT(guaranteed, 0);
        EXPECT_EQ(run.Book()->NumberRC(guaranteed, 5), 300000);
        EXPECT_EQ(run.Book()->NumberRC(guaranteed, 8), 3000);

        // The older reports: shown with their enterprise and figures, and filed.
        run.Drive({}, [&] { run.ClickPanelEntry(Group, hongKongReport); });
        EXPECT_EQ(run.Book()->TextRC(4, 3), HongKong);
        EXPECT_EQ(run.Book()->NumberRC(10, 4), 120000.5);
        EXPECT_EQ(run.Book()->NumberRC(12, 4), 30000);
        EXPECT_EQ(Filed(run, hongKongReport, QStringLiteral("ZBJYE")),
                  QStringList({"120000.50", "0.00", "30000.00", "0.00", "0.00", "0.00"}));
        EXPECT_EQ(Filed(run, lenderReport, QStringLiteral("JE")), QStringList({QStringLiteral("500000.00")}));
        // The capital's currency element as the filed format fixes it for both forms.
        for (const QString& report : {hongKongReport, lenderReport})
            EXPECT_EQ(Filed(run, report, QStringLiteral("BZ_DM")), QStringList({QStringLiteral("036")})) << report.toStdString();
        EXPECT_EQ(Filed(run, lenderReport, QStringLiteral("SB_YWWLLX")), QStringList({QStringLiteral("融通资金业务")}));

        // The lender renamed: its loan and its report go with it.
        const QString renamed = QStringLiteral("上海浦江金融服务有限公司");
        ClickReportButton(run, QStringLiteral("打开关联交易数据信息"), {[&](QWidget* window) {
                      auto* list = Child<QTreeWidget>(window, "BIList");
                      list->setFocus();
                      list->topLevelItem(1)->setSelected(true);
                      Type(window, "BIName", renamed);
                      auto* modify = Child<QPushButton>(window, "BIModify");
                      ASSERT_TRUE(modify->isEnabled());
                      modify->click();
                      EXPECT_TRUE(Child<QCheckBox>(window, "cbOldReports")->isChecked()) << "kept from the last time";
                      ClickOk(window);
                  }});
        EXPECT_TRUE(run.ReportNames().contains(QStringLiteral("A13(A)　") + renamed));
        EXPECT_FALSE(run.ReportNames().contains(lenderReport));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, QStringLiteral("A1304融通资金情况表")); });
        const auto [lent, column] = CellOf(run, renamed);
        ASSERT_GT(lent, 0);
        EXPECT_EQ(run.Book()->NumberRC(lent, column + 3), 500000);
        // The renamed lender's A13(A) in view, a service of it added: its A13(B) replaces the
        // A13(A) once the user agrees, and the return shows the relationship form instead.
        run.Drive({}, [&] { run.ClickPanelEntry(Group, QStringLiteral("A13(A)　") + renamed); });
        ClickReportButton(run, QStringLiteral("打开关联交易数据信息"),
                          {[&](QWidget* window) {
                               Child<QTabWidget>(window, "PageControl")->setCurrentIndex(2);
                               Pick(window, "LSName", 1);
                               Type(window, "LSAmount", QStringLiteral("8000"));
                               Child<QComboBox>(window, "LSContent")->setEditText(QStringLiteral("咨询"));
                               ClickEnabled(window, "LSAppend");
                               ClearShownMessages();
                               ClickOk(window);
                           }});
        // The question, answered yes as the program run answers every message.
        ASSERT_EQ(ShownMessages().size(), 1);
        EXPECT_TRUE(ShownMessages()[0].contains(QStringLiteral("A13(A)　") + renamed));
        EXPECT_TRUE(run.ReportNames().contains(QStringLiteral("A13(B)　") + renamed));
        EXPECT_FALSE(run.ReportNames().contains(QStringLiteral("A13(A)　") + renamed));
        EXPECT_EQ(decl->EditWindow->GetCurrentReport()->Name, QStringLiteral("A1301关联关系及汇总情况表"));
        PressOnGrid(run, "Ctrl+S");
        EXPECT_EQ(decl->Modified, 0);
        run.CloseTab();

        // The next year's return knows the enterprises, without their transactions.
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, QStringLiteral("A1301关联关系及汇总情况表")); });
        for (const QString& name : {HongKong, renamed, Guarantor})
            EXPECT_GT(RowOf(run, name), 0) << name.toStdString();
        run.Drive({}, [&] { run.ClickPanelEntry(Group, QStringLiteral("A1302购（销）商品（产品）情况表")); });
        EXPECT_EQ(RowOf(run, HongKong), 0);
        EXPECT_EQ(run.Book()->NumberRC(8, 4), 0);
        EXPECT_TRUE(run.ReportNames().contains(hongKongReport));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, hongKongReport); });
        EXPECT_EQ(run.Book()->TextRC(4, 3), HongKong);
        EXPECT_EQ(run.Book()->NumberRC(10, 4), 0);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, ABeijingReturnHoldsTheAnnexFormsAndTheSalesFormComputesItsTotalsAndRates)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("北京燕山精密机械有限公司"), QStringLiteral("110108700012345"), QStringLiteral("110108"),
                        {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        const QString sales = QStringLiteral("A1309企业产品（商品）内外销售情况表");
        for (const QString& name : {QStringLiteral("A1308企业各项费用情况表"), sales,
                                    QStringLiteral("A1310企业主要产品生产成本、销售收入和销售成本表")})
            EXPECT_TRUE(run.ReportNames().contains(name)) << name.toStdString();
        run.Drive({}, [&] { run.ClickPanelEntry(Group, sales); });
        // Income and cost at home and to related enterprises abroad.
        run.TypeIntoCell(7, 4, QStringLiteral("1000"));
        run.TypeIntoCell(8, 4, QStringLiteral("600"));
        run.TypeIntoCell(7, 6, QStringLiteral("500"));
        run.TypeIntoCell(13, 4, QStringLiteral("100"));
        TF1Book* book = run.Book();
        EXPECT_EQ(book->NumberRC(7, 3), 1500);
        EXPECT_EQ(book->NumberRC(10, 4), 400);
        EXPECT_EQ(book->NumberRC(11, 4), 0.4);
        EXPECT_EQ(book->NumberRC(17, 4), 300);
        EXPECT_EQ(book->NumberRC(11, 5), 0) << "no income, no rate";
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, sales); });
        EXPECT_EQ(run.Book()->NumberRC(7, 3), 1500);
        EXPECT_EQ(run.Book()->NumberRC(18, 4), 0.3);
        run.CloseTab();
    }), ExitNormal);
}

TEST_F(FgnEndToEnd, TheExpenseFormIsHeadedByItsYearsAndTheNextYearMovesTheFiguresBackOneYear)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("北京燕山精密机械有限公司"), QStringLiteral("110108700012345"), QStringLiteral("110108"),
                        {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        const QString expenses = QStringLiteral("A1308企业各项费用情况表");
        run.Drive({}, [&] { run.ClickPanelEntry(Group, expenses); });
        TF1Book* book = run.Book();
        EXPECT_EQ(book->TextRC(4, 4), QStringLiteral("2006年"));
        EXPECT_EQ(book->TextRC(4, 5), QStringLiteral("2005年"));
        EXPECT_EQ(book->TextRC(4, 6), QStringLiteral("2004年"));
        // Depreciation of three years, a named overhead item and a named other expense.
        run.TypeIntoCell(5, 4, QStringLiteral("300.25"));
        run.TypeIntoCell(5, 5, QStringLiteral("200.5"));
        run.TypeIntoCell(5, 6, QStringLiteral("100"));
        run.TypeIntoCell(10, 2, QStringLiteral("  水电费 "));
        run.TypeIntoCell(10, 4, QStringLiteral("80"));
        run.TypeIntoCell(27, 2, QStringLiteral("捐赠支出"));
        run.TypeIntoCell(27, 6, QStringLiteral("7"));
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, expenses); });
        book = run.Book();
        EXPECT_EQ(book->NumberRC(5, 4), 300.25);
        EXPECT_EQ(book->NumberRC(5, 5), 200.5);
        EXPECT_EQ(book->TextRC(10, 2), QStringLiteral("水电费")) << "kept without its blanks";
        EXPECT_EQ(book->TextRC(27, 2), QStringLiteral("捐赠支出"));
        EXPECT_EQ(book->NumberRC(27, 6), 7);
        run.CloseTab();

        // The next year: this year's figures under 2006年, last year's under 2005年, the oldest
        // year gone; the named items stay.
        ASSERT_TRUE(NewFgnReturn(run, 2007));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, expenses); });
        book = run.Book();
        EXPECT_EQ(book->TextRC(4, 4), QStringLiteral("2007年"));
        EXPECT_EQ(book->TextRC(4, 5), QStringLiteral("2006年"));
        EXPECT_EQ(book->TextRC(4, 6), QStringLiteral("2005年"));
        EXPECT_EQ(book->NumberRC(5, 4), 0);
        EXPECT_EQ(book->NumberRC(5, 5), 300.25);
        EXPECT_EQ(book->NumberRC(5, 6), 200.5);
        EXPECT_EQ(book->NumberRC(10, 5), 80);
        EXPECT_EQ(book->NumberRC(27, 6), 0);
        EXPECT_EQ(book->TextRC(10, 2), QStringLiteral("水电费"));
        EXPECT_EQ(book->TextRC(27, 2), QStringLiteral("捐赠支出"));
        run.CloseTab();
    }), ExitNormal);
}

namespace {
// The stream block of the open return's record `caption`, as saving writes it.
QByteArray Streamed(TProgramRun& run, const QString& caption)
{
    for (TQvReportData* data : *run.OpenDecl()->ReportDataList)
        if (data->Name == caption) {
            QByteArray bytes;
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            data->Report->SaveToStream(data, &out, 0);
            return bytes;
        }
    ADD_FAILURE() << "no record " << caption.toStdString();
    return {};
}
// The errors of the check list below the grid that name a product row.
QStringList ProductRowErrors(TProgramRun& run) { return run.CheckListTexts(0).filter(QStringLiteral("产品名称或规格型号")); }
}  // namespace

TEST_F(FgnEndToEnd, TheProductFormKeepsItsProductsGrowsPastItsRowsAndNamesARowWithoutAName)
{
    EXPECT_EQ(RunProgram(folder.Path(), [&](TProgramRun& run) {
        run.NewTaxpayer(QStringLiteral("北京燕山精密机械有限公司"), QStringLiteral("110108700012345"), QStringLiteral("110108"),
                        {{"ZCLX", "310"}});
        ASSERT_TRUE(NewFgnReturn(run, 2006));
        const QString products = QStringLiteral("A1310企业主要产品生产成本、销售收入和销售成本表");
        // An empty list: the byte count 1, then the end byte.
        EXPECT_EQ(Streamed(run, products), QByteArray::fromHex("01000000ff"));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, products); });
        TF1Book* book = run.Book();
        // Unit cost last year 80, this year 100: the cost grew by a quarter.
        run.TypeIntoCell(7, 1, QStringLiteral("精密轴承"));
        run.TypeIntoCell(7, 2, QStringLiteral("套"));
        run.TypeIntoCell(7, 3, QStringLiteral("80"));
        run.TypeIntoCell(7, 4, QStringLiteral("100"));
        EXPECT_EQ(book->NumberRC(7, 5), 0.25);
        // Sales figures typed in a row before its name, and a row holding only its unit: both are
        // kept and named by the checks, which F5 makes at once.
        run.TypeIntoCell(8, 10, QStringLiteral("5000"));
        run.TypeIntoCell(9, 2, QStringLiteral("台"));
        const QStringList unnamed{QStringLiteral("第 8 行已填有数据，但“产品名称或规格型号”未填写，请补全或删除该行。"),
                                  QStringLiteral("第 9 行已填有数据，但“产品名称或规格型号”未填写，请补全或删除该行。")};
        PressOnGrid(run, "F5");
        EXPECT_EQ(ProductRowErrors(run), unnamed);
        EXPECT_EQ(book->TextRC(9, 2), QStringLiteral("台")) << "refreshed";
        PressOnGrid(run, "Ctrl+S");
        const QByteArray bytes = Streamed(run, products);
        ASSERT_GE(bytes.size(), 6);
        EXPECT_EQ(bytes[4], '\0') << "each line leads with 0";
        EXPECT_EQ(static_cast<std::uint8_t>(bytes.back()), 255);
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, products); });
        book = run.Book();
        EXPECT_EQ(book->TextRC(7, 1), QStringLiteral("精密轴承"));
        EXPECT_EQ(book->NumberRC(7, 5), 0.25);
        EXPECT_EQ(book->NumberRC(8, 10), 5000) << "the row without a name is kept";
        EXPECT_EQ(book->TextRC(9, 2), QStringLiteral("台")) << "the row holding only its unit too";
        EXPECT_EQ(ProductRowErrors(run), unnamed);
        // The name given, then 24 products more: 26 products fill the template's rows.
        run.TypeIntoCell(8, 1, QStringLiteral("齿轮箱"));
        for (int row = 9; row <= 32; ++row)
            run.TypeIntoCell(row, 1, QStringLiteral("产品%1").arg(row));
        run.TypeIntoCell(10, 3, QStringLiteral("200"));
        run.TypeIntoCell(10, 4, QStringLiteral("150"));
        PressOnGrid(run, "F5");
        EXPECT_EQ(ProductRowErrors(run), QStringList{});
        PressOnGrid(run, "Ctrl+S");
        run.CloseTab();
        ASSERT_TRUE(run.OpenReturn(Caption(2006)));
        run.Drive({}, [&] { run.ClickPanelEntry(Group, products); });
        book = run.Book();
        // One row more, so that one stays empty below the products; the rate of each row is its own.
        EXPECT_EQ(book->MaxRow(), 33);
        EXPECT_EQ(book->TextRC(32, 1), QStringLiteral("产品32"));
        EXPECT_EQ(book->TextRC(33, 1), QString());
        EXPECT_EQ(book->NumberRC(10, 5), -0.25);
        EXPECT_EQ(book->NumberRC(7, 5), 0.25);
        EXPECT_EQ(book->FormulaRC(10, 5), QStringLiteral("IF(C10=0,0,(D10-C10)/C10)"));
        EXPECT_EQ(book->FormulaRC(33, 5), QStringLiteral("IF(C33=0,0,(D33-C33)/C33)"));
        run.TypeIntoCell(33, 1, QStringLiteral("产品33"));
        EXPECT_EQ(book->TextRC(33, 1), QStringLiteral("产品33"));
        run.CloseTab();
    }), ExitNormal);
}
