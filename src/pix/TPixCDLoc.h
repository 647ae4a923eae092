#pragma once

#include "src/pix/HttpTransport.h"

#include <QString>

#include <functional>

namespace zepra::pix {

class TPixCDPSP;

enum class TACBrPixCDAmbiente { ambTeste, ambProducao, ambPreProducao };

struct TPixRecebedor {
    QString Nome;
    QString CEP;
    QString Cidade;
    QString UF;
    int CodCategoriaComerciante = 0;
};

struct TPixDadosAutomacao {
    QString NomeAplicacao;
    QString VersaoAplicacao;
    QString NomeFabricante;
    QString CNPJSoftHouse;
};

// The PIX component of the location client: receiver, environment, log and
// time-out, with the provider (not owned) that does the calls.
class TPixCDLoc {
public:
    // May take the line over (set handled) instead of the log file.
    using TPixCDQuandoGravarLog = std::function<void(const QString &linha, bool &tratado)>;

    TPixCDLoc() = default;
    ~TPixCDLoc();
    TPixCDLoc(const TPixCDLoc &) = delete;
    TPixCDLoc &operator=(const TPixCDLoc &) = delete;

    TACBrPixCDAmbiente Ambiente() const { return fAmbiente; }
    void setAmbiente(TACBrPixCDAmbiente a);
    QString ArqLOG() const { return fArqLOG; }
    void setArqLOG(const QString &arquivo) { fArqLOG = arquivo; }
    TPixDadosAutomacao &DadosAutomacao() { return fDadosAutomacao; }
    int NivelLog() const { return fNivelLog; }
    void setNivelLog(int nivel) { fNivelLog = nivel; }
    HttpProxy &Proxy() { return fProxy; }
    TPixCDPSP *PSP() const { return fPSP; }
    void setPSP(TPixCDPSP *psp);
    void setQuandoGravarLog(TPixCDQuandoGravarLog ev) { fQuandoGravarLog = std::move(ev); }
    TPixRecebedor &Recebedor() { return fRecebedor; }
    const TPixRecebedor &Recebedor() const { return fRecebedor; }
    int TimeOut() const { return fTimeOut; }
    void setTimeOut(int ms) { fTimeOut = ms; }

    // Writes the line when the level is within NivelLog, with secrets of the
    // provider blanked out.
    void RegistrarLog(const QString &linha, int nivel = 1) const;

    QString GerarQRCodeEstatico(double valor, const QString &infoAdicional = {}, const QString &txId = {}) const;
    QString GerarQRCodeEstatico(const QString &chavePix, double valor, const QString &infoAdicional,
                                const QString &txId) const;
    QString GerarQRCodeDinamico(const QString &location, const QString &txId = {}, double valor = 0) const;

private:
    TACBrPixCDAmbiente fAmbiente = TACBrPixCDAmbiente::ambTeste;
    QString fArqLOG;
    TPixDadosAutomacao fDadosAutomacao;
    int fNivelLog = 1;
    HttpProxy fProxy;
    TPixCDPSP *fPSP = nullptr;
    TPixCDQuandoGravarLog fQuandoGravarLog;
    TPixRecebedor fRecebedor;
    int fTimeOut = 90000;
};

// Masks credentials in a text bound for a log: tokens, client secrets and
// passwords in JSON, form bodies and URL queries (snake_case or
// camelCase), Authorization, sandbox-token and cookie headers, PEM
// private keys.
QString mascararSegredos(const QString &texto);

} // namespace zepra::pix
