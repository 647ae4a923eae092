#include "PixCobranca.h"

#include "src/pix/BrCode.h"
#include "src/pix/TACBrPixEndPointLoc.h"
#include "src/pix/TPixCDPSPItau.h"

#include <QUuid>

namespace zepra::pix {

namespace {

constexpr double kBancoItau = 341;

TACBrPixCDAmbiente ambiente(int valor)
{
    switch (valor) {
    case 1:
        return TACBrPixCDAmbiente::ambProducao;
    case 2:
        return TACBrPixCDAmbiente::ambPreProducao;
    default:
        return TACBrPixCDAmbiente::ambTeste;
    }
}

void anotar(QString *erro, const QString &mensagem)
{
    if (erro)
        *erro = mensagem;
}

// Runs one provider call; any error leaves the empty record.
template <typename F>
TDadosQrCode executar(QString *erro, F &&chamada)
{
    anotar(erro, {});
    try {
        return chamada();
    } catch (const EACBrPixException &e) {
        anotar(erro, e.mensagem());
    }
    return {};
}

} // namespace

QString NovoTxId() { return QUuid::createUuid().toString(QUuid::Id128); }

bool ConfigurarPixCDLoc(const TConfiguracaoPix &config, TPixCDLoc &pix, std::unique_ptr<TPixCDPSPItau> &psp,
                        const PixItauSettings &settings)
{
    pix.Recebedor().Nome = config.RecebedorNome;
    pix.Recebedor().CEP = config.RecebedorCEP;
    pix.Recebedor().Cidade = config.RecebedorCidade;
    pix.Recebedor().UF = config.RecebedorUF;
    pix.setAmbiente(ambiente(config.Ambiente));
    pix.setTimeOut(config.TimeOut);
    if (config.CodigoBanco != kBancoItau)
        return false;
    psp = std::make_unique<TPixCDPSPItau>(settings);
    pix.setPSP(psp.get());
    psp->setChavePIX(config.ChavePIX);
    psp->setClientID(config.ClientID);
    psp->setClientSecret(config.ClientSecret);
    psp->ArqChavePrivada = config.ArqChavePrivada;
    psp->ArqCertificado = config.ArqCertificado;
    return true;
}

TDadosQrCode CriarLocalizacao(const TConfiguracaoPix &config, const PixItauSettings &settings, QString *erro)
{
    return executar(erro, [&]() -> TDadosQrCode {
        TPixCDLoc pix;
        std::unique_ptr<TPixCDPSPItau> psp;
        if (!ConfigurarPixCDLoc(config, pix, psp, settings))
            return {};
        TACBrPixEndPointLoc &loc = psp->epLoc();
        loc.LocSolicitada().Clear();
        if (!loc.CriarLocation(NovoTxId())) {
            anotar(erro, loc.Problema().title + (loc.Problema().detail.isEmpty() ? QString() : QStringLiteral(": ") + loc.Problema().detail));
            return {};
        }
        const TPixLocationCompleta &l = loc.LocCompleta();
        TDadosQrCode r;
        r.QrCode = loc.CopiaECola().isEmpty() ? pix.GerarQRCodeDinamico(l.location) : loc.CopiaECola();
        r.idLocation = QString::number(l.id);
        r.Location = l.location;
        r.IdTX = l.txid;
        return r;
    });
}

TDadosQrCode ConsultarLocalizacao(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                  const PixItauSettings &settings, QString *erro)
{
    return executar(erro, [&]() -> TDadosQrCode {
        TPixCDLoc pix;
        std::unique_ptr<TPixCDPSPItau> psp;
        if (!ConfigurarPixCDLoc(config, pix, psp, settings))
            return {};
        TACBrPixEndPointLoc &loc = psp->epLoc();
        if (!loc.ConsultarLocation(cobranca.QR_IDLOCATION))
            return {};
        const TPixLocationCompleta &l = loc.LocCompleta();
        TDadosQrCode r;
        r.QrCode = pix.GerarQRCodeDinamico(l.location);
        r.idLocation = QString::number(l.id);
        r.Location = l.location;
        r.IdTX = l.txid;
        return r;
    });
}

TDadosQrCode GerarQRCodeArmazenado(const TConfiguracaoPix &config, const TCobranca &cobranca, QString *erro)
{
    anotar(erro, {});
    if (cobranca.QR_IDLOCATION.isEmpty() || cobranca.QR_LOCATION.isEmpty())
        return {};
    TDadosQrCode r;
    r.idLocation = cobranca.QR_IDLOCATION;
    r.Location = cobranca.QR_LOCATION;
    r.IdTX = cobranca.QR_TXID;
    const BrCodeResultado qr = brCodeDinamico({config.RecebedorNome, config.RecebedorCidade, config.RecebedorCEP, 0},
                                              cobranca.QR_LOCATION, cobranca.QR_TXID, 0);
    if (!qr.ok()) {
        anotar(erro, qr.erro);
        return {};
    }
    r.QrCode = qr.payload;
    return r;
}

} // namespace zepra::pix
