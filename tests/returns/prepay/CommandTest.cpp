// The declaration's commands: what the status and the rights allow, the report panel's menu
// characters, the print list, checks and confirmation.
#include "PrepayFixture.h"
#include "QvDialogs.h"
#include "ReportActions.h"

#include <QApplication>
#include <QPrinterInfo>
#include <gtest/gtest.h>

using namespace Levyplan;

namespace {

// Both flags of a command in one value, so that a test can compare them at once.
struct TState {
    bool Enabled, Visible;
    bool operator==(const TState&) const = default;
};

// A command for which the declaration has no action counts as disabled and hidden, so the tables
// can expect it like any other.
TState StateOf(TDeclareRec* decl, int command)
{
    TReportAction* action = TCustomDeclare::Of(decl)->GetAction(decl, command);
    return action ? TState{action->Enabled(), action->Visible()} : TState{false, false};
}

}  // namespace

// Builds a fresh world for each row, sets status, rights and form, and compares the listed
// commands. Declaring, for instance, is enabled for status 1 with rights 4, visible but disabled
// with rights 2, and hidden at status 2.
TEST(Commands, TheStatusAndTheRightsDecideWhatMayRun)
{
    // Page set-up, preview and the print dialog (PDF) are there with or without a printer.
    const bool printer = !QPrinterInfo::availablePrinterNames().isEmpty();
    const struct {
        // The status goes into the declaration's flags, the rights into the taxpayer, and the form
        // into the Id parameter of the quarter; form 1 is there to hide the printing of all
        // reports.
        int status, rights, form;
        QList<std::pair<int, TState>> expected;
    } cases[] = {
        {1, 4, 0, {{CmdSave, {true, true}}, {CmdDeclare, {true, true}}, {CmdConfirm, {false, false}}, {CmdImport, {true, true}},
                   {CmdPrintAll, {true, true}}, {CmdZero, {false, false}}, {CmdInsertRow, {false, true}}}},
        {1, 2, 0, {{CmdSave, {true, true}}, {CmdDeclare, {false, true}}, {CmdImport, {false, true}}, {CmdExport, {true, true}},
                   {CmdPageSetup, {true, true}}, {CmdPreview, {true, true}}, {CmdPrintDialog, {true, true}}}},
        {2, 3, 0, {{CmdSave, {false, true}}, {CmdDiscard, {false, true}}, {CmdDeclare, {false, false}}, {CmdConfirm, {true, true}},
                   {CmdImport, {false, true}}, {CmdRefresh, {false, true}}, {CmdProperties, {true, true}}}},
        {2, 2, 0, {{CmdConfirm, {false, true}}}},
        {1, 1, 0, {{CmdSave, {false, true}}, {CmdExport, {false, true}}, {CmdPreview, {false, true}}, {CmdTaxpayer, {true, true}}}},
        {1, 4, 1, {{CmdPrintAll, {true, false}}}},
    };
    for (const auto& c : cases) {
        TPrepayWorld world;
        world.Taxpayer.Rights = c.rights;
        TDeclareRec* decl = world.AddQuarter(2012, 1, {{"Id", QString::number(c.form)}});
        decl->Flags = c.status;
        // The states are worked out by this call for the active report, so it has to come after
        // the status has been set and before any state is read.
        TCustomDeclare::Of(decl)->UpdateActionStates(ReportRecords(decl).first());
        for (const auto& [command, state] : c.expected)
            EXPECT_EQ(StateOf(decl, command), state) << "status " << c.status << " rights " << c.rights << " command " << command;
        const int printImage = TCustomDeclare::Of(decl)->GetAction(decl, CmdPrint)->ImageIndex();
        // The picture is the one thing here that depends on the machine, so the expectation
        // follows whether a printer is installed.
        EXPECT_EQ(printImage, printer ? 26 : 28);
    }
    // A withholding report prints its one report alone.
    TPrepayWorld world;
    TDeclareRec* withholding = world.Add(world.Withholding, QDate(2012, 5, 31), QDate(2012, 5, 31));
    world.Withholding->UpdateActionStates(ReportRecords(withholding).first());
    EXPECT_FALSE(StateOf(withholding, CmdPrintAll).Visible);
}

