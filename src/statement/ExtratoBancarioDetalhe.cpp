/*
 * Runs the editing of a statement's entries: which columns and buttons are open, what a bank
 * history fills in, and how entries reach the database. Q_Item caches its updates and its events
 * drive the flow: a scroll recomputes the column locks, a post checks the entry and then writes it
 * in a transaction. A failed check goes through recusa, which reports, moves the focus and throws
 * to stop the action. Statement, company and connection belong to the list, so FormShow has to run
 * for the list's current statement before entries are edited.
 */
#include "ExtratoBancarioDetalhe.h"

#include "ExtratoBancarioDetalheApoio.h"
#include "ExtratoBancarioDetalheSql.h"
#include "ExtratoBancarioList.h"

#include "src/framework/RecordRoutines.h"
#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Field.h"
#include "src/platform/ui/UnhandledExceptions.h"

namespace zepra::statement {

using namespace detalhe;

namespace {

using Kind = ui::Dialogs::Kind;

const QString kSequenciaItem = QStringLiteral("ZEPRA_FIN.SQ_EXTRATO_BANCARIO_ITEM");

const QString kExtratoAlterado = QStringLiteral("O extrato foi alterado por outro usuário. Os dados foram recarregados; "
                                                "confira e repita a alteração.");

} // namespace


// The array is indexed by the enumerator's value, so its order has to stay in step with
// ColunaItem: a column added there needs its field at the same place here. There is no range
// check.
const char *campoDaColuna(ColunaItem coluna)
{
    static const char *const campos[kColunasItem] = {
        "DESC_ORIGEM", "CODIGO_HISTORICO_BANCARIO", "DESCRICAO", "DOCUMENTO", "CODIGO_ESPECIE_MOVIMENTO",
        "VALOR", "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO", "CODIGO_CLIENTE"};
    return campos[int(coluna)];
}


// The queries use the list's connection and m_lista is a reference, so the list has to outlive
// this object. Nothing is opened yet; FormShow does that.
ExtratoBancarioDetalhe::ExtratoBancarioDetalhe(ExtratoBancarioList &lista)
    : Q_Item(lista.database()), Q_Verifica(lista.database()), Q_ContaContabil(lista.database()), m_lista(lista)
{
    prepareItem(Q_Item);
    prepareUpdItem(Upd_Item, lista.database().dialect());
    // A post only reaches the cache; escreveItens is what sends the changes to the database,
    // through Upd_Item.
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

// A closed list or a missing SITUACAO field counts as not reconciled.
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
    // A setting that yields no number counts as 0, for which captionEmpenho gives "Empenho".
    m_planoUnificado = inteiro(host::ValorConfiguracao(database(), QStringLiteral("plano_contas_unificado"))).value_or(0);
    Q_Item.close();
    const db::Field *chave = MainTable().findField(QStringLiteral("ID_EXTRATO_BANCARIO"));
    Q_Item.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), numero(chave ? chave->value() : QVariant()));
    // Forgotten before the open, so a column entered in the previous statement is not compared
    // with the new rows.
    m_colunaAtual.reset();
    Q_Item.open();
    atualizaData();
    const bool aberto = !reconciliado();
    // Has to come before BloqueiaImportado, which may take adding and deleting away again; in the
    // other order this assignment would hand them back. The same holds for colunasPorOrigem, which
    // reopens the history column.
    m_botoes = BotoesItem{aberto, aberto, aberto, true};
    colunasPorOrigem();
    BloqueiaImportado();
}

// Starting locks from the current row's origin: an automatic entry (ORIGEM A) keeps its history
// open, while the five columns in the loop are locked. Without rows those five are open.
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

// Returns the buttons to the defaults of BotoesItem and locks the three columns that
// Q_ItemNewRecord opens again.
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
    // Callers get no value both for a null code and for a code the query does not find, and treat
    // the two alike.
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
    // The flags are compared with 1 by the callers, so one that holds no number counts as not
    // permitted.
    h.gerarMovimentoBancario = inteiro(f("gerar_movimento_bancario"));
    h.geraCreditoIndefinido = inteiro(f("gera_credito_indefinido"));
    h.permiteAlterarEspecie = inteiro(f("permite_alterar_especie"));
    h.especie = f("codigo_especie_movimento").toString();
    h.permiteAlterarEmpenho = inteiro(f("permite_alterar_empenho"));
    h.empenho = f("codigo_empenho");
    h.permiteAlterarObjetoCusto = inteiro(f("permite_alterar_objeto_custo"));
    h.objetoCusto = f("codigo_objeto_custo");
    h.descricao = f("descricao").toString();
    // Closed once everything is copied into h, so the result does not depend on a query that the
    // next call reuses.
    Q_Verifica.close();
    return h;
}

