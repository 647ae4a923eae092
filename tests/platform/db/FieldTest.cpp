#include "src/platform/db/Field.h"

#include <gtest/gtest.h>

using zepra::db::Field;

namespace {

struct FormatCase {
    const char *label;
    QMetaType::Type type;
    QString format;
    QVariant value;
    QString text;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.label;
}

class FieldFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(FieldFormat, ShowsValueAsTheGridDoes)
{
    const FormatCase &c = GetParam();
    Field field(nullptr, 0, QStringLiteral("F"), c.type);
    field.setDisplayFormat(c.format);
    EXPECT_EQ(field.formatValue(c.value), c.text);
}

const QDate kDay(2024, 3, 5);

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
    bool ok = false;
    const QVariant converted = Field::convert(c.value, c.type, &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(converted.typeId(), int(c.type));
    EXPECT_EQ(converted.isNull(), c.expected.isNull());
    if (!c.expected.isNull()) {
        EXPECT_EQ(converted, c.expected);
    }
}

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

} // namespace
