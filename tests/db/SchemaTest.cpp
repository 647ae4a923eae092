// The schema and demo data as every other test finds them, on the engine of
// the run: the demo loads whole, the constraints hold on both engines, and
// on PostgreSQL the scratch tables are private to each session.

#include "TestDatabase.h"
#include "db/ServerDatabase.h"
#include "src/platform/db/DbError.h"

#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Fixture for the tests below. Google Test builds a new SchemaTest, and with it a new m_db, for
// each test, so no test may count on the fixture object of another. Statements go through exec(),
// single results through value(), and tests that need several columns, several rows or an expected
// error open a QSqlQuery of their own.
class SchemaTest : public testing::Test {
protected:
    // Looks the connection up by name in Qt's registry instead of keeping a handle. The
    // QSqlDatabase returned shares the registered connection, so calls within a test reach the
    // same session.
    QSqlDatabase connection() const { return QSqlDatabase::database(m_db.connectionName()); }

    // Runs a statement that must succeed; the engine's text on failure.
    void exec(const QString &sql, const QSqlDatabase &on = {})
    {
        // The default argument is a QSqlDatabase that is not valid, which selects the fixture's
        // own connection; ScratchTablesArePrivateToEachSession passes a second session instead.
        // ASSERT_TRUE needs a void function and leaves only exec(), so after a failure the calling
        // test is marked failed but runs on.
        QSqlQuery query(on.isValid() ? on : connection());
        ASSERT_TRUE(query.exec(sql)) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
    }

    // The first column of the first row.
    QVariant value(const QString &sql, const QSqlDatabase &on = {})
    {
        // Same fallback as in exec(): without a valid connection the query runs on the fixture's
        // own.
        QSqlQuery query(on.isValid() ? on : connection());
        // A statement that runs but yields no row counts as a failure too. ASSERT macros cannot be
        // used in a function that returns a value, hence ADD_FAILURE and an invalid QVariant; its
        // toInt() is 0, yet the test stays failed even where 0 was expected.
        if (!query.exec(sql) || !query.next()) {
            ADD_FAILURE() << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
            return {};
        }
        // An SQL NULL comes back as a null QVariant without a failure, so MAX over an empty table
        // would read as 0 through toLongLong().
        return query.value(0);
    }

    TestDatabase m_db;
};

TEST_F(SchemaTest, DemoDataLoadsWhole)
{
    // Row counts of the demo data. The staging table and clausula_in must start empty. The 9
    // statements and 21 entries are repeated in ConstraintViolationsAreErrors, and the 9 in
    // EmbeddedDatabaseIsNotCreatedOverAnother, so a change to the demo data has to be carried over
    // there.
    const struct {
        const char *table;
        int rows;
    } cases[] = {
        {"zepra_fis.empresa", 2},
        {"zepra_fin.banco", 7},
        {"zepra_fin.conta_corrente", 9},
        {"zepra_fin.historico_conciliacao_extrato", 25},
        {"zepra_fin.extrato_bancario", 9},
        {"zepra_fin.extrato_bancario_item", 21},
        {"zepra.config_zepra", 1},
        {"zepra.usuario", 3},
        {"zepra_fin.temp_extrato_bancario", 0},
        {"zepra.clausula_in", 0},
    };
    // Table names cannot be bound as query parameters, so they are put into the text. EXPECT_EQ
    // lets the loop go on, and the streamed name tells which table is off.
    for (const auto &c : cases)
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))).toInt(), c.rows)
            << c.table;

    // Every state and origin is there to look at.
    EXPECT_EQ(value("SELECT COUNT(DISTINCT situacao) FROM zepra_fin.extrato_bancario").toInt(), 3);
    EXPECT_EQ(value("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE origem = 'A'").toInt(), 4);
    EXPECT_EQ(value("SELECT COUNT(*) FROM zepra_fin.parametros WHERE bloquear_alteracao_extrato_imp = 1").toInt(), 1);
}

