#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace zepra::import {

// Where a long run tells how far it got: the import dialog shows a progress
// window, zepra-import a line on a terminal. The engine calls it every
// kStep rows and when a step begins, so a window stays alive on a file of a
// hundred thousand entries.
class ImportProgress {
public:
    enum class Step {
        Staging,     // reading the file into the staging table; total unknown
        Classifying, // one query over the staged rows; no count
        Validating,  // one pass over the classified rows
        Recording,   // one item per classified row
    };

    static constexpr int kStep = 500;

    virtual ~ImportProgress() = default;

    // done rows of total (0: not known). Answers false when the user asked
    // to stop; the engine then throws ImportCancelled.
    virtual bool advance(Step step, qint64 done, qint64 total) = 0;

    // The words of a step, as a progress line shows them.
    static QString stepText(Step step);
};

// Thrown inside a run or a recording the user stopped; what the run wrote
// is rolled back by whoever catches it.
class ImportCancelled : public std::runtime_error {
public:
    ImportCancelled();
};

// Calls an optional ImportProgress every kStep rows and turns a stop into
// ImportCancelled. One per step.
class ProgressTicker {
public:
    ProgressTicker(ImportProgress *progress, ImportProgress::Step step, qint64 total = 0);

    // One more row done.
    void tick()
    {
        if (m_progress && ++m_done % ImportProgress::kStep == 0)
            report();
    }
    // Rows done up to `done`, when some were passed without a tick.
    void advanceTo(qint64 done);
    // The step's last count.
    void finish();

private:
    void report();

    ImportProgress *m_progress;
    ImportProgress::Step m_step;
    qint64 m_total;
    qint64 m_done = 0;
};

} // namespace zepra::import
