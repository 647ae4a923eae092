#include "StatementUserFlowFixture.h"

#include <QLabel>

using namespace zepra;
using Flow = zepra::test::UserFlow;

namespace {

QString statementCount(int id)
{
    return QString("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = %1").arg(id);
}

} // namespace

// The account search's word search, started from the keyboard or with the
// mouse, finds the account by the start of its number and takes it.
TEST_F(StatementUserFlow, AccountSearchFindsTheTypedWords)
{
    const struct {
        const char *name;
        bool byMouse;
    } ways[] = {{"F3, typed, Enter", false}, {"button, typed, Localizar", true}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        flow.onNextModal([&](QWidget &search) {
            auto *words = search.findChild<QLineEdit *>(QStringLiteral("Word_Search"));
            ASSERT_TRUE(words);
            ASSERT_EQ(Flow::focused(), words) << "the search starts in its word edit";
            EXPECT_EQ(words->selectedText(), words->text()) << "the last word is typed over";
            Flow::type("45");
            if (way.byMouse)
                Flow::click(search.findChild<QWidget *>(QStringLiteral("B_Localiza")));
            else
                Flow::press(Qt::Key_Return);
        });
        if (way.byMouse) {
            Flow::click(screen->b_Conta);
        } else {
            Flow::click(screen->Edit_Conta);
            Flow::press(Qt::Key_F3);
        }
        ASSERT_TRUE(flow.waitForAnswers());
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(screen->Sequencial_Conta_Corrente().toDouble(), 6.0) << "Itaú, number 45678";
        EXPECT_EQ(screen->Edit_Conta->text(), "45678");
        EXPECT_EQ(screen->L_Banco->text(), "341");
    }
}

// A number typed over the chosen account and not yet left: the command the
// user clicks does not act on the account being typed, nor on the selected
// statement of the old one, before the user has seen the new list.
TEST_F(StatementUserFlow, CommandWithAPendingAccountShowsTheNewListFirst)
{
    showNovemberOfBbCentro();
    ASSERT_EQ(rowCount(), 4);
    clickRow(3); // 06/11/2026, open and manual: deletable

    clickAndRetype(screen->Edit_Conta, "98765"); // Bradesco: one reconciled statement
    Flow::click(screen->B_Exclui);
    EXPECT_TRUE(flow.modals().size() == 1u) << "no question while the list changes";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    EXPECT_EQ(screen->Sequencial_Conta_Corrente().toDouble(), 5.0);
    ASSERT_EQ(rowCount(), 1) << "the new account's list is shown";
    EXPECT_EQ(committed(statementCount(6)).toInt(), 1) << "the reconciled statement stays";
    EXPECT_EQ(committed(statementCount(4)).toInt(), 1) << "the old selection stays";
    EXPECT_FALSE(screen->B_Exclui->isEnabled()) << "a reconciled statement cannot be deleted";
}
