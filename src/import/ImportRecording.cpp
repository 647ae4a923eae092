#include "ImportRecording.h"

#include "BulkStatementSettings.h"

#include <stdexcept>

#include "ExistingStatement.h"
#include "ImportReview.h"
#include "ImportSql.h"
#include "ImportTransaction.h"
#include "Inconsistencies.h"
#include "ReconciledDays.h"
#include "RecordingTotals.h"
#include "StatementProgress.h"
#include "StagingTables.h"

#include "src/host/DatabaseRoutines.h"
#include "src/host/ErrorTranslation.h"
#include "src/platform/db/BytesStatement.h"
#include "src/platform/db/CopyIn.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/PreparedStatement.h"

#include <QLoggingCategory>
#include <QSqlRecord>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace zepra::import {

namespace {
Q_LOGGING_CATEGORY(lcRecording, "zepra.import.recording")
}

ImportRecording::ImportRecording(db::Database &database, QByteArray fileBytes)
    : m_database(database), m_file(std::move(fileBytes))
{
}

ImportRecording::~ImportRecording() = default;

ImportMessage ImportRecording::cancelledMessage(const QString &errorText, const QString &detail)
{
    ImportMessage message = ImportMessage::information(QStringLiteral("Processo Cancelado!\n") + errorText);
    message.detail = detail;
    return message;
}

namespace {

// The user reads the server's translation of an engine failure, never the
// engine's text; asked after the rollback, on a usable session.
QString userText(db::Database &database, const QString &raw)
{
    try {
        const QString text = host::mensagemErro(database, raw);
        if (!text.isEmpty())
            return text;
    } catch (const db::DbError &) {
    }
    return QStringLiteral("Não foi possível gravar o extrato. Verifique a conexão com o banco de dados e tente "
                          "novamente.");
}

} // namespace

QString ImportRecording::noRowsText()
{
    return QStringLiteral("Não há lançamentos importados a gravar. Importe o arquivo novamente.");
}

ImportMessage ImportRecording::successMessage(const QString &dataConciliada)
{
    if (dataConciliada.isEmpty())
        return ImportMessage::information(QStringLiteral("Arquivo Importado com Sucesso! "));
    return ImportMessage::information(
        QStringLiteral("Arquivo Importado com Sucesso!\n ATENÇÃO: este arquivo continha lançamentos do dia ")
        + dataConciliada
        + QStringLiteral(" e por isso a conciliação deste dia foi aberta, por favor, verifique o mesmo e o concilie "
                         "novamente!"));
}

std::optional<RecordingResult> ImportRecording::check()
{
    // The same look the review's status and Grava's state come from.
    const std::optional<RecordingBlock> block = ImportReview::blockOf(m_database);
    if (!block)
        return std::nullopt;
    RecordingResult blocked;
    blocked.outcome = RecordingResult::Outcome::Blocked;
    // Recording stays disabled while the list has rows; nothing to say.
    if (block->message)
        blocked.messages.append(*block->message);
    return blocked;
}

RecordingResult ImportRecording::B_GravaClick()
{
    if (std::optional<RecordingResult> blocked = check())
        return *blocked;
    return Grava();
}

// The statements of a recording: the classification's rows by account (a
// missing one counts as 0) and day, in the order of their first row.
struct StatementGroup {
    double account = 0;
    QVariant dayValue; // as the engine keeps it, to find the group's rows again
    QDate day;
    int rows = 0;
};

namespace {

std::vector<StatementGroup> statementGroups(db::Database &database)
{
    std::vector<StatementGroup> groups;
    db::forEachRow(database,
                   QStringLiteral("SELECT COALESCE(c.sequencial_conta_corrente, 0), c.data_lancamento, COUNT(*)\n"
                                  "  FROM %1 c\n"
                                  " GROUP BY COALESCE(c.sequencial_conta_corrente, 0), c.data_lancamento\n"
                                  " ORDER BY MIN(c.seq)")
                       .arg(ClassifiedRows::table()),
                   {}, [&groups](const QSqlQuery &q) {
                       groups.push_back({numberOf(q.value(0)).value_or(0), q.value(1), dayOf(q.value(1)),
                                         q.value(2).toInt()});
                   });
    return groups;
}

} // namespace

