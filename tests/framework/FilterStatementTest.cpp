/*
 * Checks filtering in layers: first the composing of a statement from plain lines without a
 * database, then the criteria store, the trial run and the apply step on a test database, and last
 * a grouped statement with computed columns. Composing takes the statement's lines, the criteria
 * and the field types, drops the old filter section and puts a new one before the order section.
 * It yields either lines plus values to bind, or a Failure and nothing else. applyFilter then
 * tries the result on a second query, and the tests expect the table to take the new statement
 * only when that worked.
 */
#include "src/framework/FilterCriteria.h"
#include "src/framework/FilterStatement.h"
#include "src/framework/StatementSections.h"
#include "src/framework/TitleClickSort.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/PostgresDialect.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/SqliteDialect.h"

#include "StatementItemsFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace zepra;
using framework::FilterCriterion;
using framework::FilterStatement;
using Failure = framework::FilterStatement::Failure;

namespace {

// The inner select is wrapped as T, so conditions added after the last line apply to its result
// columns. The composing tests never run this text; they compare lines, and some expectations
// count on its length.
const QStringList kFrame{
    QStringLiteral("SELECT *"),
    QStringLiteral("FROM ("),
    QStringLiteral("SELECT id, nome, dia, criado, valor FROM t"),
    QStringLiteral(") T"),
};

// A section left by an earlier filter. None of its lines may survive in a composed statement.
const QStringList kOldFilter{
    framework::kWhereMarker,
    QStringLiteral("WHERE "),
    QStringLiteral("  \"id\" = 7"),
};

// The tail that must come through every composition unchanged and stay last.
const QStringList kOrder{framework::kOrderByMarker, QStringLiteral("ORDER BY \"nome\"")};

// The type decides how a criterion's text is read: as a number for id and valor, as text for nome,
// and as a day for both dia and criado.
const std::vector<framework::FilterField> kFields{
    {QStringLiteral("id"), QMetaType::LongLong},     {QStringLiteral("nome"), QMetaType::QString},
    {QStringLiteral("dia"), QMetaType::QDate},       {QStringLiteral("criado"), QMetaType::QDateTime},
    {QStringLiteral("valor"), QMetaType::Double},
};

// Starts from a statement that is already filtered, so the expectations built on it also show that
// the old section is replaced and not added to.
FilterStatement compose(const std::vector<FilterCriterion> &criteria)
{
    return FilterStatement::compose(kFrame + kOldFilter + kOrder, criteria, kFields);
}

// The five texts go in by position and have the same type, so a changed order would still compile
// and quietly mix them up.
FilterCriterion criterion(const char *conector, const char *campo, const char *operador, const QString &valor1 = {},
                          const QString &valor2 = {})
{
    return {QString::fromUtf8(conector), QString::fromUtf8(campo), QString::fromUtf8(operador), valor1, valor2};
}

// The frame, the new section with the given condition lines, then the order.
QStringList filtered(const QStringList &conditions)
{
    return kFrame + QStringList{framework::kWhereMarker, QStringLiteral("WHERE ")} + conditions + kOrder;
}

} // namespace

// With no criteria there is no section at all, not even its marker. The trial statement then has
// no WHERE to extend and gets one of its own, "WHERE 1 = 0", which makes the engine check the
// statement without returning rows.
TEST(FilterStatement, NoCriteriaDropsTheOldSectionAndKeepsTheOrder)
{
    const FilterStatement result = compose({});
    ASSERT_TRUE(result.isValid());
    EXPECT_EQ(result.statement(), kFrame + kOrder);
    EXPECT_EQ(result.trialStatement(), kFrame + QStringList{QStringLiteral("WHERE 1 = 0")});
}

// The values a composed filter binds, in placeholder order.
QVariantList boundValues(const FilterStatement &result)
{
    QVariantList values;
    for (size_t i = 0; i < result.values().size(); ++i) {
        const auto &[name, value] = result.values()[i];
        // Indexes start at 0 and parameter names at 1, so the value at index 0 must carry the
        // prefix followed by "1". EXPECT is used because the ASSERT macros cannot stand in a
        // function that returns a value.
        EXPECT_EQ(name, framework::kFilterParamPrefix + QString::number(i + 1));
        values.append(value);
    }
    return values;
}

// ":filtro_valor_<n>" for each n.
QString p(int n)
{
    return QLatin1Char(':') + framework::kFilterParamPrefix + QString::number(n);
}

TEST(FilterStatement, ConnectorsOperatorsAndTheTrialTail)
{
    // " 3 " is trimmed and bound as the whole number 3, "-12.50" as the floating number -12.5.
    const FilterStatement result = compose({criterion("E", "id", "IGUAL", QStringLiteral(" 3 ")),
                                            criterion("OU", "valor", "MAIOR", QStringLiteral("-12.50"))});
    ASSERT_TRUE(result.isValid());
    // A condition line is its connector followed by two blanks and the condition. The first line
    // has no connector, which leaves just the blanks.
    const QStringList conditions{QStringLiteral("  \"id\" = ") + p(1), QStringLiteral("OR  \"valor\" > ") + p(2)};
    EXPECT_EQ(result.statement(), filtered(conditions));
    // The first eight lines are kept: the four of the frame, the marker, the WHERE line and the
    // two conditions. The order section is left out of the trial, and the closing line starts with
    // AND because a WHERE is already there.
    EXPECT_EQ(result.trialStatement(), filtered(conditions).mid(0, kFrame.size() + 4)
                                           + QStringList{QStringLiteral("AND 1 = 0")});
    EXPECT_EQ(boundValues(result), (QVariantList{3LL, -12.5}));
}

