/*
 * Loads the plug-in library at run time and forwards calls to its three entry points through
 * function pointers. load() must succeed before the other calls, each of which first checks that
 * the pointers are set and throws if not. unload() clears them again.
 */
#include "PluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <stdexcept>

namespace zepra::shell {
namespace {

std::runtime_error failure(const QString &message)
{
    return std::runtime_error(message.toStdString());
}

} // namespace

PluginLoader::PluginLoader(const QString &path)
{
    m_library.setFileName(path);
}

PluginLoader::~PluginLoader()
{
    if (m_library.isLoaded())
        m_library.unload();
}

QString PluginLoader::defaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzepra_extrato.so"));
}

void PluginLoader::load()
{
    if (isLoaded())
        return;
    if (!m_library.load())
        throw failure(QStringLiteral("Não foi possível carregar %1: %2").arg(path(), m_library.errorString()));
    auto dbSync = reinterpret_cast<library::DBSyncFunction>(m_library.resolve("DBSync"));
    auto extratoBancario = reinterpret_cast<library::ExtratoBancarioFunction>(m_library.resolve("Ex_F_ExtratoBancario"));
    auto libExit = reinterpret_cast<library::LibExitFunction>(m_library.resolve("LibExit"));
    // The addresses stay in locals until all three are found. Since isLoaded() looks only at
    // m_dbSync, a partly resolved library never counts as loaded.
    if (!dbSync || !extratoBancario || !libExit) {
        // Taken before unload(), which may replace the library's error text.
        const QString reason = m_library.errorString();
        m_library.unload();
        throw failure(QStringLiteral("%1 não é o módulo de extrato bancário: %2").arg(path(), reason));
    }
    m_dbSync = dbSync;
    m_extratoBancario = extratoBancario;
    m_libExit = libExit;
}

void PluginLoader::requireLoaded() const
{
    if (!isLoaded())
        throw failure(QStringLiteral("O módulo de extrato bancário não está carregado."));
}

void PluginLoader::dbSync(const QString &connectionName)
{
    requireLoaded();
    // The byte array must stay alive during the call, because the plug-in receives a pointer into
    // it.
    const QByteArray name = connectionName.toUtf8();
    m_dbSync(0, name.constData(), 0);
}

void PluginLoader::showExtratoBancario(bool modal)
{
    requireLoaded();
    m_extratoBancario(0, modal);
}

void PluginLoader::libExit()
{
    requireLoaded();
    m_libExit();
}

void PluginLoader::unload()
{
    if (!m_library.isLoaded())
        return;
    // Cleared before unloading, so later calls throw instead of jumping into code that is no
    // longer mapped.
    m_dbSync = nullptr;
    m_extratoBancario = nullptr;
    m_libExit = nullptr;
    if (!m_library.unload())
        throw failure(QStringLiteral("Não foi possível descarregar %1: %2").arg(path(), m_library.errorString()));
}

} // namespace zepra::shell
