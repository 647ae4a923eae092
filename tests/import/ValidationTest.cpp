// The checks of the validation pass, each with its exact texts, as the run
// writes them into the error table.
#include "ImportTestSupport.h"

#include "src/import/Classification.h"
#include "src/import/Validation.h"

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Most checks here are proved through a whole import run: a staged row goes in with the bank's
// texts and the screen's account, and the rows of the error table are compared with the exact
// expected texts. The fixture first adds the mappings and histories that the cases need to go
// wrong. A further test looks at the condensed list of problems that the run returns. The last one
// skips the run, fills the classification table by hand and proves that the SQL condition which
// preselects suspect rows loses no error that checking every row would find. The day and document
// below are shared by the staged rows and the expected errors, so both sides must keep using them.
const QDate kDay(2026, 12, 1);
const QString kDoc = QStringLiteral("10");

// The constructor runs anew for each test, so these additions to the base data are there before
// any run starts. Changing them changes which case below triggers which check.
class ValidationTest : public ImportDbTest {
protected:
    ValidationTest()
    {
        // A history without species, reached by a prefix mapping.
        exec("INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao)"
             " VALUES (99, 'AJUSTE SEM ESPECIE')");
        // The text "AJUSTE SALDO" begins with "AJUSTE" and so reaches history 99, which has no
        // species. That triggers the species check without the missing mapping check.
        exec("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
             " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, atualiza_extrato)"
             " VALUES (99, 1, 'AJUSTE', 1, 99, 1)");
        // Two mappings of one text that give other histories.
        exec("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
             " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, atualiza_extrato)"
             " VALUES (97, 1, 'ESTORNO', 1, 4, 1)");
        // This mapping has the same bank, text and search form as the one before, but leads to
        // history 6 instead of 4. The differing atualiza_extrato does not settle the tie: "ESTORNO
        // DE TARIFA" must still be reported as ambiguous.
        exec("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
             " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, atualiza_extrato)"
             " VALUES (98, 1, 'ESTORNO', 1, 6, NULL)");
        // "TARIFA" (a beginning, debit 2 TAR) credits as 2 as well.
        exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = 2"
             " WHERE id_historico_conciliacao_extrato = 2");
    }
};

// The kind comes first in the arguments but third in the row, so the order must be watched when
// adding cases. Day and document are fixed, which suits only staged rows built with kDay and kDoc.
ErrorRow error(const QString &tipo, const QString &erro, const QString &solucao,
               const std::optional<QString> &historico = std::nullopt)
{
    return {erro, solucao, tipo, kDay, kDoc, historico};
}

// The blank at the end belongs to the expected text, as it does in many of the messages below, and
// the comparison is exact.
const QString kOtherAccount = QStringLiteral("Voltar na tela principal e informar a Conta Corrente correta. ");

// The numbers in a case's name are the checks it should trigger. The screen's account is given by
// its key: 1 agrees with account 12345-6 of the staged rows and 2 does not. An empty list of
// expected rows means that the row must pass.
struct OrderCase {
    const char *name;
    StagingRow row;
    double screenAccount;
    ValidationTexts texts;
    std::vector<ErrorRow> expected;
};

