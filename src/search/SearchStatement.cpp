/*
 * Turns a column, an operator and a typed word into the SQL text of a word search and keeps that
 * text inside a statement held as lines. searchFrame gives the statement its WHERE and ORDER BY
 * marker lines, wordSearchCondition makes the condition line with the value to bind, and
 * replaceWhereCondition puts that line between the markers. The functions share no state, but they
 * depend on the same marker lines and on the same three pattern words.
 */
#include "SearchStatement.h"

#include "src/framework/StatementSections.h"
#include "src/platform/db/Dialect.h"

namespace zepra::search {

namespace {

// Matched letter for letter: an operator text other than these three, even one differing only in
// case, goes into the SQL as it stands.
const QString kContendo = QStringLiteral("Contendo");
const QString kIniciado = QStringLiteral("Iniciado");
const QString kFinalizado = QStringLiteral("Finalizado");

QString textTerm(const QString &quotedColumn)
{
    return QStringLiteral("CAST(") + quotedColumn + QStringLiteral(" AS TEXT)");
}

} // namespace

bool isPatternOperator(const QString &operador)
{
    return operador == kContendo || operador == kIniciado || operador == kFinalizado;
}

QString comparisonValue(const QString &operador, const QString &valor)
{
    // Only the outer blanks go: " ana " becomes "%ana%" under "Contendo" and "ana%" under
    // "Iniciado". An empty word leaves just the wildcards.
    const QString value = valor.trimmed();
    if (operador == kContendo)
        return QLatin1Char('%') + value + QLatin1Char('%');
    if (operador == kIniciado)
        return value + QLatin1Char('%');
    if (operador == kFinalizado)
        return QLatin1Char('%') + value;
    return value;
}

QString Predicado(const QString &operador, const QString &valor)
{
    const QString sqlOperator = isPatternOperator(operador) ? QStringLiteral("LIKE") : operador;
    return sqlOperator + QLatin1Char(' ') + db::quotedLiteral(comparisonValue(operador, valor)) + QLatin1Char(' ');
}

QStringList searchFrame(const QString &callerSql, const QString &head, const QString &tail)
{
    // A statement that brings its own frame keeps it: framing it again would
    // leave two pairs of markers, and the word search rewrites the last one.
    const QStringList own = callerSql.split(QLatin1Char('\n'));
    if (framework::lastMarkerLine(own, framework::kWhereMarker) >= 0
        && framework::lastMarkerLine(own, framework::kOrderByMarker) >= 0)
        return own;
    // callerSql stays a single list entry even when it holds line breaks; replaceWhereCondition
    // splits it before it looks for markers.
    return {head, callerSql, tail, framework::kWhereMarker, framework::kOrderByMarker};
}

SearchCondition wordSearchCondition(CaseMode mode, const QString &columnName, const QString &operador,
                                    const QString &typed)
{
    const QString column = framework::quotedIdentifier(columnName);
    QString term;
    QString value;
    switch (mode) {
    case CaseMode::Upper:
        term = QStringLiteral("Upper(") + textTerm(column) + QLatin1Char(')');
        value = typed.toUpper();
        break;
    case CaseMode::Lower:
        term = QStringLiteral("Lower(") + textTerm(column) + QLatin1Char(')');
        value = typed.toLower();
        break;
    case CaseMode::Identical:
        // Outside LIKE the column stays uncast, so "=" or "<" uses the column's own type and not
        // text order.
        term = isPatternOperator(operador) ? textTerm(column) : column;
        value = typed;
        break;
    }
    const QString sqlOperator = isPatternOperator(operador) ? QStringLiteral("LIKE") : operador;
    return {QStringLiteral("WHERE ") + term + QLatin1Char(' ') + sqlOperator + QStringLiteral(" :") + kWordParam
                + QLatin1Char(' '),
            comparisonValue(operador, value)};
}

int replaceWhereCondition(QStringList &lines, const QString &conditionLine)
{
    framework::splitIntoTextLines(lines);
    int where = framework::lastMarkerLine(lines, framework::kWhereMarker);
    const int orderBy = framework::lastMarkerLine(lines, framework::kOrderByMarker);
    if (where >= 0 && orderBy > where)
        lines.erase(lines.begin() + where, lines.begin() + orderBy);
    else if (where >= 0)
        lines.removeAt(where);
    // Without a marker the condition goes where the ORDER BY section starts.
    if (where < 0)
        where = orderBy >= 0 ? orderBy : int(lines.size());
    lines.insert(where, framework::kWhereMarker);
    lines.insert(where + 1, conditionLine);
    return where + 1;
}

} // namespace zepra::search
