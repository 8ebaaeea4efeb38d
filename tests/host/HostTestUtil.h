// Program folders with stand-in modules, library windows and declarations for the host tests.
#pragma once

#include "HostStubCalls.h"
#include "HostTestObjects.h"
#include "QvlObj.h"
#include "TestUtil.h"

#include <QStringList>
#include <functional>

// The module names the framer binds, and the optional event log.
QStringList StubModuleNames();
// Copies the stand-in library into the folder under each name (lib<name>.so).
void AddStubModules(TTestProgramFolder& folder, const QStringList& names);
// A framer bound to a folder of every stand-in module, its services created; free it with Free.
class TQvFramer;
TQvFramer* NewStubFramer(TTestProgramFolder& folder);
// Copies the built program into the folder.
void AddProgram(TTestProgramFolder& folder);

// A module window (from a library, like the edit windows) standing for a declaration.
QWidget* NewLibraryWindow(TDeclareRec* decl);

// Runs the real program of the folder in-process (no splash delay) and `work` in it once the
// taxpayer manager is up as tab 0; the main window is closed after. The program's exit code.
class TQuivantMainForm;
class TTaxpayerManager;
int RunProgramWith(const QString& programFolder,
                   const std::function<void(TQuivantMainForm* window, TTaxpayerManager* manager)>& work);

// Processes events until `done` holds or the time is up; the result of `done`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Processes events until what is queued for the event loop now, and what that queues in turn,
// has run (layouts and repaints before a picture); false when the time is up.
bool SettleEvents(int timeoutMs = 5000);
// Processes events until the command under way has ended: no modal window is up and what it
// left for the event loop (the window runs a clicked entry's command from there, and commands
// post their last steps) has run. False when the time is up.
bool WaitForCommandEnd(int timeoutMs = 5000);

// The page the help window shows (its file name); empty while it is not shown.
QString HelpPageShown();
// Each way of giving a Help command shows `page`; the help window is hidden before each.
void ExpectHelpPage(const QList<std::function<void()>>& ways, const QString& page);
// A key pressed in the main window once it is active, as the user presses it.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers);
// The picture of a window for the help pages: build/<preset>/test-output/help-<name>.png, once
// the window has settled.
void SaveHelpPicture(QWidget* window, const QString& name);
