// The CNAB 240 variants and the TXT import end to end over small files of
// our own: what they stage, what the run makes of it, and the files they
// refuse.
#include "ImportTestSupport.h"

#include "src/import/FebrabanImport.h"
#include "src/import/TxtImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// ZEPRA_IMPORT_FIXTURES has to be defined as a string literal by the build, because it is joined
// to the slash at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(ZEPRA_IMPORT_FIXTURES "/") + QLatin1String(name);
}

class FixedWidthImportTest : public ImportDbTest {
protected:
    // Runs a file the way a user would, with the chosen account and bank beside the path. The
    // adjust function is called last, so it can override those as well as set a period; left out,
    // it is an empty function and is skipped.
    ImportRunResult importFile(FixedWidthImport &format, const QString &path, double account, const QString &bank,
                               const std::function<void(ImportRunContext &)> &adjust = {})
    {
        ImportRunContext context;
        context.Sequencial_Conta_Corrente = account;
        context.bankCodeText = bank;
        context.filePath = path;
        if (adjust)
            adjust(context);
        return run(format, context);
    }

    // The staging table, one line per row, by day and amount.
    QStringList stagedLines()
    {
        QStringList lines;
        // Writes a database null as the word null, so a missing document number cannot be mistaken
        // for an empty one.
        auto text = [](const QVariant &value) { return value.isNull() ? QStringLiteral("null") : value.toString(); };
        // Fixed decimals keep the lines comparable whatever number type the driver returns: 32.9
        // becomes 32.90 and an account becomes 12345, without a fraction or an exponent.
        auto money = [](const QVariant &value) { return QString::number(value.toDouble(), 'f', 2); };
        auto code = [](const QVariant &value) { return QString::number(value.toDouble(), 'f', 0); };
        // Sorting by day and amount makes the result independent of the order of insertion. Two
        // entries with the same day and amount would have no fixed order, so test files should
        // avoid such pairs.
        db::forEachRow(database,
                       QStringLiteral("SELECT banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, tipo,"
                                      " valor, historico, numero_documento, saldo_inicial, total_debito, total_credito"
                                      "  FROM zepra_fin.temp_extrato_bancario ORDER BY data_lancamento, valor"),
                       {}, [&](const QSqlQuery &q) {
                           lines << QStringList{code(q.value(0)),  code(q.value(1)),
                                                text(q.value(2)),  code(q.value(3)),
                                                text(q.value(4)),  dayOf(q.value(5)).toString(Qt::ISODate),
                                                text(q.value(6)),  money(q.value(7)),
                                                text(q.value(8)),  text(q.value(9)),
                                                money(q.value(10)), money(q.value(11)),
                                                money(q.value(12))}
                                        .join(QLatin1Char('|'));
                       });
        return lines;
    }
};

// One file and what its import must give. The format is a function that builds the importer, so
// each case starts with a fresh one. The classified number can be smaller than the staged one,
// because the run may join entries.
struct FileCase {
    const char *name;
    std::function<std::unique_ptr<FixedWidthImport>()> format;
    const char *file;
    double account;
    const char *bank;
    QStringList staged;
    int classified;
};

