/*
 * Reports an import step when the object is built, then has SQLite's progress handler repeat the
 * report while a statement runs. A refused report only sets a flag and interrupts the statement,
 * because an exception must not cross SQLite's C frames. After the statement fails,
 * rethrowIfStopped() turns that flag into ImportCancelled.
 */
#include "StatementProgress.h"

#include "src/platform/db/Connection.h"
#include "src/platform/db/Database.h"

#include <sqlite3.h>

namespace zepra::import {

namespace {

// Virtual machine steps between two looks at the clock.
constexpr int kSteps = 20000;
// How often the window gets its events.
constexpr qint64 kEveryMs = 100;

} // namespace

StatementProgress::StatementProgress(db::Database &database, ImportProgress *progress, ImportProgress::Step step)
    : m_progress(progress), m_step(step)
{
    // Throws before the handler is installed, since a constructor that throws never runs the
    // destructor that removes it.
    if (m_progress && !m_progress->advance(m_step, 0, 0))
        throw ImportCancelled();
    if (!m_progress)
        return;
    m_handle = db::sqliteHandle(database.connection());
    if (m_handle) {
        m_clock.start();
        sqlite3_progress_handler(m_handle, kSteps, &StatementProgress::onProgress, this);
    }
}

StatementProgress::~StatementProgress()
{
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

int StatementProgress::onProgress(void *self)
{
    auto *progress = static_cast<StatementProgress *>(self);
    if (progress->m_stopped)
        return 1;
    if (progress->m_clock.elapsed() < kEveryMs)
        return 0;
    progress->m_clock.restart();
    progress->m_stopped = !progress->m_progress->advance(progress->m_step, 0, 0);
    return progress->m_stopped ? 1 : 0;
}

void StatementProgress::rethrowIfStopped() const
{
    if (m_stopped)
        throw ImportCancelled();
}

} // namespace zepra::import
