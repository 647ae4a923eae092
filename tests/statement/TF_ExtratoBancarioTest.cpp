/*
 * Checks the statement list screen: how an account is chosen by typing or searching, what the grid
 * shows for it, and which buttons the current row allows. The tests work through the shared
 * fixture, which types, clicks rows and records the account searches. A search is answered with
 * searchAnswer, a null value meaning that the user cancelled, so it is set before the action that
 * opens one. Several tests run a table of cases on one screen, so a round has to bring the screen
 * to a known start before it checks anything.
 */
#include "StatementScreenFixture.h"

#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/statement/ExtratoBancarioList.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <set>

using namespace zepra;
using namespace zepra::statement;

namespace {

// One text for two causes: a number that doesn't exist and an account of another company.
const QString kNaoPertence =
    QString::fromUtf8("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!");

} // namespace

TEST_F(StatementScreen, TypedAccountNumberChoosesTheAccountOrSaysWhyNot)
{
    struct Case {
        const char *name;
        QString typed;
        QVariant searchAnswer;
        int searches;         // times the account search opened
        QString accountName;  // "-": none chosen
        QString edit;         // the account edit afterwards
        bool novo;
        QString message;      // the error shown; empty: none
    };
    // An unambiguous number is taken without a search; 12345 exists in two agencies, so a search
    // opens and its answer decides. A refused number empties the edit, a cancelled search leaves a
    // single blank.
    const Case cases[] = {
        {"one account of the company", "13004567", {}, 0, QString::fromUtf8("Santander Cobrança"), "13004567", true, {}},
        {"no such number", "555", {}, 0, "-", "", false, kNaoPertence},
        {"account of the other company", "77001", {}, 0, "-", "", false, kNaoPertence},
        {"number in two agencies, one picked", "12345", 2.0, 1, QString::fromUtf8("Conta Arrecadação BB Batel"),
         "12345", true, {}},
        {"number in two agencies, search cancelled", "12345", QVariant(), 1, "-", " ", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // No account chosen before: an unknown number keeps the one chosen before.
            ui::ScriptedDialogs none;
            // Its own recorder takes whatever this reset reports, so the case's recorder below
            // starts empty.
            typeAccount("");
        }
        ui::ScriptedDialogs dialogs;
        // Cleared after the reset, so that only searches caused by the typed number are counted.
        searches.clear();
        searchAnswer = c.searchAnswer;
        typeAccount(c.typed);

        ASSERT_EQ(searches.size(), c.searches);
        if (c.searches) {
            // The search offers just the two accounts of that number.
            db::Query offered(database);
            // Runs the statement the search was given, so the check is on the rows it offers and
            // not on its wording; the set makes their order irrelevant.
            offered.setSql(searches.front());
            offered.open();
            std::set<double> ids;
            for (offered.first(); !offered.eof(); offered.next())
                ids.insert(offered.fieldByName("ID").asFloat());
            EXPECT_EQ(ids, (std::set<double>{1.0, 2.0})) << searches.front().toStdString();
        }
        EXPECT_EQ(screen->L_ContaCorrente->text(), c.accountName);
        EXPECT_EQ(screen->Edit_Conta->text(), c.edit);
        EXPECT_EQ(screen->B_Novo->isEnabled(), c.novo);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().empty());
        } else {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Error);
            EXPECT_EQ(dialogs.messages().front().text, c.message);
            EXPECT_EQ(QApplication::focusWidget(), screen->Edit_Conta);
        }
        const bool chosen = c.accountName != "-";
        // The bank label and the account's sequential must agree with the account name, so that
        // neither is left over from an earlier choice.
        EXPECT_EQ(screen->L_Banco->text() != "-", chosen);
        EXPECT_EQ(screen->Sequencial_Conta_Corrente().isNull(), !chosen);

        // Leaving the edit again without typing asks nothing more.
        ui::ScriptedDialogs again;
        screen->Edit_Conta->setFocus();
        screen->AdrockDateTimeEdit1->setFocus();
        // Moving the focus in and out must not search again. Only the cancelled case reports
        // something: its edit holds a blank, which is checked on leaving and gives one message.
        EXPECT_EQ(searches.size(), c.searches);
        EXPECT_EQ(again.messages().size(), c.typed == "12345" && !chosen ? 1u : 0u)
            << "a blank left by a cancelled search is checked once";
    }
}

