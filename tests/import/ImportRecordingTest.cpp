// Recording an import: one statement per account and day with the file,
// summed entries as one item, reconciled statements that receive items,
// what stops a recording and the rollback of a failed one.
#include "ImportTestSupport.h"

#include "src/import/FebrabanImport.h"
#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/ImportTransaction.h"

#include "src/import/TxtImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <utility>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Bytes that do not survive a passage through text: a carriage return, a lone 0xE9 that is not
// valid UTF-8, and a zero in the middle. Comparing them with the stored column shows that the file
// is kept as raw bytes.
const QByteArray kFile("linha 1 do extrato\r\nlinha 2 \xe9 latin-1\n\0fim", 44);

class ImportRecordingTest : public ImportDbTest {
protected:
    // commits: the format commits its staging, as the generic CNAB does, so
    // that another session may write before the recording begins.
    ImportRunResult handOver(const std::vector<StagingRow> &rows, bool commits = false)
    {
        // Stands in for a file reader: the rows are given directly, so a test chooses exactly what
        // reaches the classification.
        StagedRowsFormat format;
        format.rows = rows;
        format.commits = commits;
        ImportRunResult result = run(format);
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        return result;
    }

    // Only builds the text, so that a test can pass it to otherExec and have the row written by
    // the second session. Origin 'M' sets these rows apart from imported statements, which carry
    // 'A'.
    static QString statementSql(int id, int account, const QDate &day, const char *situacao)
    {
        return QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                              " data_movimento, situacao, origem) VALUES (%1, %2, '%3', '%4', 'M')")
            .arg(id)
            .arg(account)
            .arg(day.toString(Qt::ISODate), QLatin1String(situacao));
    }

    // Another user's session on the same database.
    void otherExec(const QString &sql)
    {
        // The second connection is opened at the first use and then kept. Settings of the session,
        // such as the lock timeout one test sets, therefore still hold in later calls.
        if (!other.isAttached())
            other.attach(testDb.openAnotherConnection());
        db::Query query(other);
        query.setSql(sql);
        query.execSql();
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
        // One line for each item, smallest amount first, which is the order expected lists must
        // follow. Two items of equal amount would come in no fixed order, so tests that compare
        // whole lists use different amounts.
        QStringList lines;
        // A null column is written as "null", so it cannot be mistaken for an empty text.
        auto text = [](const QVariant &v) { return v.isNull() ? QStringLiteral("null") : v.toString(); };
        // Codes go through a double printed without decimals, so 7 and 7.0 both read "7" whichever
        // numeric type the driver returns.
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
        // Stays empty when the statement does not exist as well as when it has no file, so compare
        // the result with bytes that are not empty.
        QByteArray bytes;
        db::forEachRow(database,
                       QStringLiteral("SELECT arquivo_importado FROM zepra_fin.extrato_bancario"
                                      " WHERE id_extrato_bancario = :id"),
                       {{QStringLiteral("id"), statement}}, [&](const QSqlQuery &q) { bytes = q.value(0).toByteArray(); });
        return bytes;
    }

    bool postgres() const { return TestDatabase::usesPostgres(); }

    // A trigger of the database: on the server a function and its trigger,
    // on the embedded engine the body as a trigger of its own.
    void addTrigger(const QString &name, const QString &timing, const QString &table, const QString &pgBody,
                    const QString &sqliteBody)
    {
        TestDatabase::addTrigger(database, name, timing, table, pgBody, sqliteBody);
    }

    void dropTrigger(const QString &name, const QString &table) { TestDatabase::dropTrigger(database, name, table); }

    // Remains unattached until otherExec needs it, so tests with a single user open no second
    // connection.
    db::Database other{QStringLiteral("Data_Base_outro_usuario")};
};

// Calls `meanwhile` once, when the recording tells its first step: the
// accounts are held by then and nothing is written yet.
class OtherUserMeanwhile : public ImportProgress {
public:
    // Set it before the recording starts. It runs inside the recording's own call, so an exception
    // it lets out would travel through the recording; catch inside it whatever the test expects to
    // fail.
    std::function<void()> meanwhile;

