/*
 * Fills a fresh in-memory SQLite table with rows computed from their index, so repeated runs
 * measure the same data as long as historico is repeatable.
 */
#include "LancamentoTable.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

void createLancamentoTable(const QString &connectionName, int rows, const std::function<QString(int)> &historico)
{
    // Qt keeps the connection registered under connectionName after the return, and the in-memory
    // data lasts only while it stays open.
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    connection.setDatabaseName(QStringLiteral(":memory:"));
    if (!connection.open())
        throw std::runtime_error(connection.lastError().text().toStdString());
    QSqlQuery sql(connection);
    sql.exec(QStringLiteral("CREATE TABLE lancamento (ordem INTEGER, conta VARCHAR(30), "
                            "valor NUMERIC(15,2), dia DATE, historico VARCHAR(60))"));
    // One transaction spares SQLite a commit per row.
    connection.transaction();
    sql.prepare(QStringLiteral("INSERT INTO lancamento VALUES (?, ?, ?, ?, ?)"));
    const QDate first(2026, 12, 1);
    for (int i = 0; i < rows; ++i) {
        // Values bind in column order; i = 1234 gives ordem 1235, conta 1.01.234, valor 12.84 and
        // dia 2026-12-05.
        sql.addBindValue(i + 1);
        sql.addBindValue(QStringLiteral("1.01.%1").arg(i % 1000, 3, 10, QLatin1Char('0')));
        sql.addBindValue((i % 100000) / 100.0 + 0.5);
        sql.addBindValue(first.addDays(i % 30));
        sql.addBindValue(historico(i));
        if (!sql.exec())
            throw std::runtime_error(sql.lastError().text().toStdString());
    }
    connection.commit();
}
