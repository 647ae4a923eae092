#include "CopyIn.h"

#include "Connection.h"
#include "Database.h"
#include "DbError.h"

#include <QDate>
#include <QDateTime>
#include <libpq-fe.h>
#include <memory>

namespace zepra::db {
namespace {

// COPY's text format: a backslash, tab, line feed or carriage return in a
// text is escaped; \N is null.
void appendText(QByteArray &out, const QByteArray &text)
{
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
    if (value.isNull()) {
        out.append("\\N");
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Every digit the double holds: the column rounds it as it would a
        // bound value.
        out.append(QByteArray::number(value.toDouble(), 'g', 17));
        break;
    case QMetaType::QDate:
        // An invalid day is bound as null too.
        out.append(value.toDate().isValid() ? value.toDate().toString(Qt::ISODate).toLatin1() : QByteArray("\\N"));
        break;
    case QMetaType::QDateTime:
        out.append(value.toDateTime().isValid()
                       ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1()
                       : QByteArray("\\N"));
        break;
    case QMetaType::QByteArray:
        // bytea's hex form; its backslash doubled for COPY.
        out.append("\\\\x");
        out.append(value.toByteArray().toHex());
        break;
    case QMetaType::Bool:
        out.append(value.toBool() ? "t" : "f");
        break;
    default:
        appendText(out, value.toString().toUtf8());
    }
}

struct ResultDeleter {
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The engine's text as the Qt driver reports it: the server's lines, then
// the SQLSTATE in parentheses.
DbError errorOf(pg_conn *connection, PGresult *result)
{
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && *state)
        text += QStringLiteral("\n(%1)").arg(QLatin1String(state));
    return DbError(text);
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
    Result started(PQexec(m_connection, m_command.constData()));
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        throw errorOf(m_connection, started.get());
    if (PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size())) != 1
        || PQputCopyEnd(m_connection, nullptr) != 1) {
        const DbError error = errorOf(m_connection, nullptr);
        // Whatever the server answers still has to be read off the connection.
        while (PGresult *rest = PQgetResult(m_connection))
            PQclear(rest);
        throw error;
    }
    Result ended(PQgetResult(m_connection));
    const bool ok = PQresultStatus(ended.get()) == PGRES_COMMAND_OK;
    const DbError error = ok ? DbError(QString()) : errorOf(m_connection, ended.get());
    while (PGresult *rest = PQgetResult(m_connection))
        PQclear(rest);
    if (!ok)
        throw error;
    m_sent += m_buffered;
    m_buffered = 0;
    m_buffer.clear();
}

} // namespace zepra::db
