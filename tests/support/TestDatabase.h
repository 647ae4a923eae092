#pragma once

#include "src/platform/db/Connection.h"

namespace zepra::db { class Database; }

#include <QString>
#include <QVariant>
#include <QTemporaryDir>
#include <memory>

// A fresh database with schema, routines and demo data on the engine the
// run asks for: ZEPRA_TEST_ENGINE=postgres (with ZEPRA_TEST_PG holding a
// libpq connection string to a server) or, by default, embedded SQLite.
// Every instance gets a database of its own, dropped again at the end.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    static bool usesPostgres();
    static QString engineName();

    // The Qt SQL connection opened on it (a session of its own).
    QString connectionName() const { return m_connectionName; }
    const zepra::db::ConnectionSettings &settings() const { return m_settings; }

    // Opens one more session on the same database; closed with this object.
    QString openAnotherConnection();

    // A row trigger named name on zepra_fin.table, with the body each engine
    // speaks (PL/pgSQL statements ending in RETURN, or SQLite statements).
    static void addTrigger(zepra::db::Database &database, const QString &name, const QString &timing,
                           const QString &table, const QString &pgBody, const QString &sqliteBody);
    static void dropTrigger(zepra::db::Database &database, const QString &name, const QString &table);

    // Makes company the session's current company on database.
    static void setSessionCompany(zepra::db::Database &database, double company);

    // The first column of the first row of sql, read in another session, so
    // that only committed work counts; null when there is no row.
    QVariant committedValue(const QString &sql);

private:
    zepra::db::ConnectionSettings m_settings;
    QString m_connectionName;
    QStringList m_extraConnections;
    std::unique_ptr<QTemporaryDir> m_folder; // SQLite
    QString m_pgDatabaseName;                // PostgreSQL
};
