#include "DbError.h"

#include <QSqlError>

namespace zepra::db {

DbError::DbError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

DbError DbError::from(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    return DbError(database.isEmpty() ? error.text().trimmed() : database);
}

} // namespace zepra::db
