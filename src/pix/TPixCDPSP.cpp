/*
 * Runs the provider's side of each call: authentication, URL building, sending, logging and error
 * handling. The expected order is PrepararHTTP, then path and query parameters, then
 * AcessarEndPoint, and TratarRetornoComErro for an unexpected status. AcessarEndPoint
 * authenticates when needed, builds the URL, uses up the parameters and hands over to
 * TransmitirHttp. Settings such as time-out, proxy and environment come from the attached
 * component, so a call without one raises. The certificate variant adds a TLS identity and its
 * secrets.
 */
#include "TPixCDPSP.h"

#include "src/pix/TACBrPixEndPointCob.h"
#include "src/pix/TACBrPixEndPointCobV.h"
#include "src/pix/TACBrPixEndPointLoc.h"

#include <QUrl>

namespace zepra::pix {

// XORs the UTF-8 bytes with the top byte of a 64-bit sequence started from m_chave, which is
// derived from the current time. The bytes can be read back only with the key stored beside them,
// so both change together.
void TextoEmbaralhado::set(const QString &texto)
{
    m_dados.fill('\0');
    m_chave = quint64(QDateTime::currentMSecsSinceEpoch()) * 6364136223846793005ULL + 1442695040888963407ULL;
    m_dados = texto.toUtf8();
    quint64 k = m_chave;
    for (char &c : m_dados) {
        k = k * 6364136223846793005ULL + 1442695040888963407ULL;
        c = char(c ^ char(k >> 56));
    }
}

QString TextoEmbaralhado::get() const
{
    QByteArray claro = m_dados;
    // Restarts the sequence from the same key; XOR with the same bytes restores the text. The step
    // and shift must stay identical to those in set.
    quint64 k = m_chave;
    for (char &c : claro) {
        k = k * 6364136223846793005ULL + 1442695040888963407ULL;
        c = char(c ^ char(k >> 56));
    }
    const QString texto = QString::fromUtf8(claro);
    claro.fill('\0');
    return texto;
}

// The endpoints keep a pointer to this object, so it has to stay at the same address while they
// live.
TPixCDPSP::TPixCDPSP()
    : fepLoc(std::make_unique<TACBrPixEndPointLoc>(this)), fepCob(std::make_unique<TACBrPixEndPointCob>(this)),
      fepCobV(std::make_unique<TACBrPixEndPointCobV>(this)), fHttpSend(std::make_unique<HttpTransport>())
{
}

TPixCDPSP::~TPixCDPSP()
{
    // The check leaves alone a component that already points to another provider.
    if (fPixCD && fPixCD->PSP() == this)
        fPixCD->setPSP(nullptr);
}

void TPixCDPSP::setChavePIX(const QString &chave)
{
    fChavePIX = chave.trimmed();
    // The key type is derived from the trimmed key, so the two are set together.
    fTipoChave = detectarTipoChave(fChavePIX);
}

void TPixCDPSP::setClientID(const QString &id)
{
    // An unchanged id keeps the session; a new one makes the next call authenticate again.
    if (id == fClientID.get())
        return;
    fClientID.set(id);
    fpAutenticado = false;
}

void TPixCDPSP::setClientSecret(const QString &segredo)
{
    if (segredo == fClientSecret.get())
        return;
    fClientSecret.set(segredo);
    fpAutenticado = false;
}

// Drops the whole session, tokens and pending parameters included. setAmbiente relies on it when
// the environment changes.
void TPixCDPSP::Clear()
{
    fpAutenticado = false;
    fpAutenticouManual = false;
    fpToken.clear();
    fpRefreshToken.clear();
    fpValidadeToken = {};
    PrepararHTTP();
}

void TPixCDPSP::Autenticar()
{
    // A provider without OAuth is authenticated by its TLS identity alone.
    fpAutenticado = true;
}

void TPixCDPSP::VerificarValidadeToken()
{
    // An invalid date means no known expiry, so such a token is not renewed here.
    if (fpValidadeToken.isValid() && agora() > fpValidadeToken) {
        RegistrarLog(QStringLiteral("Token expirado, renovando"), 2);
        RenovarToken();
    }
}

void TPixCDPSP::RenovarToken()
{
    // Runs only the after-authentication callback; the before callback belongs to the first
    // authentication in VerificarAutenticacao.
    Autenticar();
    if (fpOnDepoisAutenticar)
        fpOnDepoisAutenticar();
}

void TPixCDPSP::VerificarAutenticacao()
{
    if (!fpAutenticado) {
        if (fpOnAntesAutenticar)
            fpOnAntesAutenticar();
        Autenticar();
        fpAutenticouManual = false;
        if (fpOnDepoisAutenticar)
            fpOnDepoisAutenticar();
    }
    // Runs even when already authenticated, because a token can expire between calls.
    VerificarValidadeToken();
}

// RegistrarLog replaces these exact values in each line, which catches secrets that the name
// patterns miss.
QStringList TPixCDPSP::segredosEmUso() const
{
    return {fClientSecret.get(), fpToken, fpRefreshToken};
}

TPixCDLoc &TPixCDPSP::pixCD() const
{
    if (!fPixCD)
        throw EACBrPixException(QStringLiteral("Componente ACBrPixCD não atribuido"));
    return *fPixCD;
}

TACBrPixCDAmbiente TPixCDPSP::ambiente() const { return pixCD().Ambiente(); }

void TPixCDPSP::RegistrarLog(const QString &linha, int nivel) const
{
    if (fPixCD)
        fPixCD->RegistrarLog(linha, nivel);
}

void TPixCDPSP::DispararExcecao(const EACBrPixException &e) const
{
    RegistrarLog(QStringLiteral("%1: %2").arg(QLatin1String(e.className()), e.mensagem()));
    // Throws by concrete type, since throwing the base reference would slice an HTTP error down to
    // EACBrPixException. A further subclass would need its own branch here to keep its type.
    if (dynamic_cast<const EACBrPixHttpException *>(&e))
        throw EACBrPixHttpException(e.mensagem());
    throw EACBrPixException(e.mensagem());
}

void TPixCDPSP::PrepararHTTP()
{
    fURLPathParams.clear();
    fURLQueryParams.clear();
    fHttpRespStream.clear();
}

void TPixCDPSP::ConfigurarHeaders(HttpHeaders &headers, const QByteArray &, const QString &)
{
    headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    // An empty token sends no Authorization header, which suits authentication by TLS identity
    // alone.
    if (!fpToken.isEmpty())
        headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer " + fpToken.toUtf8())));
}

void TPixCDPSP::ConfigurarQueryParameters(const QByteArray &, const QString &) {}

void TPixCDPSP::ConfigurarAutenticacao(const QByteArray &, const QString &) {}

QString TPixCDPSP::CalcularURLEndPoint(const QString &endPoint) const
{
    QString url = ObterURLAmbiente(ambiente());
    // Trailing slashes go because endPoint brings its own: a base ending in "/v2/" with "/cob"
    // gives "/v2/cob".
    while (url.endsWith(u'/'))
        url.chop(1);
    url += endPoint;
    // Each parameter is encoded as one segment, so a slash inside it becomes %2F and cannot split
    // the path. "a b" with revisao 2 gives "/cob/a%20b?revisao=2".
    for (const QString &p : fURLPathParams)
        url += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(p));
    QStringList query;
    for (const auto &[nome, valor] : fURLQueryParams)
        query << QString::fromLatin1(QUrl::toPercentEncoding(nome)) + u'='
                     + QString::fromLatin1(QUrl::toPercentEncoding(valor));
    if (!query.isEmpty())
        url += u'?' + query.join(u'&');
    return url;
}

