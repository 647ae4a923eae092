// What the import dialog and zepra-import share: the account a run is for,
// the reader chosen by layout and bank, the rows a history correction
// names, and progress that can stop a run or a recording.
#include "ImportTestSupport.h"

#include "src/import/FebrabanImport.h"
#include "src/import/HistoryEditMatching.h"
#include "src/import/ImportAccount.h"
#include "src/import/ImportFormatChoice.h"
#include "src/import/ImportProgress.h"
#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/ImportTransaction.h"
#include "src/import/OfxImport.h"
#include "src/import/TxtImport.h"

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

class ImportApiTest : public ImportDbTest {};

TEST_F(ImportApiTest, TheAccountIsTheActiveOneTheListShows)
{
    // Accounts 1, 4 and 5 are rows of the fixture's data. The joined number keeps the hyphen only
    // when there is a digit: "12345-6" here, plain "98765" further down.
    const std::optional<ImportAccount> bb = ImportAccount::find(database, 1);
    ASSERT_TRUE(bb);
    EXPECT_EQ(bb->sequencial_agencia, 1);
    EXPECT_EQ(bb->bankCodeText, "1");
    EXPECT_EQ(bb->CONTADIGITO, "12345-6");
    EXPECT_EQ(bb->CODIGO_AGENCIA, "1234");
    // An account without digit shows its number alone.
    exec("UPDATE zepra_fin.conta_corrente SET digito = NULL WHERE sequencial_conta_corrente = 5");
    const std::optional<ImportAccount> bradesco = ImportAccount::find(database, 5);
    ASSERT_TRUE(bradesco);
    EXPECT_EQ(bradesco->CONTADIGITO, "98765");
    EXPECT_EQ(bradesco->bankCodeText, "237");
    // Inactive or missing: no account.
    EXPECT_FALSE(ImportAccount::find(database, 4));
    EXPECT_FALSE(ImportAccount::find(database, 999));
}

TEST_F(ImportApiTest, TheReaderFollowsTheLayoutAndForFebrabanTheBank)
{
    enum Reader { Generic, Bradesco, Sofisa, Ofx, Txt };
    // Bank codes are compared as text. "237" with the FEBRABAN layout gets the Bradesco reader,
    // while "0237" falls through to the generic one. With OFX and TXT the bank does not change the
    // reader.
    const struct {
        ImportLayout layout;
        const char *bank;
        Reader reader;
    } cases[] = {
        {ImportLayout::PadraoFebraban, "1", Generic},   {ImportLayout::PadraoFebraban, "237", Bradesco},
        {ImportLayout::PadraoFebraban, "637", Sofisa},  {ImportLayout::PadraoFebraban, "0237", Generic},
        {ImportLayout::OFX, "237", Ofx},                {ImportLayout::OFX, "1", Ofx},
        {ImportLayout::TXT, "637", Txt},                {ImportLayout::TXT, "748", Txt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.bank) + " layout " + std::to_string(int(c.layout)));
        const std::unique_ptr<ImportFormat> format = formatFor(database, c.layout, QString::fromLatin1(c.bank));
        // Starting from Txt is harmless because the last branch below asserts the cast to
        // TxtImport. A null pointer or a reader of some other class ends the test there instead of
        // passing as Txt.
        Reader reader = Txt;
        // Three of the expected readers are one class told apart by its variant, so the cast alone
        // does not settle them. A variant that is neither Bradesco nor Sofisa counts as Generic.
        if (auto *febraban = dynamic_cast<FebrabanImport *>(format.get()))
            reader = febraban->variant() == CnabVariant::Bradesco ? Bradesco
                : febraban->variant() == CnabVariant::Sofisa      ? Sofisa
                                                                  : Generic;
        else if (dynamic_cast<OfxImport *>(format.get()))
            reader = Ofx;
        else
            ASSERT_NE(dynamic_cast<TxtImport *>(format.get()), nullptr);
        EXPECT_EQ(reader, c.reader);
    }
}

TEST_F(ImportApiTest, ACorrectionNamesOneEditPerAccountAndBankOfTheMatchingEntries)
{
    // Builds entries that all share one date, so account, bank, document and history alone decide
    // which ones match. A null doc gives an entry without a document, which is not the same value
    // as an empty text.
    auto entry = [](double conta, double banco, const char *doc, const char *hist) {
        ReviewEntry e;
        e.conta = conta;
        e.banco = banco;
        e.dataLancamento = QDate(2026, 12, 1);
        e.numeroDocumento = doc ? std::optional<QString>(QString::fromUtf8(doc)) : std::nullopt;
        e.historico = QString::fromUtf8(hist);
        return e;
    };
    const std::vector<ReviewEntry> day = {
        entry(12345, 1, "10", "TARIFA"), entry(12345, 1, "10", "TARIFA"), // one update covers both
        entry(77001, 1, "10", "TARIFA"), entry(12345, 1, "11", "TARIFA"),
        entry(12345, 1, nullptr, "TARIFA"), entry(12345, 1, "10", "OUTRO"),
    };
    // For "10" and "TARIFA" three entries match: two of account 12345, which give one edit, and
    // one of 77001, which gives the second. Lower case "tarifa" finds nothing, so the history must
    // match exactly.
    const struct {
        const char *document;
        const char *old;
        QList<double> contas;
    } cases[] = {
        {"10", "TARIFA", {12345, 77001}},
        {"", "TARIFA", {12345}}, // an empty document is an entry without one
        {"10", "OUTRO", {12345}},
        {"12", "TARIFA", {}},
        {"10", "tarifa", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.document) + "/" + c.old);
        const QList<HistoryEdit> edits = historyEditsFor(day, QString::fromUtf8(c.document), QString::fromUtf8(c.old),
                                                         QStringLiteral("TARIFA PACOTE"));
        QList<double> contas;
        for (const HistoryEdit &edit : edits) {
            contas << edit.conta;
            EXPECT_EQ(edit.historicoNovo, "TARIFA PACOTE");
            EXPECT_EQ(edit.historicoAntigo, QString::fromUtf8(c.old));
            // A missing document and an empty one both read as empty text here, so the case
            // without a document passes whichever of the two the edit carries.
            EXPECT_EQ(edit.numeroDocumento.value_or(QString()), QString::fromUtf8(c.document));
        }
        // The lists are compared with their order, 12345 before 77001. This is also the check that
        // catches an empty result, since the loop above then has nothing to look at.
        EXPECT_EQ(contas, c.contas);
    }
}

