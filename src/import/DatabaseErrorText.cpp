#include "DatabaseErrorText.h"

#include "src/host/ErrorTranslation.h"
#include "src/platform/db/DbError.h"

#include <exception>

namespace zepra::import {

QString databaseErrorText(db::Database &database, const db::DbError &error)
{
    try {
        const QString text = host::mensagemErro(database, error.message());
        if (!text.trimmed().isEmpty())
            return text;
    } catch (const std::exception &) {
        // The session cannot even translate: the engine's text is all there is.
    }
    return error.message();
}

} // namespace zepra::import
