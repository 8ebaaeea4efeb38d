// The taxpayer manager driven offscreen over the real service modules, with the test
// declaration kinds and the test notes provider.
#include "DeclareTree.h"
#include "FramerImpl.h"
#include "HostTestUtil.h"
#include "Main.h"
#include "ManagerTestKinds.h"
#include "QvConst.h"
#include "QvDialogs.h"
#include "QvNotes.h"
#include "TaxpayerManagerFrm.h"
#include "TaxpayerTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QToolBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

// Texts in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

// A user of a user module, whose code and rights on every taxpayer the test chooses.
class TManagerUser : public TQvUser {
public:
    TManagerUser(const QString& code, int rights) : m_code(code), m_rights(rights) {}
    QString GetUserCode() override { return m_code; }
    std::int32_t ShowUserManager() override { return 0; }
    HRESULT ApplyPermits(TTaxpayerRec* taxpayer, const QVariant&) override
    {
        if (taxpayer)
            taxpayer->Rights = m_rights;
        return S_OK;
    }

protected:
    // Answers as a user module's object does: not as the built-in user.
    void* FindInterface(const QUuid& iid) override
    {
        return iid == IQvUser::IID ? static_cast<IQvUser*>(this) : TQvInterfacedObject::FindInterface(iid);
    }

private:
    QString m_code;
    int m_rights;
};

struct TTaxpayerSeed {
    QString Name, Number, Phone, Address;
};

// Runs `answer` on the next modal dialog once it is up.
void AnswerNextDialog(std::function<void(QDialog*)> answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, answer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->deleteLater();
        poll->stop();
        answer(dialog);
    });
    poll->start(10);
}