TEST_F(ValidationTest, EachCheckWritesItsErrorRow)
{
    const ValidationTexts bb = ValidationTexts::forBank(QStringLiteral("1"));
    // An agency that is not found takes the account with it, although 12345-6 itself is
    // configured. One wrong field therefore gives three errors: the agency, the difference from
    // the screen and the account.
    StagingRow unknownAgency = bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc);
    unknownAgency.agencia = 9999;
    // Only the number changes and the digit stays 6, hence 55555-6 in the texts. The agency is
    // still found, so two errors remain.
    StagingRow unknownAccount = bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc);
    unknownAccount.conta = 55555;

    // A value that is missing leaves its place in a message empty, which explains the double blank
    // before "configurada" and the blank before the full stop after "Correspondente". Histories
    // staged in lower case are quoted in capitals, as with xpto and XPTO. The two bank endings in
    // the texts differ only in blanks and go to different messages: the shorter to the missing
    // mapping, the longer to the missing debit side. "TARIFA ESTORNADA" is a credit that reaches
    // history 2, a debit, through the mapping changed in the fixture.
    const OrderCase cases[] = {
        {"1: bank of another variant",
         bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc),
         1,
         {237, QStringLiteral("Verificar se o banco informado no arquivo é o 237 - Bradesco. "),
          QStringLiteral(" e Banco 237. "), QStringLiteral("  e Banco 237.  ")},
         {error("B", "Arquivo Inválido! Código do Banco não Confere!",
                "Verificar se o banco informado no arquivo é o 237 - Bradesco. ")}},
        {"2: not the screen's account",
         bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc),
         2,
         bb,
         {error("C", "A Conta Corrente informada na tela é diferente da que está no arquivo (12345-6)!",
                kOtherAccount)}},
        {"2, 3, 4: agency missing",
         unknownAgency,
         1,
         bb,
         {error("A", "Agência não configurada no Sistema!", "Cadastrar a Agência 9999-5 no Cadastro de Agência. "),
          error("C", "A Conta Corrente informada na tela é diferente da que está no arquivo (12345-6)!",
                kOtherAccount),
          error("C", "Conta Corrente não configurada no Sistema!",
                "Cadastrar a Conta Corrente 12345-6 no Cadastro de Conta Corrente. ")}},
        {"2, 4: account missing",
         unknownAccount,
         1,
         bb,
         {error("C", "A Conta Corrente informada na tela é diferente da que está no arquivo (55555-6)!",
                kOtherAccount),
          error("C", "Conta Corrente não configurada no Sistema!",
                "Cadastrar a Conta Corrente 55555-6 no Cadastro de Conta Corrente. ")}},
        {"5, 6: history without mapping",
         bbRow(kDay, "C", 10, "xpto", kDoc),
         1,
         bb,
         {error("E", "Espécie de Movimento Inválida!",
                "A Espécie de Movimento encontrada para o histórico XPTO é Crédito. Esta não confere com a espécie "
                " configurada no Sistema para o Histórico Correspondente . É necessário reconfigurar! ",
                QStringLiteral("XPTO")),
          error("H", "Histórico Bancário não configurado no Sistema!",
                "Cadastrar o Histórico Bancário Correspondente de Crédito no Cadastro de Bancos na Guia Extrato "
                "Bancário, para o histórico XPTO e Banco 1. ",
                QStringLiteral("XPTO"))}},
        {"6: history without species",
         bbRow(kDay, "C", 10, "AJUSTE SALDO", kDoc),
         1,
         bb,
         {error("E", "Espécie de Movimento Inválida!",
                "A Espécie de Movimento encontrada para o histórico AJUSTE SALDO é Crédito. Esta não confere com a "
                "espécie  configurada no Sistema para o Histórico Correspondente 99. É necessário reconfigurar! ",
                QStringLiteral("AJUSTE SALDO"))}},
        {"5, 6, 7: exact mapping without the debit side",
         bbRow(kDay, "D", 10, "DEPOSITO EM DINHEIRO", kDoc),
         1,
         {std::nullopt, QString(), QStringLiteral(" e Banco 001. "), QStringLiteral("  e Banco 001.  ")},
         {error("E", "Espécie de Movimento Inválida!",
                "A Espécie de Movimento encontrada para o histórico DEPOSITO EM DINHEIRO é Débito. Esta não confere "
                "com a espécie  configurada no Sistema para o Histórico Correspondente . É necessário reconfigurar! ",
                QStringLiteral("DEPOSITO EM DINHEIRO")),
          error("E", "Histórico Bancário de Débito não configurado no Sistema!",
                "Cadastrar o Histórico de Débito no Cadastro de Bancos na Guia Extrato Bancário para o campo "
                "Histórico Bancário Débito, para o histórico DEPOSITO EM DINHEIRO  e Banco 001.  ",
                QStringLiteral("DEPOSITO EM DINHEIRO")),
          error("H", "Histórico Bancário não configurado no Sistema!",
                "Cadastrar o Histórico Bancário Correspondente de Débito no Cadastro de Bancos na Guia Extrato "
                "Bancário, para o histórico DEPOSITO EM DINHEIRO e Banco 001. ",
                QStringLiteral("DEPOSITO EM DINHEIRO"))}},
        {"tie: two mappings of one text, other histories, instead of 5 to 7",
         bbRow(kDay, "C", 1234.5, "estorno de tarifa", kDoc),
         1,
         bb,
         {error("H", "Histórico Bancário Correspondente cadastrado mais de uma vez no Sistema!",
                "O lançamento de 01/12/2026, documento 10, histórico ESTORNO DE TARIFA, Crédito de 1.234,50, tem "
                "mais de um Histórico Bancário Correspondente ESTORNO com históricos diferentes. Deixar um só no "
                "Cadastro de Bancos na Guia Extrato Bancário e Banco 1. ",
                QStringLiteral("ESTORNO DE TARIFA"))}},
        {"6: the mapping gives a species of the other type",
         bbRow(kDay, "C", 10, "TARIFA ESTORNADA", kDoc),
         1,
         bb,
         {error("E", "Espécie de Movimento Inválida!",
                "A Espécie de Movimento encontrada para o histórico TARIFA ESTORNADA é Crédito. Esta não confere com "
                "a espécie Débito configurada no Sistema para o Histórico Correspondente 2. É necessário "
                "reconfigurar! ",
                QStringLiteral("TARIFA ESTORNADA"))}},
        {"none: a clean row", bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc), 1, bb, {}},
    };
    // All cases run one after another on the same database. Comparing the full error table
    // therefore also requires that a run starts without the errors of the one before.
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        StagedRowsFormat format;
        format.rows = {c.row};
        format.texts = c.texts;
        const ImportRunResult result = run(format, c.screenAccount);
        // Inconsistencies do not make a run fail: rows with errors and the clean row alike are
        // handed over.
        ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        std::vector<ErrorRow> expected = c.expected;
        // The expected rows are written in the order easiest to read, so they are sorted before
        // being compared with the table's rows.
        sortRows(expected);
        EXPECT_EQ(errorRows(), expected);
        // The result's list and the error table have to agree on whether there is a problem at
        // all.
        EXPECT_EQ(result.inconsistencies.isEmpty(), expected.empty());
    }
}

