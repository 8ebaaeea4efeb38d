// A date field of a dialog: the date is typed in any of the usual forms (2005-03-18, 2005/3/18,
// 20050318) or picked from a calendar that the button at its right edge opens. Leaving the field
// shows a date read in the form 2005-03-18; a text that is no date stays as typed, for the user to
// correct, and counts as no date. An empty field is a date not set.
#pragma once

#include <QDate>
#include <QLineEdit>

class TDateField : public QLineEdit {
    Q_OBJECT
    // The date shown; a null date while the field is empty or holds no date. Setting a null date
    // empties the field.
    Q_PROPERTY(QDate date READ Date WRITE SetDate USER true)

public:
    explicit TDateField(QWidget* parent = nullptr);

    QDate Date() const;
    void SetDate(QDate date);
    // True while the field is empty or holds a date.
    bool HasValidEntry() const;
    // Opens the calendar below the field, on the date shown or else on today.
    void ShowCalendar();

private:
    void Normalise();
};
