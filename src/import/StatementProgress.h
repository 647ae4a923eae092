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
    StatementProgress(db::Database &database, ImportProgress *progress, ImportProgress::Step step);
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
    QElapsedTimer m_clock;
    bool m_stopped = false;
};

} // namespace zepra::import
