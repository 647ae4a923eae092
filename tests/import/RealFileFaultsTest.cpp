// What real bank files do that their headers and layouts do not say, over
// small files of our own, through the whole run on the demo database:
// UTF-8 under a Windows-1252 header, true Windows-1252, line ends of every
// kind and a trailing Ctrl-Z, values too large for the staging table, and
// stated balances that do or do not reconcile.
#include "ImportTestSupport.h"

#include "src/import/FebrabanImport.h"
#include "src/import/OfxImport.h"
#include "src/import/ImportTransaction.h"
#include "src/import/StagingTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(ZEPRA_IMPORT_FIXTURES "/") + name;
}

enum class Layout { Ofx, Cnab };

struct Case {
    const char *name;
    Layout layout;
    QString file; // under tests/fixtures/import
    // The account's OFX mask, empty for none; an ACCTID to put in the file instead of its own.
    QString mask;
    QString accountId;
    ImportRunResult::Outcome outcome;
    // The one error that stops the run: pieces its text must hold. Empty: no error.
    QStringList errorPieces;
    QStringList historicos; // staged, in the staging table's order; checked when the run hands over
    // Stated balances: none, reconciling or not.
    enum class Balances { None, Reconcile, DoNotReconcile } balances = Balances::None;
};

class RealFileFaultsTest : public ImportDbTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        // A mapping with an accent: it matches only a history read right.
        exec("INSERT INTO zepra_fin.historico_conciliacao_extrato (id_historico_conciliacao_extrato, codigo_banco,"
             " historico_correspondente, forma_busca_hist_bancario, codigo_historico_bancario,"
             " codigo_historico_bancario_deb, atualiza_extrato) VALUES (90, 1, 'DOC CRÉDITO', 1, 1, NULL, 1)");
        const Case &c = GetParam();
        if (!c.mask.isEmpty())
            exec(QStringLiteral("UPDATE zepra_fin.conta_corrente SET formato_conta_arquivo_ofx = '%1'"
                                " WHERE sequencial_conta_corrente = 1")
                     .arg(c.mask));
    }

    // The fixture, or a copy of it with another ACCTID.
    QString filePath(const Case &c)
    {
        if (c.accountId.isEmpty())
            return fixture(c.file);
        QFile original(fixture(c.file));
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        bytes.replace("<ACCTID>12345-6", "<ACCTID>" + c.accountId.toLatin1());
        const QString path = folder.filePath(QStringLiteral("extrato.ofx"));
        QFile copy(path);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
        return path;
    }

    QStringList stagedHistoricos()
    {
        QStringList list;
        db::forEachRow(database,
                       QStringLiteral("SELECT historico FROM zepra_fin.temp_extrato_bancario"
                                      " ORDER BY data_lancamento, valor"),
                       {}, [&list](const QSqlQuery &q) { list << q.value(0).toString(); });
        return list;
    }

    QTemporaryDir folder;
};

