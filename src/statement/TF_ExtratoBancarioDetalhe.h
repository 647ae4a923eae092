#pragma once

#include "ExtratoBancarioDetalhe.h"

#include "src/framework/TF_DetailGrid5.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QGroupBox;

namespace zepra::search { class TF_PesquisaGlobal5; }
namespace zepra::ui {
class DBDateEdit;
class DBRadioGroup;
class DataGrid;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::statement {

class ExtratoBancarioList;

// "Detalhes Lançamento de Extrato Bancário": the list's current statement
// with its entries. The widgets are bound to ExtratoBancarioDetalhe, which
// owns the entry queries and the rules; this form shows what it decides,
// runs its lookups in the search dialog and its refusals in message boxes.
class TF_ExtratoBancarioDetalhe : public framework::TF_DetailGrid5 {
    Q_OBJECT
public:
    // A lookup: the select, ResultField, DefaultField, DefaultOperator.
    using Pesquisa = std::function<QVariant(const QString &sql, int resultField, int defaultField, int defaultOperator)>;

    explicit TF_ExtratoBancarioDetalhe(ExtratoBancarioList &lista, QWidget *parent = nullptr);
    ~TF_ExtratoBancarioDetalhe() override;

    ExtratoBancarioDetalhe &detalhe() { return *m_detalhe; }
    // Lookups run in the shared search dialog (word search, no order field).
    void usePesquisa(search::TF_PesquisaGlobal5 &dialog);
    void setPesquisa(Pesquisa pesquisa) { m_pesquisa = std::move(pesquisa); }

    // Shows statement id (choosing its account and day on the list), writes
    // the editor as a PNG and closes it; an empty text on success, else why not.
    Q_INVOKABLE QString retrataExtrato(double id, const QString &file);

    // The grid's column of an entry column, and back.
    static int indice(ColunaItem coluna) { return int(coluna); }
    std::optional<ColunaItem> colunaFocada() const;
    void focaColuna(ColunaItem coluna);

    QLabel *DBText1 = nullptr; // NUMERO_CONTA
    QLabel *DBText2 = nullptr; // NOME_CONTA
    QLabel *DBText3 = nullptr; // CODIGO_BANCO
    QLabel *DBText4 = nullptr; // NOME_BANCO
    QLabel *DBText5 = nullptr; // CODIGO_AGENCIA
    QLabel *DBText6 = nullptr; // NOME_AGENCIA
    ui::DBDateEdit *AdrockDBDateTimeEdit1 = nullptr;
    ui::DBRadioGroup *AdrockDBRadioGroup1 = nullptr;
    ui::DataGrid *grd_Item = nullptr;
    QWidget *Panel2 = nullptr;
    ui::SpeedButton *b_Adiciona = nullptr;
    ui::SpeedButton *b_Modifica = nullptr;
    ui::SpeedButton *b_Exclui = nullptr;

protected:
    void FormShow() override;
    bool FormClose() override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void Adiciona1Click() override;
    void Modifica1Click() override;
    void Exclui1Click() override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter inside the entry grid goes to its next cell, not the next control.
    bool FormKeyPress(QKeyEvent *event) override;

    virtual void b_AdicionaClick();
    virtual void b_ModificaClick();
    virtual void b_ExcluiClick();

private:
    class CellDelegate;
    friend class CellDelegate;

    void criaCabecalho();
    void criaGrade();
    void criaPainel();
    void retranslate();
    // Copies the rules' column states, commands and date edit onto the widgets.
    void mostraEstado();
    void reiniciaControles();
    void view_ItemFocusedItemChanged(const QModelIndex &current, const QModelIndex &previous);
    // F3 or a column's button for the column shown at index column.
    void pesquisaColuna(int column);
    // Enter inside the grid: the next cell of the row.
    void proximaCelula();
    void mostraRecusa(const RecusaItem &recusa);
    // Runs a save of the statement; when another session changed it since
    // it was read, shows it read again and ends in SilentAbort.
    void comRecarga(const std::function<void()> &grava);

    std::unique_ptr<ExtratoBancarioDetalhe> m_detalhe;
    Pesquisa m_pesquisa;
    // Header, grid and entry panel: what HabilitaControles switches.
    QWidget *m_corpo = nullptr;
    QLabel *m_labelConta = nullptr;
    QLabel *m_labelBanco = nullptr;
    QLabel *m_labelAgencia = nullptr;
    QLabel *m_labelData = nullptr;
    bool m_movendo = false;
    // An alteration by a user without the right to alter: the entries are
    // shown only, whatever the row.
    bool m_somenteConsulta = false;
};

} // namespace zepra::statement
