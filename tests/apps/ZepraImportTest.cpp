// zepra-import run as a program over our fixtures and real bank files:
// what it stages and finds wrong, what it records, and its exit status.
#include "HugeValueFile.h"
#include "PathKinds.h"
#include "TestDatabase.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ZEPRA_FIXTURES_DIR has to be a string literal from the build, because it is joined to "/" at
// compile time and QStringLiteral accepts nothing else. A path such as "import/cnab240-bb.ret" is
// therefore given relative to that folder, with no leading slash.
QString fixture(const QString &path)
{
    return QStringLiteral(ZEPRA_FIXTURES_DIR "/") + path;
}

// Same joining as fixture(), but over the folder of real bank files. The expected counts and
// totals in the tests belong to the exact bytes of those files.
QString sample(const QString &path)
{
    return QStringLiteral(ZEPRA_SAMPLES_DIR "/") + path;
}

// What one run of the program left behind, filled in by ZepraImportTest::import(). The methods
// turn parts of the JSON into flat strings, so that a whole list is compared in one EXPECT_EQ and
// a failure prints readably. A missing key reads as an empty list or as zeros, so a run that
// printed nothing has totals() "0|0.00|0.00"; check the status as well before trusting an empty
// result.
struct Output {
    // Keeps -1 when the program did not end normally, which no expected status equals. A crash
    // therefore fails a status check rather than passing for some exit code.
    int status = -1;
    // Kept beside the parsed form because parsing loses what some tests look at: 100.00 and 100.0
    // become the same double, and the size of the output is gone.
    QByteArray raw; // standard output as printed
    // Stays an empty object when nothing was printed or when the output is not a JSON object.
    QJsonObject json;
    QString errors;

    // Gives "kind: text" for each message in the order printed, for example "error: Arquivo
    // Inexistente !". A message's "detail" is not part of the string; a test that needs it reads
    // the JSON itself.
    QStringList messages() const
    {
        QStringList texts;
        for (const QJsonValue &m : json.value("messages").toArray())
            texts << m.toObject().value("kind").toString() + ": " + m.toObject().value("text").toString();
        return texts;
    }

    // "day: history|document|type|amount|mark" for every staged entry.
    QStringList entries() const
    {
        QStringList lines;
        for (const QJsonValue &day : json.value("days").toArray()) {
            for (const QJsonValue &value : day.toObject().value("entries").toArray()) {
                const QJsonObject e = value.toObject();
                // The default passed to toString() is used when the value is not a string, so a
                // JSON null and a missing key both show as "null", while an empty string shows as
                // nothing between the bars. That keeps an entry without document apart from one
                // whose document is "".
                lines << day.toObject().value("day").toString() + ": "
                        + QStringList{e.value("historico").toString("null"), e.value("numero_documento").toString("null"),
                                      e.value("desc_tipo").toString(), QString::number(e.value("valor").toDouble(), 'f', 2),
                                      e.value("inconsistencia").toString()}
                              .join('|');
            }
        }
        return lines;
    }

    // "entries|debit|credit" of the staged file, for example "6|1642.90|3900.00". These are the
    // sums the program reports; they are not added up here from entries().
    QString totals() const
    {
        const QJsonObject t = json.value("totals").toObject();
        return QStringLiteral("%1|%2|%3")
            .arg(t.value("lancamentos").toInt())
            .arg(t.value("debito").toDouble(), 0, 'f', 2)
            .arg(t.value("credito").toDouble(), 0, 'f', 2);
    }

    // "tipo|erro" for each inconsistency, in printed order and with repeats kept. Comparing the
    // whole list thus also checks that nothing else was found, while contains() allows for others.
    QStringList inconsistencies() const
    {
        QStringList lines;
        for (const QJsonValue &value : json.value("inconsistencies").toArray())
            lines << value.toObject().value("tipo").toString() + "|" + value.toObject().value("erro").toString();
        return lines;
    }

    // An absent key and an empty array both give an empty array here, so isEmpty() means that the
    // program reported no recorded statement.
    QJsonArray statements() const { return json.value("statements").toArray(); }

    // "entries|debit|credit" of a totals object, then "day: entries|debit|credit" of each day.
    QStringList totalsOf(const char *key) const
    {
        // One format for the overall line and the day lines, so that a day's figures can be
        // compared digit by digit with the total's.
        auto line = [](const QJsonObject &t) {
            return QStringLiteral("%1|%2|%3")
                .arg(t.value("lancamentos").toInt())
                .arg(t.value("debito").toDouble(), 0, 'f', 2)
                .arg(t.value("credito").toDouble(), 0, 'f', 2);
        };
        const QJsonObject totals = json.value(QLatin1String(key)).toObject();
        // An absent totals object gives an empty list, which differs from totals that are present
        // and zero: those give "0|0.00|0.00" and their days. A test that expects zeros therefore
        // fails if the key is left out.
        if (totals.isEmpty())
            return {};
        // The overall line comes first and the days follow in printed order, for example
        // "5|1642.90|3900.00" and then "01/12/2026: 2|32.90|1500.00".
        QStringList lines{line(totals)};
        for (const QJsonValue &day : totals.value("days").toArray())
            lines << day.toObject().value("day").toString() + ": " + line(day.toObject());
        return lines;
    }
};

// Fixture that runs the program as a separate process on the test's database and looks at the
// result through a connection of its own. GoogleTest builds a new fixture object for each test, so
// testDb is constructed anew each time. The counts rely on the starting data: 9 statements before
// a test records anything.
class ZepraImportTest : public testing::Test {
protected:
    // Members are built before this body runs, so testDb already has its connection when database
    // is attached to it.
    ZepraImportTest() { database.attach(testDb.connectionName()); }

