/*
 * Gives the import tests a format scripted in memory, a fixture with a database of its own, and
 * printers that make failed comparisons legible. A test sets the fields of the format or builds a
 * context, calls run(), and reads the tables back through the same connection, so it also sees
 * what the run has not committed. A run may end with its transaction still open; the fixture rolls
 * it back at the end of the test, and helpers that start a transaction need that done earlier.
 */
#pragma once

#include "readers/MoneyTestSupport.h"
#include "src/host/DataBaseName.h"
#include "src/import/ImportFormat.h"
#include "src/import/ImportRun.h"
#include "src/import/ImportSql.h"
#include "src/import/StagingRow.h"
#include "src/import/StagingTables.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/PreparedStatement.h"
#include "src/platform/db/Query.h"
#include "TestDatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <algorithm>
#include <tuple>
#include <vector>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// An invalid date prints as nothing, since toString gives an empty string for it.
inline void PrintTo(const QDate &day, std::ostream *os)
{
    *os << day.toString(Qt::ISODate).toStdString();
}

namespace zepra::import {

// A missing document or history prints as <null>, which keeps it apart from an empty text when two
// rows differ only there.
inline void PrintTo(const ErrorRow &row, std::ostream *os)
{
    *os << "{" << row.tipo.toStdString() << " | " << row.erro.toStdString() << " | " << row.solucao.toStdString()
        << " | " << row.dataMovimento.toString(Qt::ISODate).toStdString() << " | "
        << row.numeroDocumento.value_or(QStringLiteral("<null>")).toStdString() << " | "
        << row.historico.value_or(QStringLiteral("<null>")).toStdString() << "}";
}

inline void PrintTo(const ImportMessage &message, std::ostream *os)
{
    *os << int(message.kind) << ": " << message.text.toStdString();
}

} // namespace zepra::import

namespace zepra::import::test {

// A format whose file is a list of rows the test gives: the skeleton's
// behaviour without any reader in between.
class StagedRowsFormat : public ImportFormat {
public:
    std::vector<StagingRow> rows;
    ValidationTexts texts = ValidationTexts::forBank(QStringLiteral("1"));
    bool commits = false;
    bool cancels = false;
    std::optional<ImportMessage> refusal;
    // The database refuses the staging row of this index.
    std::optional<size_t> failingRow;
    // Mutable because noDataMessage is const. The -1 means the message was not asked for, which
    // differs from being asked with 0 rows.
    mutable int noDataAskedWith = -1;

    QString sqlTag() const override { return QStringLiteral("PRG# 26216"); }
    ValidationTexts validationTexts(const ImportRunContext &) const override { return texts; }
    bool stagingCommits() const override { return commits; }
    bool cancelsOnReconciledDays() const override { return cancels; }
    std::optional<ImportMessage> firstPass(const ImportRunContext &, const ImportPeriod &) override
    {
        return refusal;
    }
    void secondPass(const ImportRunContext &, const ImportPeriod &period, const Stage &stage) override
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            // An empty optional equals no index, so nothing fails by default. The index counts
            // rows before the period filter: with failingRow 1, row 0 has had its turn and row 1
            // throws even if its day lies outside the period.
            if (failingRow == i)
                throw db::DbError(QStringLiteral("value too long for type character varying(80)"));
            if (period.contains(rows[i].dataLancamento))
                stage(rows[i]);
        }
    }
    ImportMessage noDataMessage(int rowsStaged) const override
    {
        // Notes the count, then leaves the text to the base class, so a test can check both.
        noDataAskedWith = rowsStaged;
        return ImportFormat::noDataMessage(rowsStaged);
    }
};

// An entry of the demo's Banco do Brasil account 12345-6 (agency 1234-5),
// key 1; tests change what they need.
inline StagingRow bbRow(const QDate &day, const QString &tipo, double valor, const QString &historico,
                        const std::optional<QString> &documento = std::nullopt)
{
    StagingRow row;
    row.banco = 1;
    row.agencia = 1234;
    row.digitoAgencia = QStringLiteral("5");
    row.conta = 12345;
    row.digitoConta = QStringLiteral("6");
    row.dataLancamento = day;
    // The sign is the caller's: nothing here makes a debit negative.
    row.valor = brl(valor);
    row.tipo = tipo;
    row.historico = historico;
    row.numeroDocumento = documento;
    return row;
}

// A fresh demo database on the run's engine, attached as "Data_Base".
class ImportDbTest : public testing::Test {
protected:
    ImportDbTest() { database.attach(testDb.connectionName()); }

    ~ImportDbTest() override
    {
        if (database.inTransaction())
            database.rollback();
    }

    void exec(const QString &sql)
    {
        db::Query query(database);
        query.setSql(sql);
        query.execSql();
    }

    // An empty result gives an invalid QVariant, which toInt turns into 0.
    QVariant scalar(const QString &sql)
    {
        db::Query query(database);
        query.setSql(sql);
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0).value();
    }

    int count(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // A staged row an earlier run left, committed.
    void stageCommitted(const StagingRow &row)
    {
        // Needs no transaction open on entry. The flush precedes the commit so that rows still
        // held back by the staging object are committed too.
        database.startTransaction();
        StagingTables staging(database);
        staging.insert(row);
        staging.flush();
        database.commit();
    }

    // The error table, sorted by kind and texts.
    std::vector<ErrorRow> errorRows()
    {
        std::vector<ErrorRow> rows;
        db::forEachRow(database,
                       QStringLiteral("SELECT erro, solucao, tipo, data_movimento, numero_documento, historico"
                                      "  FROM zepra_fin.temp_erro_extrato_bancario"),
                       {}, [&rows](const QSqlQuery &q) {
                           // The positions follow the SELECT list, which keeps the field order of
                           // ErrorRow; change both together.
                           rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                           dayOf(q.value(3)), textOf(q.value(4)), textOf(q.value(5))});
                       });
        sortRows(rows);
        return rows;
    }

    // Tests can sort their expected rows with the same rule. Rows equal in all three texts but not
    // in date or document have no fixed order, as std::sort is not stable.
    static void sortRows(std::vector<ErrorRow> &rows)
    {
        std::sort(rows.begin(), rows.end(), [](const ErrorRow &a, const ErrorRow &b) {
            return std::tie(a.tipo, a.erro, a.solucao) < std::tie(b.tipo, b.erro, b.solucao);
        });
    }

    // The classification the run or the review kept for the recording.
    std::vector<ClassifiedRow> keptRows()
    {
        std::vector<ClassifiedRow> rows;
        ClassifiedRows(database).forEach([&rows](const ClassifiedRow &row) { rows.push_back(row); });
        return rows;
    }

    ImportRunResult run(ImportFormat &format, double account = 1, const QString &bank = QStringLiteral("1"))
    {
        ImportRunContext context;
        context.Sequencial_Conta_Corrente = account;
        context.bankCodeText = bank;
        return run(format, context);
    }

    // A context without a file stands for a file already read, of no bytes:
    // formats of test rows read none.
    ImportRunResult run(ImportFormat &format, ImportRunContext context)
    {
        // The context is a copy, so the caller's own keeps its flag.
        if (context.filePath.isEmpty())
            context.fileRead = true;
        ImportRun importRun(database, context);
        return importRun.run(format);
    }

    // Declared before database, so it is built first for attach() and destroyed last, after the
    // connection's user is gone.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
};

} // namespace zepra::import::test
