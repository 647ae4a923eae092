#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace zepra::db {

// A failure reported by the database layer or the engine. message() is the
// raw text the engine gave (what the server's error translator expects);
// kind() says what went wrong in terms both engines share, so that callers
// can tell one cause from another and the error texts can word it.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        NoSuchObject,     // the table, schema or sequence named is not there
        Busy,             // another session holds the lock it needs
        PermissionDenied, // the session may not do it (or the file is read-only)
    };

    explicit DbError(const QString &message, Kind kind = Kind::Other, const QString &code = {});
    // The engine's own text when it gave one, else the driver's; trimmed,
    // since the engines end some of their texts with a line break. The kind
    // comes from the engine's code.
    static DbError from(const QSqlError &error);
    // The kind of an engine code: a PostgreSQL SQLSTATE (always five
    // characters) or an SQLite result code (a number of fewer digits).
    static Kind kindOf(const QString &engineCode);

    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    // The engine's code (SQLSTATE or SQLite result code); empty when the
    // failure is the layer's own.
    const QString &code() const { return m_code; }

private:
    QString m_message;
    Kind m_kind;
    QString m_code;
};

// A cached change found its row no longer as it was read: another session
// changed or deleted it, and nothing was written.
class RecordChangedError : public DbError {
public:
    using DbError::DbError;
};

} // namespace zepra::db