    // Runs the program to its end and collects status, output and errors. The database option and
    // --json go in front, so a test passes just the options it is about, with the file last.
    // Failures here are EXPECTs: they mark the test as failed but still return what was collected.
    Output import(const QStringList &args)
    {
        // The program opens the database by itself from this location, with the option that fits
        // the engine under test. Both engines thus run the same tests with the same expectations.
        QStringList all = TestDatabase::usesPostgres() ? QStringList{"--pg", testDb.settings().location}
                                                       : QStringList{"--data", testDb.settings().location};
        all << "--json" << args;
        QProcess process;
        // The arguments go as a list and no shell splits them, so texts with spaces such as
        // "CHEQUE COMPENSADO" arrive as one argument, and the empty document of a history edit
        // arrives as an argument too.
        process.start(QStringLiteral(ZEPRA_IMPORT_PATH), all);
        // The limit is in milliseconds, two minutes. A program that hangs fails the test at this
        // point instead of blocking the whole suite.
        EXPECT_TRUE(process.waitForFinished(120000));
        Output run;
        // exitCode() has a meaning only after a normal exit, so a crash is turned into -1.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.errors = QString::fromUtf8(process.readAllStandardError());
        // Reading takes the bytes out of the process's buffer, so they are read once and shared by
        // raw and the parser.
        const QByteArray out = process.readAllStandardOutput();
        run.raw = out;
        // Empty output is accepted here and leaves json empty, since a usage error may answer on
        // standard error alone. Output that is present must parse, and it is shown when it does
        // not.
        if (!out.isEmpty()) {
            QJsonParseError error;
            run.json = QJsonDocument::fromJson(out, &error).object();
            EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
        }
        return run;
    }

    // First column of the first row, or an invalid QVariant when there is no row; toInt() then
    // gives 0. The program has ended by the time a test calls this after import(), so what is seen
    // here is what it left committed.
    QVariant scalar(const QString &sql)
    {
        zepra::db::Query query(database);
        query.setSql(sql);
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0).value();
    }

    // Declared before database on purpose: members are destroyed in reverse order, so database
    // goes while the connection it is attached to still exists.
    TestDatabase testDb;
    zepra::db::Database database{QStringLiteral("Data_Base")};
};

// Runs without --record: the entries are staged and classified and the statement table stays as it
// was. Whole lists are compared, so order, a missing document and the "N" mark of an entry without
// inconsistency all count.
TEST_F(ZepraImportTest, OurFilesAreStagedAndClassifiedCleanly)
{
    struct Case {
        const char *account;
        const char *layout;
        QString file;
        QStringList entries;
        // Sums of the entries above, debit before credit. For the first file, debits are 32.90 +
        // 410.00 + 1200.00 = 1642.90 and credits 1500.00 + 100.00 + 2300.00 = 3900.00. For the
        // second they are 176.30 + 3.27 = 179.57 and 5000.00 + 420.00 = 5420.00. Change an entry
        // and its total together.
        const char *totals;
    } cases[] = {
        {"1", "febraban", fixture("import/cnab240-bb.ret"),
         {"01/12/2026: DEPOSITO EM DINHEIRO|000123|Crédito|1500.00|N", "01/12/2026: TARIFA PACOTE|null|Débito|32.90|N",
          "02/12/2026: PIX RECEBIDO|PIX884105|Crédito|100.00|N", "02/12/2026: PIX RECEBIDO|PIX884105|Crédito|2300.00|N",
          "03/12/2026: CHEQUE COMPENSADO|850112|Débito|410.00|N", "03/12/2026: TED ENVIADA 5521|5521|Débito|1200.00|N"},
         "6|1642.90|3900.00"},
        {"8", "txt", fixture("import/txt-sicredi.txt"),
         {"14/12/2026: Cred TED Fornecedor|1234|Crédito|5000.00|N", "14/12/2026: Deb Conv Copel|777|Débito|176.30|N",
          "15/12/2026: Deposito|42|Crédito|420.00|N", "15/12/2026: Tarifa Cesta|43|Débito|3.27|N"},
         "4|179.57|5420.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const Output run = import({"--account", c.account, "--layout", c.layout, c.file});
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(run.entries(), c.entries);
        EXPECT_EQ(run.totals(), c.totals);
        EXPECT_TRUE(run.inconsistencies().isEmpty());
        EXPECT_TRUE(run.messages().isEmpty());
        EXPECT_TRUE(run.statements().isEmpty());
    }
    // Nothing was recorded.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), 9);
}

// Follows one file through a recording and a second attempt. Six entries over three days become
// three statements with five items, all marked as imported and each holding the file's bytes. The
// second attempt must stop and leave the three as they are.
TEST_F(ZepraImportTest, RecordWritesOneStatementPerDayWithTheFileAndThenRefusesTheSameFile)
{
    const QString file = fixture("import/cnab240-bb.ret");
    const Output run = import({"--account", "1", "--layout", "febraban", "--record", file});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(run.messages(), QStringList{"information: Arquivo Importado com Sucesso! "});
    const QJsonArray statements = run.statements();
    // An ASSERT, because the loop below takes three elements by index and would otherwise go on
    // with empty objects.
    ASSERT_EQ(statements.size(), 3);
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    const QByteArray content = bytes.readAll();
    const char *days[] = {"01/12/2026", "02/12/2026", "03/12/2026"};
    const int items[] = {2, 1, 2}; // the two PIX entries of one document are summed
    for (int i = 0; i < 3; ++i) {
        const QJsonObject statement = statements.at(i).toObject();
        const qint64 id = statement.value("id").toInteger();
        EXPECT_EQ(statement.value("day").toString(), days[i]);
        EXPECT_EQ(statement.value("items").toInt(), items[i]);
        // Counts the rows in the table against the number the program reported, so a JSON that is
        // right about items never written would still fail.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item"
                                        " WHERE id_extrato_bancario = %1 AND origem = 'A'").arg(id)).toInt(),
                  items[i]);
        EXPECT_EQ(scalar(QStringLiteral("SELECT origem || situacao FROM zepra_fin.extrato_bancario"
                                        " WHERE id_extrato_bancario = %1").arg(id)).toString(),
                  "AA");
        // The complete file is stored with each day's statement, not just that day's part, and is
        // compared byte for byte.
        EXPECT_EQ(scalar(QStringLiteral("SELECT arquivo_importado FROM zepra_fin.extrato_bancario"
                                        " WHERE id_extrato_bancario = %1").arg(id)).toByteArray(),
                  content);
    }
    // The second day has a single item, so the query needs no ordering. Its value is the sum of
    // the two entries of document PIX884105: 100.00 + 2300.00 = 2400.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT valor FROM zepra_fin.extrato_bancario_item"
                                           " WHERE id_extrato_bancario = %1")
                                .arg(statements.at(1).toObject().value("id").toInteger()))
                         .toDouble(),
                     2400);

    // The same file again: its days have statements now.
    const Output again = import({"--account", "1", "--layout", "febraban", "--record", file});
    // A day that already has a statement is a stop: exit 2 with a warning. The message names the
    // first such day, although all three days of the file are taken.
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.messages(),
              QStringList{"warning: Já existe um Extrato Importado para a data 01/12/2026 nesta mesma Conta Corrente! "
                          "É necessário excluí-lo\npara conseguir importa-lo novamete! Por favor, verifique!"});
    EXPECT_TRUE(again.statements().isEmpty());
    // The 9 statements of the starting data plus the 3 of the first run; the refused run added
    // none.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), 12);
}

