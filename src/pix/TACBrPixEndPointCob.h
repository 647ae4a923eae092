#pragma once

#include "src/pix/PixCob.h"

#include <QString>

namespace zepra::pix {

class TPixCDPSP;

// The immediate-charge endpoint ("/cob") of a provider.
class TACBrPixEndPointCob {
public:
    static constexpr const char *kEndPointPath = "/cob";

    explicit TACBrPixEndPointCob(TPixCDPSP *psp) : fPSP(psp) {}

    void Clear();
    // PUT "/cob/{txid}" with CobSolicitada; 201 fills CobCompleta.
    bool CriarCobrancaImediata(const QString &txId);
    // GET "/cob/{txid}" (of one revision when revisao > 0); 200 fills CobCompleta.
    bool ConsultarCobrancaImediata(const QString &txId, int revisao = 0);

    TPixCobSolicitada &CobSolicitada() { return fCobSolicitada; }
    const TPixCobCompleta &CobCompleta() const { return fCobCompleta; }
    const TPixProblema &Problema() const { return fProblema; }

private:
    TPixCDPSP *fPSP;
    TPixCobSolicitada fCobSolicitada;
    TPixCobCompleta fCobCompleta;
    TPixProblema fProblema;
};

} // namespace zepra::pix
