/*
 * Exercises form controls bound to the fields of one query, with the fixture building the form,
 * binding the controls and opening the query. Typed text goes to the field when the focus leaves
 * the control, while a picked item goes there as it is chosen. Moving, cancelling, closing and
 * opening the query flow back into the controls. Some fields have two controls, so a write through
 * one can be checked in the other. The typing tests rest on real focus changes, which is why the
 * form has to be shown and active first.
 */
#include "ActiveWindow.h"
#include "TestDatabase.h"
#include "UserFlow.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataControls.h"
#include "src/platform/ui/ScriptedDialogs.h"

#include <QAction>
#include <QCalendarWidget>
#include <QRadioButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using zepra::db::Database;
using zepra::db::Query;
using namespace zepra::ui;

namespace {

// Statements of the demo data, ordered by id: 1 (03/11/2026, C, M, ZEPRA),
// 2 (04/11/2026, D, A, ZEPRA), 3 (05/11/2026, A, A, null), ...; account 1
// is "Conta Movimento BB Centro", 2 "Conta Arrecadação BB Batel".
class DataControlsTest : public testing::Test {
protected:
    // Binding comes before query.open(), so opening is what fills the controls. The window is
    // activated last; if that fails, the fatal assertion in SetUp keeps the test body from
    // running, as its focus steps would mean nothing.
    void SetUp() override
    {
        database.attach(testDb.connectionName());
        query.setSql("SELECT id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem,"
                     " usuario_conciliacao FROM zepra_fin.extrato_bancario ORDER BY id_extrato_bancario");
        query.setCachedUpdates(true);
        accounts.setSql("SELECT sequencial_conta_corrente, nome FROM zepra_fin.conta_corrente"
                        " ORDER BY sequencial_conta_corrente");

        auto *layout = new QVBoxLayout(&form);
        // The element type is spelled out because the pointers have different classes and a bare
        // braced list could not deduce one.
        for (QWidget *w : std::initializer_list<QWidget *>{user, account, day, situation, origin, memo, other})
            layout->addWidget(w);
        user->setDataField(&query, "usuario_conciliacao");
        account->setDataField(&query, "sequencial_conta_corrente");
        day->setDataField(&query, "data_movimento");
        // C, the situation of row 1, is not in the list, so the first row already shows how a
        // value outside the list is handled.
        situation->addItems({"A", "D"});
        situation->setDataField(&query, "situacao");
        // Captions and stored values pair up by position: M is "Manual" at index 0, A is
        // "Automática" at index 1.
        origin->setItems({"Manual", "Automática"}, {"M", "A"});
        origin->setDataField(&query, "origem");
        // Same field as user, so what one of them writes has to appear in the other.
        memo->setDataField(&query, "usuario_conciliacao");
        accounts.open();
        lookup->setListSource(&accounts, "sequencial_conta_corrente", "nome");
        // Shares its field with account: the edit shows the key, such as 1, and the combo shows
        // the name found for that key in accounts.
        lookup->setDataField(&query, "sequencial_conta_corrente");
        layout->addWidget(lookup);
        query.open();
        ASSERT_TRUE(showActive(form));
    }

    // Types into a control, then moves the focus away as a user would.
    void typeAndLeave(QWidget *control, const QString &text)
    {
        // Ctrl+A selects the old text so that the keys replace it. An empty text would send no
        // keys at all, hence the Delete that clears the control.
        control->setFocus();
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(control, Qt::Key_Delete);
        else
            QTest::keyClicks(control, text);
        // This focus change triggers the write. A refusal shows its message before the call
        // returns, so tests that expect one create their ScriptedDialogs beforehand.
        other->setFocus();
    }

