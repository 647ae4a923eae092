#include "DBLookupComboBox.h"

#include "FieldLink.h"
#include "UnhandledExceptions.h"

#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"

#include <QAbstractItemModel>

namespace zepra::ui {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A key read as a whole number on one engine may come as a double from the
// other (numeric columns): compare numbers by value, the rest as text.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this, [this](const QVariant &value, bool active) {
          // Without a field the combo is a plain choice: it keeps what was picked.
          if (!isBound())
              return;
          int index = -1;
          if (active) {
              for (int i = 0; i < count() && index < 0; ++i) {
                  if (sameKey(itemData(i), value))
                      index = i;
              }
          }
          setCurrentIndex(index);
      }))
{
    // Without it the first item would show while the field holds nothing.
    setPlaceholderText(QStringLiteral(" "));
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!isBound())
            return;
        UnhandledExceptions::run([this, index] {
            try {
                if (!m_link->write(itemData(index)))
                    m_link->refresh();
            } catch (...) {
                m_link->refresh();
                throw;
            }
        });
    });
}

void DBLookupComboBox::setDataField(db::Query *query, const QString &fieldName)
{
    m_link->setDataField(query, fieldName);
}

QString DBLookupComboBox::dataField() const
{
    return m_link->fieldName();
}

void DBLookupComboBox::setListSource(db::Query *listQuery, const QString &keyField, const QString &listField)
{
    if (m_listQuery)
        disconnect(m_listQuery, nullptr, this, nullptr);
    m_listQuery = listQuery;
    m_keyField = keyField;
    m_listField = listField;
    if (listQuery) {
        connect(listQuery, &db::Query::rowsReset, this, &DBLookupComboBox::reloadList);
        connect(listQuery, &QObject::destroyed, this, [this] {
            m_listQuery = nullptr;
            reloadList();
        });
    }
    reloadList();
}

bool DBLookupComboBox::isBound() const
{
    return m_link && m_link->query() && !m_link->fieldName().isEmpty();
}

void DBLookupComboBox::reloadList()
{
    // A list closed and opened again still holds the unbound pick.
    const QVariant picked = keyValue().isNull() ? m_keptKey : keyValue();
    m_keptKey = picked;
    clear();
    if (m_listQuery && m_listQuery->isActive()) {
        db::Field *key = m_listQuery->findField(m_keyField);
        db::Field *shown = m_listQuery->findField(m_listField);
        if (key && shown) {
            const int rows = m_listQuery->recordCount();
            for (int row = 0; row < rows; ++row) {
                addItem(shown->formatValue(m_listQuery->valueAt(row, shown->index())),
                        m_listQuery->valueAt(row, key->index()));
            }
        }
    }
    if (isBound()) {
        m_link->refresh();
        return;
    }
    // The list read again keeps the pick of an unbound combo, if still there.
    int index = -1;
    for (int i = 0; i < count() && index < 0; ++i)
        if (sameKey(itemData(i), picked))
            index = i;
    setCurrentIndex(index);
}

QVariant DBLookupComboBox::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

} // namespace zepra::ui
