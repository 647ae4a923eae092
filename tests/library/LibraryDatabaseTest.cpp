/*
 * Tests how the library reads parameters handed over by its host, opens a database connection of
 * its own or borrows the host's, and creates, shows and frees its shared objects and screens. The
 * tests run against a TestDatabase, on either PostgreSQL or another backend, and seed rows in
 * zepra.zepra_session where the host would write them. DBSync reads and removes those rows, so the
 * order of seeding, syncing and checking matters. Library state is mostly read back through Qt
 * properties, while some checks go through global pointers such as DataModule_Library, which
 * LibExit clears.
 */
#include "src/library/DataModule_Library.h"
#include "src/host/DatabaseRoutines.h"
#include "src/host/FormatSettings.h"
#include "src/library/HostParameters.h"
#include "src/library/SharedObjects.h"
#include "src/library/TF_Erro.h"
#include "src/platform/db/Database.h"
#include "src/platform/soap/InvokeRegistry.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal5Report.h"
#include "src/statement/TF_ExtratoBancario.h"
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zepra;
using namespace zepra::host;
using namespace zepra::library;

namespace {

// Values bind to the question marks in list order. A failing statement throws, so broken test data
// stops the test here and not at a later, misleading expectation.
void exec(const QString &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(QSqlDatabase::database(connection));
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

// Returns the first column of the first row. A query that yields no row throws as well, so callers
// use it only for statements that must return something.
QVariant scalar(const QString &connection, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    if (!query.exec(sql) || !query.next())
        throw std::runtime_error(query.lastError().text().toStdString());
    return query.value(0);
}

// Writes one parameter row as the host does.
void writeSessionRow(const QString &connection, const QString &name, const QString &value, double order)
{
    exec(connection, "INSERT INTO zepra.zepra_session (name, c_value, n_value) VALUES (?, ?, ?)",
         {name, value, order});
}

// Only the PostgreSQL location needs the scheme prefix; the other backend's location is passed on
// as it is.
QString serverName(const TestDatabase &db)
{
    return TestDatabase::usesPostgres() ? "postgresql:" + db.settings().location : db.settings().location;
}

// Gives an empty string when the action doesn't throw, so a search for the expected text then
// fails as it should. Exceptions not derived from std::exception pass through.
std::string errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

} // namespace

// --- Host parameter reader ---------------------------------------------

class HostParameterReader : public testing::Test {
protected:
    HostParameterReader() { database.attach(testDb.connectionName()); }

    // Declared before database so that the named connection exists when the constructor attaches
    // to it, and is destroyed only after database.
    TestDatabase testDb;
    db::Database database{"Data_Base"};
};

TEST_F(HostParameterReader, ReadsInOrderAndConsumesOnlyItsOwnRows)
{
    const QString c = testDb.connectionName();
    // The rows go in with n_value 3, 1, 2, so insertion order can't be mistaken for the expected
    // order by n_value.
    writeSessionRow(c, "*BDE*LANGUAGE", "3", 3);
    writeSessionRow(c, "*BDE*SERVER NAME", "ERP", 1);
    writeSessionRow(c, "*BDE*USER NAME", "ana", 2);
    writeSessionRow(c, "*bde*PASSWORD", "not ours", 0);
    writeSessionRow(c, "OTHER*BDE*", "not ours either", 4);

    EXPECT_EQ(readHostParameters(database), "SERVER NAME=ERP\nUSER NAME=ana\nLANGUAGE=3\n");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM zepra.zepra_session WHERE name LIKE '*BDE*%'").toInt(), 0);
    // The survivors are the row with the lower-case prefix and the one where the prefix isn't at
    // the start of the name: matching is case-sensitive and anchored.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM zepra.zepra_session").toInt(), 2);
    EXPECT_EQ(scalar(c, "SELECT c_value FROM zepra.zepra_session WHERE name = '*bde*PASSWORD'").toString(),
              "not ours");
}

TEST_F(HostParameterReader, NoRowsGiveAnEmptyText)
{
    EXPECT_EQ(readHostParameters(database), "");
}

// --- Connection of the library's own ----------------------------------

TEST(DataModuleLibrary, AfterConnectSetsTheDefaultCompany)
{
    const struct {
        const char *defaultCompany; // nullptr: no such parameter
        int company;
    } cases[] = {{"7", 7}, {nullptr, 1}, {"abc", 1}, {"", 1}};
    // An absent, empty or non-numeric default falls back to company 1; only "7" is taken over.
    // Every round builds a new database and module, so no company carries over from the previous
    // one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.defaultCompany ? c.defaultCompany : "(absent)");
        TestDatabase testDb;
        QTemporaryDir dir;
        TDataModule_Library module(dir.filePath("zepra_extrato.ini"));
        QStringList params = {"SERVER NAME=" + serverName(testDb)};
        if (c.defaultCompany)
            params << QString("DEFAULT COMPANY=") + c.defaultCompany;
        // Setting parameters must not connect yet. The company default is applied on connecting,
        // so the list has to be complete before the first query.
        module.Database1->setParams(params);
        ASSERT_FALSE(module.Database1->isConnected());

        EXPECT_EQ(EmpresaAtual(*module.Database1), c.company); // the first query connects
        EXPECT_TRUE(module.Database1->isConnected());
        EXPECT_FALSE(module.Database1->isAttached());
        if (TestDatabase::usesPostgres()) {
            QSqlQuery role(module.Database1->connection());
            ASSERT_TRUE(role.exec("SELECT current_user") && role.next());
            EXPECT_EQ(role.value(0).toString(), "zepra_user");
        }
        // A later explicit choice replaces the default: connecting applied it once, and the next
        // query doesn't apply it again.
        module.SetEmpresa(2);
        EXPECT_EQ(EmpresaAtual(*module.Database1), 2);
    }
}

