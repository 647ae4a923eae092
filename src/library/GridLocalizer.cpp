/*
 * Loads grid texts by language from an INI file and looks them up by key. loadFromFile fills two
 * parallel lists, names and texts, and selects the first language; text answers from the selected
 * one only after setActive(true).
 */
#include "GridLocalizer.h"

#include "IniFile.h"

#include <QMap>

namespace zepra::library {

bool GridLocalizer::loadFromFile(const QString &path)
{
    const std::optional<IniFile> ini = IniFile::read(path);
    if (!ini)
        return false;
    // Only texts live here: a bad line is skipped, never fatal.
    QMap<int, QString> byIndex;
    // The map sorts by index, and a repeated index keeps its last name. List positions follow that
    // order, not the numbers: indexes 0 and 5 end up at positions 0 and 1.
    if (const IniFile::Section *languages = ini->section(QStringLiteral("Languages"))) {
        for (const IniFile::Entry &entry : languages->entries) {
            bool ok = false;
            const int index = entry.key.toInt(&ok);
            if (ok && index >= 0)
                byIndex.insert(index, entry.value);
        }
    }
    m_languages.clear();
    m_texts.clear();
    for (const QString &name : std::as_const(byIndex)) {
        QHash<QString, QString> texts;
        if (const IniFile::Section *section = ini->section(name))
            for (const IniFile::Entry &entry : section->entries)
                texts.insert(entry.key, entry.value);
        m_languages << name;
        m_texts << texts;
    }
    m_index = m_languages.isEmpty() ? -1 : 0;
    return true;
}

void GridLocalizer::setLanguageIndex(int index)
{
    m_index = m_languages.isEmpty() ? -1 : qBound(0, index, int(m_languages.size()) - 1);
}

QString GridLocalizer::text(const QString &key, const QString &builtIn) const
{
    if (!m_active || m_index < 0)
        return builtIn;
    return m_texts.at(m_index).value(key, builtIn);
}

} // namespace zepra::library
