// Query: its statement and parameters, opening and closing, fields,
// navigation and the values of the current row. Editing, the writes
// through the UpdateSql and column types have files of their own.

#include "QueryPrivate.h"

#include "Database.h"
#include "SqlParameters.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace zepra::db {

namespace detail {

// Shared by open() and execSql(). It leaves q executed, and the caller reads rows or the affected
// count from it.
void runStatement(QSqlQuery &q, Database &database, const QString &statement, const ValueOf &valueOf)
{
    const SqlParameters parsed = SqlParameters::parse(statement);
    bool ok = false;
    if (parsed.names().isEmpty()) {
        ok = q.exec(parsed.text());
    } else {
        QVariantList values;
        values.reserve(parsed.names().size());
        const Dialect &dialect = database.dialect();
        // All values are gathered before the prepare, so a name without a value throws before the
        // engine sees the statement. The list follows the placeholders, which addBindValue needs
        // as it binds by position.
        for (const QString &name : parsed.names())
            values.append(dialect.toEngine(valueOf(name)));
        if (!q.prepare(parsed.text()))
            throw DbError::from(q.lastError());
        for (const QVariant &value : values)
            q.addBindValue(value);
        ok = q.exec();
    }
    if (!ok)
        throw DbError::from(q.lastError());
}

} // namespace detail

// The lookup tells unset from null: a parameter set to null is passed on, one that was never set
// throws. param() gives an invalid QVariant for the latter instead. The lambda holds this, so it
// must not outlive the Private.
detail::ValueOf Query::Private::paramLookup() const
{
    return [this](const QString &name) {
        const auto it = q->m_params.constFind(SqlParameters::key(name));
        if (it == q->m_params.constEnd())
            throw detail::missingParameter(name);
        return *it;
    };
}

// Builds one Field per column and the lower-case name index over them. The previous Field objects
// are destroyed here, so pointers taken before a reopen no longer hold. types needs an entry for
// each column.
void Query::Private::buildFields(const QSqlRecord &record, const std::vector<QMetaType::Type> &types)
{
    fields.clear();
    fieldIndex.clear();
    for (int c = 0; c < record.count(); ++c) {
        QString name = record.fieldName(c);
        // A repeated column name gets a suffix, so each can be reached.
        for (int n = 1; fieldIndex.contains(name.toLower()); ++n)
            name = record.fieldName(c) + QLatin1Char('_') + QString::number(n);
        fields.push_back(std::make_unique<Field>(q, c, name, types[c]));
        fieldIndex.insert(name.toLower(), c);
    }
}

Query::Query(Database &database, QObject *parent)
    : QObject(parent), m_database(&database), d(std::make_unique<Private>(this, database))
{
    database.addDataSet(this);
}

Query::~Query()
{
    if (d->database)
        d->database->removeDataSet(this);
}

// Line ends are evened out before comparing, so "a\r\nb" over a held "a\nb" counts as the same
// text and leaves the dataset open. Lines edited through sql() don't pass here; open() catches
// those by comparing with openedSql.
void Query::setSql(const QString &text)
{
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    if (lines == m_sql)
        return;
    // A new statement closes the dataset, as it did in the ERP.
    close();
    m_sql = lines;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(SqlParameters::key(name), value);
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(SqlParameters::key(name));
}

bool Query::hasParam(const QString &name) const
{
    return m_params.contains(SqlParameters::key(name));
}

void Query::clearParams()
{
    m_params.clear();
}

// Parsed anew at each call, so it follows lines edited in place through sql().
QStringList Query::paramNames() const
{
    return SqlParameters::parse(sqlText()).uniqueNames();
}

