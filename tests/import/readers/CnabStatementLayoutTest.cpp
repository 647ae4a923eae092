/*
 * Small statement files are built here from 240-character lines and given to
 * CnabStatementLayout::read, once for each variant where the rule is common to all. The builders
 * make one kind of record each, and a test joins them into a file and changes just the fields it
 * is about. What comes back is either a statement, with entries from the detail lines and balance
 * and totals from the lot lines, or an error with line, field and message. Entries can also go to
 * a sink one by one, and then those before a faulty line have already been handed on when the read
 * fails.
 */
#include "FixedWidthTestSupport.h"
#include "src/import/readers/CnabStatementLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Positions count from 1 as in the layout, hence the subtraction. Each text replaces as many bytes
// as it has, so the line keeps its length as long as the field ends within it: "C" at 169 turns
// "D1050074" into "C1050074". Where fields overlap, the later one wins.
QByteArray withFields(QByteArray line, std::initializer_list<At> fields)
{
    for (const At &field : fields)
        line.replace(field.position - 1, field.text.size(), field.text);
    return line;
}

// The eighth character tells the builders' records apart: 0 here, 1 and 5 for the lot's header and
// trailer, 3 for a detail and 9 for the file trailer.
QByteArray fileHeader()
{
    return fixedLine(240, {{1, "34100000"}, {18, "285233441000196"}, {143, "BANCO ITAU S/A"}});
}

QByteArray fileTrailer()
{
    return fixedLine(240, {{1, "34199999"}, {18, "000001000019000001"}});
}

// The balance is 18 digits in cents without a sign. The sign comes from the situation in the
// character right after it, at 169.
QByteArray lotHeader(const QByteArray &balance, const QByteArray &situation)
{
    return fixedLine(240, {{1, "34100011E0440031"}, {53, "038869"}, {59, "000000000769"},
                           {143, "04072016"}, {151, balance}, {169, situation}, {170, "F"}});
}

// Debits and credits take 18 characters each, so the credits at 195 follow directly on the debits
// at 177. The fixed figure at 151 appears in none of the expected values.
QByteArray lotTrailer(const QByteArray &debits, const QByteArray &credits)
{
    return fixedLine(240, {{1, "34100015"}, {151, "000000000003316702DP000017"},
                           {177, debits}, {195, credits}});
}

// A debit of 2,605.07 on 04/07/2016 for agency 3886-9, account 769 (no digit).
QByteArray detail(std::initializer_list<At> changes = {})
{
    // The agency's digit is the last character of the field at 53, so it stands at 58, where the
    // variant cases blank it. Nothing is written behind the twelve characters of the account,
    // which leaves its digit blank. The zeros at 235 are seen by the generic variant only, as part
    // of its document.
    const QByteArray line = fixedLine(
        240, {{1, "3410001300002E1"}, {53, "038869"}, {59, "000000000769"}, {143, "04072016"},
              {151, "000000000000260507"}, {169, "D1050074"}, {177, "TAR/CUSTAS COBRANCA"}, {235, "000000"}});
    return withFields(line, changes);
}

const CnabVariant kVariants[] = {CnabVariant::Generic, CnabVariant::Bradesco, CnabVariant::Sofisa};

TEST(CnabStatementLayout, VariantFollowsTheBankCodeText)
{
    // "0237" and " 237" would be Bradesco's number if the code were converted first, so these
    // cases fail as soon as someone compares numbers.
    EXPECT_EQ(CnabStatementLayout::variantForBank("237"), CnabVariant::Bradesco);
    EXPECT_EQ(CnabStatementLayout::variantForBank("637"), CnabVariant::Sofisa);
    // Compared as text, as the dialog does.
    for (const char *other : {"341", "0237", " 237", "", "999"})
        EXPECT_EQ(CnabStatementLayout::variantForBank(other), CnabVariant::Generic) << other;
}

