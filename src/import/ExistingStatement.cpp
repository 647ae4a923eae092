/*
 * Looks up the id of the statement an account already has on a day, running the query of sql()
 * with both values bound by name.
 */
#include "ExistingStatement.h"

#include "ImportSql.h"
#include "src/platform/db/PreparedStatement.h"

namespace zepra::import {

QString ExistingStatement::sql()
{
    // An account bound as null finds no row, since = is not true for null in SQL.
    return QStringLiteral("SELECT /*PRG# 8738*/  e.id_extrato_bancario\n"
                          "  FROM zepra_fin.extrato_bancario e\n"
                          " WHERE e.sequencial_conta_corrente = :sequencial_conta_corrente\n"
                          "   AND e.data_movimento = :data_movimento");
}

std::optional<double> ExistingStatement::find(db::Database &database,
                                              const std::optional<double> &sequencialContaCorrente, const QDate &day)
{
    std::optional<double> id;
    db::forEachRow(database, sql(),
                   {{QStringLiteral("sequencial_conta_corrente"), numberValue(sequencialContaCorrente)},
                    {QStringLiteral("data_movimento"), day}},
                   [&id](const QSqlQuery &row) {
                       // Several statements may share the day; the guard keeps the first id found
                       // from being overwritten by later rows.
                       if (!id)
                           id = numberOf(row.value(0));
                   });
    return id;
}

} // namespace zepra::import
