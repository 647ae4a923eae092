#pragma once

// What the files implementing Query share: the rows it holds, its private
// state and the statement runner. Private to this folder.

#include "Database.h"
#include "DbError.h"
#include "Field.h"
#include "Query.h"

#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace zepra::db {

namespace detail {

inline const QString kReadOnly = QStringLiteral("O conjunto de dados não pode ser alterado.");
inline const QString kChangedByOther = QStringLiteral("O registro foi alterado ou excluído por outro usuário.");
inline const QString kNotEditing = QStringLiteral("O conjunto de dados não está em modo de edição ou inserção.");
inline const QString kClosed = QStringLiteral("Operação não permitida com o conjunto de dados fechado.");
inline const QString kEmpty = QStringLiteral("Operação não permitida com o conjunto de dados vazio.");

using ValueOf = std::function<QVariant(const QString &name)>;

inline DbError missingParameter(const QString &name)
{
    return DbError(QStringLiteral("Nenhum valor para o parâmetro '%1'.").arg(name));
}

// Runs a statement with named parameters on q; every value is looked up
// before the engine sees the statement, so a missing one costs nothing.
void runStatement(QSqlQuery &q, Database &database, const QString &statement, const ValueOf &valueOf);

} // namespace detail

struct Query::Row {
    std::vector<QVariant> values;
    std::vector<QVariant> original; // as read, while a cached change is pending
    UpdateStatus status = UpdateStatus::Unmodified;
    quint64 changeOrder = 0; // cached changes are applied in the order made
};

struct Query::Private {
    explicit Private(Query *query, Database &database) : q(query), database(&database) {}

    Query *q;
    QPointer<Database> database;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> fieldIndex; // key: lower-case name
    // Types fixed by the screen, by lower-case column name; they outlive
    // closing and a new statement, like the ERP's persistent fields.
    QHash<QString, QMetaType::Type> declaredTypes;
    // The columns of the last open and the types they settled on, so that
    // a column the engine does not type keeps its type when a later result
    // has no value to tell it by (an empty filter result, say).
    QStringList settledNames;
    std::vector<QMetaType::Type> settledTypes;
    std::vector<Row> rows;
    int current = -1; // index into rows; the row being inserted while inserting
    std::vector<QVariant> buffer;
    std::vector<bool> blobTouched;
    bool modified = false;
    int insertReturn = -1; // visible row to go back to when an insert is cancelled
    int deletedCount = 0;
    mutable std::vector<int> visible;
    mutable bool visibleDirty = true;
    quint64 changeCounter = 0;
    QString openedSql;

    bool editing() const { return q->m_state == State::Edit || q->m_state == State::Insert; }
    int count() const { return int(rows.size()) - deletedCount; }

    void ensureVisible() const
    {
        if (!visibleDirty)
            return;
        visible.clear();
        visible.reserve(rows.size());
        for (int i = 0; i < int(rows.size()); ++i) {
            if (rows[i].status != UpdateStatus::Deleted)
                visible.push_back(i);
        }
        visibleDirty = false;
    }

    int toPhysical(int row) const
    {
        if (row < 0 || row >= count())
            return -1;
        if (deletedCount == 0)
            return row;
        ensureVisible();
        return visible[row];
    }

    int toVisible(int physical) const
    {
        if (physical < 0 || physical >= int(rows.size()))
            return -1;
        if (deletedCount == 0)
            return physical;
        ensureVisible();
        const auto it = std::lower_bound(visible.begin(), visible.end(), physical);
        return it != visible.end() && *it == physical ? int(it - visible.begin()) : -1;
    }

    int nextVisible(int physical) const
    {
        for (int i = physical + 1; i < int(rows.size()); ++i) {
            if (rows[i].status != UpdateStatus::Deleted)
                return i;
        }
        return -1;
    }

    int priorVisible(int physical) const
    {
        for (int i = physical - 1; i >= 0; --i) {
            if (rows[i].status != UpdateStatus::Deleted)
                return i;
        }
        return -1;
    }

    void fire(const Event &event)
    {
        if (event)
            event(*q);
    }

    void setState(State state)
    {
        if (q->m_state == state)
            return;
        q->m_state = state;
        emit q->stateChanged();
    }

    void setCurrent(int physical)
    {
        if (current == physical)
            return;
        current = physical;
        emit q->currentRowChanged();
    }

    void checkActive() const
    {
        if (q->m_state == State::Inactive)
            throw DbError(detail::kClosed);
    }

    void checkCanModify() const
    {
        if (!q->m_cachedUpdates && !q->m_updateSql)
            throw DbError(detail::kReadOnly);
    }

    void clearBuffer()
    {
        buffer.clear();
        blobTouched.clear();
        modified = false;
    }

    std::vector<QVariant> nulls() const
    {
        std::vector<QVariant> values;
        values.reserve(fields.size());
        for (const auto &field : fields)
            values.emplace_back(QMetaType(field->dataType()));
        return values;
    }

    // Looks a parameter up among the values set; a missing one throws.
    detail::ValueOf paramLookup() const;

    // Runs one statement of the update object for a row: ":FIELD" takes the
    // new value, ":OLD_FIELD" the value read. Returns the rows it touched.
    int runUpdate(const QStringList &statement, const std::vector<QVariant> &newValues,
                  const std::vector<QVariant> *oldValues);

    const std::vector<QVariant> &readValues(const Row &row) const
    {
        return row.original.empty() ? row.values : row.original;
    }

    void buildFields(const QSqlRecord &record, const std::vector<QMetaType::Type> &types);

    // The type of each column once the rows are read: the screen's
    // declaration, else the type the engine declared, else the one the
    // values show (or, with no value, the one the same column had last
    // time); every value is converted to it.
    void settleColumnTypes(const QSqlRecord &record, std::vector<QMetaType::Type> &types);
    // UnknownType when no value tells.
    QMetaType::Type inferType(int column) const;
    void convertColumn(int column, QMetaType::Type type);

    void startInsert(int physical, int returnTo);
    void dropInsertedRow();
    void moveAfterScroll(int physical, bool bof, bool eof);
};

} // namespace zepra::db
