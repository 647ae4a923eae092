/*
 * Prepares the database session for the plug-in and passes parameters to it through a table.
 * sessionParameters() turns what the host knows into ordered rows, and write() replaces the
 * prefixed rows in the table with them. startSession() and sessionUser() run engine-specific SQL
 * taken from a dialect chosen by the connection's driver. Failed statements surface as DbError.
 */
#include "SessionParameters.h"

#include "src/platform/db/Connection.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/PostgresDialect.h"
#include "src/platform/db/SqliteDialect.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace zepra::shell {

const QString SessionParameters::prefix = QStringLiteral("*BDE*");

namespace {

void run(QSqlQuery &query)
{
    if (!query.exec())
        throw db::DbError::from(query.lastError());
}

void run(const QSqlDatabase &connection, const QString &statement)
{
    QSqlQuery query(connection);
    if (!query.exec(statement))
        throw db::DbError::from(query.lastError());
}

// Any driver other than QPSQL is treated as SQLite.
std::unique_ptr<db::Dialect> dialectOf(const QSqlDatabase &connection)
{
    if (connection.driverName() == QLatin1String("QPSQL"))
        return std::make_unique<db::PostgresDialect>();
    return std::make_unique<db::SqliteDialect>();
}

// Asked of the engine: whoever shares the connection may have begun one.
bool inTransaction(const QSqlDatabase &connection)
{
    // SQLite switches autocommit off between BEGIN and the end of the transaction, so 0 means one
    // is open.
    if (sqlite3 *handle = db::sqliteHandle(connection))
        return sqlite3_get_autocommit(handle) == 0;
    // Anything but idle counts, including a transaction that has failed and still waits for its
    // rollback.
    if (PGconn *handle = db::postgresHandle(connection))
        return PQtransactionStatus(handle) != PQTRANS_IDLE;
    return false;
}

} // namespace

void SessionParameters::add(const QString &name, const QString &value)
{
    // Numbering starts at 1 and continues from the last row, not from the highest order: after a
    // row added with 7.5 comes 8.5.
    add(name, value, m_rows.isEmpty() ? 1 : m_rows.last().order + 1);
}

void SessionParameters::add(const QString &name, const QString &value, double order)
{
    m_rows.append({name, value, order});
}

void SessionParameters::write(const QSqlDatabase &connection) const
{
    // SQLite rejects a BEGIN inside a transaction. If one is already open, these statements join
    // it, and committing or rolling back stays with the caller.
    const bool ownTransaction = !inTransaction(connection);
    if (ownTransaction)
        run(connection, QStringLiteral("BEGIN"));
    try {
        // Rows a crashed session left behind would reach the plug-in too.
        QSqlQuery remove(connection);
        // The asterisks of the prefix are ordinary characters to LIKE; only the appended percent
        // sign is a wildcard.
        remove.prepare(QStringLiteral("DELETE FROM zepra.zepra_session WHERE name LIKE :prefix"));
        remove.bindValue(QStringLiteral(":prefix"), QString(prefix + QLatin1Char('%')));
        run(remove);

        QSqlQuery insert(connection);
        insert.prepare(QStringLiteral("INSERT INTO zepra.zepra_session (name, c_value, n_value) "
                                      "VALUES (:name, :c_value, :n_value)"));
        for (const Row &row : m_rows) {
            insert.bindValue(QStringLiteral(":name"), QString(prefix + row.name));
            insert.bindValue(QStringLiteral(":c_value"), row.value);
            insert.bindValue(QStringLiteral(":n_value"), row.order);
            run(insert);
        }
        if (ownTransaction)
            run(connection, QStringLiteral("COMMIT"));
    } catch (...) {
        if (ownTransaction) {
            // The result of the rollback is ignored on purpose of the rethrow below: the caller
            // gets the first error, not one from cleaning up.
            QSqlQuery rollback(connection);
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
        throw;
    }
}

SessionParameters sessionParameters(const HostSession &session)
{
    QString serverName = session.serverName;
    const QString pg = QStringLiteral("postgresql:");
    if (serverName.startsWith(pg, Qt::CaseInsensitive))
        serverName = pg + withoutPassword(serverName.mid(pg.size()));

    SessionParameters parameters;
    parameters.add(QStringLiteral("SERVER NAME"), serverName);
    parameters.add(QStringLiteral("USER NAME"), session.userName);
    // Tests for null, not for empty: an empty but non-null language would still be written as a
    // row.
    if (!session.language.isNull())
        parameters.add(QStringLiteral("LANGUAGE"), session.language);
    parameters.add(QStringLiteral("DEFAULT COMPANY"), session.defaultCompany);
    return parameters;
}

QString sessionUser(const QSqlDatabase &connection)
{
    QSqlQuery query(connection);
    // A statement that runs but returns no row is treated as an error as well.
    if (!query.exec(QStringLiteral("SELECT ") + dialectOf(connection)->currentUser()) || !query.next())
        throw db::DbError::from(query.lastError());
    return query.value(0).toString();
}

void startSession(const QSqlDatabase &connection, double company)
{
    const auto dialect = dialectOf(connection);
    run(connection, dialect->routineStatement(QStringLiteral("zepra.set_nls_parameters")));
    QSqlQuery setCompany(connection);
    setCompany.prepare(dialect->routineStatement(QStringLiteral("zepra.pkg_zepra.set_empresa"),
                                                 {QStringLiteral(":empresa")}));
    setCompany.bindValue(QStringLiteral(":empresa"), company);
    run(setCompany);
}

QString withoutPassword(const QString &conninfo)
{
    const QString text = conninfo.trimmed();
    if (text.startsWith(QLatin1String("postgres://")) || text.startsWith(QLatin1String("postgresql://"))) {
        QUrl url(text);
        url.setPassword(QString());
        QUrlQuery query(url);
        query.removeAllQueryItems(QStringLiteral("password"));
        url.setQuery(query);
        return url.toString();
    }
    // key=value pairs; a value may be quoted with single quotes and escapes.
    static const QRegularExpression password(
        QStringLiteral("(^|\\s)password\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S*)\\s*"));
    QString result = text;
    // Puts back only the blank in front of the pair, so its neighbours stay separated: "host=h
    // password='a b' dbname=d" becomes "host=h dbname=d".
    result.replace(password, QStringLiteral("\\1"));
    return result.trimmed();
}

} // namespace zepra::shell
