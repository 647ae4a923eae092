#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace zepra::shell {

// The connection parameters the host hands the plug-in: rows of
// zepra.zepra_session named "*BDE*" + parameter, value in c_value, order in
// n_value. The plug-in reads them in n_value order and deletes them.
class SessionParameters {
public:
    static const QString prefix; // "*BDE*"

    struct Row {
        QString name; // without the prefix
        QString value;
        double order = 0;
    };

    // Appends a parameter after the ones already added.
    void add(const QString &name, const QString &value);
    // Appends a row with an order of its own (rows are written in the order
    // they were added, whatever their n_value).
    void add(const QString &name, const QString &value, double order);

    const QList<Row> &rows() const { return m_rows; }

    // Replaces every "*BDE*" row visible on the connection with these, in
    // one transaction unless the caller has one open. Throws zepra::db::DbError.
    void write(const QSqlDatabase &connection) const;

private:
    QList<Row> m_rows;
};

// What the host knows of its session, turned into parameter rows.
struct HostSession {
    QString serverName;  // "sqlite:<folder>" or "postgresql:<conninfo>"
    QString userName;
    QString language;    // as given on the command line, not validated
    QString defaultCompany;
};

// "SERVER NAME", "USER NAME", "LANGUAGE" (when given), "DEFAULT COMPANY", in
// that order. A password inside a PostgreSQL conninfo is left out.
SessionParameters sessionParameters(const HostSession &session);

// The login the connection's session reports.
QString sessionUser(const QSqlDatabase &connection);

// Sets up the host's own session as the ERP does after logging in: the
// server's date and number settings and the current company. Throws
// zepra::db::DbError.
void startSession(const QSqlDatabase &connection, double company);

// The conninfo without its password=... part.
QString withoutPassword(const QString &conninfo);

} // namespace zepra::shell
