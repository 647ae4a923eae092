#include "EditorUserFlowFixture.h"

using namespace zepra;
using Flow = zepra::test::UserFlow;
using C = zepra::statement::ColunaItem;
using State = zepra::db::Query::State;

namespace {

const QString kAlterado = QString::fromUtf8("Dados alterados. Deseja gravar o registro?");

} // namespace

// What is typed in the cell still open is what Grava, Ctrl+S and Novo save.
TEST_F(EditorUserFlow, SaveCommandsTakeTheTextOfTheOpenCell)
{
    enum class Way { Grava, CtrlS, Novo };
    const struct Case {
        const char *name;
        Way way;
        int row;        // -1: a new entry
        C coluna;
        const char *typed;
        const char *check; // rows of statement 4 that show it was saved
    } cases[] = {
        {"value retyped, Grava", Way::Grava, 0, C::Valor, "250,00", "id_extrato_bancario_item = 10 AND valor = 250"},
        {"document retyped, Ctrl+S", Way::CtrlS, 1, C::Documento, "NF 77",
         "id_extrato_bancario_item = 11 AND documento = 'NF 77'"},
        {"value retyped, Novo", Way::Novo, 1, C::Valor, "30,00", "id_extrato_bancario_item = 11 AND valor = 30"},
        {"new entry's value, Grava", Way::Grava, -1, C::Valor, "25,00",
         "codigo_historico_bancario = 1 AND valor = 25 AND codigo_empenho = 101"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(4, [&] {
            int row = c.row;
            if (row < 0) {
                Flow::click(editor().b_Adiciona);
                row = 2;
                typeInCell("1");
                Flow::press(Qt::Key_Tab);
            }
            clickAndTypeInCell(row, c.coluna, c.typed);
            ASSERT_TRUE((cellEditor() != nullptr));
            switch (c.way) {
            case Way::Grava:
                Flow::click(editor().B_Grava);
                break;
            case Way::CtrlS:
                Flow::press(Qt::Key_S, Qt::ControlModifier);
                break;
            case Way::Novo:
                Flow::click(editor().B_Novo);
                EXPECT_EQ(screen->lista().MainTable.state(), State::Insert) << "a new statement is being typed";
                // The new statement's day and account are filled in: closing asks.
                flow.answerBox(QString::fromUtf8("Não"));
                Flow::click(editor().B_Sair);
                break;
            }
        });
        EXPECT_TRUE(boxes().isEmpty() || c.way == Way::Novo) << boxes().join('\n').toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(committedItems(4, c.check), 1);
        errors.clear();
        // The next case starts on the demo data again.
        otherSession("UPDATE zepra_fin.extrato_bancario_item SET valor = 615.80 WHERE id_extrato_bancario_item = 10");
        otherSession("UPDATE zepra_fin.extrato_bancario_item SET valor = 289.44, documento = 'COPEL 11/2026'"
                     " WHERE id_extrato_bancario_item = 11");
    }
}

// An entry the database refuses (its history's commitment was deactivated
// by another user) stays in edit with the error; closing asks; corrected,
// it is saved, and nothing of the refused write is left to the next one.
TEST_F(EditorUserFlow, EntryTheDatabaseRefusesStaysInEditAndIsSavedOnceCorrected)
{
    otherSession("UPDATE zepra_ger.empenho SET ativo = 0 WHERE codigo_empenho = 101");
    edit(4, [&] {
        Flow::click(editor().b_Adiciona);
        novoLancamento("25,00");
        clickCell(0, C::Documento); // another row: the entry is posted and written
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("101")) << errors[0].toStdString();
        EXPECT_EQ(items().state(), State::Insert) << "the refused entry is still being added";
        ASSERT_EQ(grid().model()->rowCount(), 3);
        EXPECT_EQ(cellText(2, C::Valor), "25,00");
        EXPECT_EQ(grid().currentIndex().row(), 2);

        flow.answerBox("Cancelar");
        Flow::press(Qt::Key_Escape);
        ASSERT_TRUE(flow.waitForAnswers());
        ASSERT_TRUE(editor().isVisible()) << "Cancelar keeps the editor";
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0], kAlterado);

        clickAndTypeInCell(2, C::Empenho, "205");
        Flow::press(Qt::Key_Return);
        Flow::press(Qt::Key_S, Qt::ControlModifier);
    });
    EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_EQ(committedItems(4), 3);
    EXPECT_EQ(committedItems(4, "codigo_historico_bancario = 1 AND valor = 25 AND codigo_empenho = 205"), 1);
}

