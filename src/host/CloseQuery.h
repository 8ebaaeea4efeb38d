// The question asked when the main window closes, or the register is backed up, while declarations
// are modified.
#pragma once

#include "QvlIntf.h"

#include <QList>
#include <QMessageBox>
#include <functional>

class QWidget;

class TCloseQuery {
public:
    // Asks the question with the given buttons and gives the answer.
    using TAsk = std::function<QMessageBox::StandardButton(const QString& text,
                                                           QMessageBox::StandardButtons buttons)>;
    // Told when a declaration could not be saved.
    using TSaveFailed = std::function<void(TDeclareRec* decl)>;

    // The question about the first of the remaining declarations, listing the others.
    static QString QuestionText(const QList<TDeclareRec*>& remaining);
    static QMessageBox::StandardButtons ButtonsFor(int remaining);

    // Asks about each modified declaration in turn and saves or drops it; true when the window
    // may close. Cancel keeps it open, and so does a save that fails (after saveFailed).
    static bool Run(QList<TDeclareRec*> modified, const TAsk& ask, const TSaveFailed& saveFailed);

    // The standard question box, parented to `parent`.
    static TAsk MessageBoxAsk(QWidget* parent);
    // The failure message of a save, parented to `parent`: what does not happen now and what the
    // user may do (`consequence`, ClosingNotDone or BackupNotDone).
    static TSaveFailed MessageBoxSaveFailed(QWidget* parent, const QString& consequence);
    static QString ClosingNotDone();
    static QString BackupNotDone();
};
