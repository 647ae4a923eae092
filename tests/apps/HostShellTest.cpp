// The real plug-in, loaded and called through the shell's own code, on the
// engine the run asks for. Each test runs in a process of its own (ctest),
// so every test gets a freshly loaded library.

#include "apps/zepra-host/HostWindow.h"
#include "apps/zepra-host/PluginLoader.h"
#include "apps/zepra-host/SessionParameters.h"
#include "TestDatabase.h"

#include "src/platform/db/PostgresDialect.h"
#include "src/platform/db/SqliteDialect.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Readable failures for Qt's strings.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using zepra::shell::PluginLoader;
using zepra::shell::SessionParameters;

namespace {

// The title for language 1, which hostParameters writes unless told otherwise.
const QString kTitle = QStringLiteral("Lançamento de Extrato Bancário");
// WindowWatcher compares a box's whole text with this; a box with other wording is counted in
// otherBoxes instead.
const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
// 10800 seconds, the unit of the localClockOffsetSeconds property.
constexpr qint64 kThreeHours = 3 * 60 * 60;

// Finds the library's root object by name among the direct children of the application; null when
// there is none, as after an unload.
QObject *library()
{
    return qApp->findChild<QObject *>(QStringLiteral("ZepraExtratoLibrary"), Qt::FindDirectChildrenOnly);
}

// Without a root object the result is an invalid QVariant, which converts to 0, false or an empty
// list instead of crashing the test.
QVariant libraryProperty(const char *name)
{
    QObject *root = library();
    return root ? root->property(name) : QVariant();
}

// Lists hidden screens too, since topLevelWidgets does not look at visibility. A closed screen
// therefore stays in the result until it is destroyed.
QList<QWidget *> statementScreens()
{
    QList<QWidget *> screens;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("F_ExtratoBancario"))
            screens << widget;
    return screens;
}

// Carries out deletions requested with deleteLater. DeferredDelete events are sent explicitly
// because processEvents alone may leave them waiting for an outer event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Gives each row as name=value, sorted by name so that a comparison does not depend on the order
// of insertion. A query that fails marks the test as failed and yields an empty list.
QStringList sessionRows(const QSqlDatabase &connection)
{
    QSqlQuery query(connection);
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT name, c_value FROM zepra.zepra_session ORDER BY name")));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char('=') + query.value(1).toString();
    return rows;
}

// Watches the windows while a call that may run a modal loop is under way:
// answers message boxes and closes a modal statement screen, noting what it
// saw. Any box is answered so that a wrong one cannot hang the test.
class WindowWatcher {
public:
    // Must exist before the call it watches. A modal window runs an event loop of its own, and the
    // timer fires inside that loop while the test is still blocked in the call.
    WindowWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // The counters go up at each tick for what is visible then; a window counts once because it is
    // answered or closed in the same tick.
    int clockWarnings = 0;
    int otherBoxes = 0;
    int modalScreens = 0;
    // Set as soon as one statement screen is seen visible beside a clock warning, and not reset
    // afterwards.
    bool screenVisibleWithWarning = false;
    QList<QMessageBox::ButtonRole> warningButtons;
    QMessageBox::Icon warningIcon = QMessageBox::NoIcon;
    // Text and icon of the latest box that was not the clock warning; a later box replaces them.
    QString lastBoxText;
    QMessageBox::Icon lastBoxIcon = QMessageBox::NoIcon;

private:
    // Prefers a button with the accept role, then the escape button, then the first one. A box
    // without buttons is ended through done(0), so the modal loop ends in that case too.
    static void answer(QMessageBox *box)
    {
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons)
            if (box->buttonRole(button) == QMessageBox::AcceptRole) {
                button->click();
                // One click is enough; the box may already be closing when click returns.
                return;
            }
        if (QAbstractButton *escape = box->escapeButton())
            escape->click();
        else if (!buttons.isEmpty())
            buttons.first()->click();
        else
            box->done(0);
    }

    void poll()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto *box = qobject_cast<QMessageBox *>(widget)) {
                if (box->text() == kClockWarning) {
                    ++clockWarnings;
                    // Cleared first so that the list describes one warning even if a second one
                    // comes up.
                    warningButtons.clear();
                    for (QAbstractButton *button : box->buttons())
                        warningButtons << box->buttonRole(button);
                    warningIcon = box->icon();
                    // Looks at the screens while the warning is still up, which is the one moment
                    // that shows whether a screen appeared together with it.
                    for (QWidget *screen : statementScreens())
                        screenVisibleWithWarning = screenVisibleWithWarning || screen->isVisible();
                } else {
                    ++otherBoxes;
                    lastBoxText = box->text();
                    lastBoxIcon = box->icon();
                }
                // Comes last because the click ends the box and lets the waiting code go on; text,
                // icon and buttons have to be read before.
                answer(box);
            } else if (widget->objectName() == QLatin1String("F_ExtratoBancario") && widget->isModal()) {
                // Reached for modal screens alone. One opened non-modally stays open for the test
                // to inspect.
                ++modalScreens;
                widget->close();
            }
        }
    }

    QTimer m_timer;
};

