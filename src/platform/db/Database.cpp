/*
 * Runs statements on a Qt connection known by name, either opened here or attached from the host.
 * m_connectionName is the link to Qt's registry, and m_ownConnection decides whether close()
 * removes the connection or just lets go of it. connection() opens on demand, and dialect(),
 * inTransaction() and runCommand() reach the engine through it. The dialect is cached for the
 * current connection, so attaching, detaching, opening and closing reset it.
 */
#include "Database.h"

#include "Connection.h"
#include "DbError.h"
#include "PostgresDialect.h"
#include "Query.h"
#include "SqliteDialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace zepra::db {

Database::Database(const QString &databaseName, QObject *parent)
    : QObject(parent), m_name(databaseName)
{
}

Database::~Database()
{
    close();
}

void Database::setParams(const QString &text)
{
    m_params = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : m_params)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
}

QString Database::param(const QString &name) const
{
    for (const QString &line : m_params) {
        // Splits at the first '=' alone, so a value may hold more of them: "SERVER
        // NAME=postgresql:host=db port=5432" gives "postgresql:host=db port=5432". The first
        // matching line wins.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::attach(const QString &connectionName)
{
    if (isConnected())
        close();
    // The false keeps Qt from opening the connection itself; the host must have done so.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("A conexão \"%1\" não está aberta.").arg(connectionName));
    m_connectionName = connectionName;
    m_attached = true;
    m_ownConnection = false;
    m_dialect.reset();
}

void Database::detach()
{
    // A connection of its own is left alone here; close() is what ends that one.
    if (!m_attached)
        return;
    m_attached = false;
    m_connectionName.clear();
    m_dialect.reset();
}

void Database::open()
{
    if (isConnected())
        return;
    const ConnectionSettings settings = ConnectionSettings::fromServerName(
        param(QStringLiteral("SERVER NAME")), param(QStringLiteral("USER NAME")), param(QStringLiteral("PASSWORD")));
    if (settings.location.isEmpty())
        throw DbError(QStringLiteral("O banco de dados \"%1\" não tem servidor configurado (SERVER NAME).").arg(m_name));
    // Qt replaces a connection when another is added under the same name, so each one opened here
    // gets a random name.
    const QString connectionName = QStringLiteral("zepra-own-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    openConnection(connectionName, settings);
    m_connectionName = connectionName;
    // Set before afterConnect runs, so that the hook can already use the connection and close()
    // removes it if the hook throws.
    m_ownConnection = true;
    m_dialect.reset();
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Database::close()
{
    // Datasets go first: Qt expects no query to be left on a connection that is being removed.
    closeDataSets();
    if (m_ownConnection) {
        closeConnection(m_connectionName);
        m_ownConnection = false;
        m_connectionName.clear();
    }
    detach();
    m_dialect.reset();
}

bool Database::isConnected() const
{
    if (m_connectionName.isEmpty())
        return false;
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection()
{
    if (!isConnected())
        open();
    return QSqlDatabase::database(m_connectionName, false);
}

const Dialect &Database::dialect()
{
    if (!m_dialect) {
        const QSqlDatabase db = connection();
        if (db.driverName() == QLatin1String("QPSQL"))
            m_dialect = std::make_unique<PostgresDialect>();
        else
            m_dialect = std::make_unique<SqliteDialect>();
    }
    return *m_dialect;
}

bool Database::inTransaction()
{
    const QSqlDatabase db = connection();
    if (sqlite3 *handle = sqliteHandle(db))
        return sqlite3_get_autocommit(handle) == 0;
    if (PGconn *handle = postgresHandle(db)) {
        // A failed transaction counts as open too, because PostgreSQL refuses other work until it
        // is rolled back.
        const PGTransactionStatusType status = PQtransactionStatus(handle);
        return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
    }
    throw DbError(QStringLiteral("O banco de dados \"%1\" usa um driver sem suporte.").arg(m_name));
}

void Database::startTransaction()
{
    // Inside an open transaction a second BEGIN is an error on SQLite but just a warning on
    // PostgreSQL; inTransaction() tells beforehand.
    runCommand(QStringLiteral("BEGIN"));
}

void Database::startWriteTransaction()
{
    runCommand(sqliteHandle(connection()) ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

void Database::commit()
{
    runCommand(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    runCommand(QStringLiteral("ROLLBACK"));
}

void Database::execute(const QString &statement)
{
    runCommand(statement);
}

void Database::runCommand(const QString &statement)
{
    QSqlQuery query(connection());
    if (!query.exec(statement))
        throw DbError::from(query.lastError());
}

void Database::addDataSet(Query *query)
{
    // The pointer is borrowed: a query has to be removed before it is destroyed, or
    // closeDataSets() would call into freed memory.
    m_dataSets.push_back(query);
}

void Database::removeDataSet(Query *query)
{
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), query), m_dataSets.end());
}

void Database::closeDataSets()
{
    // Closing may make a dataset unregister itself: walk a copy.
    const std::vector<Query *> dataSets = m_dataSets;
    for (Query *query : dataSets)
        query->close();
}

} // namespace zepra::db
