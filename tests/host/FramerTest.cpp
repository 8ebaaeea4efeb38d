/*
 * Runs the framer against stub modules and compares, word for word, the calls they record. A test
 * fills a temporary program folder, binds the modules, creates the services, acts, and calls Free.
 * The call log and the list of shown messages live outside the fixture, so they are emptied before
 * each test, and again inside a test wherever only the following step should count.
 */
#include "FramerImpl.h"
#include "HostTestUtil.h"
#include "QvDialogs.h"

#include <gtest/gtest.h>

namespace {

// A user object that tells when the framer hands itself over and frees it.
class TRecordingUser : public TQvUser {
public:
    // Goes into the same log as the stub modules' calls, so the hand-over can be placed in order
    // among them.
    void SetFramer(IQvFramer*) override { RecordStubCall(QStringLiteral("User.SetFramer")); }
    ~TRecordingUser() override { RecordStubCall(QStringLiteral("Free user")); }
};

class FramerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStubCalls();
        ClearShownMessages();
        // Answers every message box with Ok, as there is no user here to close one.
        AutoAnswerMessages(QMessageBox::Ok);
    }
    void TearDown() override { StopAnsweringMessages(); }
};

}  // namespace

TEST_F(FramerTest, BindsCreatesAndFreesInTheFixedOrders)
{
    TTestProgramFolder folder;
    AddStubModules(folder, StubModuleNames());
    // The framer is ended through Free, which also deletes the user object passed in here: "Free
    // user" appears in the log below.
    auto* framer = new TQvFramer(folder.Path(), nullptr, nullptr, new TRecordingUser);
    QString failure;
    ASSERT_TRUE(framer->BindModules(&failure)) << failure.toStdString();
    EXPECT_TRUE(StubCalls().isEmpty()) << "binding only loads and resolves";
    framer->CreateServices();
    // The whole list is compared, so an added, lost or moved call fails. The login entry comes
    // last, once the editor and the user have their framer.
    EXPECT_EQ(StubCalls(), (QStringList{"InitDeclareEdit", "QvlGetDatabase", "QvlGetTaxpayerKinds",
                                        "QvlGetDeclares", "QvlGetTaxpayers", "QvlGetParamParsers",
                                        "QvlGetParamsEditor", "ParamsEditor.SetFramer",
                                        "User.SetFramer", "LogEvent 0 成功登录"}));
    EXPECT_EQ(TQvFramer::Instance(), framer);
    EXPECT_EQ(framer->GetVersion(), 0x00010000);
    ASSERT_NE(framer->GetDeclares(), nullptr);
    EXPECT_EQ(framer->GetDeclares()->GetFramer(), framer);
    EXPECT_EQ(framer->GetDatabase()->GetConnection(), QStringLiteral("stub"));
    EXPECT_EQ(framer->GetNotes(), nullptr);

    // Leaves only the calls of the teardown in the log.
    ClearStubCalls();
    framer->Free();
    // Not a plain reversal of creation: taxpayers and declares go before the editor and the
    // parsers. The logout entry is written first, and FreeDeclareEdit, the counterpart of the
    // first call, comes last.
    EXPECT_EQ(StubCalls(), (QStringList{"LogEvent 0 退出系统", "Free taxpayers", "Free declare", "Free declares",
                                        "Free editor", "Free parsers", "Free kinds",
                                        "Free user", "Free database", "FreeDeclareEdit"}));
    EXPECT_EQ(TQvFramer::Instance(), nullptr);
}

TEST_F(FramerTest, RunsWithoutTheEventLog)
{
    TTestProgramFolder folder;
    AddStubModules(folder, RequiredModuleNames());
    auto* framer = new TQvFramer(folder.Path(), nullptr, nullptr, new TQvUser);
    ASSERT_TRUE(framer->BindModules(nullptr));
    framer->CreateServices();
    EXPECT_FALSE(framer->HasEventLog());
    // The entries are joined into one string so that a single search covers them all.
    EXPECT_FALSE(StubCalls().join(u'|').contains(QStringLiteral("LogEvent")));
    framer->ShowLogView();
    EXPECT_EQ(ShownMessages(), QStringList{QStringLiteral("无法定位日志服务模块。")});
    framer->Free();
    EXPECT_FALSE(StubCalls().join(u'|').contains(QStringLiteral("退出系统")));
}

