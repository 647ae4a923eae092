/*
 * Pins down how Field turns values into text and text into values, mostly through tables of cases
 * run as parameterized tests. Three paths are covered: formatValue for display, the static convert
 * for values from programs and engines, and typedValue with editText for what a person types. The
 * last two must stay apart, because "1.500" is 1.5 to convert but 1500 to typedValue. A row's
 * label becomes part of its test's name, so labels must be unique within a table and hold just
 * letters, digits and underscores.
 */
#include "src/platform/db/Field.h"

#include <cmath>
#include <gtest/gtest.h>

using zepra::db::Field;

namespace {

// One row of the display table: value, shown by a field of this type and format, must give text.
// An empty format asks for the type's default.
struct FormatCase {
    const char *label;
    QMetaType::Type type;
    QString format;
    QVariant value;
    QString text;
};

// GoogleTest finds this through the parameter's namespace when it describes a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.label;
}

// Carries no state; the class name is what ties the table below to its test.
class FieldFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(FieldFormat, ShowsValueAsTheGridDoes)
{
    const FormatCase &c = GetParam();
    // No database is opened, since the type and the format are enough here.
    Field field(nullptr, 0, QStringLiteral("F"), c.type);
    field.setDisplayFormat(c.format);
    EXPECT_EQ(field.formatValue(c.value), c.text);
}

// Day and month differ and have one digit each, so a swapped order or a lost leading zero shows in
// the expected texts.
const QDate kDay(2024, 3, 5);

// Mask sections stand for positive, negative and zero values; with a single section a negative
// gets a minus sign, so -12.346 gives "-12,35". Comma and point in the mask are placeholders, and
// the output has Brazilian marks. The sign follows the rounded number: -0.001 under "0.00" shows
// "0,00". Halves go away from zero, so 3.25 with one decimal is "3,3". In date masks "mm" means
// minutes right after "hh" and months elsewhere, and a midnight without a mask shows the day
// alone.
INSTANTIATE_TEST_SUITE_P(
    Formats, FieldFormat,
    testing::Values(
        FormatCase{"grouped_two_decimals", QMetaType::Double, "#,0.00;-#,0.00", 1234567.891, "1.234.567,89"},
        FormatCase{"negative_section", QMetaType::Double, "#,0.00;-#,0.00", -1234.5, "-1.234,50"},
        FormatCase{"zero", QMetaType::Double, "#,0.00;-#,0.00", 0.0, "0,00"},
        FormatCase{"long_mask", QMetaType::Double, "###,###,##0.00", 1234.5, "1.234,50"},
        FormatCase{"long_mask_small", QMetaType::Double, "###,###,##0.00", 0.5, "0,50"},
        FormatCase{"one_section_negative", QMetaType::Double, "###,###,##0.00", -12.346, "-12,35"},
        FormatCase{"rounds_to_zero_no_sign", QMetaType::Double, "0.00", -0.001, "0,00"},
        FormatCase{"leading_comma_mask", QMetaType::Double, ",0.00;-,0.00", 98765.4, "98.765,40"},
        FormatCase{"optional_decimals", QMetaType::Double, "0.##", 2.5, "2,5"},
        FormatCase{"literal_suffix", QMetaType::Double, "0.0 'kg'", 3.25, "3,3 kg"},
        FormatCase{"zero_section", QMetaType::Double, "0.00;(0.00);'-'", 0.0, "-"},
        FormatCase{"integer_field_mask", QMetaType::LongLong, "#,0", qlonglong(1234567), "1.234.567"},
        FormatCase{"plain_double", QMetaType::Double, "", 12.5, "12,5"},
        FormatCase{"plain_integer", QMetaType::LongLong, "", qlonglong(42), "42"},
        FormatCase{"null", QMetaType::Double, "#,0.00", QVariant(QMetaType(QMetaType::Double)), ""},
        FormatCase{"day_mask", QMetaType::QDate, "dd/mm/yyyy", kDay, "05/03/2024"},
        FormatCase{"day_default", QMetaType::QDate, "", kDay, "05/03/2024"},
        FormatCase{"moment_minutes", QMetaType::QDateTime, "dd/mm/yy hh:nn", QDateTime(kDay, QTime(7, 9)),
                   "05/03/24 07:09"},
        FormatCase{"month_after_hour_is_minute", QMetaType::QDateTime, "hh:mm", QDateTime(kDay, QTime(7, 9)),
                   "07:09"},
        FormatCase{"moment_default", QMetaType::QDateTime, "", QDateTime(kDay, QTime(13, 4, 5)),
                   "05/03/2024 13:04:05"},
        FormatCase{"midnight_default", QMetaType::QDateTime, "", QDateTime(kDay, QTime(0, 0)), "05/03/2024"},
        FormatCase{"text", QMetaType::QString, "#,0.00", QString("abc"), "abc"}),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.label); });

