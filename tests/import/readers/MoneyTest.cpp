/*
 * Checks that amounts stay exact to the cent on the way from text to number and back. Tables of
 * cases feed text or cents to Money, and the cents, printed text and doubles that come out are
 * compared with fixed expected values. Text that is not a plain decimal number gives an empty
 * optional instead of an amount, so a caller has to test the result before using it.
 */
#include "MoneyTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace zepra::import;

TEST(Money, ParsesDecimalTextExactly)
{
    struct Case { const char *text; std::optional<std::int64_t> cents; };
    const Case cases[] = {
        {"16586.57", 1658657}, {"-1,23", -123},   {"  -560,00 ", -56000}, {"+5", 500},
        {"0.07", 7},           {"1.", 100},       {".5", 50},             {"2000", 200000},
        // Beyond two decimals: half away from zero.
        {"1.005", 101},        {"-1.005", -101},  {"1.0049", 100},
        {"999999999999999.99", 99999999999999999},
        {"1000000000000000", std::nullopt},       {"1.234,56", std::nullopt},
        {"1e3", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},   {"R$ 5,00", std::nullopt},
        {"12a", std::nullopt}, {"--1", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Money> money = Money::parse(QString::fromLatin1(c.text));
        // Both sides must agree on whether there is an amount before either one is read. A
        // mismatch ends the test at this case.
        ASSERT_EQ(money.has_value(), c.cents.has_value()) << c.text;
        if (money) {
            EXPECT_EQ(money->cents(), *c.cents) << c.text;
        }
    }
}

TEST(Money, SumsWithoutTheDriftOfBinaryFractions)
{
    // 0.10 + 0.20 is not 0.30 in doubles; a long sum of them drifts further.
    Money total;
    for (int i = 0; i < 1000; ++i) {
        total += *Money::parse(u"0.10");
        total += *Money::parse(u"0.20");
    }
    // 1000 rounds of 10 + 20 cents make 30000 cents. 300.0 has an exact double, so plain equality
    // is enough for the next check too.
    EXPECT_EQ(total, Money::fromCents(30000));
    EXPECT_EQ(total.toDouble(), 300.0);
    EXPECT_EQ(total.toString(), "300.00");
}

TEST(Money, PrintsTwoDecimalsAndReadsBackFromTheDatabase)
{
    struct Case { std::int64_t cents; const char *plain; const char *brazilian; };
    const Case cases[] = {
        {1658657, "16586.57", "16.586,57"}, {-5, "-0.05", "-0,05"}, {0, "0.00", "0,00"},
        {10000, "100.00", "100,00"},        {-123456789, "-1234567.89", "-1.234.567,89"},
    };
    for (const Case &c : cases) {
        const Money money = Money::fromCents(c.cents);
        EXPECT_EQ(money.toString(), c.plain);
        EXPECT_EQ(money.format(u'.', u','), c.brazilian);
        // The double bound or printed is the one nearest the amount: it
        // prints, and comes back from the database, as the same amount.
        EXPECT_EQ(QString::number(money.toDouble(), 'g', 17).toDouble(), money.toDouble());
        EXPECT_EQ(Money::fromDouble(money.toDouble()), money);
        EXPECT_EQ(Money::fromVariant(QVariant(money.toDouble())), money);
        EXPECT_EQ(Money::fromVariant(QVariant(QString::fromLatin1(c.plain))), money);
    }
    EXPECT_EQ(Money::fromVariant(QVariant()), std::nullopt);
    // A sum the database made in doubles, rounded back to its cent.
    EXPECT_EQ(Money::fromDouble(16586.570000000003), Money::fromCents(1658657));
    EXPECT_EQ(QJsonDocument(QJsonObject{{"v", Money::fromCents(1658657).toDouble()}}).toJson(QJsonDocument::Compact),
              "{\"v\":16586.57}");
}

TEST(Money, CountsIntegerDigitsForPrecisionChecks)
{
    EXPECT_EQ(Money::fromCents(99).integerDigits(), 0);
    EXPECT_EQ(Money::fromCents(100).integerDigits(), 1);
    // Neither the sign nor the cents count as digits: -999999999999999 cents is -9999999999999.99,
    // with thirteen digits before the point.
    EXPECT_EQ(Money::fromCents(-999999999999999).integerDigits(), 13);
    EXPECT_EQ(Money::fromCents(1000000000000000).integerDigits(), 14);
}
