/*
 * Walks the operations of an interface already held by the invoke registry and adds result and
 * parameter facts to each.
 */
#include "DotNetServiceFacts.h"

namespace zepra::webservices {

void registerDotNetOperationFacts(const QString &iface, const QString &resultNs,
                                  const std::function<QString(const soap::TypeDesc &)> &paramNs)
{
    using soap::ValueKind;
    // The interface must be registered before this runs, because the result of find is
    // dereferenced at once.
    auto &invoke = soap::InvokeRegistry::instance();
    for (const soap::OperationInfo &op : invoke.find(iface)->operations) {
        // BuscarCarga, for example, gets the result element BuscarCargaResult.
        invoke.registerReturnInfo(iface, op.name, op.name + QStringLiteral("Result"), facet::Optional | facet::Nillable,
                                  resultNs);
        for (const soap::ParamInfo &p : op.params) {
            // Kinds outside this list, such as a qint32, get facet 0.
            const ValueKind kind = p.type->kind;
            const bool nillable = kind == ValueKind::String || kind == ValueKind::Object || kind == ValueKind::Array
                                  || kind == ValueKind::Bytes;
            invoke.registerParamInfo(iface, op.name, p.name, nillable ? facet::Nillable : 0, paramNs(*p.type));
        }
    }
}

} // namespace zepra::webservices
