/*
 * Finds the days on which the account's statement is already reconciled and keeps them as texts in
 * a key list in the database. VerificaExtratoConciliado tests one day and adds it itself, while
 * reconciledAmong tests many days and only returns them, so its caller has to pass them to add.
 * DiasConciliados reads the list back as one joined text, the form cancellationMessage takes.
 * Because the list lives in the database and not in the object, clear has to run before a new
 * check, or days added earlier under the key are reported again.
 */
#include "ReconciledDays.h"

#include "ImportSql.h"

#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/PreparedStatement.h"

#include <QSet>

namespace zepra::import {

ReconciledDays::ReconciledDays(db::Database &database) : m_database(database)
{
}

void ReconciledDays::clear()
{
    host::ExcluiClausulaIn(m_database, kChave);
}

void ReconciledDays::VerificaExtratoConciliado(const std::optional<double> &sequencialContaCorrente,
                                               const QDate &day)
{
    bool reconciled = false;
    // No matching statement leaves the flag false, so a day without one is not added.
    db::forEachRow(m_database,
                   QStringLiteral("SELECT E.SITUACAO FROM ZEPRA_FIN.EXTRATO_BANCARIO E\n"
                                  " WHERE E.DATA_MOVIMENTO = :DATA_MOVIMENTO\n"
                                  "   AND E.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
                   {{QStringLiteral("data_movimento"), day},
                    {QStringLiteral("sequencial_conta_corrente"), numberValue(sequencialContaCorrente)}},
                   [&reconciled](const QSqlQuery &row) { reconciled = row.value(0).toString() == QLatin1String("C"); });
    if (reconciled)
        add(day);
}

QList<QDate> ReconciledDays::reconciledAmong(const std::optional<double> &sequencialContaCorrente,
                                             const QList<QDate> &days)
{
    QSet<QDate> reconciled;
    // The subquery reads the staging table, so the rows must already be staged, and flushed if
    // they go through COPY. A day in the argument that has no staged row is not found.
    db::forEachRow(m_database,
                   QStringLiteral("SELECT E.DATA_MOVIMENTO FROM ZEPRA_FIN.EXTRATO_BANCARIO E\n"
                                  " WHERE E.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
                                  "   AND E.SITUACAO = 'C'\n"
                                  "   AND E.DATA_MOVIMENTO IN (SELECT T.DATA_LANCAMENTO FROM ZEPRA_FIN.TEMP_EXTRATO_BANCARIO T)"),
                   {{QStringLiteral("sequencial_conta_corrente"), numberValue(sequencialContaCorrente)}},
                   [&reconciled](const QSqlQuery &row) { reconciled.insert(dayOf(row.value(0))); });
    QList<QDate> found;
    // Walking the caller's list keeps its order and drops repeats: days 5, 3, 5, all reconciled,
    // give 5, 3.
    for (const QDate &day : days) {
        if (reconciled.contains(day) && !found.contains(day))
            found.append(day);
    }
    return found;
}

void ReconciledDays::add(const QDate &day)
{
    host::InsereClausulaIn(m_database, kChave, dayText(day));
}

// Grouping makes a day that was added several times appear once. In text order, 1 February comes
// before 15 January.
QString ReconciledDays::DiasConciliadosSql(const db::Dialect &dialect)
{
    // The list is read in text order, day first, as the ERP shows it.
    return QStringLiteral("SELECT E.CARACTER DADOS FROM ZEPRA.CLAUSULA_IN E\n"
                          " WHERE E.CHAVE = %1 AND E.CARACTER IS NOT NULL\n"
                          " GROUP BY E.CARACTER\n"
                          " ORDER BY %2")
        .arg(kChave)
        .arg(dialect.codePointOrder(QStringLiteral("E.CARACTER")));
}

ReconciledDays::Dias ReconciledDays::DiasConciliados()
{
    QStringList days;
    db::forEachRow(m_database, DiasConciliadosSql(m_database.dialect()), {},
                   [&days](const QSqlQuery &row) { days.append(row.value(0).toString()); });
    return {!days.isEmpty(), days.join(QLatin1Char(','))};
}

ImportMessage ReconciledDays::cancellationMessage(const QString &days)
{
    return ImportMessage::warning(
        QStringLiteral("Processo Cancelado!\n ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) ") + days
        + QStringLiteral(" conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!"));
}

} // namespace zepra::import