// Fills the basic information in the parameter editor and confirms.
void ConfirmEditor(QDialog* dialog, const QString& name, const QString& number)
{
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("NSRMC"));
    auto* numberEdit = dialog->findChild<QLineEdit*>(QStringLiteral("NSRSBH"));
    ASSERT_NE(nameEdit, nullptr);
    ASSERT_NE(numberEdit, nullptr);
    nameEdit->setText(name);
    numberEdit->setText(number);
    dialog->findChild<QAbstractButton*>(QStringLiteral("OkButton"))->click();
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStubCalls();
        ClearShownMessages();
        m_savedData = qgetenv("QVDECLARE_DATA");
        qputenv("QVDECLARE_DATA", QFile::encodeName(m_data.path()));
        const QStringList modules = StubModuleNames() << QStringLiteral("stdparams");
        for (const QString& name : modules)
            folder.AddModule(name);
        folder.AddTestPlugin(QStringLiteral("managerdeclares"));
    }
    void TearDown() override
    {
        Close();
        StopAnsweringMessages();
        qApp->setProperty(ManagerNextPeriodProperty, QVariant());
        qApp->setProperty(ManagerNoteCountProperty, QVariant());
        qputenv("QVDECLARE_DATA", m_savedData);
    }

    // Binds the program folder's modules for `user` and shows the main window with the manager.
    void Open(IQvUser* user = new TManagerUser(QStringLiteral("SA"), 4))
    {
        window = std::make_unique<TQuivantMainForm>();
        auto* framer = new TQvFramer(folder.Path(), window.get(), window.get(), user);
        QString failure;
        ASSERT_TRUE(framer->BindModules(&failure)) << failure.toStdString();
        window->SetFramer(framer);
        framer->CreateServices();
        for (const TTaxpayerSeed& seed : std::exchange(seeds, {}))
            AddToStore(seed);
        window->show();
        window->setWindowState(Qt::WindowNoState);
        window->resize(1180, 760);
        ASSERT_TRUE(WaitFor([this] { return window->TaxpayerManager() != nullptr; }));
        manager = qobject_cast<TTaxpayerManager*>(window->TaxpayerManager());
        ASSERT_NE(manager, nullptr);
        SettleEvents();
    }
    void Close()
    {
        manager = nullptr;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TQvFramer* Framer() const { return window->Framer(); }
    IQvTaxpayers* Store() const { return Framer()->GetTaxpayers(); }

    // A taxpayer written to the store before the manager reads it.
    void AddToStore(const TTaxpayerSeed& seed)
    {
        IQvTaxpayerKind* kind = Framer()->GetTaxpayerKinds()->FindKind(QStringLiteral("10"));
        auto* taxpayer = new TTaxpayerRec;
        taxpayer->NID = NewIdString();
        taxpayer->NSRXZ = kind->GetCode();
        taxpayer->NSRMC = seed.Name;
        taxpayer->NSRSBH = seed.Number;
        taxpayer->Params = Framer()->NewParams();
        kind->InitParams(taxpayer->Params);
        const QList<QPair<const char*, QString>> values{
            {"NSRMC", seed.Name}, {"NSRSBH", seed.Number}, {"JYDZDH", seed.Phone}, {"JYDZ", seed.Address}};
        for (const auto& [name, value] : values)
            if (TParamItem* item = taxpayer->Params->FindItem(QLatin1String(name)))
                item->Value = value;
        ASSERT_EQ(Store()->AddTaxpayer(taxpayer), 0);
    }

    QTreeWidgetItem* TaxpayerNode(const QString& name) const
    {
        for (QTreeWidgetItem* item : manager->vtTaxpayers()->Nodes())
            if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item); taxpayer && taxpayer->NSRMC == name)
                return item;
        return nullptr;
    }
    void Select(const QString& name)
    {
        QTreeWidgetItem* item = TaxpayerNode(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        manager->vtTaxpayers()->setCurrentItem(item);
    }
    QStringList TaxpayerNames() const
    {
        QStringList names;
        for (QTreeWidgetItem* item : manager->vtTaxpayers()->Nodes())
            if (TTaxpayerRec* taxpayer = TTaxpayerTree::TaxpayerOf(item))
                names << taxpayer->NSRMC;
        return names;
    }
    // The declaration list as "root: child, child" lines.
    QStringList DeclareLines() const
    {
        QStringList lines;
        TDeclareTree* tree = manager->vtDeclares();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QStringList children;
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                children << tree->Node(tree->topLevelItem(i)->child(j))->Caption;
            lines << tree->Node(tree->topLevelItem(i))->Caption + QStringLiteral(": ") + children.join(QStringLiteral(", "));
        }
        return lines;
    }
    TDeclareNode* DeclareNode(const QString& caption) const
    {
        for (TDeclareNode* node : manager->vtDeclares()->Nodes())
            if (node->Caption == caption)
                return node;
        return nullptr;
    }
    // A new declaration of `kind` starting on `start`, through the entry of the list.
    void NewDeclaration(const QString& entryCaption, QDate start)
    {
        qApp->setProperty(ManagerNextPeriodProperty, start);
        TDeclareNode* entry = DeclareNode(entryCaption);
        ASSERT_NE(entry, nullptr) << entryCaption.toStdString();
        manager->vtDeclares()->setCurrentItem(entry);
        ASSERT_TRUE(manager->actNewDeclare->isEnabled());
        manager->actNewDeclare->trigger();
    }
    QString DataFolder() const { return m_data.path(); }
    QString LogText() const { return QString::fromUtf8(ReadWholeFile(m_data.filePath(QStringLiteral("Qvdeclare.log")))); }
    void Shot(const QString& name)
    {
        SettleEvents();
        EXPECT_TRUE(window->grab().save(TestOutputPath(name)));
    }

    TTestProgramFolder folder;
    QList<TTaxpayerSeed> seeds;
    std::unique_ptr<TQuivantMainForm> window;
    TTaxpayerManager* manager = nullptr;

private:
    QTemporaryDir m_data;
    QByteArray m_savedData;
};

const int ThisYear = QDate::currentDate().year();

}  // namespace

