#pragma once

// Apisul trip monitoring requests (SMP): interface ISMP, document/literal.
// The production unit (ApisulLogProd) carries the same description; both
// register this one definition.

#include "ServiceTypes.h"

namespace zepra::webservices::apisullog {

// Types whose members follow the peer's published description; none are
// declared yet. Requests live in the model namespace, results in its
// Retorno namespace.
class SMPModeloIntegracao2 : public Remotable {};
class BuscaSMPModeloIntegracao2 : public Remotable {};
class CancelaSMPModeloIntegracao2 : public Remotable {};
class SMPPontoModeloIntegracao2 : public Remotable {};
class FinalizaSMPModeloIntegracao2 : public Remotable {};
class BuscaTiposCargaModeloIntegracao2 : public Remotable {};
class BuscaTipoCargaModeloIntegracao2 : public Remotable {};
class BuscaSMPPlanoViagemModeloIntegracao2 : public Remotable {};
class PreSMPCarregamentoModeloIntegracao2 : public Remotable {};
class ReprogramaSMPModeloIntegracao2 : public Remotable {};
class PreSMPModeloIntegracao2 : public Remotable {};

class RetornoInsereSMP2 : public Remotable {};
class RetornoBuscaSMP2 : public Remotable {};
class RetornoBuscaListaSMP2 : public Remotable {};
class RetornoCancelaSMP2 : public Remotable {};
class RetornoInserePontoSMP2 : public Remotable {};
class RetornoFinalizaSMP2 : public Remotable {};
class RetornoBuscaTiposCarga2 : public Remotable {};
class RetornoBuscaTipoCarga2 : public Remotable {};
class RetornoBuscaSMPPlanoViagem2 : public Remotable {};
class RetornoAtualizaPreSMPCarregamento2 : public Remotable {};
class RetornoReprogramaSMP2 : public Remotable {};
class RetornoInserePreSMP2 : public Remotable {};

using ArrayOfSMPPontoModeloIntegracao = std::vector<std::unique_ptr<SMPPontoModeloIntegracao2>>;

// The classes registered under the schema's global element names.
class SMPModeloIntegracao : public SMPModeloIntegracao2 {};
class BuscaSMPModeloIntegracao : public BuscaSMPModeloIntegracao2 {};
class CancelaSMPModeloIntegracao : public CancelaSMPModeloIntegracao2 {};
class SMPPontoModeloIntegracao : public SMPPontoModeloIntegracao2 {};
class FinalizaSMPModeloIntegracao : public FinalizaSMPModeloIntegracao2 {};
class BuscaTiposCargaModeloIntegracao : public BuscaTiposCargaModeloIntegracao2 {};
class BuscaTipoCargaModeloIntegracao : public BuscaTipoCargaModeloIntegracao2 {};
class BuscaSMPPlanoViagemModeloIntegracao : public BuscaSMPPlanoViagemModeloIntegracao2 {};
class PreSMPCarregamentoModeloIntegracao : public PreSMPCarregamentoModeloIntegracao2 {};
class ReprogramaSMPModeloIntegracao : public ReprogramaSMPModeloIntegracao2 {};
class PreSMPModeloIntegracao : public PreSMPModeloIntegracao2 {};

class RetornoInsereSMP : public RetornoInsereSMP2 {};
class RetornoBuscaSMP : public RetornoBuscaSMP2 {};
class RetornoBuscaListaSMP : public RetornoBuscaListaSMP2 {};
class RetornoCancelaSMP : public RetornoCancelaSMP2 {};
class RetornoInserePontoSMP : public RetornoInserePontoSMP2 {};
class RetornoFinalizaSMP : public RetornoFinalizaSMP2 {};
class RetornoBuscaTiposCarga : public RetornoBuscaTiposCarga2 {};
class RetornoBuscaTipoCarga : public RetornoBuscaTipoCarga2 {};
class RetornoBuscaSMPPlanoViagem : public RetornoBuscaSMPPlanoViagem2 {};
class RetornoAtualizaPreSMPCarregamento : public RetornoAtualizaPreSMPCarregamento2 {};
class RetornoReprogramaSMP : public RetornoReprogramaSMP2 {};
class RetornoInserePreSMP : public RetornoInserePreSMP2 {};

// Registers ISMP and its types with the SOAP runtime; later calls, and the
// production unit's, do nothing.
void registerApisulLog();

} // namespace zepra::webservices::apisullog
