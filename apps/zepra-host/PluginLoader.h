#pragma once

#include "src/library/Exports.h"

#include <QLibrary>
#include <QString>

namespace zepra::shell {

// The statement plug-in as the host sees it: a shared library with three
// entry points, loaded with QLibrary and called in the order the plug-in
// expects (DBSync, then the screen as often as asked, then LibExit before
// unloading). Failures leave every call as std::exception.
class PluginLoader {
public:
    explicit PluginLoader(const QString &path);
    // Unloads without calling LibExit; the host calls libExit() first.
    ~PluginLoader();
    PluginLoader(const PluginLoader &) = delete;
    PluginLoader &operator=(const PluginLoader &) = delete;

    // libzepra_extrato.so in the folder of the running executable.
    static QString defaultPath();

    QString path() const { return m_library.fileName(); }

    // Loads the library and resolves the three entry points; throws
    // std::runtime_error with the loader's reason when one is missing.
    void load();
    bool isLoaded() const { return m_dbSync != nullptr; }

    // Hands the plug-in the name of the host's open Qt SQL connection.
    void dbSync(const QString &connectionName);
    void showExtratoBancario(bool modal);
    void libExit();

    // Unloads the library (it destroys whatever it still owns); throws
    // std::runtime_error when the system refuses.
    void unload();

private:
    void requireLoaded() const;

    QLibrary m_library;
    library::DBSyncFunction m_dbSync = nullptr;
    library::ExtratoBancarioFunction m_extratoBancario = nullptr;
    library::LibExitFunction m_libExit = nullptr;
};

} // namespace zepra::shell