// The server reports whole seconds (SQLite cuts, PostgreSQL rounds): start
// just after a second begins so that both readings fall in the same second.
void waitForStartOfSecond()
{
    // At 250 ms into a second the sleep is 1000 - 250 + 20 = 770 ms and ends about 20 ms into the
    // next second. At exactly 0 it still waits 1020 ms, for the following second.
    const qint64 intoSecond = QDateTime::currentMSecsSinceEpoch() % 1000;
    QThread::msleep(static_cast<unsigned long>(1000 - intoSecond + 20));
}

// Loads the library before each test and takes it down afterwards. Tests write session rows
// through sync, call the loaded plug-in, and read the outcome from the properties of the library's
// root object.
class HostShellTest : public ::testing::Test {
protected:
    void SetUp() override { loadPlugin(QStringLiteral(ZEPRA_EXTRATO_PATH)); }

    void TearDown() override
    {
        // A test may have unloaded the library itself, and then nothing is left to do here.
        // Otherwise libExit comes first, as it has to run while the library is still loaded.
        if (plugin && plugin->isLoaded()) {
            plugin->libExit();
            plugin->unload();
        }
    }

    void loadPlugin(const QString &path)
    {
        // Replaces any earlier loader. A test that wants another copy ends and unloads the first
        // one before it comes here.
        plugin = std::make_unique<PluginLoader>(path);
        plugin->load();
        // A fatal assertion leaves this function only, but when it fails during SetUp, gtest does
        // not run the test body.
        ASSERT_NE(library(), nullptr);
    }

