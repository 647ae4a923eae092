/*
 * Gives the words of each step and turns row counts into calls of the caller's ImportProgress. A
 * stop answered there leaves the ticker as an ImportCancelled exception.
 */
#include "ImportProgress.h"

namespace zepra::import {

QString ImportProgress::stepText(Step step)
{
    switch (step) {
    case Step::Staging:
        return QStringLiteral("Lendo o arquivo...");
    case Step::Classifying:
        return QStringLiteral("Classificando os lançamentos...");
    case Step::Validating:
        return QStringLiteral("Verificando inconsistências...");
    case Step::Recording:
        break;
    }
    return QStringLiteral("Gravando o extrato...");
}

ImportCancelled::ImportCancelled()
    : std::runtime_error("Importação interrompida pelo usuário.")
{
}

ProgressTicker::ProgressTicker(ImportProgress *progress, ImportProgress::Step step, qint64 total)
    : m_progress(progress), m_step(step), m_total(total)
{
    // Reports 0 rows at once, so the step shows before its first row; a stop can therefore throw
    // from the constructor.
    if (m_progress)
        report();
}

void ProgressTicker::advanceTo(qint64 done)
{
    // The count never goes back: after 1000, a call with 800 or 1000 reports nothing.
    if (done <= m_done)
        return;
    m_done = done;
    if (m_progress)
        report();
}

void ProgressTicker::finish()
{
    if (m_progress)
        report();
}

// Uses m_progress unchecked, so each caller tests it for null first.
void ProgressTicker::report()
{
    if (!m_progress->advance(m_step, m_done, m_total))
        throw ImportCancelled();
}

} // namespace zepra::import
