#include "ExtratoBancarioDetalhe.h"

#include "ExtratoBancarioDetalheSql.h"
#include "ExtratoBancarioList.h"

#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Field.h"
#include "src/platform/ui/UnhandledExceptions.h"

namespace zepra::statement {

namespace {

using Kind = ui::Dialogs::Kind;

const QString kSequenciaItem = QStringLiteral("ZEPRA_FIN.SQ_EXTRATO_BANCARIO_ITEM");

std::optional<int> inteiro(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return int(value.toDouble());
}

bool nuloOuZero(const QVariant &value)
{
    return value.isNull() || value.toDouble() == 0;
}

// The first row of a statement with its parameters, as values by column name.
struct Linha {
    bool existe = false;
    QVariantMap valores;
    QVariant operator[](const QString &coluna) const { return valores.value(coluna.toUpper()); }
};

Linha primeiraLinha(db::Database &database, const QStringList &sql, const QVariantMap &params)
{
    db::Query query(database);
    query.sql() = sql;
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    Linha linha;
    if (query.isEmpty())
        return linha;
    linha.existe = true;
    for (db::Field *field : query.fields())
        linha.valores.insert(field->fieldName().toUpper(), field->value());
    return linha;
}

QVariant numero(const QVariant &value)
{
    return value.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(value.toDouble());
}

} // namespace

const char *campoDaColuna(ColunaItem coluna)
{
    static const char *const campos[kColunasItem] = {
        "DESC_ORIGEM", "CODIGO_HISTORICO_BANCARIO", "DESCRICAO", "DOCUMENTO", "CODIGO_ESPECIE_MOVIMENTO",
        "VALOR", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "CODIGO_CLIENTE"};
    return campos[int(coluna)];
}

struct ExtratoBancarioDetalhe::Historico {
    std::optional<int> gerarMovimentoBancario;
    std::optional<int> geraCreditoIndefinido;
    std::optional<int> permiteAlterarEspecie;
    QString especie;
    std::optional<int> permiteAlterarEmpenho;
    QVariant empenho;
    std::optional<int> permiteAlterarObjetoCusto;
    QVariant objetoCusto;
    QString descricao;
};

ExtratoBancarioDetalhe::ExtratoBancarioDetalhe(ExtratoBancarioList &lista)
    : Q_Item(lista.database()), Q_Verifica(lista.database()), Q_ContaContabil(lista.database()), m_lista(lista)
{
    prepareItem(Q_Item);
    prepareUpdItem(Upd_Item, lista.database().dialect());
    Q_Item.setCachedUpdates(true);
    Q_Item.setUpdateObject(&Upd_Item);
    Q_Item.onNewRecord = [this](db::Query &q) { Q_ItemNewRecord(q); };
    Q_Item.beforePost = [this](db::Query &q) { Q_ItemBeforePost(q); };
    Q_Item.afterPost = [this](db::Query &q) { Q_ItemAfterPost(q); };
    Q_Item.afterScroll = [this](db::Query &q) { Q_ItemAfterScroll(q); };
    Q_Item.afterOpen = [](db::Query &q) {
        if (db::Field *valor = q.findField(QStringLiteral("VALOR")))
            valor->setDisplayFormat(QStringLiteral("###,###,##0.00"));
    };
    Q_Verifica.sql() = verificaSql();
    Q_ContaContabil.sql() = contaContabilSql();
    m_somenteLeitura[int(ColunaItem::Descricao)] = true;
}

ExtratoBancarioDetalhe::~ExtratoBancarioDetalhe() = default;

db::Database &ExtratoBancarioDetalhe::database() const
{
    return m_lista.database();
}

db::Query &ExtratoBancarioDetalhe::MainTable() const
{
    return m_lista.MainTable;
}

QVariant ExtratoBancarioDetalhe::codigoEmpresa() const
{
    return m_lista.codigoEmpresa();
}

db::Field &ExtratoBancarioDetalhe::campo(const char *nome)
{
    return Q_Item.fieldByName(QLatin1String(nome));
}

QVariant ExtratoBancarioDetalhe::valor(const char *nome)
{
    return campo(nome).value();
}

bool ExtratoBancarioDetalhe::editando() const
{
    const auto state = Q_Item.state();
    return state == db::Query::State::Insert || state == db::Query::State::Edit;
}

bool ExtratoBancarioDetalhe::reconciliado() const
{
    const db::Field *situacao = MainTable().isActive() ? MainTable().findField(QStringLiteral("SITUACAO")) : nullptr;
    return situacao && situacao->asString() == QLatin1String("C");
}

QString ExtratoBancarioDetalhe::captionEmpenho() const
{
    return m_planoUnificado != 0 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho");
}

// --- Show and reset ----------------------------------------------------------

void ExtratoBancarioDetalhe::FormShow()
{
    m_planoUnificado = inteiro(host::ValorConfiguracao(database(), QStringLiteral("plano_contas_unificado"))).value_or(0);
    Q_Item.close();
    const db::Field *chave = MainTable().findField(QStringLiteral("ID_EXTRATO_BANCARIO"));
    Q_Item.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), numero(chave ? chave->value() : QVariant()));
    m_colunaAtual.reset();
    Q_Item.open();
    atualizaData();
    const bool aberto = !reconciliado();
    m_botoes = BotoesItem{aberto, aberto, aberto, true};
    colunasPorOrigem();
    BloqueiaImportado();
}

