/*
 * Describes three route-planning operations that take and return text, and registers them with the
 * SOAP runtime once. The first call of the public function reads the service namespace from the
 * settings and uses it both as target namespace and as the start of the SOAP action, so the
 * settings must be in place by then.
 */
#include "U_RoterizacaoVisilogWS.h"

#include "WebServiceSettings.h"

#include <mutex>

namespace zepra::webservices::u_roterizacaovisilogws {

namespace {

using soap::function;
using soap::param;

constexpr QLatin1StringView Interface("VisiLog_Rotas_PRO_WSSoap");

soap::InterfaceInfo visiLogRotas()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{EC5D7539-DEF2-4EC3-9125-54A6E051FD5F}");
    // Shortens the lists below. XML names are case-sensitive, so the mixed casing of status, Lote
    // and dateI has to stay.
    const auto text = [](const char *name) { return param<QString>(QString::fromLatin1(name)); };
    iface.operations = {
        function<QString>(QStringLiteral("getRotas"),
                          {text("SeacAut"), text("Lote"), text("status"), text("codRota"), text("date")}),
        function<QString>(QStringLiteral("deletePedidosLote"), {text("SeacAut"), text("Lote"), text("Justificativa")}),
        function<QString>(QStringLiteral("getRotasPer"), {text("SeacAut"), text("Lote"), text("status"),
                                                          text("codRota"), text("dateI"), text("dateF")}),
    };
    return iface;
}

void registerAll()
{
    const QString ns = WebServiceSettings::instance().value(WebServiceSettings::ServiceNamespace);
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(visiLogRotas(), ns, QStringLiteral("utf-8"));
    // The operation name follows the namespace directly, so the setting must bring its own
    // trailing separator.
    invoke.registerDefaultSoapAction(Interface, ns + QStringLiteral("%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Document);
}

} // namespace

void registerU_RoterizacaoVisilogWS()
{
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::u_roterizacaovisilogws
