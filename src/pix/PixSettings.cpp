/*
 * Fills the provider's addresses, CA file and local-http switch from string keys under
 * "pix/itau/". A key that is absent gives an empty string, or false for the switch.
 */
#include "PixSettings.h"

#include <QSettings>

namespace zepra::pix {

PixItauSettings PixItauSettings::fromQSettings(const QSettings &s)
{
    auto v = [&s](const char *key) { return s.value(QStringLiteral("pix/itau/") + QLatin1String(key)).toString(); };
    PixItauSettings p;
    p.urlPixProducao = v("urlPixProducao");
    p.urlPixTeste = v("urlPixTeste");
    p.urlPixPreProducao = v("urlPixPreProducao");
    p.urlTokenProducao = v("urlTokenProducao");
    p.urlTokenTeste = v("urlTokenTeste");
    p.urlTokenPreProducao = v("urlTokenPreProducao");
    p.urlSolicitarCertificado = v("urlSolicitarCertificado");
    p.urlRenovarCertificado = v("urlRenovarCertificado");
    p.arquivoCA = v("arquivoCA");
    p.permitirHttpLocal = s.value(QStringLiteral("pix/itau/permitirHttpLocal"), false).toBool();
    return p;
}

// A default-constructed QSettings finds its store through the organization and application names
// set on QCoreApplication.
PixItauSettings PixItauSettings::fromQSettings()
{
    const QSettings s;
    return fromQSettings(s);
}

} // namespace zepra::pix