TEST(DataModuleLibrary, SettingsFileGivesTheServerAndAnUnreadableOneIsReported)
{
    TestDatabase testDb;
    QTemporaryDir dir;
    {
        // The inner block closes the file, which flushes its contents to disk before the module
        // reads it.
        QFile file(dir.filePath("zepra_extrato.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[Database]\nSERVER NAME=" + serverName(testDb) + "\nDEFAULT COMPANY=3\n").toUtf8());
    }
    {
        TDataModule_Library module(dir.filePath("zepra_extrato.ini"));
        EXPECT_TRUE(module.settingsError().isEmpty());
        // The file doesn't mention NET PROTOCOL, so finding a value here shows that the file's
        // entries don't replace the whole parameter list.
        EXPECT_EQ(module.Database1->param("NET PROTOCOL"), "TNS");
        EXPECT_EQ(module.Database1->param("DEFAULT COMPANY"), "3");
        EXPECT_EQ(EmpresaAtual(*module.Database1), 3);
    }
    // A directory with the settings file's name exists but can't be opened as a file, which gives
    // a read failure without relying on permissions.
    QDir(dir.path()).mkdir("unreadable.ini");
    TDataModule_Library module(dir.filePath("unreadable.ini"));
    EXPECT_TRUE(module.settingsError().contains("unreadable.ini"));
    EXPECT_EQ(module.Database1->params(), TDataModule_Library::storedParams());
}

// --- The library from start-up to unload --------------------------------

class Library : public testing::Test {
protected:
    // No settings file is written to dir, so the library starts with its stored parameters. Since
    // library is the last member, it is destroyed before the dialogs, directory and database it
    // uses.
    Library() : library(dir.filePath("zepra_extrato.ini")) {}

    SharedObjects &lib() { return library; }

    TestDatabase testDb;
    QTemporaryDir dir;
    ui::ScriptedDialogs dialogs;
    SharedObjects library;
};

TEST_F(Library, StartUpCreatesTheSharedObjectsAndTouchesNoDatabase)
{
    EXPECT_EQ(lib().objectName(), "ZepraExtratoLibrary");
    EXPECT_EQ(lib().property("sharedObjects").toStringList(),
              QStringList({"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobal5Report",
                           "F_Erro", "DataModule_Library"}));
    // property() returns an invalid QVariant for an unknown name, and that converts to false.
    // Renaming a property therefore means updating these strings too.
    EXPECT_FALSE(lib().property("databaseConnected").toBool());
    EXPECT_EQ(lib().property("language").toInt(), 1);
    EXPECT_EQ(lib().property("databaseParams").toStringList(), TDataModule_Library::storedParams());
    EXPECT_EQ(DateToStr(QDate(2024, 2, 5)), "05/02/2024");

    // The service descriptions are registered by then.
    QStringList interfaces;
    for (const soap::InterfaceInfo *info : soap::InvokeRegistry::instance().interfaces())
        interfaces << info->name;
    EXPECT_TRUE(interfaces.contains("IMDFe")) << interfaces.join(' ').toStdString();
    EXPECT_TRUE(interfaces.contains("ISDM")) << interfaces.join(' ').toStdString();
}

