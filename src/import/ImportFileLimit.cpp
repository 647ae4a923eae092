/*
 * Refuses a statement file above a byte limit by its size alone, without opening it, and words
 * both sizes in megabytes.
 */
#include "ImportFileLimit.h"

#include <QFileInfo>

namespace zepra::import {

namespace {

QString megabytes(qint64 bytes)
{
    // One decimal with a comma: 1572864 bytes read "1,5".
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

std::optional<ImportMessage> importFileSizeMessage(const QString &path, qint64 maxBytes)
{
    // QFileInfo gives 0 for a missing file, which therefore passes here; readImportFile reports
    // its absence.
    const qint64 size = QFileInfo(path).size();
    if (size <= maxBytes)
        return std::nullopt;
    return ImportMessage::error(
        QStringLiteral("O arquivo tem %1 MB, mais que o limite de %2 MB para importação. Verifique se é o "
                       "extrato certo ou aumente o limite nas configurações.")
            .arg(megabytes(size), megabytes(maxBytes)));
}

} // namespace zepra::import
