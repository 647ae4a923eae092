// The import dialog and its review as a clerk meets them: the file typed in,
// OK clicked, the review's grid typed over, Alterar and Grava clicked, the
// real message boxes answered; the database read on another connection.
#include "TestDatabase.h"
#include "UserFlow.h"

#include "src/host/DataBaseName.h"
#include "src/import/ImportAccount.h"
#include "src/import/ui/TF_ExtratoBancarioImportacaoExtrato.h"
#include "src/import/ui/TF_ExtratoBancarioImportar.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace zepra;
using import::TF_ExtratoBancarioImportacaoExtrato;
using import::TF_ExtratoBancarioImportar;

namespace {

using Flow = zepra::test::UserFlow;

class ImportReviewFlowTest : public testing::Test {
protected:
    ImportReviewFlowTest()
    {
        database.attach(testDb.connectionName());
        ui::UnhandledExceptions::setHandler([this](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
        dialog = std::make_unique<TF_ExtratoBancarioImportar>(database, *import::ImportAccount::find(database, 1),
                                                              QStringLiteral("https://suporte.example/"));
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    ~ImportReviewFlowTest() override
    {
        dialog.reset();
        ui::UnhandledExceptions::setHandler({});
        if (database.inTransaction())
            database.rollback();
    }

    // Our BB file with texts replaced (same widths), keeping only the lines given (from 1; all when empty).
    QString variant(const QList<QPair<QByteArray, QByteArray>> &replacements, const QList<int> &keep = {})
    {
        QFile in(QStringLiteral(ZEPRA_IMPORT_FIXTURES "/cnab240-bb.ret"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        if (!keep.isEmpty()) {
            const QList<QByteArray> lines = bytes.split('\n');
            QByteArray kept;
            for (int line : keep)
                kept += lines.at(line - 1) + '\n';
            bytes = kept;
        }
        for (const auto &[from, to] : replacements) {
            EXPECT_EQ(from.size(), to.size());
            EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
            bytes.replace(from, to);
        }
        const QString path = QDir(files.path()).filePath(QStringLiteral("extrato-%1.ret").arg(++m_variants));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // The path typed into the dialog, OK clicked; the review, when it
    // comes, is driven by steps.
    void importa(const QString &file, std::function<void(TF_ExtratoBancarioImportacaoExtrato &)> steps)
    {
        reviewShown = false;
        dialog->setMostraRevisao([&](TF_ExtratoBancarioImportacaoExtrato &review) {
            reviewShown = true;
            review.show();
            review.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&review));
            if (steps)
                steps(review);
            review.hide();
        });
        Flow::click(dialog->edArquivo);
        Flow::retype(file);
        Flow::click(dialog->SpeedButton2);
    }

    // Double-click on the history cell of a row, the text typed over it, Enter.
    static void retypeHistory(TF_ExtratoBancarioImportacaoExtrato &review, int row, const QString &text)
    {
        QTableWidget *grid = review.cxGrid_Inconsistencia;
        const QRect cell = grid->visualRect(grid->model()->index(row, TF_ExtratoBancarioImportacaoExtrato::Historico));
        Flow::doubleClick(grid->viewport(), cell.center());
        ASSERT_TRUE(qobject_cast<QLineEdit *>(Flow::focused())) << "no cell editor";
        Flow::retype(text);
        Flow::press(Qt::Key_Return);
        // The grid takes the editor's text once the key is handled.
        QTest::qWait(20);
    }

    static QColor statusColour(TF_ExtratoBancarioImportacaoExtrato &review)
    {
        return review.Lbl_Inconsistencia->palette().color(QPalette::WindowText);
    }

    QVariant sameSession(const QString &sql)
    {
        db::Query query(database);
        query.setSql(sql);
        query.open();
        return query.isEmpty() ? QVariant() : query.field(0).value();
    }

    TestDatabase testDb;
    db::Database database{host::kDataBase};
    QStringList errors;
    std::unique_ptr<TF_ExtratoBancarioImportar> dialog;
    QTemporaryDir files;
    bool reviewShown = false;
    Flow flow;

private:
    int m_variants = 0;
};

// 3 November 2026 holds the account's reconciled statement, and it is not
// the file's last day: no inconsistency names it. The review says so from
// the start, and after a correction whose validation stops with "Processo
// Cancelado!" it is still red and Grava is still not offered.
TEST_F(ImportReviewFlowTest, AReconciledDayKeepsTheReviewRedAndGravaOffThroughACorrection)
{
    const QString reconciled = QStringLiteral(
        "O extrato não pode ser gravado: o(s) dia(s) 03/11/2026 já tem(têm) extrato conciliado nesta Conta Corrente. "
        "Desfaça a conciliação no Extrato Bancário e importe o arquivo novamente.");
    const QString file = variant({{"01122026", "03112026"}, {"02122026", "07112026"}, {"03122026", "08112026"},
                                  {"DEPOSITO EM DINHEIRO", "DEPOSITO EM ESPECIE "}});
    const int statements = testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt();
    importa(file, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        EXPECT_EQ(review.Lbl_Inconsistencia->text(), reconciled);
        EXPECT_EQ(statusColour(review), QColor(Qt::red));
        EXPECT_FALSE(review.B_Grava->isEnabled());
        ASSERT_TRUE(review.btnAlterar->isEnabled());
        ASSERT_EQ(review.cxGrid_Inconsistencia->item(0, 0)->text(), "DEPOSITO EM ESPECIE");
        EXPECT_EQ(review.cxGrid_Inconsistencia->item(0, 0)->foreground().color(), QColor(Qt::red));

        // The history corrected and applied: the validation stops over the reconciled day.
        retypeHistory(review, 0, QStringLiteral("DEPOSITO EM DINHEIRO"));
        flow.answerBox("OK");
        Flow::click(review.btnAlterar);
        ASSERT_TRUE(flow.waitForAnswers());
        ASSERT_EQ(flow.boxTexts().size(), 1);
        EXPECT_TRUE(flow.boxTexts().front().startsWith("Processo Cancelado!")) << flow.boxTexts().front().toStdString();
        EXPECT_TRUE(flow.boxTexts().front().contains("03/11/2026"));

        // Nothing left to correct, and still nothing that may be recorded.
        EXPECT_TRUE(review.logica().inconsistencias().isEmpty());
        EXPECT_EQ(review.cxGrid_Inconsistencia->item(0, 0)->text(), "DEPOSITO EM DINHEIRO");
        EXPECT_EQ(review.Lbl_Inconsistencia->text(), reconciled);
        EXPECT_EQ(statusColour(review), QColor(Qt::red));
        EXPECT_FALSE(review.B_Grava->isEnabled());
        EXPECT_FALSE(review.btnAlterar->isEnabled());

        // A click on Grava does nothing: no box, nothing written.
        QTest::mouseClick(review.B_Grava, Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_EQ(flow.modals().size(), 1u);
        EXPECT_TRUE(review.isVisible());
        EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), statements);

        // Nothing to lose: leaving asks nothing.
        Flow::click(review.B_Sair);
        EXPECT_FALSE(review.isVisible());
    });
    EXPECT_TRUE(reviewShown);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(), statements);
    EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario"
                                    " WHERE data_movimento IN ('2026-11-07', '2026-11-08')")
                  .toInt(),
              0);
}