TEST_F(Library, DBSyncRunsOnTheHostConnectionWithItsParameters)
{
    const QString c = testDb.connectionName();
    writeSessionRow(c, "*BDE*LANGUAGE", "2", 2);
    writeSessionRow(c, "*BDE*SERVER NAME", "ERP", 1);
    // The temporary byte array lives until the end of this statement, so the pointer is valid only
    // during the call.
    lib().DBSync(c.toUtf8().constData());

    EXPECT_EQ(lib().property("databaseParams").toStringList(), QStringList({"SERVER NAME=ERP", "LANGUAGE=2"}));
    EXPECT_TRUE(lib().property("databaseAttached").toBool());
    EXPECT_TRUE(lib().property("databaseConnected").toBool());
    EXPECT_EQ(lib().property("language").toInt(), 2);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM zepra.zepra_session").toInt(), 0);
    // The host's session sees what the library does: it is the same one.
    DataModule_Library->SetEmpresa(5);
    // Company 5 was set through the library's database but is read here through the host's
    // connection name, which works only if both share one session.
    EXPECT_EQ(scalar(c, "SELECT " + DataModule_Library->Database1->dialect().routineCall("ZEPRA.PKG_ZEPRA.GET_EMPRESA"))
                  .toInt(),
              5);

    // Exceptions a screen leaves now reach the error form, not a plain box.
    bool errorFormShown = false;
    // Queued before run because the form has to be closed from inside it: the timer fires while
    // run processes events, notes that the form is visible and closes it so that run can return.
    QTimer::singleShot(0, [&] {
        errorFormShown = library::F_Erro->isVisible();
        library::F_Erro->close();
    });
    ui::UnhandledExceptions::run([] { throw std::runtime_error("ORA-00001: chave duplicada"); });
    // A silent abort must show nothing. The message checked below is therefore still the one from
    // the runtime_error.
    ui::UnhandledExceptions::run([] { throw ui::SilentAbort(); });
    EXPECT_TRUE(errorFormShown);
    EXPECT_EQ(library::F_Erro->sMensagemTecnica, "ORA-00001: chave duplicada");
    EXPECT_TRUE(dialogs.messages().empty());

    // No new rows: an empty parameter list and Portuguese.
    lib().DBSync(c.toUtf8().constData());
    EXPECT_TRUE(lib().property("databaseParams").toStringList().isEmpty());
    EXPECT_EQ(lib().property("language").toInt(), 1);
    EXPECT_TRUE(lib().property("databaseAttached").toBool());
}

