#pragma once

#include "Dialect.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zepra::db {

class Query;

// A named database that queries run on, like the ERP's "Data_Base"; whoever
// creates one hands it to the code that works on it. It either
// opens a connection of its own from its parameter list ("SERVER NAME",
// "USER NAME", "PASSWORD") or runs on a connection the host attached by
// name; detaching never closes the host's connection.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(const QString &databaseName = QStringLiteral("Data_Base"),
                      QObject *parent = nullptr);
    ~Database() override;

    QString databaseName() const { return m_name; }

    // "NAME=value" lines.
    QStringList params() const { return m_params; }
    void setParams(const QStringList &lines) { m_params = lines; }
    void setParams(const QString &text);
    QString param(const QString &name) const;

    // Runs when this object opens a connection of its own, not on attach.
    std::function<void(Database &)> afterConnect;

    void attach(const QString &connectionName);
    void detach();
    bool isAttached() const { return m_attached; }

    // Connects with the own parameters when neither connected nor attached.
    void open();
    // Closes every dataset on this database, then the own connection or
    // detaches the host's.
    void close();
    bool isConnected() const;

    // The connection, opened on demand.
    QSqlDatabase connection();
    const Dialect &dialect();

    // Asked of the engine itself: the host may have begun a transaction.
    bool inTransaction();
    void startTransaction();
    // A transaction that writes: the embedded engine takes its one write
    // lock at once (BEGIN IMMEDIATE), so that what the transaction reads
    // first stays true until it ends; a server locks row by row anyway.
    void startWriteTransaction();
    void commit();
    void rollback();

    // Runs one statement without a result set (DDL, a block, a command).
    void execute(const QString &statement);

private:
    friend class Query;
    void addDataSet(Query *query);
    void removeDataSet(Query *query);
    void closeDataSets();
    void runCommand(const QString &statement);

    QString m_name;
    QStringList m_params;
    QString m_connectionName;
    bool m_attached = false;
    bool m_ownConnection = false;
    std::unique_ptr<Dialect> m_dialect;
    std::vector<Query *> m_dataSets;
};

} // namespace zepra::db
