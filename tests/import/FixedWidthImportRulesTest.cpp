// The importer's texts and switches of each fixed-width layout.
#include "src/import/FixedWidthImportRules.h"

#include <gtest/gtest.h>

using namespace zepra::import;

namespace {

// The expected values of one variant. An empty bankCode means the variant is not tied to one bank.
struct RulesCase {
    CnabVariant variant;
    const char *sqlTag;
    bool insertCommits;
    std::optional<int> bankCode;
    const char *bankCodeSolution;
    const char *historyText;  // for bank code text "341"
    const char *speciesText;
};

class CnabRulesTest : public testing::TestWithParam<RulesCase> {};

TEST_P(CnabRulesTest, ImporterTextsAndSwitches)
{
    const RulesCase &c = GetParam();
    const FixedWidthImportRules &rules = FixedWidthImportRules::cnab(c.variant);
    EXPECT_EQ(rules.sqlTag, QString::fromUtf8(c.sqlTag));
    EXPECT_EQ(rules.insertCommits, c.insertCommits);
    EXPECT_EQ(rules.bankCode, c.bankCode);
    EXPECT_EQ(rules.bankCodeSolution, QString::fromUtf8(c.bankCodeSolution));
    // The two orders are asked with 341, a bank that none of the variants is tied to. Generic puts
    // it into the text, while Bradesco and Sofisa answer with their own 237 and 637.
    EXPECT_EQ(rules.solutionBankText(5, QStringLiteral("341")), QString::fromUtf8(c.historyText));
    EXPECT_EQ(rules.solutionBankText(7, QStringLiteral("341")), QString::fromUtf8(c.speciesText));
}

// The comparison is exact, so spaces count: Bradesco's text for order 7 has two on either side
// where its text for order 5 has one.
INSTANTIATE_TEST_SUITE_P(
    Variants, CnabRulesTest,
    testing::Values(
        RulesCase{CnabVariant::Generic, "PRG# 26216", true, std::nullopt, "", " e Banco 341. ", " e Banco 341. "},
        RulesCase{CnabVariant::Bradesco, "PRG# 26216", false, 237,
                  "Verificar se o banco informado no arquivo é o 237 - Bradesco. ", " e Banco 237. ",
                  "  e Banco 237.  "},
        RulesCase{CnabVariant::Sofisa, "PRG# 0000", true, 637,
                  "Verificar se o banco informado no arquivo é o 637 - Sofisa. ", " e Banco 637. ",
                  " e Banco 637. "}));

// The TXT importer has no bank of its own, so both orders repeat the code they are given, here
// 104.
TEST(FixedWidthImportRules, TxtImporterTextsAndSwitches)
{
    const FixedWidthImportRules &rules = FixedWidthImportRules::txt();
    EXPECT_TRUE(rules.sqlTag.isEmpty());
    EXPECT_FALSE(rules.insertCommits);
    EXPECT_FALSE(rules.bankCode);
    EXPECT_EQ(rules.solutionBankText(5, QStringLiteral("104")), QStringLiteral(" e Banco 104. "));
    EXPECT_EQ(rules.solutionBankText(7, QStringLiteral("104")), QStringLiteral(" e Banco 104. "));
}

TEST(FixedWidthImportRules, SolutionBankTextTakesTheBankCodeWhereTheTextAsksForIt)
{
    // Built by hand with %1 in the first text and a written-out 237 in the second, so that the
    // same call with 341 changes order 5 and leaves order 7 alone.
    const FixedWidthImportRules rules{QString(), false, std::nullopt, QString(),
                                      QStringLiteral(" e Banco %1. "), QStringLiteral(" e Banco 237. ")};
    EXPECT_EQ(rules.solutionBankText(5, QStringLiteral("341")), QStringLiteral(" e Banco 341. "));
    EXPECT_EQ(rules.solutionBankText(7, QStringLiteral("341")), QStringLiteral(" e Banco 237. "));
}

} // namespace
