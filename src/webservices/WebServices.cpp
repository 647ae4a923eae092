#include "WebServices.h"

#include "WSMDFe.h"
#include "WS_MDE.h"

namespace zepra::webservices {

void registerAllWebServices()
{
    wsmdfe::registerWSMDFe();
    ws_mde::registerWS_MDE();
}

} // namespace zepra::webservices
