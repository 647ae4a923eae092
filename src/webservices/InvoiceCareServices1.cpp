/*
 * Describes a two-operation invoice service and registers it with the SOAP runtime once per
 * process. The public function guards registerAll, which reads the namespace from the settings,
 * registers the interface, then its action, style and the two text result types. The settings must
 * therefore hold the service namespace before the first call; a later change does not reach what
 * is registered.
 */
#include "InvoiceCareServices1.h"

#include "WebServiceSettings.h"

#include <mutex>

namespace zepra::webservices::invoicecareservices1 {

namespace {

using soap::function;
using soap::param;

// Key shared by the description and the later registry calls, which find the interface by this
// name.
constexpr QLatin1StringView Interface("InvoiceCareServicesSoap");

soap::InterfaceInfo invoiceCareServicesSoap()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{7DF6774E-0A1F-4F97-AD23-084BB4049961}");
    const auto userName = param<QString>(QStringLiteral("userName"));
    const auto password = param<QString>(QStringLiteral("Password"));
    iface.operations = {
        function<ObterDadosNFeResult>(QStringLiteral("ObterDadosNFe"),
                                      {userName, password, param<QString>(QStringLiteral("chaveNFe"))}),
        function<ObterListagemNFeResult>(QStringLiteral("ObterListagemNFe"),
                                         {userName, password, param<qint32>(QStringLiteral("tipoNfe")),
                                          param<QString>(QStringLiteral("PeriodoMesAno"))}),
    };
    return iface;
}

void registerAll()
{
    const QString ns = WebServiceSettings::instance().value(WebServiceSettings::ServiceNamespace);
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(invoiceCareServicesSoap(), ns, QStringLiteral("utf-8"));
    // No separator is added, so the namespace setting has to end with its own, such as a slash.
    invoke.registerDefaultSoapAction(Interface, ns + QStringLiteral("%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Document);
    auto &types = soap::RemotableRegistry::instance();
    types.registerTextType<ObterDadosNFeResult>(ns, QStringLiteral("ObterDadosNFeResult"));
    types.registerTextType<ObterListagemNFeResult>(ns, QStringLiteral("ObterListagemNFeResult"));
}

} // namespace

void registerInvoiceCareServices1()
{
    // If registerAll throws, the flag stays unset and the next call runs it again.
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::invoicecareservices1
