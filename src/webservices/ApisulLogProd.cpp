#include "ApisulLogProd.h"

namespace zepra::webservices::apisullogprod {

// Both units describe the one ISMP; a second description of it would only
// repeat the first, so they share the same once-only registration.
void registerApisulLogProd()
{
    apisullog::registerApisulLog();
}

} // namespace zepra::webservices::apisullogprod
