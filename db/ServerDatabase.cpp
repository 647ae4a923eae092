/*
 * Fills a database with schema, demo data, company logos and routines, for SQLite and PostgreSQL.
 * Both entry points run the same order of steps in one transaction through inTransaction, so a
 * failing step leaves nothing half loaded. The scripts come from resources and go straight to the
 * engine's own C library, while the logos are drawn at run time and stored through Qt queries.
 * Errors of either kind end up as db::DbError with the script or step in the text.
 * createEmbeddedDatabase makes its own files and connection; loadPostgresDatabase works on the
 * caller's.
 */
#include "ServerDatabase.h"

#include "db/sqlite/SqliteRoutines.h"
#include "src/platform/db/Connection.h"
#include "src/platform/db/DbError.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace zepra::server {
namespace {

// createEmbeddedDatabase makes one file for each of these, named after the schema with .db added.
const QStringList kSqliteSchemas = {QStringLiteral("zepra"), QStringLiteral("zepra_fin"),
                                    QStringLiteral("zepra_fis"), QStringLiteral("zepra_ger")};

// The SQL scripts are compiled in as resources under :/db.
QByteArray script(const QString &path)
{
    QFile file(QStringLiteral(":/db/") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Script %1 não encontrado.").arg(path));
    return file.readAll();
}

// Lets a caller treat a script as optional, where script() would throw for a missing one.
bool hasScript(const QString &path)
{
    return QFile::exists(QStringLiteral(":/db/") + path);
}

void runSqliteScript(const QSqlDatabase &connection, const QString &path)
{
    const QByteArray sql = script(path);
    char *message = nullptr;
    // sqlite3_exec runs the statements one after another and stops at the first that fails. The
    // message is allocated by SQLite, so it is copied into a QString and then released with
    // sqlite3_free before the throw; it may be null.
    if (sqlite3_exec(db::sqliteHandle(connection), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        throw db::DbError(QStringLiteral("%1 (SQLite): %2").arg(path, text));
    }
}

// libpq directly: one simple-protocol call runs a whole script and stops at
// the first failing statement (the Qt driver reports a script whose later
// statement fails as a success).
void runPostgresScript(const QSqlDatabase &connection, const QString &path)
{
    const QByteArray sql = script(path);
    PGconn *handle = db::postgresHandle(connection);
    if (!handle)
        throw db::DbError(QStringLiteral("%1: a conexão não é PostgreSQL.").arg(path));
    PGresult *result = PQexec(handle, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    // PQexec returns the result of the last statement, so a script may end in a command or in a
    // query that returns rows; both count as success.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The message belongs to the result, so it is copied before PQclear frees it.
        const QString text = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
        throw db::DbError(QStringLiteral("%1 (PostgreSQL): %2").arg(path, text));
    }
    PQclear(result);
}

// Runs a query that is already prepared and bound. The engine's own words are preferred, and Qt's
// general text is used when the engine gave none.
void execOrThrow(QSqlQuery &query, const QString &what)
{
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        const QString text = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText();
        throw db::DbError(QStringLiteral("%1: %2").arg(what, text.trimmed()));
    }
}

// A small PNG logo drawn in the company's colour: a rounded badge with three
// bars, no text (fonts would need a GUI application object).
QByteArray logoPng(const QColor &colour)
{
    QImage image(160, 60, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(2, 2, 156, 56), 12, 12);
        painter.setBrush(Qt::white);
        // Each bar starts 28 further right and is 10 taller, and its top moves up by the same 10,
        // so they share a base line: 38 + 12, 28 + 22 and 18 + 32 all give 50.
        for (int bar = 0; bar < 3; ++bar)
            painter.drawRect(QRectF(20 + bar * 28, 38 - bar * 10, 18, 12 + bar * 10));
        painter.drawEllipse(QRectF(110, 14, 32, 32));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeLogos(const QSqlDatabase &connection)
{
    // Used in turn by order of company code, so a fourth company gets the first colour again.
    static const QColor colours[] = {QColor(0x1f, 0x4e, 0x8c), QColor(0x2e, 0x7d, 0x32), QColor(0x8e, 0x24, 0x24)};
    QSqlQuery companies(connection);
    companies.setForwardOnly(true);
    if (!companies.exec(QStringLiteral("SELECT codigo_empresa FROM zepra_fis.empresa ORDER BY codigo_empresa")))
        throw db::DbError(QStringLiteral("logotipo: ") + companies.lastError().text());
    QList<qint64> codes;
    while (companies.next())
        codes << companies.value(0).toLongLong();
    // The codes are already in the list; finishing the query ends the read on the table before the
    // updates to it begin.
    companies.finish();

    QSqlQuery update(connection);
    update.prepare(QStringLiteral("UPDATE zepra_fis.empresa SET logotipo = :logotipo WHERE codigo_empresa = :codigo"));
    for (int i = 0; i < codes.size(); ++i) {
        update.bindValue(QStringLiteral(":logotipo"), logoPng(colours[i % 3]));
        update.bindValue(QStringLiteral(":codigo"), double(codes[i]));
        execOrThrow(update, QStringLiteral("logotipo"));
    }
}

// Runs the loading steps in one transaction; rolls back on failure. The
// routines come last: their triggers would turn the demo rows away.
template <typename Steps>
void inTransaction(QSqlDatabase connection, Steps steps)
{
    // The connection is taken by value, but copies of a QSqlDatabase refer to the same connection,
    // so the transaction covers what the steps do through the caller's copy.
    if (!connection.transaction())
        throw db::DbError(connection.lastError().text());
    try {
        steps();
    } catch (...) {
        // Whatever the steps throw is passed on unchanged once their work is undone.
        connection.rollback();
        throw;
    }
    if (!connection.commit())
        throw db::DbError(connection.lastError().text());
}

} // namespace

void installSqliteRoutines()
{
    db::addSqliteInitializer(QStringLiteral("server"), registerSqliteRoutines);
}

void createEmbeddedDatabase(const QString &folder)
{
    QDir dir(folder);
    // Creates missing parent folders as well, and succeeds when the folder is already there.
    if (!dir.mkpath(QStringLiteral(".")))
        throw db::DbError(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    // A file of zero length counts as absent, so a folder with nothing but empty files is
    // accepted. Opening for writing creates the file and shows early that the folder is writable.
    for (const QString &schema : kSqliteSchemas) {
        QFile file(dir.filePath(schema + QStringLiteral(".db")));
        if (file.exists() && file.size() > 0)
            throw db::DbError(QStringLiteral("A pasta %1 já contém um banco de dados.").arg(folder));
        if (!file.open(QIODevice::WriteOnly))
            throw db::DbError(QStringLiteral("Não foi possível criar %1.").arg(file.fileName()));
    }

    // A fresh name for each call, so two databases being created at once do not share a
    // connection.
    const QString name = QStringLiteral("zepra_create_") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        // Declared inside the try block, so this copy is gone before closeConnection runs, on
        // success as well as in the catch block. Qt expects no copies in use when a connection is
        // removed.
        const QSqlDatabase connection = db::openConnection(name, db::ConnectionSettings::fromServerName(folder));
        inTransaction(connection, [&] {
            runSqliteScript(connection, QStringLiteral("sqlite/schema.sql"));
            runSqliteScript(connection, QStringLiteral("demo/demo_data.sql"));
            writeLogos(connection);
            if (hasScript(QStringLiteral("sqlite/routines.sql")))
                runSqliteScript(connection, QStringLiteral("sqlite/routines.sql"));
        });
    } catch (...) {
        db::closeConnection(name);
        throw;
    }
    db::closeConnection(name);
}

void loadPostgresDatabase(const QSqlDatabase &connection)
{
    // The caller keeps the connection: it is neither opened nor closed here, and after a failure
    // the transaction is rolled back before the exception leaves.
    inTransaction(connection, [&] {
        runPostgresScript(connection, QStringLiteral("postgres/schema.sql"));
        runPostgresScript(connection, QStringLiteral("demo/demo_data.sql"));
        writeLogos(connection);
        if (hasScript(QStringLiteral("postgres/routines.sql")))
            runPostgresScript(connection, QStringLiteral("postgres/routines.sql"));
    });
}

} // namespace zepra::server