// Sets the locks in layers: the history's permissions, then the entry's origin, then the company's
// block on imported entries. A row without a history, or an empty list, skips the first two and
// keeps the locks it had.
void ExtratoBancarioDetalhe::AtualizaColunas()
{
    if (Q_Item.isActive() && !Q_Item.isEmpty() && !valor("CODIGO_HISTORICO_BANCARIO").isNull()) {
        try {
            if (const std::optional<Historico> h = leHistorico(valor("CODIGO_HISTORICO_BANCARIO"))) {
                // CODIGO_EMPENHO and CODIGO_OBJETO_CUSTO open only if the history generates a
                // movement or an undefined credit and also permits the change; with gera false, a
                // permission of 1 still leaves them locked.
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
            // A failed lookup ends in locked columns instead of an error, since this also runs
            // when the user merely moves to another row.
            for (ColunaItem coluna : {ColunaItem::Especie, ColunaItem::Empenho, ColunaItem::ObjetoCusto,
                                      ColunaItem::Cliente})
                setSomenteLeitura(coluna, true);
        }
    }
    BloqueiaImportado();
}

// Concerns automatic entries only. It only ever locks, so callers have to set the open state of
// columns and buttons before calling it.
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

// Fills the entry from its history if the entry is new or its history differs from the stored one.
// An edit that keeps the old code leaves the other fields alone.
void ExtratoBancarioDetalhe::AplicaHistorico()
{
    const QVariant codigo = valor("CODIGO_HISTORICO_BANCARIO");
    const bool aplica = Q_Item.state() == db::Query::State::Insert
        || (Q_Item.state() == db::Query::State::Edit && codigo != campo("CODIGO_HISTORICO_BANCARIO").oldValue());
    if (!aplica)
        return;
    if (const std::optional<Historico> h = leHistorico(codigo)) {
        // A species already present is kept. Only when it is empty are the species and the
        // document filled, the latter with a single dot.
        if (valor("CODIGO_ESPECIE_MOVIMENTO").toString().isEmpty()) {
            campo("CODIGO_ESPECIE_MOVIMENTO").setValue(h->especie);
            campo("DOCUMENTO").setValue(QStringLiteral("."));
        }
        // These two are replaced even if they hold a value, so nothing from the previous history
        // remains; an unknown history clears them.
        campo("CODIGO_EMPENHO").setValue(h->empenho);
        campo("CODIGO_OBJETO_CUSTO").setValue(h->objetoCusto);
    } else {
        campo("CODIGO_EMPENHO").clear();
        campo("CODIGO_OBJETO_CUSTO").clear();
    }
}

// Works with a query of its own, so Q_Verifica is left alone. An unknown history gives an empty
// species, which differs from any filled one but equals that of an entry without a species.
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
    // An empty text refuses without a message, but the focus still moves and the action still
    // stops.
    if (!r.texto.isEmpty() && onRecusa)
        onRecusa(r);
    if (r.foco)
        foca(*r.foco);
    // Callers count on this throw: recusa does not return, so b_ModificaClick, for one, does not
    // go on to edit after a refusal.
    throw ui::SilentAbort();
}

// Notes the column's value on entry, so that colunaAlterada can tell a change from a mere visit.
// Without a column or a row the noted value is null.
void ExtratoBancarioDetalhe::entraColuna(std::optional<ColunaItem> coluna)
{
    m_colunaAtual = coluna;
    m_colunaAlterada = false;
    m_valorAoEntrar = coluna && Q_Item.isActive() && !Q_Item.isEmpty() ? valor(campoDaColuna(*coluna)) : QVariant();
    // A history overwrites other fields, so their values are noted too, in the order of
    // kPreenchidosPeloHistorico, together with the id of the entry they came from.
    if (coluna == ColunaItem::Historico && Q_Item.isActive() && !Q_Item.isEmpty()) {
        m_itemAoEntrarHistorico = valor("ID_EXTRATO_BANCARIO_ITEM");
        m_antesDoHistorico.clear();
        for (const char *nome : kPreenchidosPeloHistorico)
            m_antesDoHistorico.append(valor(nome));
    }
}

