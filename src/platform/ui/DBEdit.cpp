/*
 * Binds a line edit to a field: the link's callback shows the formatted value, and typing sets a
 * modified flag that updateRecord() needs to write anything. Leaving the control writes first and
 * runs the exit handler only if the write did not throw. Focus moves to a pop-up or another window
 * count neither as leaving nor as entering.
 */
#include "DBEdit.h"

#include "FieldLink.h"
#include "UnhandledExceptions.h"

#include "src/platform/db/Field.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace zepra::ui {

namespace {

// Focus lost to a pop-up (the edit's own menu) or to another window (a
// message box) is no exit from the control.
bool leavesControl(const QFocusEvent *event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent),
      m_link(new FieldLink(this, [this](const QVariant &value, bool active) {
          db::Field *field = m_link ? m_link->field() : nullptr;
          setText(active && field ? field->formatValue(value) : QString());
          m_modifiedByUser = false;
      }))
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_modifiedByUser = true; });
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataField(db::Query *query, const QString &fieldName)
{
    m_link->setDataField(query, fieldName);
}

QString DBEdit::dataField() const
{
    return m_link->fieldName();
}

db::Query *DBEdit::query() const
{
    return m_link->query();
}

void DBEdit::updateRecord()
{
    if (!m_modifiedByUser)
        return;
    if (!m_link->writeText(text())) {
        m_link->refresh(); // unbound or read-only: the field's value comes back
        return;
    }
    // Reached only after a successful write; if writeText() throws, the flag stays set and the
    // next exit tries again.
    m_modifiedByUser = false;
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Closing the edit's menu or returning to the window does not emit entered(), but the refocus
    // after a refused value does.
    if (leavesControl(event))
        emit entered();
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!leavesControl(event))
        return;
    bool written = false;
    UnhandledExceptions::run([this, &written] {
        updateRecord();
        written = true;
    });
    if (!written) {
        // A refused value: the user corrects it where it was typed.
        selectAll();
        // Deferred to the event loop because the focus change is still under way here; by then the
        // edit may be hidden or disabled.
        QTimer::singleShot(0, this, [edit = QPointer<DBEdit>(this)] {
            if (edit && edit->isVisible() && edit->isEnabled())
                edit->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    if (m_onExit) {
        // A copy, because the handler may call setOnExit() and replace the function that is
        // running.
        const ExitHandler handler = m_onExit;
        UnhandledExceptions::run([this, &handler] { handler(*this); });
    }
}

void DBEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A release outside the edit, after dragging out, is no click. Qt also sends a release after a
    // double click, so that gesture emits clicked() twice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void DBEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace zepra::ui
