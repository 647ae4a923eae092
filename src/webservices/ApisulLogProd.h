#pragma once

// Production Apisul trip monitoring service: the same description as
// ApisulLog (interface ISMP, its operations and types), registered once.

#include "ApisulLog.h"

namespace zepra::webservices::apisullogprod {

// Registers ISMP unless ApisulLog already did; later calls do nothing.
void registerApisulLogProd();

} // namespace zepra::webservices::apisullogprod
