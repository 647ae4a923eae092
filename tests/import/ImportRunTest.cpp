// The run skeleton: stops, period, reconciled days, the last day's
// statement, what the run hands over and what stays durable.
#include "ImportTestSupport.h"
#include "PathKinds.h"

#include "src/import/ImportEngine.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Compared to the letter, with its punctuation and the space at the end.
const QString kNoData = QStringLiteral("Não existe dados para o período selecionado.! ");

// Fixture for the run itself. The tests look at both what the run returns and what it leaves in
// the staging and error tables, since a rollback or a commit on the way shows only there.
class ImportRunTest : public ImportDbTest {
protected:
    // Adds a statement for an account and day; the tests pass "C" as situacao to make the day
    // count as reconciled. The caller chooses the id, which must not clash with a statement
    // already in the table.
    void addStatement(int id, int account, const QDate &day, const char *situacao)
    {
        // The last call fills %3 and %4 together in one pass, so a percent sign in the date text
        // could not be taken for the next place.
        exec(QStringLiteral("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                            " data_movimento, situacao, origem) VALUES (%1, %2, '%3', '%4', 'M')")
                 .arg(id)
                 .arg(account)
                 .arg(day.toString(Qt::ISODate), QLatin1String(situacao)));
    }
};

// The period's words only when it held nothing; an entry the classification
// cannot take is kept and told, not dropped.
TEST_F(ImportRunTest, NothingClassifiedStopsWithTheNoDataMessage)
{
    struct Case {
        const char *name;
        std::vector<StagingRow> rows;
        bool period; // Somente período, December 2026
        bool stops;
        QString message;
    } cases[] = {
        {"nothing in the file", {}, false, true, kNoData},
        {"nothing in the period", {bbRow(QDate(2026, 11, 30), "C", 10, "DEPOSITO EM DINHEIRO")}, true, true, kNoData},
        // A credit that only a debit species could take is classified all
        // the same, and told: it does not leave the run.
        {"the only row has a species of the other type", {bbRow(QDate(2026, 12, 1), "C", 10, "TED ENVIADA 1")},
         false, false, {}},
    };
    // Points the credit side of this mapping to a debit species, which the third case needs. The
    // other cases do not use the mapping.
    exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = 7"
         " WHERE historico_correspondente = 'TED ENVIADA'");
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        StagedRowsFormat format;
        format.rows = c.rows;
        ImportRunContext context;
        context.Sequencial_Conta_Corrente = 1;
        context.bankCodeText = QStringLiteral("1");
        // Only the second case limits the period. Its row is of 30/11, one day before the period
        // begins, so the run has a row in the file and none to stage.
        if (c.period) {
            context.periodOption = PeriodOption::SomentePeriodo;
            context.initialDate = QDate(2026, 12, 1);
            context.finalDate = QDate(2026, 12, 31);
        }
        const ImportRunResult result = run(format, context);
        if (!c.stops) {
            EXPECT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
            EXPECT_EQ(result.classifiedCount, 1);
            EXPECT_FALSE(result.inconsistencies.isEmpty());
            // A run that hands over leaves its transaction open; it is rolled back here because no
            // review takes it over.
            database.rollback();
            continue;
        }
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped);
        // A stopped run keeps the dialog open, unlike a cancelled one, which closes it.
        EXPECT_FALSE(result.closesDialog());
        EXPECT_EQ(result.messages, QList<ImportMessage>{ImportMessage::information(c.message)});
        EXPECT_EQ(format.noDataAskedWith, 0);
        // The run is over: what it staged is gone.
        EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 0);
        EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 0);
    }
}

TEST_F(ImportRunTest, AFailureInsideTheRunLeavesNoTransactionOpen)
{
    StagedRowsFormat format;
    format.rows = {bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO"),
                   bbRow(QDate(2026, 12, 2), "C", 20, "DEPOSITO EM DINHEIRO")};
    // The index counts from zero, so the second row fails when the first is already staged. That
    // gives the rollback something to undo.
    format.failingRow = 1;
    // The run cleans up but does not swallow the failure: the caller still gets the database
    // error.
    EXPECT_THROW(run(format), db::DbError);
    EXPECT_FALSE(database.inTransaction());
    // The first row went with the rollback.
    EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 0);
}