TEST(CnabStatementLayout, DetailCarriesEveryStagingField)
{
    // This is a complete file, with the detail as its third line. The line number in an entry
    // counts all records, not just the details.
    const FixedWidthReadResult result = CnabStatementLayout::read(
        CnabVariant::Generic, joinLines({fileHeader(), lotHeader("000000000017908669", "C"), detail(),
                                         lotTrailer("000000000000260507", "000000000000000000"), fileTrailer()}));
    ASSERT_TRUE(result.ok()) << result.error->message.toStdString();
    ASSERT_EQ(result.statement.entries.size(), 1);
    const StatementEntry &entry = result.statement.entries[0];
    EXPECT_EQ(entry.line, 3);
    EXPECT_EQ(entry.banco, 341);
    EXPECT_EQ(entry.agencia, 3886);
    EXPECT_EQ(entry.digitoAgencia, QStringLiteral("9"));
    EXPECT_EQ(entry.conta, 769);
    EXPECT_EQ(entry.digitoConta, QStringLiteral(" ")) << "a blank account digit is bound as it stands";
    // The file writes the day first: 04072016 is 4 July.
    EXPECT_EQ(entry.dataLancamento, QDate(2016, 7, 4));
    EXPECT_EQ(entry.valor, brl(2605.07));
    EXPECT_EQ(entry.tipo, QStringLiteral("D"));
    // The generic variant leaves out the first four characters of the field, here "TAR/". The
    // other two keep them.
    EXPECT_EQ(entry.historico, QStringLiteral("CUSTAS COBRANCA"));
    EXPECT_EQ(entry.numeroDocumento, QStringLiteral("000000"));
    // The last two digits are the cents, so 17908669 is 179,086.69. Balance and totals come from
    // the lot's header and trailer, not from adding up entries.
    EXPECT_EQ(result.statement.saldoInicial, brl(179086.69));
    EXPECT_EQ(result.statement.totalDebito, brl(2605.07));
    EXPECT_EQ(result.statement.totalCredito, brl(0));
}

// The variants differ only in where history and document are and in what
// their insert does to the document and to a blank agency digit.
struct VariantCase {
    const char *name;
    CnabVariant variant;
    QByteArray line;
    std::optional<QString> digitoAgencia;
    std::optional<QString> historico;
    std::optional<QString> numeroDocumento;
};

class CnabVariantTest : public testing::TestWithParam<VariantCase> {};

TEST_P(CnabVariantTest, StagesHistoryDocumentAndAgencyDigit)
{
    const VariantCase &c = GetParam();
    // A single detail without any header or trailer is a valid file, so a case needs no more than
    // its own line.
    const FixedWidthReadResult result = CnabStatementLayout::read(c.variant, joinLines({c.line}));
    ASSERT_TRUE(result.ok()) << result.error->message.toStdString();
    ASSERT_EQ(result.statement.entries.size(), 1);
    const StatementEntry &entry = result.statement.entries[0];
    EXPECT_EQ(entry.digitoAgencia, c.digitoAgencia);
    EXPECT_EQ(entry.historico, c.historico);
    EXPECT_EQ(entry.numeroDocumento, c.numeroDocumento);
}

// These 25 characters fill the history field from 177 up to where the document can begin at 202.
// The lower case shows that the history is turned into capitals, and the leading digits show which
// variants skip four characters.
const QByteArray kHsbcHistory = "0149transf connect bank  ";

