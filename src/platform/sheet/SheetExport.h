// Visibility of the spreadsheet component's public classes: the library is linked directly by
// the edit window, the declaration framework, the plug-ins and the tests, which all build with
// hidden visibility, so the declarations they see must say "default" too.
#pragma once

#define QV_SHEET_EXPORT __attribute__((visibility("default")))
