#pragma once

// The seven operations of a remote data-provider server, which the RPC
// servers of WS_MDE and WS_CEP both offer before their own.

#include "src/platform/soap/Soap.h"

#include <vector>

namespace zepra::webservices {

// AS_ApplyUpdates, AS_GetRecords, AS_DataRequest, AS_GetProviderNames,
// AS_GetParams, AS_RowRequest, AS_Execute, in that order.
std::vector<soap::OperationInfo> dataProviderOperations();

} // namespace zepra::webservices
