// The declaration in its edit window: the commands' states by rights, status and collection type,
// the report panel, saving with its key, the statement commands and the status commands.
#include "LossSchedule.h"
#include "NonresWindow.h"
#include "TestUtil.h"

#include <QMessageBox>
#include <gtest/gtest.h>

using namespace Nonres;

namespace {

// The captions of a group's entries ("-" for a line).
QStringList GroupEntries(TNonresWindow& w, int index)
{
    // Groups are matched by their Index, not by their position in the window's list, and null
    // entries are passed over. An index no group carries gives an empty list, just as a group
    // without items does.
    QStringList entries;
    for (TReportGroupRec* group : w.Window->Groups)
        if (group && group->Index == index)
            for (TActionItemRec* item : *group->Items)
                entries << (item->Action ? OwnAction(item->Action)->Caption() : QStringLiteral("-"));
    return entries;
}

// Looks at the declaration's own group list by position, while GroupEntries walks the window's
// groups by Index, so the two together check both sides. The call to at() needs the index to
// exist.
bool GroupVisible(TNonresWindow& w, int index) { return InfoOf(&w.Decl)->ReportGroups->at(index)->Visible(); }

}  // namespace

// Walks a table of rights, status, collection type and command. A new window is opened for every
// row, so no state carries over from one case to the next.
TEST(NonresCommands, StatesFollowRightsStatusAndCollectionType)
{
    // Two flags, because a command may be shown and still be refused: with rights 1, saving an
    // undeclared A return is visible but disabled.
    struct TState {
        bool Visible, Enabled;
    };
    // For the status commands the status decides whether they show and the rights whether they
    // work. cmdConfirm is hidden while undeclared, shown but disabled when declared with rights 2,
    // and enabled when declared with rights 3. The statement commands also depend on the
    // collection type: cmdAddStatements is enabled for an undeclared A with rights 4 and hidden
    // for B.
    const struct {
        int Rights;
        int Status;
        const char* Type;
        int Command;
        TState Want;
    } cases[] = {
        {4, QvStatusUndeclared, "A", cmdSave, {true, true}},
        {1, QvStatusUndeclared, "A", cmdSave, {true, false}},
        {4, QvStatusUndeclared, "A", cmdDeclare, {true, true}},
        {2, QvStatusUndeclared, "A", cmdDeclare, {true, false}},
        {4, QvStatusUndeclared, "A", cmdConfirm, {false, false}},
        {3, QvStatusDeclared, "A", cmdUndoDeclared, {true, true}},
        {3, QvStatusDeclared, "A", cmdConfirm, {true, true}},
        {3, QvStatusDeclared, "A", cmdDeclare, {false, false}},
        {3, QvStatusDeclared, "A", cmdUndoConfirmed, {false, false}},
        {2, QvStatusDeclared, "A", cmdConfirm, {true, false}},
        {3, QvStatusConfirmed, "A", cmdUndoConfirmed, {true, true}},
        {3, QvStatusConfirmed, "A", cmdUndoDeclared, {false, false}},
        {4, QvStatusUndeclared, "A", cmdAddStatements, {true, true}},
        {4, QvStatusUndeclared, "A", cmdClearStatements, {false, false}},
        {4, QvStatusUndeclared, "A", cmdAddRelatedParty, {true, true}},
        {4, QvStatusUndeclared, "A", cmdStatementsStyle, {true, true}},
        {1, QvStatusUndeclared, "A", cmdAddStatements, {true, false}},
        {4, QvStatusUndeclared, "B", cmdAddStatements, {false, false}},
        {4, QvStatusUndeclared, "B", cmdNewLedger, {false, false}},
        {4, QvStatusUndeclared, "B", cmdDeleteLedger, {false, false}},
        {4, QvStatusDeclared, "A", cmdAddStatements, {false, false}},
        {4, QvStatusUndeclared, "A", cmdImportExcel, {true, false}},
        {4, QvStatusUndeclared, "A", cmdOpen, {false, false}},
        {4, QvStatusUndeclared, "A", cmdOnlineSupport, {false, false}},
        {4, QvStatusUndeclared, "A", cmdLossHistory, {false, false}},
        {1, QvStatusUndeclared, "A", cmdPrintPreview, {true, false}},
    };
    for (const auto& c : cases) {
        TNonresWindow w(QString::fromLatin1(c.Type), c.Status, c.Rights);
        w.Open();
        const TReportAction* action = w.Action(c.Command);
        // The pointer is read on the next lines, so a missing command has to end the test here.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Visible(), c.Want.Visible) << "command " << c.Command << " rights " << c.Rights << " status " << c.Status << c.Type;
        EXPECT_EQ(action->Enabled(), c.Want.Enabled) << "command " << c.Command << " rights " << c.Rights << " status " << c.Status << c.Type;
    }
    TNonresWindow w;
    w.Open();
    // Numbers without a command give null rather than a disabled action, so a caller that runs
    // through numbers has to check for it. The -1 covers a number below the range.
    for (int empty : {3, 34, 35, -1})
        EXPECT_EQ(w.Kind->GetAction(&w.Decl, empty), nullptr) << empty;
    EXPECT_EQ(w.Action(cmdSave)->ShortCut(), QKeySequence(QStringLiteral("Ctrl+S")));
}

