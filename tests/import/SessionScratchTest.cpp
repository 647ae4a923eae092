// The scratch rows of an import belong to its session: they go when the run
// ends, and what a killed client left behind goes at the next run of any
// session, while a live session's rows are never touched.
#include "ImportTestSupport.h"

#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/StagingTables.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

#include <libpq-fe.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

class SessionScratchTest : public ImportDbTest {
protected:
    // Rows of every session: the tables under the per-session views on the
    // server, the plain tables on the embedded engine.
    int everySession(const char *table)
    {
        const QString name = QString::fromLatin1(table) + (TestDatabase::usesPostgres() ? "_dados" : "");
        return count(name);
    }

    void runToReview(const std::vector<StagingRow> &rows)
    {
        StagedRowsFormat format;
        format.rows = rows;
        ASSERT_EQ(run(format).outcome, ImportRunResult::Outcome::HandedOver);
    }

    const QByteArray file = QByteArrayLiteral("conteudo do arquivo\r\n");
};

TEST_F(SessionScratchTest, EveryEndOfARunLeavesNoStagingOrErrorRows)
{
    const struct {
        const char *name;
        std::vector<StagingRow> rows;
        std::function<void()> end;
    } cases[] = {
        {"recorded",
         {bbRow(QDate(2026, 12, 1), "C", 100, "DEPOSITO EM DINHEIRO", QStringLiteral("1"))},
         [this] {
             ASSERT_TRUE(ImportRecording(database, file).B_GravaClick().recorded());
         }},
        {"left with inconsistencies",
         {bbRow(QDate(2026, 12, 2), "C", 5, "SEM MAPEAMENTO", QStringLiteral("2"))},
         [this] {
             ASSERT_GT(everySession("zepra_fin.temp_erro_extrato_bancario"), 0);
             ImportReview(database, QStringLiteral("1"), 1).leave();
         }},
        {"left without recording",
         {bbRow(QDate(2026, 12, 3), "D", 7, "TARIFA PACOTE", QStringLiteral("3"))},
         [this] { ImportReview(database, QStringLiteral("1"), 1).leave(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runToReview(c.rows);
        ASSERT_GT(everySession("zepra_fin.temp_extrato_bancario"), 0);
        c.end();
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(everySession("zepra_fin.temp_extrato_bancario"), 0);
        EXPECT_EQ(everySession("zepra_fin.temp_erro_extrato_bancario"), 0);
    }
}

// Stages one row and one error row in a session of its own, committed, as a
// client in the middle of its review has them.
void stageAsAnotherClient(QSqlQuery &query, const QString &historico)
{
    for (const QString &sql :
         {QStringLiteral("INSERT INTO zepra_fin.temp_extrato_bancario (banco, historico) VALUES (1, '%1')"),
          QStringLiteral("INSERT INTO zepra_fin.temp_erro_extrato_bancario (erro, tipo) VALUES ('%1', 'H')")}) {
        if (!query.exec(sql.arg(historico)))
            FAIL() << query.lastError().text().toStdString();
    }
}

// A client process that connects, stages, says so on the pipe and then sits
// idle until it is killed.
pid_t startClientToKill(const QByteArray &conninfo, int readyPipe)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    PGconn *connection = PQconnectdb(conninfo.constData());
    const char *statements[] = {
        "INSERT INTO zepra_fin.temp_extrato_bancario (banco, historico) VALUES (1, 'MORTO')",
        "INSERT INTO zepra_fin.temp_erro_extrato_bancario (erro, tipo) VALUES ('MORTO', 'H')",
    };
    char status = 'y';
    for (const char *sql : statements) {
        PGresult *result = PQexec(connection, sql);
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            status = 'n';
        PQclear(result);
    }
    (void)!write(readyPipe, &status, 1);
    for (;;)
        pause();
}

int rowsOf(db::Database &database, const QString &historico)
{
    int n = 0;
    db::forEachRow(database,
                   QStringLiteral("SELECT (SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario_dados WHERE historico = :h)"
                                  "     + (SELECT COUNT(*) FROM zepra_fin.temp_erro_extrato_bancario_dados WHERE erro = :h)"),
                   {{QStringLiteral("h"), historico}}, [&n](const QSqlQuery &q) { n = q.value(0).toInt(); });
    return n;
}

TEST_F(SessionScratchTest, AKilledClientsRowsGoAtTheNextRunAndALiveSessionsStay)
{
    if (!TestDatabase::usesPostgres())
        GTEST_SKIP() << "sessions of their own exist on the server only";

    QSqlDatabase liveConnection = QSqlDatabase::database(testDb.openAnotherConnection());
    QSqlQuery live(liveConnection);
    stageAsAnotherClient(live, QStringLiteral("VIVO"));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t client = startClientToKill(testDb.settings().location.toUtf8(), ready[1]);
    ASSERT_GT(client, 0);
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(status, 'y');
    ASSERT_EQ(rowsOf(database, QStringLiteral("MORTO")), 2);

    ASSERT_EQ(kill(client, SIGKILL), 0);
    ASSERT_EQ(waitpid(client, nullptr, 0), client);
    // The server ends the killed client's session once it sees the socket
    // closed; until then the session counts as alive.
    QElapsedTimer waited;
    waited.start();
    while (scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()")).toInt() > 2) {
        ASSERT_LT(waited.elapsed(), 20000) << "the server kept the killed client's session";
        QThread::msleep(50);
    }
    // Nothing but a run's start removes them.
    EXPECT_EQ(rowsOf(database, QStringLiteral("MORTO")), 2);

    runToReview({bbRow(QDate(2026, 12, 1), "C", 100, "DEPOSITO EM DINHEIRO", QStringLiteral("1"))});

    EXPECT_EQ(rowsOf(database, QStringLiteral("MORTO")), 0);
    EXPECT_EQ(rowsOf(database, QStringLiteral("VIVO")), 2);
    // The live session still sees its own rows through its views.
    ASSERT_TRUE(live.exec(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario")));
    ASSERT_TRUE(live.next());
    EXPECT_EQ(live.value(0).toInt(), 1);
}

} // namespace
