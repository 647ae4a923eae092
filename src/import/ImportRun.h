#pragma once

#include "Classification.h"
#include "ImportFormat.h"
#include "ImportMessage.h"
#include "ImportRunContext.h"
#include "Inconsistencies.h"

#include "src/import/readers/StatedBalances.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <optional>

namespace zepra::db {
class Database;
}

namespace zepra::import {

class ErrorRows;

// What a run hands over instead of showing the review screen.
struct ImportRunResult {
    enum class Outcome {
        Stopped,    // a message ended the run; the import dialog stays open
        Cancelled,  // reconciled days in an OFX file: rolled back, the dialog closes
        HandedOver, // the review takes over the staged rows and the open transaction
    };

    Outcome outcome = Outcome::Stopped;
    QList<ImportMessage> messages;
    // The account of the first classified row; the existing-statement checks use it.
    std::optional<double> runAccount;
    // How many rows the classification gave. The rows themselves stay in the
    // database (ClassifiedRows), where the review and the recording read them.
    int classifiedCount = 0;
    // Every staged day, ascending (one review tab each).
    QList<QDate> stagedDays;
    QList<Inconsistency> inconsistencies;
    // The balances the file states (one per CNAB 240 lot); every one that
    // does not reconcile has its information message in `messages`.
    QList<StatedBalances> balances;
    // The bytes the rows were staged from: the recording stores these.
    QByteArray fileBytes;

    bool closesDialog() const { return outcome == Outcome::Cancelled; }
};

// The one skeleton of every import run, whatever the file format: reset the
// transaction, period, the format's first pass, clear the staging tables, the
// format's second pass, classify, validate, reconciled days, the existing
// statement of the last day, the inconsistency list, hand over.
//
// It runs on the database given (the host's shared connection). The file is
// read once, by the context (unless the caller read it already). Database
// failures are not caught: they leave as db::DbError, and every exit but the
// hand-over ends the run's transaction (rolled back; a run that classified
// nothing commits its cleared and refilled staging tables).
class ImportRun {
public:
    ImportRun(db::Database &database, ImportRunContext context);

    ImportRunResult run(ImportFormat &format);

    const ImportRunContext &context() const { return m_context; }

    // The validation pass, shared with the review's validation after an edit:
    // empties the reconciled-days list, writes the error rows of every
    // classified row in their order, then lists the days of those rows that
    // hold a reconciled statement of the run account (the first row's).
    static void validate(db::Database &database, ClassifiedRows &rows, const ValidationTexts &texts,
                         double sequencialContaCorrente, ErrorRows &errors, ImportProgress *progress = nullptr,
                         qint64 rowCount = 0);

    // The run account's statement of the last staged day: when there is one,
    // writes its error row (naming the last classified row) and answers true.
    static bool checkLastStagedDay(db::Database &database, ClassifiedRows &rows, const QDate &lastStagedDay,
                                   ErrorRows &errors);

private:
    db::Database &m_database;
    ImportRunContext m_context;
};

} // namespace zepra::import
