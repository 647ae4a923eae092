/*
 * Starts the plug-in, holds its shared objects and carries out the host's calls. The constructor
 * creates the data module and then the dialogs built on its database. DBSync attaches that
 * database to the host's connection and loads the host's parameters, after which
 * Ex_F_ExtratoBancario opens screens on it through the launcher. The objects sit in
 * namespace-level pointers, and a null DataModule_Library marks the library as finished.
 */
#include "SharedObjects.h"

#include "DataModule_Library.h"
#include "src/host/DatabaseRoutines.h"
#include "src/host/FormatSettings.h"
#include "HostParameters.h"
#include "TF_ContasCorrentesListagem.h"
#include "TF_Erro.h"
#include "db/ServerDatabase.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Connection.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/webservices/WebServiceSettings.h"
#include "src/webservices/WebServices.h"
#include "src/platform/i18n/LanguageDispatcher.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/search/TF_PesquisaGlobal.h"
#include "src/search/TF_PesquisaGlobal2.h"
#include "src/search/TF_PesquisaGlobal5.h"
#include "src/search/TF_PesquisaGlobal5Report.h"
#include "src/statement/TF_ExtratoBancario.h"
#include "ImportacaoExtrato.h"
#include "src/import/ui/ImportPictures.h"
#include "src/import/ui/TF_ExtratoBancarioImportar.h"
#include "LibrarySettings.h"
#include "src/statement/TF_ExtratoBancarioRelatorio.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QWidget>
#include <stdexcept>

namespace zepra::library {

// These are created by the SharedObjects constructor and freed by LibExit, except
// F_PesquisaGlobal5Report, which stays until the destructor.
search::TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
search::TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
search::TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
search::TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;
TF_Erro *F_Erro = nullptr;
TDataModule_Library *DataModule_Library = nullptr;
// Names the screen opened last and turns null by itself when that screen is deleted, even if older
// ones are still open.
QPointer<statement::TF_ExtratoBancario> F_ExtratoBancario;

namespace {

// Set at the very end of the constructor, so a start-up that throws leaves it null and a later
// call can try again.
SharedObjects *g_instance = nullptr;

// The pointer is cleared before the delete, so code reached from the object's destructor finds
// null instead of an object half gone. A null reference is simply skipped.
template <typename T>
void freeReference(T *&reference)
{
    T *object = reference;
    reference = nullptr;
    delete object;
}

// Only a Qt connection of one of our two engines can carry the library.
void requireHostConnection(const char *connectionName)
{
    if (!connectionName || !*connectionName)
        throw db::DbError(QStringLiteral("DBSync: a conexão do host não foi informada."));
    const QString name = QString::fromUtf8(connectionName);
    // The false keeps Qt from opening a closed connection on its own; opening it is the host's
    // part.
    const QSqlDatabase connection = QSqlDatabase::database(name, false);
    if (!connection.isValid() || !connection.isOpen())
        throw db::DbError(QStringLiteral("DBSync: a conexão \"%1\" não existe ou não está aberta.").arg(name));
    const QString driver = connection.driverName();
    if (driver != QLatin1String("QSQLITE") && driver != QLatin1String("QPSQL"))
        throw db::DbError(QStringLiteral("DBSync: a conexão \"%1\" usa o driver %2, que a biblioteca não atende.")
                              .arg(name, driver));
    // The host opened it: the library's literals need plain backslashes.
    db::requireStandardConformingStrings(connection);
}

} // namespace

// Text that is not a number, or a number outside the range from Portuguese to English, gives
// Portuguese. That covers a host that sent no LANGUAGE row.
int languageFromParameter(const QString &value)
{
    bool ok = false;
    const int language = value.toInt(&ok);
    return ok && language >= i18n::LanguageDispatcher::Portuguese && language <= i18n::LanguageDispatcher::English
               ? language
               : i18n::LanguageDispatcher::Portuguese;
}

SharedObjects::SharedObjects(const QString &settingsPath, QObject *parent) : QObject(parent)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("A biblioteca de extrato bancário precisa de uma QApplication.");
    if (g_instance)
        throw std::logic_error("The statement library is already started.");
    setObjectName(QStringLiteral("ZepraExtratoLibrary"));
    // Connections the library opens itself get the server routines too.
    server::installSqliteRoutines();
    // The service descriptions register as the library loads, before any
    // export; their peers' namespaces come from the deployment settings.
    webservices::WebServiceSettings::instance().setSettingsFile(settingsPath);
    webservices::registerAllWebServices();
    try {
        m_settings = LibrarySettings::read(settingsPath);
    } catch (const std::exception &) {
        // The data module reports a broken settings file at DBSync.
    }

