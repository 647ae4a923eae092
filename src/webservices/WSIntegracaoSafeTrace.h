#pragma once

// SafeTrace meat-reader service: interface LeitorCarnesWS, document/literal,
// scalars only.

#include "ServiceTypes.h"

namespace zepra::webservices::wsintegracaosafetrace {

// Key of the peer's namespace in the [WebServices] settings.
inline constexpr QLatin1StringView NamespaceSetting("SafeTraceNamespace");

// Registers LeitorCarnesWS with the SOAP runtime; later calls do nothing.
void registerWSIntegracaoSafeTrace();

} // namespace zepra::webservices::wsintegracaosafetrace
