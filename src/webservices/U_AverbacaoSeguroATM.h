#pragma once

// ATM cargo-insurance endorsement: interface ATMWebSvrPortType, RPC/encoded
// in ISO-8859-1. Its operations exchange only text.

namespace zepra::webservices::u_averbacaoseguroatm {

// Registers ATMWebSvrPortType with the SOAP runtime; later calls do nothing.
void registerU_AverbacaoSeguroATM();

} // namespace zepra::webservices::u_averbacaoseguroatm
