#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

namespace zepra::db {
class Database;
}

// Small recurring questions to the database, each on a statement of its own
// on the database the caller works on. Table, column and sequence names come from
// program code only; values always travel bound.
namespace zepra::host {

// The company's name with the letters a to z raised (accented letters keep
// their case); "<Todas>" for a code of 0 or less; empty when unknown.
QString NomeEmpresa(db::Database &database, double codigoEmpresa);
// The current company's logo; a null image when there is none or anything fails.
QImage LogotipoEmpresa(db::Database &database);
// The session's login name.
QString UsuarioAtual(db::Database &database);
// The first row's resultColumn where keyColumn equals key (and the extra
// condition holds, when given); a null variant when there is no row.
QVariant BuscaValor(db::Database &database, const QString &table, const QString &resultColumn, const QString &keyColumn,
                    const QString &extraCondition, const QVariant &key);
// One setting of the system's configuration row.
QVariant ValorConfiguracao(db::Database &database, const QString &column);
// The session's current company; 0 when none is set.
int EmpresaAtual(db::Database &database);
// The next value of the sequence; "Sequence <name> não existe!" when there
// is no such sequence, any other failure as the engine reported it.
double ProximoSequencial(db::Database &database, const QString &sequence);
// The server's date and time.
QDateTime DataServidor(db::Database &database);
// Adds one value to the key list under key; numbers, days and texts only,
// anything else is rejected with "Tipo de dado inválido!".
void InsereClausulaIn(db::Database &database, int chave, const QVariant &valor);
// Removes the whole set of key.
void ExcluiClausulaIn(db::Database &database, int chave);

// The statement lines the routines run, for callers that log or test them.
QStringList BuscaValorSql(const QString &table, const QString &resultColumn, const QString &keyColumn,
                          const QString &extraCondition);
QStringList InsereClausulaInSql(const QVariant &valor); // throws on an invalid type

} // namespace zepra::host