void TPixCDPSP::AcessarEndPoint(const QByteArray &metodo, const QString &endPoint, const QByteArray &corpo,
                                const QByteArray &contentType, int &resultCode, QByteArray &respostaHttp)
{
    // Comes first because it may change the token that ConfigurarHeaders sends.
    VerificarAutenticacao();
    // Has to precede the URL, which is built from the query list.
    ConfigurarQueryParameters(metodo, endPoint);
    const QString url = CalcularURLEndPoint(endPoint);
    // The URL now holds the parameters; clearing them keeps them out of the next call.
    fURLPathParams.clear();
    fURLQueryParams.clear();
    if (fpQuandoAcessarEndPoint)
        fpQuandoAcessarEndPoint(url);
    RegistrarLog(QStringLiteral("AcessarEndPoint( %1; %2 )").arg(QString::fromLatin1(metodo), url), 3);

    HttpHeaders headers;
    if (!contentType.isEmpty())
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(contentType)));
    ConfigurarHeaders(headers, metodo, url);
    ConfigurarAutenticacao(metodo, url);
    TransmitirHttp(metodo, url, headers, corpo, resultCode, respostaHttp);
    if (fpQuandoReceberRespostaEndPoint)
        fpQuandoReceberRespostaEndPoint(resultCode);
}