TEST_F(SchemaTest, StatementTotalsAddUp)
{
    QSqlQuery query(connection());
    // Debit or credit is not stored with the sign of the amount but comes from the tipo of the
    // joined movement kind; an entry without a matching kind would drop out of the inner join and
    // lower the sums. ORDER BY fixes which statement is read first: 1, then 3.
    ASSERT_TRUE(query.exec(
        "SELECT i.id_extrato_bancario, "
        "       SUM(CASE WHEN s.tipo = 'D' THEN i.valor ELSE 0 END), "
        "       SUM(CASE WHEN s.tipo = 'C' THEN i.valor ELSE 0 END) "
        "  FROM zepra_fin.extrato_bancario_item i "
        "  JOIN zepra_fin.especie_movimento s ON s.codigo_especie_movimento = i.codigo_especie_movimento "
        " WHERE i.id_extrato_bancario IN (1, 3) "
        " GROUP BY i.id_extrato_bancario ORDER BY i.id_extrato_bancario"));
    // ASSERT rather than EXPECT, as value() means nothing when there is no current row.
    ASSERT_TRUE(query.next());
    // Column 1 is the debit sum and column 2 the credit sum. Statement 1 has 1500.00 in and 878.27
    // out, a net of 621.73. The sums pass through double, so they are compared within 0.001, which
    // still catches an error of one cent.
    EXPECT_NEAR(query.value(1).toDouble(), 878.27, 0.001);
    EXPECT_NEAR(query.value(2).toDouble(), 1500.00, 0.001);
    ASSERT_TRUE(query.next());
    // Statement 3 goes the other way: 980.00 in and 1212.50 out, a net of -232.50.
    EXPECT_NEAR(query.value(1).toDouble(), 1212.50, 0.001);
    EXPECT_NEAR(query.value(2).toDouble(), 980.00, 0.001);
}

TEST_F(SchemaTest, CompanyLogosArePictures)
{
    QSqlQuery query(connection());
    ASSERT_TRUE(query.exec("SELECT codigo_empresa, logotipo FROM zepra_fis.empresa ORDER BY codigo_empresa"));
    int companies = 0;
    while (query.next()) {
        ++companies;
        // fromData() recognises the image format from the bytes themselves and gives a null image
        // when it cannot decode them, so an empty or NULL logotipo fails here as well.
        const QImage logo = QImage::fromData(query.value(1).toByteArray());
        EXPECT_FALSE(logo.isNull()) << "company " << query.value(0).toInt();
    }
    // Without this count an empty table would pass, since the loop would never run.
    EXPECT_EQ(companies, 2);
}

TEST_F(SchemaTest, SequencesContinueAfterDemoKeys)
{
    // Each nextval uses up a number. The drawn number must lie strictly above the highest demo
    // key, otherwise the next row inserted with it would collide with the primary key.
    const qint64 statement = value("SELECT nextval('zepra_fin.sq_extrato_bancario')").toLongLong();
    const qint64 item = value("SELECT nextval('zepra_fin.sq_extrato_bancario_item')").toLongLong();
    EXPECT_GT(statement, value("SELECT MAX(id_extrato_bancario) FROM zepra_fin.extrato_bancario").toLongLong());
    EXPECT_GT(item, value("SELECT MAX(id_extrato_bancario_item) FROM zepra_fin.extrato_bancario_item").toLongLong());
    // The draw from the item sequence in between must not move this one: if the first draw gave
    // 10, this one gives 11.
    EXPECT_EQ(value("SELECT nextval('zepra_fin.sq_extrato_bancario')").toLongLong(), statement + 1);
}

TEST_F(SchemaTest, OneStatementPerAccountAndDay)
{
    // The insert has to fail, so exec() is no use here, and the error text must be read from the
    // same query object that ran the statement.
    QSqlQuery query(connection());
    EXPECT_FALSE(query.exec("INSERT INTO zepra_fin.extrato_bancario "
                            "(id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem) "
                            "VALUES (100, 1, '2026-11-03', 'A', 'M')"));
    // PostgreSQL names the violated constraint, while SQLite lists the columns of the unique key.
    // Matching this text proves that the account and day caused the refusal and not, say, the id
    // 100.
    EXPECT_TRUE(query.lastError().text().contains(
        TestDatabase::usesPostgres() ? QStringLiteral("uk_extrato_bancario_conta_data")
                                     : QStringLiteral("extrato_bancario.sequencial_conta_corrente, "
                                                      "extrato_bancario.data_movimento")))
        << qPrintable(query.lastError().text());
    // The same day on another account is a statement of its own.
    exec("INSERT INTO zepra_fin.extrato_bancario "
         "(id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem) "
         "VALUES (101, 3, '2026-11-03', 'A', 'M')");
    // Two means the demo statement of that day plus number 101; had the refused insert got
    // through, there would be three.
    EXPECT_EQ(value("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE data_movimento = '2026-11-03'").toInt(), 2);
}

TEST_F(SchemaTest, DatabaseFillsCreationDayAndUser)
{
    // data_criacao and usuario_criacao are left out on purpose, so that whatever they hold
    // afterwards came from the database.
    exec("INSERT INTO zepra_fin.extrato_bancario "
         "(id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem) "
         "VALUES (102, 3, '2026-12-01', 'A', 'M')");
    QSqlQuery query(connection());
    ASSERT_TRUE(query.exec("SELECT data_criacao, usuario_criacao FROM zepra_fin.extrato_bancario "
                           "WHERE id_extrato_bancario = 102"));
    ASSERT_TRUE(query.next());
    // Only presence is checked, which keeps the test independent of the clock.
    EXPECT_FALSE(query.value(0).isNull());
    // In PostgreSQL session_user is a keyword and takes no parentheses. SQLite has no such
    // built-in, so there it is called as a function that must have been registered on the
    // connection.
    const QString login = value(TestDatabase::usesPostgres() ? "SELECT session_user" : "SELECT session_user()").toString();
    EXPECT_EQ(query.value(1).toString(), login);
}

