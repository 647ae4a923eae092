#include "Classification.h"

#include "ImportSql.h"

#include "src/platform/db/Database.h"

namespace zepra::import {

namespace {

// A mapping `m` of the staged row's bank that is in force and matches the
// row `t`: the whole text (form 0), or its beginning (form 1) when no mapping
// in force of the bank has the whole text. Empty texts are null on the
// ERP's server, so they never match. SUBSTR rather than LIKE: a mapping text
// may hold '%' or '_'.
const char *const kMatches = R"((@M.atualiza_extrato IS NULL OR @M.atualiza_extrato = 1)
          AND @M.historico_correspondente <> ''
          AND ((@M.forma_busca_hist_bancario = 0 AND @M.historico_correspondente = UPPER(t.historico))
               OR (@M.forma_busca_hist_bancario = 1
                   AND SUBSTR(UPPER(t.historico), 1, LENGTH(@M.historico_correspondente)) = @M.historico_correspondente
                   AND NOT EXISTS (SELECT 1 FROM zepra_fin.historico_conciliacao_extrato x
                                    WHERE x.codigo_banco = t.banco
                                      AND x.forma_busca_hist_bancario = 0
                                      AND (x.atualiza_extrato IS NULL OR x.atualiza_extrato = 1)
                                      AND x.historico_correspondente = UPPER(t.historico)))))";

// The staged columns both branches carry. An empty text is null on the
// ERP's server, and there `'a' || NULL` is 'a': hence the COALESCE/NULLIF.
const char *const kStagedColumns = R"(t.banco,
       NULLIF(COALESCE(CAST(t.agencia AS VARCHAR(20)), '')
              || CASE WHEN t.digito_agencia IS NULL THEN '' ELSE '-' || t.digito_agencia END, '') agencia,
       NULLIF(COALESCE(CAST(t.conta AS VARCHAR(20)), '')
              || CASE WHEN t.digito_conta IS NULL THEN '' ELSE '-' || t.digito_conta END, '') conta,
       t.saldo_inicial, t.total_debito, t.total_credito, t.digito_conta, t.conta numero_conta,
       (SELECT MIN(a.sequencial_agencia) FROM zepra_fin.agencia a
         WHERE a.codigo_banco = t.banco
           AND a.codigo_agencia = t.agencia
           AND COALESCE(a.digito, '0') = COALESCE(t.digito_agencia, '0')) sequencial_agencia,
       t.data_lancamento, t.numero_documento, t.valor, t.tipo,
       CASE t.tipo WHEN 'D' THEN 'Débito' WHEN 'C' THEN 'Crédito' ELSE t.tipo END desc_tipo,
       UPPER(t.historico) historico)";

// The credit side of the mapping applies to credits, the debit side to
// everything else.
const char *const kSpeciesType = "CASE WHEN t.tipo = 'C' THEN ec.tipo ELSE ed.tipo END";
const char *const kSpeciesCode =
    "CASE WHEN t.tipo = 'C' THEN hbc.codigo_especie_movimento ELSE hbd.codigo_especie_movimento END";

const char *const kMapped = R"(SELECT @STAGED,
       CASE WHEN t.tipo = 'C' THEN hc.codigo_historico_bancario ELSE hc.codigo_historico_bancario_deb END codigo_historico_bancario,
       @CODE codigo_especie_movimento,
       CASE WHEN t.tipo = 'C' THEN hbc.codigo_objeto_custo ELSE hbd.codigo_objeto_custo END codigo_objeto_custo,
       CASE WHEN t.tipo = 'C' THEN hbc.codigo_empenho ELSE hbd.codigo_empenho END codigo_empenho,
       @TYPE tipo_especie_movimento,
       CASE @TYPE WHEN 'D' THEN 'Débito' WHEN 'C' THEN 'Crédito' ELSE @TYPE END desc_tipo_especie_movimento,
       CASE WHEN (UPPER(t.historico) = hc.historico_correspondente AND @CODE IS NOT NULL)
              OR (hc.forma_busca_hist_bancario = 1
                  AND SUBSTR(UPPER(t.historico), 1, LENGTH(hc.historico_correspondente)) = hc.historico_correspondente)
            THEN 'S' ELSE 'N' END ContaDebitoCredito
  FROM zepra_fin.temp_extrato_bancario t
  JOIN zepra_fin.historico_conciliacao_extrato hc ON hc.codigo_banco = t.banco
  LEFT JOIN zepra_fin.historico_bancario hbc ON hbc.codigo_historico_bancario = hc.codigo_historico_bancario
  LEFT JOIN zepra_fin.historico_bancario hbd ON hbd.codigo_historico_bancario = hc.codigo_historico_bancario_deb
  LEFT JOIN zepra_fin.especie_movimento ec ON ec.codigo_especie_movimento = hbc.codigo_especie_movimento
  LEFT JOIN zepra_fin.especie_movimento ed ON ed.codigo_especie_movimento = hbd.codigo_especie_movimento
 WHERE @MATCHES_HC
   AND (@TYPE IS NULL OR @TYPE = t.tipo))";

const char *const kUnmapped = R"(SELECT @STAGED,
       NULL codigo_historico_bancario, NULL codigo_especie_movimento, NULL codigo_objeto_custo,
       NULL codigo_empenho, NULL tipo_especie_movimento, NULL desc_tipo_especie_movimento,
       'S' ContaDebitoCredito
  FROM zepra_fin.temp_extrato_bancario t
 WHERE NOT EXISTS (SELECT 1 FROM zepra_fin.historico_conciliacao_extrato m
                    WHERE m.codigo_banco = t.banco
                      AND @MATCHES_M))";

