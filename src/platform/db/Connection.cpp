/*
 * Opens and closes named Qt database connections, either to a folder of SQLite files or to a
 * PostgreSQL server. A server name is parsed into settings, whose engine decides which opener
 * openConnection calls. Each opener prepares the session before handing it over, and on failure
 * removes the connection name so that it can be used again. SQLite initializers have to be
 * registered beforehand, since they run only while a connection is being opened.
 */
#include "Connection.h"

#include "DbError.h"
#include "Dialect.h"
#include "DriverMessages.h"
#include "SqliteFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace zepra::db {
namespace {

// The map is created on first use, so registration works even from static initializers that run
// before this file's own. Being a QMap, it also fixes the running order: by key, not by
// registration.
QMap<QString, SqliteInitializer> &sqliteInitializers()
{
    static QMap<QString, SqliteInitializer> initializers;
    return initializers;
}

void runOrThrow(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        throw DbError::from(query.lastError());
}

QSqlDatabase openSqlite(const QString &connectionName, const ConnectionSettings &settings)
{
    // SQLite creates a missing file but not a missing folder, so the folder is checked first to
    // give a clear message.
    const QDir folder(settings.location);
    if (!folder.exists())
        throw DbError(QStringLiteral("A pasta do banco de dados \"%1\" não existe.").arg(settings.location));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(folder.filePath(QStringLiteral("main.sqlite")));
    if (!db.open()) {
        const DbError error = DbError::from(db.lastError());
        // The handle is let go before removeDatabase, which expects no live copy of the
        // connection. The error is copied out earlier because it is read from that handle.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw error;
    }
    try {
        sqlite3 *handle = sqliteHandle(db);
        registerSqliteFunctions(handle, settings.userName.isEmpty() ? QStringLiteral("ZEPRA") : settings.userName);
        // A double-quoted name is an identifier only, as on a server: an
        // unknown "COLUMN" must fail, not become a text literal.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // SQLite's LIKE ignores the case of ASCII letters by default; this makes it distinguish
        // case, as PostgreSQL does.
        runOrThrow(db, QStringLiteral("PRAGMA case_sensitive_like = ON"));
        // SQLite keeps this setting per connection and not in the file, so it is asked for at each
        // opening.
        runOrThrow(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        // A statement that meets a lock waits up to 5000 ms before it fails as busy.
        runOrThrow(db, QStringLiteral("PRAGMA busy_timeout = 5000"));
        // One file per schema, attached under the schema's name.
        const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            // Only the last suffix is cut: "vendas.sp.db" gives "vendas.sp". The name enters the
            // SQL text unquoted, so a file whose name is not an identifier is skipped without an
            // error.
            const QString schema = file.completeBaseName();
            if (!isSqlIdentifier(schema))
                continue;
            QSqlQuery attach(db);
            attach.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema));
            // The path is bound as a value, so quotes or blanks in the folder name need no
            // escaping.
            attach.addBindValue(file.absoluteFilePath());
            if (!attach.exec())
                throw DbError::from(attach.lastError());
            runOrThrow(db, QStringLiteral("PRAGMA %1.foreign_keys = ON").arg(schema));
        }
        // Runs after the attachments, so an initializer can reach every schema. One that throws
        // makes the whole opening fail.
        for (const SqliteInitializer &initializer : std::as_const(sqliteInitializers()))
            initializer(handle, settings);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

// A value of a libpq connection string, quoted so that blanks stay inside.
QString conninfoValue(const QString &value)
{
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too. The value d'agua becomes 'd\'agua'.
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QSqlDatabase openPostgres(const QString &connectionName, const ConnectionSettings &settings)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    // The driver takes libpq keywords as connect options; split the string.
    QStringList options;
    // The password from the settings is only the starting value; a password= in the location
    // replaces it.
    QString host, dbname, user, password = settings.password;
    // Asked for at the start of the session, so that neither PGOPTIONS nor a
    // role or database setting turns backslashes in literals into escapes.
    QString serverOptions = QStringLiteral("-c standard_conforming_strings=on");
    int port = -1;
    // For "host=db port=5433 sslmode=require" the host and port go to their own setters and
    // sslmode=require is passed on as an option. Blanks always separate, so a value cannot contain
    // one.
    for (const QString &pair : settings.location.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Only the first "=" splits, so "options=-cwork_mem=64MB" keeps "-cwork_mem=64MB" as its
        // value. Pieces without a key are ignored.
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = pair.left(eq), value = pair.mid(eq + 1);
        // The caller's server options are placed before the program's own, because the server lets
        // the later of two equal settings win.
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("dbname"))
            dbname = value;
        else if (key == QLatin1String("user"))
            user = value;
        else if (key == QLatin1String("password"))
            password = value;
        else if (key == QLatin1String("port"))
            port = value.toInt();
        else if (key == QLatin1String("options"))
            serverOptions = value + QLatin1Char(' ') + serverOptions;
        else
            options << pair;
    }
    // A user named in the location takes precedence over the one in the settings.
    if (!settings.userName.isEmpty() && user.isEmpty())
        user = settings.userName;
    db.setHostName(host);
    db.setDatabaseName(dbname);
    db.setUserName(user);
    db.setPassword(password);
    // A port that is absent or not a number leaves the driver's default in place.
    if (port > 0)
        db.setPort(port);
    options << QStringLiteral("options=") + conninfoValue(serverOptions);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        const DbError error = DbError::from(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw error;
    }
    try {
        // Asking for the setting does not prove that the session has it, so it is checked before
        // anyone can use the connection.
        requireStandardConformingStrings(db);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    quietServerMessages(postgresHandle(db));
    return db;
}

} // namespace

