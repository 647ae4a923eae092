/*
 * Creates and revises due-date charges. Both operations differ only in method, request struct and
 * expected status, so they share enviar, which sends the JSON and parses the answer into
 * fCobVCompleta.
 */
#include "TACBrPixEndPointCobV.h"

#include "src/pix/PixEndPoint.h"
#include "src/pix/TPixCDPSP.h"

#include <QJsonDocument>

namespace zepra::pix {

void TACBrPixEndPointCobV::Clear()
{
    fCobVSolicitada.Clear();
    fCobVRevisada.Clear();
    fCobVCompleta.Clear();
    fProblema.Clear();
}

bool TACBrPixEndPointCobV::CriarCobranca(const QString &txId)
{
    fPSP->RegistrarLog(QStringLiteral("CriarCobranca( ") + txId + QStringLiteral(" )"), 2);
    return enviar("PUT", txId, fCobVSolicitada.toJson(), 201);
}

bool TACBrPixEndPointCobV::RevisarCobranca(const QString &txId)
{
    fPSP->RegistrarLog(QStringLiteral("RevisarCobranca( ") + txId + QStringLiteral(" )"), 2);
    return enviar("PATCH", txId, fCobVRevisada.toJson(), 200);
}

// Gives false only for a problem answer, with the details in fProblema. A blank txId, a transport
// error or a body that cannot be read raises instead.
bool TACBrPixEndPointCobV::enviar(const QByteArray &metodo, const QString &txId, const QJsonObject &pedido,
                                  int esperado)
{
    fCobVCompleta.Clear();
    if (txId.trimmed().isEmpty())
        fPSP->DispararExcecao(EACBrPixException(QStringLiteral("TxId não informado")));
    // The body is built from the struct as it stands now, so callers fill it beforehand.
    const QByteArray corpo = QJsonDocument(pedido).toJson(QJsonDocument::Compact);
    QByteArray resposta;
    if (!chamarEndPoint(*fPSP, metodo, QString::fromLatin1(kEndPointPath), txId, corpo, esperado, fProblema, resposta))
        return false;
    if (!fCobVCompleta.readJson(resposta))
        respostaInvalida(*fPSP);
    return true;
}

} // namespace zepra::pix
