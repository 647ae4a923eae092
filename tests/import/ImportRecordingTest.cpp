// Recording an import: one statement per account and day with the file,
// summed entries as one item, reconciled statements that receive items,
// what stops a recording and the rollback of a failed one.
#include "ImportTestSupport.h"

#include "src/import/FebrabanImport.h"
#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/ImportTransaction.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

const QByteArray kFile("linha 1 do extrato\r\nlinha 2 \xe9 latin-1\n\0fim", 44);

class ImportRecordingTest : public ImportDbTest {
protected:
    ImportRunResult handOver(const std::vector<StagingRow> &rows)
    {
        StagedRowsFormat format;
        format.rows = rows;
        ImportRunResult result = run(format);
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        return result;
    }

    void addStatement(int id, int account, const QDate &day, const char *situacao)
    {
        exec(QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                            " data_movimento, situacao, origem) VALUES (%1, %2, '%3', '%4', 'M')")
                 .arg(id)
                 .arg(account)
                 .arg(day.toString(Qt::ISODate), QLatin1String(situacao)));
    }

    // The items of a statement: "history|document|amount|species|commitment|cost object|origin".
    QStringList items(double statement)
    {
        QStringList lines;
        auto text = [](const QVariant &v) { return v.isNull() ? QStringLiteral("null") : v.toString(); };
        auto code = [](const QVariant &v) {
            return v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble(), 'f', 0);
        };
        db::forEachRow(database,
                       QStringLiteral("SELECT codigo_historico_bancario, documento, valor, codigo_especie_movimento,"
                                      "       codigo_empenho, codigo_objeto_custo, origem"
                                      "  FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = :id"
                                      " ORDER BY valor"),
                       {{QStringLiteral("id"), statement}}, [&](const QSqlQuery &q) {
                           lines << QStringList{code(q.value(0)), text(q.value(1)),
                                                QString::number(q.value(2).toDouble(), 'f', 2), text(q.value(3)),
                                                code(q.value(4)), code(q.value(5)), text(q.value(6))}
                                        .join(QLatin1Char('|'));
                       });
        return lines;
    }

    QByteArray attachedFile(double statement)
    {
        QByteArray bytes;
        db::forEachRow(database,
                       QStringLiteral("SELECT arquivo_importado FROM zepra_fin.extrato_bancario"
                                      " WHERE id_extrato_bancario = :id"),
                       {{QStringLiteral("id"), statement}}, [&](const QSqlQuery &q) { bytes = q.value(0).toByteArray(); });
        return bytes;
    }

};

TEST_F(ImportRecordingTest, EachDayBecomesAStatementWithTheWholeFileAndItsItems)
{
    const ImportRunResult run = handOver({
        bbRow(QDate(2026, 12, 1), "C", 100, "DEPOSITO EM DINHEIRO", QStringLiteral("123")),
        bbRow(QDate(2026, 12, 1), "C", 23.45, "DEPOSITO EM DINHEIRO", QStringLiteral("123")),
        bbRow(QDate(2026, 12, 1), "D", 32.9, "TARIFA PACOTE"),
        bbRow(QDate(2026, 12, 2), "D", 1200, "TED ENVIADA 5521", QStringLiteral("5521")),
        bbRow(QDate(2026, 12, 3), "D", 410, "CHEQUE COMPENSADO", QStringLiteral("850112")),
    });
    ASSERT_TRUE(run.inconsistencies.isEmpty());
    const int statementsBefore = count("zepra_fin.extrato_bancario");

    const RecordingResult result = ImportRecording(database, kFile).B_GravaClick();

    ASSERT_EQ(result.outcome, RecordingResult::Outcome::Recorded);
    EXPECT_EQ(result.messages, QList<ImportMessage>{ImportMessage::information("Arquivo Importado com Sucesso! ")});
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(count("zepra_fin.extrato_bancario"), statementsBefore + 3);

    const struct {
        QDate day;
        QStringList items;
    } expected[] = {
        {QDate(2026, 12, 1), {"2|null|32.90|TAR|201|20|A", "1|123|123.45|DEP|101|10|A"}},
        {QDate(2026, 12, 2), {"7|5521|1200.00|DEB|203|null|A"}},
        {QDate(2026, 12, 3), {"3|850112|410.00|CHE|null|null|A"}},
    };
    ASSERT_EQ(result.statements.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].day.toString(Qt::ISODate).toStdString());
        const RecordedStatement &statement = result.statements[i];
        EXPECT_EQ(statement.day, expected[i].day);
        EXPECT_TRUE(statement.created);
        EXPECT_EQ(statement.items, expected[i].items.size());
        EXPECT_EQ(items(statement.id), expected[i].items);
        EXPECT_EQ(attachedFile(statement.id), kFile);
        db::Query row(database);
        row.setSql(QStringLiteral("SELECT sequencial_conta_corrente, data_movimento, situacao, origem"
                                  "  FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = %1")
                       .arg(statement.id));
        row.open();
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row.field(0).value().toInt(), 1);
        EXPECT_EQ(dayOf(row.field(1).value()), expected[i].day);
        EXPECT_EQ(row.field(2).value().toString(), "A");
        EXPECT_EQ(row.field(3).value().toString(), "A");
    }
}

