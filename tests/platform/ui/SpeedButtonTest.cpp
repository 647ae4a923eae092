/*
 * Checks a toolbar button with an icon above a bold caption, which fits the two together in one of
 * two ways. By default its width stays and the font of the caption shrinks until it fits; with
 * setWidthFollowsCaption the font stays and the width follows the caption, down to a least width.
 * The tests set the width or the least width first and the caption after it, since it is then that
 * the fit is checked. The last test puts buttons in a form to see that Alt with the marked letter
 * clicks them without moving the focus.
 */
#include "ActiveWindow.h"

#include "src/platform/ui/SpeedButton.h"

#include <QLineEdit>
#include <algorithm>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using zepra::ui::SpeedButton;

namespace {

TEST(SpeedButtonTest, LooksLikeAToolbarCommand)
{
    SpeedButton button("B_Sair", "&Sair", "Fechar a tela", QString(), QStyle::SP_DialogCloseButton);
    EXPECT_EQ(button.objectName(), "B_Sair");
    EXPECT_EQ(button.toolTip(), "Fechar a tela");
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(button.font().bold());
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 0x80));
    EXPECT_EQ(button.width(), 65);
    EXPECT_FALSE(button.icon().isNull()) << "the standard icon stands in for a missing theme icon";
    // Room for the glyph above a caption line.
    EXPECT_GE(button.height(), button.iconSize().height() + button.fontMetrics().height());

    button.setCaption("&Salir");
    button.setHint("Cerrar");
    EXPECT_EQ(button.text(), "&Salir");
    EXPECT_EQ(button.toolTip(), "Cerrar");
}

TEST(SpeedButtonTest, ALongCaptionShrinksToFitTheButton)
{
    SpeedButton button("B_Desconcilia", "&Sair", "Desfaz a conciliação");
    const qreal fullSize = button.font().pointSizeF();
    button.setCaption("&Pesquisar");
    EXPECT_LT(button.font().pointSizeF(), fullSize);
    // The & only marks the accelerator and is not drawn, so the text is measured without it. The
    // caption has to leave 6 pixels of the width free.
    EXPECT_LE(button.fontMetrics().horizontalAdvance("Pesquisar"), button.width() - 6);
    EXPECT_TRUE(button.font().bold());
    // A short caption gets the full size back, so a fit must start from the original font and not
    // from the last shrunken one.
    button.setCaption("&Sair");
    EXPECT_EQ(button.font().pointSizeF(), fullSize);

    // Widened to the width its caption asks for, it shows it at full size;
    // a pixel less and it shrinks again.
    const int wanted = button.captionWidth("Desfazer I&mportar");
    // Guards the steps below: if the longer caption already fitted, widening the button would
    // prove nothing.
    EXPECT_GT(wanted, button.width());
    button.setFixedWidth(wanted);
    button.setCaption("Desfazer I&mportar");
    EXPECT_EQ(button.font().pointSizeF(), fullSize);
    button.setFixedWidth(wanted - 1);
    // The text is the same as before but the width is not, so setting an unchanged caption must
    // still fit it again.
    button.setCaption("Desfazer I&mportar");
    EXPECT_LT(button.font().pointSizeF(), fullSize);
}

// A toolbar button follows its caption instead: wider for a longer one, at
// the same font, back again for a shorter one, never under its least width.
TEST(SpeedButtonTest, AFollowingButtonWidensForItsCaptionAtTheSameFont)
{
    SpeedButton button("B_Importar", "I&mportar", "Importar Extrato Bancário");
    button.setWidthFollowsCaption(true);
    const QFont full = button.font();
    // Turning the mode on resizes the button at once, before any new caption is set.
    EXPECT_EQ(button.width(), button.captionWidth("I&mportar"));

    // The cases run in order on one button: a longer caption, then back to the short one to see it
    // narrow again, then both with a least width of 110.
    const struct {
        const char *caption;
        int leastWidth;
    } cases[] = {{"Deshacer I&mportar", 0}, {"I&mportar", 0}, {"I&mportar", 110}, {"Deshacer I&mportar", 110}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.leastWidth));
        button.setLeastWidth(c.leastWidth);
        button.setCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(button.font(), full);
        // The larger value counts: with a least width of 110, a caption asking for 80 would give
        // 110 and one asking for 130 would give 130.
        EXPECT_EQ(button.width(), std::max(c.leastWidth, button.captionWidth(QString::fromUtf8(c.caption))));
        QString shown = QString::fromUtf8(c.caption);
        shown.remove('&');
        EXPECT_LE(button.fontMetrics().horizontalAdvance(shown), button.width() - 6);
    }
}

TEST(SpeedButtonTest, HasNoGlyphWhenNeitherThemeNorFallbackHasOne)
{
    // No standard icon is passed here, so an unknown theme name leaves the button without one.
    SpeedButton button("b_grafico", "&Gráfico", "Exibir o gráfico", "zepra-no-such-icon");
    EXPECT_TRUE(button.icon().isNull());
}

TEST(SpeedButtonTest, AltAndTheMarkedLetterClickItFromAnyControl)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new QLineEdit(&form);
    // SP_CustomBase names no built-in icon; it has to be given to reach the parent argument behind
    // it.
    auto *exit = new SpeedButton("B_Sair", "&Sair", "Fechar a tela", QString(), QStyle::SP_CustomBase, &form);
    auto *find = new SpeedButton("B_Localiza", "&Localizar", "Localiza", QString(), QStyle::SP_CustomBase, &form);
    layout->addWidget(edit);
    layout->addWidget(exit);
    layout->addWidget(find);
    int exits = 0;
    int finds = 0;
    QObject::connect(exit, &SpeedButton::clicked, [&] { ++exits; });
    QObject::connect(find, &SpeedButton::clicked, [&] { ++finds; });
    ASSERT_TRUE(showActive(form));
    edit->setFocus();

    // The key goes to the edit that has the focus, not to the button, so the accelerator has to
    // find its button across the window. The letter S must leave the other button alone.
    QTest::keyClick(edit, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(finds, 0);
    EXPECT_TRUE(edit->hasFocus()) << "the button takes no focus";

    find->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(finds, 0) << "a disabled button ignores its accelerator";
}

} // namespace
