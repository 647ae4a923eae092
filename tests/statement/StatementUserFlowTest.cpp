#include "StatementUserFlowFixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QToolButton>
#include <functional>
#include "src/platform/ui/DBLookupComboBox.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/statement/ExtratoBancarioListagem.h"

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

// A number typed over the chosen account and not yet left: no command acts
// on the account being typed, nor on the selected statement of the old one,
// before the user has seen the new list. Bradesco (98765) holds one
// reconciled, imported statement; the selected one of BB Centro is open.
TEST_F(StatementUserFlow, CommandWithAPendingAccountShowsTheNewListFirst)
{
    const struct {
        const char *name;
        int selectedRow; // of BB Centro's four
        std::function<void(zepra::statement::TF_ExtratoBancario &)> command;
    } commands[] = {
        {"Exclui", 3, [](auto &s) { Flow::click(s.B_Exclui); }},
        {"Ctrl+Del", 3, [](auto &) { Flow::press(Qt::Key_Delete, Qt::ControlModifier); }},
        {"Desfazer Importar", 2, [](auto &s) { Flow::click(s.B_Importar); }},
        {"Desfazer Conciliação", 0, [](auto &s) { Flow::click(s.B_DesfazerConciliacao); }},
        {"Altera", 3, [](auto &s) { Flow::click(s.B_Altera); }},
        {"Imprime", 3, [](auto &s) { Flow::click(s.B_Print); }},
        {"Ctrl+P", 3, [](auto &) { Flow::press(Qt::Key_P, Qt::ControlModifier); }},
    };
    const QString reconciled = "SELECT situacao FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = 6";
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        showNovemberOfBbCentro();
        ASSERT_EQ(rowCount(), 4);
        clickRow(c.selectedRow);
        const std::size_t modalsBefore = flow.modals().size();

        clickAndRetype(screen->Edit_Conta, "98765");
        c.command(*screen);
        ASSERT_TRUE(flow.waitForAnswers());

        EXPECT_EQ(flow.modals().size(), modalsBefore) << "no question or window while the list changes";
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(screen->Sequencial_Conta_Corrente().toDouble(), 5.0);
        ASSERT_EQ(rowCount(), 1) << "the new account's list is shown";
        EXPECT_EQ(committed(statementCount(6)).toInt(), 1) << "the reconciled statement stays";
        EXPECT_EQ(committed(reconciled).toString(), "C");
        for (int id : {1, 3, 4})
            EXPECT_EQ(committed(statementCount(id)).toInt(), 1) << "BB Centro's statement " << id << " stays";
        EXPECT_FALSE(screen->B_Exclui->isEnabled()) << "a reconciled statement cannot be deleted";
    }
}

// The same number retyped over the chosen account is no change: the
// command acts on the selected statement, after its question.
TEST_F(StatementUserFlow, CommandAfterRetypingTheSameNumberActsOnTheSelection)
{
    showNovemberOfBbCentro();
    clickRow(3); // 06/11/2026, open and manual
    clickAndRetype(screen->Edit_Conta, "12345");
    flow.answerBox("Sim");
    Flow::click(screen->B_Exclui);
    ASSERT_TRUE(flow.waitForAnswers());
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(flow.boxTexts().value(0), QString::fromUtf8("Deseja excluir registro?"));
    EXPECT_EQ(committed(statementCount(4)).toInt(), 0) << "the selected statement is deleted";
    EXPECT_EQ(screen->Sequencial_Conta_Corrente().toDouble(), 1.0);
}