TEST_F(ManagerTest, CreatesEditsSearchesAndDeletesTaxpayers)
{
    Open();
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("纳税人管理"));
    EXPECT_EQ(DeclareLines(), QStringList{QStringLiteral("请首先建立纳税人: ")});
    EXPECT_FALSE(manager->actEditTaxpayer->isEnabled());

    // One kind: no question about it; the editor confirms the basic information.
    AnswerNextDialog([](QDialog* dialog) {
        EXPECT_TRUE(dialog->windowTitle().contains(QStringLiteral("新建 单位纳税人"))) << dialog->windowTitle().toStdString();
        ConfirmEditor(dialog, QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"));
    });
    manager->actNewTaxpayer->trigger();
    AnswerNextDialog([](QDialog* dialog) {
        ConfirmEditor(dialog, QStringLiteral("上海远帆物流有限公司"), QStringLiteral("310115987654321"));
    });
    manager->actNewTaxpayer->trigger();
    EXPECT_EQ(TaxpayerNames(), (QStringList{"北京星河商贸有限公司", "上海远帆物流有限公司"}));
    EXPECT_EQ(Store()->GetCount(), 2);
    EXPECT_TRUE(LogText().contains(QStringLiteral("新建纳税人: 上海远帆物流有限公司")));
    // The new taxpayer is selected, and a new declaration of its first return is one command away.
    EXPECT_EQ(TTaxpayerTree::TaxpayerOf(manager->vtTaxpayers()->SelectedItem())->NSRMC,
              QStringLiteral("上海远帆物流有限公司"));
    EXPECT_TRUE(DeclareLines().value(0).startsWith(QStringLiteral("企业所得税年度纳税申报表: ")));
    EXPECT_TRUE(manager->actNewDeclare->isEnabled());
    const QTreeWidget* declares = manager->vtDeclares();
    // An entry's text is drawn below its group's icon and after its own (46 pixels with margins).
    for (int i = 0; i < declares->topLevelItemCount(); ++i) {
        QTreeWidgetItem* entry = declares->topLevelItem(i)->child(0);
        EXPECT_GE(declares->columnWidth(0),
                  46 + declares->fontMetrics().horizontalAdvance(manager->vtDeclares()->Node(entry)->Caption))
            << "the names of the returns are not cut";
    }

    // A number that is taken (whatever its case and blanks) is refused with a message, and the
    // dialog opens again with what was typed; the store keeps its two.
    AutoAnswerMessages(QMessageBox::Ok);
    const auto typedBefore = [](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("NSRMC"))->text(), QStringLiteral("重复的公司"));
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("NSRSBH"))->text(), QStringLiteral("110105123456789"));
    };
    AnswerNextDialog([typedBefore](QDialog* dialog) {
        ConfirmEditor(dialog, QStringLiteral("重复的公司"), QStringLiteral(" 110105123456789 "));
        AnswerNextDialog([typedBefore](QDialog* again) {
            typedBefore(again);
            again->reject();
        });
    });
    manager->actNewTaxpayer->trigger();
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].contains(QStringLiteral("“110105123456789” 的纳税人已经存在"))) << ShownMessages()[0].toStdString();
    EXPECT_EQ(Store()->GetCount(), 2);
    EXPECT_EQ(TaxpayerNames().size(), 2);

    // Cancelled, then created from the kind node: the kept record goes through once.
    manager->vtTaxpayers()->setCurrentItem(manager->vtTaxpayers()->topLevelItem(0));
    EXPECT_EQ(manager->actNewTaxpayerOfKind->text(), QStringLiteral("新建 单位纳税人..."));
    EXPECT_EQ(manager->actNewTaxpayerOfKind->toolTip(), QStringLiteral("新建一个 “单位纳税人” 性质的纳税人"));
    AnswerNextDialog([typedBefore](QDialog* dialog) {
        typedBefore(dialog);
        dialog->reject();
    });
    manager->actNewTaxpayerOfKind->trigger();
    AnswerNextDialog([](QDialog* dialog) {
        ConfirmEditor(dialog, QStringLiteral("广州南岭电子有限公司"), QStringLiteral("91440106MA5G8K2L3N"));
    });
    manager->actNewTaxpayerOfKind->trigger();
    EXPECT_EQ(TaxpayerNames().size(), 3);
    EXPECT_EQ(Store()->GetCount(), 3);

    // Quick search, typed key by key: parts of the name or number whatever their letter case; the
    // hit is selected and the keyboard stays in the box; nothing found is said.
    TTaxpayerTree* tree = manager->vtTaxpayers();
    QLineEdit* search = manager->tpQuickSearchEdit();
    search->setFocus();
    search->insert(QStringLiteral("有限公司"));  // Chinese text arrives through the input method
    EXPECT_EQ(tree->Hit(), TaxpayerNode(QStringLiteral("北京星河商贸有限公司")));
    EXPECT_EQ(tree->SelectedItem(), tree->Hit());
    EXPECT_EQ(manager->focusWidget(), search);
    EXPECT_TRUE(manager->FindButton()->isEnabled());
    manager->FindButton()->click();
    EXPECT_EQ(tree->Hit(), TaxpayerNode(QStringLiteral("上海远帆物流有限公司")));
    EXPECT_EQ(tree->SelectedItem(), tree->Hit());
    EXPECT_TRUE(manager->actEditTaxpayer->isEnabled());
    QTest::keyClick(search, Qt::Key_Return);  // Enter finds the next one too
    manager->FindButton()->click();
    EXPECT_EQ(tree->Hit(), TaxpayerNode(QStringLiteral("北京星河商贸有限公司"))) << "the search starts again at the top";
    search->clear();
    QTest::keyClicks(search, QStringLiteral("ma5g"));
    EXPECT_EQ(tree->Hit(), TaxpayerNode(QStringLiteral("广州南岭电子有限公司")));
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Ok);
    search->clear();
    search->insert(QStringLiteral("没有这个"));
    EXPECT_EQ(tree->Hit(), nullptr);
    EXPECT_TRUE(search->toolTip().contains(QStringLiteral("没有找到"))) << "said while typing";
    manager->FindButton()->click();
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("没有找到名称或纳税人识别号包含 “没有这个” 的纳税人。")});
    search->clear();
    EXPECT_FALSE(manager->FindButton()->isEnabled());
    EXPECT_TRUE(search->toolTip().isEmpty());

    // Editing through the framer renames the node.
    Select(QStringLiteral("上海远帆物流有限公司"));
    EXPECT_EQ(tree->sizeHintForIndex(tree->currentIndex()).height(), TTaxpayerTree::TaxpayerSelectedHeight);
    AnswerNextDialog([](QDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("NSRMC"));
        EXPECT_EQ(name->text(), QStringLiteral("上海远帆物流有限公司"));
        EXPECT_FALSE(name->isReadOnly());
        ConfirmEditor(dialog, QStringLiteral("上海远帆国际物流有限公司"), QStringLiteral("310115987654321"));
    });
    manager->actEditTaxpayer->trigger();
    EXPECT_EQ(TTaxpayerTree::TaxpayerOf(tree->SelectedItem())->NSRMC, QStringLiteral("上海远帆国际物流有限公司"));

    // Editing it to another taxpayer's number is refused the same way; cancelling then leaves the
    // taxpayer as the register holds it.
    ClearShownMessages();
    AnswerNextDialog([](QDialog* dialog) {
        ConfirmEditor(dialog, QStringLiteral("改名的公司"), QStringLiteral("91440106ma5g8k2l3n"));
        AnswerNextDialog([](QDialog* again) {
            EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("NSRSBH"))->text(), QStringLiteral("91440106MA5G8K2L3N"));
            again->reject();
        });
    });
    manager->actEditTaxpayer->trigger();
    ASSERT_EQ(ShownMessages().size(), 1);
    EXPECT_TRUE(ShownMessages()[0].contains(QStringLiteral("广州南岭电子有限公司")));
    TTaxpayerRec* edited = TTaxpayerTree::TaxpayerOf(tree->SelectedItem());
    EXPECT_EQ(edited->NSRSBH, QStringLiteral("310115987654321"));
    EXPECT_EQ(edited->Params->GetValueText(QStringLiteral("NSRSBH")), QStringLiteral("310115987654321"));
    EXPECT_EQ(edited->Params->GetValueText(QStringLiteral("NSRMC")), QStringLiteral("上海远帆国际物流有限公司"));

    // Delete (the Delete key of the tree): asked first; Cancel keeps the taxpayer, OK removes
    // it from the tree and the store.
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Cancel);
    QKeyEvent deleteKey(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(tree, &deleteKey);
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("确实要删除纳税人 “上海远帆国际物流有限公司” 吗?\n"
                                                          "纳税人的所有信息及申报资料将被删除, 而且不可恢复。")});
    EXPECT_EQ(Store()->GetCount(), 3);
    AutoAnswerMessages(QMessageBox::Ok);
    manager->actDeleteTaxpayer->trigger();
    EXPECT_EQ(TaxpayerNames(), (QStringList{"北京星河商贸有限公司", "广州南岭电子有限公司"}));
    EXPECT_EQ(Store()->GetCount(), 2);
    EXPECT_TRUE(LogText().contains(QStringLiteral("删除纳税人: 上海远帆国际物流有限公司")));

    // What was stored comes back in the next run.
    Close();
    Open();
    EXPECT_EQ(TaxpayerNames(), (QStringList{"北京星河商贸有限公司", "广州南岭电子有限公司"}));
}

