/*
 * Writes through a hidden temporary file in the target's own directory, which keeps the final
 * rename within one directory. The order is open, write to the device, then commit; an object
 * destroyed without a successful commit deletes its temporary file.
 */
#include "ReplacedFile.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace zepra::report {

ReplacedFile::ReplacedFile(const QString &target)
    : m_target(target),
      m_temp(QFileInfo(target).absoluteDir().filePath(QStringLiteral(".") + QFileInfo(target).fileName()
                                                       + QStringLiteral(".XXXXXX")))
{
}

bool ReplacedFile::open(QString *error)
{
    if (m_temp.open())
        return true;
    if (error)
        *error = m_temp.errorString();
    return false;
}

bool ReplacedFile::commit(QString *error)
{
    m_temp.close();
    // The permissions of the file being replaced; a new one gets the usual
    // ones rather than the temporary file's private ones.
    const QFileInfo target(m_target);
    // Set before the rename, so the file does not appear at the target with the temporary one's
    // permissions. A link counts as a new file because the rename replaces the link itself.
    QFile::setPermissions(m_temp.fileName(),
                          target.exists() && !target.isSymLink()
                              ? target.permissions()
                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                    | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(m_temp.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(m_target));
        return false;
    }
    // Reached only after the rename; on failure auto-removal stays on and the destructor deletes
    // the temporary file.
    m_temp.setAutoRemove(false);
    return true;
}

} // namespace zepra::report
