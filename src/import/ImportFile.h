#pragma once

#include "ImportMessage.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zepra::import {

// The one place a statement file is read: a run reads it once, every reader
// works on these bytes, and the recording stores these same bytes.
// nullopt when the file was read; otherwise what the user is told.
std::optional<ImportMessage> readImportFile(const QString &path, QByteArray &bytes);

} // namespace zepra::import
