/*
 * Adds SQL functions to one SQLite connection as callbacks that SQLite invokes while a statement
 * runs. Text passes as UTF-16, the form QString holds, and results are handed back as copies. The
 * two sequence functions share one routine that runs its own UPDATE on the calling connection, so
 * a new value belongs to the caller's transaction and is undone if that rolls back. Their failures
 * travel back as SQL errors with a result code.
 */
#include "SqliteFunctions.h"

#include "Dialect.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

namespace zepra::db {
namespace {

QString textArgument(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char16_t *>(sqlite3_value_text16(value));
    // The text call comes first because it may convert the value, and the byte count must describe
    // the converted form; 6 bytes make 3 code units. SQL NULL gives a null pointer and ends as a
    // null QString.
    return text ? QString::fromUtf16(text, sqlite3_value_bytes16(value) / 2) : QString();
}

void resultText(sqlite3_context *context, const QString &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text before returning, since the QString may be a
    // temporary of the caller.
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void caseFunction(sqlite3_context *context, int, sqlite3_value **argv, bool upper)
{
    // NULL has to be caught here, because textArgument would turn it into an empty string.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textArgument(argv[0]);
    resultText(context, upper ? text.toUpper() : text.toLower());
}

void upperFunction(sqlite3_context *c, int n, sqlite3_value **v) { caseFunction(c, n, v, true); }
void lowerFunction(sqlite3_context *c, int n, sqlite3_value **v) { caseFunction(c, n, v, false); }

void sessionUserFunction(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, *static_cast<QString *>(sqlite3_user_data(context)));
}

void deleteUserName(void *userName)
{
    delete static_cast<QString *>(userName);
}

// "schema.name" -> the schema's sequences table and the row's name.
bool splitSequenceName(const QString &qualified, QString *table, QString *name)
{
    const QString trimmed = qualified.trimmed().toLower();
    // The table part is later pasted into the SQL text, where a bound parameter cannot stand, so
    // the check comes before any splitting.
    if (!isSqlIdentifier(trimmed))
        return false;
    // "Sales.Orders" gives sales.sequences and orders; a plain "orders" has dot = -1, so it gives
    // main.sequences and mid(0), the whole name.
    const int dot = trimmed.lastIndexOf(QLatin1Char('.'));
    *table = dot < 0 ? QStringLiteral("main.sequences") : trimmed.left(dot) + QStringLiteral(".sequences");
    *name = trimmed.mid(dot + 1);
    return true;
}

// A failure of nextval or setval, with the result code that tells its
// cause: SQLITE_NOTFOUND when there is no such sequence, else the code of
// what failed (SQLITE_BUSY when another connection holds the write lock).
void sequenceError(sqlite3_context *context, const QByteArray &message, int code)
{
    sqlite3_result_error(context, message.constData(), int(message.size()));
    // Must follow sqlite3_result_error, which sets the code back to SQLITE_ERROR.
    sqlite3_result_error_code(context, code);
}

void sequenceFunction(sqlite3_context *context, sqlite3_value **argv, bool setting)
{
    const QString qualified = textArgument(argv[0]);
    QString table, name;
    if (!splitSequenceName(qualified, &table, &name)) {
        sequenceError(context, QByteArrayLiteral("invalid sequence name"), SQLITE_NOTFOUND);
        return;
    }
    sqlite3 *db = sqlite3_context_db_handle(context);
    // RETURNING yields the value after the update: a row with value 10 and increment 5 makes
    // nextval store and return 15.
    const QString sql = setting
        ? QStringLiteral("UPDATE %1 SET value = ?2 WHERE name = ?1 RETURNING value").arg(table)
        : QStringLiteral("UPDATE %1 SET value = value + increment WHERE name = ?1 RETURNING value").arg(table);
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const QByteArray missing = QStringLiteral("sequence \"%1\" does not exist").arg(qualified.trimmed()).toUtf8();
    const int prepared = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr);
    if (prepared != SQLITE_OK) {
        // A plain SQLITE_ERROR here is a schema not attached or without its
        // sequences table; anything else (a lock, the disk) is its own cause.
        const QByteArray why = sqlite3_errmsg(db);
        // Finalizing can change the connection's error message, hence the copy taken before it.
        sqlite3_finalize(statement);
        // The low byte is the primary code, so extended variants of SQLITE_ERROR count as well.
        if ((prepared & 0xff) == SQLITE_ERROR)
            sequenceError(context, missing, SQLITE_NOTFOUND);
        else
            sequenceError(context, why, prepared);
        return;
    }
    const QByteArray nameUtf8 = name.toUtf8();
    sqlite3_bind_text(statement, 1, nameUtf8.constData(), int(nameUtf8.size()), SQLITE_TRANSIENT);
    if (setting)
        sqlite3_bind_int64(statement, 2, sqlite3_value_int64(argv[1]));
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
        const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
        // Run the statement to its end so the update is complete.
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        sqlite3_result_int64(context, value);
    } else if (step == SQLITE_DONE) {
        sequenceError(context, missing, SQLITE_NOTFOUND);
    } else {
        sequenceError(context, sqlite3_errmsg(db), step);
    }
    sqlite3_finalize(statement);
}

void nextvalFunction(sqlite3_context *c, int, sqlite3_value **v) { sequenceFunction(c, v, false); }
void setvalFunction(sqlite3_context *c, int, sqlite3_value **v) { sequenceFunction(c, v, true); }

} // namespace

void registerSqliteFunctions(sqlite3 *handle, const QString &userName)
{
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr, nullptr);
    // Not marked deterministic: SQLite could otherwise evaluate a call with constant arguments
    // once and reuse the result, while nextval must advance the row again.
    sqlite3_create_function_v2(handle, "nextval", 1, SQLITE_UTF16, nullptr, nextvalFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "setval", 2, SQLITE_UTF16, nullptr, setvalFunction, nullptr, nullptr, nullptr);
    // SQLite owns this copy of the name and frees it through deleteUserName when the connection
    // closes, the function is replaced or the registration fails.
    sqlite3_create_function_v2(handle, "session_user", 0, SQLITE_UTF16, new QString(userName),
                               sessionUserFunction, nullptr, nullptr, deleteUserName);
}

} // namespace zepra::db
