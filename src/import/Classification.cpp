#include "Classification.h"

#include "BulkStatementSettings.h"

#include "ImportSql.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/PreparedStatement.h"

#include <algorithm>

namespace zepra::import {

namespace {

// A mapping `m` of the bank `k.banco` that is in force and matches the
// history `k.historico` (already upper-cased): the whole text (form 0) or
// its beginning (form 1). Empty texts are null on the ERP's server, so they
// never match. SUBSTR rather than LIKE: a mapping text may hold '%' or '_'.
const char *const kMatches = R"((m.atualiza_extrato IS NULL OR m.atualiza_extrato = 1)
          AND m.historico_correspondente <> ''
          AND ((m.forma_busca_hist_bancario = 0 AND m.historico_correspondente = k.historico)
               OR (m.forma_busca_hist_bancario = 1
                   AND SUBSTR(k.historico, 1, LENGTH(m.historico_correspondente)) = m.historico_correspondente)))";

// The one mapping each history of the file takes. A file repeats a few
// histories over and over, so the match runs once per distinct history and
// the rows find theirs by equality. Of the mappings that match, the whole
// text wins, then the longest beginning: a history takes one mapping, so an
// entry is never classified twice. Mappings that tie there and give other
// histories leave the history without one and name their text in `empate`;
// a registry that repeats a mapping as it is does not tie.
const char *const kMappingsOfHistories = R"((SELECT w.banco, w.historico,
                   CASE WHEN COUNT(*) = 1 THEN MIN(w.codigo_historico_bancario) END codigo_historico_bancario,
                   CASE WHEN COUNT(*) = 1 THEN MIN(w.codigo_historico_bancario_deb) END codigo_historico_bancario_deb,
                   MIN(w.forma_busca_hist_bancario) forma_busca_hist_bancario,
                   MIN(w.historico_correspondente) historico_correspondente,
                   CASE WHEN COUNT(*) > 1 THEN MIN(w.historico_correspondente) END empate
              FROM (SELECT DISTINCT r.banco, r.historico, r.codigo_historico_bancario, r.codigo_historico_bancario_deb,
                           r.forma_busca_hist_bancario, r.historico_correspondente
                      FROM (SELECT k.banco, k.historico, m.codigo_historico_bancario, m.codigo_historico_bancario_deb,
                                   m.forma_busca_hist_bancario, m.historico_correspondente,
                                   RANK() OVER (PARTITION BY k.banco, k.historico
                                                ORDER BY m.forma_busca_hist_bancario,
                                                         LENGTH(m.historico_correspondente) DESC) posicao
                              FROM (SELECT DISTINCT s.banco, UPPER(s.historico) historico
                                      FROM zepra_fin.temp_extrato_bancario s) k
                              JOIN zepra_fin.historico_conciliacao_extrato m ON m.codigo_banco = k.banco
                             WHERE @MATCHES) r
                     WHERE r.posicao = 1) w
             GROUP BY w.banco, w.historico))";

// The registry's agency and account keys, one row per key the staged rows
// look up (the lowest sequence when the registry repeats a key).
const char *const kAgencies = R"((SELECT a.codigo_banco, a.codigo_agencia, COALESCE(a.digito, '0') digito,
                   MIN(a.sequencial_agencia) sequencial_agencia
              FROM zepra_fin.agencia a
             GROUP BY a.codigo_banco, a.codigo_agencia, COALESCE(a.digito, '0')))";
const char *const kAccounts = R"((SELECT cc.sequencial_agencia, cc.numero_conta, COALESCE(cc.digito, '0') digito,
                   MIN(cc.sequencial_conta_corrente) sequencial_conta_corrente
              FROM zepra_fin.conta_corrente cc
             GROUP BY cc.sequencial_agencia, cc.numero_conta, COALESCE(cc.digito, '0')))";

