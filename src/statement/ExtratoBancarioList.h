#pragma once

#include "ExtratoBancarioBotoes.h"

#include "src/platform/db/Query.h"
#include "src/platform/db/UpdateSql.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace zepra::db {
class Database;
}

namespace zepra::statement {

// What the account edit and its labels show; "-" stands for an empty label.
struct ContaExibida {
    QString Edit_Conta;
    QString L_ContaCorrente = QStringLiteral("-");
    QString L_Banco = QStringLiteral("-");
    QString L_BancoDescricao = QStringLiteral("-");
    QString L_Agencia = QStringLiteral("-");
    QString L_AgenciaDescricao = QStringLiteral("-");

    bool operator==(const ContaExibida &) const = default;
};

// The outcome of leaving the account edit.
struct ValidacaoConta {
    enum class Resultado {
        Inalterada,    // nothing typed since the last check: no query ran
        Vazia,         // the edit was emptied: no account chosen
        Encontrada,    // one account of the company, now chosen
        Inativa,       // one account, inactive: chosen for viewing only
        NaoEncontrada, // none of the company has that number
        Duplicada,     // several: run the account search, now limited to it
        Erro,          // the lookup failed: no account chosen
    };
    Resultado resultado = Resultado::Inalterada;
    // The message to show (an error for NaoEncontrada and Erro, an
    // information for Inativa); empty when there is none.
    QString mensagem;
};

// The outcome of an action on the current statement. On failure mensagem
// holds the server's raw text for the error translator, or is empty when
// nothing ran.
struct ResultadoAcao {
    bool ok = false;
    QString mensagem;
};

// What the statement list screen TF_ExtratoBancario binds to, without a
// widget: its queries, the chosen company, account and period, the account
// validation, the reload, the command states and the actions on the current
// statement. Everything runs on the database given.
class ExtratoBancarioList {
public:
    explicit ExtratoBancarioList(db::Database &database);
    ~ExtratoBancarioList();
    ExtratoBancarioList(const ExtratoBancarioList &) = delete;
    ExtratoBancarioList &operator=(const ExtratoBancarioList &) = delete;

    db::Database &database() const { return m_database; }

    db::Query Q_Empresa;
    db::Query MainTable;
    db::UpdateSql UPD_MainTable;
    db::Query Q_Conta;
    db::Query Q_ExtratoBancario;

    // The chosen account; null when none.
    QVariant Sequencial_Conta_Corrente;
    bool PesquisarConta = false;
    bool v_conta_duplicada = false;

    // Rights the browse base read from the server.
    void setDireitos(bool noInsert, bool noDelete);

    // FormShow: companies, the session's company, the period yesterday to
    // today by the server clock, commands off.
    void FormShow();

    // The company chosen in the combo (DBLookupComboBox1CloseUp).
    QVariant codigoEmpresa() const { return m_codigoEmpresa; }
    void setCodigoEmpresa(const QVariant &codigo);

    // The period edits.
    QDate dataInicial() const { return m_dataInicial; }
    QDate dataFinal() const { return m_dataFinal; }
    void setPeriodo(const QDate &inicial, const QDate &final);

    const ContaExibida &conta() const { return m_conta; }
    // Edit_ContaChange.
    void Edit_ContaChange(const QString &texto);
    // Edit_ContaExit: validates a pending entry and reloads when an account
    // is chosen.
    ValidacaoConta Edit_ContaExit();

    // b_ContaClick: the search statement over the company's active accounts
    // (limited to the typed number after a duplicate), then the key the
    // search returned (null when cancelled).
    QStringList pesquisaContaSql() const;
    void contaPesquisada(const QVariant &sequencial);

    // B_LocalizaClick: validates a pending account entry first, then reopens
    // the list for the account and the period.
    ValidacaoConta B_LocalizaClick();

    // Before a command acts on the list (alter, delete, import, undo, print,
    // filter): a pending account entry is checked first, as leaving the edit
    // would. True when the command may go on: nothing was pending, or the
    // number typed is the chosen account's. False when the check ran on
    // another number (the list now shows another account, none, or a search
    // is to be made): the user sees that before any command acts.
    bool contaConfirmadaParaComando(ValidacaoConta *validacao = nullptr);

    // The period of the rows read last (the edits may hold another by now).
    std::pair<QDate, QDate> periodoLido() const { return m_periodoLido; }

    // B_NovoClick before the editor runs: true when the editor may create.
    bool B_NovoPermitido(ValidacaoConta *validacao = nullptr);

    const BotoesExtrato &botoes() const { return m_botoes; }

    // "Deseja desfazer a importação ... ?" for the current statement.
    QString perguntaDesfazerImportacao();
    // The server removes the current imported statement and the work is
    // committed; then the list is reloaded. Nothing runs for a manual one.
    ResultadoAcao desfazerImportacao();
    static QString perguntaDesfazerConciliacao();
    // The server reopens the current statement, inside a transaction the
    // action starts unless one is active; rolled back on failure.
    ResultadoAcao desfazerConciliacao();

    // Reopens Q_Conta / Q_ExtratoBancario for the chosen account / current statement.
    void abreConta(const QVariant &sequencial);
    void abreExtratoBancario();

private:
    void MainTableAfterOpen(db::Query &dataSet);
    void MainTableAfterScroll(db::Query &dataSet);
    void MainTableAfterInsert(db::Query &dataSet);
    void recarregar();
    void limpaConta(bool limpaEdit);
    void mostraConta();
    ValidacaoConta validaConta();

    db::Database &m_database;
    QVariant m_codigoEmpresa;
    QDate m_dataInicial;
    QDate m_dataFinal;
    ContaExibida m_conta;
    QString m_numeroEscolhido; // the number of the chosen account
    std::pair<QDate, QDate> m_periodoLido;
    BotoesExtrato m_botoes;
    bool m_noInsert = false;
    bool m_noDelete = false;
    bool m_contaAtiva = false;
};

} // namespace zepra::statement
