#pragma once

#include "src/import/ImportFileLimit.h"

#include <QString>
#include <QStringList>

namespace zepra::library {

// Deployment settings of the plug-in, from "zepra_extrato.ini" next to the
// library. Its [Database] section holds parameters of the database
// "Data_Base" for a connection of the library's own, one "NAME=value" per
// line, e.g. "SERVER NAME=postgresql:service=zepra" and "USER NAME=zepra".
// Passwords never go there, in no line and no form (a PASSWORD key, a
// "password=" part of a connection string or URI query, user:password@ in
// a URI): PostgreSQL finds them through its service and password files.
class LibrarySettings {
public:
    // zepra_extrato.ini in the folder of the module that holds this code.
    static QString defaultPath();

    // No file: no settings. Throws std::runtime_error when the file cannot
    // be read, has a malformed line or holds a password.
    static LibrarySettings read(const QString &path);

    // "NAME=value" lines of [Database], in file order.
    QStringList databaseParams;

    // [Suporte] SITE: the product's support web site, where the import
    // dialog finds the TXT layout document.
    static QString defaultSupportSite();
    QString supportSite = defaultSupportSite();

    // [Importacao] TAMANHO MAXIMO MB: the largest statement file the import
    // dialog reads, in whole megabytes.
    qint64 maxImportFileBytes = import::kDefaultMaxImportFileBytes;

    // params with each setting replacing the line of the same name
    // (compared without letter case) or, when there is none, appended.
    QStringList applyTo(QStringList params) const;
};

} // namespace zepra::library
