/*
 * Runs the host routines against a test database, PostgreSQL or SQLite: company name and logo,
 * session user, server time, value lookup, settings, sequences and the clausula_in rows. The
 * fixture attaches its Database to the connection held by TestDatabase, and tests prepare data
 * through that Database and read the effects back with queries of their own. Failures are checked
 * through DbError, by message and, for sequences, also by kind.
 */
#include "src/host/DataBaseName.h"
#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QImage>
#include <gtest/gtest.h>
#include <optional>

using namespace zepra;
using namespace zepra::host;

namespace {

class DatabaseRoutines : public testing::Test {
protected:
    DatabaseRoutines() { database.attach(testDb.connectionName()); }

    // Gives the first column of the first row. An empty result gives an invalid QVariant, which
    // toInt turns into 0, so the zero checks below use COUNT(*), which returns a row even when
    // nothing matches.
    QVariant scalar(const QString &sql)
    {
        db::Query query(database);
        query.setSql(sql);
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0).value();
    }

    void setCompany(double code)
    {
        TestDatabase::setSessionCompany(database, code);
    }

    // Declared before database so that it is built first and destroyed last; the connection name
    // passed to attach depends on it.
    TestDatabase testDb;
    db::Database database{kDataBase};
};

// An empty result means that no DbError was thrown. Exceptions of other types pass through and
// fail the test.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const db::DbError &error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST_F(DatabaseRoutines, NomeEmpresaRaisesOnlyUnaccentedLetters)
{
    // Zero and negative codes stand for all companies, while a positive code without a row gives
    // an empty name.
    EXPECT_EQ(NomeEmpresa(database, 0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(database, -1), "<Todas>");
    EXPECT_EQ(NomeEmpresa(database, 987654), "");

    db::Query update(database);
    update.setSql("UPDATE zepra_fis.empresa SET razao_social = :nome WHERE codigo_empresa = 1");
    update.setParam("nome", QString::fromUtf8("Padaria São João d'Ávila ltda"));
    update.execSql();
    // The ã of São and João stays small while the letters around it are raised. The Á is a capital
    // only because it was stored as one.
    EXPECT_EQ(NomeEmpresa(database, 1), QString::fromUtf8("PADARIA SãO JOãO D'ÁVILA LTDA"));
}

TEST_F(DatabaseRoutines, EmpresaAtualAndLogotipoFollowTheSessionCompany)
{
    // The session company must be set first: LogotipoEmpresa takes no code, and the image is
    // stored in the row of company 1.
    setCompany(1);
    EXPECT_EQ(EmpresaAtual(database), 1);

    // Unequal sides let the size check notice swapped dimensions.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    // QImage::save opens the buffer itself, and the bytes land in png.
    QBuffer buffer(&png);
    logo.save(&buffer, "PNG");
    db::Query update(database);
    update.setSql("UPDATE zepra_fis.empresa SET logotipo = :logo WHERE codigo_empresa = 1");
    update.setParam("logo", png);
    update.execSql();
    const QImage read = LogotipoEmpresa(database);
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(4, 3));

    update.setSql("UPDATE zepra_fis.empresa SET logotipo = NULL WHERE codigo_empresa = 1");
    update.execSql();
    EXPECT_TRUE(LogotipoEmpresa(database).isNull());
}

TEST_F(DatabaseRoutines, LogotipoNeverFailsEvenWithoutDatabase)
{
    // A query that cannot even connect yields no logo instead of an error.
    database.close();
    database.setParams(QStringList{"SERVER NAME=/nonexistent/folder"});
    EXPECT_TRUE(LogotipoEmpresa(database).isNull());
}

