/*
 * Registers the interface INFe with the SOAP runtime from a fixed list of operation names. The
 * names go to registerFreightInterface together with the interface's GUID, and a once flag keeps
 * repeated calls from registering it again.
 */
#include "WSNFe.h"

#include <iterator>
#include <mutex>

namespace zepra::webservices::wsnfe {

namespace {

// In the peer's declaration order.
constexpr std::string_view Operations[]{
    "BuscarNotasFiscaisVinculadas",
    "EnviarStreamImagemCanhoto",
    "EnviarImagemCanhotoLeituraOCR",
    "EnviarImagemCanhoto",
    "BuscarCargasAguardandoNotasFiscais",
    "ConfirmarRecebimentoCargaAguardandoNotasFiscais",
    "EnviarArquivoXMLNFe",
    "IntegrarNotasFiscais",
    "IntegrarNotasFiscaisComAverbacaoeValePedagio",
    "IntegrarNotaFiscal",
    "InformarCancelamentoNotaFiscal",
    "IntegrarNotaFiscalPorPedido",
    "SolicitarNotasFiscais",
    "BuscarCanhotosAvulsos",
    "BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario",
    "ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario",
    "ExcluirNotaFiscalPorChave",
    "ExcluirNotaFiscal",
    "RemoverNotaFiscal",
    "InformarNotasFiscaisPorNumeroControle",
    "InformarDadosContabeisNotaFiscal",
    "IntegrarDadosNotasFiscais",
    "EnviarStreamImagemOcorrencia",
    "EnviarDigitalizacaoCanhoto",
    "EnviarImagemOcorrencia",
    "BuscarCanhotosNotasFiscaisDigitalizados",
    "ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais",
    "BuscarCanhoto",
    "BuscarCanhotoPorChaveNFe",
    "SolicitarCancelamentoDoPedido",
    "EnvioNFeColeta",
    "BuscarNotasPorNumeroCarga",
    "EnviarXMLNotaFiscal",
    "VincularNotaFiscal",
};
// Stops the build when a name is dropped or added by accident; a deliberate change to the list
// must change this number too.
static_assert(std::size(Operations) == 34);

} // namespace

void registerWSNFe()
{
    // A second thread waits in call_once until the first has finished, so both return with INFe
    // registered. If the registration throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        registerFreightInterface(QStringLiteral("INFe"),
                                 QStringLiteral("{9ACD819C-A78C-42EA-AEDE-6DDEB94A1BE2}"), Operations);
    });
}

} // namespace zepra::webservices::wsnfe
