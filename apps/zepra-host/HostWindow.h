#pragma once

#include <QMainWindow>

namespace zepra::shell {

class PluginLoader;

// The ERP's main window as far as this plug-in needs one: a menu that opens
// the statement screen, modally or not, and a line saying where the session
// runs. Closing it ends the application, also with screens still open.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(PluginLoader &plugin, const QString &sessionDescription, QWidget *parent = nullptr);

    // Calls the plug-in; a failure is shown in an error box.
    void openExtratoBancario(bool modal);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PluginLoader &m_plugin;
};

} // namespace zepra::shell