TEST_F(ImportRunTest, ARefusedFileLeavesTheStagingTablesAsTheyWere)
{
    // Stands for what an earlier run left committed. Its day, 20/11, differs from the day in the
    // refused file so that the two rows can be told apart.
    stageCommitted(bbRow(QDate(2026, 11, 20), "C", 10, "DEPOSITO EM DINHEIRO"));
    StagedRowsFormat format;
    format.rows = {bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO")};
    format.refusal = ImportMessage::error(QStringLiteral("Estrutura do arquivo inválida!"));
    const ImportRunResult result = run(format);
    EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Stopped);
    EXPECT_EQ(result.messages, QList<ImportMessage>{*format.refusal});
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 1);
    // The count of 1 alone would also fit a run that had replaced the old row with the new one;
    // the day shows that the old row is the one still there.
    EXPECT_EQ(dayOf(scalar("SELECT data_lancamento FROM zepra_fin.temp_extrato_bancario")), QDate(2026, 11, 20));
}

TEST_F(ImportRunTest, ThePeriodKeepsTheEntriesOfItsDaysBothIncluded)
{
    StagedRowsFormat format;
    for (int day = 1; day <= 4; ++day)
        format.rows.push_back(bbRow(QDate(2026, 12, day), "C", day, "DEPOSITO EM DINHEIRO"));
    ImportRunContext context;
    context.Sequencial_Conta_Corrente = 1;
    context.bankCodeText = QStringLiteral("1");
    context.periodOption = PeriodOption::SomentePeriodo;
    context.initialDate = QDate(2026, 12, 2);
    context.finalDate = QDate(2026, 12, 3);
    const ImportRunResult result = run(format, context);
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    // Of the days 1 to 4 the first and the last fall out, while 2 and 3, the limits themselves,
    // stay.
    EXPECT_EQ(result.stagedDays, (QList<QDate>{QDate(2026, 12, 2), QDate(2026, 12, 3)}));

    // The option decides: with the whole file the dates are ignored.
    context.periodOption = PeriodOption::TodaMovimentacao;
    // The dates are still set in the context, so the option is the only difference between the two
    // runs.
    EXPECT_EQ(run(format, context).stagedDays.size(), 4);
}

TEST_F(ImportRunTest, ReconciledDaysAreListedOnceInTextOrder)
{
    // Account 1 is reconciled on 03/11/2026 (demo) and open on 05/11/2026.
    addStatement(901, 1, QDate(2026, 1, 2), "C");
    addStatement(902, 1, QDate(2025, 12, 15), "C");
    addStatement(903, 1, QDate(2026, 2, 10), "C");
    addStatement(904, 2, QDate(2026, 11, 5), "C"); // another account
    exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = 7"
         " WHERE historico_correspondente = 'TED ENVIADA'");
    StagedRowsFormat format;
    // 15/12/2025 is staged twice, 05/11 has only an open statement for this account, and 07/11 has
    // none that is reconciled. The list must therefore come to four days out of seven rows.
    format.rows = {
        bbRow(QDate(2025, 12, 15), "C", 1, "DEPOSITO EM DINHEIRO", QStringLiteral("1")),
        bbRow(QDate(2025, 12, 15), "C", 2, "DEPOSITO EM DINHEIRO", QStringLiteral("2")),
        bbRow(QDate(2026, 1, 2), "C", 3, "DEPOSITO EM DINHEIRO"),
        bbRow(QDate(2026, 2, 10), "C", 4, "TED ENVIADA 9"), // a species of the other type: still checked
        bbRow(QDate(2026, 11, 3), "D", 5, "TARIFA PACOTE"),
        bbRow(QDate(2026, 11, 5), "C", 6, "DEPOSITO EM DINHEIRO"),
        bbRow(QDate(2026, 11, 7), "C", 7, "DEPOSITO EM DINHEIRO"),
    };
    const ImportRunResult result = run(format);
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    // A new object finds the days because the list is kept in the database, not in the run that
    // filled it.
    const ReconciledDays::Dias dias = ReconciledDays(database).DiasConciliados();
    EXPECT_TRUE(dias.found);
    // The days are sorted as dd/MM/yyyy text, so the day of the month decides first: 02, 03, 10,
    // 15. The oldest date, in 2025, comes last.
    EXPECT_EQ(dias.text, "02/01/2026,03/11/2026,10/02/2026,15/12/2025");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM zepra.clausula_in WHERE chave = 7").toInt(), 4);

    // The next run starts the list over.
    format.rows = {bbRow(QDate(2026, 11, 7), "C", 7, "DEPOSITO EM DINHEIRO")};
    run(format);
    // The only staged day is not reconciled, so any day found here would be left over from the run
    // before.
    EXPECT_FALSE(ReconciledDays(database).DiasConciliados().found);
}

