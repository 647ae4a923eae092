#include "LibrarySettings.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <dlfcn.h>
#include <stdexcept>

namespace zepra::library {
namespace {

const char kFileName[] = "zepra_extrato.ini";

// Any address inside this module will do for dladdr.
void moduleAnchor() {}

// A password in a key's name, or anywhere in a value: a libpq
// "password=" part (also "sslpassword=", and in a URI's query after "?" or
// "&", where libpq decodes %XX in the keyword), or user:password@ in a URI,
// whose credentials libpq takes up to the first "@" before any "/".
bool holdsPassword(const IniFile::Entry &entry)
{
    if (entry.key.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
        return true;
    static const QRegularExpression part(QStringLiteral("password\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userInfo(QStringLiteral("://[^/@]*:[^/@]*@"));
    const QString decoded = QUrl::fromPercentEncoding(entry.value.toUtf8());
    return part.match(entry.value).hasMatch() || part.match(decoded).hasMatch()
        || userInfo.match(entry.value).hasMatch();
}

QString nameOf(const QString &line)
{
    return line.left(line.indexOf(QLatin1Char('='))).trimmed();
}

} // namespace

QString LibrarySettings::defaultPath()
{
    Dl_info info{};
    QString folder;
    if (dladdr(reinterpret_cast<void *>(&moduleAnchor), &info) != 0 && info.dli_fname) {
        const QFileInfo module(QString::fromLocal8Bit(info.dli_fname));
        if (module.isAbsolute())
            folder = module.absolutePath();
    }
    // Linked into a program instead of the library: the program's folder.
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

LibrarySettings LibrarySettings::read(const QString &path)
{
    LibrarySettings settings;
    const std::optional<IniFile> ini = IniFile::read(path);
    if (!ini)
        return settings;
    const auto fail = [&path](const QString &why) {
        throw std::runtime_error(
            QStringLiteral("Arquivo de configuração \"%1\" inválido: %2.").arg(path, why).toStdString());
    };
    if (!ini->errors.isEmpty())
        fail(ini->errors.first());
    // Every section: a secret is as exposed in any of them. The value is
    // never quoted back, since it may be the very secret.
    for (const IniFile::Section &section : ini->sections)
        for (const IniFile::Entry &entry : section.entries)
            if (holdsPassword(entry))
                fail(QStringLiteral("linha %1: senhas não ficam neste arquivo (use o arquivo de senhas ou o "
                                    "serviço do PostgreSQL)")
                         .arg(entry.line));
    if (const IniFile::Section *database = ini->section(QStringLiteral("Database")))
        for (const IniFile::Entry &entry : database->entries)
            settings.databaseParams << entry.key + QLatin1Char('=') + entry.value;
    if (const IniFile::Section *support = ini->section(QStringLiteral("Suporte"))) {
        for (const IniFile::Entry &entry : support->entries)
            if (entry.key.compare(QLatin1String("SITE"), Qt::CaseInsensitive) == 0 && !entry.value.isEmpty())
                settings.supportSite = entry.value;
    }
    if (const IniFile::Section *importSection = ini->section(QStringLiteral("Importacao"))) {
        for (const IniFile::Entry &entry : importSection->entries) {
            if (entry.key.compare(QLatin1String("TAMANHO MAXIMO MB"), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const qint64 megabytes = entry.value.trimmed().toLongLong(&ok);
            // Up to a terabyte: beyond that the product would not read it anyway.
            if (!ok || megabytes < 1 || megabytes > 1024 * 1024)
                fail(QStringLiteral("linha %1: TAMANHO MAXIMO MB deve ser um número inteiro de megabytes, de 1 a "
                                    "1048576")
                         .arg(entry.line));
            settings.maxImportFileBytes = megabytes * 1024 * 1024;
        }
    }
    return settings;
}

QString LibrarySettings::defaultSupportSite()
{
    return QStringLiteral("https://www.tervalin.com.br");
}

QStringList LibrarySettings::applyTo(QStringList params) const
{
    for (const QString &setting : databaseParams) {
        const QString name = nameOf(setting);
        bool replaced = false;
        for (QString &line : params) {
            if (nameOf(line).compare(name, Qt::CaseInsensitive) == 0) {
                line = setting;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            params << setting;
    }
    return params;
}

} // namespace zepra::library