TEST_F(ManagerTest, EveryShortcutBelongsToOneCommand)
{
    Open();
    QMap<QString, QString> owners;
    for (QAction* action : manager->actions()) {
        const QString keys = action->shortcut().toString();
        if (keys.isEmpty())
            continue;
        EXPECT_FALSE(owners.contains(keys)) << keys.toStdString() << ": " << owners.value(keys).toStdString() << " and "
                                            << action->objectName().toStdString();
        owners.insert(keys, action->objectName());
    }
    EXPECT_EQ(owners.value(QStringLiteral("Ctrl+D")), QStringLiteral("actDeleteTaxpayer"));
    EXPECT_EQ(owners.value(QKeySequence(QStringLiteral("Shift+Ctrl+D")).toString()), QStringLiteral("actDeleteDeclare"));
    EXPECT_EQ(owners.value(QStringLiteral("Ctrl+N")), QStringLiteral("actNewDeclare"));
}

TEST_F(ManagerTest, TheToolbarNamesItsCommands)
{
    Open();
    EXPECT_TRUE(manager->actUserManager->isVisible()) << "a user module manages its users";
    QToolBar* toolbar = manager->findChild<QToolBar*>(QStringLiteral("MainToolbar"));
    ASSERT_NE(toolbar, nullptr);
    QStringList texts;
    for (QAction* action : toolbar->actions())
        if (!action->isSeparator() && action->isVisible())
            texts << toolbar->widgetForAction(action)->property("text").toString();
    EXPECT_EQ(texts.mid(0, 3), (QStringList{"新建纳税人", "编辑", "D.删除"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("用户管理")));

    // The built-in user has no user management: the command is not offered.
    Close();
    Open(new TQvUser);
    EXPECT_FALSE(manager->actUserManager->isVisible());
    toolbar = manager->findChild<QToolBar*>(QStringLiteral("MainToolbar"));
    for (QAction* action : toolbar->actions()) {
        if (action->isVisible()) {
            EXPECT_NE(action->text(), QStringLiteral("用户管理"));
        }
    }
}

TEST_F(ManagerTest, AReaderGetsTheRightsMessageAndTheReadOnlyEditor)
{
    seeds = {{QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), {}, {}}};
    Open(new TManagerUser(QStringLiteral("RO"), QvRightsReadOnly));
    AutoAnswerMessages(QMessageBox::Ok);
    const QString rights = QStringLiteral("您没有足够的权限执行此操作, 请与管理员联系。");
    for (QAction* action : {manager->actNewTaxpayer, manager->actExport, manager->actImport}) {
        ClearShownMessages();
        action->trigger();
        EXPECT_EQ(ShownMessages(), QStringList{rights}) << action->objectName().toStdString();
    }
    // The framer's import command asks for the same right.
    ClearShownMessages();
    EXPECT_EQ(Framer()->Execute(QVariantList{QStringLiteral("Import"), DataFolder()}), E_NOTIMPL);
    EXPECT_EQ(ShownMessages(), QStringList{rights});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    Select(QStringLiteral("北京星河商贸有限公司"));
    ClearShownMessages();
    manager->actDeleteTaxpayer->trigger();
    EXPECT_EQ(ShownMessages(), QStringList{rights});
    EXPECT_EQ(TaxpayerNames().size(), 1);
    EXPECT_EQ(Store()->GetCount(), 1);

    // New declarations need writing rights as well.
    ClearShownMessages();
    manager->vtDeclares()->setCurrentItem(DeclareNode(QStringLiteral("新建〔企业所得税年度纳税申报表〕")));
    manager->actNewDeclare->trigger();
    EXPECT_EQ(ShownMessages(), QStringList{rights});
    EXPECT_FALSE(StubCalls().join(u'|').contains(QStringLiteral("NewDeclare")));

    bool readOnly = false;
    QString title;
    AnswerNextDialog([&](QDialog* dialog) {
        readOnly = dialog->findChild<QLineEdit*>(QStringLiteral("NSRMC"))->isReadOnly();
        title = dialog->windowTitle();
        dialog->reject();
    });
    manager->actEditTaxpayer->trigger();
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(title.contains(QStringLiteral("(只读)"))) << title.toStdString();
}

