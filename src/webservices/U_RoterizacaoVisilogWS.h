#pragma once

// VisiLog route planning: interface VisiLog_Rotas_PRO_WSSoap,
// document/literal, scalars only.

#include "ServiceTypes.h"

namespace zepra::webservices::u_roterizacaovisilogws {

// Registers VisiLog_Rotas_PRO_WSSoap with the SOAP runtime; later calls do
// nothing.
void registerU_RoterizacaoVisilogWS();

} // namespace zepra::webservices::u_roterizacaovisilogws