TEST_F(ValidationTest, InconsistencyListHasDistinctProblemsByKindName)
{
    // The unknown agency brings three errors and the unmapped history two more, so one row covers
    // every kind that the list is to show.
    StagingRow unknownAgency = bbRow(kDay, "C", 10, "XPTO", QStringLiteral("1"));
    unknownAgency.agencia = 9999;
    StagingRow sameAgency = unknownAgency;
    // The rows differ in their document only, which gives separate error rows but the same
    // problems.
    sameAgency.numeroDocumento = QStringLiteral("2");
    StagedRowsFormat format;
    format.rows = {unknownAgency, sameAgency};
    const ImportRunResult result = run(format);
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    // Five errors for each of the two rows make ten in the table, while the list below must fold
    // them into five.
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 10);

    QStringList kinds;
    for (const Inconsistency &line : result.inconsistencies)
        kinds << line.tipo;
    // "Conta" stays twice because its two problems have different texts: only lines that are equal
    // throughout are folded. The lines come in the order of the kind names.
    EXPECT_EQ(kinds, (QStringList{"Agência", "Conta", "Conta", "Espécie de Movimento", "Histórico"}));
    EXPECT_EQ(result.inconsistencies.front(),
              (Inconsistency{"Agência não configurada no Sistema!",
                             "Cadastrar a Agência 9999-5 no Cadastro de Agência. ", "Agência"}));
}

