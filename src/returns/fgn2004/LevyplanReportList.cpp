// The report list of the 2004 return, the report set of a declaration, the financial-statement
// sets, the report panel's seven groups and the print list.
#include "EditWindowIntf.h"
#include "FgnCommon.h"
#include "QvDialogs.h"
#include "QvDate.h"
#include "RelatedParties.h"
#include "ReportA1001.h"
#include "ReportEINFO.h"
#include "FgnForms.h"
#include "UnitReportA130.h"
#include "StreamOperation.h"
#include "UnitLevyplan.h"
#include "UnitLevyplanCommon.h"
#include "UnitReportF0000.h"
#include "UnitReportS0000.h"

#include <QApplication>
#include <QBuffer>
#include <algorithm>

namespace Fgn2004 {

namespace {

struct TGroupDef {
    int Image;
    char MenuChar;
    const char16_t* ShortCaption;
    const char16_t* Caption;
    const char16_t* Hint;
};

// A row's position is its group number: BuildReportTree passes it on as the group's index, and
// GroupOfIndex and the switch in RefreshReportGroups use the same numbers. Moving a row means
// changing all three.
const TGroupDef Groups[ReportGroupCount] = {
    {77, 'T', u"企业", u"企业基本情况", u"纳税人各项基本信息"},
    {31, 'Y', u"年报", u"年度申报报表", u"年度所得税申报报表列表"},
    {31, 'Q', u"季报", u"季度申报报表", u"季度所得税申报报表列表"},
    {31, 'B', u"分支", u"分支机构申报报表", u"汇总合并缴纳所得税申报报表列表"},
    {31, 'A', u"关联", u"关联交易申报报表", u"年度申报附送关联交易申报报表列表"},
    {31, 'F', u"财务", u"年度财务决算报表", u"年度申报附送财务报表列表"},
    {31, 'R', u"备案", u"备案管理附送报表", u"年度申报附送备案管理报表列表"},
};

// The position is the style number, and entry 0 is empty because style 0 means that no style was
// found. Index 45 belongs to styles 1 to 4, so a change among these keeps that report.
// GetFinancialStyle recognises a style by the first index of its set, so its own list must follow
// any change here.
const QList<int> StyleSets[6] = {
    {},
    {25, 26, 27, 28, 29, 30, 31, 44, 45},
    {32, 33, 34, 35, 45},
    {36, 37, 38, 39, 45},
    {40, 41, 42, 43, 45},
    {72, 73, 74, 75, 76, 77, 78, 79},
};

// The gap from 46 to 71 belongs to other reports, which is why the loops running from 79 down to
// 25 test each index with this function.
bool IsStatementIndex(int index) { return (index >= 25 && index <= 45) || (index >= 72 && index <= 79); }

// The panel group of a report index; -1 for none.
int GroupOfIndex(int index)
{
    if (index == 0 || (index >= 1 && index <= 11) || index == 15 || index == 16 || index == 19 || index == 22 ||
        index == 24)
        return 1;
    if (index == 21 || index == 23)
        return 2;
    if (index >= 12 && index <= 14)
        return 3;
    if (index == 17 || index == 18 || (index >= 47 && index <= 56))
        return 4;
    if (IsStatementIndex(index))
        return 5;
    if (index >= 57 && index <= 71)
        return 6;
    // Indexes 20 and 46 end here: such a report can be in the declaration, but RefreshReportGroups
    // gives it no place in the panel. No index yields 0, since group 0 holds commands only.
    return -1;
}

int IndexOf(const TQvReportData* data) { return ReportIndexOfId(data->Report->GetCode()); }

// The declaration command that deletes a record of the report; 0 for reports whose records the
// user does not remove.
int DeleteCommandOf(std::int32_t id)
{
    // The results are action indexes, the same 19, 21 and 32 that RefreshReportGroups puts at the
    // head of groups 4, 6 and 3.
    if (id == IdA130A || id == IdA130B || (id >= IdA1301 && id <= IdA1307))
        return 19;
    if (id >= IdS0001 && id <= IdS0015)
        return 21;
    return id == IdA1001 ? 32 : 0;
}

}  // namespace

// Builds one report object per index, with the information page first. Each index goes down a
// chain in which the first factory or test that accepts it wins, so the special kinds must stand
// before the general TBlockReport at the end.
std::int32_t TLevyplanReports::LoadReports()
{
    TCustomReports::LoadReports();
    Items.append(new TReportEINFO(this));
    for (int index = 1; index < ReportCount; ++index) {
        const std::int32_t id = ReportIdOfIndex(index);
        std::uint16_t version = 0, revision = 0;
        // Only this id has a version other than 0.0. The numbers reach the object only if no
        // branch before TBlockReport or TReportA1300 takes the index, as the other constructors do
        // not receive them.
        if (id == IdA0300) {
            version = 2;
            revision = 6;
        }
        const auto nameIndex = static_cast<std::uint8_t>(index);
        if (TCustomReport* form = NewFgnFormReport(this, index))
            Items.append(form);
        else if (TCustomReport* statement = NewStatementReport(this, index))
            Items.append(statement);
        else if (id == IdA130A)
            Items.append(new TReportA130A(this));
        else if (id == IdA130B)
            Items.append(new TReportA130B(this));
        else if (id == IdA1300)
            Items.append(new TReportA1300(this, id, version, revision, nameIndex));
        else if (id == IdA1301)
            Items.append(new TReportA1301(this, id, nameIndex, DeleteCommandOf(id)));
        else if (id > IdA1301 && id <= IdA1307)
            Items.append(new TTradeFormReport(this, id, nameIndex, DeleteCommandOf(id)));
        else if (TCustomReport* record = NewFilingRecordReport(this, id, nameIndex, DeleteCommandOf(id)))
            Items.append(record);
        else if (const int remove = DeleteCommandOf(id))
            Items.append(new TRemovableReport(this, id, nameIndex, remove));
        else
            Items.append(new TBlockReport(this, id, version, revision, nameIndex));
    }
    return GetCount();
}

// Does nothing if the declaration already has a record of the report, so repeated calls add no
// duplicates. The code is compared again after the lookup, so that a different report returned by
// FindReport is never used to create records.
void TLevyplanDecalre::EnsureReport(TDeclareRec* decl, int index)
{
    const std::int32_t id = ReportIdOfIndex(index);
    if (FindReportData(decl, id))
        return;
    IQvReport* report = FindReport(id);
    if (!report || report->GetCode() != id)
        return;
    // These two reports start with four records, the others with one. As the test above looks for
    // a single record, a set that has shrunk to one is not filled up again.
    const int records = id == IdA0A01 || id == IdB0B01 ? 4 : 1;
    for (int i = 0; i < records; ++i)
        report->CreateReportData(decl);
    decl->Modified = 1;
}

// Frees those records of one report for which the predicate answers true. They are first gathered
// in a list of their own, so freeing them does not disturb the loop, and Modified is set only when
// something really goes.
void TLevyplanDecalre::RemoveReport(TDeclareRec* decl, int index, const std::function<bool(TQvReportData*)>& goes)
{
    TReportDataList records;
    GetReportDataList(decl, ReportIdOfIndex(index), &records);
    for (TQvReportData* data : std::as_const(records))
        if (goes(data)) {
            data->Report->FreeReportData(data);
            decl->Modified = 1;
        }
}

void TLevyplanDecalre::RebuildWindowCommands(TDeclareRec* decl)
{
    if (!decl->EditWindow)
        return;
    BuildEditWindowCommands(decl);
}

// Works out the report set for a key as a list of steps and changes nothing itself.
// RefreshReportSet carries the steps out and ReportsLeftOut only reads them, so both follow the
// same rules. An index without a step is left as it is: 0 and 57 to 71 never get one.
QList<TLevyplanDecalre::TReportSetStep> TLevyplanDecalre::ReportSetSteps(TDeclareRec* decl, const TReportSetKey& key)
{
    QList<TReportSetStep> steps;
    auto ensure = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            steps.append({i, true});
    };
    auto remove = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            steps.append({i, false});
    };
    // Type C counts as both A and B, so it receives the reports of both.
    const bool a = key.Type == QStringLiteral("A") || key.Type == QStringLiteral("C");
    const bool b = key.Type == QStringLiteral("B") || key.Type == QStringLiteral("C");
    const bool branches = a && key.Consolidated;
    const int year = key.Year;
    // A key without an area takes the declaration's own; ReportsRemovedBy sets one to ask what
    // another area would give.
    const int area = key.Area.value_or(GetAreaMode(decl));
    if (a) {
        ensure(1, 11);
        for (int i : {15, 16, 19, 20, 21})
            ensure(i, i);
        if (area == 2 && year == 2005)
            ensure(24, 24);
        else
            remove(24, 24);
        if (year < 2006) {
            // No statements before 2006: neither the older forms nor the 2007 ones that a return
            // first made for a later year carries.
            remove(25, 45);
            remove(46, 56);
            remove(72, 79);
        } else {
            // A 2006 return without a style of its own takes the one its trade gives; from 2007 on
            // every return has the 2007 statements.
            const int style = GetFinancialStyle(decl);
            int wanted = 0;
            if (year == 2006 && (style == 0 || style == 5)) {
                // The first four characters of the trade code decide: 1069 gives style 3, that is
                // indexes 36 to 39 and 45. A missing information page or a code that is no number
                // gives 0 and so style 1.
                const TRepEINFOData* info = EINFOOf(FindReportData(decl, IdEINFO));
                const int trade = info ? info->TradeCode.left(4).toInt() : 0;
                wanted = trade == 1068 ? 2 : trade == 1069 ? 3 : trade == 1070 ? 4 : 1;
            } else if (year >= 2007 && style != 5) {
                wanted = 5;
            }
            // When wanted stays 0, the declaration already has a fitting style (1 to 4 in 2006, 5
            // from 2007 on) and its statements get no step. Otherwise every statement index gets
            // one, present or absent according to the wanted set.
            if (wanted != 0)
                for (int index = 79; index >= 25; --index)
                    if (IsStatementIndex(index))
                        steps.append({index, StyleSets[wanted].contains(index)});
            if (area == 1) {
                ensure(46, 56);
            } else {
                // Area 1 has all of 46 to 56, the others never 54 to 56. For area 0 in 2006 the
                // indexes 46 to 53 get no step at all, so existing ones stay and missing ones are
                // not made.
                remove(54, 56);
                if (area == 2 || year > 2006)
                    ensure(46, 53);
            }
        }
    } else {
        remove(1, 11);
        remove(15, 21);
        remove(24, 24);
        remove(25, 56);
        remove(72, 79);
    }
    if (branches)
        ensure(12, 14);
    else
        remove(12, 14);
    if (b)
        ensure(22, 23);
    else
        remove(22, 23);
    return steps;
}

