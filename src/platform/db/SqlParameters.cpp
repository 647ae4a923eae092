/*
 * Rewrites a statement in one pass from left to right, asking skipNonCode at each position whether
 * a literal, quoted name or comment opens there before looking for a colon. Each name is appended
 * together with its "?", which keeps the list and the placeholders in step for binding by
 * position.
 */
#include "SqlParameters.h"

#include "SqlText.h"

#include <QSet>

namespace zepra::db {

namespace {

bool isNameChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

} // namespace

SqlParameters SqlParameters::parse(const QString &statement)
{
    SqlParameters result;
    QString &out = result.m_text;
    out.reserve(statement.size());
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = statement.at(i);
        const QChar next = i + 1 < n ? statement.at(i + 1) : QChar();

        const SqlSkip skip = skipNonCode(statement, i);
        if (skip.piece == SqlPiece::Literal || skip.piece == SqlPiece::QuotedName) {
            out += QStringView(statement).mid(i, skip.end - i);
            i = skip.end;
        } else if (skip.piece == SqlPiece::LineComment) {
            i = skip.end; // the line break itself is kept
        } else if (skip.piece == SqlPiece::BlockComment) {
            i = skip.end;
            out += QLatin1Char(' ');
        } else if (ch == QLatin1Char(':') && next == QLatin1Char(':')) {
            // Both colons are consumed together; otherwise the second one in "x::text" would start
            // a parameter named "text".
            out += QStringLiteral("::");
            i += 2;
        } else if (ch == QLatin1Char(':') && !next.isNull() && isNameChar(next)) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(statement.at(end)))
                ++end;
            result.m_names.append(statement.mid(i + 1, end - i - 1));
            out += QLatin1Char('?');
            i = end;
        } else {
            out += ch;
            ++i;
        }
    }
    return result;
}

QStringList SqlParameters::uniqueNames() const
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &name : m_names) {
        // The first spelling wins: "Id" followed by "ID" gives just "Id".
        if (!seen.contains(key(name))) {
            seen.insert(key(name));
            unique.append(name);
        }
    }
    return unique;
}

} // namespace zepra::db
