#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace zepra::db { class Query; }

namespace zepra::ui {

class FieldLink;

// A titled group of radio buttons for a field: item i writes values[i]
// into the field; a value not among them checks no button.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString &title = QString(), QWidget *parent = nullptr);

    void setItems(const QStringList &captions, const QStringList &values);
    void setDataField(db::Query *query, const QString &fieldName);
    QString dataField() const;

    // Index of the checked button, -1 when none.
    int itemIndex() const;
    void setItemIndex(int index); // writes the value like a click

private:
    FieldLink *m_link;
    QButtonGroup *m_buttons;
    QStringList m_values;
};

} // namespace zepra::ui
