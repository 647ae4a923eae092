#pragma once

#include "src/pix/PixSettings.h"
#include "src/pix/TPixCDPSP.h"

namespace zepra::pix {

// The Itaú provider of the location client: OAuth client credentials, the
// bank's request headers and its client-certificate rule.
class TPixCDPSPItau : public TPixCDPSPCertificado {
public:
    enum class TCredencial { ChavePrivada, Certificado };
    using TQuandoNecessitarCredenciais = std::function<void(TCredencial tipo, QByteArray &valor)>;

    explicit TPixCDPSPItau(const PixItauSettings &settings);

    QString SandboxStatusCode() const { return fSandboxStatusCode; }
    void setSandboxStatusCode(const QString &codigo) { fSandboxStatusCode = codigo; }
    QString xCorrelationID() const { return fxCorrelationID; }
    void setxCorrelationID(const QString &id) { fxCorrelationID = id; }
    void setQuandoNecessitarCredenciais(TQuandoNecessitarCredenciais ev) { fQuandoNecessitarCredenciais = std::move(ev); }
    const PixItauSettings &Settings() const { return fSettings; }

    void Autenticar() override;

    // The certificate signing request for the client ID, signed with the
    // private key (file, else text, else QuandoNecessitarCredenciais).
    QString GerarCertificadoCSR();
    // Sends a new request to the bank with the temporary token (or, when
    // empty, the current one) and answers the certificate it issues.
    QString SolicitarCertificado(const QString &tokenTemporario);
    // The same for a renewal, under the usual authentication.
    QString RenovarCertificado();

protected:
    QString ObterURLAmbiente(TACBrPixCDAmbiente ambiente) const override;
    void ConfigurarHeaders(HttpHeaders &headers, const QByteArray &metodo, const QString &url) override;
    void ConfigurarQueryParameters(const QByteArray &metodo, const QString &url) override;
    void ConfigurarAutenticacao(const QByteArray &metodo, const QString &url) override;

private:
    QString urlToken() const;
    QByteArray correlationId() const;
    QByteArray chavePrivadaPem();
    QString postarCertificado(const QString &url, const QString &csr, const HttpHeaders &headers);

    QString fSandboxStatusCode;
    QString fxCorrelationID;
    TQuandoNecessitarCredenciais fQuandoNecessitarCredenciais;
    PixItauSettings fSettings;
    enum class Identidade { Nenhuma, PFX, Certificado } fIdentidade = Identidade::Nenhuma;
};

} // namespace zepra::pix