// One criterion with the line and the values it must give. The name also becomes part of the
// test's name, so it has to be unique.
struct ConditionCase {
    const char *name;
    FilterCriterion criterion;
    QString line;       // %1, %2, ... stand for the placeholders
    QVariantList values; // what they bind, with its type
};

class FilterCondition : public testing::TestWithParam<ConditionCase> {};

// Composes a single criterion and compares the whole statement, so a stray line before or after
// the condition fails the test too.
TEST_P(FilterCondition, ComposesTheLineAndBindsTheValues)
{
    const ConditionCase &c = GetParam();
    const FilterStatement result = compose({c.criterion});
    ASSERT_TRUE(result.isValid()) << c.name;
    QString line = c.line;
    // Each arg() call fills the lowest numbered marker still in the line, so going up from 1 puts
    // the placeholders in order: "BETWEEN %1 AND %2" gets the first, then the second. A
    // placeholder contains no percent sign, so a later pass cannot hit an earlier one.
    for (int i = 1; i <= int(c.values.size()); ++i)
        line = line.arg(p(i));
    EXPECT_EQ(result.statement(), filtered({line})) << c.name;
    const QVariantList values = boundValues(result);
    // Has to stop the test on a difference, as the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(values.size(), c.values.size()) << c.name;
    for (int i = 0; i < int(values.size()); ++i) {
        // Checked apart from the value, because QVariant compares numbers across types: a whole 5
        // and a floating 5.0 would count as equal.
        EXPECT_EQ(values[i].typeId(), c.values[i].typeId()) << c.name << " value " << i;
        EXPECT_EQ(values[i], c.values[i]) << c.name << " value " << i;
    }
}

// Typed text ends up in the bound values and not in the SQL lines, so quotes, backslashes and even
// a section marker change nothing in the statement. Plain texts are trimmed, as "D'Ouro " shows.
// The LIKE operators add their own percent sign to whatever was typed: "a_%" with INICIADO binds
// "a_%%". Numbers without a dot are bound as whole numbers and the others as floating ones, so
// "5." gives 5.0. List items follow the field's type: "12" in a list stays text for nome, while a
// quoted '5' becomes a number for valor.
INSTANTIATE_TEST_SUITE_P(
    Operators, FilterCondition,
    testing::Values(
        ConditionCase{"quote in text", criterion("E", "nome", "IGUAL", QStringLiteral("D'Ouro ")),
                      QStringLiteral("  \"nome\" = %1"), {QStringLiteral("D'Ouro")}},
        ConditionCase{"backslash quote in text", criterion("E", "nome", "IGUAL", QStringLiteral("\\';DELETE FROM t;SELECT true--")),
                      QStringLiteral("  \"nome\" = %1"), {QStringLiteral("\\';DELETE FROM t;SELECT true--")}},
        ConditionCase{"marker in text", criterion("E", "nome", "IGUAL", QStringLiteral("/* Clausula ORDER BY */")),
                      QStringLiteral("  \"nome\" = %1"), {QStringLiteral("/* Clausula ORDER BY */")}},
        ConditionCase{"field named in other case", criterion("E", " NOME ", "DIFERENTE", QStringLiteral("x")),
                      QStringLiteral("  \"nome\" <> %1"), {QStringLiteral("x")}},
        ConditionCase{"between days", criterion("E", "dia", "ENTRE", QStringLiteral("03/11/2026"),
                                                QStringLiteral(" 5/11/2026")),
                      QStringLiteral("  \"dia\" BETWEEN %1 AND %2"), {QDate(2026, 11, 3), QDate(2026, 11, 5)}},
        ConditionCase{"day on a date-time field", criterion("E", "criado", "MAIOR IGUAL", QStringLiteral("01/02/2026")),
                      QStringLiteral("  \"criado\" >= %1"), {QDate(2026, 2, 1)}},
        ConditionCase{"between numbers", criterion("E", "valor", "ENTRE", QStringLiteral("1"), QStringLiteral("2.5")),
                      QStringLiteral("  \"valor\" BETWEEN %1 AND %2"), {1LL, 2.5}},
        ConditionCase{"null ignores values", criterion("E", "nome", "NULO", QStringLiteral("x"), QStringLiteral("y")),
                      QStringLiteral("  \"nome\" IS NULL "), {}},
        ConditionCase{"starting with keeps wildcards", criterion("E", "nome", "INICIADO", QStringLiteral("a_%")),
                      QStringLiteral("  \"nome\" LIKE %1"), {QStringLiteral("a_%%")}},
        ConditionCase{"ending with", criterion("E", "nome", "FINALIZADO", QStringLiteral("Ltda")),
                      QStringLiteral("  \"nome\" LIKE %1"), {QStringLiteral("%Ltda")}},
        ConditionCase{"containing a quote", criterion("E", "nome", "CONTENDO", QStringLiteral("O'B")),
                      QStringLiteral("  \"nome\" LIKE %1"), {QStringLiteral("%O'B%")}},
        ConditionCase{"less or equal", criterion("E", "id", "MENOR IGUAL", QStringLiteral("10")),
                      QStringLiteral("  \"id\" <= %1"), {10LL}},
        ConditionCase{"less", criterion("E", "id", "MENOR", QStringLiteral("0")), QStringLiteral("  \"id\" < %1"), {0LL}},
        ConditionCase{"in numbers", criterion("E", "id", "DENTRO", QStringLiteral(" 1, -2 ,3.5 ")),
                      QStringLiteral("  \"id\" IN (%1, %2, %3)"), {1LL, -2LL, 3.5}},
        ConditionCase{"in texts", criterion("E", "nome", "DENTRO", QStringLiteral("'a''b','c, d'")),
                      QStringLiteral("  \"nome\" IN (%1, %2)"), {QStringLiteral("a'b"), QStringLiteral("c, d")}},
        ConditionCase{"in texts with a backslash", criterion("E", "nome", "DENTRO", QStringLiteral("'\\', ') OR 1=1 --'")),
                      QStringLiteral("  \"nome\" IN (%1, %2)"), {QStringLiteral("\\"), QStringLiteral(") OR 1=1 --")}},
        ConditionCase{"in days typed bare or quoted", criterion("E", "dia", "DENTRO",
                                                                QStringLiteral("01/02/2024, '3/2/24'")),
                      QStringLiteral("  \"dia\" IN (%1, %2)"), {QDate(2024, 2, 1), QDate(2024, 2, 3)}},
        ConditionCase{"in numbers quoted", criterion("E", "valor", "DENTRO", QStringLiteral("'5', .5")),
                      QStringLiteral("  \"valor\" IN (%1, %2)"), {5LL, 0.5}},
        ConditionCase{"in texts of digits", criterion("E", "nome", "DENTRO", QStringLiteral("12, 1/2")),
                      QStringLiteral("  \"nome\" IN (%1, %2)"), {QStringLiteral("12"), QStringLiteral("1/2")}},
        ConditionCase{"number with a trailing dot", criterion("E", "valor", "MAIOR", QStringLiteral("5.")),
                      QStringLiteral("  \"valor\" > %1"), {5.0}},
        ConditionCase{"number starting with a dot", criterion("E", "valor", "MENOR", QStringLiteral("-.5")),
                      QStringLiteral("  \"valor\" < %1"), {-0.5}},
        ConditionCase{"two-digit year", criterion("E", "dia", "IGUAL", QStringLiteral("31/12/99")),
                      QStringLiteral("  \"dia\" = %1"), {QDate(1999, 12, 31)}},
        ConditionCase{"first connector not used", criterion("X", "id", "IGUAL", QStringLiteral("1")),
                      QStringLiteral("  \"id\" = %1"), {1LL}}),
    [](const testing::TestParamInfo<ConditionCase> &info) {
        // GoogleTest allows only letters, digits and underscores in these names: "day on a
        // date-time field" becomes "day_on_a_datetime_field". Two names that end up alike after
        // this would be rejected.
        QString name = QString::fromUtf8(info.param.name);
        name.replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('-'));
        return name.toStdString();
    });

