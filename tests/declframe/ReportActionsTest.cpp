/*
 * Exercises report actions, their groups and the item trees built from them. A recording link
 * turns each notification into a line of text, so a test can compare both the order and the
 * content of what an action sent. The tests also cover the QAction side, execution through a
 * handler, exclusive checking within a group, and which objects the freeing functions release.
 * Most actions register in a list passed at creation, and that list is emptied with FreeObjects at
 * the end.
 */
#include "ReportActions.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Records what an action tells its linked items.
class TRecordingLink : public IReportActionLink {
public:
    // One line per notification in order of arrival; flags are written as 0 or 1.
    QStringList Calls;
    void SetAutoCheck(bool v) override { Calls << QStringLiteral("AutoCheck %1").arg(v); }
    void SetCaption(const QString& v) override { Calls << "Caption " + v; }
    void SetChecked(bool v) override { Calls << QStringLiteral("Checked %1").arg(v); }
    void SetDefault(bool v) override { Calls << QStringLiteral("Default %1").arg(v); }
    void SetEnabled(bool v) override { Calls << QStringLiteral("Enabled %1").arg(v); }
    void SetGroupIndex(std::int32_t v) override { Calls << QStringLiteral("GroupIndex %1").arg(v); }
    void SetHelpContext(std::int32_t v) override { Calls << QStringLiteral("HelpContext %1").arg(v); }
    void SetHelpKeyword(const QString& v) override { Calls << "HelpKeyword " + v; }
    void SetHelpType(TReportHelpType v) override { Calls << QStringLiteral("HelpType %1").arg(int(v)); }
    void SetHint(const QString& v) override { Calls << "Hint " + v; }
    void SetImageIndex(std::int32_t v) override { Calls << QStringLiteral("ImageIndex %1").arg(v); }
    void SetShortCut(const QKeySequence& v) override { Calls << "ShortCut " + v.toString(); }
    void SetVisible(bool v) override { Calls << QStringLiteral("Visible %1").arg(v); }
    void SetReportCaption(QChar menuChar, const QString& shortCaption, const QString& caption) override
    {
        // A null menu character is written as empty brackets, so it can be told from a real one.
        Calls << QStringLiteral("ReportCaption [%1] [%2] [%3]").arg(menuChar.isNull() ? QString() : QString(menuChar),
                                                                 shortCaption, caption);
    }
};

}  // namespace

