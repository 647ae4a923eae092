#pragma once

#include "src/pix/PixSchemas.h"

#include <QString>

namespace zepra::pix {

class TPixCDPSP;

// The payload-location endpoint ("/loc") of a provider.
class TACBrPixEndPointLoc {
public:
    static constexpr const char *kEndPointPath = "/loc";

    explicit TACBrPixEndPointLoc(TPixCDPSP *psp) : fPSP(psp) {}

    void Clear();
    // The TxId only goes to the log; the provider answers the location.
    bool CriarLocation(const QString &txId);
    bool ConsultarLocation(const QString &idLocation);

    TPixLocationSolicitada &LocSolicitada() { return fLocSolicitada; }
    const TPixLocationCompleta &LocCompleta() const { return fLocCompleta; }
    QString CopiaECola() const { return fCopiaECola; }
    const TPixProblema &Problema() const { return fProblema; }

private:
    TPixCDPSP *fPSP;
    TPixLocationCompleta fLocCompleta;
    TPixLocationSolicitada fLocSolicitada;
    QString fCopiaECola;
    TPixProblema fProblema;
};

} // namespace zepra::pix
