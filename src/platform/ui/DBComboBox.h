#pragma once

#include <QComboBox>

namespace zepra::db { class Query; }

namespace zepra::ui {

class FieldLink;

// A drop-down list of fixed texts for a text field: choosing an item writes
// its text into the field. Values not in the list show as they are.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    void setDataField(db::Query *query, const QString &fieldName);
    QString dataField() const;
    void updateRecord();

private:
    FieldLink *m_link;
};

} // namespace zepra::ui
