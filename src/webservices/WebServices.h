#pragma once

// Typed descriptions of the SOAP services of outside parties, one unit per
// service: the freight platform (WSCargas, WSNFe, WSCTe, WSMDFe), trip
// monitoring (ApisulLog, ApisulLogProd), PamCard, the CEP and received-
// invoice servers (WS_CEP, WS_MDE), SafeTrace, InvoiceCare, VisiLog routes
// and ATM cargo insurance. Nothing here calls a service; a caller builds a
// soap::SoapClient for an interface with an endpoint of its own.

namespace zepra::webservices {

// Registers every unit with the SOAP runtime, once per process. Reads the
// namespaces of WebServiceSettings, so set those first.
void registerAllWebServices();

} // namespace zepra::webservices