// A null expected does not by itself mean failure: empty text gives null with ok true, while "abc"
// read as a number gives null with ok false.
struct ConvertCase {
    const char *label;
    QVariant value;
    QMetaType::Type type;
    QVariant expected;
    bool ok;
};

void PrintTo(const ConvertCase &c, std::ostream *os)
{
    *os << c.label;
}

class FieldConvert : public testing::TestWithParam<ConvertCase> {};

TEST_P(FieldConvert, ReadsValueAsFieldType)
{
    const ConvertCase &c = GetParam();
    // Starts false, so the rows that expect success fail unless convert sets it.
    bool ok = false;
    const QVariant converted = Field::convert(c.value, c.type, &ok);
    EXPECT_EQ(ok, c.ok);
    // Even a null or refused result must carry the field's type.
    EXPECT_EQ(converted.typeId(), int(c.type));
    EXPECT_EQ(converted.isNull(), c.expected.isNull());
    // The null rows leave expected without a type while the result has one, so for them the check
    // on nullness above is the whole comparison.
    if (!c.expected.isNull()) {
        EXPECT_EQ(converted, c.expected);
    }
}

// Numeric text may have a point or a comma before its decimals: "12.5" and "12,5" both give 12.5.
// A whole-number type rounds, so 2.5 becomes 3. A date drops the time of day, a moment without one
// starts at midnight, and the fraction in "10:11:12.5" is 500 milliseconds. An impossible date
// such as month 13 is refused, not rolled over.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldConvert,
    testing::Values(
        ConvertCase{"iso_day", QString("2024-03-05"), QMetaType::QDate, kDay, true},
        ConvertCase{"day_with_time_keeps_day", QString("2024-03-05 10:00:00"), QMetaType::QDate, kDay, true},
        ConvertCase{"typed_day", QString("05/03/2024"), QMetaType::QDate, kDay, true},
        ConvertCase{"iso_moment", QString("2024-03-05 10:11:12"), QMetaType::QDateTime,
                    QDateTime(kDay, QTime(10, 11, 12)), true},
        ConvertCase{"iso_moment_t", QString("2024-03-05T10:11:12.5"), QMetaType::QDateTime,
                    QDateTime(kDay, QTime(10, 11, 12, 500)), true},
        ConvertCase{"day_as_moment", QString("2024-03-05"), QMetaType::QDateTime, QDateTime(kDay, QTime(0, 0)), true},
        ConvertCase{"date_to_moment", kDay, QMetaType::QDateTime, QDateTime(kDay, QTime(0, 0)), true},
        ConvertCase{"integer_to_double", qlonglong(7), QMetaType::Double, 7.0, true},
        ConvertCase{"double_to_integer_rounds", 2.5, QMetaType::LongLong, qlonglong(3), true},
        ConvertCase{"text_number_point", QString("12.5"), QMetaType::Double, 12.5, true},
        ConvertCase{"text_number_comma", QString("12,5"), QMetaType::Double, 12.5, true},
        ConvertCase{"bad_number", QString("abc"), QMetaType::Double, QVariant(), false},
        ConvertCase{"bad_day", QString("2024-13-45"), QMetaType::QDate, QVariant(), false},
        ConvertCase{"empty_text_is_null", QString(""), QMetaType::LongLong, QVariant(), true},
        ConvertCase{"null_keeps_null", QVariant(), QMetaType::QString, QVariant(), true},
        ConvertCase{"text_to_bytes", QString("ab"), QMetaType::QByteArray, QByteArray("ab"), true},
        ConvertCase{"text_to_bool", QString("S"), QMetaType::Bool, true, true}),
    [](const testing::TestParamInfo<ConvertCase> &info) { return std::string(info.param.label); });

