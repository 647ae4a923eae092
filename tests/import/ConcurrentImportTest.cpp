// Two users importing on the same server at the same moment, each in a
// session of its own: different accounts both record everything; the same
// account and days record once, and the other user reads why and keeps
// nothing of the attempt.
#include "ImportTestSupport.h"

#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"


#include <barrier>
#include <chrono>
#include <thread>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// What one client thread hands back to the test, read there after the join. The defaults describe
// a client that got nowhere: a throw before the run returns leaves Stopped, and a throw before the
// count leaves stagedAfter at -1, so neither can pass for success.
struct ClientOutcome {
    ImportRunResult::Outcome run = ImportRunResult::Outcome::Stopped;
    RecordingResult recording;
    int stagedAfter = -1; // the client's own staging rows once it is done
};

// One user: a session of its own, the run up to the review, then (once the
// other user is there too) the recording; without it, the user leaves.
ClientOutcome importAsClient(const db::ConnectionSettings &settings, int client, double account,
                             const std::vector<StagingRow> &rows, const QByteArray &file, std::barrier<> &together)
{
    ClientOutcome outcome;
    // The name carries the client number, cliente_1 or cliente_2, because Qt keeps connections by
    // name and ties each to the thread that opened it. With one shared name the two users would no
    // longer have a session each.
    const QString connection = QStringLiteral("cliente_%1").arg(client);
    // Remembers whether this client has been through the barrier, so that the catch block below
    // knows if an arrival is still owed.
    bool arrived = false;
    try {
        db::openConnection(connection, settings);
        {
            // The inner block makes the Database go out of scope before closeConnection runs,
            // since a Qt connection should have no users left when it is removed.
            db::Database database(QStringLiteral("Data_Base_cliente_%1").arg(client));
            database.attach(connection);
            ImportRunContext context;
            context.Sequencial_Conta_Corrente = account;
            context.bankCodeText = QStringLiteral("1");
            context.fileRead = true; // the rows stand for the file
            context.fileBytes = file;
            StagedRowsFormat format;
            format.rows = rows;
            outcome.run = ImportRun(database, context).run(format).outcome;
            // Neither client starts recording until both have finished their run, so the two
            // recordings really compete. Without this stop the faster client could record before
            // the other had staged its rows.
            together.arrive_and_wait();
            arrived = true;
            outcome.recording = ImportRecording(database, file).B_GravaClick();
            if (!outcome.recording.recorded())
                ImportReview(database, QStringLiteral("1"), account).leave();
            // Counted in the client's own session after it has either recorded or left, so the 0
            // the tests expect says that both ways out empty the staging table.
            db::forEachRow(database, QStringLiteral("SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario"), {},
                           [&outcome](const QSqlQuery &q) { outcome.stagedAfter = q.value(0).toInt(); });
            // A transaction left open overrides the count with -2. A test that expects 0 therefore
            // also checks that the client ended its transaction.
            if (database.inTransaction())
                outcome.stagedAfter = -2;
            database.detach();
        }
    } catch (const std::exception &error) {
        // An exception that escapes a thread function ends the whole test program, so it becomes
        // an error message instead, which the tests print when an expectation on the recording
        // fails.
        outcome.recording.messages.append(ImportMessage::error(QString::fromUtf8(error.what())));
        // A client that failed before the barrier still arrives, or the other would wait for ever.
        // One that failed after it must not arrive again: the barrier would start a new phase for
        // two, and nobody else would come.
        if (!arrived)
            together.arrive_and_wait();
    }
    // Outside the try, so the connection is closed after a failure as well.
    db::closeConnection(connection);
    return outcome;
}

class ConcurrentImportTest : public ImportDbTest {
protected:
    // GoogleTest builds a new fixture for each test, so account 9901 is added before each body
    // runs. Number 54321 and digit 9 must agree with what the tests pass to rowsOf for this
    // account.
    ConcurrentImportTest()
    {
        // A second account of the same agency as the demo's account 1.
        exec("INSERT INTO zepra_fin.conta_corrente (sequencial_conta_corrente, sequencial_agencia, codigo_empresa,"
             " numero_conta, digito, nome)"
             " SELECT 9901, sequencial_agencia, codigo_empresa, 54321, '9', 'Segunda conta'"
             "   FROM zepra_fin.conta_corrente WHERE sequencial_conta_corrente = 1");
    }