// --history-edit takes four values: day, document, present text and new text. An edited entry goes
// through classification again, so an edit can create an inconsistency as well as remove one.
TEST_F(ZepraImportTest, HistoryEditsAreAppliedInTurnAndValidatedAgain)
{
    const QString file = fixture("import/cnab240-bb.ret");
    const Output broken = import({"--account", "1", "--layout", "febraban", "--history-edit", "03/12/2026", "850112",
                               "CHEQUE COMPENSADO", "CHEQUE XYZ", "--record", file});
    // Exit 1 means that the file was read but has inconsistencies. Although --record was given,
    // nothing is recorded then, as the empty statements below show.
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.messages().isEmpty());
    EXPECT_TRUE(broken.entries().contains("03/12/2026: CHEQUE XYZ|850112|Débito|410.00|E"));
    // One unknown history text gives two inconsistencies, because the kind of movement is no
    // longer recognised either. The exact list shows that the other five entries were left alone.
    EXPECT_EQ(broken.inconsistencies(), (QStringList{"Espécie de Movimento|Espécie de Movimento Inválida!",
                                                     "Histórico|Histórico Bancário não configurado no Sistema!"}));
    EXPECT_TRUE(broken.statements().isEmpty());

    // A second edit takes it back; an entry without document is named by "".
    const Output fixed = import({"--account", "1", "--layout", "febraban", "--history-edit", "03/12/2026", "850112",
                              "CHEQUE COMPENSADO", "CHEQUE XYZ", "--history-edit", "03/12/2026", "850112", "CHEQUE XYZ",
                              "CHEQUE COMPENSADO", "--history-edit", "01/12/2026", "", "TARIFA PACOTE", "TARIFA CESTA",
                              file});
    EXPECT_EQ(fixed.status, 0) << fixed.errors.toStdString();
    // The new text is itself a configured one, so the entry keeps its "N", and its document is
    // still null after being named by "" in the edit.
    EXPECT_TRUE(fixed.entries().contains("01/12/2026: TARIFA CESTA|null|Débito|32.90|N"));
    EXPECT_TRUE(fixed.inconsistencies().isEmpty());
}

