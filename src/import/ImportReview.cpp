/*
 * Serves the review of a staged bank statement from the staging, classification and error tables:
 * reads a day's entries and the totals, rewrites history texts, validates again and tells whether
 * a recording may start. An edit travels from applyHistoryEdits, which commits it, to
 * ValidaImportacao, which rebuilds the error rows and the classification from the changed staging
 * rows. The next AbreMovimento marks rows by those error rows, and blockOf decides from the same
 * tables. The object itself holds just the last inconsistency list and the last validation
 * message, so both are refreshed after each validation, while the static lookups work from the
 * database alone.
 */
#include "ImportReview.h"

#include <cmath>

#include "ExistingStatement.h"
#include "Inconsistencies.h"
#include "ImportRun.h"
#include "ImportSql.h"
#include "ImportTransaction.h"
#include "ReconciledDays.h"
#include "StagingLimits.h"
#include "StagingTables.h"
#include "StatementProgress.h"
#include "Validation.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/PreparedStatement.h"

namespace zepra::import {

namespace {

// The error rows that name the staged row `t`: of its day and document,
// an absent document matching an absent one (an empty text is null on the
// ERP's server), and of its history as the classification compares it.
// Errors about the account or the bank name no history and mark no row:
// they are not mended on a row.
const char *const kErrorOfRow = R"(SELECT 1 FROM zepra_fin.temp_erro_extrato_bancario e
                 WHERE e.data_movimento = t.data_lancamento
                   AND COALESCE(e.numero_documento, '') = COALESCE(t.numero_documento, '')
                   AND e.historico = UPPER(t.historico))";

// The rows a history edit rewrites: equal to the edited row's old values.
// An empty text is null on the ERP's server, so null and empty compare equal.
const char *const kEditedRows = R"( WHERE COALESCE(numero_documento, '') = COALESCE(:old_numero_documento, '')
   AND COALESCE(historico, '') = COALESCE(:old_historico, '')
   AND data_lancamento = :old_data_lancamento
   AND conta = :old_conta
   AND banco = :old_banco)";

// The old values that pick the rows of one correction, shared by the count and the update so that
// both see the same set. An absent document or history goes in as a null QString, which the
// COALESCE of kEditedRows brings to the same '' as an empty text.
QHash<QString, QVariant> editParams(const HistoryEdit &edit)
{
    return {{QStringLiteral("old_numero_documento"), edit.numeroDocumento.value_or(QString())},
            {QStringLiteral("old_historico"), edit.historicoAntigo.value_or(QString())},
            {QStringLiteral("old_data_lancamento"), edit.dataLancamento},
            {QStringLiteral("old_conta"), edit.conta},
            {QStringLiteral("old_banco"), edit.banco}};
}

} // namespace

// The bank text and the account given here serve the validation alone; blockOf takes its account
// from the first classified row instead. The database is held by reference and must outlive the
// review.
ImportReview::ImportReview(db::Database &database, QString bankCodeText, double sequencialContaCorrente)
    : m_database(database), m_bankCodeText(std::move(bankCodeText)), m_sequencialContaCorrente(sequencialContaCorrente)
{
}

void ImportReview::leave()
{
    // The rollback alone is not enough: an edit or a validation has already committed rows, and
    // those outlive it. It goes first so that it cannot undo the removal that follows.
    DesfazTransacao(m_database);
    StagingTables::release(m_database);
}

void ImportReview::takeOver(ImportRunResult &&run)
{
    // The list is moved out of the run, so the caller must not read it there afterwards. The
    // message goes too, as it would speak of the rows of an earlier validation.
    m_inconsistencies = std::move(run.inconsistencies);
    m_validationMessage.reset();
}

QList<QDate> ImportReview::days()
{
    return StagingTables(m_database).stagedDays();
}

