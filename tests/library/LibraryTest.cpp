#include "TestDatabase.h"
#include "src/framework/TF_Print_Form5.h"
#include "src/host/DataBaseName.h"
#include "src/library/ExtratoBancarioLauncher.h"
#include "src/library/GridLocalizer.h"
#include "src/library/LibrarySettings.h"
#include "src/library/SharedObjects.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/search/TF_PesquisaGlobal5.h"
#include "src/statement/TF_ExtratoBancario.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zepra;
using namespace zepra::library;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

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

// --- LANGUAGE parameter --------------------------------------------------

TEST(LanguageParameter, OnlyOneToThreeSelectALanguage)
{
    const struct {
        QString value;
        int language;
    } cases[] = {
        {"1", 1}, {"2", 2}, {"3", 3}, {"abc", 1}, {"", 1}, {QString(), 1}, {"7", 1}, {"0", 1}, {"-2", 1}, {"2.5", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(languageFromParameter(c.value), c.language) << "LANGUAGE=" << c.value.toStdString();
}

// --- Run-time translation ------------------------------------------------

TEST(LanguageDispatcher, OpenWindowsFollowTheActiveLanguage)
{
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    QSignalSpy changes(&dispatcher, &i18n::LanguageDispatcher::activeLanguageChanged);
    TestDatabase testDb;
    db::Database database(host::kDataBase);
    database.attach(testDb.connectionName());
    search::TF_PesquisaGlobal5 search(database);
    statement::TF_ExtratoBancario screen(database, search);
    screen.show();
    ASSERT_EQ(screen.windowTitle(), QString::fromUtf8("Lançamento de Extrato Bancário"));
    ASSERT_EQ(dispatcher.activeLanguage(), 1);

    dispatcher.setActiveLanguage(i18n::LanguageDispatcher::Spanish);
    EXPECT_EQ(screen.windowTitle(), "Registro de Extracto Bancario");
    EXPECT_EQ(search.windowTitle(), QString::fromUtf8("Búsqueda "));

    dispatcher.setActiveLanguage(i18n::LanguageDispatcher::English);
    EXPECT_EQ(screen.windowTitle(), "Bank Statement Entry");

    // A window opened later comes up in the active language too.
    statement::TF_ExtratoBancario later(database, search);
    EXPECT_EQ(later.windowTitle(), "Bank Statement Entry");

    dispatcher.setActiveLanguage(i18n::LanguageDispatcher::English);
    EXPECT_EQ(changes.count(), 2) << "setting the active language changes nothing";

    dispatcher.setActiveLanguage(42);
    EXPECT_EQ(dispatcher.activeLanguage(), 1);
    EXPECT_EQ(screen.windowTitle(), QString::fromUtf8("Lançamento de Extrato Bancário"));
    EXPECT_EQ(search.windowTitle(), "Pesquisa ");
}

TEST(LanguageDispatcher, PrintFormCaptionsAndHintsFollowTheLanguage)
{
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    framework::TF_Print_Form5 form;
    const struct {
        int language;
        const char *caption, *visualiza, *sair, *sairHint;
    } cases[] = {
        {i18n::LanguageDispatcher::Spanish, "Reporte", "&Ver", "&Salir", "Cierre la ventana"},
        {i18n::LanguageDispatcher::English, "Report", "&View", "E&xit", "Close the window"},
        {i18n::LanguageDispatcher::Portuguese, "Relatorio", "&Visualiza", "&Sair", "Fechar a janela"},
    };
    for (const auto &c : cases) {
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.caption)) << c.language;
        EXPECT_EQ(form.B_Visualiza->text(), QString::fromUtf8(c.visualiza)) << c.language;
        EXPECT_EQ(form.B_Sair->text(), QString::fromUtf8(c.sair)) << c.language;
        EXPECT_EQ(form.B_Sair->toolTip(), QString::fromUtf8(c.sairHint)) << c.language;
    }
}

// Qt's own texts follow the chosen language: the standard buttons and the
// print dialog of a Portuguese screen are in Portuguese from the start, a
// switch replaces the catalogue, and English takes Qt's own words.
TEST(LanguageDispatcher, QtsOwnDialogsFollowTheLanguage)
{
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm"))
        << "Qt's catalogues are not installed (qt6-translations-l10n)";
    i18n::LanguageDispatcher dispatcher(":/i18n/zepra_extrato");
    const struct {
        int language;
        const char *yes, *printer, *cancel, *printButton;
    } cases[] = {
        {i18n::LanguageDispatcher::Portuguese, "&Sim", "Impressora", "Cancelar", "&Imprimir"},
        {i18n::LanguageDispatcher::Spanish, "&Sí", "Impresora", "Cancelar", "Im&primir"},
        {i18n::LanguageDispatcher::English, "&Yes", "Printer", "Cancel", "&Print"},
        {i18n::LanguageDispatcher::Portuguese, "&Sim", "Impressora", "Cancelar", "&Imprimir"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(), c.yes);
        EXPECT_EQ(QCoreApplication::translate("QPrintWidget", "Printer").toStdString(), c.printer);

        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        QStringList buttons;
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
            if (button->isVisible())
                buttons << button->text();
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.cancel))) << buttons.join(", ").toStdString();
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.printButton))) << buttons.join(", ").toStdString();
        dialog.hide();
    }
}