    bool advance(Step step, qint64, qint64) override
    {
        // The exchange on the next line empties the member before the call is made, so later
        // reports of the step, or one made during the call, do not run it again.
        if (step == Step::Recording && meanwhile)
            std::exchange(meanwhile, nullptr)();
        // This listener does not stop anything, so the outcome depends on the other session alone.
        return true;
    }
};

TEST_F(ImportRecordingTest, EachDayBecomesAStatementWithTheWholeFileAndItsItems)
{
    // The two deposits share day, history and document, so they become one item of 100 + 23.45 =
    // 123.45. The tariff of the same day stays apart, which leaves two items for five rows' first
    // day and one for each of the others.
    const ImportRunResult run = handOver({
        bbRow(QDate(2026, 12, 1), "C", 100, "DEPOSITO EM DINHEIRO", QStringLiteral("123")),
        bbRow(QDate(2026, 12, 1), "C", 23.45, "DEPOSITO EM DINHEIRO", QStringLiteral("123")),
        bbRow(QDate(2026, 12, 1), "D", 32.9, "TARIFA PACOTE"),
        bbRow(QDate(2026, 12, 2), "D", 1200, "TED ENVIADA 5521", QStringLiteral("5521")),
        bbRow(QDate(2026, 12, 3), "D", 410, "CHEQUE COMPENSADO", QStringLiteral("850112")),
    });
    // An inconsistency would block the recording, so it is ruled out here, where the cause is
    // easier to see than in a wrong outcome below.
    ASSERT_TRUE(run.inconsistencies.isEmpty());
    const int statementsBefore = count("zepra_fin.extrato_bancario");

    const RecordingResult result = ImportRecording(database, kFile).B_GravaClick();

    ASSERT_EQ(result.outcome, RecordingResult::Outcome::Recorded);
    EXPECT_EQ(result.messages, QList<ImportMessage>{ImportMessage::information("Arquivo Importado com Sucesso! ")});
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(count("zepra_fin.extrato_bancario"), statementsBefore + 3);

    // In the order items() returns: on the first day the 32.90 debit precedes the 123.45 credit.
    // Fields are history, document, amount, species, commitment, cost object and origin.
    const struct {
        QDate day;
        QStringList items;
    } expected[] = {
        {QDate(2026, 12, 1), {"2|null|32.90|TAR|201|20|A", "1|123|123.45|DEP|101|10|A"}},
        {QDate(2026, 12, 2), {"7|5521|1200.00|DEB|203|null|A"}},
        {QDate(2026, 12, 3), {"3|850112|410.00|CHE|null|null|A"}},
    };
    // Fatal on purpose, since the loop indexes both lists with the same counter and relies on the
    // statements coming in order of day.
    ASSERT_EQ(result.statements.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].day.toString(Qt::ISODate).toStdString());
        const RecordedStatement &statement = result.statements[i];
        EXPECT_EQ(statement.day, expected[i].day);
        EXPECT_TRUE(statement.created);
        EXPECT_EQ(statement.items, expected[i].items.size());
        EXPECT_EQ(items(statement.id), expected[i].items);
        // Every statement carries the complete file, not just the part that belongs to its day.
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

