#pragma once

#include "ImportMessage.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zepra::import {

// Largest statement file an import reads by default: far beyond a year of
// any account's statement, small enough that a wrong file (a backup, a
// disk image) is refused before it is read into memory.
inline constexpr qint64 kDefaultMaxImportFileBytes = 256LL * 1024 * 1024;

// Why the file at path may not be imported under the limit (in bytes), or
// nullopt when its size is within it.
std::optional<ImportMessage> importFileSizeMessage(const QString &path, qint64 maxBytes);

} // namespace zepra::import
