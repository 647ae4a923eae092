#pragma once

#include "src/pix/PixCobV.h"

#include <QString>

namespace zepra::pix {

class TPixCDPSP;

// The due-date charge endpoint ("/cobv") of a provider.
class TACBrPixEndPointCobV {
public:
    static constexpr const char *kEndPointPath = "/cobv";

    explicit TACBrPixEndPointCobV(TPixCDPSP *psp) : fPSP(psp) {}

    void Clear();
    // PUT "/cobv/{txid}" with CobVSolicitada; 201 fills CobVCompleta.
    bool CriarCobranca(const QString &txId);
    // PATCH "/cobv/{txid}" with CobVRevisada; 200 fills CobVCompleta.
    bool RevisarCobranca(const QString &txId);

    TPixCobVSolicitada &CobVSolicitada() { return fCobVSolicitada; }
    TPixCobVRevisada &CobVRevisada() { return fCobVRevisada; }
    const TPixCobVCompleta &CobVCompleta() const { return fCobVCompleta; }
    const TPixProblema &Problema() const { return fProblema; }

private:
    bool enviar(const QByteArray &metodo, const QString &txId, const QJsonObject &pedido, int esperado);

    TPixCDPSP *fPSP;
    TPixCobVSolicitada fCobVSolicitada;
    TPixCobVRevisada fCobVRevisada;
    TPixCobVCompleta fCobVCompleta;
    TPixProblema fProblema;
};

} // namespace zepra::pix
