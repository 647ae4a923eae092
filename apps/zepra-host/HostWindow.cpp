/*
 * Builds the host's main window, whose menu entries and shortcuts lead to one method that asks the
 * plug-in loader for the statement screen, modally or not. Exceptions from the loader end in a
 * message box there. Closing the window quits the whole application.
 */
#include "HostWindow.h"

#include "PluginLoader.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <exception>

namespace zepra::shell {

// Keeps a reference to the loader without owning it, so the loader must outlive the window and its
// menu actions.
HostWindow::HostWindow(PluginLoader &plugin, const QString &sessionDescription, QWidget *parent)
    : QMainWindow(parent), m_plugin(plugin)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Zepra ERP"));

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction *quit = file->addAction(QStringLiteral("&Sair"), this, &QWidget::close);
    quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    QMenu *finance = menuBar()->addMenu(QStringLiteral("&Financeiro"));
    QAction *open = finance->addAction(QStringLiteral("&Lançamento de Extrato Bancário"), this,
                                       [this] { openExtratoBancario(false); });
    open->setObjectName(QStringLiteral("ExtratoBancario"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction *openModal = finance->addAction(QStringLiteral("Lançamento de Extrato Bancário (&modal)"), this,
                                            [this] { openExtratoBancario(true); });
    openModal->setObjectName(QStringLiteral("ExtratoBancarioModal"));

    auto *where = new QLabel(sessionDescription, this);
    where->setAlignment(Qt::AlignCenter);
    where->setMargin(24);
    setCentralWidget(where);
    statusBar()->showMessage(QStringLiteral("Financeiro › Lançamento de Extrato Bancário abre a tela."));
    resize(560, 200);
}

void HostWindow::openExtratoBancario(bool modal)
{
    // This runs from menu actions inside Qt's event loop, and an exception must not travel through
    // that loop. It is caught here and the session goes on.
    try {
        m_plugin.showExtratoBancario(modal);
    } catch (const std::exception &error) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    // The plug-in's screens are windows of their own and would keep the
    // application alive.
    event->accept();
    // Ends the loop started by exec(), so control returns to the caller that showed the window.
    QCoreApplication::quit();
}

} // namespace zepra::shell