void ExtratoBancarioDetalhe::colunasPorOrigem()
{
    const bool automatico = Q_Item.isActive() && !Q_Item.isEmpty() && valor("ORIGEM").toString() == QLatin1String("A");
    setSomenteLeitura(ColunaItem::Historico, false);
    for (ColunaItem coluna : {ColunaItem::Documento, ColunaItem::Especie, ColunaItem::Valor, ColunaItem::Empenho,
                              ColunaItem::ObjetoCusto})
        setSomenteLeitura(coluna, automatico);
    // The description shows the history's; it is never typed.
    setSomenteLeitura(ColunaItem::Descricao, true);
}

void ExtratoBancarioDetalhe::reinicia()
{
    m_botoes = BotoesItem{};
    for (ColunaItem coluna : {ColunaItem::Historico, ColunaItem::Documento, ColunaItem::Valor})
        setSomenteLeitura(coluna, true);
}

void ExtratoBancarioDetalhe::atualizaData()
{
    // The movement day is written with the new statement only, and a day
    // with entries keeps it.
    m_dataEditavel = MainTable().state() == db::Query::State::Insert && (!Q_Item.isActive() || Q_Item.isEmpty());
}

// --- Column states -------------------------------------------------------------

std::optional<ExtratoBancarioDetalhe::Historico> ExtratoBancarioDetalhe::leHistorico(const QVariant &codigo)
{
    if (codigo.isNull())
        return std::nullopt;
    Q_Verifica.close();
    Q_Verifica.setParam(QStringLiteral("codigo_historico_bancario"), numero(codigo));
    Q_Verifica.open();
    if (Q_Verifica.isEmpty()) {
        Q_Verifica.close();
        return std::nullopt;
    }
    auto f = [this](const char *nome) { return Q_Verifica.fieldByName(QLatin1String(nome)).value(); };
    Historico h;
    h.gerarMovimentoBancario = inteiro(f("gerar_movimento_bancario"));
    h.geraCreditoIndefinido = inteiro(f("gera_credito_indefinido"));
    h.permiteAlterarEspecie = inteiro(f("permite_alterar_especie"));
    h.especie = f("codigo_especie_movimento").toString();
    h.permiteAlterarEmpenho = inteiro(f("permite_alterar_empenho"));
    h.empenho = f("codigo_empenho");
    h.permiteAlterarObjetoCusto = inteiro(f("permite_alterar_objeto_custo"));
    h.objetoCusto = f("codigo_objeto_custo");
    h.descricao = f("descricao").toString();
    Q_Verifica.close();
    return h;
}

