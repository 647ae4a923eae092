#pragma once

#include "src/platform/report/ReportLayout.h"

#include <QStringList>
#include <QVariant>

namespace zepra::db {
class Database;
class Query;
} // namespace zepra::db

namespace zepra::statement {

// The conference report of one statement, ppReportConferencia: A4
// landscape, the company logo, company, day, account, bank, agency and
// state above the columns, then the statement's entries in entry order
// (an entry without a movement species is left out), with the debit and
// credit totals at the end. Widget-free: the print window and tests drive
// it alike.
class ExtratoBancarioConferencia {
public:
    explicit ExtratoBancarioConferencia(db::Database &database);
    ~ExtratoBancarioConferencia();
    ExtratoBancarioConferencia(const ExtratoBancarioConferencia &) = delete;
    ExtratoBancarioConferencia &operator=(const ExtratoBancarioConferencia &) = delete;

    // The list's rows: when set, the statement is the one of its current
    // row (0 when the list is empty: the header then shows only the
    // account, and no entries), read just before every open.
    db::Query *MainTable = nullptr;
    // The statement printed when there is no list.
    double Id_Extrato_Bancario = 0;
    // The list's chosen account; when null, the statement's own.
    QVariant SequencialContaCorrente;

    db::Query *Q_ExtratoBancario = nullptr;
    // The statement's header row: day, account, state, company.
    db::Query *Q_Extrato = nullptr;
    // The account with its agency and bank, active accounts only.
    db::Query *Q_Conta = nullptr;
    report::ReportLayout ppReportConferencia;

    // Reopens the queries for the current statement, so the report shows
    // the data current at the click.
    void abre();

    // Set once the logo was loaded: the logo is read once per report object.
    int ppImage1Tag = 0;

protected:
    virtual void Q_ExtratoBancarioBeforeOpen();
    virtual void ppReportConferenciaBeforePrint();

private:
    void monta();
    void somaTotais();

    db::Database &m_database;
};

} // namespace zepra::statement
