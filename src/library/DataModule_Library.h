#pragma once

#include "GridLocalizer.h"

#include <QObject>
#include <QStringList>

namespace zepra::db {
class Database;
}
namespace zepra::i18n {
class LanguageDispatcher;
}

namespace zepra::library {

// The library's data module: the database "Data_Base" every query runs on,
// the language dispatcher and the grid texts. Creating it touches no
// database.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // settingsPath: the deployment settings file (LibrarySettings::defaultPath()).
    explicit TDataModule_Library(const QString &settingsPath, QObject *parent = nullptr);
    ~TDataModule_Library() override;

    zepra::db::Database *const Database1;
    zepra::i18n::LanguageDispatcher *const siLangDispatcher_Main;
    GridLocalizer cxLocalizer;

    // Why the settings file could not be used; empty when it could.
    QString settingsError() const { return m_settingsError; }

    // Sets the current company of the connection.
    void SetEmpresa(double codigo_empresa);

    // Runs when Database1 opens a connection of its own.
    void Database1AfterConnect(zepra::db::Database &Sender);

    // Database1's parameters before the settings file and the host change them.
    static QStringList storedParams();
    // "traducaodevexpress.ini" in the host program's folder.
    static QString gridTranslationPath();

private:
    void DataModuleCreate();

    QString m_settingsError;
};

} // namespace zepra::library
