#include "ImportProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <limits>

namespace zepra::import {

ImportProgressWindow::ImportProgressWindow(QWidget *parent, QString title, Stop stop)
    : m_parent(parent), m_title(std::move(title)), m_stop(stop)
{
}

ImportProgressWindow::~ImportProgressWindow()
{
    delete m_dialog;
}

QProgressDialog *ImportProgressWindow::dialog() const
{
    return m_dialog;
}

bool ImportProgressWindow::advance(Step step, qint64 done, qint64 total)
{
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("ImportProgressWindow"));
        m_dialog->setWindowTitle(m_title);
        if (m_stop == Stop::Allowed)
            m_dialog->setCancelButtonText(QStringLiteral("&Cancelar"));
        else
            m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumWidth(360);
        // Shown by us below: a busy bar never moves off its minimum, which
        // keeps the dialog's own timer from ever showing it.
        m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
        m_clock.start();
    }
    // A count too large for the bar's int is shown in thousands.
    const int scale = total > 2000000000 ? 1000 : 1;
    m_dialog->setLabelText(total > 0 ? QStringLiteral("%1\n%2 de %3").arg(stepText(step)).arg(done).arg(total)
                                     : done > 0 ? QStringLiteral("%1\n%2").arg(stepText(step)).arg(done)
                                                : stepText(step));
    // Without a total the bar moves as a busy indicator.
    m_dialog->setMaximum(total > 0 ? int(total / scale) : 0);
    m_dialog->setValue(total > 0 ? int(std::min(done, total) / scale) : 0);
    if (!m_dialog->isVisible() && m_clock.elapsed() >= kShowAfterMs)
        m_dialog->show();
    QCoreApplication::processEvents();
    return m_stop == Stop::NotOffered || !m_dialog->wasCanceled();
}

} // namespace zepra::import
