/*
 * Creates and reads immediate charges: serializes the request struct, sends it through
 * chamarEndPoint and parses the answer into fCobCompleta. A false result goes with fProblema,
 * whereas transport errors and unreadable bodies raise.
 */
#include "TACBrPixEndPointCob.h"

#include "src/pix/PixEndPoint.h"
#include "src/pix/TPixCDPSP.h"

#include <QJsonDocument>

namespace zepra::pix {

void TACBrPixEndPointCob::Clear()
{
    fCobSolicitada.Clear();
    fCobCompleta.Clear();
    fProblema.Clear();
}

bool TACBrPixEndPointCob::CriarCobrancaImediata(const QString &txId)
{
    fPSP->RegistrarLog(QStringLiteral("CriarCobrancaImediata( ") + txId + QStringLiteral(" )"), 2);
    // Emptied first, so a failed call leaves no earlier charge to be mistaken for this one.
    fCobCompleta.Clear();
    if (txId.trimmed().isEmpty())
        fPSP->DispararExcecao(EACBrPixException(QStringLiteral("TxId não informado")));
    const QByteArray corpo = QJsonDocument(fCobSolicitada.toJson()).toJson(QJsonDocument::Compact);
    QByteArray resposta;
    if (!chamarEndPoint(*fPSP, "PUT", QString::fromLatin1(kEndPointPath), txId, corpo, 201, fProblema, resposta))
        return false;
    if (!fCobCompleta.readJson(resposta))
        respostaInvalida(*fPSP);
    return true;
}

bool TACBrPixEndPointCob::ConsultarCobrancaImediata(const QString &txId, int revisao)
{
    fPSP->RegistrarLog(QStringLiteral("ConsultarCobrancaImediata( %1; %2 )").arg(txId).arg(revisao), 2);
    fCobCompleta.Clear();
    fProblema.Clear();
    // A blank id gives false with an empty problem and no request, unlike creation, which raises.
    if (txId.trimmed().isEmpty())
        return false;
    QList<QPair<QString, QString>> query;
    // Revision 0 means no filter: 2 adds "revisao=2" to the query, 0 adds nothing.
    if (revisao > 0)
        query.append({QStringLiteral("revisao"), QString::number(revisao)});
    QByteArray resposta;
    if (!chamarEndPoint(*fPSP, "GET", QString::fromLatin1(kEndPointPath), txId, {}, 200, fProblema, resposta, query))
        return false;
    if (!fCobCompleta.readJson(resposta))
        respostaInvalida(*fPSP);
    return true;
}

} // namespace zepra::pix