TEST_F(ImportRunTest, VerificaExtratoConciliadoAddsOnlyAReconciledDayOfTheAccount)
{
    ReconciledDays days(database);
    // The list outlives the object that wrote it, so it is emptied before the days are added one
    // by one.
    days.clear();
    days.VerificaExtratoConciliado(1, QDate(2026, 11, 3)); // reconciled
    days.VerificaExtratoConciliado(1, QDate(2026, 11, 4)); // divergent
    days.VerificaExtratoConciliado(5, QDate(2026, 11, 3)); // no statement
    // Without an account there is no statement to look for: the call adds nothing and does not
    // fail.
    days.VerificaExtratoConciliado(std::nullopt, QDate(2026, 11, 3));
    EXPECT_EQ(days.DiasConciliados().text, "03/11/2026");
}

TEST_F(ImportRunTest, AFormatThatRefusesReconciledDaysCancelsTheRun)
{
    StagedRowsFormat format;
    format.cancels = true;
    // With commits on the way a rollback alone could not undo the staged rows, so the cancelled
    // run has to delete them to leave the tables empty.
    format.commits = true;
    // The first row brings the reconciled day that cancels the run. The second has a history
    // without mapping, so there is an error row to be removed as well.
    format.rows = {bbRow(QDate(2026, 11, 3), "C", 1, "DEPOSITO EM DINHEIRO"),
                   bbRow(QDate(2026, 11, 8), "C", 2, "XPTO")};
    const ImportRunResult result = run(format);
    EXPECT_EQ(result.outcome, ImportRunResult::Outcome::Cancelled);
    // Cancelling closes the dialog, where a stop such as the one for no data leaves it open.
    EXPECT_TRUE(result.closesDialog());
    EXPECT_EQ(result.messages,
              QList<ImportMessage>{ImportMessage::warning(
                  "Processo Cancelado!\n ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) 03/11/2026 "
                  "conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!")});
    EXPECT_FALSE(database.inTransaction());
    // The cancelled run leaves nothing behind, committed rows included.
    EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), 0);
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 0);
}

