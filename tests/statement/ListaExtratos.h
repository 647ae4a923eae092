#pragma once

#include "src/platform/db/Query.h"
#include "src/statement/ExtratoBancarioSql.h"

#include <QDate>

// The statement list's rows as the list screen holds them (its MainTable),
// for the account and the period.
inline void abreListaExtratos(zepra::db::Query &lista, double conta, const QDate &inicio, const QDate &fim)
{
    lista.close();
    zepra::statement::prepareMainTable(lista);
    lista.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), conta);
    lista.setParam(QStringLiteral("DATA_INICIAL"), inicio);
    lista.setParam(QStringLiteral("DATA_FINAL"), fim);
    lista.open();
}
