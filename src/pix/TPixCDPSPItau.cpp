/*
 * Signs in to the provider with OAuth client credentials, gives requests their provider-specific
 * headers and TLS identity, and requests or renews the client certificate. Autenticar fills the
 * token state inherited from the base class, and the header and certificate code reads it back.
 * Both certificate calls build a signing request from the registered data and the private key,
 * then send it through postarCertificado. ConfigurarAutenticacao has to run before a transmission,
 * because it decides which identity the shared transport presents for that address.
 */
#include "TPixCDPSPItau.h"

#include "src/pix/PixCsr.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>

namespace zepra::pix {

TPixCDPSPItau::TPixCDPSPItau(const PixItauSettings &settings) : fSettings(settings)
{
    Http().setCaFile(settings.arquivoCA);
    Http().setLocalHttpAllowed(settings.permitirHttpLocal);
}

QString TPixCDPSPItau::ObterURLAmbiente(TACBrPixCDAmbiente a) const
{
    switch (a) {
    case TACBrPixCDAmbiente::ambProducao:
        return fSettings.urlPixProducao;
    case TACBrPixCDAmbiente::ambPreProducao:
        return fSettings.urlPixPreProducao;
    // The test case leaves the switch instead of returning, so a value outside the enumerators
    // also ends at the test address and never at production.
    case TACBrPixCDAmbiente::ambTeste:
        break;
    }
    return fSettings.urlPixTeste;
}

QString TPixCDPSPItau::urlToken() const
{
    switch (ambiente()) {
    case TACBrPixCDAmbiente::ambProducao:
        return fSettings.urlTokenProducao;
    case TACBrPixCDAmbiente::ambPreProducao:
        return fSettings.urlTokenPreProducao;
    case TACBrPixCDAmbiente::ambTeste:
        break;
    }
    return fSettings.urlTokenTeste;
}

QByteArray TPixCDPSPItau::correlationId() const
{
    // An ID set by the caller is repeated on every request until it is changed. With none set,
    // each call makes a new UUID, so the token request and the request that follows it carry
    // different IDs.
    return fxCorrelationID.isEmpty() ? QUuid::createUuid().toByteArray(QUuid::WithoutBraces)
                                     : fxCorrelationID.toUtf8();
}

void TPixCDPSPItau::Autenticar()
{
    // The old state is dropped before anything is sent, so a failure at any later step leaves the
    // object unauthenticated instead of holding a stale token.
    fpAutenticado = false;
    fpToken.clear();
    fpRefreshToken.clear();
    fpValidadeToken = {};

    const QString url = urlToken();
    // Both values are percent-encoded because the body is a form: a secret "a&b" goes as "a%26b",
    // where a bare "&" would start another field.
    const QByteArray corpo = "grant_type=client_credentials&client_id=" + QUrl::toPercentEncoding(ClientID())
                             + "&client_secret=" + QUrl::toPercentEncoding(ClientSecret());
    HttpHeaders headers{{"Content-Type", "application/x-www-form-urlencoded"},
                        {"Accept", "application/json"},
                        {"x-correlationID", correlationId()}};
    ConfigurarAutenticacao("POST", url);
    int resultCode = 0;
    QByteArray resposta;
    TransmitirHttp("POST", url, headers, corpo, resultCode, resposta);
    if (resultCode != 200)
        DispararExcecao(EACBrPixHttpException(
            QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3").arg(resultCode).arg(QStringLiteral("POST"), url)));

    // A body that is not a JSON object parses to an empty one, so it ends in the empty-token error
    // below and needs no check of its own.
    const QJsonObject o = QJsonDocument::fromJson(resposta).object();
    fpToken = o.value(QStringLiteral("access_token")).toString();
    fpRefreshToken = o.value(QStringLiteral("refresh_token")).toString();
    // A missing or non-numeric expires_in reads as 0, which makes the token expire at the moment
    // it arrives.
    const qint64 segundos = qint64(o.value(QStringLiteral("expires_in")).toDouble());
    if (fpToken.trimmed().isEmpty())
        DispararExcecao(EACBrPixException(QStringLiteral("Erro de Autenticação")));
    // Counted from agora(), so a replaced clock governs this too: 300 seconds received at 10:00:00
    // give 10:05:00.
    fpValidadeToken = agora().addSecs(segundos);
    fpAutenticado = true;
    RegistrarLog(QStringLiteral("  Token válido até %1").arg(fpValidadeToken.toString(Qt::ISODate)), 2);
}

void TPixCDPSPItau::ConfigurarHeaders(HttpHeaders &headers, const QByteArray &metodo, const QString &url)
{
    TPixCDPSP::ConfigurarHeaders(headers, metodo, url);
    headers.append(qMakePair(QByteArray("x-correlationID"), QByteArray(correlationId())));
    // The test environment takes the token in this header as well; before the first authentication
    // there is none and the header is left out.
    if (ambiente() == TACBrPixCDAmbiente::ambTeste && !fpToken.isEmpty())
        headers.append(qMakePair(QByteArray("x-sandbox-token"), QByteArray(fpToken.toUtf8())));
}

void TPixCDPSPItau::ConfigurarQueryParameters(const QByteArray &metodo, const QString &url)
{
    TPixCDPSP::ConfigurarQueryParameters(metodo, url);
    // Appended after the base class has set its own parameters. The environment is not checked:
    // the code goes out for as long as it is set.
    if (!fSandboxStatusCode.isEmpty())
        URLQueryParams().append({QStringLiteral("status_code"), fSandboxStatusCode});
}

void TPixCDPSPItau::ConfigurarAutenticacao(const QByteArray &, const QString &url)
{
    // A PFX wins in every environment. The PEM pair is used only in production, and not for
    // addresses containing "/solicitacao" in any letter case; whatever remains goes without a
    // client identity.
    Identidade quer = Identidade::Nenhuma;
    if (temPFX())
        quer = Identidade::PFX;
    else if (ambiente() == TACBrPixCDAmbiente::ambProducao && temCertificado()
             && !url.contains(QLatin1String("/solicitacao"), Qt::CaseInsensitive))
        quer = Identidade::Certificado;
    // While the kind stays the same, the transport keeps the identity it was given earlier.
    if (quer == fIdentidade)
        return;
    fIdentidade = quer;
    switch (quer) {
    case Identidade::PFX:
        Http().setClientIdentity(identidadePFX());
        break;
    case Identidade::Certificado:
        Http().setClientIdentity(identidadeCertificado());
        break;
    case Identidade::Nenhuma:
        Http().clearClientIdentity();
        break;
    }
}

QByteArray TPixCDPSPItau::chavePrivadaPem()
{
    // A configured file that cannot be opened raises; it does not fall through to the text or the
    // event.
    if (!ArqChavePrivada.isEmpty()) {
        QFile f(ArqChavePrivada);
        if (!f.open(QIODevice::ReadOnly))
            DispararExcecao(EACBrPixException(
                QStringLiteral("Arquivo de Chave Privada não encontrado: %1").arg(ArqChavePrivada)));
        return f.readAll();
    }
    // Text made only of blanks counts as absent, so the event still gets its chance to supply the
    // key.
    if (!ChavePrivada.trimmed().isEmpty())
        return ChavePrivada;
    QByteArray chave;
    if (fQuandoNecessitarCredenciais)
        fQuandoNecessitarCredenciais(TCredencial::ChavePrivada, chave);
    if (chave.trimmed().isEmpty())
        DispararExcecao(EACBrPixException(QStringLiteral("Chave Privada não informada")));
    return chave;
}

QString TPixCDPSPItau::GerarCertificadoCSR()
{
    TPixCDLoc &pix = pixCD();
    // Each value is paired with its property name so that the error can tell the user which one to
    // fill in. The first blank one stops the call, before the private key is read.
    const struct {
        QString valor;
        const char *propriedade;
    } exigidas[] = {
        {ClientID(), "ClientID"},
        {pix.Recebedor().Nome, "ACBrPixCD.Recebedor.Nome"},
        {pix.Recebedor().Cidade, "ACBrPixCD.Recebedor.Cidade"},
        {pix.Recebedor().UF, "ACBrPixCD.Recebedor.UF"},
        {pix.DadosAutomacao().NomeAplicacao, "ACBrPixCD.DadosAutomacao.NomeAplicacao"},
    };
    for (const auto &e : exigidas)
        if (e.valor.trimmed().isEmpty())
            DispararExcecao(EACBrPixException(
                QStringLiteral("Propriedade %1 não atribuida").arg(QLatin1String(e.propriedade))));

    QByteArray chave = chavePrivadaPem();
    QString erro;
    // The subject fields are matched by position, so their order here must follow the structure
    // that gerarCsr takes. The country is fixed as BR.
    const QByteArray csr = gerarCsr(chave,
                                    {ClientID(), pix.Recebedor().Nome, QStringLiteral("BR"), pix.Recebedor().UF,
                                     pix.Recebedor().Cidade, pix.DadosAutomacao().NomeAplicacao},
                                    &erro);
    chave.fill('\0');
    // An empty result is the failure signal, and erro then holds the text to raise.
    if (csr.isEmpty())
        DispararExcecao(EACBrPixException(erro));
    RegistrarLog(QStringLiteral("GerarCertificadoCSR: pedido gerado para %1").arg(ClientID()), 2);
    return QString::fromLatin1(csr);
}

QString TPixCDPSPItau::postarCertificado(const QString &url, const QString &csr, const HttpHeaders &headers)
{
    ConfigurarAutenticacao("POST", url);
    int resultCode = 0;
    QByteArray resposta;
    TransmitirHttp("POST", url, headers, csr.toUtf8(), resultCode, resposta);
    // Only 200 counts as success; any other code raises, so callers never receive an error body as
    // if it were a certificate.
    if (resultCode != 200)
        DispararExcecao(EACBrPixHttpException(
            QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3").arg(resultCode).arg(QStringLiteral("POST"), url)));
    return QString::fromUtf8(resposta);
}

QString TPixCDPSPItau::SolicitarCertificado(const QString &tokenTemporario)
{
    RegistrarLog(QStringLiteral("SolicitarCertificado"), 2);
    // Authenticating first gives the fallback below a fresh token. In the other environments the
    // token is the caller's, or the one left by an earlier authentication.
    if (ambiente() == TACBrPixCDAmbiente::ambTeste)
        Autenticar();
    const QString csr = GerarCertificadoCSR();
    const QString token = tokenTemporario.trimmed().isEmpty() ? fpToken : tokenTemporario.trimmed();
    // Built by hand and not through ConfigurarHeaders, so that Authorization carries the token
    // chosen above.
    const HttpHeaders headers{{"Content-Type", "text/plain"},
                              {"Authorization", "Bearer " + token.toUtf8()},
                              {"x-correlationID", correlationId()}};
    return postarCertificado(fSettings.urlSolicitarCertificado, csr, headers);
}

QString TPixCDPSPItau::RenovarCertificado()
{
    RegistrarLog(QStringLiteral("RenovarCertificado"), 2);
    // Must come before ConfigurarHeaders, which builds the headers from the authentication state.
    VerificarAutenticacao();
    const QString csr = GerarCertificadoCSR();
    const QString url = fSettings.urlRenovarCertificado;
    HttpHeaders headers{{"Content-Type", "text/plain"}};
    ConfigurarHeaders(headers, "POST", url);
    return postarCertificado(url, csr, headers);
}

} // namespace zepra::pix