// The flag makes a lookup's choice count as a change even if it picked the value already there;
// otherwise the current value is compared with the one at entry.
bool ExtratoBancarioDetalhe::colunaAlterada()
{
    return m_colunaAlterada || (m_colunaAtual && valor(campoDaColuna(*m_colunaAtual)) != m_valorAoEntrar);
}

// The column's starting value is noted before the screen is told, so the state is already right if
// onFoco reacts at once.
void ExtratoBancarioDetalhe::foca(ColunaItem coluna)
{
    entraColuna(coluna);
    if (onFoco)
        onFoco(coluna);
}

// --- Entries ---------------------------------------------------------------------

void ExtratoBancarioDetalhe::Q_ItemNewRecord(db::Query &item)
{
    // The key is drawn when the entry begins, not when it is posted, so a cancelled entry leaves
    // its number unused.
    item.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM")).setValue(host::ProximoSequencial(database(), kSequenciaItem));
    item.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO"))
        .setValue(numero(MainTable().fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO")).value()));
    // ORIGEM decides the locks and DESC_ORIGEM is what the column shows, so the two are set
    // together.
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
    // Leaving the row leaves its column too.
    if (m_colunaAtual)
        verificaColuna(*m_colunaAtual, colunaAlterada(), true);
    // The entry as a whole is judged only after its last column has passed.
    if (const std::optional<RecusaItem> r = validaItem())
        recusa(*r);
}

// Writes each entry as soon as it is posted. Status and values are copied first, because after a
// failed write devolveAEdicao cancels the cached update and needs them to restore what was typed.
// The error then goes on to the caller.
void ExtratoBancarioDetalhe::Q_ItemAfterPost(db::Query &item)
{
    const db::Query::UpdateStatus status = item.updateStatus();
    QVariantList valores;
    for (int i = 0; i < item.fieldCount(); ++i)
        valores.append(item.field(i).value());
    try {
        escreveItens();
    } catch (...) {
        devolveAEdicao(status, valores);
        throw;
    }
    m_tag = 1;
    atualizaData();
}

// Puts the user back into the edit after a failed write: drops the cached change, starts an insert
// or edit again and restores the typed values. Otherwise the entry would look saved while the
// database does not have it.
void ExtratoBancarioDetalhe::devolveAEdicao(db::Query::UpdateStatus status, const QVariantList &valores)
{
    const int chave = Q_Item.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM")).index();
    Q_Item.cancelUpdates();
    // append runs Q_ItemNewRecord again, which draws another key and sets defaults; the loop below
    // then puts the first key and the typed values back over them.
    if (status == db::Query::UpdateStatus::Inserted)
        Q_Item.append();
    else if (Q_Item.locate(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), valores.value(chave)))
        Q_Item.edit();
    else
        return;
    for (int i = 0; i < valores.size() && i < Q_Item.fieldCount(); ++i)
        Q_Item.setCurrentValue(i, valores.at(i));
}

// Applies the cached changes and commits. A transaction that is already open is joined, and the
// commit or rollback here then ends it as well.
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
        // An error from the rollback is swallowed so that it does not replace the first one, which
        // tells why the write failed.
        try {
            if (db.inTransaction())
                db.rollback();
        } catch (...) {
        }
        throw;
    }
    // Reached only after the commit. On failure the changes stay cached, so the callers have to
    // cancel them.
    Q_Item.commitUpdates();
}

// The post runs the whole chain, checks in Q_ItemBeforePost and the write in Q_ItemAfterPost, so
// an exception from either reaches the caller.
void ExtratoBancarioDetalhe::gravaItem()
{
    if (editando())
        Q_Item.post();
}

