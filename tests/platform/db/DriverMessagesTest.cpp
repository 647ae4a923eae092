// What the server and the Qt driver say besides results stays off the
// programs' standard error: a notice, and the driver's complaint that it
// cannot free a prepared statement once the transaction has failed.
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Everything written to file descriptor 2 while action runs.
std::string standardErrorOf(const std::function<void()> &action)
{
    std::fflush(stderr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "<no pipe>";
    const int saved = dup(2);
    dup2(pipeEnds[1], 2);
    close(pipeEnds[1]);
    action();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string written;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, size_t(n));
    close(pipeEnds[0]);
    return written;
}

TEST(DriverMessagesTest, NoticesAndTheFreeStatementWarningStayOffStandardError)
{
    if (!TestDatabase::usesPostgres())
        GTEST_SKIP() << "the server's notices and its driver's warning";
    TestDatabase testDb;
    QSqlDatabase connection = QSqlDatabase::database(testDb.connectionName());

    bool failed = false;
    const std::string written = standardErrorOf([&] {
        QSqlQuery notice(connection);
        notice.exec(QStringLiteral("DO $$ BEGIN RAISE NOTICE 'aviso do servidor'; END $$"));
        connection.transaction();
        auto prepared = std::make_unique<QSqlQuery>(connection);
        prepared->prepare(QStringLiteral("SELECT 1"));
        prepared->exec();
        QSqlQuery failing(connection);
        failed = !failing.exec(QStringLiteral("SELECT 1 / 0"));
        prepared.reset(); // the driver frees it inside the failed transaction
        connection.rollback();
    });

    EXPECT_TRUE(failed);
    EXPECT_EQ(written, "");
}

} // namespace
