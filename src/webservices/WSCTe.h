#pragma once

// Transport documents (CT-e) of the freight platform, insurance
// endorsements and invoices of freight: interface ICTe, document/literal,
// known by its operation names; every operation answers with a
// RetornoGenerico.

#include "FreightPlatform.h"

namespace zepra::webservices::wscte {

// Registers ICTe with the SOAP runtime; later calls do nothing.
void registerWSCTe();

} // namespace zepra::webservices::wscte