TEST_F(ImportRecordingTest, AStatementAnotherUserWritesAfterTheChecksStopsTheRecordingWithNothingWritten)
{
    // Both cases leave the first day free and occupy the second. The recording must refuse the
    // file as a whole and not write the first day alone.
    struct Case {
        const char *name;
        const char *situacao;
        ImportMessage message;
    } cases[] = {
        {"an open statement", "A",
         ImportMessage::warning("Já existe um Extrato Importado para a data 02/12/2026 nesta mesma Conta Corrente! "
                                "É necessário excluí-lo\npara conseguir importa-lo novamete! Por favor, verifique!")},
        // Its reconciliation is not opened behind the user's back.
        {"a reconciled statement", "C",
         ImportMessage::warning("Processo Cancelado!\n ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) "
                                "02/12/2026 conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por "
                                "favor verifique!")},
    };
    // Raised before each use, so the rows get 951 and 952.
    int id = 950;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handOver({bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO", QStringLiteral("1")),
                  bbRow(QDate(2026, 12, 2), "C", 20, "DEPOSITO EM DINHEIRO", QStringLiteral("2"))},
                 true);
        // As after a history edit: the run's work is committed and no
        // transaction holds the embedded database while the user looks.
        database.commit();
        const int statements = count("zepra_fin.extrato_bancario");
        const int items = count("zepra_fin.extrato_bancario_item");
        ImportRecording recording(database, kFile);
        // The checks must pass at this point. Otherwise the refusal below could come from them and
        // would say nothing about the writing.
        ASSERT_FALSE(recording.check().has_value());
        // Between the checks and the writing, in a session of its own.
        otherExec(statementSql(++id, 1, QDate(2026, 12, 2), c.situacao));

        // Grava goes straight to the writing, whereas B_GravaClick would run the checks again
        // first. The refusal therefore has to come from a look at the statements that Grava takes
        // itself.
        const RecordingResult result = recording.Grava();

        // Blocked and not Cancelled: a statement in the way is a refusal with its own message, not
        // an error met during the writing.
        EXPECT_EQ(result.outcome, RecordingResult::Outcome::Blocked);
        EXPECT_EQ(result.messages, QList<ImportMessage>{c.message});
        EXPECT_TRUE(result.statements.empty());
        EXPECT_FALSE(database.inTransaction());
        // The one extra statement is the other user's. Reading the committed value makes sure that
        // the counts do not come from work still pending.
        EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), statements + 1);
        EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item").toInt(), items);
        EXPECT_EQ(testDb.committedValue(QStringLiteral("SELECT situacao FROM zepra_fin.extrato_bancario"
                                                       " WHERE id_extrato_bancario = %1").arg(id)).toString(),
                  QLatin1String(c.situacao));
        // Frees the day again. Left in place, the row would make the checks of the next round fail
        // before the writing is reached.
        otherExec(QStringLiteral("DELETE FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = %1").arg(id));
        ImportReview(database, QStringLiteral("1"), 1).leave();
    }
}

TEST_F(ImportRecordingTest, AnotherUsersStatementOfTheAccountWaitsUntilTheRecordingHasEnded)
{
    handOver({bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO", QStringLiteral("1")),
              bbRow(QDate(2026, 12, 2), "C", 20, "DEPOSITO EM DINHEIRO", QStringLiteral("2"))},
             true);
    // The other session gives up at once instead of waiting for the recording.
    otherExec(postgres() ? QStringLiteral("SET lock_timeout = '200ms'") : QStringLiteral("PRAGMA busy_timeout = 0"));
    // Stays empty if the other session's insert goes through, which is the failure this test looks
    // for.
    std::optional<QString> refused;
    OtherUserMeanwhile progress;
    progress.meanwhile = [&] {
        // The refusal is caught here so that it does not pass through the progress call into the
        // recording, which has to carry on as if nothing had happened.
        try {
            otherExec(statementSql(950, 1, QDate(2026, 12, 2), "C"));
        } catch (const db::DbError &error) {
            refused = error.message();
        }
    };
    ImportRecording recording(database, kFile);
    recording.setProgress(&progress);

    // The insert is tried from inside this call, at the first recording step, while the account is
    // held. Outside it, the same insert would find nothing in its way.
    const RecordingResult result = recording.Grava();

    EXPECT_TRUE(refused.has_value()) << "the other session wrote a statement of the account while it was held";
    ASSERT_EQ(result.outcome, RecordingResult::Outcome::Recorded) << result.messages.value(0).text.toStdString();
    ASSERT_EQ(result.statements.size(), 2u);
    // Two days with one deposit each: both statements must be new and hold a single item, with no
    // trace of the attempt in between.
    for (const RecordedStatement &statement : result.statements) {
        EXPECT_TRUE(statement.created);
        EXPECT_EQ(items(statement.id).size(), 1);
    }
    // A null value here means that no row 950 was committed, so the refused insert did not go in
    // later either.
    EXPECT_TRUE(testDb.committedValue("SELECT situacao FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = 950")
                    .isNull());
}

