/*
 * Turns one classified row into the error rows that explain what is wrong with it, each with a
 * message and a remedy. The constructor fixes the bank texts and the account chosen for the run,
 * and check() compares each row with them without keeping state between rows. suspects() states
 * the same tests as SQL, so that a caller can fetch only the rows check() could fault. A test
 * added or loosened in one must be matched in the other, or faulty rows are never read back.
 */
#include "Validation.h"

#include "ImportSql.h"

#include <QStringList>

namespace zepra::import {

// Leaves bankCode null, which switches off check 1 and its term in suspects(). For the code "237"
// both endings become " e Banco 237. ", which closes the remedy sentence begun in check().
ValidationTexts ValidationTexts::forBank(const QString &bankCodeText)
{
    const QString text = QStringLiteral(" e Banco ") + bankCodeText + QStringLiteral(". ");
    return {std::nullopt, QString(), text, text};
}

Validation::Validation(ValidationTexts texts, double sequencialContaCorrente)
    : m_texts(std::move(texts)), m_sequencialContaCorrente(sequencialContaCorrente)
{
}

// Checks do not exclude each other, so one row can give several errors: a row with no account
// found, checked against account 12, fails both check 2 (0 differs from 12) and check 4. An empty
// result means that the row passed.
std::vector<ErrorRow> Validation::check(const ClassifiedRow &row) const
{
    std::vector<ErrorRow> errors;
    const QString conta = row.conta.value_or(QString());
    const QString historico = row.historico.value_or(QString());
    // Day and document come from the row for every kind; only the history depends on the kind.
    auto add = [&](const QString &tipo, const QString &erro, const QString &solucao) {
        // The kinds about the entry's history name it, so that the review
        // finds the entry's rows by day, document and history.
        const std::optional<QString> history = tipo == Kind::EspecieMovimento || tipo == Kind::Historico
                                                   ? row.historico
                                                   : std::optional<QString>();
        errors.push_back({erro, solucao, tipo, row.dataLancamento, row.numeroDocumento, history});
    };

    // 1
    if (m_texts.bankCode && row.banco != *m_texts.bankCode)
        add(Kind::Banco, QStringLiteral("Arquivo Inválido! Código do Banco não Confere!"), m_texts.bankCodeSolution);
    // 2
    if (row.sequencialContaCorrente.value_or(0) != m_sequencialContaCorrente)
        add(Kind::Conta,
            QStringLiteral("A Conta Corrente informada na tela é diferente da que está no arquivo (") + conta
                + QStringLiteral(")!"),
            QStringLiteral("Voltar na tela principal e informar a Conta Corrente correta. "));
    // 3
    if (!row.sequencialAgencia)
        add(Kind::Agencia, QStringLiteral("Agência não configurada no Sistema!"),
            QStringLiteral("Cadastrar a Agência ") + row.agencia.value_or(QString())
                + QStringLiteral(" no Cadastro de Agência. "));
    // 4
    if (!row.sequencialContaCorrente)
        add(Kind::Conta, QStringLiteral("Conta Corrente não configurada no Sistema!"),
            QStringLiteral("Cadastrar a Conta Corrente ") + conta + QStringLiteral(" no Cadastro de Conta Corrente. "));
    if (row.mapeamentoEmpatado) {
        // Two mappings of one text would classify the entry twice: it takes
        // neither, and orders 5 to 7 have nothing to say of it.
        add(Kind::Historico, QStringLiteral("Histórico Bancário Correspondente cadastrado mais de uma vez no Sistema!"),
            QStringLiteral("O lançamento de ") + dayText(row.dataLancamento) + QStringLiteral(", documento ")
                + row.numeroDocumento.value_or(QStringLiteral("(sem documento)")) + QStringLiteral(", histórico ")
                + historico + QStringLiteral(", ") + row.descTipo + QStringLiteral(" de ")
                + row.valor.format(QLatin1Char('.'), QLatin1Char(','))
                + QStringLiteral(", tem mais de um Histórico Bancário Correspondente ") + *row.mapeamentoEmpatado
                + QStringLiteral(" com históricos diferentes. Deixar um só no Cadastro de Bancos na Guia Extrato "
                                 "Bancário")
                + m_texts.historyBankText);
        // Errors from checks 1 to 4 are kept and returned together with the tie.
        return errors;
    }
    // 5
    if (!row.codigoHistoricoBancario)
        add(Kind::Historico, QStringLiteral("Histórico Bancário não configurado no Sistema!"),
            QStringLiteral("Cadastrar o Histórico Bancário Correspondente de ") + row.descTipo
                + QStringLiteral(" no Cadastro de Bancos na Guia Extrato Bancário, para o histórico ") + historico
                + m_texts.historyBankText);
    // 6: an unknown species type differs from every entry type.
    if (row.tipo != row.tipoEspecieMovimento)
        add(Kind::EspecieMovimento, QStringLiteral("Espécie de Movimento Inválida!"),
            QStringLiteral("A Espécie de Movimento encontrada para o histórico ") + historico + QStringLiteral(" é ")
                + row.descTipo + QStringLiteral(". Esta não confere com a espécie ") + row.descTipoEspecieMovimento
                + QStringLiteral(" configurada no Sistema para o Histórico Correspondente ")
                + numberText(row.codigoHistoricoBancario) + QStringLiteral(". É necessário reconfigurar! "));
    // 7
    if (row.contaDebitoCredito)
        add(Kind::EspecieMovimento,
            QStringLiteral("Histórico Bancário de ") + row.descTipo + QStringLiteral(" não configurado no Sistema!"),
            QStringLiteral("Cadastrar o Histórico de ") + row.descTipo
                + QStringLiteral(" no Cadastro de Bancos na Guia Extrato Bancário para o campo ")
                + *row.contaDebitoCredito + QStringLiteral(", para o histórico ") + historico
                + m_texts.speciesBankText);
    return errors;
}

// Builds the SQL twin of check(), with named parameters for the values fixed at construction. The
// bank term and its parameter are added together, so the statement never names a parameter that
// has no value.
Validation::RowCondition Validation::suspects() const
{
    // In the order of check(); a text the row reads as empty is null here.
    QStringList any;
    RowCondition condition;
    if (m_texts.bankCode) {
        any << QStringLiteral("COALESCE(banco, 0) <> :banco");
        condition.params.insert(QStringLiteral("banco"), *m_texts.bankCode);
    }
    // In SQL a comparison with NULL is not true, so without COALESCE a row with no account would
    // slip past this term. The 0 and the empty text stand for the same defaults that check()
    // compares with.
    any << QStringLiteral("COALESCE(sequencial_conta_corrente, 0) <> :conta")
        << QStringLiteral("sequencial_agencia IS NULL") << QStringLiteral("sequencial_conta_corrente IS NULL")
        << QStringLiteral("codigo_historico_bancario IS NULL")
        << QStringLiteral("COALESCE(tipo, '') <> COALESCE(tipo_especie_movimento, '')")
        << QStringLiteral("conta_debito_credito IS NOT NULL") << QStringLiteral("mapeamento_empatado IS NOT NULL");
    condition.params.insert(QStringLiteral("conta"), m_sequencialContaCorrente);
    // The terms are joined by OR with no parentheses around the whole, so a caller that adds an
    // AND must wrap the condition first.
    condition.sql = any.join(QStringLiteral("\n    OR "));
    return condition;
}

// Carries no history, as the error concerns the whole day and account rather than one entry.
ErrorRow Validation::existingStatement(const ClassifiedRow &lastRow)
{
    return {QStringLiteral("Já Existe Extrato Bancário para essa Data e Conta!"),
            QStringLiteral("Excluir o Extrato existente para a data ") + dayText(lastRow.dataLancamento)
                + QStringLiteral(" e Conta ") + lastRow.conta.value_or(QString()) + QStringLiteral("."),
            Kind::Conta,
            lastRow.dataLancamento,
            lastRow.numeroDocumento,
            std::nullopt};
}

} // namespace zepra::import