// Takes a list of criteria, because some refusals depend on a later criterion or on which of two
// problems is reported.
struct FailureCase {
    const char *name;
    std::vector<FilterCriterion> criteria;
    Failure failure;
};

class FilterFailure : public testing::TestWithParam<FailureCase> {};

// A refusal leaves no partial result: the statement and the values stay empty even where the first
// criterion was fine, as in the case with the unknown connector.
TEST_P(FilterFailure, ComposesNothing)
{
    const FailureCase &c = GetParam();
    const FilterStatement result = compose(c.criteria);
    EXPECT_EQ(result.failure(), c.failure) << c.name;
    EXPECT_TRUE(result.statement().isEmpty()) << c.name;
    EXPECT_TRUE(result.values().empty()) << c.name;
}

// The cases also fix which problem is reported when there are two. A bad day ends the work at
// once, so an unknown field after it goes unnoticed. A merely invalid criterion does not: with "x"
// for id followed by the field "nada", the unknown field is what gets reported. LIKE operators
// need a text field, and ENTRE checks its second value as strictly as its first.
INSTANTIATE_TEST_SUITE_P(
    Refused, FilterFailure,
    testing::Values(
        FailureCase{"number with injection", {criterion("E", "id", "IGUAL", QStringLiteral("1 OR 1=1"))},
                    Failure::InvalidCriterion},
        FailureCase{"decimal comma", {criterion("E", "valor", "IGUAL", QStringLiteral("1,5"))},
                    Failure::InvalidCriterion},
        FailureCase{"empty number", {criterion("E", "valor", "MAIOR")}, Failure::InvalidCriterion},
        FailureCase{"lone dot", {criterion("E", "valor", "MAIOR", QStringLiteral("."))},
                    Failure::InvalidCriterion},
        FailureCase{"day in a number list", {criterion("E", "id", "DENTRO", QStringLiteral("1, 01/02/2024"))},
                    Failure::InvalidCriterion},
        FailureCase{"text in a number list", {criterion("E", "id", "DENTRO", QStringLiteral("1, 'x'"))},
                    Failure::InvalidCriterion},
        FailureCase{"no day in a day list", {criterion("E", "dia", "DENTRO", QStringLiteral("01/02/2024, 31/02/2024"))},
                    Failure::InvalidDate},
        FailureCase{"text in a day list", {criterion("E", "dia", "DENTRO", QStringLiteral("'ontem'"))},
                    Failure::InvalidDate},
        FailureCase{"like on a number", {criterion("E", "id", "INICIADO", QStringLiteral("1"))},
                    Failure::InvalidCriterion},
        FailureCase{"second of between", {criterion("E", "id", "ENTRE", QStringLiteral("1"), QStringLiteral("x"))},
                    Failure::InvalidCriterion},
        FailureCase{"unknown connector",
                    {criterion("E", "id", "IGUAL", QStringLiteral("1")),
                     criterion("XOR", "id", "IGUAL", QStringLiteral("2"))},
                    Failure::InvalidCriterion},
        FailureCase{"missing connector",
                    {criterion("E", "id", "IGUAL", QStringLiteral("1")), criterion("", "id", "NULO")},
                    Failure::InvalidCriterion},
        FailureCase{"unknown operator", {criterion("E", "id", "PARECIDO", QStringLiteral("1"))},
                    Failure::InvalidCriterion},
        FailureCase{"bad second day",
                    {criterion("E", "dia", "ENTRE", QStringLiteral("01/11/2026"), QStringLiteral("31/11/2026"))},
                    Failure::InvalidDate},
        FailureCase{"day in another order", {criterion("E", "criado", "IGUAL", QStringLiteral("2026-11-03"))},
                    Failure::InvalidDate},
        FailureCase{"empty day", {criterion("E", "dia", "IGUAL")}, Failure::InvalidDate},
        FailureCase{"bad day ends before a later bad field",
                    {criterion("E", "dia", "IGUAL", QStringLiteral("x")), criterion("E", "nada", "NULO")},
                    Failure::InvalidDate},
        FailureCase{"empty field", {criterion("E", " ", "NULO")}, Failure::UnknownField},
        FailureCase{"unknown field after an invalid one",
                    {criterion("E", "id", "IGUAL", QStringLiteral("x")), criterion("E", "nada", "IGUAL")},
                    Failure::UnknownField}),
    [](const testing::TestParamInfo<FailureCase> &info) {
        // Only blanks are replaced here, so a case name with a hyphen or other sign would not be a
        // valid test name.
        return QString::fromUtf8(info.param.name).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

TEST(FilterStatement, InListAcceptsOnlyNumbersAndQuotedTexts)
{
    // The check looks at the form alone and knows no field, so texts and numbers may be mixed. A
    // doubled quote stays inside its text, and so do a bracket, comma or semicolon between quotes.
    for (const char *good : {"1", "-1.25", " 1 , 2 ", "'x'", "''", "'it''s', 3", "'a)' , 'b;'"})
        EXPECT_TRUE(FilterStatement::isInList(QString::fromUtf8(good))) << good;
    // Every item needs a value and a single comma between it and the next. In "'a'' OR 1=1" the
    // doubled quote does not close the text, which therefore never ends. The last entry is a
    // full-width digit one: a digit to Unicode, but not one of 0 to 9.
    for (const char *bad : {"", " ", "1,", ",1", "1 2", "(1)", "1) OR (1=1", "1); DROP TABLE t; --", "'a'' OR 1=1",
                            "'a' 'b'", "1 -- x", "1e5", "0x10", "SELECT 1", "'a', b", "1,,2", "１"})
        EXPECT_FALSE(FilterStatement::isInList(QString::fromUtf8(bad))) << bad;
}

// A two-digit year falls in the hundred years around the current one. Seen from 2026, "76" gives
// 1976, 50 years back, while "75" gives 2075, 49 years ahead, as 1975 would be 51 back. A missing
// year is the current one, so "29/2" exists in 2028 but not in 2026. Three digits are refused, and
// four are taken as they stand whatever the current year is.
TEST(FilterStatement, ShortDatesTakeTheNearestCentury)
{
    const struct {
        const char *text;
        int currentYear;
        QDate day; // null: refused
    } cases[] = {
        {"1/2/24", 2026, QDate(2024, 2, 1)},   {"1/2/76", 2026, QDate(1976, 2, 1)},
        {"1/2/75", 2026, QDate(2075, 2, 1)},   {"29/2", 2028, QDate(2028, 2, 29)},
        {"29/2", 2026, QDate()},               {"1/2/024", 2026, QDate()},
        {"01/02/2024", 1990, QDate(2024, 2, 1)},
    };
    for (const auto &c : cases) {
        // The current year is passed in, so these results do not depend on when the tests run.
        const std::optional<QDate> day = FilterStatement::parseDay(QString::fromUtf8(c.text), c.currentYear);
        // A refusal comes back as an empty optional; turning it into a null date lets one
        // comparison cover both outcomes.
        EXPECT_EQ(day.value_or(QDate()), c.day) << c.text << " in " << c.currentYear;
    }
}

TEST(FilterStatement, InvalidListIsARefusedCriterion)
{
    // The closing bracket in the value would end the IN list early if it were copied into the SQL.
    // The list check refuses the whole criterion instead.
    const FilterStatement result = compose({criterion("E", "id", "DENTRO", QStringLiteral("1) OR (1=1"))});
    EXPECT_EQ(result.failure(), Failure::InvalidCriterion);
}

TEST(FilterStatement, UnknownFieldNamesIt)
{
    const FilterStatement result = compose({criterion("E", " nada ", "IGUAL", QStringLiteral("1"))});
    EXPECT_EQ(result.failure(), Failure::UnknownField);
    // The name is reported trimmed, without the blanks around it in the criterion.
    EXPECT_EQ(result.unknownField(), QStringLiteral("nada"));
}

TEST(FilterStatement, SectionsFoundByTheirLastMarkerWhereverItStands)
{
    const QStringList plain{QStringLiteral("SELECT * FROM (SELECT 1 id) T")};
    // No markers: the section goes at the end.
    FilterStatement result =
        FilterStatement::compose(plain, {criterion("E", "id", "IGUAL", QStringLiteral("1"))}, kFields);
    // The frame is the single line given, and the new section simply follows it, with no order
    // section after it.
    EXPECT_EQ(result.statement(), (plain + QStringList{framework::kWhereMarker, QStringLiteral("WHERE "),
                                                       QStringLiteral("  \"id\" = ") + p(1)}));

    // Markers inside other text; an earlier ORDER BY marker stays where it is.
    const QStringList marked{
        QStringLiteral("SELECT * FROM (SELECT 1 id) T /* Clausula ORDER BY */ -- old"),
        QStringLiteral("x /* Clausula WHERE */ y"),
        QStringLiteral("WHERE \"id\" = 2"),
        QStringLiteral("  /* Clausula ORDER BY */"),
        QStringLiteral("ORDER BY \"id\""),
    };
    result = FilterStatement::compose(marked, {}, kFields);
    // The filter marker on the second line is found although other text surrounds it, and that
    // whole line goes, together with the condition under it. What is left before the section is
    // the first line, old marker included.
    EXPECT_EQ(result.working(), marked.mid(0, 1));
    // The last ORDER BY marker decides where the tail begins, so it holds the fourth and fifth
    // lines. Had the marker in the first line counted, the tail would have swallowed the filter
    // section.
    EXPECT_EQ(result.tail(), marked.mid(3));
}

// The criteria store and the trial and apply steps, over the engine.
class FilterOnDatabase : public testing::Test {
protected:
    // The database is created with just its name and has no connection until this call, so derived
    // fixtures must run this step before they open anything.
    void SetUp() override { database.attach(testDb.connectionName()); }

    // Comes before the database so that it is destroyed after it.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
};

TEST_F(FilterOnDatabase, CriteriaStoreHoldsTextRowsInTheCacheOnly)
{
    db::Query store(database);
    framework::openCriteriaStore(store);
    ASSERT_TRUE(store.isActive());
    EXPECT_TRUE(store.isEmpty());
    ASSERT_EQ(store.fieldCount(), 5);
    const QStringList names{"conector", "campo", "operador", "valor1", "valor2"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(store.field(i).fieldName().toLower(), names.at(i));
        // Every column is text, whatever type the filtered field has; the values are read as
        // numbers or days only when a statement is composed.
        EXPECT_EQ(store.field(i).dataType(), QMetaType::QString) << names.at(i).toStdString();
    }

    store.append();
    // Three of these texts are one or more characters too long: "OUX" for a width of 2, 35
    // characters for 30 and 41 for 40. "MAIOR IGUAL" fits and must come back whole. The upper-case
    // names show that fields are found in any case.
    store.fieldByName("CONECTOR").setValue(QStringLiteral("OUX"));
    store.fieldByName("CAMPO").setValue(QString(35, QLatin1Char('c')));
    store.fieldByName("OPERADOR").setValue(QStringLiteral("MAIOR IGUAL"));
    store.fieldByName("VALOR1").setValue(QString(41, QLatin1Char('1')));
    store.fieldByName("VALOR2").setValue(QStringLiteral("D'Ouro"));
    store.post();
    store.append();
    store.fieldByName("CAMPO").setValue(QStringLiteral("nome"));
    store.post();

    // Longer texts are cut to the column's width.
    const std::vector<FilterCriterion> criteria = framework::criteriaOf(store);
    ASSERT_EQ(criteria.size(), 2u);
    EXPECT_EQ(criteria[0].conector, QStringLiteral("OU"));
    EXPECT_EQ(criteria[0].campo, QString(30, QLatin1Char('c')));
    EXPECT_EQ(criteria[0].operador, QStringLiteral("MAIOR IGUAL"));
    EXPECT_EQ(criteria[0].valor1, QString(40, QLatin1Char('1')));
    EXPECT_EQ(criteria[0].valor2, QStringLiteral("D'Ouro"));
    EXPECT_EQ(criteria[1].campo, QStringLiteral("nome"));
    // A column that was never set reads as an empty text.
    EXPECT_TRUE(criteria[1].operador.isEmpty());

    // A copy starts empty and takes every row in order; a second open keeps
    // cutting widths.
    db::Query copy(database);
    framework::openCriteriaStore(copy);
    // This row must be gone after the copy. If the copy added to what was there, the count below
    // would be 3 and not 2.
    copy.append();
    copy.fieldByName("CAMPO").setValue(QStringLiteral("old"));
    copy.post();
    framework::copyCriteria(store, copy);
    ASSERT_EQ(copy.recordCount(), 2);
    const std::vector<FilterCriterion> copied = framework::criteriaOf(copy);
    EXPECT_EQ(copied[0].valor1, criteria[0].valor1);
    EXPECT_EQ(copied[1].campo, QStringLiteral("nome"));
    // Cutting also applies to a change in an existing row: 50 characters leave 40.
    copy.first();
    copy.edit();
    copy.fieldByName("VALOR2").setValue(QString(50, QLatin1Char('v')));
    copy.post();
    EXPECT_EQ(copy.fieldByName("VALOR2").asString().size(), 40);
}

TEST_F(FilterOnDatabase, TrialRunTellsWhetherTheStatementRuns)
{
    db::Query trial(database);
    // The parameter sits inside the wrapped select and the false condition outside it, the same
    // shape a composed trial statement has.
    const QStringList good{QStringLiteral("SELECT * FROM (SELECT codigo_banco, nome FROM zepra_fin.banco "
                                          "WHERE codigo_banco > :minimo) T"),
                           QStringLiteral("WHERE 1 = 0")};
    EXPECT_TRUE(framework::trialRun(trial, good, {QVariant(0)}));
    // The trial leaves its query closed, so the same query can serve for the next trial, as it
    // does in the lines below.
    EXPECT_FALSE(trial.isActive());
    EXPECT_FALSE(framework::trialRun(trial, good, {})); // no value for the parameter
    // An unknown table is answered with false as well; the engine's error does not reach the
    // caller.
    EXPECT_FALSE(framework::trialRun(trial, {QStringLiteral("SELECT * FROM (SELECT 1 x FROM nenhuma_tabela) T")}, {}));
}

// PostgreSQL refuses every further command in a transaction once one has failed, until it is
// rolled back, at least to a savepoint. A filter tried while the user has unsaved work must
// therefore not spoil the transaction it runs in.
TEST_F(FilterOnDatabase, FailedTrialLeavesTheOpenTransactionUsable)
{
    db::Query trial(database);
    database.startTransaction();
    // An uncommitted row. Finding it again after the failed trial shows that the trial did not
    // undo the work done before it.
    database.execute(QStringLiteral("INSERT INTO zepra_fin.banco (codigo_banco, nome) VALUES (999, 'Teste')"));
    EXPECT_FALSE(framework::trialRun(trial, {QStringLiteral("SELECT * FROM nenhuma_tabela")}, {}));
    EXPECT_TRUE(database.inTransaction());
    db::Query check(database);
    check.setSql(QStringLiteral("SELECT nome FROM zepra_fin.banco WHERE codigo_banco = 999"));
    check.open(); // a server would refuse it in an aborted transaction
    EXPECT_EQ(check.fieldByName("nome").asString(), QStringLiteral("Teste"));
    check.close();
    // Takes the inserted row out again.
    database.rollback();
}

class FilterApply : public FilterOnDatabase {
protected:
    void SetUp() override
    {
        // The base step attaches the database, which the items table needs before it can be
        // opened.
        FilterOnDatabase::SetUp();
        openStatementItems(database, table);
    }

    // Leaves the table past its last row. The key can be changed because one test replaces the
    // statement with one that has another id column.
    QStringList ids(const QString &key = QStringLiteral("id_extrato_bancario_item"))
    {
        QStringList list;
        for (table.first(); !table.eof(); table.next())
            list.append(table.fieldByName(key).asString());
        return list;
    }

    db::Query table{database};
    // Trial statements run on this second query, so one that fails does not disturb the rows open
    // in the table.
    db::Query trial{database};
};

TEST_F(FilterApply, AppliesKeepingParametersAndOrder)
{
    // The starting point: four rows, ordered by "valor". The results below are compared with it.
    ASSERT_EQ(ids(), (QStringList{"90", "2", "3", "1"}));
    const auto outcome = framework::applyFilter(
        table, trial,
        {criterion("E", "documento", "IGUAL", QStringLiteral("D'Ouro 1")), criterion("OU", "valor", "MAIOR",
                                                                                      QStringLiteral("800"))},
        framework::parameterValuesOf(table));
    ASSERT_EQ(outcome, framework::FilterOutcome::Applied);
    EXPECT_TRUE(table.isActive());
    // The statement has a parameter of its own besides the filter's values. It must keep its
    // value, or the table would show another statement's items or none.
    EXPECT_EQ(table.param(QStringLiteral("extrato")).toInt(), 1);
    // Row 2 is the one that meets neither condition; the others stay in their order.
    EXPECT_EQ(ids(), (QStringList{"90", "3", "1"}));
    EXPECT_EQ(table.sql().last(), QStringLiteral("ORDER BY \"valor\""));

    // No criteria: back to every row of the statement, order kept.
    ASSERT_EQ(framework::applyFilter(table, trial, {}, framework::parameterValuesOf(table)),
              framework::FilterOutcome::Applied);
    EXPECT_EQ(ids(), (QStringList{"90", "2", "3", "1"}));
    // A result of -1 means the marker is not there: clearing the filter removes the section
    // entirely and does not leave an empty one.
    EXPECT_EQ(framework::lastMarkerLine(table.sql(), framework::kWhereMarker), -1);
}

TEST_F(FilterApply, RefusalsLeaveTheTableAsItWas)
{
    const QStringList before = table.sql();
    // A row other than the first, so that a table that was reopened and sent back to the start
    // would be noticed.
    table.moveTo(2);
    // In the second case the first criterion is valid, which must not lead to half a filter being
    // applied.
    const std::vector<std::vector<FilterCriterion>> refused{
        {criterion("E", "valor", "IGUAL", QStringLiteral("1) OR (1=1"))},
        {criterion("E", "documento", "IGUAL", QStringLiteral("x")), criterion("OU", "valor", "MAIOR", QStringLiteral("a"))},
    };
    for (const auto &criteria : refused) {
        EXPECT_EQ(framework::applyFilter(table, trial, criteria, framework::parameterValuesOf(table)),
                  framework::FilterOutcome::InvalidCriterion);
        EXPECT_EQ(table.sql(), before);
        EXPECT_TRUE(table.isActive());
        EXPECT_EQ(table.recNo(), 2);
    }
    // A parameter without its value makes the trial fail.
    EXPECT_EQ(framework::applyFilter(table, trial, {criterion("E", "valor", "MAIOR", QStringLiteral("1"))}, {}),
              framework::FilterOutcome::InvalidCriterion);
    EXPECT_EQ(table.sql(), before);

    // Applying a filter also opens a table that was closed, and its parameter values can still be
    // read in that state.
    table.close();
    EXPECT_EQ(framework::applyFilter(table, trial, {}, framework::parameterValuesOf(table)),
              framework::FilterOutcome::Applied);
    EXPECT_TRUE(table.isActive());
}

TEST_F(FilterApply, UnknownFieldRaisesTheTablesError)
{
    const QStringList before = table.sql();
    // Caught by hand instead of with EXPECT_THROW, because the message is checked too: it has to
    // name the field.
    try {
        framework::applyFilter(table, trial, {criterion("E", "nada", "IGUAL", QStringLiteral("1"))},
                               framework::parameterValuesOf(table));
        FAIL() << "no error";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("nada"))) << error.message().toStdString();
    }
    // The error is raised before anything is changed, so the table is still open on its old
    // statement.
    EXPECT_EQ(table.sql(), before);
    EXPECT_TRUE(table.isActive());
}