TEST_F(ImportRecordingTest, AFailureWhileWritingRollsEverythingBack)
{
    // The two cases fail at opposite ends. The document that is too long belongs to the last day,
    // when two days are already written; the missing number stops the work before the first
    // statement exists.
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
        // Changed after the run has classified the rows, so the table itself has to refuse the 81
        // digits when the third item is written.
        if (c.longDocument)
            exec(QStringLiteral("UPDATE %1 SET numero_documento = '%2' WHERE seq = 3")
                     .arg(ClassifiedRows::table(), QString(81, QLatin1Char('9'))));
        const int statements = count("zepra_fin.extrato_bancario");
        const int items = count("zepra_fin.extrato_bancario_item");

        // The server has a real sequence to drop, the embedded engine a row in a table of
        // sequences. This case stands last because the number is gone for whatever would be
        // recorded after it.
        if (c.noSequence)
            exec(database.dialect().engineName() == QLatin1String("PostgreSQL")
                     ? QStringLiteral("DROP SEQUENCE zepra_fin.sq_extrato_bancario")
                     : QStringLiteral("DELETE FROM zepra_fin.sequences WHERE name = 'sq_extrato_bancario'"));

        const RecordingResult result = ImportRecording(database, kFile).B_GravaClick();

        EXPECT_EQ(result.outcome, RecordingResult::Outcome::Cancelled);
        ASSERT_EQ(result.messages.size(), 1);
        EXPECT_TRUE(result.messages[0].text.startsWith("Processo Cancelado!\n")) << result.messages[0].text.toStdString();
        // The heading alone is not enough: more than five characters must follow it, so that the
        // user is given a reason.
        EXPECT_GT(result.messages[0].text.size(), QStringLiteral("Processo Cancelado!\n").size() + 5);
        if (c.longDocument) {
            // The user reads the translation; the engine's text is kept apart.
            EXPECT_TRUE(result.messages[0].text.startsWith("Processo Cancelado!\nTexto maior que o permitido.\n"))
                << result.messages[0].text.toStdString();
            // The engine's own wording must be present in the detail and absent from the text.
            // Without the first check, the second would say nothing about an empty detail.
            EXPECT_FALSE(result.messages[0].detail.isEmpty());
            EXPECT_FALSE(result.messages[0].text.contains(result.messages[0].detail));
        }
        EXPECT_TRUE(result.statements.empty());
        EXPECT_FALSE(database.inTransaction());
        // Compared with counts taken just before the recording, so the two days written ahead of
        // the failure must be gone as well.
        EXPECT_EQ(count("zepra_fin.extrato_bancario"), statements);
        EXPECT_EQ(count("zepra_fin.extrato_bancario_item"), items);
    }
}

TEST_F(ImportRecordingTest, TheStatementKeepsTheBytesThatWereStagedNotTheFileAsItIsLater)
{
    // The test overwrites the file later, so it works on a copy and the shared fixture stays as it
    // is.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("extrato.ret"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPRA_IMPORT_FIXTURES "/cnab240-bb.ret"), path));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Read before the run, as the reference for both later comparisons: the bytes the run hands
    // over and those stored with the statement.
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
    // The new content is not a bank file at all, so a recording that read the path again would
    // store visibly different bytes.
    changed.write("outro arquivo\n");
    changed.close();

    // Gets the bytes and no path; the copy kept by the run is what links the recording to the file
    // that was staged.
    const RecordingResult recorded = ImportRecording(database, result.fileBytes).Grava();
    ASSERT_EQ(recorded.outcome, RecordingResult::Outcome::Recorded);
    ASSERT_FALSE(recorded.statements.empty());
    for (const RecordedStatement &statement : recorded.statements) {
        // A statement that existed before may receive items without taking this file, so just the
        // new ones are compared.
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

    // An empty set of rows passes the checks, which is why the outcome is Cancelled and not
    // Blocked: the writing itself notices that there is nothing to record.
    const RecordingResult result = ImportRecording(database, kFile).B_GravaClick();

    EXPECT_EQ(result.outcome, RecordingResult::Outcome::Cancelled);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_EQ(result.messages[0].text, "Processo Cancelado!\n" + ImportRecording::noRowsText());
    EXPECT_EQ(count("zepra_fin.extrato_bancario"), statements);
    EXPECT_FALSE(database.inTransaction());
}

TEST_F(ImportRecordingTest, ReconciledDaysExistingStatementsAndInconsistenciesStopItBeforeWriting)
{
    // The refused day is the first one in both statement cases, and the later days must not be
    // recorded without it. The inconsistency case expects no message at all, just the Blocked
    // outcome.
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
        // check() is called alone first and then again inside B_GravaClick. Both must give the
        // same messages, and the first call must not change what the second one finds.
        const std::optional<RecordingResult> check = recording.check();
        ASSERT_TRUE(check.has_value());
        const RecordingResult result = recording.B_GravaClick();
        EXPECT_EQ(result.outcome, RecordingResult::Outcome::Blocked);
        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(check->messages, c.messages);
        EXPECT_EQ(count("zepra_fin.extrato_bancario"), statements);
        EXPECT_EQ(count("zepra_fin.extrato_bancario_item"), items);
        // Each round leaves classified rows and perhaps an open transaction behind, so they are
        // dropped before the next file is handed over.
        DesfazTransacao(database);
    }
}

