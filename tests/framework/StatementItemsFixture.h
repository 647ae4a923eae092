#pragma once

#include "src/framework/StatementSections.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

#include <QStringList>

// The entries of demo statement 1, one more with an apostrophe in its
// document, in the browse statement frame ordered by value: what the
// filter tests narrow down.
inline void openStatementItems(zepra::db::Database &database, zepra::db::Query &query)
{
    database.execute(QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, "
                                    "id_extrato_bancario, documento, valor) VALUES (90, 1, 'D''Ouro 1', 7.5)"));
    query.setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ("),
                             QStringLiteral("SELECT id_extrato_bancario_item, documento, valor"),
                             QStringLiteral("FROM zepra_fin.extrato_bancario_item"),
                             QStringLiteral("WHERE id_extrato_bancario = :extrato"), QStringLiteral(") T"),
                             zepra::framework::kWhereMarker, zepra::framework::kOrderByMarker,
                             QStringLiteral("ORDER BY \"valor\"")}
                     .join(QLatin1Char('\n')));
    query.setParam(QStringLiteral("extrato"), 1);
    query.open();
}
