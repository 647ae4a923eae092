#include "Query.h"

#include "Database.h"
#include "DbError.h"
#include "SqlParameters.h"
#include "UpdateSql.h"

#include <QPointer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>

namespace zepra::db {

namespace {

const QString kReadOnly = QStringLiteral("O conjunto de dados não pode ser alterado.");
const QString kChangedByOther = QStringLiteral("O registro foi alterado ou excluído por outro usuário.");
const QString kNotEditing = QStringLiteral("O conjunto de dados não está em modo de edição ou inserção.");
const QString kClosed = QStringLiteral("Operação não permitida com o conjunto de dados fechado.");
const QString kEmpty = QStringLiteral("Operação não permitida com o conjunto de dados vazio.");

QString errorText(const QSqlError &error)
{
    return error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
}

using ValueOf = std::function<QVariant(const QString &name)>;

DbError missingParameter(const QString &name)
{
    return DbError(QStringLiteral("Nenhum valor para o parâmetro '%1'.").arg(name));
}

// Runs a statement with named parameters on q; every value is looked up
// before the engine sees the statement, so a missing one costs nothing.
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
        for (const QString &name : parsed.names())
            values.append(dialect.toEngine(valueOf(name)));
        if (!q.prepare(parsed.text()))
            throw DbError(errorText(q.lastError()));
        for (const QVariant &value : values)
            q.addBindValue(value);
        ok = q.exec();
    }
    if (!ok)
        throw DbError(errorText(q.lastError()));
}

// The field type a SQLite column declaration stands for; UnknownType when
// the column has none (an expression).
QMetaType::Type sqliteDeclaredType(const char *declared)
{
    if (!declared || !*declared)
        return QMetaType::UnknownType;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("INT"))
        return QMetaType::LongLong;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return QMetaType::QString;
    if (type.contains("BLOB") || type.contains("BYTEA") || type.contains("BINARY"))
        return QMetaType::QByteArray;
    if (type.startsWith("TIMESTAMP") || type.startsWith("DATETIME"))
        return QMetaType::QDateTime;
    if (type.startsWith("DATE"))
        return QMetaType::QDate;
    if (type.startsWith("BOOL"))
        return QMetaType::Bool;
    if (type.contains("NUM") || type.contains("DEC") || type.contains("REAL")
        || type.contains("DOUB") || type.contains("FLOA") || type.contains("MONEY"))
        return QMetaType::Double;
    return QMetaType::QString;
}

// Field type for a type the driver reports; integers are all 64-bit so
// that both engines give the same types.
QMetaType::Type driverType(int type)
{
    if (Field::isIntegerType(type))
        return QMetaType::LongLong;
    switch (type) {
    case QMetaType::Float:
        return QMetaType::Double;
    case QMetaType::UnknownType:
        return QMetaType::QString;
    default:
        return QMetaType::Type(type);
    }
}

int number(const QString &s, int from, int length)
{
    int value = 0;
    for (int i = from; i < from + length; ++i) {
        if (!s.at(i).isDigit())
            return -1;
        value = value * 10 + s.at(i).digitValue();
    }
    return value;
}

// Exactly 'yyyy-MM-dd', a real day.
bool isIsoDay(const QString &s)
{
    return s.size() == 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')
        && QDate::isValid(number(s, 0, 4), number(s, 5, 2), number(s, 8, 2));
}

