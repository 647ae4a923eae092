/*
 * Builds the SQL fragments that both engines share and guards the two ways text enters a
 * statement. Routine calls combine the engine's own routineName() with ready argument expressions,
 * while nextValue() checks the name with isSqlIdentifier() before quotedLiteral() wraps it.
 */
#include "Dialect.h"

#include "DbError.h"

#include <QRegularExpression>

namespace zepra::db {

QString Dialect::routineCall(const QString &qualifiedName, const QStringList &arguments) const
{
    // The arguments are joined as they are, so they must already be SQL expressions; with none the
    // call ends in "()".
    return routineName(qualifiedName) + QLatin1Char('(') + arguments.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

QString Dialect::routineStatement(const QString &qualifiedName, const QStringList &arguments) const
{
    return QStringLiteral("SELECT ") + routineCall(qualifiedName, arguments);
}

QString Dialect::nextValue(const QString &sequence) const
{
    if (!isSqlIdentifier(sequence.trimmed()))
        throw DbError(QStringLiteral("Nome de sequência inválido: \"%1\".").arg(sequence));
    // " ZEPRA_FIN.SQ_X " becomes nextval('zepra_fin.sq_x').
    return QStringLiteral("nextval(%1)").arg(quotedLiteral(sequence.trimmed().toLower()));
}

QString quotedLiteral(const QString &text)
{
    // An unpaired surrogate can swallow the quote after it on its way to
    // the engine's encoding, ending the literal early.
    if (!text.isValidUtf16())
        throw DbError(QStringLiteral("O texto contém caracteres inválidos; digite-o novamente."));
    // O'Brien becomes 'O''Brien'.
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

bool isSqlIdentifier(const QString &text)
{
    static const QRegularExpression identifier(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)*$"));
    return identifier.match(text).hasMatch();
}

} // namespace zepra::db