TLevyplanDecalre::TReportSetKey TLevyplanDecalre::ReportSetKeyOf(TDeclareRec* decl)
{
    const TDeclareHeaderRec* header = HeaderOf(decl);
    return header ? TReportSetKey{header->CollectionType, header->Consolidated != 0, GetDeclareYear(decl)} : TReportSetKey{};
}

// Lists the records whose index has an absent step under the key, whether or not they hold
// entries. KeptReports and ReportsRemovedBy narrow the result down.
TReportDataList TLevyplanDecalre::ReportsLeftOut(TDeclareRec* decl, const TReportSetKey& key)
{
    TReportDataList left;
    if (!decl || !decl->ReportDataList)
        return left;
    QList<int> absent;
    for (const TReportSetStep& step : ReportSetSteps(decl, key))
        if (!step.Present)
            absent.append(step.Index);
    for (TQvReportData* data : std::as_const(*decl->ReportDataList))
        if (absent.contains(IndexOf(data)))
            left.append(data);
    return left;
}

TReportDataList TLevyplanDecalre::ReportsRemovedBy(TDeclareRec* decl, const TReportSetKey& key)
{
    // A report that another edition of the return has under the key is no report of this
    // change: it is there because the user kept it against the taxpayer's edition.
    TReportSetKey edition = key;
    edition.Area = 0;
    TReportDataList removed = ReportsLeftOut(decl, edition);
    // Intersects the lists of all areas, so a record stays in the result only if no area has its
    // report. For a 2005 return of type A, index 24 is left out under areas 0 and 1 but present
    // under 2, so it is not counted as removed.
    for (int area = 1; area < AreaModeCount; ++area) {
        edition.Area = area;
        const TReportDataList left = ReportsLeftOut(decl, edition);
        removed.removeIf([&left](TQvReportData* data) { return !left.contains(data); });
    }
    return removed;
}

