// The review's engine: the staged entries per day with their marks, the
// totals, the history edit validated again, and the statements that
// already exist for a staged day.
#include "ImportTestSupport.h"

#include "src/import/ImportRecording.h"
#include "src/import/ImportReview.h"
#include "src/import/ReconciledDays.h"

using namespace zepra;
using namespace zepra::import;
using namespace zepra::import::test;

namespace {

// Fixture whose tests stage rows through a real run and then question the review that took the
// result over. The review, the helpers below and the direct counts all go through the one
// inherited connection, so they also see what the run's open transaction has not committed yet.
class ImportReviewTest : public ImportDbTest {
protected:
    // Runs the rows through the import and moves the result into a review, the way a finished run
    // reaches the user. The outcome is checked with EXPECT because ASSERT returns without a value
    // and cannot be used in a function that returns one; a run that stopped is told here and the
    // test goes on.
    ImportReview handOver(const std::vector<StagingRow> &rows)
    {
        StagedRowsFormat format;
        format.rows = rows;
        ImportRunResult result = run(format);
        EXPECT_EQ(result.outcome, ImportRunResult::Outcome::HandedOver);
        ImportReview review(database, QStringLiteral("1"), 1);
        review.takeOver(std::move(result));
        return review;
    }

    // "history|document|type text|amount|mark"
    static QStringList lines(const std::vector<ReviewEntry> &entries)
    {
        // A missing history or document is written as the word null, so it differs from an empty
        // text. A debit of 5 without document becomes "TARIFA AVULSA|null|Débito|5.00|N".
        QStringList lines;
        for (const ReviewEntry &e : entries)
            lines << QStringList{e.historico.value_or("null"), e.numeroDocumento.value_or("null"), e.descTipo,
                                 e.valor.toString(), e.inconsistencia}
                         .join(QLatin1Char('|'));
        return lines;
    }

    QStringList stagedHistories()
    {
        // The list is sorted by amount, so a test that compares it gives its rows different
        // amounts to know each one's place. A null document reads as an empty text here, which is
        // why a row without one shows two bars in a row.
        QStringList histories;
        db::forEachRow(database,
                       "SELECT historico, numero_documento, valor FROM zepra_fin.temp_extrato_bancario ORDER BY valor", {},
                       [&](const QSqlQuery &q) {
                           // Two fixed decimals keep the text the same however the driver hands
                           // the number over, 10 or 10.00.
                           histories << q.value(0).toString() + "|" + q.value(1).toString() + "|"
                                   + QString::number(q.value(2).toDouble(), 'f', 2);
                       });
        return histories;
    }
};

TEST_F(ImportReviewTest, EntriesOfEachDayWithTheirMarksAndTheTotals)
{
    // The mapping has to change before the run, since the classification is made during it. Only
    // the credit side is affected: the 30.00 debit of the same mapping stays clean and the 9.00
    // credit is marked.
    exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = 7"
         " WHERE historico_correspondente = 'TED ENVIADA'");
    ImportReview review = handOver({
        bbRow(QDate(2026, 12, 1), "C", 100, "DEPOSITO EM DINHEIRO", QStringLiteral("2")),
        bbRow(QDate(2026, 12, 1), "C", 50, "SEM CADASTRO", QStringLiteral("2")),
        // Staged in lower case, its error rows carry the upper case text.
        bbRow(QDate(2026, 12, 1), "C", 20, "sem cadastro", QStringLiteral("3")),
        bbRow(QDate(2026, 12, 2), "D", 30, "TED ENVIADA 77", QStringLiteral("77")),
        // Its mapping's credit side is a debit species: kept and told.
        bbRow(QDate(2026, 12, 2), "C", 9, "TED ENVIADA 9", QStringLiteral("9")),
    });
    EXPECT_EQ(review.days(), (QList<QDate>{QDate(2026, 12, 1), QDate(2026, 12, 2)}));
    // The two unmapped histories get different marks: the one staged in upper case, like the text
    // of its error rows, gets E, and the one staged in lower case gets I. Both block the
    // recording.
    EXPECT_EQ(lines(review.AbreMovimento(QDate(2026, 12, 1))),
              (QStringList{"DEPOSITO EM DINHEIRO|2|Crédito|100.00|N", "SEM CADASTRO|2|Crédito|50.00|E",
                           "sem cadastro|3|Crédito|20.00|I"}));
    EXPECT_EQ(lines(review.AbreMovimento(QDate(2026, 12, 2))),
              (QStringList{"TED ENVIADA 77|77|Débito|30.00|N", "TED ENVIADA 9|9|Crédito|9.00|E"}));
    // A day with nothing staged gives an empty list, not an error.
    EXPECT_TRUE(review.AbreMovimento(QDate(2026, 12, 3)).empty());

