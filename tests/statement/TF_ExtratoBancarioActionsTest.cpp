/*
 * Drives the statement screen through its own buttons, rows and edits, then checks the result on
 * the screen and, where a command writes, in the database through committed(). Most tests start
 * from showNovemberOfBbCentro(), whose list has four rows, pick a row with clickRow and click a
 * command. What a command will ask or open has to be arranged before the click: answers are queued
 * in ScriptedDialogs, and windows are handled by a callback that runs while the click has not yet
 * returned. Failures raised by the screen collect in the fixture's errors, so a test that expects
 * none checks that list before it looks at the data.
 */
#include "StatementScreenFixture.h"

#include "src/framework/TF_Relatorio_Default5.h"

#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Field.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/platform/report/ReportDevices.h"
#include "src/platform/ui/DBDateEdit.h"
#include "src/platform/ui/DBEdit.h"
#include "src/platform/ui/DBLookupComboBox.h"
#include "src/platform/ui/DBRadioGroup.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/statement/ExtratoBancarioList.h"
#include "src/statement/TF_ExtratoBancarioDetalhe.h"
#include "src/statement/TF_ExtratoBancarioRelatorio.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <vector>
#include <iterator>

using namespace zepra;
using namespace zepra::statement;

namespace {

const QString kDesfazerConciliacao = QString::fromUtf8("Deseja desfazer a conciliação?");

// A count gives one row whether or not the statement exists, so a deleted statement reads as 0 and
// not as an empty result.
QString statementCount(int id)
{
    return QString("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = %1").arg(id);
}

// The entries are counted apart from their statement, so a test can tell a complete removal from
// one that left entries behind or took only the entries.
QString entryCount(int id)
{
    return QString("SELECT COUNT(*) FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = %1").arg(id);
}

} // namespace

TEST_F(StatementScreen, NewStatementThroughTheEditorIsYesterdayOpenAndManual)
{
    ui::ScriptedDialogs dialogs;
    // Yesterday is counted from the date DataServidor gives for the database, not from the clock
    // of the machine running the test, so the two may differ without breaking the comparison.
    const QDate yesterday = host::DataServidor(database).date().addDays(-1);
    // The period runs from three days before the expected day to one day after it. The new
    // statement therefore falls inside it, and as the list is empty beforehand, row 0 after the
    // reload can only be the new one.
    screen->AdrockDateTimeEdit1->setDate(yesterday.addDays(-3));
    screen->AdrockDateTimeEdit2->setDate(yesterday.addDays(1));
    typeAccount("13004567"); // Santander Cobrança, no statement in those days
    ASSERT_TRUE(screen->B_Novo->isEnabled());
    ASSERT_EQ(rowCount(), 0);

    TF_ExtratoBancarioDetalhe &editor = *screen->F_ExtratoBancarioDetalhe;
    double newId = 0;
    // Set up before B_Novo is clicked, because these checks run while the editor is open. If the
    // callback never ran, newId would stay 0 and the check against 9 further down would fail.
    whenShown(editor, [&] {
        EXPECT_EQ(editor.DBText1->text(), "13004567");
        EXPECT_EQ(editor.DBText2->text(), QString::fromUtf8("Santander Cobrança"));
        EXPECT_EQ(editor.AdrockDBDateTimeEdit1->date(), yesterday);
        EXPECT_EQ(editor.AdrockDBRadioGroup1->itemIndex(), 0) << "Aberto";
        EXPECT_EQ(screen->lista().MainTable.fieldByName("ORIGEM").asString(), "M");
        // The record already has its key before it is saved. It is kept here so that the written
        // row can be looked up once the editor is gone.
        newId = screen->lista().MainTable.fieldByName("ID_EXTRATO_BANCARIO").asFloat();
        editor.B_Grava->click();
    });
    screen->B_Novo->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(dialogs.messages().empty());

    // Written for every session with the sequence's key, and listed.
    EXPECT_GT(newId, 9.0) << "a key of the sequence, after the demo's";
    // newId is a double, and arg's default format writes a whole number such as 10 without
    // decimals, so it can be compared with the key in the query.
    const QString where = QString(" FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = %1").arg(newId);
    EXPECT_EQ(committed("SELECT sequencial_conta_corrente" + where).toDouble(), 3.0);
    EXPECT_EQ(committed("SELECT data_movimento" + where).toDate(), yesterday);
    EXPECT_EQ(committed("SELECT situacao" + where).toString(), "A");
    EXPECT_EQ(committed("SELECT origem" + where).toString(), "M");
    ASSERT_EQ(rowCount(), 1) << "the list is reloaded";
    EXPECT_EQ(cell(0, 0), "Manual");
    EXPECT_EQ(cell(0, 5), "Aberto");
    EXPECT_EQ(cell(0, 2), "0");
}