TEST_F(ImportRunTest, OnlyTheLastStagedDayIsCheckedForAnExistingStatement)
{
    // Account 1 has statements on 04/11/2026 (divergent) and 06/11/2026 (open).
    StagedRowsFormat format;
    // Both days have a statement but only the later one may be reported. That day has two entries
    // and still gets a single error row, which carries the document of the second, B2.
    format.rows = {bbRow(QDate(2026, 11, 4), "C", 1, "DEPOSITO EM DINHEIRO", QStringLiteral("A1")),
                   bbRow(QDate(2026, 11, 6), "C", 2, "DEPOSITO EM DINHEIRO", QStringLiteral("B1")),
                   bbRow(QDate(2026, 11, 6), "C", 3, "DEPOSITO EM DINHEIRO", QStringLiteral("B2"))};
    ImportRunResult result = run(format);
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    EXPECT_EQ(errorRows(), (std::vector<ErrorRow>{
                               {"Já Existe Extrato Bancário para essa Data e Conta!",
                                "Excluir o Extrato existente para a data 06/11/2026 e Conta 12345-6.", "C",
                                QDate(2026, 11, 6), QStringLiteral("B2"), std::nullopt}}));
    EXPECT_EQ(result.inconsistencies.size(), 1);

    // With 20/11 as the last day, which has no statement, 06/11 is no longer reported either. Such
    // earlier days are found by the review's own check over every staged day, not by the run.
    format.rows.push_back(bbRow(QDate(2026, 11, 20), "C", 4, "DEPOSITO EM DINHEIRO"));
    result = run(format);
    // The error row of the first run is gone too: each run starts its errors over.
    EXPECT_TRUE(errorRows().empty());
    EXPECT_TRUE(result.inconsistencies.isEmpty());
}

TEST_F(ImportRunTest, TheRunHandsOverItsRowsAndAnOpenTransaction)
{
    StagedRowsFormat format;
    // The later day is staged first, so the order of the days and of the classified rows below
    // cannot come from the order of the file.
    format.rows = {bbRow(QDate(2026, 12, 2), "D", 5, "TARIFA PACOTE"),
                   bbRow(QDate(2026, 12, 1), "C", 1, "DEPOSITO EM DINHEIRO", QStringLiteral("1")),
                   bbRow(QDate(2026, 12, 1), "C", 2, "DEPOSITO EM DINHEIRO", QStringLiteral("2"))};
    const ImportRunResult result = run(format);
    ASSERT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
    EXPECT_TRUE(result.messages.isEmpty());
    EXPECT_EQ(result.runAccount, 1);
    EXPECT_EQ(result.stagedDays, (QList<QDate>{QDate(2026, 12, 1), QDate(2026, 12, 2)}));
    // The classification stays in the database, in its order, for the review and the recording.
    EXPECT_EQ(result.classifiedCount, 3);
    const std::vector<ClassifiedRow> kept = keptRows();
    // Must be an ASSERT, because the rows are read by index right after it.
    ASSERT_EQ(kept.size(), 3u);
    // The day comes first in the order: both entries of 01/12 stand before the debit of 02/12,
    // which was staged ahead of them.
    EXPECT_EQ(kept[0].numeroDocumento, QStringLiteral("1"));
    EXPECT_EQ(kept[1].numeroDocumento, QStringLiteral("2"));
    EXPECT_EQ(kept[2].dataLancamento, QDate(2026, 12, 2));
    EXPECT_EQ(kept[2].codigoHistoricoBancario, 2);
    // Whoever takes the result over has to end this transaction, as the review does with an edit
    // and other tests here do with a rollback.
    EXPECT_TRUE(database.inTransaction());
}