    // A copy of the library in a folder of its own, with the deployment's
    // settings file next to it when settings are given.
    void loadCopy(const std::optional<QString> &settings)
    {
        ASSERT_TRUE(folder.isValid());
        const QString copy = folder.filePath(QStringLiteral("libzepra_extrato.so"));
        // QFile::copy does not overwrite, so a test can make this copy once per folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPRA_EXTRATO_PATH), copy));
        // The file object goes out of scope at the end of this block, so the settings are flushed
        // and closed before the library is loaded. With nullopt no settings file exists at all,
        // which differs from an empty one.
        if (settings) {
            QFile ini(folder.filePath(QStringLiteral("zepra_extrato.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
            ini.write(settings->toUtf8());
        }
        loadPlugin(copy);
    }

    // The false keeps Qt from opening the connection if it is closed.
    QSqlDatabase connection() const { return QSqlDatabase::database(db.connectionName(), false); }

    void sync(const SessionParameters &parameters)
    {
        // The rows must be in the table before dbSync, which reads and removes them; without this
        // write the library receives an empty list.
        parameters.write(connection());
        plugin->dbSync(db.connectionName());
    }

    // What the shell itself writes for this database.
    SessionParameters hostParameters(const QString &language = QStringLiteral("1"))
    {
        // The engine becomes a prefix of the server name: an embedded database at /tmp/x gives
        // sqlite:/tmp/x.
        const QString server = db.settings().engine == zepra::db::ConnectionSettings::Engine::PostgreSQL
            ? QStringLiteral("postgresql:") + db.settings().location
            : QStringLiteral("sqlite:") + db.settings().location;
        // The fields are server, user, language and default company, so the company is 1 in tests
        // that use this helper.
        return zepra::shell::sessionParameters(
            {server, zepra::shell::sessionUser(connection()), language, QStringLiteral("1")});
    }

    // Members are destroyed in reverse order: the loader goes first, then the folder that may hold
    // the loaded copy, and the database last. Keep plugin declared after the other two.
    TestDatabase db;
    QTemporaryDir folder;
    std::unique_ptr<PluginLoader> plugin;
};

// ---------------------------------------------------------------------------
// Parameter exchange through zepra.zepra_session

TEST_F(HostShellTest, ParametersArriveInOrderOfNValueAndTheirRowsAreConsumed)
{
    // The third argument is the position. The parameters are added as 3, 1, 2 and expected back as
    // 1, 2, 3, so the order of insertion cannot produce the result.
    SessionParameters parameters;
    parameters.add(QStringLiteral("THIRD"), QStringLiteral("c"), 3);
    parameters.add(QStringLiteral("FIRST"), QStringLiteral("a"), 1);
    parameters.add(QStringLiteral("SECOND"), QStringLiteral("b"), 2);
    sync(parameters);

    EXPECT_EQ(libraryProperty("databaseParams").toStringList(),
              (QStringList{QStringLiteral("FIRST=a"), QStringLiteral("SECOND=b"), QStringLiteral("THIRD=c")}));
    // Consumed means deleted: the session table is empty after the sync.
    EXPECT_TRUE(sessionRows(connection()).isEmpty());
    // Attached means that the library works on the shell's connection; OwnConnectionTest sees
    // false here when the library opens one itself.
    EXPECT_TRUE(libraryProperty("databaseAttached").toBool());
    EXPECT_TRUE(libraryProperty("databaseConnected").toBool());
}

TEST_F(HostShellTest, ShellParametersReachThePluginWithoutPassword)
{
    const QString user = zepra::shell::sessionUser(connection());
    // The password and the blank after it are cut, so host=/tmp password=secret dbname=erp arrives
    // as host=/tmp dbname=erp. The sync itself runs over the test's connection and not over the
    // server named here.
    sync(zepra::shell::sessionParameters({QStringLiteral("postgresql:host=/tmp password=secret dbname=erp"), user,
                                          QStringLiteral("3"), QStringLiteral("2")}));

    EXPECT_EQ(libraryProperty("databaseParams").toStringList(),
              (QStringList{QStringLiteral("SERVER NAME=postgresql:host=/tmp dbname=erp"),
                           QStringLiteral("USER NAME=") + user, QStringLiteral("LANGUAGE=3"),
                           QStringLiteral("DEFAULT COMPANY=2")}));
    EXPECT_EQ(libraryProperty("language").toInt(), 3);
}

TEST_F(HostShellTest, LowerCasePrefixIsNeitherReadNorDeleted)
{
    QSqlQuery insert(connection());
    // Differs from a row of the exchange only by the case of its prefix, so a comparison that
    // ignored case would pick it up.
    ASSERT_TRUE(insert.exec(QStringLiteral(
        "INSERT INTO zepra.zepra_session (name, c_value, n_value) VALUES ('*bde*LANGUAGE', '2', 0)")));
    SessionParameters parameters;
    // Language 3 beside the stray 2 shows which of the two rows was read.
    parameters.add(QStringLiteral("LANGUAGE"), QStringLiteral("3"));
    sync(parameters);

    EXPECT_EQ(libraryProperty("databaseParams").toStringList(), QStringList{QStringLiteral("LANGUAGE=3")});
    EXPECT_EQ(libraryProperty("language").toInt(), 3);
    // The foreign row survives alone, so the deletion respected the case while the shell's own row
    // was still removed.
    EXPECT_EQ(sessionRows(connection()), QStringList{QStringLiteral("*bde*LANGUAGE=2")});
}

TEST_F(HostShellTest, WritingReplacesRowsLeftByAnEarlierSession)
{
    QSqlQuery insert(connection());
    // This one has the prefix the library does read, so it would count as a parameter if writing
    // left it in place.
    ASSERT_TRUE(insert.exec(QStringLiteral(
        "INSERT INTO zepra.zepra_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 0)")));
    SessionParameters parameters;
    parameters.add(QStringLiteral("USER NAME"), QStringLiteral("ZEPRA"));
    sync(parameters);

    EXPECT_EQ(libraryProperty("databaseParams").toStringList(), QStringList{QStringLiteral("USER NAME=ZEPRA")});
    // The old row's 2 is gone, and without a LANGUAGE row the language falls back to 1.
    EXPECT_EQ(libraryProperty("language").toInt(), 1);
}

TEST_F(HostShellTest, SecondSyncWithoutRowsLeavesAnEmptyListAndPortuguese)
{
    // Starts from language 2 so that the return to 1 below is a visible change and not merely the
    // initial state.
    sync(hostParameters(QStringLiteral("2")));
    ASSERT_EQ(libraryProperty("language").toInt(), 2);

    // Goes past the sync helper on purpose, so no rows are written before this second call.
    plugin->dbSync(db.connectionName());

    EXPECT_TRUE(libraryProperty("databaseParams").toStringList().isEmpty());
    EXPECT_EQ(libraryProperty("language").toInt(), 1);
    EXPECT_TRUE(libraryProperty("databaseAttached").toBool());
}

TEST_F(HostShellTest, SyncWithAnUnknownConnectionFailsAsStdException)
{
    // Derived types match as well; what counts is that a catch of std::exception receives the
    // failure.
    EXPECT_THROW(plugin->dbSync(QStringLiteral("no_such_connection")), std::exception);
}

// ---------------------------------------------------------------------------
// LANGUAGE

struct LanguageCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and must be unique in its suite.
    const char *label;
    const char *value; // nullptr: no LANGUAGE row at all
    int language;
    const char *title;
};

// gtest uses this for the parameter in its messages; without it the struct would be shown as raw
// bytes.
void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.label;
}

// Takes the loading and sync helpers from HostShellTest and adds the parameter, so each case
// starts with a library loaded for it.
class LanguageTest : public HostShellTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageTest, ChoosesTheScreensLanguage)
{
    const LanguageCase &c = GetParam();
    // A null value becomes a null QString and "" an empty one that is not null, which is what sets
    // the Absent case apart from the Empty one.
    sync(hostParameters(c.value ? QString::fromUtf8(c.value) : QString()));
    // Non-modal, so the call returns while the screen is open and can be inspected.
    plugin->showExtratoBancario(false);

