#pragma once

#include "ExtratoBancarioImportacaoExtrato.h"

#include "src/framework/TF_Single_Form5.h"

#include <functional>
#include <memory>

class QCloseEvent;
class QGroupBox;
class QLabel;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class QTableWidgetItem;

namespace zepra::report { class ReportLayout; }
namespace zepra::ui { class SpeedButton; }

namespace zepra::import {

class TF_ExtratoBancarioImportar;

// "Importação de Extrato": the review of an import run, one tab per staged
// day. The widgets are bound to ExtratoBancarioImportacaoExtrato; the
// report, the recording and the leaving go through it.
class TF_ExtratoBancarioImportacaoExtrato : public framework::TF_Single_Form5 {
    Q_OBJECT
public:
    // How a report is shown: in the preview window, unless a test or a
    // picture looks at it otherwise.
    using MostraRelatorio = std::function<void(report::ReportLayout &)>;

    // The dialog whose run this reviews: its database, account, file and
    // inconsistency report.
    TF_ExtratoBancarioImportacaoExtrato(TF_ExtratoBancarioImportar &dialog, ImportRunResult &&run);
    ~TF_ExtratoBancarioImportacaoExtrato() override;

    ExtratoBancarioImportacaoExtrato &logica() { return *m_logica; }
    void setMostraRelatorio(MostraRelatorio mostra) { m_mostraRelatorio = std::move(mostra); }
    // The import was recorded: the dialog closes as well.
    bool gravou() const { return m_gravou; }

    ui::SpeedButton *B_Grava = nullptr;
    ui::SpeedButton *B_Inconsistencia = nullptr;
    QWidget *panHeader = nullptr;
    QLabel *Lbl_Conta = nullptr;
    QLabel *Lbl_Banco = nullptr;
    QLabel *Lbl_Agencia = nullptr;
    QTabBar *TabControl_Data = nullptr;
    QLabel *Pn_SemInconsistencia = nullptr;
    QWidget *Pn_Data = nullptr;
    QTableWidget *cxGrid_Inconsistencia = nullptr;
    QWidget *Pn_Alterar = nullptr;
    ui::SpeedButton *btnAlterar = nullptr;
    QLabel *Lbl_Inconsistencia = nullptr;
    QGroupBox *grbTotais = nullptr;
    QLabel *QTDE_LANCAMENTO = nullptr;
    QLabel *TOTAL_DEBITO = nullptr;
    QLabel *TOTAL_CREDITO = nullptr;

    // Grid columns.
    enum Coluna { Historico, Documento, Especie, Valor };

protected:
    void FormShow() override;
    void B_SairClick() override;
    virtual void B_GravaClick();
    virtual void B_InconsistenciaClick();
    virtual void btnAlterarClick();
    virtual void TabControl_DataChange();

    void retranslateUi() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void criaControles();
    // The logic's state onto the widgets.
    void mostraEstado();
    void mostraMovimento();
    void HistoricoChange(QTableWidgetItem *item);
    // The cell being typed in writes its text to the grid.
    void fechaEdicao();
    // The question of leaving, then the rollback; false when the user stays.
    bool podeSair();

    TF_ExtratoBancarioImportar &m_dialog;
    std::unique_ptr<ExtratoBancarioImportacaoExtrato> m_logica;
    MostraRelatorio m_mostraRelatorio;
    QStackedWidget *m_area = nullptr;
    QLabel *m_rotuloConta = nullptr;
    QLabel *m_rotuloBanco = nullptr;
    QLabel *m_rotuloAgencia = nullptr;
    QLabel *m_rotuloLancamentos = nullptr;
    QLabel *m_rotuloDebito = nullptr;
    QLabel *m_rotuloCredito = nullptr;
    bool m_mostrando = false;
    bool m_gravou = false;
    bool m_saiu = false; // the leaving ran: the close goes through
};

} // namespace zepra::import
