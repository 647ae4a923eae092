#pragma once

#include <QString>
#include <QStringList>

namespace zepra::db {
class Dialect;
class Query;
class UpdateSql;
} // namespace zepra::db

// The statements of the statement entry editor, one text for both engines.
// Values the user chose travel bound; the lookups handed to the search
// dialog carry their numbers formatted as numbers.
namespace zepra::statement {

// Q_Item: the entries of :ID_EXTRATO_BANCARIO whose history and species
// exist, in entry order; gives the query its statement and column types.
void prepareItem(db::Query &item);
// Upd_Item: the value rounded to two decimals on insert and modify; the
// origin is never written.
void prepareUpdItem(db::UpdateSql &update, const db::Dialect &dialect);

// Q_Verifica: one bank history, :codigo_historico_bancario.
QStringList verificaSql();
// Q_ContaContabil: the accounting account behind :codigo_empenho for the
// company :codigo_empresa (its own account first, else one of a company
// it is a branch of), with the number of cost objects tied to it.
QStringList contaContabilSql();

// The commitment's ativo and tipo_empenho_financeiro (:codigo_empenho).
QStringList empenhoSql();
// The cost object's ativo for the entry's commitment: through the accounting
// account in the unified chart, through the commitment's links otherwise
// (:codigo_objeto_custo, :codigo_empenho).
QStringList objetoCustoEmpenhoSql(bool planoUnificado);
// Rows when :codigo_objeto_custo is an active object tied to the accounting
// account :codigo_conta_contabil.
QStringList objetoCustoDaContaSql();
// Rows when :codigo_empenho is an active financial commitment that is the
// conta of a leaf accounting account of :codigo_empresa or of a company it
// is a branch of.
QStringList contaContabilValidaSql(const db::Dialect &dialect);
// Rows when the customer :codigo_cliente exists.
QStringList clienteSql();

// A number as it enters a lookup statement.
QString numeroSql(double value);

// The lookups of the entry columns, as the search dialog takes them.
QString pesquisaHistoricoSql();
QString pesquisaEspecieSql();
// Only commitments of the company's leaf accounts in the unified chart.
QString pesquisaEmpenhoSql(const db::Dialect &dialect, bool planoUnificado, double codigoEmpresa);
// Limits: none, the commitment's links (classic chart) or the accounting
// account's objects (unified chart with more than one object).
struct LimiteObjetoCusto {
    enum class Tipo { Nenhum, Empenho, ContaContabil };
    Tipo tipo = Tipo::Nenhum;
    double codigo = 0; // the commitment or the accounting account
};
QString pesquisaObjetoCustoSql(const LimiteObjetoCusto &limite);
QString pesquisaClienteSql();

} // namespace zepra::statement