// Someone records a statement on a staged day while the review is green:
// Grava refuses, and the review turns red and stops offering it.
TEST_F(ImportReviewFlowTest, AStatementRecordedMeanwhileTurnsTheReviewRedWhenGravaRefuses)
{
    const QString file = variant({});
    const int statements = testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt();
    importa(file, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        ASSERT_TRUE(review.B_Grava->isEnabled());
        ASSERT_EQ(review.Lbl_Inconsistencia->text(), "Extrato Importado com Sucesso!");
        {
            // The embedded engine lets no other session write while the review
            // reads in its transaction: there it comes from the review's own.
            const bool server = TestDatabase::usesPostgres();
            QSqlQuery other(QSqlDatabase::database(server ? testDb.openAnotherConnection() : testDb.connectionName()));
            ASSERT_TRUE(other.exec("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario,"
                                   " sequencial_conta_corrente, data_movimento, situacao, origem)"
                                   " VALUES (900, 1, '2026-12-02', 'A', 'M')"))
                << other.lastError().text().toStdString();
        }
        flow.answerBox("OK");
        Flow::click(review.B_Grava);
        ASSERT_TRUE(flow.waitForAnswers());
        EXPECT_EQ(flow.boxTexts(), QStringList{"Já existe um Extrato Importado para a data 02/12/2026 nesta mesma "
                                               "Conta Corrente! É necessário excluí-lo\npara conseguir importa-lo "
                                               "novamete! Por favor, verifique!"});
        EXPECT_TRUE(review.isVisible());
        EXPECT_FALSE(review.B_Grava->isEnabled());
        EXPECT_EQ(review.Lbl_Inconsistencia->text(),
                  "O extrato não pode ser gravado: já existe um extrato na data 02/12/2026 nesta Conta Corrente. "
                  "Exclua-o no Extrato Bancário e importe o arquivo novamente.");
        EXPECT_EQ(statusColour(review), QColor(Qt::red));
        // Nothing to lose now: leaving asks nothing.
        Flow::click(review.B_Sair);
        EXPECT_FALSE(review.isVisible());
    });
    EXPECT_TRUE(reviewShown);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Nothing of the import: only the other session's statement, or none
    // when it came in the review's own transaction, rolled back on leaving.
    EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario").toInt(),
              statements + (TestDatabase::usesPostgres() ? 1 : 0));
    EXPECT_EQ(testDb.committedValue("SELECT COUNT(*) FROM zepra_fin.extrato_bancario WHERE origem = 'A'"
                                    " AND data_movimento BETWEEN '2026-12-01' AND '2026-12-03'")
                  .toInt(),
              0);
}

