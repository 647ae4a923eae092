#pragma once

#include "src/framework/TF_EntryGrid5.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;

namespace zepra::search { class TF_PesquisaGlobal5; }
namespace zepra::ui {
class DBLookupComboBox;
class DateEdit;
class DataGrid;
class SpeedButton;
} // namespace zepra::ui

namespace zepra::statement {

class ExtratoBancarioConferencia;
class ExtratoBancarioList;
class ExtratoBancarioListagem;
class TF_ExtratoBancarioDetalhe;
struct ValidacaoConta;

// "Lançamento de Extrato Bancário": the statements of one bank account in a
// period. The widgets are bound to ExtratoBancarioList, which owns the
// queries and the rules; this form only shows what the list decides.
class TF_ExtratoBancario : public framework::TF_EntryGrid5 {
    Q_OBJECT
public:
    // The account search: runs the search statement, returns the chosen
    // account key or null when cancelled.
    using PesquisaConta = std::function<QVariant(const QStringList &sql)>;

    TF_ExtratoBancario(db::Database &database, search::TF_PesquisaGlobal5 &pesquisa, QWidget *parent = nullptr);
    TF_ExtratoBancario(db::Database &database, PesquisaConta pesquisa, QWidget *parent = nullptr);
    ~TF_ExtratoBancario() override;

    ExtratoBancarioList &lista() { return *m_list; }
    // The two reports the print window prints: they read the list's rows
    // and live as long as the screen (the conference logo is read once).
    ExtratoBancarioListagem &listagem() { return *m_listagem; }
    ExtratoBancarioConferencia &conferencia() { return *m_conferencia; }
    // Shows the period and the account (its key) as if chosen in the
    // search: how the host picks what a screenshot shows.
    Q_INVOKABLE void escolheConta(double sequencialContaCorrente, const QDate &inicio, const QDate &fim);
    QVariant Sequencial_Conta_Corrente() const;

    // Opens the import dialog for the current account and returns when it
    // closes. The import lives beside this screen, so whoever creates the
    // screen hands it in; without one the import button only says it is
    // not available.
    using AbreImportacao = std::function<void(TF_ExtratoBancario &)>;
    void setAbreImportacao(AbreImportacao abre) { m_abreImportacao = std::move(abre); }

    ui::SpeedButton *B_Importar = nullptr;
    ui::SpeedButton *B_DesfazerConciliacao = nullptr;
    ui::DBLookupComboBox *DBLookupComboBox1 = nullptr;
    ui::DateEdit *AdrockDateTimeEdit1 = nullptr;
    ui::DateEdit *AdrockDateTimeEdit2 = nullptr;
    QLineEdit *Edit_Conta = nullptr;
    ui::SpeedButton *b_Conta = nullptr;
    QLabel *L_ContaCorrente = nullptr;
    QLabel *L_Banco = nullptr;
    QLabel *L_BancoDescricao = nullptr;
    QLabel *L_Agencia = nullptr;
    QLabel *L_AgenciaDescricao = nullptr;
    ui::DataGrid *DBGrid1 = nullptr;

    TF_ExtratoBancarioDetalhe *F_ExtratoBancarioDetalhe = nullptr;

protected:
    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    void B_PrintClick() override;
    void B_FiltroClick() override;
    void MainTableAfterOpen(db::Query &dataSet) override;
    void MainTableAfterPost(db::Query &dataSet) override;
    void MainTableAfterDelete(db::Query &dataSet) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    virtual void B_ImportarClick();
    virtual void B_DesfazerConciliacaoClick();
    virtual void b_ContaClick();
    virtual void Edit_ContaExit();
    virtual void DBLookupComboBox1CloseUp();
    virtual void AdrockDateTimeEdit2Exit();

private:
    void criaControles();
    void retranslate();
    // Copies the list's account, period and command states onto the widgets.
    void mostraConta();
    void mostraBotoes();
    void mostraValidacao(const ValidacaoConta &validacao);
    void lePeriodo();
    // A pending account entry is checked before a command acts; false when
    // that changed the list, which the user then sees instead.
    bool contaConfirmada();
    // The reload after the focus left the control: the period as typed, a
    // pending account checked, the list read again.
    void recarrega();

    std::unique_ptr<ExtratoBancarioList> m_list;
    std::unique_ptr<ExtratoBancarioListagem> m_listagem;
    std::unique_ptr<ExtratoBancarioConferencia> m_conferencia;
    PesquisaConta m_pesquisa;
    AbreImportacao m_abreImportacao;
    db::Query *m_mainTableBase = nullptr;
    QLabel *m_labelEmpresa = nullptr;
    QLabel *m_labelPeriodo = nullptr;
    QLabel *m_labelA = nullptr;
    QLabel *m_labelConta = nullptr;
    QLabel *m_labelBanco = nullptr;
    QLabel *m_labelAgencia = nullptr;
    int m_situacaoIndex = -1;
    bool m_mostrando = false;
};

} // namespace zepra::statement
