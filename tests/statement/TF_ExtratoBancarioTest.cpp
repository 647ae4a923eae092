#include "TestDatabase.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/statement/ExtratoBancarioList.h"
#include "src/statement/TF_ExtratoBancario.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace zepra;
using namespace zepra::statement;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor &colour, std::ostream *os)
{
    *os << colour.name().toStdString();
}
QT_END_NAMESPACE

namespace {

const QString kNaoPertence =
    QString::fromUtf8("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!");

// The list screen on a fresh demo database, shown and active, company 1;
// the account search answers from searchAnswer and keeps what it was asked.
class StatementScreen : public testing::Test {
protected:
    StatementScreen()
    {
        database.attach(testDb.connectionName());
        db::Query query(database);
        query.setSql(database.dialect().routineStatement("ZEPRA.PKG_ZEPRA.SET_EMPRESA", {":empresa"}));
        query.setParam("empresa", 1.0);
        query.execSql();
        screen = std::make_unique<TF_ExtratoBancario>(database, [this](const QStringList &sql) {
            searches.push_back(sql.join('\n'));
            return searchAnswer;
        });
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }

    // Types into the account edit and leaves it, as a user would.
    void typeAccount(const QString &numero)
    {
        screen->Edit_Conta->setFocus();
        screen->Edit_Conta->selectAll();
        QTest::keyClick(screen->Edit_Conta, Qt::Key_Delete);
        QTest::keyClicks(screen->Edit_Conta, numero);
        screen->AdrockDateTimeEdit1->setFocus();
    }

    // The demo statements of BB Centro (number 12345, also in another
    // agency: the search picks account 1) lie in November 2026.
    void showNovemberOfBbCentro()
    {
        screen->AdrockDateTimeEdit1->setDate(QDate(2026, 11, 1));
        screen->AdrockDateTimeEdit2->setDate(QDate(2026, 11, 30));
        searchAnswer = 1.0;
        typeAccount("12345");
        screen->B_Localiza->click();
    }

    QString cell(int row, int column) const
    {
        return screen->DBGrid1->model()->index(row, column).data().toString();
    }

    QColor textColour(int row) const
    {
        return screen->DBGrid1->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
    }

    void clickRow(int row)
    {
        ui::DataGrid *grid = screen->DBGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }

    TestDatabase testDb;
    db::Database database{host::kDataBase};
    QVariant searchAnswer;
    QStringList searches;
    std::unique_ptr<TF_ExtratoBancario> screen;
};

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
            typeAccount("");
        }
        ui::ScriptedDialogs dialogs;
        searches.clear();
        searchAnswer = c.searchAnswer;
        typeAccount(c.typed);

        ASSERT_EQ(searches.size(), c.searches);
        if (c.searches) {
            EXPECT_TRUE(searches.front().contains("12345")) << "the search lists only the typed number";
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
        EXPECT_EQ(screen->L_Banco->text() != "-", chosen);
        EXPECT_EQ(screen->Sequencial_Conta_Corrente().isNull(), !chosen);

        // Leaving the edit again without typing asks nothing more.
        ui::ScriptedDialogs again;
        screen->Edit_Conta->setFocus();
        screen->AdrockDateTimeEdit1->setFocus();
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

    // The selected row of the focused grid is drawn in white.
    clickRow(2);
    EXPECT_EQ(textColour(2), QColor(Qt::white));
    EXPECT_EQ(textColour(1), QColor(255, 0, 0));

    // A period that ends before it begins shows nothing.
    screen->AdrockDateTimeEdit1->setDate(QDate(2026, 11, 30));
    screen->AdrockDateTimeEdit2->setDate(QDate(2026, 11, 1));
    screen->B_Localiza->click();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_FALSE(screen->B_Exclui->isEnabled());
    EXPECT_FALSE(screen->B_DesfazerConciliacao->isEnabled());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(StatementScreen, ButtonsFollowTheCurrentStatement)
{
    showNovemberOfBbCentro();
    ASSERT_EQ(screen->DBGrid1->model()->rowCount(), 4);
    EXPECT_TRUE(screen->B_Novo->isEnabled());
    EXPECT_FALSE(screen->B_Importar->isEnabled()) << "after a reload import waits for a row to be chosen";

    const struct {
        const char *name;
        int row;
        const char *altera;
        bool exclui;
        bool importar;
        const char *importarCaption;
        bool wide;
        bool desfazerConciliacao;
    } cases[] = {
        {"open manual", 3, "&Altera", true, true, "I&mportar", false, false},
        {"reconciled manual", 0, "Det&alhes", false, false, nullptr, false, true},
        {"divergent imported", 1, "&Altera", true, true, "Desfazer I&mportar", true, true},
        {"open imported", 2, "&Altera", true, true, "Desfazer I&mportar", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickRow(c.row);
        ASSERT_EQ(screen->lista().MainTable.recNo(), c.row);
        EXPECT_EQ(screen->B_Altera->text(), c.altera);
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

    // Import on a manual statement is not there yet: the user is told so.
    clickRow(3);
    ui::ScriptedDialogs dialogs;
    screen->B_Importar->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Information);

    // Undo reconciliation, declined then accepted: the server reopens it.
    clickRow(1);
    const auto situacao = [this] {
        db::Query q(database);
        q.setSql("SELECT situacao FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = 2");
        q.open();
        return q.field(0).value().toString();
    };
    dialogs.clear();
    dialogs.queueAnswer(ui::Dialogs::No);
    screen->B_DesfazerConciliacao->click();
    EXPECT_EQ(situacao(), "D");
    dialogs.queueAnswer(ui::Dialogs::Yes);
    screen->B_DesfazerConciliacao->click();
    EXPECT_EQ(situacao(), "A");
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages().back().text, QString::fromUtf8("Deseja desfazer a conciliação?"));
    EXPECT_EQ(screen->DBGrid1->model()->rowCount(), 4) << "the list is reloaded";
}
