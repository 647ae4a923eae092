// The staging and error tables: what an insert stores, what clearing
// empties, the OFX rule for error documents and the staged days.
#include "ImportTestSupport.h"

#include "src/import/StagingTables.h"

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// These tests stage rows through StagingTables, then read the staging and error tables back with
// plain SQL or the fixture's helpers, so each expectation is about what the database holds. The
// usual path is insert for each row, one flush, then the query, and the queries come after the
// flush. ErrorRows writes the error table on its own, yet clearing the staging side has to empty
// that table as well. The tests also fix how absent, blank and overlong values are stored and how
// the staged days are counted.
class StagingTablesTest : public ImportDbTest {};

TEST_F(StagingTablesTest, AnInsertStoresTheRowEmptyTextsAsNull)
{
    StagingTables staging(database, QStringLiteral("PRG# 0000"));
    StagingRow row = bbRow(QDate(2026, 12, 1), "D", 1234.56, "TARIFA", QString());
    // An optional that holds a null QString and an optional without a value are different inputs,
    // and both have to end as NULL in their columns.
    row.digitoAgencia = QString();
    row.digitoConta = std::nullopt;
    row.agencia = std::nullopt;
    row.saldoInicial = brl(-10.5);
    row.totalDebito = brl(1234.56);
    // A default Money is an amount of zero, so its column must read 0, not NULL.
    row.totalCredito = Money();
    staging.insert(row);
    staging.insert(bbRow(QDate(2026, 12, 2), "C", 1, "DEPOSITO", QStringLiteral("77")));
    staging.flush();
    EXPECT_EQ(staging.insertedCount(), 2);

    std::vector<QVariantList> rows;
    db::forEachRow(database,
                   "SELECT banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, valor, tipo, historico,"
                   " numero_documento, saldo_inicial, total_debito, total_credito FROM zepra_fin.temp_extrato_bancario"
                   " ORDER BY data_lancamento",
                   {}, [&rows](const QSqlQuery &q) {
                       // The values are copied out because the query moves on to the next record
                       // after each callback. The 13 matches the number of columns selected, and
                       // the indexes checked below follow their order.
                       QVariantList values;
                       for (int i = 0; i < 13; ++i)
                           values << q.value(i);
                       rows.push_back(values);
                   });
    ASSERT_EQ(rows.size(), 2u);
    const QVariantList &first = rows[0];
    EXPECT_EQ(first[0].toInt(), 1);
    EXPECT_TRUE(first[1].isNull());
    EXPECT_TRUE(first[2].isNull());
    EXPECT_EQ(first[3].toLongLong(), 12345);
    EXPECT_TRUE(first[4].isNull());
    EXPECT_EQ(dayOf(first[5]), QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(first[6].toDouble(), 1234.56);
    EXPECT_EQ(first[7].toString(), "D");
    EXPECT_EQ(first[8].toString(), "TARIFA");
    EXPECT_TRUE(first[9].isNull());
    EXPECT_DOUBLE_EQ(first[10].toDouble(), -10.5);
    EXPECT_DOUBLE_EQ(first[11].toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(first[12].toDouble(), 0);
    EXPECT_EQ(rows[1][2].toString(), "5");
    EXPECT_EQ(rows[1][9].toString(), "77");

    // The program tag appears as an SQL comment right after INSERT, and without a tag no comment
    // may be left in the statement.
    EXPECT_TRUE(staging.insertSql().startsWith("INSERT /*PRG# 0000*/ INTO zepra_fin.temp_extrato_bancario"));
    EXPECT_FALSE(StagingTables(database).insertSql().contains("/*"));
}

TEST_F(StagingTablesTest, TextsArriveAsGivenWhateverCharactersTheyHold)
{
    // Tab, backslash, line feed and carriage return have a meaning in PostgreSQL's COPY text
    // format, where \N stands for null, and quotes have one in SQL literals. A lost escape would
    // split, alter or null a text.
    const QStringList texts = {QStringLiteral("TAB\tNO MEIO"), QStringLiteral("BARRA \\ INVERTIDA \\N"),
                               QStringLiteral("DUAS\nLINHAS"), QStringLiteral("RETORNO\rDE CARRO"),
                               QStringLiteral("AÇÃO 'ASPAS' \"DUPLAS\" ½")};
    StagingTables staging(database);
    // Each text gets its own day, 1 to 5 December, so ordering by day restores the order of
    // insertion. The amounts 1.25 to 5.25 are exact in binary and can be compared for equality.
    for (int i = 0; i < texts.size(); ++i)
        staging.insert(bbRow(QDate(2026, 12, 1 + i), "C", 1.25 + i, texts.at(i), texts.at(i).left(10)));
    staging.flush();

    QStringList historicos, documentos;
    QList<double> valores;
    db::forEachRow(database,
                   "SELECT historico, numero_documento, valor FROM zepra_fin.temp_extrato_bancario"
                   " ORDER BY data_lancamento",
                   {}, [&](const QSqlQuery &q) {
                       historicos << q.value(0).toString();
                       documentos << q.value(1).toString();
                       valores << q.value(2).toDouble();
                   });
    EXPECT_EQ(historicos, texts);
    for (int i = 0; i < texts.size() && i < documentos.size(); ++i)
        EXPECT_EQ(documentos.at(i), texts.at(i).left(10));
    EXPECT_EQ(valores, (QList<double>{1.25, 2.25, 3.25, 4.25, 5.25}));
}

TEST_F(StagingTablesTest, ClearingEmptiesBothTables)
{
    StagingTables staging(database);
    staging.insert(bbRow(QDate(2026, 12, 1), "C", 1, "DEPOSITO"));
    staging.flush();
    // The error row is written through a separate object, so the staging object has to empty the
    // table itself, not just rows it knows of.
    ErrorRows(database).InsereErro("erro", "solucao", "H", QDate(2026, 12, 1), QStringLiteral("1"));
    staging.clear();
    EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 0);
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 0);
}