TEST_F(FramerTest, AMissingModuleOrEntryPointStopsTheBindingAndCreatesNothing)
{
    for (const QString& missing : RequiredModuleNames()) {
        SCOPED_TRACE(missing.toStdString());
        ClearStubCalls();
        TTestProgramFolder folder;
        QStringList present = StubModuleNames();
        present.removeOne(missing);
        AddStubModules(folder, present);
        // A plain user, because the recording one would add "Free user" to a log that must stay
        // empty.
        auto* framer = new TQvFramer(folder.Path(), nullptr, nullptr, new TQvUser);
        QString failure;
        EXPECT_FALSE(framer->BindModules(&failure));
        // The message names the library file, for example libsheetdesk.so when sheetdesk is left
        // out.
        EXPECT_TRUE(failure.contains(QStringLiteral("lib%1.so").arg(missing))) << failure.toStdString();
        framer->Free();
        // Checked after Free, so a framer whose binding failed must not call the modules' release
        // functions either.
        EXPECT_TRUE(StubCalls().isEmpty()) << StubCalls().join(u',').toStdString();
    }

    // A library under a module's name without its entry points counts as missing.
    TTestProgramFolder folder;
    QStringList present = StubModuleNames();
    // The real stub has to be left out, since QFile::copy does not overwrite an existing file.
    present.removeOne(QStringLiteral("sheetdesk"));
    AddStubModules(folder, present);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_TEST_PLUGIN_DIR "/libhostwindow.so"),
                            folder.Path() + QStringLiteral("libsheetdesk.so")));
    auto* framer = new TQvFramer(folder.Path(), nullptr, nullptr, new TQvUser);
    QString failure;
    EXPECT_FALSE(framer->BindModules(&failure));
    // The file is found this time, so the message names the entry point it lacks.
    EXPECT_TRUE(failure.contains(QStringLiteral("InitDeclareEdit"))) << failure.toStdString();
    framer->Free();
}

TEST_F(FramerTest, ExecuteTakesOnlyTwoItemCommandsAndAlwaysAnswersNotImplemented)
{
    TTestProgramFolder folder;
    auto* framer = NewStubFramer(folder);
    ClearStubCalls();
    // The cases vary the item count, the type of the first item, whether there is a list at all,
    // and the name. The last is a well-formed Import, and even that is refused without a module
    // call or a message.
    const QList<QVariant> commands{
        QVariantList{QStringLiteral("Import"), QStringLiteral("/tmp/x/"), 3},
        QVariantList{7, QStringLiteral("About")},
        QVariantList{QStringLiteral("DoAction")},
        QVariant(QStringLiteral("DoAction")),
        QVariantList{QStringLiteral("DoAction"), QStringLiteral("Unknown")},
        QVariantList{QStringLiteral("Import"), QStringLiteral("/tmp/x/")},
    };
    for (const QVariant& command : commands)
        EXPECT_EQ(framer->Execute(command), E_NOTIMPL);
    EXPECT_TRUE(StubCalls().isEmpty());
    EXPECT_TRUE(ShownMessages().isEmpty());

    // The built-in user: code "SA", full rights on every taxpayer.
    IQvUser* user = framer->GetUser();
    EXPECT_EQ(user->GetUserCode(), QStringLiteral("SA"));
    EXPECT_EQ(user->GetFramer(), framer);
    EXPECT_EQ(user->EditPermits(nullptr), E_NOTIMPL);
    TTaxpayerRec taxpayer;
    EXPECT_EQ(user->ApplyPermits(&taxpayer, QVariant()), S_OK);
    EXPECT_EQ(taxpayer.Rights, 4);
    // A taxpayer of a kind the kinds module does not know is not edited.
    taxpayer.NSRXZ = QStringLiteral("99");
    // S_OK here means there was nothing to edit, not that an edit took place; a null record gets
    // the same answer.
    EXPECT_EQ(framer->EditTaxpayer(&taxpayer), S_OK);
    EXPECT_EQ(framer->EditTaxpayer(nullptr), S_OK);
    framer->Free();
}