RecordingResult ImportRecording::Grava()
{
    RecordingResult result;
    m_statements.clear();
    m_dataConciliada.clear();
    m_itemInsert.reset();
    m_fileStatement.reset();
    m_idExtratoBancario = 0;
    m_conciliado = false;
    // What the run left open (its staging rows, its classification) becomes
    // durable first, as some formats' staging is anyway: a recording that
    // fails rolls back its own writes only, and the review can record again.
    if (m_database.inTransaction())
        m_database.commit();
    // Whatever stops the writing rolls the whole recording back.
    TransactionGuard guard(m_database);
    try {
        m_database.startWriteTransaction();
        settleBulkStatements(m_database);
        if (ClassifiedRows(m_database).count() == 0)
            throw std::runtime_error(noRowsText().toStdString());
        const std::vector<StatementGroup> groups = statementGroups(m_database);
        if (std::optional<ImportMessage> taken = lockAccounts(groups)) {
            DesfazTransacao(m_database);
            result.outcome = RecordingResult::Outcome::Blocked;
            result.messages.append(*taken);
            return result;
        }
        const qint64 total = m_progress ? ClassifiedRows(m_database).count() : 0;
        qint64 done = 0;
        ProgressTicker written(m_progress, ImportProgress::Step::Recording, total);
        m_sequencialContaCorrente = 0;
        m_dataMovimento = QDate(1, 1, 1);
        for (const StatementGroup &group : groups) {
            m_sequencialContaCorrente = group.account;
            m_dataMovimento = group.day;
            LocalizaExtrato(m_dataMovimento);
            {
                // One statement per day: the window stays alive while it runs.
                const StatementProgress saving(m_database, m_progress, ImportProgress::Step::Recording, done, total);
                try {
                    GravaItens(group.dayValue, group.rows);
                } catch (...) {
                    saving.rethrowIfStopped();
                    throw;
                }
            }
            done += group.rows;
            // A statement's items go at once: they count, and a stop is heard, per statement.
            for (int i = 0; i < group.rows; ++i)
                written.tick();
        }
        // Every entry of the file once, as the review showed it, or nothing.
        std::vector<double> ids;
        for (const RecordedStatement &statement : m_statements)
            ids.push_back(statement.id);
        result.totals = RecordingTotals::of(m_database, ids);
        if (const std::optional<QString> differs = RecordingTotals::difference(result.totals)) {
            DesfazTransacao(m_database);
            result.outcome = RecordingResult::Outcome::Cancelled;
            result.messages.append(cancelledMessage(*differs));
            return result;
        }
        m_database.commit();
    } catch (const db::DbError &error) {
        // Rolled back first: the server's text for the error is asked on a clean session.
        DesfazTransacao(m_database);
        result.outcome = RecordingResult::Outcome::Cancelled;
        result.totals.clear();
        const QString text = userText(m_database, error.message());
        result.messages.append(cancelledMessage(text, text == error.message() ? QString() : error.message()));
        return result;
    } catch (const std::exception &error) {
        result.outcome = RecordingResult::Outcome::Cancelled;
        result.totals.clear();
        result.messages.append(cancelledMessage(QString::fromUtf8(error.what())));
        return result;
    }
    result.outcome = RecordingResult::Outcome::Recorded;
    result.statements = m_statements;
    result.messages.append(successMessage(m_dataConciliada.join(QStringLiteral(", "))));
    // The run is over: its scratch rows go now, not at the next run. What is
    // recorded stays recorded whatever becomes of this cleanup.
    try {
        StagingTables::release(m_database);
    } catch (const std::exception &error) {
        qCWarning(lcRecording, "The recorded import's staging rows stay until the next run: %s", error.what());
    }
    return result;
}

