#include "FreightPlatform.h"

#include "DotNetServiceFacts.h"
#include "WebServiceSettings.h"

namespace zepra::webservices {

void registerFreightInterface(const QString &name, const QString &guid, std::span<const std::string_view> operations)
{
    const auto &settings = WebServiceSettings::instance();
    const QString serviceNs = settings.value(WebServiceSettings::ServiceNamespace);
    const QString webServiceNs =
        settings.value(WebServiceSettings::DataContractPrefix) + QStringLiteral("SGT.WebService");

    soap::InterfaceInfo iface;
    iface.name = name;
    iface.guid = guid;
    iface.operations.reserve(operations.size());
    for (const std::string_view op : operations)
        iface.operations.push_back(soap::function<std::unique_ptr<RetornoGenerico>>(
            QString::fromLatin1(op.data(), static_cast<qsizetype>(op.size())), {}));

    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(std::move(iface), serviceNs, QStringLiteral("utf-8"));
    invoke.registerDefaultSoapAction(name, serviceNs + name + QStringLiteral("/%operationName%"));
    invoke.registerInvokeOptions(name, soap::InvokeStyle::Document);
    registerDotNetOperationFacts(name, webServiceNs, [](const soap::TypeDesc &) { return QString(); });

    // Every envelope of the platform is a "RetornoOf..." of the envelopes'
    // namespace; the generic one stands for all of them under that prefix.
    // Uploads send a StreamBody, registered here although the parameters
    // that carry one are not.
    auto &types = soap::RemotableRegistry::instance();
    types.registerClass<RetornoGenerico>(webServiceNs, QStringLiteral("RetornoOf"), QStringLiteral("RetornoGenerico"));
    types.registerArray<StreamBody>(settings.value(WebServiceSettings::MessageNamespace), QStringLiteral("StreamBody"));
}

} // namespace zepra::webservices
