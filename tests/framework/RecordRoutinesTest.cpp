/*
 * Drives RegistroAlterado with a query taken through closed, browsing, editing and inserting
 * states on a one-row table, then HabilitaControles with a nested widget tree. The query steps
 * share one object, so each cancel has to drop the pending change before the next edit or append.
 * The widget test disables the tree and enables it again, so its second half starts from what the
 * first half left.
 */
#include "src/host/DataBaseName.h"
#include "src/framework/RecordRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace zepra;
using namespace zepra::framework;

TEST(RegistroAlterado, FollowsTheQueryState)
{
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    database.attach(testDb.connectionName());
    database.execute(QString("CREATE TABLE t_registro (codigo INTEGER, nome VARCHAR(20), foto %1)")
                         .arg(TestDatabase::usesPostgres() ? "BYTEA" : "BLOB"));
    // The row leaves foto null, which the binary step further down relies on.
    database.execute("INSERT INTO t_registro (codigo, nome) VALUES (1, 'um')");

    EXPECT_FALSE(RegistroAlterado(nullptr));
    db::Query query(database);
    query.setSql("SELECT codigo, nome, foto FROM t_registro");
    EXPECT_FALSE(RegistroAlterado(&query)); // closed
    query.setCachedUpdates(true);
    query.open();
    EXPECT_FALSE(RegistroAlterado(&query)); // browsing

    query.edit();
    EXPECT_FALSE(RegistroAlterado(&query));
    // Writing the stored value again must not count as a change, so the answer has to come from
    // comparing values and not from a field having been assigned.
    query.fieldByName("nome").setValue("um");
    EXPECT_FALSE(RegistroAlterado(&query)); // same text
    query.fieldByName("nome").setValue("dois");
    EXPECT_TRUE(RegistroAlterado(&query));
    query.cancel();

    query.append();
    EXPECT_FALSE(RegistroAlterado(&query)); // every field still null
    query.fieldByName("codigo").setValue(2);
    EXPECT_TRUE(RegistroAlterado(&query));
    query.cancel();

    query.edit();
    // Going from null to three bytes is a change, so binary fields are compared as well as text
    // and numbers.
    query.fieldByName("foto").setValue(QByteArray("png"));
    EXPECT_TRUE(RegistroAlterado(&query));
    query.cancel();

    query.close();
    db::Query empty(database);
    // The condition is never true, which gives an open query without a current record.
    empty.setSql("SELECT codigo, nome FROM t_registro WHERE 1 = 0");
    empty.open();
    EXPECT_FALSE(RegistroAlterado(&empty));
}

TEST(HabilitaControles, EditsTurnReadOnlyOthersDisabledLabelsUntouched)
{
    // The stack widget owns the whole tree through Qt parenting, so the raw pointers below need no
    // delete.
    QWidget form;
    auto *panel = new QFrame(&form);
    auto *edit = new QLineEdit(panel);
    auto *check = new QCheckBox(panel);
    auto *inner = new QFrame(panel);
    auto *button = new QPushButton(inner);
    auto *date = new QDateEdit(inner);
    auto *combo = new QComboBox(inner);
    auto *masked = new QLineEdit(inner);
    // The mask alone sets this edit apart from the plain one: it gets disabled instead of
    // read-only.
    masked->setInputMask("99/99");
    auto *label = new QLabel("x", inner);
    auto *grid = new QTableView(inner);
    auto *recordGrid = new QTableView(inner);
    // This property exempts the grid from disabling; the plain grid beside it has none.
    recordGrid->setProperty("zepraGridKind", "record");

    HabilitaControles(panel, false);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_FALSE(masked->isEnabled());
    EXPECT_FALSE(masked->isReadOnly());
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_TRUE(recordGrid->isEnabled());
    EXPECT_TRUE(label->isEnabled());
    // Qt reports a child as disabled when its parent is, so the inner frame must stay enabled for
    // the label and the record grid to stay so.
    EXPECT_TRUE(inner->isEnabled());

    HabilitaControles(panel, true);
    EXPECT_FALSE(edit->isReadOnly());
    for (QWidget *w : std::initializer_list<QWidget *>{check, button, date, combo, masked, grid})
        EXPECT_TRUE(w->isEnabled());
}