    const ReviewTotals totals = review.totals();
    // The totals run over both days and count marked entries too: the credits are 100 + 50 + 20 +
    // 9 = 179 and the single debit is 30.
    EXPECT_EQ(totals.qtdeLancamento, 5);
    EXPECT_EQ(totals.totalDebito, brl(30));
    EXPECT_EQ(totals.totalCredito, brl(179));

    // The marked rows are classified and kept as well. The two entries of document 2 stay apart
    // because their histories differ; entries that agree in day, document and history are summed,
    // as the edit test below shows.
    EXPECT_EQ(keptRows().size(), 5u);
    EXPECT_FALSE(review.canRecord());
}

// A row is red when an inconsistency names it by day, document and
// history: entries without a document (bank fees, mostly) and entries
// whose history has a mapping but nothing on their side included, and no
// other entry of the same day and document.
TEST_F(ImportReviewTest, EveryEntryAnInconsistencyNamesIsRed)
{
    // "TARIFA" credits as 2, a debit species.
    exec("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = 2"
         " WHERE id_historico_conciliacao_extrato = 2");
    const QDate day(2026, 12, 1);
    // All the rows share one day, so only document and history can tell the entries apart.
    // Document 5 is used twice, by a debit that must be red and a credit that must not be, which a
    // match on day and document alone would get wrong.
    ImportReview review = handOver({
        // Without document: no mapping; mapped and clean; species of the other type.
        bbRow(day, "D", 5, "TARIFA AVULSA"),
        bbRow(day, "D", 6, "SEM CADASTRO"),
        bbRow(day, "D", 7, "TARIFA PACOTE SERVICOS"),
        bbRow(day, "C", 8, "TARIFA ESTORNO"),
        // The exact mapping has no debit side; the beginning has none either.
        bbRow(day, "D", 30, "DEPOSITO EM DINHEIRO", QStringLiteral("5")),
        bbRow(day, "D", 40, "TED RECEBIDA 9", QStringLiteral("9")),
        // Clean, with the document of an entry that is not.
        bbRow(day, "C", 100, "TED RECEBIDA 5", QStringLiteral("5")),
    });
    // The entries come sorted by history, not in the order they were staged: the 30.00 debit was
    // the fifth row and is listed first.
    EXPECT_EQ(lines(review.AbreMovimento(day)),
              (QStringList{"DEPOSITO EM DINHEIRO|5|Débito|30.00|E",
                           "SEM CADASTRO|null|Débito|6.00|E", "TARIFA AVULSA|null|Débito|5.00|N",
                           "TARIFA ESTORNO|null|Crédito|8.00|E", "TARIFA PACOTE SERVICOS|null|Débito|7.00|N",
                           "TED RECEBIDA 5|5|Crédito|100.00|N", "TED RECEBIDA 9|9|Débito|40.00|E"}));
    EXPECT_FALSE(review.canRecord());

    // Every entry an error row names is red.
    const std::vector<ReviewEntry> entries = review.AbreMovimento(day);
    // The same rule is checked from the other side: for each error row that carries a history, the
    // entry it names is looked up and must not be marked N. Error rows without a history cannot
    // name an entry and are left out by the query.
    db::forEachRow(database,
                   "SELECT data_movimento, numero_documento, historico FROM zepra_fin.temp_erro_extrato_bancario"
                   " WHERE historico IS NOT NULL",
                   {}, [&](const QSqlQuery &q) {
                       // Kept as an optional so that a null document equals an entry's missing
                       // document; two empty optionals compare equal. Read as plain text, the fees
                       // without document would not be found.
                       const std::optional<QString> document = textOf(q.value(1));
                       const QString history = q.value(2).toString();
                       SCOPED_TRACE(history.toStdString());
                       EXPECT_EQ(dayOf(q.value(0)), day);
                       // The error row's history is in upper case, so the entry's own text is
                       // raised before the two are compared.
                       const auto named = std::find_if(entries.begin(), entries.end(), [&](const ReviewEntry &e) {
                           return e.numeroDocumento == document && e.historico.value_or(QString()).toUpper() == history;
                       });
                       // Guards the dereference on the next line. ASSERT leaves only the lambda,
                       // so the remaining error rows are still visited.
                       ASSERT_NE(named, entries.end());
                       EXPECT_NE(named->inconsistencia, "N");
                   });
}

