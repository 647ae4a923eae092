#include "src/search/SearchStatement.h"

#include <gtest/gtest.h>

using namespace zepra::search;

namespace {

struct PredicadoCase {
    const char *operador;
    const char *valor;
    const char *expected;
};

class PredicadoTest : public testing::TestWithParam<PredicadoCase> {};

TEST_P(PredicadoTest, WritesTheValueAsOneQuotedLiteral)
{
    const PredicadoCase &c = GetParam();
    EXPECT_EQ(Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoTest,
    testing::Values(PredicadoCase{"Contendo", " ana ", "LIKE '%ana%' "}, PredicadoCase{"Iniciado", "ana", "LIKE 'ana%' "},
                    PredicadoCase{"Finalizado", "ana", "LIKE '%ana' "}, PredicadoCase{"=", "D'Ávila", "= 'D''Ávila' "},
                    PredicadoCase{"<>", "x' OR '1'='1", "<> 'x'' OR ''1''=''1' "},
                    PredicadoCase{"Contendo", "10%_", "LIKE '%10%_%' "}, PredicadoCase{">=", "", ">= '' "}));

TEST(WordSearchConditionTest, ShapesColumnAndValueByCaseMode)
{
    EXPECT_EQ(wordSearchCondition(CaseMode::Upper, QStringLiteral("Razão Social"), QStringLiteral("Iniciado"),
                                  QStringLiteral("joão")),
              QStringLiteral("WHERE Upper(CAST(\"Razão Social\" AS TEXT)) LIKE 'JOÃO%' "));
    EXPECT_EQ(wordSearchCondition(CaseMode::Lower, QStringLiteral("Nome"), QStringLiteral("="), QStringLiteral("ANA")),
              QStringLiteral("WHERE Lower(CAST(\"Nome\" AS TEXT)) = 'ana' "));
    // Identical compares as stored: text only where LIKE needs it.
    EXPECT_EQ(wordSearchCondition(CaseMode::Identical, QStringLiteral("Conta"), QStringLiteral(">"), QStringLiteral("5")),
              QStringLiteral("WHERE \"Conta\" > '5' "));
    EXPECT_EQ(wordSearchCondition(CaseMode::Identical, QStringLiteral("Conta"), QStringLiteral("Contendo"),
                                  QStringLiteral("Ab")),
              QStringLiteral("WHERE CAST(\"Conta\" AS TEXT) LIKE '%Ab%' "));
}

TEST(ReplaceWhereConditionTest, SecondSearchReplacesTheFirstAndKeepsTheOrdering)
{
    QStringList lines = searchFrame(QStringLiteral("select 1 as \"A\""));
    lines.append(QStringLiteral("ORDER BY \"A\""));
    replaceWhereCondition(lines, QStringLiteral("WHERE \"A\" = '1' "));
    replaceWhereCondition(lines, QStringLiteral("WHERE \"B\" = '2' "));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 as \"A\""),
                                  QStringLiteral(") T"), QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("WHERE \"B\" = '2' "), QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"A\"")}));
}

} // namespace
