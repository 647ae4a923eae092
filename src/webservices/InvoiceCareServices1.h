#pragma once

// InvoiceCare invoice data service: interface InvoiceCareServicesSoap,
// document/literal.

#include "ServiceTypes.h"

namespace zepra::webservices::invoicecareservices1 {

// The peer's result types hold free text; they travel as plain strings.
using ObterDadosNFeResult = QString;
using ObterListagemNFeResult = QString;

// Registers InvoiceCareServicesSoap with the SOAP runtime; later calls do
// nothing.
void registerInvoiceCareServices1();

} // namespace zepra::webservices::invoicecareservices1