// All runs ask for --record, yet none may record: each file has inconsistencies (exit 1) or cannot
// be read as a file of its layout (exit 2, no entries). The balances message is information and
// comes with exit 1 here because of the inconsistencies. Its figures follow from the entries:
// 932.410,81 + 11.323,07 - 16.336,22 = 927.397,66.
TEST_F(ZepraImportTest, RealBankFilesGiveTheirInconsistenciesOrTheirMessage)
{
    // The generator's files state balances that do not reconcile: told, never a stop.
    const QString kGeneratorBalances = QStringLiteral(
        "information: Os saldos do arquivo não conferem (linha 12): saldo inicial 932.410,81 + créditos 11.323,07 "
        "- débitos 16.336,22 = 927.397,66, mas o saldo final informado é 211.365,49. Os lançamentos podem ser "
        "gravados; confira o extrato com o banco.");
    struct Case {
        const char *account;
        const char *layout;
        const char *file;
        int status;
        int entries;
        const char *totals;
        QStringList messages;
        // One "tipo|erro" line that must be among those found; a file may give others too. Empty
        // for files that stop before classification, and then it is not checked.
        QString someInconsistency;
    } cases[] = {
        {"1", "febraban", "cnab240/marcodpt-conciliacao-bb.txt", 1, 9, "9|16336.22|11323.07", {kGeneratorBalances},
         "Histórico|Histórico Bancário não configurado no Sistema!"},
        {"6", "febraban", "cnab240/anteros-EXT_CNAB240_Itau.RET", 1, 15, "15|732993.22|520739.51", {},
         "Agência|Agência não configurada no Sistema!"},
        // A blank line after every record.
        {"1", "febraban", "cnab240/anteros-EXT_CNAB240_Caixa.RET", 2, 0, "0|0.00|0.00",
         {"error: Estrutura do arquivo inválida!"}, {}},
        // Agencies and accounts that the demo registry does not hold.
        {"5", "febraban", "cnab240/marcodpt-conciliacao-bradesco.txt", 1, 9, "9|16336.22|11323.07", {kGeneratorBalances},
         "Agência|Agência não configurada no Sistema!"},
        {"3", "febraban", "cnab240/marcodpt-conciliacao-santander.txt", 1, 9, "9|16336.22|11323.07", {kGeneratorBalances},
         "Conta|Conta Corrente não configurada no Sistema!"},
        {"1", "febraban", "cnab240/marcodpt-conciliacao-caixa.txt", 1, 9, "9|16336.22|11323.07", {kGeneratorBalances},
         "Histórico|Histórico Bancário não configurado no Sistema!"},
        // A blank account digit stays in the account text, as on the ERP's server.
        {"6", "febraban", "cnab240/marcodpt-conciliacao-itau.txt", 1, 9, "9|16336.22|11323.07", {kGeneratorBalances},
         "Conta|A Conta Corrente informada na tela é diferente da que está no arquivo (27267110- )!"},
        {"1", "febraban", "cnab240/anteros-EXT_CNAB240_Hsbc.RET", 1, 2, "2|5542.22|0.00", {},
         "Espécie de Movimento|Espécie de Movimento Inválida!"},
        // OFX: the file names its own account, which the demo registry lacks.
        {"1", "ofx", "ofx/adelarcubs-extrato_caixa.ofx", 1, 4, "4|301.52|0.00", {},
         "Conta|A Conta Corrente informada na tela é diferente da que está no arquivo (213412341)!"},
        {"1", "ofx", "ofx/adelarcubs-extrato_itau.ofx", 1, 48, "48|16586.57|14273.51", {},
         "Agência|Agência não configurada no Sistema!"},
        {"1", "ofx", "ofx/adelarcubs-extrato_santander.ofx", 1, 24, "24|3181.63|3134.90", {},
         "Conta|Conta Corrente não configurada no Sistema!"},
        {"1", "ofx", "ofx/asgrim-ofxdata-bb-two-stmtrs.ofx", 1, 36, "36|78432.53|74783.87", {},
         "Conta|A Conta Corrente informada na tela é diferente da que está no arquivo (655000-2)!"},
        {"1", "ofx", "ofx/asgrim-ofxdata-bb.ofx", 1, 1, "1|0.00|239.55", {},
         "Conta|A Conta Corrente informada na tela é diferente da que está no arquivo (455000-5)!"},
        {"1", "ofx", "ofx/asgrim-ofxdata-selfclose.ofx", 1, 5, "5|115.00|700.00", {},
         "Conta|A Conta Corrente informada na tela é diferente da que está no arquivo (3037198326)!"},
        {"1", "ofx", "ofx/asgrim-ofxdata-xml.ofx", 2, 0, "0|0.00|0.00",
         {"error: Linha 29 do arquivo, campo banco: o número 987654321 tem mais de 5 dígitos, o máximo do campo. Verifique o arquivo com o banco e, para arquivos OFX, o formato da conta no Cadastro de Conta Corrente."}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Output run = import({"--account", c.account, "--layout", c.layout, "--record", sample(c.file)});
        EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
        EXPECT_EQ(run.entries().size(), c.entries);
        EXPECT_EQ(run.totals(), c.totals);
        // The full list of messages is compared, so a file without a message expected here must
        // really give none.
        EXPECT_EQ(run.messages(), c.messages);
        if (!c.someInconsistency.isEmpty()) {
            EXPECT_TRUE(run.inconsistencies().contains(c.someInconsistency)) << run.inconsistencies().join("\n").toStdString();
        }
        EXPECT_TRUE(run.statements().isEmpty());
    }
    // The cases share one database, so a single count after the loop shows that no run recorded
    // anything.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), 9);
}

// Looks at a different inconsistency of a file that is also in the table of real files: there the
// account differs from the one given with --account, here it is missing from the registry. One
// file can raise both.
TEST_F(ZepraImportTest, OfxFilesGoThroughTheSameEngine)
{
    // The file's account (455000-5) is not in the registry.
    const Output run = import({"--account", "1", "--layout", "ofx", "--record", sample("ofx/asgrim-ofxdata-bb.ofx")});
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    EXPECT_EQ(run.entries().size(), 1);
    EXPECT_EQ(run.totals(), "1|0.00|239.55");
    EXPECT_TRUE(run.inconsistencies().contains("Conta|Conta Corrente não configurada no Sistema!"));
    EXPECT_TRUE(run.statements().isEmpty());
}

// Makes the recording fail inside the database and checks how the failure is told: the server's
// sentence for the user in "text", the engine's own report in "detail", and nothing on standard
// error.
TEST_F(ZepraImportTest, AFailureWhileRecordingShowsTheServersTextAndKeepsTheEnginesApart)
{
    // No commitment takes postings: the first item fails the recording.
    zepra::db::Query deactivate(database);
    // There is no WHERE: all rows are made inactive, so it does not matter which one the first
    // item would use. This has to run before import(), as the program reads the table in its own
    // process.
    deactivate.setSql(QStringLiteral("UPDATE zepra_ger.empenho SET ativo = 0"));
    deactivate.execSql();

    const Output run = import({"--account", "1", "--layout", "febraban", "--record", fixture("import/cnab240-bb.ret")});

    EXPECT_EQ(run.status, 2);
    // Picked by the beginning of its text, since other messages may come with it. If none matches,
    // the object stays empty, text is "" and the first check below fails.
    QJsonObject failure;
    for (const QJsonValue &m : run.json.value("messages").toArray())
        if (m.toObject().value("text").toString().startsWith("Processo Cancelado!\n"))
            failure = m.toObject();
    const QString text = failure.value("text").toString();
    EXPECT_TRUE(text.contains("não contabilizado")) << text.toStdString();
    // "ERROR" and "CONTEXT" are labels PostgreSQL puts in its reports, so finding one here means
    // that the raw report leaked into the user's text.
    EXPECT_FALSE(text.contains("ERROR")) << text.toStdString();
    EXPECT_FALSE(text.contains("CONTEXT")) << text.toStdString();
    // The server's report, when it says more than the user reads, is kept
    // apart under detail.
    if (TestDatabase::usesPostgres()) {
        // Checked for PostgreSQL alone, where the server's report says more than the user's text.
        EXPECT_TRUE(failure.value("detail").toString().contains("ERROR")) << text.toStdString();
    }
    // Nothing of the engine or its driver reaches standard error.
    EXPECT_EQ(run.errors, QString());
    EXPECT_TRUE(run.statements().isEmpty());
}

// Tells the two kinds of refusal apart. A stop is exit 2 with its message in the JSON; a wrong
// command line is exit 3 with no message there and an explanation on standard error. An edit that
// matches no entry counts as a wrong command line, although the file has to be read to find that
// out.
TEST_F(ZepraImportTest, StopsAndUsageErrorsHaveTheirExitStatus)
{
    struct Case {
        const char *name;
        QStringList args;
        int status;
        QStringList messages;
    } cases[] = {
        {"an account that is not active", {"--account", "4", "--layout", "febraban", fixture("import/cnab240-bb.ret")},
         2, {"error: Conta não encontrada! Por favor, verifique!"}},
        {"a file that is not there", {"--account", "1", "--layout", "febraban", fixture("import/nenhum.ret")}, 2,
         {"error: Arquivo Inexistente !"}},
        {"no layout", {"--account", "1", fixture("import/cnab240-bb.ret")}, 3, {}},
        {"an edit that names no entry",
         {"--account", "1", "--layout", "febraban", "--history-edit", "01/12/2026", "1", "NADA", "ALGO",
          fixture("import/cnab240-bb.ret")},
         3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Output run = import(c.args);
        EXPECT_EQ(run.status, c.status) << run.errors.toStdString();
        EXPECT_EQ(run.messages(), c.messages);
        // Checks both directions: standard error has text when the status is 3 and is empty for
        // any other status.
        EXPECT_EQ(run.status == 3, !run.errors.isEmpty());
    }
}

// Only a regular file or a link to one is imported; a pipe or a device is
// told for what it is, and the program does not wait on it.
TEST_F(ZepraImportTest, OnlyARegularFileIsImported)
{
    // Built from a good file, so the regular kinds give that file's known totals and any refusal
    // comes from the kind of path, not from the content.
    const zepra::test::PathKinds kinds(fixture("import/cnab240-bb.ret"));
    for (const zepra::test::PathKind &kind : kinds.all()) {
        SCOPED_TRACE(kind.name);
        const Output run = import({"--account", "1", "--layout", "febraban", kind.path});
        // There is no default branch, so a compiler that checks switches over enums can point here
        // when a kind is added.
        switch (kind.is) {
        case zepra::test::PathKind::Is::Regular:
            EXPECT_EQ(run.status, 0) << run.errors.toStdString();
            EXPECT_EQ(run.totals(), "6|1642.90|3900.00");
            break;
        case zepra::test::PathKind::Is::NotRegular:
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.messages(), QStringList{"error: O caminho informado não é um arquivo comum."});
            break;
        case zepra::test::PathKind::Is::Missing:
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.messages(), QStringList{"error: Arquivo Inexistente !"});
            break;
        }
    }
}

