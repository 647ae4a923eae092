/*
 * Describes the interface ISDMCep and enters it in two runtime registries, one for interfaces and
 * one for the class and array its lookups return. The description starts from the shared
 * data-provider operations and appends the two lookups. A once flag runs the whole sequence a
 * single time.
 */
#include "WS_CEP.h"

#include "DataProviderOperations.h"

#include <mutex>

namespace zepra::webservices::ws_cep {

namespace {

using soap::function;
using soap::param;

constexpr QLatin1StringView Interface("ISDMCep");
constexpr QLatin1StringView InterfaceNs("urn:U_SDM-ISDMCep");
// The types are registered under a namespace other than the interface's, so the two constants are
// not interchangeable.
constexpr QLatin1StringView TypesNs("urn:ActionWebService");

soap::InterfaceInfo isdmCep()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{C32D9877-262B-454D-B107-05E89FDCF478}");
    iface.operations = dataProviderOperations();
    // Appended at the end, so the shared operations keep their places ahead of the two lookups.
    iface.operations.insert(iface.operations.end(), {
        function<CepStructArray>(QStringLiteral("ConsultaCep"),
                                 {param<QString>(QStringLiteral("pHashAut")), param<QString>(QStringLiteral("cep")),
                                  param<QString>(QStringLiteral("pInfo"))}),
        function<CepStructArray>(QStringLiteral("ConsultaEndereco"),
                                 {param<QString>(QStringLiteral("pHashAut")), param<QString>(QStringLiteral("endereco")),
                                  param<QString>(QStringLiteral("bairro")), param<QString>(QStringLiteral("nome_munic")),
                                  param<QString>(QStringLiteral("uf")), param<qint32>(QStringLiteral("limit")),
                                  param<QString>(QStringLiteral("pInfo"))}),
    });
    return iface;
}

void registerAll()
{
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(isdmCep(), InterfaceNs, QStringLiteral("utf-8"));
    // The placeholder goes in as it stands: the registered text is
    // urn:U_SDM-ISDMCep#%operationName%.
    invoke.registerDefaultSoapAction(Interface, InterfaceNs + QStringLiteral("#%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Rpc);

    auto &types = soap::RemotableRegistry::instance();
    types.registerClass<CepStruct>(TypesNs, QStringLiteral("CepStruct"));
    // Its items are CepStruct objects, hence the same namespace as the class.
    types.registerArray<CepStructArray>(TypesNs, QStringLiteral("CepStructArray"));
}

} // namespace

void registerWS_CEP()
{
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::ws_cep
