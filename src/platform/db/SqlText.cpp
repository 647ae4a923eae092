/*
 * Scans SQL text without parsing it, telling plain code from literals, quoted names and comments.
 * skipNonCode classifies the piece at one position and hands quotes to the two helpers;
 * findKeyword and lastCommentLine walk the text from the start by jumping to the end it returns.
 * That position must lie outside any piece, as a scan begun inside a literal would take its
 * closing quote for an opening one.
 */
#include "SqlText.h"

namespace zepra::db {

namespace {

bool isNameChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

// Index just past the literal or quoted name opened at start.
qsizetype skipQuoted(const QString &s, qsizetype start, QChar quote, bool backslashEscapes)
{
    qsizetype i = start + 1;
    while (i < s.size()) {
        const QChar ch = s.at(i);
        // The escaped character is jumped over unseen, so \' does not close the literal. A
        // backslash at the very end moves i past the text, and the final return still gives
        // s.size().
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
    // A dollar sign following a name character or another dollar sign belongs to what precedes it,
    // as in the identifier a$b$.
    if (start > 0 && (isNameChar(s.at(start - 1)) || s.at(start - 1) == QLatin1Char('$')))
        return start;
    qsizetype i = start + 1;
    if (i < s.size() && s.at(i).isDigit())
        return start; // $1 is a positional parameter, not a quote
    while (i < s.size() && isNameChar(s.at(i)))
        ++i;
    if (i >= s.size() || s.at(i) != QLatin1Char('$'))
        return start;
    // The tag includes both dollar signs. For "$f$ x $f$" it is "$f$", the search from 3 finds the
    // closing one at 6, and the result is 9.
    const QString tag = s.mid(start, i - start + 1);
    const qsizetype end = s.indexOf(tag, i + 1);
    return end < 0 ? s.size() : end + tag.size();
}

} // namespace

SqlSkip skipNonCode(const QString &s, qsizetype at)
{
    const QChar ch = s.at(at);
    const QChar next = at + 1 < s.size() ? s.at(at + 1) : QChar();
    if (ch == QLatin1Char('\'')) {
        // E'...' strings take backslash escapes on PostgreSQL.
        const bool escaped = at > 0 && (s.at(at - 1) == QLatin1Char('E') || s.at(at - 1) == QLatin1Char('e'))
            && (at == 1 || !isNameChar(s.at(at - 2)));
        // The E counts as a prefix only when it is a word by itself; in "NAME'" it merely ends a
        // name, and backslashes stay ordinary characters.
        return {SqlPiece::Literal, skipQuoted(s, at, ch, escaped)};
    }
    if (ch == QLatin1Char('"'))
        return {SqlPiece::QuotedName, skipQuoted(s, at, ch, false)};
    if (ch == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = s.indexOf(QLatin1Char('\n'), at);
        return {SqlPiece::LineComment, end < 0 ? s.size() : end};
    }
    if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), at + 2);
        return {SqlPiece::BlockComment, end < 0 ? s.size() : end + 2};
    }
    if (ch == QLatin1Char('$')) {
        const qsizetype end = skipDollarQuoted(s, at);
        if (end != at)
            return {SqlPiece::Literal, end};
    }
    return {SqlPiece::Code, at};
}

qsizetype findKeyword(const QString &s, const QString &keyword, qsizetype from)
{
    // Starts at 0 even when from is larger, because only a scan from the beginning knows whether
    // from lies inside a literal or comment.
    qsizetype i = 0;
    while (i < s.size()) {
        const SqlSkip skip = skipNonCode(s, i);
        if (skip.piece != SqlPiece::Code) {
            i = skip.end;
            continue;
        }
        // Both neighbours are checked, so "where" is not found in "nowhere" or "where_id".
        if (i >= from && (i == 0 || !isNameChar(s.at(i - 1)))
            && QStringView(s).mid(i, keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0) {
            const qsizetype after = i + keyword.size();
            if (after >= s.size() || !isNameChar(s.at(after)))
                return i;
        }
        ++i;
    }
    return -1;
}

int lastCommentLine(const QStringList &lines, const QString &comment)
{
    // One element may hold several text lines (a caller's whole statement):
    // the answer is the element, since that is what callers erase and insert.
    const QString text = lines.join(QLatin1Char('\n'));
    int found = -1;
    int element = 0;
    qsizetype elementEnd = lines.isEmpty() ? 0 : lines.first().size();
    qsizetype i = 0;
    while (i < text.size()) {
        const SqlSkip skip = skipNonCode(text, i);
        const qsizetype end = skip.piece == SqlPiece::Code ? i + 1 : skip.end;
        // elementEnd is the offset of the line break after the element. For "ab" and "cd" it is 2,
        // so i = 3 moves on to element 1 and the end becomes 5. One piece can span several
        // elements, hence a loop.
        while (element + 1 < lines.size() && i > elementEnd) {
            ++element;
            elementEnd += 1 + lines.at(element).size();
        }
        // The match is exact, delimiters and letter case included, and a later match replaces an
        // earlier one.
        if (skip.piece == SqlPiece::BlockComment && QStringView(text).mid(i, end - i) == comment)
            found = element;
        i = end;
    }
    return found;
}

} // namespace zepra::db