TEST_F(ImportRecordingTest, AReconciledStatementOfTheDayReceivesTheItemsAndIsNamed)
{
    handOver({
        bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO", QStringLiteral("1")),
        bbRow(QDate(2026, 12, 2), "C", 20, "DEPOSITO EM DINHEIRO", QStringLiteral("2")),
    });
    // Another user made and reconciled the second day's statement after the checks.
    addStatement(950, 1, QDate(2026, 12, 2), "C");

    const RecordingResult result = ImportRecording(database, kFile).Grava();

    ASSERT_EQ(result.outcome, RecordingResult::Outcome::Recorded);
    EXPECT_EQ(result.messages,
              QList<ImportMessage>{ImportMessage::information(
                  "Arquivo Importado com Sucesso!\n ATENÇÃO: este arquivo continha lançamentos do dia 02/12/2026 e "
                  "por isso a conciliação deste dia foi aberta, por favor, verifique o mesmo e o concilie novamente!")});
    ASSERT_EQ(result.statements.size(), 2u);
    EXPECT_TRUE(result.statements[0].created);
    EXPECT_FALSE(result.statements[1].created);
    EXPECT_TRUE(result.statements[1].reconciled);
    EXPECT_EQ(result.statements[1].id, 950);
    EXPECT_EQ(items(950), QStringList{"1|2|20.00|DEP|101|10|A"});
    EXPECT_TRUE(attachedFile(950).isEmpty());
}

TEST_F(ImportRecordingTest, AFailureWhileWritingRollsEverythingBack)
{
    struct Case {
        const char *name;
        bool longDocument;
        bool noSequence;
    } cases[] = {
        {"an item the table refuses, on the last day", true, false},
        {"no statement number to be had, before the first statement", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handOver({
            bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO", QStringLiteral("1")),
            bbRow(QDate(2026, 12, 2), "C", 20, "DEPOSITO EM DINHEIRO", QStringLiteral("2")),
            bbRow(QDate(2026, 12, 3), "C", 30, "DEPOSITO EM DINHEIRO", QStringLiteral("3")),
        });
        if (c.longDocument)
            exec(QStringLiteral("UPDATE %1 SET numero_documento = '%2' WHERE seq = 3")
                     .arg(ClassifiedRows::table(), QString(81, QLatin1Char('9'))));
        const int statements = count("zepra_fin.extrato_bancario");
        const int items = count("zepra_fin.extrato_bancario_item");

        if (c.noSequence)
            exec(database.dialect().engineName() == QLatin1String("PostgreSQL")
                     ? QStringLiteral("DROP SEQUENCE zepra_fin.sq_extrato_bancario")
                     : QStringLiteral("DELETE FROM zepra_fin.sequences WHERE name = 'sq_extrato_bancario'"));

        const RecordingResult result = ImportRecording(database, kFile).B_GravaClick();

        EXPECT_EQ(result.outcome, RecordingResult::Outcome::Cancelled);
        ASSERT_EQ(result.messages.size(), 1);
        EXPECT_TRUE(result.messages[0].text.startsWith("Processo Cancelado!\n")) << result.messages[0].text.toStdString();
        EXPECT_GT(result.messages[0].text.size(), QStringLiteral("Processo Cancelado!\n").size() + 5);
        if (c.longDocument) {
            // The user reads the translation; the engine's text is kept apart.
            EXPECT_TRUE(result.messages[0].text.startsWith("Processo Cancelado!\nTexto maior que o permitido.\n"))
                << result.messages[0].text.toStdString();
            EXPECT_FALSE(result.messages[0].detail.isEmpty());
            EXPECT_FALSE(result.messages[0].text.contains(result.messages[0].detail));
        }
        EXPECT_TRUE(result.statements.empty());
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(count("zepra_fin.extrato_bancario"), statements);
        EXPECT_EQ(count("zepra_fin.extrato_bancario_item"), items);
    }
}

TEST_F(ImportRecordingTest, TheStatementKeepsTheBytesThatWereStagedNotTheFileAsItIsLater)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extrato.ret"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPRA_IMPORT_FIXTURES "/cnab240-bb.ret"), path));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray staged = original.readAll();
    original.close();

    ImportRunContext context;
    context.Sequencial_Conta_Corrente = 1;
    context.bankCodeText = QStringLiteral("1");
    context.filePath = path;
    FebrabanImport format(CnabVariant::Generic);
    const ImportRunResult result = run(format, context);
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    EXPECT_EQ(result.fileBytes, staged);

    // The file changes on disk between the run and the recording.
    QFile changed(path);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("outro arquivo\n");
    changed.close();

    const RecordingResult recorded = ImportRecording(database, result.fileBytes).Grava();
    ASSERT_EQ(recorded.outcome, RecordingResult::Outcome::Recorded);
    ASSERT_FALSE(recorded.statements.empty());
    for (const RecordedStatement &statement : recorded.statements) {
        if (statement.created)
            EXPECT_EQ(attachedFile(statement.id), staged);
    }
}

