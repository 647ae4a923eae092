/*
 * Checks how a bank statement of 200-character lines becomes staging entries and file-level
 * totals. The helpers build one valid balance or entry line, and each test overwrites the
 * positions it is about, joins the lines and reads the bytes in one call. The first character
 * tells the kinds of line apart: 1 carries a balance, 2 an entry, and a header line with 0 adds
 * nothing. A fault in one line refuses the whole file, so a failed result carries an error with
 * line, field and message but no entries.
 */
#include "FixedWidthTestSupport.h"
#include "src/import/readers/TxtStatementLayout.h"

#include <gtest/gtest.h>

using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Value is 18 digits in cents, filling positions 87 to 104, and sign follows at 105. A shorter
// value would leave part of its field to whatever fixedLine puts there.
QByteArray balance(const QByteArray &value, const QByteArray &sign)
{
    return fixedLine(200, {{1, "1"}, {18, "3867"}, {22, "0000000000000001154"}, {87, value}, {105, sign}});
}

// A debit (category 105) of 10.50 on 31/01/2024 at bank 104, agency 386-7,
// account 1154-7, document 001234.
QByteArray entry(std::initializer_list<At> changes = {})
{
    // Positions count from 1. The last digit of 3867 is the agency's check digit, while the
    // account's stands apart at 41. 000099 at 195 is the alternative document number, which must
    // lose to 001234 at 75.
    QByteArray line = fixedLine(200, {{1, "2"}, {18, "3867"}, {22, "0000000000000001154"}, {41, "7"},
                                      {43, "105"}, {50, "Tarifa Pacote Servi\xe7os"}, {75, "001234"},
                                      {81, "310124"}, {87, "000000000000001050"}, {192, "104"}, {195, "000099"}});
    // Each change overwrites exactly as many characters as it brings, so the line stays 200 long
    // and later fields do not move. The text must therefore be as wide as its field.
    for (const At &change : changes)
        line.replace(change.position - 1, change.text.size(), change.text);
    return line;
}

TEST(TxtStatementLayout, EntryCarriesEveryStagingField)
{
    // The file's "ç" is one Windows-1252 byte.
    const FixedWidthReadResult result = TxtStatementLayout::read(joinLines({entry()}, "\n"));
    // The message is streamed only when the check fails, which is when result.error holds
    // something to read.
    ASSERT_TRUE(result.ok()) << result.error->message.toStdString();
    ASSERT_EQ(result.statement.entries.size(), 1);
    const StatementEntry &e = result.statement.entries[0];
    EXPECT_EQ(e.line, 1);
    EXPECT_EQ(e.banco, 104);
    EXPECT_EQ(e.agencia, 386);
    EXPECT_EQ(e.digitoAgencia, QStringLiteral("7"));
    EXPECT_EQ(e.conta, 1154);
    EXPECT_EQ(e.digitoConta, QStringLiteral("7"));
    EXPECT_EQ(e.dataLancamento, QDate(2024, 1, 31)) << "a two-digit year always gets 20 in front";
    EXPECT_EQ(e.valor, brl(10.50));
    EXPECT_EQ(e.tipo, QStringLiteral("D"));
    EXPECT_EQ(e.historico, QStringLiteral("Tarifa Pacote Serviços")) << "letter case stays as in the file";
    EXPECT_EQ(e.numeroDocumento, QStringLiteral("1234"));
}

// One category as written at positions 43 to 45, and the entry type expected for it. 199 and 200
// sit on either side of the limit.
struct CategoryCase {
    QByteArray category;
    const char *tipo;
};

class TxtCategoryTest : public testing::TestWithParam<CategoryCase> {};

TEST_P(TxtCategoryTest, TwoHundredAndAboveIsACredit)
{
    const CategoryCase &c = GetParam();
    const FixedWidthReadResult result = TxtStatementLayout::read(joinLines({entry({{43, c.category}})}));
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.statement.entries.size(), 1);
    EXPECT_EQ(result.statement.entries[0].tipo, QString::fromLatin1(c.tipo));
    // Wrapping one side in a QByteArray compares the text; two plain char pointers would compare
    // addresses. The amount must land in one total and leave the other at zero.
    const bool credit = QByteArray(c.tipo) == "C";
    EXPECT_EQ(result.statement.totalCredito, brl(credit ? 10.50 : 0));
    EXPECT_EQ(result.statement.totalDebito, brl(credit ? 0 : 10.50));
}

INSTANTIATE_TEST_SUITE_P(Categories, TxtCategoryTest,
                         testing::Values(CategoryCase{"199", "D"}, CategoryCase{"200", "C"},
                                         CategoryCase{"000", "D"}, CategoryCase{"999", "C"},
                                         CategoryCase{" 20", "D"}));

struct DocumentCase {
    QByteArray document;   // positions 75 to 80
    QByteArray alternative; // positions 195 to 200
    std::optional<QString> expected;
};

class TxtDocumentTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(TxtDocumentTest, ZerosFallBackToTheEndOfTheLineAndLoseLeadingZeros)
{
    const DocumentCase &c = GetParam();
    const FixedWidthReadResult result =
        TxtStatementLayout::read(joinLines({entry({{75, c.document}, {195, c.alternative}})}));
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.statement.entries.size(), 1);
    // An empty optional means both places held only zeros, which differs from a document made of
    // blanks.
    EXPECT_EQ(result.statement.entries[0].numeroDocumento, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TxtDocumentTest,
    testing::Values(DocumentCase{"001234", "000099", QStringLiteral("1234")},
                    DocumentCase{"000000", "000099", QStringLiteral("99")},
                    DocumentCase{"000000", "AB0001", QStringLiteral("AB0001")},
                    DocumentCase{"000000", "000000", std::nullopt},
                    DocumentCase{"000001", "000099", QStringLiteral("1")},
                    // Only zeros fall back; blanks are a document of their own.
                    DocumentCase{"      ", "000099", QStringLiteral("      ")}));

TEST(TxtStatementLayout, FileValuesComeFromTheWholeFile)
{
    // Ten credits of 0.10 add up to exactly 1.00, however many there are.
    QByteArray bytes = joinLines({fixedLine(200, {{1, "0"}, {2, "header of no interest"}}),
                                  balance("000000000000100000", "C"),
                                  entry({{43, "205"}, {81, "150124"}, {87, "000000000000100000"}}),
                                  balance("000000000000123456", "D"),
                                  entry({{43, "199"}, {81, "010224"}, {87, "000000000000000999"}})});
    for (int i = 0; i < 10; ++i)
        bytes += entry({{43, "200"}, {81, "280224"}, {87, "000000000000000010"}}) + "\r\n";

    const FixedWidthReadResult result = TxtStatementLayout::read(bytes);
    ASSERT_TRUE(result.ok()) << result.error->message.toStdString();
    // The second balance line, 1234.56 with sign D, gives the opening balance; the 1000.00 of the
    // first one does not remain.
    EXPECT_EQ(result.statement.saldoInicial, brl(-1234.56));
    // 1000.00 from category 205 plus ten times 0.10 from category 200. The 9.99 of category 199
    // goes to the debits.
    EXPECT_EQ(result.statement.totalCredito, brl(1001.00));
    EXPECT_EQ(result.statement.totalDebito, brl(9.99));
    ASSERT_EQ(result.statement.entries.size(), 12);
    EXPECT_EQ(result.statement.entries[0].line, 3);
    EXPECT_EQ(result.statement.entries[0].dataLancamento, QDate(2024, 1, 15));
    EXPECT_EQ(result.statement.entries[1].dataLancamento, QDate(2024, 2, 1));
}

TEST(TxtStatementLayout, PositiveBalanceWithoutDebitSign)
{
    const FixedWidthReadResult result = TxtStatementLayout::read(joinLines({balance("000000000000123456", "C")}));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.statement.saldoInicial, brl(1234.56));
    EXPECT_TRUE(result.statement.entries.isEmpty());
}

// One file that must be refused, with the error expected for it. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct TxtRefusedCase {
    const char *name;
    QByteArray bytes;
    int line;
    const char *field;
    const char *message;
};

class TxtRefusedTest : public testing::TestWithParam<TxtRefusedCase> {};

TEST_P(TxtRefusedTest, WholeFileIsRefused)
{
    const TxtRefusedCase &c = GetParam();
    const FixedWidthReadResult result = TxtStatementLayout::read(c.bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->line, c.line);
    EXPECT_EQ(result.error->field, QString::fromUtf8(c.field));
    EXPECT_EQ(result.error->message, QString::fromUtf8(c.message));
    // In two of the cases a valid entry comes before the faulty line; it must not survive in the
    // result, nor may its 10.50 remain in the total.
    EXPECT_TRUE(result.statement.entries.isEmpty());
    EXPECT_EQ(result.statement.totalDebito, brl(0));
}

// Faults of structure carry an empty field name: one extra blank makes a line of 201 characters,
// and the other file has a line of 240. In the category case the middle character is the letter O,
// not a zero.
INSTANTIATE_TEST_SUITE_P(
    Faults, TxtRefusedTest,
    testing::Values(
        TxtRefusedCase{"trailing_blank", joinLines({entry(), entry() + ' '}), 2, "", "Estrutura do arquivo inválida!"},
        TxtRefusedCase{"a_cnab_line", joinLines({QByteArray(240, '0')}), 1, "", "Estrutura do arquivo inválida!"},
        TxtRefusedCase{"category_that_is_no_number", joinLines({entry({{43, "1O5"}})}), 1, "categoria",
                       "Linha 1, campo categoria: '1O5' não é um número válido."},
        TxtRefusedCase{"date_that_is_no_day", joinLines({entry(), entry({{81, "300223"}})}), 2, "data_lancamento",
                       "Linha 2, campo data_lancamento: '300223' não é uma data válida."}),
    [](const testing::TestParamInfo<TxtRefusedCase> &info) { return std::string(info.param.name); });

} // namespace