void Query::open()
{
    if (isActive()) {
        // Opening an open dataset changes nothing unless its statement was
        // rewritten since (the ERP closed a dataset whose text changed).
        if (sqlText() == d->openedSql)
            return;
        close();
    }
    d->fire(beforeOpen);

    // Read after beforeOpen, so a handler may still change the statement or its parameters.
    // Everything is read into locals first: if the statement fails, the dataset stays closed with
    // its members untouched.
    const QString statement = sqlText();
    std::vector<Row> rows;
    QSqlRecord record;
    std::vector<QMetaType::Type> types;
    {
        QSqlQuery query(database().connection());
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        detail::runStatement(query, database(), statement, d->paramLookup());
        if (!query.isSelect())
            throw DbError(QStringLiteral("O comando não devolve registros."));
        record = query.record();
        const int columns = record.count();
        // Asked while the query is still live; columns left as UnknownType are settled below from
        // the rows.
        types = database().dialect().declaredColumnTypes(query);
        while (query.next()) {
            Row row;
            row.values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.values.push_back(query.value(c));
            rows.push_back(std::move(row));
        }
        // The loop also ends when a fetch fails, so the error is checked before the rows are taken
        // as complete.
        if (query.lastError().type() != QSqlError::NoError)
            throw DbError::from(query.lastError());
        // Nothing stays open on the connection, so a commit finds no
        // statement in progress.
        query.finish();
    }

    // The order matters: settleColumnTypes infers from d->rows, so the rows go in first, and
    // buildFields needs the final types it leaves in types.
    d->rows = std::move(rows);
    d->settleColumnTypes(record, types);
    d->buildFields(record, types);
    d->deletedCount = 0;
    d->visibleDirty = true;
    d->changeCounter = 0;
    d->clearBuffer();
    d->current = d->rows.empty() ? -1 : 0;
    d->openedSql = statement;
    m_bof = true;
    m_eof = d->rows.empty();
    m_state = State::Browse;

    // Signals wait until afterOpen has run, so a model that rebuilds on rowsReset sees the fields
    // as the handler left them. If the handler throws, the dataset is already open, so listeners
    // are told before the exception goes on.
    auto announce = [this] {
        emit rowsReset();
        emit stateChanged();
        emit currentRowChanged();
    };
    try {
        d->fire(afterOpen);
    } catch (...) {
        announce();
        throw;
    }
    announce();
    if (!isEmpty())
        d->fire(afterScroll);
}

// beforeClose still sees the rows. After it, an unposted edit and uncommitted cached changes are
// dropped without being written. Parameters, declared field types and the types settled by the
// last open are kept.
void Query::close()
{
    if (!isActive())
        return;
    d->fire(beforeClose);
    d->rows.clear();
    d->fields.clear();
    d->fieldIndex.clear();
    d->clearBuffer();
    d->current = -1;
    d->deletedCount = 0;
    d->visibleDirty = true;
    d->openedSql.clear();
    m_bof = m_eof = true;
    m_state = State::Inactive;
    emit rowsReset();
    emit stateChanged();
    emit currentRowChanged();
    d->fire(afterClose);
}

// Leaves the rows, fields and state of an open dataset alone.
int Query::execSql()
{
    QSqlQuery query(database().connection());
    query.setForwardOnly(true);
    detail::runStatement(query, database(), sqlText(), d->paramLookup());
    // Qt gives -1 when the count is not known; callers get 0 then.
    m_rowsAffected = std::max(0, query.numRowsAffected());
    return m_rowsAffected;
}

int Query::fieldCount() const
{
    return int(d->fields.size());
}

Field &Query::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("Campo de índice %1 não existe.").arg(index));
    return *d->fields[index];
}

// Finds a field without regard to letter case and gives nullptr when there is none; fieldByName()
// throws instead. A repeated column is found under its suffixed name.
Field *Query::findField(const QString &name)
{
    const auto it = d->fieldIndex.constFind(name.toLower());
    return it == d->fieldIndex.constEnd() ? nullptr : d->fields[*it].get();
}

Field &Query::fieldByName(const QString &name)
{
    Field *found = findField(name);
    if (!found)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return *found;
}

std::vector<Field *> Query::fields()
{
    std::vector<Field *> list;
    list.reserve(d->fields.size());
    for (const auto &field : d->fields)
        list.push_back(field.get());
    return list;
}

// Takes an index into rows, where rows deleted in the cache still count, not a visible position.
// The flags and the row are set before afterScroll, so its handler sees the final position.
void Query::Private::moveAfterScroll(int physical, bool bof, bool eof)
{
    q->m_bof = bof;
    q->m_eof = eof;
    setCurrent(physical);
    fire(q->afterScroll);
}

void Query::first()
{
    d->checkActive();
    // Must come before the target is worked out: it may drop an untouched new row, or throw from
    // post() and so stop the move.
    checkBrowseMode();
    d->moveAfterScroll(d->toPhysical(0), true, isEmpty());
}

void Query::last()
{
    d->checkActive();
    checkBrowseMode();
    d->moveAfterScroll(d->toPhysical(recordCount() - 1), isEmpty(), true);
}

void Query::next()
{
    d->checkActive();
    checkBrowseMode();
    // With no visible row ahead, only eof is set: the current row stays and afterScroll does not
    // fire. With three rows, a loop from first() moves to positions 1 and 2, and the third next()
    // sets eof while still on 2, so every row is visited once.
    const int target = d->nextVisible(d->current);
    if (target < 0) {
        m_eof = true;
        return;
    }
    d->moveAfterScroll(target, false, false);
}

void Query::prior()
{
    d->checkActive();
    checkBrowseMode();
    const int target = d->priorVisible(d->current);
    if (target < 0) {
        m_bof = true;
        return;
    }
    d->moveAfterScroll(target, false, false);
}

