// A pick list of grid cells: groups of a prompt and its choices, which a report offers on the
// edit window's cell action item while one of its choice cells is current. The prompt is shown
// disabled, the choice equal to the cell's text ticked; a choice writes its text into the current
// cell and moves the cursor one row down. A choice is written only into a cell of its own group,
// of the shown record, while the return may be changed. (A report refuses a text typed into a
// choice cell that is none of its group's choices.)
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TF1Book;
class TReportAction;
struct TQvReportData;

namespace Fgn2004 {

struct TPickListGroup {
    QString Prompt;
    QStringList Choices;
};

class TCellPickList {
public:
    explicit TCellPickList(QList<TPickListGroup> groups) : m_groups(std::move(groups)) {}

    // Adds the list's commands to the record's commands, after command 0: the first group's
    // prompt is command 1, its choices 2, 3, ..., then the next group's prompt and choices.
    void CreateActions(TQvReportData* data, const std::function<void(TReportAction*)>& handler) const;
    // Offers group `group` (from 0; -1 offers nothing) on the current cell, whose text is `current`.
    void Offer(TQvReportData* data, int group, const QString& current) const;
    // Runs a command of the list: a choice of group `cellGroup` (the group of the current cell,
    // -1 for none) goes into the current cell of `book`. True when it was written.
    bool Choose(TReportAction* sender, TF1Book* book, int cellGroup) const;
    // The group of a command index; -1 for an index outside the list.
    int GroupOfAction(int index) const;
    // Group `group` (from 0); null for none.
    const TPickListGroup* Group(int group) const { return group >= 0 && group < m_groups.size() ? &m_groups[group] : nullptr; }

private:
    int PromptIndex(int group) const;

    QList<TPickListGroup> m_groups;
};

}  // namespace Fgn2004
