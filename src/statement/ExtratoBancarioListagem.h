#pragma once

#include "src/platform/report/ReportLayout.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

namespace zepra::db {
class Database;
class Query;
} // namespace zepra::db

namespace zepra::statement {

// The listing of the statements the list screen shows, ppReport1: A4
// landscape, the account's bank, agency and account above the columns,
// one line per statement of the list's rows query (the list's MainTable).
// Widget-free: the print window and tests drive it alike.
class ExtratoBancarioListagem {
public:
    explicit ExtratoBancarioListagem(db::Database &database);
    ~ExtratoBancarioListagem();
    ExtratoBancarioListagem(const ExtratoBancarioListagem &) = delete;
    ExtratoBancarioListagem &operator=(const ExtratoBancarioListagem &) = delete;

    // What the list screen hands over: its chosen account (null when none),
    // its period and its rows.
    QVariant SequencialContaCorrente;
    QDate DataInicial;
    QDate DataFinal;
    db::Query *MainTable = nullptr;

    db::Query *Q_Conta = nullptr;
    report::ReportLayout ppReport1;

    // Reopens Q_Conta for the account, so the header shows the data
    // current at the click.
    void abreConta();

protected:
    virtual void ppReport1BeforePrint();

private:
    void monta();

    db::Database &m_database;
};

} // namespace zepra::statement
