/*
 * Turns the criteria a user typed into the WHERE section of a query, with every value bound as a
 * parameter instead of written into the SQL. FilterStatement::compose builds the text and the list
 * of values together, or reports a failure without values. applyFilter drives the rest: it
 * composes against the table's fields, lets trialRun open a variant on a second query, and only
 * then replaces the table's statement. Filter parameters share a name prefix, which lets the
 * statement's own parameters be saved and restored by position around the change.
 */
#include "FilterStatement.h"

#include "StatementSections.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"

#include <QRegularExpression>

namespace zepra::framework {

namespace {

const QString kTrialSavepoint = QStringLiteral("zepra_filtro_teste");

// The prefix is the only thing that tells the two groups of parameters apart. A statement
// parameter named with it would be left out when values are saved and restored.
bool isFilterParam(const QString &name)
{
    return name.startsWith(kFilterParamPrefix, Qt::CaseInsensitive);
}

// The parameters of the statement itself, without the filter's own.
QStringList statementParamNames(const db::Query &query)
{
    QStringList names = query.paramNames();
    names.removeIf(isFilterParam);
    return names;
}

// QChar::isDigit would also accept the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads -?digits(.digits?)? or -?.digits from pos; returns the position
// after it, or -1.
int scanNumber(const QString &text, int pos)
{
    // Scanning stops at the first character that does not fit, so "12abc" gives 2. Callers must
    // check what follows the returned position.
    const int n = int(text.size());
    if (pos < n && text.at(pos) == QLatin1Char('-'))
        ++pos;
    const int digitsFrom = pos;
    while (pos < n && isAsciiDigit(text.at(pos)))
        ++pos;
    const bool wholeDigits = pos > digitsFrom;
    if (pos < n && text.at(pos) == QLatin1Char('.')) {
        const int fractionFrom = ++pos;
        while (pos < n && isAsciiDigit(text.at(pos)))
            ++pos;
        // A point needs a digit on at least one side: "5." and ".5" both give 2, a lone "." gives
        // -1.
        if (!wholeDigits && pos == fractionFrom)
            return -1;
    } else if (!wholeDigits) {
        return -1;
    }
    return pos;
}

// A number as typed ("5.", ".5", "-.5"): whole numbers bind as integers,
// so that they compare as the literal did; others as a double.
QVariant numberValue(const QString &text)
{
    // toLongLong refuses a point and anything beyond 64 bits, so "5." binds as the double 5.0 and
    // a twenty-digit number as a rounded double.
    bool whole = false;
    const qlonglong integer = text.toLongLong(&whole);
    if (whole)
        return integer;
    return text.toDouble();
}

// Reads a day as typed in a list, digits and slashes (d/m/yy, d/m, ...);
// returns the position after it, or -1. What it means is checked later.
int scanDayToken(const QString &text, int pos)
{
    const int from = pos;
    bool slash = false;
    while (pos < int(text.size()) && (isAsciiDigit(text.at(pos)) || text.at(pos) == QLatin1Char('/'))) {
        slash = slash || text.at(pos) == QLatin1Char('/');
        ++pos;
    }
    // Without a slash it is no day: "10/2" gives 4, while "10" gives -1 and is left for the number
    // scan.
    return pos > from && slash ? pos : -1;
}

// Reads a single-quoted text with inner quotes doubled from pos (at the
// opening quote); returns the position after the closing quote, or -1.
int scanQuoted(const QString &text, int pos)
{
    const int n = int(text.size());
    for (++pos; pos < n; ++pos) {
        if (text.at(pos) != QLatin1Char('\''))
            continue;
        if (pos + 1 < n && text.at(pos + 1) == QLatin1Char('\'')) {
            ++pos;
            continue;
        }
        return pos + 1;
    }
    return -1;
}

int skipBlanks(const QString &text, int pos)
{
    while (pos < int(text.size()) && text.at(pos).isSpace())
        ++pos;
    return pos;
}

// The elements of a "DENTRO" list, quoted texts without their quotes; none
// when the text is no list.
std::optional<QStringList> inListItems(const QString &text)
{
    QStringList items;
    const int n = int(text.size());
    int pos = skipBlanks(text, 0);
    for (;;) {
        if (pos >= n)
            return std::nullopt; // no list, or nothing after a comma
        const int from = pos;
        if (text.at(pos) == QLatin1Char('\'')) {
            pos = scanQuoted(text, pos);
            if (pos < 0)
                return std::nullopt;
            // pos is already past the closing quote, so the length leaves out both quotes. For
            // 'a''b', from is 0 and pos is 6: the four characters a''b are taken and become a'b.
            items.append(text.mid(from + 1, pos - from - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
        } else {
            const int day = scanDayToken(text, pos);
            // The day goes first because the number scan would stop at the slash of 10/2, and the
            // leftover would spoil the list.
            pos = day >= 0 ? day : scanNumber(text, pos);
            if (pos < 0)
                return std::nullopt;
            items.append(text.mid(from, pos - from));
        }
        pos = skipBlanks(text, pos);
        if (pos == n)
            return items;
        if (text.at(pos) != QLatin1Char(','))
            return std::nullopt;
        pos = skipBlanks(text, pos + 1);
    }
}

struct Operator {
    const char *name;
    const char *sql;
};

// The operators the dialog offers and what each becomes in SQL.
constexpr Operator kOperators[] = {
    {"ENTRE", "BETWEEN"},  {"INICIADO", "LIKE"},     {"FINALIZADO", "LIKE"}, {"CONTENDO", "LIKE"},
    {"IGUAL", "="},        {"MAIOR", ">"},           {"MAIOR IGUAL", ">="},  {"MENOR", "<"},
    {"MENOR IGUAL", "<="}, {"DIFERENTE", "<>"},      {"NULO", "IS NULL"},    {"DENTRO", "IN"},
};

// The comparison is exact, case included, so "entre" is not found. An empty result marks an
// unknown operator.
QString sqlOperator(const QString &name)
{
    for (const Operator &op : kOperators) {
        if (name == QLatin1String(op.name))
            return QLatin1String(op.sql);
    }
    return {};
}

// The first match wins. The pointer leads into the given vector and lasts only as long as its
// elements do.
const FilterField *findField(const std::vector<FilterField> &fields, const QString &name)
{
    for (const FilterField &field : fields) {
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

bool isDayType(QMetaType::Type type)
{
    return type == QMetaType::QDate || type == QMetaType::QDateTime;
}

} // namespace

// The type recorded here later decides whether a typed value is read as text, day or number.
std::vector<FilterField> filterFieldsOf(db::Query &query)
{
    std::vector<FilterField> fields;
    for (db::Field *field : query.fields())
        fields.push_back({field->fieldName(), field->dataType()});
    return fields;
}

std::optional<QDate> FilterStatement::parseDay(const QString &text, int currentYear)
{
    // d/m/yyyy, d/m/yy or d/m, as users type them.
    static const QRegularExpression day(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})(?:/([0-9]{2}|[0-9]{4}))?$"));
    const QRegularExpressionMatch match = day.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString yearText = match.captured(3);
    int year = yearText.isEmpty() ? currentYear : yearText.toInt();
    if (yearText.size() == 2) {
        // Within fifty years of this one, either way.
        const int base = currentYear - 50;
        // With 2024 as the current year, base is 1974 and years fall between 1974 and 2073: 80
        // becomes 1980, while 30 first becomes 1930, lies below base and moves to 2030.
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    // The pattern lets 31/2 through; QDate finds that no such day exists.
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool FilterStatement::isNumber(const QString &text)
{
    // The scan must reach the end of the text, so "12abc" is refused although it starts with a
    // number.
    return !text.isEmpty() && scanNumber(text, 0) == int(text.size());
}

bool FilterStatement::isInList(const QString &text)
{
    return inListItems(text).has_value();
}

// The added condition has to continue the WHERE that compose wrote or start one where there is
// none. The ORDER BY section in m_tail is left out.
QStringList FilterStatement::trialStatement() const
{
    return m_working
        + QStringList{m_hasConditions ? QStringLiteral("AND 1 = 0") : QStringLiteral("WHERE 1 = 0")};
}

// Cuts the old filter off, adds one line per criterion and stores the text only when all of them
// passed. An unknown field or an unreadable day returns at once. Other bad input only clears valid
// and lets the loop go on, so it is reported only if no criterion has one of those two failures.
FilterStatement FilterStatement::compose(const QStringList &statement, const std::vector<FilterCriterion> &criteria,
                                         const std::vector<FilterField> &fields)
{
    FilterStatement result;
    QStringList working = statement;
    splitIntoTextLines(working);
    // Both markers are found before anything is cut: a WHERE marker that
    // stands after the ORDER BY one leaves with the ORDER BY section.
    const int wherePos = lastMarkerLine(working, kWhereMarker);
    const int orderPos = lastMarkerLine(working, kOrderByMarker);
    QStringList tail;
    if (orderPos >= 0) {
        tail = working.mid(orderPos);
        working = working.mid(0, orderPos);
    }
    if (wherePos >= 0 && wherePos < working.size())
        working = working.mid(0, wherePos);

    // A failed composition keeps no values to bind.
    const auto failed = [&result](Failure failure) {
        result.m_failure = failure;
        result.m_values.clear();
        return result;
    };
    bool valid = true;
    // A value by the type of its field, bound under a placeholder of its
    // own; an unreadable day ends the whole filter, any other bad value only
    // makes the criteria invalid.
    auto placeholder = [&](const QString &value, const FilterField &field) -> std::optional<QString> {
        QVariant bound;
        if (field.type == QMetaType::QString) {
            bound = value;
        } else if (isDayType(field.type)) {
            const std::optional<QDate> day = parseDay(value);
            if (!day)
                return std::nullopt;
            bound = *day;
        } else if (!isNumber(value)) {
            // bound stays null but still takes a placeholder, so the loop can go on looking for
            // graver failures; failed() drops the values at the end.
            valid = false;
        } else {
            bound = numberValue(value);
        }
        // Numbering runs on across all criteria: an ENTRE followed by an IGUAL uses 1 and 2, then
        // 3.
        const QString name = kFilterParamPrefix + QString::number(result.m_values.size() + 1);
        result.m_values.emplace_back(name, bound);
        return QLatin1Char(':') + name;
    };

    for (size_t i = 0; i < criteria.size(); ++i) {
        const FilterCriterion &criterion = criteria[i];
        QString connector;
        // The first criterion has nothing before it to join, so its connector is neither read nor
        // checked.
        if (i > 0) {
            const QString name = criterion.conector.trimmed();
            if (name == QLatin1String("E"))
                connector = QStringLiteral("AND");
            else if (name == QLatin1String("OU"))
                connector = QStringLiteral("OR");
            else
                valid = false;
        }
        const QString operatorName = criterion.operador.trimmed();
        const QString op = sqlOperator(operatorName);
        if (op.isEmpty())
            valid = false;

        const QString fieldName = criterion.campo.trimmed();
        // A blank field name counts as an unknown field too, reported with an empty name.
        const FilterField *field = fieldName.isEmpty() ? nullptr : findField(fields, fieldName);
        if (!field) {
            result.m_unknownField = fieldName;
            return failed(Failure::UnknownField);
        }

        QString value;
        if (operatorName == QLatin1String("DENTRO")) {
            // Each element is read as the field's type, as a single value is.
            const std::optional<QStringList> items = inListItems(criterion.valor1.trimmed());
            // The loop below then has no items, and the empty parentheses go nowhere because valid
            // is false.
            if (!items)
                valid = false;
            QStringList literals;
            for (const QString &item : items.value_or(QStringList())) {
                const std::optional<QString> itemPlaceholder = placeholder(item, *field);
                if (!itemPlaceholder) {
                    return failed(Failure::InvalidDate);
                }
                literals.append(*itemPlaceholder);
            }
            value = QLatin1Char('(') + literals.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else if (operatorName != QLatin1String("NULO")) {
            // Wildcards are added before the value is checked against the field's type. On a
            // number field INICIADO with 5 is tested as "5%" and makes the criterion invalid; on a
            // day field it ends as InvalidDate.
            QString first = criterion.valor1.trimmed();
            if (operatorName == QLatin1String("INICIADO"))
                first = first + QLatin1Char('%');
            else if (operatorName == QLatin1String("FINALIZADO"))
                first = QLatin1Char('%') + first;
            else if (operatorName == QLatin1String("CONTENDO"))
                first = QLatin1Char('%') + first + QLatin1Char('%');
            const std::optional<QString> firstPlaceholder = placeholder(first, *field);
            if (!firstPlaceholder) {
                return failed(Failure::InvalidDate);
            }
            value = *firstPlaceholder;
            if (operatorName == QLatin1String("ENTRE")) {
                const std::optional<QString> second = placeholder(criterion.valor2.trimmed(), *field);
                if (!second) {
                    return failed(Failure::InvalidDate);
                }
                value += QStringLiteral(" AND ") + *second;
            }
        }

        if (i == 0) {
            // The marker goes back in ahead of the conditions, so the next composition can find
            // this filter and cut it off.
            working.append(kWhereMarker);
            working.append(QStringLiteral("WHERE "));
        }
        // The name is spelled as the query has it, not as typed. No parentheses are added, so SQL
        // precedence applies: A OU B E C means A OR (B AND C).
        working.append(connector + QStringLiteral("  ") + quotedIdentifier(field->name) + QLatin1Char(' ') + op
                       + QLatin1Char(' ') + value);
    }

    if (!valid) {
        return failed(Failure::InvalidCriterion);
    }
    // The text is stored only from here on, so a failed result carries no statement lines.
    result.m_hasConditions = !criteria.empty();
    result.m_working = working;
    result.m_tail = tail;
    return result;
}

// Slot i belongs to the i-th parameter of the statement itself. A name without a parameter still
// takes a slot, as nullopt, so that the later ones keep their places.
ParameterValues parameterValuesOf(const db::Query &query)
{
    ParameterValues values;
    for (const QString &name : statementParamNames(query)) {
        if (query.hasParam(name))
            values.emplace_back(query.param(name));
        else
            values.emplace_back(std::nullopt);
    }
    return values;
}

// Matches by position, so the statement must already be in the query and list its own parameters
// in the order they were saved. Surplus names or values are ignored, and an empty slot leaves its
// parameter untouched.
void setParameterValues(db::Query &query, const ParameterValues &values)
{
    const QStringList names = statementParamNames(query);
    for (int i = 0; i < names.size() && i < int(values.size()); ++i) {
        if (values[i])
            query.setParam(names.at(i), *values[i]);
    }
}

// Filter values carry their names, so these are set by name and need no order.
void setFilterValues(db::Query &query, const FilterValues &values)
{
    for (const auto &[name, value] : values)
        query.setParam(name, value);
}

bool trialRun(db::Query &trial, const QStringList &statement, const ParameterValues &values,
              const FilterValues &filterValues)
{
    trial.close();
    // Parameters of an earlier trial must not linger beside those of the new statement.
    trial.clearParams();
    trial.sql() = statement;
    setParameterValues(trial, values);
    setFilterValues(trial, filterValues);

    db::Database &database = trial.database();
    // Inside a transaction, a failing statement can make databases such as PostgreSQL refuse all
    // further commands. The savepoint confines that failure to the trial; outside a transaction
    // there is nothing to protect.
    const bool guarded = database.inTransaction();
    if (guarded)
        database.execute(QStringLiteral("SAVEPOINT ") + kTrialSavepoint);
    bool opened = false;
    try {
        trial.open();
        opened = trial.isActive();
    } catch (const std::exception &) {
        // Whatever stops the statement from running makes it invalid.
    }
    trial.close();
    if (guarded) {
        if (!opened)
            database.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kTrialSavepoint);
        // Needed on both paths, as rolling back to a savepoint leaves it in place.
        database.execute(QStringLiteral("RELEASE SAVEPOINT ") + kTrialSavepoint);
    }
    return opened;
}

// The table is touched only after the trial has opened, so a rejected filter leaves it with its
// present statement and rows. An unknown field raises an error instead of returning an outcome.
FilterOutcome applyFilter(db::Query &table, db::Query &trial, const std::vector<FilterCriterion> &criteria,
                          const ParameterValues &values)
{
    const FilterStatement composed = FilterStatement::compose(table.sql(), criteria, filterFieldsOf(table));
    switch (composed.failure()) {
    case FilterStatement::Failure::UnknownField:
        table.fieldByName(composed.unknownField()); // raises the query's own error
        throw db::DbError(QStringLiteral("Campo '%1' não encontrado.").arg(composed.unknownField()));
    case FilterStatement::Failure::InvalidDate:
        return FilterOutcome::InvalidDate;
    case FilterStatement::Failure::InvalidCriterion:
        return FilterOutcome::InvalidCriterion;
    case FilterStatement::Failure::None:
        break;
    }
    // Catches what compose cannot judge from the text, such as a comparison the database refuses
    // for that column type.
    if (!trialRun(trial, composed.trialStatement(), values, composed.values()))
        return FilterOutcome::InvalidCriterion;

    // A new statement always closes the query, even when it reads the same,
    // so the filter re-runs it.
    table.close();
    table.sql() = composed.statement();
    // Has to follow the new statement, because the parameter names are read from the query.
    setParameterValues(table, values);
    setFilterValues(table, composed.values());
    table.open();
    return FilterOutcome::Applied;
}

} // namespace zepra::framework
