#pragma once

// What the services hosted on the peers' .NET tooling (the freight platform
// and the trip-monitoring ISMP) register for every operation of an
// interface, after the interface itself.

#include "ServiceTypes.h"

#include <functional>

namespace zepra::webservices {

// Each result is the element "<operation>Result", optional and nillable, in
// resultNs; each parameter that can be null (text, data class, array,
// bytes) is nillable, and carries the namespace paramNs gives for its type.
void registerDotNetOperationFacts(const QString &iface, const QString &resultNs,
                                  const std::function<QString(const soap::TypeDesc &)> &paramNs);

} // namespace zepra::webservices