TEST_F(Library, DBSyncFailuresLeaveTheDatabaseClosed)
{
    const QString c = testDb.connectionName();
    // Attaching successfully first means the failures below must undo a working attachment, not
    // merely fail to create one.
    lib().DBSync(c.toUtf8().constData());
    ASSERT_TRUE(lib().property("databaseAttached").toBool());

    const QString noSchema = "library-test-no-schema";
    {
        // The handle goes out of scope with this block, but the open connection stays registered
        // under its name. removeDatabase later expects no handle to be left in use.
        QSqlDatabase bare = QSqlDatabase::addDatabase("QSQLITE", noSchema);
        bare.setDatabaseName(":memory:");
        ASSERT_TRUE(bare.open());
    }
    const struct {
        const char *connection;
        const char *error;
    } cases[] = {
        {nullptr, "não foi informada"},
        {"no-such-connection", "não existe"},
        {"library-test-no-schema", "zepra_session"},
    };
    // The cases are a null name, a name never registered, and an open connection without the
    // session table, whose error has to mention that table.
    for (const auto &failure : cases) {
        SCOPED_TRACE(failure.connection ? failure.connection : "(null)");
        const std::string error = errorOf([&] { lib().DBSync(failure.connection); });
        EXPECT_NE(error.find(failure.error), std::string::npos) << error;
        EXPECT_FALSE(lib().property("databaseAttached").toBool());
        EXPECT_FALSE(lib().property("databaseConnected").toBool());
    }
    QSqlDatabase::removeDatabase(noSchema);

    if (TestDatabase::usesPostgres()) {
        // A host session with backslash escapes is refused.
        QSqlQuery set(QSqlDatabase::database(c));
        ASSERT_TRUE(set.exec("SET standard_conforming_strings = off"));
        const std::string error = errorOf([&] { lib().DBSync(c.toUtf8().constData()); });
        EXPECT_NE(error.find("standard_conforming_strings"), std::string::npos) << error;
        EXPECT_FALSE(lib().property("databaseAttached").toBool());
        // The setting belongs to the host's session, so it must be restored or the retry below
        // would be refused too.
        ASSERT_TRUE(set.exec("SET standard_conforming_strings = on"));
    }

    // The host can try again.
    lib().DBSync(c.toUtf8().constData());
    EXPECT_TRUE(lib().property("databaseAttached").toBool());
}

TEST_F(Library, StatementScreensAndLibExit)
{
    lib().DBSync(testDb.connectionName().toUtf8().constData());
    int modalShows = 0;
    // Replaces the real modal display, which would wait for a user, with a counter.
    lib().launcher().showModal = [&](QWidget &) { ++modalShows; };

    lib().Ex_F_ExtratoBancario(false);
    // QPointer becomes null when its object is destroyed, so the later checks can tell a hidden
    // screen from a freed one.
    QPointer<QObject> first = lib().property("currentExtratoBancario").value<QObject *>();
    lib().Ex_F_ExtratoBancario(false);
    QPointer<QObject> second = lib().property("currentExtratoBancario").value<QObject *>();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->objectName(), "F_ExtratoBancario");
    EXPECT_TRUE(qobject_cast<QWidget *>(second)->isVisible());

    // Closing a non-modal screen only hides it.
    qobject_cast<QWidget *>(first)->close();
    EXPECT_TRUE(first);

    // Modal: shown and freed; with the local clock four hours off, warned and freed.
    lib().Ex_F_ExtratoBancario(true);
    EXPECT_EQ(modalShows, 1);
    EXPECT_EQ(lib().property("currentExtratoBancario").value<QObject *>(), nullptr);
    // Four hours is 14400 seconds. The count stays at 1 afterwards because the warning takes the
    // place of the modal display.
    lib().setProperty("localClockOffsetSeconds", qint64(4 * 60 * 60));
    lib().Ex_F_ExtratoBancario(true);
    EXPECT_EQ(modalShows, 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].kind, ui::Dialogs::Kind::Warning);
    EXPECT_EQ(lib().property("currentExtratoBancario").value<QObject *>(), nullptr);

    lib().LibExit();
    EXPECT_EQ(lib().property("sharedObjects").toStringList(), QStringList({"F_PesquisaGlobal5Report"}));
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_TRUE(first && second) << "LibExit leaves open screens alone";
}

TEST(LibraryUnload, DestroysWhatTheApplicationStillOwns)
{
    TestDatabase testDb;
    QTemporaryDir dir;
    QPointer<QObject> screen;
    QPointer<QObject> reportSearch;
    {
        SharedObjects library(dir.filePath("zepra_extrato.ini"));
        library.DBSync(testDb.connectionName().toUtf8().constData());
        library.Ex_F_ExtratoBancario(false);
        screen = library.currentExtratoBancario();
        reportSearch = F_PesquisaGlobal5Report;
        library.LibExit();
        // Both objects must still exist after LibExit; otherwise the null checks below wouldn't
        // show that destroying the library is what frees them.
        ASSERT_TRUE(screen && reportSearch);
    }
    EXPECT_FALSE(screen);
    EXPECT_FALSE(reportSearch);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    // The host's connection stays open.
    EXPECT_TRUE(QSqlDatabase::database(testDb.connectionName(), false).isOpen());
}
