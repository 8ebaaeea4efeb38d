// The edit-window library: its exports and the windows it owns.
//
// For now the library only binds: it adopts the host's application window and frees what it
// made. The edit window itself (TfrmSingleDeclare) and the print-all dialog come later; until
// then NewDeclareEditWindow makes no window (a declaration opens without one) and
// ShowPrintAllDialog prints nothing.
#include "DeclareEditIntf.h"

#include <QPointer>

namespace {
QPointer<QWidget> g_appWindow;
}

QV_EXPORT std::int32_t InitDeclareEdit(QWidget* appHandle)
{
    g_appWindow = appHandle;
    return 0;
}

QV_EXPORT std::int32_t FreeDeclareEdit()
{
    g_appWindow = nullptr;
    return 0;
}

QV_EXPORT void NewDeclareEditWindow(TDeclareRec* decl, IDeclareEditWindow** window)
{
    if (window)
        *window = nullptr;
}

QV_EXPORT bool ShowPrintAllDialog(QList<TPrintItems*>* items) { return false; }
