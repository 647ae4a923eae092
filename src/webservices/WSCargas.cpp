/*
 * Holds the operation names of the ICargas interface and registers them once with the conventions
 * of the freight platform. The table is passed as a span to registerFreightInterface, which makes
 * one parameterless operation per name, adds the action and document style, and then lets
 * registerDotNetOperationFacts describe the results. BuscarCarga, for example, gets an action
 * ending in ICargas/BuscarCarga and the result element BuscarCargaResult. Since names are the only
 * input, the spelling in the table decides both.
 */
#include "WSCargas.h"

#include <iterator>
#include <mutex>

namespace zepra::webservices::wscargas {

namespace {

// In the peer's declaration order.
constexpr std::string_view Operations[]{
    "GerarEncaixeRetira",
    "AtualizarPLPeObejtoPostalCorreios",
    "RecebimentoBooking",
    "SolicitarPreCalculoCarga",
    "InformarRotaCarga",
    "IntegrarValePedagioCarga",
    "InformarDadosTransporteCarga",
    "InformarEmbarqueContainer",
    "GerarCarregamento",
    "AjustarDatasPedido",
    "CallbackIntegracaoBooking",
    "SalvarDocumentoTransporte",
    "AdicionarCargaCompleta",
    "EnviarCancelamentoCarga",
    "EnviarCargaDocumentos",
    "ConfirmarFrete",
    "InformarSeparacaoMercadoria",
    "SalvarNavioViagemDirecao",
    "AlterarQuantidadeContainerBooking",
    "BuscarCargasPorTransportador",
    "BuscarCargasPorTransportadorV2",
    "ConfirmarIntegracaoCargaTransportador",
    "EncerrarCarga",
    "BuscaTiposDeOperacao",
    "BuscarModelosVeiculares",
    "BuscarTiposDeCargaEmbarcador",
    "ConsultarCargaAtivaPorNumero",
    "AtualizarPedido",
    "AdicionarCarga",
    "AdicionarAgrupamentoDeCargas",
    "AgruparCargas",
    "AtualizarCarga",
    "AtualizarValorFrete",
    "AtualizarStatusPreCarga",
    "AtualizarRolagemCarga",
    "BuscarCarga",
    "BuscarCargasAgrupadasAguardandoIntegracao",
    "ConfirmarIntegracaoCargasAgrupadas",
    "BuscarSituacaoCarga",
    "BuscarDocumentacao",
    "BuscarDocumentacoesPendentesIntegracao",
    "BuscarCargasPendentesIntegracao",
    "BuscarCargasRedespachoPendenteIntegracao",
    "AdicionarPedido",
    "TransferirPedidoEntreCargas",
    "RemoverPedido",
    "ConfirmarIntegracaoCarga",
    "FecharCarga",
    "AverbarCarga",
    "BloquearCancelamentoCarga",
    "InformarSinitroAvariaCarga",
    "BuscarCargasAguardandoConfirmacaoCancelamento",
    "ConfirmarRecebimentoCancelamentoCarga",
    "SolicitarCancelamentoDaCarga",
    "SolicitarCancelamentoDosDocumentosDaCarga",
    "SolicitarCancelamentoDoPedido",
    "ConsultarDetalhesCancelamentoDaCarga",
    "ConsultarDetalhesCancelamentoDocumentosDaCarga",
    "ConsultarRateioFreteProdutos",
    "BuscarCargaPorCodigosIntegracao",
    "BuscarResumoCargaPorCodigosIntegracao",
    "BuscarCarregamentoEmMontagemPendenteIntegracao",
    "BuscarCarregamentosPendentesIntegracao",
    "BuscarPreCarga",
    "ConfirmarIntegracaoCarregamento",
    "ConfirmarIntegracaoCarregamentoEmMontagem",
    "VincularCargas",
    "BloquearCargaFilaCarregamento",
    "LiberarCargaFilaCarregamento",
    "LiberarEmissaoSemNFe",
    "SolicitarEnvioEmailDocumentosDaCarga",
    "ConfirmarImpressaoCarga",
    "ConfirmarIntegracaoCargaComCanhotosDigitalizados",
    "AlterarNumeroCarga",
    "RemoverOutrosNumerosCarga",
    "ConsultarCargaPedido",
    "InformarInicioViagemCarga",
    "BuscarCargasCanceladasPorTransportador",
    "ConfirmarIntegracaoCancelamentoTransportador",
    "BuscarDiarioBordo",
    "AlterarPedido",
    "AtualizarModeloVeicularCarga",
    "BuscarReciboValePedagio",
    "BuscarListaReciboValePedagio",
    "BuscarDocumentoCIOT",
    "ConsultarAlteracoesPedidosFinalizadas",
    "BuscarCargasComCanhotosDigitalizados",
    "CriarFaixaTemperatura",
    "AtualizarFaixaTemperatura",
    "BuscarEDINotfisCargas",
    "BuscarAgrupamentoCarga",
    "ConfirmarConsultaAlteracoesPedidosFinalizadas",
    "BuscarCargaPedidoDestinado",
    "BuscarDetalhesValePedagio",
    "ConfirmarIntegracaoCargaPedidoDestinado",
    "DisponibilizarCargaPedidosDestinadoParaSeparacao",
    "BuscarCargaPorTransportador",
    "SalvarProduto",
    "IniciarViagem",
    "FinalizarViagem",
    "AtualizarPrevisaoEntrega",
};
// Keeps the long table in step with a known total, so an entry lost or added in an edit fails the
// build. Two names exchanged or one mistyped leave the size at 101 and pass, so such edits need
// checking by eye.
static_assert(std::size(Operations) == 101);

} // namespace

// Call this before using ICargas through the SOAP runtime. It may be called from several places or
// threads: one caller registers, and the others wait for it or return at once.
void registerWSCargas()
{
    // The flag belongs to this function alone, so registering ICTe or another interface neither
    // triggers nor blocks this one.
    static std::once_flag once;
    std::call_once(once, [] {
        // The names are converted from Latin-1 into strings of their own during the call, so the
        // table's entries must stay within that character set. The shared envelope type is
        // registered by the same call, which is why nothing else is set up here.
        registerFreightInterface(QStringLiteral("ICargas"),
                                 QStringLiteral("{5FC7B154-3F27-4EB9-B64D-66DC8BD8A92F}"), Operations);
    });
}

} // namespace zepra::webservices::wscargas