// The credit side of the mapping applies to credits, the debit side to
// everything else.
const char *const kSpeciesType = "CASE WHEN t.tipo = 'C' THEN ec.tipo ELSE ed.tipo END";
const char *const kSpeciesCode =
    "CASE WHEN t.tipo = 'C' THEN hbc.codigo_especie_movimento ELSE hbd.codigo_especie_movimento END";

// Each staged row once, with the mapping its history takes or without one.
// A row whose mapping gives a species of the other type stays, for the
// validation to tell. An empty text is null on the ERP's server, and there
// `'a' || NULL` is 'a': hence the COALESCE/NULLIF.
const char *const kRows = R"(SELECT acc.sequencial_conta_corrente, t.banco,
       NULLIF(COALESCE(CAST(t.agencia AS VARCHAR(20)), '')
              || CASE WHEN t.digito_agencia IS NULL THEN '' ELSE '-' || t.digito_agencia END, '') agencia,
       NULLIF(COALESCE(CAST(t.conta AS VARCHAR(20)), '')
              || CASE WHEN t.digito_conta IS NULL THEN '' ELSE '-' || t.digito_conta END, '') conta,
       t.saldo_inicial, t.total_debito, t.total_credito, t.digito_conta, t.conta numero_conta,
       ag.sequencial_agencia,
       t.data_lancamento, t.numero_documento, t.valor, t.tipo,
       CASE t.tipo WHEN 'D' THEN 'Débito' WHEN 'C' THEN 'Crédito' ELSE t.tipo END desc_tipo,
       UPPER(t.historico) historico,
       CASE WHEN t.tipo = 'C' THEN hc.codigo_historico_bancario ELSE hc.codigo_historico_bancario_deb END codigo_historico_bancario,
       @CODE codigo_especie_movimento,
       CASE WHEN t.tipo = 'C' THEN hbc.codigo_objeto_custo ELSE hbd.codigo_objeto_custo END codigo_objeto_custo,
       CASE WHEN t.tipo = 'C' THEN hbc.codigo_empenho ELSE hbd.codigo_empenho END codigo_empenho,
       @TYPE tipo_especie_movimento,
       CASE @TYPE WHEN 'D' THEN 'Débito' WHEN 'C' THEN 'Crédito' ELSE @TYPE END desc_tipo_especie_movimento,
       CASE WHEN hc.banco IS NULL OR hc.empate IS NOT NULL THEN 'S'
            WHEN (UPPER(t.historico) = hc.historico_correspondente AND @CODE IS NOT NULL)
              OR (hc.forma_busca_hist_bancario = 1
                  AND SUBSTR(UPPER(t.historico), 1, LENGTH(hc.historico_correspondente)) = hc.historico_correspondente)
            THEN 'S' ELSE 'N' END ContaDebitoCredito,
       hc.empate mapeamento_empatado
  FROM zepra_fin.temp_extrato_bancario t
  LEFT JOIN @AGENCIES ag
         ON ag.codigo_banco = t.banco AND ag.codigo_agencia = t.agencia
        AND ag.digito = COALESCE(t.digito_agencia, '0')
  LEFT JOIN @ACCOUNTS acc
         ON acc.sequencial_agencia = ag.sequencial_agencia AND acc.numero_conta = t.conta
        AND acc.digito = COALESCE(NULLIF(TRIM(t.digito_conta), ''), '0')
  LEFT JOIN @MAPPINGS hc ON hc.banco = t.banco AND hc.historico = UPPER(t.historico)
  LEFT JOIN zepra_fin.historico_bancario hbc ON hbc.codigo_historico_bancario = hc.codigo_historico_bancario
  LEFT JOIN zepra_fin.historico_bancario hbd ON hbd.codigo_historico_bancario = hc.codigo_historico_bancario_deb
  LEFT JOIN zepra_fin.especie_movimento ec ON ec.codigo_especie_movimento = hbc.codigo_especie_movimento
  LEFT JOIN zepra_fin.especie_movimento ed ON ed.codigo_especie_movimento = hbd.codigo_especie_movimento)";

