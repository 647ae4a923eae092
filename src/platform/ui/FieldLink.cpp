#include "FieldLink.h"

#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"

namespace zepra::ui {

namespace {

// Null and type both count: a cleared field differs from an empty text.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

FieldLink::FieldLink(QObject *owner, Show show) : QObject(owner), m_show(std::move(show)) {}

void FieldLink::setDataField(db::Query *query, const QString &fieldName)
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_fieldName = fieldName;
    if (query) {
        connect(query, &db::Query::stateChanged, this, &FieldLink::refresh);
        connect(query, &db::Query::currentRowChanged, this, &FieldLink::refresh);
        connect(query, &db::Query::rowsReset, this, &FieldLink::refresh);
        connect(query, &db::Query::rowChanged, this, [this](int row) {
            if (m_query && row == m_query->recNo())
                show(false);
        });
        connect(query, &QObject::destroyed, this, [this] {
            m_query = nullptr;
            refresh();
        });
    }
    refresh();
}

db::Field *FieldLink::field() const
{
    if (!m_query || !m_query->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return m_query->findField(m_fieldName);
}

bool FieldLink::write(const QVariant &value)
{
    return writeWith([&value](db::Field &target) { target.setValue(value); });
}

bool FieldLink::writeText(const QString &text)
{
    return writeWith([&text](db::Field &target) { target.setText(text); });
}

bool FieldLink::writeWith(const std::function<void(db::Field &)> &put)
{
    db::Field *target = field();
    if (!target || target->isReadOnly())
        return false;
    // The control shows the field once, after the value is in, not the
    // intermediate states of edit(); after a failure it keeps what the user
    // typed.
    m_writing = true;
    try {
        if (m_query->state() == db::Query::State::Browse)
            m_query->edit(); // on an empty result this inserts a row
        put(*target);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    refresh();
    return true;
}

void FieldLink::refresh()
{
    show(true);
}

void FieldLink::show(bool always)
{
    if (m_writing || !m_show)
        return;
    db::Field *bound = field();
    const bool active = bound != nullptr;
    const QVariant value = active ? bound->value() : QVariant();
    if (!always && m_shownOnce && active == m_shownActive && sameValue(value, m_shownValue))
        return;
    m_shownValue = value;
    m_shownActive = active;
    m_shownOnce = true;
    m_show(value, active);
}

} // namespace zepra::ui
