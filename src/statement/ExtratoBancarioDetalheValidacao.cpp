// The checks of ExtratoBancarioDetalhe: leaving a column and posting an entry.

#include "ExtratoBancarioDetalheApoio.h"
#include "ExtratoBancarioDetalheSql.h"
#include "ExtratoBancarioList.h"

#include "src/host/DatabaseRoutines.h"

#include <cmath>

namespace zepra::statement {

using namespace detalhe;
using Kind = ui::Dialogs::Kind;

// --- Leaving a column ---------------------------------------------------------------

void ExtratoBancarioDetalhe::colunaMudou(std::optional<ColunaItem> anterior, std::optional<ColunaItem> atual)
{
    // Outside edit nothing is checked, so moving through the grid cannot be refused; only the new
    // column is noted.
    if (!editando()) {
        entraColuna(atual);
        return;
    }
    // The value left is compared with the one found when the focus came.
    const bool alterada = anterior == m_colunaAtual && colunaAlterada();
    // alterada is settled before this call, so nothing AtualizaColunas does can alter it. The
    // read-only flags that verificaColuna consults are those in force afterwards.
    AtualizaColunas();
    // A refusal does not return, so the lines below are skipped and the new column is not entered:
    // the next attempt is still compared with the value found on arrival.
    if (anterior)
        verificaColuna(*anterior, alterada);
    // Reaching the customer column is enough to allow appending in the grid, even if no customer
    // is typed.
    if (atual == ColunaItem::Cliente)
        m_tag = 1;
    entraColuna(atual);
}

void ExtratoBancarioDetalhe::verificaColuna(ColunaItem coluna, bool alterada, bool aoPostar)
{
    // A read-only column is passed over, so the user is not held on a value that cannot be
    // corrected there.
    if (!somenteLeitura(coluna)) {
        std::optional<RecusaItem> r;
        switch (coluna) {
        case ColunaItem::Historico:
            // The history is checked whether or not it changed, because validaHistorico compares
            // it with the stored code rather than with the value found on arrival.
            r = validaHistorico(!aoPostar);
            break;
        case ColunaItem::Empenho:
            // Clearing the commitment is allowed, and an unchanged one costs no query. The cost
            // object follows the same rule.
            if (alterada && !valor("CODIGO_EMPENHO").isNull())
                r = validaEmpenho();
            break;
        case ColunaItem::ObjetoCusto:
            if (alterada && !valor("CODIGO_OBJETO_CUSTO").isNull())
                r = validaObjetoCusto();
            break;
        case ColunaItem::Cliente:
            // A filled customer is checked even when unchanged, and one that exists also opens the
            // grid for appending.
            if (!valor("CODIGO_CLIENTE").isNull()) {
                r = validaCliente();
                if (!r)
                    m_tag = 1;
            }
            break;
        default:
            break;
        }
        if (r)
            recusa(*r);
    }
}

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaHistorico(bool aplica)
{
    // Judges the typed history against the one the entry was read with: both must agree on
    // geraCreditoIndefinido. The defaults may be filled in before that comparison, which is why a
    // refusal has to put the earlier values back.
    db::Field &codigoCampo = campo("CODIGO_HISTORICO_BANCARIO");
    const QVariant codigo = codigoCampo.value();
    // An empty history may be left behind here; validaItem is what refuses it when the entry is
    // posted.
    if (nuloOuZero(codigo))
        return std::nullopt;
    // This test comes before any change, so a statement in another status leaves the entry's
    // fields untouched.
    const QString situacao = MainTable().fieldByName(QStringLiteral("SITUACAO")).asString();
    if (situacao != QLatin1String("A") && situacao != QLatin1String("D"))
        return RecusaItem{Kind::Error,
                          QStringLiteral("O Extrato Bancário não está em aberto. O Histórico não pode ser alterado. !"),
                          ColunaItem::Historico, {}};
    // A new entry, or one read without a history, has nothing to differ from, so the code is
    // compared with itself and the flags match. An entry stored with 7 and now showing 9 compares
    // 7 with 9.
    QVariant anterior = codigoCampo.oldValue();
    if (Q_Item.state() == db::Query::State::Insert || nuloOuZero(anterior))
        anterior = codigo;
    const std::optional<Historico> historicoAnterior = leHistorico(anterior);
    const std::optional<Historico> novo = leHistorico(codigo);
    // With an unknown code the commitment and cost object are emptied, while the typed code stays
    // for the user to correct.
    if (!novo) {
        campo("CODIGO_EMPENHO").clear();
        campo("CODIGO_OBJETO_CUSTO").clear();
        return RecusaItem{Kind::Error, QStringLiteral("Histórico Bancário inexistente !"), ColunaItem::Historico, {}};
    }
    // What the new history changes, to put back when it is refused: what
    // the entry had when the focus came to its history (a search may have
    // filled the new history's values in since), else what it has now.
    QVariantList antes;
    // The entry's id guards the snapshot, so values taken from another row are not written into
    // this one. Both branches must hold the values in the order of kPreenchidosPeloHistorico,
    // because they are put back by index.
    if (m_itemAoEntrarHistorico == valor("ID_EXTRATO_BANCARIO_ITEM") && !m_antesDoHistorico.isEmpty()) {
        antes = m_antesDoHistorico;
    } else {
        for (const char *nome : kPreenchidosPeloHistorico)
            antes.append(valor(nome));
    }
    // The earlier values must be gathered before this block, which overwrites them.
    if (aplica) {
        campo("DESCRICAO").setValue(novo->descricao);
        AplicaHistorico();
    }

    // Two missing flags count as equal, but a missing one differs from 0 as well as from 1. So 0
    // to 0 passes, 0 to 1 is refused, and null to 0 is refused with the "Não Gera" message.
    const std::optional<int> flagAnterior = historicoAnterior ? historicoAnterior->geraCreditoIndefinido : std::nullopt;
    if (flagAnterior == novo->geraCreditoIndefinido)
        return std::nullopt;
    codigoCampo.setValue(anterior);
    for (int i = 0; i < antes.size(); ++i)
        campo(kPreenchidosPeloHistorico[i]).setValue(antes.at(i));
    // The loop has just restored an earlier description; this one is read for the history put
    // back, so code and text agree.
    if (historicoAnterior)
        campo("DESCRICAO").setValue(historicoAnterior->descricao);
    if (novo->geraCreditoIndefinido == 1)
        return RecusaItem{Kind::Error,
                          QStringLiteral("O Histórico não pode ser alterado pois o novo historico Gera Crédito "
                                         "Indefinido, divergindo do anterior! Faça um novo lançamento"),
                          ColunaItem::Historico, {}};
    if (novo->geraCreditoIndefinido == 0)
        return RecusaItem{Kind::Error,
                          QStringLiteral("O Histórico não pode ser alterado pois o novo historico Não Gera Crédito "
                                         "Indefinido, divergindo do anterior! Faça um novo lançamento"),
                          ColunaItem::Historico, {}};
    // Reached when the new flag is neither 0 nor 1: the empty text shows no box, and only the
    // focus goes back.
    return RecusaItem{Kind::Error, QString(), ColunaItem::Historico, {}};
}

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaEmpenho()
{
    // The first test that fits gives the message. inteiro yields no value for null, which is not
    // equal to 0, so a commitment with a null flag passes.
    const Linha empenho = primeiraLinha(database(), empenhoSql(), {{QStringLiteral("codigo_empenho"), numero(valor("CODIGO_EMPENHO"))}});
    QString texto;
    if (!empenho.existe)
        texto = QStringLiteral("Empenho não encontrado!!");
    else if (inteiro(empenho[QStringLiteral("ativo")]) == 0)
        texto = QStringLiteral("Empenho Desativado!!");
    else if (inteiro(empenho[QStringLiteral("tipo_empenho_financeiro")]) == 0)
        texto = QStringLiteral("Empenho não ativado para Financeiro!!");
    if (texto.isEmpty())
        return std::nullopt;
    return RecusaItem{Kind::Warning, texto, ColunaItem::Empenho, {}};
}

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaObjetoCusto()
{
    const QVariant empenho = valor("CODIGO_EMPENHO");
    // The account must be read again before objetosDaConta is asked below, since that only looks
    // at the last result. The classic chart does not need the count.
    if (planoUnificado())
        reabreContaContabil();
    const Linha objeto = primeiraLinha(database(), objetoCustoEmpenhoSql(planoUnificado()),
                                       {{QStringLiteral("codigo_objeto_custo"), numero(valor("CODIGO_OBJETO_CUSTO"))},
                                        {QStringLiteral("codigo_empenho"), numero(empenho)}});
    if (objeto.existe) {
        if (inteiro(objeto[QStringLiteral("ativo")]) == 0)
            return RecusaItem{Kind::Warning, QStringLiteral("Objeto de Custo não esta Ativo !"), ColunaItem::ObjetoCusto, {}};
        return std::nullopt;
    }
    // Without a row the refusal depends on the chart. The classic one refuses whenever a
    // commitment is given; the unified one only when the account has more than one object. With a
    // single object, 1 > 1 is false and the column may be left, but validaItem still demands an
    // object tied to the account.
    const bool recusa = !empenho.isNull() && (!planoUnificado() || objetosDaConta() > 1);
    if (!recusa)
        return std::nullopt;
    return RecusaItem{Kind::Warning,
                      QStringLiteral("Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada !"),
                      ColunaItem::ObjetoCusto, {}};
}

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaCliente()
{
    const Linha cliente =
        primeiraLinha(database(), clienteSql(), {{QStringLiteral("codigo_cliente"), numero(valor("CODIGO_CLIENTE"))}});
    if (cliente.existe)
        return std::nullopt;
    return RecusaItem{Kind::Warning, QStringLiteral("Cliente não encontrado!"), ColunaItem::Cliente, {}};
}

void ExtratoBancarioDetalhe::reabreContaContabil()
{
    // Closing first drops the rows of the previous commitment. An entry without a commitment
    // searches for code 0 instead of null.
    Q_ContaContabil.close();
    const QVariant empenho = valor("CODIGO_EMPENHO");
    Q_ContaContabil.setParam(QStringLiteral("codigo_empenho"), empenho.isNull() ? 0.0 : empenho.toDouble());
    Q_ContaContabil.setParam(QStringLiteral("codigo_empresa"), numero(codigoEmpresa()));
    Q_ContaContabil.open();
}

int ExtratoBancarioDetalhe::objetosDaConta() const
{
    // A closed query and a commitment without an account both count as no objects, so callers need
    // not test for either.
    if (!Q_ContaContabil.isActive() || Q_ContaContabil.isEmpty())
        return 0;
    // The cast lets this const method reach fieldByName; the value is only read.
    return inteiro(const_cast<db::Query &>(Q_ContaContabil).fieldByName(QStringLiteral("possui_objeto_custo")).value())
        .value_or(0);
}

// --- Before an entry is posted ---------------------------------------------------------

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaItem()
{
    if (valor("VALOR").isNull())
        return RecusaItem{Kind::Error, QStringLiteral("Valor inválido. !"), ColunaItem::Valor, {}};
    const QVariant historico = valor("CODIGO_HISTORICO_BANCARIO");
    // The entries are listed through their history and species: one without
    // them would be saved and never shown again.
    if (nuloOuZero(historico))
        return RecusaItem{Kind::Error, QStringLiteral("Histórico não informado. Informe o histórico do lançamento."),
                          ColunaItem::Historico, {}};
    // A species made only of blanks counts as missing.
    if (valor("CODIGO_ESPECIE_MOVIMENTO").toString().trimmed().isEmpty())
        return RecusaItem{Kind::Error, QStringLiteral("Espécie não informada. Informe a espécie do lançamento."),
                          ColunaItem::Especie, {}};
    // Amounts are kept positive; the species says debit or credit.
    if (std::round(valor("VALOR").toDouble() * 100) <= 0)
        return RecusaItem{Kind::Error,
                          QStringLiteral("Valor inválido. Informe um valor maior que zero: a espécie diz se o "
                                         "lançamento é débito ou crédito."),
                          ColunaItem::Valor, {}};
    // Entries of automatic origin may change history only within the same species. No column is
    // named, so the refusal does not choose where the focus goes.
    if (valor("ORIGEM").toString() == QLatin1String("A") && EspecieDiferente(historico))
        return RecusaItem{Kind::Error,
                          QStringLiteral("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o "
                                         "mesmo tipo de Espécie do Histórico anterior. Verifique!"),
                          std::nullopt, {}};
    const QVariant empenho = valor("CODIGO_EMPENHO");
    const std::optional<Historico> h = leHistorico(historico);
    // The commitment's permission matters only when the history generates a bank movement and a
    // commitment is given. A null permission is not 0 and passes.
    if (h && h->gerarMovimentoBancario == 1 && !empenho.isNull()) {
        const QVariant permite = host::BuscaValor(database(), QStringLiteral("zepra_ger.empenho"),
                                                  QStringLiteral("permite_movimento_bancario"),
                                                  QStringLiteral("codigo_empenho"), QString(), empenho);
        if (inteiro(permite) == 0)
            return RecusaItem{Kind::Error,
                              QStringLiteral("Empenho não permitido!\nO Histórico informado gera Movimento Bancário "
                                             "porém o Empenho não permite essa geração."),
                              ColunaItem::Empenho, {}};
    }
    // Read again even if leaving the cost object did so, since the commitment may have changed
    // afterwards. The account checks below all rely on this result.
    reabreContaContabil();
    const int objetos = objetosDaConta();
    const QVariant objetoCusto = valor("CODIGO_OBJETO_CUSTO");
    if (!objetoCusto.isNull() && !empenho.isNull()) {
        const Linha objeto = primeiraLinha(database(), objetoCustoEmpenhoSql(planoUnificado()),
                                           {{QStringLiteral("codigo_objeto_custo"), numero(objetoCusto)},
                                            {QStringLiteral("codigo_empenho"), numero(empenho)}});
        // The classic chart refuses an inactive object outright; the unified one does so here only
        // when the account has several objects, and leaves a single one to the stricter check
        // below.
        if (objeto.existe && inteiro(objeto[QStringLiteral("ativo")]) == 0 && (!planoUnificado() || objetos > 1))
            return RecusaItem{Kind::Warning, QStringLiteral("Objeto de Custo não esta Ativo !"), ColunaItem::Empenho, {}};
        if (!objeto.existe && !planoUnificado())
            return RecusaItem{Kind::Warning,
                              QStringLiteral("Objeto de Custo não cadastrado ou não pertence ao empenho informado !"),
                              ColunaItem::Empenho, {}};
        // Only the unified chart gets this far without a row, as the classic one has returned just
        // above.
        if (!objeto.existe && objetos > 1)
            return RecusaItem{Kind::Warning,
                              QStringLiteral("Objeto de Custo não cadastrado ou não pertence à Conta Contábil informada !"),
                              ColunaItem::Empenho, {}};
    }
    if (planoUnificado()) {
        const bool temConta = Q_ContaContabil.isActive() && !Q_ContaContabil.isEmpty();
        // An account with cost objects makes one mandatory. An entry without an object keeps an
        // empty Linha and is refused without a query; one with an object needs it to be active and
        // tied to this account.
        if (objetos >= 1) {
            const Linha daConta = objetoCusto.isNull()
                ? Linha{}
                : primeiraLinha(database(), objetoCustoDaContaSql(),
                                {{QStringLiteral("codigo_conta_contabil"),
                                  numero(Q_ContaContabil.fieldByName(QStringLiteral("codigo_conta_contabil")).value())},
                                 {QStringLiteral("codigo_objeto_custo"), numero(objetoCusto)}});
            if (!daConta.existe)
                return RecusaItem{Kind::Error,
                                  QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar "
                                                 "Tabela de Rateio! "),
                                  ColunaItem::ObjetoCusto, {}};
        }
        // temConta is tested first, so the field is not read from an empty result. Without an
        // account, or with one that has no cost centre, the object is dropped silently instead of
        // refused; a null possui_centro_custo keeps it.
        if (!temConta || inteiro(Q_ContaContabil.fieldByName(QStringLiteral("possui_centro_custo")).value()) == 0) {
            if (!objetoCusto.isNull())
                campo("CODIGO_OBJETO_CUSTO").clear();
        }
        if (!empenho.isNull()) {
            const Linha valida = primeiraLinha(database(), contaContabilValidaSql(database().dialect()),
                                               {{QStringLiteral("codigo_empenho"), numero(empenho)},
                                                {QStringLiteral("codigo_empresa"), numero(codigoEmpresa())}});
            if (!valida.existe)
                return RecusaItem{Kind::Error,
                                  QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no "
                                                 "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de "
                                                 "Contas! "),
                                  ColunaItem::Empenho, {}};
        }
    }
    // The entry keeps what the database keeps: the value in cents.
    const double digitado = valor("VALOR").toDouble();
    // Going through text with two decimals gives the nearest double to the cents: 10.456 becomes
    // 10.46 and is written back, while 10.46 comes out equal and the field is left alone.
    const double centavos = QString::number(digitado, 'f', 2).toDouble();
    if (centavos != digitado)
        campo("VALOR").setValue(centavos);
    // Set only once every check has passed, so a refused entry does not open the grid for
    // appending from here.
    m_tag = 1;
    return std::nullopt;
}

} // namespace zepra::statement