// Moves to a visible position. One out of range gives false before any pending edit is touched;
// the current one gives true without posting or cancelling.
bool Query::moveTo(int row)
{
    d->checkActive();
    if (row < 0 || row >= recordCount())
        return false;
    if (row == recNo())
        return true;
    // Leaving an untouched new row drops it, and the rows after it move up.
    const int insertedAt = m_state == State::Insert ? recNo() : -1;
    const int before = recordCount();
    checkBrowseMode();
    // With five rows, the untouched new one at 2, a move to 4 leaves four rows after the cancel,
    // so the target becomes 3. If the new row was posted, the count stays five and nothing shifts.
    if (insertedAt >= 0 && recordCount() < before && row > insertedAt)
        --row;
    d->moveAfterScroll(d->toPhysical(row), false, false);
    return true;
}

int Query::recordCount() const
{
    return isActive() ? d->count() : 0;
}

int Query::recNo() const
{
    return isActive() ? d->toVisible(d->current) : -1;
}

// Searches from the first row, not from the current one, and skips rows deleted in the cache.
// Several names are separated by ";" and take a list of values in the same order. Without a match
// the current row stays, though a pending edit has already been posted or cancelled.
bool Query::locate(const QString &fieldName, const QVariant &value)
{
    d->checkActive();
    checkBrowseMode();
    const QStringList names = fieldName.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<int> columns;
    std::vector<QVariant> wanted;
    const QVariantList values = names.size() > 1 ? value.toList() : QVariantList{value};
    for (int i = 0; i < names.size(); ++i) {
        Field &field = fieldByName(names.at(i).trimmed());
        columns.push_back(field.index());
        // Converted to the type of the column first, so the comparison below is between values of
        // one type.
        wanted.push_back(Field::convert(values.value(i), field.dataType()));
    }
    for (int p = 0; p < int(d->rows.size()); ++p) {
        const Row &row = d->rows[p];
        if (row.status == UpdateStatus::Deleted)
            continue;
        bool match = true;
        for (size_t i = 0; i < columns.size() && match; ++i) {
            const QVariant &have = row.values[columns[i]];
            // Null matches only null: a null cell against a wanted 0 fails on the first test.
            match = have.isNull() == wanted[i].isNull() && (have.isNull() || have == wanted[i]);
        }
        if (match) {
            d->moveAfterScroll(p, false, false);
            return true;
        }
    }
    return false;
}


// The edit buffer comes first, so unposted input is what callers read. With no current row the
// result is a null of the field's type; a closed dataset or a bad column gives an invalid
// QVariant.
QVariant Query::currentValue(int column) const
{
    if (!isActive() || column < 0 || column >= fieldCount())
        return {};
    if (d->editing())
        return d->buffer[column];
    if (d->current < 0)
        return QVariant(QMetaType(d->fields[column]->dataType()));
    return d->rows[d->current].values[column];
}

// A row being inserted, or inserted in the cache, has no earlier value, so it gives a typed null.
// Otherwise the value comes from the row held and not from the edit buffer.
QVariant Query::currentOldValue(int column) const
{
    if (!isActive() || column < 0 || column >= fieldCount())
        return {};
    if (d->current < 0 || m_state == State::Insert)
        return QVariant(QMetaType(d->fields[column]->dataType()));
    const Row &row = d->rows[d->current];
    if (row.status == UpdateStatus::Inserted)
        return QVariant(QMetaType(d->fields[column]->dataType()));
    return d->readValues(row)[column];
}

// A blob set during this edit counts as changed even when the new value equals the old. Outside
// that, a cached new row counts when the blob is not null, and a row without an original has no
// cached change to compare.
bool Query::currentBlobModified(int column) const
{
    if (!isActive() || column < 0 || column >= fieldCount())
        return false;
    if (d->editing() && d->blobTouched[column])
        return true;
    if (d->current < 0 || m_state == State::Insert)
        return false;
    const Row &row = d->rows[d->current];
    if (row.status == UpdateStatus::Inserted)
        return !currentValue(column).isNull();
    if (row.original.empty())
        return false;
    return currentValue(column) != row.original[column];
}

// Reads a cell without moving the current row. The row under edit is read from the buffer, so a
// grid shows input before it is posted.
QVariant Query::valueAt(int row, int column) const
{
    if (!isActive() || column < 0 || column >= fieldCount())
        return {};
    const int physical = d->toPhysical(row);
    if (physical < 0)
        return {};
    if (physical == d->current && d->editing())
        return d->buffer[column];
    return d->rows[physical].values[column];
}

} // namespace zepra::db