// The history cell takes no more than the staging column's 255 characters,
// so what is typed is applied without any database complaint.
TEST_F(ImportReviewFlowTest, TheHistoryCellTakesNoMoreThanTheColumnHolds)
{
    const QString file = variant({{"DEPOSITO EM DINHEIRO", "DEPOSITO EM ESPECIE "}});
    importa(file, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        ASSERT_TRUE(review.btnAlterar->isEnabled());
        retypeHistory(review, 0, QString(300, QLatin1Char('A')));
        EXPECT_EQ(review.cxGrid_Inconsistencia->item(0, 0)->text(), QString(255, QLatin1Char('A')));
        Flow::click(review.btnAlterar);
        // Still unknown to the mappings, but written: no box came up.
        EXPECT_TRUE(flow.boxTexts().isEmpty()) << flow.boxTexts().join('\n').toStdString();
        EXPECT_EQ(sameSession("SELECT MAX(LENGTH(historico)) FROM zepra_fin.temp_extrato_bancario").toInt(), 255);
        EXPECT_EQ(review.Lbl_Inconsistencia->text(), "Extrato Importado com Inconsistências! Por favor verifique!");
        EXPECT_FALSE(review.B_Grava->isEnabled());
        Flow::click(review.B_Sair);
    });
    EXPECT_TRUE(reviewShown);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A file whose only entry the classification cannot take (a credit only a
// debit species could take) is not "no data": the review opens with the
// entry in it, red, and Grava off.
TEST_F(ImportReviewFlowTest, AFileWhoseEntriesNoneClassifyOpensTheReviewRed)
{
    {
        db::Query update(database);
        update.setSql("UPDATE zepra_fin.historico_conciliacao_extrato SET codigo_historico_bancario = 7"
                      " WHERE historico_correspondente = 'TED ENVIADA'");
        update.execSql();
    }
    const QString file = variant({{"DEPOSITO EM DINHEIRO", "TED ENVIADA 77      "}}, {1, 2, 3, 9, 10});
    importa(file, [&](TF_ExtratoBancarioImportacaoExtrato &review) {
        EXPECT_EQ(review.cxGrid_Inconsistencia->rowCount(), 1) << "the entry is kept";
        EXPECT_EQ(statusColour(review), QColor(Qt::red));
        EXPECT_FALSE(review.B_Grava->isEnabled());
        Flow::click(review.B_Sair);
    });
    ASSERT_TRUE(flow.waitForAnswers());
    EXPECT_TRUE(reviewShown);
    EXPECT_TRUE(flow.boxTexts().isEmpty()) << flow.boxTexts().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
