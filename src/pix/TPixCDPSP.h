#pragma once

#include "src/pix/BrCode.h"
#include "src/pix/HttpTransport.h"
#include "src/pix/PixErrors.h"
#include "src/pix/PixSchemas.h"
#include "src/pix/TPixCDLoc.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

namespace zepra::pix {

class TACBrPixEndPointCob;
class TACBrPixEndPointCobV;
class TACBrPixEndPointLoc;

enum class TACBrPIXAPIVersion {
    verNenhuma, verProprio, ver200, ver210, ver211, ver212, ver220, ver221, ver222, ver230, ver250, ver260, ver261,
    ver262
};

enum TACBrPSPScope : unsigned {
    scCobWrite = 1u << 0, scCobRead = 1u << 1, scCobVWrite = 1u << 2, scCobVRead = 1u << 3,
    scLoteCobVWrite = 1u << 4, scLoteCobVRead = 1u << 5, scPixWrite = 1u << 6, scPixRead = 1u << 7,
    scWebhookWrite = 1u << 8, scWebhookRead = 1u << 9, scPayloadLocationWrite = 1u << 10,
    scPayloadLocationRead = 1u << 11
};
using TACBrPSPScopes = unsigned;

// A credential held scrambled in memory, with a key taken from the moment
// it was assigned, so that a memory dump does not show it as text.
class TextoEmbaralhado {
public:
    void set(const QString &texto);
    QString get() const;
    ~TextoEmbaralhado() { m_dados.fill('\0'); }

private:
    QByteArray m_dados;
    quint64 m_chave = 0;
};

// The provider base: authentication state, request building, the HTTP
// events and the error handling every endpoint call goes through.
class TPixCDPSP {
public:
    // May rewrite the request before it goes and the answer when it comes.
    using TQuandoTransmitirHttp = std::function<void(QString &url, QByteArray &metodo, QByteArray &corpo)>;
    using TQuandoReceberRespostaHttp =
        std::function<void(const QString &url, const QByteArray &metodo, int &resultCode, QByteArray &resposta)>;
    using TEventoAutenticacao = std::function<void()>;
    using TRelogio = std::function<QDateTime()>;

    TPixCDPSP();
    virtual ~TPixCDPSP();
    TPixCDPSP(const TPixCDPSP &) = delete;
    TPixCDPSP &operator=(const TPixCDPSP &) = delete;

    TACBrPIXAPIVersion APIVersion() const { return fAPIVersion; }
    void setAPIVersion(TACBrPIXAPIVersion v) { fAPIVersion = v; }
    QString ChavePIX() const { return fChavePIX; }
    void setChavePIX(const QString &chave);
    TACBrPSPScopes Scopes() const { return fScopes; }
    void setScopes(TACBrPSPScopes s) { fScopes = s; }
    QStringList &URLPathParams() { return fURLPathParams; }
    QList<QPair<QString, QString>> &URLQueryParams() { return fURLQueryParams; }
    void setQuandoTransmitirHttp(TQuandoTransmitirHttp ev) { fQuandoTransmitirHttp = std::move(ev); }
    void setQuandoReceberRespostaHttp(TQuandoReceberRespostaHttp ev) { fQuandoReceberRespostaHttp = std::move(ev); }
    QString ClientID() const { return fClientID.get(); }
    void setClientID(const QString &id);
    QString ClientSecret() const { return fClientSecret.get(); }
    void setClientSecret(const QString &segredo);
    TipoChave TipoDeChave() const { return fTipoChave; }
    TACBrPixEndPointLoc &epLoc() { return *fepLoc; }
    TACBrPixEndPointCob &epCob() { return *fepCob; }
    TACBrPixEndPointCobV &epCobV() { return *fepCobV; }
    TPixCDLoc *PixCD() const { return fPixCD; }
    void setPixCD(TPixCDLoc *pixCD) { fPixCD = pixCD; }
    HttpTransport &Http() { return *fHttpSend; }
    QByteArray RespostaHttp() const { return fHttpRespStream; }
    // Method and address of the last request sent, for error texts.
    QString UltimoMetodo() const { return fUltimoMetodo; }
    QString UltimaURL() const { return fUltimaURL; }

    bool Autenticado() const { return fpAutenticado; }
    QDateTime ValidadeToken() const { return fpValidadeToken; }
    void setOnAntesAutenticar(TEventoAutenticacao ev) { fpOnAntesAutenticar = std::move(ev); }
    void setOnDepoisAutenticar(TEventoAutenticacao ev) { fpOnDepoisAutenticar = std::move(ev); }
    // The time the token's validity is measured against (tests move it on).
    void setRelogio(TRelogio relogio) { fRelogio = std::move(relogio); }

