/*
 * Builds the description of a remote data-provider server's operations, which an RPC service can
 * place ahead of its own. Each entry pairs an operation name with its return type and an ordered
 * parameter list, and the whole list goes back by value, so a caller may append to it or move it
 * without touching another caller's copy.
 */
#include "DataProviderOperations.h"

#include <QVariant>

namespace zepra::webservices {

// The order inside each brace list is the parameter order. ErrorCount and RecsOut are Out
// parameters, so those calls give back a count beside the variant they return. AS_Execute is a
// procedure and has no return value; what it yields can come back only through its Var parameters,
// Params and OwnerData.
std::vector<soap::OperationInfo> dataProviderOperations()
{
    using soap::function;
    using soap::param;
    using soap::ParamDirection;
    using soap::procedure;

    const auto providerName = param<QString>(QStringLiteral("ProviderName"));
    // Var means the value goes out with the request and comes back changed in the response.
    // AS_DataRequest and AS_GetProviderNames do not carry it.
    const auto ownerData = param<QVariant>(QStringLiteral("OwnerData"), ParamDirection::Var);
    // Data packets travel as variants.
    return {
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
    };
}

} // namespace zepra::webservices
