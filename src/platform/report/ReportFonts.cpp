#include "ReportFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace zepra::report {

void installFontSubstitutes()
{
    static bool installed = false;
    if (installed || !QGuiApplication::instance())
        return;
    // Set only once an application exists, so a call made too early does nothing and a later one
    // still installs the substitutes.
    installed = true;
    const QString arial = QStringLiteral("Arial");
    if (!QFontDatabase::hasFamily(arial))
        QFont::insertSubstitutions(arial, {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

QFont reportFont(const QString &family, double pointSize, bool bold, bool italic)
{
    installFontSubstitutes();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace zepra::report
