/*
 * Shows a text field in a multi-line edit and writes the text back on focus loss. The document's
 * own modified flag marks pending typing: the link's callback clears it after showing a value, and
 * updateRecord() does nothing without it.
 */
#include "DBMemo.h"

#include "FieldLink.h"
#include "UnhandledExceptions.h"

#include <QFocusEvent>

namespace zepra::ui {

DBMemo::DBMemo(QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(this, [this](const QVariant &value, bool active) {
          setPlainText(active && !value.isNull() ? value.toString() : QString());
          document()->setModified(false);
      }))
{
    // Tab leaves the memo; Enter stays in it as a line break.
    setTabChangesFocus(true);
}

void DBMemo::setDataField(db::Query *query, const QString &fieldName)
{
    m_link->setDataField(query, fieldName);
}

QString DBMemo::dataField() const
{
    return m_link->fieldName();
}

void DBMemo::updateRecord()
{
    if (!document()->isModified())
        return;
    if (!m_link->write(toPlainText()))
        m_link->refresh();
    // Not reached when write() throws, so the text stays pending for the next exit.
    document()->setModified(false);
}

void DBMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    UnhandledExceptions::run([this] { updateRecord(); });
}

} // namespace zepra::ui
