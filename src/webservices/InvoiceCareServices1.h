#pragma once

// InvoiceCare invoice data service: interface InvoiceCareServicesSoap,
// document/literal.

#include "ServiceTypes.h"

namespace zepra::webservices::invoicecareservices1 {

// The peer's result types hold free text; registered under their own
// schema names, they convert to and from QString.
class ObterDadosNFeResult : public QString {
public:
    using QString::QString;
    ObterDadosNFeResult() = default;
    ObterDadosNFeResult(const QString &text) : QString(text) {}
};

class ObterListagemNFeResult : public QString {
public:
    using QString::QString;
    ObterListagemNFeResult() = default;
    ObterListagemNFeResult(const QString &text) : QString(text) {}
};

// Registers InvoiceCareServicesSoap with the SOAP runtime; later calls do
// nothing.
void registerInvoiceCareServices1();

} // namespace zepra::webservices::invoicecareservices1