    try {
        // The data module first: everything after it works on its database.
        DataModule_Library = new TDataModule_Library(settingsPath);
        db::Database &database = *DataModule_Library->Database1;
        F_PesquisaGlobal = new search::TF_PesquisaGlobal(database);
        F_PesquisaGlobal2 = new search::TF_PesquisaGlobal2(database);
        F_PesquisaGlobal5 = new search::TF_PesquisaGlobal5(database);
        F_PesquisaGlobal5Report = new search::TF_PesquisaGlobal5Report(database);
        F_Erro = new TF_Erro(database);
    } catch (...) {
        // Whatever was not yet created is still null and is skipped. LibExit leaves the report
        // alone, so it is freed separately.
        LibExit();
        freeReference(F_PesquisaGlobal5Report);
        throw;
    }

    host::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");

    // The pointer is tested at each call, not once, because LibExit may free the data module after
    // this function was stored.
    m_launcher.serverClock = [] {
        if (!DataModule_Library)
            throw std::runtime_error("A biblioteca já foi finalizada.");
        return host::DataServidor(*DataModule_Library->Database1);
    };
    // The offset is in seconds: with equal clocks, 10800 still passes the launcher's check and
    // 10801 brings the warning.
    m_launcher.localClock = [this] { return QDateTime::currentDateTime().addSecs(m_localClockOffset); };
    g_instance = this;
}

SharedObjects::~SharedObjects()
{
    // Cleared first, so that onUnload finds nothing left to delete when the application object has
    // already destroyed this one.
    g_instance = nullptr;
    if (QCoreApplication::closingDown()) {
        // The QApplication is going away with the process: widgets can no
        // longer be destroyed safely, so only the database is let go.
        ui::UnhandledExceptions::setHandler({});
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal2 = nullptr;
        F_PesquisaGlobal5 = nullptr;
        F_PesquisaGlobal5Report = nullptr;
        F_Erro = nullptr;
        freeReference(DataModule_Library);
        return;
    }
    // What LibExit frees, when the host did not call it; then what the
    // application object still owns.
    LibExit();
    freeReference(F_PesquisaGlobal5Report);
    // A screen that is already gone reads as null here, and deleting null does nothing.
    for (const QPointer<statement::TF_ExtratoBancario> &screen : std::as_const(m_screens))
        delete screen.data();
    m_screens.clear();
    delete m_mainWindow.data();
}

SharedObjects *SharedObjects::instance()
{
    return g_instance;
}

// Creates, on first need, the window that is never shown but serves as parent for the clock
// warning and is passed to the account listing.
void SharedObjects::ensureMainWindow()
{
    if (m_mainWindow)
        return;
    m_mainWindow = new QWidget;
    m_mainWindow->setObjectName(QStringLiteral("ZepraExtratoMainWindow"));
    m_mainWindow->setAttribute(Qt::WA_DontShowOnScreen);
}

void SharedObjects::DBSync(const char *connectionName)
{
    if (!DataModule_Library)
        throw std::runtime_error("DBSync depois de LibExit: a biblioteca já foi finalizada.");
    if (!DataModule_Library->settingsError().isEmpty())
        throw std::runtime_error(DataModule_Library->settingsError().toStdString());

    ensureMainWindow();
    // F_Erro is looked up when an error arrives, not when the handler is set; while it is null the
    // default display takes over.
    ui::UnhandledExceptions::setHandler([](const std::exception &error) {
        if (F_Erro)
            F_Erro->Translate(error);
        else
            ui::UnhandledExceptions::showDefault(error);
    });

    db::Database &database = *DataModule_Library->Database1;
    // Whatever an earlier DBSync set up is closed before the new name is checked, so a refused
    // name does not leave the old connection in use.
    database.close();
    try {
        requireHostConnection(connectionName);
        const QString name = QString::fromUtf8(connectionName);
        database.attach(name);
        // Must follow attach, because the rows are read through the host's connection. They are
        // deleted as part of the reading, so a second DBSync sees only rows written since.
        database.setParams(readHostParameters(database));
    } catch (...) {
        // Never left half-way on the host's connection.
        database.close();
        throw;
    }
    // LANGUAGE is one of the parameters just set, so the language can only be chosen now.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(
        languageFromParameter(database.param(QStringLiteral("LANGUAGE"))));
}

void SharedObjects::Ex_F_ExtratoBancario(bool modal)
{
    // Deleted screens leave null entries behind. Walking backwards keeps the indexes still to be
    // visited valid while entries are removed.
    for (qsizetype i = m_screens.size() - 1; i >= 0; --i)
        if (!m_screens.at(i))
            m_screens.removeAt(i);

    auto *screen = new statement::TF_ExtratoBancario(*DataModule_Library->Database1, *F_PesquisaGlobal5);
    screen->setAbreImportacao(abreImportacao(m_settings));
    m_screens.append(screen);
    F_ExtratoBancario = screen;
    try {
        // A failed reading of the server's clock throws from here with the screen not yet shown;
        // the screen is deleted and the error goes on to the host.
        m_launcher.launch(*screen, modal, m_mainWindow);
    } catch (...) {
        delete screen;
        throw;
    }
    // This also covers the clock warning, where the screen was never shown. A non-modal screen
    // lives on, tracked in m_screens.
    if (modal)
        delete screen;
}

