#include "ErrorTranslation.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"

namespace zepra::host {

using db::Database;
using db::DbError;
using db::Query;

namespace {

const QString kRoutinePackage = QStringLiteral("ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.");

// A PostgreSQL session whose transaction failed runs nothing until that
// transaction ends, and it can only end in a rollback. The original server
// had no such state, so its messages and inconsistencies always came: end
// the failed transaction (nothing in it could be kept) and ask once more.
bool isFailedTransaction(const DbError &error)
{
    return error.message().contains(QLatin1String("(25P02)"));
}

template <typename Action>
auto onUsableSession(Database &database, Action action)
{
    try {
        return action();
    } catch (const DbError &error) {
        if (!isFailedTransaction(error))
            throw;
    }
    database.rollback();
    return action();
}

void runRoutine(Database &database, const QString &routine)
{
    Query query(database);
    query.setSql(database.dialect().routineStatement(kRoutinePackage + routine));
    query.execSql();
}

} // namespace

bool isAccountingError(const QString &message)
{
    return message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

QString mensagemErro(Database &database, const QString &rawMessage)
{
    return onUsableSession(database, [&] {
        Query query(database);
        query.setSql(QStringLiteral("SELECT %1 mensagem")
                         .arg(database.dialect().routineCall(QStringLiteral("zepra.pkg_erro.mensagem_erro"),
                                                             {QStringLiteral(":1")})));
        query.setParam(QStringLiteral("1"), rawMessage);
        query.open();
        return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("mensagem")).value().toString();
    });
}

QString informacoesTecnicas(const QString &mensagemExibida, const QString &mensagemTecnica)
{
    const QStringList lines = {QStringLiteral("****** Mensagem Exibida ******"), mensagemExibida, QString(),
                               QStringLiteral("****** Mensagem Técnica ******"), mensagemTecnica};
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList inconsistenciaSql(const db::Dialect &dialect)
{
    // Days and species in the original server's order: by code point,
    // empty values last.
    return {QStringLiteral("SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO"),
            QStringLiteral("FROM ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO I"),
            QStringLiteral("ORDER BY I.DATA NULLS LAST, %1 NULLS LAST")
                .arg(dialect.codePointOrder(QStringLiteral("I.ESPECIE")))};
}

void gravaInconsistencia(Database &database)
{
    onUsableSession(database, [&] { runRoutine(database, QStringLiteral("grava_inconsistencia")); });
}

void zeraInconsistencia(Database &database)
{
    runRoutine(database, QStringLiteral("zera_inconsistencia"));
    Query remove(database);
    remove.setSql(QStringLiteral("DELETE FROM ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    remove.execSql();
}

void processaInconsistencias(Database &database, const std::function<void()> &lista)
{
    gravaInconsistencia(database);
    try {
        lista();
    } catch (...) {
        zeraInconsistencia(database);
        throw;
    }
    zeraInconsistencia(database);
}

} // namespace zepra::host