ConnectionSettings ConnectionSettings::fromServerName(const QString &serverName, const QString &userName,
                                                      const QString &password)
{
    ConnectionSettings settings;
    settings.userName = userName;
    settings.password = password;
    const QString name = serverName.trimmed();
    // "postgresql:host=db dbname=loja" gives the location "host=db dbname=loja". A name without a
    // known prefix, such as C:\dados, is taken as an SQLite folder.
    for (const QString &prefix : {QStringLiteral("postgresql:"), QStringLiteral("postgres:")}) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            settings.engine = Engine::PostgreSQL;
            settings.location = name.mid(prefix.size()).trimmed();
            return settings;
        }
    }
    settings.engine = Engine::SQLite;
    settings.location = name.startsWith(QStringLiteral("sqlite:"), Qt::CaseInsensitive) ? name.mid(7).trimmed() : name;
    return settings;
}

QSqlDatabase openConnection(const QString &connectionName, const ConnectionSettings &settings)
{
    // Qt would replace an existing connection of the same name, pulling it away from the code that
    // still uses it.
    if (QSqlDatabase::contains(connectionName))
        throw DbError(QStringLiteral("A conexão \"%1\" já está aberta.").arg(connectionName));
    return settings.engine == ConnectionSettings::Engine::PostgreSQL ? openPostgres(connectionName, settings)
                                                                      : openSqlite(connectionName, settings);
}

void requireStandardConformingStrings(const QSqlDatabase &connection)
{
    ::pg_conn *handle = postgresHandle(connection);
    // Other engines have no such setting, so their connections pass.
    if (!handle)
        return;
    // The server reports the setting, and every change of it, to libpq.
    const char *value = PQparameterStatus(handle, "standard_conforming_strings");
    if (!value || qstrcmp(value, "on") != 0)
        throw DbError(QStringLiteral("O servidor PostgreSQL não aceitou standard_conforming_strings = on; "
                                     "peça ao administrador do banco de dados que o permita."));
}

void closeConnection(const QString &connectionName)
{
    {
        // The false keeps Qt from opening a closed connection just to close it. The inner block
        // ends the handle's life before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void addSqliteInitializer(const QString &key, SqliteInitializer initializer)
{
    // A second registration under the same key replaces the first; connections already open are
    // not affected.
    sqliteInitializers().insert(key, std::move(initializer));
}

sqlite3 *sqliteHandle(const QSqlDatabase &connection)
{
    // The driver hands out its native handle inside a QVariant. The type name is compared before
    // the cast, so a connection of another engine yields nullptr.
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.data());
    return nullptr;
}

::pg_conn *postgresHandle(const QSqlDatabase &connection)
{
    // The type may be registered under the typedef or the struct name, so both are accepted. The
    // variant stores the pointer itself, hence the extra dereference.
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (handle.isValid() && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<::pg_conn *const *>(handle.data());
    return nullptr;
}

} // namespace zepra::db