TEST_F(ImportReviewTest, AHistoryEditChangesEveryMatchingRowAndValidatesAgain)
{
    // The first two rows are the target of the edit. The third differs from them in document, the
    // fourth in day and the fifth in both, so an edit that ignored one of these keys would change
    // too many rows.
    ImportReview review = handOver({
        bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO DINHEIRO", QStringLiteral("7")),
        bbRow(QDate(2026, 12, 1), "C", 15, "DEPOSITO DINHEIRO", QStringLiteral("7")),
        bbRow(QDate(2026, 12, 1), "C", 20, "DEPOSITO DINHEIRO", QStringLiteral("8")),
        bbRow(QDate(2026, 12, 2), "C", 30, "DEPOSITO DINHEIRO", QStringLiteral("7")),
        bbRow(QDate(2026, 12, 2), "C", 40, "DEPOSITO DINHEIRO"),
    });
    ASSERT_FALSE(review.canRecord());
    const int errorsBefore = count("zepra_fin.temp_erro_extrato_bancario");

    HistoryEdit edit{QDate(2026, 12, 1), QStringLiteral("7"), QStringLiteral("DEPOSITO DINHEIRO"), 12345, 1,
                     QStringLiteral("DEPOSITO EM DINHEIRO")};
    // The result is the number of staged rows changed: the 10.00 and the 15.00, which share day,
    // document and old history.
    EXPECT_EQ(review.applyHistoryEdit(edit), 2);
    // The run handed over an open transaction; the edit ends it, so the correction does not hang
    // on a later commit.
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(stagedHistories(), (QStringList{"DEPOSITO EM DINHEIRO|7|10.00", "DEPOSITO EM DINHEIRO|7|15.00",
                                              "DEPOSITO DINHEIRO|8|20.00", "DEPOSITO DINHEIRO|7|30.00",
                                              "DEPOSITO DINHEIRO||40.00"}));
    // Kinds H and E of the corrected entry are gone; the others stay.
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), errorsBefore - 2);
    // Three uncorrected entries still have error rows. That alone blocks the recording but gives
    // no validation message, which is kept for a validation that stops or an edit that is refused.
    EXPECT_FALSE(review.canRecord());
    EXPECT_FALSE(review.validationMessage().has_value());

    // A row without document is matched by its missing document.
    edit.dataLancamento = QDate(2026, 12, 2);
    edit.numeroDocumento.reset();
    EXPECT_EQ(review.applyHistoryEdit(edit), 1);
    // The edit is used again with only day and document changed, until the last two unmapped
    // entries are corrected. The recording opens only after the last of them.
    for (const auto &[day, document] : {std::pair{QDate(2026, 12, 1), "8"}, std::pair{QDate(2026, 12, 2), "7"}}) {
        edit.dataLancamento = day;
        edit.numeroDocumento = QString::fromLatin1(document);
        EXPECT_EQ(review.applyHistoryEdit(edit), 1);
    }
    EXPECT_TRUE(review.canRecord());
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), 0);
    // The recording reads the classification of the last validation.
    const std::vector<ClassifiedRow> kept = keptRows();
    // Five staged rows give four classified ones. The 10.00 and 15.00 of document 7 on 01/12
    // become one row of 25, while document 7 of 02/12 stays a row of its own because its day
    // differs.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept.front().valor, brl(25)); // the two entries of document 7, summed
    EXPECT_EQ(kept.front().codigoHistoricoBancario, 1);
}

