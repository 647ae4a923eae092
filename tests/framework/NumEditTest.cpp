/*
 * Drives a numeric edit box through real key, mouse and focus events and checks its text, caret,
 * value, painted form and refusal sounds. The fixture shows an active window with the box and a
 * plain edit beside it, and starts with the focus on the plain one, so entering and leaving can be
 * provoked at will. It fixes the decimal separator to a comma in the shared format settings and
 * restores it afterwards. Text set directly bypasses the typing rules, which lets tests start from
 * any content.
 */
#include "src/framework/NumEdit.h"
#include "src/host/FormatSettings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using zepra::framework::TNumEdit;

namespace {

// Counts the refusal sound instead of making it.
class CountingNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    int beeps = 0;

protected:
    // Replaces the sound with a count, so tests can tell a refused key or a refused exit from one
    // that was silently accepted.
    void Beep() override { ++beeps; }
};

// A window with the number box and a plain edit to move the focus to.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are shared and outlive the test, so the old separator is kept here and put
        // back in TearDown. That also covers tests that change the separator again themselves.
        savedSeparator = zepra::host::formatSettings().decimalSeparator;
        zepra::host::formatSettings().decimalSeparator = QLatin1Char(',');
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        edit = new CountingNumEdit(window.get());
        edit->setObjectName(QStringLiteral("NumEdit1"));
        other = new QLineEdit(window.get());
        layout->addWidget(edit);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        // Widgets get the keyboard focus only in an active window, so the focus checks would be
        // unreliable without this wait. If the ASSERT fails, the test body is skipped but TearDown
        // still runs, which is why edit is created before it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The box starts without the focus, so each test sees its entry.
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
    }

    void TearDown() override
    {
        // The handlers refer to the test's locals; nothing runs them while
        // the window goes.
        edit->setOnEnter({});
        edit->setOnExit({});
        edit->setOnOutOfRange({});
        // Two zero bounds switch the range check off. Otherwise a box left with an out-of-range
        // value could try to take the focus back while the window is being destroyed.
        edit->setMinValue(0);
        edit->setMaxValue(0);
        window.reset();
        zepra::host::formatSettings().decimalSeparator = savedSeparator;
    }

    // A failed ASSERT leaves only this helper, not the calling test. Calling it while the box
    // already has the focus causes no new entry.
    void focusEdit()
    {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    // Types the keys; "\b" is backspace.
    void type(const QString &keys)
    {
        // Characters are sent one by one as Latin-1, so keys outside that set cannot be typed with
        // this helper.
        for (QChar ch : keys) {
            if (ch == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, ch.toLatin1());
        }
    }

    // Handling one event can post another, so a single pass might leave a late focus change
    // pending. Three passes give such follow-up events time to arrive.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QChar savedSeparator;
    // Owns the layout and both edits as their parent; the raw pointers below dangle once it is
    // reset.
    std::unique_ptr<QWidget> window;
    CountingNumEdit *edit = nullptr;
    QLineEdit *other = nullptr;
};

// One row of the typing table: the starting state, the keys and the state expected afterwards. The
// beeps are the total over all keys, so "a " with two refused characters expects 2.
struct TypingCase {
    const char *name;
    int decimals;
    const char *text;
    int caret; // -1: at the end; -2: whole text selected
    const char *keys;
    const char *expected;
    int expectedCaret; // -1: not checked
    int beeps;
};