TEST_F(ImportRecordingTest, NothingLeftToRecordIsRefusedNotReportedAsImported)
{
    // What a rolled-back earlier attempt leaves: the run's rows are gone.
    handOver({bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO")});
    exec(QStringLiteral("DELETE FROM %1").arg(ClassifiedRows::table()));
    const int statements = count("zepra_fin.extrato_bancario");

    const RecordingResult result = ImportRecording(database, kFile).B_GravaClick();

    EXPECT_EQ(result.outcome, RecordingResult::Outcome::Cancelled);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_EQ(result.messages[0].text, "Processo Cancelado!\n" + ImportRecording::noRowsText());
    EXPECT_EQ(count("zepra_fin.extrato_bancario"), statements);
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(ImportRecordingTest, ReconciledDaysExistingStatementsAndInconsistenciesStopItBeforeWriting)
{
    struct Case {
        const char *name;
        std::vector<StagingRow> rows;
        QList<ImportMessage> messages;
    } cases[] = {
        {"a day with a reconciled statement",
         {bbRow(QDate(2026, 11, 3), "C", 10, "DEPOSITO EM DINHEIRO"),
          bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO")},
         {ImportMessage::warning("Processo Cancelado!\n ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) "
                                 "03/11/2026 conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por "
                                 "favor verifique!")}},
        // Only the last day raises an inconsistency; every day is checked here.
        {"a statement on a day other than the last",
         {bbRow(QDate(2026, 11, 5), "C", 10, "DEPOSITO EM DINHEIRO"),
          bbRow(QDate(2026, 11, 6), "C", 10, "DEPOSITO EM DINHEIRO"),
          bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO")},
         {ImportMessage::warning("Já existe um Extrato Importado para a data 05/11/2026 nesta mesma Conta Corrente! "
                                 "É necessário excluí-lo\npara conseguir importa-lo novamete! Por favor, verifique!")}},
        {"an inconsistency left", {bbRow(QDate(2026, 12, 1), "C", 10, "HISTORICO SEM CADASTRO")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handOver(c.rows);
        const int statements = count("zepra_fin.extrato_bancario");
        const int items = count("zepra_fin.extrato_bancario_item");

        ImportRecording recording(database, kFile);
        const std::optional<RecordingResult> check = recording.check();
        ASSERT_TRUE(check.has_value());
        const RecordingResult result = recording.B_GravaClick();
        EXPECT_EQ(result.outcome, RecordingResult::Outcome::Blocked);
        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(check->messages, c.messages);
        EXPECT_EQ(count("zepra_fin.extrato_bancario"), statements);
        EXPECT_EQ(count("zepra_fin.extrato_bancario_item"), items);
        DesfazTransacao(database);
    }
}

} // namespace