TEST_F(ImportReviewTest, TheValidationAfterAnEditStopsOnReconciledDaysAndKeepsTheLastDaysStatement)
{
    struct Case {
        const char *name;
        QDate day;
        bool stops;
        QList<Inconsistency> inconsistencies;
    } cases[] = {
        {"reconciled statement on the day", QDate(2026, 11, 3), true,
         {{"Já Existe Extrato Bancário para essa Data e Conta!", "Excluir o Extrato existente para a data 03/11/2026 e Conta 12345-6.", "Conta"}}},
        {"open statement on the last day", QDate(2026, 11, 6), false,
         {{"Já Existe Extrato Bancário para essa Data e Conta!", "Excluir o Extrato existente para a data 06/11/2026 e Conta 12345-6.", "Conta"}}},
    };
    // Both days already have a statement, but only the reconciled one stops the validation. The
    // open one lets it finish and shows up as an inconsistency.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The history is staged without a mapping so that there is something to correct. Once the
        // edit has cleared that, whatever the review still reports comes from the statement on the
        // day.
        ImportReview review = handOver({bbRow(c.day, "C", 10, "DEPOSITO DINHEIRO", QStringLiteral("1"))});
        review.applyHistoryEdit({c.day, QStringLiteral("1"), QStringLiteral("DEPOSITO DINHEIRO"), 12345, 1,
                                 QStringLiteral("DEPOSITO EM DINHEIRO")});
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(review.validationMessage().has_value(), c.stops);
        // Stopped or not, Grava would refuse: the review does not offer it.
        EXPECT_FALSE(review.canRecord());
        if (c.stops) {
            EXPECT_EQ(*review.validationMessage(),
                      ImportMessage::warning("Processo Cancelado!\n ATENÇÃO: este arquivo contem lançamentos do(s) "
                                             "dia(s) 03/11/2026 conciliado(s). É Necessário Desfazer a Conciliação "
                                             "Manualmente. Por favor verifique!"));
            // Message and list exclude each other here: the stopped validation leaves the message
            // and an empty list, the finished one leaves the list and no message.
            EXPECT_TRUE(review.inconsistencies().isEmpty());
        } else {
            EXPECT_EQ(review.inconsistencies(), c.inconsistencies);
        }
    }
}