TReportDataList TLevyplanDecalre::KeptReports(TDeclareRec* decl)
{
    TReportDataList kept = ReportsLeftOut(decl, ReportSetKeyOf(decl));
    kept.removeIf([](TQvReportData* data) { return !InstanceHoldsEntries(data); });
    return kept;
}

// Brings the reports into line with the header: makes the missing ones, removes those that no
// longer belong, recalculates what remains and then rebuilds the window's commands. With
// insufficient rights, or once the status is past undeclared, only the commands are rebuilt.
void TLevyplanDecalre::RefreshReportSet(TDeclareRec* decl, bool agreed)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header)
        return;
    if (GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) > QvStatusUndeclared) {
        RebuildWindowCommands(decl);
        return;
    }
    const TReportSetKey key = ReportSetKeyOf(decl);
    // Taken before any step runs, because EnsureReport and RemoveReport set the flag themselves.
    const std::uint8_t modified = decl->Modified;
    // A report holding what the user entered goes only when the user agreed to its removal;
    // otherwise it is kept until the user is asked (SettleKeptReports).
    const TReportDataList agreedTo = agreed ? ReportsRemovedBy(decl, key) : TReportDataList();
    // The list of steps is complete before the first one is carried out, so the style found at the
    // start holds for the whole pass even though statements come and go.
    for (const TReportSetStep& step : ReportSetSteps(decl, key)) {
        if (step.Present) {
            EnsureReport(decl, step.Index);
            continue;
        }
        RemoveReport(decl, step.Index, [&agreedTo](TQvReportData* data) { return agreedTo.contains(data) || !InstanceHoldsEntries(data); });
    }
    if (decl->ReportDataList)
        for (TQvReportData* data : TReportDataList(*decl->ReportDataList))
            data->Report->Recalculate(data);
    // A refresh that follows the register or a load changes nothing of the user's: the reports it
    // makes or removes hold nothing, and the register's copy read again comes to the same set.
    if (!agreed)
        decl->Modified = modified;
    RebuildWindowCommands(decl);
    // Comes after the flag is restored, because SettleKeptReports reads Modified to learn whether
    // the user has unsaved changes.
    SettleKeptReports(decl);
}

