/*
 * Drives the statement detail editor by clicks and keys and checks what the user sees and what
 * ends up in the tables. The fixture builds the list screen, lists one account's month and takes
 * the editor from that screen; the tests show it through open or openNew. Showing it blocks until
 * it closes, so a test's steps are queued on a timer first and run while it is up, and checks on
 * the closed editor and the stored rows follow the call. Lookups, messages and exceptions are
 * recorded in members that both the steps and the later checks read.
 */
#include "TestDatabase.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DBDateEdit.h"
#include "src/platform/ui/DBRadioGroup.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/statement/ExtratoBancarioList.h"
#include "src/statement/TF_ExtratoBancario.h"
#include "src/statement/TF_ExtratoBancarioDetalhe.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zepra;
using namespace zepra::statement;

namespace {

// The list screen on a fresh demo database with BB Centro's November shown;
// its editor runs lookups from lookupAnswers and keeps what it was asked.
class EditorScreen : public testing::Test {
protected:
    EditorScreen()
    {
        database.attach(testDb.connectionName());
        TestDatabase::setSessionCompany(database, 1.0);
        // Installed before the screen is built, so that an exception reported while it loads is
        // collected too.
        ui::UnhandledExceptions::setHandler(
            [this](const std::exception &error) { errors.push_back(QString::fromUtf8(error.what())); });
        screen = std::make_unique<TF_ExtratoBancario>(database, [](const QStringList &) { return QVariant(); });
        editor = screen->F_ExtratoBancarioDetalhe;
        // The callback reads lookupAnswer when it is called, so a step can set the answer just
        // before the key that starts the lookup.
        editor->setPesquisa([this](const QString &sql, int, int, int) {
            lookups.push_back(sql);
            return lookupAnswer;
        });
        screen->show();
        screen->activateWindow();
        // Focus checks mean nothing in an inactive window. It is an EXPECT because GoogleTest's
        // fatal assertions can't be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        screen->escolheConta(1.0, QDate(2026, 11, 1), QDate(2026, 11, 30));
        screen->B_Localiza->click();
    }
    // The handler captures this and writes to errors, so it is taken out here, before the members
    // are destroyed.
    ~EditorScreen() override { ui::UnhandledExceptions::setHandler({}); }

    // The modal editor becomes the active window, as on a desktop.
    void activate()
    {
        // Activation is asynchronous: qWait lets its events in, for up to 100 rounds of 10 ms,
        // about a second. A failed ASSERT leaves only this method, so the caller goes on to its
        // steps.
        for (int i = 0; i < 100 && !editor->isActiveWindow(); ++i) {
            editor->activateWindow();
            QTest::qWait(10);
        }
        ASSERT_TRUE(editor->isActiveWindow());
    }

    // Runs steps inside the editor's modal showing of statement id; the
    // steps must close it.
    void open(double id, const std::function<void()> &steps)
    {
        db::Query &main = screen->lista().MainTable;
        // Places the table's cursor on the wanted statement; the editor is handed the table itself
        // and works on its current row.
        ASSERT_TRUE(main.locate("ID_EXTRATO_BANCARIO", id));
        // Must be queued before the modal call, which returns only after the editor closes. The
        // lambda holds its own copy of steps, and the editor as context drops the timer if the
        // editor goes first.
        QTimer::singleShot(0, editor, [this, steps] {
            activate();
            steps();
            // An ASSERT that fails in steps returns early and skips their closing click. Rejecting
            // the editor ends the modal loop, so the test fails instead of hanging.
            if (editor->isVisible()) {
                ADD_FAILURE() << "the editor is still open";
                editor->reject();
            }
        });
        // A statement in state C is opened for viewing, the others for changing: statement 1 takes
        // the first way, statement 4 the second.
        if (main.fieldByName("SITUACAO").asString() == "C")
            editor->ConsultaRegistro(main);
        else
            editor->AlteraRegistro(main);
    }
    void openNew(const std::function<void()> &steps)
    {
        QTimer::singleShot(0, editor, [this, steps] {
            activate();
            steps();
            if (editor->isVisible()) {
                ADD_FAILURE() << "the editor is still open";
                editor->reject();
            }
        });
        editor->NovoRegistro(screen->lista().MainTable);
    }

