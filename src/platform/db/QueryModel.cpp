/*
 * Shows a Query as a Qt table model, with its visible fields as columns. Cell values are not held:
 * only the column map and the row count are, and cells are read from the Query on demand. The
 * Query's signals keep both in step: a reset rebuilds them, while an insert or removal arrives as
 * a pair of signals around the change. Input goes the other way through setData(), which moves the
 * Query to the row and puts it in edit state.
 */
#include "QueryModel.h"

#include "DbError.h"
#include "Query.h"

#include <algorithm>

namespace zepra::db {

QueryModel::QueryModel(Query &query, QObject *parent)
    : QAbstractTableModel(parent), m_query(&query)
{
    connect(&query, &Query::rowsReset, this, &QueryModel::refresh);
    connect(&query, &Query::rowChanged, this, &QueryModel::onRowChanged);
    connect(&query, &Query::rowAboutToBeInserted, this, &QueryModel::onRowAboutToBeInserted);
    connect(&query, &Query::rowInserted, this, &QueryModel::onRowInserted);
    connect(&query, &Query::rowAboutToBeRemoved, this, &QueryModel::onRowAboutToBeRemoved);
    connect(&query, &Query::rowRemoved, this, &QueryModel::onRowRemoved);
    connect(&query, &Query::currentRowChanged, this,
            [this] { emit currentRowChanged(m_query ? m_query->recNo() : -1); });
    connect(&query, &QObject::destroyed, this, &QueryModel::refresh);
    // A Query that is already open sends no signal now, so its rows are taken here.
    rebuild();
}

// Maps shown columns to field indexes. With field 1 of 0 to 3 hidden, m_columns is {0, 2, 3}:
// column 1 is field 2, and columnOf(1) gives -1. Visibility is read only here, so a later change
// shows at the next refresh(). Once views are attached it must run inside a model reset.
void QueryModel::rebuild()
{
    m_columns.clear();
    m_rows = 0;
    if (!m_query || !m_query->isActive())
        return;
    for (Field *field : m_query->fields()) {
        if (field->isVisible())
            m_columns.push_back(field->index());
    }
    m_rows = m_query->recordCount();
}

void QueryModel::refresh()
{
    beginResetModel();
    rebuild();
    endResetModel();
}

int QueryModel::fieldIndex(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[column] : -1;
}

int QueryModel::columnOf(int fieldIndex) const
{
    const auto it = std::find(m_columns.begin(), m_columns.end(), fieldIndex);
    return it == m_columns.end() ? -1 : int(it - m_columns.begin());
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    // Answers from m_rows and not from the Query, whose own count changes before the model has
    // called the matching end function. A valid parent has no rows, as the table is flat.
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid() || index.row() >= m_rows)
        return {};
    const int column = fieldIndex(index.column());
    if (column < 0)
        return {};
    Field &field = m_query->field(column);
    switch (role) {
    case Qt::DisplayRole:
        // Display text goes through the field's format, while the edit role below gives the raw
        // value. Both show unposted input, since valueAt() reads the edit buffer.
        return field.formatValue(m_query->valueAt(index.row(), column));
    case Qt::EditRole:
        return m_query->valueAt(index.row(), column);
    case Qt::TextAlignmentRole:
        if (field.isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_query)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int column = fieldIndex(section);
    return column < 0 ? QVariant() : QVariant(m_query->field(column).displayLabel());
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const int column = fieldIndex(index.column());
    if (m_editable && m_query && column >= 0 && !m_query->field(column).isReadOnly())
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Moving to another row first posts or cancels the edit on the row left behind. The value is not
// posted here: the row stays in edit state until the Query leaves it.
bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= m_rows)
        return false;
    Field &field = m_query->field(fieldIndex(index.column()));
    try {
        if (!m_query->moveTo(index.row()))
            return false;
        // A row already in edit or insert state goes on with the same buffer, so several cells
        // make up one change.
        if (m_query->state() == Query::State::Browse)
            m_query->edit();
        field.setValue(value);
    } catch (const DbError &) {
        // A value the field cannot take: the editor keeps the old one.
        return false;
    }
    return true;
}

void QueryModel::setCurrentRow(int row)
{
    if (m_query && m_query->isActive())
        m_query->moveTo(row);
}

void QueryModel::onRowChanged(int row)
{
    // The row may be -1 when the Query has no current one, and with no columns there is no index
    // to announce.
    if (row < 0 || row >= m_rows || m_columns.empty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void QueryModel::onRowAboutToBeInserted(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    // Marks that a begin call is open, so the end call below is made only to match one.
    m_changing = true;
}

void QueryModel::onRowInserted()
{
    if (!m_changing)
        return;
    m_changing = false;
    // Qt expects the count to change between the begin and end calls: with three rows, views are
    // told of the fourth only once rowCount() gives 4.
    ++m_rows;
    endInsertRows();
}

void QueryModel::onRowAboutToBeRemoved(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_changing = true;
}

void QueryModel::onRowRemoved()
{
    if (!m_changing)
        return;
    m_changing = false;
    // Lowered before endRemoveRows(), by which time the Query has already taken the row out of its
    // visible ones.
    --m_rows;
    endRemoveRows();
}

} // namespace zepra::db