TEST_F(SchemaTest, ConstraintViolationsAreErrors)
{
    // 81 characters must exceed the limits of both documento and numero_documento. If either
    // column is widened to 81 or more, its case below stops being refused.
    const QString tooLong(81, QLatin1Char('9'));
    // On SQLite the length cases are caught by named CHECK constraints, on PostgreSQL by the
    // column type itself, so the expected texts differ. The situacao check carries the same name
    // on both.
    const struct {
        const char *what;
        QString sql;
        const char *sqlite;   // a piece of each engine's error text
        const char *postgres;
    } cases[] = {
        {"text longer than its column",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario_item SET documento = '%1' "
                        "WHERE id_extrato_bancario_item = 1").arg(tooLong),
         "ck_extrato_bancario_item_documento_len", "value too long"},
        {"text longer than a one-letter column",
         QStringLiteral("UPDATE zepra_fin.agencia SET digito = '12' WHERE sequencial_agencia = 1"),
         "ck_agencia_digito_len", "value too long"},
        {"staging text longer than its column",
         QStringLiteral("INSERT INTO zepra_fin.temp_extrato_bancario (banco, numero_documento) VALUES (1, '%1')")
             .arg(tooLong),
         "ck_temp_extrato_bancario_numero_documento_len", "value too long"},
        {"missing amount",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario) "
                        "VALUES (900, 1)"),
         "NOT NULL", "not-null"},
        {"missing movement day",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, "
                        "situacao) VALUES (900, 1, 'A')"),
         "NOT NULL", "not-null"},
        {"entry of a statement that does not exist",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, "
                        "valor) VALUES (901, 999, 1)"),
         "FOREIGN KEY", "foreign key"},
        {"statement of an account that does not exist",
         QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, "
                        "data_movimento, situacao) VALUES (902, 999, '2026-12-01', 'A')"),
         "FOREIGN KEY", "foreign key"},
        {"unknown state",
         QStringLiteral("UPDATE zepra_fin.extrato_bancario SET situacao = 'X' WHERE id_extrato_bancario = 3"),
         "ck_extrato_bancario_situacao", "ck_extrato_bancario_situacao"},
    };
    // No transaction is opened around the cases. Inside one, PostgreSQL would answer each
    // statement after the first error with "current transaction is aborted", and the reasons would
    // no longer match.
    for (const auto &c : cases) {
        QSqlQuery query(connection());
        EXPECT_FALSE(query.exec(c.sql)) << c.what;
        // Refused for the reason the case is about, not for a typo.
        const QString reason = QLatin1String(TestDatabase::usesPostgres() ? c.postgres : c.sqlite);
        // contains() is case-sensitive, so the pieces must be spelled as the engine writes them:
        // "NOT NULL" for SQLite, "not-null" for PostgreSQL.
        EXPECT_TRUE(query.lastError().text().contains(reason))
            << c.what << ": " << qPrintable(query.lastError().text());
    }
    // Nothing of it reached the tables.
    EXPECT_EQ(value("SELECT documento FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario_item = 1").toString(),
              QStringLiteral("000123"));
    // The totals must equal those in DemoDataLoadsWhole, which shows that none of the refused
    // inserts left a row behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item").toInt(), 21);
    EXPECT_EQ(value("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), 9);
}

TEST_F(SchemaTest, DeletingStatementTakesItsEntries)
{
    // The test deletes only the parent row, so the entries must go by the database's own rule.
    // SQLite applies foreign keys only on connections where they are switched on, so this also
    // depends on how the connection was set up.
    exec("DELETE FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = 4");
    EXPECT_EQ(value("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 4").toInt(), 0);
}

TEST_F(SchemaTest, StagingColumnsKeepTheirOrder)
{
    // The lists are compared position by position: swapping two columns fails even though the same
    // names are present.
    const struct {
        const char *table;
        QStringList columns;
    } cases[] = {
        {"zepra_fin.temp_extrato_bancario",
         {"banco", "agencia", "digito_agencia", "conta", "digito_conta", "data_lancamento", "valor", "tipo",
          "historico", "numero_documento", "saldo_inicial", "total_debito", "total_credito"}},
        {"zepra_fin.temp_erro_extrato_bancario",
         {"erro", "solucao", "tipo", "historico", "numero_documento", "data_movimento"}},
        {"zepra.clausula_in", {"chave", "numero", "data", "caracter"}},
        {"zepra.zepra_session", {"name", "c_value", "n_value"}},
    };
    for (const auto &c : cases) {
        QSqlQuery query(connection());
        // The column description is there even when the result has no rows, so tables without data
        // serve as well.
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.table)))) << c.table;
        const QSqlRecord record = query.record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toLower();
        EXPECT_EQ(names, c.columns) << c.table;
    }
}

