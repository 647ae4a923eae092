/*
 * Registers the one-operation interface LeitorCarnesWS with the SOAP runtime, under a namespace
 * taken from the settings; its texts need no type registration.
 */
#include "WSIntegracaoSafeTrace.h"

#include "WebServiceSettings.h"

#include <mutex>

namespace zepra::webservices::wsintegracaosafetrace {

namespace {

using soap::function;
using soap::param;

constexpr QLatin1StringView Interface("LeitorCarnesWS");

soap::InterfaceInfo leitorCarnesWS()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{AF02F10F-BB80-460E-A9FE-0086E48AA92B}");
    // The operation and its first parameter are both called xml; the result is plain text, which
    // the caller has to interpret.
    iface.operations = {
        function<QString>(QStringLiteral("xml"),
                          {param<QString>(QStringLiteral("xml")), param<QString>(QStringLiteral("codigoEmpresa")),
                           param<QString>(QStringLiteral("senha"))}),
    };
    return iface;
}

void registerAll()
{
    // The peer gives no SOAP action and spells its encoding in capitals.
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(leitorCarnesWS(), WebServiceSettings::instance().value(NamespaceSetting),
                             QStringLiteral("UTF-8"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Document);
}

} // namespace

void registerWSIntegracaoSafeTrace()
{
    static std::once_flag once;
    // Simultaneous first callers wait for the registration to finish; if it throws, the next call
    // tries again.
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::wsintegracaosafetrace