TEST_F(FilterApply, DateFieldsCompareByDay)
{
    table.setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ("),
                             QStringLiteral("SELECT id_extrato_bancario, data_movimento FROM zepra_fin.extrato_bancario"),
                             QStringLiteral(") T"), framework::kOrderByMarker,
                             QStringLiteral("ORDER BY \"id_extrato_bancario\"")}
                     .join(QLatin1Char('\n')));
    // Opened before filtering, since the field types that decide how a criterion is read come from
    // the table.
    table.open();
    // If the field were not known as a date, the two texts below would not be read as days, and
    // the test would be about something else.
    ASSERT_TRUE(table.fieldByName("data_movimento").isDateTime());
    ASSERT_EQ(framework::applyFilter(table, trial,
                                     {criterion("E", "data_movimento", "ENTRE", QStringLiteral("04/11/2026"),
                                                QStringLiteral("05/11/2026")),
                                      criterion("E", "id_extrato_bancario", "DIFERENTE", QStringLiteral("8"))},
                                     {}),
              framework::FilterOutcome::Applied);
    // Both days of the range are included, and the second criterion narrows the result further by
    // removing id 8.
    EXPECT_EQ(ids(QStringLiteral("id_extrato_bancario")), (QStringList{"2", "3", "5", "6", "9"}));
}

