#pragma once

#include <QString>
#include <QStringList>

namespace zepra::db {

// A statement with named parameters (":name", ":1") turned into the text an
// engine takes, with one positional "?" per use and the names in the order
// of use. Literals, quoted identifiers, dollar-quoted bodies and PostgreSQL
// "::" casts are left alone; comments are dropped from the engine text
// because Qt's own placeholder scan does not know them.
class SqlParameters {
public:
    static SqlParameters parse(const QString &statement);

    const QString &text() const { return m_text; }
    // One entry per "?", as written in the statement (a name used twice
    // appears twice).
    const QStringList &names() const { return m_names; }
    // Each name once, in order of first use, compared without letter case.
    QStringList uniqueNames() const;

    // The key under which a parameter value is kept.
    static QString key(const QString &name) { return name.toLower(); }

private:
    QString m_text;
    QStringList m_names;
};

} // namespace zepra::db
