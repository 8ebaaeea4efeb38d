// The 35 commands of an annual return's declaration (numbered as the reports and the menus know
// them), their captions, keys and images, and the pieces the returns build their menus and
// report panels from.
#pragma once

#include "DeclareIntf.h"
#include "ReportActions.h"
#include "UnitReports.h"

#include <QChar>
#include <functional>
#include <initializer_list>

class IDeclareEditWindow;

inline constexpr int DeclareCommandCount = 35;

// The declaration's commands: the index of each in the command list. The numbers that the
// framework's reports act on are the framework's.
enum TLevyplanCommand : int {
    cmdOpen = 0,
    cmdProperties = 1,
    cmdTaxpayer = 2,
    cmdUnused3 = 3,
    cmdSave = 4,
    cmdDiscard = 5,
    cmdDeclare = 6,
    cmdUndoDeclared = 7,
    cmdConfirm = 8,
    cmdUndoConfirmed = 9,
    cmdPageSetup = 10,
    cmdPrintPreview = 11,
    cmdPrint = 12,
    cmdPrintDialog = 13,
    cmdPrintAll = 14,
    cmdRefresh = CmdRefreshReport,
    cmdExportExcel = CmdExportExcel,
    cmdImportExcel = CmdImportExcel,
    cmdInsertRow = CmdInsertRow,
    cmdDeleteRow = CmdDeleteRow,
    cmdStatementsStyle = 20,
    cmdLossHistory = 21,
    cmdInvestmentLosses = 22,
    cmdNewForeignInvestment = 23,
    cmdDeleteForeignInvestment = 24,
    cmdLossHistoryData = 25,
    cmdLossSchedule = 26,
    cmdAddRelatedParty = 27,
    cmdClearRelatedParty = 28,
    cmdAddStatements = 29,
    cmdClearStatements = 30,
    cmdNewLedger = 31,
    cmdDeleteLedger = CmdDeleteLedger,
    cmdOnlineSupport = 33,
    cmdUnused34 = 34,
};
static_assert(cmdRefresh == 15 && cmdDeleteRow == 19 && cmdDeleteLedger == 32);

// A separator in the lists of FillCommandItems.
inline constexpr int CommandSeparator = -1;

// Makes the declaration's 35 commands (owner the application) into a new list, each running
// `run`; places 3 and 34 are empty commands that stay hidden.
TReportActionList* CreateDeclareCommands(TDeclareRec* decl, IDeclareEditWindow* window,
                                         const std::function<void(TReportAction*)>& run);
// Numbers the commands' own images (30000 and up) from the window's image base once a window
// is there.
void NumberCommandImages(TReportActionList* commands, IDeclareEditWindow* window);
// The command `index` of a list; null outside it.
TReportAction* CommandAt(TReportActionList* commands, int index);
// Empties a menu or toolbar list of the window and fills it with the commands of `items`
// (CommandSeparator for a line).
void FillCommandItems(TActionItemList* list, TReportActionList* commands, const QList<int>& items);
// Builds every menu and toolbar of the window again from its list.
void RebuildCommandTrees(IDeclareEditWindow* window);
// The menu character of a report's entry by its position in its panel group: 1..9, 0, A..Z.
QChar GroupMenuChar(int position);
// Adds the plug-in's images X30000 .. X30029 of its icon folder (":/ent2008/icons") to the
// window, which numbers them from its image base.
void AddPluginImages(IDeclareEditWindow* window, const QString& iconFolder);
// Appends a line of the print-all list (one copy; no report for a heading).
void AppendPrintItem(TPrintItemList* list, int level, const QString& caption, TQvReportData* data);
