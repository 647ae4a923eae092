#include "TextDecoding.h"

#include <QIODevice>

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
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB
        && uchar(bytes[2]) == 0xBF;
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

QString decodeText(QByteArrayView bytes, bool utf8)
{
    if (startsWithUtf8Bom(bytes))
        return QString::fromUtf8(bytes.sliced(3));
    return utf8 ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text[stop - 1] == u'\r')
            --stop;
        lines.append(text.sliced(start, stop - start));
        start = next;
    }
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
