#include "StatementSections.h"

#include "src/platform/db/SqlText.h"

#include <algorithm>

namespace zepra::framework {

int lastMarkerLine(const QStringList &lines, const QString &marker)
{
    // Only a comment marks a section: the marker's text inside a literal
    // (a filter value, a search word) is no marker.
    return db::lastCommentLine(lines, marker);
}

void splitIntoTextLines(QStringList &lines)
{
    if (std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) { return line.contains(QLatin1Char('\n')); }))
        lines = lines.join(QLatin1Char('\n')).split(QLatin1Char('\n'));
}

QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void replaceOrderBy(QStringList &lines, const QString &fieldName, const QString &direction)
{
    splitIntoTextLines(lines);
    // The sort owns everything from its marker on; the filter's lines sit
    // before it and stay.
    const int orderBy = lastMarkerLine(lines, kOrderByMarker);
    if (orderBy >= 0)
        lines.erase(lines.begin() + orderBy, lines.end());

    // The WHERE marker must precede the ORDER BY, or a later filter would
    // put its clause after the sort.
    if (lastMarkerLine(lines, kWhereMarker) < 0)
        lines.append(kWhereMarker);

    lines.append(kOrderByMarker);
    QString order = QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName);
    if (!direction.isEmpty())
        order += QLatin1Char(' ') + direction;
    // Empty values go where the ERP's server put them: last going up, first
    // going down. SQLite would put them first going up; both engines take
    // the same words.
    const bool descending = direction.trimmed().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    order += descending ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
    lines.append(order);
}

} // namespace zepra::framework
