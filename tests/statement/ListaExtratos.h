#pragma once

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

#include <QDate>

// The statement list's rows as the list screen holds them: one row per
// statement of the account and period, with its entry count, debit and
// credit totals and the descriptions of its origin and state.
inline void abreListaExtratos(zepra::db::Query &lista, double conta, const QDate &inicio, const QDate &fim)
{
    lista.close();
    lista.sql() = QStringList{
        QStringLiteral("SELECT e.id_extrato_bancario, e.sequencial_conta_corrente, e.data_criacao, e.usuario_criacao,"),
        QStringLiteral("       e.data_movimento, e.situacao, e.origem, e.data_conciliacao, e.usuario_conciliacao,"),
        QStringLiteral("       CASE e.situacao WHEN 'A' THEN 'Aberto' WHEN 'D' THEN 'Divergente'"),
        QStringLiteral("                       WHEN 'C' THEN 'Conciliado' END AS descricao_situacao,"),
        QStringLiteral("       (SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item i"),
        QStringLiteral("         WHERE i.id_extrato_bancario = e.id_extrato_bancario) AS lancamento,"),
        QStringLiteral("       (SELECT COALESCE(SUM(i.valor), 0) FROM zepra_fin.extrato_bancario_item i"),
        QStringLiteral("          JOIN zepra_fin.especie_movimento m ON m.codigo_especie_movimento = i.codigo_especie_movimento"),
        QStringLiteral("         WHERE i.id_extrato_bancario = e.id_extrato_bancario AND m.tipo = 'D') AS valor_debito,"),
        QStringLiteral("       (SELECT COALESCE(SUM(i.valor), 0) FROM zepra_fin.extrato_bancario_item i"),
        QStringLiteral("          JOIN zepra_fin.especie_movimento m ON m.codigo_especie_movimento = i.codigo_especie_movimento"),
        QStringLiteral("         WHERE i.id_extrato_bancario = e.id_extrato_bancario AND m.tipo = 'C') AS valor_credito,"),
        QStringLiteral("       CASE WHEN e.origem = 'A' THEN 'Automático' ELSE 'Manual' END AS desc_origem"),
        QStringLiteral("FROM zepra_fin.extrato_bancario e"),
        QStringLiteral("WHERE e.sequencial_conta_corrente = :sequencial_conta_corrente"),
        QStringLiteral("  AND e.data_movimento BETWEEN :data_inicial AND :data_final"),
        QStringLiteral("ORDER BY e.data_movimento")};
    lista.declareFieldType(QStringLiteral("data_movimento"), QMetaType::QDate);
    lista.declareFieldType(QStringLiteral("data_criacao"), QMetaType::QDateTime);
    lista.declareFieldType(QStringLiteral("data_conciliacao"), QMetaType::QDateTime);
    lista.declareFieldType(QStringLiteral("lancamento"), QMetaType::LongLong);
    lista.declareFieldType(QStringLiteral("valor_debito"), QMetaType::Double);
    lista.declareFieldType(QStringLiteral("valor_credito"), QMetaType::Double);
    lista.declareFieldType(QStringLiteral("id_extrato_bancario"), QMetaType::Double);
    lista.setParam(QStringLiteral("sequencial_conta_corrente"), conta);
    lista.setParam(QStringLiteral("data_inicial"), inicio);
    lista.setParam(QStringLiteral("data_final"), fim);
    lista.open();
}
