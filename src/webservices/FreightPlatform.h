#pragma once

// The freight platform's interfaces that are known by operation name only
// (ICargas, INFe, ICTe): every operation is registered with the platform's
// conventions and answers with a generic envelope.

#include "ServiceTypes.h"

#include <span>
#include <string_view>

namespace zepra::webservices {

// Result of an operation whose envelope payload is not described. The four
// envelope members read as usual; Objeto keeps the payload as the peer
// wrote it: a scalar's text (XmlData::text()), or the elements of a data
// class or array with their namespace declarations, for the caller to read.
// Nil or empty leaves it empty; absent leaves it unspecified.
class RetornoGenerico : public RetornoOf<soap::XmlData> {};

// Registers one such interface: target namespace and "utf-8", the action
// "<namespace><interface>/<operation>", document style and, per operation,
// the result element "<operation>Result" (optional, nillable) in the
// data-contract namespace of the envelopes. The operations take no
// parameters, since the peer's are not described here.
void registerFreightInterface(const QString &name, const QString &guid, std::span<const std::string_view> operations);

} // namespace zepra::webservices
