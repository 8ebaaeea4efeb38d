/*
 * Joins a line edit to a calendar popup, with the text as the only store of the date. Date()
 * parses that text on every call, and SetDate writes it in the normal form. Typing is normalised
 * when editing finishes, while a calendar pick goes through SetDate and is announced like typing.
 */
#include "QvDateField.h"

#include "QvDate.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>

TDateField::TDateField(QWidget* parent) : QLineEdit(parent)
{
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("CalendarButton"));
    calendar->setToolTip(QStringLiteral("从日历中选择日期"));
    connect(calendar, &QAction::triggered, this, &TDateField::ShowCalendar);
    connect(this, &QLineEdit::editingFinished, this, &TDateField::Normalise);
}

QDate TDateField::Date() const
{
    const std::optional<QDate> date = ParseDateFieldEntry(text());
    return date ? *date : QDate();
}

void TDateField::SetDate(QDate date) { setText(date.isValid() ? NormalisedDateText(date) : QString()); }

bool TDateField::HasValidEntry() const { return text().trimmed().isEmpty() || Date().isValid(); }

void TDateField::ShowCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    // popup() returns at once, so the menu must outlive this function; closing it deletes it
    // together with the calendar.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* calendar = new QCalendarWidget(menu);
    calendar->setObjectName(QStringLiteral("Calendar"));
    calendar->setGridVisible(true);
    const QDate shown = Date();
    calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    auto* item = new QWidgetAction(menu);
    item->setDefaultWidget(calendar);
    menu->addAction(item);
    const auto pick = [this, menu](QDate date) {
        // setText does not emit textEdited, so the signal is sent by hand after the text has
        // changed.
        SetDate(date);
        // A date picked counts as typed.
        emit textEdited(text());
        menu->close();
        setFocus();
    };
    // Both signals are needed: clicked comes from the mouse, activated also from the Enter key.
    connect(calendar, &QCalendarWidget::clicked, this, pick);
    connect(calendar, &QCalendarWidget::activated, this, pick);
    menu->popup(mapToGlobal(rect().bottomLeft()));
    calendar->setFocus();
}

void TDateField::Normalise()
{
    const QDate date = Date();
    // Text already in normal form is left alone, since setText would clear the undo history. Text
    // that is no date is kept.
    if (date.isValid() && text() != NormalisedDateText(date))
        SetDate(date);
}
