/*
 * Builds and tears down test databases, as PostgreSQL copies of a shared template or as SQLite
 * files in a temporary folder. The constructor picks the engine from the environment, creates the
 * database, keeps its settings and opens the main session; later sessions reuse those settings. On
 * PostgreSQL a short-lived admin session on the postgres database makes the copy, and another
 * drops it in the destructor. Queries have to be gone before their connection is closed, which
 * explains the inner scopes.
 */
#include "TestDatabase.h"

#include "db/ServerDatabase.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <stdexcept>

namespace {

std::atomic<int> counter{0};

// The process id separates parallel test processes and the counter separates calls within one,
// whatever the prefix: test_4711_0 may be followed by admin_4711_1.
QString uniqueName(const QString &prefix)
{
    return QStringLiteral("%1_%2_%3").arg(prefix).arg(QCoreApplication::applicationPid()).arg(counter++);
}

QString serverConnInfo()
{
    const QString conninfo = qEnvironmentVariable("ZEPRA_TEST_PG");
    // Unset and empty are treated alike: the run stops here instead of falling back to SQLite.
    if (conninfo.isEmpty())
        throw std::runtime_error("ZEPRA_TEST_ENGINE=postgres needs ZEPRA_TEST_PG (a libpq connection string)");
    return conninfo;
}

// Points a connection string at another database: "host=localhost dbname=app user=me" with
// postgres becomes "host=localhost user=me dbname=postgres".
QString withDatabase(QString conninfo, const QString &dbname)
{
    QStringList parts = conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const QString &p) { return p.startsWith(QLatin1String("dbname=")); }),
                parts.end());
    parts << QStringLiteral("dbname=") + dbname;
    return parts.join(QLatin1Char(' '));
}

