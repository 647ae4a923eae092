#pragma once

#include <QString>

class QSettings;

namespace zepra::pix {

// Addresses of the provider and the trust store for its TLS connections.
// They belong to whoever runs the client: the caller fills them, or takes
// the defaults from the application's settings ("pix/itau/..." keys).
struct PixItauSettings {
    QString urlPixProducao;
    QString urlPixTeste;
    QString urlPixPreProducao;
    QString urlTokenProducao;
    QString urlTokenTeste;
    QString urlTokenPreProducao;
    QString urlSolicitarCertificado;
    QString urlRenovarCertificado;
    QString arquivoCA; // empty: the system's trust store
    // Plain http to this machine, for a local test endpoint; off unless set.
    bool permitirHttpLocal = false;

    static PixItauSettings fromQSettings(const QSettings &settings);
    static PixItauSettings fromQSettings(); // the application's QSettings
};

} // namespace zepra::pix