    virtual void Clear();
    virtual void Autenticar();
    void VerificarValidadeToken();
    virtual void RenovarToken();
    void VerificarAutenticacao();

    // Everything that must not reach a log line; the component blanks them.
    virtual QStringList segredosEmUso() const;

    // One call of an endpoint; the path and query parameters set before it
    // are used and cleared.
    void AcessarEndPoint(const QByteArray &metodo, const QString &endPoint, const QByteArray &corpo,
                         const QByteArray &contentType, int &resultCode, QByteArray &respostaHttp);
    // For an answer that is not the expected one: a problem body fills the
    // problem object; anything else raises "Erro HTTP...".
    void TratarRetornoComErro(int resultCode, const QByteArray &respostaHttp, TPixProblema &problema);
    void PrepararHTTP();

    [[noreturn]] void DispararExcecao(const EACBrPixException &e) const;
    void RegistrarLog(const QString &linha, int nivel = 1) const;

protected:
    TPixCDLoc &pixCD() const;
    QDateTime agora() const { return fRelogio ? fRelogio() : QDateTime::currentDateTime(); }
    TACBrPixCDAmbiente ambiente() const;

    virtual QString ObterURLAmbiente(TACBrPixCDAmbiente ambiente) const = 0;
    virtual void ConfigurarHeaders(HttpHeaders &headers, const QByteArray &metodo, const QString &url);
    virtual void ConfigurarQueryParameters(const QByteArray &metodo, const QString &url);
    // Which client identity the TLS connection to the address presents.
    virtual void ConfigurarAutenticacao(const QByteArray &metodo, const QString &url);
    QString CalcularURLEndPoint(const QString &endPoint) const;
    // The request with the events applied, redirects followed and answers
    // logged; a transport failure raises.
    void TransmitirHttp(QByteArray metodo, QString url, HttpHeaders headers, QByteArray corpo, int &resultCode,
                        QByteArray &respostaHttp);

    bool fpIsBacen = true;
    bool fpAutenticado = false;
    bool fpAutenticouManual = false;
    QString fpToken;
    QString fpRefreshToken;
    QDateTime fpValidadeToken;
    std::function<void(const QString &url)> fpQuandoAcessarEndPoint;
    std::function<void(int resultCode)> fpQuandoReceberRespostaEndPoint;
    TEventoAutenticacao fpOnAntesAutenticar;
    TEventoAutenticacao fpOnDepoisAutenticar;

private:
    TACBrPIXAPIVersion fAPIVersion = TACBrPIXAPIVersion::ver262;
    QString fChavePIX;
    TACBrPSPScopes fScopes = scCobWrite | scCobRead | scPixWrite | scPixRead;
    QStringList fURLPathParams;
    QList<QPair<QString, QString>> fURLQueryParams;
    TQuandoReceberRespostaHttp fQuandoReceberRespostaHttp;
    TQuandoTransmitirHttp fQuandoTransmitirHttp;
    TextoEmbaralhado fClientID;
    TextoEmbaralhado fClientSecret;
    TipoChave fTipoChave = TipoChave::Nenhuma;
    std::unique_ptr<TACBrPixEndPointLoc> fepLoc;
    std::unique_ptr<TACBrPixEndPointCob> fepCob;
    std::unique_ptr<TACBrPixEndPointCobV> fepCobV;
    TPixCDLoc *fPixCD = nullptr;
    std::unique_ptr<HttpTransport> fHttpSend;
    QByteArray fHttpRespStream;
    TRelogio fRelogio;
    QString fUltimoMetodo;
    QString fUltimaURL;
};

// A provider that authenticates its TLS connections with a client
// certificate: PEM certificate and key (file or text) or a PFX.
class TPixCDPSPCertificado : public TPixCDPSP {
public:
    QString ArqCertificado;
    QByteArray Certificado;
    QString ArqChavePrivada;
    QByteArray ChavePrivada;
    QString ArqPFX;
    QByteArray PFX;
    QByteArray SenhaPFX;

    ~TPixCDPSPCertificado() override;
    QStringList segredosEmUso() const override;

protected:
    bool temPFX() const { return !ArqPFX.isEmpty() || !PFX.isEmpty(); }
    bool temCertificado() const
    {
        return (!ArqCertificado.isEmpty() || !Certificado.isEmpty())
               && (!ArqChavePrivada.isEmpty() || !ChavePrivada.isEmpty());
    }
    ClientIdentity identidadePFX() const;
    ClientIdentity identidadeCertificado() const;
};

} // namespace zepra::pix
