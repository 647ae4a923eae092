/*
 * Builds the SQL texts for the statement list, its account lookups and its reports, as lists of
 * lines. Nothing runs here: callers place a text in a query and bind its named parameters.
 * Rounding, day truncation and null-aware comparison are asked of the dialect, while the texts
 * without such needs take none. The list query and the write statements belong together, since
 * prepareMainTable sets up the reading of the same rows that prepareUpdMainTable inserts, modifies
 * and deletes. Texts that the user can filter or sort carry the framework's markers outside a
 * derived table.
 */
#include "ExtratoBancarioSql.h"

#include "src/framework/StatementSections.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Dialect.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/UpdateSql.h"

namespace zepra::statement {

// Lists the companies for which the permission routine returns 1. The join to PARAMETROS is an
// inner one, so a company without a parameter row is left out, while a null flag in an existing
// row reads as 0.
QStringList empresaSql(const db::Dialect &dialect)
{
    // Built once and used for both the column and the ordering, so the list is sorted by exactly
    // the text it shows. The ordering wraps it in parentheses so that what the dialect adds
    // applies to the whole concatenation and not just to its last operand.
    const QString razaoSocial = QStringLiteral("'(' || %1 || ') ' || E.RAZAO_SOCIAL")
                                    .arg(dialect.twoDigitCode(QStringLiteral("E.CODIGO_EMPRESA")));
    return {
        QStringLiteral("SELECT E.CODIGO_EMPRESA,"),
        QStringLiteral("       %1 RAZAO_SOCIAL,").arg(razaoSocial),
        QStringLiteral("       COALESCE(P.BLOQUEAR_ALTERACAO_EXTRATO_IMP, 0) BLOQUEAR_ALTERACAO_EXTRATO_IMP"),
        QStringLiteral("  FROM ZEPRA_FIS.EMPRESA E"),
        QStringLiteral("  JOIN ZEPRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE %1 = 1")
            .arg(dialect.routineCall(QStringLiteral("zepra.permissao_empresa"), {QStringLiteral("E.CODIGO_EMPRESA")})),
        // The original server compared the built text by code point.
        QStringLiteral(" ORDER BY %1").arg(dialect.codePointOrder(QLatin1Char('(') + razaoSocial + QLatin1Char(')'))),
    };
}

// Grouping by M.TIPO splits a statement into one inner row per type, which the outer level adds up
// again. With debits of 10 and 5 and a credit of 7, the inner rows are (2, 15, 0) and (1, 0, 7),
// and the outer row is 3 entries, 15 debit, 7 credit. The left joins keep a statement without
// entries, with a count of 0 and sums of 0. An entry without a species is counted but adds to
// neither sum.
QStringList mainTableSql(const db::Dialect &dialect)
{
    // Inner level per statement and species type, outer level per statement;
    // money sums are rounded as the server stores money, so SQLite's binary
    // sums never show a stray cent.
    const QString statementColumns = QStringLiteral(
        "ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_CRIACAO, USUARIO_CRIACAO, DATA_MOVIMENTO, SITUACAO, "
        "ORIGEM, DATA_CONCILIACAO, USUARIO_CONCILIACAO, CODIGO_BANCO, NOME_BANCO, CODIGO_AGENCIA, NOME_AGENCIA, "
        "NUMERO_CONTA, DIGITO, NOME_CONTA, DESCRICAO_SITUACAO");
    // The outermost SELECT lets a filter or sort name computed columns such as VALOR_DEBITO, which
    // a WHERE beside the GROUP BY could not. The outer GROUP BY is made from statementColumns by
    // putting X. before each name, which relies on the separator being exactly a comma and one
    // space. A new plain column must be added to both inner lists, the outer SELECT and
    // statementColumns. BETWEEN includes both ends, and since the insert cuts the movement day to
    // the day, the last day's statements are not lost to a time part.
    return {
        QStringLiteral("SELECT *"),
        QStringLiteral("FROM ("),
        QStringLiteral("SELECT X.ID_EXTRATO_BANCARIO, X.SEQUENCIAL_CONTA_CORRENTE, X.DATA_CRIACAO, X.USUARIO_CRIACAO,"),
        QStringLiteral("       X.DATA_MOVIMENTO, X.SITUACAO, X.ORIGEM, X.DATA_CONCILIACAO, X.USUARIO_CONCILIACAO,"),
        QStringLiteral("       X.CODIGO_BANCO, X.NOME_BANCO, X.CODIGO_AGENCIA, X.NOME_AGENCIA,"),
        QStringLiteral("       X.NUMERO_CONTA, X.DIGITO, X.NOME_CONTA, X.DESCRICAO_SITUACAO,"),
        QStringLiteral("       SUM(X.LANCAMENTO) LANCAMENTO,"),
        QStringLiteral("       %1 VALOR_DEBITO,").arg(dialect.roundMoney(QStringLiteral("SUM(X.VALOR_DEBITO)"))),
        QStringLiteral("       %1 VALOR_CREDITO,").arg(dialect.roundMoney(QStringLiteral("SUM(X.VALOR_CREDITO)"))),
        QStringLiteral("       CASE WHEN X.ORIGEM = 'A' THEN 'Automático' ELSE 'Manual' END DESC_ORIGEM"),
        QStringLiteral("  FROM ("),
        QStringLiteral("SELECT E.ID_EXTRATO_BANCARIO, E.SEQUENCIAL_CONTA_CORRENTE, E.DATA_CRIACAO, E.USUARIO_CRIACAO,"),
        QStringLiteral("       E.DATA_MOVIMENTO, E.SITUACAO, E.ORIGEM, E.DATA_CONCILIACAO, E.USUARIO_CONCILIACAO,"),
        QStringLiteral("       B.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA,"),
        QStringLiteral("       C.NUMERO_CONTA, C.DIGITO, C.NOME NOME_CONTA,"),
        QStringLiteral("       CASE E.SITUACAO WHEN 'A' THEN 'Aberto' WHEN 'D' THEN 'Divergente'"
                       " WHEN 'C' THEN 'Conciliado' END DESCRICAO_SITUACAO,"),
        QStringLiteral("       COUNT(DISTINCT I.ID_EXTRATO_BANCARIO_ITEM) LANCAMENTO,"),
        QStringLiteral("       SUM(CASE WHEN M.TIPO = 'D' THEN I.VALOR ELSE 0 END) VALOR_DEBITO,"),
        QStringLiteral("       SUM(CASE WHEN M.TIPO = 'C' THEN I.VALOR ELSE 0 END) VALOR_CREDITO"),
        QStringLiteral("  FROM ZEPRA_FIN.BANCO B"),
        QStringLiteral("  JOIN ZEPRA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO"),
        QStringLiteral("  JOIN ZEPRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN ZEPRA_FIN.EXTRATO_BANCARIO E ON E.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  LEFT JOIN ZEPRA_FIN.EXTRATO_BANCARIO_ITEM I ON I.ID_EXTRATO_BANCARIO = E.ID_EXTRATO_BANCARIO"),
        QStringLiteral("  LEFT JOIN ZEPRA_FIN.ESPECIE_MOVIMENTO M ON M.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral(" WHERE E.DATA_MOVIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
        QStringLiteral("   AND E.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral(" GROUP BY E.ID_EXTRATO_BANCARIO, E.SEQUENCIAL_CONTA_CORRENTE, E.DATA_CRIACAO, E.USUARIO_CRIACAO,"),
        QStringLiteral("       E.DATA_MOVIMENTO, E.SITUACAO, E.ORIGEM, E.DATA_CONCILIACAO, E.USUARIO_CONCILIACAO,"),
        QStringLiteral("       B.CODIGO_BANCO, B.NOME, A.CODIGO_AGENCIA, A.NOME, C.NUMERO_CONTA, C.DIGITO, C.NOME, M.TIPO"),
        QStringLiteral("       ) X"),
        QStringLiteral(" GROUP BY ") + QString(statementColumns).replace(QStringLiteral(", "), QStringLiteral(", X."))
            .prepend(QStringLiteral("X.")),
        QStringLiteral(") T"),
        framework::kWhereMarker,
        framework::kOrderByMarker,
        QStringLiteral("ORDER BY DATA_MOVIMENTO"),
    };
}

// Call this before the query is first opened. The dialect comes from the query's own database, so
// text and connection cannot disagree. The declared names must match the aliases in mainTableSql.
void prepareMainTable(db::Query &mainTable)
{
    mainTable.sql() = mainTableSql(mainTable.database().dialect());
    // SQLite leaves expression columns untyped and a list without rows
    // would show them as text; these are what the grid formats and filters.
    mainTable.declareFieldType(QStringLiteral("LANCAMENTO"), QMetaType::LongLong);
    // The sums are declared as numbers so that formats and comparisons treat them as amounts.
    mainTable.declareFieldType(QStringLiteral("VALOR_DEBITO"), QMetaType::Double);
    mainTable.declareFieldType(QStringLiteral("VALOR_CREDITO"), QMetaType::Double);
    // Both texts come from CASE expressions, which have no column to take a type from.
    mainTable.declareFieldType(QStringLiteral("DESCRICAO_SITUACAO"), QMetaType::QString);
    mainTable.declareFieldType(QStringLiteral("DESC_ORIGEM"), QMetaType::QString);
    // The movement date is a plain day, while creation and reconciliation keep their time of day.
    mainTable.declareFieldType(QStringLiteral("DATA_MOVIMENTO"), QMetaType::QDate);
    mainTable.declareFieldType(QStringLiteral("DATA_CRIACAO"), QMetaType::QDateTime);
    mainTable.declareFieldType(QStringLiteral("DATA_CONCILIACAO"), QMetaType::QDateTime);
}

void prepareUpdMainTable(db::UpdateSql &update, const db::Dialect &dialect)
{
    // DATA_CRIACAO and USUARIO_CRIACAO are not written by this insert, nor by the update below.
    update.insertSql = {
        QStringLiteral("INSERT INTO ZEPRA_FIN.EXTRATO_BANCARIO"),
        QStringLiteral("  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM,"),
        QStringLiteral("   DATA_CONCILIACAO, USUARIO_CONCILIACAO)"),
        QStringLiteral("VALUES (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, %1, :SITUACAO, :ORIGEM,")
            .arg(dialect.truncateDate(QStringLiteral(":DATA_MOVIMENTO"))),
        QStringLiteral("   :DATA_CONCILIACAO, :USUARIO_CONCILIACAO)"),
    };
    // The OLD_ parameters carry the values as read and the others the new ones. If another session
    // changed one of the compared columns, the WHERE matches no row and nothing is written. The
    // comparisons go through the dialect because in SQL a plain = between two nulls is not true,
    // so a row without a reconciliation date would never match itself.
    update.modifySql = {
        QStringLiteral("UPDATE ZEPRA_FIN.EXTRATO_BANCARIO"),
        QStringLiteral("   SET SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE, SITUACAO = :SITUACAO,"),
        QStringLiteral("       ORIGEM = :ORIGEM, DATA_CONCILIACAO = :DATA_CONCILIACAO,"),
        QStringLiteral("       USUARIO_CONCILIACAO = :USUARIO_CONCILIACAO"),
        QStringLiteral(" WHERE ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
        // Only the row as it was read: a statement reconciled (or reopened)
        // by another session meanwhile is not written back.
        QStringLiteral("   AND %1").arg(dialect.sameValue(QStringLiteral("SITUACAO"), QStringLiteral(":OLD_SITUACAO"))),
        QStringLiteral("   AND %1").arg(dialect.sameMoment(QStringLiteral("DATA_CONCILIACAO"),
                                                          QStringLiteral(":OLD_DATA_CONCILIACAO"))),
        QStringLiteral("   AND %1").arg(dialect.sameValue(QStringLiteral("USUARIO_CONCILIACAO"),
                                                          QStringLiteral(":OLD_USUARIO_CONCILIACAO"))),
    };
    // Removes the statement row alone; this text does not touch EXTRATO_BANCARIO_ITEM.
    update.deleteSql = {
        QStringLiteral("DELETE FROM ZEPRA_FIN.EXTRATO_BANCARIO"),
        QStringLiteral(" WHERE ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO"),
    };
}

// Returns at most the one account with its agency and bank, and no row when the account is
// inactive or the key is unknown. CONTADIGITO joins number and check digit, so account 1234 with
// digit 5 reads 1234-5; the number is cast to text first because it is being concatenated. The
// parameter name is spelled as abreConta of the listing sets it.
QStringList contaSql()
{
    return {
        QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.NOME NOME_CONTA,"),
        QStringLiteral("       CAST(C.NUMERO_CONTA AS VARCHAR(20)) ||"),
        QStringLiteral("       CASE WHEN COALESCE(TRIM(C.DIGITO), '') = '' THEN '' ELSE '-' || TRIM(C.DIGITO) END CONTADIGITO,"),
        QStringLiteral("       B.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA,"),
        QStringLiteral("       A.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  FROM ZEPRA_FIN.CONTA_CORRENTE C"),
        QStringLiteral("  JOIN ZEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN ZEPRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        QStringLiteral(" WHERE C.SEQUENCIAL_CONTA_CORRENTE = :sequencial_conta_corrente"),
        QStringLiteral("   AND C.ATIVA = 'S'"),
    };
}

// History, cost object and EMPENHO are left joins, so an entry lacking any of them is still
// printed, with an empty description. The species join differs from the one in mainTableSql: an
// entry without a species is counted in the list's LANCAMENTO but does not appear here.
QStringList extratoBancarioSql()
{
    return {
        QStringLiteral("SELECT I.ID_EXTRATO_BANCARIO_ITEM, I.ID_EXTRATO_BANCARIO,"),
        QStringLiteral("       I.CODIGO_HISTORICO_BANCARIO, H.DESCRICAO DESCRICAO_HIST_BANCARIO,"),
        QStringLiteral("       I.DOCUMENTO, I.VALOR, I.ID_MOVIMENTO_GERADO, I.CODIGO_ESPECIE_MOVIMENTO,"),
        QStringLiteral("       I.CODIGO_OBJETO_CUSTO, O.DESCRICAO DESCRICAO_OBJETOCUSTO,"),
        QStringLiteral("       I.CODIGO_EMPENHO, P.DESCRICAO DESCRICAO_EMPENHO, M.COMPENSACAO, M.TIPO"),
        QStringLiteral("  FROM ZEPRA_FIN.EXTRATO_BANCARIO_ITEM I"),
        QStringLiteral("  JOIN ZEPRA_FIN.ESPECIE_MOVIMENTO M ON M.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral("  LEFT JOIN ZEPRA_GER.EMPENHO P ON P.CODIGO_EMPENHO = I.CODIGO_EMPENHO"),
        QStringLiteral("  LEFT JOIN ZEPRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("  LEFT JOIN ZEPRA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = I.CODIGO_HISTORICO_BANCARIO"),
        QStringLiteral(" WHERE I.ID_EXTRATO_BANCARIO = :id_extrato_bancario"),
        QStringLiteral(" ORDER BY I.ID_EXTRATO_BANCARIO, I.ID_EXTRATO_BANCARIO_ITEM"),
    };
}

// Always gives one row, with QTDE 0 when nothing matches. Since ATIVA is not tested, the count
// also covers accounts that contaSql would not return.
QStringList quantidadeContasSql()
{
    return {
        QStringLiteral("SELECT COUNT(*) QTDE"),
        QStringLiteral("  FROM ZEPRA_FIN.CONTA_CORRENTE C"),
        QStringLiteral("  JOIN ZEPRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral(" WHERE C.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("   AND C.NUMERO_CONTA = :NUMERO_CONTA"),
    };
}

// Returns finished text without parameters, so both values are written into it.
QStringList pesquisaContaSql(double codigoEmpresa, bool somenteNumero, const QString &numeroConta)
{
    // The format with 'f' and no decimals writes the code as a whole number. The default format of
    // arg keeps six significant digits, so 1234567 would become 1.23457e+06.
    QString inner = QStringLiteral(
        "SELECT c.numero_conta \"Número Conta\", c.nome \"Nome\", a.nome \"Agência\", "
        "c.sequencial_conta_corrente \"ID\" "
        "FROM zepra_fin.conta_corrente c JOIN zepra_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia "
        "WHERE c.ativa = 'S' AND c.codigo_empresa = %1")
                        .arg(codigoEmpresa, 0, 'f', 0);
    // Typed text must pass through quotedLiteral, since it becomes part of the SQL. It is appended
    // after arg has run, so a percent sign and digit in it are not taken for a placeholder.
    if (somenteNumero)
        inner += QStringLiteral(" AND c.numero_conta = ") + db::quotedLiteral(numeroConta);
    // The wrapping lets a filter or sort use the quoted captions, which exist as column names only
    // outside the inner SELECT.
    return {QStringLiteral("SELECT * FROM ("), inner, QStringLiteral(") T"), framework::kWhereMarker,
            framework::kOrderByMarker};
}

} // namespace zepra::statement
