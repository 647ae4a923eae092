#include "WS_MDE.h"

#include <mutex>

namespace zepra::webservices::ws_mde {

namespace {

using soap::function;
using soap::param;
using soap::ParamDirection;
using soap::procedure;

const QString Interface = QStringLiteral("ISDM");
const QString InterfaceNs = QStringLiteral("urn:U_SDM-ISDM");
const QString TypesNs = QStringLiteral("urn:U_SDM");

soap::InterfaceInfo isdm()
{
    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{85932388-554E-484F-B806-6162871FC4D2}");
    const auto providerName = param<QString>(QStringLiteral("ProviderName"));
    const auto ownerData = param<QVariant>(QStringLiteral("OwnerData"), ParamDirection::Var);
    iface.operations = {
        // The remote data provider: data packets travel as variants.
        function<QVariant>(QStringLiteral("AS_ApplyUpdates"),
                           {providerName, param<QVariant>(QStringLiteral("Delta")),
                            param<qint32>(QStringLiteral("MaxErrors")),
                            param<qint32>(QStringLiteral("ErrorCount"), ParamDirection::Out), ownerData}),
        function<QVariant>(QStringLiteral("AS_GetRecords"),
                           {providerName, param<qint32>(QStringLiteral("Count")),
                            param<qint32>(QStringLiteral("RecsOut"), ParamDirection::Out),
                            param<qint32>(QStringLiteral("Options")), param<QString>(QStringLiteral("CommandText")),
                            param<QVariant>(QStringLiteral("Params"), ParamDirection::Var), ownerData}),
        function<QVariant>(QStringLiteral("AS_DataRequest"), {providerName, param<QVariant>(QStringLiteral("Data"))}),
        function<QVariant>(QStringLiteral("AS_GetProviderNames"), {}),
        function<QVariant>(QStringLiteral("AS_GetParams"), {providerName, ownerData}),
        function<QVariant>(QStringLiteral("AS_RowRequest"),
                           {providerName, param<QVariant>(QStringLiteral("Row")),
                            param<qint32>(QStringLiteral("RequestType")), ownerData}),
        procedure(QStringLiteral("AS_Execute"),
                  {providerName, param<QString>(QStringLiteral("CommandText")),
                   param<QVariant>(QStringLiteral("Params"), ParamDirection::Var), ownerData}),
        function<quint8>(QStringLiteral("XmlArmazenado"),
                         {param<QString>(QStringLiteral("grupo")), param<QString>(QStringLiteral("chave"))}),
        function<NFeStructArray>(QStringLiteral("ConsultaNotasDestinadas"),
                                 {param<QString>(QStringLiteral("grupo")), param<QString>(QStringLiteral("cnpj")),
                                  param<QString>(QStringLiteral("datainicial")),
                                  param<QString>(QStringLiteral("datafinal")), param<qint32>(QStringLiteral("limit")),
                                  param<QString>(QStringLiteral("customwhere"))}),
    };
    return iface;
}

void registerAll()
{
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(isdm(), InterfaceNs, QStringLiteral("utf-8"));
    invoke.registerDefaultSoapAction(Interface, InterfaceNs + QStringLiteral("#%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Rpc);

    auto &types = soap::RemotableRegistry::instance();
    types.registerClass<NFeStruct>(TypesNs, QStringLiteral("NFeStruct"));
    types.registerArray<NFeStructArray>(TypesNs, QStringLiteral("NFeStructArray"));
}

} // namespace

void registerWS_MDE()
{
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::ws_mde