// The handler goes first because it uses F_Erro, and the data module last because the others were
// built on its database. The pointers freed here end up null, so a second call, such as the
// destructor's, finds nothing to free.
void SharedObjects::LibExit()
{
    ui::UnhandledExceptions::setHandler({});
    freeReference(F_PesquisaGlobal);
    freeReference(F_PesquisaGlobal2);
    freeReference(F_PesquisaGlobal5);
    freeReference(F_Erro);
    freeReference(DataModule_Library);
}

// The test for a finished library sits inside run together with the query, so both kinds of
// failure are reported the same way.
void SharedObjects::runStatement(const QString &statement)
{
    ui::UnhandledExceptions::run([&statement] {
        if (!DataModule_Library)
            throw std::runtime_error("A biblioteca já foi finalizada.");
        db::Query query(*DataModule_Library->Database1);
        query.setSql(statement);
        query.execSql();
    });
}

// Drives the import dialog without a user, on the screen opened last: the callback fills in the
// file and the layout, 0 to 2, and takes the pictures where exec would otherwise run. Failures
// come back as text instead of exceptions.
QString SharedObjects::pictureImport(int layout, const QString &file, const QString &dialogPng,
                                    const QString &reviewPng, const QString &reportPdf)
{
    statement::TF_ExtratoBancario *screen = F_ExtratoBancario;
    if (!screen)
        return QStringLiteral("A tela de Lançamento de Extrato Bancário não está aberta.");
    if (layout < 0 || layout > 2)
        return QStringLiteral("Layout inválido: %1.").arg(layout);
    QString failure;
    try {
        // The callable is run on the spot, so the locals captured by reference are still alive
        // when the callback uses them.
        abreImportacao(m_settings, [&](import::TF_ExtratoBancarioImportar &dialog) {
            dialog.edArquivo->setText(file);
            dialog.layoutItem(layout)->setChecked(true);
            failure = import::retrataImportacao(dialog, dialogPng, reviewPng, reportPdf);
        })(*screen);
    } catch (const db::DbError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return failure;
}

// Returns an empty text on success and the error's message otherwise. It does not need DBSync to
// have created the main window.
QString SharedObjects::printAccountListing(const QString &pdfPath)
{
    try {
        if (!DataModule_Library)
            throw std::runtime_error("A biblioteca já foi finalizada.");
        ensureMainWindow();
        TF_ContasCorrentesListagem::imprimeListagemPdf(*DataModule_Library->Database1, pdfPath, m_mainWindow);
        return QString();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

// Only a finished library is answered here; an exception from conferenciaPdf passes on to the
// caller.
QString SharedObjects::printConference(qint64 idExtrato, const QString &pdfPath)
{
    if (!DataModule_Library)
        return QStringLiteral("A biblioteca já foi finalizada.");
    return statement::TF_ExtratoBancarioRelatorio::conferenciaPdf(*DataModule_Library->Database1, idExtrato, pdfPath);
}

QStringList SharedObjects::databaseParams() const
{
    return DataModule_Library ? DataModule_Library->Database1->params() : QStringList();
}

// After LibExit this answers Portuguese, the same fallback languageFromParameter uses.
int SharedObjects::language() const
{
    return DataModule_Library ? DataModule_Library->siLangDispatcher_Main->activeLanguage()
                              : int(i18n::LanguageDispatcher::Portuguese);
}

QObject *SharedObjects::currentExtratoBancario() const
{
    return F_ExtratoBancario.data();
}

// Lists the shared objects that exist at the moment; after LibExit that is just
// F_PesquisaGlobal5Report.
QStringList SharedObjects::sharedObjectNames() const
{
    QStringList names;
    const auto add = [&names](const void *object, const char *name) {
        if (object)
            names << QString::fromLatin1(name);
    };
    add(F_PesquisaGlobal, "F_PesquisaGlobal");
    add(F_PesquisaGlobal2, "F_PesquisaGlobal2");
    add(F_PesquisaGlobal5, "F_PesquisaGlobal5");
    add(F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report");
    add(F_Erro, "F_Erro");
    add(DataModule_Library, "DataModule_Library");
    return names;
}

bool SharedObjects::databaseConnected() const
{
    // The null test comes first, so after LibExit the answer is false and the freed database is
    // not touched.
    return DataModule_Library && DataModule_Library->Database1->isConnected();
}

bool SharedObjects::databaseAttached() const
{
    return DataModule_Library && DataModule_Library->Database1->isAttached();
}

} // namespace zepra::library
