/*
 * Builds the description of the interface ISDM and registers it along with NFeStruct and its
 * array. The operations are a copy of the shared data-provider list with two more at the end. The
 * registration goes through a once flag, so the registries are filled a single time.
 */
#include "WS_MDE.h"

#include "DataProviderOperations.h"

#include <mutex>

namespace zepra::webservices::ws_mde {

namespace {

using soap::function;
using soap::param;

constexpr QLatin1StringView Interface("ISDM");
constexpr QLatin1StringView InterfaceNs("urn:U_SDM-ISDM");
// This is a prefix of the interface's namespace but a separate one: types go under urn:U_SDM, the
// interface under urn:U_SDM-ISDM.
constexpr QLatin1StringView TypesNs("urn:U_SDM");

soap::InterfaceInfo isdm()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{85932388-554E-484F-B806-6162871FC4D2}");
    iface.operations = dataProviderOperations();
    iface.operations.insert(iface.operations.end(), {
        function<quint8>(QStringLiteral("XmlArmazenado"),
                         {param<QString>(QStringLiteral("grupo")), param<QString>(QStringLiteral("chave"))}),
        function<NFeStructArray>(QStringLiteral("ConsultaNotasDestinadas"),
                                 {param<QString>(QStringLiteral("grupo")), param<QString>(QStringLiteral("cnpj")),
                                  param<QString>(QStringLiteral("datainicial")),
                                  param<QString>(QStringLiteral("datafinal")), param<qint32>(QStringLiteral("limit")),
                                  param<QString>(QStringLiteral("customwhere"))}),
    });
    return iface;
}

void registerAll()
{
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(isdm(), InterfaceNs, QStringLiteral("utf-8"));
    // Keyed by the interface name, like the invoke options below, so both must use the name set in
    // isdm().
    invoke.registerDefaultSoapAction(Interface, InterfaceNs + QStringLiteral("#%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Rpc);

    auto &types = soap::RemotableRegistry::instance();
    types.registerClass<NFeStruct>(TypesNs, QStringLiteral("NFeStruct"));
    types.registerArray<NFeStructArray>(TypesNs, QStringLiteral("NFeStructArray"));
}

} // namespace

void registerWS_MDE()
{
    // If registerAll throws, the flag stays unset and a later call runs the sequence again from
    // its start.
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::ws_mde