TEST_F(NumEditTest, TypingRulesWithCommaDecimals)
{
    // With full decimals a digit inside them pushes the last one out: 9 typed at caret 3 of
    // "12,34" gives "12,93", at caret 4 "12,39". At the very end there is nothing to push out, so
    // the digit is refused with a beep. A separator typed into "12345" after the 1 would leave
    // four decimals and is cut to "1,23".
    const TypingCase cases[] = {
        {"point becomes the comma", 2, "", 0, "1.5", "1,5", 3, 0},
        {"point in a text with a comma moves the caret", 2, "12,34", 1, ".", "12,34", 3, 0},
        {"comma in a text with a comma moves the caret", 2, "12,34", 0, ",", "12,34", 3, 0},
        {"minus on an empty box", 2, "", 0, "-", "", -1, 0},
        {"minus on zero", 2, "0,00", -1, "-", "0,00", -1, 0},
        {"digit then minus", 2, "", 0, "5-", "-5", 2, 0},
        {"minus twice", 2, "", 0, "5--", "5", 1, 0},
        {"minus keeps the caret among the digits", 2, "12,5", 2, "-", "-12,5", 3, 0},
        {"minus on a whole selection replaces it", 2, "12", -2, "-", "-", -1, 0},
        {"no decimals refuse the separator", 0, "12", -1, ",", "12", -1, 1},
        {"letters are refused", 2, "12", -1, "a ", "12", -1, 2},
        {"nothing before the minus sign", 2, "-5", 0, "7", "-5", 0, 1},
        {"minus at the front of a negative", 2, "-5", 0, "-", "5", 0, 0},
        {"full decimals refuse a digit at the end", 2, "12,34", -1, "5", "12,34", -1, 1},
        {"digit before the last decimal replaces it", 2, "12,34", 4, "9", "12,39", 5, 0},
        {"digit right after the comma", 2, "12,34", 3, "9", "12,93", 4, 0},
        {"backspace at the end of full decimals", 2, "12,34", -1, "\b", "12,3", -1, 0},
        {"separator cuts the digits beyond the decimals", 2, "12345", 1, ",", "1,23", 2, 0},
        {"digit on a whole selection replaces it", 2, "12,34", -2, "7", "7", -1, 0},
    };
    // Done once before the loop, because entering rewrites the text and selects it. Taking the
    // focus after setText would destroy the prepared text and caret.
    focusEdit();
    for (const TypingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Changing the decimals rewrites the text from the value, so this has to come before
        // setText.
        edit->setDecimals(c.decimals);
        edit->setText(QString::fromUtf8(c.text));
        if (c.caret == -2) {
            edit->selectAll();
        } else {
            edit->setCursorPosition(c.caret == -1 ? int(edit->text().size()) : c.caret);
        }
        edit->beeps = 0;

        type(QString::fromUtf8(c.keys));

        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        if (c.expectedCaret >= 0) {
            EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
        }
        EXPECT_EQ(edit->beeps, c.beeps);
    }
}

TEST_F(NumEditTest, PointDecimalsTakeTheCommaAsSeparator)
{
    // With a point as decimal separator the roles swap: a typed comma turns into the point, and
    // the painted text groups thousands with commas.
    zepra::host::formatSettings().decimalSeparator = QLatin1Char('.');
    focusEdit();
    edit->setText(QString());
    type(QStringLiteral("1,5"));
    EXPECT_EQ(edit->text(), QStringLiteral("1.5"));
    EXPECT_DOUBLE_EQ(edit->Value(), 1.5);

    edit->setValue(1234.5);
    edit->clearFocus();
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1,234.50"));
}

TEST_F(NumEditTest, ValueReadsDigitsAndTheFirstSeparator)
{
    // Digits are collected and other characters skipped, so "1x2" reads as 12 and "NumEdit2" as 2.
    // The first comma starts the decimals and later ones are ignored: "12,3,4" is 12.34. The point
    // in "-1.234,56" is skipped as grouping, and text without digits gives 0.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"1x2", 12},       {"abc", 0},         {"", 0},          {"-", 0},       {"-1.234,56", -1234.56},
        {"12,3,4", 12.34}, {",5", 0.5},        {"-0,5", -0.5},   {"7,", 7},      {"NumEdit1", 0},
        {"NumEdit2", 2},   {"1 000,25", 1000.25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit->Value(), c.value);
    }
}

TEST_F(NumEditTest, WritingFormatsFixedAndPaintsWithSeparators)
{
    // The text itself stays ungrouped; separators appear only in the painted form and only when
    // switched on. A value that rounds to zero loses its sign, so -0.001 with two decimals reads
    // "0,00".
    const struct {
        int decimals;
        double value;
        bool separators;
        const char *text;
        const char *painted;
    } cases[] = {
        {2, 1234567.891, true, "1234567,89", "1.234.567,89"},
        {2, 1234567.891, false, "1234567,89", "1234567,89"},
        {1, -9876543.2, true, "-9876543,2", "-9.876.543,2"},
        {0, 1234, true, "1234", "1.234"},
        {2, 0, true, "0,00", "0,00"},
        {2, -0.001, true, "0,00", "0,00"},
        {3, 999, true, "999,000", "999,000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        edit->setDecimals(c.decimals);
        edit->setShowSeparator(c.separators);
        edit->setValue(c.value);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(edit->paintedText(), QString::fromUtf8(c.painted));
    }
}

TEST_F(NumEditTest, DefaultsAndDecimalsRewriteTheValue)
{
    TNumEdit fresh;
    EXPECT_EQ(fresh.Decimals(), 2);
    EXPECT_EQ(fresh.Alignment(), Qt::AlignRight);
    EXPECT_TRUE(fresh.ShowSeparator());
    EXPECT_EQ(fresh.text(), QStringLiteral("0,00"));

    edit->setValue(1.5);
    // The value is reformatted, not just the setting stored: 1.5 becomes "1,500" with three
    // decimals and is rounded to "2" with none.
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1,500"));
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("2"));
}

