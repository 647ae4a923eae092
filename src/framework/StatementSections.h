#pragma once

#include <QString>
#include <QStringList>

namespace zepra::framework {

// Browse and search statements are written as "SELECT *" "FROM (" inner
// select ") T" so that a WHERE and an ORDER BY can be appended at their end;
// two comment lines mark the sections the filter and the title-click sort
// rewrite.
inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// Index of the last line holding the marker as a comment of the statement
// (not inside a literal or another comment), -1 when none.
int lastMarkerLine(const QStringList &lines, const QString &marker);

// The statement with one text line per element, so that the sections'
// erase and insert never cut an element that holds several lines.
void splitIntoTextLines(QStringList &lines);

// A name as a double-quoted identifier, inner double quotes doubled.
QString quotedIdentifier(const QString &name);

// The title-click rewrite: drops everything from the last ORDER BY marker
// line on, appends the WHERE marker line when the statement holds none, then
// the ORDER BY marker line and "ORDER BY "<field>"" (with " " + direction
// when one is given, "ASC" or "DESC"), then " NULLS FIRST" when descending
// and " NULLS LAST" otherwise.
void replaceOrderBy(QStringList &lines, const QString &fieldName, const QString &direction = QString());

} // namespace zepra::framework