void ExtratoBancarioDetalhe::AtualizaColunas()
{
    if (Q_Item.isActive() && !Q_Item.isEmpty() && !valor("CODIGO_HISTORICO_BANCARIO").isNull()) {
        try {
            if (const std::optional<Historico> h = leHistorico(valor("CODIGO_HISTORICO_BANCARIO"))) {
                const bool gera = h->gerarMovimentoBancario == 1 || h->geraCreditoIndefinido == 1;
                setSomenteLeitura(ColunaItem::Especie, h->permiteAlterarEspecie != 1);
                setSomenteLeitura(ColunaItem::Empenho, !(gera && h->permiteAlterarEmpenho == 1));
                setSomenteLeitura(ColunaItem::ObjetoCusto, !(gera && h->permiteAlterarObjetoCusto == 1));
                setSomenteLeitura(ColunaItem::Cliente, h->geraCreditoIndefinido != 1);
                setSomenteLeitura(ColunaItem::Historico, false);
            } else {
                for (ColunaItem coluna :
                     {ColunaItem::Especie, ColunaItem::Empenho, ColunaItem::ObjetoCusto, ColunaItem::Cliente})
                    setSomenteLeitura(coluna, true);
            }
            const bool automatico = valor("ORIGEM").toString() == QLatin1String("A");
            for (ColunaItem coluna : {ColunaItem::Documento, ColunaItem::Especie, ColunaItem::Valor})
                setSomenteLeitura(coluna, automatico);
        } catch (const std::exception &) {
            for (ColunaItem coluna : {ColunaItem::Especie, ColunaItem::Empenho, ColunaItem::ObjetoCusto,
                                      ColunaItem::Cliente})
                setSomenteLeitura(coluna, true);
        }
    }
    BloqueiaImportado();
}

void ExtratoBancarioDetalhe::BloqueiaImportado()
{
    if (!Q_Item.isActive() || Q_Item.isEmpty() || valor("ORIGEM").toString() != QLatin1String("A"))
        return;
    db::Query &empresa = m_lista.Q_Empresa;
    if (!empresa.isActive())
        empresa.open();
    // The company chosen in the list's combo is its current row there.
    if (!codigoEmpresa().isNull())
        empresa.locate(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa());
    if (empresa.isEmpty()
        || inteiro(empresa.fieldByName(QStringLiteral("BLOQUEAR_ALTERACAO_EXTRATO_IMP")).value()) != 1)
        return;
    setSomenteLeitura(ColunaItem::Historico, true);
    setSomenteLeitura(ColunaItem::Descricao, true);
    m_botoes.adiciona = false;
    m_botoes.exclui = false;
}

void ExtratoBancarioDetalhe::AplicaHistorico()
{
    const QVariant codigo = valor("CODIGO_HISTORICO_BANCARIO");
    const bool aplica = Q_Item.state() == db::Query::State::Insert
        || (Q_Item.state() == db::Query::State::Edit && codigo != campo("CODIGO_HISTORICO_BANCARIO").oldValue());
    if (!aplica)
        return;
    if (const std::optional<Historico> h = leHistorico(codigo)) {
        if (valor("CODIGO_ESPECIE_MOVIMENTO").toString().isEmpty()) {
            campo("CODIGO_ESPECIE_MOVIMENTO").setValue(h->especie);
            campo("DOCUMENTO").setValue(QStringLiteral("."));
        }
        campo("CODIGO_EMPENHO").setValue(h->empenho);
        campo("CODIGO_OBJETO_CUSTO").setValue(h->objetoCusto);
    } else {
        campo("CODIGO_EMPENHO").clear();
        campo("CODIGO_OBJETO_CUSTO").clear();
    }
}

