#pragma once

// A small register table with a child table that refers to it, the main
// query of a list screen over it, and helpers shared by the browse and
// editor tests.

#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Dialect.h"
#include "src/platform/db/Query.h"
#include "src/platform/db/UpdateSql.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "TestDatabase.h"
#include "WhenShown.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace demo {

using namespace zepra;

inline const QString kTela = QStringLiteral("TF_DEMO_CADASTRO");

inline QStringList browseSql()
{
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM ("),
            QStringLiteral("SELECT codigo, descricao FROM demo_cadastro"), QStringLiteral(") T")};
}

inline void fillUpdateSql(db::UpdateSql &update)
{
    update.insertSql = {QStringLiteral("INSERT INTO demo_cadastro (codigo, descricao) VALUES (:CODIGO, :DESCRICAO)")};
    update.modifySql = {QStringLiteral("UPDATE demo_cadastro SET descricao = :DESCRICAO WHERE codigo = :OLD_CODIGO")};
    update.deleteSql = {QStringLiteral("DELETE FROM demo_cadastro WHERE codigo = :OLD_CODIGO")};
}

// A fresh database with the demo tables, attached as "Data_Base".
class Database {
public:
    Database()
    {
        database.attach(testDb.connectionName());
        execute("CREATE TABLE demo_cadastro (codigo NUMERIC(6) NOT NULL, descricao VARCHAR(40) NOT NULL,"
                " CONSTRAINT pk_demo_cadastro PRIMARY KEY (codigo))");
        execute("CREATE TABLE demo_uso (id NUMERIC(6) NOT NULL, codigo NUMERIC(6) NOT NULL,"
                " CONSTRAINT fk_demo_uso FOREIGN KEY (codigo) REFERENCES demo_cadastro (codigo))");
        execute("INSERT INTO demo_cadastro (codigo, descricao) VALUES (1, 'Tarifa bancária')");
        execute("INSERT INTO demo_cadastro (codigo, descricao) VALUES (2, 'Depósito')");
        execute("INSERT INTO demo_cadastro (codigo, descricao) VALUES (3, 'Cheque compensado')");
        // The current screen is ours, so the user's rights come from its rows.
        select(database.dialect().routineStatement(QStringLiteral("zepra.pkg_zepra.set_tela"),
                                                   {db::quotedLiteral(kTela)}));
    }

    void execute(const QString &statement) { database.execute(statement); }

    // The first column of the first row of a select.
    QVariant select(const QString &statement)
    {
        db::Query query(database);
        query.setSql(statement);
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0).value();
    }

    int count(const QString &where = QString())
    {
        return select(QStringLiteral("SELECT COUNT(*) FROM demo_cadastro") + (where.isEmpty() ? "" : " WHERE " + where))
            .toInt();
    }

    QString descricao(int codigo)
    {
        return select(QStringLiteral("SELECT descricao FROM demo_cadastro WHERE codigo = %1").arg(codigo)).toString();
    }

    // The rights of the session's user on the demo screen; without a call
    // the user has no row for it.
    void setRights(int noInsert, int noUpdate, int noDelete)
    {
        const QString user = database.dialect().currentUser();
        execute(QStringLiteral("INSERT INTO zepra.usuario (usuario, nome) SELECT %1, 'Teste'"
                               " WHERE NOT EXISTS (SELECT 1 FROM zepra.usuario WHERE usuario = %1)")
                    .arg(user));
        execute(QStringLiteral("DELETE FROM zepra.permissao_usuario WHERE tela = %1").arg(db::quotedLiteral(kTela)));
        execute(QStringLiteral("INSERT INTO zepra.permissao_usuario (usuario, tela, no_insert, no_update, no_delete)"
                               " SELECT %1, %2, %3, %4, %5")
                    .arg(user, db::quotedLiteral(kTela))
                    .arg(noInsert)
                    .arg(noUpdate)
                    .arg(noDelete));
    }

    TestDatabase testDb;
    db::Database database{host::kDataBase};
};

// The main query of a list screen over the demo table, opened.
inline void openBrowseQuery(db::Query &query, db::UpdateSql &update)
{
    query.sql() = browseSql();
    fillUpdateSql(update);
    query.setCachedUpdates(true);
    query.setUpdateObject(&update);
    query.open();
}

// Messages of the errors that reached the application's handler.
class CapturedErrors {
public:
    CapturedErrors()
    {
        ui::UnhandledExceptions::setHandler(
            [this](const std::exception &error) { messages.push_back(QString::fromUtf8(error.what())); });
    }
    ~CapturedErrors() { ui::UnhandledExceptions::setHandler({}); }
    QStringList messages;
};

using zepra::test::whenShown;

} // namespace demo
