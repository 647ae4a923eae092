#pragma once

// Typed descriptions of the SOAP services of outside parties, one unit per
// service: WSMDFe (IMDFe, freight platform manifests) and WS_MDE (ISDM,
// received invoices). Nothing here calls a service; a caller builds a
// soap::SoapClient for an interface with an endpoint of its own.

namespace zepra::webservices {

// Registers every unit with the SOAP runtime, once per process. Reads the
// namespaces of WebServiceSettings, so set those first.
void registerAllWebServices();

} // namespace zepra::webservices
