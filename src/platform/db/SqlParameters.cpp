#include "SqlParameters.h"

#include <QSet>

namespace zepra::db {

namespace {

bool isNameChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

// Index just past the literal or quoted identifier opened at start.
qsizetype skipQuoted(const QString &s, qsizetype start, QChar quote, bool backslashEscapes)
{
    qsizetype i = start + 1;
    while (i < s.size()) {
        const QChar ch = s.at(i);
        if (backslashEscapes && ch == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        if (ch == quote) {
            if (i + 1 < s.size() && s.at(i + 1) == quote) {
                i += 2; // doubled quote stays inside
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// PostgreSQL $tag$...$tag$ body: index past it, or start when not one.
qsizetype skipDollarQuoted(const QString &s, qsizetype start)
{
    if (start > 0 && (isNameChar(s.at(start - 1)) || s.at(start - 1) == QLatin1Char('$')))
        return start;
    qsizetype i = start + 1;
    if (i < s.size() && s.at(i).isDigit())
        return start; // $1 is a positional parameter, not a quote
    while (i < s.size() && isNameChar(s.at(i)))
        ++i;
    if (i >= s.size() || s.at(i) != QLatin1Char('$'))
        return start;
    const QString tag = s.mid(start, i - start + 1);
    const qsizetype end = s.indexOf(tag, i + 1);
    return end < 0 ? s.size() : end + tag.size();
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

        if (ch == QLatin1Char('\'')) {
            // E'...' strings take backslash escapes on PostgreSQL.
            const bool escaped = i > 0
                && (statement.at(i - 1) == QLatin1Char('E') || statement.at(i - 1) == QLatin1Char('e'))
                && (i == 1 || !isNameChar(statement.at(i - 2)));
            const qsizetype end = skipQuoted(statement, i, ch, escaped);
            out += QStringView(statement).mid(i, end - i);
            i = end;
        } else if (ch == QLatin1Char('"')) {
            const qsizetype end = skipQuoted(statement, i, ch, false);
            out += QStringView(statement).mid(i, end - i);
            i = end;
        } else if (ch == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = statement.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end; // the line break itself is kept
        } else if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += QLatin1Char(' ');
        } else if (ch == QLatin1Char('$')) {
            const qsizetype end = skipDollarQuoted(statement, i);
            if (end == i) {
                out += ch;
                ++i;
            } else {
                out += QStringView(statement).mid(i, end - i);
                i = end;
            }
        } else if (ch == QLatin1Char(':') && next == QLatin1Char(':')) {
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
        if (!seen.contains(key(name))) {
            seen.insert(key(name));
            unique.append(name);
        }
    }
    return unique;
}

} // namespace zepra::db
