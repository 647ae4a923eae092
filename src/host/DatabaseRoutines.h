#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

// Small recurring questions to the database, each on a statement of its own
// on the database "Data_Base". Table, column and sequence names come from
// program code only; values always travel bound.
namespace zepra::host {

// The company's name with the letters a to z raised (accented letters keep
// their case); "<Todas>" for a code of 0 or less; empty when unknown.
QString NomeEmpresa(double codigoEmpresa);
// The current company's logo; a null image when there is none or anything fails.
QImage LogotipoEmpresa();
// The session's login name.
QString UsuarioAtual();
// The first row's resultColumn where keyColumn equals key (and the extra
// condition holds, when given); a null variant when there is no row.
QVariant BuscaValor(const QString &table, const QString &resultColumn, const QString &keyColumn,
                    const QString &extraCondition, const QVariant &key);
// One setting of the system's configuration row.
QVariant ValorConfiguracao(const QString &column);
// The session's current company; 0 when none is set.
int EmpresaAtual();
// The next value of the sequence; any failure becomes
// "Sequence <name> não existe!".
double ProximoSequencial(const QString &sequence);
// The server's date and time.
QDateTime DataServidor();
// Adds one value to the key list under key; numbers, days and texts only,
// anything else is rejected with "Tipo de dado inválido!".
void InsereClausulaIn(int chave, const QVariant &valor);
// Removes the whole set of key.
void ExcluiClausulaIn(int chave);

// The statement lines the routines run, for callers that log or test them.
QStringList BuscaValorSql(const QString &table, const QString &resultColumn, const QString &keyColumn,
                          const QString &extraCondition);
QStringList InsereClausulaInSql(const QVariant &valor); // throws on an invalid type

} // namespace zepra::host
