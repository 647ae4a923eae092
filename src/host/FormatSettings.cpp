/*
 * Reads numbers and writes days by one set of settings that the whole process shares; the first
 * call creates it, and callers may change it through the reference.
 */
#include "FormatSettings.h"

#include <QLocale>

namespace zepra::host {

FormatSettings &formatSettings()
{
    static FormatSettings settings{QLocale().dateFormat(QLocale::ShortFormat)};
    return settings;
}

QString DateToStr(const QDate &day)
{
    return day.toString(formatSettings().shortDateFormat);
}

double StrToFloatDef(const QString &text, double fallback)
{
    QString number = text.trimmed();
    const QChar separator = formatSettings().decimalSeparator;
    if (separator != QLatin1Char('.')) {
        // With a comma as separator, "12,5" is read as 12.5, while "1.234,5" gives the fallback.
        if (number.contains(QLatin1Char('.')))
            return fallback;
        number.replace(separator, QLatin1Char('.'));
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? value : fallback;
}

} // namespace zepra::host
