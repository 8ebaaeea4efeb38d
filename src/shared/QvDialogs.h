// Message boxes of the system: captioned with the application title, texts as given.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// When the application object has the property QvAutoAnswerProperty (a StandardButton), message
// boxes are not shown: their texts are appended to the property QvShownMessagesProperty and the
// answer is given at once (the default button when the box has no such button).
inline constexpr char QvAutoAnswerProperty[] = "qvAutoAnswer";
inline constexpr char QvShownMessagesProperty[] = "qvShownMessages";

// The application title (the host sets it; "Pellago" before it has).
QString ApplicationTitle();
void ShowErrorMessage(QWidget* parent, const QString& text);
// `details`, when given, is offered behind the box's 〔显示详细信息〕 button, in a text the user
// scrolls (a list too long for the box).
void ShowWarningMessage(QWidget* parent, const QString& text, const QString& details = {});
void ShowInfoMessage(QWidget* parent, const QString& text, const QString& details = {});
// Yes/No question; true for Yes.
bool AskYesNo(QWidget* parent, const QString& text, bool defaultYes = true);
// Yes/No/Cancel question.
QMessageBox::StandardButton AskYesNoCancel(QWidget* parent, const QString& text);
// A question with any set of standard buttons; the answer given, `defaultButton` when the box
// is closed without one.
QMessageBox::StandardButton AskQuestion(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton);
// The same with the warning icon, for a question whose yes loses data (discarding edits,
// deleting a report).
QMessageBox::StandardButton AskWarning(QWidget* parent, const QString& text,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton);
// Asks before `change` (what the user asked for, as a phrase: "变更申报报表属性") removes reports
// holding what was entered, one name a line (the first 20, then how many more): true for OK;
// Cancel (the default) keeps the reports and the change is not made.
bool AskRemovingReports(QWidget* parent, const QString& change, const QStringList& names);
