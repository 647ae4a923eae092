/*
 * Describes the cargo manifest interface IMDFe to the SOAP runtime and ties its C++ types to the
 * XML names and namespaces of a .NET service. registerWSMDFe lets registerAll run once; that
 * function reads the namespaces from the settings, registers the table built by imdfe, adds the
 * .NET facts about its operations, and then registers classes, arrays and enumerations. The same
 * namespace strings serve the operation facts and the type registrations, so a type moved to
 * another namespace has to be moved in both places.
 */
#include "WSMDFe.h"

#include "DotNetServiceFacts.h"
#include "WebServiceSettings.h"

#include <mutex>

namespace zepra::webservices::wsmdfe {

namespace {

using soap::function;
using soap::param;
using soap::RemotableRegistry;
using soap::TypeDesc;
using soap::ValueKind;

// Serves both as the registry key and as part of the SOAP action, so changing it also changes what
// is sent.
constexpr QLatin1StringView Interface("IMDFe");

template <class R>
using Ptr = std::unique_ptr<R>;

soap::InterfaceInfo imdfe()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{EBEA4D30-13B5-4C1D-B13F-CE8F808493BA}");
    // Appends the paging window after the operation's own parameters. BuscarMDFesPorPeriodo thus
    // becomes dataInicial, dataFinal, tipoDocumentoRetorno, inicio, limite. The four operations
    // wrapped this way are the ones that return Pagina.
    const auto paging = [](std::vector<soap::ParamInfo> params) {
        params.push_back(param<qint32>(QStringLiteral("inicio")));
        params.push_back(param<qint32>(QStringLiteral("limite")));
        return params;
    };
    // One descriptor is copied into all five search operations, so its name and type cannot drift
    // apart between them.
    const auto tipoDocumento = param<TipoDocumentoRetorno>(QStringLiteral("tipoDocumentoRetorno"));
    using Pagina = Ptr<RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2>;
    // BuscarMDFePorProtocolo looks up one manifest and so has neither paging nor a page envelope.
    // The period limits of BuscarMDFesPorPeriodo are text that the caller formats, whereas
    // dataEvento in AtualizarSituacaoMDFeAquaviario is a real DateTime.
    iface.operations = {
        function<Pagina>(QStringLiteral("BuscarMDFes"),
                         paging({param<qint32>(QStringLiteral("protocoloIntegracaoCarga")), tipoDocumento})),
        function<Pagina>(QStringLiteral("BuscarMDFesPorCarga"),
                         paging({param<qint32>(QStringLiteral("protocoloIntegracaoCarga")), tipoDocumento})),
        function<Pagina>(QStringLiteral("BuscarMDFesPorPeriodo"),
                         paging({param<QString>(QStringLiteral("dataInicial")),
                                 param<QString>(QStringLiteral("dataFinal")), tipoDocumento})),
        function<Ptr<RetornoOfMDFeUBGeyIFJ2>>(QStringLiteral("BuscarMDFePorProtocolo"),
                                              {param<qint32>(QStringLiteral("protocoloMDFe")), tipoDocumento}),
        function<Ptr<RetornoOfboolean2>>(QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"),
                                         {param<QString>(QStringLiteral("chaveCTe"))}),
        function<Ptr<RetornoOfstring2>>(QStringLiteral("EnviarArquivoXMLMDFe"),
                                        {param<StreamBody>(QStringLiteral("arquivo"))}),
        function<Ptr<RetornoOfStatusMDFeCgwIm_SdB2>>(QStringLiteral("ConsultaStatusMDFePorChaveCTe"),
                                                     {param<QString>(QStringLiteral("chaveCTe"))}),
        function<Ptr<RetornoOfProtocoloMDFeManualUBGeyIFJ2>>(
            QStringLiteral("SolicitarEmissaoMDFe"), {param<Ptr<MDFeManual2>>(QStringLiteral("mdfeManual"))}),
        function<Pagina>(QStringLiteral("BuscarMDFesPorMDFeManual"),
                         paging({param<qint32>(QStringLiteral("protocoloIntegracaoMDFeManual")), tipoDocumento})),
        function<Ptr<RetornoOfboolean2>>(QStringLiteral("EnviarMDFeAquaviario"),
                                         {param<Ptr<MDFeAquaviario2>>(QStringLiteral("mdfeAquaviario"))}),
        function<Ptr<RetornoOfboolean2>>(QStringLiteral("AtualizarSituacaoMDFeAquaviario"),
                                         {param<QString>(QStringLiteral("chaveMDFe")),
                                          param<StatusMDFe>(QStringLiteral("statusMDFe")),
                                          param<QString>(QStringLiteral("protocolo")),
                                          param<DateTime>(QStringLiteral("dataEvento")),
                                          param<QString>(QStringLiteral("mensagemRetornoSefaz")),
                                          param<QString>(QStringLiteral("motivo"))}),
    };
    return iface;
}

void registerAll()
{
    // The settings are consulted only during the first registration; later changes to them do not
    // reach the names registered here.
    const auto &settings = WebServiceSettings::instance();
    const QString serviceNs = settings.value(WebServiceSettings::ServiceNamespace);
    // The contract names below are appended directly, so this prefix must bring its own trailing
    // separator.
    const QString contract = settings.value(WebServiceSettings::DataContractPrefix);
    const QString mdfeNs = contract + QStringLiteral("Dominio.ObjetosDeValor.WebService.MDFe");
    const QString webServiceNs = contract + QStringLiteral("SGT.WebService");
    const QString enumNs = contract + QStringLiteral("Dominio.Enumeradores");
    // A second enumeration namespace: TipoModalMDFe and TipoCompraValePedagio live here, the other
    // two enumerations in enumNs.
    const QString embarcadorEnumNs = contract + QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
    const QString arraysNs = settings.value(WebServiceSettings::ArraysNamespace);
    const QString messageNs = settings.value(WebServiceSettings::MessageNamespace);

    // 1-3: the interface, its SOAP action and document style.
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(imdfe(), serviceNs, QStringLiteral("utf-8"));
    // No separator is put between the namespace and the interface name, so the setting has to end
    // in one. With a namespace "N/", BuscarMDFes stands for "N/IMDFe/BuscarMDFes".
    invoke.registerDefaultSoapAction(Interface, serviceNs + Interface + QStringLiteral("/%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Document);

    // 4: result element names; texts and classes may be nil; classes and
    // enumerations carry the namespace of their data contract.
    const auto contractNs = [&](const TypeDesc &type) -> QString {
        // The cases fit the parameters that imdfe declares: its two enumerations are both
        // registered under enumNs and its two classes under mdfeNs. An operation that took
        // TipoModalMDFe directly would get the wrong namespace from this switch.
        switch (type.kind) {
        case ValueKind::Enumeration: return enumNs;
        case ValueKind::Object: return mdfeNs;
        // Matches the namespace under which StreamBody, the argument of EnviarArquivoXMLMDFe, is
        // registered below.
        case ValueKind::Bytes: return messageNs;
        // Texts, numbers and dates belong to no data contract and get an empty name. The braces
        // are also why the lambda states its return type, which could not be deduced from them.
        default: return {};
        }
    };
    // The lambda captures local strings by reference, so it is valid only while registerAll is
    // running. The result envelopes live in webServiceNs, which is passed separately from the
    // lookup for contract types.
    registerDotNetOperationFacts(Interface, webServiceNs, contractNs);

    // 5: data classes; the member-carrying class of a pair keeps its own name.
    auto &types = RemotableRegistry::instance();
    // The first name is the one used in the XML, the second the C++ class name. Veiculo2 and
    // Veiculo therefore share the XML name Veiculo.
    types.registerClass<Veiculo2>(mdfeNs, QStringLiteral("Veiculo"), QStringLiteral("Veiculo2"));
    types.registerElementClass<Veiculo>(mdfeNs, QStringLiteral("Veiculo"));
    types.registerClass<Motorista>(mdfeNs, QStringLiteral("Motorista"));
    // Here the suffix is 4 and there is no element class beside it, so this is a single
    // registration.
    types.registerClass<Empresa4>(mdfeNs, QStringLiteral("Empresa"), QStringLiteral("Empresa4"));
    types.registerClass<MDFeAquaviario2>(mdfeNs, QStringLiteral("MDFeAquaviario"), QStringLiteral("MDFeAquaviario2"));
    types.registerElementClass<MDFeAquaviario>(mdfeNs, QStringLiteral("MDFeAquaviario"));
    types.registerClass<CIOT2>(mdfeNs, QStringLiteral("CIOT"), QStringLiteral("CIOT2"));
    types.registerElementClass<CIOT>(mdfeNs, QStringLiteral("CIOT"));
    types.registerClass<ValePedagio2>(mdfeNs, QStringLiteral("ValePedagio"), QStringLiteral("ValePedagio2"));
    types.registerElementClass<ValePedagio>(mdfeNs, QStringLiteral("ValePedagio"));
    types.registerClass<MDFeManual2>(mdfeNs, QStringLiteral("MDFeManual"), QStringLiteral("MDFeManual2"));
    types.registerElementClass<MDFeManual>(mdfeNs, QStringLiteral("MDFeManual"));
    types.registerClass<MDFe2>(mdfeNs, QStringLiteral("MDFe"), QStringLiteral("MDFe2"));
    types.registerElementClass<MDFe>(mdfeNs, QStringLiteral("MDFe"));
    types.registerClass<ProtocoloMDFeManual2>(mdfeNs, QStringLiteral("ProtocoloMDFeManual"),
                                              QStringLiteral("ProtocoloMDFeManual2"));
    types.registerElementClass<ProtocoloMDFeManual>(mdfeNs, QStringLiteral("ProtocoloMDFeManual"));

    // The generic envelopes, under the peer's names with their hash suffixes.
    const auto pair = [&]<class Type, class Element>(const QString &name) {
        // Works like the registrations above but in webServiceNs, and derives the C++ name by
        // appending 2: "RetornoOfboolean" gives "RetornoOfboolean2". The hash in a name is part of
        // the XML name and must be kept letter for letter.
        types.registerClass<Type>(webServiceNs, name, name + QLatin1Char('2'));
        types.registerElementClass<Element>(webServiceNs, name);
    };
    pair.operator()<PaginacaoOfMDFeUBGeyIFJ2, PaginacaoOfMDFeUBGeyIFJ>(QStringLiteral("PaginacaoOfMDFeUBGeyIFJ"));
    pair.operator()<RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2, RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU>(
        QStringLiteral("RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU"));
    pair.operator()<RetornoOfMDFeUBGeyIFJ2, RetornoOfMDFeUBGeyIFJ>(QStringLiteral("RetornoOfMDFeUBGeyIFJ"));
    pair.operator()<RetornoOfboolean2, RetornoOfboolean>(QStringLiteral("RetornoOfboolean"));
    pair.operator()<RetornoOfstring2, RetornoOfstring>(QStringLiteral("RetornoOfstring"));
    pair.operator()<RetornoOfStatusMDFeCgwIm_SdB2, RetornoOfStatusMDFeCgwIm_SdB>(
        QStringLiteral("RetornoOfStatusMDFeCgwIm_SdB"));
    pair.operator()<RetornoOfProtocoloMDFeManualUBGeyIFJ2, RetornoOfProtocoloMDFeManualUBGeyIFJ>(
        QStringLiteral("RetornoOfProtocoloMDFeManualUBGeyIFJ"));

    // 6: arrays and enumerations.
    types.registerArray<ArrayOfCIOT>(mdfeNs, QStringLiteral("ArrayOfCIOT"));
    types.registerArray<ArrayOfValePedagio>(mdfeNs, QStringLiteral("ArrayOfValePedagio"));
    types.registerArray<ArrayOfMotorista>(mdfeNs, QStringLiteral("ArrayOfMotorista"));
    types.registerArray<ArrayOfMDFe>(mdfeNs, QStringLiteral("ArrayOfMDFe"));
    // The arrays of plain values use the shared arrays namespace, not the one of the manifest
    // contract.
    types.registerArray<ArrayOfint>(arraysNs, QStringLiteral("ArrayOfint"));
    types.registerArray<ArrayOfstring>(arraysNs, QStringLiteral("ArrayOfstring"));
    types.registerArray<StreamBody>(messageNs, QStringLiteral("StreamBody"));
    // The texts carry no numbers, so they pair with the enumerators by position: "PDF" is second
    // and stands for TipoDocumentoRetorno::PDF, value 1. Both lists must keep the same order and
    // length.
    types.registerEnum<TipoDocumentoRetorno>(enumNs, QStringLiteral("TipoDocumentoRetorno"),
                                             {"Nenhum", "PDF", "XML", "Todos"});
    // Thirteen texts for thirteen enumerators; "Autorizado" is fifth in both lists, value 4. A
    // status inserted in only one of them would shift the meaning of those after it.
    types.registerEnum<StatusMDFe>(enumNs, QStringLiteral("StatusMDFe"),
                                   {"Todos", "EmDigitacao", "Pendente", "Enviado", "Autorizado", "EmEncerramento",
                                    "Encerrado", "EmCancelamento", "Cancelado", "Rejeicao", "EmitidoContingencia",
                                    "AguardandoCompraValePedagio", "EventoInclusaoMotoristaEnviado"});
    types.registerEnum<TipoModalMDFe>(embarcadorEnumNs, QStringLiteral("TipoModalMDFe"),
                                      {"Todos", "Rodoviario", "Aquaviario"});
    types.registerEnum<TipoCompraValePedagio>(embarcadorEnumNs, QStringLiteral("TipoCompraValePedagio"),
                                              {"Nenhum", "Cartao", "Tag", "Cupom"});

    // 7: item names inside the array elements.
    types.registerArrayItemName<ArrayOfCIOT>(QStringLiteral("CIOT"));
    types.registerArrayItemName<ArrayOfValePedagio>(QStringLiteral("ValePedagio"));
    types.registerArrayItemName<ArrayOfMotorista>(QStringLiteral("Motorista"));
    types.registerArrayItemName<ArrayOfMDFe>(QStringLiteral("MDFe"));
    // Items of the plain arrays are named after the XML types int and string, not after qint32 and
    // QString.
    types.registerArrayItemName<ArrayOfint>(QStringLiteral("int"));
    types.registerArrayItemName<ArrayOfstring>(QStringLiteral("string"));
}

} // namespace

void registerWSMDFe()
{
    static std::once_flag once;
    // A second thread arriving during the first registration waits for it to finish. If
    // registerAll throws, the flag is not set and the next call repeats it from the beginning.
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::wsmdfe
