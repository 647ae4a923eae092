#pragma once

#include <QComboBox>

namespace zepra::db { class Query; }

namespace zepra::ui {

class FieldLink;

// A drop-down list filled from a second query: it shows listField of the
// list query's rows and writes keyField of the chosen row into the bound
// field; the bound value is shown as the listField of its row. Without a
// bound field it is a plain choice whose key is keyValue().
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setDataField(db::Query *query, const QString &fieldName);
    QString dataField() const;
    void setListSource(db::Query *listQuery, const QString &keyField, const QString &listField);
    // Reads the list query's rows again (after it was reopened).
    void reloadList();

    // The key of the shown item, null when none.
    QVariant keyValue() const;

private:
    bool isBound() const;

    FieldLink *m_link;
    db::Query *m_listQuery = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariant m_keptKey; // the unbound pick while the list is closed
};

} // namespace zepra::ui
