#pragma once

#include "Database.h"
#include "DbError.h"

#include <QPointer>

namespace zepra::db {

// The database a long-lived object was given. The library frees its data
// module before some shared dialogs, so each use asks whether it is still
// there instead of keeping a reference that could dangle.
class DatabaseHandle {
public:
    explicit DatabaseHandle(Database &database) : m_database(&database) {}

    Database &get() const
    {
        if (!m_database)
            throw DbError(QStringLiteral("O banco de dados da biblioteca já foi finalizado."));
        return *m_database;
    }

private:
    QPointer<Database> m_database;
};

} // namespace zepra::db
