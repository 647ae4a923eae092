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

protected:
    QString ObterURLAmbiente(TACBrPixCDAmbiente ambiente) const override;
    void ConfigurarHeaders(HttpHeaders &headers, const QByteArray &metodo, const QString &url) override;
    void ConfigurarQueryParameters(const QByteArray &metodo, const QString &url) override;
    void ConfigurarAutenticacao(const QByteArray &metodo, const QString &url) override;

private:
    QString urlToken() const;
    QByteArray correlationId() const;

    QString fSandboxStatusCode;
    QString fxCorrelationID;
    TQuandoNecessitarCredenciais fQuandoNecessitarCredenciais;
    PixItauSettings fSettings;
    enum class Identidade { Nenhuma, PFX, Certificado } fIdentidade = Identidade::Nenhuma;
};

} // namespace zepra::pix
