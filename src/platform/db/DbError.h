#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace zepra::db {

// A failure reported by the database layer or the engine. message() is the
// raw text the engine gave (what the server's error translator expects).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message);
    // The engine's own text when it gave one, else the driver's; trimmed,
    // since the engines end some of their texts with a line break.
    static DbError from(const QSqlError &error);

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A cached change found its row no longer as it was read: another session
// changed or deleted it, and nothing was written.
class RecordChangedError : public DbError {
public:
    using DbError::DbError;
};

} // namespace zepra::db
