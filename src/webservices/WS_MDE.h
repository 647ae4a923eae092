#pragma once

// Received-invoices (MD-e) server: interface ISDM, RPC/encoded. Besides its
// own two operations it offers the seven of a remote data-provider server.

#include "ServiceTypes.h"

#include <QVariant>

namespace zepra::webservices::ws_mde {

// Every member is always written, zero or empty when unset.
class NFeStruct : public Remotable {
public:
    QString chave;
    QString situacao;
    QString serie;
    QString dtautorizacao;
    QString dtemissao;
    QString dtcancelamento;
    QString docdestinatario;
    QString nomedestinatario;
    QString cnpj;
    qint32 nnf = 0;
    qint32 codnf = 0;
    QString xmldestinatario;
    qint32 eventos = 0;
    QString email;
    ZEPRA_SOAP_CLASS(NFeStruct, ZEPRA_SOAP_MEMBER(chave), ZEPRA_SOAP_MEMBER(situacao), ZEPRA_SOAP_MEMBER(serie),
                     ZEPRA_SOAP_MEMBER(dtautorizacao), ZEPRA_SOAP_MEMBER(dtemissao),
                     ZEPRA_SOAP_MEMBER(dtcancelamento), ZEPRA_SOAP_MEMBER(docdestinatario),
                     ZEPRA_SOAP_MEMBER(nomedestinatario), ZEPRA_SOAP_MEMBER(cnpj), ZEPRA_SOAP_MEMBER(nnf),
                     ZEPRA_SOAP_MEMBER(codnf), ZEPRA_SOAP_MEMBER(xmldestinatario), ZEPRA_SOAP_MEMBER(eventos),
                     ZEPRA_SOAP_MEMBER(email))
};

using NFeStructArray = std::vector<std::unique_ptr<NFeStruct>>;

// Registers ISDM and its types with the SOAP runtime; later calls do nothing.
void registerWS_MDE();

} // namespace zepra::webservices::ws_mde
