#pragma once

#include <QDate>
#include <QString>

namespace zepra::host {

// The library's own formatting settings, apart from the process locale.
struct FormatSettings {
    // Qt date format; the library sets it again when it starts.
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator = QLatin1Char(',');
};

FormatSettings &formatSettings();

// A day as text in the short date format.
QString DateToStr(const QDate &day);
// A number written with the library's decimal separator; fallback when the
// text is no number.
double StrToFloatDef(const QString &text, double fallback);

} // namespace zepra::host
