// Query's writes through its UpdateSql, straight away or held as cached
// updates until applied and committed.

#include "QueryPrivate.h"

#include "Database.h"
#include "SqlParameters.h"
#include "UpdateSql.h"

#include <QSqlQuery>

#include <algorithm>

namespace zepra::db {

// Each parameter name is resolved through valueOf against fieldIndex, and both value vectors are
// indexed by field position, so they must hold one entry per field. oldValues is null for an
// insert. A blank statement throws before any query is created.
int Query::Private::runUpdate(const QStringList &statement, const std::vector<QVariant> &newValues,
                              const std::vector<QVariant> *oldValues)
{
    const QString text = statement.join(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("Não há comando para gravar a alteração do registro."));
    const detail::ValueOf valueOf = [&](const QString &name) -> QVariant {
        const QString key = SqlParameters::key(name);
        // With a field CODE, ":OLD_CODE" has the key "old_code", and mid(4) leaves "code" to look
        // up. When no field matches the remainder, the whole key is tried below, so a field whose
        // own name starts with "old_" is still found.
        if (key.startsWith(QLatin1String("old_"))) {
            const auto it = fieldIndex.constFind(key.mid(4));
            if (it != fieldIndex.constEnd()) {
                if (oldValues)
                    return (*oldValues)[*it];
                // An insert has no values read, so an old value becomes a null of the field's
                // type.
                return QVariant(QMetaType(fields[*it]->dataType()));
            }
        }
        const auto it = fieldIndex.constFind(key);
        if (it == fieldIndex.constEnd())
            throw detail::missingParameter(name);
        return newValues[*it];
    };
    QSqlQuery query(database->connection());
    query.setForwardOnly(true);
    detail::runStatement(query, *database, text, valueOf);
    // Qt reports -1 when the count cannot be determined; it becomes 0 here, which applyUpdates
    // treats as a missing record for a modify or delete.
    return std::max(0, query.numRowsAffected());
}

void Query::setCachedUpdates(bool on)
{
    if (on == m_cachedUpdates)
        return;
    if (isActive()) {
        checkBrowseMode();
        if (!on)
            cancelUpdates(); // pending changes are dropped with the cache
    }
    m_cachedUpdates = on;
}

bool Query::updatesPending() const
{
    // Deleted rows stay in d->rows until commitUpdates, so they count as pending too.
    return std::any_of(d->rows.begin(), d->rows.end(),
                       [](const Row &row) { return row.status != UpdateStatus::Unmodified; });
}

void Query::applyUpdates()
{
    if (!isActive() || !m_cachedUpdates)
        return;
    // Posting has to come first: the pointers gathered below point into d->rows and would dangle
    // if the vector were resized afterwards.
    if (d->editing())
        post();
    std::vector<const Row *> changes;
    for (const Row &row : d->rows) {
        if (row.status != UpdateStatus::Unmodified)
            changes.push_back(&row);
    }
    if (changes.empty())
        return;
    if (!m_updateSql)
        throw DbError(detail::kReadOnly);
    // Rows at positions 0, 1, 2 with changeOrder 3, 1, 2 are written in the order 1, 2, 0.
    std::sort(changes.begin(), changes.end(),
              [](const Row *a, const Row *b) { return a->changeOrder < b->changeOrder; });
    // The cache stays as it is until commitUpdates: after a failure the
    // caller rolls back and the same changes can be applied again.
    for (const Row *row : changes) {
        switch (row->status) {
        case UpdateStatus::Inserted:
            d->runUpdate(m_updateSql->insertSql, row->values, nullptr);
            break;
        case UpdateStatus::Modified:
            // Zero rows touched is taken as the record no longer matching its old values. The
            // throw ends the loop with earlier statements already executed and later ones not
            // sent.
            if (d->runUpdate(m_updateSql->modifySql, row->values, &row->original) == 0)
                throw RecordChangedError(detail::kChangedByOther);
            break;
        case UpdateStatus::Deleted:
            if (d->runUpdate(m_updateSql->deleteSql, row->values, &row->original) == 0)
                throw RecordChangedError(detail::kChangedByOther);
            break;
        case UpdateStatus::Unmodified:
            break;
        }
    }
}

void Query::commitUpdates()
{
    if (!isActive())
        return;
    // Taken before the rows are rebuilt, because it depends on which rows are deleted. With A, B
    // (deleted), C and C current, position 1 is also C's index once B is gone.
    const int currentRow = recNo();
    std::vector<Row> kept;
    kept.reserve(d->rows.size() - d->deletedCount);
    for (Row &row : d->rows) {
        if (row.status == UpdateStatus::Deleted)
            continue;
        row.status = UpdateStatus::Unmodified;
        row.original.clear();
        row.original.shrink_to_fit();
        row.changeOrder = 0;
        kept.push_back(std::move(row));
    }
    d->rows = std::move(kept);
    d->deletedCount = 0;
    d->visibleDirty = true;
    d->current = currentRow; // deleted rows were not visible: positions hold
}

void Query::cancelUpdates()
{
    if (!isActive())
        return;
    cancel();
    if (!updatesPending())
        return;
    const int currentPhysical = d->current;
    int newCurrent = -1;
    std::vector<Row> restored;
    restored.reserve(d->rows.size());
    for (int p = 0; p < int(d->rows.size()); ++p) {
        Row &row = d->rows[p];
        // An inserted current row is skipped just after this, so the index falls on the next row
        // kept: with A, B (inserted, current), C it is 1, which is C afterwards. If nothing
        // follows, the clamp below picks the last row.
        if (p == currentPhysical)
            newCurrent = int(restored.size());
        if (row.status == UpdateStatus::Inserted)
            continue;
        if (row.status != UpdateStatus::Unmodified) {
            row.values = std::move(row.original);
            // Left empty so that readValues falls back to values again.
            row.original = {};
            row.status = UpdateStatus::Unmodified;
            row.changeOrder = 0;
        }
        restored.push_back(std::move(row));
    }
    d->rows = std::move(restored);
    d->deletedCount = 0;
    d->visibleDirty = true;
    d->changeCounter = 0;
    if (newCurrent >= int(d->rows.size()))
        newCurrent = int(d->rows.size()) - 1;
    if (newCurrent < 0 && !d->rows.empty())
        newCurrent = 0;
    d->current = newCurrent;
    m_bof = m_eof = d->rows.empty();
    // The signals go out last, when rows, current row and end flags agree, since a connected slot
    // may read the query at once.
    emit rowsReset();
    emit currentRowChanged();
}

Query::UpdateStatus Query::updateStatus() const
{
    if (!isActive() || d->current < 0)
        return UpdateStatus::Unmodified;
    return d->rows[d->current].status;
}

} // namespace zepra::db
