/*
 * Checks that a popup menu's items answer keyboard shortcuts within a scope widget and that a
 * right click there opens the menu. The fixture builds a dialog with one edit nested in a panel
 * and another directly on the dialog, so a menu scoped to either can be tried from inside and from
 * outside. Tests that send keys first wait for the form to be active and set the focus, since both
 * decide which item gets the key. The menus are locals of their tests, so they are gone before the
 * fixture's form is.
 */
#include "ActiveWindow.h"

#include "src/platform/ui/PopupMenu.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

using zepra::ui::PopupMenu;

namespace {

// A dialog with an edit inside a panel and an edit outside it.
class PopupMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Giving the layout its widget installs it there. The panel and the edits have the dialog
        // or the panel as parent, so Qt deletes them with form and the raw pointers need no
        // cleanup.
        auto *layout = new QVBoxLayout(&form);
        panel = new QWidget(&form);
        auto *panelLayout = new QVBoxLayout(panel);
        inner = new QLineEdit(panel);
        panelLayout->addWidget(inner);
        outer = new QLineEdit(&form);
        layout->addWidget(panel);
        layout->addWidget(outer);
    }

    QDialog form;
    QWidget *panel = nullptr;
    QLineEdit *inner = nullptr;
    QLineEdit *outer = nullptr;
};

TEST_F(PopupMenuTest, ItemsAreNamedAndFound)
{
    PopupMenu menu("PopupMenu1", &form);
    QAction *novo = menu.addItem("Novo1", "&Novo", QKeySequence(Qt::Key_Insert), [] {});
    QAction *separator = menu.addSeparatorItem("N1");
    EXPECT_EQ(menu.objectName(), "PopupMenu1");
    EXPECT_EQ(menu.item("Novo1"), novo);
    EXPECT_EQ(menu.item("N1"), separator);
    EXPECT_TRUE(separator->isSeparator());
    // An unknown name gives null, so a caller can ask for an item that may not exist.
    EXPECT_EQ(menu.item("Sair1"), nullptr);
    EXPECT_EQ(novo->text(), "&Novo");
    EXPECT_EQ(menu.scope(), &form);
}