// Each case on a database of its own: the registry it changes stays changed.
struct DifferenceCase {
    // Each case changes the database in its own way before the run, then adds one entry to the
    // second day. The first day stays correct throughout, so its disappearance shows that the
    // whole recording is rolled back.
    const char *name;
    enum class Cause { DroppedCredit, ChangingTrigger } cause;
    StagingRow entry; // the second day's entry besides its deposit
    // The whole message when it depends on the recording alone; else its beginning.
    const char *message;
    // Decides between an equality and a startsWith in the test. Set it to false when the rest of
    // the message depends on more than the recording.
    bool whole;
};

// googletest finds this by argument type, so it has to stay in the namespace of DifferenceCase.
// Without it, a failure would print the raw bytes of the structure.
void PrintTo(const DifferenceCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each parameter becomes a test with a fixture object of its own, which a loop over the cases
// inside one test would not give.
class RecordingDifference : public ImportRecordingTest, public testing::WithParamInterface<DifferenceCase> {};

const char *const kDifferenceOfTheSecondDay = "Processo Cancelado!\nOs lançamentos do dia 02/12/2026 não conferem com o arquivo: ";

// Filled before main runs, so the entries are built without a database. In the second case the
// deposit gives credit 20.00 and the trigger turns the debit of 32.90 into 32.91. The number of
// items stays 2, so the amounts alone reveal a difference of 0.01.
const DifferenceCase kDifferences[] = {
    // The credit side of the mapping holds a debit species: written past
    // the checks, the credit would go in as a debit.
    {"a credit of a debit species", DifferenceCase::Cause::DroppedCredit,
     bbRow(QDate(2026, 12, 2), "C", 10, "TED ENVIADA 1", QStringLiteral("8")), kDifferenceOfTheSecondDay, false},
    // Someone's trigger changes what is written.
    {"an item the database changes as it is written", DifferenceCase::Cause::ChangingTrigger,
     bbRow(QDate(2026, 12, 2), "D", 32.9, "TARIFA PACOTE", QStringLiteral("8")),
     "Processo Cancelado!\nOs lançamentos do dia 02/12/2026 não conferem com o arquivo: seriam gravados 2 "
     "lançamento(s), crédito 20,00 e débito 32,91, mas o arquivo tem 2 lançamento(s), crédito 20,00 e débito 32,90 "
     "(diferença de 0 lançamento(s), crédito 0,00 e débito 0,01). Nada foi gravado. Confira o Cadastro de Bancos na "
     "Guia Extrato Bancário e importe o arquivo novamente.",
     true},
};

TEST_P(RecordingDifference, RollsTheWholeRecordingBackNamingTheDayAndTheDifference)
{
    const DifferenceCase &c = GetParam();
    // The change comes before the hand-over because the run reads the mapping when it classifies
    // the rows. Made later, it would not reach the rows to be recorded.
    switch (c.cause) {
    case DifferenceCase::Cause::DroppedCredit:
        // History 7 is the one TED ENVIADA uses for debits, with a debit species. Putting it on
        // the credit side sends the credit of 10 to a history of the other side.
        exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = 7"
             " WHERE historico_correspondente = 'TED ENVIADA'");
        break;
    case DifferenceCase::Cause::ChangingTrigger:
        // The condition on document '8' limits the change to the added entry. The trigger fires on
        // inserts, so its own update does not set it off again. The server's function returns NULL
        // because the result of an AFTER row trigger is ignored.
        addTrigger(QStringLiteral("tg_teste_item_valor"), QStringLiteral("AFTER INSERT"),
                   QStringLiteral("extrato_bancario_item"),
                   QStringLiteral("IF NEW.documento = '8' THEN UPDATE zepra_fin.extrato_bancario_item"
                                  " SET valor = valor + 0.01 WHERE id_extrato_bancario_item"
                                  " = NEW.id_extrato_bancario_item; END IF; RETURN NULL;"),
                   QStringLiteral("UPDATE extrato_bancario_item SET valor = valor + 0.01"
                                  " WHERE id_extrato_bancario_item = NEW.id_extrato_bancario_item"
                                  " AND NEW.documento = '8';"));
        break;
    }
    handOver({bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO", QStringLiteral("1")),
              bbRow(QDate(2026, 12, 2), "C", 20, "DEPOSITO EM DINHEIRO", QStringLiteral("2")), c.entry});
    // Taken after the hand-over and right before the writing, so staging cannot account for a
    // difference.
    const int statements = count("zepra_fin.extrato_bancario");
    const int items = count("zepra_fin.extrato_bancario_item");

    // Past every check before it: the writing itself must not let it through.
    const RecordingResult result = ImportRecording(database, kFile).Grava();

    EXPECT_EQ(result.outcome, RecordingResult::Outcome::Cancelled);
    ASSERT_EQ(result.messages.size(), 1);
    // The strings hold accented letters in UTF-8, hence fromUtf8 on both sides of the choice.
    if (c.whole)
        EXPECT_EQ(result.messages[0].text, QString::fromUtf8(c.message));
    else
        EXPECT_TRUE(result.messages[0].text.startsWith(QString::fromUtf8(c.message))) << result.messages[0].text.toStdString();
    EXPECT_TRUE(result.statements.empty());
    EXPECT_FALSE(database.inTransaction());
    // Read as committed values: the total check must come before the commit, since a difference
    // found afterwards could no longer be rolled back.
    EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), statements);
    EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item").toInt(), items);
}