TEST_F(StagingTablesTest, ErrorDocumentsAreCutTo80AndTrimmedOnlyByTheOfxRule)
{
    // Two blanks, 78 sevens and ten more characters make 90. Cutting to 80 first leaves the blanks
    // and the sevens, and trimming then leaves 78 sevens. Trimming first would leave two blanks at
    // the end after the cut.
    const QString longDocument = QStringLiteral("  ") + QString(78, QLatin1Char('7')) + QStringLiteral("  OVERFLOW");
    struct Case {
        ErrorRows::DocumentRule rule;
        std::optional<QString> document;
        std::optional<QString> stored;
    } cases[] = {
        {ErrorRows::DocumentRule::CutTo80AndTrim, longDocument, QString(78, QLatin1Char('7'))},
        {ErrorRows::DocumentRule::CutTo80AndTrim, QStringLiteral("   "), std::nullopt},
        {ErrorRows::DocumentRule::AsGiven, QStringLiteral(" 12 "), QStringLiteral(" 12 ")},
        {ErrorRows::DocumentRule::AsGiven, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        // Emptying the table first lets each case expect exactly one row.
        exec("DELETE FROM zepra_fin.temp_erro_extrato_bancario");
        ErrorRows errors(database, c.rule);
        errors.InsereErro("Espécie de Movimento Inválida!", "solução", "E", QDate(2026, 12, 1), c.document,
                          QStringLiteral("HIST"));
        const std::vector<ErrorRow> rows = errorRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].numeroDocumento, c.stored);
        EXPECT_EQ(rows[0].historico, "HIST");
        EXPECT_EQ(rows[0].dataMovimento, QDate(2026, 12, 1));
    }
}

TEST_F(StagingTablesTest, DatasExtratoCountsTheDistinctDaysAndGivesTheLast)
{
    StagingTables staging(database, QStringLiteral("PRG# 26216"));
    EXPECT_EQ(staging.DatasExtrato().count, 0);
    EXPECT_FALSE(staging.DatasExtrato().last.isValid());
    // The days come out of order and 3 December comes twice, so four rows must give three days.
    // The last day is the latest one, 3 December, not the 1 December inserted last.
    for (const QDate &day : {QDate(2026, 12, 3), QDate(2026, 11, 30), QDate(2026, 12, 3), QDate(2026, 12, 1)})
        staging.insert(bbRow(day, "C", 1, "DEPOSITO"));
    staging.flush();
    EXPECT_EQ(staging.stagedDays(), (QList<QDate>{QDate(2026, 11, 30), QDate(2026, 12, 1), QDate(2026, 12, 3)}));
    EXPECT_EQ(staging.DatasExtrato().count, 3);
    EXPECT_EQ(staging.DatasExtrato().last, QDate(2026, 12, 3));
}

} // namespace
