/*
 * Splits INI text into sections of entries and collects the lines it cannot place instead of
 * failing, so each caller decides how strict to be. read loads the file and passes its text to
 * parse; section then finds a section by name.
 */
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace zepra::library {

const IniFile::Section *IniFile::section(const QString &name) const
{
    // Repeated headers stay separate sections, and only the first of a name is found.
    for (const Section &s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile IniFile::parse(const QString &text)
{
    IniFile ini;
    // Gives keys before the first header a place to go; it is dropped at the end if it stayed
    // empty.
    ini.sections.append(Section{});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            ini.sections.append(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        // The first "=" splits, so "a=b=c" gives key "a" and value "b=c"; a line starting with "="
        // has no key and counts as an error.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            ini.errors << QStringLiteral("linha %1: \"%2\" não é seção nem chave=valor").arg(i + 1).arg(line.left(40));
            continue;
        }
        ini.sections.last().entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), i + 1});
    }
    if (ini.sections.first().entries.isEmpty())
        ini.sections.removeFirst();
    return ini;
}

std::optional<IniFile> IniFile::read(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o arquivo de configuração \"%1\".").arg(path).toStdString());
    return parse(QString::fromUtf8(file.readAll()));
}

} // namespace zepra::library
