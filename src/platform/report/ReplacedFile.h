#pragma once

#include <QString>
#include <QTemporaryFile>

namespace zepra::report {

// A file written beside its target and put in its place only by commit():
// until then, and when writing fails, whatever stood at the target (a file
// or a link) stays as it was. The rename replaces a link itself, never
// the file it points to.
class ReplacedFile {
public:
    explicit ReplacedFile(const QString &target);

    // False (with the reason) when no file can be made beside the target.
    bool open(QString *error);
    QIODevice &device() { return m_temp; }
    // Closes the file and renames it over the target; false (with the
    // reason) when that fails, the target left as it was.
    bool commit(QString *error);

private:
    QString m_target;
    QTemporaryFile m_temp; // removed by its destructor unless renamed
};

} // namespace zepra::report