// Exactly 'yyyy-MM-dd HH:mm:ss' (or with 'T'), a real moment.
bool isIsoMoment(const QString &s)
{
    return s.size() == 19 && isIsoDay(s.left(10))
        && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'))
        && s.at(13) == QLatin1Char(':') && s.at(16) == QLatin1Char(':')
        && QTime::isValid(number(s, 11, 2), number(s, 14, 2), number(s, 17, 2));
}

} // namespace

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
            throw DbError(kClosed);
    }

    void checkCanModify() const
    {
        if (!q->m_cachedUpdates && !q->m_updateSql)
            throw DbError(kReadOnly);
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

    ValueOf paramLookup() const
    {
        return [this](const QString &name) {
            const auto it = q->m_params.constFind(SqlParameters::key(name));
            if (it == q->m_params.constEnd())
                throw missingParameter(name);
            return *it;
        };
    }

    // Runs one statement of the update object for a row: ":FIELD" takes the
    // new value, ":OLD_FIELD" the value read. Returns the rows it touched.
    int runUpdate(const QStringList &statement, const std::vector<QVariant> &newValues,
                  const std::vector<QVariant> *oldValues)
    {
        const QString text = statement.join(QLatin1Char('\n'));
        if (text.trimmed().isEmpty())
            throw DbError(QStringLiteral("Não há comando para gravar a alteração do registro."));
        const ValueOf valueOf = [&](const QString &name) -> QVariant {
            const QString key = SqlParameters::key(name);
            if (key.startsWith(QLatin1String("old_"))) {
                const auto it = fieldIndex.constFind(key.mid(4));
                if (it != fieldIndex.constEnd()) {
                    if (oldValues)
                        return (*oldValues)[*it];
                    return QVariant(QMetaType(fields[*it]->dataType()));
                }
            }
            const auto it = fieldIndex.constFind(key);
            if (it == fieldIndex.constEnd())
                throw missingParameter(name);
            return newValues[*it];
        };
        QSqlQuery query(database->connection());
        query.setForwardOnly(true);
        runStatement(query, *database, text, valueOf);
        return std::max(0, query.numRowsAffected());
    }

    const std::vector<QVariant> &readValues(const Row &row) const
    {
        return row.original.empty() ? row.values : row.original;
    }

    void buildFields(const QSqlRecord &record, const std::vector<QMetaType::Type> &types)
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

    // The type of a column without a declared type, from its values: whole
    // numbers, numbers, ISO days, ISO day-times, bytes or else text.
    QMetaType::Type inferType(int column) const
    {
        bool integer = false, real = false, day = false, moment = false, bytes = false;
        for (const Row &row : rows) {
            const QVariant &value = row.values[column];
            if (value.isNull())
                continue;
            switch (value.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
                integer = true;
                break;
            case QMetaType::Double:
                real = true;
                break;
            case QMetaType::QByteArray:
                bytes = true;
                break;
            case QMetaType::QString: {
                const QString text = value.toString();
                if (isIsoDay(text))
                    day = true;
                else if (isIsoMoment(text))
                    moment = true;
                else
                    return QMetaType::QString;
                break;
            }
            default:
                return QMetaType::QString;
            }
        }
        const bool number = integer || real;
        const bool date = day || moment;
        if (int(number) + int(date) + int(bytes) > 1)
            return QMetaType::QString;
        if (number)
            return real ? QMetaType::Double : QMetaType::LongLong;
        if (date)
            return moment ? QMetaType::QDateTime : QMetaType::QDate;
        return bytes ? QMetaType::QByteArray : QMetaType::QString;
    }

    void convertColumn(int column, QMetaType::Type type)
    {
        for (Row &row : rows) {
            QVariant &value = row.values[column];
            if (value.typeId() != type || value.isNull())
                value = Field::convert(value, type);
        }
    }

    void startInsert(int physical, int returnTo);
    void dropInsertedRow();
    void moveAfterScroll(int physical, bool bof, bool eof);
};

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

    const QString statement = sqlText();
    QSqlDatabase connection = database().connection();
    const bool sqlite = connection.driverName() == QLatin1String("QSQLITE");
    std::vector<Row> rows;
    QSqlRecord record;
    std::vector<QMetaType::Type> types;
    {
        QSqlQuery query(connection);
        query.setForwardOnly(true);
        query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        runStatement(query, database(), statement, d->paramLookup());
        if (!query.isSelect())
            throw DbError(QStringLiteral("O comando não devolve registros."));
        record = query.record();
        const int columns = record.count();
        types.resize(columns);
        sqlite3_stmt *handle = nullptr;
        if (sqlite) {
            const QVariant h = query.result()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                handle = *static_cast<sqlite3_stmt *const *>(h.constData());
        }
        for (int c = 0; c < columns; ++c) {
            types[c] = sqlite ? (handle ? sqliteDeclaredType(sqlite3_column_decltype(handle, c))
                                        : QMetaType::UnknownType)
                              : driverType(record.field(c).metaType().id());
        }
        while (query.next()) {
            Row row;
            row.values.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.values.push_back(query.value(c));
            rows.push_back(std::move(row));
        }
        if (query.lastError().type() != QSqlError::NoError)
            throw DbError(errorText(query.lastError()));
        // Nothing stays open on the connection, so a commit finds no
        // statement in progress.
        query.finish();
    }

    d->rows = std::move(rows);
    for (int c = 0; c < int(types.size()); ++c) {
        if (types[c] == QMetaType::UnknownType)
            types[c] = d->inferType(c);
        d->convertColumn(c, types[c]);
    }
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

