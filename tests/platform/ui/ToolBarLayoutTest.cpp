/*
 * Checks a helper that puts a toolbar band at the top of a form and adds buttons and dividers to
 * it from left to right. The tests cover three states a form can be in when the helper is built:
 * without a layout, with a vertical one, which the band joins, and with another kind, which moves
 * into a panel below the band. Widgets added through formLayout() afterwards come below the band.
 */
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/ToolBarLayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using zepra::ui::SpeedButton;
using zepra::ui::ToolBarLayout;

namespace {

TEST(ToolBarLayoutTest, PutsTheBandAboveTheScreensWidgets)
{
    QWidget form;
    ToolBarLayout toolbar(&form);
    auto *content = new QLabel("conteúdo");
    // Adding the label to the layout makes the form its parent, so the form deletes it.
    toolbar.formLayout()->addWidget(content);

    auto *layout = qobject_cast<QVBoxLayout *>(form.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout, toolbar.formLayout());
    // Without margins or spacing the band reaches the form's edges and touches what lies below it.
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(layout->itemAt(0)->widget(), toolbar.Panel_ToolBar);
    EXPECT_EQ(layout->itemAt(1)->widget(), content);

    EXPECT_EQ(toolbar.Panel_ToolBar->objectName(), "Panel_ToolBar");
    EXPECT_EQ(toolbar.Panel_TopToolBar->parentWidget(), toolbar.Panel_ToolBar);
    EXPECT_EQ(toolbar.ToolBar1->parentWidget(), toolbar.Panel_ToolBar);
    EXPECT_EQ(toolbar.Bevel_Panel->parentWidget(), toolbar.Panel_ToolBar);
    EXPECT_EQ(toolbar.Panel_TopToolBar->height(), 5);
    EXPECT_EQ(toolbar.Bevel_Panel->frameShape(), QFrame::HLine);
    EXPECT_EQ(toolbar.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(ToolBarLayoutTest, ButtonsAndDividersLineUpInOrder)
{
    QWidget form;
    ToolBarLayout toolbar(&form);
    SpeedButton *exit = toolbar.addButton("B_Sair", "&Sair", "Fechar a tela");
    QWidget *divider = toolbar.addDivider("ToolButton1");
    SpeedButton *find = toolbar.addButton("B_Localiza", "&Localizar", "Localiza um registro");
    form.resize(600, 300);
    // Showing the form activates its layouts; the positions and sizes checked below are not
    // settled before that.
    form.show();

    EXPECT_EQ(exit->parentWidget(), toolbar.ToolBar1);
    EXPECT_EQ(form.findChild<SpeedButton *>("B_Localiza"), find);
    EXPECT_EQ(divider->width(), 8);
    // Each button as wide as its caption; one gap between all neighbours.
    EXPECT_EQ(exit->width(), exit->captionWidth("&Sair"));
    EXPECT_EQ(find->width(), find->captionWidth("&Localizar"));
    const int gap = toolbar.metrics().buttonGap;
    // With a gap of zero the sums below would also hold for a bar whose neighbours touch.
    EXPECT_GT(gap, 0);
    EXPECT_EQ(exit->x(), 0);
    // With a button 60 wide and a gap of 4, for example, the divider starts at 64 and the next
    // button at 64 + 8 + 4 = 76.
    EXPECT_EQ(divider->x(), exit->x() + exit->width() + gap);
    EXPECT_EQ(find->x(), divider->x() + divider->width() + gap);
    EXPECT_EQ(exit->height(), toolbar.metrics().buttonHeight);
    EXPECT_GE(toolbar.metrics().buttonHeight, exit->naturalHeight());
    // The whole button is inside the band, above the bottom line.
    const QRect inBand(exit->mapTo(toolbar.Panel_ToolBar, QPoint()), exit->size());
    EXPECT_TRUE(toolbar.Panel_ToolBar->rect().contains(inBand));
    // QRect::bottom() is the last row inside the button, top + height - 1, not the row after it.
    EXPECT_LE(inBand.bottom(), toolbar.Bevel_Panel->y());
}

TEST(ToolBarLayoutTest, JoinsAVerticalLayoutTheFormAlreadyHas)
{
    QWidget form;
    auto *existing = new QVBoxLayout(&form);
    auto *content = new QLabel("conteúdo");
    existing->addWidget(content);
    ToolBarLayout toolbar(&form);
    EXPECT_EQ(toolbar.formLayout(), existing);
    // The layout already holds the label, so the band has to be inserted at index 0; appended, it
    // would end up below.
    EXPECT_EQ(existing->itemAt(0)->widget(), toolbar.Panel_ToolBar);
    EXPECT_EQ(existing->itemAt(1)->widget(), content);
}

TEST(ToolBarLayoutTest, MovesAnotherKindOfLayoutBelowTheBand)
{
    QWidget form;
    auto *grid = new QGridLayout(&form);
    auto *content = new QLabel("conteúdo");
    grid->addWidget(content, 0, 0);
    ToolBarLayout toolbar(&form);
    // Qt accepts no second layout on a widget that has one, so the grid has to leave the form
    // before the vertical layout can take its place.
    ASSERT_EQ(form.layout(), toolbar.formLayout());
    ASSERT_EQ(toolbar.formLayout()->count(), 2);
    QWidget *panel = toolbar.formLayout()->itemAt(1)->widget();
    ASSERT_NE(panel, nullptr);
    // The grid itself is kept, with its cells. Its widgets move to the panel too, because a layout
    // places children of the widget it is installed on.
    EXPECT_EQ(panel->layout(), grid);
    EXPECT_EQ(content->parentWidget(), panel);
}

} // namespace
