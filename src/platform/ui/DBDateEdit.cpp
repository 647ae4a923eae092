/*
 * Shows a field's value as a day and writes the typed day back when the user leaves the edit. The
 * link's callback sets the text and clears the modified flag; typing or picking a day sets it, and
 * updateRecord() writes only while it is set. Focus loss goes through writeOrRefuse(), whose
 * exception keeps the focus in the edit.
 */
#include "DBDateEdit.h"

#include "Dialogs.h"
#include "FieldLink.h"
#include "UnhandledExceptions.h"

#include <QDate>
#include <QDateTime>
#include <QFocusEvent>

namespace zepra::ui {

namespace {

// Other types are tried as a date first; a value that does not convert is shown as its plain text.
QString fieldDayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return dayText(value.toDateTime().date());
    if (value.typeId() == QMetaType::QDate)
        return dayText(value.toDate());
    const QDate day = value.toDate();
    return day.isValid() ? dayText(day) : value.toString();
}

} // namespace

DBDateEdit::DBDateEdit(QWidget *parent)
    : DayEdit(parent),
      m_link(new FieldLink(this, [this](const QVariant &value, bool active) {
          setText(active ? fieldDayText(value) : QString());
          m_modifiedByUser = false;
      }))
{
    // textEdited is not emitted by setText(), so text set by the link does not count as typed.
    connect(this, &QLineEdit::textEdited, this, [this] { m_modifiedByUser = true; });
    connect(this, &DayEdit::dayPicked, this, [this] { m_modifiedByUser = true; });
}

void DBDateEdit::setDataField(db::Query *query, const QString &fieldName)
{
    m_link->setDataField(query, fieldName);
}

QString DBDateEdit::dataField() const
{
    return m_link->fieldName();
}

QDate DBDateEdit::date() const
{
    return parseTypedDay(text());
}

bool DBDateEdit::updateRecord()
{
    const bool empty = text().trimmed().isEmpty();
    const QDate day = date();
    // Checked before the modified flag, so text that is no date is refused even when the user did
    // not type it.
    if (!empty && !day.isValid())
        return false;
    if (!m_modifiedByUser)
        return true;
    // A date field keeps the day at midnight.
    if (!m_link->write(empty ? QVariant() : QVariant(day))) {
        // The write was not taken: the field's value is shown again, and true is returned because
        // the text itself was no error.
        m_link->refresh();
        return true;
    }
    m_modifiedByUser = false;
    return true;
}

void DBDateEdit::writeOrRefuse()
{
    if (updateRecord())
        return;
    message(Dialogs::Kind::Error, invalidDayText(), Dialogs::Ok, window());
    throw SilentAbort();
}

void DBDateEdit::focusOutEvent(QFocusEvent *event)
{
    DayEdit::focusOutEvent(event);
    if (!userLeft(event))
        return;
    // Cleared only after writeOrRefuse() returns, so it stays true when that throws.
    bool refused = true;
    UnhandledExceptions::run([this, &refused] {
        writeOrRefuse();
        refused = false;
    });
    if (refused)
        takeFocusBack();
}

} // namespace zepra::ui