// Rows from both branches add up, so equal entries are summed whatever
// their amounts. Besides account and day, the order goes on to the
// document, type, history and history code so that both engines give the
// rows in one order.
const char *const kOuter = R"(SELECT /*PRG# 8738*/ c.sequencial_conta_corrente, c.banco, c.agencia, c.conta,
       c.saldo_inicial, c.total_debito, c.total_credito, c.digito_conta, c.numero_conta, c.sequencial_agencia,
       c.data_lancamento, c.numero_documento, @SUM valor, c.tipo, c.desc_tipo, c.historico,
       c.codigo_historico_bancario, c.codigo_especie_movimento, c.codigo_objeto_custo, c.codigo_empenho,
       c.tipo_especie_movimento, c.desc_tipo_especie_movimento,
       CASE WHEN c.ContaDebitoCredito = 'N' THEN
            CASE c.tipo WHEN 'C' THEN 'Histórico Bancário Crédito' WHEN 'D' THEN 'Histórico Bancário Débito' END
       END ContaDebitoCredito
  FROM (SELECT (SELECT MIN(cc.sequencial_conta_corrente) FROM zepra_fin.conta_corrente cc
                 WHERE cc.sequencial_agencia = r.sequencial_agencia
                   AND cc.numero_conta = r.numero_conta
                   AND COALESCE(cc.digito, '0') = COALESCE(NULLIF(TRIM(r.digito_conta), ''), '0')) sequencial_conta_corrente,
               r.*
          FROM (@MAPPED
                UNION ALL
                @UNMAPPED) r) c
 GROUP BY c.sequencial_conta_corrente, c.banco, c.agencia, c.conta, c.saldo_inicial, c.total_debito,
          c.total_credito, c.digito_conta, c.numero_conta, c.sequencial_agencia, c.data_lancamento,
          c.numero_documento, c.tipo, c.desc_tipo, c.historico, c.codigo_historico_bancario,
          c.codigo_especie_movimento, c.codigo_objeto_custo, c.codigo_empenho, c.tipo_especie_movimento,
          c.desc_tipo_especie_movimento, c.ContaDebitoCredito
 ORDER BY c.sequencial_conta_corrente NULLS LAST, c.data_lancamento NULLS LAST,
          c.numero_documento NULLS LAST, c.tipo NULLS LAST, c.historico NULLS LAST,
          c.codigo_historico_bancario NULLS LAST)";

QString matches(const char *alias)
{
    return QString::fromUtf8(kMatches).replace(QStringLiteral("@M"), QLatin1String(alias));
}

} // namespace

QString Classification::sql(const db::Dialect &dialect)
{
    QString mapped = QString::fromUtf8(kMapped);
    mapped.replace(QStringLiteral("@MATCHES_HC"), matches("hc"))
        .replace(QStringLiteral("@TYPE"), QLatin1String(kSpeciesType))
        .replace(QStringLiteral("@CODE"), QLatin1String(kSpeciesCode));
    QString unmapped = QString::fromUtf8(kUnmapped);
    unmapped.replace(QStringLiteral("@MATCHES_M"), matches("m"));
    const QString staged = QString::fromUtf8(kStagedColumns);
    mapped.replace(QStringLiteral("@STAGED"), staged);
    unmapped.replace(QStringLiteral("@STAGED"), staged);
    return QString::fromUtf8(kOuter)
        .replace(QStringLiteral("@SUM"), dialect.roundMoney(QStringLiteral("SUM(c.valor)")))
        .replace(QStringLiteral("@MAPPED"), mapped)
        .replace(QStringLiteral("@UNMAPPED"), unmapped);
}

std::vector<ClassifiedRow> Classification::run(db::Database &database)
{
    std::vector<ClassifiedRow> rows;
    forEachRow(database, sql(database.dialect()), {}, [&rows](const QSqlQuery &q) {
        ClassifiedRow row;
        row.sequencialContaCorrente = numberOf(q.value(0));
        row.banco = numberOf(q.value(1)).value_or(0);
        row.agencia = textOf(q.value(2));
        row.conta = textOf(q.value(3));
        row.saldoInicial = numberOf(q.value(4)).value_or(0);
        row.totalDebito = numberOf(q.value(5)).value_or(0);
        row.totalCredito = numberOf(q.value(6)).value_or(0);
        row.digitoConta = textOf(q.value(7));
        row.numeroConta = numberOf(q.value(8)).value_or(0);
        row.sequencialAgencia = numberOf(q.value(9));
        row.dataLancamento = dayOf(q.value(10));
        row.numeroDocumento = textOf(q.value(11));
        row.valor = numberOf(q.value(12)).value_or(0);
        row.tipo = q.value(13).toString();
        row.descTipo = q.value(14).toString();
        row.historico = textOf(q.value(15));
        row.codigoHistoricoBancario = numberOf(q.value(16));
        row.codigoEspecieMovimento = textOf(q.value(17));
        row.codigoObjetoCusto = numberOf(q.value(18));
        row.codigoEmpenho = numberOf(q.value(19));
        row.tipoEspecieMovimento = q.value(20).toString();
        row.descTipoEspecieMovimento = q.value(21).toString();
        row.contaDebitoCredito = textOf(q.value(22));
        rows.push_back(std::move(row));
    });
    return rows;
}

} // namespace zepra::import