TEST_F(StatementScreen, UndoImportAsksThenRemovesTheImportedStatement)
{
    const struct {
        const char *name;
        ui::Dialogs::Button answer;
        bool removed;
    } cases[] = {
        {"declined", ui::Dialogs::No, false},
        {"accepted", ui::Dialogs::Yes, true},
    };
    // Counted once before the cases, as the declined one must leave exactly this number. It must
    // be above zero, or finding no entries after the removal would prove nothing.
    const int entries = committed(entryCount(3)).toInt();
    ASSERT_GT(entries, 0);
    // The declined case has to come first: it leaves statement 3 in place for the accepted one,
    // which removes it for good.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showNovemberOfBbCentro();
        ASSERT_EQ(rowCount(), 4);
        // Another row is clicked first, so the click on row 2 is a real change of row whichever
        // row was current after the load.
        clickRow(3);
        clickRow(2); // 05/11/2026, open, imported
        // The same button imports or undoes an import depending on the row, so its caption is
        // checked before the click to be sure which command will run.
        ASSERT_EQ(screen->B_Importar->text(), "Desfazer I&mportar");

        ui::ScriptedDialogs dialogs;
        dialogs.queueAnswer(c.answer);
        screen->B_Importar->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        // Accepting gives two messages, the question and the closing notice; declining gives the
        // question alone. The size is asserted first because the checks below index into the list.
        ASSERT_EQ(dialogs.messages().size(), c.removed ? 2u : 1u);
        EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Confirmation);
        EXPECT_EQ(dialogs.messages()[0].text,
                  QString::fromUtf8("Deseja desfazer a importação do arquivo de extrato bancário do dia : 05/11/2026 ?"));
        if (c.removed) {
            EXPECT_EQ(dialogs.messages()[1].kind, ui::Dialogs::Kind::Information);
            EXPECT_EQ(dialogs.messages()[1].text, QString::fromUtf8("Exclusão do extrato bancário concluído! "));
        }
        // Holds on both paths: a transaction left open after a refusal or a removal would carry
        // over into the next case.
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(committed(statementCount(3)).toInt(), c.removed ? 0 : 1);
        EXPECT_EQ(committed(entryCount(3)).toInt(), c.removed ? 0 : entries);
        EXPECT_EQ(rowCount(), c.removed ? 3 : 4);
    }
}

TEST_F(StatementScreen, UndoImportRefusedByTheServerKeepsTheStatement)
{
    showNovemberOfBbCentro();
    clickRow(3);
    clickRow(2); // imported and open when the list was read
    ASSERT_EQ(screen->B_Importar->text(), "Desfazer I&mportar");
    // Meanwhile another session reconciles it.
    {
        // The change is made on a connection of its own, which is detached before the screen acts.
        // The screen does not reload in between, so it still holds the statement as open and goes
        // on offering the undo.
        db::Database other{"Reconciler"};
        other.attach(testDb.openAnotherConnection());
        other.execute("UPDATE zepra_fin.extrato_bancario SET situacao = 'C' WHERE id_extrato_bancario = 3");
        other.detach();
    }
    ui::ScriptedDialogs dialogs;
    dialogs.queueAnswer(ui::Dialogs::Yes);
    screen->B_Importar->click();

    // The user has answered yes by now, so the refusal arrives as an error and not as a message
    // box. The statement and its entries must both survive it, with no transaction left open.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains("conciliado")) << errors.front().toStdString();
    EXPECT_EQ(dialogs.messages().size(), 1u) << "no message of success";
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(committed(statementCount(3)).toInt(), 1);
    EXPECT_GT(committed(entryCount(3)).toInt(), 0);
    EXPECT_EQ(rowCount(), 4);
}