// The generic document runs on from 202 to include 235, so those cases blank the zeros there to
// keep them out of it. Bradesco takes ten characters from 212 and Sofisa ten from 202. For both, a
// document of blanks stays as ten blanks while one of zeros becomes null. In the generic variant
// it is the blank one that becomes null, and zeros stay. The function at the end supplies the test
// names, in which GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Variants, CnabVariantTest,
    testing::Values(
        // Zeros then 17: only the two banks' inserts take the zeros away.
        VariantCase{"generic_zeros_then_17", CnabVariant::Generic,
                    detail({{177, kHsbcHistory}, {202, "0000000017"}, {235, "      "}}), QStringLiteral("9"),
                    QStringLiteral("TRANSF CONNECT BANK"), QStringLiteral("0000000017")},
        VariantCase{"bradesco_zeros_then_17", CnabVariant::Bradesco,
                    detail({{177, kHsbcHistory}, {212, "0000000017"}, {235, "      "}}), QStringLiteral("9"),
                    QStringLiteral("0149TRANSF CONNECT BANK"), QStringLiteral("17")},
        VariantCase{"sofisa_zeros_then_17", CnabVariant::Sofisa,
                    detail({{177, kHsbcHistory}, {202, "0000000017"}, {235, "      "}}), QStringLiteral("9"),
                    QStringLiteral("0149TRANSF CONNECT BANK"), QStringLiteral("17")},
        // A blank agency digit is null only in the generic insert.
        VariantCase{"generic_blank_agency_digit", CnabVariant::Generic, detail({{58, " "}}), std::nullopt,
                    QStringLiteral("CUSTAS COBRANCA"), QStringLiteral("000000")},
        VariantCase{"bradesco_blank_agency_digit", CnabVariant::Bradesco, detail({{58, " "}}), QStringLiteral(" "),
                    QStringLiteral("TAR/CUSTAS COBRANCA"), QStringLiteral("          ")},
        VariantCase{"sofisa_blank_agency_digit", CnabVariant::Sofisa, detail({{58, " "}}), QStringLiteral(" "),
                    QStringLiteral("TAR/CUSTAS COBRANCA"), QStringLiteral("          ")},
        // Nothing left after trimming or after the zeros is a null document.
        VariantCase{"generic_blank_document", CnabVariant::Generic, detail({{235, "      "}}), QStringLiteral("9"),
                    QStringLiteral("CUSTAS COBRANCA"), std::nullopt},
        VariantCase{"bradesco_zero_document", CnabVariant::Bradesco, detail({{212, "0000000000"}}),
                    QStringLiteral("9"), QStringLiteral("TAR/CUSTAS COBRANCA"), std::nullopt},
        VariantCase{"sofisa_zero_document", CnabVariant::Sofisa, detail({{202, "0000000000"}}), QStringLiteral("9"),
                    QStringLiteral("TAR/CUSTAS COBRANCA"), std::nullopt},
        // A history of blanks is null in every variant.
        VariantCase{"blank_history", CnabVariant::Sofisa, detail({{177, QByteArray(25, ' ')}}), QStringLiteral("9"),
                    std::nullopt, QStringLiteral("          ")}),
    [](const testing::TestParamInfo<VariantCase> &info) { return std::string(info.param.name); });

TEST(CnabStatementLayout, DebitSituationMakesTheOpeningBalanceNegative)
{
    for (CnabVariant variant : kVariants) {
        auto balance = [variant](const QByteArray &value, const QByteArray &situation) {
            const auto result = CnabStatementLayout::read(variant, joinLines({lotHeader(value, situation)}));
            // The ASSERT macros return without a value and cannot be used in a function that
            // returns one, so the lambda has to use EXPECT.
            EXPECT_TRUE(result.ok());
            return result.statement.saldoInicial;
        };
        EXPECT_EQ(balance("000000000017908669", "D"), Money::fromCents(-17908669));
        EXPECT_EQ(balance("000000000017908669", "C"), Money::fromCents(17908669));
        // Only "D" turns the sign: a blank situation counts as a credit balance.
        EXPECT_EQ(balance("000000000017908669", " "), Money::fromCents(17908669));
        // Zero stays zero, without a sign that would print as "-0.00".
        EXPECT_EQ(balance("000000000000000000", "D").toString(), "0.00");
    }
}

TEST(CnabStatementLayout, FileValuesComeFromTheLastLotAndEntriesFromEveryLot)
{
    // The importer's period filter later keeps only some entries; these
    // values are the file's all the same.
    const QByteArray bytes = joinLines({
        fileHeader(),
        lotHeader("000000000000100000", "C"),
        detail({{143, "30062016"}}),
        lotTrailer("000000000000260507", "000000000000000000"),
        lotHeader("000000000000200000", "D"),
        detail({{143, "01072016"}, {169, "C"}}),
        detail({{143, "02082016"}}),
        lotTrailer("000000000000260507", "000000000000260507"),
        fileTrailer(),
    });
    for (CnabVariant variant : kVariants) {
        const FixedWidthReadResult result = CnabStatementLayout::read(variant, bytes);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.statement.saldoInicial, brl(-2000.00));
        EXPECT_EQ(result.statement.totalDebito, brl(2605.07));
        EXPECT_EQ(result.statement.totalCredito, brl(2605.07));
        ASSERT_EQ(result.statement.entries.size(), 3);
        EXPECT_EQ(result.statement.entries[0].dataLancamento, QDate(2016, 6, 30));
        EXPECT_EQ(result.statement.entries[1].tipo, QStringLiteral("C"));
        EXPECT_EQ(result.statement.entries[2].dataLancamento, QDate(2016, 8, 2));
        EXPECT_EQ(result.statement.entries[2].line, 7);
    }
}

