/*
 * Holds the rules of the report search that need no dialog: framing the statement, sorting its
 * columns into roles, building the active-flag condition and collecting the accepted values. Tick
 * marks are written by tickValue() and read by isTicked(), which must agree on what counts as
 * ticked.
 */
#include "ReportSearchStatement.h"

#include "src/framework/StatementSections.h"
#include "src/platform/db/Query.h"

namespace zepra::search {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList rowTexts(db::Query &query)
{
    QStringList texts;
    for (db::Field *field : query.fields())
        texts.append(field->asString());
    return texts;
}

} // namespace

// An explicit name wins. Otherwise the text match is only a guess, as it also hits a longer word
// such as INATIVO; reportColumns() compares whole names and leaves flagField empty if no column
// fits.
QString activeFlagName(const TParametrosPesquisa &params)
{
    if (params.nomeCampoAtivo.isEmpty() && params.Sql.toUpper().contains(QLatin1String("ATIVO")))
        return QStringLiteral("ATIVO");
    return params.nomeCampoAtivo;
}

QStringList reportSearchFrame(const QString &sql)
{
    return searchFrame(sql, QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T "));
}

ReportColumns reportColumns(const QStringList &fieldNames, bool multi, const QString &flagName)
{
    ReportColumns columns;
    QStringList names;
    for (const QString &name : fieldNames) {
        if (!flagName.isEmpty() && columns.flagField.isEmpty() && sameName(name, flagName))
            columns.flagField = name;
        else
            names.append(name);
    }
    // The flag column is already out of names, but a tick column still counts: a tick column plus
    // three others makes 4, which turns this on.
    columns.fitToContent = names.size() > 3;
    for (const QString &name : names) {
        if (multi && columns.selField.isEmpty() && sameName(name, kSelColumn)) {
            columns.selField = name;
            continue;
        }
        columns.searchNames.append(name);
        // Columns past the grid's nine stay searchable.
        if (columns.dataFields.size() < kReportDataColumns)
            columns.dataFields.append(name);
    }
    return columns;
}

QString activeFlagCondition(const QString &flagField, bool numeric, bool ativos, bool inativos)
{
    // Both or neither asked for means no filter. With only inativos set, a text flag gives = '0'
    // and a numeric one = 0.
    if (ativos == inativos)
        return QString();
    const QString value = ativos ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("AND ") + framework::quotedIdentifier(flagField) + QStringLiteral(" = ")
        + (numeric ? value : QLatin1Char('\'') + value + QLatin1Char('\''));
}

bool isTicked(const QVariant &value)
{
    return !value.isNull() && value.toString().trimmed() == QLatin1String("1");
}

QVariant tickValue(const db::Field &sel, bool ticked)
{
    if (sel.isNumeric())
        return ticked ? 1 : 0;
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList acceptedValues(db::Query &query, bool multi, int resultField)
{
    // The result has two shapes. Here it is every column of the current row, even if a lone row in
    // multi mode is not ticked; below it is one value per ticked row, so two ticks among five rows
    // give two strings.
    if (!multi || query.recordCount() == 1)
        return rowTexts(query);
    db::Field &sel = query.fieldByName(kSelColumn);
    db::Field &result = query.field(resultField);
    QStringList values;
    // Moves the cursor, leaving the query past its last row.
    for (query.first(); !query.eof(); query.next()) {
        if (isTicked(sel.value()))
            values.append(result.asString());
    }
    return values;
}

} // namespace zepra::search