void ExtratoBancarioDetalhe::antesDeGravarExtrato()
{
    // A new entry nothing was typed into goes; any other is posted, and
    // refused without its history.
    if (Q_Item.state() == db::Query::State::Insert && !Q_Item.isModified()) {
        Q_Item.cancel();
        return;
    }
    gravaItem();
}

void ExtratoBancarioDetalhe::cancelaInclusao()
{
    if (Q_Item.state() == db::Query::State::Insert)
        Q_Item.cancel();
}

// An insert counts if something was typed and it has a value, an edit is judged by
// RegistroAlterado, and any other state has nothing pending.
bool ExtratoBancarioDetalhe::itemPendente() const
{
    switch (Q_Item.state()) {
    case db::Query::State::Insert:
        // One with no value yet is dropped on leaving, as it always was.
        return Q_Item.isModified() && !const_cast<db::Query &>(Q_Item).fieldByName(QStringLiteral("VALOR")).isNull();
    case db::Query::State::Edit:
        return framework::RegistroAlterado(&Q_Item);
    default:
        return false;
    }
}

void ExtratoBancarioDetalhe::cancelaItem()
{
    if (editando())
        Q_Item.cancel();
}

// Drops the local changes and loads the statement again. The key is read first, because the reload
// through B_LocalizaClick can leave the list on another row.
void ExtratoBancarioDetalhe::recarregaExtrato()
{
    db::Query &main = MainTable();
    const QVariant chave = main.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO")).value();
    cancelaItem();
    main.cancelUpdates();
    m_lista.B_LocalizaClick();
    if (main.isActive())
        main.locate(QStringLiteral("ID_EXTRATO_BANCARIO"), chave);
    // FormShow takes the id from the list's current row, so it has to follow the locate. The
    // message comes last, when the reloaded data is in place.
    FormShow();
    if (onRecusa)
        onRecusa({Kind::Warning, kExtratoAlterado, std::nullopt, {}});
}

// --- Entry actions -----------------------------------------------------------------

void ExtratoBancarioDetalhe::b_AdicionaClick()
{
    if (!m_botoes.adiciona)
        return;
    // Runs before the entry is begun, so an exception from the hook leaves no new entry behind.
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
    // An automatic entry opens for editing only while its species equals that of its history; a
    // manual one skips this check.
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
    // Read before the removal changes the state. An entry still being inserted was never written,
    // so removing it needs no write either.
    const bool novo = Q_Item.state() == db::Query::State::Insert;
    Q_Item.remove();
    if (!novo) {
        try {
            escreveItens();
        } catch (...) {
            // The entry comes back; no deletion is left for the next write.
            Q_Item.cancelUpdates();
            throw;
        }
    }
    // Removing the last entry can make the movement day editable again while the statement itself
    // is still being inserted.
    atualizaData();
}

// --- Lookups ----------------------------------------------------------------------------

void ExtratoBancarioDetalhe::pesquisaColuna(ColunaItem coluna)
{
    // Nothing happens without an open edit, on a locked column or with no lookup attached. In the
    // cases below a null answer means nothing was chosen, and the entry stays as it was.
    if (!editando() || somenteLeitura(coluna) || !pesquisa)
        return;
    // Passes colunaMudou both the column left and the one entered. The cases set m_colunaAlterada
    // before calling it, so the choice counts as a change of the column being left.
    auto vaiPara = [this](ColunaItem destino) {
        colunaMudou(m_colunaAtual, destino);
        if (onFoco)
            onFoco(destino);
    };
    switch (coluna) {
    case ColunaItem::Historico: {
        // The history can be looked up only while the statement is open (A) or divergent (D).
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
        // Has to follow the setValue above, since AplicaHistorico reads the code from the entry
        // and compares it with the old one.
        AplicaHistorico();
        m_colunaAlterada = true;
        vaiPara(ColunaItem::Documento);
        return;
    }
    case ColunaItem::Especie: {
        // The permission is asked of the history itself; where it forbids the change, the column
        // is locked as well.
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
        // Without the unified plan, CODIGO_EMPENHO limits the cost objects directly. With it, the
        // limit is the account, and only if that has more than one object: 3 objects set a limit,
        // 1 or 0 leave the default.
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
        // No column follows this one, so the focus stays where it is, and m_tag is set instead of
        // m_colunaAlterada.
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
