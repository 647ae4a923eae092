/*
 * Supplies the SQL behind the statement entry editor and sets up the two objects that read and
 * write its entries. prepareItem gives the query its select and column types, and prepareUpdItem
 * gives the insert, update and delete that carry the same rows back. The other functions only
 * return text: the checks name their parameters for the caller to bind, while the pesquisa lookups
 * come out complete, with their numbers written in through numeroSql. The dialect words the
 * rounding of money and the call of a stored routine. Nothing is kept between calls, so their
 * order does not matter.
 */
#include "ExtratoBancarioDetalheSql.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Dialect.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/UpdateSql.h"

#include <cmath>

namespace zepra::statement {

namespace {

// The companies whose accounts the chosen one may use: its own and those
// it is a branch of.
QString empresasDaConta(const QString &alias, const QString &empresa)
{
    // The outer parentheses keep the OR together, since callers append this after an AND. Both %2
    // receive the same text, which is either a parameter name or a formatted number: alias c and
    // company 7 give (c.codigo_empresa = 7 OR c.codigo_empresa IN (... f.codigo_filial = 7)).
    return QStringLiteral("(%1.codigo_empresa = %2 OR %1.codigo_empresa IN"
                          " (SELECT f.codigo_empresa FROM zepra_fis.filial f WHERE f.codigo_filial = %2))")
        .arg(alias, empresa);
}

} // namespace

void prepareItem(db::Query &item)
{
    // The joins are inner, so an entry whose history or species row is missing drops out of the
    // result. A null ORIGEM reads as 'M' and its text as 'Manual', so the two columns agree.
    // DESCRICAO and COMPENSACAO come from the joined tables and are not written back by
    // prepareUpdItem.
    item.sql() = {
        QStringLiteral("SELECT I.ID_EXTRATO_BANCARIO_ITEM, I.ID_EXTRATO_BANCARIO, I.CODIGO_HISTORICO_BANCARIO,"),
        QStringLiteral("       I.DOCUMENTO, I.VALOR, I.ID_MOVIMENTO_GERADO, I.CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("       I.CODIGO_OBJETO_CUSTO, I.CODIGO_EMPENHO, H.DESCRICAO, M.COMPENSACAO,"),
        QStringLiteral("       COALESCE(I.ORIGEM, 'M') ORIGEM,"),
        QStringLiteral("       CASE WHEN I.ORIGEM = 'A' THEN 'Automático' ELSE 'Manual' END DESC_ORIGEM,"),
        QStringLiteral("       I.CODIGO_CLIENTE"),
        QStringLiteral("  FROM ZEPRA_FIN.EXTRATO_BANCARIO_ITEM I"),
        QStringLiteral("  JOIN ZEPRA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = I.CODIGO_HISTORICO_BANCARIO"),
        QStringLiteral("  JOIN ZEPRA_FIN.ESPECIE_MOVIMENTO M ON M.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral(" WHERE I.ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"),
        QStringLiteral(" ORDER BY I.ID_EXTRATO_BANCARIO_ITEM"),
    };
    // A statement without entries still gives the grid typed columns.
    for (const char *code : {"ID_EXTRATO_BANCARIO_ITEM", "ID_EXTRATO_BANCARIO", "CODIGO_HISTORICO_BANCARIO",
                             "ID_MOVIMENTO_GERADO", "CODIGO_OBJETO_CUSTO", "CODIGO_EMPENHO", "CODIGO_CLIENTE",
                             "COMPENSACAO"})
        item.declareFieldType(QLatin1String(code), QMetaType::Double);
    item.declareFieldType(QStringLiteral("VALOR"), QMetaType::Double);
    // The species code is declared as text, unlike the other codes; validaItem trims it to see
    // whether it is empty.
    for (const char *text : {"DOCUMENTO", "CODIGO_ESPECIE_MOVIMENTO", "DESCRICAO", "ORIGEM", "DESC_ORIGEM"})
        item.declareFieldType(QLatin1String(text), QMetaType::QString);
}

void prepareUpdItem(db::UpdateSql &update, const db::Dialect &dialect)
{
    // One rounding expression wraps the bound value and serves both insert and update, so an
    // amount is stored the same way whichever statement writes it.
    const QString valor = dialect.roundMoney(QStringLiteral(":VALOR"));
    // ORIGEM and ID_MOVIMENTO_GERADO are selected by prepareItem but not listed here, so a new row
    // gets whatever the database gives them.
    update.insertSql = {
        QStringLiteral("INSERT INTO ZEPRA_FIN.EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("  (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR,"),
        QStringLiteral("   CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CLIENTE)"),
        QStringLiteral("VALUES (:ID_EXTRATO_BANCARIO_ITEM, :ID_EXTRATO_BANCARIO, :CODIGO_HISTORICO_BANCARIO, :DOCUMENTO, %1,")
            .arg(valor),
        QStringLiteral("   :CODIGO_ESPECIE_MOVIMENTO, :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, :CODIGO_CLIENTE)"),
    };
    // The OLD_ parameters carry the keys as they were read. Neither key is in the SET list, so an
    // update cannot move an entry to another statement.
    update.modifySql = {
        QStringLiteral("UPDATE ZEPRA_FIN.EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("   SET CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO, DOCUMENTO = :DOCUMENTO,"),
        QStringLiteral("       VALOR = %1, CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO,").arg(valor),
        QStringLiteral("       CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("       CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" WHERE ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("   AND ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
    };
    update.deleteSql = {
        QStringLiteral("DELETE FROM ZEPRA_FIN.EXTRATO_BANCARIO_ITEM"),
        QStringLiteral(" WHERE ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM"),
        QStringLiteral("   AND ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
    };
}

// The columns follow the members of Historico, in the same order; a field added to one needs its
// counterpart in the other.
QStringList verificaSql()
{
    return {
        QStringLiteral("SELECT gerar_movimento_bancario, gera_credito_indefinido, permite_alterar_especie,"),
        QStringLiteral("       codigo_especie_movimento, permite_alterar_empenho, codigo_empenho,"),
        QStringLiteral("       permite_alterar_objeto_custo, codigo_objeto_custo, descricao"),
        QStringLiteral("  FROM zepra_fin.historico_bancario"),
        QStringLiteral(" WHERE codigo_historico_bancario = :codigo_historico_bancario"),
    };
}

QStringList contaContabilSql()
{
    // possui_objeto_custo is a count, not a flag. MIN picks some object whatever the count, and
    // the CASE lets it through only when it is the single one: an account tied to object 12 gives
    // 1 and 12, one tied to 12 and 30 gives 2 and null, and then the left join finds no
    // description either. Several accounts can match, so the order decides which row is read
    // first, with codigo_conta_contabil settling ties.
    return {
        QStringLiteral("SELECT c.codigo_empenho, c.possui_centro_custo, c.possui_objeto_custo,"),
        QStringLiteral("       CASE WHEN c.possui_objeto_custo = 1 THEN c.objeto_unico END codigo_objeto_custo,"),
        QStringLiteral("       c.codigo_conta_contabil, c.conta, o.descricao"),
        QStringLiteral("  FROM (SELECT e.codigo_empenho, c.possui_centro_custo, c.codigo_conta_contabil, c.conta,"),
        QStringLiteral("               c.codigo_empresa,"),
        QStringLiteral("               (SELECT COUNT(*) FROM zepra_fis.conta_contabil_objeto_custo x"),
        QStringLiteral("                 WHERE x.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,"),
        QStringLiteral("               (SELECT MIN(x.codigo_objeto_custo) FROM zepra_fis.conta_contabil_objeto_custo x"),
        QStringLiteral("                 WHERE x.codigo_conta_contabil = c.codigo_conta_contabil) objeto_unico"),
        QStringLiteral("          FROM zepra_ger.empenho e"),
        QStringLiteral("          JOIN zepra_fis.conta_contabil c ON e.codigo_empenho = c.conta"),
        QStringLiteral("         WHERE e.codigo_empenho = :codigo_empenho"),
        QStringLiteral("           AND %1) c").arg(empresasDaConta(QStringLiteral("c"), QStringLiteral(":codigo_empresa"))),
        QStringLiteral("  LEFT JOIN zepra_ger.objeto_custo o"),
        QStringLiteral("    ON o.codigo_objeto_custo = CASE WHEN c.possui_objeto_custo = 1 THEN c.objeto_unico END"),
        // The company's own account before one of the company it is a branch of.
        QStringLiteral(" ORDER BY CASE WHEN c.codigo_empresa = :codigo_empresa THEN 0 ELSE 1 END, c.codigo_conta_contabil"),
    };
}

QStringList empenhoSql()
{
    // Neither column is filtered on, so validaEmpenho can tell a missing commitment from a
    // disabled or non-financial one and word its message accordingly.
    return {
        QStringLiteral("SELECT ativo, tipo_empenho_financeiro FROM zepra_ger.empenho"),
        QStringLiteral(" WHERE codigo_empenho = :codigo_empenho"),
    };
}

QStringList objetoCustoEmpenhoSql(bool planoUnificado)
{
    // The left joins let an object tied to no accounting account through for any commitment,
    // because e.codigo_empenho is then null. An object tied only to accounts of other commitments
    // gives no row.
    if (planoUnificado)
        return {
            QStringLiteral("SELECT o.ativo"),
            QStringLiteral("  FROM zepra_ger.objeto_custo o"),
            QStringLiteral("  LEFT JOIN zepra_fis.conta_contabil_objeto_custo x ON x.codigo_objeto_custo = o.codigo_objeto_custo"),
            QStringLiteral("  LEFT JOIN zepra_fis.conta_contabil c ON c.codigo_conta_contabil = x.codigo_conta_contabil"),
            QStringLiteral("  LEFT JOIN zepra_ger.empenho e ON e.codigo_empenho = c.conta"),
            QStringLiteral(" WHERE o.codigo_objeto_custo = :codigo_objeto_custo"),
            QStringLiteral("   AND (e.codigo_empenho = :codigo_empenho OR e.codigo_empenho IS NULL)"),
        };
    // The inner join demands a link to this very commitment: an object without links, accepted by
    // the unified text above, gives no row here.
    return {
        QStringLiteral("SELECT o.ativo"),
        QStringLiteral("  FROM zepra_ger.objeto_custo o"),
        QStringLiteral("  JOIN zepra_ger.empenho_conta ec ON ec.codigo_objeto_custo = o.codigo_objeto_custo"),
        QStringLiteral(" WHERE o.codigo_objeto_custo = :codigo_objeto_custo"),
        QStringLiteral("   AND ec.codigo_empenho = :codigo_empenho"),
    };
}

QStringList objetoCustoDaContaSql()
{
    // An inactive object and an untied one both give no row, so the caller cannot tell them apart.
    return {
        QStringLiteral("SELECT o.codigo_objeto_custo"),
        QStringLiteral("  FROM zepra_fis.conta_contabil_objeto_custo x"),
        QStringLiteral("  JOIN zepra_ger.objeto_custo o ON o.codigo_objeto_custo = x.codigo_objeto_custo"),
        QStringLiteral(" WHERE x.codigo_conta_contabil = :codigo_conta_contabil"),
        QStringLiteral("   AND x.codigo_objeto_custo = :codigo_objeto_custo"),
        QStringLiteral("   AND o.ativo = 1"),
    };
}

QStringList contaContabilValidaSql(const db::Dialect &dialect)
{
    // These are the conditions pesquisaEmpenhoSql sets in the unified chart, so a commitment
    // offered by the search also passes this check for the same company. Change both together. An
    // account with children is left out by the comparison with 0.
    return {
        QStringLiteral("SELECT e.codigo_empenho"),
        QStringLiteral("  FROM zepra_ger.empenho e"),
        QStringLiteral("  JOIN zepra_fis.conta_contabil c ON c.conta = e.codigo_empenho"),
        QStringLiteral(" WHERE e.codigo_empenho = :codigo_empenho"),
        QStringLiteral("   AND e.ativo = 1 AND e.tipo_empenho_financeiro = 1"),
        QStringLiteral("   AND %1").arg(empresasDaConta(QStringLiteral("c"), QStringLiteral(":codigo_empresa"))),
        QStringLiteral("   AND %1 = 0").arg(dialect.routineCall(QStringLiteral("zepra_fis.pkg_conta_contabil.possui_filhos"),
                                                            {QStringLiteral("c.codigo_conta_contabil")})),
    };
}

QStringList clienteSql()
{
    return {QStringLiteral("SELECT codigo_cliente FROM zepra_fin.cliente WHERE codigo_cliente = :codigo_cliente")};
}

QString numeroSql(double value)
{
    // NaN and infinity have no numeric literal and would land in the statement as words, so they
    // stop here.
    if (!std::isfinite(value))
        throw db::DbError(QStringLiteral("Valor numérico inválido."));
    // Codes are whole numbers; anything else keeps its digits, never text.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 0);
    // Seventeen significant digits are enough to read the same double back: 0.1 becomes
    // 0.10000000000000001. A whole code such as 1234 has already left above as 1234, with no
    // exponent or decimals.
    return QString::number(value, 'g', 17);
}

QString pesquisaHistoricoSql()
{
    return QStringLiteral("SELECT Codigo_Historico_Bancario \"Código\", Descricao \"Descrição\""
                          " FROM ZEPRA_FIN.HISTORICO_BANCARIO");
}

QString pesquisaEspecieSql()
{
    return QStringLiteral("SELECT Codigo_Especie_Movimento \"Código\", Tipo \"D/C\" FROM ZEPRA_FIN.ESPECIE_MOVIMENTO");
}

QString pesquisaEmpenhoSql(const db::Dialect &dialect, bool planoUnificado, double codigoEmpresa)
{
    QString sql = QStringLiteral("SELECT e.codigo_empenho \"Código\", e.descricao \"Descrição\""
                                 " FROM zepra_ger.empenho e"
                                 " WHERE e.ativo = 1 AND e.tipo_empenho_financeiro = 1");
    // The company restricts the search only in the unified chart. In the classic one codigoEmpresa
    // is not even formatted, so an unusable value there does not throw.
    if (planoUnificado) {
        sql += QStringLiteral(" AND e.codigo_empenho IN (SELECT c.conta FROM zepra_fis.conta_contabil c WHERE %1 AND %2 = 0)")
                   .arg(empresasDaConta(QStringLiteral("c"), numeroSql(codigoEmpresa)),
                        dialect.routineCall(QStringLiteral("zepra_fis.pkg_conta_contabil.possui_filhos"),
                                            {QStringLiteral("c.codigo_conta_contabil")}));
    }
    return sql;
}

QString pesquisaObjetoCustoSql(const LimiteObjetoCusto &limite)
{
    // The base text ends inside its WHERE, so that each limit below can simply be added with AND.
    QString sql = QStringLiteral("SELECT o.codigo_objeto_custo \"Código\", o.descricao \"Descrição\""
                                 " FROM zepra_ger.objeto_custo o WHERE o.ativo = 1");
    // The type decides what limite.codigo means: a commitment for Empenho, an accounting account
    // for ContaContabil. With Empenho and 45 the text gains ec.codigo_empenho = 45; with Nenhum
    // the code is not read.
    switch (limite.tipo) {
    case LimiteObjetoCusto::Tipo::Empenho:
        sql += QStringLiteral(" AND o.codigo_objeto_custo IN (SELECT ec.codigo_objeto_custo FROM zepra_ger.empenho_conta ec"
                              " WHERE ec.codigo_empenho = %1)")
                   .arg(numeroSql(limite.codigo));
        break;
    case LimiteObjetoCusto::Tipo::ContaContabil:
        sql += QStringLiteral(" AND o.codigo_objeto_custo IN (SELECT x.codigo_objeto_custo"
                              " FROM zepra_fis.conta_contabil_objeto_custo x WHERE x.codigo_conta_contabil = %1)")
                   .arg(numeroSql(limite.codigo));
        break;
    case LimiteObjetoCusto::Tipo::Nenhum:
        break;
    }
    return sql;
}

QString pesquisaClienteSql()
{
    // The name comes first and the code second, the reverse of the other lookups, which matters to
    // whoever picks the result column by position.
    return QStringLiteral("SELECT razao_social \"Razão Social\", codigo_cliente \"Código\" FROM ZEPRA_FIN.CLIENTE");
}

} // namespace zepra::statement
