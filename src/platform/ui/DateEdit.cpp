/*
 * Keeps a date beside the typed text and changes it only when the text is a real day. Picking from
 * the calendar sets it directly; leaving the edit goes through commitTyped, then emits editingLeft
 * or shows the error and takes the focus back.
 */
#include "DateEdit.h"

#include "Dialogs.h"

#include <QFocusEvent>

namespace zepra::ui {

DateEdit::DateEdit(QWidget *parent) : DayEdit(parent)
{
    connect(this, &DayEdit::dayPicked, this, [this](const QDate &day) { setDate(day); });
}

void DateEdit::setDate(const QDate &day)
{
    // Rewritten even for an unchanged day, so 01022024 becomes 01/02/2024 without a dateChanged.
    setText(dayText(day));
    if (day == m_date)
        return;
    m_date = day;
    emit dateChanged(day);
}

bool DateEdit::commitTyped()
{
    const QDate typed = parseTypedDay(text());
    if (!typed.isValid())
        return false;
    setDate(typed);
    return true;
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    DayEdit::focusOutEvent(event);
    if (!userLeft(event))
        return;
    if (commitTyped()) {
        emit editingLeft();
        return;
    }
    message(Dialogs::Kind::Error, invalidDayText(), Dialogs::Ok, window());
    takeFocusBack();
}

} // namespace zepra::ui