TEST_F(FixedWidthImportTest, EachFormatStagesItsFileAndClassifiesItCleanly)
{
    // The last three columns are the file's opening balance, total debits and total credits,
    // repeated on each line. In the first case the debits are 32.90 + 410.00 + 1200.00 = 1642.90
    // and the credits 1500.00 + 100.00 + 2300.00 = 3900.00. Its six entries classify to five
    // because the two PIX RECEBIDO of 2 December become one.
    const FileCase cases[] = {
        {"generic CNAB 240: documents trimmed, blank ones null",
         [] { return std::make_unique<FebrabanImport>(FebrabanImport::forBank("001")); },
         "cnab240-bb.ret",
         1,
         "001",
         {"1|1234|5|12345|6|2026-12-01|D|32.90|TARIFA PACOTE|null|1000.00|1642.90|3900.00",
          "1|1234|5|12345|6|2026-12-01|C|1500.00|DEPOSITO EM DINHEIRO|000123|1000.00|1642.90|3900.00",
          "1|1234|5|12345|6|2026-12-02|C|100.00|PIX RECEBIDO|PIX884105|1000.00|1642.90|3900.00",
          "1|1234|5|12345|6|2026-12-02|C|2300.00|PIX RECEBIDO|PIX884105|1000.00|1642.90|3900.00",
          "1|1234|5|12345|6|2026-12-03|D|410.00|CHEQUE COMPENSADO|850112|1000.00|1642.90|3900.00",
          "1|1234|5|12345|6|2026-12-03|D|1200.00|TED ENVIADA 5521|5521|1000.00|1642.90|3900.00"},
         5},
        {"Bradesco: leading zeros off, a debit balance",
         [] { return std::make_unique<FebrabanImport>(FebrabanImport::forBank("237")); },
         "cnab240-bradesco.ret",
         5,
         "237",
         {"237|2345|6|98765|4|2026-12-07|D|12.50|TARIFA BANCARIA MENSAL|null|-250.00|857.87|2240.00",
          "237|2345|6|98765|4|2026-12-07|C|500.00|DEP DINHEIRO|17|-250.00|857.87|2240.00",
          "237|2345|6|98765|4|2026-12-08|D|845.37|PAGTO FORNECEDOR ACME|4512|-250.00|857.87|2240.00",
          "237|2345|6|98765|4|2026-12-08|C|1740.00|COBRANCA TITULO 118877|118877|-250.00|857.87|2240.00"},
         4},
        {"Sofisa",
         [] { return std::make_unique<FebrabanImport>(FebrabanImport::forBank("637")); },
         "cnab240-sofisa.ret",
         7,
         "637",
         {"637|1|0|1002003|5|2026-12-09|D|3.27|TARIFA MANUTENCAO|null|80000.00|3.27|5057.12",
          "637|1|0|1002003|5|2026-12-09|C|57.12|RENDIMENTO APLICACAO|1|80000.00|3.27|5057.12",
          "637|1|0|1002003|5|2026-12-10|C|5000.00|TED RECEBIDA FULANO|3321|80000.00|3.27|5057.12"},
         3},
        {"TXT: letter case kept, the second document position",
         [] { return std::make_unique<TxtImport>(); },
         "txt-sicredi.txt",
         8,
         "748",
         {"748|730|0|123456|7|2026-12-14|D|176.30|Deb Conv Copel|777|1234.56|179.57|5420.00",
          "748|730|0|123456|7|2026-12-14|C|5000.00|Cred TED Fornecedor|1234|1234.56|179.57|5420.00",
          "748|730|0|123456|7|2026-12-15|D|3.27|Tarifa Cesta|43|1234.56|179.57|5420.00",
          "748|730|0|123456|7|2026-12-15|C|420.00|Deposito|42|1234.56|179.57|5420.00"},
         4},
    };
    // The cases share one database with no cleaning between them, so each comparison also expects
    // the run to have replaced the rows staged by the case before.
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<FixedWidthImport> format = c.format();
        const ImportRunResult result = importFile(*format, fixture(c.file), c.account, QString::fromUtf8(c.bank));
        ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        EXPECT_EQ(stagedLines(), c.staged);
        const std::vector<ClassifiedRow> classified = keptRows();
        EXPECT_EQ(int(classified.size()), c.classified);
        EXPECT_EQ(result.classifiedCount, c.classified);
        EXPECT_EQ(result.runAccount, c.account);
        EXPECT_TRUE(result.inconsistencies.isEmpty());
        for (const ClassifiedRow &row : classified) {
            // Classified cleanly means that each kept row found its bank history code; the text is
            // printed when one did not.
            EXPECT_TRUE(row.codigoHistoricoBancario.has_value()) << row.historico.value_or("").toStdString();
            // Staging keeps the letter case of the file, as in Tarifa Cesta, but the classified
            // history must be in capitals. A row without a history fails too, since an empty
            // optional does not equal an empty string.
            EXPECT_EQ(row.historico, row.historico.value_or("").toUpper());
        }
    }
}

TEST_F(FixedWidthImportTest, APeriodStagesItsDaysWithTheWholeFilesValues)
{
    FebrabanImport format(CnabVariant::Generic);
    const ImportRunResult result =
        importFile(format, fixture("cnab240-bb.ret"), 1, "001", [](ImportRunContext &context) {
            // Both ends are 2 December, so a one-day period must include its first and last day.
            context.periodOption = PeriodOption::SomentePeriodo;
            context.initialDate = QDate(2026, 12, 2);
            context.finalDate = QDate(2026, 12, 2);
        });
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    // Only the entries are filtered. The totals remain 1642.90 and 3900.00, although the chosen
    // day has no debit and just 2400.00 in credits.
    EXPECT_EQ(stagedLines(),
              (QStringList{"1|1234|5|12345|6|2026-12-02|C|100.00|PIX RECEBIDO|PIX884105|1000.00|1642.90|3900.00",
                           "1|1234|5|12345|6|2026-12-02|C|2300.00|PIX RECEBIDO|PIX884105|1000.00|1642.90|3900.00"}));
    const std::vector<ClassifiedRow> classified = keptRows();
    ASSERT_EQ(classified.size(), 1u);
    // The two PIX entries of the day, 100.00 and 2300.00, are joined into one row.
    EXPECT_EQ(classified.front().valor, brl(2400));
}