// A value of megabytes in the file: the JSON says so in a line, it does
// not carry the value.
TEST_F(ZepraImportTest, AHugeValueKeepsTheOutputSmall)
{
    // Removes the folder and the large file when it goes out of scope, so it must live until the
    // program has ended.
    QTemporaryDir folder;
    // 5 * 1024 * 1024 = 5242880 characters, the number that appears as "5.242.880" in the expected
    // message.
    const QString path = zepra::test::writeOfxWithHugeMemo(folder, 5 * 1024 * 1024);

    const Output run = import({"--account", "1", "--layout", "ofx", path});
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
    // Measured on the raw bytes: the value alone is over 5 million, so 4096 leaves room for the
    // message and the rest of the JSON but not for the value.
    EXPECT_LT(run.raw.size(), 4096);
    ASSERT_EQ(run.messages().size(), 1);
    // The message quotes the first 80 characters and an ellipsis, then gives the full length. The
    // text printed on failure is cut to 400 characters, so that a regression does not flood the
    // log.
    EXPECT_TRUE(run.messages().front().startsWith("error: Linha 13 do arquivo, campo historico: o valor \""
                                                  + QString(80, u'M') + "\u2026\" tem 5.242.880 caracteres"))
        << run.messages().front().left(400).toStdString();
}

// Both ends of the period are included: with --from and --to on the same day, that day's entries
// stay. Four of the file's six entries drop out, and the totals cover just the two that remain,
// 100.00 + 2300.00 = 2400.00.
TEST_F(ZepraImportTest, APeriodKeepsItsDaysOnly)
{
    const Output run = import({"--account", "1", "--layout", "febraban", "--from", "02/12/2026", "--to", "02/12/2026",
                            fixture("import/cnab240-bb.ret")});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(run.entries(), (QStringList{"02/12/2026: PIX RECEBIDO|PIX884105|Crédito|100.00|N",
                                          "02/12/2026: PIX RECEBIDO|PIX884105|Crédito|2300.00|N"}));
    EXPECT_EQ(run.totals(), "2|0.00|2400.00");
}

