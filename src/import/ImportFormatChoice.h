#pragma once

#include "ImportFormat.h"
#include "ImportRunContext.h"

#include <QString>
#include <memory>

namespace zepra::db {
class Database;
}

namespace zepra::import {

// The reader of a run, from the dialog's layout and the list screen's bank
// code (compared as text): "Padrão Febraban" takes the Bradesco variant for
// "237", the Sofisa variant for "637" and the generic one for any other
// bank; OFX and TXT files have one reader each, whatever the bank.
std::unique_ptr<ImportFormat> formatFor(db::Database &database, ImportLayout layout, const QString &bankCodeText);

} // namespace zepra::import
