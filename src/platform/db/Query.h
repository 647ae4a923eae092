#pragma once

#include "Field.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace zepra::db {

class Database;
class UpdateSql;

// A statement held as lines, its named parameters, and, once open, all of
// its rows in memory with a current row, an edit state and (optionally)
// cached updates written back through an UpdateSql. It stands where the
// ERP's screens used a dataset component.
class Query : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
    using Event = std::function<void(Query &)>;

    explicit Query(Database &database, QObject *parent = nullptr);
    ~Query() override;

    Database &database() const { return *m_database; }

    // The statement, one line per entry; markers such as
    // "/* Clausula WHERE */" stay where they are put.
    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    // A different text closes the dataset, as a new statement did in the ERP.
    void setSql(const QString &text);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }

    // Named parameters (":name", compared without letter case). Values
    // survive a change of the statement.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    bool hasParam(const QString &name) const;
    void clearParams();
    // The parameter names of the current statement, in order of first use.
    QStringList paramNames() const;

    // Runs the statement and reads every row. Throws DbError. An open
    // dataset stays as it is unless its statement was rewritten since.
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Runs a statement that returns no rows; returns the rows affected.
    int execSql();
    int rowsAffected() const { return m_rowsAffected; }

    // Fixes the type of a column whatever the engine or the rows say, as the
    // ERP's persistent fields did: expression columns that SQLite leaves
    // untyped need it. Kept across closing and new statements.
    void declareFieldType(const QString &name, QMetaType::Type type);
    QMetaType::Type declaredFieldType(const QString &name) const; // UnknownType when none

    // Fields of the open statement.
    int fieldCount() const;
    Field &field(int index);
    Field *findField(const QString &name);
    Field &fieldByName(const QString &name); // throws DbError when missing
    std::vector<Field *> fields();

    // Navigation over the rows held (rows deleted in the cache are skipped).
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    int recNo() const; // 0-based position among the visible rows, -1 if none
    bool locate(const QString &fieldName, const QVariant &value);

    State state() const { return m_state; }
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove(); // the dataset's Delete
    // Leaves edit or insert state as the ERP's datasets do: posts when a
    // field was set since edit()/insert() (onNewRecord does not count),
    // cancels otherwise.
    void checkBrowseMode();
    // A field was set since edit()/insert().
    bool isModified() const;

    // Cached updates.
    bool cachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool on);
    void setUpdateObject(UpdateSql *updateSql) { m_updateSql = updateSql; }
    UpdateSql *updateObject() const { return m_updateSql; }
    bool updatesPending() const;
    void applyUpdates();  // runs the cached changes, keeps them on failure
    void commitUpdates(); // forgets them after a successful commit
    void cancelUpdates(); // puts every row back as it was read
    UpdateStatus updateStatus() const;

    // Events, as the screens bind them.
    Event beforeOpen, afterOpen, beforeClose, afterClose, afterScroll;
    Event onNewRecord, beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event beforePost, afterPost, beforeDelete, afterDelete, afterCancel;

    // Internal access for Field and the item model.
    QVariant currentValue(int column) const;
    QVariant currentOldValue(int column) const;
    void setCurrentValue(int column, const QVariant &value);
    bool currentBlobModified(int column) const;
    QVariant valueAt(int row, int column) const; // row among visible rows
    int currentRow() const { return recNo(); }

signals:
    void stateChanged();
    void currentRowChanged();
    void rowsReset();
    void rowChanged(int row);
    // A row is about to appear at (or go from) this position among the
    // visible rows, and then did.
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);

private:
    struct Row;
    struct Private;
    Database *m_database;
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // key: lower-case name
    State m_state = State::Inactive;
    bool m_cachedUpdates = false;
    UpdateSql *m_updateSql = nullptr;
    bool m_eof = true;
    bool m_bof = true;
    int m_rowsAffected = 0;
    std::unique_ptr<Private> d;
};

} // namespace zepra::db
