// The real program in-process over every real module and the non-resident annual return: which
// taxpayers are offered the return, and a return created, stored and read back in a second run.
#include "DeclareIntf.h"
#include "DeclareTree.h"
#include "FramerImpl.h"
#include "HostTestUtil.h"
#include "Main.h"
#include "QvDialogs.h"
#include "TaxpayerManagerFrm.h"
#include "TaxpayerTree.h"
#include "WizardDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString NewEntry = QStringLiteral("新建〔非居民企业所得税年度申报表〕");
const QString Caption = QStringLiteral("%1年度非居民企业所得税申报表").arg(QDate::currentDate().year() - 1);

// The taxpayer editor filled and confirmed.
TModalDriver::TStep EnterTaxpayer(const QString& name, const QString& number, const QString& registerType)
{
    return [=](QWidget* window) {
        const std::pair<const char*, QString> fields[] = {
            {"NSRMC", name}, {"NSRSBH", number}, {"SZDQ", QStringLiteral("310101")}, {"ZCLX", registerType}};
        for (const auto& [field, value] : fields) {
            auto* edit = window->findChild<QLineEdit*>(QLatin1String(field));
            ASSERT_NE(edit, nullptr) << field;
            edit->setText(value);
        }
        window->findChild<QAbstractButton*>(QStringLiteral("OkButton"))->click();
    };
}

void NewTaxpayer(TTaxpayerManager* manager, const QString& name, const QString& number, const QString& registerType)
{
    TModalDriver driver({EnterTaxpayer(name, number, registerType)});
    manager->actNewTaxpayer->trigger();
    EXPECT_EQ(driver.StepsLeft(), 0);
}

void Select(TTaxpayerManager* manager, const QString& name)
{
    for (QTreeWidgetItem* item : manager->vtTaxpayers()->Nodes())
        if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item); taxpayer && taxpayer->NSRMC == name) {
            manager->vtTaxpayers()->setCurrentItem(item);
            return;
        }
    ADD_FAILURE() << "no taxpayer " << name.toStdString();
}

TDeclareNode* Node(TTaxpayerManager* manager, const QString& caption)
{
    for (TDeclareNode* node : manager->vtDeclares()->Nodes())
        if (node->Caption == caption)
            return node;
    return nullptr;
}

class NonresEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedData = qgetenv("QVDECLARE_DATA");
        qputenv("QVDECLARE_DATA", QFile::encodeName(m_data.path()));
        for (const char* name : {"actlog", "stdparams", "codebook", "qvsheet", "qvsheetview", "Ent_Levyplan_2008",
                                 "Levyplan_N_2008"})
            folder.AddModule(QString::fromLatin1(name));
        for (const QString& name : RequiredModuleNames())
            folder.AddModule(name);
        AutoAnswerMessages(QMessageBox::Yes);
        ClearShownMessages();
    }
    void TearDown() override
    {
        qApp->setProperty(QvAutoAnswerProperty, QVariant());
        qputenv("QVDECLARE_DATA", m_savedData);
    }

    TTestProgramFolder folder;

private:
    QTemporaryDir m_data;
    QByteArray m_savedData;
};

}  // namespace

TEST_F(NonresEndToEndTest, OfferedByRegistrationTypeCreatedStoredAndReadBack)
{
    const QString foreign = QStringLiteral("上海远洋贸易有限公司");
    const QString domestic = QStringLiteral("上海本地实业有限公司");
    EXPECT_EQ(RunProgramWith(folder.Path(), [&](TQuivantMainForm*, TTaxpayerManager* manager) {
        NewTaxpayer(manager, domestic, QStringLiteral("310101000000001"), QStringLiteral("110"));
        Select(manager, domestic);
        EXPECT_NE(Node(manager, QStringLiteral("新建〔企业所得税年度申报表〕")), nullptr);
        EXPECT_EQ(Node(manager, NewEntry), nullptr) << "a domestic enterprise is not offered the return";

        NewTaxpayer(manager, foreign, QStringLiteral("310101000000002"), QStringLiteral("310"));
        Select(manager, foreign);
        TDeclareNode* entry = Node(manager, NewEntry);
        ASSERT_NE(entry, nullptr) << "a foreign enterprise is offered the return";
        manager->vtDeclares()->setCurrentItem(entry);
        TModalDriver driver({[](QWidget* window) {
            auto* dialog = qobject_cast<QDialog*>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("TfrmEntAreaConfigure"));
            dialog->accept();
        }});
        manager->actNewDeclare->trigger();
        EXPECT_TRUE(WaitFor([&] { return driver.StepsLeft() == 0 && Node(manager, Caption); }));
    }), 0);

    // The second run reads the stored return back through the store.
    EXPECT_EQ(RunProgramWith(folder.Path(), [&](TQuivantMainForm* window, TTaxpayerManager* manager) {
        Select(manager, foreign);
        TDeclareNode* node = Node(manager, Caption);
        ASSERT_NE(node, nullptr) << "the return was stored";
        ASSERT_NE(node->Decl, nullptr);
        ASSERT_EQ(window->Framer()->GetTaxpayers()->LoadDeclarationData(node->Decl), 0);
        QStringList names;
        for (TQvReportData* data : *node->Decl->ReportDataList)
            names << data->Name;
        EXPECT_EQ(names, (QStringList{QStringLiteral("企业所得税年度申报封面"), QStringLiteral("非居民企业所得税年度纳税申报表（A类）"),
                                      QStringLiteral("附表⒈营业收入及成本费用明细表"), QStringLiteral("附表⒉弥补亏损明细表"),
                                      QStringLiteral("相关资料：历史盈亏情况数据")}));
    }), 0);
}
