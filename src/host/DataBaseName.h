#pragma once

#include <QString>

namespace zepra::host {

// The name every query of the plug-in gives its database.
inline const QString kDataBase = QStringLiteral("Data_Base");

} // namespace zepra::host
