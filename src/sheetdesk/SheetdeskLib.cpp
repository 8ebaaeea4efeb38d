// The edit-window library: its four exports, the page templates and the windows it owns.
#include "DeclareEditIntf.h"
#include "PageTemplates.h"
#include "PrintDialogs.h"
#include "QvConst.h"
#include "SheetdeskWindows.h"
#include "SingleDeclare.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

namespace {

QPointer<QWidget> g_appWindow;

// A function-local static is built on first use, so the list exists whichever code asks for it
// first.
QList<QPointer<QWidget>>& Windows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

}  // namespace

void RememberLibraryWindow(QWidget* window) { Windows().append(window); }

void ForgetLibraryWindow(QWidget* window)
{
    // Dead entries go along with the named one. The edit window's destructor calls this, so the
    // list may change while a window is being deleted.
    Windows().removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
}

int LibraryWindowCount()
{
    Windows().removeIf([](const QPointer<QWidget>& w) { return !w; });
    return int(Windows().size());
}

void FreeLibraryWindows()
{
    while (!Windows().isEmpty()) {
        // The entry is taken out before the delete, and the loop asks for the list afresh each
        // round, because deleting one window can remove further entries or leave them null.
        QPointer<QWidget> window = Windows().takeLast();
        if (!window)
            continue;
        if (auto* edit = qobject_cast<TfrmSingleDeclare*>(window.data()))
            edit->FreeWithoutPrompt();
        else
            delete window.data();
    }
}

QWidget* LibraryAppWindow() { return g_appWindow; }

QV_EXPORT std::int32_t InitDeclareEdit(QWidget* appHandle)
{
    g_appWindow = appHandle;
    LoadPageTemplates(AppPath(), QApplication::palette().color(QPalette::Button));
    return 0;
}

QV_EXPORT std::int32_t FreeDeclareEdit()
{
    // Windows go before the templates, so no window in the list outlives the pages.
    FreeLibraryWindows();
    g_appWindow = nullptr;
    ClearPageTemplates();
    return 0;
}

QV_EXPORT void NewDeclareEditWindow(TDeclareRec* decl, IDeclareEditWindow** window)
{
    if (!window)
        return;
    // The window gets no parent here; the list is what lets FreeDeclareEdit find it.
    auto* form = new TfrmSingleDeclare(decl);
    RememberLibraryWindow(form);
    *window = form;
}

QV_EXPORT bool ShowPrintAllDialog(QList<TPrintItems*>* items) { return RunPrintAllDialog(items, g_appWindow); }