// --- What a person types --------------------------------------------------------

const QString kMoney = QStringLiteral("###,###,##0.00"); // the entry's VALOR
// Compared character by character with what typedValue reports, so rewording the message in Field
// means changing it here too.
const QString kMalformed =
    QString::fromUtf8("Digite o número com ponto nos milhares e vírgula nos decimais, como em 1.500,00.");
// The 2 follows from the two decimals of kMoney.
const QString kTwoDecimals = QString::fromUtf8("O campo aceita no máximo 2 casas decimais.");

// The accepted rows rely on why being empty by default: a success must leave no reason behind.
struct TypedCase {
    const char *label;
    QString typed;
    QVariant value; // null with ok: a cleared field; null without: refused
    bool ok;
    QString why = {};
};

// Quotes the typed text as well, so that blanks around it can be seen in a failure.
void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.label << " \"" << c.typed.toStdString() << "\"";
}

class TypedAmount : public testing::TestWithParam<TypedCase> {};

// An amount typed into a money field (two decimals) as a Brazilian clerk
// types it: the value saved, exact in cents, or the reason it is refused.
TEST_P(TypedAmount, ReadsTheBrazilianWayInWholeCents)
{
    const TypedCase &c = GetParam();
    Field field(nullptr, 0, QStringLiteral("VALOR"), QMetaType::Double);
    field.setDisplayFormat(kMoney);
    // Both outputs start out wrong, ok as the opposite of what is expected and why with some text,
    // so the checks fail if typedValue leaves either untouched.
    bool ok = !c.ok;
    QString why = QStringLiteral("not cleared");
    const QVariant value = field.typedValue(c.typed, &ok, &why);
    ASSERT_EQ(ok, c.ok);
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(value.typeId(), int(QMetaType::Double));
    ASSERT_EQ(value.isNull(), c.value.isNull());
    if (!c.value.isNull()) {
        // Exactly the double nearest to the decimal: what "1500.5" is.
        EXPECT_EQ(value.toDouble(), c.value.toDouble());
        // -0.0 equals 0.0, so the comparison above cannot tell them apart; signbit can. The row
        // "-0,00" depends on this check.
        EXPECT_FALSE(std::signbit(value.toDouble()) && value.toDouble() == 0) << "no negative zero";
        // What the editor shows for it reads back to the same value.
        bool again = false;
        EXPECT_EQ(field.typedValue(field.editText(value), &again).toDouble(), value.toDouble());
        EXPECT_TRUE(again);
    }
}

// A default QVariant is null; the ok beside it in a row tells a refusal from a cleared field.
const QVariant kRefused;

