/*
 * Prepares values read from a file for display in messages, with their length bounded. Lengths are
 * counted in code points, so a surrogate pair counts as one character and an unpaired surrogate
 * also as one.
 */
#include "FileValue.h"

#include <QLocale>

namespace zepra::import {

namespace {

// End (in UTF-16 units) of the first n code points of value.
qsizetype endOfCodePoints(QStringView value, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype seen = 0; i < value.size() && seen < n; ++seen)
        i += (value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) ? 2 : 1;
    return i;
}

} // namespace

qsizetype fileValueCharacters(QStringView value)
{
    qsizetype count = value.size();
    for (qsizetype i = 0; i + 1 < value.size(); ++i) {
        if (value[i].isHighSurrogate() && value[i + 1].isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return count;
}

QString characterCountText(qsizetype count)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(qlonglong(count));
}

QString quoteFileValue(QStringView value, FileValueLength length, QChar mark)
{
    // The cut comes before the copy, so a huge value costs only its first 80 characters here. A
    // value of 90 letters shows 80, then the ellipsis, the closing mark and " (90 caracteres)";
    // one of exactly 80 is shown whole.
    const qsizetype end = endOfCodePoints(value, kFileValueShown);
    const bool cut = end < value.size();
    QString shown = value.first(end).toString();
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    QString quoted = mark + shown;
    if (cut)
        quoted += QChar(0x2026);
    quoted += mark;
    if (cut && length == FileValueLength::WhenCut)
        quoted += QStringLiteral(" (%1 caracteres)").arg(characterCountText(fileValueCharacters(value)));
    return quoted;
}

} // namespace zepra::import
