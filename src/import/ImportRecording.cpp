#include "ImportRecording.h"

#include "DatabaseErrorText.h"

#include <stdexcept>

#include "ImportReview.h"
#include "ImportSql.h"
#include "ImportTransaction.h"
#include "Inconsistencies.h"
#include "ReconciledDays.h"

#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/PreparedStatement.h"

#include <QSqlRecord>
#include <exception>
#include <stdexcept>

namespace zepra::import {

ImportRecording::ImportRecording(db::Database &database, QByteArray fileBytes)
    : m_database(database), m_file(std::move(fileBytes))
{
}

ImportRecording::~ImportRecording() = default;

ImportMessage ImportRecording::cancelledMessage(const QString &errorText)
{
    return ImportMessage::information(QStringLiteral("Processo Cancelado!\n") + errorText);
}

QString ImportRecording::noRowsText()
{
    return QStringLiteral("Não há lançamentos importados a gravar. Importe o arquivo novamente.");
}

ImportMessage ImportRecording::successMessage(const QString &dataConciliada)
{
    if (dataConciliada.isEmpty())
        return ImportMessage::information(QStringLiteral("Arquivo Importado com Sucesso! "));
    return ImportMessage::information(
        QStringLiteral("Arquivo Importado com Sucesso!\n ATENÇÃO: este arquivo continha lançamentos do dia ")
        + dataConciliada
        + QStringLiteral(" e por isso a conciliação deste dia foi aberta, por favor, verifique o mesmo e o concilie "
                         "novamente!"));
}

std::optional<RecordingResult> ImportRecording::check()
{
    RecordingResult blocked;
    blocked.outcome = RecordingResult::Outcome::Blocked;
    const std::optional<ClassifiedRow> first = ClassifiedRows(m_database).first();
    const std::optional<double> account = first ? first->sequencialContaCorrente : std::nullopt;

    const ReconciledDays::Dias dias = ReconciledDays(m_database).DiasConciliados();
    if (dias.found) {
        blocked.messages.append(ReconciledDays::cancellationMessage(dias.text));
        return blocked;
    }
    if (const std::optional<ImportMessage> existing = ImportReview::VerificaExtratoImportado(m_database, account)) {
        blocked.messages.append(*existing);
        return blocked;
    }
    // Recording stays disabled while the list has rows; nothing to say.
    if (!Inconsistencies::list(m_database).isEmpty())
        return blocked;
    return std::nullopt;
}

RecordingResult ImportRecording::B_GravaClick()
{
    if (std::optional<RecordingResult> blocked = check())
        return *blocked;
    return Grava();
}

RecordingResult ImportRecording::Grava()
{
    RecordingResult result;
    m_statements.clear();
    m_dataConciliada.clear();
    m_itemInsert.reset();
    m_idExtratoBancario = 0;
    m_conciliado = false;
    // Whatever stops the writing rolls the whole recording back.
    TransactionGuard guard(m_database);
    try {
        if (!m_database.inTransaction())
            m_database.startTransaction();
        m_sequencialContaCorrente = 0;
        m_dataMovimento = QDate(1, 1, 1);
        qint64 recorded = 0;
        ClassifiedRows rows(m_database);
        ProgressTicker written(m_progress, ImportProgress::Step::Recording, m_progress ? rows.count() : 0);
        rows.forEach([this, &recorded, &written](const ClassifiedRow &row) {
            ++recorded;
            written.tick();
            const double account = row.sequencialContaCorrente.value_or(0);
            if (account != m_sequencialContaCorrente || row.dataLancamento != m_dataMovimento) {
                m_sequencialContaCorrente = account;
                m_dataMovimento = row.dataLancamento;
                LocalizaExtrato(m_dataMovimento);
            }
            GravaItem(row);
        });
        // The rows live in the run's transaction: after a cancelled recording
        // rolled it back there is nothing left, and saying "imported" would lie.
        if (recorded == 0)
            throw std::runtime_error(noRowsText().toStdString());
        if (m_database.inTransaction())
            m_database.commit();
    } catch (const db::DbError &error) {
        // Rolled back first: the server's text for the error is asked on a clean session.
        DesfazTransacao(m_database);
        result.outcome = RecordingResult::Outcome::Cancelled;
        result.messages.append(cancelledMessage(databaseErrorText(m_database, error)));
        return result;
    } catch (const std::exception &error) {
        result.outcome = RecordingResult::Outcome::Cancelled;
        result.messages.append(cancelledMessage(QString::fromUtf8(error.what())));
        return result;
    }
    result.outcome = RecordingResult::Outcome::Recorded;
    result.statements = m_statements;
    result.messages.append(successMessage(m_dataConciliada.join(QStringLiteral(", "))));
    return result;
}

void ImportRecording::LocalizaExtrato(const QDate &day)
{
    std::optional<double> id;
    bool conciliado = false;
    db::forEachRow(m_database,
                   QStringLiteral("SELECT E.* FROM ZEPRA_FIN.EXTRATO_BANCARIO E\n"
                                  " WHERE E.DATA_MOVIMENTO = :DATA_MOVIMENTO\n"
                                  "   AND E.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
                   {{QStringLiteral("data_movimento"), day},
                    {QStringLiteral("sequencial_conta_corrente"), m_sequencialContaCorrente}},
                   [&id, &conciliado](const QSqlQuery &row) {
                       if (id)
                           return;
                       const QSqlRecord record = row.record();
                       id = numberOf(row.value(record.indexOf(QStringLiteral("id_extrato_bancario"))));
                       conciliado = row.value(record.indexOf(QStringLiteral("situacao"))).toString() == QLatin1String("C");
                   });
    m_conciliado = conciliado;
    if (!id) {
        GravaExtrato();
        return;
    }
    m_idExtratoBancario = *id;
    if (m_conciliado)
        m_dataConciliada.append(dayText(day));
    m_statements.push_back({m_idExtratoBancario, m_sequencialContaCorrente, day, 0, false, m_conciliado});
}

void ImportRecording::GravaExtrato()
{
    m_idExtratoBancario = host::ProximoSequencial(m_database, QStringLiteral("ZEPRA_FIN.SQ_EXTRATO_BANCARIO"));
    const db::Dialect &dialect = m_database.dialect();
    db::PreparedStatement insert(
        m_database,
        QStringLiteral("INSERT INTO ZEPRA_FIN.EXTRATO_BANCARIO\n"
                       "  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM)\n"
                       "VALUES (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, %1, 'A', 'A')")
            .arg(dialect.truncateDate(QStringLiteral(":DATA_MOVIMENTO"))));
    insert.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), m_idExtratoBancario);
    insert.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), m_sequencialContaCorrente);
    insert.setParam(QStringLiteral("DATA_MOVIMENTO"), m_dataMovimento);
    insert.exec();

    // Every statement of the run keeps its own copy of the whole file.
    db::PreparedStatement attach(m_database, QStringLiteral("UPDATE ZEPRA_FIN.EXTRATO_BANCARIO\n"
                                                            "   SET ARQUIVO_IMPORTADO = :ARQUIVO\n"
                                                            " WHERE ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"));
    attach.setParam(QStringLiteral("ARQUIVO"), m_file);
    attach.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), m_idExtratoBancario);
    attach.exec();

    m_statements.push_back({m_idExtratoBancario, m_sequencialContaCorrente, m_dataMovimento, 0, true, false});
}

