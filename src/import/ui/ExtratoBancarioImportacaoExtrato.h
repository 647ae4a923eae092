#pragma once

#include "src/import/ImportAccount.h"
#include "src/import/ImportMessage.h"
#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/Inconsistencies.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace zepra::db {
class Database;
}

namespace zepra::import {

class ImportProgress;
struct ImportRunResult;

// The review screen TF_ExtratoBancarioImportacaoExtrato without its
// widgets: one tab per staged day, the entries of the chosen day with the
// history corrections typed on them, the totals, the state HabilitaBotao
// gives the commands, the recording and the leaving. Runs on the database
// given, which carries the run's transaction.
class ExtratoBancarioImportacaoExtrato {
public:
    // account: the list screen's account (the header and the bank text of
    // the validation); run: what the run handed over, its file's bytes
    // included (every recorded statement stores them).
    ExtratoBancarioImportacaoExtrato(db::Database &database, const ImportAccount &account, ImportRunResult &&run);

    db::Database &database() const { return m_database; }

    // panHeader.
    QString Lbl_Conta;
    QString Lbl_Banco;
    QString Lbl_Agencia;

    // What HabilitaBotao decided: Grava only when the recording's own check
    // lets it write (ImportReview::blockOf), the corrections while the
    // inconsistency list has rows.
    struct Estado {
        bool B_Grava = false;
        bool B_Inconsistencia = false;
        bool btnAlterar = false;
        bool historicoEditavel = false;
        QString Lbl_Inconsistencia;
        QColor cor;
    };
    const Estado &estado() const { return m_estado; }

    static QString statusComInconsistencias();
    static QString statusSemInconsistencias();
    static QColor corComInconsistencias() { return Qt::red; }
    // 3457036 of the ERP's palette.
    static QColor corSemInconsistencias() { return QColor(12, 192, 52); }

    // FormShow: the totals, then HabilitaBotao.
    void FormShow();
    // Reads the staged days and the inconsistency list again, sets the
    // commands and the status, rebuilds the tabs and opens the first day.
    void HabilitaBotao();

    // TabControl_Data: one tab per staged day, ascending.
    const QList<QDate> &abas() const { return m_abas; }
    int abaAtual() const { return m_abaAtual; }
    // TabControl_DataChange: the grid over the day of that tab; corrections
    // not applied with Alterar are dropped.
    void AbreMovimento(int aba);

    // The grid's rows, with the corrections typed and not yet applied.
    const std::vector<ReviewEntry> &movimento() const { return m_movimento; }
    // The "Histórico" cell of a row typed over; ignored while the column
    // is read-only.
    void editaHistorico(int linha, const QString &texto);
    bool temAlteracaoPendente() const { return !m_pendentes.isEmpty(); }

    // btnAlterarClick: every pending correction in one commit, the
    // validation again and HabilitaBotao. The validation's "Processo
    // Cancelado!" warning comes back to be shown, as does the refusal of a
    // correction too long for the staging table (then nothing is written
    // and the corrections stay pending).
    // progress: told how far the validation got; it cannot stop it (the
    // correction is committed by then).
    std::optional<ImportMessage> btnAlterarClick(ImportProgress *progress = nullptr);

    // Q_Total.
    const ReviewTotals &totais() const { return m_totais; }
    // Q_Inconsistencias as the report and HabilitaBotao read it.
    const QList<Inconsistency> &inconsistencias() const { return m_inconsistencias; }
    static ImportMessage semInconsistencias();

    // B_GravaClick: the recording with its questions and messages; the
    // dialog and this screen close after Recorded. After Blocked the state
    // is decided again, so the status says why.
    RecordingResult B_GravaClick(ImportProgress *progress = nullptr);

    // B_SairClick asks first while recording is possible.
    bool perguntaAoSair() const { return m_estado.B_Grava; }
    static QString perguntaSair();
    // Leaving: the run's transaction is rolled back.
    void sair();

private:
    db::Database &m_database;
    QByteArray m_fileBytes;
    ImportReview m_review;
    Estado m_estado;
    QList<QDate> m_abas;
    int m_abaAtual = -1;
    std::vector<ReviewEntry> m_lidos;     // as read from the staging table
    std::vector<ReviewEntry> m_movimento; // with the typed corrections
    QMap<int, QString> m_pendentes;
    ReviewTotals m_totais;
    QList<Inconsistency> m_inconsistencias;
};

} // namespace zepra::import
