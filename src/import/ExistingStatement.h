#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace zepra::db {
class Database;
}

namespace zepra::import {

// Q_ExtratoBancario of the import dialog: the statement an account already
// has on a day, whatever its origin or state.
class ExistingStatement {
public:
    // Its id_extrato_bancario, or nullopt when there is none.
    static std::optional<double> find(db::Database &database, const std::optional<double> &sequencialContaCorrente,
                                      const QDate &day);

    static QString sql();
};

} // namespace zepra::import