    // Spreads the entries over three days in turn, even ones as credits and odd ones as debits,
    // with amounts and document numbers that differ from entry to entry. With firstDay 1 and 40
    // entries, days 1, 2 and 3 get 14, 13 and 13. At least three entries are needed to fill the
    // three days, and firstDay may not pass 29.
    static std::vector<StagingRow> rowsOf(double conta, const QString &digito, int firstDay, int entries)
    {
        std::vector<StagingRow> rows;
        for (int i = 0; i < entries; ++i) {
            StagingRow row = bbRow(QDate(2026, 12, firstDay + i % 3), i % 2 ? "D" : "C", 10 + i,
                                   i % 2 ? "TARIFA PACOTE" : "DEPOSITO EM DINHEIRO", QString::number(1000 + i));
            row.conta = conta;
            row.digitoConta = digito;
            rows.push_back(row);
        }
        return rows;
    }

    // Each thread writes its own result, and both are read only after the joins, so no lock is
    // needed. The joins must also come before the return because the threads hold references to
    // the barrier and the results, which live in this function.
    std::pair<ClientOutcome, ClientOutcome> bothAtOnce(double accountA, const std::vector<StagingRow> &rowsA,
                                                       double accountB, const std::vector<StagingRow> &rowsB)
    {
        std::barrier together(2);
        ClientOutcome a, b;
        std::thread first([&] { a = importAsClient(testDb.settings(), 1, accountA, rowsA, file, together); });
        std::thread second([&] { b = importAsClient(testDb.settings(), 2, accountB, rowsB, file, together); });
        first.join();
        second.join();
        return {a, b};
    }

    // Goes through the statement to reach the account and takes origin 'A' only, so a statement
    // saved with origin 'M' does not count. The query runs in the fixture's session, which sees
    // what the clients have committed and nothing they still hold open.
    int itemsOf(double account)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item i"
                                     "  JOIN zepra_fin.extrato_bancario e ON e.id_extrato_bancario = i.id_extrato_bancario"
                                     " WHERE e.sequencial_conta_corrente = %1 AND e.origem = 'A'")
                          .arg(account))
            .toInt();
    }

    int importedStatementsOf(double account)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario"
                                     " WHERE sequencial_conta_corrente = %1 AND origem = 'A'")
                          .arg(account))
            .toInt();
    }

    const QByteArray file = QByteArrayLiteral("arquivo do extrato\r\n");
};

TEST_F(ConcurrentImportTest, TwoUsersWithDifferentAccountsBothRecordEverything)
{
    if (!TestDatabase::usesPostgres())
        GTEST_SKIP() << "sessions at once are the server's case";
    // Account 1 belongs to the demo data and may already have statements, so its results are
    // measured as differences. Account 9901 is new in this test and is counted outright.
    const int statementsBefore = importedStatementsOf(1), itemsBefore = itemsOf(1);
    const auto [a, b] = bothAtOnce(1, rowsOf(12345, "6", 1, 40), 9901, rowsOf(54321, "9", 1, 30));

    for (const ClientOutcome *client : {&a, &b}) {
        EXPECT_EQ(client->run, ImportRunResult::Outcome::HandedOver);
        EXPECT_TRUE(client->recording.recorded()) << client->recording.messages.value(0).text.toStdString();
        EXPECT_EQ(client->stagedAfter, 0);
    }
    // Statements are per account and day: 40 entries over three days make 3 statements with 40
    // items.
    EXPECT_EQ(importedStatementsOf(1) - statementsBefore, 3);
    EXPECT_EQ(importedStatementsOf(9901), 3);
    EXPECT_EQ(itemsOf(1) - itemsBefore, 40);
    EXPECT_EQ(itemsOf(9901), 30);
}