bool ExtratoBancarioDetalhe::EspecieDiferente(const QVariant &codigoHistorico)
{
    db::Query query(database());
    query.sql() = {QStringLiteral("SELECT codigo_especie_movimento FROM zepra_fin.historico_bancario"
                                  " WHERE codigo_historico_bancario = :codigo")};
    query.setParam(QStringLiteral("codigo"), numero(codigoHistorico));
    query.open();
    const QString daHistoria = query.isEmpty() ? QString() : query.field(0).asString();
    return daHistoria != valor("CODIGO_ESPECIE_MOVIMENTO").toString();
}

// --- Refusals and focus ----------------------------------------------------------

void ExtratoBancarioDetalhe::recusa(const RecusaItem &r)
{
    if (!r.texto.isEmpty() && onRecusa)
        onRecusa(r);
    if (r.foco)
        foca(*r.foco);
    throw ui::SilentAbort();
}

void ExtratoBancarioDetalhe::entraColuna(std::optional<ColunaItem> coluna)
{
    m_colunaAtual = coluna;
    m_colunaAlterada = false;
    m_valorAoEntrar = coluna && Q_Item.isActive() && !Q_Item.isEmpty() ? valor(campoDaColuna(*coluna)) : QVariant();
}

bool ExtratoBancarioDetalhe::colunaAlterada()
{
    return m_colunaAlterada || (m_colunaAtual && valor(campoDaColuna(*m_colunaAtual)) != m_valorAoEntrar);
}

void ExtratoBancarioDetalhe::foca(ColunaItem coluna)
{
    entraColuna(coluna);
    if (onFoco)
        onFoco(coluna);
}

// --- Entries ---------------------------------------------------------------------