// Asks the user once per area about records that hold entries but no longer belong to the set. It
// needs an open window, a finished load and a return that may still be changed; otherwise the
// question waits for a later refresh.
void TLevyplanDecalre::SettleKeptReports(TDeclareRec* decl)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!header || header->Loading || !decl->EditWindow || GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) > QvStatusUndeclared)
        return;
    const TReportDataList kept = KeptReports(decl);
    // The area is stored plus one, so that 0 can mean no answer: a refusal under area 0 is kept as
    // 1. A change of area no longer matches the stored number, and the question comes up again.
    const auto edition = static_cast<std::uint8_t>(GetAreaMode(decl) + 1);
    if (kept.isEmpty()) {
        header->KeptForEdition = 0;
        return;
    }
    if (header->KeptForEdition == edition)
        return;
    QStringList names;
    for (TQvReportData* data : kept)
        names.append(data->Name);
    const bool waiting = decl->Modified != 0;
    if (!AskRemovingReports(QApplication::activeWindow(), QStringLiteral("按纳税人基本信息调整申报报表"), names)) {
        // The answer holds whether or not the user saves: it is stored at once when nothing else
        // waits to be saved (a return opened to look at stays unchanged), else with the next save.
        header->KeptForEdition = edition;
        // With changes waiting, StoreDeclaration is not called, as it would save them unasked. The
        // flag is also set when storing fails, so the answer goes out with the next save.
        if (waiting || !StoreDeclaration(decl, false))
            decl->Modified = 1;
        return;
    }
    decl->Modified = 1;
    // Reads the active report back before records are freed, because the report being edited may
    // be one of them. The recalculation further down then works on the current entries.
    ReadBackActiveReport(decl);
    header->KeptForEdition = 0;
    for (TQvReportData* data : kept)
        data->Report->FreeReportData(data);
    for (TQvReportData* data : TReportDataList(*decl->ReportDataList))
        data->Report->Recalculate(data);
    RebuildWindowCommands(decl);
}