TEST_P(RealFileFaultsTest, ImportsOrStopsAsTheFileDeserves)
{
    const Case &c = GetParam();
    // What an earlier run left in the staging table, to show a stop touches nothing.
    stageCommitted(bbRow(QDate(2026, 10, 1), "C", 10, "DEPOSITO EM DINHEIRO"));

    ImportRunContext context;
    context.Sequencial_Conta_Corrente = 1;
    context.sequencial_agencia = 1;
    context.bankCodeText = QStringLiteral("1");
    context.layout = c.layout == Layout::Ofx ? ImportLayout::OFX : ImportLayout::PadraoFebraban;
    context.filePath = filePath(c);
    std::unique_ptr<ImportFormat> format;
    if (c.layout == Layout::Ofx)
        format = std::make_unique<OfxImport>(database);
    else
        format = std::make_unique<FebrabanImport>(CnabVariant::Generic);

    const ImportRunResult result = run(*format, context);

    ASSERT_EQ(result.outcome, c.outcome) << (result.messages.isEmpty() ? "" : result.messages[0].text.toStdString());
    QList<ImportMessage> errors;
    QList<ImportMessage> notes;
    for (const ImportMessage &m : result.messages)
        (m.kind == ImportMessage::Kind::Error ? errors : notes).append(m);
    if (c.errorPieces.isEmpty()) {
        EXPECT_TRUE(errors.isEmpty()) << errors.value(0).text.toStdString();
    } else {
        ASSERT_EQ(errors.size(), 1);
        for (const QString &piece : c.errorPieces)
            EXPECT_TRUE(errors[0].text.contains(piece)) << errors[0].text.toStdString() << " lacks " << piece.toStdString();
        // Stopped before staging: the earlier run's row is still there, and no transaction.
        EXPECT_EQ(stagedHistoricos(), QStringList{"DEPOSITO EM DINHEIRO"});
        EXPECT_FALSE(database.inTransaction());
    }
    if (c.outcome == ImportRunResult::Outcome::HandedOver) {
        EXPECT_EQ(stagedHistoricos(), c.historicos);
        EXPECT_TRUE(result.inconsistencies.isEmpty()) << result.inconsistencies.value(0).erro.toStdString();
    }

    switch (c.balances) {
    case Case::Balances::None:
        EXPECT_TRUE(result.balances.isEmpty());
        EXPECT_TRUE(notes.isEmpty());
        break;
    case Case::Balances::Reconcile:
        ASSERT_EQ(result.balances.size(), 1);
        EXPECT_TRUE(result.balances[0].reconciles());
        EXPECT_TRUE(notes.isEmpty());
        break;
    case Case::Balances::DoNotReconcile:
        ASSERT_EQ(result.balances.size(), 1);
        EXPECT_FALSE(result.balances[0].reconciles());
        // Told with its figures, and the run goes on.
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes[0].kind, ImportMessage::Kind::Information);
        for (const char *figure : {"1.000,00", "3.900,00", "1.642,90", "3.257,10", "3.257,11", "linha 9"})
            EXPECT_TRUE(notes[0].text.contains(QString::fromUtf8(figure))) << figure;
        break;
    }
}

const QStringList kOfxHistoricos = {"DOC CRÉDITO EM CONTA", "TARIFA PACOTE"};
const QStringList kCnabHistoricos = {"TARIFA PACOTE", "DEPOSITO EM DINHEIRO", "PIX RECEBIDO", "PIX RECEBIDO",
                                     "CHEQUE COMPENSADO", "TED ENVIADA 5521"};
using Outcome = ImportRunResult::Outcome;

