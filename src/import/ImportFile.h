#pragma once

#include "ImportMessage.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zepra::import {

// Why the path names nothing an import reads, or nullopt for a regular file
// (or a link to one). Only the type is looked at, nothing is opened: opening
// a named pipe waits for a writer, and a device has no end.
std::optional<ImportMessage> importFileTypeMessage(const QString &path);

// The one place a statement file is read: a run reads it once, every reader
// works on these bytes, and the recording stores these same bytes.
// nullopt when the file was read; otherwise what the user is told.
std::optional<ImportMessage> readImportFile(const QString &path, QByteArray &bytes);

} // namespace zepra::import