// Method, URL, headers and body are taken by value, so the callback can rewrite them for this
// request without touching the caller's.
void TPixCDPSP::TransmitirHttp(QByteArray metodo, QString url, HttpHeaders headers, QByteArray corpo,
                               int &resultCode, QByteArray &respostaHttp)
{
    if (fQuandoTransmitirHttp) {
        // Copies from before the callback, kept only to log what it changed.
        const QString urlAntes = url;
        const QByteArray metodoAntes = metodo;
        const QByteArray corpoAntes = corpo;
        fQuandoTransmitirHttp(url, metodo, corpo);
        if (url != urlAntes)
            RegistrarLog(QStringLiteral("URL alterada por QuandoTransmitirHttp: %1").arg(url), 2);
        if (metodo != metodoAntes)
            RegistrarLog(QStringLiteral("Método alterado por QuandoTransmitirHttp: %1").arg(QString::fromLatin1(metodo)),
                         2);
        if (corpo != corpoAntes)
            RegistrarLog(QStringLiteral("Corpo alterado por QuandoTransmitirHttp: %1").arg(QString::fromUtf8(corpo)), 2);
    }

    RegistrarLog(QStringLiteral("TransmitirHttp( %1; %2 )").arg(QString::fromLatin1(metodo), url), 2);
    // The level test saves building the header text when the line would be dropped anyway.
    if (pixCD().NivelLog() >= 3) {
        QStringList linhas;
        for (const auto &[nome, valor] : headers)
            linhas << QString::fromUtf8(nome + ": " + valor);
        RegistrarLog(QStringLiteral("  Req.Headers:\n") + linhas.join(u'\n'), 3);
    }
    if (!corpo.isEmpty())
        RegistrarLog(QStringLiteral("  Req.Body:\n") + QString::fromUtf8(corpo), 4);

    // Recorded after the callback, so error messages name the request as it was really sent.
    fUltimoMetodo = QString::fromLatin1(metodo);
    fUltimaURL = url;
    fHttpSend->setTimeoutMs(pixCD().TimeOut());
    fHttpSend->setProxy(pixCD().Proxy());
    const HttpResponse resposta = fHttpSend->send({metodo, url, headers, corpo});
    // A transport failure raises here, before resultCode and respostaHttp are touched.
    if (!resposta.ok())
        DispararExcecao(EACBrPixHttpException(resposta.error));
    if (resposta.redirects > 0)
        RegistrarLog(QStringLiteral("  Redirecionado %1 vez(es) para %2").arg(resposta.redirects).arg(resposta.url), 3);

    resultCode = resposta.status;
    respostaHttp = resposta.body;
    if (fQuandoReceberRespostaHttp) {
        const int codigoAntes = resultCode;
        const QByteArray respostaAntes = respostaHttp;
        // The callback may replace status and body, and the values it leaves drive the 401 check
        // and the caller's comparison.
        fQuandoReceberRespostaHttp(url, metodo, resultCode, respostaHttp);
        if (resultCode != codigoAntes)
            RegistrarLog(QStringLiteral("ResultCode alterado por QuandoReceberRespostaHttp: %1").arg(resultCode), 2);
        if (respostaHttp != respostaAntes)
            RegistrarLog(QStringLiteral("Resposta alterada por QuandoReceberRespostaHttp: %1")
                             .arg(QString::fromUtf8(respostaHttp)),
                         2);
    }
    fHttpRespStream = respostaHttp;
    RegistrarLog(QStringLiteral("  ResultCode: %1").arg(resultCode), 2);
    if (!respostaHttp.isEmpty())
        RegistrarLog(QStringLiteral("  Resp.Body:\n") + QString::fromUtf8(respostaHttp), 4);

    if (resultCode == 401) {
        // The server no longer takes our token: authenticate on the next call.
        RegistrarLog(QStringLiteral("  Não autorizado, a autenticação será refeita"), 2);
        // This call still returns 401 to its caller and nothing is resent; clearing the flag makes
        // the next AcessarEndPoint authenticate.
        fpAutenticado = false;
        fpToken.clear();
        fpValidadeToken = {};
    }
}

void TPixCDPSP::TratarRetornoComErro(int resultCode, const QByteArray &respostaHttp, TPixProblema &problema)
{
    problema.readJson(respostaHttp);
    // A body that is not a JSON object, or has no type, title or detail, says nothing useful, so
    // the HTTP status is raised instead.
    if (problema.IsEmpty())
        DispararExcecao(EACBrPixHttpException(
            QStringLiteral("Erro HTTP: %1, Metodo: %2, URL: %3").arg(resultCode).arg(fUltimoMetodo, fUltimaURL)));
    // A body without its own status takes the HTTP one, such as 404.
    if (problema.status == 0)
        problema.status = resultCode;
    RegistrarLog(QStringLiteral("Problema: %1 - %2 - %3")
                     .arg(problema.status)
                     .arg(problema.title, problema.detail),
                 2);
}

TPixCDPSPCertificado::~TPixCDPSPCertificado()
{
    ChavePrivada.fill('\0');
    SenhaPFX.fill('\0');
}

// Adds the key and the PFX password to the base list, so the log blanks them too.
QStringList TPixCDPSPCertificado::segredosEmUso() const
{
    QStringList s = TPixCDPSP::segredosEmUso();
    s << QString::fromUtf8(ChavePrivada).trimmed() << QString::fromUtf8(SenhaPFX);
    return s;
}

ClientIdentity TPixCDPSPCertificado::identidadePFX() const
{
    ClientIdentity i;
    i.pfxFile = ArqPFX;
    i.pfx = PFX;
    i.pfxPassword = SenhaPFX;
    return i;
}

ClientIdentity TPixCDPSPCertificado::identidadeCertificado() const
{
    ClientIdentity i;
    // Contents held in memory win over a file: the path is passed only when the matching PEM is
    // empty. Certificate and key are decided separately, so one may come from memory and the other
    // from disk.
    i.certificateFile = Certificado.isEmpty() ? ArqCertificado : QString();
    i.certificatePem = Certificado;
    i.privateKeyFile = ChavePrivada.isEmpty() ? ArqChavePrivada : QString();
    i.privateKeyPem = ChavePrivada;
    return i;
}

} // namespace zepra::pix
