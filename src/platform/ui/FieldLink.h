#pragma once

#include "src/platform/db/Query.h" // QPointer<Query> needs the whole class

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

namespace zepra::ui {

// The tie between one control and one field of a Query. It calls `show`
// with the field's value whenever the query's current row, state or data
// change, and `write` puts a value into the field (editing the row first
// when the query browses). Every data-aware control owns one.
class FieldLink : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const QVariant &value, bool active)>;

    FieldLink(QObject *owner, Show show);

    void setDataField(db::Query *query, const QString &fieldName);
    db::Query *query() const { return m_query; }
    QString fieldName() const { return m_fieldName; }
    // The bound field, nullptr when the query is closed or has no such field.
    db::Field *field() const;

    // Puts the value into the field; false (nothing written) when unbound
    // or the field is read-only. Errors of the query propagate.
    bool write(const QVariant &value);
    // Puts what a person typed into the field, read the field's way
    // (db::Field::setText: "1.500" is fifteen hundred in a number field).
    bool writeText(const QString &text);
    // Shows the field's current value again.
    void refresh();

private:
    void show(bool always);
    bool writeWith(const std::function<void(db::Field &)> &put);

    QPointer<db::Query> m_query;
    QString m_fieldName;
    Show m_show;
    bool m_writing = false;
    // What was shown last, so that a change of another field of the row
    // leaves a control (and what is being typed in it) alone.
    QVariant m_shownValue;
    bool m_shownActive = false;
    bool m_shownOnce = false;
};

} // namespace zepra::ui