// Both EXISTS share kErrorOfRow, since arg() fills every %1. The errors hold the history in upper
// case, so with an error for "TARIFA" a staged "TARIFA" gives 'E' and a staged "Tarifa" gives 'I'.
// The 'E' test must come first because its rows meet the 'I' test as well. A null history equals
// nothing in SQL and gives 'N'.
QString ImportReview::movimentoSql()
{
    return QStringLiteral("SELECT t.banco, t.conta, t.digito_conta, t.data_lancamento, t.valor, t.tipo,\n"
                          "       CASE t.tipo WHEN 'D' THEN 'Débito' WHEN 'C' THEN 'Crédito' ELSE t.tipo END desc_tipo,\n"
                          "       t.historico, t.numero_documento,\n"
                          "       CASE WHEN EXISTS (%1 AND e.historico = t.historico) THEN 'E'\n"
                          "            WHEN EXISTS (%1) THEN 'I'\n"
                          "            ELSE 'N' END inconsistencia\n"
                          "  FROM zepra_fin.temp_extrato_bancario t\n"
                          " WHERE t.data_lancamento = :data_movimento\n"
                          " ORDER BY COALESCE(t.historico, ''), COALESCE(t.numero_documento, ''), t.tipo, t.valor")
        .arg(QLatin1String(kErrorOfRow));
}

std::vector<ReviewEntry> ImportReview::AbreMovimento(const QDate &day)
{
    // Columns are read by position, so a change to the select list of movimentoSql must be made
    // here too. History and document stay optional, which keeps an absent text apart from an empty
    // one.
    std::vector<ReviewEntry> entries;
    db::forEachRow(m_database, movimentoSql(), {{QStringLiteral("data_movimento"), day}}, [&entries](const QSqlQuery &q) {
        ReviewEntry entry;
        entry.banco = numberOf(q.value(0)).value_or(0);
        entry.conta = numberOf(q.value(1)).value_or(0);
        entry.digitoConta = textOf(q.value(2));
        entry.dataLancamento = dayOf(q.value(3));
        entry.valor = Money::fromVariant(q.value(4)).value_or(Money());
        entry.tipo = q.value(5).toString();
        entry.descTipo = q.value(6).toString();
        entry.historico = textOf(q.value(7));
        entry.numeroDocumento = textOf(q.value(8));
        entry.inconsistencia = q.value(9).toString();
        entries.push_back(std::move(entry));
    });
    return entries;
}

// The CASEs have no ELSE: a row of another type adds null, which SUM skips, yet COUNT(*) still
// counts it. Debits of 10.25 and 3.10 add up as 1025 + 310 = 1335 cents.
QString ImportReview::totalSql()
{
    // In whole cents: every term is a whole number, so the sums are exact
    // on both engines, whatever type the column has.
    return QStringLiteral("SELECT SUM(CASE WHEN t.tipo = 'D' THEN ROUND(t.valor * 100) END) total_debito,\n"
                          "       SUM(CASE WHEN t.tipo = 'C' THEN ROUND(t.valor * 100) END) total_credito,\n"
                          "       COUNT(*) qtde_lancamento\n"
                          "  FROM zepra_fin.temp_extrato_bancario t");
}

namespace {

// A sum of whole cents as the engine gives it; null (no row) is zero.
Money centsOf(const QVariant &value)
{
    // The sum may arrive as a floating-point value; llround brings it back to the whole number it
    // stands for.
    return Money::fromCents(value.isNull() ? 0 : std::llround(value.toDouble()));
}

} // namespace

ReviewTotals ImportReview::totals()
{
    // An aggregate without GROUP BY answers one row even over an empty table: the count is then 0
    // and both sums are null, read as zero.
    ReviewTotals totals;
    db::forEachRow(m_database, totalSql(), {}, [&totals](const QSqlQuery &q) {
        totals.totalDebito = centsOf(q.value(0));
        totals.totalCredito = centsOf(q.value(1));
        totals.qtdeLancamento = q.value(2).toInt();
    });
    return totals;
}