INSTANTIATE_TEST_SUITE_P(Causes, RecordingDifference, testing::ValuesIn(kDifferences));

TEST_F(ImportRecordingTest, AFailedRecordingOfAnyFormatCanBeRecordedAgain)
{
    // The three files go to accounts 8, 5 and 1, so the statements recorded in one round do not
    // occupy the days of the next.
    struct Case {
        const char *name;
        // A factory and not a ready object: a unique_ptr cannot be copied into the array from a
        // braced list, and each round gets a reader without state from another.
        std::function<std::unique_ptr<ImportFormat>()> format;
        const char *file;
        double account;
        const char *bank;
    } cases[] = {
        // The formats whose staging does not commit by itself, and one that does.
        {"TXT", [] { return std::make_unique<TxtImport>(); }, "txt-sicredi.txt", 8, "748"},
        {"Bradesco", [] { return std::make_unique<FebrabanImport>(CnabVariant::Bradesco); }, "cnab240-bradesco.ret", 5,
         "237"},
        {"generic CNAB 240", [] { return std::make_unique<FebrabanImport>(CnabVariant::Generic); }, "cnab240-bb.ret", 1,
         "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportRunContext context;
        context.Sequencial_Conta_Corrente = c.account;
        context.bankCodeText = QString::fromUtf8(c.bank);
        context.filePath = QStringLiteral(ZEPRA_IMPORT_FIXTURES "/") + QString::fromUtf8(c.file);
        const std::unique_ptr<ImportFormat> format = c.format();
        // Written with this-> because the variable being declared is also called run and already
        // hides the fixture's method inside its own initializer.
        const ImportRunResult run = this->run(*format, context);
        ASSERT_EQ(run.outcome, ImportRunResult::Outcome::HandedOver);
        ASSERT_TRUE(run.inconsistencies.isEmpty());
        const int statements = count("zepra_fin.extrato_bancario");

        // No commitment takes postings: the first item fails.
        exec("UPDATE zepra_ger.empenho SET ativo = 0");
        const RecordingResult failed = ImportRecording(database, run.fileBytes).B_GravaClick();
        // Cancelled shows that the failure came during the writing. A Blocked outcome would mean
        // that the checks caught it, and the rollback would not have been tried.
        ASSERT_EQ(failed.outcome, RecordingResult::Outcome::Cancelled);
        EXPECT_EQ(count("zepra_fin.extrato_bancario"), statements);

        // The user has the commitments fixed and presses Grava again.
        exec("UPDATE zepra_ger.empenho SET ativo = 1");
        // No second run takes place, so the classified rows must have outlived the rollback, even
        // for formats whose staging does not commit by itself.
        const RecordingResult again = ImportRecording(database, run.fileBytes).B_GravaClick();
        ASSERT_EQ(again.outcome, RecordingResult::Outcome::Recorded) << again.messages.value(0).text.toStdString();
        int recordedItems = 0;
        for (const RecordedStatement &statement : again.statements)
            recordedItems += statement.items;
        // The items over all statements must add up to what the run classified, so nothing was
        // lost or doubled by the failed attempt.
        EXPECT_EQ(recordedItems, run.classifiedCount);
        EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(),
                  statements + int(run.stagedDays.size()));
    }
}