// Points may only part groups of three digits before the comma, so "1.500" is 1500, while "1.5"
// and ".500" are refused instead of guessed at. Trailing zeros count as decimals: "1,500" has
// three and is refused. A sign must lead, and blanks may stand only around the number. The last
// row has 16 digits, more than the 15 that a double is sure to keep; the largest accepted amount
// has 12.
INSTANTIATE_TEST_SUITE_P(
    Amounts, TypedAmount,
    testing::Values(
        // What clerks type every day.
        TypedCase{"thousands_mark", "1.500", 1500.0, true},
        TypedCase{"thousands_and_cents", "1.500,00", 1500.0, true},
        TypedCase{"one_decimal", "1500,5", 1500.5, true},
        TypedCase{"one_cent", "0,01", 0.01, true},
        TypedCase{"largest_amount", "9.999.999.999,99", 9999999999.99, true},
        TypedCase{"negative", "-5", -5.0, true},
        TypedCase{"zero", "0", 0.0, true},
        TypedCase{"letters", "abc", kRefused, false, kMalformed},
        TypedCase{"three_decimals", "1,005", kRefused, false, kTwoDecimals},
        // Once misread: "10.000" as 10,00; "1.320,00" less ",00" as 1,32.
        TypedCase{"ten_thousand", "10.000", 10000.0, true},
        TypedCase{"cents_deleted", "1.320", 1320.0, true},
        TypedCase{"as_shown", "1.320,00", 1320.0, true},
        TypedCase{"millions", "1.000.000", 1000000.0, true},
        TypedCase{"plain", "1500", 1500.0, true},
        TypedCase{"two_decimals", "12,34", 12.34, true},
        TypedCase{"no_integer_part", ",5", 0.5, true},
        TypedCase{"trailing_comma", "5,", 5.0, true},
        TypedCase{"grouped_trailing_comma", "1.500,", 1500.0, true},
        TypedCase{"plus_sign", "+7,5", 7.5, true},
        TypedCase{"blanks_around", "  12,50 ", 12.5, true},
        TypedCase{"leading_zeros", "0001,50", 1.5, true},
        TypedCase{"negative_zero", "-0,00", 0.0, true},
        TypedCase{"negative_grouped", "-1.234,56", -1234.56, true},
        TypedCase{"empty_clears", "", QVariant(QMetaType(QMetaType::Double)), true},
        TypedCase{"blank_clears", "   ", QVariant(QMetaType(QMetaType::Double)), true},
        // Text a Brazilian clerk would not mean as it reads in C.
        TypedCase{"point_as_decimal", "1.5", kRefused, false, kMalformed},
        TypedCase{"c_form", "1500.00", kRefused, false, kMalformed},
        TypedCase{"english_grouping", "1,500.00", kRefused, false, kMalformed},
        TypedCase{"misplaced_marks", "1.2.3", kRefused, false, kMalformed},
        TypedCase{"double_mark", "1..500", kRefused, false, kMalformed},
        TypedCase{"leading_mark", ".500", kRefused, false, kMalformed},
        TypedCase{"two_commas", "1,5,0", kRefused, false, kMalformed},
        TypedCase{"sign_only", "-", kRefused, false, kMalformed},
        TypedCase{"comma_only", ",", kRefused, false, kMalformed},
        TypedCase{"two_signs", "--5", kRefused, false, kMalformed},
        TypedCase{"sign_behind", "5-", kRefused, false, kMalformed},
        TypedCase{"inner_blank", "1 500", kRefused, false, kMalformed},
        TypedCase{"exponent", "1e3", kRefused, false, kMalformed},
        TypedCase{"three_decimals_zeros", "1,500", kRefused, false, kTwoDecimals},
        TypedCase{"too_many_digits", "99.999.999.999.999,99", kRefused, false,
                  QString::fromUtf8("O número tem dígitos demais.")}),
    [](const testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.label); });

TEST(TypedNumber, WholeNumberFieldsTakeNoDecimals)
{
    Field code(nullptr, 0, QStringLiteral("CODIGO"), QMetaType::LongLong);
    bool ok = false;
    EXPECT_EQ(code.typedValue("1.500", &ok), QVariant(qlonglong(1500)));
    EXPECT_TRUE(ok);
    QString why;
    // A whole-number field has its own message for decimals, distinct from the one that names a
    // maximum.
    EXPECT_TRUE(code.typedValue("1,5", &ok, &why).isNull());
    EXPECT_FALSE(ok);
    EXPECT_EQ(why, QString::fromUtf8("O campo não aceita casas decimais."));
}

TEST(TypedNumber, FloatFieldsWithoutFormatTakeAnyDecimals)
{
    Field code(nullptr, 0, QStringLiteral("CODIGO"), QMetaType::Double);
    // -1 means no limit, as opposed to 0, which allows no decimals. That is why "1,005" passes
    // here and is refused by a money field.
    EXPECT_EQ(code.displayDecimals(), -1);
    bool ok = false;
    EXPECT_EQ(code.typedValue("1,005", &ok).toDouble(), 1.005);
    EXPECT_TRUE(ok);
    EXPECT_EQ(code.typedValue("12", &ok).toDouble(), 12.0);
    // Without a format the text has just the decimals it needs and no thousands mark.
    EXPECT_EQ(code.editText(1500.5), "1500,5");
    EXPECT_TRUE(code.typedValue("abc", &ok).isNull());
    EXPECT_FALSE(ok);
}

