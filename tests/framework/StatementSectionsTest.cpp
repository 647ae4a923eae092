/*
 * Checks how a statement held as a list of lines is searched and rewritten: finding the last
 * genuine marker, quoting a column name, and replacing the ORDER BY tail. No database is involved;
 * the results are compared as text. replaceOrderBy changes the list it is given, so the tests work
 * on copies of kFrame or on lists of their own. Its result depends on the marker search, because
 * whatever follows the order marker is cut and written anew.
 */
#include "src/framework/StatementSections.h"

#include <gtest/gtest.h>

using namespace zepra::framework;

namespace {

// Holds no marker, so the first replaceOrderBy on a copy has to add both. The inner SELECT is
// wrapped as T, which lets filter and order lines simply follow it.
const QStringList kFrame = {
    QStringLiteral("SELECT *"),
    QStringLiteral("FROM ("),
    QStringLiteral("SELECT codigo_banco, nome FROM zepra_fin.banco"),
    QStringLiteral(") T"),
};

} // namespace

TEST(LastMarkerLine, FindsTheLastLineHoldingTheMarker)
{
    // The expected value is a zero-based element index, or -1 when no marker counts; the name is
    // printed when a case fails.
    struct Case {
        const char *name;
        QStringList lines;
        int expected;
    };
    // Quote state has to carry over from one element to the next. In the last case element 0 opens
    // a literal, element 1 holds the marker before the closing quote, and only element 2 has a
    // real one, so the answer is 2. Counting physical lines would also go wrong: after "a\nb\nc"
    // and "d" the marker is on the fifth line but in element 2.
    const Case cases[] = {
        {"none", kFrame, -1},
        {"empty statement", {}, -1},
        {"first line", {kOrderByMarker, QStringLiteral("ORDER BY \"A\"")}, 0},
        {"last of two", {kOrderByMarker, QStringLiteral("x"), kOrderByMarker, QStringLiteral("y")}, 2},
        {"inside other text", {QStringLiteral("a"), QStringLiteral("  ") + kOrderByMarker + QStringLiteral(" -- b")}, 1},
        // The marker's text as a value or inside another comment marks nothing.
        {"inside a literal", {kOrderByMarker, QStringLiteral("WHERE a = '") + kOrderByMarker + QStringLiteral("'")}, 0},
        {"inside a literal over lines",
         {kOrderByMarker, QStringLiteral("WHERE a = 'x"), kOrderByMarker + QStringLiteral("'")}, 0},
        {"inside a quoted name", {kOrderByMarker, QLatin1Char('"') + kOrderByMarker + QLatin1Char('"')}, 0},
        {"after a line comment", {kOrderByMarker, QStringLiteral("-- ") + kOrderByMarker}, 0},
        // The index is the element's, whatever line breaks the elements hold.
        {"element of several lines", {QStringLiteral("SELECT *\nFROM (x) T\n") + kOrderByMarker, QStringLiteral("y")}, 0},
        {"after an element of several lines", {QStringLiteral("a\nb\nc"), QStringLiteral("d"), kOrderByMarker}, 2},
        {"literal over elements of several lines",
         {QStringLiteral("a\nb = 'x\n"), kOrderByMarker + QStringLiteral("'"), QStringLiteral("c\n") + kOrderByMarker}, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lastMarkerLine(c.lines, kOrderByMarker), c.expected) << c.name;
}

TEST(QuotedIdentifier, DoublesInnerQuotes)
{
    EXPECT_EQ(quotedIdentifier(QStringLiteral("nome")), QStringLiteral("\"nome\""));
    // Each inner quote is doubled before the outer pair is added, so a trailing quote ends up as
    // three in a row.
    EXPECT_EQ(quotedIdentifier(QStringLiteral("a\"b\"")), QStringLiteral("\"a\"\"b\"\"\""));
    EXPECT_EQ(quotedIdentifier(QString()), QStringLiteral("\"\""));
}

TEST(ReplaceOrderBy, AMarkerInAValueLeavesTheFilterInPlace)
{
    QStringList lines = kFrame;
    // The filter value contains the order marker's text. Taking it for a real marker would cut the
    // list there and lose the filter.
    lines << kWhereMarker << QStringLiteral("WHERE ") << QStringLiteral("  \"a\" = '") + kOrderByMarker + QLatin1Char('\'');
    const QStringList filtered = lines;
    replaceOrderBy(lines, QStringLiteral("a"));
    EXPECT_EQ(lines.mid(0, filtered.size()), filtered);
    // The where marker is already present, so only the order marker and its line are added.
    EXPECT_EQ(lines.mid(filtered.size()), (QStringList{kOrderByMarker, QStringLiteral("ORDER BY \"a\" NULLS LAST")}));
}

TEST(ReplaceOrderBy, FirstClickAppendsBothMarkersAndTheOrder)
{
    QStringList lines = kFrame;
    replaceOrderBy(lines, QStringLiteral("nome"));
    const QStringList expected = kFrame + QStringList{kWhereMarker, kOrderByMarker, QStringLiteral("ORDER BY \"nome\" NULLS LAST")};
    EXPECT_EQ(lines, expected);
}

TEST(ReplaceOrderBy, LaterClicksReplaceOnlyTheOrderLines)
{
    QStringList lines = kFrame;
    replaceOrderBy(lines, QStringLiteral("nome"));
    const QStringList afterFirst = lines;
    // The same column comes twice on purpose: a repeated click neither flips the direction nor
    // makes the list grow.
    for (const QString &field : {QStringLiteral("codigo_banco"), QStringLiteral("codigo_banco")}) {
        replaceOrderBy(lines, field);
        // A fatal check, since the comparisons below pair up the two lists by their sizes.
        ASSERT_EQ(lines.size(), afterFirst.size());
        EXPECT_EQ(lines.mid(0, lines.size() - 1), afterFirst.mid(0, afterFirst.size() - 1));
        EXPECT_EQ(lines.last(), QStringLiteral("ORDER BY \"codigo_banco\" NULLS LAST"));
    }
}

TEST(ReplaceOrderBy, KeepsTheFilterLinesAfterTheWhereMarker)
{
    const QStringList filtered = kFrame + QStringList{kWhereMarker, QStringLiteral("WHERE (T.\"nome\" LIKE :p1)"),
                                                      QStringLiteral("  AND (T.\"codigo_banco\" > 100)")};
    QStringList lines = filtered;
    // The first pass appends two lines and the next two replace them, so three clicks must give
    // the same list as one.
    for (int click = 0; click < 3; ++click)
        replaceOrderBy(lines, QStringLiteral("nome"));
    const QStringList expected = filtered + QStringList{kOrderByMarker, QStringLiteral("ORDER BY \"nome\" NULLS LAST")};
    EXPECT_EQ(lines, expected);
}

TEST(ReplaceOrderBy, DropsEverythingFromAMarkerOnTheFirstLine)
{
    // With the marker at index 0 nothing is left after the cut, so the where marker has to be
    // added again as well.
    QStringList lines = {kOrderByMarker, QStringLiteral("ORDER BY \"velho\"")};
    replaceOrderBy(lines, QStringLiteral("novo"));
    EXPECT_EQ(lines, (QStringList{kWhereMarker, kOrderByMarker, QStringLiteral("ORDER BY \"novo\" NULLS LAST")}));
}

TEST(ReplaceOrderBy, WritesTheDirectionAndQuotesTheName)
{
    struct Case {
        QString field;
        QString direction;
        QString expected;
    };
    // Descending order puts nulls first, while ascending or no direction puts them last. Spelling
    // this out matters because PostgreSQL and SQLite place nulls differently by default.
    const Case cases[] = {
        {QStringLiteral("nome"), QStringLiteral("DESC"), QStringLiteral("ORDER BY \"nome\" DESC NULLS FIRST")},
        {QStringLiteral("nome"), QStringLiteral("ASC"), QStringLiteral("ORDER BY \"nome\" ASC NULLS LAST")},
        {QStringLiteral("Valor \"R$\""), QString(), QStringLiteral("ORDER BY \"Valor \"\"R$\"\"\" NULLS LAST")},
    };
    for (const Case &c : cases) {
        QStringList lines = kFrame;
        replaceOrderBy(lines, c.field, c.direction);
        EXPECT_EQ(lines.last(), c.expected);
    }
}