TEST_F(FramerTest, EditingATaxpayerFollowsTheEditorProtocolAndTellsItsDeclarations)
{
    TTestProgramFolder folder;
    auto* framer = NewStubFramer(folder);

    TTestParams params;
    params.Values = {{QStringLiteral("NSRMC"), QStringLiteral("北京星河商贸有限公司")},
                     {QStringLiteral("NSRSBH"), QStringLiteral("110105123456789")}};
    TTestDeclare declare;
    TDeclareRec loaded, unloaded;
    loaded.Caption = QStringLiteral("已载入");
    loaded.Declare = &declare;
    // Apart from the caption, this is the only difference between the two records, so it decides
    // which one is told of the change.
    loaded.PluginData = &loaded;
    unloaded.Caption = QStringLiteral("未载入");
    unloaded.Declare = &declare;
    TTaxpayerRec taxpayer;
    taxpayer.NSRXZ = QStringLiteral("10");
    taxpayer.Params = &params;
    taxpayer.Rights = 1;
    // The taxpayer owns the list but not the records in it, which are locals of this test.
    taxpayer.Declarations = std::make_unique<QList<TDeclareRec*>>(QList<TDeclareRec*>{&loaded, &unloaded});

    // A reader may look, not change: the set is read-only before the editor opens.
    ClearStubCalls();
    // Tells the stub editor how to end: false for cancelled, true for confirmed.
    qApp->setProperty(HostStubEditorConfirmsProperty, false);
    // Cancelling also returns S_OK, so only the record and the call log show that nothing was
    // stored.
    EXPECT_EQ(framer->EditTaxpayer(&taxpayer), S_OK);
    EXPECT_TRUE(params.ReadOnly);
    EXPECT_EQ(StubCalls(), (QStringList{"ParamsEditor.SetCaptions 纳税人基本信息/纳税人基本信息",
                                        "ParamsEditor.SetCaption 纳税人基本信息 (只读)",
                                        "ParamsEditor.SetIcon", "ParamsEditor.Edit"}));
    EXPECT_TRUE(taxpayer.NSRMC.isEmpty());
    EXPECT_TRUE(declare.Changed.isEmpty());

    // Confirmed: the record takes the name and number, the store is told, and so are the
    // declarations whose data is loaded.
    ClearStubCalls();
    // The same parameter set is used again, so the framer has to clear the read-only mark left by
    // the first pass.
    taxpayer.Rights = 2;
    qApp->setProperty(HostStubEditorConfirmsProperty, true);
    EXPECT_EQ(framer->EditTaxpayer(&taxpayer), S_OK);
    EXPECT_FALSE(params.ReadOnly);
    EXPECT_EQ(taxpayer.NSRMC, QStringLiteral("北京星河商贸有限公司"));
    EXPECT_EQ(taxpayer.NSRSBH, QStringLiteral("110105123456789"));
    // Skips the two calls that prepare the editor; the read-only pass made three before Edit.
    EXPECT_EQ(StubCalls().mid(2), (QStringList{"ParamsEditor.Edit", "UpdateTaxpayer 北京星河商贸有限公司",
                                               "LogEvent 0 修改纳税人基本信息: 北京星河商贸有限公司"}));
    // Both records share one declare object, so telling the unloaded one too would add a second
    // caption.
    EXPECT_EQ(declare.Changed, QStringList{"已载入"});
    // An invalid QVariant removes the property from the application object, which outlives this
    // test.
    qApp->setProperty(HostStubEditorConfirmsProperty, QVariant());
    framer->Free();
}
