#pragma once

#include "ImportProgress.h"

#include <QElapsedTimer>

struct sqlite3;

namespace zepra::db {
class Database;
}

namespace zepra::import {

// Keeps a progress window alive while one long statement runs (the
// classification of a large file): on the embedded engine the statement
// calls back every few thousand steps, and a stop interrupts it. A server
// works on the statement alone; the window then shows the step until it
// ends.
class StatementProgress {
public:
    // done of total: what the window goes on showing meanwhile.
    StatementProgress(db::Database &database, ImportProgress *progress, ImportProgress::Step step, qint64 done = 0,
                      qint64 total = 0);
    ~StatementProgress();
    StatementProgress(const StatementProgress &) = delete;
    StatementProgress &operator=(const StatementProgress &) = delete;

    // After the statement failed: ImportCancelled when the stop caused it.
    void rethrowIfStopped() const;

private:
    static int onProgress(void *self);

    sqlite3 *m_handle = nullptr;
    ImportProgress *m_progress;
    ImportProgress::Step m_step;
    qint64 m_done;
    qint64 m_total;
    QElapsedTimer m_clock;
    bool m_stopped = false;
};

} // namespace zepra::import