// Returns the lowest style whose first statement is present, or 0 if there is none. Index 45
// cannot serve as a mark, because four styles share it.
int TLevyplanDecalre::GetFinancialStyle(TDeclareRec* decl)
{
    const int firsts[] = {25, 32, 36, 40, 72};
    for (int style = 1; style <= 5; ++style)
        if (FindReportData(decl, ReportIdOfIndex(firsts[style - 1])))
            return style;
    return 0;
}

// Gives the statements that do not belong to a style without changing anything; a style outside 1
// to 5 gives an empty list.
TReportDataList TLevyplanDecalre::StatementsOutsideStyle(TDeclareRec* decl, int style)
{
    TReportDataList outside;
    if (style < 1 || style > 5 || !decl->ReportDataList)
        return outside;
    for (TQvReportData* data : std::as_const(*decl->ReportDataList))
        if (IsStatementIndex(IndexOf(data)) && !StyleSets[style].contains(IndexOf(data)))
            outside.append(data);
    return outside;
}

// Exchanges the statements for those of the given style. Unlike RefreshReportSet it does not ask
// whether a statement holds entries before freeing it; StatementsOutsideStyle can tell beforehand
// what lies outside the style.
void TLevyplanDecalre::SetFinancialStyle(TDeclareRec* decl, int style)
{
    if (style < 1 || style > 5 || GetRightsLevel(decl) < 2 || GetDeclareStatus(decl) >= QvStatusDeclared)
        return;
    // From 2007 on every declaration carries the 2007 statements.
    if (GetDeclareYear(decl) >= 2007 && style != 5)
        return;
    for (int index = 79; index >= 25; --index) {
        if (!IsStatementIndex(index))
            continue;
        if (StyleSets[style].contains(index)) {
            EnsureReport(decl, index);
        } else if (TQvReportData* data = FindReportData(decl, ReportIdOfIndex(index))) {
            data->Report->FreeReportData(data);
        }
    }
    decl->Modified = 1;
    if (decl->EditWindow) {
        // Only group 5 shows statements, so the others need no refresh. If the active report was
        // among those freed, the first of the list takes its place; the refresh has just sorted
        // the list, so that is the information page where there is one.
        RefreshReportGroups(decl, decl->EditWindow->GetReportGroups(), {5});
        if (!GetActiveReportData(decl) && decl->ReportDataList && !decl->ReportDataList->isEmpty())
            ActivateReport(decl->ReportDataList->first());
    }
}

// Counts records, not kinds of report: two A130A records count as two.
int TLevyplanDecalre::CountRelatedReports(TDeclareRec* decl)
{
    if (!decl || !decl->ReportDataList)
        return 0;
    return static_cast<int>(std::count_if(decl->ReportDataList->begin(), decl->ReportDataList->end(), [](TQvReportData* d) {
        const std::int32_t id = d->Report->GetCode();
        return id == IdA130A || id == IdA130B || (id >= IdA1301 && id <= IdA1310);
    }));
}

int TLevyplanDecalre::CountFilingRecords(TDeclareRec* decl)
{
    if (!decl || !decl->ReportDataList)
        return 0;
    return static_cast<int>(std::count_if(decl->ReportDataList->begin(), decl->ReportDataList->end(), [](TQvReportData* d) {
        const std::int32_t id = d->Report->GetCode();
        return id >= IdS0001 && id <= IdS0015;
    }));
}

// Fills the list with the seven groups and with null entries as separators after groups 0 to 4,
// twelve entries in all on a first call with an empty list.
void TLevyplanDecalre::BuildReportTree(TDeclareRec* decl, TReportGroupList* list)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!list || !header)
        return;
    // The group actions are made once per header and kept there. Later calls make new group
    // records around the same actions, so the state of an action outlives a rebuild of the list.
    if (!header->GroupActions) {
        header->GroupActions = new TReportActionList;
        for (int g = 0; g < ReportGroupCount; ++g) {
            const TGroupDef& def = Groups[g];
            list->append(NewReportGroup(QCoreApplication::instance(), header->GroupActions, g, def.Image,
                                        QChar(def.MenuChar), QString::fromUtf16(def.ShortCaption),
                                        QString::fromUtf16(def.Caption), QString::fromUtf16(def.Hint), true, true));
            if (g < 5)
                list->append(nullptr);
        }
    } else {
        ClearReportGroups(*list);
        for (TCustomReportAction* action : std::as_const(*header->GroupActions)) {
            auto* group = new TReportGroupRec;
            group->Index = action->ActionIndex;
            group->Action = static_cast<TReportAction*>(action);
            group->Items = new TActionItemList;
            list->append(group);
            if (group->Index < 5)
                list->append(nullptr);
        }
    }
    RefreshReportGroups(decl, list, {0, 1, 2, 3, 4, 5, 6});
}