std::optional<ImportMessage> ImportRecording::lockAccounts(const std::vector<StatementGroup> &groups)
{
    // The checks before the recording ran without a lock: by now another
    // user may have written (or reconciled) a statement of one of its days.
    // The embedded engine's write lock, taken when the transaction began,
    // keeps every other writer out until the recording ends; on the server
    // each recording holds its accounts, which also makes any statement
    // written for them wait. Once held, the days are looked at again: any
    // statement of the account and day stops the recording, nothing written.
    if (m_database.dialect().engineName() == QLatin1String("PostgreSQL")) {
        std::vector<double> accounts;
        for (const StatementGroup &group : groups)
            accounts.push_back(group.account);
        std::sort(accounts.begin(), accounts.end());
        accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
        for (double account : accounts) {
            db::forEachRow(m_database,
                           QStringLiteral("SELECT %1").arg(m_database.dialect().routineCall(
                               QStringLiteral("zepra_fin.pkg_extrato_bancario.bloqueia_conta"),
                               {QStringLiteral(":conta")})),
                           {{QStringLiteral("conta"), account}}, [](const QSqlQuery &) {});
        }
    }
    // The recording's days by account, bound, so that the key of account
    // and day finds their statements.
    QStringList accountDays;
    QHash<QString, QVariant> params;
    std::vector<double> seen;
    for (const StatementGroup &group : groups) {
        if (std::find(seen.begin(), seen.end(), group.account) != seen.end())
            continue;
        seen.push_back(group.account);
        const QString account = QStringLiteral("c%1").arg(seen.size());
        params.insert(account, group.account);
        QStringList days;
        for (const StatementGroup &other : groups) {
            if (other.account != group.account)
                continue;
            const QString day = QStringLiteral("d%1").arg(params.size());
            params.insert(day, other.day);
            days << QLatin1Char(':') + day;
        }
        accountDays << QStringLiteral("(E.SEQUENCIAL_CONTA_CORRENTE = :%1 AND E.DATA_MOVIMENTO IN (%2))")
                           .arg(account, days.join(QStringLiteral(", ")));
    }
    std::optional<QDate> firstDay;
    QStringList reconciled;
    if (accountDays.isEmpty())
        return std::nullopt;
    db::forEachRow(m_database,
                   QStringLiteral("SELECT E.DATA_MOVIMENTO, E.SITUACAO FROM ZEPRA_FIN.EXTRATO_BANCARIO E\n"
                                  " WHERE %1\n"
                                  " ORDER BY E.DATA_MOVIMENTO")
                       .arg(accountDays.join(QStringLiteral("\n    OR "))),
                   params, [&firstDay, &reconciled](const QSqlQuery &row) {
                       const QDate day = dayOf(row.value(0));
                       if (!firstDay)
                           firstDay = day;
                       if (row.value(1).toString() == QLatin1String("C") && !reconciled.contains(dayText(day)))
                           reconciled.append(dayText(day));
                   });
    if (!reconciled.isEmpty()) {
        // As the reconciled-days list reads: in text order.
        reconciled.sort();
        return ReconciledDays::cancellationMessage(reconciled.join(QLatin1Char(',')));
    }
    if (firstDay)
        return ImportReview::existingStatementMessage(*firstDay);
    return std::nullopt;
}

void ImportRecording::LocalizaExtrato(const QDate &day)
{
    // The days were looked at once the accounts were held, so a statement
    // here means the hold failed: the items never go into someone else's
    // statement, reconciled or not.
    if (ExistingStatement::find(m_database, m_sequencialContaCorrente, day))
        throw std::runtime_error(ImportReview::existingStatementMessage(day).text.toStdString());
    m_conciliado = false;
    GravaExtrato();
}

