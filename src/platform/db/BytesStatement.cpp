/*
 * Runs one statement directly through libpq, turning each value into a binary, text or NULL
 * parameter and a server failure into an exception.
 */
#include "BytesStatement.h"

#include "Connection.h"
#include "Database.h"
#include "PostgresWire.h"

#include <vector>

namespace zepra::db {

void executeWithBytes(Database &database, const QString &sql, const QVariantList &values)
{
    pg_conn *connection = postgresHandle(database.connection());
    if (!connection)
        throw DbError(QStringLiteral("Esta gravação precisa de uma conexão PostgreSQL."));
    // The texts must outlive the call: libpq reads them from here.
    std::vector<QByteArray> texts(values.size());
    // An entry that stays nullptr reaches the server as NULL, which is what happens to values
    // postgresText gives no text for.
    std::vector<const char *> data(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0);
    std::vector<int> formats(values.size(), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        // Format 1 sends the bytes raw with their length, so zero bytes inside survive. Everything
        // else stays in text format 0.
        if (value.typeId() == QMetaType::QByteArray && !value.isNull()) {
            texts[i] = value.toByteArray();
            formats[i] = 1;
        } else if (std::optional<QByteArray> text = postgresText(value)) {
            texts[i] = std::move(*text);
        } else {
            continue;
        }
        data[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    const QByteArray command = sql.toUtf8();
    // No parameter types are given, so the server infers them from the statement.
    PostgresResult result(PQexecParams(connection, command.constData(), int(values.size()), nullptr, data.data(),
                                       lengths.data(), formats.data(), 0));
    const ExecStatusType status = PQresultStatus(result.get());
    // A statement with RETURNING answers with tuples; that is also success, and the rows are
    // dropped.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw postgresError(connection, result.get());
}

} // namespace zepra::db
