#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zepra::db {

class Database;

// A statement with named parameters prepared once and run many times
// straight on the connection, with no dataset in between, so a run over
// many rows writes without copies. Values are bound through the dialect,
// as a Query binds them.
class PreparedStatement {
public:
    PreparedStatement(Database &database, const QString &statement);

    // Values keep until set again; a name not set binds null.
    void setParam(const QString &name, const QVariant &value);
    // Throws DbError.
    void exec();

private:
    Database &m_database;
    QString m_engineText;
    QStringList m_names; // one per placeholder
    QHash<QString, QVariant> m_values;
    QSqlQuery m_query;
    bool m_prepared = false;
};

// Runs a select with named parameters and hands every row to onRow, in
// order, forward only, without holding the rows. Throws DbError.
void forEachRow(Database &database, const QString &statement, const QHash<QString, QVariant> &params,
                const std::function<void(const QSqlQuery &)> &onRow);

} // namespace zepra::db