void ExtratoBancarioDetalhe::Q_ItemNewRecord(db::Query &item)
{
    item.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM")).setValue(host::ProximoSequencial(database(), kSequenciaItem));
    item.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))
        .setValue(numero(MainTable().fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO")).value()));
    item.fieldByName(QStringLiteral("ORIGEM")).setValue(QStringLiteral("M"));
    item.fieldByName(QStringLiteral("DESC_ORIGEM")).setValue(QStringLiteral("Manual"));
    // A new entry takes its history, document and value first, whatever
    // the reset left locked.
    for (ColunaItem coluna : {ColunaItem::Historico, ColunaItem::Documento, ColunaItem::Valor})
        setSomenteLeitura(coluna, false);
    foca(ColunaItem::Historico);
}

void ExtratoBancarioDetalhe::Q_ItemAfterScroll(db::Query &)
{
    AtualizaColunas();
}

void ExtratoBancarioDetalhe::Q_ItemBeforePost(db::Query &)
{
    if (const std::optional<RecusaItem> r = validaItem())
        recusa(*r);
}

void ExtratoBancarioDetalhe::Q_ItemAfterPost(db::Query &)
{
    escreveItens();
    m_tag = 1;
    atualizaData();
}

void ExtratoBancarioDetalhe::escreveItens()
{
    db::Database &db = database();
    if (!db.inTransaction())
        db.startTransaction();
    try {
        Q_Item.applyUpdates();
        if (db.inTransaction())
            db.commit();
    } catch (...) {
        try {
            if (db.inTransaction())
                db.rollback();
        } catch (...) {
        }
        throw;
    }
    Q_Item.commitUpdates();
}

void ExtratoBancarioDetalhe::gravaItem()
{
    if (editando())
        Q_Item.post();
}

void ExtratoBancarioDetalhe::antesDeGravarExtrato()
{
    if (Q_Item.isActive() && !Q_Item.isEmpty() && valor("CODIGO_HISTORICO_BANCARIO").isNull()) {
        const bool novo = Q_Item.state() == db::Query::State::Insert;
        Q_Item.remove();
        if (!novo)
            escreveItens();
    }
    gravaItem();
}

void ExtratoBancarioDetalhe::cancelaInclusao()
{
    if (Q_Item.state() == db::Query::State::Insert)
        Q_Item.cancel();
}

// --- Entry actions -----------------------------------------------------------------

void ExtratoBancarioDetalhe::b_AdicionaClick()
{
    if (!m_botoes.adiciona)
        return;
    if (gravaExtrato)
        gravaExtrato();
    m_tag = 1;
    Q_Item.append();
    atualizaData();
}

void ExtratoBancarioDetalhe::b_ModificaClick()
{
    if (!m_botoes.modifica || !Q_Item.isActive() || Q_Item.isEmpty())
        return;
    if (valor("ORIGEM").toString() == QLatin1String("A") && EspecieDiferente(valor("CODIGO_HISTORICO_BANCARIO"))) {
        recusa({Kind::Error,
                QStringLiteral("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo tipo de "
                               "Espécie do Histórico anterior. Verifique!"),
                std::nullopt, {}});
    }
    if (gravaExtrato)
        gravaExtrato();
    m_tag = 1;
    Q_Item.edit();
    atualizaData();
    foca(ColunaItem::Historico);
}

void ExtratoBancarioDetalhe::b_ExcluiClick()
{
    if (!m_botoes.exclui)
        return;
    if (!Q_Item.isActive() || Q_Item.isEmpty()) {
        if (onRecusa)
            onRecusa({Kind::Warning, QStringLiteral("Não existe nenhum registro para ser excluído!"), std::nullopt,
                      QStringLiteral(".:: Advertência ::.")});
        return;
    }
    if (gravaExtrato)
        gravaExtrato();
    m_tag = 1;
    const bool novo = Q_Item.state() == db::Query::State::Insert;
    Q_Item.remove();
    if (!novo)
        escreveItens();
    atualizaData();
}

// --- Leaving a column ---------------------------------------------------------------

void ExtratoBancarioDetalhe::colunaMudou(std::optional<ColunaItem> anterior, std::optional<ColunaItem> atual)
{
    if (!editando()) {
        entraColuna(atual);
        return;
    }
    // The value left is compared with the one found when the focus came.
    const bool alterada = anterior == m_colunaAtual && colunaAlterada();
    AtualizaColunas();
    if (anterior && !somenteLeitura(*anterior)) {
        std::optional<RecusaItem> r;
        switch (*anterior) {
        case ColunaItem::Historico:
            r = validaHistorico();
            break;
        case ColunaItem::Empenho:
            if (alterada && !valor("CODIGO_EMPENHO").isNull())
                r = validaEmpenho();
            break;
        case ColunaItem::ObjetoCusto:
            if (alterada && !valor("CODIGO_OBJETO_CUSTO").isNull())
                r = validaObjetoCusto();
            break;
        case ColunaItem::Cliente:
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
    if (atual == ColunaItem::Cliente)
        m_tag = 1;
    entraColuna(atual);
}

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaHistorico()
{
    db::Field &codigoCampo = campo("CODIGO_HISTORICO_BANCARIO");
    const QVariant codigo = codigoCampo.value();
    if (nuloOuZero(codigo))
        return std::nullopt;
    const QString situacao = MainTable().fieldByName(QStringLiteral("SITUACAO")).asString();
    if (situacao != QLatin1String("A") && situacao != QLatin1String("D"))
        return RecusaItem{Kind::Error,
                          QStringLiteral("O Extrato Bancário não está em aberto. O Histórico não pode ser alterado. !"),
                          ColunaItem::Historico, {}};
    QVariant anterior = codigoCampo.oldValue();
    if (Q_Item.state() == db::Query::State::Insert || nuloOuZero(anterior))
        anterior = codigo;
    const std::optional<Historico> historicoAnterior = leHistorico(anterior);
    const std::optional<Historico> novo = leHistorico(codigo);
    if (!novo) {
        campo("CODIGO_EMPENHO").clear();
        campo("CODIGO_OBJETO_CUSTO").clear();
        return RecusaItem{Kind::Error, QStringLiteral("Histórico Bancário inexistente !"), ColunaItem::Historico, {}};
    }
    // What the new history changes, to put back when it is refused.
    const char *preenchidos[] = {"DESCRICAO", "CODIGO_ESPECIE_MOVIMENTO", "DOCUMENTO", "CODIGO_EMPENHO",
                                 "CODIGO_OBJETO_CUSTO"};
    QVariantList antes;
    for (const char *nome : preenchidos)
        antes.append(valor(nome));
    campo("DESCRICAO").setValue(novo->descricao);
    AplicaHistorico();

    const std::optional<int> flagAnterior = historicoAnterior ? historicoAnterior->geraCreditoIndefinido : std::nullopt;
    if (flagAnterior == novo->geraCreditoIndefinido)
        return std::nullopt;
    codigoCampo.setValue(anterior);
    for (int i = 0; i < antes.size(); ++i)
        campo(preenchidos[i]).setValue(antes.at(i));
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
    return RecusaItem{Kind::Error, QString(), ColunaItem::Historico, {}};
}

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaEmpenho()
{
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
    Q_ContaContabil.close();
    const QVariant empenho = valor("CODIGO_EMPENHO");
    Q_ContaContabil.setParam(QStringLiteral("codigo_empenho"), empenho.isNull() ? 0.0 : empenho.toDouble());
    Q_ContaContabil.setParam(QStringLiteral("codigo_empresa"), numero(codigoEmpresa()));
    Q_ContaContabil.open();
}

int ExtratoBancarioDetalhe::objetosDaConta() const
{
    if (!Q_ContaContabil.isActive() || Q_ContaContabil.isEmpty())
        return 0;
    return inteiro(const_cast<db::Query &>(Q_ContaContabil).fieldByName(QStringLiteral("possui_objeto_custo")).value())
        .value_or(0);
}

// --- Before an entry is posted ---------------------------------------------------------

std::optional<RecusaItem> ExtratoBancarioDetalhe::validaItem()
{
    if (valor("VALOR").isNull())
        return RecusaItem{Kind::Error, QStringLiteral("Valor inválido. !"), ColunaItem::Valor, {}};
    const QVariant historico = valor("CODIGO_HISTORICO_BANCARIO");
    if (valor("ORIGEM").toString() == QLatin1String("A") && EspecieDiferente(historico))
        return RecusaItem{Kind::Error,
                          QStringLiteral("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o "
                                         "mesmo tipo de Espécie do Histórico anterior. Verifique!"),
                          std::nullopt, {}};
    const QVariant empenho = valor("CODIGO_EMPENHO");
    const std::optional<Historico> h = leHistorico(historico);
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
    reabreContaContabil();
    const int objetos = objetosDaConta();
    const QVariant objetoCusto = valor("CODIGO_OBJETO_CUSTO");
    if (!objetoCusto.isNull() && !empenho.isNull()) {
        const Linha objeto = primeiraLinha(database(), objetoCustoEmpenhoSql(planoUnificado()),
                                           {{QStringLiteral("codigo_objeto_custo"), numero(objetoCusto)},
                                            {QStringLiteral("codigo_empenho"), numero(empenho)}});
        if (objeto.existe && inteiro(objeto[QStringLiteral("ativo")]) == 0 && (!planoUnificado() || objetos > 1))
            return RecusaItem{Kind::Warning, QStringLiteral("Objeto de Custo não esta Ativo !"), ColunaItem::Empenho, {}};
        if (!objeto.existe && !planoUnificado())
            return RecusaItem{Kind::Warning,
                              QStringLiteral("Objeto de Custo não cadastrado ou não pertence ao empenho informado !"),
                              ColunaItem::Empenho, {}};
        if (!objeto.existe && objetos > 1)
            return RecusaItem{Kind::Warning,
                              QStringLiteral("Objeto de Custo não cadastrado ou não pertence à Conta Contábil informada !"),
                              ColunaItem::Empenho, {}};
    }
    if (planoUnificado()) {
        const bool temConta = Q_ContaContabil.isActive() && !Q_ContaContabil.isEmpty();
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
    m_tag = 1;
    return std::nullopt;
}

// --- Lookups ----------------------------------------------------------------------------

void ExtratoBancarioDetalhe::pesquisaColuna(ColunaItem coluna)
{
    if (!editando() || somenteLeitura(coluna) || !pesquisa)
        return;
    auto vaiPara = [this](ColunaItem destino) {
        colunaMudou(m_colunaAtual, destino);
        if (onFoco)
            onFoco(destino);
    };
    switch (coluna) {
    case ColunaItem::Historico: {
        const QString situacao = MainTable().fieldByName(QStringLiteral("SITUACAO")).asString();
        if (situacao != QLatin1String("A") && situacao != QLatin1String("D"))
            return;
        const QVariant codigo = pesquisa({pesquisaHistoricoSql(), 1, 2, 3});
        if (codigo.isNull())
            return;
        campo("CODIGO_HISTORICO_BANCARIO").setValue(codigo);
        campo("DESCRICAO").setValue(host::BuscaValor(database(), QStringLiteral("ZEPRA_FIN.HISTORICO_BANCARIO"),
                                                     QStringLiteral("DESCRICAO"),
                                                     QStringLiteral("CODIGO_HISTORICO_BANCARIO"), QString(), codigo));
        AplicaHistorico();
        m_colunaAlterada = true;
        vaiPara(ColunaItem::Documento);
        return;
    }
    case ColunaItem::Especie: {
        const std::optional<Historico> h = leHistorico(valor("CODIGO_HISTORICO_BANCARIO"));
        if (!h)
            return;
        if (h->permiteAlterarEspecie != 1) {
            setSomenteLeitura(ColunaItem::Especie, true);
            return;
        }
        if (valor("ORIGEM").toString() == QLatin1String("A"))
            return;
        const QVariant especie = pesquisa({pesquisaEspecieSql(), 1, 1, 1});
        if (especie.isNull())
            return;
        campo("CODIGO_ESPECIE_MOVIMENTO").setValue(especie.toString());
        m_colunaAlterada = true;
        vaiPara(ColunaItem::Valor);
        return;
    }
    case ColunaItem::Empenho: {
        const QVariant empenho = pesquisa(
            {pesquisaEmpenhoSql(database().dialect(), planoUnificado(), codigoEmpresa().toDouble()), 1, 1, 1});
        if (empenho.isNull())
            return;
        campo("CODIGO_EMPENHO").setValue(empenho);
        m_colunaAlterada = true;
        vaiPara(ColunaItem::ObjetoCusto);
        return;
    }
    case ColunaItem::ObjetoCusto: {
        LimiteObjetoCusto limite;
        const QVariant empenho = valor("CODIGO_EMPENHO");
        if (!empenho.isNull() && !planoUnificado()) {
            limite = {LimiteObjetoCusto::Tipo::Empenho, empenho.toDouble()};
        } else if (!empenho.isNull()) {
            reabreContaContabil();
            if (objetosDaConta() > 1)
                limite = {LimiteObjetoCusto::Tipo::ContaContabil,
                          Q_ContaContabil.fieldByName(QStringLiteral("codigo_conta_contabil")).value().toDouble()};
        }
        const QVariant objeto = pesquisa({pesquisaObjetoCustoSql(limite), 1, 1, 1});
        if (objeto.isNull())
            return;
        campo("CODIGO_OBJETO_CUSTO").setValue(objeto);
        m_colunaAlterada = true;
        vaiPara(ColunaItem::Cliente);
        return;
    }
    case ColunaItem::Cliente: {
        const QVariant cliente = pesquisa({pesquisaClienteSql(), 2, 1, 1});
        if (cliente.isNull())
            return;
        campo("CODIGO_CLIENTE").setValue(cliente);
        m_tag = 1;
        return;
    }
    default:
        return;
    }
}

} // namespace zepra::statement