// Each case on a database of its own: its trigger stays.
struct TotalsCase {
    const char *name;
    // What is installed in the database before the run: nothing, a trigger that makes the cleanup
    // of the staging table fail, or one that alters an item as it is inserted.
    enum class Trigger { None, CleanupFails, ItemChanges } trigger;
    int status;
    const char *message; // beginning of the one message
    // Decides the expected recorded totals, the number of statements reported (3 or 0) and the
    // count in the table (12 or 9).
    bool recorded;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// TotalsCase. Without it, a failing case would be printed as raw bytes instead of its name.
void PrintTo(const TotalsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds a parameter to the import fixture. Each parameter value runs as a test with its own fixture
// object.
class RecordedTotals : public ZepraImportTest, public testing::WithParamInterface<TotalsCase> {
protected:
    void exec(const QString &sql)
    {
        zepra::db::Query query(database);
        query.setSql(sql);
        query.execSql();
    }

    // Takes the body twice because the trigger languages differ: PostgreSQL's raises exceptions
    // and returns a row, SQLite's uses plain statements and RAISE. Keep the two bodies equal in
    // effect, or the case tests something different on each engine.
    void addTrigger(const QString &name, const QString &timing, const QString &table, const QString &pgBody,
                    const QString &sqliteBody)
    {
        TestDatabase::addTrigger(database, name, timing, table, pgBody, sqliteBody);
    }
};

// In the last case the database adds 0.01 to one item of 03/12/2026. The day's debits are 410.00 +
// 1200.00 = 1610.00 by the file, so the message must report 1.610,01, and the recording is undone.
const TotalsCase kTotalsCases[] = {
    {"a clean recording", TotalsCase::Trigger::None, 0, "information: Arquivo Importado com Sucesso! ", true},
    // As when the connection drops right after the commit.
    {"a cleanup that fails after the commit", TotalsCase::Trigger::CleanupFails, 0,
     "information: Arquivo Importado com Sucesso! ", true},
    {"an item the database changes as it is written", TotalsCase::Trigger::ItemChanges, 2,
     "information: Processo Cancelado!\nOs lançamentos do dia 03/12/2026 não conferem com o arquivo: seriam gravados 2 "
     "lançamento(s), crédito 0,00 e débito 1.610,01",
     false},
};

// Compares what was classified with what was recorded, for the whole file and day by day. A
// difference must undo the whole recording, while a failure that comes after the commit must not
// make a completed recording look failed.
TEST_P(RecordedTotals, AreTheClassifiedOnesDayByDayOrTheRecordingFails)
{
    const TotalsCase &c = GetParam();
    switch (c.trigger) {
    case TotalsCase::Trigger::None:
        break;
    case TotalsCase::Trigger::CleanupFails:
        // The condition on document '000123', the file's first entry, lets deletes pass until that
        // item has been written. A delete from the staging table before the recording would
        // otherwise fail too, and the case would not reach the commit. In PostgreSQL, RETURN OLD
        // lets the permitted deletes go ahead; returning NULL would skip them.
        addTrigger(QStringLiteral("tg_teste_limpeza"), QStringLiteral("BEFORE DELETE"),
                   TestDatabase::usesPostgres() ? QStringLiteral("temp_extrato_bancario_dados")
                                                : QStringLiteral("temp_extrato_bancario"),
                   QStringLiteral("IF EXISTS (SELECT 1 FROM zepra_fin.extrato_bancario_item WHERE documento = '000123')"
                                  " THEN RAISE EXCEPTION 'conexão perdida'; END IF; RETURN OLD;"),
                   QStringLiteral("SELECT RAISE(ABORT, 'conexão perdida')"
                                  " WHERE EXISTS (SELECT 1 FROM extrato_bancario_item WHERE documento = '000123');"));
        break;
    case TotalsCase::Trigger::ItemChanges:
        // Raises the item of document 5521 from 1200.00 to 1200.01 right after its insert. The
        // trigger fires on inserts alone, so its own UPDATE does not set it off again. The
        // difference is a single cent, to show that the comparison is exact.
        addTrigger(QStringLiteral("tg_teste_item_valor"), QStringLiteral("AFTER INSERT"),
                   QStringLiteral("extrato_bancario_item"),
                   QStringLiteral("IF NEW.documento = '5521' THEN UPDATE zepra_fin.extrato_bancario_item"
                                  " SET valor = valor + 0.01 WHERE id_extrato_bancario_item"
                                  " = NEW.id_extrato_bancario_item; END IF; RETURN NULL;"),
                   QStringLiteral("UPDATE extrato_bancario_item SET valor = valor + 0.01"
                                  " WHERE id_extrato_bancario_item = NEW.id_extrato_bancario_item"
                                  " AND NEW.documento = '5521';"));
        break;
    }

    const Output run = import({"--account", "1", "--layout", "febraban", "--record", fixture("import/cnab240-bb.ret")});

    EXPECT_EQ(run.status, c.status) << run.raw.toStdString();
    // Exactly one message in all three cases: the failed cleanup is not told as an extra one.
    ASSERT_EQ(run.messages().size(), 1) << run.raw.toStdString();
    EXPECT_TRUE(run.messages().front().startsWith(QString::fromUtf8(c.message))) << run.messages().front().toStdString();
    // The two PIX entries of one document are one classified row.
    const QStringList classified{"5|1642.90|3900.00", "01/12/2026: 2|32.90|1500.00", "02/12/2026: 1|0.00|2400.00",
                                 "03/12/2026: 2|1610.00|0.00"};
    // Five rows, not six: 2 + 1 + 2. The days add up to the first line, with debits 32.90 + 0.00 +
    // 1610.00 = 1642.90 and credits 1500.00 + 2400.00 + 0.00 = 3900.00.
    EXPECT_EQ(run.totalsOf("classifiedTotals"), classified);
    const QStringList nothing{"0|0.00|0.00", "01/12/2026: 0|0.00|0.00", "02/12/2026: 0|0.00|0.00",
                              "03/12/2026: 0|0.00|0.00"};
    // After a failed recording the object is still printed with all three days, at zero. A missing
    // object would give an empty list and fail here.
    EXPECT_EQ(run.totalsOf("recordedTotals"), c.recorded ? classified : nothing);
    EXPECT_EQ(run.statements().size(), c.recorded ? 3 : 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), c.recorded ? 12 : 9);
}

// Turns each row of kTotalsCases into a test of its own; a new row needs no further code.
INSTANTIATE_TEST_SUITE_P(Recordings, RecordedTotals, testing::ValuesIn(kTotalsCases));

} // namespace