TEST_F(DatabaseRoutines, UsuarioAtualAndDataServidor)
{
    EXPECT_FALSE(UsuarioAtual(database).isEmpty());
    const QDateTime server = DataServidor(database);
    ASSERT_TRUE(server.isValid());
    // Allows two minutes either way between the server's clock and the local one.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(DatabaseRoutines, BuscaValorBuildsOneOrTwoLinesAndFindsTheRow)
{
    // An empty extra condition gives a single line. Otherwise a second line adds it in
    // parentheses, so that an OR inside it cannot loosen the key comparison.
    EXPECT_EQ(BuscaValorSql("zepra_fis.empresa", "razao_social", "codigo_empresa", ""),
              QStringList{"SELECT razao_social FROM zepra_fis.empresa WHERE codigo_empresa = :1"});
    EXPECT_EQ(BuscaValorSql("zepra_fis.empresa", "razao_social", "codigo_empresa", "codigo_empresa > 0"),
              (QStringList{"SELECT razao_social FROM zepra_fis.empresa WHERE codigo_empresa = :1",
                           "AND (codigo_empresa > 0)"}));

    const QVariant name = BuscaValor(database, "zepra_fis.empresa", "razao_social", "codigo_empresa", "", 1.0);
    EXPECT_EQ(name.toString(), scalar("SELECT razao_social FROM zepra_fis.empresa WHERE codigo_empresa = 1").toString());
    // A row that the extra condition excludes and a key that matches nothing both come back as a
    // null value, not as an error.
    EXPECT_TRUE(BuscaValor(database, "zepra_fis.empresa", "razao_social", "codigo_empresa", "1 = 0", 1.0).isNull());
    EXPECT_TRUE(BuscaValor(database, "zepra_fis.empresa", "razao_social", "codigo_empresa", "", 424242).isNull());
    // Table and column names become part of the statement text, and only the key is a parameter,
    // so a malformed table name shows up as a DbError.
    EXPECT_FALSE(errorOf([&] { BuscaValor(database, "zepra_fis.empresa; drop", "x", "y", "", 1); }).isEmpty());
}

TEST_F(DatabaseRoutines, ValorConfiguracaoReadsTheSettingsRow)
{
    const QVariant anyColumn = scalar("SELECT COUNT(*) FROM zepra.config_zepra");
    EXPECT_EQ(anyColumn.toInt(), 1);
    // With its single row gone, the settings table must yield a null value instead of an error.
    database.execute("DELETE FROM zepra.config_zepra");
    db::Query probe(database);
    // Takes a column name from the table itself, so the test is tied to no particular setting. The
    // field list is there even though the result has no rows.
    probe.setSql("SELECT * FROM zepra.config_zepra");
    probe.open();
    ASSERT_GT(probe.fieldCount(), 0);
    EXPECT_TRUE(ValorConfiguracao(database, probe.field(0).fieldName()).isNull());
}

TEST_F(DatabaseRoutines, ProximoSequencialAdvancesAndNamesAMissingSequence)
{
    // The surrounding blanks and the tab are trimmed, so both calls reach the same sequence and
    // the second number is one higher.
    const double first = ProximoSequencial(database, "  zepra_fin.sq_extrato_bancario\t");
    const double second = ProximoSequencial(database, "zepra_fin.sq_extrato_bancario");
    EXPECT_EQ(second, first + 1);
    // The message carries the trimmed name.
    EXPECT_EQ(errorOf([&] { ProximoSequencial(database, " zepra_fin.sq_nao_existe "); }),
              QString::fromUtf8("Sequence zepra_fin.sq_nao_existe não existe!"));
    // A quote in the name must not turn into an SQL syntax error: the text is reported unchanged
    // as a missing sequence.
    EXPECT_EQ(errorOf([&] { ProximoSequencial(database, "x'; drop table y"); }),
              QString::fromUtf8("Sequence x'; drop table y não existe!"));
}

TEST_F(DatabaseRoutines, ProximoSequencialSaysNaoExisteForEveryMissingSequence)
{
    // No such row, no such schema, and a table where a sequence was asked for.
    for (const char *name : {"zepra_fin.sq_nao_existe", "esquema_nenhum.sq_extrato_bancario",
                             "zepra_fin.extrato_bancario", "sq_extrato_bancario"}) {
        SCOPED_TRACE(name);
        // Written out instead of using errorOf because the kind is checked along with the message.
        try {
            ProximoSequencial(database, name);
            // Records a failure without leaving the test, so the remaining names are still tried.
            ADD_FAILURE() << "no error";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message().toStdString(), "Sequence " + std::string(name) + " não existe!");
            EXPECT_EQ(error.kind(), db::DbError::Kind::NoSuchObject);
        }
    }
}