// Stops when a step reaches the given count.
class StoppingProgress final : public ImportProgress {
public:
    StoppingProgress(Step step, qint64 at) : m_step(step), m_at(at) {}
    bool advance(Step step, qint64 done, qint64 total) override
    {
        // Noted before the decision, so the call that asks for the stop is in the list as well.
        calls.push_back({step, done, total});
        // Counts arrive in strides, so the limit is compared with >= and not ==. With a limit of
        // 700 and reports at 500 and 1000, the stop comes at 1000. False is the request to stop.
        return !(step == m_step && done >= m_at);
    }
    struct Call {
        Step step;
        qint64 done, total;
    };
    std::vector<Call> calls;

private:
    Step m_step;
    qint64 m_at;
};

// Rows go round three days, so 1200 rows give 400 on each. Amount and document both follow the
// index, which keeps every row different from the others.
std::vector<StagingRow> manyRows(int count)
{
    std::vector<StagingRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(bbRow(QDate(2026, 12, 1 + i % 3), "C", 1 + i, "DEPOSITO EM DINHEIRO", QString::number(i)));
    return rows;
}

TEST_F(ImportApiTest, ProgressIsToldEveryFewRowsOfEachStep)
{
    StagedRowsFormat format;
    format.rows = manyRows(1200);
    // The limit of 1 << 30 lies far above the 1200 rows and belongs to the recording step, so this
    // object just listens and the run goes through to the hand-over.
    StoppingProgress progress(ImportProgress::Step::Recording, 1 << 30);
    ImportRunContext context;
    context.Sequencial_Conta_Corrente = 1;
    context.bankCodeText = "1";
    context.progress = &progress;
    ASSERT_EQ(run(format, context).outcome, ImportRunResult::Outcome::HandedOver);
    std::vector<qint64> staged;
    // Starts at -1 so that a validation step that was not told at all differs from one told with a
    // total of 0.
    qint64 validatedTotal = -1;
    bool classified = false;
    for (const auto &call : progress.calls) {
        if (call.step == ImportProgress::Step::Staging)
            staged.push_back(call.done);
        classified = classified || call.step == ImportProgress::Step::Classifying;
        if (call.step == ImportProgress::Step::Validating)
            validatedTotal = call.total;
    }
    // The first report comes at 0, then one every 500 rows, and the end is told as well although
    // 1200 is not a multiple of 500.
    EXPECT_EQ(staged, (std::vector<qint64>{0, 500, 1000, 1200}));
    EXPECT_TRUE(classified);
    EXPECT_EQ(validatedTotal, 1200);
}

TEST_F(ImportApiTest, StoppingTheRunOrTheRecordingLeavesNothingWritten)
{
    const int statementsBefore = count("zepra_fin.extrato_bancario");
    StagedRowsFormat format;
    format.rows = manyRows(1200);
    format.commits = true; // even a format whose rows are durable one by one
    for (const ImportProgress::Step step : {ImportProgress::Step::Staging, ImportProgress::Step::Validating}) {
        SCOPED_TRACE(int(step));
        // The first limit stops the run while rows are still being staged, the second once staging
        // is over and the rows are being checked.
        StoppingProgress progress(step, 500);
        ImportRunContext context;
        context.Sequencial_Conta_Corrente = 1;
        context.bankCodeText = "1";
        context.progress = &progress;
        // The counts below are absolute, so rows left by the round before must not be there.
        exec("DELETE FROM zepra_fin.temp_extrato_bancario");
        EXPECT_THROW(run(format, context), ImportCancelled);
        // The counts come after this call, so they tell what remains once the caller has cleaned
        // up, not what the exception alone leaves behind.
        DesfazTransacao(database);
        EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 0);
        EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 0);
    }

    // From here the run must succeed, because the stop is now asked of the recording, which needs
    // staged rows to work on.
    format.commits = false;
    ASSERT_EQ(run(format).outcome, ImportRunResult::Outcome::HandedOver);
    ImportRecording recording(database, QByteArray("the staged file"));
    // Reports below 1000 are let through, so the stop is not asked at the very start of the
    // recording.
    StoppingProgress progress(ImportProgress::Step::Recording, 1000);
    recording.setProgress(&progress);
    const RecordingResult result = recording.B_GravaClick();
    // A stopped run throws ImportCancelled, but a stopped recording catches it and returns an
    // outcome with one message built from the exception's text.
    EXPECT_EQ(result.outcome, RecordingResult::Outcome::Cancelled);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_EQ(result.messages.front(), ImportRecording::cancelledMessage(ImportCancelled().what()));
    // No cleanup call stands between the recording and this check: the recording has to end its
    // own transaction when it is stopped.
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(count("zepra_fin.extrato_bancario"), statementsBefore);
}

} // namespace