TEST_F(StatementScreen, UndoReconciliationAsksThenReopensTheStatement)
{
    // The row is the position in the list and the id is the key in the table: row 1 is statement
    // 2, row 0 is statement 1. Declining comes before accepting on statement 2, since accepting
    // turns its D into A and the check of the state before would then fail.
    const struct {
        const char *name;
        int row, id;
        QString before;
        ui::Dialogs::Button answer;
        bool reopened;
    } cases[] = {
        {"divergent, declined", 1, 2, "D", ui::Dialogs::No, false},
        {"divergent, accepted", 1, 2, "D", ui::Dialogs::Yes, true},
        {"reconciled, accepted", 0, 1, "C", ui::Dialogs::Yes, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        showNovemberOfBbCentro();
        clickRow(3);
        clickRow(c.row);
        ASSERT_TRUE(screen->B_DesfazerConciliacao->isEnabled());
        const QString situacao =
            QString("SELECT situacao FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = %1").arg(c.id);
        ASSERT_EQ(committed(situacao).toString(), c.before);

        ui::ScriptedDialogs dialogs;
        dialogs.queueAnswer(c.answer);
        screen->B_DesfazerConciliacao->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Confirmation);
        EXPECT_EQ(dialogs.messages().front().text, kDesfazerConciliacao);
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(committed(situacao).toString(), c.reopened ? "A" : c.before);
        // The reconciliation date must be null exactly when the statement was reopened. A declined
        // question must therefore leave a date there, which this comparison checks in the same
        // line.
        EXPECT_TRUE(committed(QString("SELECT data_conciliacao FROM zepra_fin.extrato_bancario"
                                      " WHERE id_extrato_bancario = %1")
                                  .arg(c.id))
                        .isNull()
                    == c.reopened);
        // Reloaded: the row shows its state in its colour.
        ASSERT_EQ(rowCount(), 4);
        EXPECT_EQ(cell(c.row, 5), c.reopened ? "Aberto" : (c.before == "C" ? "Conciliado" : "Divergente"));
        if (c.reopened) {
            screen->B_Localiza->setFocus(); // the grid unfocused: no row in white
            EXPECT_EQ(textColour(c.row), QColor(0, 0, 255));
        }
    }
}

