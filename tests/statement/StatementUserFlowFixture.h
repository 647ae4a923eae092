#pragma once

#include "TestDatabase.h"
#include "UserFlow.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal5.h"
#include "src/statement/TF_ExtratoBancario.h"

#include "src/platform/ui/DateEdit.h"
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The list screen as a clerk meets it: the real account search, the real
// message boxes, company 1 of a fresh demo database; errors that reach the
// error handler are kept in errors. Everything is done with keys and clicks
// through zepra::test::UserFlow.
class StatementUserFlow : public testing::Test {
protected:
    StatementUserFlow()
    {
        database.attach(testDb.connectionName());
        TestDatabase::setSessionCompany(database, 1.0);
        zepra::ui::UnhandledExceptions::setHandler(
            [this](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
        pesquisa = std::make_unique<zepra::search::TF_PesquisaGlobal5>(database);
        screen = std::make_unique<zepra::statement::TF_ExtratoBancario>(database, *pesquisa);
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    ~StatementUserFlow() override
    {
        screen.reset();
        pesquisa.reset();
        zepra::ui::UnhandledExceptions::setHandler({});
    }

    using Flow = zepra::test::UserFlow;

    // Clicks into the edit and types over what it holds.
    void clickAndRetype(QWidget *edit, const QString &text)
    {
        Flow::click(edit);
        ASSERT_EQ(Flow::focused(), edit);
        Flow::retype(text);
    }

    // November 2026 of account 1 (BB Centro, number 12345, which is in two
    // agencies): the period typed, the number typed and left with Tab, the
    // account picked in the search that comes up.
    void showNovemberOfBbCentro()
    {
        clickAndRetype(screen->AdrockDateTimeEdit1, "01/11/2026");
        clickAndRetype(screen->AdrockDateTimeEdit2, "30/11/2026");
        clickAndRetype(screen->Edit_Conta, "12345");
        flow.onNextModal([](QWidget &search) {
            // Two rows, BB Centro first: Enter in the grid takes it.
            auto *grid = search.findChild<zepra::ui::DataGrid *>(QStringLiteral("DBGrid1"));
            ASSERT_TRUE(grid);
            grid->setFocus();
            Flow::press(Qt::Key_Return);
        });
        Flow::press(Qt::Key_Tab);
        ASSERT_TRUE(flow.waitForAnswers());
        ASSERT_EQ(screen->Sequencial_Conta_Corrente().toDouble(), 1.0);
    }

    int rowCount() const { return screen->DBGrid1->model()->rowCount(); }
    QString cell(int row, int column) const
    {
        return screen->DBGrid1->model()->index(row, column).data().toString();
    }
    void clickRow(int row)
    {
        zepra::ui::DataGrid *grid = screen->DBGrid1;
        Flow::click(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center());
    }

    // One value read on a connection of its own, so only committed work counts.
    QVariant committed(const QString &sql) { return testDb.committedValue(sql); }

    TestDatabase testDb;
    zepra::db::Database database{zepra::host::kDataBase};
    QStringList errors;
    std::unique_ptr<zepra::search::TF_PesquisaGlobal5> pesquisa;
    std::unique_ptr<zepra::statement::TF_ExtratoBancario> screen;
    zepra::test::UserFlow flow;
};
