#pragma once

#include "DayEdit.h"

namespace zepra::db { class Query; }

namespace zepra::ui {

class FieldLink;

// A date edit for a date field, "dd/mm/yyyy" (or "ddmmyyyy") without a
// time. An empty edit writes null; a text that is no date is refused on focus loss with the
// message "Data Inválida!" and the edit keeps the focus.
class DBDateEdit : public DayEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    void setDataField(db::Query *query, const QString &fieldName);
    QString dataField() const;
    // Writes the typed date; returns false (nothing written) when the text
    // is no date.
    bool updateRecord();
    // Writes the typed date; a text that is no date gets "Data Inválida!"
    // and ends in SilentAbort, so whatever asked does not go on.
    void writeOrRefuse();

    QDate date() const; // null when empty or invalid

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    FieldLink *m_link;
    bool m_modifiedByUser = false;
};

} // namespace zepra::ui
