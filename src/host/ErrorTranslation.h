#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zepra::db {
class Database;
class Dialect;
} // namespace zepra::db

// What the error form asks of the database, apart from its widgets: the
// user's text for a raw error, and the accounting inconsistencies of the
// session, recorded, listed and cleared again.
namespace zepra::host {

// An error of the online accounting: the marker in exactly this case,
// anywhere in the text.
bool isAccountingError(const QString &message);

// The server's text for the user for a raw error message; it may hold
// several lines.
QString mensagemErro(db::Database &database, const QString &rawMessage);

// What "Copiar informações técnicas" puts on the clipboard: the text shown
// and the raw one under their headings, every line ended by a line break.
QString informacoesTecnicas(const QString &mensagemExibida, const QString &mensagemTecnica);

// The inconsistency list: every column of the table plus descricao, the
// first 250 characters of descricao_erro, by day and species.
QStringList inconsistenciaSql(const db::Dialect &dialect);

// Writes the session's accounting inconsistencies into the table.
void gravaInconsistencia(db::Database &database);
// Resets the session's inconsistencies and empties the table.
void zeraInconsistencia(db::Database &database);

// Records the inconsistencies, runs lista over them and clears them again,
// also when lista fails (its failure then leaves after the clearing). A
// failure of the recording or of the clearing itself is not caught.
void processaInconsistencias(db::Database &database, const std::function<void()> &lista);

} // namespace zepra::host