// Refills the groups named in numbers from the declaration's records and leaves the other groups
// alone. It also sorts the declaration's own report list in place, so everything that walks that
// list afterwards sees the new order.
void TLevyplanDecalre::RefreshReportGroups(TDeclareRec* decl, TReportGroupList* groups, const QList<int>& numbers)
{
    TDeclareHeaderRec* header = HeaderOf(decl);
    if (!decl->EditWindow || !groups || !header || !decl->ReportDataList)
        return;
    auto groupOf = [&](int number) -> TReportGroupRec* {
        // Separators are null entries, hence the test before Index is read.
        for (TReportGroupRec* group : std::as_const(*groups))
            if (group && group->Index == number)
                return group;
        return nullptr;
    };
    for (int number : numbers)
        if (TReportGroupRec* group = groupOf(number))
            ClearActionItems(*group->Items, false);

    // The list by report id, the information page first, equal ids in their order.
    TReportDataList& list = *decl->ReportDataList;
    std::stable_sort(list.begin(), list.end(), [](TQvReportData* x, TQvReportData* y) {
        const std::int32_t a = x->Report->GetCode(), b = y->Report->GetCode();
        if (a == IdEINFO || b == IdEINFO)
            return a == IdEINFO && b != IdEINFO;
        return a < b;
    });
    QList<TQvReportData*> members[ReportGroupCount];
    for (TQvReportData* data : std::as_const(list)) {
        const int group = GroupOfIndex(IndexOf(data));
        if (group >= 0)
            members[group].append(data);
    }
    const std::uint8_t status = GetDeclareStatus(decl);
    const bool notB = header->CollectionType != QStringLiteral("B");
    auto action = [&](int index) { return static_cast<TCustomReportAction*>(GetAction(decl, index)); };
    for (int number : numbers) {
        TReportGroupRec* group = groupOf(number);
        if (!group)
            continue;
        TActionItemList& items = *group->Items;
        auto add = [&](TCustomReportAction* a, int level = 0) { items.append(NewActionItem(a, level)); };
        auto addRecord = [&](TQvReportData* data, int position, int level) {
            TReportAction* show = OwnAction(data->Report->GetAction(data, 0));
            if (!show)
                return;
            // The menu characters run 1 to 9, 0, then A to Z, and start again after 36: position 0
            // gives 1, position 9 gives 0, position 10 gives A and position 36 gives 1 again.
            const int p = position % 36;
            show->SetMenuChar(p < 9 ? QChar(u'1' + p) : p == 9 ? QChar(u'0') : QChar(u'A' + p - 10));
            add(show, level);
        };
        const QList<TQvReportData*>& records = members[number];
        switch (number) {
        case 0:
            // Group 0 shows commands only, with the first as the heading and the rest one level
            // below it.
            add(action(26));
            for (int i : {23, 24, 22, 27, 28, 29, 17})
                add(action(i), 1);
            break;
        case 1:
            for (int p = 0; p < records.size(); ++p) {
                const std::int32_t id = records[p]->Report->GetCode();
                if (id == IdB0000 || id == IdX4403)
                    add(nullptr);
                addRecord(records[p], p, id == ReportIdOfIndex(5) ? 1 : 0);
            }
            break;
        case 2:
            for (int p = 0; p < records.size(); ++p) {
                if (p == 4)
                    add(nullptr);
                addRecord(records[p], p, 0);
            }
            break;
        case 3:
            add(action(31));
            add(action(32));
            add(nullptr);
            for (int p = 0; p < records.size(); ++p) {
                const std::int32_t id = records[p]->Report->GetCode();
                if (id == IdA1002)
                    add(nullptr);
                addRecord(records[p], p, 0);
                if (id == IdA1000)
                    add(nullptr);
            }
            break;
        case 4:
            add(action(18));
            add(action(19));
            add(nullptr);
            for (int p = 0; p < records.size(); ++p) {
                if (records[p]->Report->GetCode() == IdA1301)
                    add(nullptr);
                addRecord(records[p], p, 0);
            }
            break;
        case 5: {
            add(action(38));
            add(nullptr);
            const QList<int> indented{26, 27, 28, 30, 31, 33, 34, 37, 38, 41, 42};
            for (int p = 0; p < records.size(); ++p)
                addRecord(records[p], p, indented.contains(IndexOf(records[p])) ? 1 : 0);
            break;
        }
        case 6:
            add(action(20));
            add(action(21));
            add(nullptr);
            for (int p = 0; p < records.size(); ++p)
                addRecord(records[p], p, 0);
            break;
        }
        // Groups 4 to 6 stay visible while the return is undeclared, even when empty, because
        // their commands add the first record. A declared return shows them only if they have
        // records. Groups 0 to 2 keep their visibility, and each action is enabled exactly when it
        // is visible.
        if (group->Action) {
            bool visible = group->Action->Visible();
            if (number == 3)
                visible = notB && header->Consolidated;
            else if (number == 4 || number == 5)
                visible = notB && (status < QvStatusDeclared || !records.isEmpty());
            else if (number == 6)
                visible = status < QvStatusDeclared || !records.isEmpty();
            group->Action->SetVisible(visible);
            group->Action->SetEnabled(visible);
        }
    }
    // The window is told only after all the groups are filled and their visibility is set.
    for (int number : numbers)
        if (TReportGroupRec* group = groupOf(number))
            decl->EditWindow->UpdateReportGroup(group);
}

