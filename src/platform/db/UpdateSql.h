#pragma once

#include <QStringList>

namespace zepra::db {

// The statements that write a cached change back: parameters name fields
// of the row (":CODIGO" is the new value) and ":OLD_CODIGO" the value read.
class UpdateSql {
public:
    QStringList modifySql;
    QStringList insertSql;
    QStringList deleteSql;
};

} // namespace zepra::db