// Fills one group with more reports than there are menu characters, then compares the panel and
// the print list made from the same declaration.
TEST(Commands, TheReportPanelNumbersItsReportsAndThePrintListHoldsThemAll)
{
    TPrepayWorld world;
    world.Params->Values.insert(QStringLiteral("SYKJZD"), QStringLiteral("企业会计准则"));
    TDeclareRec* decl = world.AddQuarter(2012, 1, {{"Branch", "0"}, {"CWBB", "1"}});
    // Many reports of one group: the menu characters run 1..9, 0, A..Z and start again.
    for (int i = 0; i < 32; ++i)
        world.Quarterly->AddReportData(decl, world.Definitions->FindReport(QStringLiteral("7001")), nullptr);
    TReportGroupList groups;
    world.Quarterly->BuildReportTree(decl, &groups);
    ASSERT_EQ(groups.size(), 1);
    // Refers into the first group, so it may not be used after the groups are cleared below.
    const TActionItemList& items = *groups.first()->Items;
    ASSERT_EQ(items.size(), 37);
    EXPECT_EQ(items[0]->Action->MenuChar(), u'1');
    EXPECT_EQ(items[9]->Action->MenuChar(), u'0');
    EXPECT_EQ(items[10]->Action->MenuChar(), u'A');
    EXPECT_EQ(items[35]->Action->MenuChar(), u'Z');
    EXPECT_EQ(items[36]->Action->MenuChar(), u'1');
    EXPECT_EQ(groups.first()->Action->Caption(), "申报报表");
    ClearReportGroups(groups);

    TPrintItemList list;
    world.Quarterly->GetPrintItems(decl, &list);
    // The 37 reports and a heading before them that has no report of its own.
    ASSERT_EQ(list.size(), 38);
    EXPECT_EQ(list.first()->Caption, "所有所得税申报报表");
    EXPECT_EQ(list.first()->ReportData, nullptr);
    EXPECT_EQ(list[1]->Caption, "企业所得税月(季)度纳税申报表（A类）");
    EXPECT_EQ(list[1]->Level, 1);
    EXPECT_EQ(list[1]->Copies, 1);
    qDeleteAll(list);
}

// Provokes errors and hints in one report, removes the causes, and then confirms, first answering
// No and then Yes.
TEST(Commands, ChecksCountOnTheirReportsAndConfirmationStoresTheStatus)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2012, 2, {{"Branch", "1"}});
    SetCell(decl, 1110, "F7", QStringLiteral("-1"));
    SetCell(decl, 1110, "F9", QStringLiteral("-5"));
    SetCell(decl, 1110, "F13", QStringLiteral("10"));
    SetCell(decl, 1110, "F14", QStringLiteral("100"));
    SetCell(decl, 1110, "F16", QStringLiteral("30"));
    TReportExInfoList messages;
    world.Quarterly->CheckDeclare(decl, &messages);
    TVatReportData* record = Record(decl, 1110);
    EXPECT_EQ(record->ErrorCount, 3);
    EXPECT_EQ(record->HintCount, 2);
    EXPECT_TRUE(record->Errors.startsWith(QStringLiteral("1.第2行“营业收入”必须大于等于0。"))) << record->Errors.toStdString();
    EXPECT_TRUE(record->Errors.contains(QStringLiteral("第8行“弥补以前年度亏损”")));
    EXPECT_TRUE(record->Errors.contains(QStringLiteral("第11行，当汇总纳税")));
    // Three errors and two hints, one message for each.
    EXPECT_EQ(messages.size(), 5);
    // Within the tolerance a loss carried forward is no error.
    SetCell(decl, 1110, "F7", QString());
    SetCell(decl, 1110, "F16", QString());
    // F9 still holds the loss of -5, but 0.004 is small enough to pass where 10 was an error.
    SetCell(decl, 1110, "F13", QStringLiteral("0.004"));
    world.Quarterly->CheckDeclare(decl, &messages);
    EXPECT_EQ(record->ErrorCount, 0) << record->Errors.toStdString();
    ClearReportExInfoList(&messages);

    AutoAnswerMessages(QMessageBox::No);
    // The return value is 1 when the user declines and 0 when the declaration is confirmed.
    EXPECT_EQ(world.Quarterly->ConfirmDeclare(decl), 1);
    // The flags are masked because the status is only part of them.
    EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusUndeclared);
    AutoAnswerMessages(QMessageBox::Yes);
    // Set by hand so that the 0 expected afterwards shows that confirming has saved the
    // declaration.
    decl->Modified = 1;
    EXPECT_EQ(world.Quarterly->ConfirmDeclare(decl), 0);
    StopAnsweringMessages();
    EXPECT_EQ(decl->Flags & QvStatusMask, QvStatusConfirmed);
    EXPECT_EQ(decl->Modified, 0);
    EXPECT_TRUE(world.Store.Stored.contains(decl));
}

// Opening and declaring both have to read the stored data, fail with 1 and tell the user, which
// makes two messages.
TEST(Commands, AReturnWhoseStoredDataIsDamagedIsNotOpenedAndTheUserIsTold)
{
    TPrepayWorld world;
    TDeclareRec* decl = world.AddQuarter(2012, 1);
    decl->Caption = QStringLiteral("企业所得税季报(2012-1)");
    // The loaded data must go first, or the calls below could work from memory and not notice the
    // damaged stream.
    world.Unload(decl);
    world.Store.Stored[decl] = world.Store.Stored[decl].left(100);  // cut short
    AutoAnswerMessages(QMessageBox::Ok);
    ClearShownMessages();
    EXPECT_EQ(world.Quarterly->OpenDeclare(decl), 1);
    EXPECT_EQ(world.Quarterly->Declare(decl), 1);
    StopAnsweringMessages();
    // A failed load leaves no half-read data attached to the declaration.
    EXPECT_EQ(DataOf(decl), nullptr);
    ASSERT_EQ(ShownMessages().size(), 2);
    EXPECT_EQ(ShownMessages().first(), "企业所得税季报(2012-1)\r\n申报数据无法读取，可能已经损坏。");
}