void ImportRecording::GravaItem(const ClassifiedRow &row)
{
    if (!m_itemInsert) {
        const db::Dialect &dialect = m_database.dialect();
        m_itemInsert = std::make_unique<db::PreparedStatement>(
            m_database,
            QStringLiteral("INSERT INTO ZEPRA_FIN.EXTRATO_BANCARIO_ITEM\n"
                       "  (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR,\n"
                       "   CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, ORIGEM)\n"
                       "VALUES (%1, :ID_EXTRATO_BANCARIO, :CODIGO_HISTORICO_BANCARIO, :DOCUMENTO, %2,\n"
                       "        :CODIGO_ESPECIE_MOVIMENTO, :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, 'A')")
            .arg(dialect.nextValue(QStringLiteral("zepra_fin.sq_extrato_bancario_item")),
                 dialect.roundMoney(QStringLiteral(":VALOR"))));
    }
    db::PreparedStatement &insert = *m_itemInsert;
    // A missing commitment or cost object reads as 0, and 0 is stored as null.
    auto zeroAsNull = [](const std::optional<double> &code) {
        return code.value_or(0) == 0 ? numberValue(std::nullopt) : QVariant(*code);
    };
    insert.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), m_idExtratoBancario);
    insert.setParam(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), numberValue(row.codigoHistoricoBancario));
    insert.setParam(QStringLiteral("DOCUMENTO"), textValue(row.numeroDocumento));
    insert.setParam(QStringLiteral("VALOR"), row.valor.toDouble());
    insert.setParam(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), textValue(row.codigoEspecieMovimento));
    insert.setParam(QStringLiteral("CODIGO_EMPENHO"), zeroAsNull(row.codigoEmpenho));
    insert.setParam(QStringLiteral("CODIGO_OBJETO_CUSTO"), zeroAsNull(row.codigoObjetoCusto));
    insert.exec();
    ++m_statements.back().items;
}

} // namespace zepra::import
