// The windows this library made (edit windows, previews, print-all dialogs). FreeDeclareEdit
// frees exactly these, the last made first; a window leaves the list when it is destroyed.
#pragma once

class QWidget;

void RememberLibraryWindow(QWidget* window);
void ForgetLibraryWindow(QWidget* window);
int LibraryWindowCount();
// Frees every window still in the list, the last first.
void FreeLibraryWindows();
