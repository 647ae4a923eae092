#pragma once

#include "src/import/readers/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace zepra::db {
class Database;
class Dialect;
} // namespace zepra::db

namespace zepra::import {

// One row of the classification: staged entries equal in bank, agency,
// account, day, document, type, history and classification, summed.
struct ClassifiedRow {
    std::optional<double> sequencialContaCorrente; // null: no such account in the registry
    double banco = 0;
    std::optional<QString> agencia; // "1234-5": code and digit
    std::optional<QString> conta;   // "12345-6"
    Money saldoInicial;
    Money totalDebito;
    Money totalCredito;
    std::optional<QString> digitoConta;
    double numeroConta = 0;
    std::optional<double> sequencialAgencia; // null: no such agency in the registry
    QDate dataLancamento;
    std::optional<QString> numeroDocumento;
    Money valor;
    QString tipo;     // "C" or "D"
    QString descTipo; // "Crédito", "Débito"
    std::optional<QString> historico; // upper case
    // From the mapping's side that applies (credit for "C", debit otherwise);
    // null when no mapping matched.
    std::optional<double> codigoHistoricoBancario;
    std::optional<QString> codigoEspecieMovimento;
    std::optional<double> codigoObjetoCusto;
    std::optional<double> codigoEmpenho;
    QString tipoEspecieMovimento;     // empty when unknown
    QString descTipoEspecieMovimento; // empty when unknown
    // "Histórico Bancário Crédito" / "Histórico Bancário Débito" when an exact
    // mapping lacks the side the row needs; null otherwise.
    std::optional<QString> contaDebitoCredito;
    // The text of the mappings that tie for the row's history (equal whole
    // texts, or equal beginnings, giving other histories): the row then has
    // no mapping. Null otherwise.
    std::optional<QString> mapeamentoEmpatado;
};

// The classification query Q_TempExtratoBancario: each staged row against
// the registry (agency, account, the bank's history mapping, the movement
// species). Three levels: each staged row with the one mapping its history
// takes or none, its account, and the grouping that sums equal entries;
// ordered by account, then day. Every staged entry is in exactly one row,
// so the rows' totals are the staged entries' totals; what keeps a row from
// being recorded is for the validation to tell.
class Classification {
public:
    static QString sql(const db::Dialect &dialect);

    // Runs the query over the staging table, in its order, every row at once.
    static std::vector<ClassifiedRow> run(db::Database &database);
};

// The classification a run, the review and the recording work on, kept in
// the database instead of in memory: a temporary table of the connection,
// its rows numbered in the classification's order and read back a page at
// a time. It follows the run's transaction like the staging table.
class ClassifiedRows {
public:
    static constexpr int kPageSize = 1000;

    explicit ClassifiedRows(db::Database &database);

    // Classifies the staging table as it is now, in place of what was kept;
    // answers how many rows it kept.
    int classify();
    int count();
    std::optional<ClassifiedRow> first();
    std::optional<ClassifiedRow> last();
    // Every kept row in order. onRow may write to the database: no
    // statement is open while it runs.
    void forEach(const std::function<void(const ClassifiedRow &)> &onRow, int pageSize = kPageSize);
    // The same for the kept rows that meet `condition` (program code, its
    // values in `params`).
    void forEachWhere(const QString &condition, const QHash<QString, QVariant> &params,
                      const std::function<void(const ClassifiedRow &)> &onRow, int pageSize = kPageSize);
    // The days of the kept rows, each once, in the order they first come.
    QList<QDate> days();

    // The temporary table, named for statements that look at it.
    static QString table();
    static QString keepSql(const db::Dialect &dialect);

private:
    void ensureTable();
    std::vector<ClassifiedRow> page(int first, int last);

    db::Database &m_database;
    bool m_tableReady = false;
};

} // namespace zepra::import
