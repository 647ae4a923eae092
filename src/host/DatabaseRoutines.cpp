/*
 * Answers small questions about the company, user, settings, sequences and clock of the server,
 * and maintains the rows of ZEPRA.CLAUSULA_IN. Each routine builds its own Query on the caller's
 * database, and those that need a single value read it through firstValue. Expressions that differ
 * between engines come from the database's dialect. Values travel as parameters, while table and
 * column names given by the caller pass requireIdentifier before they become part of the
 * statement.
 */
#include "DatabaseRoutines.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Dialect.h"
#include "src/platform/db/Query.h"

namespace zepra::host {

using db::Database;
using db::DbError;
using db::Query;

namespace {

// A parameter can stand for a value but not for a table or column, so such names have to be put
// into the text and are checked here first.
void requireIdentifier(const QString &name)
{
    if (!db::isSqlIdentifier(name))
        throw DbError(QStringLiteral("Nome inválido na instrução SQL: \"%1\".").arg(name));
}

// The first column of the first row, or a null variant when there is none.
QVariant firstValue(Query &query)
{
    // The statement and its parameters must be set before this call. Further rows are ignored, and
    // a null result can mean either no row or a null column.
    query.open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

// Strips every character up to U+0020 from both ends, so tabs and line breaks go too. For a tab, a
// space, "SEQ_A", a space and a line break, start stops at 2 and end at 7, leaving the five
// characters of the name. A text of nothing but blanks gives an empty one.
QString withoutEdgeControls(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text.at(start) <= QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) <= QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString NomeEmpresa(Database &database, double codigoEmpresa)
{
    // Zero and negative codes stand for all companies and need no query.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query query(database);
    query.sql() << QStringLiteral("select RAZAO_SOCIAL NOME from ZEPRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    query.setParam(QStringLiteral("empresa"), codigoEmpresa);
    // An unknown company gives a null variant and so an empty name. The loop raises only a to z;
    // accented letters stay as stored.
    QString name = firstValue(query).toString();
    for (QChar &c : name)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return name;
}

QImage LogotipoEmpresa(Database &database)
{
    try {
        Query query(database);
        query.sql() << QStringLiteral("SELECT LOGOTIPO FROM ZEPRA_FIS.EMPRESA")
                    << QStringLiteral(" WHERE CODIGO_EMPRESA = ")
                           + database.dialect().routineCall(QStringLiteral("ZEPRA.PKG_ZEPRA.GET_EMPRESA"));
        const QVariant picture = firstValue(query);
        if (picture.isNull())
            return {};
        // Data in no image format Qt can read gives a null image, the same result as a missing row
        // or an empty column.
        return QImage::fromData(picture.toByteArray());
    } catch (...) {
        // A report prints without a logo rather than not at all.
        return {};
    }
}

QString UsuarioAtual(Database &database)
{
    Query query(database);
    // USER is a reserved word in SQL, so the alias has to be quoted.
    query.sql() << QStringLiteral("select %1 \"USER\"").arg(database.dialect().currentUser());
    return firstValue(query).toString();
}

QStringList BuscaValorSql(const QString &table, const QString &resultColumn, const QString &keyColumn,
                          const QString &extraCondition)
{
    requireIdentifier(table);
    requireIdentifier(resultColumn);
    requireIdentifier(keyColumn);
    // For table T, result NOME, key CODIGO and condition "A = 1 OR B = 2" the lines are "SELECT
    // NOME FROM T WHERE CODIGO = :1" and "AND (A = 1 OR B = 2)". Without the parentheses the OR
    // would let in rows with another key.
    QStringList lines{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(resultColumn, table, keyColumn)};
    if (!extraCondition.isEmpty())
        lines << QStringLiteral("AND (") + extraCondition + QLatin1Char(')');
    return lines;
}

QVariant BuscaValor(Database &database, const QString &table, const QString &resultColumn, const QString &keyColumn,
                    const QString &extraCondition, const QVariant &key)
{
    Query query(database);
    query.sql() = BuscaValorSql(table, resultColumn, keyColumn, extraCondition);
    // Keys travel as text and the server converts them; days keep their type.
    const int type = key.typeId();
    const bool day = type == QMetaType::QDate || type == QMetaType::QDateTime;
    // The number 42 is sent as the text "42". A null key is passed on unchanged, and since nothing
    // equals null in SQL it finds no row.
    query.setParam(QStringLiteral("1"), key.isNull() || day ? key : QVariant(key.toString()));
    return firstValue(query);
}

QVariant ValorConfiguracao(Database &database, const QString &column)
{
    requireIdentifier(column);
    Query query(database);
    query.sql() << QStringLiteral("SELECT %1 FROM ZEPRA.CONFIG_ZEPRA").arg(column);
    return firstValue(query);
}

int EmpresaAtual(Database &database)
{
    Query query(database);
    query.sql() << QStringLiteral("select %1 EMPRESA")
                       .arg(database.dialect().routineCall(QStringLiteral("ZEPRA.PKG_ZEPRA.Get_Empresa")));
    const QVariant company = firstValue(query);
    // No company gives 0, the value for which NomeEmpresa answers "<Todas>".
    return company.isNull() ? 0 : int(company.toDouble());
}

double ProximoSequencial(Database &database, const QString &sequence)
{
    const QString name = withoutEdgeControls(sequence);
    // Built once because three paths report it: a name the dialect rejects, a null value, and the
    // server's own report of an unknown object.
    const DbError missing(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"),
                          DbError::Kind::NoSuchObject);
    // Any other failure (a lock held by another user, a lost connection, no
    // permission) keeps its own text and kind, so the user is told the cause.
    const db::Dialect &dialect = database.dialect();
    QString nextValue;
    try {
        nextValue = dialect.nextValue(name);
    } catch (const DbError &) {
        throw missing; // no sequence can have a name that is no identifier
    }
    try {
        Query query(database);
        query.sql() << QStringLiteral("SELECT %1 SEQUENCIAL").arg(nextValue);
        const QVariant value = firstValue(query);
        if (value.isNull())
            throw missing;
        // A double holds whole numbers exactly up to 2^53, which bounds the sequence values that
        // come back unchanged.
        return value.toDouble();
    } catch (const DbError &error) {
        // The missing error thrown above for a null value also lands here and, having this kind,
        // goes out again with the same text.
        if (error.kind() == DbError::Kind::NoSuchObject)
            throw missing;
        throw;
    }
}

QDateTime DataServidor(Database &database)
{
    Query query(database);
    query.sql() << QStringLiteral("SELECT %1 \"Data\"").arg(database.dialect().serverDateTime());
    // Opened directly instead of through firstValue, so that an empty result raises an error
    // rather than passing as a null moment.
    query.open();
    if (query.isEmpty())
        throw DbError(QStringLiteral("O servidor não informou a data e a hora."));
    return query.field(0).asDateTime();
}

QStringList InsereClausulaInSql(const QVariant &valor)
{
    QString column;
    // The type of the value selects the column that stores it, and the closing parenthesis comes
    // with the column name: 7 gives "( CHAVE , NUMERO )". Types not listed, such as bool or a
    // 64-bit integer, leave column empty and are refused below.
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        column = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
        column = QStringLiteral("CARACTER ) ");
        break;
    default:
        break;
    }
    if (column.isEmpty() || valor.isNull())
        throw DbError(QStringLiteral("Tipo de dado inválido!"));
    return {QStringLiteral("INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , "), column,
            QStringLiteral("VALUES ( :CHAVE , :DADOS )")};
}

void InsereClausulaIn(Database &database, int chave, const QVariant &valor)
{
    // Built before the Query, so a refused value throws before anything is sent.
    const QStringList lines = InsereClausulaInSql(valor);
    Query query(database);
    query.sql() = lines;
    query.setParam(QStringLiteral("CHAVE"), chave);
    // The value keeps its type: our engines convert no formatted texts.
    query.setParam(QStringLiteral("DADOS"), valor.typeId() == QMetaType::QDateTime ? QVariant(valor.toDateTime())
                                                                                  : valor);
    query.execSql();
}

void ExcluiClausulaIn(Database &database, int chave)
{
    Query query(database);
    // Removes every row stored under the key, however many InsereClausulaIn calls added them; a
    // key without rows is no error in SQL.
    query.sql() << QStringLiteral("DELETE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = :Chave");
    query.setParam(QStringLiteral("Chave"), chave);
    query.execSql();
}

} // namespace zepra::host