QString ImportReview::historyEditSql()
{
    return QStringLiteral("UPDATE zepra_fin.temp_extrato_bancario SET historico = :historico\n")
        + QLatin1String(kEditedRows);
}

int ImportReview::applyHistoryEdit(const HistoryEdit &edit)
{
    return applyHistoryEdits({edit});
}

std::optional<ImportMessage> ImportReview::refusedEdit(const QList<HistoryEdit> &edits)
{
    for (const HistoryEdit &edit : edits) {
        // The first text that is too long refuses the whole list, and one of exactly kHistorico
        // passes. size() counts UTF-16 units, so a character outside the basic plane counts as
        // two.
        if (edit.historicoNovo.size() > StagingLimits::kHistorico)
            return ImportMessage::error(
                QStringLiteral("O histórico aceita no máximo %1 caracteres e o texto informado tem %2. Encurte o "
                               "histórico e clique em Alterar novamente.")
                    .arg(StagingLimits::kHistorico)
                    .arg(edit.historicoNovo.size()));
    }
    return std::nullopt;
}

int ImportReview::applyHistoryEdits(const QList<HistoryEdit> &edits)
{
    // Refused before the database, whose own refusal would reach the user
    // in the engine's words.
    if (std::optional<ImportMessage> refused = refusedEdit(edits)) {
        // A return of 0 can also mean that no row matched; the message tells the two apart. The
        // inconsistency list stays as it was, since nothing was validated again.
        m_validationMessage = std::move(refused);
        return 0;
    }
    // Joins the transaction the run may have left open instead of starting a second one. All
    // corrections share it, so a failure in one undoes those before it.
    if (!m_database.inTransaction())
        m_database.startTransaction();
    int changed = 0;
    try {
        db::PreparedStatement update(m_database, historyEditSql());
        for (const HistoryEdit &edit : edits) {
            const QHash<QString, QVariant> params = editParams(edit);
            // Counted before the update, which changes the history the condition looks for: three
            // rows "PIX" count 3 now and would count 0 afterwards. Corrections run in list order,
            // so a later one can match rows an earlier one has just rewritten, and they are then
            // counted twice.
            db::forEachRow(m_database,
                           QStringLiteral("SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario")
                               + QLatin1String(kEditedRows),
                           params, [&changed](const QSqlQuery &q) { changed += q.value(0).toInt(); });
            for (auto it = params.constBegin(); it != params.constEnd(); ++it)
                update.setParam(it.key(), it.value());
            // Bound apart from the shared values because the count has no such placeholder.
            update.setParam(QStringLiteral("historico"), textValue(edit.historicoNovo));
            update.exec();
        }
        // The commit also makes durable whatever the run left open.
        m_database.commit();
    } catch (...) {
        if (m_database.inTransaction())
            m_database.rollback();
        throw;
    }
    // Outside the try: the corrections are committed by now, and an error in the validation does
    // not take them back. Its answer is kept in m_validationMessage.
    ValidaImportacao();
    return changed;
}

std::optional<ImportMessage> ImportReview::ValidaImportacao()
{
    m_validationMessage.reset();
    if (!m_database.inTransaction())
        m_database.startTransaction();
    ErrorRows errors(m_database);
    // Errors found on the earlier texts would otherwise go on marking rows already corrected.
    errors.clear();

    ClassifiedRows classified(m_database);
    int classifiedCount = 0;
    {
        // The inner block ends this progress before validate starts to report its own step.
        const StatementProgress classifying(m_database, m_progress, ImportProgress::Step::Classifying);
        classifiedCount = classified.classify();
    }
    // The bank code is not checked again: only the header's bank ends the texts.
    ImportRun::validate(m_database, classified, ValidationTexts::forBank(m_bankCodeText), m_sequencialContaCorrente,
                        errors, m_progress, classifiedCount);

    // Must follow validate, which empties the list of reconciled days and fills it again.
    const ReconciledDays::Dias dias = ReconciledDays(m_database).DiasConciliados();
    if (dias.found) {
        // The error rows are durable as they are written in the ERP; what
        // follows them is rolled back, and nothing does follow them here.
        m_database.commit();
        m_inconsistencies = Inconsistencies::list(m_database);
        m_validationMessage = ReconciledDays::cancellationMessage(dias.text);
        return m_validationMessage;
    }

    // May add an error row, so it comes before the commit and before the list is read.
    ImportRun::checkLastStagedDay(m_database, classified, StagingTables(m_database).DatasExtrato().last, errors);
    m_database.commit();
    m_inconsistencies = Inconsistencies::list(m_database);
    return std::nullopt;
}

