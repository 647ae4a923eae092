#pragma once

#include "StagingRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace zepra::db {
class CopyIn;
class Database;
class PreparedStatement;
}

namespace zepra::import {

// The staging table zepra_fin.temp_extrato_bancario of one run: cleared at
// the start, filled by the format's second pass, read by the
// classification and the review. Every statement runs in the run's
// transaction; the one insert is prepared once and reused for every row.
class StagingTables {
public:
    // sqlTag: the comment body the format's statements carry ("PRG# 26216"),
    // empty for none.
    explicit StagingTables(db::Database &database, const QString &sqlTag = {});
    ~StagingTables();

    // Empties the staging table and then the error table.
    void clear();

    // The run is over (recorded, left or stopped): its staging and error
    // rows go for good, committed unless the caller's transaction is open.
    static void release(db::Database &database);
    // Removes the scratch rows of sessions that have ended, a killed client
    // included, and never a live session's; commits by itself, so call it
    // outside the run's transaction. Answers how many rows went. On the
    // embedded engine every run empties the plain tables anyway: nothing.
    static int removeEndedSessions(db::Database &database);
    // On the server the rows go in batches: flush() sends what insert()
    // gathered, and must run before anything reads the table.
    void insert(const StagingRow &row);
    void flush();
    int insertedCount() const { return m_inserted; }

    // The distinct staged days, in ascending order.
    QList<QDate> stagedDays();

    struct Datas {
        int count = 0;
        QDate last; // null when nothing is staged
    };
    Datas DatasExtrato();

    QStringList clearSql() const;
    QString insertSql() const;
    QString stagedDaysSql() const;

private:
    QString tagged(const QString &verb) const;
    void copyRow(const QVariantList &values);

    db::Database &m_database;
    QString m_sqlTag;
    bool m_useCopy;
    std::unique_ptr<db::PreparedStatement> m_insert;
    std::unique_ptr<db::CopyIn> m_copy;
    QVariant m_sessao;
    bool m_analyzed = false;
    int m_inserted = 0;
};

// The error table zepra_fin.temp_erro_extrato_bancario: InsereErro of each
// importer, one prepared insert reused for every row.
class ErrorRows {
public:
    enum class DocumentRule {
        AsGiven,
        CutTo80AndTrim, // the OFX import's documents can be longer than the column
    };

    explicit ErrorRows(db::Database &database, DocumentRule rule = DocumentRule::AsGiven);
    ~ErrorRows();

    void InsereErro(const QString &erro, const QString &solucao, const QString &tipo, const QDate &day,
                    const std::optional<QString> &documento, const std::optional<QString> &historico = {});
    void insert(const ErrorRow &row);
    int insertedCount() const { return m_inserted; }

    // Empties the error table (the review's validation starts over).
    void clear();

    static QString insertSql();

private:
    db::Database &m_database;
    DocumentRule m_rule;
    std::unique_ptr<db::PreparedStatement> m_insert;
    int m_inserted = 0;
};

} // namespace zepra::import