TEST_F(StatementScreen, F3AndTheSearchButtonListTheCompanysActiveAccounts)
{
    ui::ScriptedDialogs dialogs;
    const struct {
        const char *name;
        std::function<void()> open;
    } ways[] = {
        {"F3 in the account edit", [this] { QTest::keyClick(screen->Edit_Conta, Qt::Key_F3); }},
        {"b_Conta", [this] { screen->b_Conta->click(); }},
    };
    // The second opening in each round is cancelled with an account already chosen, and that
    // choice must be dropped, unlike with an unknown typed number, which keeps the account.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        searches.clear();
        screen->Edit_Conta->setFocus();
        searchAnswer = 3.0; // Santander Cobrança
        way.open();
        ASSERT_EQ(searches.size(), 1);
        EXPECT_TRUE(searches.front().contains("c.ativa = 'S'")) << searches.front().toStdString();
        EXPECT_EQ(screen->Edit_Conta->text(), "13004567");
        EXPECT_EQ(screen->L_ContaCorrente->text(), QString::fromUtf8("Santander Cobrança"));
        EXPECT_TRUE(screen->B_Novo->isEnabled());

        // Cancelled: a single blank, the labels emptied.
        searchAnswer = QVariant();
        way.open();
        EXPECT_EQ(screen->Edit_Conta->text(), " ");
        EXPECT_EQ(screen->L_ContaCorrente->text(), "-");
        EXPECT_EQ(screen->L_Agencia->text(), "-");
        EXPECT_FALSE(screen->B_Novo->isEnabled());
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StatementScreen, GridShowsThePeriodsStatementsInTheirStateColours)
{
    ui::ScriptedDialogs dialogs;
    showNovemberOfBbCentro();
    ASSERT_EQ(screen->L_ContaCorrente->text(), "Conta Movimento BB Centro");

    ui::DataGrid *grid = screen->DBGrid1;
    const QStringList titles = {"Origem", "Data", QString::fromUtf8("Lançamentos"), QString::fromUtf8("Total Débito"),
                                QString::fromUtf8("Total Crédito"), QString::fromUtf8("Situação"),
                                QString::fromUtf8("Data Criação"), QString::fromUtf8("Usuário Criação"),
                                QString::fromUtf8("Dt Conciliação"), QString::fromUtf8("Usuário Conciliação")};
    ASSERT_EQ(grid->columnCountShown(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(grid->columnTitle(i), titles[i]);
        const auto alignment = grid->model()->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_TRUE(alignment.testFlag(Qt::AlignHCenter)) << titles[i].toStdString();
    }

    // In grid order: green for reconciled, red for divergent, blue for open; the origin plays no
    // part in the colour.
    const struct {
        QString origem, situacao;
        QColor colour;
    } rows[] = {
        {"Manual", "Conciliado", QColor(0, 128, 0)},
        {QString::fromUtf8("Automático"), "Divergente", QColor(255, 0, 0)},
        {QString::fromUtf8("Automático"), "Aberto", QColor(0, 0, 255)},
        {"Manual", "Aberto", QColor(0, 0, 255)},
    };
    ASSERT_EQ(grid->model()->rowCount(), int(std::size(rows)));
    for (int r = 0; r < int(std::size(rows)); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(r, 0), rows[r].origem);
        EXPECT_EQ(cell(r, 5), rows[r].situacao);
        EXPECT_EQ(textColour(r), rows[r].colour);
    }
    EXPECT_TRUE(cell(0, 1).contains("03/11/2026") || cell(0, 1).contains("2026-11-03")) << cell(0, 1).toStdString();

    // The selected cell of the focused grid shows white text on the
    // highlight; the other cells of its row keep their state's colour.
    clickRow(2);
    // The highlight depends on the focus, so the pixel checks need it. textColour still gives blue
    // for row 2 afterwards: selecting a cell changes how it is painted, not the row's own colour.
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_EQ(textColour(2), QColor(0, 0, 255));
    EXPECT_EQ(textColour(1), QColor(255, 0, 0));
    const QImage image = grid->viewport()->grab().toImage();
    // Counts the pixels of one cell that pass a test, leaving out a 2-pixel edge so that grid
    // lines and a focus frame don't count.
    const auto pixelsOf = [&](int row, int column, const std::function<bool(QColor)> &test) {
        const QRect cellRect = grid->visualRect(grid->model()->index(row, column)).adjusted(2, 2, -2, -2);
        int count = 0;
        for (int y = cellRect.top(); y <= cellRect.bottom(); ++y)
            for (int x = cellRect.left(); x <= cellRect.right(); ++x)
                count += test(image.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    // Wide limits let in the softened edges of drawn text: pure blue (0, 0, 255) passes, while
    // white fails on its red and green.
    const auto blueText = [](QColor c) { return c.blue() > 150 && c.red() < 90 && c.green() < 90; };
    const auto white = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; };
    EXPECT_GT(pixelsOf(2, 0, blueText), 10) << "the current row's other cells stay readable";
    EXPECT_GT(pixelsOf(2, 1, white), 10) << "white text on the selected cell";
    // White pixels alone could be plain background, so the selected cell must also have fewer of
    // them than its unhighlighted neighbour in the row.
    EXPECT_LT(pixelsOf(2, 1, white), pixelsOf(2, 0, white)) << "the selected cell is highlighted";

    // A period that ends before it begins shows nothing.
    screen->AdrockDateTimeEdit1->setDate(QDate(2026, 11, 30));
    screen->AdrockDateTimeEdit2->setDate(QDate(2026, 11, 1));
    screen->B_Localiza->click();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // With no rows there is no current statement for these buttons to act on.
    EXPECT_FALSE(screen->B_Exclui->isEnabled());
    EXPECT_FALSE(screen->B_DesfazerConciliacao->isEnabled());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StatementScreen, ButtonsFollowTheCurrentStatement)
{
    // Bradesco (98765) and Itaú (45678) get an open manual statement beside
    // their one of November, so that choosing theirs is a change of row.
    database.execute("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                     " data_movimento, situacao, origem) VALUES (101, 5, '2026-11-20', 'A', 'M')");
    database.execute("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                     " data_movimento, situacao, origem) VALUES (102, 6, '2026-11-20', 'A', 'M')");
    // State and origin decide together: in these cases only a reconciled statement can't be
    // deleted and opens as details; an imported one that isn't reconciled offers to undo its
    // import, with a wider button; reconciliation can be undone unless the statement is open. Rows
    // count from zero.
    const struct {
        const char *name;
        const char *account;
        int rows;
        int row;
        const char *altera;
        bool exclui;
        bool importar;
        // Null leaves the caption unchecked, as in the reconciled cases, where import is off.
        const char *importarCaption;
        bool wide;
        bool desfazerConciliacao;
    } cases[] = {
        {"open manual", "12345", 4, 3, "&Altera", true, true, "I&mportar", false, false},
        {"open imported", "12345", 4, 2, "&Altera", true, true, "Desfazer I&mportar", true, false},
        {"divergent imported", "12345", 4, 1, "&Altera", true, true, "Desfazer I&mportar", true, true},
        {"divergent manual", "45678", 2, 0, "&Altera", true, true, "I&mportar", false, true},
        {"reconciled manual", "12345", 4, 0, "Det&alhes", false, false, nullptr, false, true},
        {"reconciled imported", "98765", 2, 0, "Det&alhes", false, false, nullptr, false, true},
    };
    ui::ScriptedDialogs dialogs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for 12345, which two agencies share; the other numbers are found without a
        // search.
        searchAnswer = 1.0; // BB Centro, when the number is in two agencies
        showNovemberOf(c.account);
        ASSERT_EQ(rowCount(), c.rows);
        EXPECT_TRUE(screen->B_Novo->isEnabled());
        EXPECT_FALSE(screen->B_Importar->isEnabled()) << "after a reload import waits for a row to be chosen";

        // Another row first, so that choosing the case's row changes it.
        clickRow(c.row == c.rows - 1 ? 0 : c.rows - 1);
        // The click before went to the last row, or to row 0 when the case is the last one: for
        // row 3 of 4 it is 0 then 3, for row 1 it is 3 then 1.
        clickRow(c.row);
        ASSERT_EQ(screen->lista().MainTable.recNo(), c.row);
        EXPECT_EQ(screen->B_Altera->text(), c.altera);
        EXPECT_EQ(screen->Altera1->text(), c.altera);
        EXPECT_TRUE(screen->B_Altera->isEnabled());
        EXPECT_EQ(screen->B_Exclui->isEnabled(), c.exclui);
        EXPECT_EQ(screen->Exclui1->isEnabled(), c.exclui);
        EXPECT_EQ(screen->B_Importar->isEnabled(), c.importar);
        if (c.importarCaption) {
            EXPECT_EQ(screen->B_Importar->text(), c.importarCaption);
        }
        EXPECT_EQ(screen->B_Importar->width() >= 110, c.wide);
        EXPECT_EQ(screen->B_DesfazerConciliacao->isEnabled(), c.desfazerConciliacao);
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(StatementScreen, ImportOnAManualStatementSaysItIsNotThereYet)
{
    showNovemberOfBbCentro();
    clickRow(0);
    // Import is enabled by a change of row, so row 0 is clicked first.
    clickRow(3); // open, manual
    ASSERT_TRUE(screen->B_Importar->isEnabled());
    // Created after the list is loaded, so only the message of the import click is recorded; the
    // list must stay at four rows.
    ui::ScriptedDialogs dialogs;
    screen->B_Importar->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Information);
    EXPECT_EQ(rowCount(), 4);
}