QString ImportReview::inconsistenciesStatus()
{
    return QStringLiteral("Extrato Importado com Inconsistências! Por favor verifique!");
}

std::optional<RecordingBlock> ImportReview::blockOf(db::Database &database)
{
    // Relies on the days the last validation listed; a statement reconciled since then is not in
    // that list.
    const ReconciledDays::Dias dias = ReconciledDays(database).DiasConciliados();
    if (dias.found)
        return RecordingBlock{
            RecordingBlock::Reason::ReconciledDays, ReconciledDays::cancellationMessage(dias.text),
            QStringLiteral("O extrato não pode ser gravado: o(s) dia(s) %1 já tem(têm) extrato conciliado nesta Conta "
                           "Corrente. Desfaça a conciliação no Extrato Bancário e importe o arquivo novamente.")
                .arg(dias.text)};
    // With no classified row the account is nullopt, and the lookup below goes on with it.
    const std::optional<ClassifiedRow> first = ClassifiedRows(database).first();
    const std::optional<double> account = first ? first->sequencialContaCorrente : std::nullopt;
    if (const std::optional<QDate> day = firstDayWithStatement(database, account))
        return RecordingBlock{
            RecordingBlock::Reason::ExistingStatement, existingStatementMessage(*day),
            QStringLiteral("O extrato não pode ser gravado: já existe um extrato na data %1 nesta Conta Corrente. "
                           "Exclua-o no Extrato Bancário e importe o arquivo novamente.")
                .arg(dayText(*day))};
    // Read from the database, as a static method has no m_inconsistencies. It comes last, so a
    // reconciled day or an existing statement is told even when inconsistencies are left too.
    if (!Inconsistencies::list(database).isEmpty())
        return RecordingBlock{RecordingBlock::Reason::Inconsistencies, std::nullopt, inconsistenciesStatus()};
    return std::nullopt;
}

ImportMessage ImportReview::existingStatementMessage(const QDate &day)
{
    return ImportMessage::warning(QStringLiteral("Já existe um Extrato Importado para a data ") + dayText(day)
                                  + QStringLiteral(" nesta mesma Conta Corrente! É necessário excluí-lo\n"
                                                   "para conseguir importa-lo novamete! Por favor, verifique!"));
}

std::optional<ImportMessage> ImportReview::VerificaExtratoImportado(db::Database &database,
                                                                    const std::optional<double> &sequencialContaCorrente)
{
    if (const std::optional<QDate> day = firstDayWithStatement(database, sequencialContaCorrente))
        return existingStatementMessage(*day);
    return std::nullopt;
}

std::optional<QDate> ImportReview::firstDayWithStatement(db::Database &database,
                                                         const std::optional<double> &sequencialContaCorrente)
{
    // The days come in ascending order, so the earliest is the one told: with days 3, 4 and 5
    // staged and statements on 4 and 5, the answer is 4 and day 5 is not looked up. Nothing staged
    // gives nullopt.
    for (const QDate &day : StagingTables(database).stagedDays()) {
        if (ExistingStatement::find(database, sequencialContaCorrente, day))
            return day;
    }
    return std::nullopt;
}

} // namespace zepra::import
