#include "ImportRun.h"

#include "BalanceCheck.h"
#include "ExistingStatement.h"
#include "ImportTransaction.h"
#include "ReconciledDays.h"
#include "StagingTables.h"
#include "StatementProgress.h"
#include "Validation.h"

#include "src/platform/db/Database.h"

namespace zepra::import {

ImportRun::ImportRun(db::Database &database, ImportRunContext context)
    : m_database(database), m_context(std::move(context))
{
}

namespace {

// The ERP commits the staging rows of some formats one by one and every
// error row as it writes it, so those rows outlive a rollback of the run.
// Here they are made durable once, when the run ends, which leaves the
// tables as the ERP left them with one commit instead of one per row.
class Durability {
public:
    Durability(db::Database &database, bool stagingCommits) : m_database(database), m_stagingCommits(stagingCommits) {}

    bool needed(const StagingTables &staging, const ErrorRows &errors) const
    {
        return (m_stagingCommits && staging.insertedCount() > 0) || errors.insertedCount() > 0;
    }

    // Commits when needed; reopen starts the transaction the review goes on in.
    void settle(const StagingTables &staging, const ErrorRows &errors, bool reopen)
    {
        if (!needed(staging, errors) || !m_database.inTransaction())
            return;
        m_database.commit();
        if (reopen)
            m_database.startTransaction();
    }

private:
    db::Database &m_database;
    bool m_stagingCommits;
};

// A run that stops before the review keeps nothing: what it staged and the
// errors it found go with its transaction.
void endStoppedRun(db::Database &database)
{
    DesfazTransacao(database);
    StagingTables::release(database);
}

ImportRunResult stopped(const ImportMessage &message, ImportRunResult::Outcome outcome = ImportRunResult::Outcome::Stopped)
{
    ImportRunResult result;
    result.outcome = outcome;
    result.messages.append(message);
    return result;
}

} // namespace

ImportRunResult ImportRun::run(ImportFormat &format)
{
    // The file, read once; nothing is touched when it cannot be read.
    if (!m_context.fileRead) {
        if (const std::optional<ImportMessage> unreadable = m_context.readFile())
            return stopped(*unreadable);
    }

    // 1. The run's transaction, in place of whatever an earlier run left open;
    // before it, outside any transaction, what ended sessions left behind.
    DesfazTransacao(m_database);
    StagingTables::removeEndedSessions(m_database);
    // Only the hand-over leaves it open, for the review to end.
    ReiniciaTransacao(m_database);
    TransactionGuard guard(m_database);

    // 2. Period.
    const ImportPeriod period = ImportPeriod::of(m_context);

    // 3. First pass: the file's structure and its file-level values.
    if (const std::optional<ImportMessage> refused = format.firstPass(m_context, period))
        return stopped(*refused);
    // What the file states of its balances goes with every later outcome:
    // a mismatch is told, and never stops the run.
    const QList<StatedBalances> balances = format.statedBalances();
    auto withBalances = [&balances](ImportRunResult result) {
        result.balances = balances;
        result.messages.append(BalanceCheck::messages(balances));
        return result;
    };

    StagingTables staging(m_database, format.sqlTag());
    ErrorRows errors(m_database, format.cutsErrorDocument() ? ErrorRows::DocumentRule::CutTo80AndTrim
                                                            : ErrorRows::DocumentRule::AsGiven);
    Durability durability(m_database, format.stagingCommits());

    // 4, 5. Clear both tables; one staging row per entry of the period.
    staging.clear();
    ProgressTicker staged(m_context.progress, ImportProgress::Step::Staging);
    format.secondPass(m_context, period, [&staging, &staged](const StagingRow &row) {
        staging.insert(row);
        staged.tick();
    });
    staging.flush();
    staged.finish();

    // 6. Classification, kept in the database for the review and the recording.
    ImportRunResult result;
    ClassifiedRows classified(m_database);
    {
        const StatementProgress classifying(m_database, m_context.progress, ImportProgress::Step::Classifying);
        try {
            result.classifiedCount = classified.classify();
        } catch (...) {
            classifying.rethrowIfStopped();
            throw;
        }
    }
    if (result.classifiedCount == 0) {
        const ImportMessage noData = format.noDataMessage(staging.insertedCount());
        endStoppedRun(m_database);
        return withBalances(stopped(noData));
    }

    // 7. Run account.
    result.runAccount = classified.first().value_or(ClassifiedRow()).sequencialContaCorrente;

    // 8, 9. Validation pass.
    validate(m_database, classified, format.validationTexts(m_context), m_context.Sequencial_Conta_Corrente, errors,
             m_context.progress, result.classifiedCount);

    // 10. Formats that refuse reconciled days stop here.
    if (format.cancelsOnReconciledDays()) {
        const ReconciledDays::Dias dias = ReconciledDays(m_database).DiasConciliados();
        if (dias.found) {
            endStoppedRun(m_database);
            return withBalances(
                stopped(ReconciledDays::cancellationMessage(dias.text), ImportRunResult::Outcome::Cancelled));
        }
    }

    // 11. The run account's statement of the last staged day.
    result.stagedDays = staging.stagedDays();
    checkLastStagedDay(m_database, classified, result.stagedDays.isEmpty() ? QDate() : result.stagedDays.last(),
                       errors);

    // 12. Hand over.
    durability.settle(staging, errors, true);
    result.inconsistencies = Inconsistencies::list(m_database);
    result.outcome = ImportRunResult::Outcome::HandedOver;
    result.fileBytes = m_context.fileBytes;
    guard.release();
    return withBalances(std::move(result));
}

void ImportRun::validate(db::Database &database, ClassifiedRows &rows, const ValidationTexts &texts,
                         double sequencialContaCorrente, ErrorRows &errors, ImportProgress *progress,
                         qint64 rowCount)
{
    ProgressTicker checked(progress, ImportProgress::Step::Validating, rowCount);
    ReconciledDays reconciled(database);
    reconciled.clear();
    const Validation validation(texts, sequencialContaCorrente);
    const Validation::RowCondition suspects = validation.suspects();
    rows.forEachWhere(suspects.sql, suspects.params, [&](const ClassifiedRow &row) {
        for (const ErrorRow &error : validation.check(row))
            errors.insertBatched(error);
        checked.tick();
    });
    errors.flush();
    // The rows that pass every check were passed over by the server.
    checked.advanceTo(rowCount);
    checked.finish();
    const std::optional<ClassifiedRow> first = rows.first();
    if (!first)
        return;
    const std::optional<double> runAccount = first->sequencialContaCorrente;
    const QList<QDate> days = rows.days();
    // One lookup for the whole run instead of one per row; each day goes
    // into the list once, as the list is only ever read grouped.
    for (const QDate &day : reconciled.reconciledAmong(runAccount, days))
        reconciled.add(day);
}

bool ImportRun::checkLastStagedDay(db::Database &database, ClassifiedRows &rows, const QDate &lastStagedDay,
                                   ErrorRows &errors)
{
    const std::optional<ClassifiedRow> first = rows.first();
    if (!first || !ExistingStatement::find(database, first->sequencialContaCorrente, lastStagedDay))
        return false;
    errors.insert(Validation::existingStatement(rows.last().value_or(*first)));
    return true;
}

} // namespace zepra::import
