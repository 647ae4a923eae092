#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace zepra::import {

// How every message of the readers and importers shows a value read from a
// file: a file may hold a value of any size (a 50 MB MEMO), and a message
// that quotes it whole takes seconds to build and never reaches the screen.

// Characters of a value a message shows.
inline constexpr qsizetype kFileValueShown = 80;

enum class FileValueLength {
    WhenCut, // a cut value is followed by its length: "ABC…" (1.234 caracteres)
    Never,   // for messages that state the length themselves
};

// The value between marks, at most kFileValueShown characters of it (a pair
// of surrogates is never split), control characters shown as U+FFFD so the
// message stays on its line; a longer value ends in "…".
QString quoteFileValue(QStringView value, FileValueLength length = FileValueLength::WhenCut,
                       QChar mark = QLatin1Char('"'));

// Characters of a value (code points, not UTF-16 units), for messages.
qsizetype fileValueCharacters(QStringView value);

// A count the Brazilian way: 52.428.800.
QString characterCountText(qsizetype count);

} // namespace zepra::import
