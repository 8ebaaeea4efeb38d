// The OK and Cancel buttons of the host's dialogs, at the bottom right with their icons.
#pragma once

class QDialog;
class QPushButton;
class QString;

struct TDialogButtons {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;  // null for a dialog with one button
};

// Adds the buttons in a row below the dialog's content (the dialog must have a box layout).
TDialogButtons AddDialogButtons(QDialog* dialog, const QString& okText, bool withCancel);
