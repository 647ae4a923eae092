#pragma once

#include "DayEdit.h"

namespace zepra::ui {

// A day that is always set, such as the first and last day of a period.
// What is typed counts when the edit is left: a day that exists becomes
// the date; anything else gets "Data Inválida!", the edit keeps the focus
// with the text selected and the date stays what it was.
class DateEdit : public DayEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate &day);

    // Takes the typed text; false (the date unchanged) when it is no day.
    bool commitTyped();

signals:
    void dateChanged(const QDate &day);
    // The user left the edit with a day taken (after dateChanged).
    void editingLeft();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QDate m_date;
};

} // namespace zepra::ui
