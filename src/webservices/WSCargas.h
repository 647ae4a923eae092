#pragma once

// Loads of the freight platform (orders, bookings, toll vouchers,
// cancellations): interface ICargas, document/literal, known by its
// operation names; every operation answers with a RetornoGenerico.

#include "FreightPlatform.h"

namespace zepra::webservices::wscargas {

// Registers ICargas with the SOAP runtime; later calls do nothing.
void registerWSCargas();

} // namespace zepra::webservices::wscargas