// The company is picked with the mouse or with the keyboard; the combo
// shows it, and the accounts typed or searched are that company's.
TEST_F(StatementUserFlow, CompanyPickedByMouseOrKeyboardIsKept)
{
    auto *combo = screen->DBLookupComboBox1;
    int company2 = -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toDouble() == 2.0)
            company2 = i;
    ASSERT_GE(company2, 0);
    const int company1 = combo->currentIndex();
    ASSERT_GE(company1, 0);
    ASSERT_NE(company1, company2);

    for (const bool byMouse : {true, false}) {
        SCOPED_TRACE(byMouse ? "mouse" : "keyboard");
        Flow::pickByMouse(combo, company1);
        ASSERT_EQ(combo->keyValue().toDouble(), 1.0);
        if (byMouse) {
            Flow::pickByMouse(combo, company2);
        } else {
            // Into the combo by the keyboard, from the period before it.
            Flow::click(screen->AdrockDateTimeEdit1);
            Flow::press(Qt::Key_Backtab, Qt::ShiftModifier);
            Flow::pickByKeyboard(combo, company2);
        }
        EXPECT_EQ(combo->currentIndex(), company2);
        EXPECT_EQ(combo->keyValue().toDouble(), 2.0);
        EXPECT_FALSE(combo->currentText().trimmed().isEmpty());

        // Sicredi Movimento, 123456, is company 2's.
        clickAndRetype(screen->Edit_Conta, "123456");
        Flow::press(Qt::Key_Tab);
        ASSERT_TRUE(flow.waitForAnswers());
        EXPECT_TRUE(flow.boxTexts().isEmpty()) << flow.boxTexts().join('\n').toStdString();
        EXPECT_EQ(screen->Sequencial_Conta_Corrente().toDouble(), 8.0);

        // The search lists company 2's two accounts; Enter in the grid takes one.
        int rows = -1;
        flow.onNextModal([&rows](QWidget &search) {
            auto *grid = search.findChild<zepra::ui::DataGrid *>(QStringLiteral("DBGrid1"));
            ASSERT_TRUE(grid);
            rows = grid->model()->rowCount();
            grid->setFocus();
            Flow::press(Qt::Key_Return);
        });
        Flow::click(screen->Edit_Conta);
        Flow::press(Qt::Key_F3);
        ASSERT_TRUE(flow.waitForAnswers());
        EXPECT_EQ(rows, 2);
        EXPECT_EQ(combo->keyValue().toDouble(), 2.0) << "the search left the company alone";
    }
}

