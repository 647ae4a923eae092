#pragma once

#include "src/pix/PixSchemas.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zepra::pix {

class TPixCDPSP;

// One call of a charge endpoint on one resource ("/cob/{txid}"): true when
// the provider answers the status expected, with its body in resposta; a
// problem answer fills problema and gives false; anything else raises.
bool chamarEndPoint(TPixCDPSP &psp, const QByteArray &metodo, const QString &endPoint, const QString &recurso,
                    const QByteArray &corpo, int esperado, TPixProblema &problema, QByteArray &resposta,
                    const QList<QPair<QString, QString>> &query = {});

// Raises for an answer of the expected status whose body is no JSON object.
[[noreturn]] void respostaInvalida(const TPixCDPSP &psp);

} // namespace zepra::pix
