/*
 * Drives two modal dialogs with real mouse and key events and checks what they leave in the
 * criteria store, the table and the recorded messages. A FilterDialog test starts from an opened
 * items table, fills the dialog's criteria store directly or through its controls, hands the
 * clicks to whileShown and then calls Filtro. The clicks have to be scheduled first, because
 * Filtro runs the dialog's own event loop and comes back only when the dialog is closed. The
 * result is then read from the OK flag, the table's SQL, parameter and rows, and the messages.
 */
#include "src/framework/FilterCriteria.h"
#include "src/framework/StatementSections.h"
#include "src/framework/TF_FiltroGlobal2.h"
#include "src/framework/TFilter5.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DBComboBox.h"
#include "src/platform/ui/DBEdit.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include "StatementItemsFixture.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace zepra;
using framework::TF_FiltroGlobal2;

namespace {

// Runs a modal dialog with the actions scheduled inside its event loop; a
// dialog the actions leave open is closed, and the test fails.
void whileShown(QDialog &dialog, const std::function<void()> &actions)
{
    // The timer fires only when an event loop runs, which is inside the exec() or Filtro() the
    // test calls after this function has returned. The actions are therefore copied into the
    // lambda, while whatever they capture by reference must still be alive at that point. With the
    // dialog as context object, the timer is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, actions] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        actions();
        // Without the reject the nested loop would never end, and a failing test would hang
        // instead of reporting.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
}

// Acts like a user picking an item: setCurrentIndex alone does not emit activated, so the signal
// is emitted by hand.
void choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    // A failed assertion leaves this helper only; the test that called it goes on.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QString value(db::Query &query, const char *field)
{
    return query.fieldByName(QString::fromUtf8(field)).asString();
}

} // namespace

