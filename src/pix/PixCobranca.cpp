/*
 * Carries out PIX charge and location operations through the Itaú provider and turns the answers
 * into QR code data or payment data. Each networked operation builds a component and a provider,
 * configures both, fills the endpoint's request record, makes the call and copies what it needs
 * from the endpoint's answer record before both objects go away. A provider call that returns
 * false leaves its explanation in the endpoint's Problema, while EACBrPixException is caught here
 * and its message handed to the caller. Two further operations build a code from stored location
 * data and attach no provider.
 */
#include "PixCobranca.h"

#include "src/pix/BrCode.h"
#include "src/pix/TACBrPixEndPointCob.h"
#include "src/pix/TACBrPixEndPointCobV.h"
#include "src/pix/TACBrPixEndPointLoc.h"
#include "src/pix/TPixCDPSPItau.h"

#include <QUuid>

#include <cmath>

namespace zepra::pix {

namespace {

// A double because CodigoBanco is one; 341 is exactly representable, so the direct comparison is
// reliable.
constexpr double kBancoItau = 341;

TACBrPixCDAmbiente ambiente(int valor)
{
    switch (valor) {
    case 1:
        return TACBrPixCDAmbiente::ambProducao;
    case 2:
        return TACBrPixCDAmbiente::ambPreProducao;
    // 0 and unknown values both end in the test environment, so a wrong setting cannot select
    // production.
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
    // Cleared first, so a message left in the caller's string by an earlier call is not taken for
    // this one. An empty record with an empty message is therefore possible, for instance when the
    // bank is not 341.
    anotar(erro, {});
    try {
        return chamada();
    } catch (const EACBrPixException &e) {
        // Only this exception type is turned into a message; others pass on to the caller.
        anotar(erro, e.mensagem());
    }
    return {};
}

QString mensagem(const TPixProblema &p)
{
    // Title "A" with detail "B" gives "A: B"; without a detail the title stands alone, with no
    // trailing colon.
    return p.title + (p.detail.isEmpty() ? QString() : QStringLiteral(": ") + p.detail);
}

// The debtor of a charge: only with a name, and then its document is
// required; up to 11 digits it is a CPF, beyond a CNPJ.
TPixDevedor devedor(const TCobranca &c)
{
    TPixDevedor d;
    const QString nome = c.CompradorNome.trimmed();
    if (nome.isEmpty())
        return d;
    QString digitos;
    // Punctuation is dropped before counting, so a formatted document of 11 digits goes to cpf and
    // one of 14 goes to cnpj.
    for (const QChar ch : c.CompradorDocumento)
        if (ch >= u'0' && ch <= u'9')
            digitos += ch;
    // Both creating operations call this inside executar and before their first request, so the
    // text reaches the caller as the error message and nothing is sent.
    if (digitos.isEmpty())
        throw EACBrPixException(QStringLiteral("Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ"));
    d.nome = nome;
    (digitos.size() < 12 ? d.cpf : d.cnpj) = digitos;
    return d;
}

// 10.12346 becomes 101234.6, rounds to 101235 and gives 10.1235. The JSON still carries two
// decimals, since valorPixTexto rounds again to "10.12".
double quatroCasas(double valor) { return std::round(valor * 10000.0) / 10000.0; }

// The answer for a charge just created: its own copy-and-paste text, or the
// dynamic code of its location.
TDadosQrCode qrDaCobranca(const TPixCDLoc &pix, const QString &copiaECola, const TPixLocationCompleta &loc,
                          const QString &location, const QString &txId)
{
    TDadosQrCode r;
    // The location inside "loc" wins over the charge's own one, which only immediate charges pass
    // in.
    r.Location = loc.location.isEmpty() ? location : loc.location;
    // An id of 0 means the answer had no location id; it becomes empty text, not "0".
    r.idLocation = loc.id > 0 ? QString::number(loc.id) : QString();
    r.QrCode = copiaECola.isEmpty() ? pix.GerarQRCodeDinamico(r.Location) : copiaECola;
    r.IdTX = txId;
    return r;
}

// Whether the charge exists and is still active; a failed consultation
// only means a new charge is made.
bool cobrancaAtiva(TACBrPixEndPointCob &ep, const QString &txId)
{
    try {
        // The order matters: CobCompleta holds this charge's answer only once the consultation has
        // succeeded.
        return ep.ConsultarCobrancaImediata(txId) && ep.CobCompleta().status == TPixStatusCobranca::stcATIVA;
    } catch (const EACBrPixException &) {
        return false; // already logged by the provider
    }
}

} // namespace

QString NovoTxId() { return QUuid::createUuid().toString(QUuid::Id128); }

// Receiver data, environment and timeout are set for whatever bank is configured; a false result
// means only that no provider was attached and psp was left untouched. The component receives a
// plain pointer, so psp must stay alive for as long as pix makes use of the provider.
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

bool ConfigurarPixCD(const TConfiguracaoPix &config, TPixCDLoc &pix, std::unique_ptr<TPixCDPSPItau> &psp,
                     const PixItauSettings &settings)
{
    if (!ConfigurarPixCDLoc(config, pix, psp, settings))
        return false;
    // The charge scopes are added to those the provider already has. The location operations call
    // ConfigurarPixCDLoc directly and so go without this addition.
    psp->setScopes(psp->Scopes() | scCobVWrite | scCobVRead);
    return true;
}

TDadosQrCode CriarCobrancaImediata(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                   const PixItauSettings &settings, QString *erro)
{
    return executar(erro, [&]() -> TDadosQrCode {
        TPixCDLoc pix;
        std::unique_ptr<TPixCDPSPItau> psp;
        if (!ConfigurarPixCD(config, pix, psp, settings))
            return {};
        TACBrPixEndPointCob &ep = psp->epCob();
        TPixCobSolicitada &s = ep.CobSolicitada();
        // The request record belongs to the endpoint and is filled in place; clearing it keeps out
        // any earlier values.
        s.Clear();
        s.chave = psp->ChavePIX();
        s.expiracao = cobranca.TempoExpiracao;
        s.devedor = devedor(cobranca);
        s.valorOriginal = quatroCasas(cobranca.ValorOriginal);
        s.modalidadeAlteracao = cobranca.AlterarValor;

        // A blank QR_TXID skips the consultation. The request record filled above is not used by
        // this branch, but must be ready in case a new charge is made below.
        if (!cobranca.QR_TXID.trimmed().isEmpty() && cobrancaAtiva(ep, cobranca.QR_TXID.trimmed())) {
            // No error pointer is passed, so a failure here stays silent: an empty QrCode, as with
            // an unknown QR_LOCATION, simply leads on to a new charge.
            const TDadosQrCode r = GerarQRCodeCobranca(config, cobranca);
            if (!r.QrCode.isEmpty())
                return r;
        }
        const QString txId = NovoTxId();
        // A false result is a refusal described by Problema; thrown errors take the other way,
        // through executar.
        if (!ep.CriarCobrancaImediata(txId)) {
            anotar(erro, mensagem(ep.Problema()));
            return {};
        }
        // This reference points into the endpoint, reached through psp, so the result is built as
        // a separate record before the lambda ends.
        const TPixCobCompleta &c = ep.CobCompleta();
        return qrDaCobranca(pix, c.pixCopiaECola, c.loc, c.location, txId);
    });
}

TDadosQrCode CriarCobrancaVencimento(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                     const PixItauSettings &settings, QString *erro)
{
    return executar(erro, [&]() -> TDadosQrCode {
        TPixCDLoc pix;
        std::unique_ptr<TPixCDPSPItau> psp;
        if (!ConfigurarPixCD(config, pix, psp, settings))
            return {};
        TACBrPixEndPointCobV &ep = psp->epCobV();
        TPixCobVSolicitada &s = ep.CobVSolicitada();
        s.Clear();
        s.chave = psp->ChavePIX();
        s.dataDeVencimento = cobranca.Vencimento;
        s.validadeAposVencimento = cobranca.DiasPagarAposVenc;
        s.devedor = devedor(cobranca);
        s.valor.original = quatroCasas(cobranca.ValorOriginal);
        s.valor.multa = {cobranca.MultaModaliade, cobranca.MultaValorPerc};
        s.valor.juros = {cobranca.JurosModaliade, cobranca.JurosValorPerc};
        s.valor.desconto.modalidade = cobranca.DescontoModaliade;
        // Modalities 1 and 2 need a date, so the discount becomes a single entry that holds until
        // the due date itself. For the others TPixDesconto::toJson sends valorPerc, so the value
        // has to go there instead.
        if (cobranca.DescontoModaliade == 1 || cobranca.DescontoModaliade == 2)
            s.valor.desconto.descontoDataFixa = {{cobranca.Vencimento, cobranca.DescontoValorPerc}};
        else
            s.valor.desconto.valorPerc = cobranca.DescontoValorPerc;

        const QString txId = NovoTxId();
        if (!ep.CriarCobranca(txId)) {
            anotar(erro, mensagem(ep.Problema()));
            return {};
        }
        const TPixCobVCompleta &c = ep.CobVCompleta();
        // TPixCobVCompleta has no location of its own, hence the empty argument; only "loc" can
        // supply one.
        return qrDaCobranca(pix, c.pixCopiaECola, c.loc, {}, txId);
    });
}

bool CancelarCobrancaVencimento(const TConfiguracaoPix &config, const TCobranca &cobranca,
                                const PixItauSettings &settings, QString *erro)
{
    anotar(erro, {});
    // Checked before any configuration, so a charge without an id counts as cancelled even for a
    // bank with no provider.
    if (cobranca.QR_TXID.trimmed().isEmpty())
        return true;
    try {
        TPixCDLoc pix;
        std::unique_ptr<TPixCDPSPItau> psp;
        if (!ConfigurarPixCD(config, pix, psp, settings))
            return false;
        TACBrPixEndPointCobV &ep = psp->epCobV();
        // The revision carries the status alone, sent as REMOVIDA_PELO_USUARIO_RECEBEDOR; amounts
        // and dates are not part of it.
        ep.CobVRevisada().Clear();
        ep.CobVRevisada().status = TPixStatusCobranca::stcREMOVIDA_PELO_USUARIO_RECEBEDOR;
        if (ep.RevisarCobranca(cobranca.QR_TXID.trimmed()))
            return true;
        anotar(erro, mensagem(ep.Problema()));
    } catch (const EACBrPixException &e) {
        anotar(erro, e.mensagem());
    }
    return false;
}

bool ConsultarCobrancaImediata(const TConfiguracaoPix &config, const TCobranca &cobranca, TDadosPagamento &pagamento,
                               const PixItauSettings &settings, QString *erro)
{
    anotar(erro, {});
    // Reset before anything can fail, so the early returns below never hand back the payment of a
    // previous call.
    pagamento = {};
    if (cobranca.QR_TXID.trimmed().isEmpty())
        return true;
    try {
        TPixCDLoc pix;
        std::unique_ptr<TPixCDPSPItau> psp;
        if (!ConfigurarPixCD(config, pix, psp, settings))
            return false;
        TACBrPixEndPointCob &ep = psp->epCob();
        if (!ep.ConsultarCobrancaImediata(cobranca.QR_TXID.trimmed())) {
            anotar(erro, mensagem(ep.Problema()));
            return false;
        }
        const TPixCobCompleta &c = ep.CobCompleta();
        // Status and raw answer are given for a charge in whatever state, so callers can tell an
        // active charge from a removed one.
        pagamento.Status = c.status;
        pagamento.Retorno = c.AsJSON();
        // Payment details need both a concluded status and at least one received PIX, since
        // first() requires a list that is not empty. Only the first payment is copied; any further
        // ones can be seen in Retorno.
        if (c.status == TPixStatusCobranca::stcCONCLUIDA && !c.pix.isEmpty()) {
            const TPixRecebido &primeiro = c.pix.first();
            pagamento.Valor = primeiro.valor;
            pagamento.endToEndId = primeiro.endToEndId;
            pagamento.DataHora = primeiro.horario.toLocalTime();
        }
        return true;
    } catch (const EACBrPixException &e) {
        anotar(erro, e.mensagem());
    }
    // Reached only after an exception, and drops whatever was filled in before it was thrown.
    pagamento = {};
    return false;
}

TDadosQrCode GerarQRCodeCobranca(const TConfiguracaoPix &config, const TCobranca &cobranca, QString *erro)
{
    anotar(erro, {});
    if (cobranca.QR_TXID.isEmpty() || cobranca.QR_LOCATION.isEmpty())
        return {};
    TDadosQrCode r;
    r.idLocation = cobranca.QR_IDLOCATION;
    r.Location = cobranca.QR_LOCATION;
    r.IdTX = cobranca.QR_TXID;
    // Only the receiver data is needed to build the code, so no provider is attached and the bank
    // number plays no part.
    TPixCDLoc pix;
    pix.Recebedor().Nome = config.RecebedorNome;
    pix.Recebedor().CEP = config.RecebedorCEP;
    pix.Recebedor().Cidade = config.RecebedorCidade;
    pix.Recebedor().UF = config.RecebedorUF;
    try {
        r.QrCode = pix.GerarQRCodeDinamico(cobranca.QR_LOCATION, cobranca.QR_TXID);
    } catch (const EACBrPixException &e) {
        // The record still goes back with its ids and location, so QrCode is the member that tells
        // whether a code was made; CriarCobrancaImediata tests exactly that.
        anotar(erro, e.mensagem());
    }
    return r;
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
            anotar(erro, mensagem(loc.Problema()));
            return {};
        }
        const TPixLocationCompleta &l = loc.LocCompleta();
        TDadosQrCode r;
        // As with charges, the provider's own copy-and-paste text is preferred and a code is built
        // from the location only when it is empty.
        r.QrCode = loc.CopiaECola().isEmpty() ? pix.GerarQRCodeDinamico(l.location) : loc.CopiaECola();
        r.idLocation = QString::number(l.id);
        r.Location = l.location;
        // Taken from the answer, not from the id generated for the request.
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
        // Here the code is always built from the location returned by the consultation.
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
    // The stored location id is required here, whereas GerarQRCodeCobranca requires the
    // transaction id; QR_TXID may be empty.
    if (cobranca.QR_IDLOCATION.isEmpty() || cobranca.QR_LOCATION.isEmpty())
        return {};
    TDadosQrCode r;
    r.idLocation = cobranca.QR_IDLOCATION;
    r.Location = cobranca.QR_LOCATION;
    r.IdTX = cobranca.QR_TXID;
    const BrCodeResultado qr = brCodeDinamico({config.RecebedorNome, config.RecebedorCidade, config.RecebedorCEP, 0},
                                              cobranca.QR_LOCATION, cobranca.QR_TXID, 0);
    // This generator reports failure in its result instead of throwing, and a failure discards the
    // ids already copied into r.
    if (!qr.ok()) {
        anotar(erro, qr.erro);
        return {};
    }
    r.QrCode = qr.payload;
    return r;
}

} // namespace zepra::pix