// --- Clock check of the statement screen export -----------------------

namespace {

struct LaunchRun {
    ExtratoBancarioLauncher::Result result;
    QStringList calls; // clock reads and shows, in order
    std::vector<ui::ScriptedDialogs::Message> messages;
};

LaunchRun launchWithLocalOffset(qint64 offsetSeconds, bool modal)
{
    const QDateTime server(QDate(2024, 3, 10), QTime(12, 0, 0));
    LaunchRun run;
    ExtratoBancarioLauncher launcher;
    launcher.serverClock = [&] { run.calls << "server"; return server; };
    launcher.localClock = [&] { run.calls << "local"; return server.addSecs(offsetSeconds); };
    launcher.showModal = [&](QWidget &) { run.calls << "modal"; };
    launcher.showNonModal = [&](QWidget &) { run.calls << "non-modal"; };
    ui::ScriptedDialogs dialogs;
    QWidget screen;
    run.result = launcher.launch(screen, modal);
    run.messages = dialogs.messages();
    return run;
}

} // namespace

TEST(ExtratoBancarioLauncher, ModalScreenNeedsClocksAtMostThreeHoursApart)
{
    const qint64 threeHours = 3 * 60 * 60;
    const struct {
        qint64 localOffset;
        bool warns;
    } cases[] = {
        {0, false}, {threeHours, false}, {-threeHours, false}, {threeHours + 1, true}, {-threeHours - 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "local clock " << c.localOffset << " s from the server's");
        const LaunchRun run = launchWithLocalOffset(c.localOffset, true);
        if (c.warns) {
            EXPECT_EQ(run.result, ExtratoBancarioLauncher::Result::ClockWarning);
            EXPECT_EQ(run.calls, QStringList({"server", "local"}));
            ASSERT_EQ(run.messages.size(), 1u);
            EXPECT_EQ(run.messages[0].kind, ui::Dialogs::Kind::Warning);
            EXPECT_EQ(run.messages[0].buttons, ui::Dialogs::Buttons(ui::Dialogs::Ok));
            EXPECT_EQ(run.messages[0].text,
                      QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."));
        } else {
            EXPECT_EQ(run.result, ExtratoBancarioLauncher::Result::ShownModal);
            EXPECT_EQ(run.calls, QStringList({"server", "local", "modal"}));
            EXPECT_TRUE(run.messages.empty());
        }
    }
}

TEST(ExtratoBancarioLauncher, NonModalScreenNeverWarnsButReadsTheServerClock)
{
    for (qint64 days : {0, 5, -5}) {
        const LaunchRun run = launchWithLocalOffset(days * 24 * 60 * 60, false);
        EXPECT_EQ(run.result, ExtratoBancarioLauncher::Result::ShownNonModal);
        EXPECT_EQ(run.calls, QStringList({"server", "local", "non-modal"}));
        EXPECT_TRUE(run.messages.empty());
    }
}

TEST(ExtratoBancarioLauncher, ServerClockFailureShowsNothing)
{
    ExtratoBancarioLauncher launcher;
    bool shown = false;
    launcher.serverClock = []() -> QDateTime { throw std::runtime_error("conexão perdida"); };
    launcher.showModal = [&](QWidget &) { shown = true; };
    launcher.showNonModal = [&](QWidget &) { shown = true; };
    QWidget screen;
    for (bool modal : {true, false})
        EXPECT_EQ(errorOf([&] { launcher.launch(screen, modal); }), "conexão perdida");
    EXPECT_FALSE(shown);
}

// --- Deployment settings file ------------------------------------------

TEST(LibrarySettings, DatabaseSectionOverridesAndExtendsTheStoredParameters)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "zepra_extrato.ini",
                                   "; deployment of the statement plug-in\r\n"
                                   "[Other]\r\n"
                                   "SERVER NAME=ignored\r\n"
                                   "[Database]\r\n"
                                   "server name = postgresql:service=zepra\r\n"
                                   "USER NAME=zepra\r\n"
                                   "APPLICATION=extrato, bancário\r\n");
    const LibrarySettings settings = LibrarySettings::read(path);
    EXPECT_EQ(settings.databaseParams,
              QStringList({"server name=postgresql:service=zepra", "USER NAME=zepra",
                           QString::fromUtf8("APPLICATION=extrato, bancário")}));
    EXPECT_EQ(settings.applyTo({"SERVER NAME=", "NET PROTOCOL=TNS", "USER NAME=", "DEFAULT COMPANY=1"}),
              QStringList({"server name=postgresql:service=zepra", "NET PROTOCOL=TNS", "USER NAME=zepra",
                           "DEFAULT COMPANY=1", QString::fromUtf8("APPLICATION=extrato, bancário")}));
}

