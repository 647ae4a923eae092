/*
 * Sends one charge request through the provider object and sorts the outcome by status. A match
 * leaves the body in resposta for the caller to parse, while another status goes to
 * TratarRetornoComErro, which fills problema or raises.
 */
#include "PixEndPoint.h"

#include "src/pix/TPixCDPSP.h"

namespace zepra::pix {

bool chamarEndPoint(TPixCDPSP &psp, const QByteArray &metodo, const QString &endPoint, const QString &recurso,
                    const QByteArray &corpo, int esperado, TPixProblema &problema, QByteArray &resposta,
                    const QList<QPair<QString, QString>> &query)
{
    problema.Clear();
    psp.PrepararHTTP();
    // These appends must follow PrepararHTTP, which empties both lists.
    psp.URLPathParams().append(recurso.trimmed());
    psp.URLQueryParams().append(query);
    int resultCode = 0;
    psp.AcessarEndPoint(metodo, endPoint, corpo, corpo.isEmpty() ? QByteArray() : QByteArray("application/json"),
                        resultCode, resposta);
    if (resultCode == esperado)
        return true;
    psp.TratarRetornoComErro(resultCode, resposta, problema);
    return false;
}

void respostaInvalida(const TPixCDPSP &psp)
{
    psp.DispararExcecao(EACBrPixHttpException(
        QStringLiteral("Resposta JSON inválida, Metodo: %1, URL: %2").arg(psp.UltimoMetodo(), psp.UltimaURL())));
}

} // namespace zepra::pix
