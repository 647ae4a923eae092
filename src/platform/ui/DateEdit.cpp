#include "DateEdit.h"

#include "Dialogs.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

namespace zepra::ui {

DateEdit::DateEdit(QWidget *parent) : DayEdit(parent)
{
    connect(this, &DayEdit::dayPicked, this, [this](const QDate &day) { setDate(day); });
}

void DateEdit::setDate(const QDate &day)
{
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
    // A message box or a popup coming up is not the user leaving the edit.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (commitTyped()) {
        emit editingLeft();
        return;
    }
    message(Dialogs::Kind::Error, tr("Data Inválida!"), Dialogs::Ok, window());
    QTimer::singleShot(0, this, [edit = QPointer<DateEdit>(this)] {
        if (edit && edit->isVisible() && edit->isEnabled()) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
        }
    });
}

} // namespace zepra::ui
