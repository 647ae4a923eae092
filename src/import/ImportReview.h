#pragma once

#include "Classification.h"
#include "ImportMessage.h"
#include "ImportProgress.h"
#include "Inconsistencies.h"

#include "src/import/readers/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace zepra::db {
class Database;
class Dialect;
} // namespace zepra::db

namespace zepra::import {

struct ImportRunResult;

// One staged entry as the review grid shows it (Q_MovimentoExtrato).
struct ReviewEntry {
    double banco = 0;
    double conta = 0;
    std::optional<QString> digitoConta;
    QDate dataLancamento;
    Money valor;
    QString tipo;
    QString descTipo;
    std::optional<QString> historico;
    std::optional<QString> numeroDocumento;
    // "E" an inconsistency names the entry (its day, document and history),
    // "I" one names it with its history in upper case (the staged text is
    // not), "N" none: the grid marks "E" and "I" in red.
    QString inconsistencia;
};

// Q_Total: over every staged entry.
struct ReviewTotals {
    int qtdeLancamento = 0;
    Money totalDebito;
    Money totalCredito;
};

// A correction of the history text typed on a grid row: it applies to every
// staged row equal to that row in document, history, day, account and bank.
struct HistoryEdit {
    QDate dataLancamento;
    std::optional<QString> numeroDocumento;
    std::optional<QString> historicoAntigo;
    double conta = 0;
    double banco = 0;
    QString historicoNovo;
};

// What keeps a run from being recorded. Grava looks for it just before
// writing, and the review's status and Grava's state come from the same
// look, so the review never shows green for a run Grava would refuse.
struct RecordingBlock {
    enum class Reason {
        ReconciledDays,    // a staged day holds a reconciled statement of the account
        ExistingStatement, // the account already has a statement on a staged day
        Inconsistencies,   // the inconsistency list has rows
    };
    Reason reason = Reason::Inconsistencies;
    // What Grava shows when clicked; none for inconsistencies, which the
    // list and the red rows already show.
    std::optional<ImportMessage> message;
    // The review's status line: what stops it and what to do.
    QString status;
};

// The review screen's engine (TF_ExtratoBancarioImportacaoExtrato without
// its widgets): the staged entries day by day, the totals, the history
// edit with the validation after it, and whether the run may be recorded.
// Everything runs on the database given, the host's shared connection.
class ImportReview {
public:
    // bankCodeText: the bank as the header shows it (Lbl_Banco);
    // sequencialContaCorrente: the account chosen in the import dialog.
    ImportReview(db::Database &database, QString bankCodeText, double sequencialContaCorrente);

    // Told how far the validation after an edit got.
    void setProgress(ImportProgress *progress) { m_progress = progress; }

    // Takes over what the run handed over: its inconsistencies (its
    // classification stays in the database, in ClassifiedRows).
    void takeOver(ImportRunResult &&run);

    // Q_Data_Inconsistencias: the staged days, ascending (one tab each).
    QList<QDate> days();
    // AbreMovimento: the staged entries of a day.
    std::vector<ReviewEntry> AbreMovimento(const QDate &day);
    ReviewTotals totals();

    const QList<Inconsistency> &inconsistencies() const { return m_inconsistencies; }
    // B_Grava is enabled only when nothing blocks the recording.
    bool canRecord() { return !blockOf(m_database).has_value(); }

    // What stops the recording of the staged run, in the order Grava
    // tells it: the reconciled days, the first staged day the run account
    // already has a statement for, the inconsistencies. nullopt: Grava may
    // write.
    static std::optional<RecordingBlock> blockOf(db::Database &database);
    static QString inconsistenciesStatus();

    // btnAlterarClick: writes the new history into the matching staged rows
    // and commits (on failure rolls back and lets the error go on), then
    // ValidaImportacao. Answers how many staged rows changed.
    int applyHistoryEdit(const HistoryEdit &edit);
    // Several corrections (the grid's pending ones) in one commit, then one
    // ValidaImportacao. Answers how many staged rows changed; a correction
    // refusedEdit() refuses changes nothing and leaves its message in
    // validationMessage().
    int applyHistoryEdits(const QList<HistoryEdit> &edits);

    // A correction the staging table cannot hold (a history longer than its
    // column), refused before the database; nullopt when every one fits.
    static std::optional<ImportMessage> refusedEdit(const QList<HistoryEdit> &edits);

    // The validation after an edit, from a clean error table: the checks of
    // the run but the bank code, the reconciled days (which stop it with
    // the "Processo Cancelado!" warning) and the last day's statement.
    std::optional<ImportMessage> ValidaImportacao();
    // The message of the last correction or ValidaImportacao, if it stopped.
    const std::optional<ImportMessage> &validationMessage() const { return m_validationMessage; }

    // Every staged day, ascending: the first one the account already has a
    // statement for, whatever its origin or state, stops the recording.
    static std::optional<ImportMessage> VerificaExtratoImportado(db::Database &database,
                                                                 const std::optional<double> &sequencialContaCorrente);
    static ImportMessage existingStatementMessage(const QDate &day);
    // The day VerificaExtratoImportado stops at, or nullopt.
    static std::optional<QDate> firstDayWithStatement(db::Database &database,
                                                      const std::optional<double> &sequencialContaCorrente);

    // Leaving without recording (B_SairClick once the user confirmed):
    // what is open rolls back and the run's staging and error rows go.
    void leave();

    static QString movimentoSql();
    static QString totalSql();
    static QString historyEditSql();

private:
    db::Database &m_database;
    ImportProgress *m_progress = nullptr;
    QString m_bankCodeText;
    double m_sequencialContaCorrente;
    QList<Inconsistency> m_inconsistencies;
    std::optional<ImportMessage> m_validationMessage;
};

} // namespace zepra::import