// Another failure keeps its own cause and kind: on SQLite a second session
// holding the write lock past a short wait, on PostgreSQL a role without
// rights on the sequence's schema.
TEST_F(DatabaseRoutines, ProximoSequencialKeepsTheCauseOfAnyOtherFailure)
{
    const QString sequence = QStringLiteral("zepra_fin.sq_extrato_bancario");
    // Baseline for the last check: the failed call in between must not use up a number, so the
    // next one is before + 1.
    const double before = ProximoSequencial(database, sequence);
    // Runs on the connection the Database is attached to, so a role or timeout set here applies to
    // ProximoSequencial. The other query needs its own session to get in its way.
    QSqlQuery mine(QSqlDatabase::database(testDb.connectionName()));
    QSqlQuery other(QSqlDatabase::database(testDb.openAnotherConnection()));
    // PostgreSQL roles belong to the whole server, not to one database, so twelve random hex
    // digits keep concurrent runs from colliding.
    const QString role = QStringLiteral("zepra_sem_direitos_")
        + QUuid::createUuid().toString(QUuid::Id128).left(12);
    db::DbError::Kind expected;
    if (TestDatabase::usesPostgres()) {
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(role)))
            << other.lastError().text().toStdString();
        ASSERT_TRUE(mine.exec(QStringLiteral("SET ROLE %1").arg(role))) << mine.lastError().text().toStdString();
        expected = db::DbError::Kind::PermissionDenied;
    } else {
        // Waits only 20 milliseconds for the lock, so the call fails quickly.
        ASSERT_TRUE(mine.exec(QStringLiteral("PRAGMA busy_timeout = 20")));
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first
        // write.
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE"))) << other.lastError().text().toStdString();
        expected = db::DbError::Kind::Busy;
    }
    // The error is kept and checked later because a fatal assertion here would return before the
    // role or the lock is released.
    std::optional<db::DbError> error;
    try {
        ProximoSequencial(database, sequence);
    } catch (const db::DbError &e) {
        error = e;
    }
    if (TestDatabase::usesPostgres()) {
        // Without this the session would still lack its rights when the sequence is called again
        // at the end.
        mine.exec(QStringLiteral("RESET ROLE"));
        other.exec(QStringLiteral("DROP ROLE %1").arg(role));
    } else {
        other.exec(QStringLiteral("ROLLBACK"));
    }
    ASSERT_TRUE(error.has_value()) << "no error";
    EXPECT_FALSE(error->message().contains(QString::fromUtf8("não existe"))) << error->message().toStdString();
    EXPECT_FALSE(error->message().isEmpty());
    EXPECT_EQ(error->kind(), expected) << error->message().toStdString();
    // Released, the sequence goes on from where it was.
    EXPECT_EQ(ProximoSequencial(database, sequence), before + 1);
}

TEST_F(DatabaseRoutines, ClausulaInTakesNumbersDaysAndTexts)
{
    // The second line names the column chosen by the value's type: DATA for a date, NUMERO for a
    // double, CARACTER for a string. The comparison is exact, down to the trailing blanks.
    EXPECT_EQ(InsereClausulaInSql(QDate(2026, 1, 2)).at(1), "DATA )");
    EXPECT_EQ(InsereClausulaInSql(1.5).at(1), "NUMERO ) ");
    EXPECT_EQ(InsereClausulaInSql(QString("x")).at(1), "CARACTER ) ");
    // A 64-bit integer is refused although the plain int used for key 8 below is accepted, so the
    // check goes by the exact type and not by whether the value is numeric.
    for (const QVariant &bad : {QVariant(true), QVariant(), QVariant(qint64(5)), QVariant(QByteArray("x"))})
        EXPECT_EQ(errorOf([&] { InsereClausulaIn(database, 7, bad); }), QString::fromUtf8("Tipo de dado inválido!"))
            << bad.typeName();

    // Key 7 gets two dates, one number and one text. Each row fills just the column of its type,
    // so the IS NOT NULL conditions below pick out the rows of one kind.
    InsereClausulaIn(database, 7, QDate(2026, 11, 3));
    InsereClausulaIn(database, 7, QDate(2026, 11, 4));
    InsereClausulaIn(database, 7, 12.0);
    InsereClausulaIn(database, 7, QString("O'Brien"));
    InsereClausulaIn(database, 8, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra.clausula_in WHERE chave = 7 AND data IS NOT NULL").toInt(), 2);
    EXPECT_EQ(scalar("SELECT numero FROM zepra.clausula_in WHERE chave = 7 AND numero IS NOT NULL").toDouble(), 12.0);
    EXPECT_EQ(scalar("SELECT caracter FROM zepra.clausula_in WHERE chave = 7 AND caracter IS NOT NULL").toString(),
              "O'Brien");
    db::Query days(database);
    days.setSql("SELECT data FROM zepra.clausula_in WHERE chave = 7 AND data IS NOT NULL ORDER BY data");
    days.open();
    // Sorted by date, 3 November comes first; a swap of day and month would read as 11 March.
    EXPECT_EQ(days.field(0).asDate(), QDate(2026, 11, 3));

    // Deletes every row of the key, whatever its type, and leaves the row of key 8 alone.
    ExcluiClausulaIn(database, 7);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra.clausula_in WHERE chave = 7").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra.clausula_in WHERE chave = 8").toInt(), 1);
}
