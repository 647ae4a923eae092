// Query's edit state: inserting, editing, posting, cancelling and
// deleting the current row.

#include "QueryPrivate.h"

#include "UpdateSql.h"

namespace zepra::db {

// Puts an all-null row at physical, an index into rows, and opens it for input. returnTo is the
// visible position to go back to if the row is dropped, or -1 for none. Input goes to the buffer;
// the row itself stays null until post().
void Query::Private::startInsert(int physical, int returnTo)
{
    Row row;
    row.values = nulls();
    // Signals speak of visible positions, worked out before the row goes in. Appending to four
    // rows, one deleted in the cache, uses physical 4 but announces 3.
    const int at = physical < int(rows.size()) ? toVisible(physical) : count();
    emit q->rowAboutToBeInserted(at);
    rows.insert(rows.begin() + physical, std::move(row));
    visibleDirty = true;
    insertReturn = returnTo;
    buffer = nulls();
    blobTouched.assign(fields.size(), false);
    current = physical;
    q->m_bof = q->m_eof = false;
    emit q->rowInserted(at);
    setState(State::Insert);
    emit q->currentRowChanged();
    try {
        fire(q->onNewRecord);
    } catch (...) {
        // A failing onNewRecord takes the new row away again, so the dataset is back in browse
        // state when the exception reaches the caller.
        dropInsertedRow();
        setState(State::Browse);
        throw;
    }
    modified = false; // defaults set by onNewRecord are not the user's change
    fire(q->afterInsert);
    fire(q->afterScroll);
}

void Query::Private::dropInsertedRow()
{
    const int removed = toVisible(current);
    emit q->rowAboutToBeRemoved(removed);
    rows.erase(rows.begin() + current);
    visibleDirty = true;
    clearBuffer();
    // Set without a signal before rowRemoved goes out, so its listeners no longer find an insert
    // under way; stateChanged follows last.
    q->m_state = State::Browse;
    // Valid only after the erase, when positions are again those of before the insert. Inserting
    // at 2 pushed the old row to 3; now 2 means the old row again.
    current = toPhysical(insertReturn);
    q->m_bof = q->m_eof = count() == 0;
    emit q->rowRemoved(removed);
    emit q->currentRowChanged();
    emit q->stateChanged();
}

void Query::insert()
{
    d->checkActive();
    checkBrowseMode();
    d->checkCanModify();
    d->fire(beforeInsert);
    const int at = isEmpty() ? 0 : recNo();
    // The new row goes before the current one. An empty dataset may still hold rows deleted in the
    // cache, so there it goes after them all.
    d->startInsert(isEmpty() ? int(d->rows.size()) : d->current, isEmpty() ? -1 : at);
}

void Query::append()
{
    d->checkActive();
    checkBrowseMode();
    d->checkCanModify();
    d->fire(beforeInsert);
    d->startInsert(int(d->rows.size()), recNo());
}

void Query::edit()
{
    d->checkActive();
    if (d->editing())
        return;
    if (isEmpty()) {
        insert(); // as the ERP's datasets do with an empty result
        return;
    }
    d->checkCanModify();
    d->fire(beforeEdit);
    // Works on a copy, so cancel() has only to drop the buffer to bring the old values back.
    d->buffer = d->rows[d->current].values;
    d->blobTouched.assign(d->fields.size(), false);
    d->modified = false;
    d->setState(State::Edit);
    d->fire(afterEdit);
}

// Writes at once through the UpdateSql or, with cached updates, only marks the row. An exception
// from beforePost or the write leaves the buffer and the edit state as they were, so the user can
// correct the input or cancel.
void Query::post()
{
    d->checkActive();
    if (!d->editing())
        return;
    d->fire(beforePost);
    Row &row = d->rows[d->current];
    const bool inserting = m_state == State::Insert;
    if (!m_cachedUpdates) {
        if (!m_updateSql)
            throw DbError(detail::kReadOnly);
        if (inserting) {
            d->runUpdate(m_updateSql->insertSql, d->buffer, nullptr);
        } else if (d->runUpdate(m_updateSql->modifySql, d->buffer, &row.values) == 0) {
            throw RecordChangedError(detail::kChangedByOther);
        }
        row.values = d->buffer;
    } else if (inserting) {
        row.values = d->buffer;
        row.status = UpdateStatus::Inserted;
        row.changeOrder = ++d->changeCounter;
    } else {
        // Only the first change saves the values read. Going from 10 to 12 and then 15 keeps
        // original 10 and the first changeOrder. A row inserted in the cache stays Inserted when
        // edited again.
        if (row.status == UpdateStatus::Unmodified) {
            row.original = std::move(row.values);
            row.status = UpdateStatus::Modified;
            row.changeOrder = ++d->changeCounter;
        }
        row.values = d->buffer;
    }
    d->clearBuffer();
    d->setState(State::Browse);
    emit rowChanged(recNo());
    d->fire(afterPost);
}

void Query::cancel()
{
    if (!d->editing())
        return;
    const bool inserting = m_state == State::Insert;
    if (inserting) {
        d->dropInsertedRow();
    } else {
        d->clearBuffer();
    }
    d->setState(State::Browse);
    // After a cancelled edit the position is the same but the shown values go back, so the row is
    // announced. A cancelled insert changes the current row, hence afterScroll below.
    if (!inserting)
        emit rowChanged(recNo());
    d->fire(afterCancel);
    if (inserting)
        d->fire(afterScroll);
}

void Query::remove()
{
    d->checkActive();
    // A row not yet posted is only cancelled, so the delete events don't fire.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DbError(detail::kEmpty);
    d->checkCanModify();
    d->fire(beforeDelete);
    const int removed = recNo();
    Row &row = d->rows[d->current];
    bool erase = true;
    if (!m_cachedUpdates) {
        if (!m_updateSql)
            throw DbError(detail::kReadOnly);
        if (d->runUpdate(m_updateSql->deleteSql, row.values, &row.values) == 0)
            throw RecordChangedError(detail::kChangedByOther);
    }
    // Announced after the direct delete has succeeded, so a failed one never leaves listeners with
    // a removal begun and not finished.
    emit rowAboutToBeRemoved(removed);
    // A row inserted in the cache is erased outright; others stay, marked Deleted, with their
    // original values.
    if (m_cachedUpdates && row.status != UpdateStatus::Inserted) {
        // Kept out of sight until the change is applied and committed.
        if (row.status == UpdateStatus::Unmodified) {
            row.original = row.values;
            row.changeOrder = ++d->changeCounter;
        }
        row.status = UpdateStatus::Deleted;
        ++d->deletedCount;
        erase = false;
    }
    if (erase)
        d->rows.erase(d->rows.begin() + d->current);
    d->visibleDirty = true;
    d->clearBuffer();
    const bool wasEditing = d->editing();
    m_state = State::Browse;

    const int remaining = recordCount();
    // The next row takes the place of the removed one. Of five rows, removing 2 stays at 2;
    // removing 4 leaves four, so the current row becomes 3 and eof is set.
    const bool wasLast = removed >= remaining;
    d->current = d->toPhysical(wasLast ? remaining - 1 : removed);
    m_bof = remaining == 0;
    m_eof = remaining == 0 || wasLast;
    emit rowRemoved(removed);
    emit currentRowChanged();
    if (wasEditing)
        emit stateChanged();
    d->fire(afterDelete);
    d->fire(afterScroll);
}

void Query::checkBrowseMode()
{
    d->checkActive();
    if (!d->editing())
        return;
    // An exception from post() passes through, which stops the move or insert that asked for
    // browse state.
    if (d->modified)
        post();
    else
        cancel();
}

bool Query::isModified() const
{
    return d->editing() && d->modified;
}

// Converts before storing, so a refused value throws and leaves the buffer as it was. Setting an
// equal value still counts as a change, so checkBrowseMode() will post.
void Query::setCurrentValue(int column, const QVariant &value)
{
    d->checkActive();
    if (!d->editing())
        throw DbError(detail::kNotEditing);
    Field &target = field(column);
    bool ok = true;
    // An empty text is a null, as on the ERP's server.
    const QVariant converted = Field::convert(value, target.dataType(), &ok);
    if (!ok) {
        throw DbError(Field::refusedText(value.toString(), target.displayLabel(), QString()));
    }
    const bool emptyText = converted.typeId() == QMetaType::QString && !converted.isNull()
        && converted.toString().isEmpty();
    d->buffer[column] = emptyText ? QVariant(QMetaType(QMetaType::QString)) : converted;
    if (target.isBlob())
        d->blobTouched[column] = true;
    d->modified = true;
    emit rowChanged(recNo());
}

} // namespace zepra::db