TEST(TFilter5, OkWritesTheFocusedControlAndEnterMovesOn)
{
    // Declared first and so destroyed last, after the database and the query that use its
    // connection.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    database.attach(testDb.connectionName());
    db::Query store(database);
    framework::openCriteriaStore(store);

    framework::TFilter5 dialog;
    EXPECT_EQ(dialog.SpeedButton2->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.SpeedButton1->text(), QStringLiteral("&Cancela"));
    EXPECT_EQ(dialog.SpeedButton2->width(), 76);
    auto *first = new ui::DBEdit(&dialog);
    first->setDataField(&store, QStringLiteral("valor1"));
    auto *second = new QLineEdit(&dialog);
    dialog.toolBar().formLayout()->addWidget(first);
    dialog.toolBar().formLayout()->addWidget(second);

    whileShown(dialog, [&] {
        first->setFocus();
        QTest::keyClicks(first, QStringLiteral("abc"));
        // Return moves the focus to the second edit, and losing the focus is what makes the first
        // one write "abc". The store was empty, so that write also creates its one record.
        QTest::keyClick(first, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), second);
        EXPECT_EQ(store.recordCount(), 1); // leaving the edit wrote it
        first->setFocus();
        // The focus is set from code and selects nothing, so "d" goes after "abc". The click on OK
        // has to write it, as the edit is not left with Return this time; the expected value is
        // "abcd".
        QTest::keyClicks(first, QStringLiteral("d"));
        QTest::mouseClick(dialog.SpeedButton2, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(value(store, "valor1"), QStringLiteral("abcd"));

    // The same dialog is run a second time, so a result kept from the accepted run would show
    // here.
    whileShown(dialog, [&] { QTest::mouseClick(dialog.SpeedButton1, Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

class FilterDialog : public testing::Test {
protected:
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        openStatementItems(database, MTable);
        // The second row, as positions count from 0. A table sent back to its first row by mistake
        // would otherwise look untouched in expectUnchanged.
        MTable.moveTo(1);
    }

    // Writes a criterion straight into the dialog's store, before the dialog is shown. The store
    // must already be open once the dialog is constructed.
    static void add(TF_FiltroGlobal2 &dialog, const char *conector, const char *campo, const char *operador,
                    const QString &valor1 = {}, const QString &valor2 = {})
    {
        db::Query &store = *dialog.Q_Criterio;
        store.append();
        store.fieldByName("conector").setValue(QString::fromUtf8(conector));
        store.fieldByName("campo").setValue(QString::fromUtf8(campo));
        store.fieldByName("operador").setValue(QString::fromUtf8(operador));
        store.fieldByName("valor1").setValue(valor1);
        store.fieldByName("valor2").setValue(valor2);
        store.post();
    }

    // Walks the whole table and leaves it past the last row, so a caller that cares about the
    // position must check it first and restore it afterwards.
    QStringList ids()
    {
        QStringList list;
        for (MTable.first(); !MTable.eof(); MTable.next())
            list.append(value(MTable, "id_extrato_bancario_item"));
        return list;
    }

    // The table exactly as the user last saw it.
    void expectUnchanged(const QStringList &sql)
    {
        EXPECT_EQ(MTable.sql(), sql);
        EXPECT_TRUE(MTable.isActive());
        EXPECT_EQ(MTable.recNo(), 1);
        EXPECT_EQ(MTable.param(QStringLiteral("extrato")).toInt(), 1);
        EXPECT_EQ(ids(), (QStringList{"90", "2", "3", "1"}));
        // Puts back the row that ids() moved away from, so the check can run again on the next
        // pass of a loop.
        MTable.moveTo(1);
    }

    TestDatabase testDb;
    db::Database database{host::kDataBase};
    db::Query MTable{database};
    // Holds the messages shown during a test, so their kind, buttons and text can be checked.
    ui::ScriptedDialogs dialogs;
};

TEST_F(FilterDialog, OkAppliesTheCriteriaKeepingParametersAndOrder)
{
    TF_FiltroGlobal2 dialog(database);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Filtro"));
    add(dialog, "E", "documento", "CONTENDO", QStringLiteral("D'Ouro"));
    add(dialog, "OU", "valor", "MAIOR", QStringLiteral("1000"));
    whileShown(dialog, [&] {
        // Every field of the table is offered, in order.
        EXPECT_EQ(dialog.DBComboBox1->count(), 3);
        EXPECT_EQ(dialog.DBComboBox1->itemText(1).toLower(), QStringLiteral("documento"));
        // Two criteria were appended, yet the dialog opens on the first of them.
        EXPECT_EQ(dialog.Q_Criterio->recNo(), 0);
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    dialog.Filtro(MTable);

    EXPECT_TRUE(dialog.OK);
    EXPECT_TRUE(dialogs.messages().empty());
    // Of the rows 90, 2, 3 and 1, those that meet neither criterion are gone and the others keep
    // their order.
    EXPECT_EQ(ids(), (QStringList{"90", "1"}));
    EXPECT_EQ(MTable.param(QStringLiteral("extrato")).toInt(), 1);
    // The sort clause is still the last line, so the filter section was put in ahead of it.
    EXPECT_EQ(MTable.sql().last(), QStringLiteral("ORDER BY \"valor\""));
    EXPECT_EQ(dialog.Q_Criterio->recordCount(), 2);
}

TEST_F(FilterDialog, CriterionComposedWithTheControls)
{
    TF_FiltroGlobal2 dialog(database);
    whileShown(dialog, [&] {
        QTest::mouseClick(dialog.DBNavigator1Insert, Qt::LeftButton);
        db::Query &store = *dialog.Q_Criterio;
        // A new criterion: "E", "IGUAL" and the table's first field.
        EXPECT_EQ(value(store, "conector"), QStringLiteral("E"));
        EXPECT_EQ(value(store, "operador"), QStringLiteral("IGUAL"));
        EXPECT_EQ(value(store, "campo").toLower(), QStringLiteral("id_extrato_bancario_item"));

        // Item 1 is "documento", a text field, which CONTENDO needs.
        choose(dialog.DBComboBox1, dialog.DBComboBox1->itemText(1));
        choose(dialog.DBComboBox2, QStringLiteral("CONTENDO"));
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        EXPECT_FALSE(dialog.DBEdit1->isReadOnly());
        QTest::keyClicks(dialog.DBEdit1, QStringLiteral("D'Ouro"));

        // A second criterion goes before the current one, which moves to a
        // plain panel; a click on that makes it current again, with the
        // typed text kept.
        QTest::mouseClick(dialog.DBNavigator1Insert, Qt::LeftButton);
        EXPECT_EQ(store.recordCount(), 2);
        EXPECT_EQ(store.recNo(), 0);
        EXPECT_NE(dialog.criterionPanel(0), dialog.criterionPanel(1));
        // Without a point, mouseClick aims at the middle of the widget; the point near the corner
        // picks the panel's own edge instead.
        QTest::mouseClick(dialog.criterionPanel(1), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(store.recNo(), 1);
        EXPECT_EQ(dialog.DBEdit1->text(), QStringLiteral("D'Ouro"));
        QTest::mouseClick(dialog.criterionPanel(0), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(store.recNo(), 0);
        // The current criterion is the new one at position 0, so the one that remains is the
        // "D'Ouro" criterion, now first.
        QTest::mouseClick(dialog.DBNavigator1Delete, Qt::LeftButton);
        EXPECT_EQ(store.recordCount(), 1);

        // Text typed and not yet left is part of the criterion.
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        // End drops any selection and puts the caret after "D'Ouro", so the typed " 1" extends the
        // text instead of replacing it.
        QTest::keyClick(dialog.DBEdit1, Qt::Key_End);
        QTest::keyClicks(dialog.DBEdit1, QStringLiteral(" 1"));
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    dialog.Filtro(MTable);

    EXPECT_TRUE(dialog.OK);
    EXPECT_EQ(ids(), QStringList{"90"});
    EXPECT_EQ(value(*dialog.Q_Criterio, "valor1"), QStringLiteral("D'Ouro 1"));
}

TEST_F(FilterDialog, ValueBoxesFollowTheOperator)
{
    TF_FiltroGlobal2 dialog(database);
    add(dialog, "E", "valor", "ENTRE", QStringLiteral("1"), QStringLiteral("2"));
    whileShown(dialog, [&] {
        db::Query &store = *dialog.Q_Criterio;
        QTest::mouseClick(dialog.DBEdit2, Qt::LeftButton);
        EXPECT_FALSE(dialog.DBEdit2->isReadOnly());
        EXPECT_EQ(dialog.DBEdit2->cursor().shape(), Qt::IBeamCursor);

        // MAIOR takes one value: the first is kept, while the second is set to null and its box
        // locked, so a value no longer in use cannot stay behind in the store.
        choose(dialog.DBComboBox2, QStringLiteral("MAIOR"));
        EXPECT_EQ(value(store, "valor1"), QStringLiteral("1"));
        EXPECT_TRUE(store.fieldByName("valor2").isNull());
        QTest::mouseClick(dialog.DBEdit2, Qt::LeftButton);
        EXPECT_TRUE(dialog.DBEdit2->isReadOnly());
        EXPECT_EQ(dialog.DBEdit2->cursor().shape(), Qt::ForbiddenCursor);

        // NULO takes no value, so the first box is emptied and locked as well.
        choose(dialog.DBComboBox2, QStringLiteral("NULO"));
        EXPECT_TRUE(store.fieldByName("valor1").isNull());
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        EXPECT_TRUE(dialog.DBEdit1->isReadOnly());
        EXPECT_EQ(dialog.DBEdit1->cursor().shape(), Qt::ForbiddenCursor);

        // Going back to an operator with one value unlocks the first box again.
        choose(dialog.DBComboBox2, QStringLiteral("IGUAL"));
        QTest::mouseClick(dialog.DBEdit1, Qt::LeftButton);
        EXPECT_FALSE(dialog.DBEdit1->isReadOnly());
        EXPECT_EQ(dialog.DBEdit1->cursor().shape(), Qt::IBeamCursor);
        QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton);
    });
    dialog.Filtro(MTable);
    EXPECT_FALSE(dialog.OK);
}

TEST_F(FilterDialog, CancelLeavesTheTableAsItWas)
{
    const QStringList before = MTable.sql();
    TF_FiltroGlobal2 dialog(database);
    add(dialog, "E", "valor", "MAIOR", QStringLiteral("1000"));
    whileShown(dialog, [&] { QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton); });
    dialog.Filtro(MTable);
    EXPECT_FALSE(dialog.OK);
    EXPECT_TRUE(dialogs.messages().empty());
    expectUnchanged(before);
}

TEST_F(FilterDialog, RefusedCriteriaShowTheirMessageAndLeaveTheTable)
{
    const QStringList before = MTable.sql();
    // An injection through a list, and a connector that is neither "E" nor
    // "OU" on a later criterion.
    const std::vector<std::function<void(TF_FiltroGlobal2 &)>> cases{
        [](TF_FiltroGlobal2 &dialog) { add(dialog, "E", "valor", "DENTRO", QStringLiteral("1) OR (1=1")); },
        [](TF_FiltroGlobal2 &dialog) {
            add(dialog, "E", "valor", "MAIOR", QStringLiteral("1"));
            // The odd connector has to stand on the second criterion, because the connector of the
            // first one is not used.
            add(dialog, "X", "valor", "MENOR", QStringLiteral("2"));
        },
    };
    for (const auto &fill : cases) {
        // The messages of the previous case go first, so that the count of one below belongs to
        // this case alone.
        dialogs.clear();
        TF_FiltroGlobal2 dialog(database);
        fill(dialog);
        whileShown(dialog, [&] { QTest::mouseClick(dialog.B_OK, Qt::LeftButton); });
        dialog.Filtro(MTable);
        EXPECT_FALSE(dialog.OK);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Error);
        EXPECT_EQ(dialogs.messages()[0].buttons, ui::Dialogs::Buttons(ui::Dialogs::Ok));
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Erro no Critério de Seleção!"));
        expectUnchanged(before);
    }
}

TEST_F(FilterDialog, UnreadableDateEndsTheCommandQuietly)
{
    // The fixture's statement is replaced by one that has a date field. It is written in separate
    // lines because the filter works on the statement line by line.
    MTable.setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM ("),
                              QStringLiteral("SELECT id_extrato_bancario, data_movimento FROM zepra_fin.extrato_bancario"),
                              QStringLiteral(") T")}
                      .join(QLatin1Char('\n')));
    MTable.open();
    const QStringList before = MTable.sql();
    TF_FiltroGlobal2 dialog(database);
    // The first day is well formed and the second has the year in front, so the refusal has to
    // come from the second value.
    add(dialog, "E", "data_movimento", "ENTRE", QStringLiteral("01/11/2026"), QStringLiteral("2026-11-30"));
    whileShown(dialog, [&] { QTest::mouseClick(dialog.B_OK, Qt::LeftButton); });
    // Unlike a refused criterion, after which Filtro returns normally, a bad day leaves Filtro as
    // an exception. The message has been shown by then, so whoever catches it has nothing more to
    // tell the user.
    EXPECT_THROW(dialog.Filtro(MTable), ui::SilentAbort);
    EXPECT_FALSE(dialog.OK);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Error);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
    EXPECT_EQ(MTable.sql(), before);
    EXPECT_TRUE(MTable.isActive());
}

TEST_F(FilterDialog, CriterionWithoutFieldRaisesTheTablesError)
{
    const QStringList before = MTable.sql();
    TF_FiltroGlobal2 dialog(database);
    // NULO needs no value, which leaves the blank field name as the one thing wrong with this
    // criterion.
    add(dialog, "E", "", "NULO");
    whileShown(dialog, [&] { QTest::mouseClick(dialog.B_OK, Qt::LeftButton); });
    EXPECT_THROW(dialog.Filtro(MTable), db::DbError);
    EXPECT_FALSE(dialog.OK);
    // The dialog shows no message of its own here; the error reaches the caller of Filtro instead.
    EXPECT_TRUE(dialogs.messages().empty());
    expectUnchanged(before);
}
