/*
 * Checks the text helpers against tables of literal inputs and results, with the input printed
 * when a row fails. The trims take off blanks and stop at a tab.
 */
#include "src/host/TextRoutines.h"

#include <gtest/gtest.h>

using namespace zepra::host;

TEST(TextRoutines, TrimsOnlyBlanks)
{
    struct Case { QString input, both, right, left; };
    const Case cases[] = {
        {"  ab c  ", "ab c", "  ab c", "ab c  "},
        {"", "", "", ""},
        {"    ", "", "", ""},
        {"\tx \t", "\tx \t", "\tx \t", "\tx \t"},
        {" \tx\t ", "\tx\t", " \tx\t", "\tx\t "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TrimEspacos(c.input), c.both) << c.input.toStdString();
        EXPECT_EQ(TrimDireita(c.input), c.right) << c.input.toStdString();
        EXPECT_EQ(TrimEsquerda(c.input), c.left) << c.input.toStdString();
    }
}

TEST(TextRoutines, ZerosEsquerdaCountsTheTextAsGiven)
{
    struct Case { QString input; int width; QString expected; };
    // The number of zeros comes from the text as given, while the zeros go in front of the trimmed
    // text: " 123" has four characters, so width 6 adds two zeros and gives "00123", five
    // characters long. A text longer than the width comes back whole.
    const Case cases[] = {
        {"12345678", 17, "00000000012345678"},
        {" 123", 6, "00123"},
        {"1234567", 3, "1234567"},
        {"", 2, "00"},
        {"  ", 3, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZerosEsquerda(c.input, c.width), c.expected) << c.input.toStdString();
}

TEST(TextRoutines, RepeteTrocaAndIif)
{
    EXPECT_EQ(RepeteCaracter('x', 3), "xxx");
    EXPECT_EQ(RepeteCaracter('x', 0), "");
    // A negative count gives the empty text, as zero does.
    EXPECT_EQ(RepeteCaracter('x', -2), "");
    EXPECT_EQ(TrocaCaracter("12-34-5", '-', ' '), "12 34 5");
    EXPECT_EQ(Iif(true, "ASC", "DESC").toString(), "ASC");
    EXPECT_EQ(Iif(0, "ASC", "DESC").toString(), "DESC");
}
