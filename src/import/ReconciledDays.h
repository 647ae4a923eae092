#pragma once

#include "ImportMessage.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zepra::db {
class Database;
class Dialect;
} // namespace zepra::db

namespace zepra::import {

// The days of a run that already hold a reconciled statement of the run
// account, kept as "dd/mm/yyyy" texts in the key list zepra.clausula_in under
// key 7 (the shared routines InsereClausulaIn and ExcluiClausulaIn, on the
// database given).
class ReconciledDays {
public:
    static constexpr int kChave = 7;

    explicit ReconciledDays(db::Database &database);

    // Empties the list.
    void clear();

    // One day: adds it when the account's statement of that day is reconciled.
    void VerificaExtratoConciliado(const std::optional<double> &sequencialContaCorrente, const QDate &day);

    // Of the given days, those whose statement for the account is reconciled,
    // looked up with one query over the staged days instead of one per row.
    QList<QDate> reconciledAmong(const std::optional<double> &sequencialContaCorrente, const QList<QDate> &days);

    // Adds a day to the list.
    void add(const QDate &day);

    struct Dias {
        bool found = false;
        QString text; // the days joined with ",", in text order
    };
    Dias DiasConciliados();

    // The warning that cancels a run or a recording over reconciled days.
    static ImportMessage cancellationMessage(const QString &days);

    static QString DiasConciliadosSql(const db::Dialect &dialect);

private:
    db::Database &m_database;
};

} // namespace zepra::import