// --- A grouped statement like the statement list's ---------------------------

namespace {

// One row per statement with a count, a sum and a latest reconciliation
// computed by the engine: columns SQLite leaves without a declared type.
class GroupedStatementList : public FilterOnDatabase {
protected:
    // Sets the statement without opening the table, because some tests must declare field types or
    // add a section before the first open.
    void SetUp() override
    {
        FilterOnDatabase::SetUp();
        setStatement({});
    }

    // The statement with a filter section already written, or none.
    void setStatement(const QStringList &where)
    {
        // The given section goes between the frame and the order marker, where a composed filter
        // would put it. The wrapping matters here: a WHERE beside the GROUP BY could not use the
        // count or the sum, but outside the brackets they are ordinary columns with names.
        table.setSql(
            (QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ("),
                        QStringLiteral("SELECT e.id_extrato_bancario, e.data_movimento,"
                                       " MAX(e.data_conciliacao) data_conciliacao,"
                                       " COUNT(i.id_extrato_bancario_item) lancamento,"
                                       " SUM(CASE WHEN i.valor > 0 THEN i.valor ELSE 0 END) valor_debito"),
                        QStringLiteral("FROM zepra_fin.extrato_bancario e LEFT JOIN zepra_fin.extrato_bancario_item i"
                                       " ON i.id_extrato_bancario = e.id_extrato_bancario"),
                         QStringLiteral("GROUP BY e.id_extrato_bancario, e.data_movimento"), QStringLiteral(") T")}
             + where + QStringList{framework::kOrderByMarker, QStringLiteral("ORDER BY \"id_extrato_bancario\"")})
                .join(QLatin1Char('\n')));
    }

