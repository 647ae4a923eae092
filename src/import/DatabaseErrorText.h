#pragma once

#include <QString>

namespace zepra::db {
class Database;
class DbError;
} // namespace zepra::db

namespace zepra::import {

// What the user is told of a database failure: the server's text for it
// (mensagem_erro), as the error form shows it; the engine's own text only
// when the server gives none. Ask after rolling back what failed.
QString databaseErrorText(db::Database &database, const db::DbError &error);

} // namespace zepra::import