TEST_F(ManagerTest, DeclarationsAreGroupedByKindAndByYearInTheGivenOrder)
{
    WriteWholeFile(folder.Path() + QStringLiteral("declares.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><declares><ListOrder>3002 2008</ListOrder>"
                                  "<item id=\"2008\" name=\"企业所得税年度纳税申报表(A类)\"/></declares>").toUtf8());
    seeds = {{QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), QStringLiteral("010-68881234"),
              QStringLiteral("北京市西城区金融大街 17 号")},
             {QStringLiteral("上海远帆物流有限公司"), QStringLiteral("310115987654321"), QStringLiteral("021-58765432"),
              QStringLiteral("上海市浦东新区张杨路 500 号")},
             {QStringLiteral("广州南岭电子有限公司"), QStringLiteral("440106555666777"), {}, {}}};
    folder.AddTestPlugin(QStringLiteral("managernotes"));
    // A user who may write but not declare.
    Open(new TManagerUser(QStringLiteral("RW"), QvRightsReadWrite));
    Select(QStringLiteral("北京星河商贸有限公司"));
    const QString annual = QStringLiteral("企业所得税年度纳税申报表(A类)");
    const QString quarterly = QStringLiteral("企业所得税季度预缴申报表");
    const QString half = QStringLiteral("企业所得税半年度申报表");
    EXPECT_EQ(DeclareLines(), (QStringList{quarterly + ": 新建〔" + quarterly + "〕", annual + ": 新建〔" + annual + "〕",
                                            half + ": 新建〔" + half + "〕"}));

    // Each new declaration is opened at once and logged.
    NewDeclaration(QStringLiteral("新建〔%1〕").arg(annual), QDate(ThisYear - 2, 1, 1));
    NewDeclaration(QStringLiteral("新建〔%1〕").arg(annual), QDate(ThisYear - 1, 1, 1));
    NewDeclaration(QStringLiteral("新建〔%1〕").arg(quarterly), QDate(ThisYear - 1, 4, 1));
    NewDeclaration(QStringLiteral("新建〔%1〕").arg(quarterly), QDate(ThisYear - 1, 1, 1));
    const QString annualCaption = QStringLiteral("%1年企业所得税年度纳税申报表").arg(ThisYear - 1);
    EXPECT_TRUE(StubCalls().contains(QStringLiteral("OpenDeclare ") + annualCaption));
    EXPECT_TRUE(LogText().contains(QStringLiteral("新建申报: ") + annualCaption));
    EXPECT_EQ(manager->vtDeclares()->SelectedNode()->Caption, QStringLiteral("%1年1季度企业所得税季度预缴申报表").arg(ThisYear - 1));

    // Built again (another taxpayer and back): sorted by period within each kind.
    Select(QStringLiteral("上海远帆物流有限公司"));
    Select(QStringLiteral("北京星河商贸有限公司"));
    const QString q1 = QStringLiteral("%1年1季度企业所得税季度预缴申报表").arg(ThisYear - 1);
    const QString q2 = QStringLiteral("%1年2季度企业所得税季度预缴申报表").arg(ThisYear - 1);
    const QString y2 = QStringLiteral("%1年企业所得税年度纳税申报表").arg(ThisYear - 2);
    EXPECT_EQ(DeclareLines(), (QStringList{quarterly + ": " + q1 + ", " + q2 + ", 新建〔" + quarterly + "〕",
                                            annual + ": " + y2 + ", " + annualCaption + ", 新建〔" + annual + "〕",
                                            half + ": 新建〔" + half + "〕"}));
    manager->vtDeclares()->setCurrentItem(DeclareNode(q2));
    Shot(QStringLiteral("manager-by-kind.png"));

    // With a larger font than the columns were made for, every date, period and status is still
    // read whole (the date of the last change is what was cut before).
    QFont large = manager->vtDeclares()->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    manager->vtDeclares()->setFont(large);
    Select(QStringLiteral("上海远帆物流有限公司"));
    Select(QStringLiteral("北京星河商贸有限公司"));
    const QFontMetrics metrics(large);
    for (TDeclareNode* node : manager->vtDeclares()->Nodes()) {
        if (!node->Decl)
            continue;
        for (int column = DeclareColumnPeriod; column <= DeclareColumnStatus; ++column)
            EXPECT_LE(metrics.horizontalAdvance(node->text(column)) + 8, manager->vtDeclares()->columnWidth(column))
                << node->Caption.toStdString() << " " << node->text(column).toStdString();
    }
    Shot(QStringLiteral("manager-large-font.png"));

    // By year: newest first, "今年" with an entry for each kind, older years without entries;
    // in a year by period key (a January quarter before the year, the year before April).
    manager->vtDeclares()->HeaderClicked(DeclareColumnPeriod);
    EXPECT_EQ(manager->vtDeclares()->GroupColumn(), 1);
    EXPECT_EQ(DeclareLines(), (QStringList{"今年: 新建〔" + quarterly + "〕, 新建〔" + annual + "〕, 新建〔" + half + "〕",
                                            "去年: " + q1 + ", " + annualCaption + ", " + q2,
                                            QStringLiteral("%1 年: ").arg(ThisYear - 2) + y2}));
    // The backup selector names the taxpayer and the year group.
    manager->vtDeclares()->setCurrentItem(manager->vtDeclares()->topLevelItem(1));
    EXPECT_EQ(manager->BackupSelector(),
              TTaxpayerTree::TaxpayerOf(manager->vtTaxpayers()->SelectedItem())->NID + QStringLiteral(",!%1").arg(ThisYear - 1));
    EXPECT_FALSE(manager->actNewDeclare->isEnabled()) << "not on a year group";

    // An annual declaration this year takes that kind's entry away.
    NewDeclaration(QStringLiteral("新建〔%1〕").arg(annual), QDate(ThisYear, 1, 1));
    const QString thisYear = QStringLiteral("%1年企业所得税年度纳税申报表").arg(ThisYear);
    EXPECT_EQ(DeclareLines().first(), "今年: 新建〔" + quarterly + "〕, 新建〔" + half + "〕, " + thisYear);
    Select(QStringLiteral("上海远帆物流有限公司"));
    Select(QStringLiteral("北京星河商贸有限公司"));
    EXPECT_EQ(DeclareLines().first(), "今年: " + thisYear + ", 新建〔" + quarterly + "〕, 新建〔" + half + "〕");

    // A writer may not declare; deleting is asked and gives the entry back.
    manager->vtDeclares()->setCurrentItem(DeclareNode(thisYear));
    ASSERT_TRUE(manager->actDeclare->isEnabled());
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Ok);
    manager->actDeclare->trigger();
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("您没有足够的权限执行此操作, 请与管理员联系。")});
    EXPECT_FALSE(StubCalls().contains(QStringLiteral("Declare ") + thisYear));
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::Yes);
    manager->actDeleteDeclare->trigger();
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("确实要删除 “%1”？").arg(thisYear)});
    EXPECT_EQ(DeclareLines().first(), "今年: 新建〔" + quarterly + "〕, 新建〔" + half + "〕, 新建〔" + annual + "〕");
    EXPECT_EQ(DeclareNode(thisYear), nullptr);

    manager->vtDeclares()->setCurrentItem(DeclareNode(q1));
    Shot(QStringLiteral("manager-by-year.png"));

    // The grouping is remembered for the next start.
    Close();
    EXPECT_EQ(ReadRegInteger(QStringLiteral("Frm_GroupColumn"), 0), 1);
    Open();
    EXPECT_EQ(manager->vtDeclares()->GroupColumn(), 1);
    manager->vtDeclares()->HeaderClicked(DeclareColumnKind);
    EXPECT_EQ(manager->vtDeclares()->GroupColumn(), 0);
}

