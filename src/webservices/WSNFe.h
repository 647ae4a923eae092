#pragma once

// Invoices (NF-e) of the freight platform and their delivery receipts:
// interface INFe, document/literal, known by its operation names; every
// operation answers with a RetornoGenerico.

#include "FreightPlatform.h"

namespace zepra::webservices::wsnfe {

// Registers INFe with the SOAP runtime; later calls do nothing.
void registerWSNFe();

} // namespace zepra::webservices::wsnfe