// Compares whole caption lists in order, so adding, renaming or moving an entry in the panel has
// to be followed here.
TEST(NonresCommands, PanelGroupsTheFormsAndTheStatements)
{
    // Type C carries the forms of both classes, so one window shows the A and the B entries with a
    // line between them.
    TNonresWindow a(QStringLiteral("C"));
    a.Open();
    EXPECT_EQ(GroupEntries(a, 0),
              (QStringList{QStringLiteral("企业税务登记信息..."), QStringLiteral("历史盈亏情况"), QStringLiteral("-"),
                           QStringLiteral("非居民企业所得税年度纳税申报表（A类）"), QStringLiteral("附表⒈营业收入及成本费用明细表"),
                           QStringLiteral("附表⒉弥补亏损明细表"), QStringLiteral("-"), QStringLiteral("非居民企业所得税年度纳税申报表（B类）")}));
    // Without statements the group holds nothing but the command that adds them; the clearing
    // command takes its place later.
    EXPECT_EQ(GroupEntries(a, 1), QStringList{QStringLiteral("添加附送财务报表")});
    EXPECT_EQ(a.ActiveCode(), QStringLiteral("A0000")) << "the report after the cover is shown";
    // The menu character is not the number in the form's caption: A0100 is schedule ⒈ and still
    // carries '2'.
    EXPECT_EQ(OwnAction(a.Data("A0100")->Report->GetAction(a.Data("A0100"), 0))->MenuChar(), u'2');
    EXPECT_TRUE(GroupVisible(a, 1));

    // Adding the statements fills the second group and shows the first statement; clearing asks.
    a.Action(cmdAddStatements)->Execute();
    // The statements come from set 1 here, F0501 to F0503, and the window moves to the first of
    // them without a separate ActivateReport.
    EXPECT_EQ(a.ActiveCode(), QStringLiteral("F0501"));
    EXPECT_EQ(GroupEntries(a, 1), (QStringList{QStringLiteral("清除附送财务报表"), QStringLiteral("-"), QStringLiteral("表⒈资产负债表"),
                                               QStringLiteral("表⒉利润表"), QStringLiteral("表⒊现金流量表")}));
    EXPECT_TRUE(a.Decl.Modified);
    // The answer has to be set before the command runs, because the question comes up inside
    // Execute. No is tried before Yes, since after Yes there would be nothing left to keep.
    AutoAnswerMessages(QMessageBox::No);
    a.Action(cmdClearStatements)->Execute();
    EXPECT_NE(a.Data("F0501"), nullptr) << "No keeps them";
    AutoAnswerMessages(QMessageBox::Yes);
    a.Action(cmdClearStatements)->Execute();
    EXPECT_EQ(a.Data("F0501"), nullptr);
    // Zero stands for no statements. It has to go back together with the pages, because
    // ApplyReportSet chooses the statement reports by this field.
    EXPECT_EQ(InfoOf(&a.Decl)->StatementsKind, 0);

    // A B-class return has neither the statements group nor its commands.
    TNonresWindow b(QStringLiteral("B"));
    b.Open();
    EXPECT_EQ(b.ActiveCode(), QStringLiteral("B0000"));
    // Both are checked, as an empty group could still be visible and a hidden one could still hold
    // entries.
    EXPECT_FALSE(GroupVisible(b, 1));
    EXPECT_TRUE(GroupEntries(b, 1).isEmpty());

    // Declared without statements: the group goes; with statements it stays.
    TNonresWindow declared(QStringLiteral("A"), QvStatusDeclared);
    declared.Open();
    EXPECT_FALSE(GroupVisible(declared, 1));
}

