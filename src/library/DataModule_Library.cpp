/*
 * Sets up what the library shares: the database object with its connection parameters, the
 * language dispatcher and the grid translations. The parameters start from built-in defaults,
 * overlaid with the settings file. A hook prepares the session after each connect by enabling the
 * role, setting the NLS parameters and selecting the company. SetEmpresa switches the company
 * later on the same database object.
 */
#include "DataModule_Library.h"

#include "src/host/FormatSettings.h"
#include "LibrarySettings.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/i18n/LanguageDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <stdexcept>

namespace zepra::library {

// The parameters and the hook are in place before the constructor ends, so a connection opened
// through the finished module gets both.
TDataModule_Library::TDataModule_Library(const QString &settingsPath, QObject *parent)
    : QObject(parent),
      Database1(new db::Database(QStringLiteral("Data_Base"), this)),
      siLangDispatcher_Main(new i18n::LanguageDispatcher(QStringLiteral(":/i18n/zepra_extrato"), this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Database1"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));

    QStringList params = storedParams();
    try {
        // The assignment happens only after both reading and applying succeeded; if either throws,
        // the stored defaults go on to the database and the error text is kept.
        params = LibrarySettings::read(settingsPath).applyTo(params);
    } catch (const std::exception &error) {
        // Reported by DBSync; loading the library must not fail.
        m_settingsError = QString::fromUtf8(error.what());
    }
    Database1->setParams(params);
    Database1->afterConnect = [this](db::Database &sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

// Deleting the child by hand also removes it from this object's child list, so QObject does not
// delete it a second time.
TDataModule_Library::~TDataModule_Library()
{
    // Closes the own connection or lets go of the host's, before the
    // dispatcher goes.
    delete Database1;
}

// The defaults, as NAME=value entries, over which the settings file is applied. DEFAULT COMPANY is
// read back in Database1AfterConnect to select the company.
QStringList TDataModule_Library::storedParams()
{
    // SERVER NAME and USER NAME come from the settings file; the password
    // from the engine's own mechanisms.
    return {
        QStringLiteral("SERVER NAME="),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME="),
        QStringLiteral("PASSWORD="),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

// The path is taken from the folder of the running executable, so it depends neither on the
// working directory nor on where the library itself lies.
QString TDataModule_Library::gridTranslationPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate()
{
    try {
        if (!cxLocalizer.loadFromFile(gridTranslationPath()))
            return; // the grids keep their English texts
    } catch (const std::exception &error) {
        // The text is passed as an argument and not as the format, so a percent sign in it does no
        // harm. The failure ends here as a warning, and the constructor carries on.
        qWarning("%s", error.what());
        return;
    }
    // The language is chosen before the localizer is switched on, so it does not become active
    // with another index.
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
}

// Runs on the connection that was just opened. The role comes first so that it is already enabled
// when the two routines are called; an exception in one step skips the rest.
void TDataModule_Library::Database1AfterConnect(db::Database &Sender)
{
    db::Query query(Sender);
    const db::Dialect &dialect = Sender.dialect();
    const QString role = dialect.enableRole(QStringLiteral("ZEPRA_USER"));
    // A dialect that returns no role statement skips this step, and the session goes on without
    // it.
    if (!role.isEmpty()) {
        query.setSql(role);
        query.execSql();
    }
    query.setSql(dialect.routineStatement(QStringLiteral("ZEPRA.SET_NLS_PARAMETERS")));
    query.execSql();
    query.setSql(dialect.routineStatement(QStringLiteral("ZEPRA.PKG_ZEPRA.SET_EMPRESA"), {QStringLiteral(":empresa")}));
    // A parameter of "3" selects company 3; text that is not a number, or an empty value, falls
    // back to company 1.
    query.setParam(QStringLiteral("empresa"), host::StrToFloatDef(Sender.param(QStringLiteral("DEFAULT COMPANY")), 1.0));
    query.execSql();
}

// Changes the company of the current session only. The DEFAULT COMPANY parameter stays as it was,
// so after a reconnect the hook selects that company again and this has to be called once more.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query query(*Database1);
    query.setSql(Database1->dialect().routineStatement(QStringLiteral("ZEPRA.PKG_ZEPRA.SET_EMPRESA"),
                                                        {QStringLiteral(":empresa")}));
    query.setParam(QStringLiteral("empresa"), codigo_empresa);
    query.execSql();
}

} // namespace zepra::library