TEST_F(FixedWidthImportTest, ALineOfTheWrongLengthRefusesTheFileBeforeStaging)
{
    // Each case pairs a file that imports with one that has a single line of the wrong length.
    // badLine counts from 1.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<FixedWidthImport>()> format;
        const char *good;
        const char *bad;
        double account;
        int badLine;
    } cases[] = {
        {"CNAB 240, 241 characters", [] { return std::make_unique<FebrabanImport>(CnabVariant::Generic); },
         "cnab240-bb.ret", "cnab240-bb-linha-241.ret", 1, 4},
        {"TXT, 199 characters", [] { return std::make_unique<TxtImport>(); }, "txt-sicredi.txt",
         "txt-sicredi-linha-199.txt", 8, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<FixedWidthImport> format = c.format();
        // The good file goes first to put rows in the staging table; without them, the later check
        // that a refused file leaves staging alone would prove nothing.
        ASSERT_EQ(importFile(*format, fixture(c.good), c.account, "001").outcome,
                  ImportRunResult::Outcome::HandedOver);
        // Without the commit the good rows would still belong to an open transaction, and a
        // rollback during the refused import would take them away too.
        database.commit(); // as the review does when it records
        const QStringList before = stagedLines();

        const ImportRunResult result = importFile(*format, fixture(c.bad), c.account, "001");
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped);
        EXPECT_EQ(result.messages, QList<ImportMessage>{ImportMessage::error("Estrutura do arquivo inválida!")});
        // The user's message is the same for both formats, so the place of the fault is checked
        // through readError. The same importer object has read the good file before, so the error
        // has to come from the second one.
        ASSERT_TRUE(format->readError().has_value());
        EXPECT_EQ(format->readError()->line, c.badLine);
        // The refused run must leave no transaction open and the rows of the good file exactly as
        // they were.
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(stagedLines(), before);
    }
}

TEST_F(FixedWidthImportTest, AValueThatDoesNotConvertIsRefusedWithItsLineAndField)
{
    QFile good(fixture("cnab240-bb.ret"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // Splitting and joining on the same character leaves the other bytes as they are, including a
    // carriage return at the end of a line.
    QList<QByteArray> lines = good.readAll().split('\n');
    // Index 2 is the third line, which readError reports as 3. Eight characters replace eight, so
    // the line keeps its length and the refusal comes from the conversion, not from the length
    // check. The new value is a 32nd of December.
    lines[2].replace(142, 8, "32122026"); // the first detail's day
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dia-invalido.ret"));
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(lines.join('\n'));
    // Closing writes out what is still buffered; the import opens the file by its path and would
    // otherwise find it incomplete.
    bad.close();

    FebrabanImport format(CnabVariant::Generic);
    const ImportRunResult result = importFile(format, path, 1, "001");
    EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped);
    ASSERT_EQ(result.messages.size(), 1);
    // Only the kind of message is checked; the exact place is checked through the line and field
    // of readError.
    EXPECT_EQ(result.messages.front().kind, ImportMessage::Kind::Error);
    ASSERT_TRUE(format.readError().has_value());
    EXPECT_EQ(format.readError()->line, 3);
    EXPECT_EQ(format.readError()->field, "data_lancamento");
    // The bad value is in the first detail, and nothing of the file may remain staged.
    EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 0);
}

TEST_F(FixedWidthImportTest, FixedBankVariantsCheckTheBankAndCloseSolutionsWithTheirOwnTexts)
{
    // The Sofisa variant reads a Banco do Brasil file all the same.
    FebrabanImport sofisa(CnabVariant::Sofisa);
    // Bank 637 is chosen, as the variant expects, but the file says bank 1. The run is still
    // handed over, with the mismatch as its one inconsistency and the variant's own solution text.
    ImportRunResult result = importFile(sofisa, fixture("cnab240-bb.ret"), 1, "637");
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    const QList<Inconsistency> bankOnly{{"Arquivo Inválido! Código do Banco não Confere!",
                                         "Verificar se o banco informado no arquivo é o 637 - Sofisa. ", "Banco"}};
    EXPECT_EQ(result.inconsistencies, bankOnly);
    database.rollback(); // the review leaves without recording

    // Bradesco's deposit mapping without its credit side: orders 5 and 7
    // end with the variant's texts.
    exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = NULL,"
         " codigo_historico_bancario_deb = 1 WHERE id_historico_conciliacao_extrato = 9");
    // DEP DINHEIRO is the 500.00 credit in this file, so with the mapping changed to the debit
    // side it finds no credit code.
    FebrabanImport bradesco(CnabVariant::Bradesco);
    result = importFile(bradesco, fixture("cnab240-bradesco.ret"), 5, "237");
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    QStringList solutions;
    // Rows of tipo C are left out; the rest are compared in the order errorRows gives them.
    for (const ErrorRow &row : errorRows()) {
        if (row.tipo != QLatin1String("C"))
            solutions << row.solucao;
    }
    // The first text names no bank. The second ends with Bradesco's order 7 text, two spaces on
    // either side of it, and the third with the order 5 text, so the uneven spacing is part of
    // what is checked.
    EXPECT_EQ(solutions,
              (QStringList{"A Espécie de Movimento encontrada para o histórico DEP DINHEIRO é Crédito. Esta não "
                           "confere com a espécie  configurada no Sistema para o Histórico Correspondente . É "
                           "necessário reconfigurar! ",
                           "Cadastrar o Histórico de Crédito no Cadastro de Bancos na Guia Extrato Bancário para o "
                           "campo Histórico Bancário Crédito, para o histórico DEP DINHEIRO  e Banco 237.  ",
                           "Cadastrar o Histórico Bancário Correspondente de Crédito no Cadastro de Bancos na Guia "
                           "Extrato Bancário, para o histórico DEP DINHEIRO e Banco 237. "}));
}

} // namespace
