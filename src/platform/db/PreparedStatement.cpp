/*
 * Runs SQL with named parameters straight on the connection, either as a statement kept for many
 * runs or as a single select whose rows go to a callback. SqlParameters splits the text into what
 * the engine reads and a list of names, one per placeholder; values then pass through the dialect
 * and are bound by position. The two ways differ on a name without a value: the kept statement
 * binds null, the select throws.
 */
#include "PreparedStatement.h"

#include "Database.h"
#include "DbError.h"
#include "SqlParameters.h"

#include <QSqlError>

namespace zepra::db {

PreparedStatement::PreparedStatement(Database &database, const QString &statement)
    : m_database(database), m_query(database.connection())
{
    const SqlParameters parsed = SqlParameters::parse(statement);
    m_engineText = parsed.text();
    m_names = parsed.names();
    // Folded once here, so each run looks values up without folding again.
    for (QString &name : m_names)
        name = SqlParameters::key(name);
    m_query.setForwardOnly(true);
}

void PreparedStatement::setParam(const QString &name, const QVariant &value)
{
    m_values.insert(SqlParameters::key(name), value);
}

void PreparedStatement::exec()
{
    // Prepared on the first run; the flag is set only after success, so a failed prepare is tried
    // again next time.
    if (!m_prepared) {
        if (!m_query.prepare(m_engineText))
            throw DbError::from(m_query.lastError());
        m_prepared = true;
    }
    const Dialect &dialect = m_database.dialect();
    for (int i = 0; i < m_names.size(); ++i)
        m_query.bindValue(i, dialect.toEngine(m_values.value(m_names.at(i))));
    if (!m_query.exec())
        throw DbError::from(m_query.lastError());
    // Done with this row: nothing stays in progress when the run commits.
    m_query.finish();
}

void forEachRow(Database &database, const QString &statement, const QHash<QString, QVariant> &params,
                const std::function<void(const QSqlQuery &)> &onRow)
{
    const SqlParameters parsed = SqlParameters::parse(statement);
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok = false;
    if (parsed.names().isEmpty()) {
        ok = query.exec(parsed.text());
    } else {
        if (!query.prepare(parsed.text()))
            throw DbError::from(query.lastError());
        const Dialect &dialect = database.dialect();
        // Parameter names compare without letter case, whatever the caller's keys.
        QHash<QString, QVariant> byKey;
        for (auto param = params.constBegin(); param != params.constEnd(); ++param)
            byKey.insert(SqlParameters::key(param.key()), param.value());
        for (int i = 0; i < parsed.names().size(); ++i) {
            const QString key = SqlParameters::key(parsed.names().at(i));
            // Looked up with constFind to tell a missing name, which throws, from a null value,
            // which is bound.
            const auto it = byKey.constFind(key);
            if (it == byKey.constEnd())
                throw DbError(QStringLiteral("Nenhum valor para o parâmetro '%1'.").arg(parsed.names().at(i)));
            query.bindValue(i, dialect.toEngine(*it));
        }
        ok = query.exec();
    }
    if (!ok)
        throw DbError::from(query.lastError());
    while (query.next())
        onRow(query);
    // next() returns false both at the end and on a failure; only the error tells them apart. Rows
    // read before a failure have already reached onRow.
    if (query.lastError().type() != QSqlError::NoError)
        throw DbError::from(query.lastError());
    query.finish();
}

} // namespace zepra::db