TEST_F(ImportRunTest, StagedRowsOutliveARollbackWhereTheFormatOrAnErrorRowCommits)
{
    struct Case {
        const char *name;
        bool formatCommits;
        const char *historico;
        // Rows still in the staging table after the rollback, which are the ones committed while
        // the run was going on.
        int stagedAfterRollback;
    } cases[] = {
        {"clean rows of a format that does not commit", false, "DEPOSITO EM DINHEIRO", 0},
        {"clean rows of a format that commits", true, "DEPOSITO EM DINHEIRO", 1},
        {"an error row commits what came before it", false, "XPTO", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case that commits leaves its row behind; without this it could be counted in the next
        // case.
        exec("DELETE FROM zepra_fin.temp_extrato_bancario");
        StagedRowsFormat format;
        format.commits = c.formatCommits;
        format.rows = {bbRow(QDate(2026, 12, 1), "C", 1, QString::fromUtf8(c.historico))};
        ASSERT_EQ(run(format).outcome, ImportRunResult::Outcome::HandedOver);
        // Holds even where the run committed on the way: a transaction is open again at the end,
        // and the rollback needs one.
        ASSERT_TRUE(database.inTransaction());
        database.rollback();
        EXPECT_EQ(count("zepra_fin.temp_extrato_bancario"), c.stagedAfterRollback);
    }
}

TEST(ImportRunContextTest, TheDialogChecksComeInItsOrder)
{
    // These tests use TEST without the database fixture, as the checks of the context need only
    // its own fields and the file system.
    ImportRunContext context;
    context.filePath = QStringLiteral(ZEPRA_IMPORT_FIXTURES "/cnab240-bb.ret");
    EXPECT_EQ(context.checkBeforeRun(), std::nullopt);

    context.periodOption = PeriodOption::SomentePeriodo;
    context.initialDate = QDate(2026, 12, 2);
    // First and last day may be the same, which gives a period of one day.
    context.finalDate = QDate(2026, 12, 2);
    EXPECT_EQ(context.checkBeforeRun(), std::nullopt);

    context.finalDate = QDate(2026, 12, 1);
    // Two things are now wrong at once, the reversed dates and the blank path. The message about
    // the dates shows which check comes first.
    context.filePath = QStringLiteral("  ");
    EXPECT_EQ(context.checkBeforeRun(),
              ImportMessage::error(
                  "ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique."));
    // The dates are still reversed but no longer count, since the whole file is asked for. The
    // path of two spaces is treated as no path at all.
    context.periodOption = PeriodOption::TodaMovimentacao;
    EXPECT_EQ(context.checkBeforeRun(),
              ImportMessage::error("É necessário informar um arquivo para ser importado !"));
    context.filePath = QStringLiteral(ZEPRA_IMPORT_FIXTURES "/nao-existe.ret");
    EXPECT_EQ(context.checkBeforeRun(), ImportMessage::error("Arquivo Inexistente !"));
    // The fixture folder exists but is not a file, and it gets the same answer as a missing path.
    context.filePath = QStringLiteral(ZEPRA_IMPORT_FIXTURES);
    EXPECT_EQ(context.checkBeforeRun(), ImportMessage::error("Arquivo Inexistente !"));
}

// Only a regular file (or a link to one) is read; a pipe or a device is
// told for what it is, and neither the check nor the reading opens one (a
// pipe would wait for a writer).
TEST(ImportRunContextTest, OnlyARegularFileIsRead)
{
    const QString original = QStringLiteral(ZEPRA_IMPORT_FIXTURES "/cnab240-bb.ret");
    const zepra::test::PathKinds kinds(original);
    for (const zepra::test::PathKind &kind : kinds.all()) {
        SCOPED_TRACE(kind.name);
        ImportRunContext context;
        context.filePath = kind.path;
        // The check and the reading word a missing file differently: the check has its short fixed
        // text, the reading names the path. For a path that is not a regular file both say the
        // same.
        const ImportMessage notThere = ImportMessage::error(
            QStringLiteral("O arquivo %1 não foi encontrado. Verifique o caminho informado.").arg(kind.path));
        const ImportMessage notRegular =
            ImportMessage::error(QStringLiteral("O caminho informado não é um arquivo comum."));
        switch (kind.is) {
        case zepra::test::PathKind::Is::Regular:
            EXPECT_EQ(context.checkBeforeRun(), std::nullopt);
            EXPECT_EQ(context.readFile(), std::nullopt);
            // Compared with the size of the original, so a link must deliver the bytes of the file
            // it points to.
            EXPECT_EQ(context.fileBytes.size(), QFileInfo(original).size());
            break;
        case zepra::test::PathKind::Is::NotRegular:
            EXPECT_EQ(context.checkBeforeRun(), notRegular);
            EXPECT_EQ(context.readFile(), notRegular);
            break;
        case zepra::test::PathKind::Is::Missing:
            EXPECT_EQ(context.checkBeforeRun(), ImportMessage::error("Arquivo Inexistente !"));
            EXPECT_EQ(context.readFile(), notThere);
            break;
        }
        // The flag is set only by a reading that worked; in the other two kinds the message is the
        // only result.
        EXPECT_EQ(context.fileRead, kind.is == zepra::test::PathKind::Is::Regular);
    }
}

TEST(ImportRunContextTest, AFileLargerThanTheLimitIsRefusedBeforeItIsRead)
{
    // The folder and the file in it are deleted when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grande.ret"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length to 3,670,016 bytes without writing them, which is enough because the check
    // goes by the size.
    ASSERT_TRUE(file.resize(3 * 1024 * 1024 + 512 * 1024)); // 3,5 MB, sparse
    file.close();

    ImportRunContext context;
    context.filePath = path;
    EXPECT_EQ(context.maxFileBytes, kDefaultMaxImportFileBytes);
    EXPECT_EQ(context.checkBeforeRun(), std::nullopt) << "the default limit is generous";
    // The limit itself is still allowed: 3,670,016 bytes pass at a limit of 3,670,016 and are
    // refused at 3,670,015.
    const struct {
        qint64 limit;
        bool refused;
    } cases[] = {{3 * 1024 * 1024 + 512 * 1024, false}, {3 * 1024 * 1024 + 512 * 1024 - 1, true}, {1024 * 1024, true}};
    for (const auto &c : cases) {
        context.maxFileBytes = c.limit;
        const std::optional<ImportMessage> message = context.checkBeforeRun();
        EXPECT_EQ(message.has_value(), c.refused) << c.limit;
        // Reading applies the same limit.
        EXPECT_EQ(context.readFile(), message) << c.limit;
        EXPECT_EQ(context.fileRead, !c.refused) << c.limit;
        // The context is shared by the cases and the first one reads the file, so a refused
        // reading must also drop the bytes and the flag of the reading before it.
        EXPECT_EQ(context.fileBytes.size(), c.refused ? 0 : 3 * 1024 * 1024 + 512 * 1024) << c.limit;
        // The sizes are shown with one decimal and a comma: 3,670,016 / 1,048,576 gives 3,5 and
        // the limit of 1,048,576 gives 1,0.
        if (message && c.limit == 1024 * 1024)
            EXPECT_EQ(*message, ImportMessage::error(QStringLiteral(
                                    "O arquivo tem 3,5 MB, mais que o limite de 1,0 MB para importação. Verifique se "
                                    "é o extrato certo ou aumente o limite nas configurações.")));
    }
    // The earlier checks still come first.
    context.filePath = QStringLiteral(ZEPRA_IMPORT_FIXTURES "/nao-existe.ret");
    EXPECT_EQ(context.checkBeforeRun(), ImportMessage::error("Arquivo Inexistente !"));
}

TEST(ImportPeriodTest, TheWholeFileRunsFrom1890To2300)
{
    ImportRunContext context;
    // The dates are set although the option is left at its default, to show that the whole file
    // does not use them.
    context.initialDate = QDate(2026, 12, 2);
    context.finalDate = QDate(2026, 12, 3);
    ImportPeriod period = ImportPeriod::of(context);
    EXPECT_EQ(period.first, QDate(1890, 1, 1));
    EXPECT_EQ(period.last, QDate(2300, 1, 1));
    // The last day belongs to the period and the one after it does not; at the other end
    // 31/12/1889 is the first day left out.
    EXPECT_TRUE(period.contains(QDate(2300, 1, 1)));
    EXPECT_FALSE(period.contains(QDate(2300, 1, 2)));
    EXPECT_FALSE(period.contains(QDate(1889, 12, 31)));

    context.periodOption = PeriodOption::SomentePeriodo;
    // The period is made again from the context after the option changes, and now takes the dates
    // that were ignored above.
    period = ImportPeriod::of(context);
    EXPECT_TRUE(period.contains(QDate(2026, 12, 2)));
    EXPECT_TRUE(period.contains(QDate(2026, 12, 3)));
    EXPECT_FALSE(period.contains(QDate(2026, 12, 4)));
}

} // namespace