void execOrThrow(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw zepra::db::DbError(query.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
}

// Every test database is a copy of one template loaded once per cluster; an
// advisory lock keeps parallel test processes from loading it twice.
void ensureTemplate(QSqlQuery &admin, const QString &serverInfo)
{
    // PostgreSQL scopes advisory locks to one database, so every process has to take this one from
    // the same database; the constructor always connects to postgres.
    execOrThrow(admin, QStringLiteral("SELECT pg_advisory_lock(774411)"));
    // Releases the lock on the early return and on exceptions too. It needs the session that took
    // the lock, hence the reference to the same query.
    struct Unlock {
        QSqlQuery &q;
        ~Unlock() { q.exec(QStringLiteral("SELECT pg_advisory_unlock(774411)")); }
    } unlock{admin};
    execOrThrow(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = 'zepra_template'"));
    if (admin.next())
        return;
    // Loading happens under a provisional name, so zepra_template exists only once it is complete
    // and the check above can rely on the name alone.
    execOrThrow(admin, QStringLiteral("CREATE DATABASE zepra_template_loading"));
    {
        zepra::db::ConnectionSettings settings;
        settings.engine = zepra::db::ConnectionSettings::Engine::PostgreSQL;
        settings.location = withDatabase(serverInfo, QStringLiteral("zepra_template_loading"));
        const QString name = uniqueName(QStringLiteral("template"));
        try {
            zepra::server::loadPostgresDatabase(zepra::db::openConnection(name, settings));
        } catch (...) {
            zepra::db::closeConnection(name);
            admin.exec(QStringLiteral("DROP DATABASE zepra_template_loading"));
            throw;
        }
        // PostgreSQL refuses to rename a database that still has sessions, so the loading
        // connection has to end first.
        zepra::db::closeConnection(name);
    }
    execOrThrow(admin, QStringLiteral("ALTER DATABASE zepra_template_loading RENAME TO zepra_template"));
}

} // namespace

bool TestDatabase::usesPostgres()
{
    // An unset variable or any other value selects SQLite.
    return qEnvironmentVariable("ZEPRA_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0;
}

QString TestDatabase::engineName()
{
    return usesPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

TestDatabase::TestDatabase()
{
    m_connectionName = uniqueName(QStringLiteral("test"));
    if (usesPostgres()) {
        const QString serverInfo = serverConnInfo();
        const QString adminName = uniqueName(QStringLiteral("admin"));
        {
            zepra::db::ConnectionSettings admin;
            admin.engine = zepra::db::ConnectionSettings::Engine::PostgreSQL;
            admin.location = withDatabase(serverInfo, QStringLiteral("postgres"));
            QSqlQuery query(zepra::db::openConnection(adminName, admin));
            try {
                ensureTemplate(query, serverInfo);
                // The name goes unquoted into CREATE DATABASE, which folds it to lower case, while
                // dbname= is taken literally; a prefix with capitals would not connect.
                m_pgDatabaseName = uniqueName(QStringLiteral("zt"));
                execOrThrow(query, QStringLiteral("CREATE DATABASE %1 TEMPLATE zepra_template").arg(m_pgDatabaseName));
            } catch (...) {
                // Lets go of the connection before it is closed; on the normal path the end of the
                // scope does this.
                query = QSqlQuery();
                zepra::db::closeConnection(adminName);
                throw;
            }
        }
        zepra::db::closeConnection(adminName);
        m_settings.engine = zepra::db::ConnectionSettings::Engine::PostgreSQL;
        m_settings.location = withDatabase(serverInfo, m_pgDatabaseName);
    } else {
        m_folder = std::make_unique<QTemporaryDir>();
        zepra::server::createEmbeddedDatabase(m_folder->path());
        m_settings.engine = zepra::db::ConnectionSettings::Engine::SQLite;
        m_settings.location = m_folder->path();
    }
    zepra::db::openConnection(m_connectionName, m_settings);
}

QString TestDatabase::openAnotherConnection()
{
    const QString name = uniqueName(QStringLiteral("test"));
    zepra::db::openConnection(name, m_settings);
    m_extraConnections << name;
    return name;
}

TestDatabase::~TestDatabase()
{
    for (const QString &name : std::as_const(m_extraConnections))
        zepra::db::closeConnection(name);
    // The SQLite folder is a member, so it is deleted only after this body has closed the sessions
    // using it.
    zepra::db::closeConnection(m_connectionName);
    if (!m_pgDatabaseName.isEmpty()) {
        zepra::db::ConnectionSettings admin;
        admin.engine = zepra::db::ConnectionSettings::Engine::PostgreSQL;
        admin.location = withDatabase(qEnvironmentVariable("ZEPRA_TEST_PG"), QStringLiteral("postgres"));
        const QString adminName = uniqueName(QStringLiteral("admin"));
        try {
            QSqlQuery query(zepra::db::openConnection(adminName, admin));
            // FORCE ends sessions still connected to the database, which would otherwise block the
            // drop. A failed drop is ignored, since a destructor must not throw.
            query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabaseName));
        } catch (...) {
        }
        zepra::db::closeConnection(adminName);
    }
}

QVariant TestDatabase::committedValue(const QString &sql)
{
    zepra::db::Database other{uniqueName(QStringLiteral("Committed"))};
    // The session stays open until this object is destroyed, so each call adds one.
    other.attach(openAnotherConnection());
    QVariant value;
    {
        zepra::db::Query query(other);
        query.setSql(sql);
        query.open();
        // The value is taken out while the query is open, because query and attachment both end
        // before the return.
        value = query.isEmpty() ? QVariant() : query.field(0).value();
    }
    other.detach();
    return value;
}

void TestDatabase::setSessionCompany(zepra::db::Database &database, double company)
{
    zepra::db::Query query(database);
    query.setSql(database.dialect().routineStatement(QStringLiteral("ZEPRA.PKG_ZEPRA.SET_EMPRESA"),
                                                     {QStringLiteral(":empresa")}));
    // The parameter name goes without the colon that marks it in the statement.
    query.setParam(QStringLiteral("empresa"), company);
    query.execSql();
}

void TestDatabase::addTrigger(zepra::db::Database &database, const QString &name, const QString &timing,
                              const QString &table, const QString &pgBody, const QString &sqliteBody)
{
    if (usesPostgres()) {
        // PostgreSQL needs the function before the trigger that calls it. Both texts go into one
        // arg call, so a %1 inside the body is left alone; the body itself cannot contain $$.
        database.execute(
            QStringLiteral("CREATE FUNCTION zepra_fin.%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN %2 END $$")
                .arg(name, pgBody));
        database.execute(QStringLiteral("CREATE TRIGGER %1 %2 ON zepra_fin.%3 FOR EACH ROW EXECUTE FUNCTION zepra_fin.%1()")
                             .arg(name, timing, table));
    } else {
        // SQLite takes the schema on the trigger's name and wants the table name bare.
        database.execute(
            QStringLiteral("CREATE TRIGGER zepra_fin.%1 %2 ON %3 BEGIN %4 END").arg(name, timing, table, sqliteBody));
    }
}

void TestDatabase::dropTrigger(zepra::db::Database &database, const QString &name, const QString &table)
{
    if (usesPostgres()) {
        // The trigger depends on the function, so it goes first. PostgreSQL trigger names belong
        // to a table; SQLite's do not, so table is unused there.
        database.execute(QStringLiteral("DROP TRIGGER %1 ON zepra_fin.%2").arg(name, table));
        database.execute(QStringLiteral("DROP FUNCTION zepra_fin.%1()").arg(name));
    } else {
        database.execute(QStringLiteral("DROP TRIGGER zepra_fin.%1").arg(name));
    }
}
