/*
 * Drives the item editor of a bank statement against the demo database and checks what it refuses,
 * where it sends the focus, which lookups it opens and what it writes. A test opens a statement
 * with abre or novo, starts an entry, sets its fields, then calls colunaMudou, pesquisaColuna or
 * gravaItem. Refusals arrive in recusas, focus moves in focos and lookups in pesquisas, while
 * resposta must be set before a lookup because it is the answer the lookup returns. Stored values
 * are read with gravado over a second connection, so uncommitted changes do not show up there.
 * Table-driven tests run their cases on one fixture, so recorded state is cleared and open edits
 * are cancelled between cases.
 */
#include "EditorFixture.h"
#include "src/platform/db/DbError.h"
#include "src/statement/ExtratoBancarioDetalheSql.h"

#include <limits>

using namespace zepra;
using namespace zepra::statement;
using Kind = ui::Dialogs::Kind;

namespace {

// Both gravaItem and b_ModificaClick are expected to refuse with this one text. The comparison is
// exact, so the literal has to match the editor's message down to the last character.
const QString kQuandoAutomatico = QString::fromUtf8(
    "Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo tipo de Espécie do Histórico "
    "anterior. Verifique!");

} // namespace

// --- A new entry -------------------------------------------------------------

TEST_F(EditorRules, NewEntryOfANewStatementSavesTheStatementFirstAndTakesItsDefaults)
{
    novo(1, "12345");
    EXPECT_TRUE(detalhe->dataEditavel()) << "a new statement without entries takes its day";
    // The id is already assigned while the statement is still an unposted insert. It is kept here
    // so the query below can look for exactly this row after the first add.
    const double statement = list->MainTable.fieldByName("ID_EXTRATO_BANCARIO").asFloat();
    EXPECT_EQ(detalhe->tag(), 0);

    // Adding an entry to an unsaved statement has to go through gravaExtrato first, because the
    // entry carries the statement's id. That hook posts, applies, commits and puts the statement
    // back into edit, and after it the new entry is opened.
    detalhe->b_AdicionaClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = :id", statement)
                  .toInt(),
              1)
        << "the statement exists before its first entry";
    EXPECT_FALSE(detalhe->dataEditavel()) << "the day was written with the statement";
    ASSERT_EQ(item().state(), db::Query::State::Insert);
    // The number depends on where the demo data leaves the sequence, so drawing another item id
    // earlier in this test would shift it. The gravado(22, ...) calls further down rely on the
    // same number.
    EXPECT_EQ(get("ID_EXTRATO_BANCARIO_ITEM").toDouble(), 22.0) << "next of ZEPRA_FIN.SQ_EXTRATO_BANCARIO_ITEM";
    EXPECT_EQ(get("ID_EXTRATO_BANCARIO").toDouble(), statement);
    EXPECT_EQ(get("ORIGEM").toString(), "M");
    EXPECT_EQ(get("DESC_ORIGEM").toString(), "Manual");
    for (const char *vazio : {"CODIGO_HISTORICO_BANCARIO", "DOCUMENTO", "VALOR", "CODIGO_ESPECIE_MOVIMENTO",
                              "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "CODIGO_CLIENTE"})
        EXPECT_TRUE(get(vazio).isNull()) << vazio;
    ASSERT_FALSE(focos.empty());
    EXPECT_EQ(focos.back(), ColunaItem::Historico);
    EXPECT_FALSE(detalhe->somenteLeitura(ColunaItem::Historico));
    EXPECT_FALSE(detalhe->somenteLeitura(ColunaItem::Valor));
    EXPECT_EQ(detalhe->tag(), 1) << "the grid may append from now on";

    // The history's lookup fills the entry and passes on to the document.
    resposta = 1.0;
    // The hook answers with resposta, here history 1, and pesquisaColuna has to write that code
    // and then fill the dependent fields itself: species DEP, commitment 101, cost object 10 and a
    // dot as the document. No colunaMudou call is involved.
    detalhe->pesquisaColuna(ColunaItem::Historico);
    ASSERT_EQ(pesquisas.size(), 1u);
    EXPECT_EQ(pesquisas[0].resultField, 1);
    EXPECT_EQ(pesquisas[0].defaultField, 2) << "the description, by Contendo";
    EXPECT_EQ(pesquisas[0].defaultOperator, 3);
    EXPECT_EQ(get("DESCRICAO").toString(), QString::fromUtf8("DEPÓSITO EM DINHEIRO"));
    EXPECT_EQ(get("CODIGO_ESPECIE_MOVIMENTO").toString(), "DEP");
    EXPECT_EQ(get("DOCUMENTO").toString(), ".");
    EXPECT_EQ(get("CODIGO_EMPENHO").toDouble(), 101.0);
    EXPECT_EQ(get("CODIGO_OBJETO_CUSTO").toDouble(), 10.0);
    EXPECT_EQ(focos.back(), ColunaItem::Documento);
    EXPECT_TRUE(recusas.empty());

    // Posted, it is written at once with its value cut to cents and no origin.
    set("VALOR", 150.456);
    detalhe->gravaItem();
    EXPECT_TRUE(recusas.empty()) << ultimaRecusa().toStdString();
    EXPECT_EQ(item().state(), db::Query::State::Browse);
    EXPECT_FALSE(item().updatesPending());
    // The third decimal is rounded, not dropped: 150.456 becomes 150.46, where truncation would
    // give 150.45. The next check makes sure the open dataset holds the rounded number too, so
    // grid and table do not drift apart.
    EXPECT_EQ(gravado(22, "valor").toDouble(), 150.46);
    EXPECT_EQ(get("VALOR").toDouble(), 150.46) << "the grid shows what was written";
    // The M seen in ORIGEM during the insert is a display value; the column itself stays null.
    // Code that looks for manual entries in the table therefore has to expect null there.
    EXPECT_TRUE(gravado(22, "origem").isNull());
    EXPECT_EQ(gravado(22, "codigo_historico_bancario").toDouble(), 1.0);
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(EditorRules, AChosenHistoryFillsSpeciesOnlyWhenEmptyAndAlwaysCommitmentAndCostObject)
{
    // especieAntes is typed before the lookup and applies to new entries alone. The remaining
    // fields after historico are the values expected once the history has been chosen.
    struct Case {
        const char *name;
        double entry; // 0: a new entry
        QString especieAntes;
        double historico;
        QString especie, documento;
        QVariant empenho, objeto;
    };
    const QVariant nulo;
    // History 5 shows the difference between the fields. On a new entry it brings species PAY,
    // commitment 202 and object 20; on entry 10 the species REC and document 34125 stay, yet
    // commitment and object are still replaced by 202 and 20. History 3 has no defaults, so entry
    // 11 loses both instead of keeping its former ones.
    const Case cases[] = {
        {"new entry, no species", 0, {}, 5, "PAY", ".", 202.0, 20.0},
        {"new entry with a species", 0, "CRE", 6, "CRE", {}, 102.0, nulo},
        {"posted entry, other history", 10, {}, 5, "REC", "34125", 202.0, 20.0},
        {"history without defaults clears them", 11, {}, 3, "DEB", "COPEL 11/2026", nulo, nulo},
    };
    abre(1, "12345", 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.entry == 0) {
            detalhe->b_AdicionaClick();
            if (!c.especieAntes.isEmpty())
                set("CODIGO_ESPECIE_MOVIMENTO", c.especieAntes);
        } else {
            modifica(c.entry);
        }
        resposta = c.historico;
        detalhe->pesquisaColuna(ColunaItem::Historico);
        EXPECT_EQ(get("CODIGO_HISTORICO_BANCARIO").toDouble(), c.historico);
        EXPECT_EQ(get("CODIGO_ESPECIE_MOVIMENTO").toString(), c.especie);
        EXPECT_EQ(get("DOCUMENTO").toString(), c.documento);
        EXPECT_EQ(valorDe(get("CODIGO_EMPENHO")), valorDe(c.empenho));
        EXPECT_EQ(valorDe(get("CODIGO_OBJETO_CUSTO")), valorDe(c.objeto));
        EXPECT_TRUE(recusas.empty()) << ultimaRecusa().toStdString();
        // The statement is opened once for the whole table, so a case has to give up its entry
        // before the next one starts. The check after the loop also needs entry 10 back at its
        // stored history 10, although the third case changed it to 5.
        item().cancel();
    }
    // A cancelled lookup changes nothing.
    modifica(10);
    // A null answer is how the hook reports a cancelled lookup. isModified must stay false
    // afterwards, so the editor has to return before it touches any field of the entry.
    resposta = QVariant();
    detalhe->pesquisaColuna(ColunaItem::Historico);
    EXPECT_EQ(get("CODIGO_HISTORICO_BANCARIO").toDouble(), 10.0);
    EXPECT_FALSE(item().isModified());
}

// --- Changing a history ---------------------------------------------------------

TEST_F(EditorRules, HistoryChangeAcrossTheUndefinedCreditFlagIsRefusedAndTheOldCodeComesBack)
{
    struct Case {
        const char *name;
        double statement, entry, novo;
        QString mensagem; // empty: accepted
        double codigoDepois;
        QString descricaoDepois;
        QVariant empenhoDepois;
    };
    // The refusals do not leave the same state behind. A change of the undefined credit flag
    // restores the old code, so entry 10 goes from 10 to 4 and back to 10 with commitment 101
    // intact. The unknown code 999 stays in the field, the old description stays beside it, and
    // the commitment is cleared.
    const Case cases[] = {
        {"to one that generates undefined credit", 4, 10, 4,
         QString::fromUtf8("O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido, "
                           "divergindo do anterior! Faça um novo lançamento"),
         10, QString::fromUtf8("COBRANÇA RECEBIDA"), 101.0},
        {"from one that generates undefined credit", 2, 6, 3,
         QString::fromUtf8("O Histórico não pode ser alterado pois o novo historico Não Gera Crédito Indefinido, "
                           "divergindo do anterior! Faça um novo lançamento"),
         4, QString::fromUtf8("CRÉDITO NÃO IDENTIFICADO"), QVariant()},
        {"a history that does not exist", 4, 10, 999, QString::fromUtf8("Histórico Bancário inexistente !"), 999,
         QString::fromUtf8("COBRANÇA RECEBIDA"), QVariant()},
        {"same flag", 4, 10, 5, {}, 5, "PAGAMENTO DE FORNECEDOR", 202.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recusas.clear();
        focos.clear();
        abre(1, "12345", c.statement);
        modifica(c.entry);
        // The focus enters the column before the value is set, in the same order as digita, so
        // that the editor sees entering, typing and leaving as separate steps.
        detalhe->colunaMudou(std::nullopt, ColunaItem::Historico);
        set("CODIGO_HISTORICO_BANCARIO", c.novo);
        if (c.mensagem.isEmpty()) {
            EXPECT_NO_THROW(detalhe->colunaMudou(ColunaItem::Historico, ColunaItem::Documento));
            EXPECT_TRUE(recusas.empty()) << ultimaRecusa().toStdString();
        } else {
            // A refusal has two parts: the message goes out through onRecusa, then SilentAbort
            // stops the focus change. Expecting exactly one message catches a check that reports
            // twice before it aborts.
            EXPECT_THROW(detalhe->colunaMudou(ColunaItem::Historico, ColunaItem::Documento), ui::SilentAbort);
            ASSERT_EQ(recusas.size(), 1u);
            EXPECT_EQ(recusas[0].texto, c.mensagem);
            EXPECT_EQ(recusas[0].tipo, Kind::Error);
            ASSERT_FALSE(focos.empty());
            EXPECT_EQ(focos.back(), ColunaItem::Historico);
        }
        EXPECT_EQ(item().state(), db::Query::State::Edit) << "the entry stays in edit";
        EXPECT_EQ(get("CODIGO_HISTORICO_BANCARIO").toDouble(), c.codigoDepois);
        EXPECT_EQ(get("DESCRICAO").toString(), c.descricaoDepois);
        EXPECT_EQ(valorDe(get("CODIGO_EMPENHO")), valorDe(c.empenhoDepois));
        // Leaving a column must not store anything, even when the new history is accepted.
        // Comparing with oldValue covers all four cases without a stored code in the table: the
        // second connection still has to see the value from before the edit.
        EXPECT_EQ(gravado(c.entry, "codigo_historico_bancario").toDouble(), item().fieldByName("CODIGO_HISTORICO_BANCARIO").oldValue().toDouble())
            << "nothing written";
        item().cancel();
    }
}

TEST_F(EditorRules, HistoryOfAReconciledStatementCannotChange)
{
    abre(1, "12345", 1);
    EXPECT_EQ(detalhe->botoes(), (BotoesItem{false, false, false, true}));
    ASSERT_TRUE(item().locate("ID_EXTRATO_BANCARIO_ITEM", 2.0));
    item().edit(); // not through the commands: they are off
    // The disabled buttons are not the only barrier, because leaving the column checks the state
    // of the statement as well. The two paths end differently: leaving the column throws, whereas
    // pesquisaColuna further down simply returns without a lookup.
    detalhe->colunaMudou(std::nullopt, ColunaItem::Historico);
    set("CODIGO_HISTORICO_BANCARIO", 13.0);
    EXPECT_THROW(detalhe->colunaMudou(ColunaItem::Historico, ColunaItem::Documento), ui::SilentAbort);
    EXPECT_EQ(ultimaRecusa(),
              QString::fromUtf8("O Extrato Bancário não está em aberto. O Histórico não pode ser alterado. !"));
    // The lookup does not even open.
    detalhe->pesquisaColuna(ColunaItem::Historico);
    EXPECT_TRUE(pesquisas.empty());
}

// --- Automatic entries ------------------------------------------------------------

TEST_F(EditorRules, AutomaticEntryKeepsItsAmountsAndItsSpeciesType)
{
    abre(1, "12345", 3);
    ASSERT_EQ(get("ORIGEM").toString(), "A");
    EXPECT_FALSE(detalhe->somenteLeitura(ColunaItem::Historico));
    for (ColunaItem locked : {ColunaItem::Descricao, ColunaItem::Documento, ColunaItem::Especie, ColunaItem::Valor,
                              ColunaItem::Empenho, ColunaItem::ObjetoCusto})
        EXPECT_TRUE(detalhe->somenteLeitura(locked)) << campoDaColuna(locked);

    struct Case {
        const char *name;
        double entry, historico;
        bool aceito;
    };
    // Entry 7 gets a history of another species and must fail, while entry 9 gets history 11 of
    // its own species and must be stored. Together they show that an automatic entry may change
    // its history, but not to a different kind of movement.
    const Case cases[] = {
        {"a history of another species", 7, 2, false},
        {"a history of the same species", 9, 11, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recusas.clear();
        modifica(c.entry);
        detalhe->colunaMudou(std::nullopt, ColunaItem::Historico);
        set("CODIGO_HISTORICO_BANCARIO", c.historico);
        // The species mismatch passes here without an exception; it is gravaItem that refuses it.
        // Moving the check to the column change would break this test, since an exception at this
        // point is not expected.
        detalhe->colunaMudou(ColunaItem::Historico, ColunaItem::Documento);
        // The locks are checked again because a new history can open columns for other entries.
        // For an automatic entry the origin has to win over what the history allows.
        EXPECT_TRUE(detalhe->somenteLeitura(ColunaItem::Documento));
        EXPECT_TRUE(detalhe->somenteLeitura(ColunaItem::Valor));
        if (c.aceito) {
            detalhe->gravaItem();
            EXPECT_TRUE(recusas.empty()) << ultimaRecusa().toStdString();
            EXPECT_EQ(gravado(c.entry, "codigo_historico_bancario").toDouble(), c.historico);
            // After a successful gravaItem no edit is left open, so the cancel at the end of the
            // loop is skipped.
            continue;
        }
        EXPECT_THROW(detalhe->gravaItem(), ui::SilentAbort);
        EXPECT_EQ(ultimaRecusa(), kQuandoAutomatico);
        EXPECT_EQ(item().state(), db::Query::State::Edit);
        // Modify refuses as well while the entry holds that history.
        recusas.clear();
        // The list was emptied just before, so ultimaRecusa cannot return the text left by
        // gravaItem. The entry is still in edit at this point, and the command has to check it in
        // that state too.
        EXPECT_THROW(detalhe->b_ModificaClick(), ui::SilentAbort);
        EXPECT_EQ(ultimaRecusa(), kQuandoAutomatico);
        EXPECT_EQ(gravado(c.entry, "codigo_historico_bancario").toDouble(), 1.0) << "nothing written";
        item().cancel();
    }
    // The species lookup never opens for an automatic entry.
    modifica(9);
    detalhe->pesquisaColuna(ColunaItem::Especie);
    EXPECT_TRUE(pesquisas.empty());
}

TEST_F(EditorRules, CompanyThatLocksImportedEntries)
{
    struct Case {
        const char *name;
        double empresa;
        QString conta;
        double statement;
        bool bloqueado;
    };
    // The lock needs two things at once: a company that locks and an entry that was imported. The
    // second case takes away the imported origin and the third the locking company, and either
    // change alone must release the entry.
    const Case cases[] = {
        {"imported entry, company that locks them", 2, "123456", 8, true},
        {"entry without origin, same company", 2, "123456", 9, false},
        {"imported entry, company that does not lock", 1, "12345", 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setCompany(c.empresa);
        abre(c.empresa, c.conta, c.statement);
        EXPECT_EQ(detalhe->somenteLeitura(ColunaItem::Historico), c.bloqueado);
        EXPECT_EQ(detalhe->botoes().adiciona, !c.bloqueado);
        EXPECT_EQ(detalhe->botoes().exclui, !c.bloqueado);
        EXPECT_TRUE(detalhe->botoes().modifica);
        const int entries = item().recordCount();
        // Both handlers are called even though their buttons are off, so they have to test the
        // lock themselves. The count is compared for the locked case alone, because in the others
        // the add and the delete really run.
        detalhe->b_AdicionaClick();
        detalhe->b_ExcluiClick();
        if (c.bloqueado)
            EXPECT_EQ(item().recordCount(), entries) << "add and delete do nothing";
        list->MainTable.cancel();
    }
}

// --- Before an entry is posted ------------------------------------------------------

TEST_F(EditorRules, EachCheckBeforePostingInItsOrderOnBothCharts)
{
    // objetoGravado is separate from objeto because posting may drop the cost object. For accepted
    // cases foco is empty and tipo is not looked at.
    struct Case {
        const char *name;
        int plano;
        double empresa;
        double statement;
        double historico;
        QString especie;
        QVariant valor, empenho, objeto;
        QString mensagem; // empty: posted and written
        Kind tipo;
        std::optional<ColunaItem> foco;
        QVariant objetoGravado;
    };
    const QVariant nulo;
    const auto E = Kind::Error;
    const auto W = Kind::Warning;
    const QString naoPermitido = QString::fromUtf8("Objeto de Custo não permitido para esta Conta Contábil! "
                                                   "Verificar Tabela de Rateio! ");
    // The second and third cases fix the order of the checks: history 7 with commitment 203 is
    // refused for the commitment when the value is 50, but for the value when that is null. The
    // classic chart then tests the cost object against the commitment, so 101 refuses 11 and takes
    // 21. The unified chart tests it against the account: 101 demands an object, 204 discards
    // object 20 and stores null, and group 100, accepted by the classic chart, is refused.
    const Case cases[] = {
        {"no value", 0, 1, 4, 1, "DEP", nulo, 101.0, 10.0, QString::fromUtf8("Valor inválido. !"), E,
         ColunaItem::Valor, nulo},
        {"no value comes before the commitment", 0, 1, 4, 7, "DEB", nulo, 203.0, nulo,
         QString::fromUtf8("Valor inválido. !"), E, ColunaItem::Valor, nulo},
        {"commitment without bank movements", 0, 1, 4, 7, "DEB", 50.0, 203.0, nulo,
         QString::fromUtf8("Empenho não permitido!\nO Histórico informado gera Movimento Bancário porém o Empenho "
                           "não permite essa geração."),
         E, ColunaItem::Empenho, nulo},
        {"classic: inactive cost object", 0, 1, 4, 1, "DEP", 10.0, 101.0, 30.0,
         QString::fromUtf8("Objeto de Custo não esta Ativo !"), W, ColunaItem::Empenho, nulo},
        {"classic: cost object of another commitment", 0, 1, 4, 1, "DEP", 10.0, 101.0, 11.0,
         QString::fromUtf8("Objeto de Custo não cadastrado ou não pertence ao empenho informado !"), W,
         ColunaItem::Empenho, nulo},
        {"classic: linked cost object", 0, 1, 4, 1, "DEP", 10.0, 101.0, 21.0, {}, E, std::nullopt, 21.0},
        {"classic: a group's commitment is a commitment", 0, 1, 4, 1, "DEP", 10.0, 100.0, nulo, {}, E,
         std::nullopt, nulo},
        {"unified: object of another account, several on this one", 1, 1, 4, 1, "DEP", 10.0, 101.0, 11.0,
         QString::fromUtf8("Objeto de Custo não cadastrado ou não pertence à Conta Contábil informada !"), W,
         ColunaItem::Empenho, nulo},
        {"unified: object not tied to the account's one", 1, 1, 4, 8, "INT", 10.0, 103.0, 10.0, naoPermitido, E,
         ColunaItem::ObjetoCusto, nulo},
        {"unified: account with objects needs one", 1, 1, 4, 1, "DEP", 10.0, 101.0, nulo, naoPermitido, E,
         ColunaItem::ObjetoCusto, nulo},
        {"unified: account without cost centre drops the object", 1, 1, 4, 9, "DEB", 3.27, 204.0, 20.0, {}, E,
         std::nullopt, nulo},
        {"unified: a group account takes no entries", 1, 1, 4, 1, "DEP", 10.0, 100.0, nulo,
         QString::fromUtf8("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                           "É necessário configurá-la no cadastro de Plano de Contas! "),
         E, ColunaItem::Empenho, nulo},
        {"unified: account of the company the branch belongs to", 1, 2, 9, 5, "PAY", 99.99, 202.0, 20.0, {}, E,
         std::nullopt, 20.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPlano(c.plano);
        setCompany(c.empresa);
        recusas.clear();
        focos.clear();
        abre(c.empresa, c.empresa == 1 ? "12345" : "123456", c.statement);
        detalhe->b_AdicionaClick();
        // The id is kept because a refused entry is cancelled later, yet its absence from the
        // table still has to be proved. The fields are then set directly, without colunaMudou, so
        // the refusals below come from gravaItem and not from leaving a column.
        const double id = get("ID_EXTRATO_BANCARIO_ITEM").toDouble();
        set("CODIGO_HISTORICO_BANCARIO", c.historico);
        set("CODIGO_ESPECIE_MOVIMENTO", c.especie);
        set("VALOR", c.valor);
        set("CODIGO_EMPENHO", c.empenho);
        set("CODIGO_OBJETO_CUSTO", c.objeto);
        if (c.mensagem.isEmpty()) {
            EXPECT_NO_THROW(detalhe->gravaItem());
            EXPECT_TRUE(recusas.empty()) << ultimaRecusa().toStdString();
            EXPECT_EQ(gravado(id, "valor").toDouble(), c.valor.toDouble());
            EXPECT_EQ(valorDe(gravado(id, "codigo_objeto_custo")), valorDe(c.objetoGravado));
        } else {
            EXPECT_THROW(detalhe->gravaItem(), ui::SilentAbort);
            ASSERT_EQ(recusas.size(), 1u);
            EXPECT_EQ(recusas[0].texto, c.mensagem);
            EXPECT_EQ(recusas[0].tipo, c.tipo);
            // All refused cases name a focus column; value_or merely avoids reading an empty
            // optional. For a refused cost object the target is often Empenho rather than
            // ObjetoCusto, since the pair of the two is what failed.
            EXPECT_EQ(focos.back() == c.foco.value_or(ColunaItem::Historico), true);
            EXPECT_EQ(item().state(), db::Query::State::Insert) << "the entry stays in edit";
            EXPECT_EQ(gravado(id, "valor").toString(), "<sem linha>") << "nothing written";
            item().cancel();
        }
        EXPECT_FALSE(database.inTransaction());
        // abre leaves the statement in edit, so it is released before the next case changes chart
        // or company and searches the list again.
        list->MainTable.cancel();
    }
}

// --- Leaving a column ------------------------------------------------------------------

TEST_F(EditorRules, LeavingACommitmentCostObjectOrCustomerThatDoesNotFit)
{
    struct Case {
        const char *name;
        int plano;
        ColunaItem coluna;
        const char *campo;
        QVariant valor;
        QString mensagem; // empty: accepted
        // Entry 10 of statement 4 (history 10: commitment and cost object
        // editable); entry 6 of statement 2 (history 4: a customer).
        double statement = 4, entry = 10;
    };
    // Leaving the cost object column gives one text for a wrong object on both charts, while
    // gravaItem words it differently for commitment and account. The two sets of messages are
    // therefore not interchangeable. Object 21 fits commitment 101 and passes; 11 does not and is
    // refused on either chart.
    const Case cases[] = {
        {"commitment that does not exist", 0, ColunaItem::Empenho, "CODIGO_EMPENHO", 999.0,
         QString::fromUtf8("Empenho não encontrado!!")},
        {"inactive commitment", 0, ColunaItem::Empenho, "CODIGO_EMPENHO", 301.0, QString::fromUtf8("Empenho Desativado!!")},
        {"commitment not for the finances", 0, ColunaItem::Empenho, "CODIGO_EMPENHO", 302.0,
         QString::fromUtf8("Empenho não ativado para Financeiro!!")},
        {"commitment that fits", 0, ColunaItem::Empenho, "CODIGO_EMPENHO", 202.0, {}},
        {"inactive cost object", 0, ColunaItem::ObjetoCusto, "CODIGO_OBJETO_CUSTO", 30.0,
         QString::fromUtf8("Objeto de Custo não esta Ativo !")},
        {"cost object that does not exist", 0, ColunaItem::ObjetoCusto, "CODIGO_OBJETO_CUSTO", 999.0,
         QString::fromUtf8("Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada !")},
        {"classic: object of another commitment", 0, ColunaItem::ObjetoCusto, "CODIGO_OBJETO_CUSTO", 11.0,
         QString::fromUtf8("Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada !")},
        {"unified: object of another account", 1, ColunaItem::ObjetoCusto, "CODIGO_OBJETO_CUSTO", 11.0,
         QString::fromUtf8("Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada !")},
        {"object of the commitment", 1, ColunaItem::ObjetoCusto, "CODIGO_OBJETO_CUSTO", 21.0, {}},
        {"customer that does not exist", 0, ColunaItem::Cliente, "CODIGO_CLIENTE", 77.0,
         QString::fromUtf8("Cliente não encontrado!"), 2, 6},
        {"customer", 0, ColunaItem::Cliente, "CODIGO_CLIENTE", 3.0, {}, 2, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPlano(c.plano);
        recusas.clear();
        focos.clear();
        abre(1, "12345", c.statement);
        modifica(c.entry);
        // Which columns are open depends on the entry's history, so the locks are worked out for
        // this entry before the test relies on the column being editable.
        detalhe->AtualizaColunas();
        ASSERT_FALSE(detalhe->somenteLeitura(c.coluna));
        if (c.mensagem.isEmpty()) {
            EXPECT_NO_THROW(digita(c.coluna, c.campo, c.valor, ColunaItem::Cliente));
            EXPECT_TRUE(recusas.empty()) << ultimaRecusa().toStdString();
        } else {
            // For the customer cases the next column is Cliente itself, so the check has to run
            // even when the column left and the column entered are the same.
            EXPECT_THROW(digita(c.coluna, c.campo, c.valor, ColunaItem::Cliente), ui::SilentAbort);
            ASSERT_EQ(recusas.size(), 1u);
            EXPECT_EQ(recusas[0].texto, c.mensagem);
            EXPECT_EQ(recusas[0].tipo, Kind::Warning);
            EXPECT_EQ(focos.back(), c.coluna) << "the focus goes back";
        }
        EXPECT_EQ(item().state(), db::Query::State::Edit);
        // A refused value stays in the field, for example 999 in CODIGO_EMPENHO, and only the
        // focus goes back. This differs from a refused change of the undefined credit flag, where
        // the old history code is restored.
        EXPECT_EQ(valorDe(get(c.campo)), valorDe(c.valor));
        item().cancel();
        list->MainTable.cancel();
    }
}

TEST_F(EditorRules, LeavingAnUnchangedCommitmentAsksNothing)
{
    // The entry's commitment was deactivated since: only a typed one is checked.
    database.execute("UPDATE zepra_ger.empenho SET ativo = 0 WHERE codigo_empenho = 101");
    abre(1, "12345", 4);
    modifica(10);
    // Nothing is set between entering and leaving, so the inactive commitment 101 must pass. A
    // typed inactive commitment such as 301 is refused on the same path, which makes the change of
    // value the deciding condition.
    detalhe->colunaMudou(std::nullopt, ColunaItem::Empenho);
    EXPECT_NO_THROW(detalhe->colunaMudou(ColunaItem::Empenho, ColunaItem::ObjetoCusto));
    EXPECT_TRUE(recusas.empty());
}

// --- Lookups -------------------------------------------------------------------------------

TEST_F(EditorRules, LookupsListWhatTheChartAllows)
{
    struct Case {
        const char *name;
        int plano;
        double empresa;
        ColunaItem coluna;
        QVariant empenho; // of the entry
        std::set<qint64> codigos;
        int resultField;
        double historico = 1;
    };
    // Unified commitments leave out 100 and 203, which the classic list offers, and a branch sees
    // the same accounts as its parent. For cost objects, account 103 lists all active ones, so 11
    // and 20 appear but the inactive 30 does not. Being listed is no promise that the entry will
    // post: object 10 is offered for 103, yet gravaItem refuses that pair with history 8.
    const Case cases[] = {
        {"classic commitments: active financial ones", 0, 1, ColunaItem::Empenho, QVariant(),
         {100, 101, 102, 103, 201, 202, 203, 204, 205}, 1},
        {"unified commitments: leaf accounts of the company", 1, 1, ColunaItem::Empenho, QVariant(),
         {101, 102, 103, 201, 202, 204, 205}, 1},
        {"unified commitments of a branch: its own and its parent's", 1, 2, ColunaItem::Empenho, QVariant(),
         {101, 102, 103, 201, 202, 204, 205}, 1},
        {"classic cost objects of the commitment", 0, 1, ColunaItem::ObjetoCusto, 101.0, {10, 21}, 1},
        {"unified cost objects of an account with several", 1, 1, ColunaItem::ObjetoCusto, 101.0, {10, 21}, 1},
        {"unified cost objects of an account with one: all active", 1, 1, ColunaItem::ObjetoCusto, 103.0,
         {10, 11, 20, 21}, 1},
        {"customers", 0, 1, ColunaItem::Cliente, QVariant(), {1, 2, 3, 4}, 2, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setPlano(c.plano);
        setCompany(c.empresa);
        abre(c.empresa, c.empresa == 1 ? "12345" : "123456", c.empresa == 1 ? 4 : 9);
        detalhe->b_AdicionaClick();
        set("CODIGO_HISTORICO_BANCARIO", c.historico);
        set("CODIGO_EMPENHO", c.empenho);
        detalhe->AtualizaColunas();
        pesquisas.clear();
        // resposta is still null in this test, so the lookup counts as cancelled and leaves the
        // entry alone. What matters is the SQL it recorded, which is run separately below.
        detalhe->pesquisaColuna(c.coluna);
        ASSERT_EQ(pesquisas.size(), 1u);
        EXPECT_EQ(pesquisas[0].resultField, c.resultField);
        EXPECT_EQ(pesquisas[0].defaultField, 1);
        EXPECT_EQ(pesquisas[0].defaultOperator, 1);
        db::Query rows(database);
        rows.setSql(pesquisas[0].sql);
        rows.open();
        std::set<qint64> codigos;
        for (rows.first(); !rows.eof(); rows.next())
            codigos.insert(rows.field(c.resultField - 1).asInteger());
        EXPECT_EQ(codigos, c.codigos);
        item().cancel();
        list->MainTable.cancel();
    }
}

TEST_F(EditorRules, SpeciesLookupOnlyWhereTheHistoryAllowsIt)
{
    abre(1, "12345", 4);
    detalhe->b_AdicionaClick();
    // History 2 keeps its species: the column locks, no lookup.
    set("CODIGO_HISTORICO_BANCARIO", 2.0);
    detalhe->pesquisaColuna(ColunaItem::Especie);
    EXPECT_TRUE(pesquisas.empty());
    EXPECT_TRUE(detalhe->somenteLeitura(ColunaItem::Especie));
    // History 1 lets it change: the chosen code goes in as text.
    set("CODIGO_HISTORICO_BANCARIO", 1.0);
    detalhe->AtualizaColunas();
    ASSERT_FALSE(detalhe->somenteLeitura(ColunaItem::Especie));
    // Species codes are text, unlike the numeric answers of the other lookups, so the answer must
    // reach the field as a string without passing through a number.
    resposta = QStringLiteral("CRE");
    detalhe->pesquisaColuna(ColunaItem::Especie);
    ASSERT_EQ(pesquisas.size(), 1u);
    EXPECT_EQ(get("CODIGO_ESPECIE_MOVIMENTO").toString(), "CRE");
    EXPECT_EQ(focos.back(), ColunaItem::Valor);
}

// --- Delete, date and commands ----------------------------------------------------------------

TEST_F(EditorRules, DeleteWarnsOnAnEmptyGridAndOtherwiseDeletesAtOnce)
{
    novo(1, "12345");
    detalhe->b_ExcluiClick();
    ASSERT_EQ(recusas.size(), 1u);
    EXPECT_EQ(recusas[0].texto, QString::fromUtf8("Não existe nenhum registro para ser excluído!"));
    EXPECT_EQ(recusas[0].titulo, QString::fromUtf8(".:: Advertência ::."));
    EXPECT_EQ(recusas[0].tipo, Kind::Warning);
    list->MainTable.cancel();

    recusas.clear();
    abre(1, "12345", 4);
    ASSERT_EQ(item().recordCount(), 2);
    // The delete command works on the current row and asks nothing, so the cursor has to be on
    // entry 11 first. The later check on entry 10 shows that its neighbour was left untouched.
    ASSERT_TRUE(item().locate("ID_EXTRATO_BANCARIO_ITEM", 11.0));
    detalhe->b_ExcluiClick();
    EXPECT_TRUE(recusas.empty()) << "no question, no message";
    EXPECT_EQ(item().recordCount(), 1);
    EXPECT_EQ(gravado(11, "valor").toString(), "<sem linha>") << "written at once";
    EXPECT_EQ(gravado(10, "valor").toDouble(), 615.80);
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(EditorRules, DateEditableOnlyForANewStatementWithoutEntries)
{
    abre(1, "12345", 4);
    EXPECT_FALSE(detalhe->dataEditavel()) << "existing statement";
    list->MainTable.cancel();
    // A new statement opens the date, but the first add closes it again, because adding saves the
    // statement and the day along with it.
    novo(1, "12345");
    EXPECT_TRUE(detalhe->dataEditavel());
    detalhe->b_AdicionaClick();
    EXPECT_FALSE(detalhe->dataEditavel());
}

TEST_F(EditorRules, CommitmentColumnCaptionFollowsTheChart)
{
    abre(1, "12345", 4);
    EXPECT_EQ(detalhe->captionEmpenho(), "Empenho");
    list->MainTable.cancel();
    // The setting changes while the same detalhe lives on, so the caption cannot be fixed at
    // construction; reopening the statement has to bring up the new chart.
    setPlano(1);
    abre(1, "12345", 4);
    EXPECT_EQ(detalhe->captionEmpenho(), QString::fromUtf8("Conta Contábil"));
}

TEST(EditorLookupNumbers, NumbersEnterLookupsAsNumbersOnly)
{
    // Lookup SQL is handed over as finished text without parameters, so numbers are written
    // straight into it. numeroSql must therefore yield a plain literal: 1234567890123 keeps all
    // its digits instead of turning into an exponent form, and NaN or infinity, which have no such
    // literal, raise DbError.
    struct Case {
        double value;
        const char *sql; // nullptr: refused
    };
    const Case cases[] = {
        {1, "1"},
        {101, "101"},
        {1234567890123.0, "1234567890123"},
        {-7, "-7"},
        {2.5, "2.5"},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        if (c.sql)
            EXPECT_EQ(numeroSql(c.value), QLatin1String(c.sql));
        else
            EXPECT_THROW(numeroSql(c.value), db::DbError);
    }
    // The limit's type selects the column to filter on and its number goes into the text as 6, not
    // 6.0. Checking just the end of the statement leaves the rest of the query free to change.
    const LimiteObjetoCusto limite{LimiteObjetoCusto::Tipo::ContaContabil, 6};
    EXPECT_TRUE(pesquisaObjetoCustoSql(limite).endsWith("x.codigo_conta_contabil = 6)"))
        << pesquisaObjetoCustoSql(limite).toStdString();
}