TEST_F(ConcurrentImportTest, TheSameAccountAndDaysRecordOnceAndTheOtherUserIsToldWhyAndKeepsNothing)
{
    if (!TestDatabase::usesPostgres())
        GTEST_SKIP() << "sessions at once are the server's case";
    // A few rounds, so the two recordings meet at different moments.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Rounds start on days 1, 5 and 9 and cover 1-3, 5-7 and 9-11. The days must not overlap,
        // or the statements of an earlier round would stop both users of a later one.
        const int firstDay = 1 + 4 * round;
        const int before = itemsOf(1);
        const auto [a, b] = bothAtOnce(1, rowsOf(12345, "6", firstDay, 50), 1, rowsOf(12345, "6", firstDay, 50));

        EXPECT_EQ(a.run, ImportRunResult::Outcome::HandedOver);
        EXPECT_EQ(b.run, ImportRunResult::Outcome::HandedOver);
        // Exactly one of the two must have recorded; both or neither fails. It is an assertion
        // because the choice of the loser below means nothing otherwise.
        ASSERT_NE(a.recording.recorded(), b.recording.recorded())
            << a.recording.messages.value(0).text.toStdString() << " / " << b.recording.messages.value(0).text.toStdString();
        const ClientOutcome &loser = a.recording.recorded() ? b : a;
        ASSERT_EQ(loser.recording.messages.size(), 1);
        const ImportMessage &told = loser.recording.messages.first();
        EXPECT_TRUE(told.text.contains(QStringLiteral("Já existe um Extrato Importado para a data ")))
            << told.text.toStdString();
        // These words would come from PostgreSQL's own report of a unique key violation. The user
        // must get the importer's sentence even when the clash shows up only in the database.
        EXPECT_FALSE(told.text.contains(QLatin1String("ERROR"))) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QLatin1String("duplicate key"))) << told.text.toStdString();
        EXPECT_EQ(a.stagedAfter, 0);
        EXPECT_EQ(b.stagedAfter, 0);
        // One set of statements with one set of items: nothing of the loser.
        EXPECT_EQ(itemsOf(1) - before, 50);
        // No filter on origin here: one statement per day from firstDay to firstDay + 2, so a
        // second one of any origin would show.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE sequencial_conta_corrente = 1"
                                        " AND data_movimento >= '%1' AND data_movimento <= '%2'")
                             .arg(QDate(2026, 12, firstDay).toString(Qt::ISODate),
                                  QDate(2026, 12, firstDay + 2).toString(Qt::ISODate)))
                      .toInt(),
                  3);
    }
}

TEST_F(ConcurrentImportTest, AStatementAnotherUserIsWritingMakesTheRecordingWaitAndThenStop)
{
    if (!TestDatabase::usesPostgres())
        GTEST_SKIP() << "sessions at once are the server's case";
    const int itemsBefore = itemsOf(1);
    // Another user is saving a reconciled statement of the second day.
    db::Database other(QStringLiteral("Data_Base_outro_usuario"));
    // A session of its own, so that its open transaction can hold up the client's.
    other.attach(testDb.openAnotherConnection());
    other.startTransaction();
    // Stays uncommitted until the client has been seen waiting. Up to then the client's queries
    // cannot see this statement, yet its own statement for account 1 and 2 December has to wait
    // for the outcome.
    other.execute(QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                                 " data_movimento, situacao, origem) VALUES (960, 1, '2026-12-02', 'C', 'M')"));

    // A barrier for one lets importAsClient pass at once, as there is no second client here.
    std::barrier alone(1);
    ClientOutcome client;
    std::thread recording([&] { client = importAsClient(testDb.settings(), 1, 1, rowsOf(12345, "6", 1, 6), file, alone); });
    bool waited = false;
    // Asks up to 100 times with 50 ms between, about five seconds, whether a session of this
    // database is waiting for a lock, and stops at the first yes.
    for (int i = 0; i < 100 && !waited; ++i) {
        waited = scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'"
                        " AND datname = current_database()")
                     .toInt()
            > 0;
        if (!waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Commits whether or not the wait was seen. The client may be blocked on this transaction, so
    // joining first could hang the test. The expectations come after the join for a similar
    // reason: no thread is left running.
    other.commit();
    recording.join();
    other.detach();

    EXPECT_TRUE(waited) << "the recording did not wait for the statement being written";
    EXPECT_EQ(client.run, ImportRunResult::Outcome::HandedOver);
    EXPECT_EQ(client.recording.outcome, RecordingResult::Outcome::Blocked);
    // The six entries fall on 1, 2 and 3 December, two a day, but the warning names only the 2nd,
    // the day with the reconciled statement. The item count below shows that the other two days
    // were not recorded either.
    EXPECT_EQ(client.recording.messages,
              QList<ImportMessage>{ImportMessage::warning(
                  "Processo Cancelado!\n ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) 02/12/2026 "
                  "conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!")});
    EXPECT_EQ(itemsOf(1), itemsBefore);
    // Needs its own query because itemsOf leaves out statements of origin 'M'.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 960").toInt(), 0);
}

} // namespace
