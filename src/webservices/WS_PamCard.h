#pragma once

// PamCard transactional service: interface WSTransacional, document/literal.
// A request is a context and a list of key/value fields; members, parameter
// and result are written without namespace.

#include "ServiceTypes.h"

namespace zepra::webservices::ws_pamcard {

class fieldTO : public Remotable {
public:
    Optional<QString> key;
    Optional<QString> value;
    ZEPRA_SOAP_CLASS(fieldTO, ZEPRA_SOAP_MEMBER(key, facet::Unqualified), ZEPRA_SOAP_MEMBER(value, facet::Unqualified))
};

using responseTO = std::vector<std::unique_ptr<fieldTO>>;

class requestTO : public Remotable {
public:
    Optional<QString> context;
    // Repeated "fields" elements straight inside the request, no wrapper.
    Optional<responseTO> fields;
    ZEPRA_SOAP_CLASS(requestTO, ZEPRA_SOAP_MEMBER(context, facet::Unqualified),
                     ZEPRA_SOAP_MEMBER(fields, facet::Unbounded | facet::Nillable | facet::Unqualified))
};

// Key of the peer's namespace in the [WebServices] settings.
inline constexpr QLatin1StringView NamespaceSetting("PamCardNamespace");

// Registers WSTransacional and its types with the SOAP runtime; later calls
// do nothing.
void registerWS_PamCard();

} // namespace zepra::webservices::ws_pamcard