// The server hands the validation only the rows a check may find wrong: a
// row it passes over must be one every check passes, whatever is null.
TEST_F(ValidationTest, RowsPassedOverByTheServerAreRowsEveryCheckPasses)
{
    ClassifiedRows kept(database);
    kept.classify(); // an empty classification table to fill by hand
    // The values are pieces of SQL put into the statement as they are, which is why NULL stands
    // without quotes and the texts carry their own.
    const char *const banks[] = {"1", "237", "NULL"};
    const char *const accounts[] = {"1", "2", "NULL"};
    const char *const keys[] = {"5", "NULL"};
    // Each pair is the row's type and the species' type. The first and the last two pairs read
    // alike, the other two do not. Null and empty are included because an SQL comparison with null
    // is neither true nor false, and a condition written carelessly would drop such rows.
    const char *const types[][2] = {{"'C'", "'C'"}, {"'C'", "'D'"}, {"'D'", "NULL"}, {"NULL", "NULL"}, {"''", "NULL"}};
    const char *const sides[] = {"NULL", "'Histórico Bancário Débito'"};
    // The combinations come to 3 x 3 x 2 x 2 x 5 x 2 = 360 rows, and the number given to the last
    // one is used below as their total.
    int seq = 0;
    for (const char *bank : banks)
        for (const char *account : accounts)
            for (const char *agency : keys)
                for (const char *history : keys)
                    for (const auto &type : types)
                        for (const char *side : sides)
                            exec(QStringLiteral("INSERT INTO %1 (seq, banco, sequencial_conta_corrente,"
                                                " sequencial_agencia, codigo_historico_bancario, tipo,"
                                                " tipo_especie_movimento, conta_debito_credito, data_lancamento,"
                                                " agencia, conta, historico, desc_tipo)"
                                                " VALUES (%2, %3, %4, %5, %6, %7, %8, %9, '2026-12-01',"
                                                " '1234-5', '12345-6', 'HIST', 'Crédito')")
                                     .arg(ClassifiedRows::table())
                                     .arg(++seq)
                                     .arg(QLatin1String(bank), QLatin1String(account), QLatin1String(agency),
                                          QLatin1String(history), QLatin1String(type[0]), QLatin1String(type[1]),
                                          QLatin1String(side)));

    const ValidationTexts withBank{237, QStringLiteral("outro banco"), QString(), QString()};
    // Both forms of the condition are needed, since a bank code in the texts adds the bank to what
    // can make a row suspect.
    for (const ValidationTexts &texts : {ValidationTexts::forBank(QStringLiteral("1")), withBank}) {
        SCOPED_TRACE(texts.bankCode ? "bank checked" : "no bank check");
        const Validation validation(texts, 1);
        std::vector<ErrorRow> everyRow, suspects;
        // Checking all rows without the condition gives the reference that the filtered pass must
        // reproduce.
        kept.forEach([&](const ClassifiedRow &row) {
            for (const ErrorRow &error : validation.check(row))
                everyRow.push_back(error);
        });
        const Validation::RowCondition condition = validation.suspects();
        int handed = 0;
        // The condition's text and its parameters belong together and have to come from the same
        // validation object as the check.
        kept.forEachWhere(condition.sql, condition.params, [&](const ClassifiedRow &row) {
            ++handed;
            for (const ErrorRow &error : validation.check(row))
                suspects.push_back(error);
        }, 7);
        // Equal lists show that no row with an error was passed over and that the order is kept.
        // They would also be equal if the condition let everything through, so the count of rows
        // handed on is checked too: 360 - 9 = 351 without the bank and 360 - 3 = 357 with it.
        EXPECT_EQ(suspects, everyRow);
        // Passed over: account 1, both keys, no side missing and types that
        // read alike (C and C, null and null, empty and null), of any bank
        // or of bank 237 when it is checked.
        EXPECT_EQ(handed, seq - (texts.bankCode ? 1 : 3) * 3);
    }
}

} // namespace