// Equal entries are summed whatever their amounts. The grouping starts with
// the order's keys, so that rows grouped by sorting come out in that order.
// Besides account and day, the order goes on to the document, type, history
// and history code so that both engines give the rows in one order.
const char *const kOuter = R"(SELECT /*PRG# 8738*/ c.sequencial_conta_corrente, c.banco, c.agencia, c.conta,
       c.saldo_inicial, c.total_debito, c.total_credito, c.digito_conta, c.numero_conta, c.sequencial_agencia,
       c.data_lancamento, c.numero_documento, @SUM valor, c.tipo, c.desc_tipo, c.historico,
       c.codigo_historico_bancario, c.codigo_especie_movimento, c.codigo_objeto_custo, c.codigo_empenho,
       c.tipo_especie_movimento, c.desc_tipo_especie_movimento,
       CASE WHEN c.ContaDebitoCredito = 'N' THEN
            CASE c.tipo WHEN 'C' THEN 'Histórico Bancário Crédito' WHEN 'D' THEN 'Histórico Bancário Débito' END
       END ContaDebitoCredito, c.mapeamento_empatado
  FROM (@ROWS) c
 GROUP BY c.sequencial_conta_corrente, c.data_lancamento, c.numero_documento, c.tipo, c.historico,
          c.codigo_historico_bancario, c.banco, c.agencia, c.conta, c.saldo_inicial, c.total_debito,
          c.total_credito, c.digito_conta, c.numero_conta, c.sequencial_agencia, c.desc_tipo,
          c.codigo_especie_movimento, c.codigo_objeto_custo, c.codigo_empenho, c.tipo_especie_movimento,
          c.desc_tipo_especie_movimento, c.ContaDebitoCredito, c.mapeamento_empatado)";

const char *const kOrder = R"(c.sequencial_conta_corrente NULLS LAST, c.data_lancamento NULLS LAST,
          c.numero_documento NULLS LAST, c.tipo NULLS LAST, c.historico NULLS LAST,
          c.codigo_historico_bancario NULLS LAST)";

// The classification kept for the run: a temporary table is private to the
// connection on both engines, and numbering the rows in the classification's
// order lets them be read back a page at a time by that number.
const char *const kTable = "classificacao_importacao";

const char *const kColumns = R"(sequencial_conta_corrente, banco, agencia, conta, saldo_inicial, total_debito,
  total_credito, digito_conta, numero_conta, sequencial_agencia, data_lancamento, numero_documento, valor, tipo,
  desc_tipo, historico, codigo_historico_bancario, codigo_especie_movimento, codigo_objeto_custo, codigo_empenho,
  tipo_especie_movimento, desc_tipo_especie_movimento, conta_debito_credito, mapeamento_empatado)";

const char *const kCreate = R"(CREATE TEMP TABLE @TABLE (
  seq INTEGER PRIMARY KEY,
  sequencial_conta_corrente NUMERIC, banco NUMERIC, agencia VARCHAR, conta VARCHAR, saldo_inicial NUMERIC,
  total_debito NUMERIC, total_credito NUMERIC, digito_conta VARCHAR, numero_conta NUMERIC,
  sequencial_agencia NUMERIC, data_lancamento DATE, numero_documento VARCHAR, valor NUMERIC, tipo VARCHAR,
  desc_tipo VARCHAR, historico VARCHAR, codigo_historico_bancario NUMERIC, codigo_especie_movimento VARCHAR,
  codigo_objeto_custo NUMERIC, codigo_empenho NUMERIC, tipo_especie_movimento VARCHAR,
  desc_tipo_especie_movimento VARCHAR, conta_debito_credito VARCHAR, mapeamento_empatado VARCHAR))";

