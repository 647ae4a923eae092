#pragma once

#include <QString>
#include <QStringList>

namespace zepra::db {

// What a statement holds at some position: plain SQL, or a piece whose
// content is no SQL (a text literal, a quoted name, a comment).
enum class SqlPiece { Code, Literal, QuotedName, LineComment, BlockComment };

struct SqlSkip {
    SqlPiece piece = SqlPiece::Code;
    qsizetype end = 0; // just past the piece; a line comment stops before its line break
};

// The literal ('...', E'...' with backslash escapes, $tag$...$tag$), quoted
// name or comment that opens at `at`, and where it ends; Code with end = at
// when none opens there. An unclosed piece runs to the end of the text.
SqlSkip skipNonCode(const QString &statement, qsizetype at);

// Position of the first use of the keyword ("where", "order by") at or
// after `from` as a whole word in plain SQL, without letter case; -1 when
// none. Words inside literals, quoted names and comments do not count.
qsizetype findKeyword(const QString &statement, const QString &keyword, qsizetype from = 0);

// Index of the last element of lines holding the block comment `comment`
// (such as "/* Clausula WHERE */") as a comment of the statement the lines
// make; an element may hold several text lines. The same text inside a
// literal or another comment does not count. -1 when none.
int lastCommentLine(const QStringList &lines, const QString &comment);

} // namespace zepra::db
