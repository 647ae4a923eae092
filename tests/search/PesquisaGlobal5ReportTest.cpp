/*
 * Checks a modal lookup dialog that runs the caller's SELECT, lets the user narrow it by a word
 * and by an active flag, and returns a row or the ticked values from Open(). The rules for columns
 * and flags are tested first without a database; the other tests drive the dialog on a test
 * database. Open() blocks, so a test fills parametrosPesquisa, queues its user actions and only
 * then calls Open(). The parameters serve one call: they are back at their defaults when it
 * returns, whether it gave a result, was cancelled or failed.
 */
#include "src/search/ReportSearchStatement.h"
#include "src/search/TF_PesquisaGlobal5Report.h"
#include "src/search/WordSearchPanel.h"

#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include "TestDatabase.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zepra;
using search::TF_PesquisaGlobal5Report;
using search::TParametrosPesquisa;

namespace {

// Statement conventions of the callers: titles as quoted aliases, SEL first
// in multi-selection, the flag column last.
const QString kClientes = QStringLiteral(
    "SELECT codigo_cliente AS \"Código\", razao_social AS \"Razão Social\", cnpj_cpf AS \"CNPJ\" "
    "FROM zepra_fin.cliente ORDER BY codigo_cliente");
// 0 AS SEL starts each row unticked. The column belongs to no table, so ticks can live only in the
// query's cache.
const QString kClientesMarcados = QStringLiteral(
    "SELECT 0 AS SEL, codigo_cliente AS \"Código\", razao_social AS \"Razão Social\" "
    "FROM zepra_fin.cliente ORDER BY codigo_cliente");
// The word ativo in the text is what brings up the choice between active and inactive rows.
const QString kEmpenhos = QStringLiteral(
    "SELECT codigo_empenho, descricao, ativo FROM zepra_ger.empenho ORDER BY codigo_empenho");

// Runs the actions inside the modal loop of the next Open, once its first
// search has run; a dialog the actions leave open is cancelled, and the
// test fails.
void whileShown(TF_PesquisaGlobal5Report &dialog, const std::function<void()> &actions)
{
    // A zero timer waits for an event loop, here the one inside Open(). The dialog is its context,
    // so the timer is dropped if the dialog goes first. actions is copied, because the function
    // object passed in may be gone when the timer fires.
    QTimer::singleShot(0, &dialog, [&dialog, actions] {
        // Checks of focus and keys in the actions depend on the window being active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        actions();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            // Open() would not return while the dialog stays open, so the run would hang instead
            // of reporting the failure.
            dialog.reject();
        }
    });
}

// For lookups expected to end by themselves: cancels one that does not.
void failIfLeftOpen(TF_PesquisaGlobal5Report &dialog)
{
    // A lookup that has ended by then is no longer visible, and one whose dialog is destroyed
    // takes the timer with it, so in both cases nothing happens.
    QTimer::singleShot(3000, &dialog, [&dialog] {
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
}

// Reads one column of all rows as text by moving the query's cursor, then puts the cursor back.
// The cursor is the dialog's current row, which decides what OK returns, so reading must not move
// it.
QStringList column(db::Query &query, int index)
{
    QStringList values;
    const int current = query.recNo();
    for (query.first(); !query.eof(); query.next())
        values.append(query.field(index).asString());
    query.moveTo(current);
    return values;
}

// Counts the rows of a statement with a query of its own, as a figure to compare with what the
// dialog shows.
int rowCount(db::Database &database, const QString &sql)
{
    db::Query count(database);
    count.sql() = QStringList{sql};
    count.open();
    return count.recordCount();
}

// Offers a dialog on the test database, with messages recorded by ScriptedDialogs and errors
// collected in a list. The order of the members matters: dialog comes last, so the things it works
// with exist before it and outlive it.
class ReportSearch : public testing::Test {
protected:
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        ui::UnhandledExceptions::setHandler([this](const std::exception &error) { errors.append(error.what()); });
    }
    // The handler holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { ui::UnhandledExceptions::setHandler({}); }

    QModelIndex cell(int row, int col) const { return dialog.cxGrid1->model()->index(row, col); }
    // A cell without a colour also comes out black here, since a default QBrush is black. That is
    // why a missing background is tested with isValid() instead.
    QColor colour(int row, int role) const
    {
        return cell(row, 0).data(role).value<QBrush>().color();
    }

    TestDatabase testDb;
    db::Database database{host::kDataBase};
    ui::ScriptedDialogs dialogs;
    QStringList errors;
    TF_PesquisaGlobal5Report dialog{database};
};

} // namespace