void ImportRecording::GravaExtrato()
{
    m_idExtratoBancario = host::ProximoSequencial(m_database, QStringLiteral("ZEPRA_FIN.SQ_EXTRATO_BANCARIO"));
    const db::Dialect &dialect = m_database.dialect();
    db::PreparedStatement insert(
        m_database,
        QStringLiteral("INSERT INTO ZEPRA_FIN.EXTRATO_BANCARIO\n"
                       "  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM)\n"
                       "VALUES (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, %1, 'A', 'A')")
            .arg(dialect.truncateDate(QStringLiteral(":DATA_MOVIMENTO"))));
    insert.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), m_idExtratoBancario);
    insert.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), m_sequencialContaCorrente);
    insert.setParam(QStringLiteral("DATA_MOVIMENTO"), m_dataMovimento);
    insert.exec();

    // Every statement of the run keeps its own copy of the whole file. The
    // file travels once; the later statements copy it on the server.
    if (!m_fileStatement) {
        attachFile();
        m_fileStatement = m_idExtratoBancario;
    } else {
        db::PreparedStatement copy(m_database,
                                   QStringLiteral("UPDATE ZEPRA_FIN.EXTRATO_BANCARIO\n"
                                                  "   SET ARQUIVO_IMPORTADO = (SELECT X.ARQUIVO_IMPORTADO\n"
                                                  "                              FROM ZEPRA_FIN.EXTRATO_BANCARIO X\n"
                                                  "                             WHERE X.ID_EXTRATO_BANCARIO = :ORIGEM)\n"
                                                  " WHERE ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"));
        copy.setParam(QStringLiteral("ORIGEM"), *m_fileStatement);
        copy.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), m_idExtratoBancario);
        copy.exec();
    }

    m_statements.push_back({m_idExtratoBancario, m_sequencialContaCorrente, m_dataMovimento, 0, true, false});
}

void ImportRecording::attachFile()
{
    if (db::CopyIn::available(m_database)) {
        // The server takes the bytes as they are instead of their hex text.
        db::executeWithBytes(m_database,
                             QStringLiteral("UPDATE ZEPRA_FIN.EXTRATO_BANCARIO SET ARQUIVO_IMPORTADO = $1\n"
                                            " WHERE ID_EXTRATO_BANCARIO = $2"),
                             {m_file, m_idExtratoBancario});
        return;
    }
    db::PreparedStatement attach(m_database, QStringLiteral("UPDATE ZEPRA_FIN.EXTRATO_BANCARIO\n"
                                                            "   SET ARQUIVO_IMPORTADO = :ARQUIVO\n"
                                                            " WHERE ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"));
    attach.setParam(QStringLiteral("ARQUIVO"), m_file);
    attach.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), m_idExtratoBancario);
    attach.exec();
}

void ImportRecording::GravaItens(const QVariant &dayValue, int rows)
{
    // One statement per day and account writes all of its items, in the
    // classification's order, which is also the order of their keys.
    if (!m_itemInsert) {
        const db::Dialect &dialect = m_database.dialect();
        m_itemInsert = std::make_unique<db::PreparedStatement>(
            m_database,
            QStringLiteral("INSERT INTO ZEPRA_FIN.EXTRATO_BANCARIO_ITEM\n"
                           "  (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR,\n"
                           "   CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, ORIGEM)\n"
                           "SELECT %1, :ID_EXTRATO_BANCARIO, c.codigo_historico_bancario, NULLIF(c.numero_documento, ''),\n"
                           "       %2, NULLIF(c.codigo_especie_movimento, ''),\n"
                           // A missing commitment or cost object reads as 0, and 0 is stored as null.
                           "       NULLIF(c.codigo_empenho, 0), NULLIF(c.codigo_objeto_custo, 0), 'A'\n"
                           "  FROM %3 c\n"
                           " WHERE COALESCE(c.sequencial_conta_corrente, 0) = :CONTA AND c.data_lancamento = :DIA\n"
                           " ORDER BY c.seq")
                .arg(dialect.nextValue(QStringLiteral("zepra_fin.sq_extrato_bancario_item")),
                     dialect.roundMoney(QStringLiteral("c.valor")), ClassifiedRows::table()));
    }
    m_itemInsert->setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), m_idExtratoBancario);
    m_itemInsert->setParam(QStringLiteral("CONTA"), m_sequencialContaCorrente);
    m_itemInsert->setParam(QStringLiteral("DIA"), dayValue);
    m_itemInsert->exec();
    m_statements.back().items += rows;
}

} // namespace zepra::import