TEST(ReportActions, SettersTellTheLinksOnlyOfChanges)
{
    TReportActionList list;
    TRecordingLink link;
    // Created before the link is added, so the log holds nothing from the creation itself.
    auto* action = CreateReportAction(nullptr, &list, nullptr, nullptr, QKeySequence("Ctrl+S"), 5, 33, true, false,
                                      true, false, u'S', "存", "保存", "保存申报表");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(action->ActionIndex, 5);
    EXPECT_EQ(action->text(), "保存");  // the QAction shows the same caption
    EXPECT_EQ(action->toolTip(), "保存申报表");
    action->AddLink(&link);

    // Both values equal those given at creation, and a setter called with the current value must
    // stay silent.
    action->SetCaption("保存");  // unchanged
    action->SetImageIndex(33);
    EXPECT_TRUE(link.Calls.isEmpty());

    action->SetShortCaption("存盘");
    action->SetMenuChar(u'B');
    action->SetCaption("另存");
    action->SetChecked(true);
    action->SetEnabled(false);
    action->SetVisible(false);
    action->SetDefault(true);
    action->SetImageIndex(34);
    action->SetGroupIndex(0);  // unchanged
    // Short caption, menu character and caption share one notification that carries all three
    // values as they stand at that moment. That is why the second line already has the new short
    // caption but still the old caption. The group index was 0 before, so it leaves no line.
    EXPECT_EQ(link.Calls, QStringList({"ReportCaption [S] [存盘] [保存]", "ReportCaption [B] [存盘] [保存]",
                                       "ReportCaption [B] [存盘] [另存]", "Checked 1", "Enabled 0", "Visible 0",
                                       "Default 1", "ImageIndex 34"}));
    EXPECT_FALSE(action->isEnabled());
    EXPECT_FALSE(action->isVisible());
    FreeObjects(list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ReportActions, ActionsWithoutAHandlerAreDisabledButGroupsStayEnabled)
{
    TReportActionList list;
    auto* plain = CreateReportAction(nullptr, &list, nullptr, nullptr, QKeySequence(), 0, -1, true, false, true,
                                     false, QChar(), "", "a", "a");
    // With no OnExecute set, Execute reports false and the action ends up disabled, although it
    // was created as enabled.
    EXPECT_FALSE(plain->Execute());
    EXPECT_FALSE(plain->Enabled());

    int runs = 0;
    auto* handled = CreateReportAction(nullptr, &list, nullptr, nullptr, QKeySequence(), 7, -1, true, false, true,
                                       false, QChar(), "", "b", "b");
    // Adding the sender's index checks two things at once: a sum of 7 means one run with the right
    // sender, while 14 would mean two runs.
    handled->OnExecute = [&](TReportAction* sender) { runs += sender->ActionIndex; };
    handled->trigger();  // through the QAction as a menu would
    EXPECT_EQ(runs, 7);

    TReportGroupRec* group = NewReportGroup(nullptr, &list, 3, 12, u'R', "", "报表", "", true, true);
    // The group's action has no handler either, yet an update must not disable it, or its whole
    // menu would be out of reach.
    OwnAction(group->Action)->Update();
    EXPECT_TRUE(group->Action->Enabled());
    EXPECT_EQ(group->Index, 3);
    EXPECT_EQ(group->Action->CommandIndex(), 3);
    // The plain action, the handled one and the group's own action all went into the same list.
    EXPECT_EQ(list.size(), 3);
    FreeReportGroup(group);  // the action stays in its list
    EXPECT_EQ(list.size(), 3);
    FreeObjects(list);

    auto* loose = new TReportAction(nullptr, nullptr);  // in no list; its owner frees it
    delete loose;
}

TEST(ReportActions, TreesReleaseNodesAndOnlyTheWindowItemsAskedFor)
{
    // QPointer becomes null when its object is deleted, which lets the test see who was released.
    QPointer<QObject> kept = new QObject;
    QPointer<QObject> freed = new QObject;
    TActionItemList list;
    TActionItemRec* parent = NewActionItem(nullptr, 0);
    // The window item hangs on a child node, so the flag has to hold below the top level too.
    parent->Children = new TActionItemList{NewActionItem(nullptr, 1)};
    parent->Children->first()->Item = kept;
    // The null entry checks that clearing copes with gaps in the list.
    list << parent << nullptr << NewActionItem(nullptr, 0);
    // False releases the nodes but leaves their window items alive; the test deletes this one
    // itself at the end.
    ClearActionItems(list, false);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(kept.isNull());

    TActionItemRec* item = NewActionItem(nullptr, 0);
    item->Item = freed;
    list << item;
    ClearActionItems(list, true);
    EXPECT_TRUE(freed.isNull());
    delete kept;
}

TEST(ReportActions, CheckingOneOfAGroupUnchecksItsPlainSiblings)
{
    TReportActionList list;
    auto* a = new TCustomReportAction(nullptr, &list);
    auto* b = new TCustomReportAction(nullptr, &list);
    auto* other = new TCustomReportAction(nullptr, &list);
    auto* report = new TReportAction(nullptr, &list);  // not of the plain class: left alone
    // The report action gets group 1 as well, so only its class sets it apart from b.
    for (TCustomReportAction* action : list)
        action->SetGroupIndex(1);
    other->SetGroupIndex(2);
    b->SetChecked(true);
    other->SetChecked(true);
    report->SetChecked(true);
    // Checked last, when the three others are already checked. Only b shares both the group and
    // the plain class with a, so only b must lose its check; other is in group 2.
    a->SetChecked(true);
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(other->Checked());
    EXPECT_TRUE(report->Checked());
    EXPECT_TRUE(a->Checked());
    FreeObjects(list);
}