TEST_F(NumEditTest, EnteringRewritesTheTextAndSelectsIt)
{
    int entries = 0;
    edit->setOnEnter([&](TNumEdit &sender) {
        EXPECT_EQ(&sender, edit);
        ++entries;
    });
    // Pasted-looking text with a grouping point: on entry it is read as 1234.5 and written back
    // with two decimals and no grouping, "1234,50".
    edit->setText(QStringLiteral("1.234,5"));
    focusEdit();
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());

    // A click into the box from elsewhere selects everything too.
    other->setFocus();
    // A mouse press in a line edit normally places the caret, which would undo a selection made on
    // entry. The full selection has to survive the click.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(entries, 2);
}

TEST_F(NumEditTest, LeavingChecksTheRange)
{
    // The bounds are inclusive, so 1 and 10 pass while 0.5 and 11 do not. A refused exit calls the
    // out-of-range handler if one is set and beeps otherwise, never both.
    const struct {
        const char *name;
        double min, max, value;
        bool withHandler;
        bool passes;
    } cases[] = {
        {"above the range, handler", 1, 10, 11, true, false},
        {"below the range, no handler", 1, 10, 0.5, false, false},
        {"on the upper bound", 1, 10, 10, true, true},
        {"on the lower bound", 1, 10, 1, true, true},
        {"both bounds zero check nothing", 0, 0, -100, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int outOfRange = 0;
        int exits = 0;
        edit->setMinValue(c.min);
        edit->setMaxValue(c.max);
        edit->setOnExit([&](TNumEdit &) { ++exits; });
        if (c.withHandler) {
            edit->setOnOutOfRange([&](TNumEdit &sender) {
                EXPECT_EQ(&sender, edit);
                ++outOfRange;
            });
        } else {
            edit->setOnOutOfRange({});
        }
        edit->beeps = 0;
        focusEdit();
        // Set after entering, so the value is already out of range when Tab tries to leave, and
        // the check happens on that exit.
        edit->setValue(c.value);

        QTest::keyClick(edit, Qt::Key_Tab);
        settle();

        // A refused exit must not reach OnExit and leaves the box focused with its text selected.
        // These checks come before the clean-up below, which moves the focus again and may raise
        // the counters.
        EXPECT_EQ(exits, c.passes ? 1 : 0);
        EXPECT_EQ(edit->hasFocus(), !c.passes);
        EXPECT_EQ(outOfRange, !c.passes && c.withHandler ? 1 : 0);
        EXPECT_EQ(edit->beeps, !c.passes && !c.withHandler ? 1 : 0);
        if (!c.passes) {
            EXPECT_EQ(edit->selectedText(), edit->text());
        }
        // Let the box go before the next case.
        edit->setMinValue(0);
        // Both bounds have to be zero before the focus moves, or the box would refuse to let go
        // again. The handlers are removed last but still inside the loop, since they refer to
        // counters that end with this pass.
        edit->setMaxValue(0);
        other->setFocus();
        settle();
        edit->setOnExit({});
        edit->setOnOutOfRange({});
    }
}

TEST_F(NumEditTest, ClearedFocusComesBackAtOnceWhenOutOfRange)
{
    int entries = 0;
    edit->setOnEnter([&](TNumEdit &) { ++entries; });
    edit->setMinValue(1);
    edit->setMaxValue(10);
    focusEdit();
    edit->setValue(11);

    // No settle() follows on purpose: the focus must be back when clearFocus returns. No
    // out-of-range handler is set here, so the refusal shows as one beep.
    edit->clearFocus();

    // Whoever cleared the focus sees the refusal without waiting, and the
    // return is no new entry.
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(edit->beeps, 1);
}

} // namespace
