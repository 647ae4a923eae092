/*
 * Gives a test a logic-level statement list, without a window, on its own demo database. The
 * helpers drive the list in the order a screen would: show, period, company, typed number, leaving
 * the edit. The scalar and idsOf helpers read the same database directly, so a test can compare
 * the list with plain SQL.
 */
#pragma once

#include "src/host/DataBaseName.h"
#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/statement/ExtratoBancarioList.h"
#include "TestDatabase.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << (value.isNull() ? std::string("<null>") : value.toString().toStdString());
}

// A fresh demo database, the session's company set to 1, and the list on it.
class StatementList : public testing::Test {
protected:
    StatementList()
    {
        database.attach(testDb.connectionName());
        setCompany(1);
        list = std::make_unique<zepra::statement::ExtratoBancarioList>(database);
    }

    void setCompany(double code)
    {
        TestDatabase::setSessionCompany(database, code);
    }

    // First column of the first row. No row gives an invalid QVariant, which toInt() reads as 0.
    // Pass an id only when the SQL has an :id.
    QVariant scalar(const QString &sql, const QVariant &id = QVariant())
    {
        zepra::db::Query query(database);
        query.setSql(sql);
        if (id.isValid())
            query.setParam("id", id);
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0).value();
    }

    std::set<qint64> idsOf(zepra::db::Query &query, const QString &column)
    {
        std::set<qint64> ids;
        for (query.first(); !query.eof(); query.next())
            ids.insert(query.fieldByName(column).asInteger());
        return ids;
    }

    // Shows the screen, picks the company and types an account number.
    zepra::statement::ValidacaoConta chooseAccount(double company, const QString &numero)
    {
        list->FormShow();
        list->setCodigoEmpresa(company);
        list->Edit_ContaChange(numero);
        return list->Edit_ContaExit();
    }

    // The demo statements lie in November 2026.
    void showNovember(double company, const QString &numero)
    {
        // FormShow resets the period to yesterday and today, so November must be set after it.
        list->FormShow();
        list->setPeriodo(QDate(2026, 11, 1), QDate(2026, 11, 30));
        list->setCodigoEmpresa(company);
        list->Edit_ContaChange(numero);
        // A number of two agencies: the first account of the limited search.
        if (list->Edit_ContaExit().resultado == zepra::statement::ValidacaoConta::Resultado::Duplicada) {
            zepra::db::Query search(database);
            search.sql() = list->pesquisaContaSql();
            search.open();
            // The set is sorted, so begin() is the smallest ID whatever order the search returned.
            list->contaPesquisada(double(*idsOf(search, "ID").begin()));
        }
        // A failure here leaves only this helper; the calling test runs on.
        ASSERT_FALSE(list->Sequencial_Conta_Corrente.isNull());
    }

    // Members are destroyed in reverse order: the list goes before its database, and the database
    // before the connection it is attached to.
    TestDatabase testDb;
    zepra::db::Database database{zepra::host::kDataBase};
    std::unique_ptr<zepra::statement::ExtratoBancarioList> list;
};
