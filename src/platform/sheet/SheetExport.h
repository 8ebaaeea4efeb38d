// Visibility of the spreadsheet component's public classes: the library is linked directly by
// the edit window, the declaration framework, the plug-ins and the tests.
#pragma once

#if defined(QV_SHEET_BUILD)
#define QV_SHEET_EXPORT __attribute__((visibility("default")))
#else
#define QV_SHEET_EXPORT
#endif