INSTANTIATE_TEST_SUITE_P(
    Files, RealFileFaultsTest,
    testing::Values(
        Case{"utf8_under_a_1252_header", Layout::Ofx, "real-files/ofx-utf8-sob-charset-1252.ofx", {}, {},
             Outcome::HandedOver, {}, kOfxHistoricos},
        Case{"true_windows_1252", Layout::Ofx, "real-files/ofx-windows-1252.ofx", {}, {}, Outcome::HandedOver, {},
             kOfxHistoricos},
        // A masked card number: the "-" rule leaves a long check digit.
        Case{"masked_card_account", Layout::Ofx, "real-files/ofx-acctid-cartao-mascarado.ofx", {}, {},
             Outcome::Stopped, {"Linha 18", "digito_conta", "\"5678-9012\"", "máximo 2"}},
        // Ten digits without separator under the account's mask of another length.
        Case{"account_mask_of_another_length", Layout::Ofx, "real-files/ofx-windows-1252.ofx", "CCCCCD",
             "9876543210", Outcome::Stopped, {"Linha 18", "digito_conta", "\"43210\"", "máximo 2"}},
        Case{"transaction_id_as_document_too_long", Layout::Ofx, "real-files/ofx-fitid-longo.ofx", {}, {},
             Outcome::Stopped, {"Linha 24", "numero_documento", "81 caracteres", "máximo 80"}},
        Case{"amount_beyond_the_column", Layout::Cnab, "real-files/cnab240-valor-grande.ret", {}, {},
             Outcome::Stopped, {"Linha 3", "valor", "9999999999999999.99", "13 dígitos"}},
        Case{"cr_only_line_ends", Layout::Cnab, "real-files/cnab240-somente-cr.ret", {}, {}, Outcome::HandedOver, {},
             kCnabHistoricos},
        Case{"ctrl_z_and_blank_lines_at_the_end", Layout::Cnab, "real-files/cnab240-ctrl-z.ret", {}, {},
             Outcome::HandedOver, {}, kCnabHistoricos},
        Case{"lot_that_reconciles", Layout::Cnab, "real-files/cnab240-lote-concilia.ret", {}, {}, Outcome::HandedOver,
             {}, kCnabHistoricos, Case::Balances::Reconcile},
        Case{"lot_that_does_not_reconcile", Layout::Cnab, "real-files/cnab240-lote-nao-concilia.ret", {}, {},
             Outcome::HandedOver, {}, kCnabHistoricos, Case::Balances::DoNotReconcile}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A lot's balances are checked against the sums of its details, which are
// what gets recorded: a trailer that leaves its sums at zero or blank (real
// files do) states none, and one that states other sums is told.
class TrailerSumsTest : public ImportDbTest {
protected:
    // The reconciling lot with its trailer's sums (debits, then credits,
    // 36 characters from position 177) replaced.
    ImportRunResult importWithTrailerSums(const char *base, const QByteArray &sums)
    {
        QFile original(fixture(base));
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        EXPECT_EQ(sums.size(), 36);
        EXPECT_EQ(bytes.count("000000000000164290000000000000390000"), 1);
        bytes.replace("000000000000164290000000000000390000", sums);
        const QString path = folder.filePath(QStringLiteral("lote.ret"));
        QFile copy(path);
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
        copy.close();

        ImportRunContext context;
        context.Sequencial_Conta_Corrente = 1;
        context.sequencial_agencia = 1;
        context.bankCodeText = QStringLiteral("1");
        context.layout = ImportLayout::PadraoFebraban;
        context.filePath = path;
        FebrabanImport format(CnabVariant::Generic);
        return run(format, context);
    }

    QTemporaryDir folder;
};

TEST_F(TrailerSumsTest, TheBalancesAreCheckedWithTheDetailsSums)
{
    const QString kTrailerDiffers = QStringLiteral(
        "O trailer do lote (linha 9) não confere com os lançamentos do lote: créditos 3.800,00 no trailer e 3.900,00 "
        "nos lançamentos, débitos 1.642,90 no trailer e 1.642,90 nos lançamentos. Os saldos foram conferidos com as "
        "somas dos lançamentos, que são os gravados; confira o extrato com o banco.");
    const QString kOffByOneCent = QStringLiteral(
        "Os saldos do arquivo não conferem (linha 9): saldo inicial 1.000,00 + créditos 3.900,00 - débitos 1.642,90 "
        "(somas dos lançamentos do lote, pois o trailer do lote não as informa) = 3.257,10, mas o saldo final "
        "informado é 3.257,11. Os lançamentos podem ser gravados; confira o extrato com o banco.");
    struct Case {
        const char *name;
        const char *file;
        QByteArray sums;
        bool reconciles;
        QStringList messages;
        // What is staged as the file's totals: the trailer's, zero when blank.
        std::int64_t stagedDebits, stagedCredits;
    } cases[] = {
        {"sums left at zero", "real-files/cnab240-lote-concilia.ret", QByteArray(36, '0'), true, {}, 0, 0},
        {"sums left blank", "real-files/cnab240-lote-concilia.ret", QByteArray(36, ' '), true, {}, 0, 0},
        {"sums as the details'", "real-files/cnab240-lote-concilia.ret", "000000000000164290000000000000390000", true,
         {}, 164290, 390000},
        {"other sums", "real-files/cnab240-lote-concilia.ret", "000000000000164290000000000000380000", true,
         {kTrailerDiffers}, 164290, 380000},
        {"sums at zero, a closing balance one cent off", "real-files/cnab240-lote-nao-concilia.ret",
         QByteArray(36, '0'), false, {kOffByOneCent}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ImportRunResult result = importWithTrailerSums(c.file, c.sums);
        ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver)
            << (result.messages.isEmpty() ? "" : result.messages[0].text.toStdString());
        ASSERT_EQ(result.balances.size(), 1);
        EXPECT_EQ(result.balances[0].credits, Money::fromCents(390000));
        EXPECT_EQ(result.balances[0].debits, Money::fromCents(164290));
        EXPECT_EQ(result.balances[0].reconciles(), c.reconciles);
        QStringList texts;
        for (const ImportMessage &m : result.messages) {
            EXPECT_EQ(m.kind, ImportMessage::Kind::Information);
            texts << m.text;
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra_fin.temp_extrato_bancario"
                         " WHERE ROUND(total_debito * 100) = " + QString::number(c.stagedDebits)
                         + " AND ROUND(total_credito * 100) = " + QString::number(c.stagedCredits))
                      .toInt(),
                  6);
        DesfazTransacao(database);
    }
}

} // namespace