// Adds a line for each record present, in a fixed order of its own that differs from the panel's.
// Level 0 is the title, level 1 a report or a subset heading, level 2 a report within a subset.
void TLevyplanDecalre::GetPrintItems(TDeclareRec* decl, TPrintItemList* list)
{
    if (!list || !EnsureDeclareData(decl, true))
        return;
    // Index 46 is in none of these runs, so its records get no print line.
    QList<int> order;
    for (int i = 0; i <= 18; ++i)
        order << i;
    for (int i = 47; i <= 56; ++i)
        order << i;
    order << 19 << 20 << 24 << 22;
    for (int i = 25; i <= 45; ++i)
        order << i;
    for (int i = 57; i <= 71; ++i)
        order << i;
    order << 21 << 23;
    for (int i = 72; i <= 79; ++i)
        order << i;
    auto subsetOf = [](int index) -> QString {
        if (index == 13)
            return QStringLiteral("汇总合并纳税申报子集");
        if (index == 17 || index == 18)
            return QStringLiteral("关联交易申报表");
        if (index == 21 || index == 23)
            return QStringLiteral("附送季度所得税申报报表");
        if (IsStatementIndex(index))
            return QStringLiteral("年度财务决算报表");
        if (index >= 47 && index <= 56)
            return QStringLiteral("关联交易附加申报表");
        if (index >= 57 && index <= 71)
            return QStringLiteral("备案附送资料报表");
        return {};
    };
    auto line = [&](int level, const QString& caption, TQvReportData* data) {
        auto* item = new TPrintItems;
        item->Level = level;
        item->Caption = caption;
        item->ReportData = data;
        list->append(item);
    };
    QStringList headings;
    for (int index : std::as_const(order)) {
        TReportDataList records;
        if (GetReportDataList(decl, ReportIdOfIndex(index), &records) == 0)
            continue;
        // The title waits for the first report found, so a declaration without records leaves the
        // list empty.
        if (list->isEmpty())
            line(0, QStringLiteral("年度申报报表集"), nullptr);
        int level = 1;
        const QString subset = subsetOf(index);
        if (!subset.isEmpty()) {
            // A heading is written once, before the first record of its subset. With reports 0, 17
            // and 18 present the levels are 0 for the title, 1 for report 0, 1 for the heading and
            // 2 for each of the last two.
            if (!headings.contains(subset)) {
                headings.append(subset);
                line(1, subset, nullptr);
            }
            level = 2;
        }
        for (TQvReportData* data : std::as_const(records))
            line(level, data->Name, data);
    }
}

}  // namespace Fgn2004
