#pragma once

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace zepra::db {
class Database;
class Dialect;
} // namespace zepra::db

// Statement plumbing shared by the import engine: statements with named
// parameters run straight on the connection (no dataset in between, so a
// run over many rows reads and writes without copies), and the value
// conventions of the server the ERP was written for.
namespace zepra::import {

// A statement prepared once and run many times inside the run's
// transaction: the staging and error-row inserts go through one each.
class PreparedStatement {
public:
    PreparedStatement(db::Database &database, const QString &statement);

    // Values keep until set again; a name not set binds null.
    void setParam(const QString &name, const QVariant &value);
    // Throws db::DbError.
    void exec();

private:
    db::Database &m_database;
    QString m_engineText;
    QStringList m_names; // one per placeholder
    QHash<QString, QVariant> m_values;
    QSqlQuery m_query;
    bool m_prepared = false;
};

// Runs a select and hands every row to onRow, in order, forward only.
// Throws db::DbError.
void forEachRow(db::Database &database, const QString &statement, const QHash<QString, QVariant> &params,
                const std::function<void(const QSqlQuery &)> &onRow);

// An empty text is null on the server the ERP was written for.
QVariant textValue(const std::optional<QString> &text);
QVariant numberValue(const std::optional<double> &number);

// Reading what either engine gives back.
std::optional<double> numberOf(const QVariant &value);
std::optional<QString> textOf(const QVariant &value); // empty reads as null
QDate dayOf(const QVariant &value);

// A day as the library writes it: "dd/mm/yyyy".
QString dayText(const QDate &day);
// A number as a text field shows it: whole numbers without decimals.
QString numberText(double number);
QString numberText(const std::optional<double> &number); // empty for null

} // namespace zepra::import
