#pragma once

#include "src/pix/PixCob.h"
#include "src/pix/PixSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

namespace zepra::pix {

class TPixCDLoc;
class TPixCDPSPItau;

// Records of the PIX charge facade. Each operation builds its component and
// provider for one call and frees them, also on failure; errors come back
// as the empty record plus, when asked for, the message.

struct TConfiguracaoPix {
    QString ChavePIX;
    QString RecebedorNome;
    QString RecebedorCEP;
    QString RecebedorCidade;
    QString RecebedorUF;
    int Ambiente = 0; // 0 test, 1 production, 2 pre-production
    int TimeOut = 90000;
    double CodigoBanco = 0;
    QString ClientID;
    QString ClientSecret;
    QString ArqChavePrivada;
    QString ArqCertificado;
};

struct TCobranca {
    QString CompradorDocumento;
    QString CompradorNome;
    QDate Vencimento;
    int DiasPagarAposVenc = 0;
    double ValorOriginal = 0;
    int MultaModaliade = 0;
    double MultaValorPerc = 0;
    int JurosModaliade = 0;
    double JurosValorPerc = 0;
    int DescontoModaliade = 0;
    double DescontoValorPerc = 0;
    int TempoExpiracao = 0;
    bool AlterarValor = false;
    QString QR_TXID;
    QString QR_IDLOCATION;
    QString QR_LOCATION;
};

struct TDadosQrCode {
    QString idLocation;
    QString Location;
    QString QrCode;
    QString IdTX;

    bool operator==(const TDadosQrCode &) const = default;
};

using TStatusCobranca = TPixStatusCobranca;

struct TDadosPagamento {
    QString endToEndId;
    double Valor = 0;
    QDateTime DataHora;
    TStatusCobranca Status = TStatusCobranca::stcNENHUM;
    QString Retorno;
};

// A fresh transaction id: a GUID as 32 hexadecimal characters.
QString NovoTxId();

// Puts the configuration into the component; attaches an Itaú provider
// (owned by the caller through psp) only for bank 341.
bool ConfigurarPixCDLoc(const TConfiguracaoPix &config, TPixCDLoc &pix, std::unique_ptr<TPixCDPSPItau> &psp,
                        const PixItauSettings &settings);

// As ConfigurarPixCDLoc, for the charge operations.
bool ConfigurarPixCD(const TConfiguracaoPix &config, TPixCDLoc &pix, std::unique_ptr<TPixCDPSPItau> &psp,
                     const PixItauSettings &settings);

// Reuses the active charge QR_TXID when QR_LOCATION is known; otherwise
// creates a charge with a new TxId.
TDadosQrCode CriarCobrancaImediata(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                   const PixItauSettings &settings, QString *erro = nullptr);
// Always a new charge with a new TxId.
TDadosQrCode CriarCobrancaVencimento(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                     const PixItauSettings &settings, QString *erro = nullptr);
// True without a request when there is no QR_TXID.
bool CancelarCobrancaVencimento(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                const PixItauSettings &settings, QString *erro = nullptr);
// True without a request when there is no QR_TXID; pagamento is filled only
// by a successful consultation.
bool ConsultarCobrancaImediata(const TConfiguracaoPix &config, const TCobranca &cobranca, TDadosPagamento &pagamento,
                               const PixItauSettings &settings, QString *erro = nullptr);
// No network: the code of a charge created earlier (QR_TXID and QR_LOCATION).
TDadosQrCode GerarQRCodeCobranca(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                 QString *erro = nullptr);

TDadosQrCode CriarLocalizacao(const TConfiguracaoPix &config, const PixItauSettings &settings,
                              QString *erro = nullptr);
TDadosQrCode ConsultarLocalizacao(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                  const PixItauSettings &settings, QString *erro = nullptr);
// No network: the code of a location created earlier.
TDadosQrCode GerarQRCodeArmazenado(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                   QString *erro = nullptr);

} // namespace zepra::pix
