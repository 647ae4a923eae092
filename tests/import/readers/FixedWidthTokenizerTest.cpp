/*
 * Checks the tokenizer from single values up to whole files. Three tables cover the conversion of
 * one field, the rule for storing a text, and the shape a file must have; the tests at the end
 * follow complete reads through to entries and error messages. The whole-file tests share a small
 * ten-column layout and go through `tokenize`, which gathers the entries handed to the callback
 * next to any error. Shape is checked over the whole file before a record is handed on, so a badly
 * shaped file yields an error and no entries.
 */
#include "MoneyTestSupport.h"
#include "src/import/readers/FixedWidthTokenizer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zepra::import;

namespace {

// A ten-column layout: type at 1, an amount at 2-5 and a text at 6-10.
constexpr FieldSpec kFields[] = {
    {Field::Valor, 2, 5, Conversion::Cents},
    {Field::Historico, 6, 10, Conversion::UpperText, TextRule::Trim},
};
// Only type 'A' is listed. Lines of other types must still have the right length and still count
// in line numbers, but give no entry.
constexpr RecordSpec kRecords[] = {{'A', kFields}};
const FixedWidthLayout kLayout{10, 1, kRecords};

struct Read {
    std::optional<ReadError> error;
    std::vector<StatementEntry> entries;
};

Read tokenize(const QByteArray &bytes)
{
    Read read;
    // The callback fills the local by reference, so it must not outlive this call.
    read.error = FixedWidthTokenizer(kLayout).read(bytes, [&read](const FixedWidthRecord &record) {
        read.entries.push_back(record.entry());
    });
    return read;
}

struct ConversionCase {
    const char *text;
    Conversion conversion;
    std::optional<FieldValue> expected; // nullopt: does not convert
};

// These helpers name the alternative outright, so a comparison checks the type as well as the
// value: number(0), cents(0) and flag(false) all differ.
FieldValue number(double value) { return FieldValue(std::in_place_type<double>, value); }
FieldValue cents(std::int64_t value) { return FieldValue(std::in_place_type<Money>, Money::fromCents(value)); }
FieldValue date(int y, int m, int d) { return FieldValue(std::in_place_type<QDate>, QDate(y, m, d)); }
FieldValue flag(bool value) { return FieldValue(std::in_place_type<bool>, value); }
FieldValue text(const char *value)
{
    return FieldValue(std::in_place_type<std::optional<QString>>, QString::fromUtf8(value));
}

class ConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, ConvertsOrRefuses)
{
    const ConversionCase &c = GetParam();
    const auto value = FixedWidthTokenizer::convert(QString::fromUtf8(c.text), c.conversion, TextRule::AsIs);
    // Asserted before the values are compared, so that both sides hold a value when they are
    // dereferenced.
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.text;
    if (value) {
        EXPECT_EQ(*value, *c.expected) << c.text;
    }
}

