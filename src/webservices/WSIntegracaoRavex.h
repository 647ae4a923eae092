#pragma once

// Ravex trip, route and delivery service: the SOAP binding
// SiviraFullWebServiceSoap (document/literal) and the plain HTTP bindings
// SiviraFullWebServiceHttpGet and SiviraFullWebServiceHttpPost, all in the
// service's own namespace.

#include "ServiceTypes.h"

namespace zepra::webservices::wsintegracaoravex {

using soap::XmlData;

// Types whose members follow the peer's published description; none are
// declared, so each keeps whatever the peer puts inside its element.
class Retorno2 : public Remotable {};
class StatusVeiculo2 : public Remotable {};
class sgrCancelaProgramacaoResult2 : public Remotable {};
class sgrRetornaReservasClienteResult2 : public Remotable {};
class sgrAdicionarProgramacaoResult : public Remotable {};
class sgrEditarProgramacaoResult : public Remotable {};
class Pessoa : public Remotable {};
class Motorista : public Remotable {};
class Cliente : public Remotable {};
class Transportadora : public Remotable {};
class Produto : public Remotable {};
class RoteiroViagem : public Remotable {};
class ViagemPlanejada : public Remotable {};
class Indicadores : public Remotable {};
class RetornoDevolucao : public Remotable {};
class Anomalia : public Remotable {};
class NotaEntregue : public Remotable {};

// Required members are plain fields, always written; the members not
// declared here travel as open content after them.
class programacao : public Remotable {
public:
    Decimal vlPeso;
    ZEPRA_SOAP_CLASS(programacao, ZEPRA_SOAP_MEMBER(vlPeso))
    bool hasOpenContent() const override { return true; }
};

class Viagem : public Remotable {
public:
    DateTime EstimativaInicio;
    ZEPRA_SOAP_CLASS(Viagem, ZEPRA_SOAP_MEMBER(EstimativaInicio))
    bool hasOpenContent() const override { return true; }
};

// A .NET DataSet: the table's <xs:schema> and, after it, the table itself
// (its diffgram), both kept in schema as they came.
class ReturnDataset2 : public Remotable {
public:
    XmlData schema;
    ZEPRA_SOAP_CLASS(ReturnDataset2, ZEPRA_SOAP_MEMBER(schema, facet::Reference))
};

// The arrays; the schema's element-side names (ArrayOfAnomalia2 and the
// like) are these same types.
using ArrayOfRetornoDevolucao = std::vector<std::unique_ptr<RetornoDevolucao>>;
using ArrayOfAnomalia = std::vector<std::unique_ptr<Anomalia>>;
using ArrayOfNotaEntregue = std::vector<std::unique_ptr<NotaEntregue>>;
using ArrayOfIndicadores = std::vector<std::unique_ptr<Indicadores>>;

// The classes registered under the schema's global element names.
class Retorno : public Retorno2 {};
class StatusVeiculo : public StatusVeiculo2 {};
class sgrCancelaProgramacaoResult : public sgrCancelaProgramacaoResult2 {};
class sgrRetornaReservasClienteResult : public sgrRetornaReservasClienteResult2 {};
class ReturnDataset : public ReturnDataset2 {};

// Key of the service's own address, its target namespace, in the
// [WebServices] settings.
inline constexpr QLatin1StringView NamespaceSetting("RavexNamespace");

// Registers the three bindings and their types with the SOAP runtime; later
// calls do nothing.
void registerWSIntegracaoRavex();

} // namespace zepra::webservices::wsintegracaoravex
