#pragma once

#include "PdfWords.h" // with the printing of texts in failures
#include "TestDatabase.h"
#include "WhenShown.h"
#include "src/host/DataBaseName.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/statement/TF_ExtratoBancario.h"

#include <QColor>
#include "src/platform/ui/DateEdit.h"
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QDate &day, std::ostream *os)
{
    *os << day.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QColor &colour, std::ostream *os)
{
    *os << colour.name().toStdString();
}
QT_END_NAMESPACE

// The list screen on a fresh demo database, shown and active, company 1;
// the account search answers from searchAnswer and keeps what it was asked;
// errors that reach the error handler are kept in errors.
class StatementScreen : public testing::Test {
protected:
    StatementScreen()
    {
        database.attach(testDb.connectionName());
        TestDatabase::setSessionCompany(database, 1.0);
        zepra::ui::UnhandledExceptions::setHandler(
            [this](const std::exception &error) { errors << QString::fromUtf8(error.what()); });
        screen = std::make_unique<zepra::statement::TF_ExtratoBancario>(database, [this](const QStringList &sql) {
            searches.push_back(sql.join('\n'));
            return searchAnswer;
        });
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    }
    ~StatementScreen() override
    {
        screen.reset();
        zepra::ui::UnhandledExceptions::setHandler({});
    }

    // Types into the account edit and leaves it, as a user would.
    void typeAccount(const QString &numero)
    {
        screen->Edit_Conta->setFocus();
        screen->Edit_Conta->selectAll();
        QTest::keyClick(screen->Edit_Conta, Qt::Key_Delete);
        QTest::keyClicks(screen->Edit_Conta, numero);
        screen->AdrockDateTimeEdit1->setFocus();
    }

    // November 2026, where the demo statements lie, of the account typed;
    // searchAnswer picks one when the number is in two agencies.
    void showNovemberOf(const QString &numero)
    {
        screen->AdrockDateTimeEdit1->setDate(QDate(2026, 11, 1));
        screen->AdrockDateTimeEdit2->setDate(QDate(2026, 11, 30));
        typeAccount(numero);
        screen->B_Localiza->click();
    }

    // BB Centro (number 12345, also in another agency: the search picks
    // account 1) holds four statements of November 2026.
    void showNovemberOfBbCentro()
    {
        searchAnswer = 1.0;
        showNovemberOf("12345");
    }

    QString cell(int row, int column) const
    {
        return screen->DBGrid1->model()->index(row, column).data().toString();
    }

    QColor textColour(int row) const
    {
        return screen->DBGrid1->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
    }

    int rowCount() const { return screen->DBGrid1->model()->rowCount(); }

    void clickRow(int row)
    {
        zepra::ui::DataGrid *grid = screen->DBGrid1;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }

    // One value read on a connection of its own, so only committed work counts.
    QVariant committed(const QString &sql) { return testDb.committedValue(sql); }

    static void whenShown(QWidget &window, std::function<void()> steps)
    {
        zepra::test::whenShown(window, std::move(steps));
    }

    TestDatabase testDb;
    zepra::db::Database database{zepra::host::kDataBase};
    QVariant searchAnswer;
    QStringList searches;
    QStringList errors;
    std::unique_ptr<zepra::statement::TF_ExtratoBancario> screen;
};
