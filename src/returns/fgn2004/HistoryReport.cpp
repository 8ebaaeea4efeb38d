/*
 * Each override lets TFgnFormReport do its part first and then adds what the history dialog needs.
 * The action made in CreateActions leads back into ExecuteAction, where an accepted dialog is
 * followed by a recalculation and, when the active sheet shows the result, by the declaration's
 * refresh command.
 */
#include "HistoryReport.h"

#include "F1Book.h"
#include "FgnConst.h"
#include "ReportActions.h"
#include "UnitLevyplanCommon.h"

#include <QCoreApplication>
#include <libxml/tree.h>

namespace Fgn2004 {

void THistoryReport::ShowReport(TQvReportData* data)
{
    TFgnFormReport::ShowReport(data);
    AddToolbarCommands(data, {DialogCommand(), 0});
}

void THistoryReport::ShowCellHelp(TQvReportData* data)
{
    TFgnFormReport::ShowCellHelp(data);
    SetCellCommand(data, DialogCommand());
}

void THistoryReport::CreateActions(TQvReportData* data)
{
    TFgnFormReport::CreateActions(data);
    if (!data || !data->Actions)
        return;
    TReportAction* action = CreateReportAction(QCoreApplication::instance(), data->Actions, data->Declare, data, QKeySequence(), 1,
                                               -1, true, false, true, false, QChar(), QString(), QString(), QString());
    action->OnExecute = [this](TReportAction* sender) { ExecuteAction(sender); };
}

void THistoryReport::ExecuteAction(TReportAction* sender)
{
    TFgnFormReport::ExecuteAction(sender);
    TQvReportData* data = sender ? sender->ReportData : nullptr;
    if (!data || sender->ActionIndex != 1 || !ShowDialog(data))
        return;
    // Computed again whatever sheet is active, and before the refresh, which then meets figures
    // that already follow from the edited records.
    Recalculate(data);
    IQvDeclare2* owner = OwnerDeclare();
    TQvReportData* shown = owner ? owner->GetActiveReportData(data->Declare) : nullptr;
    if (shown && (shown->Report->GetCode() == GetCode() || shown->Report->GetCode() == IdA0000))
        if (TReportAction* refresh = DeclareAction(data, CmdRefresh))
            refresh->Execute();
}

void THistoryReport::InsertPreparedRow(TF1Book* book, int row)
{
    // Read before the insertion, because afterwards `row` is the new row and the prepared one lies
    // below it.
    const int height = book->RowHeight(row);
    if (!book->InsertRange(row, 1, row, 1, F1ShiftRows))
        return;
    book->SetRowHeight(row, height);
    book->SetMaxRow(book->MaxRow() + 1);
}

}  // namespace Fgn2004