    // Members are destroyed in reverse order, so form goes first, with the controls it owns, then
    // the queries, the database and testDb. Keep the controls' form below the queries they are
    // bound to.
    TestDatabase testDb;
    Database database{QStringLiteral("Data_Base")};
    Query query{database};
    Query accounts{database};
    QWidget form;
    // The controls start without a parent. Adding them to the layout in SetUp makes them children
    // of form, which deletes them.
    DBEdit *user = new DBEdit;
    DBEdit *account = new DBEdit;
    DBDateEdit *day = new DBDateEdit;
    DBComboBox *situation = new DBComboBox;
    DBRadioGroup *origin = new DBRadioGroup("Origem");
    DBMemo *memo = new DBMemo;
    DBLookupComboBox *lookup = new DBLookupComboBox;
    QLineEdit *other = new QLineEdit;
};

// Checks the way from query to controls: on opening, on moving, on closing and on opening again.
TEST_F(DataControlsTest, ShowTheCurrentRowAndFollowTheQuery)
{
    EXPECT_EQ(user->text(), "ZEPRA");
    EXPECT_EQ(day->text(), "03/11/2026");
    EXPECT_EQ(situation->currentIndex(), -1) << "C is no item of the list";
    EXPECT_EQ(situation->placeholderText(), "C") << "a value outside the list shows as it is";
    EXPECT_EQ(origin->itemIndex(), 0);
    EXPECT_EQ(lookup->currentText(), "Conta Movimento BB Centro");
    EXPECT_EQ(lookup->keyValue().toInt(), 1);

    query.next();
    EXPECT_EQ(day->text(), "04/11/2026");
    EXPECT_EQ(situation->currentText(), "D");
    EXPECT_EQ(origin->itemIndex(), 1);
    query.next();
    // Row 3 has a null user, which the edit and the memo both show as empty text.
    EXPECT_EQ(user->text(), "");
    EXPECT_EQ(memo->toPlainText(), "");

    // Closing empties the controls but keeps their bindings, so opening again fills them from the
    // first row without another setDataField.
    query.close();
    for (const QString &text : {user->text(), day->text(), memo->toPlainText()})
        EXPECT_EQ(text, "");
    EXPECT_EQ(origin->itemIndex(), -1);
    EXPECT_EQ(lookup->currentIndex(), -1);
    query.open();
    EXPECT_EQ(user->text(), "ZEPRA");
}

// Follows one edit through writing, posting, cancelling and leaving untouched. The handler adds
// one entry to seen on each leave, which gives MARIA, JOSE and then MARIA again.
TEST_F(DataControlsTest, TypedTextReachesTheFieldWhenTheEditIsLeft)
{
    // What the field holds each time the exit handler runs.
    QStringList seen;
    user->setOnExit([&](DBEdit &sender) {
        EXPECT_EQ(&sender, user);
        seen << query.fieldByName("usuario_conciliacao").asString();
    });
    user->setFocus();
    QTest::keyClick(user, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(user, "MARIA");
    EXPECT_EQ(query.state(), Query::State::Browse) << "nothing is written while typing";
    other->setFocus();
    EXPECT_EQ(query.state(), Query::State::Edit);
    EXPECT_EQ(query.fieldByName("usuario_conciliacao").asString(), "MARIA");
    EXPECT_EQ(seen, QStringList{"MARIA"}) << "the value is written before the handler runs";
    EXPECT_EQ(memo->toPlainText(), "MARIA") << "the other control of the field follows";

    // Scrolling posts the row; each row shows its own value.
    query.next();
    EXPECT_EQ(user->text(), "ZEPRA");
    query.prior();
    EXPECT_EQ(user->text(), "MARIA");

    // Cancel brings the value back.
    typeAndLeave(user, "JOSE");
    EXPECT_EQ(user->text(), "JOSE");
    // The earlier next() posted MARIA, so cancel goes back to that and not to the ZEPRA the row
    // began with.
    query.cancel();
    EXPECT_EQ(user->text(), "MARIA");

    // Leaving without typing writes nothing but still runs the handler.
    user->setFocus();
    other->setFocus();
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_EQ(seen, (QStringList{"MARIA", "JOSE", "MARIA"}));
}

// A refusal must leave the field at 1, keep the typed text for correction and hold back the exit
// handler.
TEST_F(DataControlsTest, ARefusedValueStaysInTheEditWithTheFocus)
{
    ScriptedDialogs dialogs;
    int exits = 0;
    account->setOnExit([&](DBEdit &) { ++exits; });
    typeAndLeave(account, "abc");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(account->text(), "abc");
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(query.fieldByName("sequencial_conta_corrente").asInteger(), 1);
    // Checked by polling with events running, since the focus went to other first and may come
    // back only after typeAndLeave has returned.
    QTRY_VERIFY(account->hasFocus());

    // updateRecord by code lets the error go to the caller.
    EXPECT_ANY_THROW(account->updateRecord());
    // The refused abc is still in the edit; typeAndLeave selects it first, so the result is 2 and
    // not abc2.
    typeAndLeave(account, "2");
    EXPECT_EQ(query.fieldByName("sequencial_conta_corrente").asInteger(), 2);
    EXPECT_EQ(lookup->currentText(), "Conta Arrecadação BB Batel");
    EXPECT_EQ(exits, 1);
}

TEST_F(DataControlsTest, NumberEditsReadWhatIsTypedTheBrazilianWay)
{
    ScriptedDialogs dialogs;
    typeAndLeave(account, "1.000");
    EXPECT_EQ(query.fieldByName("sequencial_conta_corrente").asFloat(), 1000.0) << "a thousands mark, not a point";
    // Puts the field back to 1, so the last check can tell that abc changed nothing.
    query.cancel();
    query.fieldByName("sequencial_conta_corrente").setDisplayLabel("Conta");
    typeAndLeave(account, "abc");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The message quotes the typed text and names the field by its display label, not by its
    // column name.
    EXPECT_EQ(dialogs.messages()[0].text,
              QString::fromUtf8("'abc' não é um valor válido para o campo 'Conta'. Digite o número com ponto nos "
                                "milhares e vírgula nos decimais, como em 1.500,00."));
    EXPECT_EQ(query.fieldByName("sequencial_conta_corrente").asInteger(), 1);
}

// The day comes first, so 7/1/2027 is 7 January and is shown again with zeros filled in.
TEST_F(DataControlsTest, DateEditTakesDaysAndNullAndRefusesTheRest)
{
    ScriptedDialogs dialogs;
    typeAndLeave(day, "7/1/2027");
    EXPECT_EQ(query.fieldByName("data_movimento").asDate(), QDate(2027, 1, 7));
    EXPECT_EQ(day->text(), "07/01/2027");

    typeAndLeave(day, "31/02/2027");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Data Inválida!");
    EXPECT_EQ(query.fieldByName("data_movimento").asDate(), QDate(2027, 1, 7));
    EXPECT_FALSE(day->date().isValid());
    // The number edit throws when updateRecord is called on a bad text; the date edit returns
    // false. The message count at the end is still 1, so this call adds no second message.
    EXPECT_FALSE(day->updateRecord());
    QTRY_VERIFY(day->hasFocus());

    // Empty text is no refusal: it writes null, and the edit can be left.
    typeAndLeave(day, "");
    EXPECT_TRUE(query.fieldByName("data_movimento").isNull());
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// As a person types a day: a click and the keys replace the day shown,
// digits alone or with slashes; a day the month lacks is refused.
TEST_F(DataControlsTest, DateEditTakesADayTypedAfterAClick)
{
    using Flow = zepra::test::UserFlow;
    zepra::test::UserFlow flow;
    const struct {
        const char *typed;
        QDate written; // null: refused, the field keeps 03/11/2026
    } cases[] = {
        {"28022026", QDate(2026, 2, 28)},
        {"31072016", QDate(2016, 7, 31)},
        {"5/6/2026", QDate(2026, 6, 5)},
        {"31112026", QDate()},
        {"31/11/2026", QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Undoes what the last case wrote, so every case starts from 03/11/2026.
        query.cancel();
        ASSERT_EQ(day->text(), "03/11/2026");
        Flow::click(day);
        ASSERT_EQ(Flow::focused(), day);
        Flow::type(c.typed);
        // The answer is set up before the click on other, because leaving the edit is what raises
        // the box.
        if (!c.written.isValid())
            flow.answerBox("OK");
        Flow::click(other);
        ASSERT_TRUE(flow.waitForAnswers());
        if (c.written.isValid()) {
            EXPECT_EQ(query.fieldByName("data_movimento").asDate(), c.written);
            EXPECT_EQ(day->text(), c.written.toString("dd/MM/yyyy"));
        } else {
            EXPECT_EQ(flow.boxTexts().last(), QString::fromUtf8("Data Inválida!"));
            EXPECT_EQ(query.fieldByName("data_movimento").asDate(), QDate(2026, 11, 3));
            EXPECT_TRUE(QTest::qWaitFor([this] { return day->hasFocus(); }, 2000)) << "the edit takes the focus back";
            // The edit still holds the refused day and would be refused again on leaving, so a
            // valid one is typed before moving on.
            Flow::retype("03/11/2026");
            Flow::click(other);
        }
    }
}

// A day that cannot be changed offers no calendar.
TEST_F(DataControlsTest, ReadOnlyDateEditHasNoCalendar)
{
    auto *calendar = day->findChild<QAction *>(QStringLiteral("calendarAction"));
    ASSERT_TRUE(calendar);
    EXPECT_TRUE(calendar->isVisible());
    day->setReadOnly(true);
    EXPECT_FALSE(calendar->isVisible());
    // Hiding the action is not enough: triggering it by code must not open the calendar either.
    // The check below allows for calendar() being null.
    calendar->trigger();
    EXPECT_FALSE(day->calendar() && day->calendar()->isVisible());
    day->setReadOnly(false);
    EXPECT_TRUE(calendar->isVisible());
}

// Needs no form or database. Accepted are day, month and four-digit year with slashes, or exactly
// eight digits, with spaces around them ignored. 29/02 passes in 2028, a leap year, and fails in
// 2026.
TEST(ParseTypedDay, TakesDaysThatExistInTheFormsPeopleType)
{
    const struct {
        const char *text;
        QDate day;
    } cases[] = {
        {"28/02/2026", QDate(2026, 2, 28)}, {"28022026", QDate(2026, 2, 28)}, {"1/2/2026", QDate(2026, 2, 1)},
        {" 29/02/2028 ", QDate(2028, 2, 29)}, {"29/02/2026", QDate()},         {"31/04/2026", QDate()},
        {"00/01/2026", QDate()},            {"01/13/2026", QDate()},          {"2802202", QDate()},
        {"280220261", QDate()},             {"28/02/26", QDate()},            {"", QDate()},
        {"28-02-2026", QDate()},
    };
    // Two null dates compare equal, so the rows with QDate() check that the text is refused.
    for (const auto &c : cases)
        EXPECT_EQ(parseTypedDay(QString::fromLatin1(c.text)), c.day) << c.text;
}

// Without a field to write, a lookup combo is a plain choice: what the
// user picks stays picked, also when its list is read again.
TEST_F(DataControlsTest, UnboundLookupKeepsThePick)
{
    auto *choice = new DBLookupComboBox;
    form.layout()->addWidget(choice);
    choice->setListSource(&accounts, "sequencial_conta_corrente", "nome");
    // The form is already on screen and a child added now starts hidden, so it is shown here for
    // the mouse to reach it.
    choice->show();
    const int batel = choice->findText("Conta Arrecadação BB Batel");
    ASSERT_GE(batel, 0);
    zepra::test::UserFlow::pickByMouse(choice, batel);
    EXPECT_EQ(choice->currentIndex(), batel);
    EXPECT_EQ(choice->keyValue().toInt(), 2);
    // accounts feeds both combos, so both lists are read again. choice has to find its own key 2
    // once more, while lookup goes by the field, which is still 1.
    accounts.close();
    accounts.open();
    EXPECT_EQ(choice->keyValue().toInt(), 2) << "the list read again keeps the pick";
    EXPECT_EQ(lookup->keyValue().toInt(), 1) << "the bound combo still shows its field";
}

TEST_F(DataControlsTest, ChoosingAnItemWritesItsValue)
{
    // Setting the index by code does not emit activated in Qt, so the signal that a user's pick
    // would send is emitted by hand. The lookup below is driven the same way.
    situation->setCurrentIndex(1);
    emit situation->activated(1);
    EXPECT_EQ(query.fieldByName("situacao").asString(), "D");
    EXPECT_EQ(query.state(), Query::State::Edit);
    EXPECT_EQ(situation->placeholderText(), "");

    origin->findChildren<QRadioButton *>().at(1)->click();
    EXPECT_EQ(query.fieldByName("origem").asString(), "A");
    // Unlike the click above, this sets the index by code, and the value is written all the same.
    origin->setItemIndex(0);
    EXPECT_EQ(query.fieldByName("origem").asString(), "M");

    const int batel = lookup->findText("Conta Arrecadação BB Batel");
    ASSERT_GE(batel, 0);
    lookup->setCurrentIndex(batel);
    emit lookup->activated(batel);
    EXPECT_EQ(query.fieldByName("sequencial_conta_corrente").asInteger(), 2);
    EXPECT_EQ(account->text(), "2");

    // The three choices changed fields of the same row, so one cancel takes them all back to C, M
    // and 1.
    query.cancel();
    EXPECT_EQ(situation->placeholderText(), "C");
    EXPECT_EQ(origin->itemIndex(), 0);
    EXPECT_EQ(lookup->keyValue().toInt(), 1);
}

// Return must break the line and not leave the memo. The field gets the lines joined by a single
// \n.
TEST_F(DataControlsTest, MemoKeepsLineBreaksAndWritesOnLeaving)
{
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(memo, "linha 1");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "linha 2");
    EXPECT_TRUE(memo->hasFocus());
    other->setFocus();
    EXPECT_EQ(query.fieldByName("usuario_conciliacao").asString(), "linha 1\nlinha 2");
}

// No id is below 0, so the query opens without rows. The controls stay bound across the new SQL,
// and leaving the edit has to start an insert, as there is no row to edit.
TEST_F(DataControlsTest, AnEmptyResultGetsANewRowOnTheFirstWrite)
{
    query.close();
    query.setSql("SELECT id_extrato_bancario, sequencial_conta_corrente, data_movimento, situacao, origem,"
                 " usuario_conciliacao FROM zepra_fin.extrato_bancario WHERE id_extrato_bancario < 0");
    query.open();
    ASSERT_TRUE(query.isEmpty());
    typeAndLeave(user, "NOVO");
    EXPECT_EQ(query.state(), Query::State::Insert);
    EXPECT_EQ(query.fieldByName("usuario_conciliacao").asString(), "NOVO");
}

} // namespace