// Numbers and cents may have blanks round the digits but not between them, and take no sign, point
// or exponent. Cents accept eighteen digits and refuse the nineteen-digit row, although that value
// would fit in 64 bits. A blank optional amount converts to an empty FieldValue, which is not a
// refusal. Dates need every digit and a real day, so 29022023 fails; two-digit years fall in 2000
// to 2099, so 311299 is 2099. Only a capital D marks a debit; the other flags listed, a blank
// included, read as false.
INSTANTIATE_TEST_SUITE_P(
    Fields, ConversionTest,
    testing::Values(
        ConversionCase{"00386", Conversion::Number, number(386)},
        ConversionCase{"  386", Conversion::Number, number(386)},
        ConversionCase{"386  ", Conversion::Number, number(386)},
        ConversionCase{"000000000000", Conversion::Number, number(0)},
        ConversionCase{"9999999999999999999", Conversion::Number, number(9999999999999999999.0)},
        ConversionCase{"     ", Conversion::Number, std::nullopt},
        ConversionCase{"", Conversion::Number, std::nullopt},
        ConversionCase{"3 86", Conversion::Number, std::nullopt},
        ConversionCase{"-386", Conversion::Number, std::nullopt},
        ConversionCase{"+386", Conversion::Number, std::nullopt},
        ConversionCase{"38.6", Conversion::Number, std::nullopt},
        ConversionCase{"1e05", Conversion::Number, std::nullopt},
        ConversionCase{"38a", Conversion::Number, std::nullopt},
        ConversionCase{"\xd9\xa3", Conversion::Number, std::nullopt}, // Arabic-Indic three
        ConversionCase{"000000000000179371", Conversion::Cents, cents(179371)},
        ConversionCase{"000000000000000001", Conversion::Cents, cents(1)},
        ConversionCase{"000000000000000000", Conversion::Cents, cents(0)},
        ConversionCase{"000000000048000000", Conversion::Cents, cents(48000000)},
        // Every digit counts, however many there are: no rounding on the way.
        ConversionCase{"999999999999999999", Conversion::Cents, cents(999999999999999999)},
        ConversionCase{"  1234", Conversion::Cents, cents(1234)},
        ConversionCase{"1234567890123456789", Conversion::Cents, std::nullopt},
        ConversionCase{"      ", Conversion::Cents, std::nullopt},
        ConversionCase{"      ", Conversion::OptionalCents, FieldValue()},
        ConversionCase{"  0120", Conversion::OptionalCents, cents(120)},
        ConversionCase{"  01x0", Conversion::OptionalCents, std::nullopt},
        ConversionCase{"00000000000000001,", Conversion::Cents, std::nullopt},
        ConversionCase{"04072016", Conversion::DateDdMmYyyy, date(2016, 7, 4)},
        ConversionCase{"29022024", Conversion::DateDdMmYyyy, date(2024, 2, 29)},
        ConversionCase{"29022023", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"31042024", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"00012024", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"01132024", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"01010000", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"0407201 ", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"        ", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"4/7/2016", Conversion::DateDdMmYyyy, std::nullopt},
        ConversionCase{"310124", Conversion::DateDdMmYy, date(2024, 1, 31)},
        ConversionCase{"010100", Conversion::DateDdMmYy, date(2000, 1, 1)},
        ConversionCase{"311299", Conversion::DateDdMmYy, date(2099, 12, 31)},
        ConversionCase{"3101 4", Conversion::DateDdMmYy, std::nullopt},
        ConversionCase{"300223", Conversion::DateDdMmYy, std::nullopt},
        ConversionCase{"D", Conversion::DebitFlag, flag(true)},
        ConversionCase{"C", Conversion::DebitFlag, flag(false)},
        ConversionCase{" ", Conversion::DebitFlag, flag(false)},
        ConversionCase{"d", Conversion::DebitFlag, flag(false)},
        ConversionCase{" 9", Conversion::Text, text(" 9")},
        ConversionCase{"tar çã ", Conversion::UpperText, text("TAR ÇÃ ")}));

struct RuleCase {
    TextRule rule;
    const char *text;
    // nullopt means that no text is stored, which is not the same as an empty string.
    std::optional<QString> expected;
};

class TextRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(TextRuleTest, StoresWhatTheInsertStored)
{
    const RuleCase &c = GetParam();
    EXPECT_EQ(applyTextRule(c.rule, QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Empty results become null under the rules shown. Trim removes blanks only, so a tab stays and
// shields what follows it. NoLeadingZeros stops at the first other character: "0A0" gives "A0", a
// leading blank keeps the zeros behind it, and trailing blanks survive. BlankIsNull turns one
// blank into null but keeps two.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextRuleTest,
    testing::Values(RuleCase{TextRule::AsIs, " ", QStringLiteral(" ")},
                    RuleCase{TextRule::AsIs, "", std::nullopt},
                    RuleCase{TextRule::Trim, "  TAR PACOTE  ", QStringLiteral("TAR PACOTE")},
                    RuleCase{TextRule::Trim, "          ", std::nullopt},
                    RuleCase{TextRule::Trim, "\tTAR ", QStringLiteral("\tTAR")},
                    RuleCase{TextRule::NoLeadingZeros, "0000000017", QStringLiteral("17")},
                    RuleCase{TextRule::NoLeadingZeros, "0000000000", std::nullopt},
                    RuleCase{TextRule::NoLeadingZeros, "0017      ", QStringLiteral("17      ")},
                    RuleCase{TextRule::NoLeadingZeros, "  0017", QStringLiteral("  0017")},
                    RuleCase{TextRule::NoLeadingZeros, "0A0", QStringLiteral("A0")},
                    RuleCase{TextRule::BlankIsNull, " ", std::nullopt},
                    RuleCase{TextRule::BlankIsNull, "5", QStringLiteral("5")},
                    RuleCase{TextRule::BlankIsNull, "  ", QStringLiteral("  ")}));

struct StructureCase {
    const char *name;
    QByteArray bytes;
    int badLine; // 0: the file is sound
};

class StructureTest : public testing::TestWithParam<StructureCase> {};

TEST_P(StructureTest, EveryLineMustHaveTheLayoutsLength)
{
    const StructureCase &c = GetParam();
    const Read read = tokenize(c.bytes);
    if (c.badLine == 0) {
        // The streamed message is evaluated only when the expectation fails, so a sound file never
        // dereferences the empty error.
        EXPECT_FALSE(read.error) << read.error->message.toStdString();
        return;
    }
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->message, QStringLiteral("Estrutura do arquivo inválida!"));
    EXPECT_EQ(read.error->line, c.badLine);
    EXPECT_TRUE(read.error->field.isEmpty());
    EXPECT_TRUE(read.entries.empty()) << "nothing is handed on before the whole file is checked";
}

// Length is counted in characters after decoding: A0001, the two-byte Ç and XYZW are eleven bytes
// but ten columns, and a byte order mark counts for nothing. Bytes that are not valid UTF-8 count
// one column each. Blank lines and Ctrl-Z are dropped at the end of the file, but between records
// they are lines of the wrong length. CR alone ends a line only in a file without LF;
// "A0001AB\rCDE\n" is one line of eleven columns, while extra CRs right before the LF are ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, StructureTest,
    testing::Values(StructureCase{"crlf", "A0001ABCDE\r\nA0002FGHIJ\r\n", 0},
                    StructureCase{"lf", "A0001ABCDE\nA0002FGHIJ\n", 0},
                    StructureCase{"no_final_break", "A0001ABCDE\nA0002FGHIJ", 0},
                    StructureCase{"empty_file", "", 0},
                    StructureCase{"windows_1252_byte_is_one_column", "A0001\xc7\xe3XYZ\n", 0},
                    StructureCase{"utf8_after_byte_order_mark", "\xef\xbb\xbf" "A0001\xc3\x87XYZW\n", 0},
                    // Valid UTF-8 with an accent is UTF-8: one character, two bytes.
                    StructureCase{"utf8_without_byte_order_mark", "A0001\xc3\x87XYZW\n", 0},
                    StructureCase{"trailing_blank", "A0001ABCDE\nA0002FGHIJ \n", 2},
                    StructureCase{"short_line", "A0001ABCD\nA0002FGHIJ\n", 1},
                    StructureCase{"empty_line_inside", "A0001ABCDE\n\nA0002FGHIJ\n", 2},
                    StructureCase{"two_final_breaks", "A0001ABCDE\n\n", 0},
                    StructureCase{"blank_lines_at_the_end", "A0001ABCDE\r\n   \r\n\t\r\n", 0},
                    StructureCase{"only_a_break", "\n", 0},
                    StructureCase{"cr_only", "A0001ABCDE\rA0002FGHIJ\r", 0},
                    StructureCase{"cr_only_short_line", "A0001ABCDE\rA0002FGHI\rA0003KLMNO", 2},
                    StructureCase{"lone_cr_inside", "A0001AB\rCDE\n", 1},
                    StructureCase{"two_crs", "A0001ABCDE\r\r\n", 0},
                    StructureCase{"ctrl_z_after_the_last_break", "A0001ABCDE\r\n\x1a", 0},
                    StructureCase{"ctrl_z_right_after_the_last_line", "A0001ABCDE\x1a", 0},
                    StructureCase{"ctrl_z_between_lines", "A0001ABCDE\n\x1a\nA0002FGHIJ\n", 2},
                    // A value that does not convert comes second to the shape of the file.
                    StructureCase{"bad_value_before_bad_line", "A00x1ABCDE\nA0002FGHIJK\n", 2}),
    [](const testing::TestParamInfo<StructureCase> &info) { return std::string(info.param.name); });

TEST(FixedWidthTokenizer, HandsOnListedRecordsInOrderWithTheirLines)
{
    // "Z" is not in the layout: its fields are never looked at.
    const Read read = tokenize("A0150  tar\nZxxxxxxxxx\nA9999  \xc7\xe3o\n");
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].line, 1);
    // The amount is in cents with no decimal mark in the file: 0150 is 1.50.
    EXPECT_EQ(read.entries[0].valor, brl(1.50));
    EXPECT_EQ(read.entries[0].historico, QStringLiteral("TAR"));
    EXPECT_EQ(read.entries[1].line, 3);
    EXPECT_EQ(read.entries[1].valor, brl(99.99));
    // The accented bytes are not valid UTF-8, so they are read as Windows-1252 and then put in
    // capitals.
    EXPECT_EQ(read.entries[1].historico, QStringLiteral("ÇÃO"));
    // Fields the layout does not name keep their defaults.
    EXPECT_FALSE(read.entries[0].numeroDocumento);
    // A default QDate is invalid, which is how a date the layout does not supply shows.
    EXPECT_FALSE(read.entries[0].dataLancamento.isValid());
}

TEST(FixedWidthTokenizer, ValueThatDoesNotConvertNamesLineAndField)
{
    // All three lines are ten columns long, so the shape check passes and the error comes from
    // converting columns 2 to 5 of the second line.
    const Read read = tokenize("A0001ABCDE\nA00x1ABCDE\nA0003ABCDE\n");
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->line, 2);
    EXPECT_EQ(read.error->field, QStringLiteral("valor"));
    // The message quotes the raw text of the field, so the reader of the message can find it in
    // the file.
    EXPECT_EQ(read.error->message, QStringLiteral("Linha 2, campo valor: '00x1' não é um número válido."));
}

} // namespace
