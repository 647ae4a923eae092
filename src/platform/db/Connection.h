#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

struct sqlite3;
struct pg_conn;

namespace zepra::db {

// Where a connection goes. SQLite: a folder of database files, one per
// schema ("zepra_fin.db" is attached as zepra_fin). PostgreSQL: a libpq
// connection string.
struct ConnectionSettings {
    enum class Engine { SQLite, PostgreSQL };

    Engine engine = Engine::SQLite;
    QString location;
    QString userName; // SQLite: the login the session reports
    QString password; // PostgreSQL: sent when the string has none

    // "SERVER NAME" of a database parameter list: "postgresql:<conninfo>"
    // selects PostgreSQL, "sqlite:<folder>" or a bare folder SQLite.
    static ConnectionSettings fromServerName(const QString &serverName,
                                             const QString &userName = {},
                                             const QString &password = {});
};

// Opens a Qt SQL connection under connectionName, ready for the ERP's SQL:
// on SQLite the schema files attached, LIKE case-sensitive, nextval, upper,
// lower and session_user registered plus every added initializer; on
// PostgreSQL numeric values read as double and standard_conforming_strings
// on (the connection is refused when the server keeps it off). Throws
// DbError on failure.
QSqlDatabase openConnection(const QString &connectionName, const ConnectionSettings &settings);

// Throws DbError unless a PostgreSQL session reads backslashes in literals
// as plain characters (standard_conforming_strings on), which quoted
// literals rely on. Nothing to check on SQLite.
void requireStandardConformingStrings(const QSqlDatabase &connection);

// Closes and removes a connection opened by openConnection.
void closeConnection(const QString &connectionName);

// Work run on every SQLite connection opened from now on, after the
// built-in functions are registered (the server routines hook in here).
using SqliteInitializer = std::function<void(sqlite3 *, const ConnectionSettings &)>;
void addSqliteInitializer(const QString &key, SqliteInitializer initializer);

// The driver handles behind a Qt connection, or nullptr for another engine.
sqlite3 *sqliteHandle(const QSqlDatabase &connection);
::pg_conn *postgresHandle(const QSqlDatabase &connection);

} // namespace zepra::db
