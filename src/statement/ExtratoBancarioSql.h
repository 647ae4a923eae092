#pragma once

#include <QStringList>

namespace zepra::db {
class Dialect;
class Query;
class UpdateSql;
} // namespace zepra::db

// The statements of the statement list screen, one text for both engines
// with the engine differences asked of the dialect.
namespace zepra::statement {

// Q_Empresa: the companies the user may see, "( 01) Name" ordered by that text.
QStringList empresaSql(const db::Dialect &dialect);

// MainTable: one row per statement of :SEQUENCIAL_CONTA_CORRENTE whose
// movement day lies in :DATA_INICIAL .. :DATA_FINAL, framed for the filter
// and the title-click sort.
QStringList mainTableSql(const db::Dialect &dialect);
// Gives the query its statement and the types of its computed columns, so
// that formats and filters never depend on the rows read.
void prepareMainTable(db::Query &mainTable);
// UPD_MainTable: the movement day is written once, on insert, cut to the day.
void prepareUpdMainTable(db::UpdateSql &update, const db::Dialect &dialect);

// Q_Conta: the active account :sequencial_conta_corrente with agency and bank.
QStringList contaSql();

// Q_ExtratoBancario: the entries of :id_extrato_bancario for the conference
// report, in entry order; the species is an inner join, so an entry without
// one is not printed.
QStringList extratoBancarioSql();

// The accounts of :CODIGO_EMPRESA whose number is :NUMERO_CONTA, active or not.
QStringList quantidadeContasSql();

// The account search: active accounts of the company, optionally limited to
// one account number (the typed text, as a quoted literal).
QStringList pesquisaContaSql(double codigoEmpresa, bool somenteNumero, const QString &numeroConta);

} // namespace zepra::statement