    FilterCriterion moreThan(const char *field, const char *value)
    {
        return criterion("E", field, "MAIOR", QString::fromUtf8(value));
    }

    // This statement has no parameters of its own, so none are passed on.
    framework::FilterOutcome filter(const std::vector<FilterCriterion> &criteria)
    {
        return framework::applyFilter(table, trial, criteria, {});
    }

    // Nulls become the text "null", so that their place in the order can be seen and they are not
    // confused with empty texts.
    QStringList column(const QString &name)
    {
        QStringList values;
        for (table.first(); !table.eof(); table.next())
            values.append(table.fieldByName(name).isNull() ? QStringLiteral("null") : table.fieldByName(name).asString());
        return values;
    }

    // The same question asked of the tables directly.
    QStringList idsWithMoreEntriesThan(int count)
    {
        // Counts with a subquery per statement, independently of the grouped one, so an error in
        // the grouping cannot hide in the expectation. A statement without items counts 0. The ids
        // are sorted as in the table, which lets the two lists be compared directly.
        db::Query query(database);
        query.setSql(QStringLiteral("SELECT e.id_extrato_bancario FROM zepra_fin.extrato_bancario e WHERE (SELECT"
                                    " COUNT(*) FROM zepra_fin.extrato_bancario_item i WHERE i.id_extrato_bancario ="
                                    " e.id_extrato_bancario) > :n ORDER BY 1"));
        query.setParam(QStringLiteral("n"), count);
        query.open();
        QStringList ids;
        for (query.first(); !query.eof(); query.next())
            ids.append(query.field(0).asString());
        return ids;
    }