// An entry without history or species is not saved, however it is
// posted (it would be saved and never listed again); the box says what is
// missing and the focus goes to it.
TEST_F(EditorUserFlow, EntryWithoutHistoryOrSpeciesIsRefused)
{
    enum class Post { OtherRow, Down, Grava };
    const struct Case {
        const char *name;
        bool novo;
        C vazia; // the column left empty
        Post post;
    } cases[] = {
        {"new entry with a value only, another row clicked", true, C::Historico, Post::OtherRow},
        {"saved entry's history blanked, Down", false, C::Historico, Post::Down},
        {"saved entry's history blanked with Enter, Grava", false, C::Historico, Post::Grava},
        {"new entry's species blanked, another row clicked", true, C::Especie, Post::OtherRow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(4, [&] {
            int row = 0;
            if (c.novo) {
                Flow::click(editor().b_Adiciona);
                row = 2;
                if (c.vazia == C::Especie) {
                    novoLancamento("25,00"); // history 1 fills species DEP
                    clickAndTypeInCell(row, C::Especie, "");
                    Flow::press(Qt::Key_Return);
                } else {
                    clickAndTypeInCell(row, C::Valor, "25,00");
                    Flow::press(Qt::Key_Return);
                }
            } else {
                clickAndTypeInCell(row, c.vazia, "");
                if (c.post == Post::Grava)
                    Flow::press(Qt::Key_Return);
            }
            flow.answerBox("OK");
            switch (c.post) {
            case Post::OtherRow:
                clickCell(1, C::Documento);
                break;
            case Post::Down:
                Flow::press(Qt::Key_Down);
                break;
            case Post::Grava:
                Flow::click(editor().B_Grava);
                break;
            }
            ASSERT_TRUE(flow.waitForAnswers());
            ASSERT_TRUE(editor().isVisible());
            ASSERT_EQ(boxes().size(), 1);
            const char *message = c.vazia == C::Historico ? "Histórico não informado" : "Espécie não informada";
            EXPECT_TRUE(boxes()[0].startsWith(QString::fromUtf8(message))) << boxes()[0].toStdString();
            EXPECT_EQ(items().state(), c.novo ? State::Insert : State::Edit);
            EXPECT_EQ(grid().currentIndex().row(), row);
            EXPECT_EQ(focusedColumn(), int(c.vazia));
            flow.answerBox(QString::fromUtf8("Não"));
            Flow::press(Qt::Key_Escape);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(committedItems(4), 2);
        EXPECT_EQ(committedItem(10, "codigo_historico_bancario").toInt(), 10);
        EXPECT_EQ(rowCount(), 4) << "the list shows the statements";
    }
}

// Leaving the row from an open cell runs the checks of the column left,
// as leaving the column does.
TEST_F(EditorUserFlow, LeavingTheRowFromAnOpenCellChecksTheColumn)
{
    const struct Case {
        const char *name;
        C coluna;
        const char *typed;
        const char *message;
        const char *shown; // the cell after the refusal
        bool asks;         // the entry still differs from the saved one
    } cases[] = {
        {"history of another kind", C::Historico, "4",
         "O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido", "10", false},
        {"commitment that does not exist", C::Empenho, "999", "Empenho não encontrado!!", "999", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(4, [&] {
            clickAndTypeInCell(0, c.coluna, c.typed);
            flow.answerBox("OK");
            Flow::press(Qt::Key_Down);
            ASSERT_TRUE(flow.waitForAnswers());
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_TRUE(boxes()[0].startsWith(QString::fromUtf8(c.message))) << boxes()[0].toStdString();
            EXPECT_EQ(items().state(), State::Edit);
            EXPECT_EQ(grid().currentIndex().row(), 0);
            EXPECT_EQ(focusedColumn(), int(c.coluna));
            EXPECT_EQ(cellText(0, c.coluna), c.shown);
            if (c.asks)
                flow.answerBox(QString::fromUtf8("Não"));
            Flow::press(Qt::Key_Escape);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(committedItem(10, "codigo_historico_bancario").toInt(), 10);
        EXPECT_EQ(committedItem(10, "codigo_empenho").toInt(), 101);
    }
}

// Another user reconciles the statement while it is open: the editor does
// not write its stale row back, says so and shows the statement as it is.
TEST_F(EditorUserFlow, StatementReconciledMeanwhileIsNotWrittenBack)
{
    edit(4, [&] {
        EXPECT_EQ(editor().AdrockDBRadioGroup1->itemIndex(), 0) << "Aberto";
        otherSession("UPDATE zepra_fin.extrato_bancario SET situacao = 'C', usuario_conciliacao = 'OUTRO',"
                     " data_conciliacao = '2026-11-10 12:00:00' WHERE id_extrato_bancario = 4");
        flow.answerBox("OK");
        Flow::click(editor().b_Adiciona);
        ASSERT_TRUE(flow.waitForAnswers());
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes()[0].startsWith(QString::fromUtf8("O extrato foi alterado por outro usuário")))
            << boxes()[0].toStdString();
        EXPECT_EQ(items().recordCount(), 2) << "no entry was added";
        EXPECT_EQ(editor().AdrockDBRadioGroup1->itemIndex(), 1) << "Conciliado, as read again";
        EXPECT_FALSE(editor().b_Adiciona->isEnabled());
        EXPECT_TRUE(grid().isReadOnly());
        Flow::click(editor().B_Sair);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const QString statement = "FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = 4";
    EXPECT_EQ(committed("SELECT situacao " + statement).toString(), "C");
    EXPECT_EQ(committed("SELECT usuario_conciliacao " + statement).toString(), "OUTRO");
    EXPECT_FALSE(committed("SELECT data_conciliacao " + statement).isNull());
    EXPECT_EQ(committedItems(4), 2);
}

// A statement reconciled before it was read is saved as it was read: its
// reconciliation day and user compare equal, a day at midnight too.
TEST_F(EditorUserFlow, StatementAsReadIsSavedWithItsReconciliation)
{
    for (const char *quando : {"2026-11-06 10:05:00", "2026-11-06 00:00:00"}) {
        SCOPED_TRACE(quando);
        otherSession(QString("UPDATE zepra_fin.extrato_bancario SET data_conciliacao = '%1'"
                             " WHERE id_extrato_bancario = 2").arg(quando));
        Flow::click(screen->B_Localiza); // the list reads it
        edit(2, [&] {
            EXPECT_EQ(editor().AdrockDBRadioGroup1->itemIndex(), 2) << "Divergente";
            Flow::click(editor().b_Adiciona); // saves the statement first
            EXPECT_EQ(items().state(), State::Insert);
            Flow::press(Qt::Key_Escape); // nothing typed: no question
        });
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        const QString statement = "FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario = 2";
        EXPECT_EQ(committed("SELECT situacao " + statement).toString(), "D");
        EXPECT_EQ(committed("SELECT usuario_conciliacao " + statement).toString(), "ZEPRA");
    }
}

// Entries move money one way, by their species: a negative or zero value is
// refused with the focus on the value.
TEST_F(EditorUserFlow, NegativeOrZeroValueIsRefused)
{
    for (const char *valor : {"-50,00", "0,00"}) {
        SCOPED_TRACE(valor);
        edit(4, [&] {
            Flow::click(editor().b_Adiciona);
            novoLancamento(valor);
            flow.answerBox("OK");
            Flow::press(Qt::Key_S, Qt::ControlModifier);
            ASSERT_TRUE(flow.waitForAnswers());
            ASSERT_TRUE(editor().isVisible());
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_TRUE(boxes()[0].startsWith(QString::fromUtf8("Valor inválido"))) << boxes()[0].toStdString();
            EXPECT_EQ(items().state(), State::Insert);
            EXPECT_EQ(focusedColumn(), int(C::Valor));
            flow.answerBox(QString::fromUtf8("Não"));
            Flow::press(Qt::Key_Escape);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(committedItems(4), 2);
    }
}

// A history refused for its kind gives the entry back everything it had,
// whether it was typed or chosen in the search.
TEST_F(EditorUserFlow, RefusedHistoryRestoresEveryField)
{
    for (const bool bySearch : {true, false}) {
        SCOPED_TRACE(bySearch ? "search" : "typed");
        edit(4, [&] {
            clickCell(0, C::Documento);
            Flow::press(Qt::Key_M, Qt::ControlModifier); // Modifica: the entry in edit, on its history
            ASSERT_EQ(items().state(), State::Edit);
            ASSERT_EQ(focusedColumn(), int(C::Historico));
            if (bySearch) {
                flow.onNextModal([](QWidget &search) {
                    auto *words = search.findChild<QLineEdit *>(QStringLiteral("Word_Search"));
                    ASSERT_TRUE(words);
                    ASSERT_EQ(Flow::focused(), words);
                    Flow::type("IDENTIFICADO"); // history 4 only
                    Flow::press(Qt::Key_Return);
                });
                flow.answerBox("OK");
                Flow::press(Qt::Key_F3);
            } else {
                flow.answerBox("OK");
                typeInCell("4");
                Flow::press(Qt::Key_Tab);
            }
            ASSERT_TRUE(flow.waitForAnswers());
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_TRUE(boxes()[0].startsWith(QString::fromUtf8("O Histórico não pode ser alterado")));
            EXPECT_EQ(cellText(0, C::Historico), "10");
            EXPECT_EQ(cellText(0, C::Descricao), QString::fromUtf8("COBRANÇA RECEBIDA"));
            EXPECT_EQ(cellText(0, C::Especie), "REC");
            EXPECT_EQ(cellText(0, C::Documento), "34125");
            EXPECT_EQ(cellText(0, C::Empenho), "101");
            EXPECT_EQ(cellText(0, C::ObjetoCusto), "21");
            Flow::press(Qt::Key_S, Qt::ControlModifier);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(committedItems(4, "id_extrato_bancario_item = 10 AND codigo_historico_bancario = 10"
                                    " AND codigo_empenho = 101 AND codigo_objeto_custo = 21 AND documento = '34125'"),
                  1);
    }
}

// Leaving with entry work not saved asks, as leaving a changed statement
// does; Sim saves it.
TEST_F(EditorUserFlow, LeavingWithUnsavedEntryWorkAsks)
{
    enum class Leave { Esc, Sair, TitleBar };
    const struct Case {
        const char *name;
        bool novo;
        Leave leave;
        const char *check;
        bool cellOpen = false; // the last text still in its cell
    } cases[] = {
        {"changed document, Esc", false, Leave::Esc, "id_extrato_bancario_item = 11 AND documento = 'NF 88'"},
        {"changed document, Sair", false, Leave::Sair, "id_extrato_bancario_item = 11 AND documento = 'NF 88'"},
        {"complete new entry, title bar", true, Leave::TitleBar, "codigo_historico_bancario = 1 AND valor = 25"},
        {"complete new entry, Esc", true, Leave::Esc, "codigo_historico_bancario = 1 AND valor = 25"},
        {"document in the open cell, title bar", false, Leave::TitleBar,
         "id_extrato_bancario_item = 11 AND documento = 'NF 88'", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(4, [&] {
            if (c.novo) {
                Flow::click(editor().b_Adiciona);
                novoLancamento("25,00");
            } else {
                clickAndTypeInCell(1, C::Documento, "NF 88");
                if (!c.cellOpen)
                    Flow::press(Qt::Key_Return);
            }
            ASSERT_EQ((cellEditor() != nullptr), c.cellOpen);
            flow.answerBox("Sim");
            switch (c.leave) {
            case Leave::Esc:
                Flow::press(Qt::Key_Escape);
                break;
            case Leave::Sair:
                Flow::click(editor().B_Sair);
                break;
            case Leave::TitleBar:
                editor().close(); // what the window's close button sends
                break;
            }
            ASSERT_TRUE(flow.waitForAnswers());
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0], kAlterado);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(committedItems(4, c.check), 1);
        otherSession("DELETE FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario = 4"
                     " AND id_extrato_bancario_item NOT IN (10, 11)");
        otherSession("UPDATE zepra_fin.extrato_bancario_item SET documento = 'COPEL 11/2026'"
                     " WHERE id_extrato_bancario_item = 11");
    }
}
