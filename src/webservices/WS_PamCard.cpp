#include "WS_PamCard.h"

#include "WebServiceSettings.h"

#include <mutex>

namespace zepra::webservices::ws_pamcard {

namespace {

using soap::function;
using soap::param;

constexpr QLatin1StringView Interface("WSTransacional");

soap::InterfaceInfo wsTransacional()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{68C66F35-CD8D-4236-AB78-F448B7E2D305}");
    iface.operations = {
        function<responseTO>(QStringLiteral("execute"),
                             {param<std::unique_ptr<requestTO>>(QStringLiteral("arg0"))}),
    };
    return iface;
}

void registerAll()
{
    const QString ns = WebServiceSettings::instance().value(NamespaceSetting);

    // 1-3: the interface in document style, no SOAP action; the encoding
    // is left to the runtime.
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(wsTransacional(), ns, QString());
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Document);

    // 4: the peer names its result "return"; nothing is qualified.
    const QString execute = QStringLiteral("execute");
    invoke.registerReturnInfo(Interface, execute, QStringLiteral("return"), facet::Optional | facet::Unqualified, ns);
    invoke.registerParamInfo(Interface, execute, QStringLiteral("arg0"), facet::Unqualified, ns);

    // 5-7: classes and the array of fields, whose items are named "fields".
    auto &types = soap::RemotableRegistry::instance();
    types.registerClass<requestTO>(ns, QStringLiteral("requestTO"));
    types.registerClass<fieldTO>(ns, QStringLiteral("fieldTO"));
    types.registerArray<responseTO>(ns, QStringLiteral("responseTO"));
    types.registerArrayItemName<responseTO>(QStringLiteral("fields"));
}

} // namespace

void registerWS_PamCard()
{
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::ws_pamcard
