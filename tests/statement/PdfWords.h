/*
 * Runs the Poppler command-line tools on a PDF and turns their text output into values a test can
 * check, with positions in millimetres. Words come from words() as one vector for one page;
 * sameLine() narrows that vector to a row, and find(), findAll() and textFrom() pick from
 * whichever vector they are given. The page count, page size and picture count each start a tool
 * of their own through run(). A tool that fails marks the test as failed but does not stop it, so
 * the helpers go on with whatever output there was.
 */
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// Stands in the global namespace because QString does: googletest finds PrintTo by
// argument-dependent lookup.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace pdf {

inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False also when the program could not be started or needs more than 30 seconds, so a missing
    // tool shows up as a test failure.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

constexpr double kPointsPerMm = 72.0 / 25.4;

// A word of a page with its box, in millimetres from the paper's corner.
struct Word {
    QString text;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// Pages count from 1, and the words keep the order in which pdftotext writes them.
inline std::vector<Word> words(const QString &file, int page = 1)
{
    std::vector<Word> result;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString xml = run(QStringLiteral("pdftotext"),
                            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                             QString::number(page), file, QStringLiteral("-")});
    auto it = word.globalMatch(xml);
    while (it.hasNext()) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        // The captures arrive as xMin, yMin, xMax, yMax, while Word lists both x values first;
        // hence the order 1, 3, 2, 4.
        result.push_back({text, m.captured(1).toDouble() / kPointsPerMm, m.captured(3).toDouble() / kPointsPerMm,
                          m.captured(2).toDouble() / kPointsPerMm, m.captured(4).toDouble() / kPointsPerMm});
    }
    return result;
}

// The words whose vertical middle lies within tolerance of the given one's, left to right.
inline std::vector<Word> sameLine(const std::vector<Word> &all, const Word &anchor, double tolerance = 1.2)
{
    // A box from 10 to 14 has its middle at 12, so the default tolerance takes words with middles
    // from about 10.8 to 13.2.
    const double middle = (anchor.yMin + anchor.yMax) / 2;
    std::vector<Word> line;
    for (const Word &w : all) {
        if (std::abs((w.yMin + w.yMax) / 2 - middle) <= tolerance)
            line.push_back(w);
    }
    std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
    return line;
}

// The first match, or nullptr. The pointer leads into the caller's vector, so keep that vector
// alive and unchanged while using it.
inline const Word *find(const std::vector<Word> &all, const QString &text)
{
    for (const Word &w : all) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}

// Pointers into the caller's vector as with find(); empty when nothing matches.
inline std::vector<const Word *> findAll(const std::vector<Word> &all, const QString &text)
{
    std::vector<const Word *> found;
    for (const Word &w : all) {
        if (w.text == text)
            found.push_back(&w);
    }
    return found;
}

// The words of a line from x onwards (mm), joined by blanks.
inline QString textFrom(const std::vector<Word> &line, double x, double upTo = 1e9)
{
    // A word must lie wholly within the range: one that begins before x is left out even if it
    // reaches past it. The order is the vector's own, so pass a line sorted by sameLine().
    QStringList parts;
    for (const Word &w : line) {
        if (w.xMin >= x && w.xMax <= upTo)
            parts << w.text;
    }
    return parts.join(QLatin1Char(' '));
}

inline int pageCount(const QString &file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // Without a match the capture is empty and toInt() gives 0.
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

inline QString pageSize(const QString &file)
{
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    return QRegularExpression(QStringLiteral("Page size:\\s+(\\S+ x \\S+)")).match(info).captured(1);
}

// Pictures on the pages; a transparency mask is no picture of its own.
inline int imageCount(const QString &file)
{
    // Counts table rows that start with two numbers and the type "image"; the multiline option
    // lets ^ match at each row instead of only at the start of the output.
    static const QRegularExpression picture(QStringLiteral("^\\s*\\d+\\s+\\d+\\s+image\\s"),
                                            QRegularExpression::MultilineOption);
    const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
    int count = 0;
    for (auto it = picture.globalMatch(list); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace pdf
