/*
 * Creates and looks up payload locations, talking to the provider directly instead of through
 * chamarEndPoint. Creation also tries to build the copy-and-paste code from the returned location.
 * Results stay in the members until the next call or Clear.
 */
#include "TACBrPixEndPointLoc.h"

#include "src/pix/TPixCDPSP.h"

#include <QJsonDocument>

namespace zepra::pix {

void TACBrPixEndPointLoc::Clear()
{
    fLocCompleta.Clear();
    fLocSolicitada.Clear();
    fCopiaECola.clear();
    fProblema.Clear();
}

bool TACBrPixEndPointLoc::CriarLocation(const QString &txId)
{
    fPSP->RegistrarLog(QStringLiteral("CriarLocation( ") + txId + QStringLiteral(" )"), 2);
    fLocCompleta.Clear();
    fCopiaECola.clear();
    fProblema.Clear();
    // With no charge type set the object is empty, and the fixed body asks for a "cob" location.
    const QJsonObject pedido = fLocSolicitada.toJson();
    const QByteArray corpo = pedido.isEmpty() ? QByteArray("{\"tipoCob\" : \"cob\"}")
                                              : QJsonDocument(pedido).toJson(QJsonDocument::Compact);
    fPSP->PrepararHTTP();
    int resultCode = 0;
    QByteArray resposta;
    fPSP->AcessarEndPoint("POST", QString::fromLatin1(kEndPointPath), corpo, "application/json", resultCode,
                          resposta);
    if (resultCode != 201) {
        fPSP->TratarRetornoComErro(resultCode, resposta, fProblema);
        return false;
    }
    fLocCompleta.readJson(resposta);
    const TPixCDLoc *pix = fPSP->PixCD();
    // The code is built only when the receiver has a name and a city. Otherwise fCopiaECola stays
    // empty and the call still succeeds.
    if (pix && !pix->Recebedor().Nome.trimmed().isEmpty() && !pix->Recebedor().Cidade.trimmed().isEmpty()) {
        try {
            fCopiaECola = pix->GerarQRCodeDinamico(fLocCompleta.location);
        } catch (const EACBrPixException &) {
            // The location exists; its code can be built later.
        }
    }
    return true;
}

bool TACBrPixEndPointLoc::ConsultarLocation(const QString &idLocation)
{
    fPSP->RegistrarLog(QStringLiteral("ConsultarLocation( ") + idLocation + QStringLiteral(" )"), 2);
    fLocCompleta.Clear();
    fProblema.Clear();
    // A blank id returns before any request, with fProblema empty.
    if (idLocation.trimmed().isEmpty())
        return false;
    fPSP->PrepararHTTP();
    // Must come after PrepararHTTP, which clears the path parameters; id 12 gives "/loc/12".
    fPSP->URLPathParams().append(idLocation.trimmed());
    int resultCode = 0;
    QByteArray resposta;
    fPSP->AcessarEndPoint("GET", QString::fromLatin1(kEndPointPath), {}, {}, resultCode, resposta);
    if (resultCode != 200) {
        fPSP->TratarRetornoComErro(resultCode, resposta, fProblema);
        return false;
    }
    fLocCompleta.readJson(resposta);
    return true;
}

} // namespace zepra::pix
