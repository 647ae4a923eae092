#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

class QIODevice;

// Bytes of a statement file to text and lines, shared by every reader.
namespace zepra::import {

// Windows-1252: Latin-1 plus the 0x80-0x9F block. The five bytes the code
// page leaves undefined become the C1 controls of the same value, so every
// byte comes back from encodeWindows1252.
QString decodeWindows1252(QByteArrayView bytes);

// Text back to Windows-1252 bytes; *ok is false when some character has no
// byte (that character is written as '?').
QByteArray encodeWindows1252(QStringView text, bool *ok = nullptr);

// Decodes a whole file: UTF-8 when `utf8` is set or the bytes start with a
// UTF-8 byte-order mark (which is dropped), Windows-1252 otherwise.
QString decodeText(QByteArrayView bytes, bool utf8);

// Lines split on LF with one trailing CR removed; a final line break makes no
// extra empty line. The views point into `text`, which must outlive them.
QList<QStringView> splitLines(QStringView text);

// The rest of an open file in one buffer of its size: QIODevice::readAll
// grows its buffer well past the size while it looks for the end, and a
// statement file can be tens of megabytes.
QByteArray readWholeFile(QIODevice &device);

} // namespace zepra::import