TEST_F(ImportReviewTest, EveryStagedDayIsCheckedForAnExistingStatement)
{
    struct Case {
        const char *name;
        QList<QDate> days;
        // The day the message has to name, or empty when the check has to stay silent. With
        // statements on 04/11 and 05/11 the earlier day is named.
        std::optional<QDate> found;
    } cases[] = {
        {"no statement", {QDate(2026, 12, 1), QDate(2026, 12, 2)}, std::nullopt},
        {"the first of two days", {QDate(2026, 11, 5), QDate(2026, 12, 1)}, QDate(2026, 11, 5)},
        {"the earliest of several", {QDate(2026, 11, 4), QDate(2026, 11, 5)}, QDate(2026, 11, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<StagingRow> rows;
        for (const QDate &day : c.days)
            rows.push_back(bbRow(day, "C", 10, "DEPOSITO EM DINHEIRO"));
        // The returned review is dropped on purpose: the check below is static and gets only the
        // connection and the account, so the staged rows in the database are all it needs from the
        // run.
        handOver(rows);
        const std::optional<ImportMessage> message = ImportReview::VerificaExtratoImportado(database, 1);
        EXPECT_EQ(message.has_value(), c.found.has_value());
        if (c.found) {
            EXPECT_EQ(*message, ImportReview::existingStatementMessage(*c.found));
        }
        // Another account's statement of the day does not count.
        EXPECT_FALSE(ImportReview::VerificaExtratoImportado(database, 3).has_value());
    }
}

// What blocks the recording is one look: the review offers Grava exactly
// when Grava's own check lets it write, and both say the same.
TEST_F(ImportReviewTest, TheReviewOffersGravaExactlyWhenGravasCheckLetsItWrite)
{
    using Reason = RecordingBlock::Reason;
    // A blocked case always has a status text, but a message only when days stand in the way;
    // inconsistencies alone give the status and no message.
    struct Case {
        const char *name;
        std::vector<StagingRow> rows;
        std::optional<Reason> reason;
        std::optional<ImportMessage> message;
        QString status;
    } cases[] = {
        {"nothing in the way",
         {bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO"), bbRow(QDate(2026, 12, 2), "D", 5, "TARIFA PACOTE")},
         std::nullopt, std::nullopt, {}},
        // The last day has no statement, so no inconsistency names it.
        {"a reconciled day that is not the last",
         {bbRow(QDate(2026, 11, 3), "C", 10, "DEPOSITO EM DINHEIRO"), bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO")},
         Reason::ReconciledDays, ReconciledDays::cancellationMessage(QStringLiteral("03/11/2026")),
         "O extrato não pode ser gravado: o(s) dia(s) 03/11/2026 já tem(têm) extrato conciliado nesta Conta Corrente. "
         "Desfaça a conciliação no Extrato Bancário e importe o arquivo novamente."},
        {"a statement on a day that is not the last",
         {bbRow(QDate(2026, 11, 5), "C", 10, "DEPOSITO EM DINHEIRO"), bbRow(QDate(2026, 12, 1), "C", 10, "DEPOSITO EM DINHEIRO")},
         Reason::ExistingStatement, ImportReview::existingStatementMessage(QDate(2026, 11, 5)),
         "O extrato não pode ser gravado: já existe um extrato na data 05/11/2026 nesta Conta Corrente. Exclua-o no "
         "Extrato Bancário e importe o arquivo novamente."},
        {"inconsistencies only", {bbRow(QDate(2026, 12, 1), "C", 10, "SEM CADASTRO")}, Reason::Inconsistencies,
         std::nullopt, "Extrato Importado com Inconsistências! Por favor verifique!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportReview review = handOver(c.rows);
        // The list of inconsistencies is empty for the reconciled day and for the existing
        // statement too, so an empty list does not mean that the recording is free. That is why
        // the review has to ask for the block and cannot go by its list.
        EXPECT_EQ(review.inconsistencies().isEmpty(), c.reason != Reason::Inconsistencies);
        const std::optional<RecordingBlock> block = ImportReview::blockOf(database);
        // Both ASSERTs in this loop protect the dereferences further down, where the block and the
        // refusal are read without another test.
        ASSERT_EQ(block.has_value(), c.reason.has_value());
        EXPECT_EQ(review.canRecord(), !c.reason.has_value());
        // Only the check is called, so nothing is recorded. It returns nothing when the way is
        // free and a Blocked result otherwise.
        const std::optional<RecordingResult> refused = ImportRecording(database, {}).check();
        ASSERT_EQ(refused.has_value(), c.reason.has_value());
        if (!block)
            continue;
        EXPECT_EQ(block->reason, *c.reason);
        EXPECT_EQ(block->message, c.message);
        EXPECT_EQ(block->status, c.status);
        EXPECT_EQ(refused->outcome, RecordingResult::Outcome::Blocked);
        EXPECT_EQ(refused->messages, c.message ? QList<ImportMessage>{*c.message} : QList<ImportMessage>{});
    }
}

// A correction longer than the history column is refused with the limit,
// before the database says it in its own words; one that fits goes in.
TEST_F(ImportReviewTest, AHistoryLongerThanItsColumnIsRefusedBeforeTheDatabase)
{
    ImportReview review = handOver({bbRow(QDate(2026, 12, 1), "C", 10, "SEM CADASTRO", QStringLiteral("7"))});
    const int errorsBefore = count("zepra_fin.temp_erro_extrato_bancario");
    // One character over the limit of 255; the edit further down uses exactly 255 and goes in.
    HistoryEdit edit{QDate(2026, 12, 1), QStringLiteral("7"), QStringLiteral("SEM CADASTRO"), 12345, 1, QString(256, 'X')};
    // Starts at a value no edit returns, so a call that threw cannot pass for one that changed 0
    // rows.
    int changed = -1;
    EXPECT_NO_THROW(changed = review.applyHistoryEdit(edit));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(review.validationMessage(),
              ImportMessage::error("O histórico aceita no máximo 255 caracteres e o texto informado tem 256. Encurte o "
                                   "histórico e clique em Alterar novamente."));
    // The refusal comes before anything is written: the staged history is the old one and the
    // error rows are as many as before.
    EXPECT_EQ(stagedHistories(), QStringList{"SEM CADASTRO|7|10.00"});
    EXPECT_EQ(count("zepra_fin.temp_erro_extrato_bancario"), errorsBefore);

    edit.historicoNovo = QString(255, 'X');
    EXPECT_EQ(review.applyHistoryEdit(edit), 1);
    // An edit that goes in also clears the message the refused one left.
    EXPECT_FALSE(review.validationMessage().has_value());
    EXPECT_EQ(stagedHistories(), QStringList{QString(255, 'X') + "|7|10.00"});
}

} // namespace