TEST(TypedNumber, OtherFieldsTakeTheirText)
{
    Field text(nullptr, 0, QStringLiteral("DOCUMENTO"), QMetaType::QString);
    bool ok = false;
    // The number rules stop at numeric fields: in a text field the point is an ordinary character.
    EXPECT_EQ(text.typedValue("1.500", &ok), QVariant(QStringLiteral("1.500")));
    EXPECT_TRUE(ok);
    Field day(nullptr, 0, QStringLiteral("DIA"), QMetaType::QDate);
    EXPECT_EQ(day.typedValue("05/03/2024", &ok), QVariant(kDay));
    EXPECT_TRUE(ok);
    // February has no 31st; the day is refused instead of moving into March.
    EXPECT_TRUE(day.typedValue("31/02/2024", &ok).isNull());
    EXPECT_FALSE(ok);
}

TEST(TypedNumber, DecimalsComeFromTheDisplayFormat)
{
    Field field(nullptr, 0, QStringLiteral("F"), QMetaType::Double);
    const std::pair<const char *, int> formats[] = {
        {"###,###,##0.00", 2}, {",0.00;-,0.00", 2}, {"#,0", 0}, {"0.0 'kg'", 1}, {"0.##", 2}, {"", -1}};
    // One field takes all the formats in turn, so each must replace the count of the one before:
    // the empty format, coming after "0.##", has to go from 2 back to -1. Optional places count
    // like fixed ones, and neither quoted text nor a second section adds to them.
    for (const auto &[format, decimals] : formats) {
        field.setDisplayFormat(QString::fromLatin1(format));
        EXPECT_EQ(field.displayDecimals(), decimals) << format;
    }
}

TEST(TypedNumber, EditTextIsTheAmountAsShownWithoutTheFormatsOtherParts)
{
    Field field(nullptr, 0, QStringLiteral("VALOR"), QMetaType::Double);
    // The quoted suffix must stay out of the editor's text, since typedValue refuses letters when
    // it reads that text back.
    field.setDisplayFormat(QStringLiteral("0.00 'R$'"));
    EXPECT_EQ(field.editText(1320.0), "1.320,00");
    EXPECT_EQ(field.editText(-5.0), "-5,00");
    // The double nearest to 0.015 lies just below it, so rounding the raw binary value would give
    // "0,01".
    EXPECT_EQ(field.editText(0.015), "0,02") << "halves away from zero, as shown";
    EXPECT_EQ(field.editText(QVariant(QMetaType(QMetaType::Double))), "");
}

TEST(TypedNumber, RefusalNamesTheCaption)
{
    // The text is quoted without its outer blanks, and the reason follows after a space. With an
    // empty reason, as in the second check, the message ends at the full stop.
    EXPECT_EQ(Field::refusedText(" abc ", "Valor", kMalformed),
              QString::fromUtf8("'abc' não é um valor válido para o campo 'Valor'. ") + kMalformed);
    EXPECT_EQ(Field::refusedText("x", "Data", ""),
              QString::fromUtf8("'x' não é um valor válido para o campo 'Data'."));
}

// What a program wrote keeps its C reading: the engines' numeric text, code.
TEST(TypedNumber, ProgramWrittenTextKeepsTheCForm)
{
    bool ok = false;
    EXPECT_EQ(Field::convert(QString("1500.50"), QMetaType::Double, &ok), QVariant(1500.5));
    EXPECT_TRUE(ok);
    // The same characters typed by a person mean 1500, so sending program text through typedValue
    // would change this value a thousandfold.
    EXPECT_EQ(Field::convert(QString("1.500"), QMetaType::Double, &ok), QVariant(1.5));
    EXPECT_EQ(Field::convert(QString("9999999999.99"), QMetaType::Double, &ok), QVariant(9999999999.99));
    EXPECT_EQ(Field::convert(QString("-5"), QMetaType::Double, &ok), QVariant(-5.0));
}

} // namespace
