#include "ExtratoBancarioImportacaoExtrato.h"

#include "src/import/HistoryEditMatching.h"
#include "src/import/ImportRun.h"

namespace zepra::import {

ExtratoBancarioImportacaoExtrato::ExtratoBancarioImportacaoExtrato(db::Database &database, const ImportAccount &account,
                                                                   ImportRunResult &&run)
    : Lbl_Conta(account.CONTADIGITO)
    , Lbl_Banco(account.CODIGO_BANCO)
    , Lbl_Agencia(account.CODIGO_AGENCIA)
    , m_database(database)
    , m_fileBytes(std::move(run.fileBytes))
    , m_review(database, account.bankCodeText, account.Sequencial_Conta_Corrente)
{
    m_review.takeOver(std::move(run));
}

QString ExtratoBancarioImportacaoExtrato::statusComInconsistencias()
{
    return ImportReview::inconsistenciesStatus();
}

QString ExtratoBancarioImportacaoExtrato::statusSemInconsistencias()
{
    return QStringLiteral("Extrato Importado com Sucesso!");
}

ImportMessage ExtratoBancarioImportacaoExtrato::semInconsistencias()
{
    return ImportMessage::information(QStringLiteral("Não existe Inconsistências"));
}

QString ExtratoBancarioImportacaoExtrato::perguntaSair()
{
    return QStringLiteral("Deseja realmente sair sem gravar o extrato importado?");
}

void ExtratoBancarioImportacaoExtrato::FormShow()
{
    m_totais = m_review.totals();
    HabilitaBotao();
}

void ExtratoBancarioImportacaoExtrato::HabilitaBotao()
{
    m_inconsistencias = Inconsistencies::list(m_database);
    const bool com = !m_inconsistencias.isEmpty();
    // Grava is offered only when the check it runs first lets it write:
    // reconciled days and existing statements stop it as well.
    const std::optional<RecordingBlock> bloqueio = ImportReview::blockOf(m_database);
    m_estado.B_Grava = !bloqueio;
    // The list and its corrections are what the user can act on here.
    m_estado.B_Inconsistencia = com;
    m_estado.btnAlterar = com;
    m_estado.historicoEditavel = com;
    m_estado.Lbl_Inconsistencia = bloqueio ? bloqueio->status : statusSemInconsistencias();
    m_estado.cor = bloqueio ? corComInconsistencias() : corSemInconsistencias();

    m_abas = m_review.days();
    AbreMovimento(0);
}

void ExtratoBancarioImportacaoExtrato::AbreMovimento(int aba)
{
    m_pendentes.clear();
    m_abaAtual = aba >= 0 && aba < m_abas.size() ? aba : -1;
    m_lidos = m_abaAtual < 0 ? std::vector<ReviewEntry>() : m_review.AbreMovimento(m_abas.at(m_abaAtual));
    m_movimento = m_lidos;
}

void ExtratoBancarioImportacaoExtrato::editaHistorico(int linha, const QString &texto)
{
    if (!m_estado.historicoEditavel || linha < 0 || linha >= int(m_movimento.size()))
        return;
    m_movimento[size_t(linha)].historico = texto;
    m_pendentes.insert(linha, texto);
}

std::optional<ImportMessage> ExtratoBancarioImportacaoExtrato::btnAlterarClick(ImportProgress *progress)
{
    QList<HistoryEdit> edits;
    for (auto it = m_pendentes.constBegin(); it != m_pendentes.constEnd(); ++it)
        edits.append(historyEditOf(m_lidos.at(size_t(it.key())), it.value()));
    // Refused before anything is written; the typed corrections stay, to be shortened.
    if (std::optional<ImportMessage> recusada = ImportReview::refusedEdit(edits))
        return recusada;
    m_review.setProgress(progress);
    struct Solta {
        ImportReview &review;
        ~Solta() { review.setProgress(nullptr); }
    } solta{m_review};
    m_review.applyHistoryEdits(edits);
    m_pendentes.clear();
    m_totais = m_review.totals();
    HabilitaBotao();
    return m_review.validationMessage();
}

RecordingResult ExtratoBancarioImportacaoExtrato::B_GravaClick(ImportProgress *progress)
{
    ImportRecording recording(m_database, m_fileBytes);
    recording.setProgress(progress);
    RecordingResult result = recording.B_GravaClick();
    // What stopped it meanwhile (a day reconciled, a statement recorded by
    // someone else) shows in the status, and Grava is no longer offered.
    if (result.outcome == RecordingResult::Outcome::Blocked)
        HabilitaBotao();
    return result;
}

void ExtratoBancarioImportacaoExtrato::sair()
{
    // Rolls back what is open; the run's staging and error rows go too.
    m_review.leave();
}

} // namespace zepra::import
