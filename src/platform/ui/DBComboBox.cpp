/*
 * Keeps a combo box and a text field in step through a FieldLink. The link's callback turns the
 * field's value into a chosen item or, without a match, into placeholder text; a user's pick goes
 * the other way as the item's text. When the link does not take the pick, or throws, a refresh
 * brings the field's value back.
 */
#include "DBComboBox.h"

#include "FieldLink.h"
#include "UnhandledExceptions.h"

#include "src/platform/db/Field.h"

#include <QAbstractItemModel>

namespace zepra::ui {

DBComboBox::DBComboBox(QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this, [this](const QVariant &value, bool active) {
          const QString text = active && !value.isNull() ? value.toString() : QString();
          const int index = text.isEmpty() ? -1 : findText(text, Qt::MatchExactly);
          // A value outside the list shows as it is, with no item chosen.
          setPlaceholderText(index < 0 ? text : QString());
          setCurrentIndex(index);
      }))
{
    // activated comes from the user's choice, not from setCurrentIndex(), so showing a value does
    // not write it back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        UnhandledExceptions::run([this, index] {
            try {
                if (!m_link->write(itemText(index)))
                    m_link->refresh();
            } catch (...) {
                m_link->refresh(); // the field's value comes back
                throw;
            }
        });
    });
    // Items set after the binding: show the field's value among them.
    connect(model(), &QAbstractItemModel::rowsInserted, m_link, &FieldLink::refresh);
    connect(model(), &QAbstractItemModel::rowsRemoved, m_link, &FieldLink::refresh);
    connect(model(), &QAbstractItemModel::modelReset, m_link, &FieldLink::refresh);
}

void DBComboBox::setDataField(db::Query *query, const QString &fieldName)
{
    m_link->setDataField(query, fieldName);
}

QString DBComboBox::dataField() const
{
    return m_link->fieldName();
}

// Writes nothing while no item is chosen, so a value shown as placeholder text survives, nor when
// the field already holds the shown text.
void DBComboBox::updateRecord()
{
    const db::Field *field = m_link->field();
    if (currentIndex() >= 0 && field && field->asString() != currentText())
        m_link->write(currentText());
}

} // namespace zepra::ui
