/*
 * Describes the ISMP SOAP service to the shared registries: its operations, namespaces, SOAP
 * action, data classes and one array type. registerApisulLog is the way in and runs registerAll a
 * single time per process. registerAll reads the namespaces from the settings, registers the
 * interface built by ismp, and then ties each C++ class to its XML name. The registries are
 * process-wide singletons, so nothing is returned to the caller.
 */
#include "ApisulLog.h"

#include "DotNetServiceFacts.h"
#include "WebServiceSettings.h"

#include <mutex>

namespace zepra::webservices::apisullog {

namespace {

using soap::function;
using soap::param;
using soap::RemotableRegistry;
using soap::ValueKind;

// This one name keys the interface, its SOAP action, its invoke options and its operation facts,
// so they all refer to the same entry.
constexpr QLatin1StringView Interface("ISMP");

// Shorthand for the operation table below: objects are passed and returned through owning
// pointers, while arrays and numbers go by value.
template <class R>
using Ptr = std::unique_ptr<R>;

// Builds the operation table by value; nothing is registered until registerAll passes the result
// on.
soap::InterfaceInfo ismp()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{37E34F42-DE83-4E19-9A6E-59F91FC1A3A7}");
    // Every operation takes the access token first.
    const auto withToken = [](std::vector<soap::ParamInfo> params) {
        // Inserting at the front shifts the operation's own parameters back. For InserePontoSMP
        // the order becomes token, listPontoSMP, idSMP; for BuscaListaSMP, whose list is empty,
        // token is the only parameter.
        params.insert(params.begin(), param<qint32>(QStringLiteral("token")));
        return params;
    };
    // The parameter names follow no single pattern: CancelaSMP takes cancelaSMPModeloIntegracao,
    // but InserePreSMP takes just preSMP and ReprogramaSMP takes reprogramacaoModeloIntegracao.
    // Keep each one as written instead of deriving it from the class or operation name.
    iface.operations = {
        function<Ptr<RetornoInsereSMP2>>(QStringLiteral("InsereSMP"),
                                         withToken({param<Ptr<SMPModeloIntegracao2>>(QStringLiteral("smp"))})),
        function<Ptr<RetornoBuscaSMP2>>(
            QStringLiteral("BuscaSMP"),
            withToken({param<Ptr<BuscaSMPModeloIntegracao2>>(QStringLiteral("buscaSMPModeloIntegracao"))})),
        function<Ptr<RetornoBuscaListaSMP2>>(QStringLiteral("BuscaListaSMP"), withToken({})),
        function<Ptr<RetornoCancelaSMP2>>(
            QStringLiteral("CancelaSMP"),
            withToken({param<Ptr<CancelaSMPModeloIntegracao2>>(QStringLiteral("cancelaSMPModeloIntegracao"))})),
        function<Ptr<RetornoInserePontoSMP2>>(
            QStringLiteral("InserePontoSMP"),
            withToken({param<ArrayOfSMPPontoModeloIntegracao>(QStringLiteral("listPontoSMP")),
                       param<qint64>(QStringLiteral("idSMP"))})),
        function<Ptr<RetornoFinalizaSMP2>>(
            QStringLiteral("FinalizaSMP"),
            withToken({param<Ptr<FinalizaSMPModeloIntegracao2>>(QStringLiteral("finalizaSMPModeloIntegracao"))})),
        function<Ptr<RetornoBuscaTiposCarga2>>(
            QStringLiteral("BuscaTiposCarga"),
            withToken(
                {param<Ptr<BuscaTiposCargaModeloIntegracao2>>(QStringLiteral("buscaTiposCargaModeloIntegracao"))})),
        function<Ptr<RetornoBuscaTipoCarga2>>(
            QStringLiteral("BuscaTipoCarga"),
            withToken(
                {param<Ptr<BuscaTipoCargaModeloIntegracao2>>(QStringLiteral("buscaTipoCargaModeloIntegracao"))})),
        function<Ptr<RetornoBuscaSMPPlanoViagem2>>(
            QStringLiteral("BuscaSMPPlanoViagem"),
            withToken({param<Ptr<BuscaSMPPlanoViagemModeloIntegracao2>>(QStringLiteral("buscaSMPPlanoViagem"))})),
        function<Ptr<RetornoAtualizaPreSMPCarregamento2>>(
            QStringLiteral("AtualizaPreSMPCarregamento"),
            withToken({param<Ptr<PreSMPCarregamentoModeloIntegracao2>>(QStringLiteral("preSMPModeloIntegracao"))})),
        function<Ptr<RetornoReprogramaSMP2>>(
            QStringLiteral("ReprogramaSMP"),
            withToken(
                {param<Ptr<ReprogramaSMPModeloIntegracao2>>(QStringLiteral("reprogramacaoModeloIntegracao"))})),
        function<Ptr<RetornoInserePreSMP2>>(QStringLiteral("InserePreSMP"),
                                            withToken({param<Ptr<PreSMPModeloIntegracao2>>(QStringLiteral("preSMP"))})),
    };
    return iface;
}

void registerAll()
{
    // The settings are read while registering, and registration is done once, so a namespace
    // changed afterwards does not reach the entries made here.
    const auto &settings = WebServiceSettings::instance();
    const QString serviceNs = settings.value(WebServiceSettings::ServiceNamespace);
    const QString contract = settings.value(WebServiceSettings::DataContractPrefix);
    // The prefix is joined directly to the rest, so the setting has to bring its own closing
    // separator. Request classes live in modelNs, and result classes in the same name extended by
    // .Retorno.
    const QString modelNs = contract + QStringLiteral("ApisulLog.Integracao.Modelo");
    const QString retornoNs = contract + QStringLiteral("ApisulLog.Integracao.Modelo.Retorno");

    // 1-3: the interface, its SOAP action and document style.
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(ismp(), serviceNs, QStringLiteral("utf-8"));
    // The action is the service namespace, then ISMP, a slash and the operation placeholder. No
    // separator is added before ISMP, so the service namespace must already end in one.
    invoke.registerDefaultSoapAction(Interface, serviceNs + Interface + QStringLiteral("/%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Document);

    // 4: result element names; the token and idSMP are plain numbers, the
    // rest may be nil and carry the model's namespace.
    registerDotNetOperationFacts(Interface, retornoNs, [&](const soap::TypeDesc &type) {
        // For InserePontoSMP, listPontoSMP is an array and gets modelNs, while token and idSMP are
        // numbers and get an empty string. modelNs is captured by reference, so this callback is
        // valid only while registerAll is running.
        return type.kind == ValueKind::Object || type.kind == ValueKind::Array ? modelNs : QString();
    });

    // 5: data classes; the member-carrying class of a pair keeps its own name.
    auto &types = RemotableRegistry::instance();
    // Registers two C++ classes under one XML name. The template arguments cannot be deduced from
    // the two strings, which is why the calls below spell out operator(). The order matters: the
    // class ending in 2 goes first.
    const auto pair = [&]<class Type, class Element>(const QString &ns, const QString &name) {
        // The third argument is the name with a 2 added, so SMPModeloIntegracao is registered with
        // SMPModeloIntegracao2 beside it.
        types.registerClass<Type>(ns, name, name + QLatin1Char('2'));
        types.registerElementClass<Element>(ns, name);
    };
    // Request classes, in the model namespace. A new operation that takes an object needs its pair
    // here as well as its line in ismp.
    pair.operator()<SMPModeloIntegracao2, SMPModeloIntegracao>(modelNs, QStringLiteral("SMPModeloIntegracao"));
    pair.operator()<BuscaSMPModeloIntegracao2, BuscaSMPModeloIntegracao>(modelNs,
                                                                         QStringLiteral("BuscaSMPModeloIntegracao"));
    pair.operator()<CancelaSMPModeloIntegracao2, CancelaSMPModeloIntegracao>(
        modelNs, QStringLiteral("CancelaSMPModeloIntegracao"));
    // No operation takes this class directly; it is the trip point, which InserePontoSMP sends
    // inside an array.
    pair.operator()<SMPPontoModeloIntegracao2, SMPPontoModeloIntegracao>(modelNs,
                                                                         QStringLiteral("SMPPontoModeloIntegracao"));
    pair.operator()<FinalizaSMPModeloIntegracao2, FinalizaSMPModeloIntegracao>(
        modelNs, QStringLiteral("FinalizaSMPModeloIntegracao"));
    pair.operator()<BuscaTiposCargaModeloIntegracao2, BuscaTiposCargaModeloIntegracao>(
        modelNs, QStringLiteral("BuscaTiposCargaModeloIntegracao"));
    pair.operator()<BuscaTipoCargaModeloIntegracao2, BuscaTipoCargaModeloIntegracao>(
        modelNs, QStringLiteral("BuscaTipoCargaModeloIntegracao"));
    pair.operator()<BuscaSMPPlanoViagemModeloIntegracao2, BuscaSMPPlanoViagemModeloIntegracao>(
        modelNs, QStringLiteral("BuscaSMPPlanoViagemModeloIntegracao"));
    pair.operator()<PreSMPCarregamentoModeloIntegracao2, PreSMPCarregamentoModeloIntegracao>(
        modelNs, QStringLiteral("PreSMPCarregamentoModeloIntegracao"));
    pair.operator()<ReprogramaSMPModeloIntegracao2, ReprogramaSMPModeloIntegracao>(
        modelNs, QStringLiteral("ReprogramaSMPModeloIntegracao"));
    pair.operator()<PreSMPModeloIntegracao2, PreSMPModeloIntegracao>(modelNs, QStringLiteral("PreSMPModeloIntegracao"));

    // Result classes, one pair for each of the twelve operations in ismp. These use retornoNs, the
    // same namespace that was given for the operation results above.
    pair.operator()<RetornoInsereSMP2, RetornoInsereSMP>(retornoNs, QStringLiteral("RetornoInsereSMP"));
    pair.operator()<RetornoBuscaSMP2, RetornoBuscaSMP>(retornoNs, QStringLiteral("RetornoBuscaSMP"));
    pair.operator()<RetornoBuscaListaSMP2, RetornoBuscaListaSMP>(retornoNs, QStringLiteral("RetornoBuscaListaSMP"));
    pair.operator()<RetornoCancelaSMP2, RetornoCancelaSMP>(retornoNs, QStringLiteral("RetornoCancelaSMP"));
    pair.operator()<RetornoInserePontoSMP2, RetornoInserePontoSMP>(retornoNs, QStringLiteral("RetornoInserePontoSMP"));
    pair.operator()<RetornoFinalizaSMP2, RetornoFinalizaSMP>(retornoNs, QStringLiteral("RetornoFinalizaSMP"));
    pair.operator()<RetornoBuscaTiposCarga2, RetornoBuscaTiposCarga>(retornoNs,
                                                                     QStringLiteral("RetornoBuscaTiposCarga"));
    pair.operator()<RetornoBuscaTipoCarga2, RetornoBuscaTipoCarga>(retornoNs, QStringLiteral("RetornoBuscaTipoCarga"));
    pair.operator()<RetornoBuscaSMPPlanoViagem2, RetornoBuscaSMPPlanoViagem>(
        retornoNs, QStringLiteral("RetornoBuscaSMPPlanoViagem"));
    pair.operator()<RetornoAtualizaPreSMPCarregamento2, RetornoAtualizaPreSMPCarregamento>(
        retornoNs, QStringLiteral("RetornoAtualizaPreSMPCarregamento"));
    pair.operator()<RetornoReprogramaSMP2, RetornoReprogramaSMP>(retornoNs, QStringLiteral("RetornoReprogramaSMP"));
    pair.operator()<RetornoInserePreSMP2, RetornoInserePreSMP>(retornoNs, QStringLiteral("RetornoInserePreSMP"));

    // 6-7: the array of trip points, its items under the point's name.
    types.registerArray<ArrayOfSMPPontoModeloIntegracao>(modelNs, QStringLiteral("ArrayOfSMPPontoModeloIntegracao"));
    // This name must stay equal to the one the trip point pair was registered with, so that array
    // items and the class agree on the element name.
    types.registerArrayItemName<ArrayOfSMPPontoModeloIntegracao>(QStringLiteral("SMPPontoModeloIntegracao"));
}

} // namespace

// May be called repeatedly and from several threads; later calls do nothing once the first has
// succeeded.
void registerApisulLog()
{
    // Callers arriving during the first run wait for it to finish. If registerAll throws, the flag
    // stays unset, the exception reaches the caller, and the next call starts the registration
    // again from the beginning.
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::apisullog
