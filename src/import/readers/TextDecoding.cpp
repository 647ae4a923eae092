#include "TextDecoding.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>

#include <array>

namespace zepra::import {

namespace {

// 0x80-0x9F of Windows-1252; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined
// there and stay as the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool startsWithUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\xEF\xBB\xBF"));
}

constexpr char kCtrlZ = 0x1A;

// Blanks, tabs and end-of-file marks: what a trailing line may hold and still be blank.
bool isTrailingFiller(char c)
{
    return c == ' ' || c == '\t' || c == kCtrlZ;
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    // Latin-1 first (fast), then the few bytes of the 0x80-0x9F block.
    QString text = QString::fromLatin1(bytes);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if ((b & 0xE0) == 0x80)
            text[i] = QChar(kHighBlock[b - 0x80]);
    }
    return text;
}

QByteArray encodeWindows1252(QStringView text, bool *ok)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = char(c);
        } else {
            bool found = false;
            for (std::size_t k = 0; k < kHighBlock.size(); ++k) {
                if (kHighBlock[k] == c) {
                    byte = char(0x80 + k);
                    found = true;
                    break;
                }
            }
            all = all && found;
        }
        bytes[i] = byte;
    }
    if (ok)
        *ok = all;
    return bytes;
}

bool isMultiByteUtf8(QByteArrayView bytes)
{
    const bool anyHighByte = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    if (!anyHighByte)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}

TextEncoding encodingOf(QByteArrayView bytes, TextEncoding declared)
{
    return isMultiByteUtf8(bytes) ? TextEncoding::Utf8 : declared;
}

QString decode(QByteArrayView bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}

QByteArrayView fileContent(QByteArrayView bytes)
{
    if (startsWithUtf8Bom(bytes))
        bytes = bytes.sliced(3);
    // From the end: line breaks, and every last line made only of blanks,
    // tabs and Ctrl-Z, until a line with something else in it.
    qsizetype end = bytes.size();
    for (;;) {
        while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r' || bytes[end - 1] == kCtrlZ))
            --end;
        qsizetype start = end;
        while (start > 0 && bytes[start - 1] != '\n' && bytes[start - 1] != '\r')
            --start;
        const bool blank = std::all_of(bytes.begin() + start, bytes.begin() + end, isTrailingFiller);
        if (!blank || start == end)
            break;
        end = start;
    }
    // A Ctrl-Z right after the last character of the last line.
    while (end > 0 && bytes[end - 1] == kCtrlZ)
        --end;
    return bytes.first(end);
}

namespace {

// The line break is searched for with indexOf (vectorised in Qt) rather
// than character by character, a statement file being tens of megabytes;
// within a window that doubles, so that a file whose lines all end in the
// other break character is not searched to its end for every line.
template <typename View>
qsizetype lineEnd(View text, qsizetype pos)
{
    for (qsizetype window = 512;; window *= 2) {
        const qsizetype count = qMin(window, text.size() - pos);
        const View part = text.sliced(pos, count);
        const qsizetype lf = part.indexOf(u'\n');
        const qsizetype cr = part.indexOf(u'\r');
        if (lf >= 0 || cr >= 0)
            return pos + (lf < 0 ? cr : cr < 0 ? lf : qMin(lf, cr));
        if (pos + count == text.size())
            return text.size();
    }
}

template <typename View>
bool nextLineOf(View text, qsizetype &pos, View &line)
{
    if (pos >= text.size())
        return false;
    const qsizetype end = lineEnd(text, pos);
    line = text.sliced(pos, end - pos);
    if (end == text.size())
        pos = end;
    else if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
        pos = end + 2;
    else
        pos = end + 1;
    return true;
}

} // namespace

bool nextLine(QByteArrayView text, qsizetype &pos, QByteArrayView &line)
{
    return nextLineOf(text, pos, line);
}

bool nextLine(QStringView text, qsizetype &pos, QStringView &line)
{
    return nextLineOf(text, pos, line);
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype pos = 0;
    QStringView line;
    while (nextLine(text, pos, line))
        lines.append(line);
    return lines;
}

QByteArray readWholeFile(QIODevice &device)
{
    if (device.isSequential())
        return device.readAll();
    QByteArray bytes(qMax<qint64>(device.size() - device.pos(), 0), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 read = device.read(bytes.data() + done, bytes.size() - done);
        if (read <= 0)
            break;
        done += qsizetype(read);
    }
    bytes.truncate(done);
    // A file that grew meanwhile is read to its end, as readAll would.
    if (!device.atEnd())
        bytes += device.readAll();
    return bytes;
}

} // namespace zepra::import
