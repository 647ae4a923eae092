/*
 * Declares the data that travels through the manifest interface IMDFe: enumerations, the data
 * classes with their serialized members, and the envelopes that wrap each answer. A search answer
 * nests a result envelope, a page and an array of MDFe2, each owning the next. Classes ending in a
 * digit hold the members, and the derived classes at the end add only a second C++ type for the
 * same XML name. registerWSMDFe makes these types known to the runtime.
 */
#pragma once

// Cargo manifests (MDF-e) of the freight platform: interface IMDFe,
// document/literal.

#include "ServiceTypes.h"

namespace zepra::webservices::wsmdfe {

enum class TipoDocumentoRetorno { Nenhum, PDF, XML, Todos };
enum class TipoModalMDFe { Todos, Rodoviario, Aquaviario };
enum class TipoCompraValePedagio { Nenhum, Cartao, Tag, Cupom };
// Add or move a status only together with its text in registerAll, since position is all that
// links the two.
enum class StatusMDFe {
    Todos,
    EmDigitacao,
    Pendente,
    Enviado,
    Autorizado,
    EmEncerramento,
    Encerrado,
    EmCancelamento,
    Cancelado,
    Rejeicao,
    EmitidoContingencia,
    AguardandoCompraValePedagio,
    EventoInclusaoMotoristaEnviado,
};

// Types whose members follow the peer's published description; none are
// declared yet.
class Veiculo2 : public Remotable {};
class Motorista : public Remotable {};
// Appears in the XML as Empresa; the suffix belongs to the C++ name.
class Empresa4 : public Remotable {};
class MDFeAquaviario2 : public Remotable {};

class CIOT2 : public Remotable {
public:
    Optional<QString> CNPJCPFResponsavel;
    Optional<QString> Numero;
    // A field takes part in serialization only if it is listed here; declaring it is not enough. A
    // nillable member may also appear as an element marked nil.
    ZEPRA_SOAP_CLASS(CIOT2, ZEPRA_SOAP_MEMBER(CNPJCPFResponsavel, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(Numero, facet::Nillable))
};

// Fields and macro entries run in alphabetical order, the order in which .NET data contracts place
// their members; a new member belongs at its alphabetical position.
class ValePedagio2 : public Remotable {
public:
    Optional<QString> CNPJFornecedor;
    Optional<QString> CNPJResponsavel;
    Optional<QString> CodigoAgendamentoPorto;
    Optional<QString> NumeroComprovante;
    // This number and ValorValePedagio are not nillable: they may be left out but not sent as nil.
    Optional<qint32> QuantidadeEixos;
    Optional<TipoCompraValePedagio> TipoCompra;
    Optional<Decimal> ValorValePedagio;
    ZEPRA_SOAP_CLASS(ValePedagio2, ZEPRA_SOAP_MEMBER(CNPJFornecedor, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(CNPJResponsavel, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(CodigoAgendamentoPorto, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(NumeroComprovante, facet::Nillable), ZEPRA_SOAP_MEMBER(QuantidadeEixos),
                     ZEPRA_SOAP_MEMBER(TipoCompra, facet::Nillable), ZEPRA_SOAP_MEMBER(ValorValePedagio))
};

using ArrayOfCIOT = std::vector<std::unique_ptr<CIOT2>>;
using ArrayOfValePedagio = std::vector<std::unique_ptr<ValePedagio2>>;
using ArrayOfMotorista = std::vector<std::unique_ptr<Motorista>>;
using ArrayOfint = std::vector<qint32>;
using ArrayOfstring = std::vector<QString>;

class MDFeManual2 : public Remotable {
public:
    // Being optional, an unset list differs from an empty one. The objects in the three class
    // lists and the vehicle are owned by the request.
    Optional<ArrayOfCIOT> ListaCIOT;
    Optional<ArrayOfValePedagio> ListaValePedagio;
    Optional<ArrayOfMotorista> Motoristas;
    Optional<ArrayOfint> ProtocolosDasCargas;
    Optional<std::unique_ptr<Veiculo2>> Veiculo;
    ZEPRA_SOAP_CLASS(MDFeManual2, ZEPRA_SOAP_MEMBER(ListaCIOT, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(ListaValePedagio, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(Motoristas, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(ProtocolosDasCargas, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(Veiculo, facet::Nillable))
};

class MDFe2 : public Remotable {
public:
    Optional<QString> Chave;
    Optional<ArrayOfstring> ChavesDeCTe;
    Optional<DateTime> DataAutorizacao;
    // Text, unlike DataAutorizacao just above, so no date parsing happens on this member.
    Optional<QString> DataEmissao;
    Optional<qint32> Numero;
    Optional<QString> PDF;
    Optional<qint32> Protocolo;
    Optional<QString> ProtocoloAutorizacao;
    Optional<ArrayOfint> ProtocolosDeCTe;
    Optional<qint32> Serie;
    // The enumeration needs its namespace because the member has the same name and hides it inside
    // the class.
    Optional<wsmdfe::StatusMDFe> StatusMDFe;
    Optional<std::unique_ptr<Empresa4>> TransportadoraEmitente;
    Optional<QString> UFDestino;
    Optional<QString> UFOrigem;
    Optional<QString> XML;
    Optional<QString> XMLAutorizacao;
    ZEPRA_SOAP_CLASS(MDFe2, ZEPRA_SOAP_MEMBER(Chave, facet::Nillable), ZEPRA_SOAP_MEMBER(ChavesDeCTe, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(DataAutorizacao), ZEPRA_SOAP_MEMBER(DataEmissao, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(Numero), ZEPRA_SOAP_MEMBER(PDF, facet::Nillable), ZEPRA_SOAP_MEMBER(Protocolo),
                     ZEPRA_SOAP_MEMBER(ProtocoloAutorizacao, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(ProtocolosDeCTe, facet::Nillable), ZEPRA_SOAP_MEMBER(Serie),
                     ZEPRA_SOAP_MEMBER(StatusMDFe), ZEPRA_SOAP_MEMBER(TransportadoraEmitente, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(UFDestino, facet::Nillable), ZEPRA_SOAP_MEMBER(UFOrigem, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(XML, facet::Nillable), ZEPRA_SOAP_MEMBER(XMLAutorizacao, facet::Nillable))
};

using ArrayOfMDFe = std::vector<std::unique_ptr<MDFe2>>;

class ProtocoloMDFeManual2 : public Remotable {
public:
    Optional<qint32> protocoloMDFeManual;
    ZEPRA_SOAP_CLASS(ProtocoloMDFeManual2, ZEPRA_SOAP_MEMBER(protocoloMDFeManual))
};

// A named class in place of the bare template gives the registry a distinct type to attach the
// peer's name to.
class PaginacaoOfMDFeUBGeyIFJ2 : public PaginacaoOf<ArrayOfMDFe> {};

// The envelope owns the page, which in turn owns the manifests, so releasing the envelope frees
// the whole answer.
class RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2 : public RetornoOf<std::unique_ptr<PaginacaoOfMDFeUBGeyIFJ2>> {};
class RetornoOfMDFeUBGeyIFJ2 : public RetornoOf<std::unique_ptr<MDFe2>> {};
// Shared by the three operations that answer with a plain yes or no.
class RetornoOfboolean2 : public RetornoOf<bool> {};
class RetornoOfstring2 : public RetornoOf<QString> {};
class RetornoOfStatusMDFeCgwIm_SdB2 : public RetornoOf<wsmdfe::StatusMDFe> {};
class RetornoOfProtocoloMDFeManualUBGeyIFJ2 : public RetornoOf<std::unique_ptr<ProtocoloMDFeManual2>> {};

// The classes registered under the schema's global element names.
class Veiculo : public Veiculo2 {};
// These inherit the members of their base, so a new field goes into the suffixed class and reaches
// both.
class MDFeAquaviario : public MDFeAquaviario2 {};
class CIOT : public CIOT2 {};
class ValePedagio : public ValePedagio2 {};
class MDFeManual : public MDFeManual2 {};
class MDFe : public MDFe2 {};
class ProtocoloMDFeManual : public ProtocoloMDFeManual2 {};
class PaginacaoOfMDFeUBGeyIFJ : public PaginacaoOfMDFeUBGeyIFJ2 {};
class RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU : public RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2 {};
class RetornoOfMDFeUBGeyIFJ : public RetornoOfMDFeUBGeyIFJ2 {};
class RetornoOfboolean : public RetornoOfboolean2 {};
class RetornoOfstring : public RetornoOfstring2 {};
class RetornoOfStatusMDFeCgwIm_SdB : public RetornoOfStatusMDFeCgwIm_SdB2 {};
class RetornoOfProtocoloMDFeManualUBGeyIFJ : public RetornoOfProtocoloMDFeManualUBGeyIFJ2 {};

// Registers IMDFe and its types with the SOAP runtime; later calls do nothing.
void registerWSMDFe();

} // namespace zepra::webservices::wsmdfe
