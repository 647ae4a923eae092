/*
 * Checks how SqlParameters turns a statement with :name parameters into text with a ? at each
 * place, plus the list of names. The cases run through one parameterized test and cover real
 * parameters as well as colons that are none, such as those in literals, casts and dollar-quoted
 * bodies. A last test covers the unique names and the key that ignores case.
 */
#include "src/platform/db/SqlParameters.h"

#include <gtest/gtest.h>

using zepra::db::SqlParameters;

namespace {

struct ParseCase {
    const char *label;
    QString statement;
    QString text;
    QStringList names;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.label;
}

class SqlParametersParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SqlParametersParse, GivesEngineTextAndNames)
{
    const ParseCase &c = GetParam();
    const SqlParameters parsed = SqlParameters::parse(c.statement);
    EXPECT_EQ(parsed.text(), c.text);
    // One name for each ?, in order and with repeats, so values can be bound by position: ":x OR b
    // = :X" gives x and X.
    EXPECT_EQ(parsed.names(), c.names);
}

// A block comment leaves one space, which keeps its neighbours apart, and a line comment leaves
// its line break. An unclosed literal is copied as it stands.
INSTANTIATE_TEST_SUITE_P(
    Statements, SqlParametersParse,
    testing::Values(
        ParseCase{"plain", "SELECT * FROM t WHERE a = :a AND b=:B_2",
                  "SELECT * FROM t WHERE a = ? AND b=?", {"a", "B_2"}},
        ParseCase{"numeric name", "WHERE k = :1", "WHERE k = ?", {"1"}},
        ParseCase{"same name twice", "WHERE a = :x OR b = :X", "WHERE a = ? OR b = ?", {"x", "X"}},
        ParseCase{"string literal", "WHERE s = ':no' AND t = :t", "WHERE s = ':no' AND t = ?", {"t"}},
        ParseCase{"doubled quote in literal", "SELECT 'it''s :no' || :y", "SELECT 'it''s :no' || ?", {"y"}},
        ParseCase{"backslash literal", "SELECT E'\\':no' , :z", "SELECT E'\\':no' , ?", {"z"}},
        ParseCase{"quoted identifier", "SELECT \"a:b\" FROM t WHERE c = :c",
                  "SELECT \"a:b\" FROM t WHERE c = ?", {"c"}},
        ParseCase{"line comment", "SELECT 1 -- :no, don't\nFROM t WHERE a = :a",
                  "SELECT 1 \nFROM t WHERE a = ?", {"a"}},
        ParseCase{"marker comment", "SELECT 1\n/* Clausula WHERE */\nWHERE a = :a /* :no */",
                  "SELECT 1\n \nWHERE a = ?  ", {"a"}},
        ParseCase{"cast", "SELECT :v::numeric, a::text", "SELECT ?::numeric, a::text", {"v"}},
        ParseCase{"assignment", "BEGIN x := 1; END", "BEGIN x := 1; END", {}},
        ParseCase{"dollar-quoted body", "DO $$ BEGIN x := :y; END $$", "DO $$ BEGIN x := :y; END $$", {}},
        ParseCase{"tagged dollar body", "DO $f$ :a $$ :b $f$; SELECT :c",
                  "DO $f$ :a $$ :b $f$; SELECT ?", {"c"}},
        ParseCase{"positional dollar is no quote", "SELECT $1, :a", "SELECT $1, ?", {"a"}},
        ParseCase{"accented name", "WHERE a = :situação", "WHERE a = ?", {"situação"}},
        ParseCase{"lone colon", "SELECT a : b, :", "SELECT a : b, :", {}},
        ParseCase{"unterminated literal", "SELECT ':a", "SELECT ':a", {}},
        ParseCase{"unterminated comment", "SELECT 1 /* :a", "SELECT 1  ", {}}),
    [](const testing::TestParamInfo<ParseCase> &info) {
        // GoogleTest takes only letters, digits and underscores in names, so "same name twice"
        // becomes same_name_twice.
        std::string name = info.param.label;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(SqlParameters, UniqueNamesKeepFirstSpellingInOrderOfUse)
{
    const SqlParameters parsed = SqlParameters::parse(":b + :A + :B + :a + :c");
    // :B and :a are left out because b and A came first.
    EXPECT_EQ(parsed.uniqueNames(), (QStringList{"b", "A", "c"}));
    EXPECT_EQ(SqlParameters::key("Data_Inicial"), SqlParameters::key("DATA_INICIAL"));
}

} // namespace
