#pragma once

#include <QFont>
#include <QString>

namespace zepra::report {

// Makes "Arial" resolve to a metric-compatible family when Arial itself is
// not installed. Safe to call more than once; needs a QGuiApplication.
void installFontSubstitutes();

// A report font in points, laid out without hinting so that text measures
// the same at every resolution.
QFont reportFont(const QString &family, double pointSize, bool bold = false, bool italic = false);

// Screen pixels of a 96 dpi layout in millimetres.
constexpr double pixelsToMm(double pixels) { return pixels * 25.4 / 96.0; }

} // namespace zepra::report
