#pragma once

#include <QList>
#include <QString>

namespace zepra::db {
class Database;
class Dialect;
} // namespace zepra::db

namespace zepra::import {

// One line of the inconsistency list.
struct Inconsistency {
    QString erro;
    QString solucao;
    QString tipo; // the kind's display name: "Banco", "Agência", ...

    bool operator==(const Inconsistency &) const = default;
};

// Q_Inconsistencias of the import dialog: the distinct problems of the
// error table, grouped by the display name of their kind.
class Inconsistencies {
public:
    // "B" "Banco", "A" "Agência", "C" "Conta", "E" "Espécie de Movimento",
    // "H" "Histórico", "S" "Saldo"; empty for anything else.
    static QString displayName(const QString &kind);

    static QList<Inconsistency> list(db::Database &database);

    static QString sql(const db::Dialect &dialect);
};

} // namespace zepra::import
