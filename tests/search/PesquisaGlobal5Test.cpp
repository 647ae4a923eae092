/*
 * Drives two modal search dialogs over the customer table with simulated keys and clicks, and
 * checks the rows they show and the value they return. Because Open blocks until the dialog
 * closes, a test first queues its actions with whileShown and then calls Open, whose modal loop
 * runs them. The checks inside the actions see the live query and widgets; those after Open see
 * the result and the closed query. A fixture supplies fresh rows and collects exceptions that
 * reach the unhandled-exception handler, so a test can require that none did, or exactly one.
 */
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal2.h"
#include "src/search/TF_PesquisaGlobal5.h"
#include "src/search/WordSearchPanel.h"

#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zepra;
using search::pgStyle;
using search::TF_PesquisaGlobal2;
using search::TF_PesquisaGlobal5;

namespace {

// Open counts these columns from 1: result column 1 returns the code, column 2 the name. The
// quoted aliases are also the texts that ComboBox1 offers and that locate and the order field use.
const QString kClientes = QStringLiteral(
    "SELECT codigo_cliente AS \"Código\", razao_social AS \"Razão Social\", cnpj_cpf AS \"CNPJ/CPF\" "
    "FROM zepra_fin.cliente");

// Runs the actions inside the dialog's modal loop; a dialog they leave open
// is cancelled and the test fails.
void whileShown(QDialog &dialog, const std::function<void()> &actions)
{
    // Must be called before Open, which does not return while the dialog is up. The function
    // object is copied because the argument is usually a temporary that is gone when the timer
    // fires; locals it captures by reference must live until Open returns.
    QTimer::singleShot(0, &dialog, [&dialog, actions] {
        // Focus checks and key handling inside the actions depend on the window being active, so
        // this waits for it first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        actions();
        // Without this, Open would never return and the whole run would hang instead of one test
        // failing.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
}

void choose(QComboBox *combo, const QString &text)
{
    // findText matches the whole text, case included, by default. The ASSERT leaves only this
    // helper, so after a miss the caller goes on with the old selection.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// The first column of every row shown, as whole numbers.
QList<int> codes(const db::Query &query)
{
    QList<int> list;
    for (int row = 0; row < query.recordCount(); ++row)
        list.append(query.valueAt(row, 0).toInt());
    return list;
}

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// A demo database with customers of both letter cases and an apostrophe.
class CustomerRows : public testing::Test {
protected:
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        // The doubled quote stores a single apostrophe. The cnpj_cpf values run in a different
        // order from the codes (103, 105, 104, 101, 102), so a list sorted by one column can't be
        // mistaken for one sorted by the other.
        database.execute(QStringLiteral(
            "INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social, cnpj_cpf) VALUES "
            "(101, 'D''Ávila Comércio', '700'), (102, 'casa azul', '900'), (103, 'CASA AZUL', '100'), "
            "(104, 'Casa Verde', '500'), (105, 'casa amarela', '300')"));
        // The handler writes to this fixture's list, so TearDown has to replace it before the
        // fixture is destroyed.
        ui::UnhandledExceptions::setHandler([this](const std::exception &error) { errors.append(error.what()); });
    }

    void TearDown() override { ui::UnhandledExceptions::setHandler({}); }

    // Members are destroyed in reverse order: the dialog of the derived fixture goes first, then
    // the database, and the test database it is attached to last.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    QStringList errors;
};

class PesquisaGlobal5 : public CustomerRows {
protected:
    // Types the word, picks the operator and runs the search by Enter in the
    // word box.
    void search(const QString &word, const QString &operador)
    {
        // Leaves ComboBox1 alone, so the condition applies to whichever column is selected there.
        // With a single hit the dialog has already accepted when the key click returns.
        choose(dialog.ComboBox2, operador);
        dialog.Word_Search->setText(word);
        dialog.Word_Search->setFocus();
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
    }

    // By default the search column is 2, the name, and the result is column 1, the code. Set up
    // whileShown before calling this.
    QVariant openClientes(const QString &orderField = {}, int defaultField = 2, int defaultOperator = 1)
    {
        return dialog.Open(kClientes, 1, defaultField, defaultOperator, pgStyle::pgWordSearch, orderField);
    }

    TF_PesquisaGlobal5 dialog{database};
};

TEST_F(PesquisaGlobal5, ApostropheNameIsFoundAndASingleHitIsAccepted)
{
    struct Case {
        const char *operador;
        QString word;
    };
    // Both words match row 101 alone: the first although its letter case differs from the stored
    // name, the second as a part that begins with the apostrophe.
    const Case cases[] = {
        {"=", QStringLiteral("d'ávila comércio")},
        {"Contendo", QStringLiteral("'Ávila")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operador);
        // Nothing here accepts the dialog. If the single hit did not close it, whileShown would
        // report it as left open.
        whileShown(dialog, [&] { search(c.word, QString::fromUtf8(c.operador)); });
        const QVariant result = openClientes();
        EXPECT_EQ(result.toInt(), 101);
        EXPECT_FALSE(dialog.Query->isActive());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5, CaseModes)
{
    struct Case {
        const char *name;
        QRadioButton *radio;
        QString word;
        QList<int> expected;
    };
    // Four names start with "casa" in some letter case. Stored exactly so are only 102 "casa azul"
    // and 105 "casa amarela"; 103 is in capitals and 104 has a capital C.
    const Case cases[] = {
        {"upper finds any case", dialog.RadioMaiuscula, QStringLiteral("casa"), {102, 103, 104, 105}},
        {"lower finds any case", dialog.RadioMinuscula, QStringLiteral("CASA"), {102, 103, 104, 105}},
        {"identical compares as stored", dialog.RadioIdentico, QStringLiteral("casa"), {102, 105}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        whileShown(dialog, [&] {
            c.radio->setChecked(true);
            search(c.word, QStringLiteral("Iniciado"));
            // Several hits: the dialog stays on the first row, the grid focused.
            EXPECT_TRUE(dialog.isVisible());
            QList<int> found = codes(*dialog.Query);
            // Sorted because no order field was given, so the row order is not part of this check.
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, c.expected);
            EXPECT_EQ(dialog.Query->recNo(), 0);
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
        });
        EXPECT_FALSE(openClientes().isValid());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5, CancelReturnsNull)
{
    const std::function<void()> cancels[] = {
        [&] { QTest::keyClick(dialog.Word_Search, Qt::Key_Escape); },
        [&] { QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton); },
        [&] { dialog.close(); }, // the window's icon
    };
    for (const auto &cancel : cancels) {
        whileShown(dialog, [&] {
            dialog.DBGrid1->setFocus();
            // Puts the query on a row other than the first, so a null result comes from cancelling
            // and not from having no row to return.
            dialog.Query->moveTo(2);
            cancel();
        });
        EXPECT_TRUE(openClientes().isNull());
        EXPECT_FALSE(dialog.Query->isActive());
    }
}

TEST_F(PesquisaGlobal5, KeysAndMouseOnTheGridAndPanel)
{
    // Enter, or a double click, on the grid accepts the current row.
    whileShown(dialog, [&] {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        dialog.DBGrid1->setFocus();
        dialog.Query->locate(QStringLiteral("Código"), 104);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(openClientes().toInt(), 104);

    whileShown(dialog, [&] {
        dialog.Query->locate(QStringLiteral("Código"), 3);
        // visualRect is in viewport coordinates, so the double click has to go to the viewport and
        // not to the grid itself.
        const QRect cell = dialog.DBGrid1->visualRect(dialog.DBGrid1->currentIndex());
        QTest::mouseDClick(dialog.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(openClientes().toInt(), 3);

    // F3 on the grid searches; Enter on another control of the panel accepts.
    int second = 0;
    whileShown(dialog, [&] {
        choose(dialog.ComboBox2, QStringLiteral("Contendo"));
        dialog.Word_Search->setText(QStringLiteral("azul"));
        dialog.DBGrid1->setFocus();
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        // "azul" matches 102 and 103. Two hits keep the dialog open, which the following steps
        // need.
        EXPECT_EQ(dialog.Query->recordCount(), 2);
        dialog.Query->moveTo(1);
        // Which of the two rows comes second is not fixed, so its code is read here and compared
        // with the result later.
        second = codes(*dialog.Query).at(1);
        dialog.ComboBox1->setFocus();
        QTest::keyClick(dialog.ComboBox1, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    // EXPECT_EQ takes second by reference, so it is compared after Open has run the actions that
    // set it.
    EXPECT_EQ(openClientes().toInt(), second);
    EXPECT_TRUE(second == 102 || second == 103) << second;
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5, SearchButtonFollowsTheWordBoxAcrossLookups)
{
    EXPECT_FALSE(dialog.B_Localiza->isEnabled());
    whileShown(dialog, [&] {
        QTest::keyClicks(dialog.Word_Search, QStringLiteral("ca"));
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        QTest::keyClick(dialog.Word_Search, Qt::Key_Backspace);
        // Two Backspaces remove the two letters typed; the button must go off again once the box
        // is empty.
        QTest::keyClick(dialog.Word_Search, Qt::Key_Backspace);
        EXPECT_FALSE(dialog.B_Localiza->isEnabled());
        QTest::keyClicks(dialog.Word_Search, QStringLiteral("zz"));
        dialog.reject();
    });
    openClientes();
    // The next lookup finds the word, its whole text selected, and the
    // button as they were.
    whileShown(dialog, [&] {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        EXPECT_EQ(dialog.Word_Search->selectedText(), QStringLiteral("zz"));
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        // The tag is 1 in the word-search style and 0 in the single style.
        EXPECT_EQ(dialog.tag(), 1);
        dialog.reject();
    });
    openClientes();
}

TEST_F(PesquisaGlobal5, SingleStyleShowsTheRowsOnly)
{
    whileShown(dialog, [&] {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.B_Localiza->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_FALSE(dialog.B_Tabela->isVisible());
        EXPECT_EQ(dialog.tag(), 0);
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
        dialog.Query->locate(QStringLiteral("Código"), 2);
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    // Result column 2 makes Open return the name of the row with code 2 instead of the code.
    EXPECT_EQ(dialog.Open(kClientes, 2, 1, 1, pgStyle::pgSingle, {}).toString(),
              QStringLiteral("Padaria Pão Dourado ME"));
}

TEST_F(PesquisaGlobal5, OrderFieldTitleClickAndASecondSearch)
{
    whileShown(dialog, [&] {
        // Ordered by the text column at first.
        EXPECT_EQ(dialog.Query->valueAt(0, 0).toInt(), 103);
        search(QStringLiteral("casa"), QStringLiteral("Contendo"));
        // Order by cnpj_cpf: 103 has '100', 105 '300', 104 '500' and 102 '900'. Row 101 is left
        // out because its name has no "casa".
        EXPECT_EQ(codes(*dialog.Query), (QList<int>{103, 105, 104, 102}));

        // A title click replaces the ordering and keeps the condition.
        const QRect title(dialog.DBGrid1->horizontalHeader()->sectionViewportPosition(0), 0,
                          dialog.DBGrid1->horizontalHeader()->sectionSize(0),
                          dialog.DBGrid1->horizontalHeader()->height());
        // Section 0 is the code column, so the same four rows must now come in code order.
        QTest::mouseClick(dialog.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {}, title.center());
        EXPECT_EQ(codes(*dialog.Query), (QList<int>{102, 103, 104, 105}));

        // A search on another column replaces the first condition: the row
        // it finds is no "casa".
        choose(dialog.ComboBox1, QStringLiteral("CNPJ/CPF"));
        // Finds one row, code 3, and so closes the dialog. Had the "casa" condition stayed, there
        // would be no hit and the dialog would remain open.
        search(QStringLiteral("12345678909"), QStringLiteral("="));
    });
    // The blanks around the order field are deliberate: the column must be found in spite of them.
    EXPECT_EQ(openClientes(QStringLiteral(" CNPJ/CPF ")).toInt(), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5, RowIdColumnIsHidden)
{
    struct Case {
        const char *name;
        QString sql;
        bool sqliteOnly;
    };
    const Case cases[] = {
        {"alias", QStringLiteral("SELECT codigo_cliente AS \"ROWID\", razao_social AS \"Razão Social\", "
                                 "cnpj_cpf AS \"CNPJ/CPF\" FROM zepra_fin.cliente"),
         false},
        {"sqlite rowid", QStringLiteral("SELECT rowid, razao_social AS \"Razão Social\", cnpj_cpf AS \"CNPJ/CPF\" "
                                        "FROM zepra_fin.cliente"),
         true},
    };
    for (const Case &c : cases) {
        // PostgreSQL tables have no implicit rowid column, so that query can run only on SQLite.
        if (c.sqliteOnly && TestDatabase::usesPostgres())
            continue;
        SCOPED_TRACE(c.name);
        QVariant expected;
        whileShown(dialog, [&] {
            // Removed after the default (the second column) was selected.
            EXPECT_EQ(comboItems(dialog.ComboBox1), (QStringList{"Razão Social", "CNPJ/CPF"}));
            EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Razão Social"));
            search(QStringLiteral("casa"), QStringLiteral("Contendo"));
            EXPECT_EQ(dialog.DBGrid1->columnCountShown(), 2);
            EXPECT_EQ(dialog.DBGrid1->columnTitle(0), QStringLiteral("Razão Social"));
            dialog.Query->moveTo(1);
            // The hidden column is still column 0 of the query. Only the grid and the combo box
            // leave it out, so it can still be the result.
            expected = dialog.Query->valueAt(1, 0);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
        });
        // Kept in its own statement: the actions fill expected while Open runs, and
        // expected.toInt() inside the same EXPECT_EQ could be evaluated before that.
        const QVariant result = dialog.Open(c.sql, 1, 2, 1, pgStyle::pgWordSearch, {});
        EXPECT_EQ(result.toInt(), expected.toInt());
        EXPECT_TRUE(expected.isValid());
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(PesquisaGlobal5, TypedSqlIsSearchedAsText)
{
    database.execute(QStringLiteral("INSERT INTO zepra_fin.cliente (codigo_cliente, razao_social) "
                                    "VALUES (106, '50% off_sale''s \"x\"')"));
    // No customer has one of these as a name, so each must give zero rows and no error. A quote
    // that ended the literal early would show up as extra rows or as an SQL error.
    const QString typed[] = {
        QStringLiteral("%"),
        QStringLiteral("_"),
        QStringLiteral("'"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("x'; DROP TABLE zepra_fin.cliente; --"),
        QStringLiteral("\") OR (1=1"),
    };
    whileShown(dialog, [&] {
        dialog.RadioIdentico->setChecked(true);
        for (const QString &word : typed) {
            SCOPED_TRACE(word.toStdString());
            search(word, QStringLiteral("="));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.Query->isActive());
            EXPECT_EQ(dialog.Query->recordCount(), 0);
        }
        // The same quotes, percent sign and underscore must match when they really are stored, so
        // this finds row 106 and closes the dialog.
        search(QStringLiteral("50% off_sale's \"x\""), QStringLiteral("="));
    });
    EXPECT_EQ(openClientes().toInt(), 106);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

    db::Query count(database);
    count.setSql(QStringLiteral("SELECT COUNT(*) FROM zepra_fin.cliente"));
    count.open();
    // Four demo rows, five from the fixture and one from this test: the typed DROP TABLE was not
    // executed.
    EXPECT_EQ(count.field(0).asInteger(), 10);
}

TEST_F(PesquisaGlobal5, SearchErrorKeepsTheDialogOpen)
{
    database.execute(QStringLiteral("CREATE TABLE zepra_fin.busca_teste (nome VARCHAR(20))"));
    database.execute(QStringLiteral("INSERT INTO zepra_fin.busca_teste (nome) VALUES ('um'), ('dois')"));
    whileShown(dialog, [&] {
        // Dropped after Open has loaded the rows, so the failure comes from the search and goes to
        // the handler, not out of Open.
        database.execute(QStringLiteral("DROP TABLE zepra_fin.busca_teste"));
        search(QStringLiteral("um"), QStringLiteral("="));
        EXPECT_EQ(errors.size(), 1);
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_TRUE(dialog.Open(QStringLiteral("SELECT nome FROM zepra_fin.busca_teste"), 1, 1, 1,
                            pgStyle::pgWordSearch, {})
                    .isNull());
}

TEST_F(PesquisaGlobal5, OpenErrorLeavesBeforeShowing)
{
    bool shown = false;
    // whileShown does not fit here, since it expects an active window. This timer only records
    // whether the dialog appeared, and rejects it in that case so that the test cannot hang.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        if (shown)
            dialog.reject();
    });
    EXPECT_THROW(dialog.Open(QStringLiteral("SELECT nada FROM zepra_fin.tabela_inexistente"), 1, 1, 1,
                             pgStyle::pgWordSearch, {}),
                 db::DbError);
    // If Open threw before entering its loop, the timer is still pending; this lets it fire while
    // shown is in scope.
    QTest::qWait(10);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialog.Query->isActive());
}

// Variant 2: the search button and Enter belong to the word-search band, a
// single hit waits for the user, and a ROWID column is an ordinary one.
class PesquisaGlobal2 : public CustomerRows {
protected:
    TF_PesquisaGlobal2 dialog{database};
};

TEST_F(PesquisaGlobal2, EnterInTheBandSearchesAndTheUserAccepts)
{
    EXPECT_EQ(dialog.ComboBox2->itemText(0), QStringLiteral("Contendo"));
    EXPECT_TRUE(dialog.Panel1->isAncestorOf(dialog.B_Pesquisa));
    const QString sql = QStringLiteral("SELECT codigo_cliente AS \"ROWID\", razao_social AS \"Razão Social\" "
                                       "FROM zepra_fin.cliente");
    whileShown(dialog, [&] {
        EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
        // Enabled before a word has been entered, unlike B_Localiza in the other dialog.
        EXPECT_TRUE(dialog.B_Pesquisa->isEnabled());
        EXPECT_EQ(comboItems(dialog.ComboBox1), (QStringList{"ROWID", "Razão Social"}));
        EXPECT_EQ(dialog.DBGrid1->columnCountShown(), 2);
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));

        dialog.Word_Search->setText(QStringLiteral("d'ávila"));
        dialog.ComboBox1->setFocus();
        // In the other dialog, Enter on this combo box accepts the row; here it has to search. The
        // one hit, 101, must leave the dialog open.
        QTest::keyClick(dialog.ComboBox1, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(codes(*dialog.Query), QList<int>{101});
        EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);

        // F3 and the band's button search too.
        dialog.Word_Search->setText(QStringLiteral("azul"));
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
        // Two hits show that the new word replaced the earlier condition: no name contains both
        // "d'ávila" and "azul".
        EXPECT_EQ(dialog.Query->recordCount(), 2);
        dialog.Word_Search->setText(QStringLiteral("amarela"));
        QTest::mouseClick(dialog.B_Pesquisa, Qt::LeftButton);
        EXPECT_EQ(codes(*dialog.Query), QList<int>{105});
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Open(sql, 1, 2, 1, pgStyle::pgWordSearch).toInt(), 105);
    EXPECT_FALSE(dialog.Query->isActive());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