// Follows one amount from the grid through the store and back: typed, saved, overwritten in
// memory, then restored by discarding.
TEST(NonresCommands, SaveStoresWhatTheGridHoldsAndDiscardReadsItBack)
{
    TNonresWindow w(QStringLiteral("B"));
    w.Open();
    ASSERT_EQ(w.ActiveCode(), QStringLiteral("B0000"));
    // Line 1's declared amount, typed into the grid.
    ASSERT_TRUE(w.Type(8, 6, QStringLiteral("1234.5")));
    // Nothing moves the typed amount into the report by hand before this, so the value read below
    // shows that it has arrived there by the end of the save.
    w.Action(cmdSave)->Execute();
    EXPECT_EQ(w.Keeping.Saves, 1);
    EXPECT_FALSE(w.Decl.Modified);
    TQvReportData* b = w.Data("B0000");
    EXPECT_DOUBLE_EQ(b->Report->GetFloat(b, 2, 1), 1234.5);

    // A change then discarded: the saved value comes back.
    b->Report->SetFloat(b, 2, 1, 99);
    // The amount above was set in the report data and not through the window, so the flag is set
    // by hand to make sure there is a change to discard.
    w.Decl.Modified = 1;
    AutoAnswerMessages(QMessageBox::Ok);
    w.Action(cmdDiscard)->Execute();
    // Looked up again and not kept from before the discard, so that the check reads the page the
    // declaration holds now.
    b = w.Data("B0000");
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->Report->GetFloat(b, 2, 1), 1234.5);
    EXPECT_FALSE(w.Decl.Modified);
    EXPECT_NE(w.Action(cmdSave), nullptr) << "the window's commands are there again";
}

// Takes one declaration from declared to confirmed and back to undeclared. The steps build on each
// other: each status command needs the status the one before it left.
TEST(NonresCommands, StatusCommandsAskNeedRightsAndKeepTheStoredStatus)
{
    // Rights 3 are enough to confirm and to undo, as the table of the first test shows.
    TNonresWindow w(QStringLiteral("A"), QvStatusDeclared, 3);
    w.Open();
    ClearShownMessages();
    AutoAnswerMessages(QMessageBox::No);
    // The status commands return 1 when nothing was changed and 0 when the new status is in force.
    EXPECT_EQ(w.Kind->ConfirmDeclare(&w.Decl), 1);
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusDeclared);
    AutoAnswerMessages(QMessageBox::Yes);
    EXPECT_EQ(w.Kind->ConfirmDeclare(&w.Decl), 0);
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusConfirmed);
    // The lock byte goes with the confirmed status, so both have to change together or not at all.
    EXPECT_EQ(InfoOf(&w.Decl)->LockFlag, 0xFF);
    EXPECT_EQ(w.Keeping.Saves, 1) << "the new status is stored at once";
    EXPECT_TRUE(w.Action(cmdUndoConfirmed)->Visible());

    // A store that refuses keeps the old status and says so.
    w.Keeping.Refuse = true;
    ClearShownMessages();
    // Yes is still the answer set above, so the 1 here comes from the refusing store and not from
    // the question. The status and the lock byte must both be as they were before the attempt.
    EXPECT_EQ(w.Kind->UndoConfirmedState(&w.Decl), 1);
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusConfirmed);
    EXPECT_EQ(InfoOf(&w.Decl)->LockFlag, 0xFF);
    EXPECT_TRUE(ShownMessages().join(QString()).contains(QStringLiteral("申报状态没有改变")));
    w.Keeping.Refuse = false;
    // The way back has two steps: a confirmed return becomes declared first, and then undeclared.
    EXPECT_EQ(w.Kind->UndoConfirmedState(&w.Decl), 0);
    EXPECT_EQ(w.Kind->UndoDeclaredState(&w.Decl), 0);
    EXPECT_EQ(GetDeclareStatus(&w.Decl), QvStatusUndeclared);

    // Rights to edit only: no question, nothing changes.
    TNonresWindow editor(QStringLiteral("A"), QvStatusDeclared, 2);
    ClearShownMessages();
    // The rights are tested before the user is asked. With rights 2 the result is the same 1 as
    // for No, but no message was shown.
    EXPECT_EQ(editor.Kind->ConfirmDeclare(&editor.Decl), 1);
    EXPECT_EQ(editor.Kind->UndoDeclaredState(&editor.Decl), 1);
    EXPECT_TRUE(ShownMessages().isEmpty());
}

