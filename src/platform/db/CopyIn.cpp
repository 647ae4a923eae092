/*
 * Gathers rows as COPY text in m_buffer and sends them to PostgreSQL in batches over the
 * connection's libpq handle. addRow() appends a line and calls flush() once m_batchRows lines are
 * waiting; flush() runs the COPY command, sends the buffer and reads the server's answer. Nothing
 * is sent on destruction, so the caller must end with flush() or the last partial batch is lost.
 */
#include "CopyIn.h"

#include "Connection.h"
#include "Database.h"
#include "DbError.h"
#include "PostgresWire.h"

namespace zepra::db {
namespace {

// COPY's text format: a backslash, tab, line feed or carriage return in a
// text is escaped; \N is null.
void appendText(QByteArray &out, const QByteArray &text)
{
    // Unescaped, a tab would start the next column and a line feed the next row. Doubling the
    // backslash also keeps a text of \N from being read as null.
    for (const char c : text) {
        switch (c) {
        case '\\':
            out.append("\\\\");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        default:
            out.append(c);
        }
    }
}

void appendValue(QByteArray &out, const QVariant &value)
{
    // Bytes 01 FF are written as \\x01ff: COPY takes away one backslash and bytea's input then
    // reads \x01ff. A null array goes on to postgresText() below.
    if (value.typeId() == QMetaType::QByteArray && !value.isNull()) {
        // bytea's hex form; its backslash doubled for COPY.
        out.append("\\\\x");
        out.append(value.toByteArray().toHex());
        return;
    }
    const std::optional<QByteArray> text = postgresText(value);
    if (!text)
        out.append("\\N");
    else
        appendText(out, *text);
}

} // namespace

bool CopyIn::available(Database &database)
{
    return postgresHandle(database.connection()) != nullptr;
}

CopyIn::CopyIn(Database &database, const QString &table, const QStringList &columns, int batchRows)
    : m_connection(postgresHandle(database.connection())), m_columns(int(columns.size())),
      m_batchRows(batchRows > 0 ? batchRows : 1)
{
    if (!m_connection)
        throw DbError(QStringLiteral("COPY precisa de uma conexão PostgreSQL."));
    m_command = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))).toUtf8();
}

void CopyIn::addRow(const QVariantList &values)
{
    Q_ASSERT(values.size() == m_columns);
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            m_buffer.append('\t');
        appendValue(m_buffer, values.at(i));
    }
    m_buffer.append('\n');
    if (++m_buffered >= m_batchRows)
        flush();
}

void CopyIn::flush()
{
    if (m_buffered == 0)
        return;
    PostgresResult started(PQexec(m_connection, m_command.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        throw postgresError(m_connection, started.get());
    // The null message ends the COPY normally; a text there would make the server fail it.
    if (PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size())) != 1
        || PQputCopyEnd(m_connection, nullptr) != 1) {
        // Taken before draining, since reading further results can replace libpq's error text.
        const DbError error = postgresError(m_connection, nullptr);
        // Whatever the server answers still has to be read off the connection.
        drainResults(m_connection);
        throw error;
    }
    PostgresResult ended(PQgetResult(m_connection));
    const bool ok = PQresultStatus(ended.get()) == PGRES_COMMAND_OK;
    const DbError error = ok ? DbError(QString()) : postgresError(m_connection, ended.get());
    // The connection takes no further command until its results have been read to the end.
    drainResults(m_connection);
    if (!ok)
        throw error;
    // A batch counts as sent only once the server has confirmed it.
    m_sent += m_buffered;
    m_buffered = 0;
    m_buffer.clear();
}

} // namespace zepra::db