int Query::execSql()
{
    QSqlQuery query(database().connection());
    query.setForwardOnly(true);
    runStatement(query, database(), sqlText(), d->paramLookup());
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
        wanted.push_back(Field::convert(values.value(i), field.dataType()));
    }
    for (int p = 0; p < int(d->rows.size()); ++p) {
        const Row &row = d->rows[p];
        if (row.status == UpdateStatus::Deleted)
            continue;
        bool match = true;
        for (size_t i = 0; i < columns.size() && match; ++i) {
            const QVariant &have = row.values[columns[i]];
            match = have.isNull() == wanted[i].isNull() && (have.isNull() || have == wanted[i]);
        }
        if (match) {
            d->moveAfterScroll(p, false, false);
            return true;
        }
    }
    return false;
}

void Query::Private::startInsert(int physical, int returnTo)
{
    Row row;
    row.values = nulls();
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
    q->m_state = State::Browse;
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
    d->buffer = d->rows[d->current].values;
    d->blobTouched.assign(d->fields.size(), false);
    d->modified = false;
    d->setState(State::Edit);
    d->fire(afterEdit);
}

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
            throw DbError(kReadOnly);
        if (inserting) {
            d->runUpdate(m_updateSql->insertSql, d->buffer, nullptr);
        } else if (d->runUpdate(m_updateSql->modifySql, d->buffer, &row.values) == 0) {
            throw DbError(kChangedByOther);
        }
        row.values = d->buffer;
    } else if (inserting) {
        row.values = d->buffer;
        row.status = UpdateStatus::Inserted;
        row.changeOrder = ++d->changeCounter;
    } else {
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
    if (!inserting)
        emit rowChanged(recNo());
    d->fire(afterCancel);
    if (inserting)
        d->fire(afterScroll);
}

void Query::remove()
{
    d->checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        throw DbError(kEmpty);
    d->checkCanModify();
    d->fire(beforeDelete);
    const int removed = recNo();
    Row &row = d->rows[d->current];
    bool erase = true;
    if (!m_cachedUpdates) {
        if (!m_updateSql)
            throw DbError(kReadOnly);
        if (d->runUpdate(m_updateSql->deleteSql, row.values, &row.values) == 0)
            throw DbError(kChangedByOther);
    }
    emit rowAboutToBeRemoved(removed);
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
    if (d->modified)
        post();
    else
        cancel();
}

bool Query::isModified() const
{
    return d->editing() && d->modified;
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
    return std::any_of(d->rows.begin(), d->rows.end(),
                       [](const Row &row) { return row.status != UpdateStatus::Unmodified; });
}

void Query::applyUpdates()
{
    if (!isActive() || !m_cachedUpdates)
        return;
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
        throw DbError(kReadOnly);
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
            if (d->runUpdate(m_updateSql->modifySql, row->values, &row->original) == 0)
                throw DbError(kChangedByOther);
            break;
        case UpdateStatus::Deleted:
            if (d->runUpdate(m_updateSql->deleteSql, row->values, &row->original) == 0)
                throw DbError(kChangedByOther);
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
        if (p == currentPhysical)
            newCurrent = int(restored.size());
        if (row.status == UpdateStatus::Inserted)
            continue;
        if (row.status != UpdateStatus::Unmodified) {
            row.values = std::move(row.original);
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
    emit rowsReset();
    emit currentRowChanged();
}

Query::UpdateStatus Query::updateStatus() const
{
    if (!isActive() || d->current < 0)
        return UpdateStatus::Unmodified;
    return d->rows[d->current].status;
}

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

void Query::setCurrentValue(int column, const QVariant &value)
{
    d->checkActive();
    if (!d->editing())
        throw DbError(kNotEditing);
    Field &target = field(column);
    bool ok = true;
    // An empty text is a null, as on the ERP's server.
    const QVariant converted = Field::convert(value, target.dataType(), &ok);
    if (!ok) {
        throw DbError(QStringLiteral("'%1' não é um valor válido para o campo '%2'.")
                          .arg(value.toString(), target.fieldName()));
    }
    const bool emptyText = converted.typeId() == QMetaType::QString && !converted.isNull()
        && converted.toString().isEmpty();
    d->buffer[column] = emptyText ? QVariant(QMetaType(QMetaType::QString)) : converted;
    if (target.isBlob())
        d->blobTouched[column] = true;
    d->modified = true;
    emit rowChanged(recNo());
}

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