// The period edits take a day as a person types it: after a click or
// Ctrl+A, as digits or with slashes; a day the month does not have is
// refused with "Data Inválida!" and the edit keeps the focus.
TEST_F(StatementUserFlow, PeriodDaysAreTakenAsTyped)
{
    auto *first = screen->AdrockDateTimeEdit1;
    const struct {
        const char *name;
        const char *shown; // the day the edit shows first
        int keys;          // before typing: 0 a click alone, 1 Ctrl+A, 2 Home
        const char *typed;
        QDate taken; // null: refused
    } cases[] = {
        {"click, slashes", "01/12/2026", 0, "01/11/2026", QDate(2026, 11, 1)},
        {"click, digits", "01/12/2026", 0, "28022026", QDate(2026, 2, 28)},
        {"Ctrl+A, digits", "01/12/2026", 1, "31072026", QDate(2026, 7, 31)},
        {"day 31 over a 30-day month", "30/11/2026", 0, "31072016", QDate(2016, 7, 31)},
        {"one-digit day and month", "30/11/2026", 1, "5/1/2026", QDate(2026, 1, 5)},
        {"typed over from the start", "30/11/2026", 2, "1512", QDate(2026, 12, 15)},
        {"typed over with its slashes", "30/11/2026", 2, "01/02/2027", QDate(2027, 2, 1)},
        {"day the month lacks", "30/11/2026", 0, "31/11/2026", QDate()},
        {"29 February of a common year", "30/11/2026", 1, "29022026", QDate()},
        {"too few digits", "30/11/2026", 0, "3011202", QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QDate before = QDate::fromString(c.shown, "dd/MM/yyyy");
        first->setDate(before);
        Flow::click(first);
        ASSERT_EQ(Flow::focused(), first);
        if (c.keys == 1)
            Flow::press(Qt::Key_A, Qt::ControlModifier);
        else if (c.keys == 2)
            Flow::press(Qt::Key_Home);
        Flow::type(c.typed);
        if (!c.taken.isValid())
            flow.answerBoxByKey(Qt::Key_Return);
        Flow::press(Qt::Key_Tab);
        ASSERT_TRUE(flow.waitForAnswers());
        QTest::qWait(20);
        if (c.taken.isValid()) {
            EXPECT_EQ(first->date(), c.taken);
            EXPECT_EQ(first->text(), c.taken.toString("dd/MM/yyyy"));
            EXPECT_NE(Flow::focused(), first) << "Tab left the edit";
        } else {
            ASSERT_FALSE(flow.modals().empty());
            EXPECT_EQ(flow.modals().back().text, QString::fromUtf8("Data Inválida!"));
            EXPECT_EQ(first->date(), before) << "the day stays what it was";
            EXPECT_EQ(Flow::focused(), first) << "the edit keeps the focus to be corrected";
            EXPECT_EQ(first->selectedText(), first->text()) << "what is typed next replaces it";
            Flow::type("01/12/2026");
            Flow::press(Qt::Key_Tab);
            EXPECT_EQ(first->date(), QDate(2026, 12, 1)) << "the corrected day is taken";
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The period typed is the one the list reads, when the last day is left.
TEST_F(StatementUserFlow, TypedPeriodIsTheOneListed)
{
    showNovemberOfBbCentro();
    ASSERT_EQ(rowCount(), 4);
    clickAndRetype(screen->AdrockDateTimeEdit1, "05112026");
    Flow::press(Qt::Key_Tab);
    clickAndRetype(screen->AdrockDateTimeEdit2, "05/11/2026");
    Flow::click(screen->Edit_Conta); // leaving the last day reloads
    ASSERT_EQ(Flow::focused(), screen->Edit_Conta) << "the click's target gets the focus";
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(cell(0, 1), "05/11/2026");
}

// Row commands follow a list that was closed without a reload.
TEST_F(StatementUserFlow, RowCommandsAreOffWithoutAList)
{
    // The account cleared by the user.
    showNovemberOfBbCentro();
    clickRow(3);
    ASSERT_TRUE(screen->B_Altera->isEnabled());
    ASSERT_TRUE(screen->B_Print->isEnabled());
    clickAndRetype(screen->Edit_Conta, "");
    Flow::press(Qt::Key_Tab);
    ASSERT_TRUE(flow.waitForAnswers());
    EXPECT_TRUE(screen->Sequencial_Conta_Corrente().isNull());
    for (QWidget *b : {static_cast<QWidget *>(screen->B_Altera), static_cast<QWidget *>(screen->B_Print),
                       static_cast<QWidget *>(screen->B_Exclui), static_cast<QWidget *>(screen->B_DesfazerConciliacao)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " after the account was cleared";

    // A reconciled statement ("Detalhes"), then a cancelled search.
    showNovemberOfBbCentro();
    clickRow(0);
    ASSERT_EQ(screen->B_Altera->text(), "Det&alhes");
    ASSERT_TRUE(screen->B_Altera->isEnabled());
    flow.onNextModal([](QWidget &) { Flow::press(Qt::Key_Escape); });
    Flow::click(screen->b_Conta);
    ASSERT_TRUE(flow.waitForAnswers());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(screen->B_Altera->isEnabled()) << "Detalhes on an empty list";
    EXPECT_FALSE(screen->B_Print->isEnabled());
}

// The listing's header gives the period its rows were read for.
TEST_F(StatementUserFlow, ListingHeaderIsThePeriodOfTheRows)
{
    showNovemberOfBbCentro();
    clickAndRetype(screen->AdrockDateTimeEdit1, "05/11/2026"); // not left: the list is not read again
    QDate headerFirst, headerLast;
    flow.onNextModal([&](QWidget &window) {
        headerFirst = screen->listagem().DataInicial;
        headerLast = screen->listagem().DataFinal;
        Flow::click(window.findChild<QWidget *>(QStringLiteral("B_Sair")));
    });
    Flow::press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(flow.waitForAnswers());
    ASSERT_EQ(rowCount(), 4);
    EXPECT_EQ(headerFirst, QDate(2026, 11, 1));
    EXPECT_EQ(headerLast, QDate(2026, 11, 30));
}

// The calendar beside a period day picks a day with the mouse and the keys.
TEST_F(StatementUserFlow, CalendarPicksAPeriodDay)
{
    auto *first = screen->AdrockDateTimeEdit1;
    first->setDate(QDate(2026, 11, 10));
    QToolButton *button = first->findChild<QToolButton *>();
    ASSERT_TRUE(button) << "the calendar button";
    Flow::click(button);
    QCalendarWidget *calendar = first->calendar();
    ASSERT_TRUE(calendar && QTest::qWaitFor([calendar] { return calendar->isVisible(); }, 2000));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 11, 10)) << "it opens on the day shown";
    Flow::press(Qt::Key_Right);
    Flow::press(Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(first->date(), QDate(2026, 11, 11));
    EXPECT_EQ(first->text(), "11/11/2026");
    EXPECT_EQ(Flow::focused(), first) << "back in the edit";
}

// The refusal of a day speaks the screen's language, in the period as in
// the editor's day.
TEST_F(StatementUserFlow, RefusedDaySpeaksTheScreensLanguage)
{
    zepra::i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    const struct {
        int language;
        const char *text;
    } languages[] = {{zepra::i18n::LanguageDispatcher::Spanish, "¡Fecha Inválida!"},
                     {zepra::i18n::LanguageDispatcher::English, "Invalid Date!"},
                     {zepra::i18n::LanguageDispatcher::Portuguese, "Data Inválida!"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.text);
        dispatcher.setActiveLanguage(l.language);
        clickAndRetype(screen->AdrockDateTimeEdit1, "31/11/2026");
        flow.answerBoxByKey(Qt::Key_Return);
        Flow::press(Qt::Key_Tab);
        ASSERT_TRUE(flow.waitForAnswers());
        EXPECT_EQ(flow.boxTexts().last(), QString::fromUtf8(l.text));
        Flow::type("01/11/2026");
        Flow::press(Qt::Key_Tab);
    }
}
