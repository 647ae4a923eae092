#pragma once

#include "src/import/ImportProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace zepra::import {

// The progress window of an import run or a recording: Qt's progress
// dialog, shown once a step lasts a moment, with "Cancelar" stopping the
// work (rolled back by the engine's caller). Each report lets the window
// process its events, so it keeps painting on the longest file.
class ImportProgressWindow final : public ImportProgress {
public:
    // Stopping is offered only where the work can be undone as a whole.
    enum class Stop { Allowed, NotOffered };

    ImportProgressWindow(QWidget *parent, QString title, Stop stop = Stop::Allowed);
    ~ImportProgressWindow() override;
    ImportProgressWindow(const ImportProgressWindow &) = delete;
    ImportProgressWindow &operator=(const ImportProgressWindow &) = delete;

    bool advance(Step step, qint64 done, qint64 total) override;

    // The window, once a report made it; for tests and pictures.
    QProgressDialog *dialog() const;

private:
    QWidget *m_parent;
    QString m_title;
    Stop m_stop;
    QPointer<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;
    // Short steps come and go without a window.
    static constexpr qint64 kShowAfterMs = 400;
};

} // namespace zepra::import
