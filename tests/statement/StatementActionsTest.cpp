/*
 * Checks which commands the statement list offers for its current row, and what undoing an import
 * or a reconciliation leaves in the database. The tests choose an account and period, move the
 * cursor of the list's MainTable to a row, and then read botoes() or call an action, which works
 * on that row. Results of successful actions are read back over a second connection, so that they
 * count only once committed. StatementCommands calls the button functions directly, without a
 * list.
 */
#include "StatementListFixture.h"

#include "src/platform/db/Field.h"

using namespace zepra;
using namespace zepra::statement;

namespace {

// The button states wanted for a row: altera is a caption, the other commands are enabled flags.
struct Expected {
    bool exclui;
    QString altera;
    bool desfazerConciliacao;
    bool importar;
    QString importarCaption; // checked when importar
    int width;               // checked when importar
};

} // namespace

// The command states of each demo statement, found by its state and origin.
TEST_F(StatementList, CommandsFollowTheCurrentStatement)
{
    struct Case {
        const char *name;
        double company;
        QString account;
        QString situacao;
        QString origem; // "" for a null origin
        bool noDelete;
        Expected expected;
    };
    // The caption follows the origin: "A" gives the undo text with width 110, "M" or none the
    // plain one with width 57. State "C" switches importar and exclui off, and "C" and "D" allow
    // undoing the reconciliation. Without the delete right an automatic statement loses its import
    // undo too.
    const Case cases[] = {
        {"open manual", 1, "12345", "A", "M", false, {true, "&Altera", false, true, "I&mportar", 57}},
        {"open automatic", 1, "12345", "A", "A", false, {true, "&Altera", false, true, "Desfazer I&mportar", 110}},
        {"divergent automatic", 1, "12345", "D", "A", false, {true, "&Altera", true, true, "Desfazer I&mportar", 110}},
        {"divergent manual", 1, "45678", "D", "M", false, {true, "&Altera", true, true, "I&mportar", 57}},
        {"reconciled manual", 1, "12345", "C", "M", false, {false, "Det&alhes", true, false, {}, 0}},
        {"reconciled automatic", 1, "98765", "C", "A", false, {false, "Det&alhes", true, false, {}, 0}},
        {"open without origin", 2, "123456", "A", "", false, {true, "&Altera", false, true, "I&mportar", 57}},
        {"open automatic, no delete right", 1, "12345", "A", "A", true, {false, "&Altera", false, false, {}, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, so that rights, account and button states of the case before
        // cannot carry over.
        list = std::make_unique<ExtratoBancarioList>(database);
        list->setDireitos(false, c.noDelete);
        list->FormShow();
        list->setPeriodo(QDate(2026, 11, 1), QDate(2026, 11, 30));
        list->setCodigoEmpresa(c.company);
        list->Edit_ContaChange(c.account);
        if (list->Edit_ContaExit().resultado == ValidacaoConta::Resultado::Duplicada)
            list->contaPesquisada(1.0); // BB Centro holds the states of the demo
        // A reference to the list's own table: moving this cursor changes the current statement,
        // and botoes() follows it.
        db::Query &rows = list->MainTable;
        ASSERT_FALSE(rows.isEmpty());
        // Right after the reload the import waits for a row to be chosen.
        EXPECT_FALSE(list->botoes().importar.enabled);

        bool found = false;
        // Leaving the loop on a match keeps the cursor on that row, which the button checks below
        // rely on.
        for (rows.first(); !rows.eof(); rows.next()) {
            if (rows.fieldByName("SITUACAO").asString() == c.situacao
                && rows.fieldByName("ORIGEM").asString() == c.origem) {
                found = true;
                break;
            }
        }
        // Ends the whole test, not just this case, since the buttons would belong to no wanted
        // row.
        ASSERT_TRUE(found);
        const BotoesExtrato &b = list->botoes();
        EXPECT_EQ(b.exclui, c.expected.exclui);
        EXPECT_EQ(b.alteraCaption, c.expected.altera);
        EXPECT_EQ(b.desfazerConciliacao, c.expected.desfazerConciliacao);
        EXPECT_EQ(b.importar.enabled, c.expected.importar);
        // Cases with the import disabled carry only fillers for caption and width.
        if (c.expected.importar) {
            EXPECT_EQ(b.importar.caption, c.expected.importarCaption);
            EXPECT_EQ(b.importar.width, c.expected.width);
        }
    }
}

// State and origin are those of the "open automatic" case, where the import is enabled; an empty
// bank text or a bare dash must keep it disabled, both for a row and after a reload, while
// deleting stays possible.
TEST(StatementCommands, NoBankShownNoImport)
{
    for (const char *banco : {"", "-", " - "}) {
        BotoesExtrato b;
        botoesDaLinha(b, "A", "A", false, banco);
        EXPECT_TRUE(b.exclui);
        EXPECT_FALSE(b.importar.enabled) << banco;
        botoesAposRecarregar(b, false, banco);
        EXPECT_FALSE(b.importar.enabled) << banco;
    }
    // The counterpart on fresh buttons: with a bank text the same reload call enables the import,
    // so the refusals above come from the bank text alone.
    BotoesExtrato b;
    botoesAposRecarregar(b, false, "341");
    EXPECT_TRUE(b.importar.enabled);
    EXPECT_EQ(b.importar.caption, "I&mportar");
}

TEST_F(StatementList, UndoImportRemovesTheAutomaticStatementAndCommits)
{
    showNovember(1, "12345");
    list->contaPesquisada(1.0);
    db::Query &rows = list->MainTable;
    // The undo takes no argument and acts on the current row, so the cursor must stand on
    // statement 3 first.
    ASSERT_TRUE(rows.locate("ID_EXTRATO_BANCARIO", 3.0)); // open, imported, 5 November
    ASSERT_EQ(list->botoes().importar.caption, "Desfazer I&mportar");
    // Without entries beforehand, the zero count at the end would prove nothing about their
    // removal.
    ASSERT_GT(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 3").toInt(), 0);
    const int before = rows.recordCount();

    // Asked before the undo, because the question takes its date from the row that is about to go.
    EXPECT_EQ(list->perguntaDesfazerImportacao(),
              "Deseja desfazer a importação do arquivo de extrato bancário do dia : 05/11/2026 ?");
    const ResultadoAcao r = list->desfazerImportacao();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.mensagem, "Exclusão do extrato bancário concluído! ");
    EXPECT_FALSE(database.inTransaction());

    // Gone for every session, entries included, and the list reloaded.
    db::Database other{"Other"};
    // A separate connection does not see uncommitted work of the first, so finding nothing there
    // shows that the deletion was committed.
    other.attach(testDb.openAnotherConnection());
    db::Query count(other);
    // Counts cannot be negative, so a sum of 0 means that both the statement and its entries are
    // gone.
    count.setSql("SELECT (SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = 3)"
                 " + (SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 3)");
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 0);
    // Exactly one row fewer: the list was reloaded and the other statements are still in it.
    EXPECT_EQ(rows.recordCount(), before - 1);
    EXPECT_FALSE(rows.locate("ID_EXTRATO_BANCARIO", 3.0));
}

// Both undos must fail and change nothing. They differ in the message: the reconciled statement
// brings one back, the manual one fails with an empty message.
TEST_F(StatementList, UndoImportKeepsWhatItMayNotRemove)
{
    struct Case {
        const char *name;
        QString account;
        QString situacao, origem;
        bool serverAsked; // the server's refusal comes back as the message
    };
    const Case cases[] = {
        {"reconciled automatic", "98765", "C", "A", true},
        {"open manual", "12345", "A", "M", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        showNovember(1, c.account);
        db::Query &rows = list->MainTable;
        bool found = false;
        for (rows.first(); !rows.eof(); rows.next()) {
            // Set anew for each row, so after the loop it is true only if the loop stopped on a
            // match.
            found = rows.fieldByName("SITUACAO").asString() == c.situacao
                    && rows.fieldByName("ORIGEM").asString() == c.origem;
            if (found)
                break;
        }
        ASSERT_TRUE(found);
        // Id and entry count are taken before the attempt, so the checks afterwards do not depend
        // on where the cursor then stands.
        const double id = rows.fieldByName("ID_EXTRATO_BANCARIO").asFloat();
        const int entries =
            scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = :id", id).toInt();
        const ResultadoAcao r = list->desfazerImportacao();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(!r.mensagem.isEmpty(), c.serverAsked);
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = :id", id).toInt(),
                  1);
        EXPECT_EQ(
            scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = :id", id).toInt(),
            entries);
    }
}

// Runs the undo twice, alone and within a transaction the host has already opened. The first pass
// commits its change, so the data needs a second reconciled or divergent statement for the other
// pass.
TEST_F(StatementList, UndoReconciliationReopensTheStatement)
{
    struct Case {
        const char *name;
        bool hostTransaction;
    };
    for (const Case c : {Case{"own transaction", false}, Case{"inside the host's transaction", true}}) {
        SCOPED_TRACE(c.name);
        showNovember(1, "12345");
        list->contaPesquisada(1.0);
        db::Query &rows = list->MainTable;
        // Looks for "D" only when no "C" is left; either way the cursor stands on the row to be
        // reopened.
        ASSERT_TRUE(rows.locate("SITUACAO", "C") || rows.locate("SITUACAO", "D"));
        const double id = rows.fieldByName("ID_EXTRATO_BANCARIO").asFloat();
        EXPECT_TRUE(list->botoes().desfazerConciliacao);
        EXPECT_EQ(ExtratoBancarioList::perguntaDesfazerConciliacao(), "Deseja desfazer a conciliação?");

        if (c.hostTransaction) {
            database.startTransaction();
            // A pending change to an unrelated table, used below to see what the undo does with
            // the host's work.
            database.execute("UPDATE zepra_fis.empresa SET nome_fantasia = 'Pendente' WHERE codigo_empresa = 2");
        }
        const ResultadoAcao r = list->desfazerConciliacao();
        EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
        // No transaction may remain open in either pass, so the undo also ends the one the host
        // began.
        EXPECT_FALSE(database.inTransaction());

        db::Database other{"Other"};
        other.attach(testDb.openAnotherConnection());
        db::Query read(other);
        read.setSql("SELECT situacao, data_conciliacao, usuario_conciliacao FROM zepra_fin.extrato_bancario"
                    " WHERE id_extrato_bancario = :id");
        read.setParam("id", id);
        read.open();
        ASSERT_EQ(read.recordCount(), 1);
        // Reopening means state "A" again with both the date and the user of the reconciliation
        // cleared to null.
        EXPECT_EQ(read.field(0).asString(), "A");
        EXPECT_TRUE(read.field(1).isNull());
        EXPECT_TRUE(read.field(2).isNull());
        if (c.hostTransaction) {
            // What the host had pending is committed with it.
            read.close();
            read.setSql("SELECT nome_fantasia FROM zepra_fis.empresa WHERE codigo_empresa = 2");
            read.open();
            // Read over the second connection, so the new name appears only if the host's update
            // was committed.
            EXPECT_EQ(read.field(0).asString(), "Pendente");
        }
        // Reloaded: the row shows its new state.
        ASSERT_TRUE(rows.locate("ID_EXTRATO_BANCARIO", id));
        EXPECT_EQ(rows.fieldByName("DESCRICAO_SITUACAO").asString(), "Aberto");
        other.detach();
    }
}
