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

enum class TextEncoding { Windows1252, Utf8 };

// True when the bytes are valid UTF-8 holding at least one multi-byte
// sequence: text in Windows-1252 with accents practically never is.
bool isMultiByteUtf8(QByteArrayView bytes);

// How a file is read: UTF-8 when its bytes are UTF-8 with some multi-byte
// sequence, whatever its header declares (banks label UTF-8 files as 1252);
// otherwise what it declares (Windows-1252 when it declares nothing).
TextEncoding encodingOf(QByteArrayView bytes, TextEncoding declared = TextEncoding::Windows1252);

QString decode(QByteArrayView bytes, TextEncoding encoding);

// The bytes that carry lines: without a leading UTF-8 byte-order mark and
// without what may trail the last line (Ctrl-Z end-of-file marks, blank
// lines, a final line break).
QByteArrayView fileContent(QByteArrayView bytes);

// The line that starts at `pos`, and `pos` moved past its end: CR LF, LF
// and CR alone all end a line. False when `pos` is at the end.
bool nextLine(QByteArrayView text, qsizetype &pos, QByteArrayView &line);
bool nextLine(QStringView text, qsizetype &pos, QStringView &line);

// Every line of a text, by nextLine. The views point into `text`, which
// must outlive them.
QList<QStringView> splitLines(QStringView text);

// The rest of an open file in one buffer of its size: QIODevice::readAll
// grows its buffer well past the size while it looks for the end, and a
// statement file can be tens of megabytes.
QByteArray readWholeFile(QIODevice &device);

} // namespace zepra::import
