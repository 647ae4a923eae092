/*
 * Rewrites a statement so that it sorts by one field, reversing the direction when called again on
 * its own output. No state is kept between calls: the direction is read back from the ordering
 * text left in the statement. The pieces are found by keyword position, trimmed, and joined again
 * in a fixed form.
 */
#include "ToggleTitleSort.h"

#include "src/framework/StatementSections.h"
#include "src/platform/db/SqlText.h"

namespace zepra::search {

namespace {

const QString kWhere = QStringLiteral("where");
const QString kOrderBy = QStringLiteral("order by");
const QString kAscending = QStringLiteral(" ASC /* ORDER ASC */");
const QString kDescending = QStringLiteral(" DESC /* ORDER DESC */");

QString withoutLineEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char('\n') || text.at(end - 1) == QLatin1Char('\r')))
        --end;
    return text.left(end);
}

// Blanks before the cut would pile up click after click; line ends stay,
// they may close a line comment.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    return text.left(end);
}

} // namespace

QString toggledTitleSort(const QString &statement, const QString &fieldName)
{
    const QString text = withoutLineEnd(statement);
    const QString field = framework::quotedIdentifier(fieldName);
    const qsizetype where = db::findKeyword(text, kWhere);
    const qsizetype orderBy = db::findKeyword(text, kOrderBy);

    QString head = text;
    QString condition;
    QString oldOrdering;
    if (where >= 0) {
        head = text.left(where);
        // Skips the five letters of the keyword, which is written again when the parts are joined.
        const qsizetype start = where + kWhere.size();
        if (orderBy < 0)
            condition = text.mid(start);
        else if (orderBy > where)
            condition = text.mid(start, orderBy - start);
    } else if (orderBy >= 0) {
        head = text.left(orderBy);
    }
    if (orderBy >= 0)
        oldOrdering = text.mid(orderBy + kOrderBy.size()).trimmed();
    condition = condition.trimmed();

    QString result = withoutTrailingBlanks(head);
    if (!condition.isEmpty())
        result += QStringLiteral(" where ") + condition;

    // A first click on NOME writes "NOME" with kAscending; the second finds exactly that text and
    // writes kDescending; the third finds neither form and ascends again. The spacing written
    // below must therefore match the text searched for here.
    const bool ascending = oldOrdering == field
        || statement.contains(QStringLiteral(" order by ") + field + kAscending);
    result += QStringLiteral(" order by ") + field + (ascending ? kDescending : kAscending);
    return result;
}

} // namespace zepra::search
