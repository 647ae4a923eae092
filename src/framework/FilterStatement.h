#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace zepra::db {
class Query;
} // namespace zepra::db

namespace zepra::framework {

// One row of the filter's criteria store, as the user left it.
struct FilterCriterion {
    QString conector;
    QString campo;
    QString operador;
    QString valor1;
    QString valor2;
};

// A field of the filtered query: its name as the engine reports it and the
// type its values read as.
struct FilterField {
    QString name;
    QMetaType::Type type = QMetaType::UnknownType;
};

// Prefix of the parameters that carry the filter's values.
inline const QString kFilterParamPrefix = QStringLiteral("filtro_valor_");

// The values a composed filter binds, by parameter name.
using FilterValues = std::vector<std::pair<QString, QVariant>>;

// The fields of an open query, in field order.
std::vector<FilterField> filterFieldsOf(db::Query &query);

// The WHERE section of a browse statement rewritten from filter criteria.
// Nothing a user typed reaches the SQL text: every value (text, number,
// day, each element of an IN list) is bound to a parameter of its own,
// after numbers, days and lists were checked.
class FilterStatement {
public:
    enum class Failure {
        None,
        InvalidCriterion, // a connector, operator or value that makes no condition
        InvalidDate,      // a value of a date field that is no day dd/mm/yyyy
        UnknownField,     // a criterion names no field of the query (or none)
    };

    // Drops the old section (from the last WHERE marker line on), keeps the
    // ORDER BY section (from the last ORDER BY marker line on) and writes
    // one condition line per criterion between them.
    static FilterStatement compose(const QStringList &statement, const std::vector<FilterCriterion> &criteria,
                                   const std::vector<FilterField> &fields);

    Failure failure() const { return m_failure; }
    bool isValid() const { return m_failure == Failure::None; }
    // The field name of the criterion that failed with UnknownField.
    const QString &unknownField() const { return m_unknownField; }

    // The statement up to the conditions, and the ORDER BY section.
    const QStringList &working() const { return m_working; }
    const QStringList &tail() const { return m_tail; }
    // What the filtered query runs: working lines, then the tail.
    QStringList statement() const { return m_working + m_tail; }
    // The same conditions made to return no row, to check that the
    // statement runs at all.
    QStringList trialStatement() const;
    // The values of the conditions' parameters, for both statements.
    const FilterValues &values() const { return m_values; }

    // A date value as the filter reads it: d/m/yyyy, d/m/yy (within fifty
    // years of currentYear) or d/m (in currentYear), a real day.
    static std::optional<QDate> parseDay(const QString &text, int currentYear = QDate::currentDate().year());
    // -?digits(.digits?)? or -?.digits
    static bool isNumber(const QString &text);
    // A comma-separated list of numbers, days (digits and slashes) and
    // single-quoted texts (inner quotes doubled), blanks allowed around the
    // elements. Each element is then read as the field's type.
    static bool isInList(const QString &text);

private:
    Failure m_failure = Failure::None;
    QString m_unknownField;
    QStringList m_working;
    QStringList m_tail;
    FilterValues m_values;
    bool m_hasConditions = false;
};

// Parameter values of a query by position in paramNames(), the filter's
// own parameters left out; a parameter that has no value yet stays without
// one.
using ParameterValues = std::vector<std::optional<QVariant>>;
ParameterValues parameterValuesOf(const db::Query &query);
// Gives the query's parameters, in the order of its paramNames() without
// the filter's own, the values kept by position.
void setParameterValues(db::Query &query, const ParameterValues &values);
// Gives the filter's parameters their values.
void setFilterValues(db::Query &query, const FilterValues &values);

// Opens the statement on `trial` with the parameter values, ignoring any
// error, and closes it again; true exactly when it opened. Inside a
// transaction the attempt runs under a savepoint, because a failed
// statement would otherwise abort the whole transaction on a server.
bool trialRun(db::Query &trial, const QStringList &statement, const ParameterValues &values,
              const FilterValues &filterValues = {});

enum class FilterOutcome { Applied, InvalidCriterion, InvalidDate };

// Composes the criteria over the statement of `table`, checks the result by
// a trial run on `trial` and, when it runs, puts it into `table` with the
// parameter values and reopens it. Otherwise `table` is left as it was. A
// criterion that names no field of `table` raises the table's own
// field-not-found DbError; an error while reopening propagates.
FilterOutcome applyFilter(db::Query &table, db::Query &trial, const std::vector<FilterCriterion> &criteria,
                          const ParameterValues &values);

} // namespace zepra::framework
