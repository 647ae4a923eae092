#include "ImportFile.h"

#include "src/import/readers/TextDecoding.h"

#include <QFile>

namespace zepra::import {

std::optional<ImportMessage> readImportFile(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportMessage::error(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file.errorString()));
    bytes = readWholeFile(file);
    return std::nullopt;
}

} // namespace zepra::import
