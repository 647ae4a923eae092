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
    // B_Grava is enabled only when no inconsistency is left.
    bool canRecord() const { return m_inconsistencies.isEmpty(); }

    // btnAlterarClick: writes the new history into the matching staged rows
    // and commits (on failure rolls back and lets the error go on), then
    // ValidaImportacao. Answers how many staged rows changed.
    int applyHistoryEdit(const HistoryEdit &edit);
    // Several corrections (the grid's pending ones) in one commit, then one
    // ValidaImportacao. Answers how many staged rows changed.
    int applyHistoryEdits(const QList<HistoryEdit> &edits);

    // The validation after an edit, from a clean error table: the checks of
    // the run but the bank code, the reconciled days (which stop it with
    // the "Processo Cancelado!" warning) and the last day's statement.
    std::optional<ImportMessage> ValidaImportacao();
    // The message of the last ValidaImportacao, if it stopped.
    const std::optional<ImportMessage> &validationMessage() const { return m_validationMessage; }

    // Every staged day, ascending: the first one the account already has a
    // statement for, whatever its origin or state, stops the recording.
    static std::optional<ImportMessage> VerificaExtratoImportado(db::Database &database,
                                                                 const std::optional<double> &sequencialContaCorrente);
    static ImportMessage existingStatementMessage(const QDate &day);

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
