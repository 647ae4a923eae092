/*
 * Checks how a search condition is written and where it goes in a statement. One way writes the
 * value into the SQL as a quoted literal; the other leaves a parameter in the line and hands the
 * shaped value back separately for binding. The finished line is then placed between two marker
 * comments of a frame wrapped around the caller's statement, where a later search has to replace
 * it instead of adding a second one.
 */
#include "src/search/SearchStatement.h"

#include <gtest/gtest.h>

using namespace zepra::search;

namespace {

// One operator and value with the exact text expected, including the blank that ends the
// predicate.
struct PredicadoCase {
    const char *operador;
    const char *valor;
    const char *expected;
};

class PredicadoTest : public testing::TestWithParam<PredicadoCase> {};

TEST_P(PredicadoTest, WritesTheValueAsOneQuotedLiteral)
{
    const PredicadoCase &c = GetParam();
    // The table holds UTF-8 bytes, so both sides are converted explicitly to keep letters such as
    // Á intact.
    EXPECT_EQ(Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor)), QString::fromUtf8(c.expected));
}

// The three word operators become LIKE with percent signs placed around the trimmed value, while
// the symbols pass through as they are. A quote inside the value is doubled: D'Ávila gives
// 'D''Ávila'. Percent signs and underscores typed by the user are not escaped, so they still act
// as wildcards, and an empty value gives ''.
INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoTest,
    testing::Values(PredicadoCase{"Contendo", " ana ", "LIKE '%ana%' "}, PredicadoCase{"Iniciado", "ana", "LIKE 'ana%' "},
                    PredicadoCase{"Finalizado", "ana", "LIKE '%ana' "}, PredicadoCase{"=", "D'Ávila", "= 'D''Ávila' "},
                    PredicadoCase{"<>", "x' OR '1'='1", "<> 'x'' OR ''1''=''1' "},
                    PredicadoCase{"Contendo", "10%_", "LIKE '%10%_%' "}, PredicadoCase{">=", "", ">= '' "}));

// One search by column, operator and typed word, with the condition line and the bound value
// expected as two separate results.
struct WordSearchCase {
    CaseMode mode;
    const char *column;
    const char *operador;
    const char *typed;
    const char *line;  // %1 stands for the word's parameter
    const char *value; // what it binds
};

TEST(WordSearchConditionTest, ShapesColumnAndValueByCaseModeAndBindsTheWord)
{
    // The case mode acts on both sides: Upper wraps the column in Upper(...) and turns "joão" into
    // "JOÃO%", so the two can meet. Percent signs go into the value, never into the line.
    const WordSearchCase cases[] = {
        {CaseMode::Upper, "Razão Social", "Iniciado", "joão", "WHERE Upper(CAST(\"Razão Social\" AS TEXT)) LIKE %1 ",
         "JOÃO%"},
        {CaseMode::Lower, "Nome", "=", "ANA", "WHERE Lower(CAST(\"Nome\" AS TEXT)) = %1 ", "ana"},
        // Identical compares as stored: text only where LIKE needs it.
        {CaseMode::Identical, "Conta", ">", "5", "WHERE \"Conta\" > %1 ", "5"},
        {CaseMode::Identical, "Conta", "Contendo", "Ab", "WHERE CAST(\"Conta\" AS TEXT) LIKE %1 ", "%Ab%"},
        // Hostile words stay values, whatever they hold.
        {CaseMode::Identical, "Nome", "=", "\\'; DELETE FROM t; --", "WHERE \"Nome\" = %1 ", "\\'; DELETE FROM t; --"},
        {CaseMode::Identical, "Nome", "Finalizado", "/* Clausula ORDER BY */", "WHERE CAST(\"Nome\" AS TEXT) LIKE %1 ",
         "%/* Clausula ORDER BY */"},
    };
    for (const WordSearchCase &c : cases) {
        const SearchCondition condition = wordSearchCondition(
            c.mode, QString::fromUtf8(c.column), QString::fromUtf8(c.operador), QString::fromUtf8(c.typed));
        // Only the expected line goes through arg(), which puts a colon and the parameter's name
        // in place of %1. The bound value is compared untouched, so percent signs in it cannot be
        // mistaken for a place mark.
        EXPECT_EQ(condition.line, QString::fromUtf8(c.line).arg(QLatin1Char(':') + kWordParam)) << c.typed;
        EXPECT_EQ(condition.value, QString::fromUtf8(c.value)) << c.typed;
    }
}

TEST(ReplaceWhereConditionTest, SecondSearchReplacesTheFirstAndKeepsTheOrdering)
{
    // The frame has five lines: the opening SELECT, the statement, the closing alias and the two
    // markers. The ordering appended next therefore falls after the ORDER BY marker, outside the
    // stretch that a search rewrites.
    QStringList lines = searchFrame(QStringLiteral("select 1 as \"A\""));
    lines.append(QStringLiteral("ORDER BY \"A\""));
    replaceWhereCondition(lines, QStringLiteral("WHERE \"A\" = '1' "));
    replaceWhereCondition(lines, QStringLiteral("WHERE \"B\" = '2' "));
    // Comparing the whole list shows that the first condition is gone, and that markers and
    // ordering kept their places.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 as \"A\""),
                                  QStringLiteral(") T"), QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("WHERE \"B\" = '2' "), QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"A\"")}));
}

// A caller that hands in a statement already framed, as one text: the word
// search rewrites its own markers, and every search leaves one condition.
TEST(ReplaceWhereConditionTest, AStatementWithItsOwnFrameIsSearchedInPlace)
{
    const QStringList framed = searchFrame(QStringLiteral("select 1 as \"A\""));
    QStringList lines = searchFrame(framed.join(QLatin1Char('\n')));
    // A text that already carries the frame comes back split into the same lines, not wrapped a
    // second time.
    EXPECT_EQ(lines, framed);
    // Three rounds, so a condition left behind by any earlier one would show up as an extra line.
    for (const char *condition : {"WHERE \"A\" = '1' ", "WHERE \"A\" = '2' ", "WHERE \"A\" = '3' "})
        replaceWhereCondition(lines, QString::fromLatin1(condition));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 as \"A\""),
                                  QStringLiteral(") T"), QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("WHERE \"A\" = '3' "), QStringLiteral("/* Clausula ORDER BY */")}));

    // Handed in as lines of several text lines each, the same holds.
    QStringList joined{framed.mid(0, 3).join(QLatin1Char('\n')), framed.mid(3).join(QLatin1Char('\n'))};
    // The list has just two entries here, and the second holds both markers in one string. Finding
    // them by comparing whole entries would fail, so the markers must be recognised inside an
    // entry as well.
    replaceWhereCondition(joined, QStringLiteral("WHERE \"A\" = '4' "));
    EXPECT_EQ(joined.join(QLatin1Char('\n')).count(QStringLiteral("/* Clausula WHERE */")), 1);
    EXPECT_TRUE(joined.join(QLatin1Char('\n')).endsWith(QStringLiteral("WHERE \"A\" = '4' \n/* Clausula ORDER BY */")))
        << joined.join(QLatin1Char('\n')).toStdString();
}

} // namespace
