#pragma once

#include "src/platform/db/Query.h"
#include "src/platform/db/UpdateSql.h"
#include "src/platform/ui/Dialogs.h"

#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

namespace zepra::statement {

class ExtratoBancarioList;

// The columns of the entry grid, in their order.
enum class ColunaItem {
    Origem,
    Historico,
    Descricao,
    Documento,
    Especie,
    Valor,
    Empenho,
    ObjetoCusto,
    Cliente,
};
inline constexpr int kColunasItem = 9;
// The field a column shows.
const char *campoDaColuna(ColunaItem coluna);

// A rule that refused what the user did: the box to show (none when
// texto is empty) and the column that gets the focus back.
struct RecusaItem {
    ui::Dialogs::Kind tipo = ui::Dialogs::Kind::Error;
    QString texto;
    std::optional<ColunaItem> foco;
    QString titulo; // empty: the kind's usual title
};

// The commands of the entry panel.
struct BotoesItem {
    bool adiciona = true;
    bool modifica = true;
    bool exclui = true;
    bool grava = true;

    bool operator==(const BotoesItem &) const = default;
};

// A lookup to run in the search dialog, as the column asks for it.
struct PesquisaItem {
    QString sql;
    int resultField = 1;
    int defaultField = 1;
    int defaultOperator = 1;
};

// The rules of the statement entry editor TF_ExtratoBancarioDetalhe, without
// a widget: the entries of the list's current statement, which columns may be
// edited when, what a history fills in, the lookups, and the checks that
// guard every entry. A refused rule is handed to onRecusa and the action
// ends in ui::SilentAbort, so the entry stays as it was, in edit.
class ExtratoBancarioDetalhe {
public:
    explicit ExtratoBancarioDetalhe(ExtratoBancarioList &lista);
    ~ExtratoBancarioDetalhe();
    ExtratoBancarioDetalhe(const ExtratoBancarioDetalhe &) = delete;
    ExtratoBancarioDetalhe &operator=(const ExtratoBancarioDetalhe &) = delete;

    db::Database &database() const;
    ExtratoBancarioList &lista() const { return m_lista; }
    db::Query &MainTable() const;

    db::Query Q_Item;
    db::UpdateSql Upd_Item;
    db::Query Q_Verifica;
    db::Query Q_ContaContabil;

    // Shows a refusal: the form's message box and focus; tests record it.
    std::function<void(const RecusaItem &)> onRecusa;
    // Saves the statement and puts it back into edit (the editor base's
    // Grava and Altera), before an entry action.
    std::function<void()> gravaExtrato;
    // The grid's focused column, as the rules move it.
    std::function<void(ColunaItem)> onFoco;
    // Runs a lookup and returns the chosen value, null when cancelled.
    std::function<QVariant(const PesquisaItem &)> pesquisa;

    int plano_contas_unificado() const { return m_planoUnificado; }
    bool planoUnificado() const { return m_planoUnificado == 1; }
    // The tag of Q_Item: 1 once an entry action was used, a customer chosen
    // or an entry posted; appending in the grid is refused until then.
    int tag() const { return m_tag; }
    bool podeAcrescentarNaGrade() const { return m_tag == 1; }

    // FormShow: the setting, the entries, the date edit, the commands, the columns.
    void FormShow();
    // The reset after B_Novo and after closing.
    void reinicia();

    bool dataEditavel() const { return m_dataEditavel; }
    const BotoesItem &botoes() const { return m_botoes; }
    bool somenteLeitura(ColunaItem coluna) const { return m_somenteLeitura[int(coluna)]; }
    // "Conta Contábil" in the unified chart, else "Empenho".
    QString captionEmpenho() const;
    bool reconciliado() const;

    // The current entry is being added or edited.
    bool editando() const;

    // After the current entry changed (and when the focused column changes
    // while an entry is edited).
    void AtualizaColunas();
    void AplicaHistorico();
    void BloqueiaImportado();
    // True when the history's species differs, as text, from the entry's.
    bool EspecieDiferente(const QVariant &codigoHistorico);

    // Entry actions of the side panel.
    void b_AdicionaClick();
    void b_ModificaClick();
    void b_ExcluiClick();

    // The focus went from one column to another while an entry is edited
    // (view_ItemFocusedItemChanged); a refusal ends in SilentAbort and the
    // focus goes back as onRecusa says.
    void colunaMudou(std::optional<ColunaItem> anterior, std::optional<ColunaItem> atual);
    // F3 or a column's button: runs the lookup of the column when it may.
    void pesquisaColuna(ColunaItem coluna);

    // Posts the entry being edited (its checks run) and writes it.
    void gravaItem();
    // B_Grava before the base saves: an entry without history is dropped,
    // one being edited is posted and written.
    void antesDeGravarExtrato();
    // B_Sair: an entry being added is dropped.
    void cancelaInclusao();
    // An entry is being added with its value typed, or edited and differs
    // from what was read: leaving asks first.
    bool itemPendente() const;
    // Drops the entry being added or edited.
    void cancelaItem();
    // The statement was changed by another session since it was read: what
    // the editor holds of it is dropped, the list and the entries are read
    // again and the user is told (onRecusa).
    void recarregaExtrato();

private:
    struct Historico;
    std::optional<Historico> leHistorico(const QVariant &codigo);
    // aplica: a new history also fills its defaults in (leaving the column);
    // posting from the column checks it only, so what is shown is saved.
    std::optional<RecusaItem> validaHistorico(bool aplica = true);
    std::optional<RecusaItem> validaEmpenho();
    std::optional<RecusaItem> validaObjetoCusto();
    std::optional<RecusaItem> validaCliente();
    std::optional<RecusaItem> validaItem();
    // The checks of a column the focus leaves (or the row, when the entry
    // is posted from it); a refusal ends in SilentAbort.
    void verificaColuna(ColunaItem coluna, bool alterada, bool aoPostar = false);
    // A write of an entry the database refused: the cache goes back to what
    // was read and the entry back into edit with what the user typed.
    void devolveAEdicao(db::Query::UpdateStatus status, const QVariantList &valores);
    void Q_ItemNewRecord(db::Query &item);
    void Q_ItemBeforePost(db::Query &item);
    void Q_ItemAfterPost(db::Query &item);
    void Q_ItemAfterScroll(db::Query &item);
    void reabreContaContabil();
    // Rows of the last Q_ContaContabil: the account's cost objects (0 without account).
    int objetosDaConta() const;
    [[noreturn]] void recusa(const RecusaItem &recusa);
    void escreveItens();
    void colunasPorOrigem();
    void atualizaData();
    void setSomenteLeitura(ColunaItem coluna, bool valor) { m_somenteLeitura[int(coluna)] = valor; }
    db::Field &campo(const char *nome);
    QVariant valor(const char *nome);
    QVariant codigoEmpresa() const;
    void foca(ColunaItem coluna);

    ExtratoBancarioList &m_lista;
    int m_planoUnificado = 0;
    int m_tag = 0;
    bool m_dataEditavel = false;
    BotoesItem m_botoes;
    std::array<bool, kColunasItem> m_somenteLeitura{};
    // The focused column, its value when the focus came and whether a
    // lookup or a keystroke changed it since.
    void entraColuna(std::optional<ColunaItem> coluna);
    bool colunaAlterada();
    std::optional<ColunaItem> m_colunaAtual;
    QVariant m_valorAoEntrar;
    bool m_colunaAlterada = false;
    // What the entry had when the focus came to its history, however the
    // history is then changed: a refused one gives it all back.
    QVariant m_itemAoEntrarHistorico;
    QVariantList m_antesDoHistorico;
};

} // namespace zepra::statement