TEST_F(SchemaTest, EmbeddedDatabaseIsNotCreatedOverAnother)
{
    if (TestDatabase::usesPostgres())
        GTEST_SKIP() << "embedded databases only";
    // The location is that of the database the fixture already has open. The call must throw, and
    // the count after it shows that the existing statements survived the attempt.
    EXPECT_THROW(zepra::server::createEmbeddedDatabase(m_db.settings().location), zepra::db::DbError);
    EXPECT_EQ(value("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), 9);
}

// Each session sees, changes and removes only the rows it wrote.
TEST_F(SchemaTest, ScratchTablesArePrivateToEachSession)
{
    if (!TestDatabase::usesPostgres())
        GTEST_SKIP() << "the embedded database has one user";

    // A second connection is a second PostgreSQL session, which is what the privacy of the tables
    // hangs on; another query on the first connection would prove nothing.
    const QSqlDatabase other = QSqlDatabase::database(m_db.openAnotherConnection());
    // The change statements have no WHERE clause, so they hit every row the session can see. If
    // rows leaked between sessions, one session's change would show up in the other's check.
    const struct {
        const char *table;
        const char *insert; // %1: a number telling the sessions apart
        const char *change;
        const char *check; // counts the rows still holding the session's number
    } cases[] = {
        {"zepra_fin.temp_extrato_bancario",
         "INSERT INTO zepra_fin.temp_extrato_bancario (banco, conta, data_lancamento, valor, tipo, historico) "
         "VALUES (1, %1, '2026-11-03', 10, 'C', 'PIX RECEBIDO')",
         "UPDATE zepra_fin.temp_extrato_bancario SET historico = 'TED RECEBIDA'",
         "SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario WHERE conta = %1 AND historico = 'TED RECEBIDA'"},
        {"zepra_fin.temp_erro_extrato_bancario",
         "INSERT INTO zepra_fin.temp_erro_extrato_bancario (erro, solucao, tipo, numero_documento, data_movimento) "
         "VALUES ('Agência não configurada no Sistema!', 'Cadastrar', 'A', '%1', '2026-11-03')",
         "UPDATE zepra_fin.temp_erro_extrato_bancario SET tipo = 'C'",
         "SELECT COUNT(*) FROM zepra_fin.temp_erro_extrato_bancario WHERE numero_documento = '%1' AND tipo = 'C'"},
        {"zepra.clausula_in", "INSERT INTO zepra.clausula_in (chave, numero) VALUES (7, %1)",
         "UPDATE zepra.clausula_in SET chave = 8",
         "SELECT COUNT(*) FROM zepra.clausula_in WHERE numero = %1 AND chave = 8"},
        {"zepra.zepra_session", "INSERT INTO zepra.zepra_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'ZEPRA', %1)",
         "UPDATE zepra.zepra_session SET c_value = 'LEITOR'",
         "SELECT COUNT(*) FROM zepra.zepra_session WHERE n_value = %1 AND c_value = 'LEITOR'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        exec(QString::fromLatin1(c.insert).arg(1), connection());
        exec(QString::fromLatin1(c.insert).arg(2), other);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table));
        // Both sessions have inserted one row by now; a table shared between them would count 2.
        EXPECT_EQ(value(count, connection()).toInt(), 1);
        EXPECT_EQ(value(count, other).toInt(), 1);

        // For clausula_in the rows start as (7, 1) and (7, 2). The first session's change makes
        // its own (8, 1), so its check gives 1, while the other still holds (7, 2) and gets 0
        // until it runs the change itself.
        exec(QString::fromLatin1(c.change), connection());
        EXPECT_EQ(value(QString::fromLatin1(c.check).arg(1), connection()).toInt(), 1);
        EXPECT_EQ(value(QString::fromLatin1(c.check).arg(2), other).toInt(), 0);
        exec(QString::fromLatin1(c.change), other);
        EXPECT_EQ(value(QString::fromLatin1(c.check).arg(2), other).toInt(), 1);

        // The delete has no WHERE clause either: it must empty the table for the first session and
        // leave the second one's row in place.
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)), connection());
        EXPECT_EQ(value(count, connection()).toInt(), 0);
        EXPECT_EQ(value(count, other).toInt(), 1);
    }
}

} // namespace
