#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zepra::library {

// A plain INI text: "[section]" headers, "key=value" lines, blank lines and
// comments starting with ";" or "#". Keys and values are trimmed; a value is
// taken as written (no quoting, no lists). UTF-8.
struct IniFile {
    struct Entry {
        QString key;
        QString value;
        int line;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    QList<Section> sections; // in file order; keys before any header go to ""
    QStringList errors;      // one text per line that is none of the above

    // Section by name, compared without letter case; nullptr when absent.
    const Section *section(const QString &name) const;

    static IniFile parse(const QString &text);
    // std::nullopt when no file exists there; throws std::runtime_error when
    // the file exists but cannot be read.
    static std::optional<IniFile> read(const QString &path);
};

} // namespace zepra::library
