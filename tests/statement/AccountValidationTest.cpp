/*
 * Follows an account number typed into the bank statement list: what the check answers, which
 * account stays chosen, and what the labels, buttons and statement table show afterwards. The
 * tests type through the fixture's chooseAccount or through the edit's change and exit methods,
 * then read the state of the list object. A number can be found, inactive, shared by several
 * accounts, unknown, empty or unchanged, and a shared number leads on to the account search, whose
 * answer comes back through contaPesquisada.
 */
#include "StatementListFixture.h"

using namespace zepra;
using namespace zepra::statement;
using R = ValidacaoConta::Resultado;

namespace {

// Compared letter by letter with what the list returns, so the wording here must match it exactly.
const QString kNaoPertence =
    QStringLiteral("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!");

} // namespace

// One typed account number per row; the expected account is read from the
// demo tables by its name, so the test does not restate the lookup.
TEST_F(StatementList, TypedAccountNumberChoosesOrRefuses)
{
    // One typed number under one company, with the outcome and the state it must leave in the
    // list.
    struct Case {
        const char *name;
        double company;
        QString typed;
        R result;
        QString accountName; // empty: no account chosen
        bool novo;
        // Whether a message is expected at all; its wording is checked only for numbers that are
        // not found.
        bool message;
    };
    // Number 77001 appears twice: refused under company 1 and accepted under company 2, so the
    // check depends on the company and not on the number alone. A single blank is reported as not
    // found, while a truly empty edit is Vazia and stays silent. A duplicated number also has no
    // message, as it is settled by the search.
    const Case cases[] = {
        {"one active account", 1, "13004567", R::Encontrada, "Santander Cobrança", true, false},
        {"leading zeros and blanks", 1, " 0098765 ", R::Encontrada, "Bradesco Pagamentos", true, false},
        {"account of the other company", 1, "77001", R::NaoEncontrada, {}, false, true},
        {"same number, other company chosen", 2, "77001", R::Encontrada, "BB Vale Verde", true, false},
        {"no such number", 1, "555", R::NaoEncontrada, {}, false, true},
        {"not a number", 1, "12a45", R::NaoEncontrada, {}, false, true},
        {"a single blank", 1, " ", R::NaoEncontrada, {}, false, true},
        {"inactive account", 1, "3000123", R::Inativa, "Caixa Convênios (encerrada)", false, true},
        {"number in two agencies", 1, "12345", R::Duplicada, {}, false, false},
        {"emptied edit", 1, "", R::Vazia, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each row, so an account chosen by the previous one cannot pass for this
        // row's result.
        list = std::make_unique<ExtratoBancarioList>(database);
        const ValidacaoConta v = chooseAccount(c.company, c.typed);
        EXPECT_EQ(v.resultado, c.result);
        EXPECT_EQ(!v.mensagem.isEmpty(), c.message);
        if (c.result == R::NaoEncontrada) {
            EXPECT_EQ(v.mensagem, kNaoPertence);
        }
        EXPECT_EQ(list->botoes().novo, c.novo);
        if (c.accountName.isEmpty()) {
            EXPECT_TRUE(list->Sequencial_Conta_Corrente.isNull());
            // The table may be closed or open without rows; it just must not show statements when
            // no account is chosen.
            EXPECT_FALSE(list->MainTable.isActive() && !list->MainTable.isEmpty());
            // The checks below need a chosen account, so rows without one end here.
            continue;
        }
        // The helper's parameter is called :id although the account's name is bound to it here.
        const QVariant expected =
            scalar("SELECT sequencial_conta_corrente FROM zepra_fin.conta_corrente WHERE nome = :id", c.accountName);
        EXPECT_EQ(list->Sequencial_Conta_Corrente.toDouble(), expected.toDouble());
        if (c.result == R::Encontrada) {
            EXPECT_EQ(list->conta().L_ContaCorrente, c.accountName);
            // Compared as numbers, because " 0098765 " need not come back with its blanks and
            // zeros: both sides read as 98765.
            EXPECT_EQ(list->conta().Edit_Conta.toDouble(), c.typed.trimmed().toDouble());
            EXPECT_EQ(list->conta().L_Banco,
                      scalar("SELECT a.codigo_banco FROM zepra_fin.agencia a JOIN zepra_fin.conta_corrente c"
                             " ON c.sequencial_agencia = a.sequencial_agencia WHERE c.nome = :id",
                             c.accountName)
                          .toString());
        } else {
            // Only active accounts fill the labels, so nothing can be imported.
            EXPECT_EQ(list->conta().L_Banco, "");
            EXPECT_FALSE(list->botoes().importar.enabled);
        }
        // A chosen account reloads the list.
        EXPECT_TRUE(list->MainTable.isActive());
    }
}

TEST_F(StatementList, LeavingTheEditUnchangedAsksNothingAgain)
{
    ASSERT_EQ(chooseAccount(1, "13004567").resultado, R::Encontrada);
    // The account disappears; a new check would not find it.
    database.execute("UPDATE zepra_fin.conta_corrente SET codigo_empresa = 2 WHERE numero_conta = 13004567");
    // The account now belongs to company 2, so a repeated check would fail. Inalterada shows that
    // leaving the edit without a change skips the database.
    EXPECT_EQ(list->Edit_ContaExit().resultado, R::Inalterada);
    EXPECT_FALSE(list->Sequencial_Conta_Corrente.isNull());
    // Choosing another company asks again.
    list->setCodigoEmpresa(1);
    // The company set is the same number 1, yet this is enough to make the next exit check again,
    // and now the moved account is not found.
    EXPECT_EQ(list->Edit_ContaExit().resultado, R::NaoEncontrada);
}

TEST_F(StatementList, UnknownNumberKeepsThePreviousAccountButClearsTheEdit)
{
    ASSERT_EQ(chooseAccount(1, "13004567").resultado, R::Encontrada);
    const QVariant before = list->Sequencial_Conta_Corrente;
    // The change has to be reported before the exit; without it the exit would count as unchanged.
    list->Edit_ContaChange("999999");
    const ValidacaoConta v = list->Edit_ContaExit();
    EXPECT_EQ(v.resultado, R::NaoEncontrada);
    EXPECT_EQ(v.mensagem, kNaoPertence);
    EXPECT_EQ(list->conta().Edit_Conta, "");
    // The edit is cleared but the earlier account remains chosen, so the two disagree here. The
    // novo button is off, so an empty edit does not allow a new statement for that account.
    EXPECT_EQ(list->Sequencial_Conta_Corrente, before);
    EXPECT_FALSE(list->botoes().novo);
}

TEST_F(StatementList, DuplicatedNumberLimitsTheSearchToItsAccounts)
{
    ASSERT_EQ(chooseAccount(1, "12345").resultado, R::Duplicada);
    EXPECT_TRUE(list->v_conta_duplicada);

    db::Query search(database);
    // The SQL is taken while the duplicate flag is set, which narrows it to the accounts sharing
    // the number.
    search.sql() = list->pesquisaContaSql();
    search.open();
    const std::set<qint64> found = idsOf(search, "ID");
    db::Query expected(database);
    expected.setSql("SELECT sequencial_conta_corrente FROM zepra_fin.conta_corrente"
                    " WHERE numero_conta = 12345 AND codigo_empresa = 1 AND ativa = 'S'");
    expected.open();
    EXPECT_EQ(found, idsOf(expected, "sequencial_conta_corrente"));
    // Guards the comparison above, which two empty sets would also pass.
    EXPECT_EQ(found.size(), 2u);

    // Choosing one of them shows it and its statements.
    const qint64 chosen = *found.rbegin();
    // The set is sorted, so this takes the highest of the two ids. Handing it over clears the
    // duplicate flag, which widens the search checked at the end.
    list->contaPesquisada(double(chosen));
    EXPECT_FALSE(list->v_conta_duplicada);
    EXPECT_EQ(list->Sequencial_Conta_Corrente.toLongLong(), chosen);
    EXPECT_EQ(list->conta().Edit_Conta, "12345");
    EXPECT_TRUE(list->botoes().novo);
    EXPECT_EQ(list->conta().L_AgenciaDescricao,
              scalar("SELECT a.nome FROM zepra_fin.agencia a JOIN zepra_fin.conta_corrente c"
                     " ON c.sequencial_agencia = a.sequencial_agencia WHERE c.sequencial_conta_corrente = :id",
                     double(chosen))
                  .toString());

    // Without the duplicate flag the search lists every active account of the company.
    search.close();
    // Asked for again because the text depends on the flag; the query is closed first and reopened
    // with the new SQL.
    search.sql() = list->pesquisaContaSql();
    search.open();
    EXPECT_EQ(search.recordCount(),
              scalar("SELECT COUNT(*) FROM zepra_fin.conta_corrente WHERE codigo_empresa = 1 AND ativa = 'S'")
                  .toInt());
}

TEST_F(StatementList, CancelledSearchLeavesABlankThatLeavingReports)
{
    showNovember(1, "13004567");
    // A null value stands for a search closed without a choice. Unlike an unknown typed number, it
    // also drops the account chosen before.
    list->contaPesquisada(QVariant());
    // One blank, not an empty text: an empty edit would pass as Vazia without a message, whereas
    // the blank makes the following exit report the missing account.
    EXPECT_EQ(list->conta().Edit_Conta, " ");
    EXPECT_EQ(list->conta().L_Banco, "-");
    EXPECT_EQ(list->conta().L_ContaCorrente, "-");
    EXPECT_TRUE(list->Sequencial_Conta_Corrente.isNull());
    EXPECT_FALSE(list->botoes().novo);
    EXPECT_FALSE(list->botoes().importar.enabled);

    const ValidacaoConta v = list->Edit_ContaExit();
    EXPECT_EQ(v.resultado, R::NaoEncontrada);
    EXPECT_EQ(v.mensagem, kNaoPertence);
    // The exit replaces the blank with an empty text, so the report does not leave it behind in
    // the edit.
    EXPECT_EQ(list->conta().Edit_Conta, "");
}