TEST(LibrarySettings, TheSupportSiteComesFromItsSectionOrTheDefault)
{
    QTemporaryDir dir;
    const struct {
        const char *text;
        QString site;
    } cases[] = {
        {"[Suporte]\nSITE=https://ajuda.example/zepra\n", "https://ajuda.example/zepra"},
        {"[suporte]\nsite = https://ajuda.example\n", "https://ajuda.example"},
        {"[Suporte]\nSITE=\n", LibrarySettings::defaultSupportSite()},
        {"[Database]\nSITE=https://elsewhere.example\n", LibrarySettings::defaultSupportSite()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LibrarySettings::read(writeFile(dir, "zepra_extrato.ini", c.text)).supportSite, c.site);
    }
    EXPECT_EQ(LibrarySettings::read(dir.filePath("absent.ini")).supportSite, LibrarySettings::defaultSupportSite());
}

TEST(LibrarySettings, TheImportFileLimitComesFromItsSectionInWholeMegabytes)
{
    QTemporaryDir dir;
    const struct {
        const char *text;
        qint64 bytes; // -1: the file is refused
    } cases[] = {
        {"[Importacao]\nTAMANHO MAXIMO MB=10\n", 10LL * 1024 * 1024},
        {"[importacao]\ntamanho maximo mb = 1024\n", 1024LL * 1024 * 1024},
        {"[Suporte]\nTAMANHO MAXIMO MB=10\n", import::kDefaultMaxImportFileBytes},
        {"[Importacao]\nTAMANHO MAXIMO MB=0\n", -1},
        {"[Importacao]\nTAMANHO MAXIMO MB=dez\n", -1},
        {"[Importacao]\nTAMANHO MAXIMO MB=2.5\n", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = writeFile(dir, "zepra_extrato.ini", c.text);
        if (c.bytes < 0)
            EXPECT_THROW(LibrarySettings::read(path), std::runtime_error);
        else
            EXPECT_EQ(LibrarySettings::read(path).maxImportFileBytes, c.bytes);
    }
}

TEST(LibrarySettings, AbsentFileChangesNothing)
{
    QTemporaryDir dir;
    const LibrarySettings settings = LibrarySettings::read(dir.filePath("zepra_extrato.ini"));
    EXPECT_TRUE(settings.databaseParams.isEmpty());
    EXPECT_EQ(settings.applyTo({"SERVER NAME="}), QStringList({"SERVER NAME="}));
    EXPECT_TRUE(LibrarySettings::defaultPath().endsWith("/zepra_extrato.ini"));
}

TEST(LibrarySettings, UnusableFilesAreRejectedWithoutQuotingSecrets)
{
    QTemporaryDir dir;
    const QString malformed = writeFile(dir, "malformed.ini", "[Database]\nSERVER NAME=x\njust words\n");
    const QString withPassword = writeFile(dir, "password.ini", "[Database]\nPASSWORD=s3cr3t-value\n");
    const QString withRolePassword = writeFile(dir, "role.ini", "[Database]\nROLE PASSWORD=s3cr3t-value\n");
    // The same secret inside the connection string of SERVER NAME.
    QStringList inServerName;
    for (const char *value : {"postgresql:host=db password=s3cr3t-value", "postgresql:PASSWORD=s3cr3t-value host=db",
                              "postgresql:host=db password = s3cr3t-value", "postgresql://zepra:s3cr3t-value@db/erp"})
        inServerName << writeFile(dir, QStringLiteral("server%1.ini").arg(inServerName.size()),
                                  QStringLiteral("[Database]\nSERVER NAME=%1\n").arg(QLatin1String(value)).toUtf8());
    QDir(dir.path()).mkdir("folder.ini");

    EXPECT_NE(errorOf([&] { LibrarySettings::read(malformed); }).find("linha 3"), std::string::npos);
    const std::string keyError = errorOf([&] { LibrarySettings::read(withPassword); });
    for (const QString &path : QStringList{withPassword, withRolePassword} + inServerName) {
        const std::string error = errorOf([&] { LibrarySettings::read(path); });
        EXPECT_NE(error.find("senhas"), std::string::npos) << error;
        EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
        // The same message as for the key, the file's name aside.
        EXPECT_EQ(error.substr(error.find(": ")), keyError.substr(keyError.find(": "))) << error;
    }
    // A server name without a password is taken.
    const QString plain = writeFile(dir, "plain.ini", "[Database]\nSERVER NAME=postgresql:host=db passfile=/x user=z\n");
    EXPECT_EQ(LibrarySettings::read(plain).databaseParams,
              QStringList{QStringLiteral("SERVER NAME=postgresql:host=db passfile=/x user=z")});
    EXPECT_NE(errorOf([&] { LibrarySettings::read(dir.filePath("folder.ini")); }).find("Não foi possível ler"),
              std::string::npos);
}

TEST(LibrarySettings, APasswordInAnyFormOfAnyLineIsRefusedWithTheFileAndLine)
{
    QTemporaryDir dir;
    const struct {
        const char *line;
        bool refused;
    } cases[] = {
        {"SERVER NAME=postgresql://db/erp?password=s3cr3t-value", true},
        {"SERVER NAME=postgresql://db/erp?sslmode=require&password=s3cr3t-value", true},
        {"SERVER NAME=postgresql://db/erp?PassWord = s3cr3t-value", true},
        {"SERVER NAME=postgresql://db/erp?pass%77ord=s3cr3t-value", true},
        {"SERVER NAME=postgresql:host=db sslpassword=s3cr3t-value", true},
        {"SERVER NAME=postgresql://zepra:s3cr3t value@db/erp", true},
        {"SERVER NAME=postgres://:s3cr3t-value@db", true},
        {"USER NAME=zepra password=s3cr3t-value", true},
        {"USER NAME=postgresql://zepra:s3cr3t-value@db/erp", true},
        {"DEFAULT COMPANY=1;password=s3cr3t-value", true},
        {"[Suporte]\nSITE=https://zepra:s3cr3t-value@ajuda.example", true},
        {"SERVER NAME=postgresql://zepra@db/erp?passfile=/home/z/.pgpass&sslmode=require", false},
        {"SERVER NAME=postgresql://db/erp?application_name=a:b@c", false},
        {"USER NAME=zepra", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The line in question follows the file's two first lines.
        const QString path = writeFile(dir, "zepra_extrato.ini",
                                       QByteArray("[Database]\nDEFAULT COMPANY=1\n") + c.line + "\n");
        if (!c.refused) {
            EXPECT_NO_THROW(LibrarySettings::read(path));
            continue;
        }
        const std::string error = errorOf([&] { LibrarySettings::read(path); });
        EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
        const int line = 3 + int(QByteArray(c.line).count('\n'));
        EXPECT_NE(error.find("linha " + std::to_string(line) + ": senhas"), std::string::npos) << error;
        EXPECT_EQ(error.find("s3cr3t"), std::string::npos) << error;
    }
}

// --- Grid translation file -------------------------------------------

TEST(GridLocalizer, SelectedLanguageReplacesOnlyTheTextsItHas)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "traducaodevexpress.ini",
                                   "[Languages]\n0=English\n1=Português\n"
                                   "[English]\nNoDataToDisplay=<No data to display>\n"
                                   "[Português]\nNoDataToDisplay=<Nenhum registro>\n");
    GridLocalizer localizer;
    ASSERT_TRUE(localizer.loadFromFile(path));
    EXPECT_EQ(localizer.languages(), QStringList({"English", QString::fromUtf8("Português")}));
    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.text("NoDataToDisplay", "<No data>"), "<No data>") << "not active yet";
    localizer.setActive(true);
    EXPECT_EQ(localizer.text("NoDataToDisplay", "<No data>"), "<Nenhum registro>");
    EXPECT_EQ(localizer.text("GroupByBox", "Drag a column header here"), "Drag a column header here");

    const QString single = writeFile(dir, "single.ini", "[Languages]\n0=Español\n[Español]\nNoDataToDisplay=<Sin datos>\n");
    ASSERT_TRUE(localizer.loadFromFile(single));
    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.languageIndex(), 0) << "the index is limited to the languages present";
    EXPECT_EQ(localizer.text("NoDataToDisplay", "<No data>"), "<Sin datos>");
}

TEST(GridLocalizer, AbsentFileKeepsTheBuiltInTexts)
{
    QTemporaryDir dir;
    GridLocalizer localizer;
    EXPECT_FALSE(localizer.loadFromFile(dir.filePath("traducaodevexpress.ini")));
    localizer.setLanguageIndex(1);
    localizer.setActive(true);
    EXPECT_EQ(localizer.text("NoDataToDisplay", "<No data>"), "<No data>");
}
