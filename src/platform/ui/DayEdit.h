#pragma once

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

namespace zepra::ui {

// The day a person typed: "dd/mm/yyyy" (also with a one-digit day or
// month) or the eight digits "ddmmyyyy"; null when it is no day that
// exists (31/11, 29/02 of a common year) or not in one of those forms.
QDate parseTypedDay(const QString &text);

// The text a day is shown with, "dd/mm/yyyy".
QString dayText(const QDate &day);

// A line edit for one day, as every date field of the screens behaves: it
// takes digits and slashes only, the whole text is selected when the edit
// is entered (by Tab, Enter or a click), so what is typed replaces it; in a
// full text a digit typed without a selection overwrites the one at the
// cursor, as in a masked edit; a calendar button beside the text picks a
// day with the mouse.
class DayEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DayEdit(QWidget *parent = nullptr);

    // What a day that is not one gets.
    static QString invalidDayText();

    // The day picked in the calendar, as if typed and left.
    void pickDay(const QDate &day);
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    // A day was picked in the calendar.
    void dayPicked(const QDate &day);

protected:
    // A message box or a popup taking the focus is not the user leaving.
    static bool userLeft(const QFocusEvent *event);
    // After a refusal: the edit takes the focus back with its text selected,
    // for the user to type it again.
    void takeFocusBack();

    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void openCalendar();

    QCalendarWidget *m_calendar = nullptr;
    QAction *m_calendarAction = nullptr;
    bool m_selectOnRelease = false;
};

} // namespace zepra::ui