// The classification without its order.
QString selectSql(const db::Dialect &dialect)
{
    QString rows = QString::fromUtf8(kRows);
    rows.replace(QStringLiteral("@AGENCIES"), QLatin1String(kAgencies))
        .replace(QStringLiteral("@ACCOUNTS"), QLatin1String(kAccounts))
        .replace(QStringLiteral("@MAPPINGS"),
                 QString::fromUtf8(kMappingsOfHistories).replace(QStringLiteral("@MATCHES"), QLatin1String(kMatches)))
        .replace(QStringLiteral("@TYPE"), QLatin1String(kSpeciesType))
        .replace(QStringLiteral("@CODE"), QLatin1String(kSpeciesCode));
    return QString::fromUtf8(kOuter)
        .replace(QStringLiteral("@SUM"), dialect.roundMoney(QStringLiteral("SUM(c.valor)")))
        .replace(QStringLiteral("@ROWS"), rows);
}

ClassifiedRow rowOf(const QSqlQuery &q)
{
    ClassifiedRow row;
    row.sequencialContaCorrente = numberOf(q.value(0));
    row.banco = numberOf(q.value(1)).value_or(0);
    row.agencia = textOf(q.value(2));
    row.conta = textOf(q.value(3));
    row.saldoInicial = Money::fromVariant(q.value(4)).value_or(Money());
    row.totalDebito = Money::fromVariant(q.value(5)).value_or(Money());
    row.totalCredito = Money::fromVariant(q.value(6)).value_or(Money());
    row.digitoConta = textOf(q.value(7));
    row.numeroConta = numberOf(q.value(8)).value_or(0);
    row.sequencialAgencia = numberOf(q.value(9));
    row.dataLancamento = dayOf(q.value(10));
    row.numeroDocumento = textOf(q.value(11));
    row.valor = Money::fromVariant(q.value(12)).value_or(Money());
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
    row.mapeamentoEmpatado = textOf(q.value(23));
    return row;
}

QString withTable(const char *statement)
{
    return QString::fromUtf8(statement).replace(QStringLiteral("@TABLE"), QLatin1String(kTable));
}

} // namespace

QString Classification::sql(const db::Dialect &dialect)
{
    return selectSql(dialect) + QStringLiteral("\n ORDER BY ") + QLatin1String(kOrder);
}

std::vector<ClassifiedRow> Classification::run(db::Database &database)
{
    std::vector<ClassifiedRow> rows;
    db::forEachRow(database, sql(database.dialect()), {}, [&rows](const QSqlQuery &q) { rows.push_back(rowOf(q)); });
    return rows;
}

ClassifiedRows::ClassifiedRows(db::Database &database) : m_database(database) {}

void ClassifiedRows::ensureTable()
{
    if (m_tableReady)
        return;
    // CREATE TABLE IF NOT EXISTS would do, but PostgreSQL tells of a table
    // that exists with a notice on the client's stderr. A probe that fails is
    // quiet on both engines; in a transaction it runs in a savepoint, as a
    // failed statement spoils the rest of a PostgreSQL transaction.
    const bool inTransaction = m_database.inTransaction();
    const QString savepoint = QLatin1String(kTable);
    if (inTransaction)
        m_database.execute(QStringLiteral("SAVEPOINT ") + savepoint);
    bool exists = true;
    try {
        db::forEachRow(m_database, QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(QLatin1String(kTable)), {},
                       [](const QSqlQuery &) {});
    } catch (const db::DbError &) {
        exists = false;
    }
    if (inTransaction) {
        if (!exists)
            m_database.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        m_database.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
    }
    if (!exists)
        m_database.execute(withTable(kCreate));
    m_tableReady = true;
}

QString ClassifiedRows::table()
{
    return QLatin1String(kTable);
}

QString ClassifiedRows::keepSql(const db::Dialect &dialect)
{
    return QStringLiteral("INSERT INTO %1 (seq, %2)\nSELECT ROW_NUMBER() OVER (ORDER BY %3), c.*\n  FROM (%4) c")
        .arg(QLatin1String(kTable), QLatin1String(kColumns), QLatin1String(kOrder), selectSql(dialect));
}

