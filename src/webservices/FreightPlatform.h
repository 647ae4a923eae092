#pragma once

// The freight platform's interfaces that are known by operation name only
// (ICargas, INFe, ICTe): every operation is registered with the platform's
// conventions and answers with a generic envelope.

#include "ServiceTypes.h"

#include <QVariant>
#include <span>
#include <string_view>

namespace zepra::webservices {

// Result of an operation whose envelope payload is not described. The four
// envelope members read as usual; Objeto keeps a scalar payload (Boolean,
// number, text, enumeration value) as its text, null when nil or absent. A
// payload with elements of its own (a data class, an array) does not read
// into it and the call fails with a SoapError: such an operation needs its
// typed envelope declared before it can be used.
class RetornoGenerico : public RetornoOf<QVariant> {};

// Registers one such interface: target namespace and "utf-8", the action
// "<namespace><interface>/<operation>", document style and, per operation,
// the result element "<operation>Result" (optional, nillable) in the
// data-contract namespace of the envelopes. The operations take no
// parameters, since the peer's are not described here.
void registerFreightInterface(const QString &name, const QString &guid, std::span<const std::string_view> operations);

} // namespace zepra::webservices