// Every real file and every fixture of ours for real-file faults, as a new
// user would try them: an answer in JSON with the system's message, never a
// program fault; accents as the bank meant them; amounts with two decimals;
// the balances the file states, reconciling or not.
TEST_F(ZepraImportTest, EveryRealFileGetsAnAnswerWithExactAmountsAndTheRightAccents)
{
    // What the output must say about balances: no "balances" object at all, one whose figures
    // agree, or one whose figures do not.
    enum class Stated { None, Reconcile, DoNotReconcile };
    struct Case {
        const char *layout;
        QString file;
        const char *accented; // a text with accents the output must hold; empty for none
        Stated balances;
    } cases[] = {
        {"ofx", sample("ofx/adelarcubs-extrato_itau.ofx"), "DA  NET SERVIÇOS 6833197", Stated::None},
        {"ofx", sample("ofx/adelarcubs-extrato_santander.ofx"), "", Stated::None},
        {"ofx", sample("ofx/adelarcubs-extrato_caixa.ofx"), "", Stated::None},
        {"ofx", sample("ofx/asgrim-ofxdata-bb-two-stmtrs.ofx"), "", Stated::None},
        {"ofx", sample("ofx/asgrim-ofxdata-bb.ofx"), "DOC CRÉDITO EM CONTA", Stated::None},
        {"ofx", sample("ofx/asgrim-ofxdata-selfclose.ofx"), "", Stated::None},
        {"ofx", sample("ofx/asgrim-ofxdata-xml.ofx"), "", Stated::None},
        {"febraban", sample("cnab240/anteros-EXT_CNAB240_Itau.RET"), "", Stated::Reconcile},
        {"febraban", sample("cnab240/anteros-EXT_CNAB240_Caixa.RET"), "", Stated::None},
        {"febraban", sample("cnab240/anteros-EXT_CNAB240_Hsbc.RET"), "", Stated::Reconcile},
        {"febraban", sample("cnab240/marcodpt-conciliacao-bb.txt"), "", Stated::DoNotReconcile},
        {"febraban", sample("cnab240/marcodpt-conciliacao-bradesco.txt"), "", Stated::DoNotReconcile},
        {"febraban", sample("cnab240/marcodpt-conciliacao-caixa.txt"), "", Stated::DoNotReconcile},
        {"febraban", sample("cnab240/marcodpt-conciliacao-itau.txt"), "", Stated::DoNotReconcile},
        {"febraban", sample("cnab240/marcodpt-conciliacao-santander.txt"), "", Stated::DoNotReconcile},
        {"ofx", fixture("import/real-files/ofx-utf8-sob-charset-1252.ofx"), "DOC CRÉDITO EM CONTA", Stated::None},
        {"ofx", fixture("import/real-files/ofx-windows-1252.ofx"), "DOC CRÉDITO EM CONTA", Stated::None},
        {"ofx", fixture("import/real-files/ofx-acctid-cartao-mascarado.ofx"), "", Stated::None},
        {"ofx", fixture("import/real-files/ofx-fitid-longo.ofx"), "", Stated::None},
        {"febraban", fixture("import/real-files/cnab240-somente-cr.ret"), "", Stated::None},
        {"febraban", fixture("import/real-files/cnab240-ctrl-z.ret"), "", Stated::None},
        {"febraban", fixture("import/real-files/cnab240-valor-grande.ret"), "", Stated::None},
        {"febraban", fixture("import/real-files/cnab240-lote-concilia.ret"), "", Stated::Reconcile},
        {"febraban", fixture("import/real-files/cnab240-lote-nao-concilia.ret"), "", Stated::DoNotReconcile},
    };
    // Windows-1252 bytes of UTF-8 text read as such: "Ã‡", "Ã‰", "Ã©", ...
    const QRegularExpression garbled(QStringLiteral("Ã[\\x{0080}-\\x{00BF}\\x{0152}-\\x{0192}\\x{2013}-\\x{2122}]"));
    // Searches the printed text, since the decimals are lost once the JSON is parsed. Group 2
    // takes everything after the key up to a comma or the end of the line, so it depends on the
    // output keeping one space after the colon and such a break after the value.
    const QRegularExpression amount(QStringLiteral("\"(valor|debito|credito|opening|closing|credits|debits)\": ([^,\\n]*)"));
    // Accepts "32.90" and "-5.00"; refuses "32.9", "1500" and a number with an exponent.
    const QRegularExpression twoDecimals(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const Output run = import({"--account", "1", "--layout", c.layout, c.file});
        // Exits 0 to 2 are answers about the file. A crash reads as -1 and a usage error is 3, and
        // both fall outside.
        EXPECT_GE(run.status, 0);
        EXPECT_LE(run.status, 2) << run.errors.toStdString();
        EXPECT_FALSE(run.json.isEmpty()) << run.errors.toStdString();
        const QString text = QString::fromUtf8(run.raw);
        EXPECT_FALSE(garbled.match(text).hasMatch()) << garbled.match(text).captured().toStdString();
        if (*c.accented) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.accented)));
        }
        int amounts = 0;
        // The loop's step counts the matches. Without the count, a change in the output's layout
        // could leave the pattern with no match and the check would pass over nothing.
        for (auto it = amount.globalMatch(text); it.hasNext(); ++amounts) {
            const QRegularExpressionMatch m = it.next();
            EXPECT_TRUE(twoDecimals.match(m.captured(2)).hasMatch()) << m.captured(0).toStdString();
        }
        // The debit and credit of the totals are printed even for a file without entries, so two
        // is the least to expect.
        EXPECT_GE(amounts, 2) << "the totals, at least";
        const QJsonObject balances = run.json.value("balances").toObject();
        switch (c.balances) {
        case Stated::None:
            EXPECT_FALSE(run.json.contains("balances"));
            break;
        case Stated::Reconcile:
        case Stated::DoNotReconcile: {
            ASSERT_TRUE(run.json.contains("balances"));
            const bool reconciles = c.balances == Stated::Reconcile;
            // The default is the opposite of the expected answer, so a missing or non-boolean
            // "reconciles" fails instead of passing by luck.
            EXPECT_EQ(balances.value("reconciles").toBool(!reconciles), reconciles);
            // Amounts are turned into whole cents, because doubles such as 932410.81 do not add up
            // exactly. For the generator's files this gives 93241081 + 1132307 - 1633622 =
            // 92739766, which is not the stated 21136549, so the balances must be told as not
            // reconciling.
            const qint64 opening = qRound64(balances.value("opening").toDouble() * 100);
            const qint64 credits = qRound64(balances.value("credits").toDouble() * 100);
            const qint64 debits = qRound64(balances.value("debits").toDouble() * 100);
            const qint64 closing = qRound64(balances.value("closing").toDouble() * 100);
            EXPECT_EQ(opening + credits - debits == closing, reconciles);
            // The message appears exactly when the figures disagree, so the flag, the arithmetic
            // and the text are held to the same answer.
            EXPECT_EQ(run.messages().join("\n").contains("Os saldos do arquivo não conferem"), !reconciles);
            break;
        }
        }
    }
}