TEST_F(StatementScreen, CaptionsFollowTheLanguage)
{
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    showNovemberOfBbCentro();
    clickRow(3);
    clickRow(0); // reconciled: "Det&alhes"
    // Labels are found by the edit they belong to, because their text is what changes with the
    // language. Without a match the placeholder is returned, so the comparison fails with a
    // readable text.
    const auto labelOf = [this](QWidget *buddy) -> QString {
        for (QLabel *label : screen->findChildren<QLabel *>())
            if (label->buddy() == buddy)
                return label->text();
        return "<no label>";
    };
    // Portuguese comes last, so it is checked as a switch back from English and not just as the
    // state the screen started in. The ampersands are part of the captions, so the shortcut
    // letters are compared too.
    const struct {
        int language;
        const char *title, *empresa, *conta, *desfazerConciliacao, *detalhes, *importar, *origem, *conciliacao;
    } cases[] = {
        {i18n::LanguageDispatcher::Spanish, "Registro de Extracto Bancario", "Empresa", "Cuenta Corriente",
         "&Deshacer Conciliación", "Det&alles", "I&mportar", "Origen", "Fch Conciliación"},
        {i18n::LanguageDispatcher::English, "Bank Statement Entry", "Company", "Current Account",
         "&Undo Reconciliation", "Det&ails", "I&mport", "Origin", "Reconciled On"},
        {i18n::LanguageDispatcher::Portuguese, "Lançamento de Extrato Bancário", "Empresa", "Conta Corrente",
         "&Desfazer Conciliação", "Det&alhes", "I&mportar", "Origem", "Dt Conciliação"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(screen->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(labelOf(screen->DBLookupComboBox1), QString::fromUtf8(c.empresa));
        EXPECT_EQ(labelOf(screen->Edit_Conta), QString::fromUtf8(c.conta));
        EXPECT_EQ(screen->B_DesfazerConciliacao->text(), QString::fromUtf8(c.desfazerConciliacao));
        EXPECT_EQ(screen->B_Altera->text(), QString::fromUtf8(c.detalhes)) << "the row's caption, translated";
        EXPECT_EQ(screen->B_Importar->text(), QString::fromUtf8(c.importar));
        EXPECT_EQ(screen->DBGrid1->columnTitle(0), QString::fromUtf8(c.origem));
        EXPECT_EQ(screen->DBGrid1->columnTitle(8), QString::fromUtf8(c.conciliacao));
        // What the rules compare stays the system's own text.
        EXPECT_EQ(screen->lista().botoes().alteraCaption, kCaptionDetalhes);
        // The panel makes room for the longer words.
        QApplication::processEvents();
        // Qt adjusts layouts through posted events, so the widths are meaningful only after the
        // events above have been processed. A label narrower than its size hint would show its
        // text cut; hidden and empty ones are passed over.
        for (QLabel *label : screen->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " is cut";
    }
}

TEST_F(StatementScreen, PrintWindowPrintsTheListShownAndItsCurrentStatement)
{
    QTemporaryDir dir;
    const QString pdfFile = dir.filePath("relatorio.pdf");
    // Takes the place of the preview window and renders the report to a file, so that the test can
    // search the printed words.
    framework::setPreviewHandler([&](report::ReportLayout &layout, QWidget *) {
        QString error;
        EXPECT_TRUE(report::renderToPdf(framework::generateReport(layout), pdfFile, &error)) << error.toStdString();
    });
    // The handler refers to local variables of this test and would outlive them. A destructor
    // removes it on every way out, including an ASSERT that returns early, and being declared
    // after them it runs before they are destroyed.
    struct ResetHandler {
        ~ResetHandler() { framework::setPreviewHandler({}); }
    } reset;

    showNovemberOfBbCentro();
    clickRow(3);
    clickRow(1); // 04/11/2026, divergent, imported
    // The listing must show the days of all four statements. The conference must show the selected
    // one, 04/11/2026, and none of the texts in notPrinted.
    const struct {
        const char *name;
        bool conferencia;
        std::vector<const char *> printed;
        std::vector<const char *> notPrinted;
    } cases[] = {
        {"listing", false, {"Listagem", "03/11/2026", "04/11/2026", "05/11/2026", "06/11/2026", "2.425,50"}, {}},
        {"conference", true, {"Conferência", "04/11/2026", "884105"}, {"000123", "4512"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a case that printed nothing would pass on the file left by the case before
        // it.
        QFile::remove(pdfFile);
        bool shown = false;
        // Queued before the click on B_Print, which does not return while the modal window is
        // open; the timer fires in that window's event loop and works its controls from there.
        QTimer::singleShot(0, screen.get(), [&] {
            auto *window = qobject_cast<TF_ExtratoBancarioRelatorio *>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "no print window";
                return;
            }
            shown = true;
            EXPECT_EQ(window->SequencialContaCorrente.toDouble(), 1.0);
            (c.conferencia ? window->RB_Conferencia : window->RB_Listagem)->setChecked(true);
            window->B_Visualiza->click();
            window->B_Sair->click();
            // Hiding the window ends its modal loop, so a close button that did not work is
            // reported as a failure and does not leave the run hanging.
            if (window->isVisible()) {
                ADD_FAILURE() << "the print window is still open";
                window->hide();
            }
        });
        screen->B_Print->click();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        const auto words = pdf::words(pdfFile);
        for (const char *text : c.printed)
            EXPECT_NE(pdf::find(words, QString::fromUtf8(text)), nullptr) << text;
        for (const char *text : c.notPrinted)
            EXPECT_EQ(pdf::find(words, QString::fromUtf8(text)), nullptr) << text;
    }
}

TEST_F(StatementScreen, FailedAccountLookupClearsTheAccountAndReachesTheErrorForm)
{
    ui::ScriptedDialogs dialogs;
    showNovemberOfBbCentro();
    ASSERT_EQ(rowCount(), 4);
    // The lookup's tables are out of reach for a moment.
    database.execute("ALTER TABLE zepra_fin.agencia RENAME TO agencia_fora");
    typeAccount("13004567");
    // Renamed back straight after the failed lookup, before any check, so that the second lookup
    // at the end finds its table again.
    database.execute("ALTER TABLE zepra_fin.agencia_fora RENAME TO agencia");

    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(dialogs.messages().empty());
    // The earlier account, BB Centro, must not stay chosen either: the key is null, the labels
    // fall back to a dash, and the commands that need an account are off.
    EXPECT_TRUE(screen->Sequencial_Conta_Corrente().isNull());
    EXPECT_EQ(screen->Edit_Conta->text(), "");
    EXPECT_EQ(screen->L_ContaCorrente->text(), "-");
    EXPECT_EQ(screen->L_Banco->text(), "-");
    EXPECT_FALSE(screen->B_Novo->isEnabled());
    EXPECT_FALSE(screen->B_Importar->isEnabled());
    EXPECT_EQ(rowCount(), 0) << "no statement of an account no longer chosen";

    // Nothing is left in an error state: the next account is found.
    typeAccount("13004567");
    // The list of errors keeps growing through the test, so a size still at 1 means that the
    // second lookup added none.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(screen->L_ContaCorrente->text(), QString::fromUtf8("Santander Cobrança"));
    EXPECT_TRUE(screen->B_Novo->isEnabled());
}

TEST_F(StatementScreen, AlterOpensTheEditorAndDetailsOpensItReadOnly)
{
    const struct {
        const char *name;
        int row;
        const char *caption;
        bool canSave;
    } cases[] = {
        {"open statement", 3, "&Altera", true},
        {"reconciled statement", 0, "Det&alhes", false},
    };
    showNovemberOfBbCentro();
    TF_ExtratoBancarioDetalhe &editor = *screen->F_ExtratoBancarioDetalhe;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Moves to the other row first, 0 before 3 and 3 before 0, so that the click on the wanted
        // row always changes the selection and sets the caption anew.
        clickRow(c.row == 3 ? 0 : 3);
        clickRow(c.row);
        ASSERT_EQ(screen->B_Altera->text(), c.caption);
        // Read from the grid before the editor opens; the same day in the editor shows that it
        // opened on the clicked row.
        const QString day = cell(c.row, 1);
        bool shown = false;
        whenShown(editor, [&] {
            shown = true;
            EXPECT_EQ(editor.AdrockDBDateTimeEdit1->text(), day);
            EXPECT_EQ(editor.B_Grava->isEnabled(), c.canSave);
            // Left without saving in both cases, yet the list is still expected to be complete
            // afterwards.
            editor.B_Sair->click();
        });
        screen->B_Altera->click();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(rowCount(), 4) << "reloaded";
    }
}

TEST_F(StatementScreen, LeavingTheLastDayReloadsThePeriod)
{
    ui::ScriptedDialogs dialogs;
    showNovemberOfBbCentro();
    // Starts on a row where B_Importar is enabled, so that finding it disabled in the first case
    // is a change brought by the reload.
    clickRow(3);
    clickRow(2);
    ASSERT_TRUE(screen->B_Importar->isEnabled());
    // Both ends of the period count: 1 to 4 November gives the statements of the 3rd and the 4th,
    // two rows. A first day after the last gives an empty list, without a message or an error.
    const struct {
        const char *name;
        QDate from, to;
        int rows;
        bool importar; // offered on an empty list of an account with a bank
    } cases[] = {
        {"first days", QDate(2026, 11, 1), QDate(2026, 11, 4), 2, false},
        {"days without statements", QDate(2026, 11, 7), QDate(2026, 11, 30), 0, true},
        {"first day after the last", QDate(2026, 11, 30), QDate(2026, 11, 1), 0, true},
        {"whole month", QDate(2026, 11, 1), QDate(2026, 11, 30), 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = rowCount();
        screen->AdrockDateTimeEdit1->setDate(c.from);
        // The last day must hold the focus before it is changed, because it is losing the focus,
        // further down, that reloads the list. Until then the row count is still that of the case
        // before.
        screen->AdrockDateTimeEdit2->setFocus();
        screen->AdrockDateTimeEdit2->setDate(c.to);
        EXPECT_EQ(rowCount(), before) << "nothing reloads before the edit is left";
        screen->Edit_Conta->setFocus();
        ASSERT_EQ(rowCount(), c.rows);
        EXPECT_EQ(screen->B_Importar->isEnabled(), c.importar);
        if (c.importar) {
            EXPECT_EQ(screen->B_Importar->text(), "I&mportar");
        }
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(StatementScreen, DeleteAsksThenRemovesTheStatement)
{
    // A statement without entries, the last of the month.
    database.execute("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente,"
                     " data_movimento, situacao, origem) VALUES (101, 1, '2026-11-20', 'A', 'M')");
    const struct {
        const char *name;
        ui::Dialogs::Button answer;
        bool removed;
    } cases[] = {
        {"declined", ui::Dialogs::No, false},
        {"accepted", ui::Dialogs::Yes, true},
    };
    showNovemberOfBbCentro();
    // The month's four statements and the one inserted above. Dated 20/11, after 06/11, it is the
    // fifth, which is row 4 counted from 0.
    ASSERT_EQ(rowCount(), 5);
    // The list is not loaded again between the cases, so the accepted one works on what the
    // declined one left, which must still be five rows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickRow(0);
        clickRow(4);
        ASSERT_TRUE(screen->B_Exclui->isEnabled());
        // Made anew for each case, so the count of messages below covers this case's question
        // alone.
        ui::ScriptedDialogs dialogs;
        dialogs.queueAnswer(c.answer);
        screen->B_Exclui->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().kind, ui::Dialogs::Kind::Confirmation);
        EXPECT_FALSE(database.inTransaction());
        EXPECT_EQ(committed(statementCount(101)).toInt(), c.removed ? 0 : 1);
        EXPECT_EQ(rowCount(), c.removed ? 4 : 5);
    }
}