TEST_F(PopupMenuTest, ShortcutWorksFromAControlDeepInsideTheScope)
{
    PopupMenu menu("PopupMenu1", &form);
    int filters = 0;
    menu.addItem("Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F), [&] { ++filters; });
    ASSERT_TRUE(showActive(form));
    // The edit's parent is the panel and the panel's is the form, so the key has to reach a menu
    // attached two levels up.
    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(filters, 1);

    menu.item("Filtro1")->setEnabled(false);
    QTest::keyClick(inner, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(filters, 1) << "a disabled item takes no key";
}

TEST_F(PopupMenuTest, EscapeRunsTheItemInsteadOfRejectingTheDialog)
{
    PopupMenu menu("PopupMenu3", &form);
    constexpr int kClosedByItem = 42;
    // 42 differs from the 0 that exec() returns after reject(), so the result tells which of the
    // two closed the dialog.
    menu.addItem("Sair1", "&Sair", QKeySequence(Qt::Key_Escape), [&] { form.done(kClosedByItem); });
    // exec() blocks in its own event loop, so the key press is queued beforehand and runs once
    // that loop has started.
    QTimer::singleShot(0, &form, [&] {
        if (QTest::qWaitForWindowActive(&form)) {
            outer->setFocus();
            QTest::keyClick(outer, Qt::Key_Escape);
        }
        // Without this a key that did nothing would leave exec() waiting for good; -1 ends it and
        // fails the expectation instead.
        if (form.isVisible())
            form.done(-1); // neither the item nor reject() closed it
    });
    EXPECT_EQ(form.exec(), kClosedByItem);
}

TEST_F(PopupMenuTest, EnterShortcutAlsoAnswersTheKeypadEnter)
{
    PopupMenu menu("PopupMenu1", &form);
    int closes = 0;
    menu.addItem("Fechar1", "Fechar", QKeySequence(Qt::Key_Return), [&] { ++closes; });
    ASSERT_TRUE(showActive(form));
    outer->setFocus();
    QTest::keyClick(outer, Qt::Key_Return);
    // Qt reports the keypad key as Key_Enter with KeypadModifier, a different key from the
    // Key_Return that the item names.
    QTest::keyClick(outer, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(closes, 2);
}

TEST_F(PopupMenuTest, AControlsMenuWorksOnlyInsideItAndWinsOverTheForms)
{
    PopupMenu formMenu("PopupMenu1", &form);
    PopupMenu panelMenu("PopupMenu2", panel);
    int formEnters = 0;
    int panelEnters = 0;
    int panelOnly = 0;
    // Both menus claim Return, and the panel lies within the form, so from inner both items are
    // candidates and the nearer menu has to win. F3 belongs to the panel's menu alone.
    formMenu.addItem("OK1", "OK", QKeySequence(Qt::Key_Return), [&] { ++formEnters; });
    panelMenu.addItem("Localizar1", "&Localizar", QKeySequence(Qt::Key_Return), [&] { ++panelEnters; });
    panelMenu.addItem("Pesquisar1", "&Pesquisar", QKeySequence(Qt::Key_F3), [&] { ++panelOnly; });
    ASSERT_TRUE(showActive(form));

    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_Return);
    QTest::keyClick(inner, Qt::Key_F3);
    EXPECT_EQ(panelEnters, 1);
    EXPECT_EQ(formEnters, 0);
    EXPECT_EQ(panelOnly, 1);

    // The panel is no ancestor of outer, so only the form's item answers Return: formEnters goes
    // from 0 to 1 while the panel's counters stay at 1.
    outer->setFocus();
    QTest::keyClick(outer, Qt::Key_Return);
    QTest::keyClick(outer, Qt::Key_F3);
    EXPECT_EQ(panelEnters, 1);
    EXPECT_EQ(formEnters, 1);
    EXPECT_EQ(panelOnly, 1) << "outside its scope a control's menu takes no key";

    // With the panel's item off, the form's takes the key again.
    panelMenu.item("Localizar1")->setEnabled(false);
    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_Return);
    EXPECT_EQ(formEnters, 2);
}

TEST_F(PopupMenuTest, AnErrorLeftByAnItemReachesTheUser)
{
    // Has to exist before the items run: it records the message that would otherwise open a modal
    // box and block the test.
    zepra::ui::ScriptedDialogs dialogs;
    PopupMenu menu("PopupMenu1", &form);
    QAction *failing = menu.addItem("Novo1", "&Novo", QKeySequence(Qt::Key_Insert),
                                    [] { throw std::runtime_error("Falhou ao inserir."); });
    QAction *silent = menu.addItem("Sair1", "&Sair", QKeySequence(Qt::Key_Escape),
                                   [] { throw zepra::ui::SilentAbort(); });
    // Neither exception may leave trigger(), or the test would end here. The runtime_error becomes
    // a message with its text and the SilentAbort becomes none, hence one message in all.
    failing->trigger();
    silent->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Falhou ao inserir.");
}

TEST_F(PopupMenuTest, ARightClickInTheScopeOpensTheMenu)
{
    PopupMenu menu("PopupMenu2", panel);
    menu.addItem("Localizar1", "&Localizar", QKeySequence(), [] {});
    ASSERT_TRUE(showActive(form));

    // sendEvent delivers at once, without the event loop, so the menu's visibility can be checked
    // on the next line.
    QContextMenuEvent outside(QContextMenuEvent::Mouse, QPoint(2, 2), outer->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(outer, &outside);
    EXPECT_FALSE(menu.isVisible());

    // The panel's own child passes the event up to the panel.
    QWidget *child = new QWidget(panel);
    panel->layout()->addWidget(child);
    // A child added to a window that is already shown stays hidden until it is shown itself.
    child->show();
    QContextMenuEvent inside(QContextMenuEvent::Mouse, QPoint(1, 1), child->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(child, &inside);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

} // namespace