// What the database refuses reaches the user as the server's text for it,
// as a stop (exit 2), never as the engine's raw text or a program fault.
TEST_F(ZepraImportTest, ADatabaseRefusalIsToldInTheServersWordsAsAStop)
{
    const Output run = import({"--account", "1", "--layout", "febraban", "--history-edit", "01/12/2026", "",
                               "TARIFA PACOTE", QString(300, QLatin1Char('X')), fixture("import/cnab240-bb.ret")});
    EXPECT_EQ(run.status, 2) << run.errors.toStdString();
    ASSERT_EQ(run.messages().size(), 1);
    const QString message = run.messages().front();
    EXPECT_TRUE(message.startsWith("error: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("255")) << message.toStdString();
    // Words from the engines' own errors and the beginning of a constraint's name. The search is
    // case-sensitive, so "CHECK" and "constraint" are listed as the engines write them.
    for (const char *raw : {"constraint", "CHECK", "value too long", "ck_temp"})
        EXPECT_FALSE(message.contains(QLatin1String(raw))) << message.toStdString();
}

namespace {

// A lot trailer that leaves its sums at zero states none: the balances are
// checked with the details' sums, the JSON says where they came from, and
// a trailer that states other sums is told with both.
TEST_F(ZepraImportTest, BalancesOfALotWhoseTrailerStatesNoSumsOrOtherSums)
{
    QFile original(fixture("import/real-files/cnab240-lote-concilia.ret"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // Two fields of 18 digits with the last two as decimals: 000000000000164290 is 1642.90 and
    // 000000000000390000 is 3900.00. Any replacement must also have 36 digits, or the rest of the
    // record would shift.
    const QByteArray stated = "000000000000164290000000000000390000"; // debits, then credits
    // With a single occurrence, the replacement below can touch nothing but the trailer.
    ASSERT_EQ(bytes.count(stated), 1);
    QTemporaryDir folder;
    struct Case {
        const char *name;
        QByteArray sums;
        // What the JSON must give under "trailer_sums": the word "omitted" when the trailer has
        // zeros, or the trailer's own sums when they differ from the details'. In the second case
        // 380000 is read as 3800.00.
        QJsonValue trailerSums;
        int messages;
    } cases[] = {
        {"zero", QByteArray(36, '0'), QJsonValue("omitted"), 0},
        {"other", "000000000000164290000000000000380000", QJsonObject{{"credits", 3800.0}, {"debits", 1642.9}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + ".ret");
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        // replace() changes the array it is called on, so it works on a copy and bytes still holds
        // the original sums for the next case.
        copy.write(QByteArray(bytes).replace(stated, c.sums));
        // Closing writes out what is buffered; the program would otherwise read a file that is not
        // complete yet.
        copy.close();
        const Output run = import({"--account", "1", "--layout", "febraban", path});
        EXPECT_EQ(run.status, 0) << run.errors.toStdString();
        const QJsonObject balances = run.json.value("balances").toObject();
        // Reconciles in both cases because the details' sums are used, 3900.00 and 1642.90, even
        // where the trailer states 3800.00. The difference is told in a message but does not
        // change the exit status.
        EXPECT_TRUE(balances.value("reconciles").toBool());
        EXPECT_EQ(balances.value("credits").toDouble(), 3900.0);
        EXPECT_EQ(balances.value("debits").toDouble(), 1642.9);
        EXPECT_EQ(balances.value("trailer_sums"), c.trailerSums);
        EXPECT_EQ(run.messages().size(), c.messages) << run.messages().join('\n').toStdString();
        EXPECT_FALSE(run.messages().join('\n').contains("Os saldos do arquivo não conferem"));
    }
}

} // namespace