    ui::DataGrid &grid() { return *editor->grd_Item; }
    db::Query &items() { return editor->detalhe().Q_Item; }
    // Column numbers and ColunaItem values are used as one and the same, so the grid must keep its
    // columns in the enumeration's order.
    int column() const { return editor->grd_Item->currentIndex().column(); }
    QString cell(int row, ColunaItem coluna)
    {
        return grid().model()->index(row, int(coluna)).data().toString();
    }
    // Types into the focused cell as a user does and presses Enter.
    void typeInCell(ColunaItem coluna, const QString &text)
    {
        // The column is set first because F2 opens the editor on the current cell; the opened
        // editor then takes the focus, which is how it is found below. The row stays as it was.
        grid().setFocus();
        grid().setSelectedIndex(int(coluna));
        QTest::keyClick(&grid(), Qt::Key_F2);
        auto *cellEditor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(cellEditor) << "a cell editor opened";
        // Without this the typed text could join the old one: 4 typed over code 10 has to give 4,
        // not 104.
        cellEditor->selectAll();
        QTest::keyClicks(cellEditor, text);
        QTest::keyClick(cellEditor, Qt::Key_Return);
    }

    // Members are destroyed in reverse order, so the screen goes before the database it works on
    // and before the answers its callbacks refer to.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    ui::ScriptedDialogs dialogs;
    QStringList errors;
    QStringList lookups;
    QVariant lookupAnswer;
    std::unique_ptr<TF_ExtratoBancario> screen;
    TF_ExtratoBancarioDetalhe *editor = nullptr;
};

} // namespace

TEST_F(EditorScreen, NewEntryTakesTheFocusOnItsHistoryAndF3FillsIt)
{
    open(4, [&] {
        EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("Detalhes Lançamento de Extrato Bancário"));
        EXPECT_EQ(editor->DBText1->text(), "12345");
        EXPECT_EQ(editor->DBText4->text(), "Banco do Brasil S.A.");
        EXPECT_TRUE(editor->AdrockDBDateTimeEdit1->isReadOnly()) << "a statement with entries keeps its day";
        EXPECT_FALSE(editor->AdrockDBRadioGroup1->isEnabled());
        EXPECT_EQ(editor->AdrockDBRadioGroup1->itemIndex(), 0) << "Aberto";
        ASSERT_EQ(items().recordCount(), 2);
        EXPECT_EQ(cell(0, ColunaItem::Valor), "615,80");

        editor->b_Adiciona->click();
        EXPECT_EQ(items().state(), db::Query::State::Insert);
        EXPECT_TRUE(grid().hasFocus());
        EXPECT_EQ(column(), int(ColunaItem::Historico));
        EXPECT_EQ(cell(2, ColunaItem::Origem), "Manual");

        // F3 runs the lookup while the key is being sent, so the answer has to be set before. Code
        // 1 then fills description, kind, document and commitment, and the focus passes over the
        // description to Documento.
        lookupAnswer = 1.0;
        QTest::keyClick(&grid(), Qt::Key_F3);
        ASSERT_EQ(lookups.size(), 1);
        EXPECT_TRUE(lookups[0].contains("HISTORICO_BANCARIO")) << lookups[0].toStdString();
        EXPECT_EQ(cell(2, ColunaItem::Historico), "1");
        EXPECT_EQ(cell(2, ColunaItem::Descricao), QString::fromUtf8("DEPÓSITO EM DINHEIRO"));
        EXPECT_EQ(cell(2, ColunaItem::Especie), "DEP");
        EXPECT_EQ(cell(2, ColunaItem::Documento), ".");
        EXPECT_EQ(cell(2, ColunaItem::Empenho), "101");
        EXPECT_EQ(column(), int(ColunaItem::Documento));
        EXPECT_TRUE(dialogs.messages().empty());
        editor->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(items().recordCount(), 2) << "the entry being added was dropped";
}

TEST_F(EditorScreen, RefusedHistoryPutsTheFocusBackWithTheOldCode)
{
    open(4, [&] {
        editor->b_Modifica->click();
        ASSERT_EQ(items().state(), db::Query::State::Edit);
        EXPECT_EQ(column(), int(ColunaItem::Historico));
        typeInCell(ColunaItem::Historico, "4");
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
            QString::fromUtf8("O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido")));
        EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Error);
        EXPECT_EQ(column(), int(ColunaItem::Historico));
        EXPECT_EQ(cell(0, ColunaItem::Historico), "10");
        EXPECT_EQ(items().state(), db::Query::State::Edit);
        // The description is passed by, both ways.
        grid().setSelectedIndex(int(ColunaItem::Descricao));
        // The side the focus comes from decides where it lands: asked for Descricao from Historico
        // it goes on to Documento, asked again from Documento it goes back to Historico.
        EXPECT_EQ(column(), int(ColunaItem::Documento));
        grid().setSelectedIndex(int(ColunaItem::Descricao));
        EXPECT_EQ(column(), int(ColunaItem::Historico));
        editor->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(EditorScreen, ReconciledStatementIsShownReadOnly)
{
    open(1, [&] {
        for (QWidget *off : {static_cast<QWidget *>(editor->b_Adiciona), static_cast<QWidget *>(editor->b_Modifica),
                             static_cast<QWidget *>(editor->b_Exclui), static_cast<QWidget *>(editor->B_Grava),
                             static_cast<QWidget *>(editor->B_Novo)})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        EXPECT_FALSE(editor->Adiciona1->isEnabled());
        EXPECT_TRUE(grid().isReadOnly());
        EXPECT_TRUE(editor->AdrockDBDateTimeEdit1->isReadOnly());
        EXPECT_EQ(editor->AdrockDBRadioGroup1->itemIndex(), 1) << "Conciliado";
        // With three entries, three presses run past the last one from whichever row they start,
        // and that is where an editable grid can append.
        QTest::keyClick(&grid(), Qt::Key_Down);
        QTest::keyClick(&grid(), Qt::Key_Down);
        QTest::keyClick(&grid(), Qt::Key_Down);
        EXPECT_EQ(items().recordCount(), 3) << "nothing appended";
        EXPECT_EQ(items().state(), db::Query::State::Browse);
        editor->B_Sair->click();
    });
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(EditorScreen, NewStatementTakesItsDayUntilItsFirstEntryAndWarnsOnDeletingNothing)
{
    openNew([&] {
        EXPECT_FALSE(editor->AdrockDBDateTimeEdit1->isReadOnly());
        editor->b_Exclui->click();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].caption, QString::fromUtf8(".:: Advertência ::."));
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8("Não existe nenhum registro para ser excluído!"));
        EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Warning);

        editor->b_Adiciona->click();
        EXPECT_TRUE(editor->AdrockDBDateTimeEdit1->isReadOnly()) << "the day went with the statement";
        EXPECT_EQ(items().state(), db::Query::State::Insert);
        // Saving with an entry without history drops it and keeps the statement.
        editor->B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(items().recordCount(), 0);
}

