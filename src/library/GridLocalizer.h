#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zepra::library {

// Texts of our grids' own parts (menus, filter boxes, empty-grid text) in
// another language, read from "traducaodevexpress.ini" next to the host
// program. Layout:
//
//   [Languages]
//   0=English
//   1=Português
//
//   [Português]
//   NoDataToDisplay=<Nenhum registro>
//   GroupByBox=Arraste aqui o título de uma coluna para agrupar por ela
//
// [Languages] lists the languages by index (0, 1, ...); each has a section
// under the name given there, holding key=text for the texts it changes.
// Keys a section lacks keep the grid's built-in English text.
class GridLocalizer {
public:
    // False when there is no file there.
    bool loadFromFile(const QString &path);

    QStringList languages() const { return m_languages; }
    // Limited to the languages present.
    void setLanguageIndex(int index);
    int languageIndex() const { return m_index; }

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

    // The selected language's text for key while active, builtIn otherwise.
    QString text(const QString &key, const QString &builtIn) const;

private:
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
    int m_index = -1;
    bool m_active = false;
};

} // namespace zepra::library
