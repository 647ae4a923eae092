#pragma once

// Postal-code (CEP) lookup server: interface ISDMCep, RPC/encoded. Besides
// its own two lookups it offers the seven operations of a remote
// data-provider server.

#include "ServiceTypes.h"

namespace zepra::webservices::ws_cep {

// Every member is always written, empty when unset.
class CepStruct : public Remotable {
public:
    QString cod_munic;
    QString cep;
    QString endereco;
    QString uf;
    QString nome_munic;
    QString bairro;
    ZEPRA_SOAP_CLASS(CepStruct, ZEPRA_SOAP_MEMBER(cod_munic), ZEPRA_SOAP_MEMBER(cep), ZEPRA_SOAP_MEMBER(endereco),
                     ZEPRA_SOAP_MEMBER(uf), ZEPRA_SOAP_MEMBER(nome_munic), ZEPRA_SOAP_MEMBER(bairro))
};

using CepStructArray = std::vector<std::unique_ptr<CepStruct>>;

// Registers ISDMCep and its types with the SOAP runtime; later calls do
// nothing.
void registerWS_CEP();

} // namespace zepra::webservices::ws_cep