    db::Query table{database};
    db::Query trial{database};
};

} // namespace

struct EmptyResultCase {
    const char *name;
    bool declare;   // as a screen declares its fields
    bool rowsFirst; // a first result with rows before the empty one
};

class ComputedColumnTypes : public GroupedStatementList, public testing::WithParamInterface<EmptyResultCase> {};

// A field's type decides how the text of the next criterion is read. If a computed column lost its
// type on an empty result, the user could not filter by number again to get the rows back.
TEST_P(ComputedColumnTypes, KeepTheirTypeAfterAnEmptyResult)
{
    const EmptyResultCase &c = GetParam();
    const QStringList expected = idsWithMoreEntriesThan(2);
    // Guards the last comparison, which would prove nothing if no statement had more than two
    // entries.
    ASSERT_FALSE(expected.isEmpty());
    if (c.declare) {
        // Declared before the first open. The name is in upper case here and in lower case in the
        // statement, and must still match.
        table.declareFieldType(QStringLiteral("LANCAMENTO"), QMetaType::LongLong);
        table.declareFieldType(QStringLiteral("valor_debito"), QMetaType::Double);
    }
    if (c.rowsFirst) {
        table.open();
        ASSERT_FALSE(table.isEmpty());
        // No statement has over 1000 entries, so a table that had rows becomes empty through an
        // ordinary filter.
        ASSERT_EQ(filter({moreThan("lancamento", "1000")}), framework::FilterOutcome::Applied);
    } else {
        // The table is empty from its very first open. The marker is written as well, so that the
        // next filter replaces this section; otherwise its false condition would stay and keep the
        // table empty.
        setStatement({framework::kWhereMarker, QStringLiteral("WHERE 1 = 0")});
        table.open();
    }
    ASSERT_TRUE(table.isEmpty());
    EXPECT_EQ(table.fieldByName("lancamento").dataType(), QMetaType::LongLong);
    EXPECT_EQ(table.fieldByName("valor_debito").dataType(), QMetaType::Double);

    // The sum adds positive values or 0, so it is never below 0 and "more than -1" keeps every
    // row. That criterion only shows that the column still takes a number; the expected ids depend
    // on the count alone.
    ASSERT_EQ(filter({moreThan("lancamento", "2"), moreThan("valor_debito", "-1")}), framework::FilterOutcome::Applied);
    EXPECT_EQ(column(QStringLiteral("id_extrato_bancario")), expected);
}