int ClassifiedRows::classify()
{
    ensureTable();
    settleBulkStatements(m_database);
    m_database.execute(QStringLiteral("DELETE FROM ") + QLatin1String(kTable));
    withHashJoins(m_database, [this] { m_database.execute(keepSql(m_database.dialect())); });
    return count();
}

int ClassifiedRows::count()
{
    ensureTable();
    int count = 0;
    db::forEachRow(m_database, QStringLiteral("SELECT MAX(seq) FROM ") + QLatin1String(kTable), {},
                   [&count](const QSqlQuery &q) { count = q.value(0).toInt(); });
    return count;
}

std::vector<ClassifiedRow> ClassifiedRows::page(int first, int last)
{
    ensureTable();
    std::vector<ClassifiedRow> rows;
    rows.reserve(std::max(last - first + 1, 0));
    db::forEachRow(m_database,
                   QStringLiteral("SELECT %1\n  FROM %2\n WHERE seq >= :primeiro AND seq <= :ultimo\n ORDER BY seq")
                       .arg(QLatin1String(kColumns), QLatin1String(kTable)),
                   {{QStringLiteral("primeiro"), first}, {QStringLiteral("ultimo"), last}},
                   [&rows](const QSqlQuery &q) { rows.push_back(rowOf(q)); });
    return rows;
}

std::optional<ClassifiedRow> ClassifiedRows::first()
{
    std::vector<ClassifiedRow> rows = page(1, 1);
    return rows.empty() ? std::nullopt : std::optional<ClassifiedRow>(std::move(rows.front()));
}

std::optional<ClassifiedRow> ClassifiedRows::last()
{
    const int n = count();
    if (n == 0)
        return std::nullopt;
    std::vector<ClassifiedRow> rows = page(n, n);
    return rows.empty() ? std::nullopt : std::optional<ClassifiedRow>(std::move(rows.front()));
}

void ClassifiedRows::forEach(const std::function<void(const ClassifiedRow &)> &onRow, int pageSize)
{
    forEachWhere(QStringLiteral("1 = 1"), {}, onRow, pageSize);
}

void ClassifiedRows::forEachWhere(const QString &condition, const QHash<QString, QVariant> &params,
                                  const std::function<void(const ClassifiedRow &)> &onRow, int pageSize)
{
    Q_ASSERT(pageSize > 0);
    ensureTable();
    // Each page starts after the last row of the one before.
    const QString sql = QStringLiteral("SELECT %1, seq\n  FROM %2\n WHERE seq > :depois AND (%3)\n ORDER BY seq\n LIMIT %4")
                            .arg(QLatin1String(kColumns), QLatin1String(kTable), condition)
                            .arg(pageSize);
    QHash<QString, QVariant> pageParams = params;
    int after = 0;
    for (;;) {
        pageParams.insert(QStringLiteral("depois"), after);
        std::vector<ClassifiedRow> rows;
        db::forEachRow(m_database, sql, pageParams, [&rows, &after](const QSqlQuery &q) {
            rows.push_back(rowOf(q));
            after = q.value(24).toInt();
        });
        // As in forEach, no statement is open while onRow runs.
        for (const ClassifiedRow &row : rows)
            onRow(row);
        if (int(rows.size()) < pageSize)
            return;
    }
}

QList<QDate> ClassifiedRows::days()
{
    ensureTable();
    QList<QDate> days;
    db::forEachRow(m_database,
                   QStringLiteral("SELECT data_lancamento FROM %1 GROUP BY data_lancamento ORDER BY MIN(seq)")
                       .arg(QLatin1String(kTable)),
                   {}, [&days](const QSqlQuery &q) { days.append(dayOf(q.value(0))); });
    return days;
}

} // namespace zepra::import