TEST_F(ManagerTest, DeclaringAndConfirmingNeedTheDeclareRight)
{
    seeds = {{QStringLiteral("北京星河商贸有限公司"), QStringLiteral("110105123456789"), {}, {}}};
    Open(new TManagerUser(QStringLiteral("WD"), QvRightsDeclare));
    Select(QStringLiteral("北京星河商贸有限公司"));
    NewDeclaration(QStringLiteral("新建〔企业所得税年度纳税申报表〕"), QDate(ThisYear - 1, 1, 1));
    const QString caption = QStringLiteral("%1年企业所得税年度纳税申报表").arg(ThisYear - 1);
    TDeclareNode* node = DeclareNode(caption);
    ASSERT_NE(node, nullptr);
    manager->vtDeclares()->setCurrentItem(node);
    EXPECT_FALSE(manager->actAllowDeclare->isEnabled());
    manager->actDeclare->trigger();
    EXPECT_EQ(node->text(DeclareColumnStatus), QStringLiteral("已申报"));
    EXPECT_FALSE(manager->actDeclare->isEnabled());
    ASSERT_TRUE(manager->actAllowDeclare->isEnabled());
    manager->actAllowDeclare->trigger();
    EXPECT_EQ(node->text(DeclareColumnStatus), QStringLiteral("已确认"));
    EXPECT_TRUE(StubCalls().contains(QStringLiteral("ConfirmDeclare ") + caption));
}