TEST_F(ImportRecordingTest, ACleanupThatFailsAfterTheCommitLeavesTheImportRecorded)
{
    // The document LIMPEZA marks the item the trigger looks for. Until that item is written, the
    // staging rows can be deleted as usual, so the run itself is not disturbed.
    handOver({bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO", QStringLiteral("LIMPEZA")),
              bbRow(QDate(2026, 12, 2), "C", 20, "DEPOSITO EM DINHEIRO", QStringLiteral("2"))});
    // The staging rows cannot go once the recording's items are there, as
    // when the connection drops right after the commit.
    addTrigger(QStringLiteral("tg_teste_limpeza"), QStringLiteral("BEFORE DELETE"),
               postgres() ? QStringLiteral("temp_extrato_bancario_dados") : QStringLiteral("temp_extrato_bancario"),
               QStringLiteral("IF EXISTS (SELECT 1 FROM zepra_fin.extrato_bancario_item WHERE documento = 'LIMPEZA')"
                              " THEN RAISE EXCEPTION 'conexão perdida'; END IF; RETURN OLD;"),
               QStringLiteral("SELECT RAISE(ABORT, 'conexão perdida')"
                              " WHERE EXISTS (SELECT 1 FROM extrato_bancario_item WHERE documento = 'LIMPEZA');"));
    const int statements = count("zepra_fin.extrato_bancario");

    // The items are written and committed first; the deletion of the staging rows comes after that
    // and meets the trigger's error.
    const RecordingResult result = ImportRecording(database, kFile).Grava();

    // Once the commit is done, the error must not turn the outcome into Cancelled: the user would
    // import the file again although its statements are there.
    ASSERT_EQ(result.outcome, RecordingResult::Outcome::Recorded);
    // The list holds the usual success message and nothing else, so the failed cleanup is not
    // shown to the user.
    EXPECT_EQ(result.messages, QList<ImportMessage>{ImportMessage::information("Arquivo Importado com Sucesso! ")});
    EXPECT_EQ(result.statements.size(), 2u);
    EXPECT_FALSE(database.inTransaction());
    // The committed count proves that both days are really stored, while the two staging rows are
    // still in their table.
    EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), statements + 2);
    // They go with the next run instead.
    EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 2);
}

} // namespace