// The cover and the loss history page belong to the reports of type C but are not offered for
// printing, so four forms remain under the title.
TEST(NonresCommands, PrintListOffersTheFormsUnderOneTitle)
{
    TNonresWindow w(QStringLiteral("C"));
    TPrintItemList list;
    w.Kind->GetPrintItems(&w.Decl, &list);
    QStringList lines;
    for (TPrintItems* item : list)
        lines << QString::number(item->Level) + item->Caption;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("0非居民企业所得税年度申报报表集"), QStringLiteral("1非居民企业所得税年度纳税申报表（A类）"),
                                  QStringLiteral("1附表⒈营业收入及成本费用明细表"), QStringLiteral("1附表⒉弥补亏损明细表"),
                                  QStringLiteral("1非居民企业所得税年度纳税申报表（B类）")}));
    // The list holds plain pointers, and the caller of GetPrintItems has to delete the items.
    qDeleteAll(list);
}

// Checks that the history commands depend on how the losses are entered, that they lead to the
// right pages, and that the entry mode is part of what is stored.
TEST(NonresCommands, LossHistoryCommandsFollowTheEntryModeAndShowTheirPages)
{
    TNonresWindow w(QStringLiteral("A"));
    w.Open();
    // Reads the window's toolbar anew at every call, because its entries change with the active
    // report.
    auto toolbar = [&] {
        QStringList entries;
        for (TActionItemRec* item : w.Window->ReportToolbar)
            entries << (item->Action ? OwnAction(item->Action)->Caption() : QStringLiteral("-"));
        return entries;
    };
    // The main form offers the properties and the taxpayer on its toolbar.
    EXPECT_TRUE(toolbar().contains(QStringLiteral("当前申报数据属性...")));
    EXPECT_TRUE(toolbar().contains(QStringLiteral("企业税务登记信息...")));
    // The commands exist in this mode too but are hidden, so w.Action gives an action to ask.
    for (int c : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
        EXPECT_FALSE(w.Action(c)->Visible()) << "typed table: command " << c;

    // Switching the loss schedule to history entry offers the history commands.
    TQvReportData* losses = w.Data("A0200");
    // The schedule has to be the active report before its own toolbar entries can be seen.
    w.Kind->ActivateReport(losses);
    EXPECT_TRUE(toolbar().contains(QStringLiteral("企业历史盈亏数据情况"))) << toolbar().join(u',').toStdString();
    AutoAnswerMessages(QMessageBox::Yes);
    // Action 3 of the loss schedule changes the entry mode. The answer Yes is set beforehand, for
    // a question raised while it runs.
    losses->Report->GetAction(losses, 3)->Execute();
    ASSERT_TRUE(IsLossHistoryEntry(losses));
    for (int c : {cmdLossHistory, cmdLossHistoryData, cmdLossSchedule})
        EXPECT_TRUE(w.Action(c)->Visible() && w.Action(c)->Enabled()) << "history entry: command " << c;

    w.Action(cmdLossHistory)->Execute();
    EXPECT_EQ(w.ActiveCode(), QStringLiteral("HIS_I"));
    EXPECT_TRUE(toolbar().contains(QStringLiteral("附表四、弥补亏损明细表"))) << toolbar().join(u',').toStdString();
    // Going back to the schedule first is what gives the last step its meaning: the data command
    // also leads to HIS_I, and from there it would seem to work without doing anything.
    w.Action(cmdLossSchedule)->Execute();
    EXPECT_EQ(w.ActiveCode(), QStringLiteral("A0200"));
    w.Action(cmdLossHistoryData)->Execute();
    EXPECT_EQ(w.ActiveCode(), QStringLiteral("HIS_I"));

    // A reloaded declaration keeps the mode, and with it the commands.
    w.Action(cmdSave)->Execute();
    TNonresWindow again(QStringLiteral("A"));
    // The stored bytes are loaded before the window opens, so the commands are set up from the
    // stored mode.
    again.Load(w.Keeping.Saved);
    again.Open();
    EXPECT_TRUE(again.Action(cmdLossHistory)->Visible());
}

// The picker is built by ShowCellHelp for the selected cell and left in the window's CellItem, so
// each check selects a cell, calls it and then reads CellItem.
TEST(NonresCommands, DeemedFormShowsTheInvestorAndPicksProjectKinds)
{
    TNonresWindow w(QStringLiteral("B"));
    // The deeming method is set before Open, because the layout and the picker of the B form
    // follow it.
    w.Info()->BCollectKind = 1;
    w.Open();
    ASSERT_EQ(w.ActiveCode(), QStringLiteral("B0000"));
    TF1Book& book = w.Window->Book;
    EXPECT_EQ(book.TextRC(6, 7), QStringLiteral("840 美国"));
    TQvReportData* b = w.Data("B0000");
    auto picker = [&] {
        QStringList entries;
        // A cell without a picker leaves Children null, which the lambda turns into an empty list.
        if (w.Window->CellItem.Children)
            for (TActionItemRec* item : *w.Window->CellItem.Children)
                entries << (item->Action ? OwnAction(item->Action)->Caption() : QStringLiteral("-"));
        return entries;
    };

    // The name of the second project offers the fourteen kinds under their head.
    book.SetActiveCell(11, 3);
    b->Report->ShowCellHelp(b);
    const QStringList entries = picker();
    // Fourteen kinds, the head and the line below it make 16.
    ASSERT_EQ(entries.size(), 16);
    EXPECT_EQ(entries.mid(0, 3), (QStringList{QStringLiteral("请选择项目名称"), QStringLiteral("-"), QStringLiteral("承包工程")}));
    EXPECT_EQ(entries.last(), QStringLiteral("其他"));
    EXPECT_FALSE(OwnAction(w.Window->CellItem.Action)->Enabled()) << "the head picks nothing";

    // Picking a kind names the project and moves down; the cell then shows its kind checked.
    OwnAction(w.Window->CellItem.Children->at(4)->Action)->Execute();
    EXPECT_EQ(book.TextRC(11, 3), QStringLiteral("交通运输"));
    // The selection moves from row 11 to 12, so the cell is selected again below before its help
    // is asked for.
    EXPECT_EQ(book.Row(), 12);
    book.SetActiveCell(11, 3);
    b->Report->ShowCellHelp(b);
    EXPECT_EQ(OwnAction(w.Window->CellItem.Action)->Caption(), QStringLiteral("交通运输"));
    EXPECT_TRUE(OwnAction(w.Window->CellItem.Action)->Checked());
    w.Action(cmdSave)->Execute();
    // The grid cell 11, 3 is text 0, 4 in the report data, and holds the picked name after the
    // save.
    EXPECT_EQ(b->Report->GetText(b, 0, 4), QStringLiteral("交通运输"));

    // Other cells, and the other deeming methods, offer no picker.
    // As the window does before each change of the selected cell.
    ClearActionItems(*w.Window->CellItem.Children, true);
    delete w.Window->CellItem.Children;
    w.Window->CellItem = TActionItemRec();
    book.SetActiveCell(11, 5);
    b->Report->ShowCellHelp(b);
    EXPECT_TRUE(picker().isEmpty());
    TNonresWindow costs(QStringLiteral("B"));
    // With method 2 the form offers no picker, so Children has to stay null even after
    // ShowCellHelp.
    costs.Info()->BCollectKind = 2;
    costs.Open();
    costs.Window->Book.SetActiveCell(8, 3);
    TQvReportData* c = costs.Data("B0000");
    c->Report->ShowCellHelp(c);
    EXPECT_EQ(costs.Window->CellItem.Children, nullptr);
}
