#pragma once

// Paths of every kind a user may name instead of a statement file, made in a
// folder of the test's own: a regular file, a link to one, a named pipe, a
// link to a device, a folder, a link to nothing and nothing at all.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace zepra::test {

struct PathKind {
    const char *name;
    QString path;
    enum class Is { Regular, NotRegular, Missing } is;
};

class PathKinds {
public:
    // regularFile: an existing statement file the regular cases stand for.
    explicit PathKinds(const QString &regularFile)
    {
        EXPECT_TRUE(m_folder.isValid());
        const QString copy = m_folder.filePath(QStringLiteral("extrato") + suffix(regularFile));
        EXPECT_TRUE(QFile::copy(regularFile, copy));
        const QString link = m_folder.filePath(QStringLiteral("atalho") + suffix(regularFile));
        EXPECT_TRUE(QFile::link(copy, link));
        const QString pipe = m_folder.filePath(QStringLiteral("fila") + suffix(regularFile));
        EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString device = m_folder.filePath(QStringLiteral("zero") + suffix(regularFile));
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
        const QString folder = m_folder.filePath(QStringLiteral("pasta"));
        EXPECT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("pasta")));
        const QString dangling = m_folder.filePath(QStringLiteral("quebrado") + suffix(regularFile));
        EXPECT_TRUE(QFile::link(m_folder.filePath(QStringLiteral("sumiu")), dangling));
        m_kinds = {
            {"a regular file", copy, PathKind::Is::Regular},
            {"a link to a regular file", link, PathKind::Is::Regular},
            {"a named pipe", pipe, PathKind::Is::NotRegular},
            {"a link to /dev/zero", device, PathKind::Is::NotRegular},
            {"a folder", folder, PathKind::Is::Missing},
            {"a link to nothing", dangling, PathKind::Is::Missing},
            {"nothing", m_folder.filePath(QStringLiteral("nao-existe") + suffix(regularFile)), PathKind::Is::Missing},
        };
    }

    const std::vector<PathKind> &all() const { return m_kinds; }

private:
    static QString suffix(const QString &file) { return QLatin1Char('.') + QFileInfo(file).suffix(); }

    QTemporaryDir m_folder;
    std::vector<PathKind> m_kinds;
};

} // namespace zepra::test
