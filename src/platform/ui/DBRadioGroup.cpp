/*
 * Presents a field's value as one checked radio button out of a list. A button's id is its
 * position in m_values, so the link's callback looks up the value to find the button, and a click
 * or setItemIndex() uses the id to find the value to write. setItems() rebuilds both sides
 * together and then refreshes to check the right button again.
 */
#include "DBRadioGroup.h"

#include "FieldLink.h"
#include "UnhandledExceptions.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zepra::ui {

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent),
      m_link(new FieldLink(this,
                           [this](const QVariant &value, bool active) {
                               // With the values "A" and "B", a field holding "B" gives index 1;
                               // null, an unlisted value or an inactive link gives -1, an id no
                               // button has.
                               const int index = active && !value.isNull()
                                   ? int(m_values.indexOf(value.toString()))
                                   : -1;
                               if (QAbstractButton *button = m_buttons->button(index)) {
                                   button->setChecked(true);
                                   return;
                               }
                               // No button for the value: none is checked.
                               m_buttons->setExclusive(false);
                               // An exclusive group does not let its checked button be unchecked,
                               // hence the switch around this loop.
                               for (QAbstractButton *b : m_buttons->buttons())
                                   b->setChecked(false);
                               m_buttons->setExclusive(true);
                           })),
      m_buttons(new QButtonGroup(this))
{
    // The layout installs itself on the group box; setItems() reaches it through layout().
    new QVBoxLayout(this);
    // idClicked follows clicks, not setChecked(), so the callback's checking does not write back.
    // Without a field the click simply stays.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int index) {
        UnhandledExceptions::run([this, index] {
            try {
                // Read-only field: the field's value comes back.
                if (!m_link->write(m_values.value(index)) && m_link->field())
                    m_link->refresh();
            } catch (...) {
                m_link->refresh();
                throw;
            }
        });
    });
}

// Captions and values pair up by position. buttons() returns a copy of the list, so removing while
// looping is sound.
void DBRadioGroup::setItems(const QStringList &captions, const QStringList &values)
{
    for (QAbstractButton *button : m_buttons->buttons()) {
        m_buttons->removeButton(button);
        delete button;
    }
    m_values = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), this);
        m_buttons->addButton(button, i);
        layout()->addWidget(button);
    }
    m_link->refresh();
}

void DBRadioGroup::setDataField(db::Query *query, const QString &fieldName)
{
    m_link->setDataField(query, fieldName);
}

QString DBRadioGroup::dataField() const
{
    return m_link->fieldName();
}

// Gives -1 when no button is checked.
int DBRadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

// An index without a button is ignored, so -1 does not clear the choice. Unlike a click, an error
// from the write goes to the caller.
void DBRadioGroup::setItemIndex(int index)
{
    QAbstractButton *button = m_buttons->button(index);
    if (!button)
        return;
    button->setChecked(true);
    if (index < m_values.size() && !m_link->write(m_values.at(index)) && m_link->field())
        m_link->refresh();
}

} // namespace zepra::ui
