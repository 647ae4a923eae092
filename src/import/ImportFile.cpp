#include "ImportFile.h"

#include "src/import/readers/TextDecoding.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zepra::import {

namespace {

ImportMessage notThere()
{
    return ImportMessage::error(QStringLiteral("Arquivo Inexistente !"));
}

ImportMessage notRegular()
{
    return ImportMessage::error(QStringLiteral("O caminho informado não é um arquivo comum."));
}

ImportMessage notFound(const QString &path)
{
    return ImportMessage::error(
        QStringLiteral("O arquivo %1 não foi encontrado. Verifique o caminho informado.").arg(path));
}

// The system's own reason only as the detail.
ImportMessage cannotOpen(const QString &path, const QString &why)
{
    ImportMessage message = ImportMessage::error(
        QStringLiteral("Não foi possível abrir o arquivo %1. Verifique se o usuário tem permissão para lê-lo.")
            .arg(path));
    message.detail = why;
    return message;
}

} // namespace

std::optional<ImportMessage> importFileTypeMessage(const QString &path)
{
    // QFileInfo follows links and only stats.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return notThere();
    if (!info.isFile())
        return notRegular();
    return std::nullopt;
}

std::optional<ImportMessage> readImportFile(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    // Read without the dialog's checks too, or after the file went away:
    // the message then names it.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return notFound(path);
    if (!info.isFile())
        return notRegular();
    QFile file(path);
#ifdef Q_OS_UNIX
    // The path may have become a pipe since it was looked at: opened without
    // waiting, and its type checked on what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return notFound(path);
        return cannotOpen(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return S_ISDIR(status.st_mode) ? notFound(path) : notRegular();
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotOpen(path, file.errorString());
    }
#else
    if (!file.open(QIODevice::ReadOnly))
        return cannotOpen(path, file.errorString());
#endif
    bytes = readWholeFile(file);
    return std::nullopt;
}

} // namespace zepra::import