TEST_F(EditorScreen, SaveWithARefusedEntryKeepsTheEditorOpenOnIt)
{
    open(4, [&] {
        editor->b_Adiciona->click();
        lookupAnswer = 1.0;
        QTest::keyClick(&grid(), Qt::Key_F3);
        // The entry has a history but no amount, so it is refused rather than dropped like one
        // without history: the insert stays open and the focus goes to Valor. With 12,5 typed, the
        // second save closes the editor.
        editor->B_Grava->click();
        EXPECT_TRUE(editor->isVisible());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8("Valor inválido. !"));
        EXPECT_EQ(column(), int(ColunaItem::Valor));
        EXPECT_EQ(items().state(), db::Query::State::Insert);

        typeInCell(ColunaItem::Valor, "12,5");
        editor->B_Grava->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_FALSE(editor->isVisible());
    // Read back with a separate query to see what was stored, not what the editor's dataset holds.
    // Code 1 singles out the new entry.
    db::Query written(database);
    written.setSql("SELECT valor FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 4"
                   " AND codigo_historico_bancario = 1");
    written.open();
    ASSERT_EQ(written.recordCount(), 1);
    EXPECT_EQ(written.field(0).asFloat(), 12.5);
}

TEST_F(EditorScreen, GridAppendsOnlyOnceTheEntriesWereWorkedOn)
{
    open(4, [&] {
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_Down);
        QTest::keyClick(&grid(), Qt::Key_Down);
        EXPECT_EQ(items().recordCount(), 2) << "refused before any entry action";
        editor->b_Modifica->click();
        // The edit is cancelled, so it is not an open edit but the earlier entry action that lets
        // the same two presses append a third row.
        items().cancel();
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_Down);
        QTest::keyClick(&grid(), Qt::Key_Down);
        EXPECT_EQ(items().recordCount(), 3);
        EXPECT_EQ(items().state(), db::Query::State::Insert);
        editor->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(EditorScreen, ColumnsAndCommandsFollowTheEntryTheCompanyAndTheChart)
{
    struct Case {
        const char *name;
        double empresa;
        double conta;
        double statement;
        int plano;
        std::vector<ColunaItem> editaveis; // of the first entry
        bool adiciona, exclui;
        QString empenho; // the commitment column's title
    };
    using C = ColunaItem;
    // The first entry's origin decides the columns, the company can lock them, and plano 1 only
    // retitles the commitment column: the manual entry has the same six editable columns in either
    // chart.
    const Case cases[] = {
        {"manual entry, history 10", 1, 1, 4, 0, {C::Historico, C::Documento, C::Especie, C::Valor, C::Empenho, C::ObjetoCusto},
         true, true, "Empenho"},
        {"automatic entry", 1, 1, 3, 0, {C::Historico}, true, true, "Empenho"},
        {"automatic entry, company locking imports", 2, 8, 8, 0, {}, false, false, "Empenho"},
        {"unified chart", 1, 1, 4, 1, {C::Historico, C::Documento, C::Especie, C::Valor, C::Empenho, C::ObjetoCusto},
         true, true, QString::fromUtf8("Conta Contábil")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings come before the reload, and the reload before open: statement 8 is in
        // account 8's list, so locate would fail while account 1 is shown.
        database.execute(QStringLiteral("UPDATE zepra.config_zepra SET plano_contas_unificado = %1").arg(c.plano));
        TestDatabase::setSessionCompany(database, c.empresa);
        screen->lista().setCodigoEmpresa(c.empresa);
        screen->escolheConta(c.conta, QDate(2026, 11, 1), QDate(2026, 11, 30));
        screen->B_Localiza->click();
        open(c.statement, [&] {
            // Both directions count: a column that is editable without being listed fails as well
            // as a listed one that isn't.
            for (int col = 0; col < kColunasItem; ++col) {
                const bool editavel = grid().model()->flags(grid().model()->index(0, col)) & Qt::ItemIsEditable;
                const bool esperado =
                    std::find(c.editaveis.begin(), c.editaveis.end(), ColunaItem(col)) != c.editaveis.end();
                EXPECT_EQ(editavel, esperado) << campoDaColuna(ColunaItem(col));
            }
            EXPECT_EQ(editor->b_Adiciona->isEnabled(), c.adiciona);
            EXPECT_EQ(editor->Adiciona1->isEnabled(), c.adiciona);
            EXPECT_EQ(editor->b_Exclui->isEnabled(), c.exclui);
            // Holds even in the locked case, where no column of the entry is editable.
            EXPECT_TRUE(editor->b_Modifica->isEnabled());
            EXPECT_EQ(grid().columnTitle(int(ColunaItem::Empenho)), c.empenho);
            editor->B_Sair->click();
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(EditorScreen, CtrlDelDeletesTheCurrentEntryAtOnceAndInsAddsOne)
{
    open(4, [&] {
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_Down);
        // Makes sure the key below deletes entry 11, which leaves entry 10 as the one row found at
        // the end.
        ASSERT_EQ(items().fieldByName("ID_EXTRATO_BANCARIO_ITEM").asFloat(), 11.0);
        QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(items().recordCount(), 1);
        // Ins in the grid adds an entry to this statement, not a new statement.
        QTest::keyClick(&grid(), Qt::Key_Insert);
        EXPECT_EQ(items().state(), db::Query::State::Insert);
        EXPECT_EQ(items().recordCount(), 2);
        EXPECT_EQ(screen->lista().MainTable.fieldByName("ID_EXTRATO_BANCARIO").asFloat(), 4.0);
        editor->B_Sair->click();
    });
    EXPECT_TRUE(dialogs.messages().empty()) << "no confirmation";
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The deletion is stored at once: B_Sair drops the entry added with Ins but doesn't bring
    // entry 11 back.
    db::Query left(database);
    left.setSql("SELECT id_extrato_bancario_item FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 4");
    left.open();
    ASSERT_EQ(left.recordCount(), 1);
    EXPECT_EQ(left.field(0).asFloat(), 10.0);
}

TEST_F(EditorScreen, NovoWritesTheEntryBeingTypedThenStartsANewStatementReset)
{
    auto editable = [this](ColunaItem coluna, int row) {
        return bool(grid().model()->flags(grid().model()->index(row, int(coluna))) & Qt::ItemIsEditable);
    };
    open(4, [&] {
        editor->b_Adiciona->click();
        lookupAnswer = 1.0;
        QTest::keyClick(&grid(), Qt::Key_F3);
        typeInCell(ColunaItem::Valor, "7,35");
        // Since Enter hasn't written the entry, the row found at the end must come from B_Novo.
        ASSERT_EQ(items().state(), db::Query::State::Insert) << "Enter on the value leaves the entry open";
        editor->B_Novo->click();
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(screen->lista().MainTable.state(), db::Query::State::Insert) << "a new statement";
        EXPECT_EQ(items().recordCount(), 0);
        EXPECT_FALSE(editor->AdrockDBDateTimeEdit1->isReadOnly());
        EXPECT_TRUE(editor->Grava1->isEnabled());
        EXPECT_TRUE(editor->Adiciona1->isEnabled());
        // With no rows there is no cell to ask for its flags, so the column's own setting is
        // checked; once an entry is added, the flags of row 0 show it unlocked.
        EXPECT_TRUE(grid().isColumnReadOnly(int(ColunaItem::Historico)));
        EXPECT_TRUE(grid().isColumnReadOnly(int(ColunaItem::Documento)));
        EXPECT_TRUE(grid().isColumnReadOnly(int(ColunaItem::Valor)));
        editor->b_Adiciona->click();
        EXPECT_TRUE(editable(ColunaItem::Historico, 0)) << "a new entry takes its history";
        EXPECT_TRUE(editable(ColunaItem::Valor, 0));
        editor->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    db::Query written(database);
    written.setSql("SELECT valor FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 4"
                   " AND codigo_historico_bancario = 1");
    written.open();
    ASSERT_EQ(written.recordCount(), 1);
    // An exact comparison is right: the amount must come back as the same double nearest to 7.35.
    EXPECT_EQ(written.field(0).asFloat(), 7.35);
}

TEST_F(EditorScreen, UserWithoutTheRightToAlterSeesTheEntriesOnly)
{
    const QString user = database.dialect().currentUser();
    // currentUser gives an SQL expression, so it goes in without quotes; arg replaces both %1. The
    // user row is added only when missing, while old rights are deleted so that one row for the
    // user remains.
    database.execute(QStringLiteral("INSERT INTO zepra.usuario (usuario, nome) SELECT %1, 'Teste'"
                                    " WHERE NOT EXISTS (SELECT 1 FROM zepra.usuario WHERE usuario = %1)")
                         .arg(user));
    database.execute(QStringLiteral("DELETE FROM zepra.permissao_usuario WHERE usuario = %1").arg(user));
    // Only the right to update is taken away, yet adding and deleting are expected to be off too.
    database.execute(QStringLiteral("INSERT INTO zepra.permissao_usuario (usuario, tela, no_insert, no_update, no_delete)"
                                    " SELECT %1, 'TF_EXTRATOBANCARIO', 0, 1, 0")
                         .arg(user));
    // Names the current screen, with the same name as the rights row, before the editor is opened.
    database.execute(database.dialect().routineStatement(QStringLiteral("zepra.pkg_zepra.set_tela"),
                                                         {QStringLiteral("'TF_EXTRATOBANCARIO'")}));
    open(4, [&] {
        ASSERT_TRUE(editor->NO_Update);
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_Down); // another row: the states are shown again
        for (QWidget *off : {static_cast<QWidget *>(editor->b_Adiciona), static_cast<QWidget *>(editor->b_Modifica),
                             static_cast<QWidget *>(editor->b_Exclui), static_cast<QWidget *>(editor->B_Grava)})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        EXPECT_TRUE(grid().isReadOnly());
        // The keys don't pass through the disabled buttons, so they are tried separately.
        QTest::keyClick(&grid(), Qt::Key_Insert);
        QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(items().recordCount(), 2);
        EXPECT_EQ(items().state(), db::Query::State::Browse);
        editor->B_Sair->click();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}
