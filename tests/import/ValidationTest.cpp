// The checks of the validation pass, each with its exact texts, as the run
// writes them into the error table.
#include "ImportTestSupport.h"

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

const QDate kDay(2026, 12, 1);
const QString kDoc = QStringLiteral("10");

class ValidationTest : public ImportDbTest {
protected:
    ValidationTest()
    {
        // A history without species, reached by a prefix mapping.
        exec("INSERT INTO zepra_fin.historico_bancario (codigo_historico_bancario, descricao)"
             " VALUES (99, 'AJUSTE SEM ESPECIE')");
        exec("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
             " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario, atualiza_extrato)"
             " VALUES (99, 1, 'AJUSTE', 1, 99, 1)");
    }
};

ErrorRow error(const QString &tipo, const QString &erro, const QString &solucao,
               const std::optional<QString> &historico = std::nullopt)
{
    return {erro, solucao, tipo, kDay, kDoc, historico};
}

const QString kOtherAccount = QStringLiteral("Voltar na tela principal e informar a Conta Corrente correta. ");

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
    StagingRow unknownAgency = bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc);
    unknownAgency.agencia = 9999;
    StagingRow unknownAccount = bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc);
    unknownAccount.conta = 55555;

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
                "Bancário, para o histórico XPTO e Banco 1. ")}},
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
                "Bancário, para o histórico DEPOSITO EM DINHEIRO e Banco 001. ")}},
        {"none: a clean row", bbRow(kDay, "C", 10, "DEPOSITO EM DINHEIRO", kDoc), 1, bb, {}},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        StagedRowsFormat format;
        format.rows = {c.row};
        format.texts = c.texts;
        const ImportRunResult result = run(format, c.screenAccount);
        ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        std::vector<ErrorRow> expected = c.expected;
        sortRows(expected);
        EXPECT_EQ(errorRows(), expected);
        EXPECT_EQ(result.inconsistencies.isEmpty(), expected.empty());
    }
}

TEST_F(ValidationTest, InconsistencyListHasDistinctProblemsByKindName)
{
    StagingRow unknownAgency = bbRow(kDay, "C", 10, "XPTO", QStringLiteral("1"));
    unknownAgency.agencia = 9999;
    StagingRow sameAgency = unknownAgency;
    sameAgency.numeroDocumento = QStringLiteral("2");
    StagedRowsFormat format;
    format.rows = {unknownAgency, sameAgency};
    const ImportRunResult result = run(format);
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 10);

    QStringList kinds;
    for (const Inconsistency &line : result.inconsistencies)
        kinds << line.tipo;
    EXPECT_EQ(kinds, (QStringList{"Agência", "Conta", "Conta", "Espécie de Movimento", "Histórico"}));
    EXPECT_EQ(result.inconsistencies.front(),
              (Inconsistency{"Agência não configurada no Sistema!",
                             "Cadastrar a Agência 9999-5 no Cadastro de Agência. ", "Agência"}));
}

} // namespace