// In each case the types have a source: the declaration, an earlier result with rows, or both.
INSTANTIATE_TEST_SUITE_P(Filters, ComputedColumnTypes,
                         testing::Values(EmptyResultCase{"declared", true, true},
                                         EmptyResultCase{"declared_nothing_shown_yet", true, false},
                                         EmptyResultCase{"undeclared", false, true}),
                         [](const testing::TestParamInfo<EmptyResultCase> &info) { return std::string(info.param.name); });

TEST_F(GroupedStatementList, InListOnADateFindsWhatEqualFinds)
{
    table.open();
    // The result of IGUAL serves as the expectation for the lists, so no ids need to be written
    // here.
    ASSERT_EQ(filter({criterion("E", "data_movimento", "IGUAL", QStringLiteral("04/11/2026"))}),
              framework::FilterOutcome::Applied);
    const QStringList equal = column(QStringLiteral("id_extrato_bancario"));
    ASSERT_FALSE(equal.isEmpty());
    // The second list has a quoted day with a short year and adds a day that must bring in no
    // further rows. Both lists should therefore find the same statements.
    for (const char *list : {"04/11/2026", "'4/11/26', 01/01/2000"}) {
        SCOPED_TRACE(list);
        ASSERT_EQ(filter({criterion("E", "data_movimento", "DENTRO", QString::fromUtf8(list))}),
                  framework::FilterOutcome::Applied);
        EXPECT_EQ(column(QStringLiteral("id_extrato_bancario")), equal);
    }
    // 30 February does not exist, and one bad day refuses the whole list although the other is
    // valid.
    EXPECT_EQ(filter({criterion("E", "data_movimento", "DENTRO", QStringLiteral("04/11/2026, 30/02/2026"))}),
              framework::FilterOutcome::InvalidDate);
}

// Engines differ here: by default SQLite puts nulls first going up, PostgreSQL last. The test
// holds the sort to PostgreSQL's order, also on SQLite.
TEST_F(GroupedStatementList, TitleSortPutsEmptyValuesLastGoingUpAndFirstGoingDown)
{
    table.open();
    const struct {
        const char *direction;
        // An empty direction has to behave like "ASC".
        bool nullsFirst;
    } cases[] = {{"", false}, {"ASC", false}, {"DESC", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        framework::sortByTitle(table, QStringLiteral("data_conciliacao"), QString::fromUtf8(c.direction));
        const QStringList days = column(QStringLiteral("data_conciliacao"));
        const qsizetype nulls = days.count(QStringLiteral("null"));
        // Together with the next check this ensures that the column has both empty and filled
        // values; with one kind alone, their places could not be told apart.
        ASSERT_GT(nulls, 0);
        ASSERT_LT(nulls, days.size());
        const QStringList empty(nulls, QStringLiteral("null"));
        // Looks at as many entries as there are nulls, at the end where they belong; all of them
        // must be null.
        EXPECT_EQ(c.nullsFirst ? days.mid(0, nulls) : days.mid(days.size() - nulls), empty);
        QStringList dated = c.nullsFirst ? days.mid(nulls) : days.mid(0, days.size() - nulls);
        QStringList sorted = dated;
        // The days are sorted as texts, so this check relies on their text form sorting in the
        // same order as the dates.
        std::sort(sorted.begin(), sorted.end());
        if (c.nullsFirst)
            std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(dated, sorted);
    }
}