TEST(ReportSearchStatement, ColumnsGoToTheTickDataAndFlagColumns)
{
    struct Case {
        const char *name;
        QStringList fields;
        bool multi;
        QString flag;
        search::ReportColumns expected;
    };
    const QStringList ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // The expected values are the tick field, the flag field, the shown columns, the searched
    // names and whether the columns fit their content. That last one is false for two data columns
    // and true for three or more; of SEL, a, b and ATIVO only a and b count, so it is false. SEL
    // is a tick column in multi-selection only. Names match in any letter case, and the field's
    // own spelling is returned.
    const Case cases[] = {
        {"single, few columns share the width",
         {"Código", "Nome"}, false, {},
         {{}, {}, {"Código", "Nome"}, {"Código", "Nome"}, false}},
        {"multi: SEL to the tick column, not searched",
         {"sel", "Código", "Nome", "CNPJ"}, true, {},
         {"sel", {}, {"Código", "Nome", "CNPJ"}, {"Código", "Nome", "CNPJ"}, true}},
        {"single keeps a SEL column as data",
         {"SEL", "Nome"}, false, {},
         {{}, {}, {"SEL", "Nome"}, {"SEL", "Nome"}, false}},
        {"the flag leaves the lists, in any letter case",
         {"codigo", "descricao", "ativo"}, false, "ATIVO",
         {{}, "ativo", {"codigo", "descricao"}, {"codigo", "descricao"}, false}},
        {"the flag does not count for the widths",
         {"SEL", "a", "b", "ATIVO"}, true, "ATIVO", {"SEL", "ATIVO", {"a", "b"}, {"a", "b"}, false}},
        {"nine data columns shown, all searched",
         ten, false, {}, {{}, {}, ten.mid(0, 9), ten, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const search::ReportColumns got = search::reportColumns(c.fields, c.multi, c.flag);
        EXPECT_EQ(got.selField, c.expected.selField);
        EXPECT_EQ(got.flagField, c.expected.flagField);
        EXPECT_EQ(got.dataFields, c.expected.dataFields);
        EXPECT_EQ(got.searchNames, c.expected.searchNames);
        EXPECT_EQ(got.fitToContent, c.expected.fitToContent);
    }
}

TEST(ReportSearchStatement, FlagNameAndCondition)
{
    TParametrosPesquisa params;
    // inativo_desde contains the letters "ativo", which is enough to give the flag its fixed name,
    // ATIVO, though no column has exactly that name.
    params.Sql = QStringLiteral("select codigo, inativo_desde from t");
    EXPECT_EQ(search::activeFlagName(params), QStringLiteral("ATIVO")); // the word anywhere
    // A name given by the caller wins over the word found in the statement.
    params.nomeCampoAtivo = QStringLiteral("SITUACAO");
    EXPECT_EQ(search::activeFlagName(params), QStringLiteral("SITUACAO"));
    params = TParametrosPesquisa();
    params.Sql = QStringLiteral("select codigo from t");
    EXPECT_EQ(search::activeFlagName(params), QString());

    // The first flag chooses between a bare 1 and the text '1'; the other two are the active and
    // inactive ticks. With both ticked there is nothing to exclude, so the condition is empty. The
    // name is quoted, which in PostgreSQL makes its letter case count, so it is kept as given.
    EXPECT_EQ(search::activeFlagCondition("ativo", true, true, false), QStringLiteral("AND \"ativo\" = 1"));
    EXPECT_EQ(search::activeFlagCondition("ativo", true, false, true), QStringLiteral("AND \"ativo\" = 0"));
    EXPECT_EQ(search::activeFlagCondition("ATIVO", false, true, false), QStringLiteral("AND \"ATIVO\" = '1'"));
    EXPECT_EQ(search::activeFlagCondition("ativo", true, true, true), QString());
}

TEST_F(ReportSearch, OnlySqlSetGivesSingleSelectionAndTheWholeRow)
{
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
    dialog.parametrosPesquisa.Sql = kClientes;
    whileShown(dialog, [&] {
        EXPECT_EQ(dialog.Panel1->ComboBox1->currentText(), QStringLiteral("Razão Social"));
        EXPECT_EQ(dialog.Panel1->ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isHidden());
        EXPECT_TRUE(dialog.pnlAtivo->isHidden());
        EXPECT_EQ(QApplication::focusWidget(), dialog.Panel1->Word_Search);
        db::Query &query = *dialog.query();
        // The caller's statement becomes a subquery named T, so aliases such as "Razão Social" are
        // ordinary columns that a condition outside it can use.
        EXPECT_EQ(query.sql().first(), QStringLiteral("SELECT T.*  FROM ("));
        // The empty word matched every row; no tick column.
        EXPECT_EQ(query.recordCount(), rowCount(database, kClientes));
        EXPECT_EQ(dialog.cxGrid1->columnCountShown(), 3);
        EXPECT_FALSE(dialog.cxGrid1->model()->flags(cell(0, 0)) & Qt::ItemIsUserCheckable);
        // Rows count from 0, so this is the third one. OK returns the current row with all its
        // fields, which is the customer with code 3.
        query.moveTo(2);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    const std::optional<QStringList> got = dialog.Open();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, (QStringList{"3", "João Carlos da Silva", "12345678909"}));
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(ReportSearch, WordBoxEnterSearchesAndEscCancels)
{
    dialog.parametrosPesquisa.Sql = kClientes;
    whileShown(dialog, [&] {
        QLineEdit *word = dialog.Panel1->Word_Search;
        QTest::keyClicks(word, QStringLiteral("ltda"));
        // The search button follows the word box: enabled while there is text, disabled again once
        // the box is cleared below.
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        QTest::keyClick(word, Qt::Key_Return);
        // Upper case mode: "ltda" finds "Ltda"; two rows, the first current.
        EXPECT_EQ(column(*dialog.query(), 1),
                  (QStringList{"Supermercado Bom Preço Ltda", "Restaurante Sabor Caseiro Ltda"}));
        EXPECT_EQ(dialog.query()->recNo(), 0);
        // Return in the word box searches and does not accept the dialog. The focus then moves to
        // the grid, where a further Return would mean OK.
        EXPECT_EQ(QApplication::focusWidget(), dialog.cxGrid1);
        word->clear();
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        QTest::keyClick(dialog.cxGrid1, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
}

TEST_F(ReportSearch, ActiveColumnFiltersAndColoursRows)
{
    dialog.parametrosPesquisa.Sql = kEmpenhos;
    // Counted without the flag's condition, to compare with what the ticks let through.
    const int all = rowCount(database, kEmpenhos);
    whileShown(dialog, [&] {
        EXPECT_FALSE(dialog.pnlAtivo->isHidden());
        EXPECT_TRUE(dialog.chkAtivos->isVisible());
        // The flag is neither searched nor shown.
        EXPECT_EQ(dialog.Panel1->ComboBox1->count(), 2);
        EXPECT_EQ(dialog.cxGrid1->columnCountShown(), 2);
        db::Query &query = *dialog.query();
        // Field 2 is ativo, which the query still carries though the grid does not show it. The
        // dialog opens with only the active rows, so each value is 1 and there are fewer rows than
        // in the table.
        const QStringList active = column(query, 2);
        EXPECT_LT(active.size(), all);
        EXPECT_EQ(active.count(QStringLiteral("1")), active.size());

        // Changing a tick searches again at once and on the same query object, so the reference
        // taken above still serves.
        dialog.chkInativos->setChecked(true); // both: every row
        ASSERT_EQ(query.recordCount(), all);
        const int inactive = int(column(query, 2).indexOf(QStringLiteral("0")));
        // Row 0 is the current one and row 1 has to be an ordinary active row for the colours
        // below, so the first inactive row must come after both.
        ASSERT_GT(inactive, 1);
        // Three looks are told apart: the current row is white on dark blue, another active row is
        // black without a background, and an inactive row is red.
        EXPECT_EQ(colour(0, Qt::BackgroundRole), QColor(10, 36, 106));
        EXPECT_EQ(colour(0, Qt::ForegroundRole), QColor(Qt::white));
        EXPECT_EQ(colour(1, Qt::ForegroundRole), QColor(Qt::black));
        EXPECT_EQ(colour(inactive, Qt::ForegroundRole), QColor(Qt::red));
        EXPECT_FALSE(cell(1, 0).data(Qt::BackgroundRole).isValid());

        // Only the inactive one is left: it is taken at once.
        dialog.chkAtivos->setChecked(false);
    });
    const std::optional<QStringList> got = dialog.Open();
    ASSERT_TRUE(got.has_value());
    // The whole row is returned, the hidden flag included, so there are three values though the
    // grid showed two columns.
    EXPECT_EQ(*got, (QStringList{"301", "Aluguel da Loja Antiga", "0"}));
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ReportSearch, NeitherSituationTickedAsksForOneAndKeepsTheRows)
{
    dialog.parametrosPesquisa.Sql = kEmpenhos;
    dialog.parametrosPesquisa.EscondeCheckAtivoInativo = false;
    whileShown(dialog, [&] {
        db::Query &query = *dialog.query();
        // Copies of the statement and the rows, taken first to show that the refused change leaves
        // both as they were.
        const QStringList sql = query.sql();
        const QStringList rows = column(query, 0);
        // The active tick was the only one set, so clearing it leaves neither; the dialog asks for
        // one and does not search.
        dialog.chkAtivos->setChecked(false);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Information);
        EXPECT_EQ(dialogs.messages()[0].text,
                  QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(dialogs.messages()[0].buttons, ui::Dialogs::Buttons(ui::Dialogs::Ok));
        EXPECT_EQ(query.sql(), sql);
        EXPECT_EQ(column(query, 0), rows);
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
}

TEST_F(ReportSearch, MultiSelectionReturnsTheTickedValuesInRowOrder)
{
    dialog.parametrosPesquisa.Sql = kClientesMarcados;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Fields count from 0 with SEL included, so 1 is the customer code; later tests use 2 for the
    // name.
    dialog.parametrosPesquisa.ResultField = 1;
    whileShown(dialog, [&] {
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isHidden());
        // SEL is the tick column, not offered for searching.
        EXPECT_EQ(dialog.Panel1->ComboBox1->findText(QStringLiteral("SEL"), Qt::MatchFixedString), -1);
        EXPECT_EQ(dialog.Panel1->ComboBox1->currentText(), QStringLiteral("Razão Social"));
        QAbstractItemModel *model = dialog.cxGrid1->model();
        ASSERT_TRUE(model->flags(cell(0, 0)) & Qt::ItemIsUserCheckable);
        // A click on the box ticks it, though the grid takes no edits.
        QStyleOptionViewItem option;
        option.initFrom(dialog.cxGrid1);
        option.rect = dialog.cxGrid1->visualRect(cell(2, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = dialog.cxGrid1->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                                                  dialog.cxGrid1);
        QTest::mouseClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, box.center());
        EXPECT_EQ(cell(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        // Row 2 is already ticked by the click. Row 0 is ticked after it, and row 3 is ticked and
        // cleared again, so the result must be the codes 1 and 3: in the order of the rows, not of
        // the ticks.
        EXPECT_TRUE(model->setData(cell(0, 0), Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(model->setData(cell(3, 0), Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(model->setData(cell(3, 0), Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(cell(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(cell(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        // Ticks stay in the cache.
        EXPECT_EQ(dialog.query()->state(), db::Query::State::Browse);
        // The ticks are changes still waiting in the query, with no row left in edit mode.
        EXPECT_TRUE(dialog.query()->updatesPending());
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    const std::optional<QStringList> got = dialog.Open();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, (QStringList{"1", "3"}));
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
}

TEST_F(ReportSearch, SelectAllNoneAndInvertKeepTheCurrentRow)
{
    dialog.parametrosPesquisa.Sql = kClientesMarcados;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 2;
    whileShown(dialog, [&] {
        db::Query &query = *dialog.query();
        const int rows = query.recordCount();
        ASSERT_GE(rows, 3);
        // One tick among empty rows gives the inversion both kinds to turn. The cursor then goes
        // to a different row, so a button that failed to put it back would be noticed.
        dialog.cxGrid1->model()->setData(cell(1, 0), Qt::Checked, Qt::CheckStateRole);
        query.moveTo(2);
        auto ticks = [&] { return column(query, 0); };

        QTest::mouseClick(dialog.b_InverterSelecao, Qt::LeftButton);
        // With only row 1 ticked, 0, 1, 0 and so on has to become 1, 0, 1 and so on.
        QStringList expected(rows, QStringLiteral("1"));
        expected[1] = QStringLiteral("0");
        EXPECT_EQ(ticks(), expected);
        EXPECT_EQ(query.recNo(), 2);

        QTest::mouseClick(dialog.b_DesmarcarTodos, Qt::LeftButton);
        EXPECT_EQ(ticks(), QStringList(rows, QStringLiteral("0")));
        QTest::mouseClick(dialog.b_SelecionarTodos, Qt::LeftButton);
        EXPECT_EQ(ticks(), QStringList(rows, QStringLiteral("1")));
        EXPECT_EQ(query.recNo(), 2);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        dialog.cxGrid1->setFocus();
        QTest::keyClick(dialog.cxGrid1, Qt::Key_Return); // the form's OK
    });
    const std::optional<QStringList> got = dialog.Open();
    ASSERT_TRUE(got.has_value());
    // All rows are ticked at this point, so there is one name for each row of the statement, and
    // index 2 is the third customer's.
    EXPECT_EQ(got->size(), rowCount(database, kClientesMarcados));
    EXPECT_EQ(got->at(2), QStringLiteral("João Carlos da Silva"));
}

TEST_F(ReportSearch, DoubleClickTicksTheRowAndAccepts)
{
    dialog.parametrosPesquisa.Sql = kClientesMarcados;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 2;
    whileShown(dialog, [&] {
        // Takes a cell in a data column, away from the check box, so the tick has to come from the
        // double click on the row.
        const QRect rect = dialog.cxGrid1->visualRect(cell(1, 1));
        QTest::mouseClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(dialog.cxGrid1->viewport(), Qt::LeftButton, {}, rect.center());
    });
    const std::optional<QStringList> got = dialog.Open();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QStringList{QStringLiteral("Padaria Pão Dourado ME")});
}

TEST_F(ReportSearch, MultiSelectionLeftWithOneRowReturnsThatWholeRow)
{
    dialog.parametrosPesquisa.Sql = kClientesMarcados;
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    whileShown(dialog, [&] {
        QTest::keyClicks(dialog.Panel1->Word_Search, QStringLiteral("padaria"));
        // The word leaves a single row, which is taken at once, so nothing has to press OK.
        QTest::mouseClick(dialog.B_Localiza, Qt::LeftButton);
    });
    std::optional<QStringList> got = dialog.Open();
    ASSERT_TRUE(got.has_value());
    // The row was taken because it was the only one left, not because it was ticked: SEL is still
    // 0, and all its fields come back instead of a list of ticked values.
    EXPECT_EQ(*got, (QStringList{"0", "2", "Padaria Pão Dourado ME"}));

    // The next caller forgot the mode: single selection.
    dialog.parametrosPesquisa.Sql = kClientesMarcados;
    whileShown(dialog, [&] {
        // The mode is off because the previous Open() put the parameters back; a caller has to ask
        // for multi-selection each time.
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isHidden());
        EXPECT_EQ(dialog.cxGrid1->columnCountShown(), 3); // SEL as plain data
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.Open().has_value());
}

TEST_F(ReportSearch, StatementWithOneRowIsTakenWhenShown)
{
    dialog.parametrosPesquisa.Sql =
        QStringLiteral("SELECT codigo_cliente, razao_social FROM zepra_fin.cliente WHERE codigo_cliente = 4");
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true; // one row: the whole row all the same
    // whileShown would expect the window to become active, which a lookup that ends by itself need
    // not do.
    failIfLeftOpen(dialog);
    const std::optional<QStringList> got = dialog.Open();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, (QStringList{"4", "Restaurante Sabor Caseiro Ltda"}));
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
}

TEST_F(ReportSearch, ErrorInsideOpenReturnsNothingSilently)
{
    dialog.parametrosPesquisa.Sql = QStringLiteral("SELECT nada FROM zepra_fin.tabela_que_nao_existe");
    // The mode and the field are set away from their defaults, so the last check shows that a
    // failed call puts them back too.
    dialog.parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog.parametrosPesquisa.ResultField = 4;
    // The failure ends Open() without help, so no actions are queued. It comes back as an empty
    // result, with neither a message nor a call to the handler.
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
}

TEST_F(ReportSearch, ErrorWhileSearchingReachesTheHandlerAndKeepsTheDialog)
{
    // A flag column the statement lacks fails every search.
    dialog.parametrosPesquisa.Sql = kClientes;
    dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("SITUACAO");
    whileShown(dialog, [&] {
        // Unlike the missing table in the test above, this error comes from the search of a dialog
        // already shown. It goes to the handler once, and the dialog stays open for the user to
        // cancel.
        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(dialog.isVisible());
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_EQ(dialog.parametrosPesquisa, TParametrosPesquisa());
}
