#pragma once

#include <QSqlDatabase>
#include <QString>

// The database side of the ERP that the plug-in relies on: schema, stored
// routines and the demo data, for both engines.
namespace zepra::server {

// Registers the server routines on every SQLite connection opened from now
// on (call once per process, before opening connections).
void installSqliteRoutines();

// Creates a fresh embedded database in folder (absent or empty): schema,
// routines and demo data. Throws zepra::db::DbError.
void createEmbeddedDatabase(const QString &folder);

// Loads schema, routines and demo data into the empty PostgreSQL database
// behind the connection. Throws zepra::db::DbError.
void loadPostgresDatabase(const QSqlDatabase &connection);

} // namespace zepra::server