TEST_F(ManagerTest, ANoteOfAProviderIsShownAndItsClickReachesTheProvider)
{
    folder.AddTestPlugin(QStringLiteral("managernotes"));
    Open();
    EXPECT_EQ(Framer()->GetNotes(), manager->Notes());
    // Registering the same provider again answers 1.
    EXPECT_EQ(StubCalls().filter(QStringLiteral("Note.Register")), (QStringList{"Note.Register 0", "Note.Register 1"}));
    ASSERT_EQ(manager->Notes()->GetCount(), 1);
    EXPECT_EQ(manager->Notes()->Providers().size(), 1);
    EXPECT_TRUE(WaitFor([this] { return manager->InfoPanel()->height() == 2 + 24; }))
        << manager->InfoPanel()->height();

    // A click on the link note goes to its provider.
    QTreeWidget* notes = manager->vtNotes();
    const QPoint centre = notes->visualItemRect(notes->topLevelItem(0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, notes->viewport()->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, notes->viewport()->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(notes->viewport(), &press);
    QApplication::sendEvent(notes->viewport(), &release);
    EXPECT_TRUE(StubCalls().contains(QStringLiteral("Note.Click 发现老版本的ETF数据文件(3个), 单击此处自动导入这些数据...")));
    EXPECT_EQ(manager->Notes()->RemoveNote(nullptr), 1);
    EXPECT_EQ(manager->Notes()->UpdateNote(manager->Notes()->NoteAt(0)), 0);

    // The provider is told once, when the list goes.
    Close();
    EXPECT_EQ(StubCalls().filter(QStringLiteral("Note.Notify")), QStringList{"Note.Notify 2"});
}

TEST_F(ManagerTest, SevenNotesFitFiveAndAFolderWithoutProvidersKeepsThePanelHeight)
{
    WriteRegInteger(QStringLiteral("Frm_InfoPane"), 60);
    Open();
    EXPECT_EQ(manager->Notes()->GetCount(), 0);
    EXPECT_EQ(manager->InfoPanel()->height(), 60);
    Close();

    folder.AddTestPlugin(QStringLiteral("managernotes"));
    qApp->setProperty(ManagerNoteCountProperty, 7);
    Open();
    EXPECT_EQ(manager->Notes()->GetCount(), 7);
    EXPECT_EQ(manager->Notes()->FittedHeight(), 122);
    EXPECT_TRUE(WaitFor([this] { return manager->vtNotes()->viewport()->height() == 122; }))
        << manager->vtNotes()->viewport()->height();
}
