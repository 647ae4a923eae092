// How messages quote a value read from a file.
#include "src/import/readers/FileValue.h"

#include <gtest/gtest.h>

using namespace zepra::import;

namespace {

// One row of the quoting table. `quoted` is the whole expected text, marks and suffix included, so
// a row fixes where the cut falls as well as what is added after it.
struct QuoteCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits and underscores only.
    const char *name;
    QString value;
    FileValueLength length;
    QChar mark;
    QString quoted;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the row's name and not a
// dump of the struct's bytes.
void PrintTo(const QuoteCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileValueQuote : public testing::TestWithParam<QuoteCase> {};

TEST_P(FileValueQuote, ShowsAtMostTheFirst80Characters)
{
    const QuoteCase &c = GetParam();
    EXPECT_EQ(quoteFileValue(c.value, c.length, c.mark), c.quoted);
}

const QString k80 = QString(80, u'A');
const QString kCake = QStringLiteral("\U0001F382"); // one character, two UTF-16 units

// Rows sit on both sides of the limit: 80 letters come back whole, while 81 lose the last one and
// gain an ellipsis inside the closing mark. The count in brackets is of the full value, so 100
// letters and two cakes give 102, though they take 104 units. Each control character is masked by
// one U+FFFD, so CR LF gives two.
INSTANTIATE_TEST_SUITE_P(
    Values, FileValueQuote,
    testing::Values(
        QuoteCase{"empty", QString(), FileValueLength::WhenCut, u'"', "\"\""},
        QuoteCase{"short", "1.234,56", FileValueLength::WhenCut, u'"', "\"1.234,56\""},
        QuoteCase{"exactly_80", k80, FileValueLength::WhenCut, u'"', '"' + k80 + '"'},
        QuoteCase{"81", k80 + 'B', FileValueLength::WhenCut, u'"', '"' + k80 + "\u2026\" (81 caracteres)"},
        QuoteCase{"thousands_grouped", QString(52428800, u'M'), FileValueLength::WhenCut, u'"',
                  '"' + QString(80, u'M') + "\u2026\" (52.428.800 caracteres)"},
        QuoteCase{"length_left_to_the_message", k80 + "BC", FileValueLength::Never, u'"', '"' + k80 + "\u2026\""},
        QuoteCase{"other_mark", "31062016", FileValueLength::WhenCut, u'\'', "'31062016'"},
        QuoteCase{"controls_masked", "12\x01\t3\r\n", FileValueLength::WhenCut, u'"',
                  "\"12\uFFFD\uFFFD3\uFFFD\uFFFD\""},
        QuoteCase{"accents_kept", "DÉBITO AUTOMÁTICO", FileValueLength::WhenCut, u'"', "\"DÉBITO AUTOMÁTICO\""},
        // 79 letters then a character of two units: it is the 80th, kept whole.
        QuoteCase{"pair_as_the_80th", QString(79, u'A') + kCake + 'B', FileValueLength::WhenCut, u'"',
                  '"' + QString(79, u'A') + kCake + "\u2026\" (81 caracteres)"},
        // 80 characters in 81 units: not cut, nothing added.
        QuoteCase{"pair_within_80", QString(78, u'A') + kCake + 'B', FileValueLength::WhenCut, u'"',
                  '"' + QString(78, u'A') + kCake + "B\""},
        QuoteCase{"pairs_counted_once", QString(100, u'A') + kCake + kCake, FileValueLength::WhenCut, u'"',
                  '"' + k80 + "\u2026\" (102 caracteres)"}),
    [](const testing::TestParamInfo<QuoteCase> &info) { return std::string(info.param.name); });

TEST(FileValueCharacters, CountsCodePointsNotUnits)
{
    EXPECT_EQ(fileValueCharacters(QString()), 0);
    EXPECT_EQ(fileValueCharacters(QStringLiteral("ação")), 4);
    // Four UTF-16 units, three characters: the surrogate pair counts once.
    EXPECT_EQ(fileValueCharacters(QStringLiteral("a\U0001F382b")), 3);
    // A lone surrogate is a character of its own.
    EXPECT_EQ(fileValueCharacters(QString(QChar(0xD83C)) + 'a'), 2);
    EXPECT_EQ(characterCountText(0), "0");
    EXPECT_EQ(characterCountText(999), "999");
    // The first count that needs a dot; 999 above has none.
    EXPECT_EQ(characterCountText(1000), "1.000");
    EXPECT_EQ(characterCountText(5242880), "5.242.880");
}

} // namespace
