#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

struct pg_conn;

namespace zepra::db {

class Database;

// Rows streamed into a table with PostgreSQL's COPY ... FROM STDIN: the
// rows gathered here go to the server in one command per batch instead of
// one round trip each. Runs in the connection's transaction, like any other
// statement of it. Values as a statement would bind them: null, numbers,
// texts, days.
class CopyIn {
public:
    // Whether the database's engine takes COPY (PostgreSQL only).
    static bool available(Database &database);

    // table and columns come from program code, never from input.
    CopyIn(Database &database, const QString &table, const QStringList &columns, int batchRows = 10000);
    ~CopyIn() = default;
    CopyIn(const CopyIn &) = delete;
    CopyIn &operator=(const CopyIn &) = delete;

    // One value per column, in their order; sends a batch when it is full.
    // Throws DbError.
    void addRow(const QVariantList &values);
    // Sends what is gathered. Throws DbError with the engine's text.
    void flush();

    int rowsSent() const { return m_sent; }

private:
    ::pg_conn *m_connection;
    QByteArray m_command;
    int m_columns;
    int m_batchRows;
    QByteArray m_buffer;
    int m_buffered = 0;
    int m_sent = 0;
};

} // namespace zepra::db