TEST(CnabStatementLayout, AReadIntoASinkHandsOnTheEntriesInOrderAndKeepsNone)
{
    const QByteArray bytes = joinLines({
        lotHeader("000000000000100000", "C"),
        detail({{143, "30062016"}}),
        detail({{143, "01072016"}, {169, "C"}}),
        lotTrailer("000000000000260507", "000000000000000000"),
    });
    for (CnabVariant variant : kVariants) {
        // The same bytes are read without a sink first, to give the result that the read into a
        // sink has to match.
        const FixedWidthReadResult listed = CnabStatementLayout::read(variant, bytes);
        ASSERT_TRUE(listed.ok());
        QList<StatementEntry> handed;
        const FixedWidthReadResult sunk =
            CnabStatementLayout::read(variant, bytes, [&handed](const StatementEntry &e) { handed.append(e); });
        ASSERT_TRUE(sunk.ok());
        EXPECT_TRUE(sunk.statement.entries.isEmpty());
        EXPECT_EQ(handed.size(), 2);
        // Putting the handed entries back into a copy lets one printed comparison cover
        // everything: the entries with their order, the balance and the totals.
        FixedWidthReadResult asListed = sunk;
        asListed.statement.entries = handed;
        EXPECT_EQ(printRead(asListed), printRead(listed));
    }
    // A value that does not convert stops the read after the lines before it.
    QList<StatementEntry> handed;
    // The X is in the amount of the second line. The first entry has reached the sink by then and
    // the third never does, so a caller that stores entries as they come must be ready to drop
    // them when the read fails.
    const FixedWidthReadResult refused = CnabStatementLayout::read(
        CnabVariant::Generic, joinLines({detail(), detail({{151, "00000000000000X507"}}), detail()}),
        [&handed](const StatementEntry &e) { handed.append(e); });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->line, 2);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed[0].line, 1);
}

TEST(CnabStatementLayout, FileWithoutLotRecordsHasZeroValues)
{
    // Without lot records the balance and both totals are amounts of zero, and the entry is still
    // read.
    const FixedWidthReadResult result = CnabStatementLayout::read(CnabVariant::Generic, joinLines({detail()}));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.statement.saldoInicial, brl(0));
    EXPECT_EQ(result.statement.totalDebito, brl(0));
    EXPECT_EQ(result.statement.totalCredito, brl(0));
    EXPECT_EQ(result.statement.entries.size(), 1);
}

// The line counts from 1. The field is empty when the line's structure is at fault, since no
// single field can then be named.
struct RefusedCase {
    const char *name;
    QByteArray bytes;
    int line;
    const char *field;
    const char *message;
};

class CnabRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(CnabRefusedTest, WholeFileIsRefused)
{
    const RefusedCase &c = GetParam();
    // The faults are common to all variants, so each file has to be refused with the same line,
    // field and message whichever layout reads it.
    for (CnabVariant variant : kVariants) {
        const FixedWidthReadResult result = CnabStatementLayout::read(variant, c.bytes);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_EQ(result.error->field, QString::fromUtf8(c.field));
        EXPECT_EQ(result.error->message, QString::fromUtf8(c.message));
        // Nothing read before the fault may remain. Several files start with a good lot header of
        // 1,000.00 or a good detail, and the result must still have a zero balance and no entries.
        EXPECT_TRUE(result.statement.entries.isEmpty());
        EXPECT_EQ(result.statement.saldoInicial, brl(0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CnabRefusedTest,
    testing::Values(
        RefusedCase{"trailing_blank", joinLines({lotHeader("000000000000100000", "C"), detail() + ' '}), 2, "",
                    "Estrutura do arquivo inválida!"},
        RefusedCase{"empty_line", joinLines({lotHeader("000000000000100000", "C"), "", detail()}), 2, "",
                    "Estrutura do arquivo inválida!"},
        RefusedCase{"blank_line_after_every_record", joinLines({lotHeader("000000000000100000", "C"), detail()}, "\r\n\r\n"),
                    2, "", "Estrutura do arquivo inválida!"},
        RefusedCase{"date_that_is_no_day", joinLines({detail(), detail({{143, "31062016"}})}), 2, "data_lancamento",
                    "Linha 2, campo data_lancamento: '31062016' não é uma data válida."},
        RefusedCase{"blank_amount", joinLines({detail({{151, QByteArray(18, ' ')}})}), 1, "valor",
                    "Linha 1, campo valor: '                  ' não é um número válido."},
        RefusedCase{"sum_that_is_no_number", joinLines({detail(), lotTrailer("0000000000002605O7", "0")}), 2,
                    "total_debito", "Linha 2, campo total_debito: '0000000000002605O7' não é um número válido."}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

} // namespace
