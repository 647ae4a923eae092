/*
 * Holds the operation names of the ICTe interface and registers them once through
 * registerFreightInterface. That function turns each name into a parameterless operation answering
 * with a RetornoGenerico, so a new operation needs nothing more than a name in the table and a new
 * count.
 */
#include "WSCTe.h"

#include <iterator>
#include <mutex>

namespace zepra::webservices::wscte {

namespace {

// In the peer's declaration order.
constexpr std::string_view Operations[]{
    "BuscarAverbacaoCTes",
    "BuscarCTes",
    "BuscarCTesTk",
    "BuscarCTesPorCarga",
    "BuscarCTesPorOcorrencia",
    "BuscarCTesPorBoleto",
    "BuscarCTesPorPeriodo",
    "BuscarCTesPorPeriodoTk",
    "BuscarCTesComplementaresAguardandoIntegracao",
    "ConfirmarIntegracaoCTeComplementar",
    "GerarCCe",
    "EnviarCCe",
    "ConfirmarRecebimentoCancelamentoCTeComplementar",
    "BuscarCTePorProtocolo",
    "InformarPrevisaoPagamentoCTe",
    "ConfirmarPagamentoCTe",
    "BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta",
    "BuscarTitulosPorPeriodo",
    "BuscarCTeCanceladoPorProtocolo",
    "ConfirmarConsultaCTeCancelado",
    "BuscarOutrosDocsPorPeriodo",
    "BuscarFaturaCTes",
    "QuitarTituloCTe",
    "BuscarFaturasCTePorProtocolo",
    "BuscarNotaFiscal",
    "BuscarCTesFaturadosPendenteDeIntegracao",
    "ConfirmarIntegracaoCTeFaturado",
    "VerificarSituacaoCTe",
    "EnviarArquivoXMLCTe",
    "AnularCTe",
    "IntegrarDadosCTesAnteriores",
    "IntegrarCTesAnteriores",
    "ReemitirCTesRejeitados",
    "RetornarIntegracaoPagamento",
    "BuscarCTePorChave",
    "EnviarCTeAnterior",
    "EnviarDadosAverbacao",
    "BuscarDadosAverbacao",
    "SalvarDadosDoMercante",
    "IntegrarDadosCTeAnteriores",
    "RealizarAnulacaoGerencial",
    "EnviarCTe",
};
// Stops the build when an entry is added or dropped without changing the number. It checks the
// count alone: a misspelt or swapped name still compiles.
static_assert(std::size(Operations) == 42);

} // namespace

void registerWSCTe()
{
    static std::once_flag once;
    // The settings are read inside this first run, so they must be loaded before it; a run that
    // throws is repeated by the next call.
    std::call_once(once, [] {
        registerFreightInterface(QStringLiteral("ICTe"),
                                 QStringLiteral("{C83F9FBD-93B3-4F8C-9D01-B1B438FB21A4}"), Operations);
    });
}

} // namespace zepra::webservices::wscte
