#pragma once

#include "Classification.h"
#include "ImportMessage.h"
#include "ImportProgress.h"
#include "RecordingTotals.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace zepra::db {
class Database;
class PreparedStatement;
}

namespace zepra::import {

struct StatementGroup;

// One statement the recording put items into.
struct RecordedStatement {
    double id = 0;
    double sequencialContaCorrente = 0;
    QDate day;
    int items = 0;
    // A recording writes only into statements it creates: a statement that
    // exists for the day stops it. Kept for the readers of the result.
    bool created = false;
    bool reconciled = false;
};

struct RecordingResult {
    enum class Outcome {
        Recorded,       // committed; the import dialog and the review close
        Blocked,        // refused before writing: a message, or inconsistencies left
        Cancelled,      // a failure while writing: everything rolled back
    };

    Outcome outcome = Outcome::Blocked;
    QList<ImportMessage> messages;
    std::vector<RecordedStatement> statements; // empty unless Recorded
    // Day by day, what was recorded against the classification and the
    // file: all agree when Recorded; the first that does not cancels.
    std::vector<DayTotals> totals;

    bool recorded() const { return outcome == Outcome::Recorded; }
};

// B_GravaClick of the review: one statement of origin "A" per account and
// day of the classification, each with the whole file of the run, and its
// items of origin "A"; in one transaction that commits or rolls back as a
// whole. The classified rows are those the run or the review's last
// validation kept (ClassifiedRows), read a page at a time. Runs on the
// database given, the host's shared connection in the plug-in.
class ImportRecording {
public:
    // fileBytes: the bytes the run staged (ImportRunResult::fileBytes,
    // ImportRunContext::fileBytes), stored in every statement created.
    ImportRecording(db::Database &database, QByteArray fileBytes);
    ~ImportRecording();

    // Told every few items; a stop cancels the recording, rolled back.
    void setProgress(ImportProgress *progress) { m_progress = progress; }

    // The whole recording: the reconciled days, the statements that already
    // exist for a staged day, the inconsistencies, then Grava.
    RecordingResult B_GravaClick();

    // What stops a recording before anything is written (steps before the
    // writing, read only): nullopt when Grava may run. A Blocked result with
    // no message means inconsistencies are left.
    std::optional<RecordingResult> check();

    // The writing alone, over the rows in the classification's order
    // (account, then day), with the final message. It first commits what
    // the run left open, so that a failure undoes only its own writes and
    // the review can record again; holds the accounts and looks at the days
    // once more (a statement there stops it, nothing written); and commits
    // only when the items add up, day by day, to the classification and the
    // file (RecordingTotals). Its cleanup after the commit never fails it.
    RecordingResult Grava();

    // errorText: what the user reads; detail: the engine's text behind it.
    static ImportMessage cancelledMessage(const QString &errorText, const QString &detail = {});
    static ImportMessage successMessage(const QString &dataConciliada);
    // Why a recording with no classified rows left is refused.
    static QString noRowsText();

private:
    void LocalizaExtrato(const QDate &day);
    void GravaExtrato();
    // The whole file into the current statement.
    void attachFile();
    // GravaItem of every classified row of the current account and day.
    void GravaItens(const QVariant &dayValue, int rows);
    // Holds the accounts for this recording and looks for their statements
    // again: a message when someone recorded meanwhile.
    std::optional<ImportMessage> lockAccounts(const std::vector<StatementGroup> &groups);

    db::Database &m_database;
    ImportProgress *m_progress = nullptr;
    QByteArray m_file;
    std::unique_ptr<db::PreparedStatement> m_itemInsert; // one per recording, reused for every statement
    std::optional<double> m_fileStatement;               // the statement the file was written to first

    // The statement being written to.
    double m_sequencialContaCorrente = 0;
    QDate m_dataMovimento;
    double m_idExtratoBancario = 0;
    bool m_conciliado = false;
    QStringList m_dataConciliada;
    std::vector<RecordedStatement> m_statements;
};

} // namespace zepra::import