    EXPECT_EQ(libraryProperty("language").toInt(), c.language);
    // The property carries a QObject pointer; with no current screen the cast gives null and the
    // assertion below ends the test.
    auto *screen = qobject_cast<QWidget *>(libraryProperty("currentExtratoBancario").value<QObject *>());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), QString::fromUtf8(c.title));
}

// Besides the two valid numbers, the text abc, an empty value and a missing row must each lead to
// language 1 with the Portuguese title.
INSTANTIATE_TEST_SUITE_P(
    Values, LanguageTest,
    ::testing::Values(LanguageCase{"Spanish", "2", 2, "Registro de Extracto Bancario"},
                      LanguageCase{"English", "3", 3, "Bank Statement Entry"},
                      LanguageCase{"NotANumber", "abc", 1, "Lançamento de Extrato Bancário"},
                      LanguageCase{"Empty", "", 1, "Lançamento de Extrato Bancário"},
                      LanguageCase{"Absent", nullptr, 1, "Lançamento de Extrato Bancário"}),
    [](const auto &info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// The screen

struct ClockCase {
    const char *label;
    // A positive value puts the local clock ahead and thus the server behind: 10801 is the case
    // ServerThreeHoursAndOneSecondBehind.
    qint64 localOffsetSeconds; // added to the local clock
    bool shown;
};

void PrintTo(const ClockCase &c, std::ostream *os)
{
    *os << c.label;
}

// Runs the modal call once per clock offset, each time with a library loaded for that case.
class ClockCheckTest : public HostShellTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockCheckTest, ModalScreenOnlyWithinThreeHoursOfTheServer)
{
    const ClockCase &c = GetParam();
    sync(hostParameters());
    // Shifts the local time the library works with, since a test cannot change the system clock.
    // It has to be set before the call that compares the clocks.
    library()->setProperty("localClockOffsetSeconds", c.localOffsetSeconds);

    // Created ahead of the modal call, which returns only after the watcher has closed the screen
    // or answered the warning.
    WindowWatcher watcher;
    // The cases sit right at the limit, 10800 seconds accepted and 10801 refused, so a second
    // ticking over between the two clock readings could flip the result.
    waitForStartOfSecond();
    plugin->showExtratoBancario(true);
    // Carries out pending deletions, so that the check at the end finds only screens that were
    // really kept.
    flushDeletes();

    // Just one of the two may happen: an offset of -10800 gives one modal screen and no warning,
    // -10801 gives the reverse.
    EXPECT_EQ(watcher.modalScreens, c.shown ? 1 : 0);
    EXPECT_EQ(watcher.clockWarnings, c.shown ? 0 : 1);
    EXPECT_EQ(watcher.otherBoxes, 0);
    if (!c.shown) {
        // The refusal has to come before the screen appears, not on top of it.
        EXPECT_FALSE(watcher.screenVisibleWithWarning);
        EXPECT_EQ(watcher.warningButtons, QList<QMessageBox::ButtonRole>{QMessageBox::AcceptRole}); // OK only
        EXPECT_EQ(watcher.warningIcon, QMessageBox::Warning);
    }
    // Freed afterwards either way.
    EXPECT_TRUE(statementScreens().isEmpty());
}

// One second past the limit is refused in both directions, which shows that the size of the
// difference counts and not its sign.
INSTANTIATE_TEST_SUITE_P(Offsets, ClockCheckTest,
                         ::testing::Values(ClockCase{"ServerExactlyThreeHoursAhead", -kThreeHours, true},
                                           ClockCase{"ServerThreeHoursAndOneSecondAhead", -kThreeHours - 1, false},
                                           ClockCase{"ServerThreeHoursAndOneSecondBehind", kThreeHours + 1, false}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(HostShellTest, NonModalCallsOpenIndependentScreensWithoutClockCheck)
{
    sync(hostParameters());
    // Three days, or 259200 seconds, far past the limit: a clock check on this path would bring up
    // the warning.
    library()->setProperty("localClockOffsetSeconds", qint64(3 * 24) * 60 * 60);
    // Stays active through the test but closes only modal screens, so the two opened here remain.
    WindowWatcher watcher;

    plugin->showExtratoBancario(false);
    const QList<QWidget *> afterFirst = statementScreens();
    plugin->showExtratoBancario(false);
    const QList<QWidget *> afterSecond = statementScreens();

    ASSERT_EQ(afterFirst.size(), 1);
    ASSERT_EQ(afterSecond.size(), 2);
    QWidget *first = afterFirst.first();
    // topLevelWidgets promises no order, so the new screen is found as the one that was not in the
    // first list.
    QWidget *second = afterSecond.first() == first ? afterSecond.last() : afterSecond.first();
    // The property follows the screen opened last, although the first one is still open.
    EXPECT_EQ(libraryProperty("currentExtratoBancario").value<QObject *>(), second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(second->isModal());
    EXPECT_EQ(second->windowTitle(), kTitle);
    // The watcher's timer fires only while events are processed; this gives it a turn before its
    // counts are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.clockWarnings + watcher.otherBoxes, 0);

    // Closing hides; the screen stays until the library goes.
    QPointer<QWidget> closed(first);
    // A deletion requested by closing would be carried out by flushDeletes and turn the QPointer
    // null, so the checks below tell hidden from destroyed.
    first->close();
    flushDeletes();
    ASSERT_FALSE(closed.isNull());
    EXPECT_FALSE(closed->isVisible());
}

TEST_F(HostShellTest, UnloadAfterLibExitDestroysTheOpenScreen)
{
    sync(hostParameters());
    plugin->showExtratoBancario(false);
    // A QPointer turns null when its object is destroyed, so the pointers can still be tested
    // after the unload, where plain ones would dangle.
    QPointer<QObject> screen(libraryProperty("currentExtratoBancario").value<QObject *>());
    QPointer<QObject> root(library());
    ASSERT_FALSE(screen.isNull());

    // Ending the library drops its data module but leaves the open screen alive; the screen goes
    // with unload.
    plugin->libExit();
    EXPECT_FALSE(libraryProperty("sharedObjects").toStringList().contains(QStringLiteral("DataModule_Library")));
    EXPECT_FALSE(screen.isNull());

    plugin->unload();
    flushDeletes();
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(root.isNull());
    EXPECT_TRUE(statementScreens().isEmpty());
    // Really gone from the process, not just released by QLibrary.
    void *stillThere = dlopen(ZEPRA_EXTRATO_PATH, RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing: dlopen returns a handle only if the library is still resident in
    // the process.
    EXPECT_EQ(stillThere, nullptr);
    // A handle obtained this way adds a reference, which has to be given back even when the check
    // has failed.
    if (stillThere)
        dlclose(stillThere);
}

// ---------------------------------------------------------------------------
// The library's own connection: no DBSync, settings file next to the library

struct OwnConnectionCase {
    const char *label;
    const char *companyLine; // nullptr: no DEFAULT COMPANY in the file
    // What get_empresa must return: 2 with DEFAULT COMPANY=2 in the file, 1 without that line.
    double company;
};

void PrintTo(const OwnConnectionCase &c, std::ostream *os)
{
    *os << c.label;
}

class OwnConnectionTest : public HostShellTest, public ::testing::WithParamInterface<OwnConnectionCase> {
protected:
    // Does not call the base version, so the library is loaded once, from the copy that has the
    // settings file beside it. The database member is already constructed at this point and can
    // supply its location.
    void SetUp() override
    {
        const QString server = TestDatabase::usesPostgres()
            ? QStringLiteral("postgresql:") + db.settings().location
            : QStringLiteral("sqlite:") + db.settings().location;
        QString text = QStringLiteral("[Database]\nSERVER NAME=%1\nUSER NAME=ZEPRA\n").arg(server);
        // With a null companyLine the key is left out altogether, not written with an empty value.
        if (GetParam().companyLine)
            text += QString::fromUtf8(GetParam().companyLine) + QLatin1Char('\n');
        loadCopy(text);
    }
};

TEST_P(OwnConnectionTest, ScreenWithoutSyncConnectsWithTheDeploymentSettings)
{
    // Connections that exist before the call; a name that appears later belongs to the library.
    const QStringList before = QSqlDatabase::connectionNames();
    plugin->showExtratoBancario(false);

    EXPECT_TRUE(libraryProperty("databaseConnected").toBool());
    EXPECT_FALSE(libraryProperty("databaseAttached").toBool());
    // Taking the earlier names away must leave exactly one, which finds the library's connection
    // without knowing how it is named.
    QStringList opened = QSqlDatabase::connectionNames();
    for (const QString &name : before)
        opened.removeAll(name);
    ASSERT_EQ(opened.size(), 1);

    // The after-connect routine set the company on that session.
    const QSqlDatabase own = QSqlDatabase::database(opened.first(), false);
    // The dialect writes the routine call for the engine under test, so the same check serves both
    // engines.
    const std::unique_ptr<zepra::db::Dialect> dialect = TestDatabase::usesPostgres()
        ? std::unique_ptr<zepra::db::Dialect>(new zepra::db::PostgresDialect)
        : std::unique_ptr<zepra::db::Dialect>(new zepra::db::SqliteDialect);
    QSqlQuery query(own);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT ") + dialect->routineCall(QStringLiteral("zepra.pkg_zepra.get_empresa"))));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toDouble(), GetParam().company);
}

INSTANTIATE_TEST_SUITE_P(Settings, OwnConnectionTest,
                         ::testing::Values(OwnConnectionCase{"WithDefaultCompany", "DEFAULT COMPANY=2", 2},
                                           OwnConnectionCase{"WithoutDefaultCompany", nullptr, 1}),
                         [](const auto &info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// The shell's window

TEST_F(HostShellTest, MenuOpensTheScreenModallyOrNot)
{
    sync(hostParameters());
    // Receives the loader by reference and is destroyed at the end of the test body, before
    // TearDown unloads the library.
    zepra::shell::HostWindow window(*plugin, QStringLiteral("Banco embutido"));
    // Found by object name and not by caption, so the menu's wording does not matter here.
    auto *open = window.findChild<QAction *>(QStringLiteral("ExtratoBancario"));
    auto *openModal = window.findChild<QAction *>(QStringLiteral("ExtratoBancarioModal"));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(openModal, nullptr);

    open->trigger();
    EXPECT_EQ(statementScreens().size(), 1);

    // Started after the non-modal screen has been counted; the count of 1 below is the modal one
    // alone.
    WindowWatcher watcher;
    waitForStartOfSecond();
    // trigger returns once the watcher has closed the modal screen.
    openModal->trigger();
    EXPECT_EQ(watcher.modalScreens, 1);
    EXPECT_EQ(watcher.clockWarnings + watcher.otherBoxes, 0);
}

TEST_F(HostShellTest, WindowShowsWhatTheScreenFailedWith)
{
    // No DBSync and no settings file: the library has no server to go to.
    plugin->libExit();
    // SetUp has loaded the library from its usual place. It has to go first, so that library()
    // finds the root object of the copy and not that of the first load.
    plugin->unload();
    loadCopy(std::nullopt);
    // The library is called directly to learn its message, which the window must then show
    // unchanged. That way the test does not depend on the wording.
    std::string expected;
    try {
        plugin->showExtratoBancario(false);
    } catch (const std::exception &error) {
        expected = error.what();
    }
    // Empty when nothing was thrown, and then there is no text to compare with the box.
    ASSERT_FALSE(expected.empty()) << "the screen opened without a database";

    zepra::shell::HostWindow window(*plugin, QString());
    WindowWatcher watcher;
    // The window has to catch the failure itself and put it in a box; an exception that got out
    // would fail the test.
    window.openExtratoBancario(false);

    EXPECT_EQ(watcher.otherBoxes, 1);
    EXPECT_EQ(watcher.lastBoxText, QString::fromStdString(expected));
    EXPECT_EQ(watcher.lastBoxIcon, QMessageBox::Critical);
}

// ---------------------------------------------------------------------------
// Loading

TEST(PluginLoaderTest, AFileThatIsNoLibraryFailsWithItsPath)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("libzepra_extrato.so"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The path and the name are valid, so only the content can make the load fail.
    file.write("not a library");
    file.close();

    PluginLoader plugin(path);
    try {
        plugin.load();
        // FAIL records the failure and returns from the test, so it does not pass through the
        // catch below.
        FAIL() << "loaded a file that is no library";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(path));
    }
    EXPECT_FALSE(plugin.isLoaded());
    // A loader whose load has failed must answer a call with an exception and not crash.
    EXPECT_THROW(plugin.showExtratoBancario(false), std::runtime_error);
}

TEST(SessionParametersTest, PasswordsStayOutOfTheServerName)
{
    // The second string holds a quoted value with a blank and an escaped quote, so cutting at the
    // first blank would leave part of the password behind. The third has no password and stays as
    // it is. In the URL a password can stand in two places: ana:secret@ becomes ana@, and
    // password=x goes while sslmode=require stays.
    const struct {
        const char *conninfo;
        const char *expected;
    } cases[] = {
        {"host=/tmp/pg password=secret dbname=erp", "host=/tmp/pg dbname=erp"},
        {"password='a b\\'c' host=db", "host=db"},
        {"host=db user=postgres", "host=db user=postgres"},
        {"postgresql://ana:secret@db/erp?password=x&sslmode=require", "postgresql://ana@db/erp?sslmode=require"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zepra::shell::withoutPassword(QString::fromUtf8(c.conninfo)), QString::fromUtf8(c.expected))
            << c.conninfo;
}

// ---------------------------------------------------------------------------
// The shell as a program

// Runs the shell offscreen with the arguments, on a test server of its own
// (PostgreSQL) or an embedded database it creates (SQLite).
class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Left empty for SQLite; the other methods tell the engines apart by whether server holds
        // a value.
        if (TestDatabase::usesPostgres())
            server.emplace();
    }

    void runHost(QStringList arguments)
    {
        // The arguments for the database go after those of the test, so each test names only what
        // it is about.
        if (server)
            arguments << QStringLiteral("--pg") << server->settings().location;
        else
            arguments << QStringLiteral("--data") << data;
        QProcess host;
        // Starts from the current environment so that search paths stay valid, and replaces only
        // the display platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(ZEPRA_HOST_PATH), arguments);
        // Allows two minutes; a shell still running after that is killed when the QProcess is
        // destroyed. A failed assertion leaves runHost alone, and the calling test goes on to its
        // own checks.
        ASSERT_TRUE(host.waitForFinished(120000));
        ASSERT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    }

    // The PDF's text as pdftotext lays it out; empty when it cannot be read.
    static QString pdfText(const QString &pdf)
    {
        QProcess text;
        // The last argument, a dash, sends the text to standard output, where it is read below.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Also false when pdftotext could not be started; the empty result then fails the tests'
        // searches for expected text.
        if (!text.waitForFinished(60000))
            return {};
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // The statements the database holds, read on a connection of its own.
    int statementCount()
    {
        const QString name = QStringLiteral("statement_count");
        // Remains -1 when the query fails, so a failure is not taken for an empty table.
        int count = -1;
        {
            // The inner block destroys the query and the connection handle before removeDatabase,
            // which needs the connection to be no longer in use.
            QSqlDatabase connection;
            if (server) {
                // The clone takes over the settings under a new name but is not open yet; open
                // below serves both branches.
                connection = QSqlDatabase::cloneDatabase(QSqlDatabase::database(server->connectionName()), name);
            } else {
                connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                connection.setDatabaseName(QDir(data).filePath(QStringLiteral("zepra_fin.db")));
            }
            EXPECT_TRUE(connection.open());
            QSqlQuery query(connection);
            // On SQLite the file zepra_fin.db is opened directly as the main database, so the
            // table takes no schema prefix there.
            if (query.exec(server ? QStringLiteral("SELECT COUNT(*) FROM zepra_fin.extrato_bancario")
                                  : QStringLiteral("SELECT COUNT(*) FROM extrato_bancario"))
                && query.next())
                count = query.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(name);
        return count;
    }

    std::optional<TestDatabase> server;
    QTemporaryDir folder;
    // Initialized from folder, so it has to be declared after it. filePath only forms the name and
    // creates nothing.
    const QString data = folder.filePath(QStringLiteral("embedded"));
};

TEST_F(HostProgramTest, ScreenshotWritesAPictureOfTheScreen)
{
    const QString shot = folder.filePath(QStringLiteral("shot.png"));
    runHost({QStringLiteral("--screenshot"), shot});

    // QImage stays null when the file is missing or cannot be decoded, so one check covers both.
    const QImage image(shot);
    EXPECT_FALSE(image.isNull());
    if (!server) {
        EXPECT_TRUE(QFile::exists(QDir(data).filePath(QStringLiteral("zepra_fin.db"))));
    }
}

TEST_F(HostProgramTest, ScreenshotShowsTheAccountAndPeriodGiven)
{
    const QString empty = folder.filePath(QStringLiteral("empty.png"));
    const QString chosen = folder.filePath(QStringLiteral("chosen.png"));
    // Both runs use the same server or data folder, so the pictures can differ only through the
    // extra arguments.
    runHost({QStringLiteral("--screenshot"), empty});
    // Dates are given day first: the period runs from 1 to 30 November.
    runHost({QStringLiteral("--screenshot"), chosen, QStringLiteral("--account"), QStringLiteral("1"),
             QStringLiteral("--from"), QStringLiteral("01/11/2026"), QStringLiteral("--to"), QStringLiteral("30/11/2026")});
    const QImage before(empty), after(chosen);
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(before, after) << "the account's statements fill the grid";
}

TEST_F(HostProgramTest, EditorScreenshotShowsTheStatementAsked)
{
    const QString open = folder.filePath(QStringLiteral("editor-4.png"));
    const QString reconciled = folder.filePath(QStringLiteral("editor-1.png"));
    runHost({QStringLiteral("--editor-screenshot"), open, QStringLiteral("--statement"), QStringLiteral("4")});
    runHost({QStringLiteral("--editor-screenshot"), reconciled, QStringLiteral("--statement"), QStringLiteral("1")});
    const QImage first(open), second(reconciled);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // Equal sizes suggest the same window in both pictures, so the difference checked next lies in
    // the content.
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second) << "each statement shows its own entries";
}

TEST_F(HostProgramTest, ImportPicturesShowTheDialogTheReviewAndTheReportWithoutRecording)
{
    const QString dialog = folder.filePath(QStringLiteral("importar.png"));
    const QString review = folder.filePath(QStringLiteral("revisao.png"));
    const QString broken = folder.filePath(QStringLiteral("revisao-inconsistencias.png"));
    const QString report = folder.filePath(QStringLiteral("inconsistencias.pdf"));
    const QString clean = QStringLiteral(ZEPRA_FIXTURES_DIR "/import/cnab240-bb.ret");
    // The Bradesco file for the BB account: another bank, another account.
    const QString wrong = QStringLiteral(ZEPRA_FIXTURES_DIR "/import/cnab240-bradesco.ret");
    // One run with the file that fits the account writes two pictures, the dialog and the review.
    runHost({QStringLiteral("--import-screenshot"), dialog, QStringLiteral("--review-screenshot"), review,
             QStringLiteral("--account"), QStringLiteral("1"), QStringLiteral("--import-file"), clean});
    // The same account with the other bank's file, which gives the report inconsistencies to list.
    runHost({QStringLiteral("--review-screenshot"), broken, QStringLiteral("--inconsistency-pdf"), report,
             QStringLiteral("--account"), QStringLiteral("1"), QStringLiteral("--import-file"), wrong});
    const QImage first(dialog), second(review), third(broken);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_FALSE(third.isNull());
    EXPECT_NE(first.size(), second.size()) << "the dialog and the review are different windows";
    EXPECT_NE(second, third) << "each file shows its own entries";
    const QString content = pdfText(report);
    EXPECT_TRUE(content.contains(QString::fromUtf8("Relatório de Inconsistências"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QString::fromUtf8("Número de inconsistências encontradas:")));

    // Pictures record nothing.
    EXPECT_EQ(statementCount(), 9);
}

TEST_F(HostProgramTest, ListingPdfPrintsTheBrowseOfTheSessionCompany)
{
    const QString pdf = folder.filePath(QStringLiteral("listagem.pdf"));
    runHost({QStringLiteral("--listing-pdf"), pdf, QStringLiteral("--company"), QStringLiteral("2")});

    const QString content = pdfText(pdf);
    // Positions in the extracted text stand for the order on the page. A missing text has position
    // -1, so the chain of comparisons from title >= 0 onward fails for a missing text as well as
    // for a wrong order.
    const qsizetype title = content.indexOf(QStringLiteral("Listagem Contas Correntes"));
    const qsizetype header = content.indexOf(QStringLiteral("Número Conta"));
    const qsizetype first = content.indexOf(QStringLiteral("BB Vale Verde"));
    const qsizetype second = content.indexOf(QStringLiteral("Sicredi Movimento"));
    EXPECT_GE(title, 0) << content.toStdString();
    EXPECT_GT(header, title);
    EXPECT_GT(first, header);
    EXPECT_GT(second, first) << "ordered by bank";
    EXPECT_FALSE(content.contains(QStringLiteral("Santander Cobrança"))) << "another company's account";
}

TEST_F(HostProgramTest, ConferencePdfPrintsTheEntriesOfOneStatement)
{
    const QString pdf = folder.filePath(QStringLiteral("conferencia.pdf"));
    runHost({QStringLiteral("--conference-pdf"), pdf, QStringLiteral("--statement"), QStringLiteral("1")});

    const QString content = pdfText(pdf);
    const qsizetype title = content.indexOf(QString::fromUtf8("Conferência Extrato Bancário"));
    // Two texts from the statement's entries serve as markers for their order.
    const qsizetype first = content.indexOf(QStringLiteral("000123"));
    const qsizetype third = content.indexOf(QStringLiteral("NF 4512"));
    EXPECT_GE(title, 0) << content.toStdString();
    EXPECT_GT(first, title);
    EXPECT_GT(third, first) << "entries in entry order";
    // The amount 845.37 is printed with a decimal comma.
    EXPECT_TRUE(content.contains(QStringLiteral("845,37"))) << "money with two decimals";
}

} // namespace
